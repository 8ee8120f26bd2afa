/*
 * Checks that progress steps reach the recorder only at a busy notice's first step, at its final
 * step, and once the step interval has passed, and that the notice shows and clears its text with
 * one balanced wait cursor.
 */
#include "platform/core/Progress.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Steps = std::vector<std::pair<long long, long long>>;

TEST(Progress, StepsArePassedOnAtTheStartTheEndAndOnceAnIntervalHasGoneBy) {
    ScriptedPrompt prompt;
    ProgressRecorder recorder;
    {
        BusyNotice notice("Working...");
        for (long long done = 0; done < 100; ++done)
            StepProgress(done, 100);
        // Sleeping past kStepIntervalMs lets {100,200} through; {150,200} comes too soon after it,
        // and {200,200} passes as the final step.
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepIntervalMs + 5));
        StepProgress(100, 200);
        StepProgress(150, 200);
        StepProgress(200, 200);
    }
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Working...", "<cleared>"}));
    EXPECT_EQ(recorder.steps, (Steps{{0, 100}, {100, 200}, {200, 200}}));
    EXPECT_EQ(prompt.WaitCursorsShown(), 1);
    EXPECT_EQ(prompt.WaitCursorDepth(), 0);

    // The next work's first step is shown at once again.
    recorder.steps.clear();
    BusyNotice next("More work...");
    StepProgress(1, 0);
    StepProgress(2, 0);
    EXPECT_EQ(recorder.steps, (Steps{{1, 0}}));
}

} // namespace
