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

} // namespace

void SetProgressShower(ProgressShower shower) {
    Shower() = std::move(shower);
}

void ShowProgress(const char* text) {
    LastStep().reset();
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
    const bool finished = total > 0 && done >= total;
    if (LastStep() && !finished && now - *LastStep() < std::chrono::milliseconds(kStepIntervalMs))
        return;
    LastStep() = now;
    Stepper()(done, total);
}

BusyNotice::BusyNotice(const char* text) {
    GetPrompt().BeginWaitCursor();
    ShowProgress(text);
}

BusyNotice::~BusyNotice() {
    ShowProgress(nullptr);
    GetPrompt().EndWaitCursor();
}
