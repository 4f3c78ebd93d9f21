// The shipping print dialogs offscreen: their modes, the printer records they keep, the
// options they store and the body they ask for; and their menu commands in the main window.
#include "FakePrinterSystem.h"
#include "ScriptedPrintDialog.h"
#include "common/ListReportJob.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/Prompt.h"
#include "reports/PrintDialogDestination.h"
#include "reports/Printers2.h"
#include "reports/UnsortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"
#include "reports/ui/TMasterShipperForm.h"
#include "reports/ui/TShippingEstimatingOrMasterShipperEstimating.h"
#include "reports/ui/TShippingListForm.h"
#include "reports/ui/TShippingStatusOrShortageReport.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twk {
namespace {

using RecordingRenderers = test::PdfRecordingRenderers;
template <typename Dialog> using Scripted = test::ScriptedPrintDialog<Dialog>;

// Two assemblies: A1 with two details, B1 with one.
const char *const kShippedJob = "type=24|mark=A1|qty=2|rem=Truss A|camber=1\n"
                                "type=1|mark=a1|qty=4|d1=1200|d2=260|len=3840\n"
                                "type=10|mark=p1|qty=2|d1=8|d2=192|len=1920\n"
                                "type=24|mark=B1|qty=1|rem=Beam B|camber=1\n"
                                "type=10|mark=p2|qty=1|d1=8|d2=192|len=960\n";

// The stored value is the reverse of the check box: "True" means no shading, so a checked
// highlight box is stored as "False" and an unchecked one as "True".
const char *const kPreventGrayKey = "ShippingStatusOrShortageReport-Boolean-PreventGrayBackground";

// Lists the captions in the order the button group holds them, so a comparison checks the order of
// the destinations as well as which ones are offered.
std::vector<std::string> DestinationTexts(const TPrintDialogFrame &form) {
    std::vector<std::string> texts;
    for (QAbstractButton *button : form.rgPrintoutDestinationButtons->buttons())
        texts.push_back(button->text().toStdString());
    return texts;
}

// Reads a printer record back from disk and returns only the printer's name. The tests thereby see
// what was really saved, not what a dialog still holds in memory.
std::string RecordPrinter(const std::filesystem::path &file) {
    return PrinterSettingsRecordName(DecodePrinterSettingsRecord(test::ReadAllBytes(file), file.string()));
}

class ShippingReportDialogs : public ::testing::Test {
protected:
    // Puts a logging body between the dialogs and the real report, and writes the two-assembly
    // job. Each test assigns the recorder to a form's UnsortedFamilyBody itself; without that
    // assignment nothing would reach bodies.
    void SetUp() override {
        previousRunner = ModalRunner;
        // The lambda captures the fixture and is called later, while a dialog prints, so a form
        // that holds it must not outlive the test.
        recorder = [this](TPrintout &printout, std::int32_t kind, bool unitPricing, bool labels,
                          bool preventGray, TEventPump &events) {
            const TPrintoutInfo &info = printout.CurrentPrintoutInfo;
            // Builds one line per body run, for example "kind 5 unit 0 labels 0 gray 0 width
            // 90/10": flags appear as 0 or 1, and the last pair is characters per line over usable
            // inches. The width is taken here because this is the moment at which the dialog has
            // finished adjusting it for the print.
            bodies.push_back("kind " + std::to_string(kind) + " unit " + std::to_string(unitPricing) +
                             " labels " + std::to_string(labels) + " gray " + std::to_string(preventGray) +
                             " width " + std::to_string(info.NormalWidthCharsPerLine) + "/" +
                             std::to_string(info.MaxUsablePageWidthInches));
            // The real report still runs with the same arguments, so the renderers get actual
            // output and a test can check both the request and where it went.
            return PrintUnsortedFamilyReport(printout, kind, unitPricing, labels, preventGray, events);
        };
        job.WriteJob(kShippedJob);
    }
    // An error prompt raised at any point fails the test, even if its own expectations held. The
    // check is an EXPECT and not an ASSERT, so the runner below is put back whatever the outcome.
    void TearDown() override {
        const std::vector<std::string> errors = job.prompt->Texts(PromptKind::Error);
        // The conditional guards front(), which must not be called on an empty vector.
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
        // ModalRunner outlives the fixture. A test may have pointed it at a lambda that refers to
        // its local variables, so leaving it in place would give the next test a dangling
        // reference.
        ModalRunner = previousRunner;
    }

    std::filesystem::path User(const char *leaf) const { return job.dir / "user" / leaf; }
    // Loads the print settings afresh for the job's slot, so the result shows what a dialog stored
    // and not the copy in its CurrentPrintoutInfo.
    TPrintoutInfo StoredInfo() const {
        TPrintoutInfo info;
        LoadPrintoutInfoForJob(info, job.slot, false, job.userSettings.UserSettingsFolder, job.dataRoot,
                               CurrentPrompt());
        return info;
    }
    // Seeds the settings before a dialog is built. It writes under the name derived from the same
    // slot that StoredInfo and the dialogs use, so they pick the values up.
    void StoreInfo(const TPrintoutInfo &info) const {
        WritePrintoutInfo(info, PrintInfoFileNameForCombo(job.slot));
    }

    // Declared first because settings below refers into it, and members are built in this order
    // and destroyed in reverse.
    test::ListReportJob job;
    TSettingsList &settings = job.userSettings.SettingsList;
    // The order matters to tests that select by index: 0 is Office Laser and 1 is Shop Laser.
    // Office Laser is also the one a dialog shows when no other was chosen.
    test::FakePrinters printers{{test::PrinterNamed("Office Laser"), test::PrinterNamed("Shop Laser"),
                                 test::PrinterNamed("Yard Laser")},
                                "Office Laser"};
    RecordingRenderers renderers;
    // Built from the printers and renderers above, so it has to follow them and is destroyed
    // before them.
    TPrintServices printing{printers, nullptr, &renderers};
    std::vector<std::string> bodies;
    std::function<int(QDialog &)> previousRunner;
    // Records each body a dialog runs, then runs it.
    TUnsortedFamilyBody recorder;
};

TEST_F(ShippingReportDialogs, TheShippingListPrintsKind4AndKeepsItsRecord) {
    Scripted<TShippingListForm> form(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.UnsortedFamilyBody = recorder;
    EXPECT_EQ(form.windowTitle().toStdString(), "Shipping List");
    EXPECT_EQ(DestinationTexts(form), (std::vector<std::string>{"Printer", "Screen", "Text File", "PDF"}));
    form.SetDestinationIndex(kDestinationTextFile);
    form.show();
    test::ClickPrint(form);
    // 164 characters in 14 inches is the width this job's settings give; the shipping list passes
    // it on without fitting it to anything narrower.
    EXPECT_EQ(bodies, std::vector<std::string>{"kind 4 unit 0 labels 0 gray 0 width 164/14"});
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"text " + PrintoutTextFileName(job.dataRoot)});
    EXPECT_EQ(RecordPrinter(User("ShipList.Rec")), "Office Laser");
    EXPECT_TRUE(std::filesystem::exists(User("DefReprt.Rec")));
    EXPECT_FALSE(form.isVisible());
}

// The job-order and alphabetical master shippers each keep their own printer; the
// alphabetical one is fitted to 90 characters within 10 inches.
TEST_F(ShippingReportDialogs, TheAlphaBoxSwitchesBetweenTheTwoMasterShipperPrinters) {
    // Saving records whichever printer is selected at that moment, so each save needs its own
    // selection first. Shop Laser goes to the alphabetical record, then Office Laser to the
    // job-order one; two different names let the later checks tell the records apart.
    printers.ChangePrinterIndex(1, nullptr);
    SavePrinterSettingsFiles(printers, User("AlphaMas.Rec").string(), "");
    printers.ChangePrinterIndex(0, nullptr);
    SavePrinterSettingsFiles(printers, User("MastShip.Rec").string(), "");
    {
        Scripted<TMasterShipperForm> form(printing, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(form);
        form.UnsortedFamilyBody = recorder;
        EXPECT_EQ(form.cbPrinters->count(), 0); // nothing loads before the mode is known
        form.show();
        EXPECT_EQ(form.windowTitle().toStdString(), "Master Shipper");
        EXPECT_EQ(DestinationTexts(form),
                  (std::vector<std::string>{"Printer", "Screen", "Text File", "PDF"}));
        EXPECT_FALSE(form.cbAlphaSortPieceMarks->isChecked());
        EXPECT_EQ(form.cbPrinters->currentText().toStdString(), "Office Laser");
        // click() acts as a user would and emits clicked as well as toggled, while setChecked
        // emits only toggled.
        form.cbAlphaSortPieceMarks->click();
        EXPECT_EQ(form.cbPrinters->currentText().toStdString(), "Shop Laser");
        EXPECT_EQ(form.CurrentPrinterSettingsFileName, User("AlphaMas.Rec").string());
        form.cbAlphaSortPieceMarks->click();
        EXPECT_EQ(form.cbPrinters->currentText().toStdString(), "Office Laser");
        EXPECT_EQ(form.CurrentPrinterSettingsFileName, User("MastShip.Rec").string());

        // Sorted, on another printer; the job-order record stays as it was.
        form.cbAlphaSortPieceMarks->click();
        form.cbPrinters->setCurrentIndex(form.cbPrinters->findText("Yard Laser"));
        // Moving the combo box from code does not emit Qt's activated signal, which reports a
        // user's pick, so the change handler is called directly.
        form.cbPrintersChange();
        form.SetDestinationIndex(kDestinationScreen);
        test::ClickPrint(form);
        EXPECT_EQ(bodies, std::vector<std::string>{"kind 5 unit 0 labels 0 gray 0 width 90/10"});
        EXPECT_EQ(renderers.calls, std::vector<std::string>{"preview"});
        EXPECT_EQ(RecordPrinter(User("AlphaMas.Rec")), "Yard Laser");
        EXPECT_EQ(RecordPrinter(User("MastShip.Rec")), "Office Laser");
        EXPECT_TRUE(StoredInfo().AlphaSortPieceMarks);
    }
    // The first form is gone by now, so the checked box and Yard Laser can only come from what its
    // print stored.
    Scripted<TMasterShipperForm> again(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(again);
    again.UnsortedFamilyBody = recorder;
    again.show();
    EXPECT_TRUE(again.cbAlphaSortPieceMarks->isChecked());
    EXPECT_EQ(again.cbPrinters->currentText().toStdString(), "Yard Laser");
    // A cancelled sorted print leaves the job-order report its full width.
    again.SetDestinationIndex(kDestinationPdf);
    // Refusing the save name ends this print before it completes, while the sorted mode is still
    // on; the dialog stays usable for the next attempt.
    again.saveConfirms = false;
    test::ClickPrint(again);
    again.cbAlphaSortPieceMarks->click();
    EXPECT_EQ(again.cbPrinters->currentText().toStdString(), "Office Laser");
    again.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(again);
    // Had the 90/10 fit of the cancelled print stuck to the form's settings, this entry would show
    // it in place of 164/14.
    EXPECT_EQ(bodies.back(), "kind 5 unit 0 labels 0 gray 0 width 164/14");
}

TEST_F(ShippingReportDialogs, MasterShipperLabelsOfferNoPdfHideBothBoxesAndUseTheLabelRecord) {
    TPrintoutInfo info = test::ListReportJob::FixedInfo(job.dataRoot);
    // Set to true so that the check after printing means something: a hidden, unchecked box copied
    // back into the settings would turn it to false.
    info.TitleOnlyOnPage1 = true;
    StoreInfo(info);
    Scripted<TMasterShipperForm> form(printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.UnsortedFamilyBody = recorder;
    // Must be set before show(), since the showing is what picks the record, the destinations and
    // the visible boxes for the mode.
    form.PrintingLabels = true;
    form.show();
    EXPECT_EQ(DestinationTexts(form), (std::vector<std::string>{"Printer", "Screen", "Text File"}));
    EXPECT_TRUE(form.cbAlphaSortPieceMarks->isHidden());
    EXPECT_TRUE(form.cbFullTitleBlockOnlyOnPage1->isHidden());
    EXPECT_EQ(form.CurrentPrinterSettingsFileName, User("Labels.Rec").string());
    // The hidden boxes leave no gap: the dialog is as tall as its shown controls need.
    EXPECT_EQ(form.height(), form.sizeHint().height());
    // A second showing loads nothing again.
    form.SetDestinationIndex(kDestinationTextFile);
    form.hide();
    form.show();
    EXPECT_EQ(form.DestinationIndex(), kDestinationTextFile);

    test::ClickPrint(form);
    EXPECT_EQ(bodies, std::vector<std::string>{"kind 5 unit 0 labels 1 gray 0 width 164/14"});
    ASSERT_EQ(renderers.calls.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test; the file name
    // after "text " is left open.
    EXPECT_EQ(renderers.calls[0].rfind("text ", 0), 0u);
    EXPECT_TRUE(form.CurrentPrintoutInfo.LabelsRedirectToTextFile);
    EXPECT_TRUE(form.CurrentPrintoutInfo.TitleOnlyOnPage1); // the hidden box keeps what was loaded
    EXPECT_TRUE(std::filesystem::exists(User("Labels.Rec")));
    // Labels keep their own pair of records, Labels.Rec and DefLabel.Rec, so printing them must
    // not create the report's MastShip.Rec, as the next line checks.
    EXPECT_TRUE(std::filesystem::exists(User("DefLabel.Rec")));
    EXPECT_FALSE(std::filesystem::exists(User("MastShip.Rec")));
}

TEST_F(ShippingReportDialogs, ShippingEstimatingOpensWithTheTitleBoxClearAndShowsTheValuesBeforeEveryPrint) {
    TPrintoutInfo info = test::ListReportJob::FixedInfo(job.dataRoot);
    // Both options are stored as true, yet only the extra summary box opens checked. That shows
    // the title box is cleared on purpose and not just left at a default.
    info.TitleOnlyOnPage1 = true;
    info.WantExtraSummaryInfo = true;
    StoreInfo(info);
    std::vector<std::string> shown;
    // Stands in for every modal dialog run through ModalRunner: it notes the class name and
    // answers Rejected. The rejection does not stop the report, as the second print below still
    // reaches the body.
    ModalRunner = [&](QDialog &dialog) {
        shown.push_back(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    };
    {
        // The first argument picks the mode: false for shipping estimating, true for the master
        // shipper version built further down.
        Scripted<TShippingEstimatingOrMasterShipperEstimating> form(false, printing, job.userSettings,
                                                                    job.dataRoot, job.slot);
        job.HandJobTo(form);
        form.UnsortedFamilyBody = recorder;
        EXPECT_EQ(form.windowTitle().toStdString(), "Shipping-Estimating Report");
        EXPECT_FALSE(form.cbFullTitleBlockOnlyOnPage1->isChecked());
        EXPECT_TRUE(form.cbWantExtraSummaryInfo->isChecked());
        EXPECT_EQ(form.cbUnitPricing->text().toStdString(), "Apply Unit Pricing");
        EXPECT_FALSE(form.cbUnitPricing->isChecked());
        form.show();
        form.SetDestinationIndex(kDestinationPdf);
        form.saveConfirms = false;
        test::ClickPrint(form);
        // The values dialog has already been shown although the PDF name is then refused, so it
        // comes up even for a print that never runs.
        EXPECT_EQ(shown, std::vector<std::string>{"twk::TfrmEstimatingValues"});
        EXPECT_TRUE(bodies.empty());

        form.cbUnitPricing->click();
        EXPECT_TRUE(form.UnitPricing);
        form.SetDestinationIndex(kDestinationScreen);
        test::ClickPrint(form);
        // One entry from the refused PDF and one from this preview: the values are asked for again
        // at each print, not once per dialog.
        EXPECT_EQ(shown, std::vector<std::string>(2, "twk::TfrmEstimatingValues"));
        EXPECT_EQ(bodies, std::vector<std::string>{"kind 2 unit 1 labels 0 gray 0 width 202/14"});
        // The stored true from the start of the test has been overwritten by the cleared title box
        // once a print went ahead.
        EXPECT_FALSE(StoredInfo().TitleOnlyOnPage1);
        EXPECT_TRUE(std::filesystem::exists(User("ShipEst.Rec")));
    }
    // The master shipper keeps the width read with the settings; unit pricing starts off.
    Scripted<TShippingEstimatingOrMasterShipperEstimating> master(true, printing, job.userSettings,
                                                                  job.dataRoot, job.slot);
    job.HandJobTo(master);
    master.UnsortedFamilyBody = recorder;
    // The previous form printed with unit pricing on, so a false here shows that the choice is not
    // carried from one dialog to the next.
    EXPECT_FALSE(master.UnitPricing);
    master.show();
    master.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(master);
    // Two showings came from the first form and one from this print, so the master shipper mode
    // asks for the values too.
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(bodies.back(), "kind 3 unit 0 labels 0 gray 0 width 164/14");
}

TEST_F(ShippingReportDialogs, ANewUserSeesTheShadingCheckedAndOnlyAPrintThatGoesAheadStoresIt) {
    Scripted<TShippingStatusOrShortageReport> form(false, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.UnsortedFamilyBody = recorder;
    EXPECT_EQ(form.cbHighlightEveryOtherLine->text().toStdString(),
              "Highlight every other line for visual separation");
    EXPECT_EQ(form.cbAlphaSortPieceMarks->text().toStdString(),
              "Sort Shipping Marks into Alpha-Numeric Order");
    EXPECT_FALSE(form.Timer1->isActive());
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "Shipping Status Report");
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 300);
    // Until the timer fires the box does not yet show the user's choice, so a test that reads it
    // straight after show() would see the wrong state.
    EXPECT_FALSE(form.cbHighlightEveryOtherLine->isChecked());
    // Calling the handler directly avoids waiting out the 300 ms. It stops the timer and sets the
    // box; with no stored key, shading counts as wanted.
    form.Timer1Timer();
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_TRUE(form.cbHighlightEveryOtherLine->isChecked());
    form.hide();
    form.show();
    EXPECT_FALSE(form.Timer1->isActive()); // the first showing only

    form.cbHighlightEveryOtherLine->setChecked(false);
    form.SetDestinationIndex(kDestinationPrinter);
    test::ClickPrint(form); // the print dialog is cancelled
    EXPECT_EQ(form.printDialogs, 1);
    // The box was cleared before the cancelled print, but the key is still absent: the choice is
    // stored only once the print is confirmed, and the dialog stays open for another try.
    EXPECT_FALSE(settings.HasName(kPreventGrayKey));
    EXPECT_TRUE(bodies.empty());
    EXPECT_TRUE(form.isVisible());

    form.printConfirms = true;
    test::ClickPrint(form);
    // The unchecked highlight box becomes "True" under the inverted key, and the same value
    // reaches the body as gray 1.
    EXPECT_EQ(settings.Value(kPreventGrayKey), std::optional<std::string>("True"));
    EXPECT_EQ(bodies, std::vector<std::string>{"kind 7 unit 0 labels 0 gray 1 width 164/14"});
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"printer"});
    EXPECT_TRUE(std::filesystem::exists(User("StatShrt.Rec")));

    // The shortage report reads the stored choice.
    Scripted<TShippingStatusOrShortageReport> shortage(true, printing, job.userSettings, job.dataRoot,
                                                       job.slot);
    job.HandJobTo(shortage);
    shortage.UnsortedFamilyBody = recorder;
    shortage.show();
    EXPECT_EQ(shortage.windowTitle().toStdString(), "Shipping Shortage Report");
    shortage.Timer1Timer();
    // Unlike the first form, this one finds a stored "True", so its timer leaves the box clear.
    // Checking it below then gives gray 0 and stores "False".
    EXPECT_FALSE(shortage.cbHighlightEveryOtherLine->isChecked());
    shortage.cbHighlightEveryOtherLine->setChecked(true);
    shortage.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(shortage);
    EXPECT_EQ(bodies.back(), "kind 8 unit 0 labels 0 gray 0 width 164/14");
    EXPECT_EQ(settings.Value(kPreventGrayKey), std::optional<std::string>("False"));
}

// Three dialogs in a row pass one stored choice along: the status report stores it as on, the
// master shipper reads it and fails to turn it off because its print is cancelled, and a new
// status report still finds it on.
TEST_F(ShippingReportDialogs, TheAlphaChoiceIsSharedByStatusAndMasterShipperUnlessCancelled) {
    {
        Scripted<TShippingStatusOrShortageReport> status(false, printing, job.userSettings, job.dataRoot,
                                                         job.slot);
        job.HandJobTo(status);
        status.UnsortedFamilyBody = recorder;
        status.show();
        status.cbAlphaSortPieceMarks->setChecked(true);
        status.SetDestinationIndex(kDestinationScreen);
        test::ClickPrint(status);
        EXPECT_EQ(bodies.size(), 1u);
    }
    {
        Scripted<TMasterShipperForm> master(printing, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(master);
        master.UnsortedFamilyBody = recorder;
        master.show();
        EXPECT_TRUE(master.cbAlphaSortPieceMarks->isChecked());
        master.cbAlphaSortPieceMarks->click();
        master.SetDestinationIndex(kDestinationPdf);
        master.saveConfirms = false;
        test::ClickPrint(master);
        // The count is still the one from the status report, which proves the cancelled PDF never
        // ran a body.
        EXPECT_EQ(bodies.size(), 1u);
    }
    Scripted<TShippingStatusOrShortageReport> status(false, printing, job.userSettings, job.dataRoot,
                                                     job.slot);
    job.HandJobTo(status);
    status.UnsortedFamilyBody = recorder;
    // Read without show(): the sort box is already filled by this point, whereas the shading box
    // waits for the timer that starts at the first showing.
    EXPECT_TRUE(status.cbAlphaSortPieceMarks->isChecked());
}

// ---- The menu commands ----

class ShippingReportCommands : public test::MainWindowShown {
protected:
    // Each print dialog opened: its class, mode, title and number of destinations.
    std::vector<std::string> opened;

    // Called in place of a modal run. A print dialog is shown, described in one line and rejected,
    // so the command returns without printing; any other dialog simply keeps the result it has.
    int AnswerDialog(QDialog &dialog) override {
        auto *print = qobject_cast<TPrintDialogFrame *>(&dialog);
        if (!print)
            return dialog.result();
        // Showing comes before the description because the master shipper settles its mode then;
        // counted earlier, its destinations might not yet lack PDF for labels.
        print->show();
        std::string mode = print->metaObject()->className();
        // The cast gives null for other classes, so only the matching suffix is added. The labels
        // command yields "twk::TMasterShipperForm labels Master Shipper 3".
        if (auto *master = qobject_cast<TMasterShipperForm *>(print))
            mode += master->PrintingLabels ? " labels" : " report";
        if (auto *estimating = qobject_cast<TShippingEstimatingOrMasterShipperEstimating *>(print))
            mode += estimating->PrintingMasterShipperEstimating ? " master" : " shipping";
        mode +=
            " " + print->windowTitle().toStdString() + " " + std::to_string(DestinationTexts(*print).size());
        opened.push_back(mode);
        print->reject();
        return print->result();
    }
};

TEST_F(ShippingReportCommands, EachCommandOpensItsDialogInItsModeWithTheJobOpen) {
    // The commands are triggered in this order, and the expected list at the end follows it, so a
    // new entry must go at the same place in both.
    const char *const commands[] = {"ShippingEstimating",  "MasterShipperEstimating", "ShippingList",
                                    "MasterShipperReport", "MasterShipperLabels",     "StatusReport",
                                    "ShortageReport"};
    for (const char *name : commands)
        EXPECT_FALSE(window->MenuItem(name)->isEnabled()) << name;
    {
        // The job lives in this inner scope, so everything that uses its folders has to be
        // finished before the closing brace.
        test::ListReportJob job;
        job.WriteJob(kShippedJob);
        workstation.DataRoot = job.dataRoot;
        // The workstation is pointed at the job's data root and slot before the main display is
        // loaded, since the load has to find the job there.
        workstation.JobSlots[1] = job.slot;
        window->EnableJobDependentMenuItems(true);
        window->LoadOrReloadMainDisplay();
        for (const char *name : commands) {
            // A disabled action ignores trigger(), so without this stop the failure would only
            // show up later as an entry missing from opened.
            ASSERT_TRUE(window->MenuItem(name)->isEnabled()) << name;
            window->MenuItem(name)->trigger();
        }
        EXPECT_TRUE(Errors().empty());
        // The window still has the job open, so it is destroyed while the job exists. Errors() is
        // read before that, with the window still alive.
        window.reset();
    }
    // Both estimating commands show the same title, so only the words "shipping" and "master" tell
    // their modes apart. The labels entry counts 3 destinations where the rest have 4, because
    // labels offer no PDF.
    EXPECT_EQ(opened,
              (std::vector<std::string>{
                  "twk::TShippingEstimatingOrMasterShipperEstimating shipping Shipping-Estimating Report 4",
                  "twk::TShippingEstimatingOrMasterShipperEstimating master Shipping-Estimating Report 4",
                  "twk::TShippingListForm Shipping List 4",
                  "twk::TMasterShipperForm report Master Shipper 4",
                  "twk::TMasterShipperForm labels Master Shipper 3",
                  "twk::TShippingStatusOrShortageReport Shipping Status Report 4",
                  "twk::TShippingStatusOrShortageReport Shipping Shortage Report 4",
              }));
}

} // namespace
} // namespace twk
