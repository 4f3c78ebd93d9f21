/*
 * Drives the shipping ticket dialog through its widgets and checks what a click on Print or Cancel
 * leaves in the shipped-history file, the settings files and the shared shipping state. The
 * fixture builds a job and a TShippingState that test and form both work on, so a test sets up the
 * ticket in that state and reads the pending flag back from it. A form gets its job first, is then
 * shown, then has its fields and destination set, and is clicked last. Most tests replace the
 * ticket's body by a recorder; the first one runs the real body.
 */
#include "common/ListReportJob.h"
#include "estimating/HistoryWords.h"
#include "reports/FakePrinterSystem.h"
#include "reports/ScriptedPrintDialog.h"

#include "core/Globals.h"
#include "core/SystemOptions.h"
#include "estimating/Shipping.h"
#include "reports/PrintDialogDestination.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/ui/TShippingTicketForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace twk {
namespace {

// Compared character by character with the text the prompt received, so the double spaces and the
// \r\n pairs are part of the expectation.
const char *const kPendingQuestion =
    "An update of the this job's Production-Control history is pending.  It involves writing to a file "
    "all of the major marks and associated quantities that you specified for this Shipping Ticket.  The "
    "update will take place when you click the Print button.  If you cancel now, the history will not get "
    "updated.\r\n\r\n"
    "Are you sure you want to cancel?";

// The ticket's body replaced by one that keeps the settings it was given.
class RecordedBodyTicket : public TShippingTicketForm {
public:
    using TShippingTicketForm::TShippingTicketForm;
    // Counts the runs of the body; 0 after a click means that the form stopped before it got that
    // far.
    int bodies = 0;
    TPrintoutInfo seen;
    std::string seenShipTime;

protected:
    // Takes copies of the settings, so that a test can still look at them once the printout is
    // over. It also writes a one-line print data file under the name made from the job and session
    // tag, in place of the output of the real body.
    std::int32_t RunBody(TPrintout &printout, TEventPump &) override {
        ++bodies;
        seen = printout.CurrentPrintoutInfo;
        seenShipTime = printout.ShipTimeText;
        test::WriteAllBytes(PrintDataFileName(printout.Job, printout.SessionTag), "line\r\n");
        return 10;
    }
};
using RecordedTicket = test::ScriptedPrintDialog<RecordedBodyTicket>;
using RealTicket = test::ScriptedPrintDialog<TShippingTicketForm>;

// Every test starts from a ticket of two marks, dated June 21, 2018, with a history update pending
// and no history file written by the fixture. Tests change the shared state before they construct
// the form.
class ShippingTicketFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The job holds 10 of A1 and 4 of B1; the default ticket ships 3 and 1 of them, so
        // quantities taken from the job instead of the ticket would show up in the expected
        // blocks.
        job.WriteJob("type=24|mark=A1|qty=10|rem=Frame A|camber=1\n"
                     "type=1|mark=a1|qty=10|d1=1200|d2=260|len=3840\n"
                     "type=24|mark=B1|qty=4|rem=Frame B|camber=1\n");
        // The marks are counted from 1: entry 1 is A1 and entry 2 is B1, which are the indexes
        // that SetTicket takes.
        shipping.num_main_marks = 2;
        shipping.shipping_ticket_info[1].major_mark = ToPieceMarkType("A1");
        shipping.shipping_ticket_info[2].major_mark = ToPieceMarkType("B1");
        // Three of A1 and one of B1, the lines that the tests expect as {{"A1", 3}, {"B1", 1}}.
        SetTicket({{1, 3}, {2, 1}});
        shipping.shipment_date = TDateRecord{};
        // The date is held twice, as a record and as text. Both name the same day here; a test
        // that changes one of them has to consider the other.
        shipping.shipment_date.Year = 2018;
        shipping.shipment_date.Month = 6;
        shipping.shipment_date.Day = 21;
        shipping.shipment_date_text = "6/21/2018";
        shipping.show_ticket_date = false;
        // Pending by default, so a click on Print writes to the history. Tests that expect no
        // history file turn this off before they click.
        shipping.history_update_pending = true;
        shipping.history_found = false;
        shipping.retrieving_existing_ticket = false;
        shipping.ticket_num_to_retrieve = 0;
    }

    // The ticket lines: index of the mark in shipping_ticket_info and the quantity.
    void SetTicket(const std::vector<std::pair<int, int>> &lines) {
        // Fills the arrays from index 1, not 0. For {{1, 4}} the count is 1, mark_index[1] is 1
        // and ticket_quantity[1] is 4; entries left by a longer ticket stay behind the count.
        shipping.num_marks_to_print = static_cast<int32_t>(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            shipping.mark_index[static_cast<int>(i) + 1] = lines[i].first;
            shipping.ticket_quantity[static_cast<int>(i) + 1] = lines[i].second;
        }
    }
    std::string HistoryName() const { return ShippedHistoryFileName(job.dataRoot, 1, 7); }
    std::vector<std::string> Errors() { return job.prompt->Texts(PromptKind::Error); }

    // The order of these members matters, as they are initialized from top to bottom: printing
    // takes printers and the address of renderers, and shipping is bound through job to the object
    // that state owns.
    test::ListReportJob job;
    test::FakePrinters printers{{test::PrinterNamed("Office Laser")}, "Office Laser"};
    test::RecordingRenderers renderers;
    TPrintServices printing{printers, nullptr, &renderers};
    // Megabytes: on the heap.
    std::unique_ptr<TShippingState> state = std::make_unique<TShippingState>();
    // A reference into the heap object, so what a form changes in the state is seen here without
    // copying anything back.
    TShippingState &shipping = job.HandJobTo(*state);
};

// Clicks Print three times on one form: the print dialog is not confirmed, then the save dialog is
// not confirmed, then the text file goes through. The ticket must be in the history after the
// first click and must not be added again by the other two.
TEST_F(ShippingTicketFormTest, ThePendingTicketIsWrittenOnceAlsoAfterCancelledPrintAndSaveDialogs) {
    RealTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.show();
    form.eContract->setText("C-9");
    form.eRemarks->setText("Load 1 of 2");
    form.eShipVia->setText("Truck");
    form.eShipToLine1->setText("Acme Steel");
    form.eBillToLine3->setText("Springfield");
    form.cbCompleteShipment->setChecked(true);
    // The expected block has its texts by position: 0 is the contract, 2 the remarks, 4 the
    // carrier, 6 the first ship-to line and 13 the third bill-to line. Filling scattered fields
    // shows a text that lands in its neighbour's place.
    test::TicketTexts texts;
    texts.Texts[0] = "C-9";
    texts.Texts[2] = "Load 1 of 2";
    texts.Texts[4] = "Truck";
    texts.Texts[6] = "Acme Steel";
    texts.Texts[13] = "Springfield";
    texts.Complete = true;
    const std::string expected = test::TicketBlock(2018, 6, 21, {{"A1", 3}, {"B1", 1}}, texts);
    // 2400 bytes plus 80 for each of the two mark lines, 2560 in all. Checked first, because a
    // helper that built a block of the wrong size would make the comparisons below meaningless.
    ASSERT_EQ(expected.size(), 2400u + 2 * 80u);

    form.SetDestinationIndex(kDestinationPrinter);
    test::ClickPrint(form);
    EXPECT_EQ(form.printDialogs, 1);
    EXPECT_EQ(test::ReadAllBytes(HistoryName()), expected);
    // The flag falls with the write, not with a finished printout. This is what keeps the next two
    // clicks from storing the ticket a second time.
    EXPECT_FALSE(shipping.history_update_pending);
    // An unconfirmed dialog leaves the form open with Print enabled, so the user can choose
    // another destination.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.btnPrint->isEnabled());

    form.SetDestinationIndex(kDestinationPdf);
    // Makes the scripted save dialog answer as if the user had backed out.
    form.saveConfirms = false;
    test::ClickPrint(form);
    EXPECT_EQ(form.saveDialogs, 1);
    EXPECT_EQ(test::ReadAllBytes(HistoryName()), expected);

    form.SetDestinationIndex(kDestinationTextFile);
    test::ClickPrint(form);
    EXPECT_EQ(test::ReadAllBytes(HistoryName()), expected);
    // One call in total, from the third click: neither of the cancelled ones reached a renderer.
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"text " + PrintoutTextFileName(job.dataRoot)});
    EXPECT_FALSE(form.isVisible());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_TRUE(std::filesystem::exists(job.dir / "user" / "ShipTick.Rec"));
}

// The history holds three tickets and the second is printed again with other contents. The blocks
// on both sides must come through byte for byte.
TEST_F(ShippingTicketFormTest, ARetrievedTicketReplacesItsBlockAndLeavesTheOthersAsTheyWere) {
    const std::string first = test::TicketBlock(2018, 1, 5, {{"A1", 2}});
    test::TicketTexts thirdTexts;
    // A text of its own in the third block, so that losing or mixing up its fields would be
    // noticed.
    thirdTexts.Texts[1] = "Third";
    const std::string third = test::TicketBlock(2018, 3, 7, {{"B1", 1}}, thirdTexts);
    test::WriteAllBytes(HistoryName(), first + test::TicketBlock(2018, 2, 6, {{"A1", 5}, {"B1", 2}}) + third);
    shipping.history_found = true;
    shipping.retrieving_existing_ticket = true;
    // Tickets are counted from 1, so 2 is the middle block.
    shipping.ticket_num_to_retrieve = 2;
    // One mark line where the stored block had two. The replacement differs in length, so the
    // third block cannot simply stay at its old offset.
    SetTicket({{1, 4}});
    // Just the text is changed; the date record still says June 21. The block is nevertheless
    // expected with February 6.
    shipping.shipment_date_text = "2/06/2018";

    RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.show();
    form.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(form);
    EXPECT_EQ(test::ReadAllBytes(HistoryName()), first + test::TicketBlock(2018, 2, 6, {{"A1", 4}}) + third);
    EXPECT_EQ(form.bodies, 1);
}

// Whether to append or to begin a new file must depend on the file at the moment of writing, not
// on history_found, which may be out of date. Both wrong values of the flag are tried.
TEST_F(ShippingTicketFormTest, AppendOrCreateFollowsTheHistoryAsItIsWhenTheTicketIsWritten) {
    // history_found was read false; another workstation has stored a ticket since.
    const std::string meanwhile = test::TicketBlock(2018, 6, 20, {{"B1", 2}});
    // Written behind the back of the state: history_found stays false although the file now
    // exists. A form that believed the flag would overwrite this ticket.
    test::WriteAllBytes(HistoryName(), meanwhile);
    RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.show();
    form.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(form);
    EXPECT_EQ(test::ReadAllBytes(HistoryName()),
              meanwhile + test::TicketBlock(2018, 6, 21, {{"A1", 3}, {"B1", 1}}));

    // history_found was read true, yet the history is gone: a new one is begun.
    std::filesystem::remove(HistoryName());
    shipping.history_found = true;
    // The first click cleared the flag; without setting it again the second form would write no
    // history and the check below would find no file.
    shipping.history_update_pending = true;
    RecordedTicket again(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(again);
    again.show();
    again.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(again);
    EXPECT_EQ(test::ReadAllBytes(HistoryName()), test::TicketBlock(2018, 6, 21, {{"A1", 3}, {"B1", 1}}));
}

// The history comes before the body, so a failed write must stop the printout, keep the update
// pending and leave the user no way on but Cancel.
TEST_F(ShippingTicketFormTest, AFailedHistoryWriteShowsItsMessageAndLeavesOnlyCancel) {
    // A folder that has the name of the file makes opening it for writing fail, whatever rights
    // the test runs with.
    std::filesystem::create_directories(HistoryName()); // nothing can be written under that name
    RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.show();
    form.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(form);
    EXPECT_EQ(Errors().size(), 1u);
    // Neither the body nor a renderer has run, so no ticket is printed that the history does not
    // know.
    EXPECT_EQ(form.bodies, 0);
    EXPECT_TRUE(renderers.calls.empty());
    // Still pending, which is why the click on Cancel below asks its question.
    EXPECT_TRUE(shipping.history_update_pending);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.btnPrint->isEnabled());
    EXPECT_FALSE(form.eContract->isEnabled());
    EXPECT_TRUE(form.btnCancel->isEnabled());

    // The answer is set before the click, because the question is put and answered while click()
    // runs.
    job.prompt->answers = {PromptAnswer::Yes};
    form.btnCancel->click();
    EXPECT_EQ(job.prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{kPendingQuestion});
    EXPECT_FALSE(form.isVisible());
}

// Label printing uses the same form with fewer choices. The boxes it hides still carry values, and
// those must reach the printout and not be reset.
TEST_F(ShippingTicketFormTest, LabelsOfferThreeDestinationsAndStoreTheHiddenBoxes) {
    shipping.history_update_pending = false;
    RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    // Set before show(), after which the title, the destinations and the hidden boxes are checked.
    form.PrintingLabels = true;
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "Shipping Ticket Labels");
    std::vector<std::string> items;
    for (QAbstractButton *button : form.rgPrintoutDestinationButtons->buttons())
        items.push_back(button->text().toStdString());
    // PDF is missing from the list, so the constants passed to SetDestinationIndex name
    // destinations and the test does not rely on button positions.
    EXPECT_EQ(items, (std::vector<std::string>{"Printer", "Screen", "Text File"}));
    // isVisibleTo(&form) asks whether the box would show along with the form, which tells a box
    // that was hidden itself from one whose window is not on screen.
    EXPECT_FALSE(form.cbAlphaSortPieceMarks->isVisibleTo(&form));
    EXPECT_FALSE(form.cbCompleteShipment->isVisibleTo(&form));
    // An ASSERT, as the pointer is used on the next lines.
    ASSERT_NE(form.cbFullTitleBlockOnlyOnPage1, nullptr);
    EXPECT_FALSE(form.cbFullTitleBlockOnlyOnPage1->isVisibleTo(&form));

    // setChecked works on hidden boxes too, so the test can give them values that a user could not
    // click.
    form.cbAlphaSortPieceMarks->setChecked(true);
    form.cbFullTitleBlockOnlyOnPage1->setChecked(true);
    form.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(form);
    ASSERT_EQ(form.bodies, 1);
    EXPECT_TRUE(form.seen.AlphaSortPieceMarks);
    EXPECT_TRUE(form.seen.TitleOnlyOnPage1);
    EXPECT_TRUE(form.seen.LabelsScreenOutput);
    EXPECT_FALSE(form.seen.LabelsRedirectToPDF);
    EXPECT_NE(form.seen.NormalWidthCharsPerLine, 90); // the label layout is not the report's
    // Labels keep their settings under names of their own, apart from the ShipTick.Rec and
    // DefReprt.Rec of the report.
    EXPECT_TRUE(std::filesystem::exists(job.dir / "user" / "Labels.Rec"));
    EXPECT_TRUE(std::filesystem::exists(job.dir / "user" / "DefLabel.Rec"));
    EXPECT_FALSE(std::filesystem::exists(HistoryName()));
}

// Settings stored on disk must fill the fields, edits must travel to both the printout and the
// shared state, and the page layout must be the ticket's own whatever was there before.
TEST_F(ShippingTicketFormTest, TheReportShowsAndStoresTheTicketFieldsAt90CharactersWithin10Inches) {
    TPrintoutInfo stored = test::ListReportJob::FixedInfo();
    // Two different remarks, so that a form showing or overwriting the wrong one is caught: the
    // field must start with the ticket's, and the regular one must come out unchanged.
    stored.RegularReportRemarks = "Regular remarks";
    stored.ShippingTicketRemarks = "Ticket remarks";
    stored.ShipVia = "Truck";
    stored.AttentionName = "J. Smith";
    stored.AlphaSortPieceMarks = true;
    // Written before the form exists, so that the values are on disk whenever the form reads them.
    WritePrintoutInfo(stored, PrintInfoFileNameForCombo(job.slot));
    shipping.history_update_pending = false;

    RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    // A width from another printout must not survive; the recorder is expected to see 90.
    form.CurrentPrintoutInfo.NormalWidthCharsPerLine = 202; // as an estimating printout leaves it
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "Shipping Ticket");
    EXPECT_EQ(form.eRemarks->text().toStdString(), "Ticket remarks");
    EXPECT_EQ(form.eShipVia->text().toStdString(), "Truck");
    EXPECT_EQ(form.eAttentionName->text().toStdString(), "J. Smith");
    EXPECT_TRUE(form.cbAlphaSortPieceMarks->isChecked());
    EXPECT_EQ(form.cbAlphaSortPieceMarks->text().toStdString(),
              "Sort Shipping Marks into Alpha-Numeric Order");
    EXPECT_EQ(form.cbCompleteShipment->text().toStdString(), "Complete Shipment");
    EXPECT_EQ(form.Button1->text().toStdString(), "Rounding Options");
    // Looks the button up by its object name, which must equal the name of the member.
    EXPECT_EQ(form.findChild<QPushButton *>("Button1"), form.Button1);
    // The longest text that each field accepts. The fields are found by object name, so renaming
    // one fails here with its name in the message.
    struct Limit {
        const char *name;
        int length;
    } limits[] = {{"eContract", 14},      {"eProject", 32},
                  {"eRemarks", 57},       {"eShipToLine1", 25},
                  {"eShipToLine2", 25},   {"eShipToLine3", 25},
                  {"eAttentionName", 25}, {"eJobPhone", 25},
                  {"eBillToLine1", 25},   {"eBillToLine2", 25},
                  {"eBillToLine3", 25},   {"eCustomerPo", 25},
                  {"eShipVia", 25},       {"eShipmentTrackingNum", 25},
                  {"eTimeOfDay", 14}};
    for (const Limit &limit : limits) {
        auto *edit = form.findChild<QLineEdit *>(limit.name);
        ASSERT_NE(edit, nullptr) << limit.name;
        EXPECT_EQ(edit->maxLength(), limit.length) << limit.name;
    }
    for (const char *group : {"Your Information", "Destination Information", "Billing Information",
                              "Carrier Information", "Shipping Ticket Date"}) {
        bool found = false;
        // findChildren searches all levels, so a group counts as found however deeply it is nested
        // in the layout.
        for (QGroupBox *box : form.findChildren<QGroupBox *>())
            found = found || box->title() == group;
        EXPECT_TRUE(found) << group;
    }

    form.eRemarks->setText("Deliver by noon");
    form.eCustomerPo->setText("PO-42");
    form.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(form);
    ASSERT_EQ(form.bodies, 1);
    EXPECT_EQ(form.seen.NormalWidthCharsPerLine, 90);
    EXPECT_EQ(form.seen.MaxUsablePageWidthInches, 10);
    EXPECT_EQ(form.seen.ShippingTicketRemarks, "Deliver by noon");
    EXPECT_EQ(form.seen.RegularReportRemarks, "Regular remarks");
    EXPECT_EQ(form.seen.CustomerPo, "PO-42");
    // The fields are also copied into the shared state, including the attention name, which came
    // from the stored settings and was not edited.
    EXPECT_EQ(shipping.ticket_specific_information.Remarks, "Deliver by noon");
    EXPECT_EQ(shipping.ticket_specific_information.CustomerPo, "PO-42");
    EXPECT_EQ(shipping.ticket_specific_information.AttentionName, "J. Smith");
    EXPECT_TRUE(std::filesystem::exists(job.dir / "user" / "ShipTick.Rec"));
    EXPECT_TRUE(std::filesystem::exists(job.dir / "user" / "DefReprt.Rec"));
    EXPECT_FALSE(std::filesystem::exists(HistoryName()));
}

// With show_ticket_date off the date group is hidden and the shipment date is printed; with it on
// the user may pick another date for the printout.
TEST_F(ShippingTicketFormTest, TheDateGroupShowsTheShipmentDateUnlessTheHistoryUpdateFixedIt) {
    {
        // show_ticket_date false: the date of the history update is printed
        RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(form);
        form.show();
        EXPECT_FALSE(form.grpbxShippingTicketDate->isVisibleTo(&form));
        form.SetDestinationIndex(kDestinationScreen);
        test::ClickPrint(form);
        // Printed with two digits for the month, though the text in the state is "6/21/2018".
        EXPECT_EQ(form.seen.Date, "06/21/2018");
    }
    shipping.show_ticket_date = true;
    shipping.history_update_pending = false;
    RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.show();
    EXPECT_TRUE(form.grpbxShippingTicketDate->isVisibleTo(&form));
    // The picker starts at the shipment date from the state, not at today's date.
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2018, 6, 21));
    form.DateTimePicker1->setDate(QDate(2018, 7, 2));
    form.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(form);
    EXPECT_EQ(form.seen.Date, "07/02/2018");
    EXPECT_EQ(shipping.shipment_date.Month, 6); // only the printed date changes
}

// Cancel, Escape and the close box must all put the same question while an update is pending: No
// keeps the form open, Yes closes it without writing the history.
TEST_F(ShippingTicketFormTest, CancelAsksWhileAnUpdateIsPendingAndClosesAtOnceOtherwise) {
    RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    form.show();
    job.prompt->answers = {PromptAnswer::No};
    form.btnCancel->click();
    EXPECT_TRUE(form.isVisible());
    job.prompt->answers = {PromptAnswer::No};
    // Goes through reject() and not the button, so the question has to be asked on this path as
    // well.
    form.reject(); // Escape and the close box
    EXPECT_TRUE(form.isVisible());
    // Exactly two entries: each attempt asked once, and none asked twice.
    EXPECT_EQ(job.prompt->Texts(PromptKind::ConfirmYesNo),
              (std::vector<std::string>{kPendingQuestion, kPendingQuestion}));
    job.prompt->answers = {PromptAnswer::Yes};
    form.btnCancel->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(std::filesystem::exists(HistoryName()));

    // Drops the questions of the first form, so that the empty list below speaks for the second
    // form alone.
    job.prompt->records.clear();
    shipping.history_update_pending = false;
    RecordedTicket without(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(without);
    without.show();
    without.btnCancel->click();
    EXPECT_FALSE(without.isVisible());
    EXPECT_TRUE(job.prompt->records.empty());
}

// The time field appears only when the system option is on, and the group's title changes with it.
TEST_F(ShippingTicketFormTest, TheTimeOfDayShowsWithTheOptionAndIsPrintedTrimmed) {
    shipping.show_ticket_date = true;
    shipping.history_update_pending = false;
    {
        RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(form);
        form.show();
        EXPECT_FALSE(form.eTimeOfDay->isVisibleTo(&form));
        EXPECT_FALSE(form.lblTimeOfDay->isVisibleTo(&form));
        EXPECT_EQ(form.grpbxShippingTicketDate->title().toStdString(), "Shipping Ticket Date");
    }
    RecordedTicket form(shipping, printing, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(form);
    // Set on the form's own options before show(), since the visibility is checked right after it.
    form.SystemOptions.SetSystemOption(kShowShipTimeOnShippingTicket, true);
    form.show();
    EXPECT_TRUE(form.eTimeOfDay->isVisibleTo(&form));
    EXPECT_EQ(form.lblTimeOfDay->text().toStdString(), "Time:");
    EXPECT_EQ(form.grpbxShippingTicketDate->title().toStdString(), "Shipping Ticket Date/Time");
    EXPECT_TRUE(form.eTimeOfDay->text().isEmpty());
    // A leading blank and a trailing tab, with a blank inside: " 2:30 PM\t" must print as "2:30
    // PM", so the inner blank stays.
    form.eTimeOfDay->setText(" 2:30 PM\t");
    form.SetDestinationIndex(kDestinationScreen);
    test::ClickPrint(form);
    EXPECT_EQ(form.bodies, 1);
    EXPECT_EQ(form.seenShipTime, "2:30 PM");
}

} // namespace
} // namespace twk
