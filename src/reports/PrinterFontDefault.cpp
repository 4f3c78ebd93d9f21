/*
 * Turns margins in inches into device pixels and fits a report font to a grid of lines and
 * characters. A fit takes the line pitch and cell width from the page surface, lets FitFont find
 * pixel size, stretch and letter spacing, then lets FinishFit write the result to the canvas and
 * count the lines. The printer and PDF variants run the same two fits on different canvases.
 * Margins must be converted before a fit, since both fits subtract them from the page. Measured
 * fits are shared in one map under a mutex.
 */
#include "reports/PrinterFontDefault.h"

#include "core/Strings2.h"
#include "platform/Ansi.h"
#include "reports/PdfDocument.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace twk {

// ---- Margins ---------------------------------------------------------------------------

namespace {

// Halves go to the even neighbour (the default rounding mode).
std::int32_t RoundHalfToEven(double value) {
    // nearbyint follows the current rounding mode; by default 0.5 gives 0, 1.5 gives 2 and 2.5
    // gives 2.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// With 0.525 inch asked for, 0.25 unprintable and 600 pixels per inch the result is 0.275 x 600 =
// 165. Asking for exactly the unprintable width gives 0.
std::int32_t SidePixels(double requested, double unprintable, std::int32_t pixelsPerInch) {
    return requested > unprintable ? RoundHalfToEven((requested - unprintable) * pixelsPerInch) : 0;
}

} // namespace

void MarginsInchesToPrinterPixels(const TMarginsInches &inches, TMarginsPixels &pixels,
                                  const TPrinterMarginMetrics &printer) {
    pixels.Left = SidePixels(inches.Left, printer.Unprintable.Left, printer.XRes);
    pixels.Top = SidePixels(inches.Top, printer.Unprintable.Top, printer.YRes);
    pixels.Right = SidePixels(inches.Right, printer.Unprintable.Right, printer.XRes);
    pixels.Bottom = SidePixels(inches.Bottom, printer.Unprintable.Bottom, printer.YRes);
}

// No strip of a PDF page is unprintable, so the metrics carry zero margins and one resolution for
// both axes; at 200 pixels per inch a margin of 0.525 becomes 105.
void MarginsInchesToPdfPixels(const TPdfDocument &document, const TMarginsInches &inches, TMarginsPixels &pixels) {
    MarginsInchesToPrinterPixels(inches, pixels,
                                 {document.ScreenLogPixels(), document.ScreenLogPixels(), TMarginsInches{}});
}

// ---- Fitting ---------------------------------------------------------------------------------

QColor ColorFromWindowsRgb(std::int32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Without a painter the font and colour are only stored in the canvas.
void TPrintCanvas::SetFont(const QFont &font, std::int32_t color) {
    Font = font;
    Color = ColorFromWindowsRgb(color);
    if (Painter) {
        Painter->setFont(Font);
        Painter->setPen(Color);
    }
}

namespace {

// One remembered fit: the device's metrics, the font, the line grid and the cell width.
struct TFitKey {
    std::string Face;
    std::int32_t Weight;
    bool Italic, Underline, StrikeOut;
    std::uint8_t Pitch, Family;
    int DpiX, DpiY;
    std::int32_t LinePitch, ExtraPixels, CellWidth;
    // The map orders its keys with this, so whatever alters the measured size must be a member.
    // Colour and escapement are absent because measuring does not use them.
    auto operator<=>(const TFitKey &) const = default;
};

struct TFitValue {
    int PixelSize;
    std::int32_t CellHeight;
    int Stretch; // percent of the natural width
    double LetterSpacing;
};

// Shared by the window's thread (the page set-up) and the render workers.
struct TFitMemo {
    std::mutex Lock;
    std::map<TFitKey, TFitValue> Fits;
};

TFitMemo &FitMemo() {
    static TFitMemo memo;
    return memo;
}

// The fit is returned as a copy, so it stays valid after the lock is released, even if
// ClearFontFitCache empties the map.
std::optional<TFitValue> RememberedFit(const TFitKey &key) {
    TFitMemo &memo = FitMemo();
    const std::lock_guard lock(memo.Lock);
    const auto found = memo.Fits.find(key);
    if (found == memo.Fits.end())
        return std::nullopt;
    return found->second;
}

QFont ReportQFont(const TReportFont &request) {
    QFont font(AnsiToQString(TrimBlanks(request.Face)));
    font.setStyleHint(request.Family == 48 ? QFont::TypeWriter : QFont::AnyStyle);
    font.setFixedPitch(request.Pitch == 1);
    // A weight of 0 or less counts as normal, 400; others are clamped to 1 to 1000, the range Qt
    // accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(request.Weight <= 0 ? 400 : request.Weight, 1, 1000)));
    font.setItalic(request.Italic);
    font.setUnderline(request.Underline);
    font.setStrikeOut(request.StrikeOut);
    // Whole-pixel cells on every device: no hinting or kerning moves a character.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

std::int32_t CellHeightOf(const QFont &font, const QPaintDevice *device) {
    return device ? QFontMetrics(font, device).height() : QFontMetrics(font).height();
}

// The advance of one X stands for all characters, which holds for a fixed-pitch face only.
double NaturalCellWidthOf(const QFont &font, const QPaintDevice *device) {
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    return metrics.horizontalAdvance(QLatin1Char('X'));
}

// Both stages for one cell width: the height from the line pitch down (never below 1
// pixel), then the width: the glyphs are stretched or condensed to the cell, as a font
// created with that average width is, and the letter spacing takes up what rounding leaves,
// so every cell is exactly cellWidth pixels wide and no glyph runs into the next.
QFont FitFont(const TPageSurface &surface, const TReportFont &request, std::int32_t linePitch,
              std::int32_t extraPixels, std::int32_t cellWidth, std::int32_t &cellHeight) {
    QFont font = ReportQFont(request);
    const QPaintDevice *device = surface.MetricsDevice;
    // The device enters by its resolution, not its address, so another device object with the same
    // DPI reuses earlier fits.
    TFitKey key{TrimBlanks(request.Face),
                request.Weight,
                request.Italic,
                request.Underline,
                request.StrikeOut,
                request.Pitch,
                request.Family,
                device ? device->logicalDpiX() : 0,
                device ? device->logicalDpiY() : 0,
                linePitch,
                extraPixels,
                cellWidth};
    std::optional<TFitValue> found = RememberedFit(key);
    if (!found) {
        // Measured outside the lock: two threads fitting one font alike both remember it.
        TFitValue value{linePitch, 0, 100, 0.0};
        // The search starts at the line pitch and goes down one pixel at a time. With a pitch of
        // 100 and 2 extra pixels it stops at the first size whose height is 98 or less; the test
        // on PixelSize ends it at 1 even if that is still too tall.
        for (;; --value.PixelSize) {
            font.setPixelSize(std::max(1, value.PixelSize));
            value.CellHeight = CellHeightOf(font, device);
            if (value.CellHeight <= linePitch - extraPixels || value.PixelSize <= 1)
                break;
        }
        value.PixelSize = std::max(1, value.PixelSize);
        // Measured at the final pixel size and before a stretch is set, as the percentage refers
        // to the natural width. A cell of 36 pixels and a natural width of 60 give 60; a width of
        // 0 keeps 100 and avoids dividing by zero.
        const double natural = NaturalCellWidthOf(font, device);
        if (natural > 0)
            value.Stretch = std::clamp(static_cast<int>(std::lround(cellWidth * 100.0 / natural)), 1, 4000);
        font.setStretch(value.Stretch);
        // Measured again with the stretch applied: an X now 35.6 pixels wide in a cell of 36 needs
        // a spacing of 0.4. The spacing is negative when the glyph came out too wide.
        value.LetterSpacing = cellWidth - NaturalCellWidthOf(font, device);
        TFitMemo &memo = FitMemo();
        const std::lock_guard lock(memo.Lock);
        // emplace keeps an entry that another thread stored in the meantime and returns it, so
        // both threads go on with the same values.
        found = memo.Fits.emplace(std::move(key), value).first->second;
    }
    font.setPixelSize(found->PixelSize);
    font.setStretch(found->Stretch);
    font.setLetterSpacing(QFont::AbsoluteSpacing, found->LetterSpacing);
    cellHeight = found->CellHeight;
    return font;
}

// 600 pixels per inch at 6 lines per inch give 100. The two lower limits of 1 keep the division
// defined and the pitch positive for zero or negative input.
std::int32_t LinePitchOf(const TPageSurface &surface, std::int32_t linesPerInch) {
    return std::max<std::int32_t>(1, surface.YRes / std::max<std::int32_t>(1, linesPerInch));
}

TFontFitResult FinishFit(TPrintCanvas &canvas, const TReportFont &request, const QFont &font,
                         std::int32_t linePitch, std::int32_t cellHeight, std::int32_t cellWidth,
                         std::int32_t extraPixels, const TMarginsPixels &margins) {
    canvas.SetFont(font, request.Color);
    canvas.Escapement = request.Escapement;
    canvas.CellHeight = cellHeight;
    canvas.CellWidth = cellWidth;
    TFontFitResult result;
    result.ExactFit = cellHeight == linePitch - extraPixels;
    // The step from line to line is the real cell plus the gap, not the requested pitch. A cell of
    // 97 with 2 extra pixels steps 99, so 9900 usable pixels hold 100 lines where a pitch of 100
    // would give 99.
    result.LinesPerPage = (canvas.Surface.PageHeight - margins.Top - margins.Bottom) /
                          std::max<std::int32_t>(1, cellHeight + extraPixels);
    return result;
}

} // namespace

TFontFitResult FitFontToPage(TPrintCanvas &canvas, const TReportFont &font, std::int32_t linesPerInch,
                             std::int32_t charsPerLine, std::int32_t maxWidthInches, std::int32_t extraPixels,
                             const TMarginsPixels &margins) {
    const TPageSurface &surface = canvas.Surface;
    const std::int32_t linePitch = LinePitchOf(surface, linesPerInch);
    std::int32_t width = surface.PageWidth - margins.Left - margins.Right;
    if (maxWidthInches > 0)
        width = std::min(width, surface.XRes * maxWidthInches);
    const std::int32_t wanted = std::max<std::int32_t>(1, charsPerLine);
    // Every cell is exactly the width asked for, so the narrowing ends at once unless even
    // 1 pixel is too wide; it stops there.
    std::int32_t cellWidth = std::max<std::int32_t>(1, width / wanted);
    while (width / cellWidth < wanted && cellWidth > 1)
        --cellWidth;
    std::int32_t cellHeight = 0;
    const QFont fitted = FitFont(surface, font, linePitch, extraPixels, cellWidth, cellHeight);
    TFontFitResult result =
        FinishFit(canvas, font, fitted, linePitch, cellHeight, cellWidth, extraPixels, margins);
    // This can exceed the number asked for, because the cell was rounded down: 4800 pixels for 132
    // characters give a 36-pixel cell and room for 133. A negative width counts as 0.
    result.CharsPerLine = std::max<std::int32_t>(0, width) / cellWidth;
    return result;
}

TFontFitResult FitFontToCharsPerInch(TPrintCanvas &canvas, const TReportFont &font, std::int32_t linesPerInch,
                                     std::int32_t charsPerInch, std::int32_t extraPixels,
                                     const TMarginsPixels &margins) {
    const TPageSurface &surface = canvas.Surface;
    const std::int32_t linePitch = LinePitchOf(surface, linesPerInch);
    // Rounding down sets the characters slightly closer than asked: 600 / 17 gives 35 pixels,
    // about 17.1 characters per inch.
    const std::int32_t cellWidth =
        std::max<std::int32_t>(1, surface.XRes / std::max<std::int32_t>(1, charsPerInch));
    std::int32_t cellHeight = 0;
    const QFont fitted = FitFont(surface, font, linePitch, extraPixels, cellWidth, cellHeight);
    TFontFitResult result =
        FinishFit(canvas, font, fitted, linePitch, cellHeight, cellWidth, extraPixels, margins);
    // The request names no line length, so this reports how many cells fit between the margins:
    // 4800 / 35 gives 137.
    result.CharsPerLine = std::max<std::int32_t>(0, surface.PageWidth - margins.Left - margins.Right) / cellWidth;
    return result;
}

void ClearFontFitCache() {
    TFitMemo &memo = FitMemo();
    const std::lock_guard lock(memo.Lock);
    memo.Fits.clear();
}

TFontFitResult FitPrinterFontToPage(TPrintCanvas &printerCanvas, const TReportFont &font,
                                    std::int32_t linesPerInch, std::int32_t charsPerLine,
                                    std::int32_t maxWidthInches, std::int32_t extraPixels,
                                    const TMarginsPixels &margins) {
    return FitFontToPage(printerCanvas, font, linesPerInch, charsPerLine, maxWidthInches, extraPixels,
                         margins);
}

TFontFitResult FitPrinterFontToCharsPerInch(TPrintCanvas &printerCanvas, const TReportFont &font,
                                            std::int32_t linesPerInch, std::int32_t charsPerInch,
                                            std::int32_t extraPixels, const TMarginsPixels &margins) {
    return FitFontToCharsPerInch(printerCanvas, font, linesPerInch, charsPerInch, extraPixels, margins);
}

TFontFitResult FitPdfFontToPage(TPdfDocument &document, const TReportFont &font, std::int32_t linesPerInch,
                                std::int32_t charsPerLine, std::int32_t maxWidthInches,
                                std::int32_t extraPixels, const TMarginsPixels &margins) {
    return FitFontToPage(document.PageCanvas(), font, linesPerInch, charsPerLine, maxWidthInches, extraPixels,
                         margins);
}

TFontFitResult FitPdfFontToCharsPerInch(TPdfDocument &document, const TReportFont &font,
                                        std::int32_t linesPerInch, std::int32_t charsPerInch,
                                        std::int32_t extraPixels, const TMarginsPixels &margins) {
    return FitFontToCharsPerInch(document.PageCanvas(), font, linesPerInch, charsPerInch, extraPixels,
                                 margins);
}

void PdfNewPageKeepFont(TPdfDocument &document) {
    document.NewPage();
}

} // namespace twk
