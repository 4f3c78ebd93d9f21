/*
 * Checks how a report font is sized to a page: the cell height from the lines per inch, then the
 * cell width from the characters that must fit on a line. Most cases work on a bare canvas with a
 * chosen resolution and size, so the expected cells can be worked out by hand; the later ones use
 * a PDF document and its painter. The fits are cached across calls, so the fixture empties the
 * cache before a test. The margin conversions are checked both for printers and for PDF pages.
 */
#include "common/TempDir.h"
#include "reports/PdfDocument.h"
#include "reports/PrinterFontDefault.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

// The metrics come from one pinned font file, not from whatever the machine substitutes.
class FontFitting : public ::testing::Test {
protected:
    // Runs once before the tests of this fixture. If the file cannot be loaded, pinnedFace stays
    // empty and SetUp skips them.
    static void SetUpTestSuite() {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"));
        // addApplicationFont gives -1 on failure. value(0) yields an empty string instead of
        // failing if the file has no family.
        if (id >= 0)
            pinnedFace = QFontDatabase::applicationFontFamilies(id).value(0).toStdString();
    }
    void SetUp() override {
        if (pinnedFace.empty())
            GTEST_SKIP() << "LiberationMono-Regular.ttf (fonts-liberation) is not installed";
        // The cache outlives a test, so without this a result could come from an earlier test's
        // fit.
        ClearFontFitCache();
        font.Face = pinnedFace;
    }

    // Resolution comes first, in pixels per inch, then the size in pixels: 600, 600, 5100, 6600 is
    // a page of 8.5 by 11 inches.
    static TPrintCanvas Canvas(std::int32_t xRes, std::int32_t yRes, std::int32_t width, std::int32_t height) {
        TPrintCanvas canvas;
        canvas.Surface = {xRes, yRes, width, height, nullptr};
        return canvas;
    }

    static inline std::string pinnedFace;
    TReportFont font;
    const TMarginsPixels noMargins{};
};

TEST_F(FontFitting, HeightStageTakesTheFirstSizeWhoseCellFitsThePitchLessTheExtraPixels) {
    TPrintCanvas canvas = Canvas(600, 600, 5100, 6600);
    // Six lines per inch at 600 pixels per inch give a pitch of 100; less the 2 extra pixels, a
    // cell may be 98 high.
    const TFontFitResult fit = FitFontToPage(canvas, font, 6, 80, 0, ExtraPixelsBetweenLines, noMargins);
    EXPECT_LE(canvas.CellHeight, 98);
    EXPECT_EQ(QFontMetrics(canvas.Font).height(), canvas.CellHeight);
    QFont larger = canvas.Font;
    // One pixel more must overshoot the limit, which proves that the chosen size is the largest
    // that fits.
    larger.setPixelSize(canvas.Font.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), 98);
    EXPECT_EQ(fit.ExactFit, canvas.CellHeight == 98);
    // The extra pixels count again in the line pitch: a cell of 98 gives 6600 / 100 = 66 lines.
    EXPECT_EQ(fit.LinesPerPage, 6600 / (canvas.CellHeight + 2));
}

TEST_F(FontFitting, WidthStageMakesEveryCellExactlyTheWidthThatFitsTheLine) {
    TPrintCanvas canvas = Canvas(600, 600, 4500, 6600);
    const TFontFitResult fit = FitFontToPage(canvas, font, 6, 164, 0, ExtraPixelsBetweenLines, noMargins);
    EXPECT_EQ(canvas.CellWidth, 27); // 4,500 div 164
    EXPECT_EQ(fit.CharsPerLine, 166); // more than asked
    const QFontMetricsF metrics(canvas.Font);
    // A wide and a narrow letter must advance alike. The half pixel is allowed for the whole line,
    // so an error of even 0.01 per cell, 1.64 over 164 cells, would fail.
    EXPECT_NEAR(metrics.horizontalAdvance(QString(164, QLatin1Char('W'))), 164 * 27, 0.5);
    EXPECT_NEAR(metrics.horizontalAdvance(QString(164, QLatin1Char('.'))), 164 * 27, 0.5);
}

TEST_F(FontFitting, MaximumWidthLimitsTheLineOnlyWhenAboveZero) {
    struct Case {
        std::int32_t maxInches, cellWidth;
    } cases[] = {{0, 2000 / 140}, {14, 1400 / 140}, {30, 2000 / 140}};
    // The page is 20 inches wide. A limit of 14 inches leaves 1400 / 140 = 10 pixels a cell; no
    // limit, or one of 30 inches, leaves the full 2000 / 140 = 14.
    for (const Case &c : cases) {
        TPrintCanvas canvas = Canvas(100, 100, 2000, 1100);
        FitFontToPage(canvas, font, 6, 140, c.maxInches, 2, noMargins);
        EXPECT_EQ(canvas.CellWidth, c.cellWidth) << c.maxInches;
    }
}

TEST_F(FontFitting, LoopsStopAtOnePixelAndLinesPerInchIsNeverZero) {
    // 100 pixels for 164 characters would be 0 pixels each. The width is held at 1, so 100
    // characters fit instead of the 164 asked for.
    TPrintCanvas canvas = Canvas(100, 100, 100, 1100);
    TFontFitResult fit = FitFontToPage(canvas, font, 6, 164, 0, 2, noMargins);
    EXPECT_EQ(canvas.CellWidth, 1);
    EXPECT_EQ(fit.CharsPerLine, 100);

    // At 3 pixels per inch even one line per inch leaves 3 - 2 = 1 pixel for the cell. The zero
    // lines per inch passed below must not lead to a division by zero.
    TPrintCanvas tiny = Canvas(3, 3, 100, 100);
    fit = FitFontToPage(tiny, font, 0, 10, 0, 2, noMargins);
    EXPECT_EQ(tiny.Font.pixelSize(), 1);
    // Zero characters per inch counts as one, so the cell is the full 3 pixels.
    fit = FitFontToCharsPerInch(tiny, font, 6, 0, 2, noMargins);
    EXPECT_EQ(tiny.CellWidth, 3);
}

TEST_F(FontFitting, CharsPerInchGivesTheCellAndTheLineBetweenTheMargins) {
    TPrintCanvas canvas = Canvas(600, 600, 5100, 6600);
    // The order is left, top, right, bottom. Left and right leave 4584 pixels, or 76 whole cells
    // of 60; top and bottom shorten the page for the line count.
    const TMarginsPixels margins{315, 150, 201, 201};
    const TFontFitResult fit = FitFontToCharsPerInch(canvas, font, 6, 10, 2, margins);
    EXPECT_EQ(canvas.CellWidth, 60);
    EXPECT_EQ(fit.CharsPerLine, (5100 - 315 - 201) / 60);
    EXPECT_EQ(fit.LinesPerPage, (6600 - 150 - 201) / (canvas.CellHeight + 2));
}

TEST_F(FontFitting, CachedFitsEqualFreshOnes) {
    TReportFont bold = font;
    bold.Weight = 650;
    bold.Underline = true;
    TPrintCanvas fresh = Canvas(300, 300, 2550, 3300);
    const TFontFitResult first = FitFontToPage(fresh, bold, 5, 164, 14, 2, noMargins);
    TPrintCanvas cached = Canvas(300, 300, 2550, 3300);
    // This fit overwrites the canvas, so the next one must restore the font and both cell sizes
    // from the cache and cannot rely on what the canvas still holds.
    FitFontToPage(cached, font, 6, 80, 14, 2, noMargins); // another entry in between
    const TFontFitResult second = FitFontToPage(cached, bold, 5, 164, 14, 2, noMargins);
    EXPECT_EQ(cached.Font, fresh.Font);
    EXPECT_EQ(cached.CellHeight, fresh.CellHeight);
    EXPECT_EQ(cached.CellWidth, fresh.CellWidth);
    EXPECT_EQ(second.ExactFit, first.ExactFit);
    EXPECT_EQ(second.LinesPerPage, first.LinesPerPage);
    EXPECT_EQ(second.CharsPerLine, first.CharsPerLine);
    EXPECT_TRUE(cached.Font.underline());
}

TEST_F(FontFitting, AWeightOfZeroOrLessIsTheNormalWeightAndOthersAreKeptWithinTheScale) {
    const struct {
        std::int32_t asked;
        int weight;
    } cases[] = {{0, 400}, {-5, 400}, {1, 1}, {700, 700}, {1200, 1000}};
    // Zero and below become 400; above that the weight is held to Qt's scale of 1 to 1000, so 1200
    // becomes 1000.
    for (const auto &c : cases) {
        font.Weight = c.asked;
        TPrintCanvas canvas = Canvas(600, 600, 5100, 6600);
        FitFontToPage(canvas, font, 6, 80, 0, ExtraPixelsBetweenLines, noMargins);
        EXPECT_EQ(canvas.Font.weight(), c.weight) << c.asked;
    }
}

TEST_F(FontFitting, OnlyTheModernFamilyAsksForATypewriterFaceWhereTheFaceIsMissing) {
    const struct {
        // 49 differs from 48 in the lowest bit alone and gets no hint, so the family is compared
        // as a whole value.
        std::int32_t family;
        QFont::StyleHint hint;
    } cases[] = {{48, QFont::TypeWriter}, {49, QFont::AnyStyle}, {0, QFont::AnyStyle}};
    for (const auto &c : cases) {
        font.Family = c.family;
        TPrintCanvas canvas = Canvas(600, 600, 5100, 6600);
        FitFontToPage(canvas, font, 6, 80, 0, ExtraPixelsBetweenLines, noMargins);
        EXPECT_EQ(canvas.Font.styleHint(), c.hint) << c.family;
    }
}

TEST(PageMargins, PrinterSidesAboveTheUnprintableMarginGetTheDifferenceHalvesToEven) {
    TMarginsPixels pixels{999, 999, 999, 999}; // an earlier printout's margins
    // Left: (0.5 - 0.25) x 10 = 2.5 -> 2; top: (0.75 - 0.25) x 7 = 3.5 -> 4; right equal to
    // the unprintable margin and bottom below it: 0, never the earlier value.
    MarginsInchesToPrinterPixels({0.5, 0.75, 0.25, 0.125}, pixels, {10, 7, {0.25, 0.25, 0.25, 0.25}});
    EXPECT_EQ(pixels, (TMarginsPixels{2, 4, 0, 0}));
    // The left side gives 165 / 600 = 0.275 inch beyond the unprintable 0.25, so the margin itself
    // is 0.525 inch.
    MarginsInchesToPrinterPixels(MarginsInInches, pixels, {600, 600, {0.25, 0.25, 0.25, 0.25}});
    EXPECT_EQ(pixels, (TMarginsPixels{165, 0, 51, 51}));
}

TEST_F(FontFitting, LetterPdfHasItsMarginsAndItsLines) {
    TPdfDocument document(612, 792);
    TMarginsPixels pixels;
    MarginsInchesToPdfPixels(document, MarginsInInches, pixels);
    // A PDF page has no unprintable edge to subtract. Its 11 inches are 2200 pixels, 200 per inch,
    // so the same left margin gives 0.525 x 200 = 105.
    EXPECT_EQ(pixels, (TMarginsPixels{105, 50, 67, 67}));
    EXPECT_EQ(document.PageHeightPixels(), 2200);
    const TFontFitResult fit = FitFontToPage(document.Canvas(), font, 6, 164, 14, 2, pixels);
    // 200 / 6 gives a pitch of 33, a cell of 31 plus 2. The line count below holds only for that
    // exact cell, so the test stops here otherwise.
    ASSERT_TRUE(fit.ExactFit) << document.Canvas().CellHeight;
    EXPECT_EQ(fit.LinesPerPage, 63); // (2200 - 50 - 67) div 33
}

TEST_F(FontFitting, WideReportOnALandscapePdfPage) {
    TPdfDocument document(792, 612);
    TMarginsPixels margins;
    MarginsInchesToPdfPixels(document, MarginsInInches, margins);
    // The limit of 14 inches is 2800 pixels, more than the page's 2200, so here the margins decide
    // the width.
    FitPdfFontToPage(document, font, 6, 202, 14, ExtraPixelsBetweenLines, margins);
    EXPECT_EQ(document.Canvas().CellWidth, 10); // (2200 - 105 - 67) div 202
    // The PDF version of the fit also hands the font to the painter, so text drawn next uses it.
    EXPECT_EQ(document.Canvas().Painter->font(), document.Canvas().Font);
}

TEST_F(FontFitting, NewPdfPageKeepsTheFontAndTheFileAppearsOnlyWhenSaved) {
    test::TempDir dir;
    const std::string target = (dir / "Report.Pdf").string();
    {
        TPdfDocument abandoned(612, 792);
        abandoned.Canvas().Painter->drawText(100, 100, "ABANDONED");
    }
    EXPECT_FALSE(std::filesystem::exists(target));

    TPdfDocument document(612, 792);
    // The colour holds red in its lowest byte and blue in its highest, the reverse of the usual
    // RRGGBB, so 0x0000FF must come out as QColor(255, 0, 0).
    font.Color = 0x0000FF; // red
    FitPdfFontToPage(document, font, 5, 80, 0, 2, TMarginsPixels{});
    // A copy, so that the painter's font after the page break is compared with the font from
    // before it.
    const QFont fitted = document.Canvas().Font;
    document.Canvas().Painter->drawText(105, 100, "PAGE ONE");
    PdfNewPageKeepFont(document);
    EXPECT_EQ(document.PageCount(), 2);
    EXPECT_EQ(document.Canvas().Painter->font(), fitted);
    EXPECT_EQ(document.Canvas().Painter->pen().color(), QColor(255, 0, 0));
    document.SaveToFile(target);
    EXPECT_EQ(test::ReadAllBytes(target).substr(0, 5), "%PDF-");
}

} // namespace
} // namespace twk
