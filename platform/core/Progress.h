#pragma once

#include <functional>

// Work that holds the window for seconds tells of itself through this seam: the GUI shows the text
// where the main window tells of work under way (its status bar) at once, without waiting for the
// event loop; tests record it. A null text clears it.
using ProgressShower = std::function<void(const char* text)>;
// Installs the shower; an empty one shows nothing.
void SetProgressShower(ProgressShower shower);
void ShowProgress(const char* text);

// How far the work shown has come: done of total, total 0 when its end is not known beforehand. The
// GUI moves its progress bar and lets the windows repaint while the work goes on; input waits.
using ProgressStepper = std::function<void(long long done, long long total)>;
// Installs the stepper; an empty one shows nothing.
void SetProgressStepper(ProgressStepper stepper);
// The work may call this as often as it likes: a step is passed on when it is the first since the
// text was shown, when it reaches the total, or when kStepIntervalMs have gone by since the last one
// passed on.
void StepProgress(long long done, long long total);
constexpr int kStepIntervalMs = 40;

// Work that can stop at any point and leave everything as it was before it began offers the user a
// way to stop it (the GUI's Cancel button beside the progress bar, or Escape) while it is shown.
using CancelOffer = std::function<void(bool offered)>;
// Installs what offers it; an empty one offers nothing.
void SetCancelOffer(CancelOffer offer);
// The user asked to stop the work shown now; the work stops at its next step.
void RequestCancel();
// Whether the user asked to stop the work shown since its text was shown.
bool CancelRequested();

// Shows the wait cursor and what is being done for the lifetime of the object; cancellable work
// offers a way to stop it.
class BusyNotice {
public:
    explicit BusyNotice(const char* text, bool cancellable = false);
    ~BusyNotice();
    BusyNotice(const BusyNotice&) = delete;
    BusyNotice& operator=(const BusyNotice&) = delete;

private:
    bool m_cancellable;
};
