#include "core/ArchiveRun.h"

#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <thread>

namespace twk {
namespace {

// The form's side: asks what the run waits for until it has ended.
void PollUntilEnded(TArchiveRun &run) {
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
            const TArchiveDisplay d = run.Display();
            seen.push_back((d.GaugeShown ? "shown " : "hidden ") + d.Caption + " " +
                           std::to_string(d.Percent));
        };
        look();
        progress.Progress(0.424);
        look();
        progress.Phase("Restoring...");
        look();
        progress.Progress(1.0);
        look();
        EXPECT_NE(std::this_thread::get_id(), windowThread);
        return prompt.ConfirmYesNo("Replace?") == PromptAnswer::Yes;
    });
    PollUntilEnded(run);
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
        run.Start([](Prompt &, TRestoreProgress &) -> bool { throw TwkError("broken"); });
        PollUntilEnded(run);
        EXPECT_THROW(run.Finish(), TwkError);
    }
    bool stopSeen = false;
    bool answer = true;
    {
        TArchiveRun run(window, "Testing...", 0);
        run.Start([&](Prompt &prompt, TRestoreProgress &progress) {
            // Nobody answers: the run goes before its window looks in.
            answer = prompt.ConfirmYesNo("Go on?") == PromptAnswer::Yes;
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

} // namespace
} // namespace twk
