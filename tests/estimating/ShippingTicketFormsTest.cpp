// "Build Shipping Ticket" and its four dialogs, offscreen. The entry form's dialogs are
// answered through its virtual hooks; the dialogs are driven on their own.
#include "estimating/ui/TfrmChooseExistingTicketOrCreateNewOne.h"
#include "estimating/ui/TfrmShippingHistoryUpdate.h"
#include "estimating/ui/TfrmShippingTicketMarksAndQuantities.h"
#include "estimating/ui/TfrmShowDuplicateMajorMarks.h"
#include "estimating/ui/TfrmShowMarksWithBadDetailItemQuantities.h"
#include "ShippingTicketFixture.h"

#include "core/Time_Mod.h"
#include "platform/Ansi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace twk {
namespace {

using test::ShippingTicketFixture;
using test::TicketBlock;

// Drives the ticket entry form and its dialogs against a job written to disk, and checks widgets,
// prompts and the shipping state afterwards. TestEntryForm overrides the form's virtual hooks, so
// a dialog the form would open becomes a counter or a canned answer. The form, the dialogs and the
// test body share one shipping object; that is how a choice made in one is seen by another. A test
// writes the job and its history first, then constructs the form and calls Open, because the
// start-up checks read those files. Answers go into job.prompt before the click that asks for
// them.
class TestEntryForm : public TfrmShippingTicketMarksAndQuantities {
public:
    // Left empty, the hook changes nothing in the shipping state, which is the same outcome as
    // creating a new ticket. A test that wants a stored ticket must set this before Open, since
    // the start-up checks call it.
    std::function<void()> Choose;
    int BadShown = 0;
    int DuplicatesShown = 0;
    int HistoryUpdatesAsked = 0;
    // False plays a cancelled date dialog, so a test that expects Done to go through with a
    // history update has to set it to true.
    bool HistoryUpdateAnswer = false;

    using TfrmShippingTicketMarksAndQuantities::TfrmShippingTicketMarksAndQuantities;
    void ChooseExistingTicketOrCreateNewOne() override {
        if (Choose)
            Choose();
    }
    void ShowMarksWithBadDetailItemQuantities() override { ++BadShown; }
    void ShowDuplicateMajorMarks() override { ++DuplicatesShown; }
    bool ExecuteShippingHistoryUpdate() override {
        ++HistoryUpdatesAsked;
        return HistoryUpdateAnswer;
    }
};

class ShippingTicketForms : public ShippingTicketFixture {
protected:
    // Shows the form and runs its start-up checks at once.
    void Open(TestEntryForm &form) {
        // Shown first, because a failed check closes the form: a form found hidden afterwards was
        // closed by the checks and not merely never opened. Calling the timer's handler directly
        // spares the test from waiting in an event loop.
        form.show();
        form.Timer1Timer();
    }
    // Collects one column from top to bottom, so a single comparison covers the number of rows,
    // their order and their text.
    static QStringList Rows(const QTreeWidget *list, int column) {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.append(list->topLevelItem(i)->text(column));
        return rows;
    }
    // Setting text from code moves no focus, so the mark box's exit handler is called by hand. A
    // click on a disabled button does nothing in Qt, so the add button must be enabled by then.
    // After a refused quantity the typed text stays, and the next Add simply overwrites it.
    static void Add(TestEntryForm &form, const QString &mark, const QString &quantity) {
        form.cbMarks->setEditText(mark);
        form.cbMarksExit();
        form.edtQuantity->setText(quantity);
        form.btnAddMarkAndQuantity->click();
    }
};

TEST_F(ShippingTicketForms, BuildingATicketThroughTheControls) {
    // A1 weighs 100.00 apiece and B1 0.00, so the truck weights below come from A1 alone.
    job.WriteJob("type=23|mark=A1|qty=10|rem=Stair                   010000|camber=1\n"
                 "type=23|mark=B1|qty=1|rem=Clip                    000000|camber=1\n");
    // Two tickets for the same mark, so the remaining quantity has to be summed over the history:
    // 10 - 3 - 4 leaves 3 of A1, while B1 keeps its 1.
    WriteHistory(TicketBlock(2018, 6, 1, {{"A1", 3}}) + TicketBlock(2018, 6, 2, {{"A1", 4}}));
    int chooserShown = 0;
    TestEntryForm form(shipping, true, false);
    form.Choose = [&] { ++chooserShown; }; // Create New Ticket
    Open(form);
    EXPECT_EQ(chooserShown, 1);
    // The rest of the test works on an open form, so it stops here if a start-up check has closed
    // it.
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(form.AbortTicket);
    EXPECT_FALSE(form.lblPleaseWait->isVisible());
    EXPECT_TRUE(form.btnDone->isVisible());
    // Done and Delete start disabled because the ticket has no line yet; Done becomes enabled with
    // the first accepted quantity below.
    EXPECT_FALSE(form.btnDone->isEnabled());
    EXPECT_FALSE(form.btnDeleteSelectedMarks->isEnabled());
    EXPECT_TRUE(form.btnShipBalanceOfJob->isEnabled());
    EXPECT_EQ(Rows(form.ListViewMarkStatus, 0), (QStringList{"A1", "B1"}));
    EXPECT_EQ(Rows(form.ListViewMarkStatus, 1), (QStringList{"3", "1"}));
    EXPECT_EQ(Rows(form.ListViewMarkStatus, 2), (QStringList{"100.00", "0.00"}));

    // Typed in lower case, the mark is completed to the drop-down's entry.
    form.cbMarks->setEditText("a1");
    // The completion happens on leaving the box, so the text is still "a1" until this call.
    form.cbMarksExit();
    EXPECT_EQ(form.cbMarks->currentText(), "A1");
    form.edtQuantityEnter();
    EXPECT_EQ(form.lblMaxQuanAvailToShip->text(), "(3) remain to ship");
    // One more than the 3 that remain: the entry is refused with the valid range, and the 4 stays
    // in the box to be corrected.
    Add(form, "A1", "4");
    EXPECT_EQ(job.prompt->Texts(PromptKind::Error), std::vector<std::string>{"The quantity must be in the range of 1..3."});
    EXPECT_EQ(form.edtQuantity->text(), "4");
    // Within the range, so the line is taken: 2 x 100.00 gives the truck weight of 200.00, one A1
    // is left to ship, and both entry boxes are emptied for the next mark.
    Add(form, "A1", "2");
    EXPECT_EQ(Rows(form.ListViewShippingTicket, 0), QStringList{"A1"});
    EXPECT_EQ(Rows(form.ListViewShippingTicket, 1), QStringList{"2"});
    EXPECT_EQ(form.lblAssembliesBeingShippedValue->text(), "2");
    EXPECT_EQ(form.lblTruckWeightValue->text(), "200.00");
    EXPECT_TRUE(form.btnDone->isEnabled());
    EXPECT_EQ(form.cbMarks->currentText(), "");
    EXPECT_EQ(form.edtQuantity->text(), "");

    // Hiding, then shipping the balance: A1's last one and B1.
    form.cbHideZeroQuans->click();
    EXPECT_EQ(form.lblDirectionsForHidingAndRevealingFullyShippedMarks->text(),
              AnsiToQString(FullyShippedMarksHiddenText));
    // The balance is appended as new lines and not merged into the existing one: A1 with 2, A1
    // with 1 and B1 with 1, which makes 4 assemblies. Nothing remains to ship, and with fully
    // shipped marks hidden both the status list and the drop-down are empty.
    form.btnShipBalanceOfJob->click();
    EXPECT_EQ(Rows(form.ListViewShippingTicket, 0), (QStringList{"A1", "A1", "B1"}));
    EXPECT_EQ(form.ListViewMarkStatus->topLevelItemCount(), 0);
    EXPECT_EQ(form.cbMarks->count(), 0);
    EXPECT_FALSE(form.btnShipBalanceOfJob->isEnabled());
    EXPECT_EQ(form.AssembliesShipping, 4);

    // One Down on the first line, then delete it.
    form.ListViewShippingTicket->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(form.btnMoveSelectionDown->isEnabled());
    form.btnMoveSelectionDown->click();
    // The quantities 2, 1, 1 become 1, 2, 1. The selection must travel with the moved line to
    // index 1; if it stayed at index 0, the delete below would remove the wrong A1 line.
    EXPECT_EQ(Rows(form.ListViewShippingTicket, 1), (QStringList{"1", "2", "1"}));
    ASSERT_EQ(form.ListViewShippingTicket->selectedItems().size(), 1);
    EXPECT_EQ(form.ListViewShippingTicket->indexOfTopLevelItem(form.ListViewShippingTicket->selectedItems()[0]), 1);
    // Deleting asks a yes/no question during the click, so the answer has to be waiting
    // beforehand.
    job.prompt->answers = {PromptAnswer::Yes};
    form.btnDeleteSelectedMarks->click();
    EXPECT_EQ(job.prompt->Texts(PromptKind::ConfirmYesNo).back(), DeleteOneLineQuestion);
    EXPECT_EQ(Rows(form.ListViewShippingTicket, 0), (QStringList{"A1", "B1"}));
    // The deleted line gives its 2 pieces back, so A1 reappears in the status list and the
    // drop-down. B1 is still fully shipped and stays hidden.
    EXPECT_EQ(Rows(form.ListViewMarkStatus, 0), QStringList{"A1"});
    EXPECT_EQ(Rows(form.ListViewMarkStatus, 1), QStringList{"2"});
    EXPECT_EQ(form.cbMarks->count(), 1);
    EXPECT_EQ(form.lblTruckWeightValue->text(), "100.00"); // 200 + 100 (A1) + 0 (B1) - 200
}

TEST_F(ShippingTicketForms, DoubleClickingAStatusRowPicksItsMark) {
    job.WriteJob("type=23|mark=A1|qty=2|camber=1\ntype=23|mark=B1|qty=1|camber=1\n");
    TestEntryForm form(shipping, true, false);
    Open(form);
    Add(form, "B1", "1");
    // Fully shipped marks are not hidden in this test, so B1 keeps its row after its single piece
    // went on the ticket. Double-clicking it gives an error instead of loading the mark.
    form.ListViewMarkStatus->topLevelItem(1)->setSelected(true);
    form.ListViewMarkStatusDblClick();
    EXPECT_EQ(job.prompt->Texts(PromptKind::Error), std::vector<std::string>{MarkAlreadyFullyShippedStatusMessage});
    // The handler works from the selected row, so the refused B1 is deselected before A1 is
    // picked.
    form.ListViewMarkStatus->clearSelection();
    form.ListViewMarkStatus->topLevelItem(0)->setSelected(true);
    form.ListViewMarkStatusDblClick();
    EXPECT_EQ(form.cbMarks->currentText(), "A1");
    EXPECT_EQ(form.cbMarks->currentIndex(), 0);
    EXPECT_TRUE(form.lblMaxQuanAvailToShip->isVisibleTo(&form));
    EXPECT_EQ(form.lblMaxQuanAvailToShip->text(), "(2) remain to ship");
    EXPECT_TRUE(form.ListViewMarkStatus->selectedItems().isEmpty());
}

// Yes to the history question is not final until the date dialog is confirmed too. Cancelling
// there keeps the form open with no update pending and the ticket date still to be shown;
// confirming closes it, marks the update pending and turns the ticket date off.
TEST_F(ShippingTicketForms, DoneWithYesThenCancelInTheDateDialogStaysOnTheForm) {
    job.WriteJob("type=23|mark=A1|qty=2|camber=1\n");
    TestEntryForm form(shipping, true, false);
    Open(form);
    Add(form, "A1", "1");
    job.prompt->answers = {PromptAnswer::Yes};
    form.HistoryUpdateAnswer = false;
    form.btnDoneClick();
    EXPECT_EQ(form.HistoryUpdatesAsked, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(shipping.history_update_pending);
    EXPECT_TRUE(shipping.show_ticket_date);

    job.prompt->answers = {PromptAnswer::Yes};
    form.HistoryUpdateAnswer = true;
    form.btnDoneClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.AbortTicket);
    EXPECT_TRUE(shipping.history_update_pending);
    EXPECT_FALSE(shipping.show_ticket_date);
}

// No skips the date dialog but still accepts the ticket: the form closes, AbortTicket stays false
// and no update is pending.
TEST_F(ShippingTicketForms, DoneWithNoGoesOnWithoutHistory) {
    job.WriteJob("type=23|mark=A1|qty=2|camber=1\n");
    TestEntryForm form(shipping, true, false);
    Open(form);
    Add(form, "A1", "2");
    job.prompt->answers = {PromptAnswer::No};
    form.btnDoneClick();
    EXPECT_EQ(form.HistoryUpdatesAsked, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.AbortTicket);
    EXPECT_FALSE(shipping.history_update_pending);
    EXPECT_TRUE(shipping.show_ticket_date);
    // Counts ticket lines and not pieces: the one line here ships 2 of A1.
    EXPECT_EQ(shipping.num_marks_to_print, 1);
    // The test wrote no history of its own, so a file found here could only have been created on
    // the way through the form.
    EXPECT_FALSE(std::filesystem::exists(ShippedHistoryFileName(job.dataRoot, 1, 7)));
}

TEST_F(ShippingTicketForms, ARetrievedTicketComesBackWithItsDate) {
    job.WriteJob("type=23|mark=A1|qty=10|camber=1\n");
    WriteHistory(TicketBlock(2018, 6, 1, {{"A1", 3}}) + TicketBlock(2018, 6, 21, {{"A1", 5}}, "C-9"));
    TestEntryForm form(shipping, true, false);
    // Writes the two fields the real chooser sets when a stored ticket is picked. Ticket numbers
    // start at 1, so 2 is the ticket of 21 June and not the one of 1 June.
    form.Choose = [this] {
        shipping.retrieving_existing_ticket = true;
        shipping.ticket_num_to_retrieve = 2;
    };
    Open(form);
    EXPECT_EQ(Rows(form.ListViewShippingTicket, 0), QStringList{"A1"});
    EXPECT_EQ(Rows(form.ListViewShippingTicket, 1), QStringList{"5"});
    // The retrieved ticket's own pieces count as being shipped, just as typed ones do: 10 - 3 - 5
    // leaves 2.
    EXPECT_EQ(Rows(form.ListViewMarkStatus, 1), QStringList{"2"});
    EXPECT_EQ(form.lblAssembliesBeingShippedValue->text(), "5");
    job.prompt->answers = {PromptAnswer::Cancel};
    form.btnDoneClick();
    // The fixture starts with an empty date, so this value must have come from the stored ticket.
    // The form closes even though the queued answer is Cancel.
    EXPECT_EQ(shipping.shipment_date, (TDateRecord{2018, 6, 21}));
    EXPECT_EQ(job.prompt->Texts(PromptKind::Information).size(), 1u);
    EXPECT_NE(job.prompt->Texts(PromptKind::Information)[0].find("was printed (6/21/2018) will appear"),
              std::string::npos);
    TPrintoutInfo stored;
    // Read back from disk, which shows that the retrieved ticket's Contract text reached the job's
    // stored printout information.
    ReadPrintoutInfo(PrintInfoFileNameForCombo(job.slot), stored, false, job.userSettings.UserSettingsFolder,
                     job.dataRoot);
    EXPECT_EQ(stored.Contract, "C-9");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ShippingTicketForms, StartUpChecksEndTheEntry) {
    struct Case {
        const char *name;
        std::string items;
        std::string history;
        std::string message;
        int bad, duplicates;
    };
    // Each row must end the entry with either one error dialog or one message, never both. In the
    // first, 6 of a1 do not divide evenly among 4 of A1. The last two differ in the message's
    // argument: true when the history has shipped everything, false when there are no items to
    // ship.
    const std::vector<Case> cases = {
        {"bad detail", "type=23|mark=A1|qty=4|camber=1\ntype=23|mark=a1|qty=6|camber=1\n", "", "", 1, 0},
        {"duplicates", "type=23|mark=A1|qty=1|camber=1\ntype=23|mark=A1|qty=1|camber=1\n", "", "", 0, 1},
        {"first item", "type=23|mark=b1|qty=1|camber=1\n", "", FirstItemNotMajorMarkTicketMessage, 0, 0},
        {"damaged history", "type=23|mark=A1|qty=1|camber=1\n", std::string(10, '\x01'), HistoryReadFailedMessage,
         0, 0},
        {"fully shipped", "type=23|mark=A1|qty=1|camber=1\n", TicketBlock(2018, 6, 1, {{"A1", 1}}),
         FullyShippedJobMessage(true), 0, 0},
        {"no items", "present 23\n", "", FullyShippedJobMessage(false), 0, 0},
    };
    for (const Case &c : cases) {
        // The prompt records and the history file would otherwise carry over from the case before:
        // the "fully shipped" history would still be there for "no items". Removing a file that
        // does not exist is not an error.
        job.prompt->records.clear();
        std::filesystem::remove(ShippedHistoryFileName(job.dataRoot, 1, 7));
        job.WriteJob(c.items);
        // An empty string means no history file at all, not a file of zero length.
        if (!c.history.empty())
            WriteHistory(c.history);
        TestEntryForm form(shipping, true, false);
        Open(form);
        EXPECT_TRUE(form.AbortTicket) << c.name;
        EXPECT_FALSE(form.isVisible()) << c.name;
        EXPECT_EQ(form.BadShown, c.bad) << c.name;
        EXPECT_EQ(form.DuplicatesShown, c.duplicates) << c.name;
        const std::vector<std::string> texts = job.prompt->AllTexts();
        if (c.message.empty())
            EXPECT_TRUE(texts.empty()) << c.name;
        else
            EXPECT_EQ(texts, std::vector<std::string>{c.message}) << c.name;
    }
}

// With a line on the ticket, No keeps both the form and the ticket, and Yes sets AbortTicket and
// closes the form.
TEST_F(ShippingTicketForms, CancelAsksOnlyWhenTheTicketHasLines) {
    job.WriteJob("type=23|mark=A1|qty=2|camber=1\n");
    TestEntryForm form(shipping, true, false);
    Open(form);
    Add(form, "A1", "1");
    job.prompt->answers = {PromptAnswer::No};
    form.btnCancelClick();
    EXPECT_EQ(job.prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{CancelTicketQuestion});
    EXPECT_FALSE(form.AbortTicket);
    EXPECT_TRUE(form.isVisible());
    form.close(); // no close box: only the buttons close it
    EXPECT_TRUE(form.isVisible());
    job.prompt->answers = {PromptAnswer::Yes};
    form.btnCancelClick();
    EXPECT_TRUE(form.AbortTicket);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ShippingTicketForms, TheChooserListsAtMostSevenHundredFiftyTickets) {
    job.WriteJob("type=23|mark=A1|qty=10000|camber=1\n");
    std::string history;
    // Gives valid dates for all 800 tickets: the day stays within 1..28 and the month within
    // 1..10. Ticket 799, for example, gets 9/16/2002. At one piece each they use 800 of the job's
    // 10000, so A1 is never fully shipped.
    for (int ticket = 0; ticket < 800; ++ticket)
        history += TicketBlock(2000 + ticket / 300, 1 + ticket / 28 % 10, 1 + ticket % 28, {{"A1", 1}});
    WriteHistory(history);
    // The chooser runs without the entry form here, so the job and then its history are read by
    // hand to fill the state it lists from.
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    ASSERT_TRUE(ReadTicketEntryHistory(shipping, *job.prompt));
    TfrmChooseExistingTicketOrCreateNewOne chooser(shipping);
    chooser.show();
    chooser.Timer1Timer();
    ASSERT_EQ(chooser.lstbxTickets->count(), 750);
    EXPECT_EQ(chooser.lstbxTickets->item(0)->text(), "1)  1/1/2000");
    // The last listed ticket is preselected, and a ticket's number is its row plus one: row 749
    // gives 750 when retrieved.
    EXPECT_EQ(chooser.lstbxTickets->currentRow(), 749);
    EXPECT_TRUE(chooser.lstbxTickets->item(749)->isSelected());
    EXPECT_NE(chooser.lblInstructions->text().indexOf("click \"Retrieve Selected Existing Ticket.\"  You can"), -1);
    chooser.btnRetrieveSelectedExistingTicketClick();
    EXPECT_TRUE(shipping.retrieving_existing_ticket);
    EXPECT_EQ(shipping.ticket_num_to_retrieve, 750);
    EXPECT_FALSE(chooser.isVisible());
}

TEST_F(ShippingTicketForms, CreateNewTicketLeavesTheChoiceAsItWas) {
    // The chooser needs just the dates and their count, so no job is written. The dates are stored
    // from index 1.
    shipping.num_shipment_dates = 3;
    for (int i = 1; i <= 3; ++i)
        shipping.shipment_dates[i] = "06/0" + std::to_string(i) + "/2018";
    TfrmChooseExistingTicketOrCreateNewOne chooser(shipping);
    chooser.show();
    chooser.Timer1Timer();
    EXPECT_EQ(chooser.lstbxTickets->count(), 3);
    chooser.lstbxTickets->setCurrentRow(1);
    // Emitting the signal runs whatever is connected to it without a real mouse event. A double
    // click has to act like the retrieve button, and row 1 gives ticket 2.
    Q_EMIT chooser.lstbxTickets->itemDoubleClicked(chooser.lstbxTickets->item(1));
    EXPECT_TRUE(shipping.retrieving_existing_ticket);
    EXPECT_EQ(shipping.ticket_num_to_retrieve, 2);

    // The first chooser wrote its choice into the shared state; without this reset the checks at
    // the end would find that old choice.
    shipping.retrieving_existing_ticket = false;
    shipping.ticket_num_to_retrieve = 0;
    TfrmChooseExistingTicketOrCreateNewOne fresh(shipping);
    fresh.show();
    fresh.Timer1Timer();
    fresh.btnCreateNewTicket->click();
    EXPECT_FALSE(shipping.retrieving_existing_ticket);
    EXPECT_EQ(shipping.ticket_num_to_retrieve, 0);
    EXPECT_FALSE(fresh.isVisible());
}

TEST_F(ShippingTicketForms, TheErrorDialogsListTheirMarks) {
    job.WriteJob("type=23|mark=A1|qty=1|camber=1\ntype=23|mark=B1|qty=1|camber=1\n"
                 "type=23|mark=A1|qty=1|camber=1\ntype=23|mark=A1|qty=1|camber=1\n");
    // Fills the state that the dialog takes its marks from. A1 occurs three times in the job but
    // is listed once.
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    TfrmShowDuplicateMajorMarks duplicates(shipping);
    duplicates.show();
    ASSERT_EQ(duplicates.lbMarkList->count(), 1);
    EXPECT_EQ(duplicates.lbMarkList->item(0)->text(), "A1");
    EXPECT_EQ(duplicates.windowTitle(), "Error: Duplicate Major Marks");
    // Closing the window is refused; the dialog goes away through its Ok button.
    duplicates.close();
    EXPECT_TRUE(duplicates.isVisible());
    duplicates.btnOk->click();
    EXPECT_FALSE(duplicates.isVisible());

    job.WriteJob("type=23|mark=A1|qty=4|camber=1\ntype=23|mark=a1|qty=6|camber=1\ntype=23|mark=B1|qty=1|camber=1\n");
    // Replaces the first job's marks before the second dialog is built. The fault is reported
    // under the major mark A1, not the detail a1, and B1, which has no details, is left out.
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    TfrmShowMarksWithBadDetailItemQuantities bad(shipping);
    bad.show();
    ASSERT_EQ(bad.lbMarkList->count(), 1);
    EXPECT_EQ(bad.lbMarkList->item(0)->text(), "A1");
    EXPECT_EQ(bad.Label2->text(), "Here are the major marks that have invalid detail item quantities:");
}

TEST_F(ShippingTicketForms, TheDateDialogWritesEveryChangeAtOnce) {
    // With today's date the instructions do not speak of a retrieved ticket. The second dialog
    // below opens on 21 June 2018 and its instructions do.
    GetTodayDateRecord(shipping.shipment_date);
    {
        TfrmShippingHistoryUpdate dialog(shipping);
        dialog.show();
        EXPECT_EQ(dialog.lblInstructions->text().indexOf("retrieved"), -1);
        dialog.DateTimePicker1->setDate(QDate(2018, 6, 21));
        dialog.btnCancelClick();
        EXPECT_EQ(dialog.result(), TfrmShippingHistoryUpdate::mrCancel);
    }
    // The picked date is written as soon as it changes, so Cancel does not take it back, and the
    // second dialog starts from it. The text form follows the picked date with Update, which pads
    // the day but not the month: 7/04/2018.
    EXPECT_EQ(shipping.shipment_date, (TDateRecord{2018, 6, 21}));
    EXPECT_EQ(shipping.shipment_date_text, "1/1/1980");

    TfrmShippingHistoryUpdate dialog(shipping);
    EXPECT_EQ(dialog.DateTimePicker1->date(), QDate(2018, 6, 21));
    dialog.show();
    EXPECT_NE(dialog.lblInstructions->text().indexOf("This shipping ticket was one you retrieved"), -1);
    dialog.DateTimePicker1->setDate(QDate(2018, 7, 4));
    dialog.btnUpdate->click();
    EXPECT_EQ(dialog.result(), TfrmShippingHistoryUpdate::mrYes);
    EXPECT_EQ(shipping.shipment_date_text, "7/04/2018");
}

TEST_F(ShippingTicketForms, TheDateDialogIsAsTallAsItsInstructions) {
    // The two instruction texts differ, so the layout is measured with both.
    for (const bool retrieved : {false, true}) {
        GetTodayDateRecord(shipping.shipment_date);
        if (retrieved)
            shipping.shipment_date = TDateRecord{2018, 6, 21};
        TfrmShippingHistoryUpdate dialog(shipping);
        dialog.show();
        QLabel *text = dialog.lblInstructions;
        // Uses the height the wrapped text needs at its present width, not the label's own height.
        // A label stretched beyond its text would otherwise hide the empty band this test looks
        // for.
        const int textBottom = text->y() + text->heightForWidth(text->width());
        // The date row follows the text with no more than the layout's spacing between them.
        EXPECT_LE(dialog.DateTimePicker1->y() - textBottom, 24) << retrieved;
        EXPECT_GE(dialog.DateTimePicker1->y(), textBottom) << retrieved;
    }
}

} // namespace
} // namespace twk
