// The ticket model under "Build Shipping Ticket": the job's major marks read from disk,
// what is left to ship against a history written here byte by byte, and the ticket's lines.
#include "estimating/ShippingTicketEntry.h"

#include "ShippingTicketFixture.h"
#include "common/DamagedItemFiles.h"

#include "core/Time_Mod.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::ShippingTicketFixture;
using test::TicketBlock;

// Puts a job and a history on disk through the base fixture, reads them into `shipping`, and
// drives `entry` over that same object. Checks therefore look at two sides: the 0-based lists in
// `entry` and the 1-based arrays in `shipping`, which have to agree after each step.
class ShippingTicketEntryTest : public ShippingTicketFixture {
protected:
    // Reads the job and its history and starts a new ticket with its lists loaded.
    void Start(const std::string &items, const std::string &history = {}) {
        // The job is read before the history because the history is matched against the job's
        // marks; a shipped mark the job lacks raises a warning at that point.
        job.WriteJob(items);
        // With no history given, nothing is written here, and nothing is removed either. A test
        // that calls Start again and wants another history has to pass one.
        if (!history.empty())
            WriteHistory(history);
        result = ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
        // A failed ASSERT in a helper returns from the helper only. The calling test runs on, with
        // no ticket started and the lists not loaded.
        ASSERT_TRUE(ReadTicketEntryHistory(shipping, *job.prompt));
        // `entry` lives for the whole test, so a second Start relies on this call to clear the
        // lines and totals of the ticket before.
        entry.StartNewTicket();
        entry.LoadStatusRows();
        entry.LoadDropDown();
    }
    // Gives the 0-based place in the drop-down, or -1 when the mark is not offered. The tests pass
    // the same -1 for a mark that was typed rather than picked. The place shifts as marks leave or
    // return, so look it up again after a ticket change.
    int DropDownIndex(const std::string &mark) const {
        const auto found = std::find(entry.DropDown.begin(), entry.DropDown.end(), mark);
        return found == entry.DropDown.end() ? -1 : static_cast<int>(found - entry.DropDown.begin());
    }
    // Retrieves ticket `ticket` of the history into the entry, with its lists loaded again.
    std::vector<std::string> Retrieve(int ticket) {
        // RetrieveTicket takes no ticket number: it works from these two fields, so they must be
        // set first. Tickets count from 1 in history order, so 2 means the second block written.
        shipping.retrieving_existing_ticket = true;
        shipping.ticket_num_to_retrieve = ticket;
        std::vector<std::string> notes;
        entry.RetrieveTicket(notes, *job.prompt);
        // The lists still hold what Start loaded, before the retrieved ticket was taken off the
        // history and put on the ticket, so both are loaded again.
        entry.LoadStatusRows();
        entry.LoadDropDown();
        return notes;
    }
    // The pointer goes into `entry.StatusRows` and does not outlive a change to that list, so the
    // tests call this afresh for each check. It is null for a mark not listed, as when fully
    // shipped marks are hidden.
    const TMarkStatusRow *Status(const std::string &mark) const {
        for (const TMarkStatusRow &row : entry.StatusRows)
            if (row.Mark == mark)
                return &row;
        return nullptr;
    }

    // Set by Start alone. Tests that call ReadEntireJob themselves use the value it returns.
    TMajorMarkListResult result;
    // Bound to the base fixture's `shipping`, which is constructed first. A value that a test
    // writes straight into `shipping` is therefore what `entry` works with next.
    TShippingTicketEntry entry{shipping};
};

TEST_F(ShippingTicketEntryTest, ShippedQuantitiesLimitWhatCanBeAdded) {
    // 10 in the job less 3 and 4 shipped leaves 3, the limit that the rest of this test runs
    // against.
    Start("type=23|mark=A1|qty=10|camber=1\ntype=23|mark=B1|qty=2|camber=1\n",
          TicketBlock(2018, 6, 1, {{"A1", 3}}) + TicketBlock(2018, 6, 15, {{"A1", 4}}));
    ASSERT_NE(Status("A1"), nullptr);
    EXPECT_EQ(Status("A1")->Available, 3);
    EXPECT_EQ(entry.QuantityLimitLabel(DropDownIndex("A1"), "A1"), "(3) remain to ship");

    // One more than remains. The refusal must leave the ticket untouched, hence the check on the
    // line count as well as on the message.
    TEntryOutcome outcome = entry.AddMarkAndQuantity(DropDownIndex("A1"), "A1", "4");
    EXPECT_EQ(outcome.Message, "The quantity must be in the range of 1..3.");
    EXPECT_EQ(outcome.Focus, TEntryFocus::QuantitySelected);
    EXPECT_FALSE(outcome.Added);
    EXPECT_EQ(shipping.num_marks_to_print, 0);

    // Exactly what remains is accepted, and using it up takes A1 out of the drop-down.
    outcome = entry.AddMarkAndQuantity(DropDownIndex("A1"), "A1", "3");
    EXPECT_TRUE(outcome.Added);
    EXPECT_TRUE(outcome.Message.empty());
    EXPECT_TRUE(outcome.ClearFields);
    EXPECT_EQ(entry.DropDown, std::vector<std::string>{"B1"});
    EXPECT_EQ(Status("A1")->Available, 0); // still listed: fully-shipped marks are not hidden
    EXPECT_EQ(entry.TicketRows, (std::vector<TTicketRow>{{"A1", "3"}}));
    EXPECT_EQ(shipping.num_marks_to_print, 1);
    EXPECT_EQ(shipping.mark_index[1], 1);
    EXPECT_EQ(shipping.ticket_quantity[1], 3);
    EXPECT_EQ(entry.AssembliesShipping, 3);

    // A1 is no longer offered: typing it names a fully-shipped mark.
    outcome = entry.AddMarkAndQuantity(-1, "A1", "1");
    // The index is -1 here just as for an unknown mark, so the typed text must be looked up in the
    // job to tell "fully shipped" from "does not exist".
    EXPECT_EQ(outcome.Message,
              "Piece mark A1 is already fully shipped.  No further items can be shipped for this mark.");
    EXPECT_EQ(entry.QuantityLimitLabel(-1, "A1"), "(0 available to ship)");
    EXPECT_EQ(entry.StatusRowPickRefusal(0), MarkAlreadyFullyShippedStatusMessage);
    // A pick off the list (none selected, or past its end) refuses nothing.
    EXPECT_EQ(entry.StatusRowPickRefusal(-1), "");
    // The size is one past the last row, the first index that must not be looked up.
    EXPECT_EQ(entry.StatusRowPickRefusal(static_cast<int>(entry.StatusRows.size())), "");
}

// With a single item left the range would read 1..1, so a message of its own replaces it. The
// table then covers each refusal of the mark or the quantity, with the field that gets the focus.
TEST_F(ShippingTicketEntryTest, RefusalsOfTheMarkAndTheQuantity) {
    Start("type=23|mark=A1|qty=1|camber=1\ntype=23|mark=B1|qty=12|camber=1\n");
    // Looked up once and kept: no add in this test succeeds, so the drop-down does not move.
    const int a1 = DropDownIndex("A1");
    // One value on either side of the only valid quantity.
    for (const char *quantity : {"0", "2"}) {
        const TEntryOutcome outcome = entry.AddMarkAndQuantity(a1, "A1", quantity);
        EXPECT_EQ(outcome.Message, "Only (1) item remains to ship for this mark, so 1 is the only valid number that "
                                   "can be specified as the quantity.")
            << quantity;
    }
    // One refused entry: what is typed, the message expected and the field the user is sent back
    // to.
    struct Case {
        int dropDown;
        std::string mark, quantity, message;
        TEntryFocus focus;
    };
    // A mark of blanks counts as blank, not as unknown. An empty quantity is told apart from one
    // that is no whole number, and a fraction is refused, not rounded.
    const std::vector<Case> cases = {
        {-1, "Z9", "1",
         "Piece mark Z9 does not exist in the material list.  Type another mark, or select an entry from the "
         "drop-down list.",
         TEntryFocus::Marks},
        {-1, "  ", "1", BlankMarkAddMessage, TEntryFocus::Marks},
        {a1, "A1", "", QuantityBlankMessage, TEntryFocus::QuantitySelected},
        {a1, "A1", "1.5", QuantityNotWholeNumberMessage, TEntryFocus::QuantitySelected},
        {a1, "A1", "x", QuantityNotWholeNumberMessage, TEntryFocus::QuantitySelected},
    };
    for (const Case &c : cases) {
        const TEntryOutcome outcome = entry.AddMarkAndQuantity(c.dropDown, c.mark, c.quantity);
        EXPECT_EQ(outcome.Message, c.message) << c.mark << " " << c.quantity;
        EXPECT_EQ(outcome.Focus, c.focus) << c.mark << " " << c.quantity;
        EXPECT_FALSE(outcome.Added);
    }
    EXPECT_EQ(entry.QuantityLimitLabel(-1, "Z9"), "No such mark in job!");
    EXPECT_EQ(entry.QuantityLimitLabel(-1, ""), "Mark is blank!");
    // Small counts stand in parentheses, and 1 takes the singular verb; 12 stands without them.
    EXPECT_EQ(QuantityLimitText(1), "(1) remains to ship");
    EXPECT_EQ(QuantityLimitText(3), "(3) remain to ship");
    EXPECT_EQ(QuantityLimitText(12), "12 remain to ship");
    EXPECT_EQ(entry.QuantityLimitLabel(DropDownIndex("B1"), "B1"), "12 remain to ship");
}

// The limit is on the number of shipments, apart from the quantity left. A mark at the limit is
// refused on its own and also blocks shipping the balance of the whole job.
TEST_F(ShippingTicketEntryTest, AMarkShippedSeventyFiveTimesIsRefused) {
    std::string history;
    // Months of 28 days keep each date valid. Shipment 75 gives 74 / 28 = 2 and 74 % 28 = 18, so
    // March 19, which is still ahead of B1's ticket in April.
    for (int day = 1; day <= 75; ++day)
        history += TicketBlock(2018, 1 + (day - 1) / 28, 1 + (day - 1) % 28, {{"A1", 1}});
    history += TicketBlock(2018, 4, 1, {{"B1", 4}});
    Start("type=23|mark=A1|qty=100|camber=1\ntype=23|mark=B1|qty=10|camber=1\n", history);
    // All 75 of A1's slots count, and nothing of the next mark's.
    ASSERT_NE(Status("A1"), nullptr);
    // 100 less 75 shipments of 1. Since 25 are still left, the refusal below can come only from
    // the number of shipments. Counting B1's 4 as well would give 21.
    EXPECT_EQ(Status("A1")->Available, 25);
    EXPECT_EQ(Status("B1")->Available, 6);
    EXPECT_EQ(entry.AddMarkAndQuantity(DropDownIndex("A1"), "A1", "1").Message,
              "Each major mark can be shipped a maximum of 75 times, and A1 has already reached that limit.  This "
              "mark cannot be shipped again.");
    EXPECT_EQ(entry.PlanShipBalance("Ship Balance of Job").Refusal,
              "Each major mark can be shipped a maximum of 75 times, and A1 has already reached that limit.  This "
              "mark cannot be shipped again, and the \"Ship Balance of Job\" function must be canceled.");
    // A refused plan and a refused add both leave the ticket without lines.
    EXPECT_EQ(shipping.num_marks_to_print, 0);

    // Shipped 74 times, it may go once more.
    history.clear();
    // One shipment fewer leaves a single slot free, so this is the last count at which both calls
    // must go through.
    for (int day = 1; day <= 74; ++day)
        history += TicketBlock(2018, 1 + (day - 1) / 28, 1 + (day - 1) % 28, {{"A1", 1}});
    Start("type=23|mark=A1|qty=100|camber=1\n", history);
    EXPECT_EQ(entry.PlanShipBalance("Ship Balance of Job").Refusal, "");
    EXPECT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("A1"), "A1", "1").Added);
}

// Major marks A1, B1 and C1 with a plate between; their file missing, cut inside B1's
// record, zero-filled or unopenable. Each read, done twice, lists the marks read after one
// message and leaves the file as it is.
TEST_F(ShippingTicketEntryTest, EachDamagedItemFileListsTheSameMarksTwiceAndStaysAsItIs) {
    // The three type 23 lines are kept in this file and the plate P1 in another, which is why P1
    // can still be read when this one is missing or cannot be opened.
    const std::string misc = MaterialTypeFileName(mtMiscItem, job.dataRoot, 1, 7);
    // A kind of damage, the marks still listed after it and the one message it gives.
    struct Case {
        test::ItemFileDamage damage;
        std::vector<std::string> marks;
        std::string message;
    };
    // In the cut file A1 is whole and enough of B1 is left to name it, so both are listed along
    // with the plate, while C1 is lost.
    const Case cases[] = {
        {test::ItemFileDamage::Missing, {"P1"}, test::MissingText("Miscellaneous Items", misc, "3 lines")},
        {test::ItemFileDamage::CutShort,
         {"A1", "P1", "B1"},
         test::DamagedRecordText("Miscellaneous Items", "B1", misc)},
        // The first line, a placeholder, has no major mark: the ticket is refused.
        {test::ItemFileDamage::ZeroFilled, {}, test::DamagedRecordText("Miscellaneous Items", "", misc)},
        {test::ItemFileDamage::Unreadable,
         {"P1"},
         test::UnreadableText("Miscellaneous Items", misc, "3 lines")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(test::DamageName(c.damage));
        // Written afresh for each case, since the case before left the file damaged.
        job.WriteJob("type=23|mark=A1|qty=1|camber=1\ntype=10|mark=P1|qty=1|d1=8|d2=3000|len=480\n"
                     "type=23|mark=B1|qty=1|camber=1\ntype=23|mark=C1|qty=1|camber=1\n");
        // Past the count, A1's record (its size from its header bytes), B1's header and mark.
        const std::string bytes = ReadAllBytes(misc);
        // The first two bytes are the count, so A1's header is bytes 2 and 3. The casts matter
        // because plain char may be signed, and a byte of 128 or more would otherwise arrive
        // negative.
        const auto header =
            ItemRecordHeaderOf(static_cast<unsigned char>(bytes[2]), static_cast<unsigned char>(bytes[3]));
        // Skips the 2 count bytes and the whole of A1's record, then keeps 4 bytes of B1's. The
        // record size is worked out from the header, so the cut follows the record if its length
        // changes.
        const std::size_t cutAt = 2 + std::size_t(ItemRecordSize(mtMiscItem, header)) + 4;
        // New for each case, so that a refusal set up for one does not carry over to the next. The
        // same object goes to the damaging step and to the read.
        test::RefusingPolicy refusing;
        // Holds the file's content after the damage, to compare with after each read.
        const std::string onDisk = test::DamageItemFile(misc, c.damage, cutAt, refusing);
        for (int read = 1; read <= 2; ++read) {
            // Without this the second read would be checked against the messages of both reads.
            job.prompt->records.clear();
            const bool noFirstMark =
                ReadEntireJob(shipping, 2, false, true, false, *job.prompt, refusing).FirstItemNotMajorMark;
            EXPECT_EQ(noFirstMark, c.damage == test::ItemFileDamage::ZeroFilled);
            // Comparing the whole list also proves that there is just one error, not one for each
            // of the three lines in the file.
            EXPECT_EQ(job.prompt->Texts(PromptKind::Error), std::vector<std::string>{c.message}) << read;
            std::vector<std::string> marks;
            // The list counts from 1, and its marks are padded with blanks, hence the trim before
            // comparing.
            for (int k = 1; k <= shipping.num_main_marks; ++k)
                marks.push_back(TrimBlanks(MajorMarkText(shipping.shipping_ticket_info[k])));
            EXPECT_EQ(marks, c.marks) << read;
            // A missing file has no content to compare.
            if (c.damage != test::ItemFileDamage::Missing) {
                EXPECT_EQ(ReadAllBytes(misc), onDisk);
            }
            EXPECT_FALSE(std::filesystem::exists(misc + ".Damaged"));
        }
    }
}

TEST_F(ShippingTicketEntryTest, TheMajorMarkListAndItsRefusals) {
    // A mark in lower case belongs to a detail item, so b1 in first place means that the job does
    // not open with a major mark, even though A1 follows.
    Start("type=23|mark=b1|qty=1|camber=1\ntype=23|mark=A1|qty=1|camber=1\n");
    EXPECT_TRUE(result.FirstItemNotMajorMark);
    EXPECT_EQ(MajorMarkListRefusal(result),
              "The first material item does not contain a major piece mark.  Your request to print this Shipping "
              "Ticket has been canceled.");

    // A first line with no mark at all is refused in the same way.
    job.WriteJob("type=23|qty=1|camber=1\n");
    EXPECT_TRUE(ReadEntireJob(shipping, 2, false, true, false, *job.prompt).FirstItemNotMajorMark);

    // Without this file the job counts as empty, which has a message of its own.
    std::filesystem::remove(UnsortFileName(job.dataRoot, 1, 7));
    const TMajorMarkListResult empty = ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    EXPECT_TRUE(empty.JobIsEmpty);
    EXPECT_EQ(MajorMarkListRefusal(empty), EmptyJobTicketMessage);

    // A job holds at most 7,500 major marks; the 7,501st refuses the ticket.
    std::string marks;
    for (int k = 1; k <= 7500; ++k)
        marks += "type=23|mark=A" + std::to_string(k) + "|qty=1|camber=1\n";
    job.WriteJob(marks);
    // 7,500 is the last count accepted; one more line, further down, sets the flag.
    EXPECT_FALSE(ReadEntireJob(shipping, 2, false, true, false, *job.prompt).TooManyMajorMarks);
    EXPECT_EQ(shipping.num_main_marks, 7500);
    TMaterialItem extra;
    extra.MaterialType = mtMiscItem;
    extra.PieceMark = "B1";
    // Adding to a full list throws and leaves the count alone, so a caller that did not check the
    // limit cannot run past the arrays.
    EXPECT_THROW(AddMajorMarkEntry(shipping, extra), TwkError); // the list itself holds no more
    EXPECT_EQ(shipping.num_main_marks, 7500);
    job.WriteJob(marks + "type=23|mark=B1|qty=1|camber=1\n");
    EXPECT_TRUE(ReadEntireJob(shipping, 2, false, true, false, *job.prompt).TooManyMajorMarks);

    // Both flags are set to fix which comes first: the message about too many marks wins over the
    // one about the first item.
    TMajorMarkListResult tooMany;
    tooMany.TooManyMajorMarks = true;
    tooMany.FirstItemNotMajorMark = true;
    EXPECT_EQ(MajorMarkListRefusal(tooMany),
              "Tarnwick cannot process jobs containing more than 7500 major piece marks, and this job exeeds that "
              "limit.\r\n\r\nThe Shipping Ticket must be canceled.");
}

TEST_F(ShippingTicketEntryTest, DetailQuantitiesMustBeWholeMultiplesOfTheMark) {
    // Detail lines count toward the major mark above them. For A1, 6 is not a multiple of 4, so it
    // is bad; for B1, 8 is 2 x 4, so it is good.
    job.WriteJob("type=23|mark=A1|qty=4|camber=1\ntype=23|mark=a1|qty=6|camber=1\n"
                 "type=23|mark=B1|qty=4|camber=1\ntype=23|mark=b1|qty=8|camber=1\n"
                 // A mark of quantity 0 has no multiples: its assembly is bad, never divided by.
                 "type=23|mark=C1|qty=0|camber=1\n");
    const TMajorMarkListResult read = ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    EXPECT_TRUE(read.BadDetailItemQuantity);
    EXPECT_EQ(MarksWithBadDetailItemQuantities(shipping),
              (std::vector<std::string>{"A1                 ", "C1                 "}));
    // C1 is mark 3 and has quantity 0. Its weight each comes out as zero rather than as a division
    // by zero.
    EXPECT_EQ(entry.LbsEachText(3), "0.00");

    job.WriteJob("type=23|mark=A1|qty=4|camber=1\ntype=23|mark=a1|qty=8|camber=1\n");
    EXPECT_FALSE(ReadEntireJob(shipping, 2, false, true, false, *job.prompt).BadDetailItemQuantity);
    EXPECT_TRUE(MarksWithBadDetailItemQuantities(shipping).empty());
}

TEST_F(ShippingTicketEntryTest, DuplicatedMarksAreListedOnceInOrderOfFirstAppearance) {
    job.WriteJob("type=23|mark=A1|qty=1|camber=1\ntype=23|mark=B1|qty=1|camber=1\n"
                 "type=23|mark=A1|qty=1|camber=1\ntype=23|mark=A1|qty=1|camber=1\n");
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    EXPECT_EQ(DuplicatedMajorMarks(shipping), std::vector<std::string>{"A1                 "});
    // The job's last mark counts too.
    job.WriteJob("type=23|mark=A1|qty=1|camber=1\ntype=23|mark=C1|qty=1|camber=1\n"
                 "type=23|mark=B1|qty=1|camber=1\ntype=23|mark=C1|qty=1|camber=1\n");
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    EXPECT_EQ(DuplicatedMajorMarks(shipping), std::vector<std::string>{"C1                 "});
    // Case tells the two apart: a1 is a detail of A1, not a second A1.
    job.WriteJob("type=23|mark=A1|qty=1|camber=1\ntype=23|mark=a1|qty=1|camber=1\n");
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    EXPECT_TRUE(DuplicatedMajorMarks(shipping).empty());
}

TEST_F(ShippingTicketEntryTest, AnAssemblyWeighsItsItemsAndShipsItsShare) {
    // 1.63 lb of W12x26 (4/16 in long, 3 pieces) and 3 gussets of 332.79 lb: 1,000 lb in all.
    Start("type=24|mark=A1|qty=3|rem=Frame|camber=1\n"
          "type=1|mark=a1|qty=3|d1=1200|d2=260|len=4\n"
          "type=23|mark=a2|qty=3|rem=Gusset                  033279|camber=1\n");
    ASSERT_EQ(shipping.num_main_marks, 1);
    // 3 x 26 / 48 is 1.625 lb, which enters as 1.63, and 3 x 332.79 is 998.37. The sum is 1,000
    // only because the beam's weight is rounded to hundredths first; unrounded it would be
    // 999.995, far outside the tolerance.
    EXPECT_NEAR(shipping.shipping_ticket_info[1].weight_of_all, 1000.0, 1e-9);
    // 4.08 sq ft per foot of W12x26 over 3 x 1/48 ft; the gussets have no surface of their own.
    EXPECT_NEAR(shipping.shipping_ticket_info[1].area_of_all, 0.255, 1e-9);
    // Two of the three lines carry a text in `rem`, but only one description is counted for the
    // assembly, and its index points to that one.
    EXPECT_EQ(shipping.num_misc_or_main_desc, 1);
    EXPECT_EQ(shipping.shipping_ticket_info[1].index_of_misc_or_main_desc, 1);
    EXPECT_EQ(Status("A1")->LbsEach, "333.33");
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("A1"), "A1", "2").Added);
    // The share is taken from the whole, 1,000 x 2 / 3 = 666.67. Doubling the rounded weight each
    // would give 666.66.
    EXPECT_DOUBLE_EQ(entry.TruckWeight, 666.67);
    EXPECT_EQ(entry.TruckWeightText(), "666.67");
    // Rows are given by their 0-based place in TicketRows, as a list, so that several can go at
    // once.
    entry.DeleteTicketRows({0});
    EXPECT_EQ(entry.TruckWeight, 0.0);
    EXPECT_EQ(entry.AssembliesShipping, 0);
    EXPECT_EQ(entry.DropDown, std::vector<std::string>{"A1"}); // offered all along, and once
}

TEST_F(ShippingTicketEntryTest, RetrievingATicketTakesItOffTheHistory) {
    const std::string items = "type=23|mark=A1|qty=10|camber=1\n";
    TTicketSpecificInformation texts;
    texts.Contract = "C-77";
    const std::string history =
        TicketBlock(2018, 6, 1, {{"A1", 3}}) + TicketBlock(2018, 6, 15, {{"A1", 5}}, "C-77");
    Start(items, history);
    EXPECT_EQ(shipping.num_shipment_dates, 2);
    // Both tickets count as shipped: 10 - 3 - 5.
    EXPECT_EQ(Status("A1")->Available, 2); // a new ticket

    Start(items, history);
    EXPECT_TRUE(Retrieve(2).empty());
    EXPECT_EQ(entry.TicketRows, (std::vector<TTicketRow>{{"A1", "5"}}));
    EXPECT_EQ(Status("A1")->Available, 2); // 10 - 3 shipped - 5 on the ticket
    EXPECT_EQ(entry.AssembliesShipping, 5);
    EXPECT_EQ(shipping.ticket_specific_information.Contract, "C-77");
    // The 5 of the retrieved ticket leave the history and the 3 of the earlier one stay. If they
    // stayed in both places A1 would be counted as 10 - 8 - 5, or -3.
    EXPECT_EQ(shipping.quantity_history[1][0], 3);
    EXPECT_EQ(shipping.quantity_history[1][1], 0);
}

// A1 cut down to 4 after 4 and then 2 were shipped: with the second ticket retrieved none
// is left (4 - 4 - 2 on it), and taking its line off leaves 0, so A1 is not offered.
TEST_F(ShippingTicketEntryTest, ALineTakenOffAnOvershippedMarkDoesNotOfferIt) {
    Start("type=23|mark=A1|qty=4|camber=1\ntype=23|mark=B1|qty=2|camber=1\n",
          TicketBlock(2018, 6, 1, {{"A1", 4}}) + TicketBlock(2018, 6, 15, {{"A1", 2}}));
    Retrieve(2);
    // The count may fall below zero and is shown as it is, not raised to 0. Only a mark with more
    // than 0 left is offered.
    EXPECT_EQ(Status("A1")->Available, -2);
    EXPECT_EQ(entry.DropDown, std::vector<std::string>{"B1"});
    entry.DeleteTicketRows({0});
    EXPECT_EQ(Status("A1")->Available, 0);
    EXPECT_EQ(entry.DropDown, std::vector<std::string>{"B1"});
}

TEST_F(ShippingTicketEntryTest, TakingATicketOffNeverWalksPastSlotOne) {
    Start("type=23|mark=A1|qty=10|camber=1\n", TicketBlock(2018, 6, 1, {{"A1", 3}}));
    // The ticket is set up by hand, so that it can ask for more than was ever shipped.
    shipping.num_marks_to_print = 1;
    shipping.mark_index[1] = 1;
    shipping.ticket_quantity[1] = 5; // more than the history holds
    TakeTicketOffHistory(shipping);
    // Taking 5 off a history of 3 stops at 0 in the first slot: it neither goes negative nor steps
    // before the slot.
    EXPECT_EQ(shipping.quantity_history[1][0], 0);
    // Slot 75 in use: the walk starts there.
    shipping.quantity_history[1].fill(2);
    // The 3 come off from the newest slot back: 2 from index 74, 1 from index 73, and index 72
    // keeps its 2.
    shipping.ticket_quantity[1] = 3;
    TakeTicketOffHistory(shipping);
    EXPECT_EQ(shipping.quantity_history[1][74], 0);
    EXPECT_EQ(shipping.quantity_history[1][73], 1);
    EXPECT_EQ(shipping.quantity_history[1][72], 2);
}

TEST_F(ShippingTicketEntryTest, ARetrievedLineOfAMarkTheJobLacksIsLeftOff) {
    // The unknown mark comes first on the ticket, so dropping it has to move A1's line up.
    Start("type=23|mark=A1|qty=10|camber=1\n", TicketBlock(2018, 6, 1, {{"Z9", 2}, {"A1", 4}}));
    EXPECT_EQ(job.prompt->Texts(PromptKind::Error).size(), 1u); // the history's own warning about Z9
    EXPECT_EQ(Retrieve(1), std::vector<std::string>{RetrievedLineNotInJobMessage(1)});
    EXPECT_EQ(shipping.num_marks_to_print, 1);
    EXPECT_EQ(shipping.mark_index[1], 1);
    EXPECT_EQ(shipping.ticket_quantity[1], 4);
    // The lines close up without a gap, and the slot after the last one is left at 0.
    EXPECT_EQ(shipping.mark_index[2], 0);
    EXPECT_EQ(entry.TicketRows, (std::vector<TTicketRow>{{"A1", "4"}}));
}

TEST_F(ShippingTicketEntryTest, AnUnreadableHistoryIsReportedNotRaised) {
    job.WriteJob("type=23|mark=A1|qty=10|camber=1\n");
    // The first 100 bytes of a ticket block, so the read runs out of data inside it. The call must
    // return false instead of throwing.
    WriteHistory(TicketBlock(2018, 6, 1, {{"A1", 3}}).substr(0, 100));
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    EXPECT_FALSE(ReadTicketEntryHistory(shipping, *job.prompt));
    // This block is whole, so only its date can make the read fail.
    WriteHistory(TicketBlock(2018, 2, 30, {{"A1", 3}})); // no such date
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    EXPECT_FALSE(ReadTicketEntryHistory(shipping, *job.prompt));
}

// A ticket of 7,500 lines, the most it holds, loses a line like any other.
TEST_F(ShippingTicketEntryTest, AFullTicketLosesALine) {
    Start("type=23|mark=A1|qty=7500|camber=1\n");
    // A1 is the job's only mark and keeps place 0 in the drop-down until the last add uses up its
    // 7,500, so the index need not be looked up again.
    for (int line = 1; line <= MaxMajorMarks; ++line)
        ASSERT_TRUE(entry.AddMarkAndQuantity(0, "A1", "1").Added) << line;
    EXPECT_TRUE(entry.DropDown.empty());
    entry.DeleteTicketRows({0});
    EXPECT_EQ(shipping.num_marks_to_print, MaxMajorMarks - 1);
    EXPECT_EQ(entry.TicketRows.size(), static_cast<std::size_t>(MaxMajorMarks - 1));
    // The lines below the deleted one move up by one. With the ticket full, the last slot has
    // nothing after it to take over and must be cleared.
    EXPECT_EQ(shipping.mark_index[MaxMajorMarks - 1], 1);
    EXPECT_EQ(shipping.mark_index[MaxMajorMarks], 0);
    EXPECT_EQ(Status("A1")->Available, 1);
    EXPECT_EQ(entry.DropDown, std::vector<std::string>{"A1"});
}

// Marks with none left to ship (none, or fewer than none) are hidden from the start.
TEST_F(ShippingTicketEntryTest, HiddenFromTheStartAreMarksWithNoneLeft) {
    const std::string items = "type=23|mark=A1|qty=3|camber=1\ntype=23|mark=B1|qty=2|camber=1\n"
                              "type=23|mark=C1|qty=2|camber=1\n";
    // Leaves A1 with 3 - 3 = 0, B1 with 2 - 3 = -1 and C1 with 2 - 1 = 1.
    const std::string history = TicketBlock(2018, 6, 1, {{"A1", 3}, {"B1", 3}, {"C1", 1}});
    for (const bool hide : {false, true}) {
        // Set before Start, since loading the status rows is what applies it.
        entry.HideFullyShipped = hide;
        Start(items, history);
        std::vector<std::string> marks;
        for (const TMarkStatusRow &row : entry.StatusRows)
            marks.push_back(row.Mark);
        const std::vector<std::string> expected =
            hide ? std::vector<std::string>{"C1"} : std::vector<std::string>{"A1", "B1", "C1"};
        EXPECT_EQ(marks, expected) << hide;
    }
}

// A ticket emptied line by line weighs nothing, whatever the sums of its lines left behind.
TEST_F(ShippingTicketEntryTest, AnEmptiedTicketWeighsNothing) {
    // The digits that end `rem` are the weight in hundredths of a pound: 0.10 and 0.20 here.
    Start("type=23|mark=A1|qty=1|rem=Clip                    000010|camber=1\n"
          "type=23|mark=B1|qty=1|rem=Clip                    000020|camber=1\n");
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("A1"), "A1", "1").Added);
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("B1"), "B1", "1").Added);
    EXPECT_EQ(entry.TruckWeightText(), "0.30");
    // In doubles, 0.1 + 0.2 - 0.2 - 0.1 leaves a remainder of about 3e-17. The exact comparison
    // with 0.0 below passes only if an empty ticket has its weight set to zero rather than
    // subtracted down.
    entry.DeleteTicketRows({1});
    entry.DeleteTicketRows({0});
    EXPECT_EQ(entry.AssembliesShipping, 0);
    EXPECT_EQ(entry.TruckWeight, 0.0);
}

TEST_F(ShippingTicketEntryTest, ShipBalanceAsksFromSixMarksOn) {
    std::string items;
    for (int mark = 1; mark <= 6; ++mark)
        items += "type=23|mark=M" + std::to_string(mark) + "|qty=2|rem=Clip                    000100|camber=1\n";
    Start(items);
    // Puts all of M6 on the ticket, which leaves five marks: the largest number added without
    // asking.
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("M6"), "M6", "2").Added);
    TShipBalancePlan plan = entry.PlanShipBalance("Ship Balance of Job");
    EXPECT_TRUE(plan.Refusal.empty());
    EXPECT_FALSE(plan.Ask);
    EXPECT_EQ(plan.Marks, 5);
    entry.ShipBalance(plan); // M6, none left of it, gets no second line
    EXPECT_EQ(shipping.num_marks_to_print, 6);
    EXPECT_EQ(entry.TicketRows.size(), 6u);

    Start(items);
    plan = entry.PlanShipBalance("Ship Balance of Job");
    // All six are left now, so the plan asks. Its figures are 6 marks x 2 pieces = 12 items, at
    // 1.00 lb each.
    EXPECT_TRUE(plan.Ask);
    EXPECT_EQ(plan.Question, "The 6 remaining major marks will be added to this shipping ticket.  There are 12 items "
                             "weighing a total of 12.00 lbs.\r\n\r\nDo you want to proceed with adding all of these "
                             "items to the ticket?");
    // ShipBalance carries out the plan without putting the question itself. Whoever calls it has
    // to check Refusal and Ask first.
    entry.ShipBalance(plan);
    EXPECT_EQ(shipping.num_marks_to_print, 6);
    EXPECT_EQ(entry.TicketRows.front(), (TTicketRow{"M1", "2"}));
    EXPECT_TRUE(entry.DropDown.empty());
    for (const TMarkStatusRow &row : entry.StatusRows)
        EXPECT_EQ(row.Available, 0);
    EXPECT_EQ(entry.AssembliesShipping, 12);
    EXPECT_DOUBLE_EQ(entry.TruckWeight, 12.0);

    // The rows and the line count are set by hand to reach the limit without adding thousands of
    // lines. The plan needs one line for each mark with something left, here two.
    entry.StatusRows = {{"M1", 1, "1.00"}, {"M2", 1, "1.00"}};
    shipping.num_marks_to_print = MaxMajorMarks - 2; // two more lines make exactly the most a ticket holds
    EXPECT_EQ(entry.PlanShipBalance("Ship Balance of Job").Refusal, "");
    // 7,499 lines and two more make 7,501, one over the most a ticket holds.
    shipping.num_marks_to_print = MaxMajorMarks - 1;
    EXPECT_EQ(entry.PlanShipBalance("Ship Balance of Job").Refusal,
              "A shipping ticket can contain a maximum of 7500 lines, and this ticket would exceed this limit if the "
              "\"Ship Balance of Job\" function were carried out.  This function must be canceled.");
}

TEST_F(ShippingTicketEntryTest, DeletingAHiddenMarksLineBringsItBackInItsPlace) {
    // A weight of zero, so the status rows compared below read "0.00".
    const std::string weightless = "|rem=Clip                    000000|camber=1\n";
    Start("type=23|mark=A10|qty=2" + weightless + "type=23|mark=A2|qty=1" + weightless + "type=23|mark=B1|qty=1" +
          weightless);
    // The digits sort as a number, which puts A2 before A10 although the job lists A10 first.
    EXPECT_EQ(entry.DropDown, (std::vector<std::string>{"A2", "A10", "B1"}));
    entry.SetHideFullyShipped(true);
    // With hiding on, using up a mark removes it from the status rows as well as from the
    // drop-down.
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("A2"), "A2", "1").Added);
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("B1"), "B1", "1").Added);
    EXPECT_EQ(entry.DropDown, std::vector<std::string>{"A10"});
    EXPECT_EQ(entry.StatusRows.size(), 1u);

    // Row 0 is A2's line. The mark must go back in front of A10, in sorted order, not at the end
    // of the lists.
    entry.DeleteTicketRows({0});
    EXPECT_EQ(entry.DropDown, (std::vector<std::string>{"A2", "A10"}));
    ASSERT_EQ(entry.StatusRows.size(), 2u);
    EXPECT_EQ(entry.StatusRows[0], (TMarkStatusRow{"A2", 1, "0.00"}));
    EXPECT_EQ(entry.TicketRows, (std::vector<TTicketRow>{{"B1", "1"}}));
    EXPECT_EQ(shipping.num_marks_to_print, 1);
    EXPECT_EQ(shipping.mark_index[1], 3);
    EXPECT_EQ(shipping.mark_index[2], 0);

    entry.SetHideFullyShipped(false);
    // Turning hiding off brings B1 back with 0 left, so a hidden mark is not lost.
    EXPECT_EQ(entry.StatusRows.size(), 3u);
    EXPECT_EQ(entry.StatusRows[2], (TMarkStatusRow{"B1", 0, "0.00"}));
    entry.SetHideFullyShipped(true); // none left of B1: hidden again
    ASSERT_EQ(entry.StatusRows.size(), 2u);
    EXPECT_EQ(entry.StatusRows[1].Mark, "A10");
    EXPECT_EQ(DeleteLinesQuestion,
              std::string("Are you sure you want to delete the selected marks and quantities from the Shipping "
                          "Ticket?"));
}

// A01 and A1 sort alike: they keep the job's order, and a line of A1 deleted brings it back
// after A01.
TEST_F(ShippingTicketEntryTest, MarksThatSortAlikeKeepTheJobsOrder) {
    const std::string weightless = "|rem=Clip                    000000|camber=1\n";
    Start("type=23|mark=A01|qty=1" + weightless + "type=23|mark=A1|qty=1" + weightless + "type=23|mark=B1|qty=1" +
          weightless);
    EXPECT_EQ(entry.DropDown, (std::vector<std::string>{"A01", "A1", "B1"}));
    // Hiding makes A1 leave the status rows too, so both lists have to find its place again when
    // the line is deleted.
    entry.SetHideFullyShipped(true);
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("A1"), "A1", "1").Added);
    EXPECT_EQ(entry.DropDown, (std::vector<std::string>{"A01", "B1"}));
    entry.DeleteTicketRows({0});
    EXPECT_EQ(entry.DropDown, (std::vector<std::string>{"A01", "A1", "B1"}));
    ASSERT_EQ(entry.StatusRows.size(), 3u);
    EXPECT_EQ(entry.StatusRows[1].Mark, "A1");
}

TEST_F(ShippingTicketEntryTest, MovingALine) {
    Start("type=23|mark=A1|qty=1|camber=1\ntype=23|mark=B1|qty=1|camber=1\n");
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("A1"), "A1", "1").Added);
    // The arguments are the direction (true for up), the number of selected rows and the current
    // row, counted from 0. A ticket of one line has its own messages, ahead of those for the top
    // and bottom line.
    EXPECT_EQ(entry.MoveRefusal(true, 1, 0), OnlyLineCannotMoveUpMessage);
    EXPECT_EQ(entry.MoveRefusal(false, 1, 0), OnlyLineCannotMoveDownMessage);
    // Nothing selected, or no line current: nothing to refuse.
    EXPECT_EQ(entry.MoveRefusal(true, 0, 0), "");
    EXPECT_EQ(entry.MoveRefusal(true, 1, -1), "");
    ASSERT_TRUE(entry.AddMarkAndQuantity(DropDownIndex("B1"), "B1", "1").Added);
    EXPECT_EQ(entry.MoveRefusal(true, 2, 0), MoveNeedsSingleSelectionMessage);
    EXPECT_EQ(entry.MoveRefusal(true, 1, 0), TopLineCannotMoveUpMessage);
    EXPECT_EQ(entry.MoveRefusal(false, 1, 1), BottomLineCannotMoveDownMessage);
    EXPECT_EQ(entry.MoveRefusal(true, 1, 1), "");
    // Returns the row where the line now stands, so that the caller can keep it selected.
    EXPECT_EQ(entry.MoveTicketRow(1, true), 0);
    EXPECT_EQ(entry.TicketRows, (std::vector<TTicketRow>{{"B1", "1"}, {"A1", "1"}}));
    // The array behind the rows has to swap along with them, or the ticket would show one mark and
    // ship another.
    EXPECT_EQ(shipping.mark_index[1], 2);
    EXPECT_EQ(shipping.mark_index[2], 1);
    // A move off either end, or of a line past the last, leaves the lines as they stand.
    for (const auto &[row, up] : {std::pair{0, true}, {1, false}, {2, true}, {-1, false}})
        EXPECT_EQ(entry.MoveTicketRow(row, up), row) << row;
    EXPECT_EQ(entry.TicketRows, (std::vector<TTicketRow>{{"B1", "1"}, {"A1", "1"}}));
    EXPECT_EQ(shipping.mark_index[1], 2);
}

TEST_F(ShippingTicketEntryTest, DoneTextsAndTheRetrievedTicketsSettings) {
    job.WriteJob("type=23|mark=A1|qty=10|camber=1\n");
    WriteHistory(TicketBlock(2018, 6, 21, {{"A1", 3}}, "Contract 9"));
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    ASSERT_TRUE(ReadTicketEntryHistory(shipping, *job.prompt));
    shipping.retrieving_existing_ticket = true;
    shipping.ticket_num_to_retrieve = 1;
    std::vector<std::string> notes;
    entry.RetrieveTicket(notes, *job.prompt);
    TPrintoutInfo entrySettings;
    // The contract goes to two places: the settings passed in and the stored file, which is read
    // back below on its own.
    StoreRetrievedTicketSettings(shipping, entrySettings, *job.prompt);
    TPrintoutInfo stored;
    ReadPrintoutInfo(PrintInfoFileNameForCombo(job.slot), stored, false, job.userSettings.UserSettingsFolder,
                     job.dataRoot);
    EXPECT_EQ(stored.Contract, "Contract 9");
    EXPECT_EQ(entrySettings.Contract, "Contract 9");
    EXPECT_EQ(shipping.shipment_date, (TDateRecord{2018, 6, 21}));
    EXPECT_EQ(HistoryDateText(shipping.shipment_date), "6/21/2018");

    // The 750th ticket, the last whose date is listed, gives its date as well.
    std::string history;
    // 749 tickets without lines, all on another date, so landing one ticket off would give June
    // 21, 2018 instead of the date expected.
    for (int t = 1; t < 750; ++t)
        history += TicketBlock(2018, 6, 21, {});
    WriteHistory(history + TicketBlock(2019, 3, 4, {{"A1", 1}}));
    ReadEntireJob(shipping, 2, false, true, false, *job.prompt);
    ASSERT_TRUE(ReadTicketEntryHistory(shipping, *job.prompt));
    // `retrieving_existing_ticket` is still set from the first half of this test.
    shipping.ticket_num_to_retrieve = 750;
    entry.RetrieveTicket(notes, *job.prompt);
    StoreRetrievedTicketSettings(shipping, entrySettings, *job.prompt);
    EXPECT_EQ(shipping.shipment_date, (TDateRecord{2019, 3, 4}));

    const std::string question = StoreTicketInHistoryQuestion(true);
    // rfind from position 0 can match only at the very start, so this checks how the text begins.
    EXPECT_EQ(question.rfind("All of the major marks and quantities you have entered can be stored", 0), 0u);
    EXPECT_NE(question.find("\r\n\r\nIn this particular case, you have re-loaded"), std::string::npos);
    // The ending is 36 characters long: 4 for the two line breaks and 32 for the question.
    EXPECT_EQ(question.substr(question.size() - 36), "\r\n\r\nDo you wish for this to be done?");
    // The paragraph about a re-loaded ticket appears only when one was retrieved.
    EXPECT_EQ(StoreTicketInHistoryQuestion(false).find("In this particular case"), std::string::npos);
    // The leading zero of the month gives way to a blank here, while HistoryDateText above drops
    // it.
    EXPECT_EQ(StoredTicketRowText(12, "06/21/2018"), "12)  6/21/2018");
}

} // namespace
} // namespace twk
