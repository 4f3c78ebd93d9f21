// The engine's unit: decisions and texts, the request hand-over between a worker and the
// progress timer, the one-thread pumping rule, and the side-by-side runner.
#include "nesting/NestingEngine.h"
#include "nesting/PlatePlacementSearch.h"

#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <thread>

namespace twk {
namespace {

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
    EXPECT_EQ(NestingGaugePercent(1, 400), 1);
    EXPECT_EQ(NestingGaugePercent(0, 400), 1);
    EXPECT_EQ(NestingGaugePercent(399, 400), 99);
    EXPECT_EQ(NestingGaugePercent(400, 400), 100);
    EXPECT_EQ(PassCountText(1234567), "1,234,567");
    EXPECT_EQ(PassCountText(0), "0");
    EXPECT_EQ(ClosingCountText(1234567), "1,234,567");
    EXPECT_EQ(ClosingCountText(5000000000ULL), "5,000,000,000");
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
    EXPECT_EQ(TotalNestingTimeText(TNestModule::Length, 100),
              "Length-Nesting processing time: 1 Minute, 40 Seconds");
    EXPECT_EQ(TotalNestingTimeText(TNestModule::Plate, 5), "Plate-Nesting processing time: 5 Seconds");
    EXPECT_EQ(OverallPassesText(12),
              "Total optimization passes through the Length- and Plate-Nesting Modules: 12");
    EXPECT_EQ(OverallTimeText(3725),
              "Total Length- and Plate-Nesting processing time: 1 Hour, 2 Minutes, 5 Seconds");
    EXPECT_EQ(
        NestingErrorMessage("Disk full."),
        "The following error occurred during nesting:\r\nDisk full.\r\n\r\nIt is necessary to abort the "
        "nest, as the nesting process cannot continue after this error.\r\n\r\nYou should exit Tarnwick, "
        "and re-start your PC.  It is possible that the next attempt at nesting this job will succeed after "
        "you re-start your computer.  Please do not contact Brennick Industries Technical Support "
        "Department until you have tried nesting the job after a re-start.\r\n\r\nClick the Cancel button "
        "to abort the nest...");
}

class CountingPump : public TEventPump {
public:
    void LetEventsThrough() override { ++pumps; }
    int pumps = 0;
};

// Records what the links and the timer ask of the form.
class RecordingDisplay : public TNestingEngineDisplay {
public:
    std::vector<std::string> calls;
    int interval = 50;
    int timerCalls = 0;
    std::vector<int> gaugeValues;

    void SwitchToNestingInProgressGUI(bool plates) override {
        calls.push_back(plates ? "InProgress plate" : "InProgress length");
    }
    void SwitchToNestingCompleteGUI(TTypeOfNestCompleted t) override {
        calls.push_back("Complete " + std::to_string(int(t)));
    }
    void ActivateTypeSpecificGUIItems(int32_t type, int32_t total) override {
        calls.push_back("Activate " + std::to_string(type) + " " + std::to_string(total));
    }
    void DeactivateTypeSpecificGUIItems(int32_t type) override {
        calls.push_back("Deactivate " + std::to_string(type));
    }
    void UpdateNestingGroupStatusLabel(int32_t type, int32_t count) override {
        calls.push_back("Group " + std::to_string(type) + " " + std::to_string(count));
    }
    void UpdateProgressGauge(int32_t type, int32_t done, int32_t total) override {
        calls.push_back("Gauge " + std::to_string(type) + " " + std::to_string(done) + " " +
                        std::to_string(total));
        gaugeValues.push_back(done);
    }
    void DisplayClosingMessage(TTypeOfNestCompleted t) override {
        calls.push_back("Closing " + std::to_string(int(t)));
    }
    void SetOptimizationCountText(TNestModule m, const std::string &text) override {
        calls.push_back(std::string(m == TNestModule::Plate ? "Count plate " : "Count length ") + text);
    }
    int ProgressTimerInterval() const override { return interval; }
    void SetProgressTimerInterval(int ms) override { interval = ms; }
    void tmrUpdateProgresGUITimer() override { ++timerCalls; }
    void RunOnUserInterfaceThread(const std::function<void()> &step) override { step(); }
    void ShowNestingError(const std::string &text) override { ShowErrorBox(text); }
    Prompt &UserPrompt() override { return CurrentPrompt(); }
};

TEST(NestingEngine, TimerAppliesPostedRequestsInItsOrder) {
    TNestingEngineFields fields;
    RecordingDisplay display;
    for (TNestModule m : {TNestModule::Plate, TNestModule::Length}) {
        TNestModuleFields f = ModuleFields(fields, m);
        f.GUINeedsActivated = f.OptimizationCountNeedsReset = f.TypeSpecificGUINeedsActivated = true;
        f.TypeSpecificGUINeedsDeactivated = f.GroupStatusLabelNeedsUpdated = f.ProgressGaugeNeedsUpdated =
            true;
        f.MaterialTypeToActivate = m == TNestModule::Plate ? 10 : 3;
        f.NumItemsBeingNested = 40;
        f.MaterialTypeToDeactivate = m == TNestModule::Plate ? 11 : 2;
        f.CurrentMaterialType = m == TNestModule::Plate ? 12 : 4;
        f.GroupCount = 6;
        f.ItemsNestedForType = 5;
        f.TotalItemsForType = 9;
    }
    fields.LengthNestingInProgress = true;
    fields.TimesThroughLengthNestingOptimizationEngineForThisSectionSize = 1234567;
    ProgressTimerTick(fields, display, 3);
    const std::vector<std::string> expected = {"Count length 1,234,567",
                                               "InProgress length",
                                               "InProgress plate",
                                               "Count length 1",
                                               "Count plate 1",
                                               "Activate 3 40",
                                               "Activate 10 40",
                                               "Deactivate 2",
                                               "Deactivate 11",
                                               "Group 4 6",
                                               "Group 12 6",
                                               "Gauge 1 5 9",
                                               "Gauge 10 5 9"};
    EXPECT_EQ(display.calls, expected);
    EXPECT_FALSE(ModuleRequestPending(ModuleFields(fields, TNestModule::Length)));
    EXPECT_FALSE(fields.PlateNestingGUINeedsActivated);

    // A finished module's requests are no longer applied.
    display.calls.clear();
    fields.BlockAllFurtherPlateNestingInProgressGUIUpdates = true;
    fields.PlateNestingProgressGaugeNeedsUpdated = true;
    fields.LengthNestingInProgress = false;
    ProgressTimerTick(fields, display, 3);
    EXPECT_TRUE(display.calls.empty());
    EXPECT_TRUE(fields.PlateNestingProgressGaugeNeedsUpdated);
}

TEST(NestingEngine, OneThreadTimerSlowsDownTo7500AndIgnoresRequests) {
    TNestingEngineFields fields;
    RecordingDisplay display;
    fields.LengthNestingProgressGaugeNeedsUpdated = true;
    ProgressTimerTick(fields, display, 1);
    EXPECT_EQ(display.interval, 100);
    EXPECT_TRUE(display.calls.empty());
    display.interval = 7450;
    ProgressTimerTick(fields, display, 1);
    ProgressTimerTick(fields, display, 1);
    EXPECT_EQ(display.interval, 7500);
    fields.ProgressTimerHandlerRunning = true; // the handler is already running further up
    display.interval = 50;
    ProgressTimerTick(fields, display, 1);
    EXPECT_EQ(display.interval, 50);
}

TEST(NestingEngine, DirectLinkRunsTheTimerAfterOddPassesThenPumpsEvery100Milliseconds) {
    TNestingEngineFields fields;
    RecordingDisplay display;
    TFakeNestClock clock;
    CountingPump events;
    TDirectNestingEngineLink link(fields, display, events, clock, TNestModule::Length, clock.Milliseconds());
    display.interval = 4000;
    link.StartGroup();
    EXPECT_EQ(display.calls, std::vector<std::string>{"Count length 1"});
    EXPECT_EQ(display.interval, 50);
    const int pumpsAfterStart = events.pumps;
    for (int pass = 1; pass <= 11; ++pass)
        link.PassCompleted();
    EXPECT_EQ(display.timerCalls, 6);
    EXPECT_EQ(events.pumps, pumpsAfterStart);
    // Passes of 40 ms: a pump whenever the tenths of a second change.
    for (int pass = 12; pass <= 21; ++pass) {
        clock.Advance(40);
        link.PassCompleted();
    }
    EXPECT_EQ(display.timerCalls, 6);
    EXPECT_EQ(events.pumps - pumpsAfterStart, 4); // at 120, 200, 320, 400 ms
    EXPECT_EQ(fields.LengthNestingStopWatchElapsedMillisecondsSnapshot, 400);
    EXPECT_EQ(link.GroupPasses(), 21u);
    link.EndGroup();
    link.StartGroup();
    link.PassCompleted();
    link.EndGroup();
    EXPECT_EQ(fields.TimesThroughLengthNestingOptimizationEngineForAllMaterialTypes, 22u);
}

TEST(NestingEngine, LinksRecordTheModuleTimeAtLeastOneSecond) {
    TNestingEngineFields fields;
    RecordingDisplay display;
    TFakeNestClock clock({2026, 12, 31, 23, 59, 0, 0});
    TDirectNestingEngineLink link(fields, display, NoEventPump(), clock, TNestModule::Plate, 0);
    link.RecordNestStart();
    clock.Advance(125'000); // across midnight and the year's end
    link.FinishModule();
    EXPECT_EQ(fields.TotalPlateNestingSeconds, 125);
    EXPECT_EQ(display.calls.back(), "Closing 1");
    link.RecordNestStart();
    link.FinishModule();
    EXPECT_EQ(fields.TotalPlateNestingSeconds, 1);
}

// A search's ceiling reached on either link, or on a side search's link, sets the engine's
// note without aborting or showing anything; a new nest clears it.
TEST(NestingEngine, ATimeCeilingReachedIsNotedInTheFieldsWithoutAbort) {
    TNestingEngineFields fields;
    RecordingDisplay display;
    TFakeNestClock clock;
    TDirectNestingEngineLink direct(fields, display, NoEventPump(), clock, TNestModule::Length, 0);
    TPostedNestingEngineLink posted(fields, display, clock, TNestModule::Plate, 0);
    TSideSearchLink side(posted);
    for (TNestingEngineLink *link : std::initializer_list<TNestingEngineLink *>{&direct, &posted, &side}) {
        fields.ClearAll();
        EXPECT_FALSE(fields.TimeCeilingReached);
        link->NoteTimeCeilingReached();
        EXPECT_TRUE(fields.TimeCeilingReached);
        EXPECT_FALSE(link->Aborted());
    }
    EXPECT_TRUE(display.calls.empty());
    fields.ClearAll();
    EXPECT_FALSE(fields.TimeCeilingReached);
}

// A worker posts 300 gauge requests while this thread plays the progress timer: every one
// is shown, in order, none overwritten before it was shown.
TEST(NestingEngine, PostedRequestsAreNeverLost) {
    TNestingEngineFields fields;
    RecordingDisplay display;
    TFakeNestClock clock;
    TPostedNestingEngineLink link(fields, display, clock, TNestModule::Plate, 0);
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        link.SetCurrentMaterialType(10);
        link.ActivateType(10, 300);
        for (int i = 1; i <= 300; ++i) {
            link.ShowGauge(i, 300);
            link.PassCompleted();
        }
        link.ShowGroupCount(3);
        finished = true;
    });
    while (!finished || ModuleRequestPending(ModuleFields(fields, TNestModule::Plate)))
        ApplyPostedRequests(fields, display);
    worker.join();
    std::vector<int> expected(300);
    for (int i = 0; i < 300; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(display.gaugeValues, expected);
    EXPECT_EQ(display.calls.front(), "Activate 10 300");
    EXPECT_EQ(display.calls.back(), "Group 10 3");
    EXPECT_EQ(link.GroupPasses(), 300u);
}

TEST(NestingEngine, PostingGivesUpOnceTheNestIsAborted) {
    TNestingEngineFields fields;
    RecordingDisplay display;
    TFakeNestClock clock;
    TPostedNestingEngineLink link(fields, display, clock, TNestModule::Length, 0);
    ScopedScriptedPrompt prompt;
    link.ShowGauge(1, 4);
    fields.AbortedNest = true;
    link.ShowGauge(2, 4); // nobody applies the first: it must not wait for ever
    EXPECT_EQ(fields.LengthNestingItemsNestedForType, 1);
    link.ReportLimit("Too many.");
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{"Too many."});
}

TEST(NestingEngine, SideBySideReportsAWorkerErrorOnceAndStopsTheOther) {
    std::atomic<bool> aborted{false};
    TConditionNestingWaiter waiter;
    std::atomic<bool> otherSawAbort{false};
    std::vector<std::string> reported;
    const std::exception_ptr error = RunModulesSideBySide(
        [] { throw TwkError("Disk full."); },
        [&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!aborted && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            otherSawAbort = aborted.load();
            throw TwkError("Second failure.");
        },
        aborted, waiter,
        [&](const std::exception_ptr &e) { reported.push_back(NestingExceptionMessage(e)); });
    EXPECT_EQ(reported, std::vector<std::string>{"Disk full."});
    EXPECT_EQ(NestingExceptionMessage(error), "Disk full.");
    EXPECT_TRUE(otherSawAbort);
}

TEST(NestingEngine, SideBySideWithoutErrors) {
    std::atomic<bool> aborted{false};
    TConditionNestingWaiter waiter;
    std::atomic<int> ran{0};
    int reports = 0;
    const std::exception_ptr error = RunModulesSideBySide([&] { ++ran; }, [&] { ++ran; }, aborted, waiter,
                                                          [&](const std::exception_ptr &) { ++reports; });
    EXPECT_FALSE(error);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(aborted);
}

TEST(NestingEngine, RecordingLinkForTheOptimisersTests) {
    TFakeNestClock clock;
    TRecordingNestingEngineLink link(clock);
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
    EXPECT_EQ(link.Calls, (std::vector<std::string>{"Start", "StartGroup", "EndGroup 3", "Finish 2"}));
}

} // namespace
} // namespace twk
