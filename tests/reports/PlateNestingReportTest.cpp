#include "NestedReportFixture.h"
#include "common/TempDir.h"
#include "RunTool.h"
#include "core/Jobs.h"
#include "reports/LengthNestingReport.h"
#include "reports/NestedReportOutput.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PlateLayout.h"
#include "reports/PlateNestingReport.h"
#include "reports/PrinterFontDefault.h"
#include "reports/Printout.h"
#include "reports/PrintoutSettings.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/RenderDataToTextFile.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>

namespace twk {
namespace {

using test::NestedItem;

void Words(std::string &bytes, std::initializer_list<int32_t> words) {
    for (int32_t word : words)
        AppendSmallIntWord(bytes, word);
}

std::string Golden(const std::string &caseName) {
    return test::ReadAllBytes(std::filesystem::path(TWK_TEST_DATA_DIR) / "reports" / caseName / "expected.txt");
}

std::size_t Count(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// 1/2" plates: P1 24" x 48", P2 12" x 24"; a 48" x 96" sheet.
class PlateNestingReport : public test::NestedReportJob {
protected:
    PlateNestingReport() {
        WriteTypes('E', {10});
        WriteItems(10, {NestedItem(10, "P1", 8, 384, 768), NestedItem(10, "P2", 8, 192, 384)});
        CurrentPrintoutInfo.PrinterPageWidthMinusMargins = 3000;
        CurrentPrintoutInfo.PrinterXRes = 300;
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
        EXPECT_EQ(PrintNestedReportBodies(labels), 10);
        return WorkFileText();
    }
};

// Cut 3 times: two P1 side by side, a turned P2 and a P2 below them; one P2 left over.
TEST_F(PlateNestingReport, APatternCutThreeTimesAsATextFile) {
    Result({768, 1536, 1, 2}, {3, 1, 4, 1, 0, 1, 1, 1, 0, 385, 1, 2, 1, 1, 769, 2, 0, 385, 769}, {1, 2, 1, 3, 0});
    const std::string work = Run();
    const std::string output = (dir / "out.txt").string();
    RenderWorkFileToTextFile(PrintDataFileName(JobSlots[1]), output, false);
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
    ASSERT_EQ(PrintLengthNestingReport(false, metric, inchesOnly), 11);
    PrintoutCanceled = true;
    EXPECT_EQ(PrintPlateNestingReport(false, metric, inchesOnly), 9);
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
    RenderingAborted = false; // as a print dialog leaves it
    ClearFontFitCache();
    TPdfDocument document(612, 792);
    MarginsInchesToPdfPixels(document, MarginsInInches, MarginsInPixels);
    FitPdfFontToPage(document, TReportFont{}, 5, 164, 0, ExtraPixelsBetweenLines);
    const std::string pdf = (dir / "TWK.Pdf").string();
    RenderWorkFileToPdf(document, PrintDataFileName(JobSlots[1]), pdf, 0);
    MarginsInPixels = {};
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
