// Prod-Control/Shipping > Print from the main window, offscreen, as a user goes through it:
// a job of assemblies A1 and B1 with their details, a ticket built and printed to the
// screen, the shipment seen the next time, the ticket retrieved and reprinted, labels.
#include "MainWindowFixture.h"
#include "common/TempDir.h"
#include "estimating/Shipping.h"
#include "estimating/ui/TfrmChooseExistingTicketOrCreateNewOne.h"
#include "estimating/ui/TfrmShippingHistoryUpdate.h"
#include "estimating/ui/TfrmShippingTicketMarksAndQuantities.h"
#include "materials/JobInMemory.h"
#include "reports/ModalDriver.h"
#include "reports/PageRenderer.h"
#include "reports/PrintDialogDestination.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/PrintoutWait.h"
#include "reports/ui/TShippingTicketForm.h"

#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace twk {
namespace {

using test::Count;
using test::MarkedItem;

// What the screen, the text file and the PDF receive; the PDF is really drawn.
class ScreenRenderers : public TPrintoutRenderers {
public:
    // One entry for each printout, in the order they were made, whatever the destination. Tests
    // index into it, so an additional printout would shift the later entries.
    std::vector<std::string> texts;
    bool Preview(const std::string &work, bool) override {
        texts.push_back(test::ReadAllBytes(work));
        return true;
    }
    // Reports failure and records nothing, so a test that chose a printer would find no text.
    bool RenderToPrinter(TPrintRequest &, const std::string &, const std::string &) override { return false; }
    bool RenderToTextFile(const std::string &work, const std::string &, bool) override {
        texts.push_back(test::ReadAllBytes(work));
        return true;
    }
    bool RenderToPdf(TPrintRequest &request, const std::string &work, const std::string &pdf) override {
        texts.push_back(test::ReadAllBytes(work));
        // Needed because RenderWorkFileToPdf takes an object that watches the rendering, and no
        // wait window is wanted here.
        TUnwatchedRendering unwatched;
        RenderWorkFileToPdf(*request.PdfDocument, work, pdf, request.MarginsInPixels,
                            request.Info.MaxUsablePageWidthInches, unwatched);
        return true;
    }
};

// The text of a PDF as pdftotext lays it out.
std::string PdfText(const std::string &pdf) {
    QProcess process;
    // The final "-" sends the text to standard output, where it is read below.
    process.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    // Allows 60 seconds. If the program is not installed or does not finish, the result is empty
    // and the caller's search for a title fails.
    if (!process.waitForFinished(60000))
        return {};
    return process.readAllStandardOutput().toStdString();
}

// Lines of a printout that begin with the text.
std::size_t LinesStartingWith(const std::string &text, const std::string &start) {
    // The first line has no line feed before it, so it is compared on its own; the loop then
    // checks the text after each line feed. If the text ends in a line feed, the last comparison
    // starts at the end of the string, which compare permits.
    std::size_t count = text.compare(0, start.size(), start) == 0 ? 1 : 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        count += text.compare(at + 1, start.size(), start) == 0;
    return count;
}

class ShippingCommands : public test::MainWindowWithSampleJob {
protected:
    ScreenRenderers renderers;
    // What the user does in each dialog, by its class.
    std::function<void(TfrmShippingTicketMarksAndQuantities &)> buildTicket;
    // Called without a check for being empty, unlike buildTicket. A test that reaches the ticket
    // choice has to set it first, or the call throws std::bad_function_call.
    std::function<void(TfrmChooseExistingTicketOrCreateNewOne &)> chooseTicket;
    std::function<void(TPrintDialogFrame &)> print;

    void SetUp() override {
        printing.Renderers = &renderers;
        // A fatal assertion only leaves the function it is in. The wrapper makes a failed base
        // setup end this one too, before the job's list is touched.
        ASSERT_NO_FATAL_FAILURE(test::MainWindowWithSampleJob::SetUp());
        // Assemblies A1 (10) and B1 (2), each with its detail plates.
        openJob.JobMaterialList.Clear();
        const std::vector<TMaterialItem> items = {
            MarkedItem(mtW, "A1", 10, 14, 22, 192 * 12), MarkedItem(mtPlate, "a1", 20, 8, 12 * 16, 24 * 16),
            MarkedItem(mtW, "B1", 2, 12, 26, 192 * 9), MarkedItem(mtPlate, "b1", 4, 8, 18 * 16, 30 * 16)};
        // The material list counts from 1, the vector from 0.
        for (std::size_t k = 0; k < items.size(); ++k)
            openJob.JobMaterialList[static_cast<int>(k) + 1] = items[k];
        openJob.JobItemCount = static_cast<int>(items.size());
        // The lines are put straight into the list, so the flags for the types present have to be
        // set to match them.
        openJob.TypesPresentInJob.Fill(false);
        openJob.TypesPresentInJob[mtW] = openJob.TypesPresentInJob[mtPlate] = true;
        openJob.JobChangeCount = 1;
        // The default for each test: print to the screen. A test that replaces it keeps its own
        // version until it assigns another.
        print = [](TPrintDialogFrame &dialog) {
            dialog.SetDestinationIndex(kDestinationScreen);
            test::ClickPrint(dialog);
        };
    }
    void TearDown() override {
        test::MainWindowWithSampleJob::TearDown();
    }

    // Takes the place of the user for each dialog the window opens. The class of the dialog
    // selects the action, and the action has to close the dialog, since its result is what the
    // window gets back. The two ticket dialogs have their timer handler called by hand first, so
    // that their lists are filled before the test's function looks at them. Print dialogs are
    // recognised by their common base class.
    int AnswerDialog(QDialog &dialog) override {
        dialog.show();
        if (auto *entry = qobject_cast<TfrmShippingTicketMarksAndQuantities *>(&dialog)) {
            entry->Timer1Timer();
            if (buildTicket)
                buildTicket(*entry);
        } else if (auto *choose = qobject_cast<TfrmChooseExistingTicketOrCreateNewOne *>(&dialog)) {
            choose->Timer1Timer();
            chooseTicket(*choose);
        } else if (auto *update = qobject_cast<TfrmShippingHistoryUpdate *>(&dialog)) {
            update->btnUpdate->click();
        } else if (auto *printDialog = qobject_cast<TPrintDialogFrame *>(&dialog)) {
            print(*printDialog);
        } else {
            // A dialog that no test expects is cancelled.
            dialog.reject();
        }
        return dialog.result();
    }

    // Enters one mark as a user would: mark, leaving the box, quantity, Add. Setting the text
    // moves no focus, so the handler for leaving the box is called explicitly.
    static void Ship(TfrmShippingTicketMarksAndQuantities &entry, const char *mark, const char *quantity) {
        entry.cbMarks->setEditText(mark);
        entry.cbMarksExit();
        entry.edtQuantity->setText(quantity);
        entry.btnAddMarkAndQuantity->click();
    }
    // Finds the row by its exact mark in column 0 and returns column 1. The "(none)" for a missing
    // mark makes a failed comparison easy to read.
    static std::string Available(TfrmShippingTicketMarksAndQuantities &entry, const char *mark) {
        for (int row = 0; row < entry.ListViewMarkStatus->topLevelItemCount(); ++row)
            if (entry.ListViewMarkStatus->topLevelItem(row)->text(0) == mark)
                return entry.ListViewMarkStatus->topLevelItem(row)->text(1).toStdString();
        return "(none)";
    }
    // Returns the raw bytes of the shipping history of job 7, which lets tests measure its size
    // and see whether it changed at all.
    std::string History() const { return test::ReadAllBytes(ShippedHistoryFileName(system.data, kSamples, 7)); }
};

TEST_F(ShippingCommands, ATicketIsBuiltPrintedStoredRetrievedAndPrintedAsLabels) {
    // The steps of this test build on one another: the history and the list of printed texts carry
    // over from each command to the next, so they cannot be reordered.
    ASSERT_TRUE(window->MenuEntryWired("ShippingTicketReport"));
    ASSERT_TRUE(window->MenuEntryWired("ShippingTicketLabels"));

    // Ship 3 of A1; Done stores the ticket under today's date; print to the screen.
    buildTicket = [](TfrmShippingTicketMarksAndQuantities &entry) {
        EXPECT_EQ(Available(entry, "A1"), "10");
        Ship(entry, "A1", "3");
        entry.btnDoneClick();
    };
    // Yes leads on to the history update dialog, which AnswerDialog confirms. The reprint further
    // down answers No and leaves the history alone.
    prompt->answers = {PromptAnswer::Yes};
    window->MenuItem("ShippingTicketReport")->trigger();
    // No ticket is stored yet, so the choice between an existing and a new ticket is not offered
    // on this first run.
    EXPECT_EQ(shown, (std::vector<std::string>{"twk::TfrmShippingTicketMarksAndQuantities",
                                               "twk::TfrmShippingHistoryUpdate", "twk::TShippingTicketForm"}));
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? std::string() : Errors().front());
    ASSERT_EQ(renderers.texts.size(), 1u);
    EXPECT_EQ(Count(renderers.texts[0], "***** SHIPPING TICKET *****"), 1u);
    // The blank after the 3 keeps a number such as 30 from matching.
    EXPECT_EQ(Count(renderers.texts[0], "NUMBER OF MAIN MEMBERS SHIPPED: 3 "), 1u);
    // One stored ticket takes 2480 bytes; the second one below doubles that.
    ASSERT_EQ(History().size(), 2480u);
    // The main window's guard sees the shipment at once.
    ASSERT_EQ(openJob.ShippedMarkCount, 1);
    // Marks are kept padded with blanks to 19 characters, here 2 + 17, so a comparison with a bare
    // "A1" would fail.
    EXPECT_EQ(openJob.ShippedMarks[0], "A1" + std::string(17, ' '));
    EXPECT_EQ(openJob.ShippedQuantities[0], 3);

    // Next time: a new ticket shows A1 with 7 left; Cancel ends without printing.
    shown.clear();
    chooseTicket = [](TfrmChooseExistingTicketOrCreateNewOne &choose) {
        EXPECT_EQ(choose.lstbxTickets->count(), 1);
        choose.btnCreateNewTicketClick();
    };
    buildTicket = [](TfrmShippingTicketMarksAndQuantities &entry) {
        // 10 in the job less the 3 shipped leaves 7; none of B1 has gone yet.
        EXPECT_EQ(Available(entry, "A1"), "7");
        EXPECT_EQ(Available(entry, "B1"), "2");
        entry.btnCancelClick();
    };
    window->MenuItem("ShippingTicketReport")->trigger();
    // The marks dialog comes first because the ticket choice opens while it is already showing.
    EXPECT_EQ(shown, (std::vector<std::string>{"twk::TfrmShippingTicketMarksAndQuantities",
                                               "twk::TfrmChooseExistingTicketOrCreateNewOne"}));
    // Still the one text from the first run, so Cancel printed nothing.
    EXPECT_EQ(renderers.texts.size(), 1u);

    // Retrieve ticket 1 and reprint it without storing it again.
    chooseTicket = [](TfrmChooseExistingTicketOrCreateNewOne &choose) {
        choose.lstbxTickets->setCurrentRow(0);
        choose.btnRetrieveSelectedExistingTicketClick();
    };
    buildTicket = [](TfrmShippingTicketMarksAndQuantities &entry) {
        // Stays at 7: the 3 on the retrieved ticket are already in the history and must not be
        // taken off again, which would give 4.
        EXPECT_EQ(Available(entry, "A1"), "7");
        EXPECT_EQ(entry.ListViewShippingTicket->topLevelItemCount(), 1);
        entry.btnDoneClick();
    };
    // Taken before the reprint, so that the comparison afterwards covers each byte and not just
    // the size.
    const std::string stored = History();
    prompt->answers = {PromptAnswer::No};
    window->MenuItem("ShippingTicketReport")->trigger();
    ASSERT_EQ(renderers.texts.size(), 2u);
    EXPECT_EQ(Count(renderers.texts[1], "NUMBER OF MAIN MEMBERS SHIPPED: 3 "), 1u);
    EXPECT_EQ(History(), stored);

    // Labels for 2 of B1 to a text file (no label printer here), stored as a second ticket:
    // one label a piece.
    chooseTicket = [](TfrmChooseExistingTicketOrCreateNewOne &choose) { choose.btnCreateNewTicketClick(); };
    buildTicket = [](TfrmShippingTicketMarksAndQuantities &entry) {
        Ship(entry, "B1", "2");
        entry.btnDoneClick();
    };
    print = [](TPrintDialogFrame &dialog) {
        dialog.SetDestinationIndex(kDestinationTextFile);
        test::ClickPrint(dialog);
    };
    prompt->answers = {PromptAnswer::Yes};
    window->MenuItem("ShippingTicketLabels")->trigger();
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? std::string() : Errors().front());
    ASSERT_EQ(renderers.texts.size(), 3u);
    // Both pieces of B1 get a label of their own.
    EXPECT_EQ(Count(renderers.texts[2], "PIECE MARK: "), 2u);
    EXPECT_EQ(History().size(), 2 * 2480u);
    ASSERT_EQ(openJob.ShippedMarkCount, 2);
    EXPECT_EQ(openJob.ShippedQuantities[1], 2);

    // The status report lists both shipments; the shortage report only A1, still 7 short.
    print = [](TPrintDialogFrame &dialog) {
        dialog.SetDestinationIndex(kDestinationScreen);
        test::ClickPrint(dialog);
    };
    window->MenuItem("StatusReport")->trigger();
    window->MenuItem("ShortageReport")->trigger();
    // Three printouts came before, so the status report is entry 3 and the shortage report entry
    // 4.
    ASSERT_EQ(renderers.texts.size(), 5u);
    const std::string &status = renderers.texts[3];
    // Mark in columns 1-19, quantity in 21-24, the shipment from column 28, to ship in 161-164.
    EXPECT_EQ(LinesStartingWith(status, "A1                    10     3  "), 1u);
    EXPECT_EQ(LinesStartingWith(status, "B1                     2     2  "), 1u);
    // Searching with the line feed in front finds the mark only at the start of a line; the + 1
    // then steps over it. The row is cut at the carriage return so that its length counts the
    // columns alone.
    const std::size_t row = status.find("\nA1 ") + 1;
    const std::string rowA1 = status.substr(row, status.find('\r', row) - row);
    EXPECT_EQ(rowA1.size(), 164u);
    // Offset 160 is column 161, the start of the four columns for the quantity to ship: 10 - 3 =
    // 7, right-aligned.
    EXPECT_EQ(rowA1.substr(160), "   7");
    // 3 of A1 and 2 of B1.
    EXPECT_EQ(Count(status, "NUMBER OF MAJOR PIECES ALREADY SHIPPED:  5"), 1u);
    const std::string &shortage = renderers.texts[4];
    EXPECT_EQ(LinesStartingWith(shortage, "A1 "), 1u);
    // Both pieces of B1 have been shipped, so nothing is short and its line drops out.
    EXPECT_EQ(LinesStartingWith(shortage, "B1 "), 0u);
    EXPECT_EQ(Count(shortage, "NUMBER OF MAJOR TO SHIP:  7"), 1u);
}

// Every shipping report of the menus, to the screen, a text file and a PDF.
TEST_F(ShippingCommands, EveryShippingReportPrintsToScreenTextFileAndPdf) {
    struct Command {
        const char *entry;
        const char *title;
    };
    const Command commands[] = {
        {"ShippingList", "SHIPPING LIST"},         {"MasterShipperReport", "MASTER SHIPPER"},
        {"StatusReport", "SHIPPING STATUS"},       {"ShortageReport", "SHORTAGE REPORT"},
        {"ShippingEstimating", "ESTIMATING LIST"}, {"MasterShipperEstimating", "MASTER SHIPPER"},
    };
    test::TempDir output;
    for (const Command &command : commands) {
        ASSERT_TRUE(window->MenuEntryWired(command.entry)) << command.entry;
        // Six commands and three destinations make 18 printouts, each checked alone.
        for (const int destination : {kDestinationScreen, kDestinationTextFile, kDestinationPdf}) {
            const std::string pdf = (output / (std::string(command.entry) + ".pdf")).string();
            print = [destination](TPrintDialogFrame &dialog) {
                dialog.SetDestinationIndex(destination);
                test::ClickPrint(dialog);
            };
            // Answers the file dialog with the path for this command. It has to exist before the
            // menu entry is triggered, because the dialog runs inside that call.
            test::ModalDriver<QFileDialog> save([&pdf](QFileDialog &dialog) {
                dialog.selectFile(QString::fromStdString(pdf));
                // accept() is protected in QFileDialog but public in QDialog. Going through the
                // base class makes the call compile, and as the function is virtual the file
                // dialog's own version still runs.
                static_cast<QDialog &>(dialog).accept();
            });
            // Emptied for each pass so that entry 0 is the printout just made.
            renderers.texts.clear();
            window->MenuItem(command.entry)->trigger();
            ASSERT_EQ(renderers.texts.size(), 1u) << command.entry << " " << destination;
            EXPECT_NE(renderers.texts[0].find(command.title), std::string::npos) << command.entry;
            // No ticket is stored in this test, so B1 is still short and has to appear in the
            // shortage report as well.
            EXPECT_NE(renderers.texts[0].find("B1"), std::string::npos) << command.entry;
            if (destination == kDestinationPdf) {
                // Looks for the title in the finished PDF too, since the recorded text comes from
                // the work file and says nothing about the drawing.
                EXPECT_NE(PdfText(pdf).find(command.title), std::string::npos) << command.entry;
            }
        }
    }
    // Master shipper labels: one a piece, 10 of A1 and 2 of B1.
    print = [](TPrintDialogFrame &dialog) {
        dialog.SetDestinationIndex(kDestinationTextFile);
        test::ClickPrint(dialog);
    };
    renderers.texts.clear();
    window->MenuItem("MasterShipperLabels")->trigger();
    ASSERT_EQ(renderers.texts.size(), 1u);
    EXPECT_EQ(Count(renderers.texts[0], "PIECE MARK: "), 12u);
    // Checked once at the end, so an error message from any of the commands above fails the test
    // here.
    const std::vector<std::string> errors = prompt->Texts(PromptKind::Error);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
}

} // namespace
} // namespace twk
