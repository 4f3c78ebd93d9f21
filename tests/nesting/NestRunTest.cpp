// A nest run without a window: fake modules on a tiny job, the state read through
// snapshots, the outcome at its end, and what follows a nest.
#include "nesting/NestRun.h"

#include "NestJobFixture.h"
#include "common/SecondUser.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/NestFinish.h"
#include "nesting/NestLaunch.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace twk {
namespace {

// Polls until the condition holds or ten seconds have passed.
bool Eventually(const std::function<bool()> &condition) {
    // The steady clock does not jump when the system time is set, so the limit stays ten seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so one that already holds returns without a
    // sleep. On a timeout the caller gets false and its ASSERT_TRUE ends the test instead of
    // leaving it waiting.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// SetUp asks for both kinds of nesting with quiet modules and a sort that only counts its calls. A
// test then replaces the parts it is about before it calls Start.
class NestRunTest : public ::testing::Test, protected test::NestJob {
protected:
    TNestRequest request;
    TNestModules modules;

    void SetUp() override {
        request = NewRequest();
        request.TypesToNest = TTypesToNest::LinealAndPlate;
        modules.SortJob = [this] { ++sorts; };
        modules.Length = QuietLengthModule;
        modules.Plate = QuietPlateModule;
    }
};

// A module that works until it is told to stop.
bool WorkUntilAborted(TNestingEngineLink &link) {
    link.RecordNestStart();
    link.StartGroup();
    // Nothing but an abort ends this loop, so a test that uses it needs Abort(), a failing module
    // or the end of the run object. Each pass raises GroupPasses, which tests watch to learn that
    // the module is at work.
    while (!link.Aborted()) {
        link.PassCompleted();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    link.FinishModule();
    // From the length module, true asks for an inventory update; the outcome must drop that
    // request after an abort.
    return true;
}

TEST_F(NestRunTest, TheSnapshotCountsTheProgressOfARunningModule) {
    // Holds the module still after its last report, so that the snapshot is compared with fixed
    // numbers and not with a moving target.
    std::atomic<bool> go{false};
    modules.Length = [&](const TNestRequest &, TNestingEngineLink &link) {
        link.RecordNestStart();
        link.SetCurrentMaterialType(1);
        link.ActivateType(1, 400);
        link.StartGroup();
        link.ShowGroupCount(4);
        for (int i = 0; i < 5; ++i)
            link.PassCompleted();
        link.ShowGauge(100, 400);
        while (!go)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        link.EndGroup();
        link.DeactivateType(1);
        // Moves the test clock by 100,000 milliseconds before the module finishes, which the final
        // snapshot must show as 100 seconds.
        clock.Advance(100'000);
        link.FinishModule();
        return true;
    };
    request.TypesToNest = TTypesToNest::LinealOnly;
    TNestRun run(clock, *prompt);
    run.Start(request, modules, 1);
    // Waits for the gauge's total because ShowGauge is the last call before the module pauses.
    // Once 400 is visible, the five passes and the group count have been reported too.
    ASSERT_TRUE(Eventually([&] { return run.Snapshot().Length.TotalItemsForType == 400; }));
    const TNestSnapshot during = run.Snapshot();
    EXPECT_TRUE(run.Running());
    EXPECT_EQ(during.Length.Phase, TNestModulePhase::Running);
    EXPECT_EQ(during.Plate.Phase, TNestModulePhase::Pending);
    EXPECT_TRUE(during.Length.TypeActive);
    EXPECT_EQ(during.Length.ActiveType, 1);
    EXPECT_EQ(during.Length.ItemsOfType, 400);
    EXPECT_EQ(during.Length.GroupCount, 4);
    EXPECT_EQ(during.Length.GroupPasses, 5u);
    // 100 of 400 items is 25 percent.
    EXPECT_EQ(SnapshotGaugePercent(during.Length), 25);
    EXPECT_FALSE(std::filesystem::exists(ResultFile())); // the old result went first
    go = true;
    ASSERT_TRUE(Eventually([&] { return !run.Running(); }));
    const TNestOutcome outcome = run.Finish();
    EXPECT_FALSE(outcome.Aborted);
    EXPECT_FALSE(outcome.Failed);
    EXPECT_TRUE(outcome.UpdateInventory);
    const TNestSnapshot after = run.Snapshot();
    EXPECT_EQ(after.Length.Phase, TNestModulePhase::Complete);
    // The passes of the ended group are kept in the module's total.
    EXPECT_EQ(after.Length.TotalPasses, 5u);
    EXPECT_EQ(after.Length.TotalNestingSeconds, 100);
    EXPECT_EQ(sorts, 0);
    EXPECT_TRUE(prompt->AllTexts().empty());
}

// Cancel on one thread and on three: both modules stop, the outcome says aborted (and no
// inventory update, though the length module asked for one), and the stocks file goes.
TEST_F(NestRunTest, AbortEndsTheRunAndTheOutcomeSaysSo) {
    // One thread runs the modules in turn, three let them work side by side, so an abort meets a
    // plate module that has not started in the first round and a running one in the second.
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        std::atomic<int> stopped{0};
        modules.Length = [&](const TNestRequest &input, TNestingEngineLink &link) {
            // Gives the run a stocks file to remove; without it the check at the end would prove
            // nothing.
            test::WriteAllBytes(input.StocksFileName, "stocks");
            const bool answer = WorkUntilAborted(link);
            ++stopped;
            return answer;
        };
        modules.Plate = [&](const TNestRequest &, TNestingEngineLink &link) {
            WorkUntilAborted(link);
            ++stopped;
        };
        TNestRun run(clock, *prompt);
        run.Start(request, modules, threads);
        ASSERT_TRUE(Eventually([&] { return run.Snapshot().Length.GroupPasses > 0; }));
        run.Abort();
        ASSERT_TRUE(Eventually([&] { return !run.Running(); }));
        const TNestOutcome outcome = run.Finish();
        EXPECT_TRUE(outcome.Aborted);
        EXPECT_FALSE(outcome.Failed);
        EXPECT_FALSE(outcome.UpdateInventory);
        // On one thread the plate module never starts after an abort.
        EXPECT_EQ(stopped, threads == 1 ? 1 : 2);
        EXPECT_FALSE(std::filesystem::exists(request.StocksFileName));
        EXPECT_TRUE(prompt->AllTexts().empty());
    }
}

TEST_F(NestRunTest, AModuleErrorIsReportedOnceAndTheOutcomeSaysFailed) {
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        prompt->records.clear();
        test::WriteAllBytes(ResultFile(), "old");
        std::atomic<bool> plateSawAbort{false};
        // The return type must be written out: the body only throws, so it would be deduced as
        // void, which does not fit a module that returns bool.
        modules.Length = [&](const TNestRequest &, TNestingEngineLink &link) -> bool {
            link.RecordNestStart();
            test::WriteAllBytes(ResultFile(), "half");
            throw TwkError("Unable to write to file Linnest_0012.");
        };
        modules.Plate = [&](const TNestRequest &, TNestingEngineLink &link) {
            // No test code calls Abort() here, so with three threads this returns only because the
            // length module's error aborts the whole run. With one thread the plate module is not
            // started, and the flag stays false.
            plateSawAbort = WorkUntilAborted(link);
        };
        TNestRun run(clock, *prompt);
        run.Start(request, modules, threads);
        ASSERT_TRUE(Eventually([&] { return !run.Running(); }));
        const TNestOutcome outcome = run.Finish();
        EXPECT_TRUE(outcome.Aborted);
        EXPECT_TRUE(outcome.Failed);
        EXPECT_EQ(prompt->Texts(PromptKind::Error),
                  std::vector<std::string>{NestingErrorMessage("Unable to write to file Linnest_0012.")});
        EXPECT_EQ(plateSawAbort.load(), threads == 3);
        // Neither the old result nor the half-written one may remain after a failure.
        EXPECT_FALSE(std::filesystem::exists(ResultFile()));
    }
}

TEST_F(NestRunTest, AJobNotYetSortedIsSortedFirstAndAFailedSortEndsTheRunAtOnce) {
    // With these files gone the run has to sort first. The test's SortJob only counts and creates
    // nothing, so the second run below finds the job unsorted again.
    std::filesystem::remove(ItemQuantityFileName(jobDirectory, "_0012"));
    std::filesystem::remove(ResultFile());
    {
        TNestRun run(clock, *prompt);
        run.Start(request, modules, 1);
        ASSERT_TRUE(Eventually([&] { return !run.Running(); }));
        EXPECT_FALSE(run.Finish().Aborted);
        EXPECT_EQ(sorts, 1);
    }
    bool moduleRan = false;
    // The assignment is also the return value, so the lambda notes that it ran and reports true in
    // one step.
    modules.Length = [&](const TNestRequest &, TNestingEngineLink &) { return moduleRan = true; };
    modules.SortJob = [] { throw TwkError("The sort failed."); };
    TNestRun run(clock, *prompt);
    run.Start(request, modules, 1);
    // There is no waiting here: a sort that throws must have ended the run by the time Start
    // returns.
    EXPECT_FALSE(run.Running());
    const TNestOutcome outcome = run.Finish();
    EXPECT_TRUE(outcome.Aborted);
    EXPECT_TRUE(outcome.Failed);
    EXPECT_FALSE(moduleRan);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{NestingErrorMessage("The sort failed.")});
}

// A workstation whose lock was lost while another user took the job: neither the new
// results nor the abort's deletion touch that user's results, and the nest says so once,
// as the save does, with no advice to restart the computer.
TEST_F(NestRunTest, ALostLockLeavesTheResultsOfTheUserWhoHoldsTheJobNow) {
    const std::string plates = PlateNestResultFileName(root.str(), 3, 12);
    const std::string lostLock =
        "The nest could not be saved.\r\n\r\nThe job's files were not changed: this workstation no longer "
        "holds the job's lock (the file server may have been restarted), and another user has opened the job "
        "since.\r\n\r\nNothing was written, and what you changed is still here.  Ask the other user to close "
        "the job, then try again.";
    const QStringList lockArguments = {"lock", QString::fromStdString(root.str()), "3", "12"};
    // Sorted because a directory is listed in no particular order. Comparing the whole list also
    // shows any temporary file left behind.
    const auto jobFiles = [&] {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(jobDirectory))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        prompt->records.clear();
        test::WriteAllBytes(ResultFile(), "old");
        test::WriteAllBytes(plates, "old plates");
        // Each round takes the lock anew, since the round before ended by giving it up.
        ASSERT_TRUE(LockJob(root.str(), 3, 12, lockFiles[1], *prompt));
        // Declared outside the module so that the other user keeps the job after the first run,
        // through the refused one below.
        std::unique_ptr<test::SecondUser> other;
        // The module's result is under way when the file server restarts and the other
        // user opens the job and nests it.
        modules.Length = [&](const TNestRequest &, TNestingEngineLink &link) {
            link.RecordNestStart();
            // Has to be opened while the lock is still held; the check near the end of the loop
            // shows that opening it later throws.
            TLengthNestResultFile result(root.str(), 3, 12);
            // Exactly one lock is forgotten, the one taken above. Only then can the other user get
            // the job.
            EXPECT_EQ(test::ForgetLocksOf(JobLockFileName(root.str(), 3, 12)), 1);
            other = std::make_unique<test::SecondUser>(lockArguments);
            EXPECT_EQ(other->ReadLine(), "locked");
            test::WriteAllBytes(ResultFile(), "theirs");
            test::WriteAllBytes(plates, "their plates");
            // Here the module tries to put its result in place and meets the lost lock. The other
            // user's bytes are already in the file, so a save that went ahead would be seen in the
            // checks below.
            result.Finish();
            return true;
        };
        // Side by side, the plate module meets the lost lock too: still one box.
        modules.Plate = [&](const TNestRequest &, TNestingEngineLink &link) {
            // Waiting for the abort puts this save after the length module's failure, so a second
            // error arrives when the first has already been dealt with.
            WorkUntilAborted(link);
            SafeSaveBytes(plates, "mine");
        };
        TNestRun run(clock, *prompt);
        run.Start(request, modules, threads);
        ASSERT_TRUE(Eventually([&] { return !run.Running(); }));
        const TNestOutcome outcome = run.Finish();
        EXPECT_TRUE(outcome.Aborted);
        EXPECT_TRUE(outcome.Failed);
        EXPECT_FALSE(outcome.UpdateInventory);
        EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{lostLock});
        EXPECT_EQ(test::ReadAllBytes(ResultFile()), "theirs");
        EXPECT_EQ(test::ReadAllBytes(plates), "their plates");
        // Only the job's four known files remain, with nothing left over from the unfinished
        // saves. The lock file belongs to the other user, who still holds the job.
        EXPECT_EQ(jobFiles(), (std::vector<std::string>{"ItmQuan_0012", "Job_0012.Lck", "Linnest_0012",
                                                        "Plates_0012.Nst"}));

        // A nest started while the other user still holds the job deletes nothing either.
        prompt->records.clear();
        bool moduleRan = false;
        modules.Length = [&](const TNestRequest &, TNestingEngineLink &) { return moduleRan = true; };
        TNestRun refused(clock, *prompt);
        refused.Start(request, modules, threads);
        ASSERT_TRUE(Eventually([&] { return !refused.Running(); }));
        EXPECT_TRUE(refused.Finish().Failed);
        EXPECT_FALSE(moduleRan);
        EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{lostLock});
        EXPECT_EQ(test::ReadAllBytes(ResultFile()), "theirs");
        EXPECT_EQ(test::ReadAllBytes(plates), "their plates");
        // Nor does a length result begun then.
        EXPECT_THROW(TLengthNestResultFile(root.str(), 3, 12), TwkError);
        EXPECT_EQ(test::ReadAllBytes(ResultFile()), "theirs");

        // The order matters for the next round: the other user lets go and is gone before this
        // workstation clears its own lock, so that LockJob can succeed again. UnlockJob is given a
        // copy, which leaves jobSlots[1] as it was.
        other->Send("unlock");
        EXPECT_EQ(other->ReadLine(), "unlocked");
        other.reset();
        TFolderAndJobCombo slot = jobSlots[1];
        UnlockJob(slot, lockFiles[1]);
    }
}

// A run dropped while its modules work stops them and waits for them.
TEST_F(NestRunTest, DroppingARunningRunStopsAndJoinsItsModules) {
    std::atomic<int> returned{0};
    modules.Length = [&](const TNestRequest &, TNestingEngineLink &link) {
        WorkUntilAborted(link);
        ++returned;
        return false;
    };
    modules.Plate = [&](const TNestRequest &, TNestingEngineLink &link) {
        WorkUntilAborted(link);
        ++returned;
    };
    {
        TNestRun run(clock, *prompt);
        run.Start(request, modules, 3);
        // Both modules must be at work before the run is dropped, or one of them might not have
        // started and the count of two would not be certain.
        ASSERT_TRUE(Eventually([&] {
            const TNestSnapshot s = run.Snapshot();
            return s.Length.GroupPasses > 0 && s.Plate.GroupPasses > 0;
        }));
    }
    // Read straight after the block without any waiting, so it is 2 only if the destructor waited
    // for both modules to return. Finish() is not called on this path.
    EXPECT_EQ(returned, 2);
}

// Stock lists are released in every case. A finished update is followed by sorting the inventory,
// a broken one by an error message instead, and both come before the release. A failed nest has
// the job sorted after the release, while one that was only aborted does not.
TEST(NestFinish, RunsTheStepsTheOutcomeCallsFor) {
    struct Case {
        TNestOutcome outcome;
        // What the fake update step returns. It has no effect in the rows whose outcome asks for
        // no update.
        bool updateRunsToItsEnd;
        std::vector<std::string> steps;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {{false, false, true}, true, {"update", "sort inventory", "release"}, {}},
        {{false, false, true},
         false,
         {"update", "release"},
         {"The Inventory update operation has terminated with an error status."}},
        {{true, true, false}, true, {"release", "sort job"}, {}},
        {{true, false, false}, true, {"release"}, {}},
        {{false, false, false}, true, {"release"}, {}},
    };
    for (const Case &c : cases) {
        // Steps, callbacks and prompt are made new for each case, so nothing recorded for one row
        // can count for the next.
        std::vector<std::string> steps;
        TNestFinishSteps finish;
        finish.SortJob = [&] { steps.push_back("sort job"); };
        finish.UpdateInventory = [&] {
            steps.push_back("update");
            return c.updateRunsToItsEnd;
        };
        finish.SortInventory = [&] { steps.push_back("sort inventory"); };
        finish.ReleaseStockLists = [&] { steps.push_back("release"); };
        ScriptedPrompt prompt;
        FinishNest(c.outcome, finish, prompt);
        EXPECT_EQ(steps, c.steps) << steps.size();
        EXPECT_EQ(prompt.Texts(PromptKind::Error), c.errors);
    }
}

} // namespace
} // namespace twk
