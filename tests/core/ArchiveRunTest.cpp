/*
 * Tests a run that does archive work on its own thread while the test thread stands in for the
 * window. The work receives a prompt, whose questions wait until the window's side answers them,
 * and a progress object that drives the displayed gauge and carries the stop request. After
 * polling until the run has ended, Finish hands over the work's result or its exception. What the
 * work writes into the test's locals is read only once the run is over, except for an atomic flag.
 */
#include "core/ArchiveRun.h"

#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace twk {
namespace {

// The form's side: asks what the run waits for until it has ended.
void PollUntilEnded(TArchiveRun &run) {
    // A question holds the work up until AnswerWaiting is called here, so a loop that only watched
    // Running would never end.
    while (run.Running())
        if (!run.AnswerWaiting())
            std::this_thread::yield();
}

TEST(ArchiveRunTest, GaugeFollowsProgressAndPhasesAndQuestionsGoToTheWindowThread) {
    ScriptedPrompt window;
    window.answers = {PromptAnswer::No};
    TArchiveRun run(window, "Backing Up...", 0);
    std::vector<std::string> seen;
    const std::thread::id windowThread = std::this_thread::get_id();
    run.Start([&](Prompt &prompt, TRestoreProgress &progress) {
        auto look = [&] {
            // The snapshot is taken by the work itself right after each report, so no step can be
            // missed, as it could be by polling from the test thread.
            const TArchiveDisplay d = run.Display();
            seen.push_back((d.GaugeShown ? "shown " : "hidden ") + d.Caption + " " +
                           std::to_string(d.Percent));
        };
        look();
        // 0.424 is 42.4 percent and shows as 42.
        progress.Progress(0.424);
        look();
        // A new phase changes the caption, hides the gauge and puts it back to 0 until the next
        // progress report.
        progress.Phase("Restoring...");
        look();
        progress.Progress(1.0);
        look();
        EXPECT_NE(std::this_thread::get_id(), windowThread);
        return prompt.ConfirmYesNo("Replace?") == PromptAnswer::Yes;
    });
    PollUntilEnded(run);
    // The window's script answers No, so the work returns false, and that is the value Finish
    // gives.
    EXPECT_FALSE(run.Finish());
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden Backing Up... 0", "shown Backing Up... 42",
                                              "hidden Restoring... 0", "shown Restoring... 100"}));
    EXPECT_FALSE(run.Display().GaugeShown);
    EXPECT_EQ(window.Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{"Replace?"});
}

TEST(ArchiveRunTest, FinishRaisesWhatTheWorkRaisedAndAnEndedRunStopsTheWork) {
    ScriptedPrompt window;
    {
        TArchiveRun run(window, "Testing...", 0);
        // The return type is spelled out because a body that only throws would be deduced as void.
        run.Start([](Prompt &, TRestoreProgress &) -> bool { throw TwkError("broken"); });
        PollUntilEnded(run);
        EXPECT_THROW(run.Finish(), TwkError);
    }
    bool stopSeen = false;
    // Starts as true, so the false expected below can only come from the question having returned
    // without a Yes.
    bool answer = true;
    {
        TArchiveRun run(window, "Testing...", 0);
        run.Start([&](Prompt &prompt, TRestoreProgress &progress) {
            // Nobody answers: the run goes before its window looks in.
            answer = prompt.ConfirmYesNo("Go on?") == PromptAnswer::Yes;
            // This loop ends only on a stop request, which here comes from the run's destructor at
            // the end of the scope; one that merely waited for the work would hang.
            while (!progress.StopRequested())
                std::this_thread::yield();
            stopSeen = true;
            return true;
        });
    }
    EXPECT_TRUE(stopSeen);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(window.AllTexts().empty());
}

// The full gauge shows for the pause at the end; a run that is stopped does not wait for it.
TEST(ArchiveRunTest, TheFullGaugeStaysForThePauseUnlessStopped) {
    ScriptedPrompt window;
    {
        TArchiveRun run(window, "Backing Up...", 100);
        run.Start([](Prompt &, TRestoreProgress &progress) {
            // The work reports no more than half, so a gauge of 100 can come only from the run
            // itself.
            progress.Progress(0.5);
            return true;
        });
        bool fullSeen = false;
        while (run.Running()) {
            const TArchiveDisplay display = run.Display();
            fullSeen = fullSeen || (display.GaugeShown && display.Percent == 100);
        }
        EXPECT_TRUE(fullSeen);
        EXPECT_TRUE(run.Finish());
    }
    const auto start = std::chrono::steady_clock::now();
    {
        TArchiveRun run(window, "Backing Up...", 60000);
        std::atomic<bool> started{false};
        run.Start([&](Prompt &, TRestoreProgress &progress) {
            progress.Progress(0.5);
            started = true;
            while (!progress.StopRequested())
                std::this_thread::yield();
            return false;
        });
        // Without this wait the run could be stopped before the work had begun, and the stop
        // during work would go untested.
        while (!started)
            std::this_thread::yield();
    }
    // Measured after the scope has closed, so the destructor's time counts; waiting out the long
    // pause would break the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

} // namespace
} // namespace twk
