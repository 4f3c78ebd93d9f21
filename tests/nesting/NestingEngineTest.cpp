// The engine's unit: decisions and texts, the state the link writes and the window copies,
// the progress timer's interval, and the side-by-side runner.
#include "nesting/NestingEngine.h"
#include "nesting/PlatePlacementSearch.h"

#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>
#include <thread>

namespace twk {
namespace {

// The number of runs is 1 or 3 in these cases. Three runs need at least three asked threads and
// both types to nest, so 2 falls back to 1 and 4 comes down to 3, while lineal or plate alone
// gives 1 even when 3 are asked for.
TEST(NestingEngine, ThreadCountRunsAsOneOrThree) {
    struct Case {
        int asked;
        TTypesToNest types;
        int runs;
    };
    const Case cases[] = {
        {1, TTypesToNest::LinealAndPlate, 1}, {2, TTypesToNest::LinealAndPlate, 1},
        {3, TTypesToNest::LinealAndPlate, 3}, {4, TTypesToNest::LinealAndPlate, 3},
        {3, TTypesToNest::LinealOnly, 1},     {3, TTypesToNest::PlateOnly, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NormalizedNumThreads(c.asked, c.types), c.runs) << c.asked << " " << int(c.types);
}

TEST(NestingEngine, CountsPercentAndTimes) {
    // The gauge is held off both ends. 1 of 400 is 0.25 percent and 0 of 400 is nothing, yet both
    // show 1, while 399 of 400 is 99.75 percent and shows 99, so that 100 appears only when the
    // count is full.
    EXPECT_EQ(NestingGaugePercent(1, 400), 1);
    EXPECT_EQ(NestingGaugePercent(0, 400), 1);
    EXPECT_EQ(NestingGaugePercent(399, 400), 99);
    EXPECT_EQ(NestingGaugePercent(400, 400), 100);
    EXPECT_EQ(PassCountText(1234567), "1,234,567");
    EXPECT_EQ(PassCountText(0), "0");
    EXPECT_EQ(ClosingCountText(1234567), "1,234,567");
    // 5,000,000,000 does not fit in 32 bits, so a narrower count anywhere on the way to the text
    // would fail here.
    EXPECT_EQ(ClosingCountText(5000000000ULL), "5,000,000,000");
    // With one thread the modules' times add up, 100 + 130 = 230. With three they overlap and the
    // longer one counts, 130.
    EXPECT_EQ(OverallNestingSeconds(100, 130, 1), 230);
    EXPECT_EQ(OverallNestingSeconds(100, 130, 3), 130);
}

TEST(NestingEngine, LabelTexts) {
    EXPECT_EQ(MaterialTypeLabelText(1), "Material Type now being nested: W Shapes");
    EXPECT_EQ(GaugeDescriptionText(1, 400), "Overall progress for a total of 400 W Shapes to nest: ");
    EXPECT_EQ(GaugeDescriptionText(12, 3), "Overall progress for a total of 3 Bar Grating to nest: ");
    EXPECT_EQ(NestingGroupStatusText(11, 7),
              "Number of similar (all same section size) Chk Plates now being nested:  7");
    EXPECT_EQ(TotalPassesText(TNestModule::Plate, 1234567),
              "Total passes through the optimization engine for all section sizes: 1,234,567");
    // Units that are zero at the front are left out and a single unit is written without the s:
    // 100 seconds give 1 Minute, 40 Seconds, and 5 seconds give the seconds alone.
    EXPECT_EQ(TotalNestingTimeText(TNestModule::Length, 100),
              "Length-Nesting processing time: 1 Minute, 40 Seconds");
    EXPECT_EQ(TotalNestingTimeText(TNestModule::Plate, 5), "Plate-Nesting processing time: 5 Seconds");
    EXPECT_EQ(OverallPassesText(12),
              "Total optimization passes through the Length- and Plate-Nesting Modules: 12");
    // 3725 = 3600 + 2 * 60 + 5, which brings in all three units.
    EXPECT_EQ(OverallTimeText(3725),
              "Total Length- and Plate-Nesting processing time: 1 Hour, 2 Minutes, 5 Seconds");
    // The whole text is compared, including the \r\n pairs and the double spaces, so any change of
    // wording or line break must be made here too.
    EXPECT_EQ(
        NestingErrorMessage("Disk full."),
        "The following error occurred during nesting:\r\nDisk full.\r\n\r\nIt is necessary to abort the "
        "nest, as the nesting process cannot continue after this error.\r\n\r\nYou should exit Tarnwick, "
        "and re-start your PC.  It is possible that the next attempt at nesting this job will succeed after "
        "you re-start your computer.  Please do not contact Brennick Industries Technical Support "
        "Department until you have tried nesting the job after a re-start.\r\n\r\nClick the Cancel button "
        "to abort the nest...");
}

// What a module reports through the engine's link is what the window's copy shows.
TEST(NestingEngine, TheLinkWritesTheStateTheSnapshotShows) {
    TNestState state;
    TFakeNestClock clock;
    ScopedScriptedPrompt prompt;
    // The link writes into the state it is given, so the state, prompt and clock are declared
    // first and outlive it.
    TNestRunLink link(state, *prompt, clock, TNestModule::Plate);
    link.RecordNestStart();
    link.SetCurrentMaterialType(11);
    // The current material type and the active type are separate fields. This call leaves the 11
    // set above in place, as the second snapshot shows.
    link.ActivateType(10, 40);
    TNestSnapshot s = SnapshotOf(state);
    EXPECT_TRUE(s.Plate.TypeActive);
    EXPECT_EQ(s.Plate.ActiveType, 10);
    EXPECT_EQ(s.Plate.ItemsOfType, 40);
    // This 0 differs from NestingGaugePercent(0, 400), which is 1. Until ShowGauge has been called
    // the snapshot must give 0 and not the lowest running value.
    EXPECT_EQ(SnapshotGaugePercent(s.Plate), 0); // no pattern yet
    link.StartGroup();
    link.ShowGroupCount(6);
    for (int i = 0; i < 1234; ++i)
        link.PassCompleted();
    link.ShowGauge(1, 400);
    // A snapshot is a copy, so it has to be taken again to see what the link has written since the
    // first one.
    s = SnapshotOf(state);
    EXPECT_EQ(s.Plate.CurrentMaterialType, 11);
    EXPECT_EQ(s.Plate.GroupCount, 6);
    EXPECT_EQ(s.Plate.GroupsStarted, 1u);
    EXPECT_EQ(s.Plate.GroupPasses, 1234u);
    EXPECT_EQ(SnapshotGaugePercent(s.Plate), 1);
    EXPECT_EQ(s.Length.GroupPasses, 0u); // the other module's share is its own
    link.EndGroup();
    // A new group starts its own pass count again but keeps the total: after one more pass
    // GroupPasses is 1 and TotalPasses is 1234 + 1 = 1235.
    link.StartGroup();
    link.PassCompleted();
    link.EndGroup();
    link.DeactivateType(10);
    // Only the type's active flag is cleared by the deactivation. The counts of groups and passes
    // stay readable after it.
    s = SnapshotOf(state);
    EXPECT_FALSE(s.Plate.TypeActive);
    EXPECT_EQ(s.Plate.GroupsStarted, 2u);
    EXPECT_EQ(s.Plate.GroupPasses, 1u);
    EXPECT_EQ(s.Plate.TotalPasses, 1235u);
    EXPECT_TRUE(prompt->AllTexts().empty());
}

TEST(NestingEngine, TheLinkRecordsTheModuleTimeAtLeastOneSecond) {
    TNestState state;
    // The clock starts one minute before the new year. 125 seconds later it stands at 00:01:05 on
    // the first of January, so a difference of times of day alone would come out negative.
    TFakeNestClock clock({2026, 12, 31, 23, 59, 0, 0});
    ScopedScriptedPrompt prompt;
    TNestRunLink link(state, *prompt, clock, TNestModule::Plate);
    link.RecordNestStart();
    clock.Advance(125'000); // across midnight and the year's end
    link.FinishModule();
    EXPECT_EQ(SnapshotOf(state).Plate.TotalNestingSeconds, 125);
    EXPECT_EQ(SnapshotOf(state).Plate.Phase, TNestModulePhase::Complete);
    // The clock has not moved between this start and the finish, so 0 seconds are raised to 1. The
    // result is also 1 and not 126: a second start replaces the module's time and does not add to
    // it.
    link.RecordNestStart();
    link.FinishModule();
    EXPECT_EQ(SnapshotOf(state).Plate.TotalNestingSeconds, 1);
}

// A search's ceiling reached on the link, or on a side search's link, sets the engine's
// note without aborting or showing anything.
TEST(NestingEngine, ATimeCeilingReachedIsNotedInTheStateWithoutAbort) {
    TFakeNestClock clock;
    ScopedScriptedPrompt prompt;
    for (const bool throughSideSearch : {false, true}) {
        // Each round gets a fresh state. With a shared one, the note left by the first round would
        // let the second pass without the side link doing anything.
        TNestState state;
        TNestRunLink link(state, *prompt, clock, TNestModule::Plate);
        TSideSearchLink side(link);
        EXPECT_FALSE(SnapshotOf(state).TimeCeilingReached);
        // The two links are of different classes, so one branch is cast to the common base
        // reference and the other converts to it. The result refers to the link itself and makes
        // no copy.
        TNestingEngineLink &noting = throughSideSearch ? static_cast<TNestingEngineLink &>(side) : link;
        noting.NoteTimeCeilingReached();
        EXPECT_TRUE(SnapshotOf(state).TimeCeilingReached);
        EXPECT_FALSE(noting.Aborted());
    }
    EXPECT_TRUE(prompt->AllTexts().empty());
}

TEST(NestingEngine, ALimitMessageAbortsBeforeItsBox) {
    TNestState state;
    TFakeNestClock clock;
    // The order of abort and message box can only be seen while the box is being shown. This
    // prompt therefore reads the abort flag inside ShowError, since after ReportLimit has returned
    // the flag is set in either order.
    class AbortNotingPrompt : public ScriptedPrompt {
    public:
        TNestState *state = nullptr;
        bool abortedWhenShown = false;
        void ShowError(const std::string &text) override {
            abortedWhenShown = state->AbortedNest;
            // Passing the text on to the base class keeps it in the recorded texts, which the test
            // reads below.
            ScriptedPrompt::ShowError(text);
        }
    } prompt;
    // ShowError follows this pointer without a check, so it must be set before the link can report
    // anything.
    prompt.state = &state;
    TNestRunLink link(state, prompt, clock, TNestModule::Length);
    link.ReportLimit("Too many.");
    EXPECT_TRUE(prompt.abortedWhenShown);
    EXPECT_EQ(prompt.Texts(PromptKind::Error), std::vector<std::string>{"Too many."});
    EXPECT_TRUE(link.Aborted());
}

// With one thread the interval grows by 50 at each step, 50 to 100 and 7450 to 7500, and then
// stays at 7500. A started group puts it back to 50 from wherever it was. With three threads the
// interval is handed back unchanged, group or not.
TEST(NestingEngine, OneThreadTimerSlowsDownTo7500AndStartsAgainAtEachGroup) {
    struct Case {
        int threads;
        int interval;
        bool groupStarted;
        int next;
    };
    for (const Case &c : {Case{1, 50, false, 100}, Case{1, 7450, false, 7500}, Case{1, 7500, false, 7500},
                          Case{1, 4000, true, 50}, Case{3, 7, false, 7}, Case{3, 7, true, 7}})
        EXPECT_EQ(NextProgressTimerInterval(c.threads, c.interval, c.groupStarted), c.next)
            << c.threads << " " << c.interval;
}

// The first module fails at once. The second waits until it sees the abort flag and then fails
// too, which puts the two errors in a fixed order. Nothing in the two modules sets the flag, so it
// must be the runner that does.
TEST(NestingEngine, SideBySideReportsAWorkerErrorOnceAndStopsTheOther) {
    std::atomic<bool> aborted{false};
    std::atomic<bool> otherSawAbort{false};
    std::vector<std::string> reported;
    const std::exception_ptr error = RunModulesSideBySide(
        [] { throw TwkError("Disk full."); },
        [&] {
            // The wait ends after ten seconds at the latest, so a runner that never sets the flag
            // makes the test fail and not hang.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!aborted && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            otherSawAbort = aborted.load();
            // This later error must neither reach the report callback nor replace the first one in
            // the returned pointer.
            throw TwkError("Second failure.");
        },
        aborted, [&](const std::exception_ptr &e) { reported.push_back(NestingExceptionMessage(e)); });
    EXPECT_EQ(reported, std::vector<std::string>{"Disk full."});
    EXPECT_EQ(NestingExceptionMessage(error), "Disk full.");
    EXPECT_TRUE(otherSawAbort);
}

// Without an error the returned pointer is null, the callback is not called and the abort flag
// stays down. The counter is atomic because the two modules may run on different threads.
TEST(NestingEngine, SideBySideWithoutErrors) {
    std::atomic<bool> aborted{false};
    std::atomic<int> ran{0};
    int reports = 0;
    const std::exception_ptr error = RunModulesSideBySide([&] { ++ran; }, [&] { ++ran; }, aborted,
                                                          [&](const std::exception_ptr &) { ++reports; });
    EXPECT_FALSE(error);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(aborted);
}

TEST(NestingEngine, RecordingLinkForTheOptimisersTests) {
    TFakeNestClock clock;
    TRecordingNestingEngineLink link(clock);
    // The third completed pass turns Aborted on, and the two before it leave it off.
    link.PassesBeforeAbort = 3;
    link.RecordNestStart();
    link.StartGroup();
    link.PassCompleted();
    link.PassCompleted();
    EXPECT_FALSE(link.Aborted());
    link.PassCompleted();
    EXPECT_TRUE(link.Aborted());
    link.EndGroup();
    clock.Advance(2000);
    link.FinishModule();
    // Passes get no entry of their own. Their number is on the group's end, 3, and the finish
    // carries the elapsed seconds, 2 for the 2000 milliseconds advanced.
    EXPECT_EQ(link.Calls, (std::vector<std::string>{"Start", "StartGroup", "EndGroup 3", "Finish 2"}));
}

} // namespace
} // namespace twk
