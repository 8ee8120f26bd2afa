#pragma once

#include "platform/core/Progress.h"

#include <string>
#include <utility>
#include <vector>

// Records, while it lives, what long work tells of itself: every text shown ("<cleared>" for none)
// and every step passed on as (done, total).
class ProgressRecorder {
public:
    ProgressRecorder() {
        SetProgressShower([this](const char* text) { texts.push_back(text ? text : "<cleared>"); });
        SetProgressStepper([this](long long done, long long total) { steps.emplace_back(done, total); });
    }
    ~ProgressRecorder() {
        SetProgressShower(nullptr);
        SetProgressStepper(nullptr);
    }
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    // Whether the steps went forward only, each of the same total, and ended at that total.
    bool StepsReachTheEnd(long long total) const {
        if (steps.empty() || steps.back() != std::make_pair(total, total))
            return false;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].second != total || (i > 0 && steps[i].first < steps[i - 1].first))
                return false;
        return true;
    }

    std::vector<std::string> texts;
    std::vector<std::pair<long long, long long>> steps;
};
