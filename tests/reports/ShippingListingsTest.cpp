/*
 * Prints shipping tickets, master shippers, labels, and status and shortage reports from small
 * hand-written jobs, then checks the result byte by byte. Most tests write the job's items, add a
 * ticket or a shipped history if the report needs one, run PrintUnsortedFamilyReportOn and read
 * back the work file it leaves. Label tests send that work file on to a fake raw printer, and one
 * test draws it into a PDF and extracts its text. The fixture's job and shipping state carry data
 * between these steps, so the items and history must be in place before the printout runs.
 */
#include "reports/ShippingListings.h"
#include "FakePrinterSystem.h"
#include "RunTool.h"
#include "common/CallbackPump.h"
#include "common/ListReportJob.h"
#include "common/TempDir.h"
#include "core/Time_Mod.h"
#include "platform/FormatSettings.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PrinterFontDefault.h"
#include "reports/Printers2.h"
#include "reports/UnsortedFamilyReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace twk {
namespace {

using test::ListReportJob;

// Holds the expected outputs, one folder per printout. They are compared whole, so an intended
// change of layout needs both the file here and the lines spelled out in the test updated.
const std::filesystem::path ReportData = std::filesystem::path(TWK_TEST_DATA_DIR) / "reports";

// A control code in a work file is an escape character followed by a name. These two are
// blank-padded to 11 characters, and the blanks count when text is compared.
const std::string Undon = "\x1bUNDON      ";
const std::string Undoff = "\x1bUNDOFF     ";
// The literal is split after the escape because a hex escape takes as many hex digits as follow
// it: joined up, the C of COLOR would be read as part of the number. The B of BRUSHCOLOR needs the
// same split, while the U of UNDON does not. Name and right-aligned number fill 20 characters
// together.
const std::string Red = "\x1b"
                        "COLOR            255";
const std::string Black = "\x1b"
                          "COLOR              0";
const std::string Grey = "\x1b"
                         "BRUSHCOLOR  14803425";
const std::string White = "\x1b"
                          "BRUSHCOLOR  16777215";

std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

// The text blank-padded to the width.
std::string Padded(std::string text, std::size_t width) {
    // Also cuts a text longer than the width, so an expected cell that is too long loses its end
    // without notice.
    text.resize(width, ' ');
    return text;
}

// ---- Histories written word by word -----------------------------------------------------

void PutWord(std::string &out, std::int32_t value) {
    // Writes four bytes, lowest first, whatever the byte order of the machine: 2018 (0x7E2)
    // becomes E2 07 00 00. The cast to unsigned comes before the shift, so a negative value gives
    // its two's complement bytes.
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(static_cast<std::uint32_t>(value) >> shift & 0xFF);
}

// One shipment as a test states it: its date and, for each line, the mark and the quantity
// shipped.
struct TStoredTicket {
    int Year, Month, Day;
    std::vector<std::pair<std::string, int>> Lines;
};

// Blocks of n, year, month, day, n x (19 mark words, quantity) and the 596 words of texts.
std::string HistoryBytes(const std::vector<TStoredTicket> &tickets) {
    std::string bytes;
    for (const TStoredTicket &ticket : tickets) {
        // The line count leads the block because the block's length depends on it: 4 + 20n + 596
        // words, so a ticket of one line takes 620 words or 2,480 bytes.
        PutWord(bytes, static_cast<std::int32_t>(ticket.Lines.size()));
        PutWord(bytes, ticket.Year);
        PutWord(bytes, ticket.Month);
        PutWord(bytes, ticket.Day);
        for (const auto &[mark, quantity] : ticket.Lines) {
            // A mark is stored one character to a word and filled up with blanks; characters after
            // the 19th are dropped. The cast to unsigned char keeps a character above 127 from
            // becoming a negative word.
            for (std::size_t i = 0; i < 19; ++i)
                PutWord(bytes, i < mark.size() ? static_cast<unsigned char>(mark[i]) : ' ');
            PutWord(bytes, quantity);
        }
        // 595 blank words and the closing zero make up the 596 words that end a block.
        for (int i = 0; i < 595; ++i)
            PutWord(bytes, 32);
        PutWord(bytes, 0);
    }
    return bytes;
}

// ---- Jobs -----------------------------------------------------------------------------

// A1: 6 main members over 6 plates of 200 lb (1,200 lb). B1: 2 stairs of 100 lb over 3
// clips of 1 lb (203 lb, a bad detail quantity).
constexpr char TicketItems[] = "type=24|mark=A1|qty=6|rem=Frame A|camber=1\n"
                               "type=23|mark=a1|qty=6|rem=Plate                   020000|camber=1\n"
                               "type=23|mark=B1|qty=2|rem=Stair                   010000|camber=1\n"
                               "type=23|mark=b1|qty=3|rem=Clip                    000100|camber=1\n";

// Four marks of 100 lb each: A1 10 x 10 lb, B1 20 x 5 lb, C1 2 x 50 lb, D1 4 x 25 lb.
constexpr char StatusItems[] = "type=23|mark=A1|qty=10|rem=Beam                    001000|camber=1\n"
                               "type=23|mark=B1|qty=20|rem=Post                    000500|camber=1\n"
                               "type=23|mark=C1|qty=2|rem=Truss                   005000|camber=1\n"
                               "type=23|mark=D1|qty=4|rem=Brace                   002500|camber=1\n";

// A1 shipped 1 on each of 8 days, B1 2 on each of 9, C1 3 (one more than it has), D1 all 4.
std::vector<TStoredTicket> StatusHistory() {
    // The tickets are in date order, which is also the order the status report's shipment columns
    // are expected in. Eight shipments of A1 just fill one row; the ninth of B1 forces a second
    // line.
    std::vector<TStoredTicket> tickets;
    for (int day = 1; day <= 8; ++day)
        tickets.push_back({2018, 6, day, {{"A1", 1}}});
    for (int day = 1; day <= 9; ++day)
        tickets.push_back({2018, 7, day, {{"B1", 2}}});
    tickets.push_back({2018, 8, 1, {{"C1", 3}, {"D1", 4}}});
    return tickets;
}

// Gives each test a fresh job and shipping state. Tests change job.info or the ticket before
// printing, and look at the work file, the prompts and the state afterwards.
class ShippingListings : public ::testing::Test {
protected:
    // Each pair is the number of a main mark, counted from 1 in job order, and the quantity to
    // ship. The state's arrays are also used from 1, hence the + 1. Lines left over from a longer
    // ticket stay in the arrays but lie past num_marks_to_print.
    void SetTicket(const std::vector<std::pair<int, int>> &lines) {
        shipping.num_marks_to_print = static_cast<std::int32_t>(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            shipping.mark_index[static_cast<int>(i) + 1] = lines[i].first;
            shipping.ticket_quantity[static_cast<int>(i) + 1] = lines[i].second;
        }
    }
    void WriteHistory(const std::vector<TStoredTicket> &tickets) {
        // The numbers 1 and 7 must lead to the history that the fixture's job reads; the 7 shows
        // up again as Shipped_0007 in the damaged-history test.
        test::WriteAllBytes(ShippedHistoryFileName(job.dataRoot, 1, 7), HistoryBytes(tickets));
    }
    std::string WorkFile() const { return test::ReadAllBytes(job.WorkFileName()); }

    ListReportJob job;
    // Megabytes: on the heap.
    std::unique_ptr<TShippingState> state = std::make_unique<TShippingState>();
    // Declared last because its initializer uses both job and state, and members are constructed
    // in the order of their declaration.
    TShippingState &shipping = job.HandJobTo(*state);
};

// ---- Ticket and alphabetical master shipper ----------------------------------------------

TEST_F(ShippingListings, TheTicketPrintsItsLinesWeightsAndFooter) {
    job.WriteJob(TicketItems);
    job.info.ShippingTicketRemarks = "Deliver to gate 2";
    SetTicket({{2, 1}, {1, 3}}); // 1 of B1, then 3 of A1: job order is not asked for
    // A printout that runs to its end returns 10 in these tests, and one stopped by a damaged
    // history returns 9. The assertion ends the test early, before it compares a work file that
    // was not finished.
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingTicketKind, false, false, false, shipping,
                                          NoEventPump()),
              10);
    const std::string text = WorkFile();
    EXPECT_EQ(text, test::ReadAllBytes(ReportData / "shipping-ticket" / "expected.txt"));

    // 3 of a mark of 6 whose group weighs 1,200 lb: 200.00 lb each, 600 for the line.
    const std::string a1 = Padded(" 2) A1                      3 Frame A", 69) + "    200.00     600.00\r\n";
    // The warning takes the 21 characters of the two weight columns, so the line stays 90 wide: 69
    // + 21. The color codes around it add bytes but no width.
    const std::string b1 =
        Padded(" 1) B1                      1 Stair", 69) + Red + "   DETAIL-ITEM ERROR!" + Black + "\r\n";
    // The leading line break ties the match to the start of a line, and joining both lines also
    // checks their order and the blank line between them.
    EXPECT_NE(text.find("\r\n" + b1 + "\r\n" + a1 + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("SHIPPING DATE: 06/21/2018" + Blanks(29) + "PAGE 1\r\n"), std::string::npos);
    // The shipment is partial because the ticket takes 1 + 3 = 4 pieces of the 2 + 6 = 8 in the
    // job.
    EXPECT_NE(text.find("COMPLETE SHIPMENT: [ ]" + Blanks(32) + "PARTIAL SHIPMENT: [X]\r\n"),
              std::string::npos);
    // B1's line counts 101.50 lb (half of 203) though it prints the warning; misc items have no area.
    const std::string footer =
        "\r\n"
        "NUMBER OF MAIN MEMBERS SHIPPED: 4     TOTAL WEIGHT SHIPPED:      701.50 LBS.\r\n"
        "\r\n"
        "TOTAL SURFACE AREA OF ALL ITEMS SHIPPED:        0.00 SQ. FT.\r\n"
        "\r\n"
        "YOUR SIGNATURE BELOW INDICATES THAT YOU HAVE CHECKED THAT ALL MATERIALS LISTED ON " +
        Undon + "ALL" + Undoff +
        "\r\n"
        "PAGES OF THIS SHIPPING TICKET HAVE BEEN RECEIVED IN THE PROPER QUANTITIES AND ARE IN\r\n"
        "GOOD CONDITION.\r\n"
        "\r\n"
        "SHORTAGES OR DAMAGES MUST BE FULLY DOCUMENTED.  TO BE CONSIDERED AS VALID PROOF FOR A\r\n"
        "CLAIM, ANY SUCH NOTATIONS MUST BE SIGNED BY BOTH THE RECEIVER " +
        Undon + "AND" + Undoff +
        " DRIVER.\r\n"
        "\r\n"
        "RECEIVED BY (SIGNATURE): " +
        Undon + Blanks(30) + Undoff + "  DATE: " + Undon + Blanks(27) + Undoff +
        "\r\n"
        "\r\n"
        "PRINT NAME NEATLY: " +
        Undon + Blanks(36) + Undoff + "  COMPANY: " + Undon + Blanks(24) + Undoff +
        "\r\n"
        "\r\n"
        "DRIVER TIME IN: " +
        Undon + Blanks(39) + Undoff + "  DRIVER TIME OUT: " + Undon + Blanks(16) + Undoff + "\r\n";
    // Without this check a text shorter than the footer would make the unsigned subtraction wrap
    // around and substr throw. Comparing the very end also proves that nothing follows the footer.
    ASSERT_GE(text.size(), footer.size());
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);
}

// The same ticket on a shorter page: the footer must move to the next page as a whole, not be
// split.
TEST_F(ShippingListings, AFooterWithoutRoomStartsANewPage) {
    job.WriteJob(TicketItems);
    job.info.LinesPerPage = 50; // the ticket heading and two lines leave fewer than 16
    SetTicket({{2, 1}, {1, 3}});
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingTicketKind, false, false, false, shipping,
                                          NoEventPump()),
              10);
    const std::string text = WorkFile();
    const std::size_t footer = text.find("NUMBER OF MAIN MEMBERS SHIPPED:");
    ASSERT_NE(footer, std::string::npos);
    const std::size_t newPage = text.find("\x1bNEWPAGE");
    ASSERT_NE(newPage, std::string::npos);
    EXPECT_LT(newPage, footer);
    // A title that is missing fails here too, since find then returns npos, which is larger than
    // any position.
    EXPECT_LT(text.find("SHIPPING TICKET   PAGE 2"), footer); // the later pages' title block
}

// The items are written out of order on purpose. Each main member's weight comes from its details:
// 2 stairs of 100 lb and 2 clips of 1 lb make 202 lb, or 101 lb for each B1.
TEST_F(ShippingListings, TheAlphabeticalMasterShipperListsEveryMarkInMarkOrderIn90Characters) {
    job.WriteJob("type=23|mark=B1|qty=2|rem=Stair                   010000|camber=1\n"
                 "type=23|mark=b1|qty=2|rem=Clip                    000100|camber=1\n"
                 "type=24|mark=A10|qty=1|rem=Frame B|camber=1\n"
                 "type=23|mark=a2|qty=1|rem=Plate                   020000|camber=1\n"
                 "type=24|mark=A2|qty=6|rem=Frame A|camber=1\n"
                 "type=23|mark=a1|qty=6|rem=Plate                   020000|camber=1\n");
    job.info.AlphaSortPieceMarks = true;
    job.info.NormalWidthCharsPerLine = 90;
    job.info.MaxUsablePageWidthInches = 10;
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, MasterShipperKind, false, false, false, shipping,
                                          NoEventPump()),
              10);
    const std::string text = WorkFile();
    EXPECT_EQ(text, test::ReadAllBytes(ReportData / "shipping-alpha-master" / "expected.txt"));
    // A2 before A10 (digit runs by value), then B1; every line 90 characters.
    const std::string lines =
        Padded(" 1) A2                      6 Frame A", 69) + "    200.00    1200.00\r\n\r\n" +
        Padded(" 2) A10                     1 Frame B", 69) + "    200.00     200.00\r\n\r\n" +
        Padded(" 3) B1                      2 Stair", 69) + "    101.00     202.00\r\n\r\n";
    EXPECT_NE(text.find(lines), std::string::npos);
    // 68 is the length of the expected ending with its line breaks, so it must change together
    // with that text. The totals are 6 + 1 + 2 = 9 members and 1200 + 200 + 202 = 1602 lb.
    EXPECT_EQ(text.substr(text.size() - 68),
              "\r\nNUMBER OF MAIN MEMBERS: 9     TOTAL JOB WEIGHT:     1602.00 LBS.\r\n");
    // The test sets no ticket; the printout itself leaves one line for each of the three main
    // marks.
    EXPECT_EQ(shipping.num_marks_to_print, 3);
}

// Sorts a ticket without a job or a printout: the marks are put straight into the state. Each
// quantity is ten times its mark number, so a quantity parted from its mark shows at once.
TEST_F(ShippingListings, TicketLinesSortByMarkWithTheirQuantities) {
    const char *marks[] = {"B2", "a1", "A10", "A1", "A2"};
    shipping.num_main_marks = 5;
    for (int k = 1; k <= 5; ++k)
        shipping.shipping_ticket_info[k].major_mark = ToPieceMarkType(marks[k - 1]);
    SetTicket({{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}});
    // The sorted order is a1, A1, A2, A10, B2, which gives the mark numbers 2, 4, 5, 3, 1.
    SortTicketLinesByMark(shipping);
    // Case counts: a small letter sorts just before its capital.
    const std::vector<std::pair<int, int>> expected = {{2, 20}, {4, 40}, {5, 50}, {3, 30}, {1, 10}};
    for (int line = 1; line <= 5; ++line) {
        EXPECT_EQ(shipping.mark_index[line], expected[static_cast<std::size_t>(line - 1)].first) << line;
        EXPECT_EQ(shipping.ticket_quantity[line], expected[static_cast<std::size_t>(line - 1)].second)
            << line;
    }
}

// ---- Labels -------------------------------------------------------------------------------

// The labels of a printout, sent raw to a fake label printer.
std::string RawLabelBytes(const std::string &workFile) {
    test::FakePrinters printers{{test::PrinterNamed("Epson LQ-590")}, "Epson LQ-590"};
    auto owned = std::make_unique<test::FakeRawSpooler>();
    // Ownership of the spooler passes to the printers on the next line, so this plain pointer is
    // kept to read the bytes afterwards.
    test::FakeRawSpooler *spooler = owned.get();
    std::unique_ptr<TRawPrintSpooler> previous = printers.InstallRawPrintSpooler(std::move(owned));
    TUnwatchedRendering unwatched;
    SendWorkFileLabelsRaw(printers, workFile, "", 1, unwatched);
    // Puts the earlier spooler back and takes ours in return. It has to be held in a named
    // variable: a discarded result would destroy the spooler before the return statement copies
    // its bytes.
    const std::unique_ptr<TRawPrintSpooler> ours = printers.InstallRawPrintSpooler(std::move(previous));
    return spooler->Bytes;
}

// Lists the marks in the order the labels were printed, one entry per label. It takes just two
// characters after the caption, so it suits marks like A1; A10 would come back as A1.
std::vector<std::string> LabelMarks(const std::string &raw) {
    std::vector<std::string> marks;
    const std::string caption = "PIECE MARK: \x0e"; // the mark in double width
    for (std::size_t at = 0; (at = raw.find(caption, at)) != std::string::npos; at += caption.size())
        marks.push_back(raw.substr(at + caption.size(), 2));
    return marks;
}

// Labels come from the same call as the listing, with the second flag set. Two pieces of A1 and
// one of B1 must give three labels, A1 first although the job lists B1 first.
TEST_F(ShippingListings, MasterShipperLabelsAreOnePerPieceInMarkOrder) {
    job.WriteJob("type=23|mark=B1|qty=1|rem=Stair                   010000|camber=1\n"
                 "type=24|mark=A1|qty=2|rem=Frame A|camber=1\n"
                 "type=23|mark=a1|qty=2|rem=Plate                   020000|camber=1\n");
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, MasterShipperKind, false, true, false, shipping,
                                          NoEventPump()),
              10);
    // The test does not set this option itself, yet it must be on after labels were printed.
    EXPECT_TRUE(job.info.AlphaSortPieceMarks);
    const std::string raw = RawLabelBytes(job.WorkFileName());
    EXPECT_EQ(raw, test::ReadAllBytes(ReportData / "shipping-master-labels-raw" / "expected.raw"));
    EXPECT_EQ(LabelMarks(raw), (std::vector<std::string>{"A1", "A1", "B1"}));
    EXPECT_NE(raw.find("ASSEMBLY WEIGHT:    200.00 LBS."), std::string::npos);
    // Labels carry no closing totals, unlike the listing of the same job.
    EXPECT_EQ(raw.find("NUMBER OF MAIN MEMBERS"), std::string::npos);
}

// The ticket names B1 before A1, but the labels come out by mark: four for A1, then one for B1.
// The signature footer must be absent.
TEST_F(ShippingListings, TicketLabelsOfALineOfFourAreFourSortedByMark) {
    job.WriteJob(TicketItems);
    SetTicket({{2, 1}, {1, 4}});
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingTicketKind, false, true, false, shipping,
                                          NoEventPump()),
              10);
    const std::string raw = RawLabelBytes(job.WorkFileName());
    EXPECT_EQ(raw, test::ReadAllBytes(ReportData / "shipping-ticket-labels-raw" / "expected.raw"));
    EXPECT_EQ(LabelMarks(raw), (std::vector<std::string>{"A1", "A1", "A1", "A1", "B1"}));
    EXPECT_EQ(raw.find("SIGNATURE"), std::string::npos);
}

// ---- Status and shortage reports --------------------------------------------------------

// A shipment column: the quantity in 3 characters, 2 blanks, the date, blanks to 16.
std::string ShipmentColumn(const char *quantity, const char *date) {
    // A date of 8 characters gives 3 + 2 + 8 = 13 and is filled to 16; the longest date in this
    // format, with 10 characters, still leaves one blank.
    return Padded(std::string(quantity) + "  " + date, 16);
}

// Checks complete rows, so each width counts. A row is 27 characters for mark, quantity and gap,
// then eight columns of 16, then 5 blanks and the 4 characters still to ship: 27 + 128 + 9 = 164.
TEST_F(ShippingListings, TheStatusReportRowsHoldEightShipmentsAndContinueAtNine) {
    job.WriteJob(StatusItems);
    WriteHistory(StatusHistory());
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingStatusKind, false, false, false, shipping,
                                          NoEventPump()),
              10);
    EXPECT_TRUE(job.prompt->AllTexts().empty());
    const std::string text = WorkFile();

    std::string a1 = Padded("A1", 20) + "  10" + Blanks(3);
    for (const char *date :
         {"6/1/2018", "6/2/2018", "6/3/2018", "6/4/2018", "6/5/2018", "6/6/2018", "6/7/2018", "6/8/2018"})
        a1 += ShipmentColumn("  1", date);
    // Ten pieces less eight shipped leaves 2. All eight columns are used and no continuation is
    // needed.
    a1 += Blanks(5) + "   2";
    ASSERT_EQ(a1.size(), 164u);
    std::string b1 = Padded("B1", 20) + "  20" + Blanks(3);
    for (const char *date :
         {"7/1/2018", "7/2/2018", "7/3/2018", "7/4/2018", "7/5/2018", "7/6/2018", "7/7/2018"})
        b1 += ShipmentColumn("  2", date);
    // 27 + 7 x 16 = 139: a mark with nine shipments shows only seven on its first line, because
    // the notice takes the place of the eighth column.
    ASSERT_EQ(b1.size(), 139u);
    // The notice is padded to 25 characters, the eighth column plus the 9 of the last field, which
    // fills the line to 164. The other two shipments follow on the next line, indented by 27, and
    // only there does the remaining quantity appear: 20 - 18 = 2.
    b1 += Padded(" (contd. next line)", 25) + "\r\n" + Blanks(27) + ShipmentColumn("  2", "7/8/2018") +
          ShipmentColumn("  2", "7/9/2018") + Blanks(5 + 6 * 16) + "   2";
    // Shipping 3 of 2 is not cut off at zero; the row shows -1.
    const std::string c1 = Padded("C1", 20) + "   2" + Blanks(3) + ShipmentColumn("  3", "8/1/2018") +
                           Blanks(5 + 7 * 16) + "  -1";
    const std::string d1 = Padded("D1", 20) + "   4" + Blanks(3) + ShipmentColumn("  4", "8/1/2018") +
                           Blanks(5 + 7 * 16) + "   0";
    ASSERT_EQ(d1.size(), 164u);
    // Every even row is shaded and reset to white.
    EXPECT_NE(text.find(a1 + "\r\n\r\n" + Grey + b1 + "\r\n" + White + "\r\n" + c1 + "\r\n\r\n" + Grey + d1 +
                        "\r\n" + White + "\r\n"),
              std::string::npos);

    // The summary: 400 lb; shipped 80 + 90 + 150 + 100 lb and 8 + 18 + 3 + 4 of 36 pieces.
    const std::string summary = Undon + "SHIPPING STATUS SUMMARY:" + Undoff +
                                "\r\n"
                                "\r\n"
                                "TOTAL JOB WEIGHT:       400.00 LBS.\r\n"
                                "\r\n"
                                "WEIGHT ALREADY SHIPPED:       420.00 LBS.\r\n"
                                "PERCENTAGE OF JOB WEIGHT ALREADY SHIPPED:  105.00%\r\n"
                                "\r\n"
                                "WEIGHT TO SHIP:       -20.00 LBS.\r\n"
                                "PERCENTAGE OF JOB WEIGHT TO SHIP:  -5.00%\r\n"
                                "\r\n"
                                "\r\n"
                                "TOTAL NUMBER OF MAJOR PIECES IN JOB:  36\r\n"
                                "\r\n"
                                "NUMBER OF MAJOR PIECES ALREADY SHIPPED:  33\r\n"
                                "PERCENTAGE OF MAJOR PIECES ALREADY SHIPPED:  91.67%\r\n"
                                "\r\n"
                                "NUMBER OF MAJOR TO SHIP:  3\r\n"
                                "PERCENTAGE OF MAJOR PIECES TO SHIP:  8.33%\r\n";
    // The extra C1 counts in the totals as well: 420 of 400 lb leaves -20 lb, and the 3 pieces to
    // ship are the net of the rows, 2 + 2 - 1 + 0.
    ASSERT_GE(text.size(), summary.size());
    EXPECT_EQ(text.substr(text.size() - summary.size()), summary);
    // The summary starts a page of its own under the title block alone.
    const std::size_t newPage = text.rfind("\x1bNEWPAGE");
    // The last page break is the one before the summary. The shipment headings must not come after
    // it, while the title block with its page number must.
    ASSERT_NE(newPage, std::string::npos);
    EXPECT_EQ(text.find("SHIPMENT #1", newPage), std::string::npos);
    EXPECT_NE(text.find("SHIPPING STATUS   PAGE 2", newPage), std::string::npos);
}

TEST_F(ShippingListings, TheShortageReportListsWhatIsNotShippedExactlyAndSumsTheWholeJob) {
    job.WriteJob(StatusItems);
    WriteHistory(StatusHistory());
    job.info.AlphaSortPieceMarks = true;
    // The third flag turns the grey shading off; the tests without it that compare rows expect
    // grey on the even ones.
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShortageReportKind, false, false, true, shipping,
                                          NoEventPump()),
              10);
    const std::string text = WorkFile();
    EXPECT_NE(text.find("SHORTAGE REPORT"), std::string::npos);
    // C1's over-shipment is listed as -1 to ship; D1 (all shipped) is not listed.
    EXPECT_NE(text.find("\r\n" + Padded("C1", 20) + "   2" + Blanks(3) + ShipmentColumn("  3", "8/1/2018") +
                        Blanks(5 + 7 * 16) + "  -1\r\n"),
              std::string::npos);
    // Searching for the padded mark finds a row's first column and not a chance D1 elsewhere.
    EXPECT_EQ(text.find(Padded("D1", 20)), std::string::npos);
    EXPECT_NE(text.find("\r\nA1 "), std::string::npos);
    // B1, the second row, unshaded: the white reset follows it, before the blank line.
    EXPECT_NE(text.find("\r\n" + White + "\r\n" + Padded("C1", 20)), std::string::npos);
    // PreventGrayBackground: no grey, but the white reset after the one even row.
    EXPECT_EQ(text.find(Grey), std::string::npos);
    std::size_t whites = 0;
    for (std::size_t at = 0; (at = text.find(White, at)) != std::string::npos; ++at)
        ++whites;
    EXPECT_EQ(whites, 1u);
    // The totals still include D1, although it has no row: 400 lb and 36 pieces are the whole job.
    EXPECT_NE(text.find("TOTAL JOB WEIGHT:       400.00 LBS.\r\n"), std::string::npos);
    EXPECT_NE(text.find("TOTAL NUMBER OF MAJOR PIECES IN JOB:  36\r\n"), std::string::npos);
}

// The four pieces leave on two tickets, 3 + 1, so the mark counts as shipped only if the report
// adds up the history.
TEST_F(ShippingListings, AFullyShippedJobsShortageReportHasNoRowsAndSumsAll) {
    job.WriteJob("type=23|mark=D1|qty=4|rem=Brace                   002500|camber=1\n");
    WriteHistory({{2018, 8, 1, {{"D1", 3}}}, {2018, 8, 2, {{"D1", 1}}}});
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShortageReportKind, false, false, false, shipping,
                                          NoEventPump()),
              10);
    const std::string text = WorkFile();
    EXPECT_EQ(text.find("D1"), std::string::npos);
    // Each text is searched with a line break on both sides, so it must be the whole line: a 4
    // does not match a line ending in 40.
    for (const char *line :
         {"TOTAL JOB WEIGHT:       100.00 LBS.", "WEIGHT ALREADY SHIPPED:       100.00 LBS.",
          "PERCENTAGE OF JOB WEIGHT ALREADY SHIPPED:  100.00%", "WEIGHT TO SHIP:         0.00 LBS.",
          "PERCENTAGE OF JOB WEIGHT TO SHIP:  0.00%", "TOTAL NUMBER OF MAJOR PIECES IN JOB:  4",
          "NUMBER OF MAJOR PIECES ALREADY SHIPPED:  4",
          "PERCENTAGE OF MAJOR PIECES ALREADY SHIPPED:  100.00%", "NUMBER OF MAJOR TO SHIP:  0",
          "PERCENTAGE OF MAJOR PIECES TO SHIP:  0.00%"})
        EXPECT_NE(text.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line;
}

// Neither case has detail items, so the job weighs nothing and both weight percentages have no
// base. Pieces are judged apart from weight: 1 of 2 shipped is 50.00%, but a job of 0 pieces has
// no percentage either.
TEST_F(ShippingListings, AJobWithoutWeightOrPiecesPrintsNotApplicable) {
    struct Case {
        const char *name;
        const char *items;
        const char *shipped; // the piece percentage already shipped
        const char *toShip;
    } cases[] = {
        {"main members only", "type=24|mark=A1|qty=2|rem=Frame|camber=1\n", "50.00%", "50.00%"},
        {"a mark of quantity 0", "type=24|mark=A1|qty=0|rem=Frame|camber=1\n", "N / A", "N / A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the prompts and the cancel flag of the first are
        // cleared before the second prints.
        job.prompt->records.clear();
        job.printout.PrintoutCanceled = false;
        job.WriteJob(c.items);
        WriteHistory({{2018, 8, 1, {{"A1", 1}}}});
        ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingStatusKind, false, false, false, shipping,
                                              NoEventPump()),
                  10);
        const std::string text = WorkFile();
        EXPECT_NE(text.find("\r\nPERCENTAGE OF JOB WEIGHT ALREADY SHIPPED:  N / A  (JOB HAS NO WEIGHT)\r\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\r\nPERCENTAGE OF JOB WEIGHT TO SHIP:  N / A  (JOB HAS NO WEIGHT)\r\n"),
                  std::string::npos);
        EXPECT_NE(
            text.find(std::string("\r\nPERCENTAGE OF MAJOR PIECES ALREADY SHIPPED:  ") + c.shipped + "\r\n"),
            std::string::npos);
        EXPECT_NE(text.find(std::string("\r\nPERCENTAGE OF MAJOR PIECES TO SHIP:  ") + c.toShip + "\r\n"),
                  std::string::npos);
    }
}

TEST_F(ShippingListings, ADamagedHistoryEndsThePrintoutWithTheFileError) {
    job.WriteJob(StatusItems);
    const std::string history = HistoryBytes(StatusHistory());
    // Dropping 8 bytes takes the last two words of the final ticket. The tickets before it remain
    // whole, so the damage lies only at the very end of the file.
    test::WriteAllBytes(ShippedHistoryFileName(job.dataRoot, 1, 7), history.substr(0, history.size() - 8));
    EXPECT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingStatusKind, false, false, false, shipping,
                                          NoEventPump()),
              9);
    const std::vector<std::string> errors = job.prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Shipped_0007"), std::string::npos) << errors[0];
    // A failed printout must leave no work file behind, even though the history had many readable
    // tickets.
    EXPECT_FALSE(std::filesystem::exists(job.WorkFileName()));
}

// Covers both kinds of listing. The full printout at the start loads the job into the shipping
// state, which the loop then prints from directly.
TEST_F(ShippingListings, CancelStopsAfterTheCurrentLineWithoutSummaryOrFooter) {
    job.WriteJob(StatusItems);
    WriteHistory(StatusHistory());
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingStatusKind, false, false, false, shipping,
                                          NoEventPump()),
              10);
    // Run the listings again on a work file of the test's own, canceling at the first line.
    const std::string file = (job.dir / "work.txt").string();
    int lines = 0;
    for (const int reportKind : {11, 7}) {
        SCOPED_TRACE(reportKind);
        lines = 0;
        // Each round has its own printout, so the cancellation of the first does not carry over to
        // the second.
        TPrintout printout(job.info, *job.prompt);
        // Counts the moments at which the listing lets events through and cancels at the first. A
        // count that is still 1 at the end shows that no further line was begun.
        test::CallbackPump cancelAtFirstLine([&] {
            if (++lines == 1)
                printout.PrintoutCanceled = true;
        });
        // The earlier printout left shipped quantities in the state; clearing them lets each round
        // start from zero.
        for (int k = 1; k <= shipping.num_main_marks; ++k)
            shipping.quantity_history[k].fill(0);
        printout.PrintoutFile.Create(file);
        TReportLineWriter out(printout, reportKind, cancelAtFirstLine);
        TListReportJob listJob;
        if (reportKind == 11) {
            PrintShippingStatusReport(out, false, shipping);
        } else {
            // The ticket holds two lines, so that B1 would appear if the cancellation were
            // ignored.
            SetTicket({{1, 1}, {2, 1}});
            PrintShippingListing(out, listJob, false, shipping);
        }
        // The file is closed before it is read back, and Close is told whether the printout was
        // canceled.
        printout.PrintoutFile.Close(printout.PrintoutCanceled);
        const std::string text = test::ReadAllBytes(file);
        EXPECT_EQ(lines, 1);
        // The line under way when the cancellation comes is still written; only what follows it is
        // left out.
        EXPECT_NE(text.find("A1 "), std::string::npos);
        EXPECT_EQ(text.find("B1 "), std::string::npos);
        EXPECT_EQ(text.find("SUMMARY"), std::string::npos);
        EXPECT_EQ(text.find("SIGNATURE"), std::string::npos);
    }
}

// Follows the report through to a PDF and reads it back with pdftotext; the test is skipped where
// that tool is not installed.
TEST_F(ShippingListings, TheStatusReportPdfShowsItsRowsAndSummary) {
    if (!test::HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    job.WriteJob(StatusItems);
    WriteHistory(StatusHistory());
    ASSERT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingStatusKind, false, false, false, shipping,
                                          NoEventPump()),
              10);
    TUnwatchedRendering unwatched;
    ClearFontFitCache();
    TPdfDocument document(792, 612);
    TMarginsPixels margins;
    MarginsInchesToPdfPixels(document, MarginsInInches, margins);
    // The 164 is the width of a status row, so the font is fitted to the longest line of the
    // report.
    FitPdfFontToPage(document, TReportFont{}, 5, 164, 0, ExtraPixelsBetweenLines, margins);
    const std::string pdf = (job.dir / "Status.Pdf").string();
    RenderWorkFileToPdf(document, job.WorkFileName(), pdf, margins, 0, unwatched);
    // The closing "-" sends the text to standard output, which RunTool returns. If the tool does
    // not finish in time the result is empty, and the searches below fail.
    const std::string text = test::RunTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    for (const char *part : {"SHIPPING STATUS", "SHIPMENT #8", "6/8/2018", "(contd. next line)", "7/9/2018",
                             "SHIPPING STATUS SUMMARY:", "SHIPPED: 91.67%"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // The control codes must act on the drawing and not turn up as text on the page.
    for (const char *code : {"UNDON", "BRUSHCOLOR", "NEWPAGE", "IGNRIFPRINT"})
        EXPECT_EQ(text.find(code), std::string::npos) << code;
}

// The arguments are month, day and a two-digit year. The year 79 is read as 2079 and 80 as 1980,
// so the century changes between them.
TEST(ShipmentDates, AreShownInTheUsersShortDateFormat) {
    EXPECT_EQ(ShipmentDateText(6, 21, 18), "6/21/2018");
    EXPECT_EQ(ShipmentDateText(12, 1, 79), "12/1/2079");
    EXPECT_EQ(ShipmentDateText(1, 2, 80), "1/2/1980");
    const FormatSettings saved = GetFormatSettings();
    FormatSettings german = saved;
    german.shortDateFormat = "dd/MM/yyyy";
    german.dateSeparator = '.';
    SetFormatSettings(german);
    // The slashes in the format stand for the date separator, so they come out as dots; dd and MM
    // add leading zeros.
    EXPECT_EQ(ShipmentDateText(6, 1, 18), "01.06.2018");
    german.shortDateFormat = "yyyy-mm-dd";
    SetFormatSettings(german);
    // A small mm means the month here just as MM does, and the hyphens are printed as they are,
    // not replaced by the separator.
    EXPECT_EQ(ShipmentDateText(6, 1, 18), "2018-06-01");
    german.shortDateFormat = "d/m/yy";
    SetFormatSettings(german);
    EXPECT_EQ(ShipmentDateText(6, 1, 18), "1.6.18");
    // The format settings outlive this test, so they are put back for the others. The checks above
    // do not end the test when they fail, so this line is still reached.
    SetFormatSettings(saved);
}

} // namespace
} // namespace twk
