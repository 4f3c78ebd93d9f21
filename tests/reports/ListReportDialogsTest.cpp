/*
 * Drives the sorted and unsorted list-report dialogs from construction to the end of a print run,
 * against a job that is written to disk before each test. A test builds a scripted dialog, hands
 * it the job, picks a destination, shows it and clicks print. It then checks the renderers' call
 * log, the files left on disk and whether the dialog is still visible. Saved settings travel from
 * one dialog to the next through the printout info file of the job slot, so the order in which a
 * test opens its dialogs matters. The last part prints PDFs and reads them back with the poppler
 * tools.
 */
#include "FakePrinterSystem.h"
#include "RunTool.h"
#include "ScriptedPrintDialog.h"
#include "common/ListReportJob.h"
#include "estimating/ui/TfrmEstimatingValues.h"
#include "platform/ui/ModalRunner.h"
#include "reports/PageRenderer.h"
#include "reports/PrintDialogDestination.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/SortedFamilyReport.h"
#include "reports/ui/TSelectSortedTypesToPrint.h"
#include "reports/ui/TSortedEstimatingReportForm.h"
#include "reports/ui/TSortedLabelsForm.h"
#include "reports/ui/TSortedReportForm.h"
#include "reports/ui/TUnsortedEstimatingReport.h"
#include "reports/ui/TUnsortedReportForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twk {
namespace {

using RecordingRenderers = test::PdfRecordingRenderers;
template <typename Dialog> using Scripted = test::ScriptedPrintDialog<Dialog>;

// One record per line, with key=value fields split by bars. The records run from type 24 through
// 1, 10 and 22 to 23, so they are not in type order, and the type 22 record has an empty mark.
const char *const kJob = "type=24|mark=A1|qty=1|rem=Frame A|camber=1\n"
                         "type=1|mark=a1|qty=2|d1=1200|d2=260|len=3840|price=10.00|shop=1.50\n"
                         "type=10|mark=p1|qty=4|d1=8|d2=192|len=1920|price=2.00\n"
                         "type=22|mark=|qty=3|d1=12|len=48|price=25.00\n"
                         "type=23|mark=m1|qty=1|rem=Handrail                002500|camber=1|price=99.95\n";

class ListReportDialogs : public ::testing::Test {
protected:
    // The quantity file stands for a finished sort. Without it a sorted dialog calls SortJob
    // before it prints, as the test that removes the file shows.
    void SetUp() override {
        previousRunner = ModalRunner;
        job.WriteJob(kJob);
        // The job was sorted after its last save.
        WriteItemQuantityFile(DataFolderPath(job.dataRoot, 1), JobNumberSuffix(7), TItemQuantityTotals{});
    }
    void TearDown() override {
        // ModalRunner is global and the lambdas put into it capture locals of a test by reference,
        // so the earlier runner has to come back before the next test starts.
        ModalRunner = previousRunner;
    }

    test::ListReportJob job;
    TSystemOptions options;
    test::FakePrinters printers{{test::PrinterNamed("Office Laser")}, "Office Laser"};
    RecordingRenderers renderers;
    // Declared after printers and renderers because it is built from both. Members are built in
    // order of declaration and destroyed in reverse, so the two are there for as long as it is.
    TPrintServices printing{printers, nullptr, &renderers};
    std::function<int(QDialog &)> previousRunner;
};

TEST_F(ListReportDialogs, EachDialogHasItsCaptionRecordAndOptions) {
    Scripted<TUnsortedReportForm> unsorted(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(unsorted);
    EXPECT_EQ(unsorted.windowTitle().toStdString(), "Unsorted Report");
    EXPECT_EQ(unsorted.DateTimePicker1->minimumDate(), QDate(1980, 1, 1));
    Scripted<TUnsortedEstimatingReport> unsortedEstimating(printing, job.userSettings, job.dataRoot,
                                                           job.slot);
    job.HandJobTo(unsortedEstimating);
    EXPECT_EQ(unsortedEstimating.windowTitle().toStdString(), "Unsorted Estimating Report");
    EXPECT_EQ(unsortedEstimating.cbWantExtraSummaryInfo->text().toStdString(), "Provide Extended Estimating Summary");
    Scripted<TSortedReportForm> sorted(options, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(sorted);
    EXPECT_EQ(sorted.windowTitle().toStdString(), "Sorted Report");
    EXPECT_EQ(sorted.cbSummaryOnly->text().toStdString(), "Print only a summary w/o showing indvidual items");
    Scripted<TSortedEstimatingReportForm> sortedEstimating(printing, job.userSettings, job.dataRoot,
                                                           job.slot);
    job.HandJobTo(sortedEstimating);
    EXPECT_EQ(sortedEstimating.windowTitle().toStdString(), "Sorted Estimating Report");
    Scripted<TSortedLabelsForm> labels(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(labels);
    EXPECT_EQ(labels.windowTitle().toStdString(), "Sorted Labels");
    // The labels dialog leaves these two pointers null instead of hiding the boxes, so code that
    // touches them on this dialog must test for null first.
    EXPECT_EQ(labels.cbSummaryOnly, nullptr);
    EXPECT_EQ(labels.cbFullTitleBlockOnlyOnPage1, nullptr);
    EXPECT_EQ(labels.bTypesToPrint->text().toStdString(), "Material Types To Print");
}

TEST_F(ListReportDialogs, ATextFileReportSavesItsRecordAndRendersTheBody) {
    // The stored name lies in a folder that the test never creates. The dialog then offers the
    // default name under the data root, which is also the one handed to the renderer.
    job.info.ReportTextFileName = (job.dir / "gone" / "Out.Txt").string();
    // The settings must be on disk before the dialog is built, because it takes the stored file
    // name from there and not from job.info.
    WritePrintoutInfo(job.info, PrintInfoFileNameForCombo(job.slot));
    Scripted<TUnsortedReportForm> form(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    EXPECT_EQ(form.edtTextFileName->text().toStdString(), PrintoutTextFileName(job.dataRoot));
    form.SetDestinationIndex(kDestinationTextFile);
    form.show();
    test::ClickPrint(form);
    EXPECT_TRUE(std::filesystem::exists(job.dir / "user" / "Unsorted.Rec"));
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"text " + PrintoutTextFileName(job.dataRoot)});
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ListReportDialogs, ACancelledPdfSaveWritesNoRecordAndKeepsTheDialogOpen) {
    Scripted<TUnsortedEstimatingReport> form(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.SetDestinationIndex(kDestinationPdf);
    // Makes the scripted save dialog answer as if the user had declined it. The run ends before
    // the record is written, and the print button is enabled again so that the user can retry.
    form.saveConfirms = false;
    form.show();
    test::ClickPrint(form);
    EXPECT_FALSE(std::filesystem::exists(job.dir / "user" / "UnsrtEst.Rec"));
    EXPECT_TRUE(renderers.calls.empty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.btnPrint->isEnabled());
}

TEST_F(ListReportDialogs, TheExtendedSummaryShowsTheEstimatingValuesFirst) {
    std::vector<std::string> shown;
    // Stands in for running a modal dialog: it notes the class name and returns at once, so
    // nothing waits for a user.
    ModalRunner = [&](QDialog &dialog) {
        shown.push_back(dialog.metaObject()->className());
        // Checked inside the runner because only here can the order be seen: the values dialog has
        // to come up before anything is rendered.
        EXPECT_TRUE(renderers.calls.empty());
        // Rejecting the values dialog does not stop the printout, as the preview recorded at the
        // end shows.
        return int(QDialog::Rejected);
    };
    Scripted<TSortedEstimatingReportForm> form(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.cbWantExtraSummaryInfo->setChecked(true);
    form.SetDestinationIndex(kDestinationScreen);
    form.show();
    test::ClickPrint(form);
    EXPECT_EQ(shown, std::vector<std::string>{"twk::TfrmEstimatingValues"});
    EXPECT_TRUE(form.CurrentPrintoutInfo.WantExtraSummaryInfo);
    EXPECT_EQ(form.CurrentPrintoutInfo.NormalWidthCharsPerLine, 202);
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"preview"});
}

TEST_F(ListReportDialogs, AJobNotSortedSinceItsSaveIsSortedFirstAndAFailedSortStops) {
    // Puts the job back into the unsorted state that SetUp had ended.
    std::filesystem::remove(ItemQuantityFileName(DataFolderPath(job.dataRoot, 1), JobNumberSuffix(7)));
    Scripted<TSortedReportForm> form(options, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    int sorts = 0;
    // A sort that reports failure has to stop the run: nothing is rendered and the dialog stays
    // open, so the same form can be clicked again below.
    form.SortJob = [&] {
        ++sorts;
        return false;
    };
    form.SetDestinationIndex(kDestinationScreen);
    form.show();
    test::ClickPrint(form);
    EXPECT_EQ(sorts, 1);
    EXPECT_TRUE(renderers.calls.empty());
    EXPECT_TRUE(form.isVisible());

    // The scripted sort returns true without writing a quantity file, which is why the test writes
    // one itself before the last dialog. The counter goes 1, 2 and then stays at 2.
    form.SortJob = [&] {
        ++sorts;
        return true;
    };
    test::ClickPrint(form);
    EXPECT_EQ(sorts, 2);
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"preview"});

    // With a sort result on disk the job prints as it is.
    WriteItemQuantityFile(DataFolderPath(job.dataRoot, 1), JobNumberSuffix(7), TItemQuantityTotals{});
    Scripted<TSortedReportForm> again(options, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(again);
    again.SortJob = [&] {
        ++sorts;
        return true;
    };
    again.SetDestinationIndex(kDestinationScreen);
    again.show();
    test::ClickPrint(again);
    EXPECT_EQ(sorts, 2);
}

TEST_F(ListReportDialogs, AfterSortedLabelsTheSortedReportOpensWithItsBoxesClear) {
    job.info.SortedReportStartEachTypeOnNewPage = true;
    job.info.SortedReportSummaryOnly = true;
    job.info.SortedReportSeparateSequenceSummaries = true;
    WritePrintoutInfo(job.info, PrintInfoFileNameForCombo(job.slot));
    {
        // Shows that the stored flags do reach the dialog. Without this check the clear boxes at
        // the end could just mean that the flags were never read.
        Scripted<TSortedReportForm> before(options, printing, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(before);
        EXPECT_TRUE(before.cbSummaryOnly->isChecked());
    }
    Scripted<TSortedLabelsForm> labels(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(labels);
    labels.SetDestinationIndex(kDestinationScreen);
    labels.show();
    // Printing the labels is what clears the stored flags; no other step between the two report
    // dialogs changes them.
    test::ClickPrint(labels);
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"preview"});

    Scripted<TSortedReportForm> report(options, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(report);
    EXPECT_FALSE(report.cbEachTypeGetsNewPage->isChecked());
    EXPECT_FALSE(report.cbSummaryOnly->isChecked());
    EXPECT_FALSE(report.cbSeparateSequenceSummaries->isChecked());
}

TEST_F(ListReportDialogs, TheTypeChooserReopensWithEveryTypeAndLabelsLeaveBoltsAndMiscOut) {
    // Opens the type chooser of a dialog and returns the boxes as they stood on opening. It then
    // deselects all and presses OK, so each call also leaves the dialog's type flags off.
    auto chooserBoxes = [&](TSortedPrintDialog &dialog) {
        std::vector<bool> checked;
        ModalRunner = [&](QDialog &shown) {
            auto &chooser = dynamic_cast<TSelectSortedTypesToPrint &>(shown);
            // The states are copied before the deselect below, otherwise the result would be all
            // false.
            for (QCheckBox *box : chooser.TypeBoxes)
                checked.push_back(box->isChecked());
            chooser.bDeselectAllClick();
            chooser.bOkClick();
            return int(QDialog::Accepted);
        };
        dialog.bTypesToPrintClick();
        return checked;
    };
    {
        Scripted<TSortedReportForm> report(options, printing, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(report);
        EXPECT_EQ(chooserBoxes(report), std::vector<bool>(23, true));
        // Boxes count from 0 and the type flags from 1, so TypeBoxes[0] belongs to flag 1.
        EXPECT_FALSE(report.CurrentPrintoutInfo.SortedReportTypesToPrint[1]);
    }
    Scripted<TSortedReportForm> reopened(options, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(reopened);
    // The first dialog accepted an empty choice, yet a new one starts with all 23 boxes ticked:
    // the choice lasts only as long as its dialog.
    EXPECT_EQ(chooserBoxes(reopened), std::vector<bool>(23, true));
    Scripted<TSortedLabelsForm> labels(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(labels);
    std::vector<bool> expected(23, true);
    // Indexes 21 and 22 are types 22 and 23, by the same offset of one.
    expected[21] = expected[22] = false;
    EXPECT_EQ(chooserBoxes(labels), expected);

    // chooserBoxes has just switched off the flags of this dialog, so the chooser starts from an
    // empty choice. Select all followed by Cancel must leave flag 1 false.
    TSelectSortedTypesToPrint chooser(labels.CurrentPrintoutInfo);
    EXPECT_EQ(chooser.windowTitle().toStdString(), "Select Material Types to Print on Sorted Report");
    EXPECT_EQ(chooser.TypeBoxes[22]->objectName().toStdString(), "cbMiscItems");
    EXPECT_EQ(chooser.TypeBoxes[22]->text().toStdString(), "Miscellaneous Items");
    chooser.bSelectAllClick();
    chooser.Button1Click(); // Cancel keeps the flags
    EXPECT_FALSE(labels.CurrentPrintoutInfo.SortedReportTypesToPrint[1]);
}

TEST_F(ListReportDialogs, CancelDuringTheBodyStopsItRendersNothingAndCloses) {
    Scripted<TSortedEstimatingReportForm> form(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.SetDestinationIndex(kDestinationScreen);
    form.show();
    // The click arrives while the body is under way.
    form.holdBody = true;
    // The handler is called directly because the body is held and cannot finish yet. The order is
    // fixed: hold, print, cancel, release, and only then wait for the end.
    form.btnPrintClick();
    EXPECT_TRUE(form.PrintingInProgress);
    form.btnCancelClick();
    form.ReleaseBody();
    test::WaitForPrintout(form);
    EXPECT_TRUE(form.printoutCanceled);
    EXPECT_TRUE(renderers.calls.empty());
    EXPECT_FALSE(form.isVisible());
    // A cancelled run also removes its work file, so no partial body is left behind.
    EXPECT_FALSE(std::filesystem::exists(job.WorkFileName()));
}

TEST_F(ListReportDialogs, TheSortedReportCanPrintWithoutDecimalsWhileItIsOpen) {
    // A separate options object, so the fixture's own options keep their defaults.
    TSystemOptions zeroDecimals;
    zeroDecimals.SetSystemOption(kSortedReportZeroDecimalPlaces, true);
    {
        Scripted<TSortedReportForm> form(zeroDecimals, printing, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(form);
        EXPECT_EQ(form.CurrentPrintoutInfo.DecimalPlaces, 0);
        // Closing the dialog has to undo the override: the decimal places go from 0 back to 2.
        form.reject();
        EXPECT_EQ(form.CurrentPrintoutInfo.DecimalPlaces, 2);
    }
    Scripted<TSortedEstimatingReportForm> estimating(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(estimating);
    // The estimating dialog takes no options object, so the zero-decimals setting does not reach
    // it.
    EXPECT_EQ(estimating.CurrentPrintoutInfo.DecimalPlaces, 2);
}

// ---- PDFs ----

bool HavePoppler() {
    // findExecutable returns an empty string for a program that is not on the search path. Both
    // tools are needed, so one missing is enough to skip the test.
    return !QStandardPaths::findExecutable("pdfinfo").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

using test::RunTool;

// Prints the job to the given file and returns what pdfinfo says about it. It fits dialogs whose
// constructor takes no options, so TSortedReportForm would not compile here.
template <typename Dialog>
std::string PrintPdf(TPrintServices &printing, const test::ListReportJob &job, const std::string &pdf) {
    Scripted<Dialog> form(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.SetDestinationIndex(kDestinationPdf);
    form.savedName = pdf;
    form.show();
    test::ClickPrint(form);
    return RunTool("pdfinfo", {QString::fromStdString(pdf)});
}

TEST_F(ListReportDialogs, EachFamilyPrintsToAPdfOfItsWidth) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) is not installed";
    const std::string unsorted = (job.dir / "Unsorted.Pdf").string();
    const std::string sorted = (job.dir / "SortEst.Pdf").string();
    // The PDFs are printed while this array is being initialised, in the order of its entries. A
    // PDF page is measured in 72 points to the inch, so 612 x 792 is 8.5 by 11 inches upright and
    // 792 x 612 is the same sheet on its side.
    struct Case {
        std::string pdf;
        std::string info;
        const char *pageSize;
        const char *text;
    } cases[] = {
        {unsorted, PrintPdf<TUnsortedReportForm>(printing, job, unsorted), "612 x 792 pts", "UNSORTED LIST"},
        {sorted, PrintPdf<TSortedEstimatingReportForm>(printing, job, sorted), "792 x 612 pts",
         "GROUP PRICE:"},
    };
    for (const Case &c : cases) {
        const char *name = c.pdf.c_str();
        EXPECT_NE(c.info.find(c.pageSize), std::string::npos) << name << "\n" << c.info;
        const std::string &pdf = c.pdf;
        // The -layout option keeps the columns in place, and the final dash sends the text to
        // standard output instead of a file.
        const std::string text = RunTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
        EXPECT_NE(text.find(c.text), std::string::npos) << name;
        EXPECT_NE(text.find("JOB SUMMARY"), std::string::npos) << name;
        EXPECT_EQ(text.find("UNDON"), std::string::npos) << name;
    }
}

} // namespace
} // namespace twk
