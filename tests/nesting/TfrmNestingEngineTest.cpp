// The engine form driven offscreen with fake modules, on one thread and on three.
#include "nesting/ui/TfrmNestingEngine.h"

#include "FormText.h"
#include "NestJobFixture.h"
#include "common/EventsUntil.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/Version.h"
#include "nesting/NestLaunch.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace twk {
namespace {

using test::Text;

// Holds one form at a time and puts callbacks in place of the nesting modules. A test sets Request
// and the modules first and then calls Nest(), which starts the run and returns when it has ended.
// The modules work on other threads while the test's thread serves the window, so values that both
// sides need during a run are atomic, and plain ones are read after Nest() has returned.
class NestingEngineForm : public ::testing::Test, protected test::NestJob {
protected:
    std::unique_ptr<TfrmNestingEngine> form;
    // Set while the fixture is being constructed, so it names the test's own thread, the one that
    // also serves the window. Module threads are compared against it.
    std::thread::id uiThread = std::this_thread::get_id();

    void SetUp() override { NewForm(); }
    // Gives a test a form with a fresh request and quiet modules; whatever was set on the previous
    // form is gone. Tests that loop over cases call this first in each round, which also drops
    // callbacks still referring to the locals of the last round.
    void NewForm() {
        form = std::make_unique<TfrmNestingEngine>();
        form->Request = NewRequest();
        form->Clock = &clock;
        form->SortJob = [this] { ++sorts; };
        form->LengthModule = QuietLengthModule;
        form->PlateModule = QuietPlateModule;
    }
    void TearDown() override {
        form.reset();
        // Override cursors form a stack that belongs to the whole application, so one restore
        // undoes just one set. Whatever a test left there is popped until none remains, or the
        // next test would start with it.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    // Shows the form, starts the nest at once instead of 300 ms later and serves the window
    // until the run has ended.
    void Nest() {
        form->show();
        form->NestMaterial();
        // Serving events here lets progress and questions from the workers reach the window while
        // the test waits. The assertion leaves only this function when the wait fails; the calling
        // test records the failure and goes on with its own checks.
        ASSERT_TRUE(test::ProcessEventsUntil([this] { return !form->NestRunning(); }));
    }
};

TEST_F(NestingEngineForm, TwoThreadsAndThreeWithOneKindRunOnOneWorker) {
    struct Case {
        int threads;
        TTypesToNest types;
    };
    for (const Case c : {Case{2, TTypesToNest::LinealAndPlate}, Case{3, TTypesToNest::LinealOnly},
                         Case{3, TTypesToNest::PlateOnly}}) {
        NewForm();
        // Needs no lock because the modules are expected to run one after the other on a single
        // worker, which is what the checks below establish.
        std::vector<std::thread::id> threads;
        form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &link) {
            threads.push_back(std::this_thread::get_id());
            link.RecordNestStart();
            link.FinishModule();
            return false;
        };
        form->PlateModule = [&](const TNestRequest &, TNestingEngineLink &link) {
            threads.push_back(std::this_thread::get_id());
            link.RecordNestStart();
            link.FinishModule();
        };
        form->Request.NumThreads = c.threads;
        form->Request.TypesToNest = c.types;
        Nest();
        // A request for two threads, or for three with one kind of work, comes down to one worker.
        // With both kinds the list holds two equal ids; with one kind it holds a single id,
        // because the other module is not called.
        EXPECT_EQ(form->NumThreads, 1) << c.threads;
        EXPECT_TRUE(prompt->AllTexts().empty());
        ASSERT_EQ(threads.size(), c.types == TTypesToNest::LinealAndPlate ? 2u : 1u);
        EXPECT_NE(threads.front(), uiThread);
        EXPECT_EQ(threads.back(), threads.front());
    }
}

TEST_F(NestingEngineForm, OneThreadRunShowsProgressAndTheClosingLabels) {
    form->Request.TypesToNest = TTypesToNest::LinealOnly;
    form->Request.NumThreads = 1;
    std::string stocksFile;
    std::string workFolder;
    // Holds the worker inside its group until the labels have been checked. Without it the module
    // could finish first, and the closing texts would have replaced the ones for a running nest.
    std::atomic<bool> go{false};
    form->LengthModule = [&](const TNestRequest &input, TNestingEngineLink &link) {
        stocksFile = input.StocksFileName;
        workFolder = input.NestingWorkFolder;
        link.RecordNestStart();
        link.SetCurrentMaterialType(1);
        link.ActivateType(1, 400);
        link.StartGroup();
        link.ShowGroupCount(4);
        link.ShowGauge(1, 400);
        for (int i = 0; i < 1234567; ++i)
            link.PassCompleted();
        // The window shows the group while it runs.
        while (!go)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        link.EndGroup();
        link.DeactivateType(1);
        // The fake clock counts milliseconds: 100,000 are 100 seconds, shown as 1 Minute, 40
        // Seconds. The step has to lie between RecordNestStart and FinishModule to count as
        // nesting time.
        clock.Advance(100'000);
        link.FinishModule();
        return true;
    };
    form->show();
    // Started by hand instead of through Nest(), which waits for the end of the run; this module
    // does not end before go is set further down.
    form->NestMaterial();
    ASSERT_TRUE(test::ProcessEventsUntil(
        [this] { return Text(form->lblOptimizationCountLengthNesting) == "1,234,567"; }));
    EXPECT_EQ(form->RzProgressStatusLengthNesting->value(), 1);
    EXPECT_FALSE(form->RzProgressStatusLengthNesting->isHidden());
    EXPECT_EQ(Text(form->lblGaugeDescriptionLengthNesting),
              "Overall progress for a total of 400 W Shapes to nest: ");
    EXPECT_EQ(Text(form->lblNumSimilarItemsLengthNesting),
              "Number of similar (all same section size) W Shapes now being nested:  4");
    EXPECT_EQ(Text(form->lblMaterialTypeLengthNesting), "Material Type now being nested: W Shapes");
    EXPECT_TRUE(form->lblLengthNestingPending->isHidden());
    EXPECT_EQ(form->windowTitle().toStdString(), "Material Nesting Now in Progress...");
    go = true;
    ASSERT_TRUE(test::ProcessEventsUntil([this] { return !form->NestRunning(); }));
    EXPECT_EQ(workFolder, jobDirectory);
    EXPECT_EQ(std::filesystem::path(stocksFile).parent_path().string(), jobDirectory);
    EXPECT_FALSE(std::filesystem::exists(ResultFile())); // the old result went first
    EXPECT_EQ(sorts, 0);
    EXPECT_EQ(Text(form->lblTotalOptimizationPassesLengthNesting),
              "Total passes through the optimization engine for all section sizes: 1,234,567");
    EXPECT_EQ(Text(form->lblTotalNestingTimeLengthNesting),
              "Length-Nesting processing time: 1 Minute, 40 Seconds");
    EXPECT_FALSE(form->lblNestingIsCompleteLengthNesting->isHidden());
    EXPECT_TRUE(form->RzProgressStatusLengthNesting->isHidden());
    EXPECT_FALSE(form->lblPlateNestingNoWorkScheduled->isHidden());
    EXPECT_EQ(form->windowTitle().toStdString(), "Material Nesting Complete");
    EXPECT_TRUE(form->btbtnOk->isEnabled());
    EXPECT_FALSE(form->btbtnCancel->isEnabled());
    EXPECT_FALSE(form->btnMinimize->isEnabled());
    // Follows from the length module returning true in a run that was not aborted. In CancelYes
    // the module returns true as well, yet the flag stays false.
    EXPECT_TRUE(form->Outcome.UpdateInventory);
    EXPECT_FALSE(form->Outcome.Failed);
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(form->isVisible());
    form->btbtnOk->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// A nest of hours passes the engines a billion times: every closing line shows whole.
TEST_F(NestingEngineForm, ClosingLabelsOfALongNestShowTheirWholeText) {
    form->Request.TypesToNest = TTypesToNest::LinealAndPlate;
    // No module runs in this test: a made-up state goes straight to the closing display. The times
    // are 3:59:58 and 3:59:59, and the passes add up to 123,456,789 + 987,654,321 = 1,111,111,110,
    // so the texts come out long.
    TNestSnapshot state;
    state.Length.TotalPasses = 123'456'789;
    state.Plate.TotalPasses = 987'654'321;
    state.Length.TotalNestingSeconds = 3 * 3600 + 59 * 60 + 58;
    state.Plate.TotalNestingSeconds = 3 * 3600 + 59 * 60 + 59;
    form->show();
    form->DisplayClosingMessage(TTypeOfNestCompleted::FinishedLengthNesting, state);
    form->DisplayClosingMessage(TTypeOfNestCompleted::FinishedPlateNesting, state);
    form->DisplayClosingMessage(TTypeOfNestCompleted::FinishedAllNesting, state);
    EXPECT_EQ(Text(form->lblOverallPasses),
              "Total optimization passes through the Length- and Plate-Nesting Modules: 1,111,111,110");
    int shown = 0;
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        ++shown;
        const QRect room = label->contentsRect();
        // Measures the text with the label's own alignment and wrapping inside the room it has. A
        // result wider or higher than that room means that part of the text would be cut off on
        // screen.
        const QRect text = label->fontMetrics().boundingRect(
            room, static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
            label->text());
        EXPECT_TRUE(text.width() <= room.width() && text.height() <= room.height())
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
    // Guards the loop above, which would pass without checking anything if no label were visible.
    EXPECT_GE(shown, 9);
    EXPECT_LE(form->lblOverallPasses->geometry().bottom(), form->lblOverallTime->y());
    EXPECT_LE(form->lblOverallTime->geometry().bottom(), form->lblClickOkToExit->y());
    EXPECT_LE(form->lblClickOkToExit->geometry().bottom(), form->btbtnOk->y());
}

TEST_F(NestingEngineForm, PlateOnlyJobSaysTheLengthModuleHasNoWork) {
    form->Request.TypesToNest = TTypesToNest::PlateOnly;
    bool lengthRan = false;
    form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &) { return lengthRan = true; };
    Nest();
    EXPECT_FALSE(lengthRan);
    EXPECT_FALSE(form->lblLengthNestingNoWorkScheduled->isHidden());
    EXPECT_EQ(Text(form->lblLengthNestingNoWorkScheduled),
              "No work is scheduled for the Length-Nesting Module.");
    // The notice takes the place of the gauge description, so both have to start at the same left
    // edge.
    EXPECT_EQ(form->lblLengthNestingNoWorkScheduled->x(), form->lblGaugeDescriptionLengthNesting->x());
    EXPECT_TRUE(form->lblLengthNestingPending->isHidden());
    EXPECT_TRUE(form->lblOverallPasses->isHidden());
    EXPECT_TRUE(form->lblOverallTime->isHidden());
    EXPECT_FALSE(form->lblClickOkToExit->isHidden());
    EXPECT_EQ(Text(form->lblClickOkToExit), "Click Ok to exit...");
    // With one kind of work there are no overall totals to show, and the exit line moves up into
    // the place of the hidden overall time.
    EXPECT_EQ(form->lblClickOkToExit->y(), form->lblOverallTime->y());
    EXPECT_FALSE(form->lblNestingIsCompletePlateNesting->isHidden());
}

// A search that reached its time limit, on either module and thread count: the closing
// window says so above "Click Ok to exit...", and both stay clear of the buttons.
TEST_F(NestingEngineForm, ATimeLimitReachedIsShownInTheClosingWindow) {
    struct Case {
        int threads;
        TTypesToNest types;
        bool noted;
    };
    // Covers a limit noted by the plate module on one and on three threads, one noted by the
    // length module alone, and a run in which nobody notes it and the label has to stay hidden.
    for (const Case c :
         {Case{1, TTypesToNest::LinealAndPlate, true}, Case{3, TTypesToNest::LinealAndPlate, true},
          Case{1, TTypesToNest::LinealOnly, true}, Case{3, TTypesToNest::LinealAndPlate, false}}) {
        SCOPED_TRACE(c.threads);
        NewForm();
        const auto module = [c](TNestingEngineLink &link) {
            link.RecordNestStart();
            if (c.noted)
                link.NoteTimeCeilingReached();
            link.FinishModule();
        };
        form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &link) {
            // The length module passes on the note only when it is the one module at work. With
            // both kinds it ends quietly and the plate module notes the limit, so a note from one
            // of the two has to be enough.
            if (c.types == TTypesToNest::LinealOnly)
                module(link);
            else {
                link.RecordNestStart();
                link.FinishModule();
            }
            return false;
        };
        form->PlateModule = [&](const TNestRequest &, TNestingEngineLink &link) { module(link); };
        form->Request.NumThreads = c.threads;
        form->Request.TypesToNest = c.types;
        Nest();
        EXPECT_TRUE(prompt->AllTexts().empty());
        EXPECT_EQ(form->lblTimeLimitReached->isHidden(), !c.noted);
        EXPECT_FALSE(form->lblClickOkToExit->isHidden());
        if (!c.noted)
            continue;
        EXPECT_EQ(Text(form->lblTimeLimitReached),
                  "The nest reached its time limit before its search was complete; a higher intensity or a "
                  "faster computer may give a better result.");
        // Compared only when both kinds were nested, because a run of one kind has no overall time
        // on show to stay clear of.
        if (c.types == TTypesToNest::LinealAndPlate) {
            EXPECT_LE(form->lblOverallTime->geometry().bottom(), form->lblTimeLimitReached->y());
        }
        // The text is long enough to wrap, so the label must be at least as high as its wrapped
        // text needs at the present width, or the last line would be lost.
        EXPECT_GE(form->lblTimeLimitReached->height(),
                  form->lblTimeLimitReached->heightForWidth(form->lblTimeLimitReached->width()));
        EXPECT_LT(form->lblTimeLimitReached->geometry().bottom(), form->lblClickOkToExit->y());
        EXPECT_LE(form->lblClickOkToExit->geometry().bottom(), form->btbtnOk->y());
    }
}

TEST_F(NestingEngineForm, AJobNotYetSortedIsSortedFirst) {
    // With these two files gone the form calls SortJob once before it nests. The one-thread test
    // leaves the fixture's files in place and expects no sort.
    std::filesystem::remove(ItemQuantityFileName(jobDirectory, "_0012"));
    std::filesystem::remove(ResultFile());
    Nest();
    EXPECT_EQ(sorts, 1);
}

TEST_F(NestingEngineForm, ThreeThreadsShowTheLargerModuleTimeAsOverall) {
    form->Request.NumThreads = 3;
    // Both modules record their start before either moves the shared clock. Otherwise the plate
    // module could start after the 100 seconds had passed and show only its own 30.
    std::latch started(2);
    std::atomic<bool> lengthDone{false};
    // Sized in advance so that each worker writes an element of its own; appending from two
    // threads would need a lock.
    std::vector<std::thread::id> threads(2);
    form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &link) {
        threads[0] = std::this_thread::get_id();
        link.RecordNestStart();
        started.arrive_and_wait();
        link.SetCurrentMaterialType(1);
        link.ActivateType(1, 10);
        link.StartGroup();
        for (int i = 0; i < 1000; ++i)
            link.PassCompleted();
        link.ShowGauge(10, 10);
        link.EndGroup();
        clock.Advance(100'000);
        link.FinishModule();
        lengthDone = true;
        return false;
    };
    form->PlateModule = [&](const TNestRequest &, TNestingEngineLink &link) {
        threads[1] = std::this_thread::get_id();
        link.RecordNestStart();
        started.arrive_and_wait();
        link.SetCurrentMaterialType(10);
        link.ActivateType(10, 3);
        link.StartGroup();
        link.PassCompleted();
        link.EndGroup();
        // Waits until the length module has taken its end time. The plate module then adds 30
        // seconds to the 100 already on the clock and closes at 130, shown as 2 Minutes, 10
        // Seconds.
        while (!lengthDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock.Advance(30'000);
        link.FinishModule();
    };
    Nest();
    EXPECT_NE(threads[0], uiThread);
    EXPECT_NE(threads[1], uiThread);
    EXPECT_EQ(Text(form->lblTotalNestingTimeLengthNesting),
              "Length-Nesting processing time: 1 Minute, 40 Seconds");
    EXPECT_EQ(Text(form->lblTotalNestingTimePlateNesting),
              "Plate-Nesting processing time: 2 Minutes, 10 Seconds");
    // The modules ran side by side, so the overall time is the larger of 100 and 130 seconds and
    // not their sum of 230. Passes are added up: 1000 + 1 = 1,001.
    EXPECT_EQ(Text(form->lblOverallTime),
              "Total Length- and Plate-Nesting processing time: 2 Minutes, 10 Seconds");
    EXPECT_EQ(Text(form->lblOverallPasses),
              "Total optimization passes through the Length- and Plate-Nesting Modules: 1,001");
    EXPECT_FALSE(form->lblOverallTime->isHidden());
    EXPECT_FALSE(form->lblNestingIsCompletePlateNesting->isHidden());
}

// A module that works until it is told to stop, pumping as the real ones do.
bool WorkUntilAborted(TNestingEngineLink &link, TFakeNestClock &clock, int maxPasses) {
    link.RecordNestStart();
    link.StartGroup();
    // A limit in real time, apart from the fake clock, so that an abort that never comes fails a
    // check instead of hanging the test. With a million passes of at least 200 microseconds each,
    // these ten seconds run out first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; i < maxPasses && !link.Aborted() && std::chrono::steady_clock::now() < until; ++i) {
        clock.Advance(150);
        link.PassCompleted();
        link.KeepWindowAlive();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // True only if the abort was seen; running out of passes or time gives false, which is how the
    // callers tell the two endings apart.
    return link.Aborted();
}

TEST_F(NestingEngineForm, CancelAnsweredNoKeepsTheNestAndTheHourglass) {
    form->Request.TypesToNest = TTypesToNest::LinealOnly;
    prompt->answers = {PromptAnswer::No};
    bool cursorAfterQuestion = false;
    // Starts as true, so the check for false below also proves that the module ran to the end of
    // its work.
    bool aborted = true;
    form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &link) {
        aborted = WorkUntilAborted(link, clock, 200);
        // Read while the module is still running, because the wait cursor is taken away when the
        // nest ends.
        const QCursor *cursor = QApplication::overrideCursor();
        cursorAfterQuestion = cursor && cursor->shape() == Qt::WaitCursor;
        link.FinishModule();
        return false;
    };
    // The click waits in the event queue until the window is served, by which time Nest() has
    // called NestMaterial() and there is a run to cancel.
    QTimer::singleShot(0, form.get(), [this] { form->btbtnCancel->click(); });
    Nest();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
              std::vector<std::string>{"Are you sure you want to abort the nesting process?"});
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(cursorAfterQuestion);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle().toStdString(), "Material Nesting Complete");
}

class CancelYes : public NestingEngineForm, public ::testing::WithParamInterface<int> {};

TEST_P(CancelYes, ClosesAtOnceAndLeavesNoResultNorStocksFile) {
    form->Request.NumThreads = GetParam();
    prompt->answers = {PromptAnswer::Yes};
    std::string stocksFile;
    std::atomic<bool> lengthStopped{false}, plateStopped{false};
    form->LengthModule = [&](const TNestRequest &input, TNestingEngineLink &link) {
        stocksFile = input.StocksFileName;
        // Leaves a half-written result and a stocks file behind, so that the checks for their
        // absence show a real removal.
        test::WriteAllBytes(ResultFile(), "partial");
        test::WriteAllBytes(stocksFile, "stocks");
        lengthStopped = WorkUntilAborted(link, clock, 1'000'000);
        return true;
    };
    form->PlateModule = [&](const TNestRequest &, TNestingEngineLink &link) {
        plateStopped = WorkUntilAborted(link, clock, 1'000'000);
        link.FinishModule();
    };
    // The short delay lets the modules get under way, so the cancel meets a nest at work.
    QTimer::singleShot(30, form.get(), [this] { form->btbtnCancel->click(); });
    Nest();
    EXPECT_TRUE(lengthStopped);
    EXPECT_TRUE(plateStopped || GetParam() == 1); // one thread: the plate module never starts
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(ResultFile()));
    EXPECT_FALSE(std::filesystem::exists(stocksFile));
    EXPECT_FALSE(form->Outcome.UpdateInventory);
    EXPECT_FALSE(form->Outcome.Failed);
    EXPECT_FALSE(form->NestRunning());
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
}
INSTANTIATE_TEST_SUITE_P(Threads, CancelYes, ::testing::Values(1, 3));

class ClosingTheWindow : public NestingEngineForm, public ::testing::WithParamInterface<int> {};

// The title bar's close during the nest asks Cancel's question: No goes on, Yes aborts.
TEST_P(ClosingTheWindow, DuringTheNestAsksWhetherToAbort) {
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        NewForm();
        form->Request.NumThreads = GetParam();
        // The prompt belongs to the fixture and outlives the form, so the question from the round
        // before has to be cleared or it would be counted again.
        prompt->records.clear();
        prompt->answers = {answer};
        std::atomic<bool> asked{false};
        std::atomic<bool> aborted{false};
        std::atomic<bool> visibleAfterClose{false};
        form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &link) {
            link.RecordNestStart();
            link.StartGroup();
            // Waits until close() has returned, which means the question is answered. The loop
            // after it leaves about 20 ms for an abort to arrive, so a No is also seen to stay
            // without effect.
            while (!asked && !link.Aborted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int i = 0; i < 20 && !link.Aborted(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            aborted = link.Aborted();
            link.FinishModule();
            return false;
        };
        QTimer::singleShot(0, form.get(), [&] {
            form->close();
            visibleAfterClose = form->isVisible();
            asked = true;
        });
        Nest();
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
                  std::vector<std::string>{"Are you sure you want to abort the nesting process?"});
        // The window is still up right after close() on either answer. On Yes it is gone by the
        // time the run has ended, as the check on isVisible() below shows.
        EXPECT_TRUE(visibleAfterClose);
        EXPECT_EQ(aborted, answer == PromptAnswer::Yes);
        EXPECT_EQ(form->isVisible(), answer == PromptAnswer::No);
        if (answer == PromptAnswer::No) {
            EXPECT_EQ(form->windowTitle().toStdString(), "Material Nesting Complete");
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Threads, ClosingTheWindow, ::testing::Values(1, 3));

class ThrowingModule : public NestingEngineForm, public ::testing::WithParamInterface<int> {};

TEST_P(ThrowingModule, ShowsTheErrorBoxOnceAndStopsTheOtherModule) {
    form->Request.NumThreads = GetParam();
    std::atomic<int> ended{0};
    std::atomic<bool> plateSawAbort{false};
    // The return type has to be written out: the body only throws, so it would be deduced as void,
    // which does not fit a callback that returns bool.
    form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &link) -> bool {
        link.RecordNestStart();
        ++ended;
        throw TwkError("Unable to write to file Linnest_0012.");
    };
    form->PlateModule = [&](const TNestRequest &, TNestingEngineLink &link) {
        // On three threads nothing but the abort caused by the other module's exception ends this
        // work early. On one thread the exception comes first and this module is not started,
        // hence the expected count of 1 against 2.
        plateSawAbort = WorkUntilAborted(link, clock, 1'000'000);
        link.FinishModule();
        ++ended;
    };
    Nest();
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{NestingErrorMessage("Unable to write to file Linnest_0012.")});
    EXPECT_EQ(ended, GetParam() == 1 ? 1 : 2); // every module has returned: no thread left running
    EXPECT_TRUE(plateSawAbort || GetParam() == 1);
    EXPECT_TRUE(form->Outcome.Failed);
    EXPECT_TRUE(form->Outcome.Aborted);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(ResultFile()));
}
INSTANTIATE_TEST_SUITE_P(Threads, ThrowingModule, ::testing::Values(1, 3));

TEST_F(NestingEngineForm, ALimitMessageFromAWorkerIsShownOnThisThreadAndAbortsWithoutTheErrorBox) {
    form->Request.NumThreads = 3;
    form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &link) {
        link.ReportLimit(
            "Too many inventory stocks exist for the section size being nested, so the nest must be "
            "aborted.\r\n\r\nClick cancel to abort the nest...");
        return false;
    };
    Nest();
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"Too many inventory stocks exist for the section size being nested, so the "
                                 "nest must be aborted.\r\n\r\nClick cancel to abort the nest..."});
    // A reported limit ends the nest without counting as a failure, and its text is shown
    // unchanged. A thrown error sets Failed and has its text passed through NestingErrorMessage;
    // both end in Rejected.
    EXPECT_FALSE(form->Outcome.Failed);
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

// A module's own boxes (a values file it cannot read) reach the window's thread, also from
// two workers asking at once.
TEST_F(NestingEngineForm, BoxesOfBothWorkersAreAskedOnThisThread) {
    class ThreadNotingPrompt : public ScriptedPrompt {
    public:
        std::vector<std::thread::id> threads;
        // Notes the calling thread before answering. The list has no lock, as both calls are
        // expected on the window's thread even though two workers ask.
        PromptAnswer ConfirmYesNo(const std::string &text) override {
            threads.push_back(std::this_thread::get_id());
            return ScriptedPrompt::ConfirmYesNo(text);
        }
    };
    auto noting = std::make_unique<ThreadNotingPrompt>();
    ThreadNotingPrompt &window = *noting;
    window.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    // Keeps the fixture's prompt so that it can be put back at the end of the test.
    std::unique_ptr<Prompt> installed = InstallPrompt(std::move(noting));
    NewForm(); // its boxes go to the prompt installed now
    form->Request.NumThreads = 3;
    // Lines the workers up so that their questions come at nearly the same moment.
    std::latch bothAsking(2);
    std::atomic<int> yes{0};
    form->LengthModule = [&](const TNestRequest &, TNestingEngineLink &link) {
        bothAsking.arrive_and_wait();
        yes += link.UserPrompt().ConfirmYesNo("length") == PromptAnswer::Yes;
        return false;
    };
    form->PlateModule = [&](const TNestRequest &, TNestingEngineLink &link) {
        bothAsking.arrive_and_wait();
        yes += link.UserPrompt().ConfirmYesNo("plate") == PromptAnswer::Yes;
    };
    Nest();
    // The form goes before the prompts are swapped, because its boxes are tied to the prompt
    // installed when it was built.
    form.reset();
    // Owning the replaced prompt here keeps the reference named window valid for the checks that
    // follow.
    const std::unique_ptr<Prompt> mine = InstallPrompt(std::move(installed));
    std::vector<std::string> asked = window.Texts(PromptKind::ConfirmYesNo);
    // Either worker may be served first, so the texts are sorted before they are compared.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"length", "plate"}));
    EXPECT_EQ(window.threads, (std::vector<std::thread::id>{uiThread, uiThread}));
    EXPECT_EQ(yes.load(), 2);
}

} // namespace
} // namespace twk
