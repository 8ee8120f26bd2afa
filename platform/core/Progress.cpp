/*
 * Keeps the installed shower, stepper and cancel offer, the time of the last passed step and the
 * cancel flag in function-local statics that the free functions read and write. ShowProgress
 * resets the step throttle and the cancel flag, so each new text starts fresh. BusyNotice brackets
 * the work: the wait cursor, offer and text on construction, then the withdrawn offer, cleared
 * text and restored cursor on destruction.
 */
#include "platform/core/Progress.h"

#include "platform/core/Prompt.h"

#include <chrono>
#include <optional>
#include <utility>

namespace {

ProgressShower& Shower() {
    static ProgressShower shower;
    return shower;
}

ProgressStepper& Stepper() {
    static ProgressStepper stepper;
    return stepper;
}

// When the last step was passed on; none since the text was last shown.
std::optional<std::chrono::steady_clock::time_point>& LastStep() {
    static std::optional<std::chrono::steady_clock::time_point> last;
    return last;
}

CancelOffer& Offer() {
    static CancelOffer offer;
    return offer;
}

bool& Cancelled() {
    static bool cancelled = false;
    return cancelled;
}

} // namespace

void SetProgressShower(ProgressShower shower) {
    Shower() = std::move(shower);
}

void ShowProgress(const char* text) {
    LastStep().reset();
    Cancelled() = false;
    if (Shower())
        Shower()(text);
}

void SetProgressStepper(ProgressStepper stepper) {
    Stepper() = std::move(stepper);
}

void StepProgress(long long done, long long total) {
    if (!Stepper())
        return;
    const auto now = std::chrono::steady_clock::now();
    // A step that reaches a known total always passes, so the bar ends full; total 0 never counts
    // as finished.
    const bool finished = total > 0 && done >= total;
    // Steps at 0, 10 and 45 ms: 0 passes as the first, 10 is dropped, and 45 passes because it
    // comes 45 ms after 0.
    if (LastStep() && !finished && now - *LastStep() < std::chrono::milliseconds(kStepIntervalMs))
        return;
    LastStep() = now;
    Stepper()(done, total);
}

void SetCancelOffer(CancelOffer offer) {
    Offer() = std::move(offer);
}

void RequestCancel() {
    // Stays set until the next ShowProgress, which includes the ShowProgress(nullptr) in
    // ~BusyNotice.
    Cancelled() = true;
}

bool CancelRequested() {
    return Cancelled();
}

BusyNotice::BusyNotice(const char* text, bool cancellable) : m_cancellable(cancellable) {
    GetPrompt().BeginWaitCursor();
    if (m_cancellable && Offer())
        Offer()(true);
    ShowProgress(text);
}

BusyNotice::~BusyNotice() {
    if (m_cancellable && Offer())
        Offer()(false);
    ShowProgress(nullptr);
    GetPrompt().EndWaitCursor();
}
