// Nesting > Nest Material from the main window to the closing screen of the engine, offscreen:
// a job of W shapes of two sizes and plates nested at intensity 1, on one thread and on three.
#include "MainWindowFixture.h"
#include "common/EventsUntil.h"
#include "common/FailingJobFileOperations.h"
#include "core/DisplayStyles.h"
#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/UserSettings.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "materials/JobInMemory.h"
#include "nesting/NestMod1.h"
#include "nesting/NestMod3.h"
#include "nesting/ui/TNestMaterialForm.h"
#include "nesting/ui/TfrmBuyListGenerator.h"
#include "nesting/ui/TfrmNestingEngine.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "reports/PrintDialogDestination.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/PrintoutWait.h"
#include "reports/ui/TNestedLabelsForm.h"
#include "reports/ui/TNestedReportForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace twk {
namespace {

using test::Count;

// Shortens the fixture's helper for this file; the pieces are of grade A36 like the stock sheet
// below.
TMaterialItem Item(int type, const std::string &mark, int quantity, int desc1, int desc2, int length) {
    return test::MarkedItem(type, mark, quantity, desc1, desc2, length);
}

// Drives the commands without a user. Each modal dialog a command opens comes to AnswerOpenJob or
// AnswerDialog, which fill it in and press its button; a test steers them through the fields here
// before it triggers a menu entry, and reads nestCompleted afterwards.
class NestMaterialCommand : public test::MainWindowWithSampleJob {
protected:
    // Entered in the launch dialog and then compared with the thread number the engine was asked
    // for.
    int cores = 1;
    // Set when the engine dialog is answered, and true if its OK button was enabled after the run.
    // A test that nests repeatedly resets it first, so that an old success does not count.
    bool nestCompleted = false;
    // The name typed into the Open Job dialog when it asks for a new job.
    std::string newJobName = "BUY LIST";
    // Makes the answer to the buy list dialog a cancel instead of a generate.
    bool cancelBuyList = false;

    // The default nesting values are written before the base fixture opens the window and the job,
    // so they are on disk from the start. The material list is replaced only afterwards, because
    // opening JOB 7 loads the sample's own lines.
    void SetUp() override {
        // The system's default nesting values, as a new system has them: the job has none.
        SafeSaveBytes(DefaultLengthNestingValuesFileName(system.data),
                      EncodeLengthNestingValues(NewSystemLengthNestingValues()));
        TPlateNestingStocks stocks;
        // Lengths are in sixteenths of an inch, 192 to the foot: 40 * 192 = 7680 is 40 ft, and the
        // preferred longest stock is 20 ft.
        stocks.AbsoluteLongestStock = 40 * 192;
        stocks.PreferredLongestStock = 20 * 192;
        StockPlateRecord sheet;
        sheet.mattype = mtPlate;
        sheet.quantity = 10;
        // The sheet is 1/2 in thick and 60 by 120 in, the thickness and grade of the pieces P1 and
        // P2, and large enough for both.
        sheet.descrip1 = 8;
        sheet.descrip2 = 60 * 16;
        sheet.length = 120 * 16;
        sheet.grade_prefix = 'A';
        sheet.grade = 36;
        sheet.cut_or_kerf = 2;
        sheet.flip_indicator = true;
        stocks.Records.push_back(sheet);
        SafeSaveBytes(DefaultPlateNestingValuesFileName(system.data), EncodePlateNestingStocks(stocks));
        ASSERT_NO_FATAL_FAILURE(test::MainWindowWithSampleJob::SetUp());
        workstation.ProcessorCount = 8;
        // W14x22 and W12x26 in two lengths, and plates.
        openJob.JobMaterialList.Clear();
        // The lengths of the beams are 12 ft, 17 ft 1/2 in and 9 ft. The quantities add up to 9
        // beams and 8 plates, and the label count at the end of the file rests on them.
        const std::vector<TMaterialItem> items = {
            Item(mtW, "B1", 4, 14, 22, 192 * 12), Item(mtW, "B2", 3, 14, 22, 192 * 17 + 8),
            Item(mtW, "C1", 2, 12, 26, 192 * 9), Item(mtPlate, "P1", 6, 8, 12 * 16, 24 * 16),
            Item(mtPlate, "P2", 2, 8, 18 * 16, 30 * 16)};
        // The material list is numbered from 1, the vector from 0.
        for (std::size_t k = 0; k < items.size(); ++k)
            openJob.JobMaterialList[static_cast<int>(k) + 1] = items[k];
        openJob.JobItemCount = static_cast<int>(items.size());
        // The lines were stored directly in the list, so the flags of the types present are set
        // here by hand to match them.
        openJob.TypesPresentInJob.Fill(false);
        openJob.TypesPresentInJob[mtW] = openJob.TypesPresentInJob[mtPlate] = true;
        openJob.JobChangeCount = 1;
    }
    void TearDown() override {
        test::MainWindowWithSampleJob::TearDown();
    }

    // Replaces the base answer, so jobToOpen has no effect in these tests. A dialog that must
    // create a job gets newJobName; any other gets JOB 7, which is also how the base SetUp opens
    // the sample job.
    int AnswerOpenJob(TOpenJobForm &open) override {
        open.Timer1Timer();
        return OpenJobNamed(open, open.OpenJobDialogSpecs.MustCreateNewJob ? newJobName : "JOB 7");
    }
    // Recognizes the dialog by its class, works it as a user would and returns its result to the
    // command that opened it.
    int AnswerDialog(QDialog &dialog) override {
        if (auto *launch = qobject_cast<TNestMaterialForm *>(&dialog)) {
            launch->show();
            // Both kinds of nesting must be preselected, since the job has W shapes and plates and
            // the tests expect a result file for each.
            EXPECT_TRUE(launch->rbLinealAndPlate->isChecked());
            launch->spnedtIntensityLevel->setValue(1);
            launch->spnedtCPUCores->setValue(cores);
            launch->btnBeginNest->click();
            return launch->result();
        }
        // The report and labels forms both arrive here through their common base. The text file
        // destination sends the printout to RenderToTextFile, where a test can read it.
        if (auto *print = qobject_cast<TPrintDialogFrame *>(&dialog)) {
            print->show();
            print->SetDestinationIndex(kDestinationTextFile);
            test::ClickPrint(*print);
            return print->result();
        }
        if (auto *engine = qobject_cast<TfrmNestingEngine *>(&dialog)) {
            // The engine must have received what was entered in the launch dialog.
            EXPECT_EQ(engine->Request.IntensityLevel, 1);
            EXPECT_EQ(engine->Request.NumThreads, cores);
            engine->show();
            engine->NestMaterial();
            // The run is finished only when NestRunning turns false, and events must be processed
            // meanwhile. Reading the OK button earlier would tell nothing about the outcome.
            EXPECT_TRUE(test::ProcessEventsUntil([engine] { return !engine->NestRunning(); }));
            nestCompleted = engine->btbtnOk->isEnabled();
            engine->btbtnOkClick();
            return engine->result();
        }
        if (auto *buyList = qobject_cast<TfrmBuyListGenerator *>(&dialog)) {
            buyList->show();
            // The handler is called directly instead of waiting for the timer, so the settings are
            // loaded before a button is pressed.
            buyList->tmrLoadSettingsTimer();
            if (cancelBuyList)
                buyList->btnCancelClick();
            else
                buyList->btnGenerateBuyListClick();
            return buyList->result();
        }
        // A dialog the tests do not expect is cancelled; its class name still stands in the list
        // of dialogs shown.
        return QDialog::Rejected;
    }
};

// Each round starts from a job without results, nests it, checks both result files and then tries
// to nest again.
TEST_F(NestMaterialCommand, NestsWShapesAndPlatesOnOneThreadAndOnThree) {
    ASSERT_TRUE(window->MenuEntryWired("NestMaterial"));
    for (const int threads : {1, 3}) {
        cores = threads;
        workstation.ProcessorCount = threads == 1 ? 2 : 4;
        nestCompleted = false;
        window->MenuItem("NestMaterial")->trigger();
        // Just these two dialogs, in this order: the launch form and the engine.
        EXPECT_EQ(shown, (std::vector<std::string>{"twk::TNestMaterialForm", "twk::TfrmNestingEngine"})) << threads;
        const std::vector<std::string> errors = prompt->Texts(PromptKind::Error);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
        EXPECT_TRUE(nestCompleted) << threads;
        ASSERT_TRUE(FileExists(LengthNestResultFileName(system.data, kSamples, 7))) << threads;
        ASSERT_TRUE(FileExists(PlateNestResultFileName(system.data, kSamples, 7))) << threads;
        // Nest Material again asks before nesting over the results: No leaves them.
        shown.clear();
        prompt->answers = {PromptAnswer::No};
        window->MenuItem("NestMaterial")->trigger();
        // With No the command ends before the launch dialog opens, and the result file checked
        // below is still there.
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).back(),
                  "This job is already nested.  Do you want to re-nest it?");
        EXPECT_TRUE(FileExists(LengthNestResultFileName(system.data, kSamples, 7)));
        prompt->answers.clear();
        shown.clear();
        // Without this the second round would meet the question about nesting again instead of a
        // job that is not nested.
        DeleteNestingResultFiles(system.data, kSamples, 7);
    }
}

// A new user's road: nest the job, build its buy list into a new job, take the offer to
// open it and see its lines.
TEST_F(NestMaterialCommand, BuildsTheBuyListOfTheNestedJobAndOpensIt) {
    ASSERT_TRUE(window->MenuEntryWired("BuildBuyListfromNestedSummary1"));
    ASSERT_TRUE(window->MenuEntryWired("BuildBuyListfromNestedSummary2"));
    // Not nested yet: the command offers to nest; No leaves everything as it was.
    prompt->answers = {PromptAnswer::No};
    window->MenuItem("BuildBuyListfromNestedSummary2")->trigger();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).back(),
              "This job is not currently nested.  Since this function relies on the nested summary when building "
              "the buy list, it can operate only on jobs that have been nested.\r\n\r\nWould you like to nest the "
              "job now?");
    EXPECT_FALSE(window->Busy());

    window->MenuItem("NestMaterial")->trigger();
    ASSERT_TRUE(nestCompleted);
    // Cancelled: nothing is sorted or offered, and the new job is let go.
    cancelBuyList = true;
    newJobName = "CANCELLED";
    window->MenuItem("BuildBuyListfromNestedSummary1")->trigger();
    // JOB 7 is still the open job and the second slot, used for the new one, is empty again.
    EXPECT_EQ(slots[1].Job.Index, 7);
    EXPECT_EQ(slots[2].Job.Index, 0);
    // The one question on record is the earlier offer to nest, so the cancelled run asked nothing.
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_FALSE(window->Busy());
    cancelBuyList = false;
    newJobName = "BUY LIST";
    shown.clear();
    // The entry form kept from the nested job goes with it when the buy list is opened.
    window->KeptEntryForm() = new QWidget(window.get());
    prompt->answers = {PromptAnswer::Yes};
    // Used here for its record of renames; it takes the place of the program's own file operations
    // during this one command.
    test::FailingJobFileOperations recording(0);
    workstation.JobFileOperations = &recording;
    window->MenuItem("BuildBuyListfromNestedSummary1")->trigger();
    // The recorder is a local of this test and is gone before TearDown closes the window, so the
    // session must not keep pointing to it.
    workstation.JobFileOperations = &ProgramJobFileOperations();
    // The buy list's commit and its sort's commit both go through the session's operations.
    const std::string buyListSequence =
        UnsortFileName(system.data, slots[1].Folder.Index, slots[1].Job.Index);
    EXPECT_EQ(std::count(recording.RenamedTo().begin(), recording.RenamedTo().end(), buyListSequence), 2);
    const std::vector<std::string> errors = prompt->Texts(PromptKind::Error);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
    EXPECT_EQ(shown, (std::vector<std::string>{"twk::TOpenJobForm", "twk::TfrmBuyListGenerator"}));
    EXPECT_FALSE(window->Busy());
    // The buy list has taken over the first slot, the second is free, and the lock on JOB 7 is
    // gone because that job is no longer open.
    EXPECT_EQ(slots[1].Job.Name, "BUY LIST");
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_TRUE(window->KeptEntryForm().isNull());
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, 7));
    // Stock lines of both sizes of W shape, bought; then the stock plates.
    ASSERT_GE(openJob.JobItemCount, 3);
    int wLines = 0;
    int plateLines = 0;
    for (int line = 1; line <= openJob.JobItemCount; ++line) {
        const TMaterialItem &item = openJob.JobMaterialList[line];
        EXPECT_EQ(item.Remarks, "Source: Supplier Stock") << line;
        EXPECT_EQ(item.PieceMark, "") << line;
        // Each comparison adds 0 or 1, so the two sums can be set against the number of lines
        // below.
        wLines += item.MaterialType == mtW;
        plateLines += item.MaterialType == mtPlate;
    }
    // W14x22 and W12x26 cannot share a stock line, so there are at least two; how many more
    // depends on the stock lengths the nesting chose.
    EXPECT_GE(wLines, 2);
    EXPECT_GE(plateLines, 1);
    // Holds only if no line is of a third type.
    EXPECT_EQ(wLines + plateLines, openJob.JobItemCount);
}

// The work file as the text-file renderer receives it.
class WorkFileRenderers : public TPrintoutRenderers {
public:
    // One entry for each printout, in the order printed.
    std::vector<std::string> texts;
    // The other destinations report failure and store nothing, so a printout sent to the wrong one
    // shows up as a missing text.
    bool Preview(const std::string &, bool) override { return false; }
    bool RenderToPrinter(TPrintRequest &, const std::string &, const std::string &) override { return false; }
    bool RenderToTextFile(const std::string &work, const std::string &, bool) override {
        // The content is read during the call, so the test does not depend on the work file
        // afterwards.
        texts.push_back(test::ReadAllBytes(work));
        return true;
    }
    bool RenderToPdf(TPrintRequest &, const std::string &, const std::string &) override { return false; }
};

TEST_F(NestMaterialCommand, PrintNestedOffersToNestThenPrintsTheReportAndTheLabels) {
    WorkFileRenderers renderers;
    printing.Renderers = &renderers;
    prompt->answers = {PromptAnswer::Yes};
    // Yes starts the nesting, but the report is not printed by the same command: no text has
    // arrived when it returns. The entry has to be chosen again.
    window->MenuItem("PrintNestedReport")->trigger();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
              std::vector<std::string>{"This job is not currently nested, so this report is not available.\r\n\r\n"
                                       "Would you like to nest it now?"});
    EXPECT_TRUE(nestCompleted);
    EXPECT_TRUE(renderers.texts.empty());

    shown.clear();
    window->MenuItem("PrintNestedReport")->trigger();
    window->MenuItem("PrintNestedLabels")->trigger();
    // Taken back before the local renderers go out of scope; printing belongs to the fixture and
    // lives longer.
    printing.Renderers = nullptr;
    // No question or engine appears this time, since the job is now nested.
    EXPECT_EQ(shown, (std::vector<std::string>{"twk::TNestedReportForm", "twk::TNestedLabelsForm"}));
    const std::vector<std::string> errors = prompt->Texts(PromptKind::Error);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
    ASSERT_EQ(renderers.texts.size(), 2u);
    const std::string &report = renderers.texts[0];
    EXPECT_EQ(Count(report, "SUMMARY OF ALL STOCK W SHAPES REQUIRED"), 1u);
    EXPECT_EQ(Count(report, "SUMMARY OF ALL STOCK PLATES REQUIRED"), 1u);
    EXPECT_GE(Count(report, "   NUMBER OF TIMES TO CUT THIS PATTERN: "), 1u);
    // Every piece of the job gets its label, cut or not: 9 beams and 8 plates.
    EXPECT_EQ(Count(renderers.texts[1], "PIECE MARK: "), 17u);
}

} // namespace
} // namespace twk
