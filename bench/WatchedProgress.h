#pragma once

#include "platform/core/Progress.h"
#include "platform/qt/QtPrompt.h"

#include <algorithm>
#include <chrono>
#include <optional>

inline double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// What long work in the shown window looks like to the user: the program's own progress seam, each
// call timed. From `start`: when the progress bar was first painted, and the longest time between
// two repaints the seam let happen (from the first to the end of the work).
class WatchedProgress {
public:
    WatchedProgress() {
        SetProgressShower([this](const char* text) {
            QtPrompt::ShowProgressInMainWindows(text);
            Mark();
        });
        SetProgressStepper([this](long long done, long long total) {
            QtPrompt::StepProgressInMainWindows(done, total);
            Mark();
        });
    }
    ~WatchedProgress() {
        SetProgressShower(nullptr);
        SetProgressStepper(nullptr);
    }
    WatchedProgress(const WatchedProgress&) = delete;
    WatchedProgress& operator=(const WatchedProgress&) = delete;

    void Start() {
        m_start = std::chrono::steady_clock::now();
        m_firstShown.reset();
        m_last.reset();
        m_longestGap = 0;
    }
    // The end of the work: the gap up to it counts.
    void Stop() {
        Mark();
        m_elapsed = MsSince(m_start);
    }
    // Milliseconds from the start to the stop.
    double Elapsed() const { return m_elapsed; }
    // Milliseconds from the start to the first paint of the progress; -1 when none was shown.
    double FirstShown() const { return m_firstShown ? *m_firstShown : -1; }
    double LongestGap() const { return m_longestGap; }

private:
    void Mark() {
        const double now = MsSince(m_start);
        if (!m_firstShown)
            m_firstShown = now;
        if (m_last)
            m_longestGap = std::max(m_longestGap, now - *m_last);
        m_last = now;
    }

    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::optional<double> m_firstShown;
    std::optional<double> m_last;
    double m_longestGap = 0;
    double m_elapsed = 0;
};
