#include "estimating/Shipping.h"
#include "HistoryWords.h"
#include "common/SecondUser.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/ShippingHistory.h"
#include "core/Strings2.h"
#include "core/Version.h"
#include "core/Workstation.h"
#include "platform/Prompt.h"

#include <filesystem>

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace twk {
namespace {

TEST(ShippingTest, MarkSchemeStartsNormal) {
    EXPECT_TRUE(TOpenJob{}.normal_mark_scheme);
}

TEST(ShippingTest, IsMajorPieceMarkUnderBothSchemes) {
    struct Case {
        std::string mark;
        bool normal;
        bool major;
    };
    const std::vector<Case> cases = {
        // Normal scheme: an upper-case letter and no lower-case letter.
        {"B12", true, true},
        {"2B1-A", true, true},
        {"AB12", true, true},
        {"12-A", true, true},
        {"b12", true, false},
        {"B12a", true, false},
        {"Ab12", true, false},
        {"aB12", true, false},
        {"123", true, false},
        {"-", true, false},
        {"", true, false},
        {"  ", true, false},
        {"\xC9" "12", true, false}, // an accented capital is not a letter A-Z
        {"\xC9" "B", true, true},
        {"B\xE9", true, true}, // nor is an accented small letter a-z
        // Alternate scheme: the first character is a letter of either case.
        {"b12", false, true},
        {"a", false, true},
        {"Z9", false, true},
        {"1B", false, false},
        {" B", false, false},
        {"", false, false},
        {"\xE9" "1", false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsMajorPieceMark(c.mark, c.normal), c.major) << "'" << c.mark << "' normal=" << c.normal;
}

// A history written elsewhere may hold mark units that Windows-1252 has no byte for: they
// read as '?', never as the byte of the same number.
TEST(ShippingTest, MarkUnitsReadAsWindows1252Bytes) {
    const std::pair<char16_t, char> cases[] = {{u'A', 'A'},      {0x7F, '\x7F'}, {0x80, '?'},  {0x9F, '?'},
                                               {0x20AC, '\x80'}, {0xE9, '\xE9'}, {0x4E2D, '?'}};
    for (const auto &[unit, byte] : cases)
        EXPECT_EQ(MarkUnitToAnsiByte(unit), byte) << int(unit);
}

TEST(ShippingTest, FindStringInListFindsFirstExactEntry) {
    const std::vector<std::string> list = {"B1", "b1", "B1 ", "C2", "B1", "D4"};
    struct Case {
        int n;
        std::string text;
        int index;
        bool found;
    };
    const std::vector<Case> cases = {
        {6, "B1", 1, true},    {6, "b1", 2, true},  {6, "B1 ", 3, true}, {6, "C2", 4, true},
        {6, "D4", 6, true},    {5, "D4", 6, false}, {6, "X", 7, false},  {0, "B1", 1, false},
        {3, "C2", 4, false},
    };
    for (const auto &c : cases) {
        int index = -99;
        bool found = !c.found;
        FindStringInList(c.n, list, c.text, index, found);
        EXPECT_EQ(index, c.index) << c.n << " '" << c.text << "'";
        EXPECT_EQ(found, c.found) << c.n << " '" << c.text << "'";
    }
}

TEST(ShippingTest, FindStringInListRefusesCountBeyondList) {
    const std::vector<std::string> list = {"A", "B"};
    int index = 0;
    bool found = false;
    EXPECT_THROW(FindStringInList(3, list, "C", index, found), TwkError);
}

using test::PutWord;

// One stored ticket of 2018-06-21 with blank texts.
std::string Ticket(const std::vector<std::pair<std::string, int>> &lines) {
    return test::TicketBlock(2018, 6, 21, lines);
}

// A data tree with folder 1's data directory, for job histories.
class ShippedHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(DataFolderPath(root, 1)); }
    test::TempDir dir;
    std::string root = dir.str();
};

TEST_F(ShippedHistoryTest, ShippedMarkListIsDistinctMarksInOrderOfFirstAppearance) {
    TFolderAndJobCombo job;
    job.Folder.Index = 1;
    job.Job.Index = 4;
    int count = -1;
    std::vector<std::string> marks{"stale"};
    ReadShippedMarkList(root, job, count, marks);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(marks.empty());

    const std::string history = Ticket({{"B12", 2}}) + Ticket({{"C1", 1}, {"B12", 3}, {"b12", 1}});
    ASSERT_EQ(history.size(), 5120u);
    test::WriteAllBytes(ShippedHistoryFileName(root, 1, 4), history);
    ReadShippedMarkList(root, job, count, marks);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(marks, (std::vector<std::string>{"B12", "C1", "b12"}));

    // A line count that the rest of the file cannot hold is refused, not read past.
    std::string damaged = Ticket({{"A1", 1}});
    damaged[0] = 9;
    test::WriteAllBytes(ShippedHistoryFileName(root, 1, 4), damaged);
    EXPECT_THROW(ReadShippedMarkList(root, job, count, marks), TwkError);
    test::WriteAllBytes(ShippedHistoryFileName(root, 1, 4), history.substr(0, 2490));
    EXPECT_THROW(ReadShippedMarkList(root, job, count, marks), TwkError);
}

TEST_F(ShippedHistoryTest, ShippedQuantitiesAreSummedPerPaddedMark) {
    TFolderAndJobCombo job;
    job.Folder.Index = 1;
    job.Job.Index = 4;
    test::WriteAllBytes(ShippedHistoryFileName(root, 1, 4),
                        Ticket({{"B12", 2}}) + Ticket({{"C1", 1}, {"B12", 3}, {"b12", 1}}));
    int count = 0;
    std::vector<std::string> marks;
    std::vector<std::int64_t> quantities;
    ReadShippedQuantitiesByMark(root, job, count, marks, quantities);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(marks[0], "B12" + std::string(16, ' '));
    EXPECT_EQ(quantities, (std::vector<std::int64_t>{5, 1, 1}));
    int index = 0;
    bool found = false;
    FindMarkTextInArray(count, marks, "C1", index, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(index, 2);
    FindMarkTextInArray(count, marks, "c1", index, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(index, 4);
}

// ---- The history of the open job: writing, reading into the slots, loading a ticket ----

std::string Word(std::int32_t value) {
    std::string out;
    PutWord(out, value);
    return out;
}

// A stored ticket with its date, blank texts and the given CompleteShipment word.
std::string Block(const std::vector<std::pair<std::string, int>> &lines, int year, int month, int day,
                  std::int32_t completeShipment = 0) {
    std::string block = test::TicketBlock(year, month, day, lines);
    block.replace(block.size() - 4, 4, Word(completeShipment));
    return block;
}

// Histories compared without printing kilobytes of words.
::testing::AssertionResult SameBytes(const std::string &actual, const std::string &expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                         << " expected; first difference at byte " << at;
}

// The open job is job 4 of folder 1, with major marks in job order.
class HistoryOfOpenJobTest : public ShippedHistoryTest {
protected:
    void SetUp() override {
        ShippedHistoryTest::SetUp();
        shipping.DataRoot = root;
        shipping.Job.Folder.Index = 1;
        shipping.Job.Job.Index = 4;
    }
    std::string HistoryName() const { return ShippedHistoryFileName(root, 1, 4); }

    void Marks(const std::vector<std::string> &marks) {
        shipping.num_main_marks = static_cast<int32_t>(marks.size());
        for (int k = 1; k <= shipping.num_main_marks; ++k) {
            info[k] = shipping_ticket_record{};
            info[k].major_mark = ToPieceMarkType(marks[static_cast<std::size_t>(k - 1)] + std::string(19, ' '));
            history[k].fill(0);
        }
    }
    // Writes a ticket of (mark number, quantity) lines.
    void Record(const std::vector<std::pair<int, int>> &lines, bool append, bool replace, int k,
                const std::string &date, const TTicketSpecificInformation &ticket = {}) {
        shipping.num_marks_to_print = static_cast<int32_t>(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            shipping.mark_index[static_cast<int>(i) + 1] = lines[i].first;
            shipping.ticket_quantity[static_cast<int>(i) + 1] = lines[i].second;
        }
        shipping.retrieving_existing_ticket = replace;
        shipping.ticket_num_to_retrieve = k;
        shipping.shipment_date_text = date;
        shipping.ticket_specific_information = ticket;
        RecordShipmentInHistory(shipping, append, prompt);
    }
    void ReadSlots() { ReadProductionControlHistory(shipping, prompt); }
    // Loads stored ticket k: its lines into index and quantity, its texts into read.
    void ReadTicket(int k, int32_t &lines) {
        shipping.ticket_num_to_retrieve = k;
        ReadTicketHistory(shipping, lines, prompt);
    }

    ScriptedPrompt prompt;
    // Megabytes: on the heap.
    std::unique_ptr<TShippingState> state = std::make_unique<TShippingState>();
    TShippingState &shipping = *state;
    ship_tick_rec_array &info = shipping.shipping_ticket_info;
    shipping_history_integer_matrix &history = shipping.quantity_history;
    shipment_date_byte_matrix &years = shipping.shipment_year;
    shipment_date_byte_matrix &months = shipping.shipment_month;
    shipment_date_byte_matrix &days = shipping.shipment_day;
    shipment_date_list &dateTexts = shipping.shipment_dates;
    bool &found = shipping.history_found;
    int32_t &dateCount = shipping.num_shipment_dates;
    ticket_line_array &index = shipping.mark_index;
    ticket_line_array &quantity = shipping.ticket_quantity;
    TTicketSpecificInformation &read = shipping.ticket_specific_information;
};

// A ticket appended, stored anew or replaced while another user holds the job whose lock
// this workstation lost leaves that user's history as it is.
TEST_F(HistoryOfOpenJobTest, ATicketIsRefusedWhileAnotherHoldsTheLostJob) {
    Marks({"A1", "B1"});
    Record({{2, 5}}, false, false, 0, "6/21/2018");
    const std::string before = test::ReadAllBytes(HistoryName());
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 4, lock, prompt));
    ASSERT_EQ(test::ForgetLocksOf(JobLockFileName(root, 1, 4)), 1);
    test::SecondUser other({"lock", QString::fromStdString(root), "1", "4"});
    ASSERT_EQ(other.ReadLine(), "locked");
    for (const auto &[append, replace] : {std::pair{true, false}, std::pair{false, false}, std::pair{false, true}}) {
        try {
            Record({{1, 3}}, append, replace, 1, "12/01/2019");
            ADD_FAILURE() << append << replace;
        } catch (const TwkError &error) {
            EXPECT_EQ(error.message(), LostJobLockMessage());
        }
        EXPECT_TRUE(test::ReadAllBytes(HistoryName()) == before) << append << replace;
    }
    other.Send("unlock");
    ASSERT_EQ(other.ReadLine(), "unlocked");
}

TEST_F(HistoryOfOpenJobTest, TicketsAreWrittenAsWordBlocks) {
    Marks({"A1", "B1", "C1"});
    Record({{2, 5}}, false, false, 0, "6/21/2018");
    // A quantity of 0x01020304 shows each byte of a word in its place.
    Record({{1, 1}, {2, 2}, {3, 0x01020304}}, true, false, 0, "12/01/2019");
    const std::string bytes = test::ReadAllBytes(HistoryName());
    ASSERT_EQ(bytes.size(), 5120u);
    EXPECT_TRUE(SameBytes(bytes, Block({{"B1", 5}}, 2018, 6, 21) +
                                     Block({{"A1", 1}, {"B1", 2}, {"C1", 0x01020304}}, 2019, 12, 1)));
    EXPECT_EQ(bytes.substr(2480 + 16 + 2 * 80 + 76, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(2480, 16), Word(3) + Word(2019) + Word(12) + Word(1));
    int32_t lines = 0;
    ReadTicket(2, lines);
    ASSERT_EQ(lines, 3);
    EXPECT_EQ(quantity[3], 0x01020304); // read back byte for byte

    // A retried append after the history vanished starts a new one only when asked to create.
    std::filesystem::remove(HistoryName());
    EXPECT_THROW(Record({{1, 1}}, true, false, 0, "6/21/2018"), TwkError);
    EXPECT_FALSE(std::filesystem::exists(HistoryName()));

    // Creating where another workstation has just begun a history keeps it and appends.
    const std::string theirs = Block({{"C1", 4}}, 2018, 6, 20);
    test::WriteAllBytes(HistoryName(), theirs);
    Record({{2, 5}}, false, false, 0, "6/21/2018");
    EXPECT_TRUE(SameBytes(test::ReadAllBytes(HistoryName()), theirs + Block({{"B1", 5}}, 2018, 6, 21)));
}

TEST_F(HistoryOfOpenJobTest, TicketTextsAreFixedFieldsOfBytes) {
    Marks({"A1", "\xC9" "2\x80"}); // É and € of Windows-1252
    TTicketSpecificInformation ticket;
    ticket.Contract = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJKLMNO"; // 45 characters
    ticket.Remarks = "Gate 3";
    ticket.BillToLine3 = "Z";
    ticket.CompleteShipment = true;
    Record({{2, 4}}, false, false, 0, "1/02/2020", ticket);
    const std::string bytes = test::ReadAllBytes(HistoryName());
    ASSERT_EQ(bytes.size(), 2480u);
    // The mark as UTF-16 units, one a word.
    EXPECT_EQ(bytes.substr(16, 12), Word(0xC9) + Word('2') + Word(0x20AC));
    // Contract at word 24 cut to 40, Remarks at word 104, BillToLine3 at word 579, the flag at 619.
    EXPECT_EQ(bytes.substr(4 * 24 + 4 * 39, 8), Word('J') + Word(' '));
    EXPECT_EQ(bytes.substr(4 * 104, 8), Word('G') + Word('a'));
    EXPECT_EQ(bytes.substr(4 * 579, 8), Word('Z') + Word(' '));
    EXPECT_EQ(bytes.substr(4 * 619, 4), Word(1));

    int32_t lines = 0;
    ReadTicket(1, lines);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(index[1], 2);
    EXPECT_EQ(quantity[1], 4);
    EXPECT_EQ(read.Contract, "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ");
    EXPECT_EQ(read.Remarks, "Gate 3");
    EXPECT_EQ(read.BillToLine3, "Z");
    EXPECT_EQ(read.Project, "");
    EXPECT_TRUE(read.CompleteShipment);

    // A tail of blanks (as the converter writes without settings): CompleteShipment 32 is false.
    test::WriteAllBytes(HistoryName(), Block({{"A1", 1}}, 2018, 6, 21, 32));
    ReadTicket(1, lines);
    EXPECT_FALSE(read.CompleteShipment);
    EXPECT_EQ(read.Contract, "");
}

TEST_F(HistoryOfOpenJobTest, ReplacingATicketKeepsTheOthersByteForByte) {
    Marks({"A1", "B1", "C1"});
    const std::string first = Block({{"A1", 1}}, 2018, 6, 21);
    const std::string third = Block({{"C1", 7}}, 2018, 6, 23);
    test::WriteAllBytes(HistoryName(), first + Block({{"A1", 1}, {"B1", 2}, {"C1", 3}}, 2018, 6, 22) + third);

    Record({{2, 9}}, true, true, 2, "7/04/2018");
    EXPECT_TRUE(SameBytes(test::ReadAllBytes(HistoryName()), first + Block({{"B1", 9}}, 2018, 7, 4) + third));
    // The last ticket: nothing after the new block.
    Record({{1, 2}}, false, true, 3, "7/05/2018");
    EXPECT_TRUE(SameBytes(test::ReadAllBytes(HistoryName()),
                          first + Block({{"B1", 9}}, 2018, 7, 4) + Block({{"A1", 2}}, 2018, 7, 5)));
    // The first: nothing before it.
    Record({{3, 1}}, false, true, 1, "7/03/2018");
    EXPECT_TRUE(SameBytes(test::ReadAllBytes(HistoryName()), Block({{"C1", 1}}, 2018, 7, 3) +
                                                                 Block({{"B1", 9}}, 2018, 7, 4) +
                                                                 Block({{"A1", 2}}, 2018, 7, 5)));
    // No work file is left beside the history.
    int files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(DataFolderPath(root, 1)))
        ++files;
    EXPECT_EQ(files, 1);

    // A ticket the history does not hold: refused, the history unchanged.
    const std::string before = test::ReadAllBytes(HistoryName());
    for (const int k : {4, 5}) {
        try {
            Record({{1, 1}}, false, true, k, "7/05/2018");
            ADD_FAILURE() << "ticket " << k << " was replaced";
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find("It holds 3 tickets, not ticket " + std::to_string(k) + "."),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_TRUE(SameBytes(test::ReadAllBytes(HistoryName()), before));
}

TEST_F(HistoryOfOpenJobTest, ShipmentsFillOneSlotPerMarkAndDate) {
    Marks({"A1", "B1"});
    // The last ticket holds no lines: its date is listed all the same.
    test::WriteAllBytes(HistoryName(), Block({{"B1", 2}}, 2018, 6, 21) + Block({{"A1", 1}, {"B1", 3}}, 2018, 6, 22) +
                                           Block({{"B1", 4}}, 1918, 6, 21) + Block({{"B1", 1}}, 2018, 6, 22) +
                                           Block({}, 2018, 6, 23));
    ReadSlots();
    EXPECT_TRUE(found);
    ASSERT_EQ(dateCount, 5);
    EXPECT_EQ(dateTexts[1], "06/21/2018");
    EXPECT_EQ(dateTexts[3], "06/21/1918");
    EXPECT_EQ(dateTexts[5], "06/23/2018");
    // B1: the same day (any year with the same last two digits) shares one slot.
    EXPECT_EQ(history[2][0], 6);
    EXPECT_EQ(history[2][1], 4);
    EXPECT_EQ(history[2][2], 0);
    EXPECT_EQ(years[2][1], 18);
    EXPECT_EQ(months[2][1], 6);
    EXPECT_EQ(days[2][1], 22);
    EXPECT_EQ(history[1][0], 1);
    EXPECT_EQ(history[1][1], 0);

    std::filesystem::remove(HistoryName());
    ReadSlots();
    EXPECT_FALSE(found);
    EXPECT_EQ(dateCount, 0);
    // A folder of that name is no history either.
    std::filesystem::create_directory(HistoryName());
    ReadSlots();
    EXPECT_FALSE(found);
}

// A job of 7,500 major marks, the most it may hold, shipped whole on one ticket, its last
// mark first.
TEST_F(HistoryOfOpenJobTest, OneTicketShipsEveryMarkOfTheLargestJob) {
    std::vector<std::string> marks;
    std::vector<std::pair<int, int>> lines;
    std::vector<std::pair<std::string, int>> stored;
    for (int k = 1; k <= 7500; ++k)
        marks.push_back("M" + std::to_string(k));
    for (int k = 7500; k >= 1; --k) {
        lines.push_back({k, 2});
        stored.push_back({"M" + std::to_string(k), 2});
    }
    Marks(marks);
    Record(lines, false, false, 0, "6/21/2018");
    EXPECT_TRUE(SameBytes(test::ReadAllBytes(HistoryName()), Block(stored, 2018, 6, 21)));
    int32_t count = 0;
    ReadTicket(1, count);
    EXPECT_EQ(count, 7500);
    EXPECT_EQ(index[1], 7500);
    EXPECT_EQ(index[7500], 1);
    EXPECT_EQ(quantity[7500], 2);
    ReadSlots();
    EXPECT_EQ(history[7500][0], 2);
    EXPECT_EQ(history[1][0], 2);
}

TEST_F(HistoryOfOpenJobTest, ManyTicketsListSevenHundredFiftyDatesAndFillSlotsFromAll) {
    Marks({"A1", "B1", "C1"});
    std::string bytes;
    for (int t = 0; t < 800; ++t)
        bytes += Block({{"A1", 1}}, 2018, 6, 21);
    // 76 distinct dates of B1: the 76th finds no free slot and is dropped, nothing else moves.
    for (int t = 0; t < 76; ++t)
        bytes += Block({{"B1", 1}}, 2000 + t, 1, 1);
    test::WriteAllBytes(HistoryName(), bytes);
    ReadSlots();
    EXPECT_EQ(dateCount, 750);
    EXPECT_EQ(dateTexts[750], "06/21/2018");
    EXPECT_EQ(history[1][0], 800);
    EXPECT_EQ(history[2][74], 1);
    EXPECT_EQ(years[2][74], 74);
    EXPECT_EQ(history[1][1], 0);
    EXPECT_EQ(history[3][0], 0); // the next mark's slots stay its own
    EXPECT_EQ(years[3][0], 0);
}

TEST_F(HistoryOfOpenJobTest, MarksMissingFromTheJobAreReportedAndSkipped) {
    Marks({"A1"});
    test::WriteAllBytes(HistoryName(), Block({{"Z9", 2}, {"A1", 3}}, 2018, 6, 21) + Block({{"", 1}}, 2018, 6, 22));
    ReadSlots();
    EXPECT_EQ(history[1][0], 3);
    ASSERT_EQ(prompt.records.size(), 2u);
    EXPECT_EQ(prompt.records[0].text,
              "Piece mark Z9 was found in one of the job's Production-Control history files, but that mark cannot be "
              "found in the job itself.  This is an indication that the Production-Control history is somehow "
              "corrupted.  Results may be unpredictable.\r\n\r\nPlease call Brennick Industries at (503) 555-0142 "
              "xtn. 2 to report this error.");

    // Loading the ticket with the blank mark: reported, the line kept with no mark of the job.
    prompt.records.clear();
    int32_t lines = 0;
    ReadTicket(2, lines);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(index[1], 0);
    ASSERT_EQ(prompt.records.size(), 1u);
    EXPECT_EQ(prompt.records[0].text.substr(0, 62), "A blank piece mark was somehow found while reading one of this");
}

TEST_F(HistoryOfOpenJobTest, DamagedHistoriesAreRefusedByName) {
    Marks({"A1"});
    const std::string good = Block({{"A1", 1}}, 2018, 6, 21);
    // A block of one line is 620 words: a head of 4, one line of 20 and a tail of 596.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {Block({{"A1", 1}}, 2018, 13, 1), "The ticket at word 0 has the date 13/1/2018, which is no calendar date."},
        {Block({{"A1", 1}}, 2019, 2, 29), "The ticket at word 0 has the date 2/29/2019, which is no calendar date."},
        {good + Word(2) + Word(2018), "The file ends inside the ticket at word 620."},
        {good + Word(0) + Word(2018) + Word(6) + Word(21),
         "The ticket at word 620 claims 0 lines, which the file cannot hold."},
        {good.substr(0, 2476), "The ticket at word 0 claims 1 lines, which the file cannot hold."},
        {Word(-1) + good.substr(4), "The ticket at word 0 claims -1 lines, which the file cannot hold."},
    };
    for (const auto &[bytes, detail] : damaged) {
        test::WriteAllBytes(HistoryName(), bytes);
        history[1].fill(0);
        try {
            ReadSlots();
            ADD_FAILURE() << detail << " was read";
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find("Shipped_0004"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(detail), std::string::npos) << error.what();
        }
    }
    // A ticket past the last one is refused with the number of tickets the history holds.
    test::WriteAllBytes(HistoryName(), good);
    for (const int k : {2, 3}) {
        int32_t lines = 0;
        try {
            ReadTicket(k, lines);
            ADD_FAILURE() << "ticket " << k << " was read";
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find("It holds 1 tickets, not ticket " + std::to_string(k) + "."),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST_F(HistoryOfOpenJobTest, SortMarksShellCarriesSlotsWithTheirMarks) {
    Marks({"B10", "b2", "A1", "B9"});
    history[1][0] = 10;
    years[1][0] = 18;
    months[1][0] = 6;
    days[1][0] = 10;
    history[2][0] = 2;
    history[3][0] = 1;
    SortMarksShell(shipping);
    const std::vector<std::string> expected = {"A1", "b2", "B9", "B10"};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(TrimTrailingBlanks(FixedTextToString(info[k].major_mark)), expected[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(history[1][0], 1);
    EXPECT_EQ(history[2][0], 2);
    EXPECT_EQ(history[4][0], 10);
    EXPECT_EQ(years[4][0], 18);
    EXPECT_EQ(months[4][0], 6);
    EXPECT_EQ(days[4][0], 10);
    EXPECT_EQ(years[1][0], 0);

    // Two marks out of order.
    Marks({"B1", "A1"});
    SortMarksShell(shipping);
    EXPECT_EQ(TrimTrailingBlanks(FixedTextToString(info[1].major_mark)), "A1");

    // Three marks, the first two out of order.
    Marks({"B1", "A1", "C1"});
    SortMarksShell(shipping);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(TrimTrailingBlanks(FixedTextToString(info[k].major_mark)), std::string(1, "ABC"[k - 1]) + "1");
}

TEST(ShippingTest, TheTicketIsTheTicketPartOfThePrintoutSettings) {
    TPrintoutInfo info;
    info.Contract = "C-9";
    info.Project = "Mill";
    info.RegularReportRemarks = "Report only";
    info.ShippingTicketRemarks = "Gate 3";
    info.ShipmentTrackingNum = "T-1";
    info.ShipToLine2 = "12 Main St";
    info.BillToLine3 = "Springfield";
    info.CompleteShipment = true;
    const TTicketSpecificInformation ticket = TicketInformationOfPrintout(info);
    TTicketSpecificInformation expected;
    expected.Contract = "C-9";
    expected.Project = "Mill";
    expected.Remarks = "Gate 3";
    expected.ShipmentTrackingNum = "T-1";
    expected.ShipToLine2 = "12 Main St";
    expected.BillToLine3 = "Springfield";
    expected.CompleteShipment = true;
    EXPECT_EQ(ticket, expected);

    // Back into other settings: the ticket's fields change, the report's remarks and date stay.
    TPrintoutInfo other;
    other.RegularReportRemarks = "Keep";
    other.Date = "01/02/2020";
    other.JobPhone = "555-0100";
    CopyTicketTextsToPrintoutSettings(ticket, other);
    EXPECT_EQ(other.ShippingTicketRemarks, "Gate 3");
    EXPECT_EQ(other.RegularReportRemarks, "Keep");
    EXPECT_EQ(other.Date, "01/02/2020");
    EXPECT_EQ(other.JobPhone, "");
    EXPECT_EQ(other.ShipToLine2, "12 Main St");
    EXPECT_TRUE(other.CompleteShipment);
}

TEST(ShippingTest, ProratingAndQuotients) {
    EXPECT_DOUBLE_EQ(ProrateWeightToQuantity(1200, 6, 3), 600);
    EXPECT_DOUBLE_EQ(ProrateWeightToQuantity(1000, 3, 2), 666.67);
    EXPECT_DOUBLE_EQ(ProrateAreaToQuantity(10, 3, 1), 3.33);
    EXPECT_DOUBLE_EQ(RoundedQuotient(1000, 3, 2, false), 333.33);
    EXPECT_DOUBLE_EQ(RoundedQuotient(1000, 3, 2, true), 333.34);
    EXPECT_DOUBLE_EQ(RoundedQuotient(1200, 6, 2, false), 200);
    // A group of quantity 0 has no share per piece.
    EXPECT_DOUBLE_EQ(ProrateWeightToQuantity(1200, 0, 3), 0);
    EXPECT_DOUBLE_EQ(RoundedQuotient(1200, 0, 2, false), 0);
}

} // namespace
} // namespace twk
