/*
 * Builds small lineal nesting results byte by byte, prints them with PrintLengthNestingReport and
 * checks the work file that comes out. The fixture writes three rebar items, Result writes a
 * nesting file that refers to them by number, and Run prints it and returns the text, so a test
 * sets info, then calls Result, then Run. One test also compares a rendered text file with a
 * golden one. Lengths are in sixteenths of an inch: 480 is 2'-6" and the 3840 stock is 20 feet.
 */
#include "core/PrintoutSettings.h"
#include "NestedReportFixture.h"
#include "common/TempDir.h"
#include "core/Jobs.h"
#include "nesting/LengthNestFiles.h"
#include "reports/LengthNestingReport.h"
#include "reports/NestedReportOutput.h"
#include "reports/Printout.h"
#include "reports/RenderDataToTextFile.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::Count;
using test::Golden;
using test::NestedItem;

// stockIndex and pieces count from 1: stock 2 is the 5760 of Result's default list, piece 3 is R3.
// The caller works out used and drop itself. Three R1 take 3 x 480 plus 2 between neighbours,
// 1444, which leaves 3840 - 1444 = 2396.
TLengthNestPattern Pattern(int stockIndex, std::vector<int32_t> pieces, int used, int drop, int source = 1) {
    TLengthNestPattern pattern;
    pattern.StockIndex = stockIndex;
    pattern.Source = source;
    pattern.Pieces = std::move(pieces);
    pattern.UsedLength = used;
    pattern.Drop = drop;
    return pattern;
}

// Rebar #5 (1.043 lb/ft): R1 and R2 are 2'-6", R3 5' with both ends milled.
class LengthNestingReport : public test::NestedReportJob {
protected:
    LengthNestingReport() {
        WriteTypes('E', {21});
        WriteItems(21, {NestedItem(21, "R1", 10, 0, 480), NestedItem(21, "R2", 10, 0, 480),
                        NestedItem(21, "R3", 10, 0, 960, "MILL TWO ENDS")});
    }

    // Type 21 with one group of the stocks and the patterns.
    void Result(const std::vector<TLengthNestPattern> &patterns, const std::vector<TNonNestableEntry> &nonNested = {},
                std::vector<int32_t> stocks = {3840, 5760}) {
        std::string bytes;
        AppendSmallIntWord(bytes, LengthNestFileHead);
        AppendLengthNestTypeHead(bytes, {21, 2, 8, 4, 0, false});
        AppendLengthNestGroupHead(bytes, stocks);
        for (const TLengthNestPattern &pattern : patterns)
            AppendLengthNestPattern(bytes, pattern);
        AppendLengthNestGroupEnd(bytes, nonNested);
        AppendLengthNestTypeEnd(bytes);
        WriteLengthResult(bytes);
    }

    std::string Run(bool labels = false, std::int32_t expectedStatus = 10) {
        // Both flags go in true and must come back false, which shows that the report sets them
        // itself and doesn't leave the caller's values.
        bool metric = true, inchesOnly = true;
        EXPECT_EQ(PrintLengthNestingReport(printout, labels, metric, inchesOnly, NoEventPump()),
                  expectedStatus);
        EXPECT_FALSE(metric);
        EXPECT_FALSE(inchesOnly);
        return WorkFileText();
    }
};

// Two equal patterns of three R1 and one milled R3, one pattern of R2, three R2 not nested.
TEST_F(LengthNestingReport, CombinedPatternsFootersAndSummaryAsATextFile) {
    Result({Pattern(1, {1, 1, 1, 3}, 2422, 1418), Pattern(1, {1, 1, 1, 3}, 2422, 1418), Pattern(2, {2}, 480, 5280)},
           {{2, 3, 2}});
    const std::string work = Run();
    const std::string output = (dir / "out.txt").string();
    RenderWorkFileToTextFile(PrintDataFileName(slot, tag), output, false);
    EXPECT_EQ(test::ReadAllBytes(output), Golden("nested-length-combined"));
    // Underlined: the last line weight of each pattern and the summary's last line.
    const std::string readable = test::ReadableCodes(work);
    // The milled R3 is weighed with an extra inch: 61 / 12 x 1.043 = 5.30 lb, where the bare five
    // feet would be 5.215. The same 16 units are in the used length: 3 x 480 + 976 + 3 x 2 = 2422.
    // The 7.82 in the next check is the weight of three R2.
    EXPECT_NE(readable.find("5.30 <UNDON>       5.30<UNDOFF>"), std::string::npos);
    EXPECT_NE(readable.find("<UNDON>      7.82<UNDOFF> <UNDON>     0.00<UNDOFF> <UNDON>  0.0<UNDOFF>  <UNDON>     7.82"),
              std::string::npos);
    EXPECT_NE(readable.find("EACH CUTS THE FOLLOWING: <WEIGHT 700>(cut this pattern <UNDON>twice<UNDOFF>)\r\n"
                            "<WEIGHT 650> 1) R1"),
              std::string::npos);
}

// Mode A keeps equal patterns apart and numbers on through them, C joins patterns whose marks
// agree in order, and B leaves the marks out and joins patterns that differ only in them. In the
// second C case the items run R1, R2, R2, R1, so a 4) R1 proves that nothing was joined.
TEST_F(LengthNestingReport, CombiningModes) {
    const TLengthNestPattern three = Pattern(1, {1, 1, 1}, 1444, 2396);
    const TLengthNestPattern r1r2 = Pattern(1, {1, 2}, 962, 2878);
    const TLengthNestPattern r2r1 = Pattern(1, {2, 1}, 962, 2878);
    struct Case {
        char mode;
        std::vector<TLengthNestPattern> patterns;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {'C', {three, three, three},
         {"3 STOCK LENGTHS, EACH CUTS THE FOLLOWING: (cut this pattern 3 times)", " 1) R1                      3 RB"},
         {"1 STOCK LENGTH"}},
        {'A', {three, three}, {"1 STOCK LENGTH CUTS THE FOLLOWING:\r\n 1) R1", " 2) R1                      3 RB"},
         {"STOCK LENGTHS"}},
        // Equal lengths, one mark differs: apart in C, together in B without marks.
        {'C', {r1r2, r2r1}, {" 1) R1                      1 RB", " 2) R2                      1 RB", " 4) R1"},
         {"STOCK LENGTHS"}},
        {'B', {r1r2, r2r1},
         {"2 STOCK LENGTHS, EACH CUTS THE FOLLOWING: (cut this pattern twice)",
          " 1)                         2 RB   #5                     2'- 6"},
         {"R1", "R2"}},
        {'C', {Pattern(1, {1}, 480, 0)}, {"DROP: NONE.        "}, {}},
    };
    for (const Case &c : cases) {
        info.NestedReportDupeMode = c.mode;
        Result(c.patterns);
        const std::string text = test::ReadableCodes(Run());
        std::string plain;
        // Drops the codes in angle brackets, so that an expected text can run across a change of
        // weight or underline. i is left on the '>' and the loop steps past it.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '<') {
                i = text.find('>', i);
                continue;
            }
            plain += text[i];
        }
        // Text ahead of the rebar section must not count, above all for the absent parts. If the
        // section is missing, find gives npos and substr throws, which fails the test.
        const std::string body = plain.substr(plain.find("REBAR:"));
        for (const std::string &part : c.present)
            EXPECT_NE(body.find(part), std::string::npos) << c.mode << ": " << part;
        for (const std::string &part : c.absent)
            EXPECT_EQ(body.find(part), std::string::npos) << c.mode << ": " << part;
    }
}

TEST_F(LengthNestingReport, WeightRoundingFollowsTheDecimalPlaces) {
    // Three R1: 1.043 x 2.5 x 3 = 7.8225 lb; one piece 2.6075 lb.
    struct Case {
        int decimals;
        bool roundUp;
        const char *line; // after the item line's sequence column
    } cases[] = {
        {2, false, "     2.61 <UNDON>       7.82"},
        {1, false, "          <UNDON>        7.8"},
        {1, true, "          <UNDON>        7.9"},
        {0, false, "          <UNDON>         8."},
        {2, true, "          <UNDON>       7.83"},
    };
    // The total is rounded from the unrounded product: 3 x 2.61 would give 7.83 where 7.82 is
    // expected. Rounding up turns 7.8225 into 7.83, or 7.9 at one place. The weight of one piece
    // is expected only with two places and no rounding up; otherwise its column is blank.
    for (const Case &c : cases) {
        info.DecimalPlaces = static_cast<std::uint16_t>(c.decimals);
        info.ForceRoundUp = c.roundUp;
        Result({Pattern(1, {1, 1, 1}, 1444, 2396)});
        const std::string text = test::ReadableCodes(Run());
        EXPECT_NE(text.find(std::string(c.line) + "<UNDOFF>\r\n"), std::string::npos) << c.decimals << c.roundUp;
    }
}

TEST_F(LengthNestingReport, StatusByTheResultsPresent) {
    // Neither result: 10; a plate result alone: 11, and nothing lineal is written.
    const std::string empty = Run();
    EXPECT_EQ(empty.find("REBAR"), std::string::npos);
    // The length is passed because the bytes include zeros, and a string made from the literal
    // alone would end at the first.
    WritePlateResult(std::string("\x01\x00\x00\x00\x00\x00\x01\x83\xff\x82\xff\x82", 12));
    const std::string plateOnly = Run(false, PrintoutStatusPlateReportFollows);
    EXPECT_EQ(plateOnly, empty);
}

TEST_F(LengthNestingReport, SummaryOnlyAndExcludedTypes) {
    // Type 13 (bars) nested before the rebar: excluded without the summaries box it leaves
    // the report exactly as a job without it.
    WriteTypes('E', {13, 21});
    WriteItems(13, {NestedItem(13, "B1", 48, 8, 960)});
    auto twoTypes = [&](bool withBars) {
        std::string bytes;
        AppendSmallIntWord(bytes, LengthNestFileHead);
        if (withBars) {
            AppendLengthNestTypeHead(bytes, {13, 2, 0, 0, 0, false});
            const std::vector<int32_t> stocks = {3840};
            AppendLengthNestGroupHead(bytes, stocks);
            AppendLengthNestPattern(bytes, Pattern(1, {1, 1}, 1922, 1918));
            AppendLengthNestGroupEnd(bytes, {});
            AppendLengthNestTypeEnd(bytes);
        }
        AppendLengthNestTypeHead(bytes, {21, 2, 8, 4, 0, false});
        const std::vector<int32_t> stocks = {3840};
        AppendLengthNestGroupHead(bytes, stocks);
        AppendLengthNestPattern(bytes, Pattern(1, {1}, 480, 3360));
        AppendLengthNestGroupEnd(bytes, {});
        AppendLengthNestTypeEnd(bytes);
        WriteLengthResult(bytes);
    };
    twoTypes(false);
    const std::string rebarOnly = Run();
    twoTypes(true);
    info.NestedReportTypesToPrint[13] = false;
    EXPECT_EQ(Run(), rebarOnly);

    info.NestedReportPrintSummariesForExcludedTypes = true;
    info.NestedReportSummaryOnly = true;
    const std::string summaries = Run();
    // Type 13 is still switched off here, so its summary is there only because of the box for
    // excluded types.
    EXPECT_EQ(Count(summaries, "STOCK LENGTH CUTS"), 0u);
    EXPECT_EQ(Count(summaries, "WEIGHT OF NESTED ITEMS"), 0u);
    EXPECT_EQ(Count(summaries, "SUMMARY OF ALL STOCK BARS REQUIRED"), 1u);
    EXPECT_EQ(Count(summaries, "SUMMARY OF ALL STOCK REBAR REQUIRED"), 1u);
}

TEST_F(LengthNestingReport, ItemNumbersRestartOnEveryPage) {
    info.LinesPerPage = 30;
    // Equal patterns have to stay apart here; joined into one, the eight would not fill a second
    // page.
    info.NestedReportDupeMode = 'A';
    std::vector<TLengthNestPattern> patterns;
    for (int i = 0; i < 8; ++i)
        patterns.push_back(Pattern(1, {1, 2, 3}, 1940, 1900));
    Result(patterns);
    const std::string text = Run();
    const std::size_t page2 = text.find("PAGE 2");
    ASSERT_NE(page2, std::string::npos);
    const std::size_t firstItem = text.find(") R", page2);
    EXPECT_EQ(text.substr(firstItem - 2, 6), " 1) R1");
    EXPECT_NE(text.find("REBAR:  (contd.)", page2), std::string::npos);
}

TEST_F(LengthNestingReport, LabelsOfPiecesAndNonNestedEntries) {
    info.NestedReportDupeMode = 'A';
    Result({Pattern(1, {1, 1, 2, 3}, 2902, 938)}, {{2, 3, 2}});
    const std::string text = Run(true);
    // Four nested pieces and three R2 not nested make 7 labels. R2 has 1 + 3 = 4 of them, and the
    // six at 2.61 lb are two R1 and four R2, R3 being heavier.
    EXPECT_EQ(Count(text, "PIECE MARK: "), 7u);
    EXPECT_EQ(Count(text, "LENGTH: "), 7u);
    // The literal is split after the escape because D is a hex digit and would be read as part of
    // it.
    EXPECT_EQ(Count(text, "PIECE MARK: \x1b" "DOUBLEON   R2"), 4u);
    EXPECT_EQ(Count(text, "SUMMARY"), 0u);
    EXPECT_EQ(Count(text, "WEIGHT: " "     2.61 LBS."), 6u);
}

TEST_F(LengthNestingReport, CancelAndADamagedFile) {
    Result({Pattern(1, {1}, 480, 3360)});
    // A printout that is already canceled ends with 9 and no work file. The flag is cleared
    // afterwards so that the next run gets as far as the damaged file.
    printout.PrintoutCanceled = true;
    bool metric = false, inchesOnly = false;
    EXPECT_EQ(PrintLengthNestingReport(printout, false, metric, inchesOnly, NoEventPump()), 9);
    EXPECT_FALSE(WorkFileExists());
    printout.PrintoutCanceled = false;

    std::string bytes;
    AppendSmallIntWord(bytes, LengthNestFileHead);
    AppendLengthNestTypeHead(bytes, {21, 2, 8, 4, 0, false});
    const std::vector<int32_t> stocks = {3840};
    AppendLengthNestGroupHead(bytes, stocks);
    AppendLengthNestPattern(bytes, Pattern(1, {4}, 480, 3360)); // the item file has 3 items
    WriteLengthResult(bytes);
    EXPECT_EQ(PrintLengthNestingReport(printout, false, metric, inchesOnly, NoEventPump()),
              PrintoutStatusDamagedResult);
    EXPECT_FALSE(WorkFileExists());
    // Nothing clears the prompt between the two runs, so a single error also shows that the
    // canceled one gave no message.
    const auto errors = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Linnest_0007"), std::string::npos);
}

} // namespace
} // namespace twk
