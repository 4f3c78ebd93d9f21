/*
 * Drives the print dialog through whole runs with fake printers, recording renderers and scripted
 * answers, then checks the records, the calls and the window that are left. A run goes from the
 * Print click through the page set-up and the settings records to the body, and from there to the
 * renderer of the chosen destination. BodyMember lets each test supply the body as a function,
 * whose status decides whether rendering follows. Tests prepare printers and stored records before
 * they build a dialog, since building it reads them, and hand it the session tag before the click.
 */
#include "FakePrinterSystem.h"
#include "PrintoutWait.h"
#include "ScriptedPrintDialog.h"
#include "common/TempDir.h"
#include "core/Globals.h"
#include "core/UserSettings.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "reports/PrintDialogDestination.h"
#include "reports/Printers2.h"
#include "reports/Printout.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/WorkFileRenderers.h"
#include "reports/ui/TPrintDialogFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace twk {
namespace {

// Index 0 is the printer, 1 the screen, 2 a text file and 3 a PDF; labels have no index 3. Each
// row stores an index, checks the three flags and reads the index back. Index 0 has no flag of its
// own: it is what remains when all three are off.
TEST(PrintDialogDestination, ItemsAndFlagsMatchByIndex) {
    struct Case {
        bool labels;
        int index;
        bool screen, text, pdf;
    } cases[] = {
        {false, 0, false, false, false}, {false, 1, true, false, false}, {false, 2, false, true, false},
        {false, 3, false, false, true},  {true, 0, false, false, false},  {true, 1, true, false, false},
        {true, 2, false, true, false},
    };
    for (const Case &c : cases) {
        TPrintoutInfo info;
        info.LabelsRedirectToPDF = true; // labels never keep a PDF destination
        StorePrintoutDestination(info, c.labels, c.index);
        EXPECT_EQ(c.labels ? info.LabelsScreenOutput : info.ReportScreenOutput, c.screen) << c.index;
        EXPECT_EQ(c.labels ? info.LabelsRedirectToTextFile : info.ReportRedirectToTextFile, c.text) << c.index;
        EXPECT_EQ(c.labels ? info.LabelsRedirectToPDF : info.ReportRedirectToPDF, c.pdf) << c.index;
        EXPECT_EQ(PrintoutDestinationIndex(info, c.labels), c.index);
    }
    // Several flags set: PDF wins over text file, text file over screen.
    TPrintoutInfo info;
    info.ReportScreenOutput = info.ReportRedirectToTextFile = true;
    EXPECT_EQ(PrintoutDestinationIndex(info, false), kDestinationTextFile);
    info.ReportRedirectToPDF = true;
    EXPECT_EQ(PrintoutDestinationIndex(info, false), kDestinationPdf);
}

// The dialog and the test bodies must use the same tag, because it is part of what
// PrintDataFileName builds the work file's name from.
const std::string kTag = "4711";

// A member whose body answers from the test.
class BodyMember : public TPrintDialogFrame {
public:
    // The record name differs for labels and reports, and the tests look for these two names in
    // the user folder.
    BodyMember(bool labels, TPrintServices &printing, const TUserSettings &userSettings,
               const std::string &dataRoot, const TFolderAndJobCombo &job)
        : TPrintDialogFrame({"Scripted", labels ? "Labels.Rec" : "Nested.Rec", labels}, printing,
                            userSettings, dataRoot, job) {
        // The controls are filled here, before the constructor returns, so a test can check them
        // without showing the dialog. Anything they are filled from has to exist by then.
        FormCreate();
    }
    // The status is 10 for a finished body and 9 for a cancelled one, after which nothing is
    // rendered. The default finishes at once and writes no work file.
    std::function<std::int32_t(BodyMember &)> body = [](BodyMember &) { return 10; };
    int bodies = 0;
    TPrintout *running = nullptr; // the printout while the body runs
    TEventPump *events = nullptr; // the body's pump while it runs

protected:
    std::int32_t RunBody(TPrintout &printout, TEventPump &bodyEvents) override {
        ++bodies;
        running = &printout;
        events = &bodyEvents;
        // The two pointers are set before the call because the body reaches the printout and the
        // pump through them. A test that needs a value from the printout later has to copy it
        // inside the body.
        const std::int32_t status = body(*this);
        running = nullptr;
        return status;
    }
};
using ScriptedMember = test::ScriptedPrintDialog<BodyMember>;

class PrintDialogFrame : public ::testing::Test {
protected:
    // The folders are made first because the dialog writes its records into them during a run.
    // Reports and labels have separate default records, so a run of one kind can be told from the
    // other by the file it leaves.
    void SetUp() override {
        std::filesystem::create_directories(dir / "user");
        std::filesystem::create_directories(dir / "job");
        userSettings.UserSettingsFolder = (dir / "user").string();
        userSettings.DefaultReportPrinterSettingsFileName = (dir / "user" / "DefReprt.Rec").string();
        userSettings.DefaultLabelPrinterSettingsFileName = (dir / "user" / "DefLabel.Rec").string();
        slot.Folder.WorkingDirectory = (dir / "job").string();
        slot.Job.FilenameSuffix = "_0007";
    }

    // What the command hands the dialog after making it: the run's session tag.
    static void HandJobTo(TPrintDialogFrame &form) { form.SessionTag = kTag; }

    // Members are built in the order they are declared, and the cache path below is made from this
    // folder, so it has to stay ahead of it.
    test::TempDir dir;
    // The open job (job slot 1).
    TFolderAndJobCombo slot;
    TUserSettings userSettings;
    test::ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    test::FakePrinters printers{{test::PrinterNamed("Office Laser")}, "Office Laser"};
    test::RecordingRenderers renderers;
    // Takes the address of renderers, so it is declared after them. The null pointer means there
    // is no printout printer; a test whose run really prints passes its own services.
    TPrintServices printing{printers, nullptr, &renderers};
    ScopedScriptedPrompt prompt;
};

TEST_F(PrintDialogFrame, OpensOnTheStoredFieldsAndTheDefaultTextFileWhenItsFolderIsGone) {
    TPrintoutInfo stored;
    // The folder "gone" is never created, so the stored name cannot be used and the dialog shows
    // the default text file instead.
    stored.ReportTextFileName = (dir / "gone" / "Out.Txt").string();
    // The record has to be written before the form is built, because that is when it is read.
    WritePrintoutInfo(stored, PrintInfoFileNameForCombo(slot));
    ScriptedMember form(false, printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    EXPECT_EQ(form.cbPrinters->count(), 1);
    EXPECT_EQ(form.edtTextFileName->text().toStdString(), PrintoutTextFileName(dir.str()));
    EXPECT_EQ(form.eContract->maxLength(), 14);
    EXPECT_EQ(form.eProject->maxLength(), 32);
    EXPECT_EQ(form.eRemarks->maxLength(), 57);
    EXPECT_EQ(form.rgPrintoutDestinationButtons->buttons().size(), 4);
    EXPECT_EQ(form.DestinationIndex(), kDestinationPrinter);
    EXPECT_FALSE(form.grpbxTextFileInfo->isEnabled());
    form.SetDestinationIndex(kDestinationTextFile);
    // The test calls the click handler itself after setting the index, and the handler is what
    // enables the Browse button.
    form.rgPrintoutDestinationClick();
    EXPECT_TRUE(form.btnBrowse->isEnabled());

    ScriptedMember labels(true, printing, userSettings, dir.str(), slot);
    HandJobTo(labels);
    EXPECT_EQ(labels.rgPrintoutDestinationButtons->buttons().size(), 3);
    // Labels have no title block choice, and the pointer is null rather than a hidden box, so code
    // shared by both kinds has to test it before use.
    EXPECT_EQ(labels.cbFullTitleBlockOnlyOnPage1, nullptr);
}

TEST_F(PrintDialogFrame, ACancelledPdfSaveWritesNoSettingsRecordAndLeavesTheDialogOpen) {
    ScriptedMember form(false, printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    form.SetDestinationIndex(kDestinationPdf);
    // Makes the scripted save dialog answer Cancel. The file name is asked for before the records
    // are written and before the body runs, so the run leaves no trace.
    form.saveConfirms = false;
    form.show();
    test::ClickPrint(form);
    EXPECT_EQ(form.bodies, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "user" / "Nested.Rec"));
    EXPECT_FALSE(std::filesystem::exists(dir / "user" / "DefReprt.Rec"));
    // The user can pick another destination and press Print again, unlike after a cancel during
    // the run, which closes the dialog.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.btnPrint->isEnabled());
    EXPECT_TRUE(renderers.calls.empty());
}

TEST_F(PrintDialogFrame, ATextFilePrintoutSavesTheRecordRendersAndCloses) {
    ScriptedMember form(false, printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    form.SetDestinationIndex(kDestinationTextFile);
    form.eContract->setText("C-17");
    form.body = [](BodyMember &member) {
        EXPECT_TRUE(member.PrintingInProgress);
        // The dialog refuses to close while a body runs, since the body still uses its members.
        EXPECT_FALSE(member.FormCloseQuery());
        test::WriteAllBytes(PrintDataFileName(member.Job, kTag), "line\r\n"); // what a body leaves
        return 10;
    };
    form.show();
    test::ClickPrint(form);
    EXPECT_EQ(form.bodies, 1);
    EXPECT_EQ(form.CurrentPrintoutInfo.Contract, "C-17");
    EXPECT_TRUE(form.CurrentPrintoutInfo.ReportRedirectToTextFile);
    // A successful click writes two records: the one named for this dialog and the default one for
    // reports.
    EXPECT_TRUE(std::filesystem::exists(dir / "user" / "Nested.Rec"));
    EXPECT_TRUE(std::filesystem::exists(dir / "user" / "DefReprt.Rec"));
    ASSERT_EQ(renderers.calls.size(), 1u);
    // The recorder notes the kind of output and its target. The target is the default text file
    // because no other name was stored.
    EXPECT_EQ(renderers.calls[0], "text " + PrintoutTextFileName(dir.str()));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.PrintingInProgress);
}

// A member whose printer answers its page set-up only when the test lets it, as a print
// server across the network does.
class SlowPrinterMember : public ScriptedMember {
public:
    using ScriptedMember::ScriptedMember;
    // Both flags are shared between the test's thread and the run's worker, so they are atomic:
    // asked tells the test that the worker has arrived, and answer lets it go on.
    std::atomic<bool> answer = false;
    std::atomic<bool> asked = false;
    std::thread::id askedOn;

protected:
    TPrinterMarginMetrics PrinterMarginMetrics() override {
        // The thread id is a plain field, so it is written before asked is set and read by the
        // test after the run has ended.
        askedOn = std::this_thread::get_id();
        asked = true;
        // The limit of 20 seconds keeps a failing test from hanging. When it passes, the metrics
        // are returned as if the printer had answered.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answer && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        // 200 pixels per inch; unprintable 1/8" left, 1/20" top, 27/200" right and bottom.
        return {200, 200, {0.125, 0.05, 0.135, 0.135}};
    }
};

TEST_F(PrintDialogFrame, ThePrintClickLeavesThePrintersAnswersAndTheRecordsToTheRunsWorker) {
    // The model name is what makes the printer count as text-only, so it is set before the form is
    // built. The body later reads the result from the printout.
    printers.system->Installed[0].MakeAndModel = "Generic / Text Only";
    SlowPrinterMember form(false, printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    // A report is laid out for a text-only printer whatever its destination.
    form.SetDestinationIndex(kDestinationTextFile);
    TPrintoutInfo seen;
    bool textOnly = false;
    form.body = [&](BodyMember &member) {
        // Copies the printout info while the body runs, because that is the state a real body
        // would lay its pages out with.
        seen = member.CurrentPrintoutInfo;
        textOnly = member.running->TextOnlyPrinter;
        test::WriteAllBytes(PrintDataFileName(member.Job, kTag), "line\r\n");
        return 10;
    };
    form.show();
    // Calls the handler directly and not ClickPrint, which waits for the run to end; this run
    // cannot end in time until answer is set further down.
    form.btnPrintClick();
    // The click has returned while the printer has not answered: the window goes on, Cancel
    // is offered, and nothing has been written yet.
    test::ProcessEventsWhile([&] { return !form.asked; });
    bool windowTurned = false;
    // A timer of zero fires when the event loop next turns, so it shows that the window still
    // handles events while the printer keeps silent.
    QTimer::singleShot(0, [&] { windowTurned = true; });
    test::ProcessEventsWhile([&] { return !windowTurned; });
    EXPECT_TRUE(windowTurned);
    EXPECT_TRUE(form.PrintoutRunning());
    EXPECT_TRUE(form.btnCancel->isEnabled());
    EXPECT_FALSE(form.btnPrint->isEnabled());
    // The records and the body come after the printer's answer in the run, so none of them may
    // show yet.
    EXPECT_FALSE(std::filesystem::exists(dir / "user" / "Nested.Rec"));
    EXPECT_FALSE(std::filesystem::exists(PrintInfoFileNameForCombo(slot)));
    EXPECT_EQ(form.bodies, 0);
    // Releases the worker; the wait that follows keeps handling events until the run has finished.
    form.answer = true;
    test::WaitForPrintout(form);
    // The question was put on another thread than the window's, which is why a slow printer does
    // not freeze the dialog.
    EXPECT_NE(form.askedOn, std::this_thread::get_id());
    EXPECT_EQ(form.bodies, 1);
    // The page set-up reached the body: margins of (0.525 - 0.125) x 200 = 80 left and
    // (0.335 - 0.135) x 200 = 40 right, top and bottom, on the letter page at 600 per inch
    // that stands for no printer (5100 x 6600).
    EXPECT_EQ(seen.PrinterPageWidthMinusMargins, 5100 - 80 - 40);
    EXPECT_EQ(seen.PrinterPageHeightMinusMargins, 6600 - 40 - 40);
    EXPECT_EQ(seen.PrinterXRes, 600);
    EXPECT_TRUE(textOnly);
    EXPECT_TRUE(std::filesystem::exists(dir / "user" / "Nested.Rec"));
    EXPECT_TRUE(std::filesystem::exists(dir / "user" / "DefReprt.Rec"));
    EXPECT_TRUE(std::filesystem::exists(PrintInfoFileNameForCombo(slot)));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PrintDialogFrame, ACancelWhileThePrinterIsAskedEndsTheRunAtTheBodysFirstEventMoment) {
    SlowPrinterMember form(false, printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    form.SetDestinationIndex(kDestinationScreen);
    form.body = [](BodyMember &member) {
        // The cancel came before the body started, and this is the point where the body gets to
        // see it. It then returns 9, so nothing is rendered.
        member.events->LetEventsThrough();
        return member.running->PrintoutCanceled ? 9 : 10;
    };
    form.show();
    form.btnPrintClick();
    test::ProcessEventsWhile([&] { return !form.asked; });
    // The click has to come before answer is set, so that it falls while the worker is still
    // waiting for the printer.
    form.btnCancel->click();
    form.answer = true;
    test::WaitForPrintout(form);
    EXPECT_TRUE(renderers.calls.empty());
    // A cancelled run is not a failure and shows no error.
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    EXPECT_FALSE(form.PrintingInProgress);
}

// A printout printer that only answers the questions of the page set-up.
class PlainPrintoutPrinter : public TPrintoutPrinter {
public:
    TPrintCanvas canvas;
    // The surface has 600 pixels per inch both ways and 5100 x 6600 pixels, which is 8.5 x 11
    // inches.
    PlainPrintoutPrinter() { canvas.Surface = {600, 600, 5100, 6600, nullptr}; }
    TPrintCanvas &Canvas() override { return canvas; }
    bool ColorOn() override { return false; }
    bool Portrait() override { return true; }
    bool CanChangeOrientation() override { return false; }
    void SetLandscape() override {}
    std::int32_t Copies() override { return 1; }
    void SetCopies(std::int32_t) override {}
    bool CanCollate() override { return false; }
    bool CanCopy() override { return false; }
    void SetCollation(bool) override {}
    void SetJobTitle(const std::string &) override {}
    bool IsTextOnly() override { return false; }
    void EndJob() override {}
    void AbortJob() override {}
};

// The preview's Print of labels reaches a dot-matrix printer: the printers were asked for it
// on the run's worker.
TEST_F(PrintDialogFrame, LabelsPrintedFromThePreviewGoToADotMatrixPrinter) {
    printers.system->Installed[0].MakeAndModel = "Epson 24-pin";
    struct PreviewPrints : test::RecordingRenderers {
        // Calls the recorder first so that the preview is noted, then returns true, which stands
        // for the user pressing Print in the preview. The run then goes on to the printer
        // renderer.
        bool Preview(const std::string &workFile, bool labels) override {
            RecordingRenderers::Preview(workFile, labels);
            return true;
        }
    } previewPrints;
    PlainPrintoutPrinter printer;
    // This run goes on from the preview to real printing, so it needs a printout printer where the
    // fixture has a null pointer.
    TPrintServices labelPrinting{printers, &printer, &previewPrints};
    ScriptedMember form(true, labelPrinting, userSettings, dir.str(), slot);
    HandJobTo(form);
    form.SetDestinationIndex(kDestinationScreen);
    form.body = [](BodyMember &member) {
        test::WriteAllBytes(PrintDataFileName(member.Job, kTag), "label\r\n");
        return 10;
    };
    form.show();
    test::ClickPrint(form);
    // The order matters: the printer comes after the preview, within the same run and from one
    // body.
    EXPECT_EQ(previewPrints.calls, (std::vector<std::string>{"preview", "printer"}));
    EXPECT_EQ(prompt->Texts(PromptKind::Information), std::vector<std::string>{LabelAlignmentMessage});
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
}

TEST_F(PrintDialogFrame, TheProgressLineKeepsTheBoxsWidthAndItsButtonsInPlace) {
    ScriptedMember form(false, printing, userSettings, dir.str(), slot);
    form.show();
    // Lets the window settle before its width and the button's place are measured; the values
    // would otherwise be those of an unfinished layout.
    QCoreApplication::processEvents();
    const int width = form.width();
    // The position is taken relative to the dialog, so it also shows a move of a box the button
    // may sit in.
    const QPoint cancel = form.btnCancel->mapTo(&form, QPoint());
    const QString progress = QString::fromLatin1(PrinterRenderingMessage) + "  page 1,234 of 5,678";
    form.lblProgress->setText(progress);
    form.lblProgress->show();
    // Forces the layout to be worked out again now, with the long text in it, before the second
    // measurement.
    form.layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.width(), width);
    // A minimum width above the present one would make the dialog grow, so the long text must not
    // count towards it.
    EXPECT_LE(form.minimumSizeHint().width(), width);
    EXPECT_EQ(form.btnCancel->mapTo(&form, QPoint()), cancel);
    // The label keeps its whole text, whatever part of it the width shows.
    EXPECT_EQ(form.lblProgress->text(), progress);
    EXPECT_LE(form.lblProgress->width(), width);
}

TEST_F(PrintDialogFrame, CancelDuringTheBodyStopsItRendersNothingAndCloses) {
    ScriptedMember form(false, printing, userSettings, dir.str(), slot);
    HandJobTo(form);
    form.SetDestinationIndex(kDestinationScreen);
    form.body = [](BodyMember &member) {
        member.btnCancelClick(); // the click reaches the dialog while the body runs
        // The cancel is taken up here, and the window stays visible until the body has returned;
        // it closes after that.
        member.events->LetEventsThrough();
        EXPECT_TRUE(member.isVisible());
        return member.running->PrintoutCanceled ? 9 : 10;
    };
    form.show();
    test::ClickPrint(form);
    EXPECT_TRUE(form.printoutCanceled);
    EXPECT_TRUE(renderers.calls.empty());
    EXPECT_FALSE(form.isVisible());
}

// A PDF renderer that tells page 2 of 3 and then waits, on the run's worker, for the Abort.
class AbortAwaitingPdf : public test::RecordingRenderers {
public:
    std::atomic<bool> aborted = false;
    // Stays in the drawing until the abort arrives or 20 seconds have passed. The flag is read
    // again after the loop, so a timeout leaves it false and the test fails. RenderingAborted
    // tells the dialog how the drawing ended, and the result stays true because an abort is no
    // failure.
    bool RenderToPdf(TPrintRequest &request, const std::string &, const std::string &pdf) override {
        calls.push_back("pdf " + pdf);
        request.Progress->ShowPage(2, 3);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request.Progress->Aborted() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        aborted = request.Progress->Aborted();
        request.RenderingAborted = aborted;
        return true;
    }
};

TEST_F(PrintDialogFrame, ThePdfsPageShowsInTheDialogAndCancelAbortsItsDrawing) {
    AbortAwaitingPdf pdfRenderers;
    TPrintServices pdfPrinting{printers, nullptr, &pdfRenderers};
    ScriptedMember form(false, pdfPrinting, userSettings, dir.str(), slot);
    HandJobTo(form);
    form.SetDestinationIndex(kDestinationPdf);
    // The name the scripted save dialog gives back; it reaches the renderer unchanged as the path
    // of the PDF.
    form.savedName = (dir / "TWK.Pdf").string();
    form.body = [](BodyMember &member) {
        test::WriteAllBytes(PrintDataFileName(member.Job, kTag), "line\r\n");
        return 10;
    };
    form.show();
    std::string shown;
    // Plays the user while ClickPrint waits for the run: every 5 milliseconds it looks at the
    // progress line.
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Acts once, when the line is visible and names the total of 3 pages. Before that it may
        // hold another message, and a second cancel would be pointless after the first.
        if (!shown.empty() || !form.lblProgress->isVisible() || !form.lblProgress->text().contains("of 3"))
            return;
        shown = form.lblProgress->text().toStdString();
        form.btnCancelClick();
    });
    user.start();
    test::ClickPrint(form);
    EXPECT_EQ(shown, "Please wait while the report is rendered to PDF...  page 2 of 3");
    EXPECT_TRUE(pdfRenderers.aborted);
    EXPECT_EQ(pdfRenderers.calls, std::vector<std::string>{"pdf " + (dir / "TWK.Pdf").string()});
    // An aborted PDF is no error: the dialog has finished and closed.
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PrintDialogFrame, WithNoPrinterInstalledTheListIsEmptyAndTheScreenStillPrints) {
    // An empty list also means no default printer, and the dialog must still open and accept the
    // other destinations.
    test::FakePrinters none({});
    TPrintServices noPrinters{none, nullptr, &renderers};
    ScriptedMember form(false, noPrinters, userSettings, dir.str(), slot);
    HandJobTo(form);
    EXPECT_EQ(form.cbPrinters->count(), 0);
    form.SetDestinationIndex(kDestinationScreen);
    form.body = [](BodyMember &member) {
        test::WriteAllBytes(PrintDataFileName(member.Job, kTag), "line\r\n");
        return 10;
    };
    form.show();
    test::ClickPrint(form);
    ASSERT_EQ(renderers.calls.size(), 1u);
    EXPECT_EQ(renderers.calls[0], "preview");
}

// The printer the box shows is the one the system dialog opens on, and the one chosen
// there is shown, kept in the record and printed on; a queue added while the program runs
// is listed when the dialog opens.
TEST_F(PrintDialogFrame, TheBoxTheSystemDialogAndTheRecordNameOnePrinter) {
    // The second pass builds the labels dialog over the same folders, but its settings go to
    // Labels.Rec, so the two passes do not read each other's file below.
    for (const bool labels : {false, true}) {
        SCOPED_TRACE(labels ? "labels" : "report");
        test::FakePrinters office({test::PrinterNamed("Office Laser"), test::PrinterNamed("Plotter")},
                                  "Office Laser");
        // Added after the fake system was made but before the dialog opens, so a count of 3 shows
        // that the list is read afresh.
        office.system->Installed.push_back(test::PrinterNamed("Shop Laser"));
        TPrintServices officePrinting{office, nullptr, &renderers};
        ScriptedMember form(labels, officePrinting, userSettings, dir.str(), slot);
        HandJobTo(form);
        ASSERT_EQ(form.cbPrinters->count(), 3);
        // No text-only printer for the labels: the default printer, not the last one tried.
        EXPECT_EQ(form.cbPrinters->currentText().toStdString(), "Office Laser");
        form.cbPrinters->setCurrentIndex(form.cbPrinters->findText("Plotter"));
        // The change handler is called by hand after the index is set, so that the choice reaches
        // the printers before the system dialog opens.
        form.cbPrintersChange();
        form.SetDestinationIndex(kDestinationPrinter);
        form.printConfirms = true;
        // Differs from both the default and the printer the dialog opens on, so each of the three
        // names can be told apart in the checks.
        form.printDialogChooses = "Shop Laser";
        std::string boxDuringBody, currentDuringBody;
        form.body = [&](BodyMember &member) {
            boxDuringBody = member.cbPrinters->currentText().toStdString();
            currentDuringBody = office.CurrentPrinterName();
            // Ends the run as cancelled once both names are noted, so nothing goes to a printer
            // and the null printout printer is enough.
            return 9;
        };
        form.show();
        test::ClickPrint(form);
        EXPECT_EQ(form.printDialogOpenedOn, "Plotter");
        EXPECT_EQ(boxDuringBody, "Shop Laser");
        EXPECT_EQ(currentDuringBody, "Shop Laser");
        // Reads the record from disk, because the printer chosen in the system dialog has to
        // outlast this dialog, even when the body ends with 9.
        const std::string record = test::ReadAllBytes(dir / "user" / (labels ? "Labels.Rec" : "Nested.Rec"));
        EXPECT_EQ(PrinterSettingsRecordName(DecodePrinterSettingsRecord(record, "record")), "Shop Laser");
    }
}

} // namespace
} // namespace twk
