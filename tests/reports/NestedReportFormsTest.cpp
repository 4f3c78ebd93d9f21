/*
 * Runs the nested report and nested labels dialogs over a job with one rebar pattern and checks
 * what they load, print and store. Most tests write settings for the job slot, build a dialog,
 * hand it the session tag and work its controls. The renderers only note which output was asked
 * for, except that the text renderer also keeps a copy of the work file. Printing labels changes
 * the stored settings, so a report dialog opened afterwards starts differently.
 */
#include "FakePrinterSystem.h"
#include "NestedReportFixture.h"
#include "ScriptedPrintDialog.h"
#include "core/Jobs.h"
#include "core/UserSettings.h"
#include "platform/ui/ModalRunner.h"
#include "reports/PrintDialogDestination.h"
#include "reports/Printout.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/ui/TNestedLabelsForm.h"
#include "reports/ui/TNestedReportForm.h"
#include "reports/ui/TSelectNestedTypesToPrintOnReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

class NestedRecordingRenderers : public TPrintoutRenderers {
public:
    std::vector<std::string> calls;
    bool Preview(const std::string &, bool labels) override {
        calls.push_back(labels ? "preview labels" : "preview");
        return false;
    }
    bool RenderToPrinter(TPrintRequest &, const std::string &, const std::string &) override {
        calls.push_back("printer");
        return true;
    }
    bool RenderToTextFile(const std::string &work, const std::string &, bool) override {
        calls.push_back("text");
        // Reads the work file during the call, so the checks do not depend on the file still being
        // there after the dialog has closed.
        text = test::ReadAllBytes(work);
        return true;
    }
    bool RenderToPdf(TPrintRequest &, const std::string &, const std::string &) override {
        calls.push_back("pdf");
        return true;
    }
    std::string text;
};

// A nested job (rebar #5: one pattern of R1 and R2) behind the two dialogs.
class NestedReportForms : public test::NestedReportJob {
protected:
    NestedReportForms() {
        // The user folder has to exist before a dialog prints, because the record files such as
        // Nested.Rec are expected there.
        std::filesystem::create_directories(dir / "user");
        userSettings.UserSettingsFolder = (dir / "user").string();
        userSettings.DefaultReportPrinterSettingsFileName = (dir / "user" / "DefReprt.Rec").string();
        userSettings.DefaultLabelPrinterSettingsFileName = (dir / "user" / "DefLabel.Rec").string();
        WriteOneRebarPattern();
    }
    ~NestedReportForms() override {
        // Drops the runner a test may have installed, so that it cannot answer dialogs of a later
        // test.
        ModalRunner = nullptr;
    }
    void StoreJobSettings(char mode, bool newPage, bool summaryOnly) {
        // A fresh local object that hides the fixture's info, so only these three fields differ
        // from the defaults in the stored file.
        TPrintoutInfo info;
        info.NestedReportDupeMode = mode;
        info.NestedReportStartEachTypeOnNewPage = newPage;
        info.NestedReportSummaryOnly = summaryOnly;
        WritePrintoutInfo(info, PrintInfoFileNameForCombo(slot));
    }

    TUserSettings userSettings;
    test::FakePrinters printers{{test::PrinterNamed("Office Laser")}, "Office Laser"};
    NestedRecordingRenderers renderers;
    // Built from printers and renderers, so it has to stay below them.
    TPrintServices printing{printers, nullptr, &renderers};
};

TEST_F(NestedReportForms, AStoredModeOutsideAToCOpensAsCombineOnlyIfAllMarksMatch) {
    // Q matches no button, and the dialog falls back to button 2. The other two settings are still
    // taken as stored, so one bad mode does not discard the rest.
    StoreJobSettings('Q', true, false);
    TNestedReportForm form(printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    EXPECT_EQ(form.windowTitle(), "Nested Report");
    EXPECT_EQ(form.rgNestedReportDupeModeButtons->checkedId(), 2);
    EXPECT_EQ(form.rgNestedReportDupeModeButtons->checkedButton()->text(), "Combine only if all marks match");
    EXPECT_TRUE(form.cbEachTypeGetsNewPage->isChecked());
    EXPECT_FALSE(form.cbSummaryOnly->isChecked());
}

TEST_F(NestedReportForms, AReportToATextFileRunsTheBodyStoresItsOptionsAndCloses) {
    StoreJobSettings('C', false, false);
    TNestedReportForm form(printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    form.SetDestinationIndex(kDestinationTextFile);
    // Button 1 stands for mode B, which is what the dialog holds after printing. The stored mode
    // was C, so the check cannot pass on the old value.
    form.rgNestedReportDupeModeButtons->button(1)->setChecked(true);
    form.cbSummaryOnly->setChecked(true);
    form.show();
    test::ClickPrint(form);
    ASSERT_EQ(renderers.calls, (std::vector<std::string>{"text"}));
    EXPECT_NE(renderers.text.find("SUMMARY OF ALL STOCK REBAR REQUIRED"), std::string::npos);
    // With the summary box ticked the stock summary is printed but the heading of the cuts is not.
    EXPECT_EQ(renderers.text.find("STOCK LENGTH CUTS"), std::string::npos);
    EXPECT_EQ(form.CurrentPrintoutInfo.NestedReportDupeMode, 'B');
    EXPECT_TRUE(std::filesystem::exists(dir / "user" / "Nested.Rec"));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(NestedReportForms, AfterLabelsTheReportOpensUncombinedWithBothBoxesClear) {
    // Each setting starts at a value other than the one expected at the end, so the changes must
    // come from printing the labels.
    StoreJobSettings('B', true, true);
    {
        TNestedLabelsForm labels(printing, userSettings, dir.str(), slot);
        HandJobTo(labels);
        EXPECT_EQ(labels.windowTitle(), "Nested Labels");
        // The labels dialog does not create this box, so the pointer is null.
        EXPECT_EQ(labels.cbFullTitleBlockOnlyOnPage1, nullptr);
        labels.SetDestinationIndex(kDestinationScreen);
        labels.show();
        test::ClickPrint(labels);
        EXPECT_EQ(renderers.calls, (std::vector<std::string>{"preview labels"}));
        EXPECT_TRUE(std::filesystem::exists(dir / "user" / "Labels.Rec"));
    }
    TNestedReportForm report(printing, userSettings, dir.str(), slot);
    HandJobTo(report);
    EXPECT_EQ(report.rgNestedReportDupeModeButtons->checkedButton()->text(),
              "Do not combine; always print indvidually");
    EXPECT_FALSE(report.cbEachTypeGetsNewPage->isChecked());
    EXPECT_FALSE(report.cbSummaryOnly->isChecked());
}

TEST_F(NestedReportForms, TypesChosenAreLostOnReopening) {
    ModalRunner = [](QDialog &dialog) {
        // A reference dynamic_cast throws std::bad_cast if another dialog turns up, so the wrong
        // form cannot pass unnoticed.
        auto &chooser = dynamic_cast<TSelectNestedTypesToPrintOnReport &>(dialog);
        // Box 20 is type 21, since the boxes count from 0 and the types from 1.
        chooser.TypeBoxes[20]->setChecked(false); // rebar
        chooser.cbPrintSummariesForExludedTypes->setChecked(true);
        chooser.bOkClick();
        return static_cast<int>(QDialog::Accepted);
    };
    {
        TNestedReportForm form(printing, userSettings, dir.str(), slot);
        HandJobTo(form);
        // The runner answers the chooser within this call, so the flags can be checked straight
        // afterwards.
        form.bTypesToPrintClick();
        EXPECT_FALSE(form.CurrentPrintoutInfo.NestedReportTypesToPrint[21]);
        EXPECT_TRUE(form.CurrentPrintoutInfo.NestedReportPrintSummariesForExcludedTypes);
    }
    TNestedReportForm again(printing, userSettings, dir.str(), slot);
    HandJobTo(again);
    // The choice lived in the first dialog's CurrentPrintoutInfo. A new dialog starts with rebar
    // included and the summaries box off.
    EXPECT_TRUE(again.CurrentPrintoutInfo.NestedReportTypesToPrint[21]);
    EXPECT_FALSE(again.CurrentPrintoutInfo.NestedReportPrintSummariesForExcludedTypes);
}

TEST_F(NestedReportForms, CancelDuringTheBodyRendersNothingAndCloses) {
    test::ScriptedPrintDialog<TNestedReportForm> form(printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    form.SetDestinationIndex(kDestinationScreen);
    form.show();
    // The click arrives while the body is under way.
    form.holdBody = true;
    // Returns with the body still held, which leaves room to cancel while PrintingInProgress is
    // true. Waiting before ReleaseBody would never end.
    form.btnPrintClick();
    EXPECT_TRUE(form.PrintingInProgress);
    form.btnCancelClick();
    form.ReleaseBody();
    test::WaitForPrintout(form);
    EXPECT_TRUE(form.printoutCanceled);
    EXPECT_TRUE(renderers.calls.empty());
    // Cancelling also removes the work file that the run had begun.
    EXPECT_FALSE(WorkFileExists());
    EXPECT_FALSE(form.isVisible());
}

} // namespace
} // namespace twk
