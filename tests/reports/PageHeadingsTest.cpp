/*
 * Runs StartReportPage into a memory sink and compares the heading text it leaves, line by line or
 * against stored files. The fixture fills the shared company, job and title fields, and its
 * Heading helper makes the call, checks the line and item counters and returns the first body
 * line. The sink keeps adding to its text, so a test that writes a second heading clears it first.
 * The stored cases reset the fixture by hand between directories, because they all run inside one
 * test.
 */
#include "common/TempDir.h"
#include "core/Globals.h"
#include "core/SystemOptions.h"
#include "reports/PageHeadings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace twk {
namespace {

// Splits at CR LF and drops whatever follows the last one, so "a\r\nb" gives just "a". An empty
// line is kept as an empty string, which keeps the indexes equal to the lines of the page.
std::vector<std::string> HeadingLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        lines.push_back(text.substr(pos, end - pos));
    return lines;
}

// Takes a copy because StripPseudoCodes edits its argument in place; the caller's line keeps its
// codes.
std::string Stripped(std::string line) {
    StripPseudoCodes(line);
    return line;
}

// The company, the job and the title fields every heading case shares; N = 164, D = 82.
class PageHeadings : public ::testing::Test {
protected:
    void SetUp() override {
        SetCompany({"Brennick S", "12 Mill Road", "Akron, OH 44301", "330-555-0100", "330-555-0101"});
        info.NormalWidthCharsPerLine = 164;
        info.DoubleWidthCharsPerLine = 82;
        info.LinesPerPage = 60;
        info.Contract = "C-77";
        info.Project = "Bridge Deck";
        info.Date = "06/21/2018";
        info.RegularReportRemarks = "Regular remarks";
        info.ShippingTicketRemarks = "Ticket remarks";
        info.CustomerPo = "PO-9";
        info.ShipVia = "Truck";
        info.ShipmentTrackingNum = "TRK1";
        info.ShipToLine1 = "Acme Steel";
        info.ShipToLine2 = "1 Main St";
        info.ShipToLine3 = "Dayton, OH";
        info.AttentionName = "Pat";
        info.JobPhone = "555-0199";
        info.BillToLine1 = "Acme Billing";
        info.BillToLine2 = "PO Box 4";
        info.BillToLine3 = "Dayton, OH 2";
    }
    // SetUp writes just the five company texts into the options, so a switch set by one stored
    // case would still be on in the next without this reset. The fields of info are not cleared
    // here: a case must assign those SetUp leaves alone, such as TitleOnlyOnPage1.
    void TearDown() override {
        options = TSystemOptions();
        shipTime.clear();
    }

    // The company texts as Options.Ini gives them.
    void SetCompany(const TCompanyInformation &company) {
        options.SetSystemOptionText(kCompanyName, company.CompanyName);
        options.SetSystemOptionText(kCompanyAddress, company.CompanyAddress);
        options.SetSystemOptionText(kCompanyCityStateZip, company.CompanyCityStateZip);
        options.SetSystemOptionText(kCompanyPhone, company.CompanyPhone);
        options.SetSystemOptionText(kCompanyFax, company.CompanyFax);
    }

    // The heading of one page from the given line on; returns the first body line.
    std::int32_t Heading(std::int32_t kind, std::int32_t mode, std::int32_t page, std::int32_t line = 1) {
        // The item count starts at 7 so that a reset can be seen: mode 3 must leave it, the other
        // modes must bring it to 0. The line is a local copy that the call moves on, and it must
        // end equal to the first body line.
        std::int32_t items = 7, first = 0;
        bool canceled = false;
        StartReportPage(sink, line, page, items, info, first, kind, mode, options, shipTime, jobName,
                        PseudoCodes, canceled);
        EXPECT_EQ(first, line);
        EXPECT_EQ(items, mode == 3 ? 7 : 0);
        return first;
    }

    TPrintoutInfo info;
    TSystemOptions options;
    std::string shipTime; // the ticket's time of day
    const std::string jobName = "Job 1042";
    TMemoryPrintoutSink sink;
};

// Reads name=value lines. The split is at the first equals sign, so a value may hold more of them;
// a line without one is skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> HeadingCaseSettings(const std::filesystem::path &file) {
    std::map<std::string, std::string> settings;
    for (const std::string &line : HeadingLines(test::ReadAllBytes(file)))
        if (const auto eq = line.find('='); eq != std::string::npos)
            settings[line.substr(0, eq)] = line.substr(eq + 1);
    return settings;
}

TEST_F(PageHeadings, EveryGoldenCaseIsWrittenByteForByte) {
    const std::filesystem::path root = std::filesystem::path(TWK_TEST_DATA_DIR) / "reports" / "headings";
    int cases = 0;
    for (const auto &entry : std::filesystem::directory_iterator(root)) {
        std::map<std::string, std::string> c = HeadingCaseSettings(entry.path() / "case.txt");
        // A name missing from the case reads as an empty string, and so as false.
        auto flag = [&](const char *name) { return c[name] == "1"; };
        TearDown();
        SetUp();
        sink.Text.clear();
        // Asks count instead of reading the value, so a missing name keeps the fixture's text
        // while a name with an empty value really sets an empty text.
        if (c.count("CompanyName"))
            options.SetSystemOptionText(kCompanyName, c["CompanyName"]);
        if (c.count("CompanyFax"))
            options.SetSystemOptionText(kCompanyFax, c["CompanyFax"]);
        if (c.count("Project"))
            info.Project = c["Project"];
        info.TitleOnlyOnPage1 = flag("TitleOnlyOnPage1");
        info.CompleteShipment = flag("CompleteShipment");
        options.SetSystemOption(kShowVTAcceptableNotice, flag("ShowVTAcceptableNotice"));
        options.SetSystemOption(kShowShipTimeOnShippingTicket, flag("ShowShipTimeOnShippingTicket"));
        shipTime = c["ShipTime"];
        // Mode, Kind and Page must be in each case.txt: std::stoi throws on the empty text a
        // missing name gives.
        const std::int32_t mode = std::stoi(c["Mode"]);
        const std::int32_t startLine = mode == 3 ? 20 : 1;
        const std::int32_t first = Heading(std::stoi(c["Kind"]), mode, std::stoi(c["Page"]), startLine);
        const std::string expected = test::ReadAllBytes(entry.path() / "expected.txt");
        EXPECT_EQ(sink.Text, expected) << entry.path().filename();
        EXPECT_EQ(first, startLine + static_cast<std::int32_t>(HeadingLines(expected).size()))
            << entry.path().filename();
        ++cases;
    }
    // Without a lower bound the test would pass on an empty directory.
    EXPECT_GE(cases, 13);
}

TEST_F(PageHeadings, TheTitleBlockFillsTheNormalWidthInATextRendering) {
    EXPECT_EQ(Heading(1, 1, 1), 14);
    const std::vector<std::string> lines = HeadingLines(sink.Text);
    EXPECT_EQ(Stripped(lines[0]), std::string(164, '*'));
    const std::string company = Stripped(lines[1]);
    EXPECT_EQ(company.size(), 164u);
    EXPECT_EQ(company.substr(company.size() - 7), " PAGE 1");
    // The columns of kind 1: B1 B2 B4 B5 B6, then UNDON and A5 C1 C2, then UNDOFF alone.
    EXPECT_EQ(lines[10].size(), 162u);
    // The underline code takes 12 characters of the line and none of the printed width, so the
    // underlined captions still fill all 164 columns.
    EXPECT_EQ(lines[11].substr(0, 12), PseudoCodes.StartUnderline);
    EXPECT_EQ(lines[11].size(), 12u + 164u);
    EXPECT_EQ(lines[12], PseudoCodes.StopUnderline);

    sink.Text.clear();
    options.SetSystemOptionText(kCompanyName, std::string(40, 'C'));
    info.Project = std::string(50, 'P');
    Heading(1, 1, 1);
    const std::vector<std::string> longer = HeadingLines(sink.Text);
    std::string printed = longer[1]; // what the printer shows: the filler left out
    // Cuts 12 + 9 + 82 = 103 characters, starting at the ignore code. If the code were missing,
    // erase would throw on the npos position and the test would fail here.
    printed.erase(printed.find(PseudoCodes.IgnoreIfRenderingToPrinter), 12 + 9 + 82);
    EXPECT_EQ(printed.size(), 82u + 5u);
    EXPECT_NE(longer[5].find(std::string(50, 'P') + PseudoCodes.IgnoreIfRenderingToPrinter), std::string::npos);
    EXPECT_EQ(Stripped(longer[5]), "PROJECT: " + std::string(50, 'P') + std::string(82, ' ') + "DATE: 06/21/2018");
}

TEST_F(PageHeadings, TitleOnlyOnPage1GivesLaterPagesTheUnderlinedPageLine) {
    info.TitleOnlyOnPage1 = true;
    EXPECT_EQ(Heading(2, 1, 1), 14);
    sink.Text.clear();
    EXPECT_EQ(Heading(2, 1, 2), 6);
    const std::vector<std::string> lines = HeadingLines(sink.Text);
    // The number is right-aligned within its code, so 82 has one more blank before it than 164 on
    // the next line. The literals are split after \x1B because the C of CPL is a hex digit and
    // would be read as part of the escape.
    EXPECT_EQ(lines[0], "\x1B" "CPL               82\x1B" "UNDON      PAGE 2\x1B" "UNDOFF     ");
    EXPECT_EQ(lines[1], "\x1B" "CPL              164");
}

TEST_F(PageHeadings, TheTicketHeadingKeepsItsRightHandCaptionsInColumn55) {
    EXPECT_EQ(Heading(7, 1, 1), 33);
    const std::vector<std::string> lines = HeadingLines(sink.Text);
    // The caption and date take 25 characters, and 29 blanks bring the next text to index 54,
    // which is column 55. The shipment line gets there with 22 + 32.
    EXPECT_EQ(lines[9], "SHIPPING DATE: 06/21/2018" + std::string(29, ' ') + "PAGE 1");
    EXPECT_EQ(lines[9].find("PAGE"), 54u);
    EXPECT_EQ(lines[23], "COMPLETE SHIPMENT: [ ]" + std::string(32, ' ') + "PARTIAL SHIPMENT: [X]");

    sink.Text.clear();
    options.SetSystemOption(kShowVTAcceptableNotice, true);
    // A fax number of blanks alone counts as no fax number; its line stays in the heading but is
    // empty.
    options.SetSystemOptionText(kCompanyFax, "   ");
    Heading(7, 2, 1);
    const std::vector<std::string> vt = HeadingLines(sink.Text);
    EXPECT_EQ(vt[0], std::string(72, ' ') + "100% VT Acceptable");
    EXPECT_EQ(vt[4], std::string(36, ' ') + "Phone: 330-555-0100");
    EXPECT_EQ(vt[5], ""); // no fax line
}

TEST(PageHeadingPieces, CenteredLinesSpacesAndPadding) {
    TMemoryPrintoutSink sink;
    bool canceled = false;
    std::int32_t line = 3;
    WriteCenteredLine(sink, line, "ABCDE", canceled);
    // A text too long to centre is written whole and without indent. It still counts as one line,
    // so two calls take the counter from 3 to 5.
    WriteCenteredLine(sink, line, std::string(95, 'x'), canceled);
    WriteSpaces(sink, 0, canceled);
    // A negative count writes nothing, the same as zero.
    WriteSpaces(sink, -4, canceled);
    WriteSpaces(sink, 2, canceled);
    EXPECT_EQ(sink.Text, std::string(43, ' ') + "ABCDE\r\n" + std::string(95, 'x') + "\r\n  ");
    EXPECT_EQ(line, 5);
    TPrintoutInfo info;
    info.NormalWidthCharsPerLine = 164;
    info.DoubleWidthCharsPerLine = 82;
    EXPECT_EQ(BuildStarPadding(info), std::string(82, '*'));
    EXPECT_EQ(ReportKindTitle(12), "SHORTAGE REPORT");
}

} // namespace
} // namespace twk
