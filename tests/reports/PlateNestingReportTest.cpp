#include "reports/PlateNestingReport.h"
#include "NestedReportFixture.h"
#include "RunTool.h"
#include "common/SmallIntWords.h"
#include "common/TempDir.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "reports/LengthNestingReport.h"
#include "reports/NestedReportOutput.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PlateLayout.h"
#include "reports/PrinterFontDefault.h"
#include "reports/Printout.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/RenderDataToTextFile.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace twk {
namespace {

using test::Count;
using test::Golden;
using test::NestedItem;
using test::Words;

// 1/2" plates: P1 24" x 48", P2 12" x 24"; a 48" x 96" sheet.
class PlateNestingReport : public test::NestedReportJob {
protected:
    PlateNestingReport() {
        WriteTypes('E', {10});
        WriteItems(10, {NestedItem(10, "P1", 8, 384, 768), NestedItem(10, "P2", 8, 192, 384)});
        info.PrinterPageWidthMinusMargins = 3000;
        info.PrinterXRes = 300;
    }

    // Type 10 with one block of the sheet; the pattern words and the two lists follow.
    void Result(std::initializer_list<int32_t> sheet, std::initializer_list<int32_t> patterns,
                std::initializer_list<int32_t> lists = {0, 0}) {
        std::string bytes;
        Words(bytes, {1, 0, 0, 1});
        Words(bytes, sheet);
        Words(bytes, patterns);
        Words(bytes, {-32000});
        Words(bytes, lists);
        Words(bytes, {-32001, -32001, -32001});
        WritePlateResult(bytes);
    }

    std::string Run(bool labels = false) {
        EXPECT_EQ(PrintNestedReportBodies(printout, labels, NoEventPump()), 10);
        return WorkFileText();
    }
};

// Cut 3 times: two P1 side by side, a turned P2 and a P2 below them; one P2 left over.
TEST_F(PlateNestingReport, APatternCutThreeTimesAsATextFile) {
    Result({768, 1536, 1, 2}, {3, 1, 4, 1, 0, 1, 1, 1, 0, 385, 1, 2, 1, 1, 769, 2, 0, 385, 769}, {1, 2, 1, 3, 0});
    const std::string work = Run();
    const std::string output = (dir / "out.txt").string();
    RenderWorkFileToTextFile(PrintDataFileName(slot, tag), output, false);
    EXPECT_EQ(test::ReadAllBytes(output), Golden("nested-plate-pattern"));
    EXPECT_EQ(Count(work, "   NUMBER OF TIMES TO CUT THIS PATTERN: 3\r\n"), 1u);
    EXPECT_EQ(Count(work, "(REMAINDER OF PLATE IS UNUSED.)"), 1u);
    EXPECT_EQ(Count(work, " NORMAL       "), 3u);
    EXPECT_EQ(Count(work, " FLIPPED      "), 1u);
    EXPECT_EQ(Count(work, "SOURCE: SUPPLIER STOCK"), 1u);
    EXPECT_NE(work.find("PL   1/2 x 48               8'- 0        36                               3"),
              std::string::npos);
    // The picture at three times the line density, then back to the printout's own.
    EXPECT_EQ(Count(test::ReadableCodes(work), "<WEIGHT 700><CPI 14><LPI 15>"), 1u);
    EXPECT_EQ(Count(test::ReadableCodes(work), "<LPI 5><WEIGHT 650><CPL 164>"), 1u);
}

// Pictures whose scales come out differently: plates labelled well from a middling width
// on, strips too thin to hold their numbers at any width, a hundred small plates with
// three-digit numbers, marks holding digits and dashes, a picture over several pages, a
// sheet wider than long and a plate reaching past the sheet's edge. The work file is the
// one the report wrote before its scale search was made faster.
TEST_F(PlateNestingReport, PicturesOfManyShapesKeepTheirScalesByteForByte) {
    WriteItems(10, {NestedItem(10, "P1", 8, 384, 768), NestedItem(10, "S1", 8, 16, 1536),
                    NestedItem(10, "Q1", 8, 48, 48), NestedItem(10, "G1", 8, 160, 320),
                    NestedItem(10, "A-12", 8, 96, 96)});
    std::string bytes;
    Words(bytes, {1, 0, 0, 5});
    Words(bytes, {768, 7680, 0, 2, 1536, 3840, 1, 2, 768, 1536, 0, 2, 768, 15360, 0, 2, 3072, 768, 1, 2});
    auto pattern = [&](int times, int sheet, const std::vector<std::array<int32_t, 4>> &plates) {
        Words(bytes, {times, sheet, static_cast<int32_t>(plates.size())});
        for (const auto &plate : plates)
            Words(bytes, {plate[0], plate[1], plate[2], plate[3]});
    };
    std::vector<std::array<int32_t, 4>> plates;
    for (int i = 0; i < 20; ++i)
        plates.push_back({1, 0, 1 + (i % 2) * 384, 1 + (i / 2) * 768});
    pattern(2, 1, plates);
    plates.clear();
    for (int i = 0; i < 12; ++i)
        plates.push_back({2, 0, 1 + i * 17, 1});
    for (int i = 0; i < 4; ++i)
        plates.push_back({4, 0, 400 + i * 161, 1});
    plates.push_back({4, 1, 1300, 3600}); // reaches past the sheet's side and end
    pattern(1, 2, plates);
    plates.clear();
    for (int i = 0; i < 120; ++i)
        plates.push_back({3, 0, 1 + (i % 12) * 49, 1 + (i / 12) * 49});
    pattern(1, 3, plates);
    plates.clear();
    plates.push_back({1, 0, 1, 1});
    for (int i = 0; i < 7; ++i)
        plates.push_back({5, 0, 1 + i * 97, 15000});
    pattern(3, 4, plates);
    plates.clear();
    for (int i = 0; i < 9; ++i)
        plates.push_back({4, 1, 1 + i * 321, 1});
    for (int i = 0; i < 12; ++i)
        plates.push_back({5, 0, 1 + i * 97, 200});
    pattern(1, 5, plates);
    Words(bytes, {-32000, 0, 0, -32001, -32001, -32001});
    WritePlateResult(bytes);
    EXPECT_EQ(Run(), test::ReadAllBytes(std::filesystem::path(TWK_TEST_DATA_DIR) / "reports" /
                                        "nested-plate-scales" / "expected.work"));
}

TEST_F(PlateNestingReport, LabelsOfEveryCutAndLeftOverPlate) {
    Result({768, 1536, 1, 2}, {3, 1, 4, 1, 0, 1, 1, 1, 0, 385, 1, 2, 1, 1, 769, 2, 0, 385, 769}, {1, 2, 1, 3, 0});
    const std::string text = Run(true);
    EXPECT_EQ(Count(text, "PIECE MARK: "), 13u);
    EXPECT_EQ(Count(text, "\x1b" "DOUBLEON   P1"), 6u);
    EXPECT_EQ(Count(text, "SUMMARY"), 0u);
    EXPECT_EQ(Count(text, "NUMBER OF TIMES"), 0u);
}

TEST_F(PlateNestingReport, ASheetTooLongToDrawGetsTheMessage) {
    // 1,446 times as long as wide: no grid width gives at most 1,445 rows.
    WriteItems(10, {NestedItem(10, "S1", 8, 16, 160)});
    Result({16, 23136, 0, 0}, {1, 1, 1, 1, 0, 1, 1});
    const std::string text = Run();
    EXPECT_NE(text.find("\r\nTHIS STOCK IS TOO LARGE TO PRINT DUE TO INSUFFICIENT MEMORY RESOURCES.\r\n"
                        "NO PICTORIAL LAYOUT CAN BE PRINTED UNLESS MORE MEMORY (RAM) IS MADE AVAILABLE.\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(Count(text, "   NUMBER OF TIMES TO CUT THIS PATTERN: 1\r\n"), 1u);
}

TEST_F(PlateNestingReport, CancelDeletesTheWorkFile) {
    Result({768, 1536, 1, 2}, {1, 1, 1, 1, 0, 1, 1});
    bool metric = false, inchesOnly = false;
    ASSERT_EQ(PrintLengthNestingReport(printout, false, metric, inchesOnly, NoEventPump()), 11);
    printout.PrintoutCanceled = true;
    EXPECT_EQ(PrintPlateNestingReport(printout, false, metric, inchesOnly, NoEventPump()), 9);
    EXPECT_FALSE(WorkFileExists());
}

using test::RunTool;

// The most dark pixels in one column.
int DarkestColumn(const QImage &image) {
    int most = 0;
    for (int x = 0; x < image.width(); ++x) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            dark += qGray(image.pixel(x, y)) < 128;
        most = std::max(most, dark);
    }
    return most;
}

// Pixel rows whose dark pixels spread over a width from least to most.
int WideDarkRows(const QImage &image, int least, int most) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        rows += first >= 0 && last - first >= least && last - first <= most;
    }
    return rows;
}

TEST_F(PlateNestingReport, ThePdfShowsTheTextsAndThePicturePageItsRectangles) {
    for (const char *tool : {"pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << "poppler-utils is not installed";
    Result({768, 1536, 1, 2}, {3, 1, 4, 1, 0, 1, 1, 1, 0, 385, 1, 2, 1, 1, 769, 2, 0, 385, 769}, {1, 2, 1, 3, 0});
    Run();
    TUnwatchedRendering unwatched;
    ClearFontFitCache();
    TPdfDocument document(612, 792);
    TMarginsPixels margins;
    MarginsInchesToPdfPixels(document, MarginsInInches, margins);
    FitPdfFontToPage(document, TReportFont{}, 5, 164, 0, ExtraPixelsBetweenLines, margins);
    const std::string pdf = (dir / "TWK.Pdf").string();
    RenderWorkFileToPdf(document, PrintDataFileName(slot, tag), pdf, margins, 0, unwatched);
    const std::string text = RunTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    for (const char *part : {"NESTED LIST", "NUMBER OF TIMES TO CUT THIS PATTERN: 3", "UTILIZATION: 62.50%",
                             "(REMAINDER OF PLATE IS UNUSED.)", "SUMMARY OF ALL STOCK PLATES REQUIRED"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const char *code : {"UNDON", "IGNRIFPRINT", "CPI", "LPI", "NEWPAGE"})
        EXPECT_EQ(text.find(code), std::string::npos) << code;

    // Page 1 at 100 pixels per inch: the sheet's outline and the plates' borders.
    const QString png = QString::fromStdString((dir / "picture").string());
    RunTool("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf), png});
    const QImage image(png + ".png");
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(DarkestColumn(image), 400);   // the sheet's left edge: a "|" on each of its rows
    // The sheet is 5 inches wide on the page; the title block's rows of stars are wider.
    EXPECT_GE(WideDarkRows(image, 450, 550), 3); // its top, the plates' borders, its bottom
}

// The labels counted without drawing and the search against every scale drawn in full,
// on sheets and plates of random sizes and places, overlapping too (a fixed seed), from
// different lines of a page.
TEST_F(PlateNestingReport, TheScaleSearchChoosesAsEveryScaleDrawnInFullWould) {
    std::uint32_t seed = 12345;
    auto next = [&](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    TNullPrintoutSink nul;
    TNestedReportOutput out(printout, nul, true);
    int plateCount = 0;
    const TPlateListWriter plateList = [&](TNestedReportOutput &list) {
        for (int line = 0; line < plateCount + 8; ++line) {
            list.CheckPage(1);
            list.Line();
        }
    };
    TPlateLayoutGrid full;
    for (int round = 0; round < 60; ++round) {
        TPlateLayoutPattern pattern;
        pattern.SheetWidth = 192 + next(2880);
        pattern.SheetLength = pattern.SheetWidth + next(pattern.SheetWidth * (round % 3 == 0 ? 30 : 4));
        plateCount = 1 + next(round % 4 == 0 ? 150 : 25);
        for (int i = 0; i < plateCount; ++i) {
            const int across = 8 + next(pattern.SheetWidth / 2), along = 8 + next(pattern.SheetLength / 3);
            pattern.Plates.push_back({across, along, 1 + next(pattern.SheetWidth - across / 2),
                                      1 + next(pattern.SheetLength - along / 2), next(3) ? "M" + std::to_string(i) : ""});
        }
        printout.PrintoutLine = 1 + next(60);
        printout.FirstBodyLine = std::min(printout.PrintoutLine, 8);
        printout.PrintoutPage = 1;
        int expected = 0, bestPoor = 0;
        TPlateLayoutPageUse best;
        for (int k = 1; k <= PlateLayoutMaxColumns; ++k) {
            if (!full.Draw(pattern, k)) {
                EXPECT_EQ(CountPoorPlateLabels(pattern, k), -1);
                continue;
            }
            ASSERT_EQ(CountPoorPlateLabels(pattern, k), full.PoorLabels()) << "round " << round << ", k " << k;
            const TPlateLayoutPageUse use = PlateLayoutPageUse(out, full.Columns(), full.Rows(), plateList);
            const int poor = full.PoorLabels();
            if (expected == 0 || poor < bestPoor ||
                (poor == bestPoor && use.Pages == best.Pages && use.Breaks <= best.Breaks)) {
                expected = k;
                bestPoor = poor;
                best = use;
            }
        }
        const std::int32_t line = printout.PrintoutLine;
        EXPECT_EQ(ChoosePlateLayoutScale(out, pattern, plateList), expected) << "round " << round;
        EXPECT_EQ(printout.PrintoutLine, line);
    }
}

TEST(PlateLayoutGrid, DrawsTheOutlinePlatesAndNumbers) {
    struct Case {
        const char *name;
        TPlateLayoutPattern pattern;
        int k;
        std::vector<std::string> rows;
        int poor;
    } cases[] = {
        {"one plate in the corner, its mark without room",
         {192, 192, {{96, 96, 1, 1, "A"}}},
         4,
         {"-----", "|1|x|", "---x|", "|xxx|", "-----"},
         0},
        {"a plate with room for its mark",
         {384, 384, {{384, 384, 1, 1, "A"}}},
         8,
         {"---------", "|       |", "|       |", "|       |", "|   1   |", "|       |", "|  (A)  |", "|       |",
          "---------"},
         0},
        {"a plate too narrow for its number: on its border",
         {192, 96, {{48, 96, 1, 1, "A"}}},
         4,
         {"-----", "1|xx|", "-----"},
         1},
    };
    TPlateLayoutGrid grid;
    for (const Case &c : cases) {
        ASSERT_TRUE(grid.Draw(c.pattern, c.k)) << c.name;
        std::vector<std::string> rows;
        for (int row = 1; row <= grid.Rows(); ++row)
            rows.push_back(grid.RowText(row).substr(0, static_cast<std::size_t>(grid.Columns())));
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(grid.PoorLabels(), c.poor) << c.name;
    }
}

} // namespace
} // namespace twk
