#pragma once
// The page margins and the fitting of the report font to the grid of a printer or PDF
// page. The fits run on the window's thread (the page set-up) and on the render workers;
// the fits they remember are shared under a lock. A canvas belongs to one thread at a time.
#include "core/FixedPitchFonts.h"

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string>
#include <vector>

class QPaintDevice;
class QPainter;

namespace twk {

// ---- Margins ---------------------------------------------------------------------------

// Left, top, right and bottom.
template <typename T> struct TPageMargins {
    T Left{};
    T Top{};
    T Right{};
    T Bottom{};
    bool operator==(const TPageMargins &) const = default;
};
using TMarginsInches = TPageMargins<double>;
using TMarginsPixels = TPageMargins<std::int32_t>;

// The page margins every report asks for; each print dialog converts them to the pixels of
// its output (the request's MarginsInPixels), which every fit and the page metrics read.
inline constexpr TMarginsInches MarginsInInches{0.525, 0.25, 0.335, 0.335};
// Between the bottom of one line's cell and the top of the next.
inline constexpr std::int32_t ExtraPixelsBetweenLines = 2;

// What the conversion needs of the printer: its pixels per inch and the part of the
// sheet it cannot print on, in inches.
struct TPrinterMarginMetrics {
    std::int32_t XRes = 0;
    std::int32_t YRes = 0;
    TMarginsInches Unprintable;
};

// A side asked for more than the unprintable margin gets the difference in pixels (halves
// to even); any other side gets 0, so no margin of an earlier output survives.
void MarginsInchesToPrinterPixels(const TMarginsInches &inches, TMarginsPixels &pixels,
                                  const TPrinterMarginMetrics &printer);

// ---- Pages and the fitted font ---------------------------------------------------------------

// A page a printout is drawn on, as the fitting sees it: resolution and whole page in
// device pixels, and the device whose font metrics count (none: pixel metrics of the
// screen's font engine).
struct TPageSurface {
    std::int32_t XRes = 0;
    std::int32_t YRes = 0;
    std::int32_t PageWidth = 0;
    std::int32_t PageHeight = 0;
    const QPaintDevice *MetricsDevice = nullptr;
};

// The report font as the work file describes it. Colour is a Windows RGB value (red in the
// low byte); escapement is in tenths of a degree and is left to the painter.
struct TReportFont {
    std::string Face = "Courier New";
    std::int32_t Color = 0;
    std::int32_t Escapement = 0;
    std::int32_t Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t Pitch = 1;   // fixed
    std::uint8_t Family = 48; // modern
};

// A Windows RGB value (red in the low byte) as a colour.
QColor ColorFromWindowsRgb(std::int32_t rgb);

// The canvas of a printer or PDF page: the page and the font the last fit gave it. A
// painter, when there is one, gets the font and the colour at once.
struct TPrintCanvas {
    TPageSurface Surface;
    QFont Font;
    QColor Color;
    std::int32_t Escapement = 0;
    std::int32_t CellHeight = 0; // pixels of one line's cell
    std::int32_t CellWidth = 0;  // pixels of one character, exactly
    QPainter *Painter = nullptr;

    void SetFont(const QFont &font, std::int32_t color);
};

// What a fit returns.
struct TFontFitResult {
    bool ExactFit = false;           // the cell is exactly the pitch less the extra pixels
    std::int32_t LinesPerPage = 0;   // between the top and bottom margins
    std::int32_t CharsPerLine = 0;   // obtained (fit to page) or the line's width (fit to cpi)
};

// Fits the font to lines per inch (a cell height of at most pitch - extra pixels, the
// pitch being the vertical resolution div the lines per inch), then to the characters per
// line within the width between the margins, limited to maxWidthInches when that is above
// 0. Every character cell is made exactly the fitted width; the loops stop at 1 pixel, so
// a page too narrow for the line still gets a font. Fits are remembered by device, font,
// grid and width, so a refit costs a look-up.
TFontFitResult FitFontToPage(TPrintCanvas &canvas, const TReportFont &font, std::int32_t linesPerInch,
                             std::int32_t charsPerLine, std::int32_t maxWidthInches, std::int32_t extraPixels,
                             const TMarginsPixels &margins);
// The same, the width being horizontal resolution div characters per inch.
TFontFitResult FitFontToCharsPerInch(TPrintCanvas &canvas, const TReportFont &font, std::int32_t linesPerInch,
                                     std::int32_t charsPerInch, std::int32_t extraPixels,
                                     const TMarginsPixels &margins);
// Forgets every remembered fit (tests compare cached with fresh fits).
void ClearFontFitCache();

// The printer variants: the canvas of the current printer's page.
TFontFitResult FitPrinterFontToPage(TPrintCanvas &printerCanvas, const TReportFont &font,
                                    std::int32_t linesPerInch, std::int32_t charsPerLine,
                                    std::int32_t maxWidthInches, std::int32_t extraPixels,
                                    const TMarginsPixels &margins);
TFontFitResult FitPrinterFontToCharsPerInch(TPrintCanvas &printerCanvas, const TReportFont &font,
                                            std::int32_t linesPerInch, std::int32_t charsPerInch,
                                            std::int32_t extraPixels, const TMarginsPixels &margins);

// ---- PDF documents ---------------------------------------------------------------------------

class TPdfDocument;

// Margins above 0 become round(margin x 200), halves to even; the others 0.
void MarginsInchesToPdfPixels(const TPdfDocument &document, const TMarginsInches &inches, TMarginsPixels &pixels);
// The fits on the canvas of the document's current page.
TFontFitResult FitPdfFontToPage(TPdfDocument &document, const TReportFont &font, std::int32_t linesPerInch,
                                std::int32_t charsPerLine, std::int32_t maxWidthInches,
                                std::int32_t extraPixels, const TMarginsPixels &margins);
TFontFitResult FitPdfFontToCharsPerInch(TPdfDocument &document, const TReportFont &font,
                                        std::int32_t linesPerInch, std::int32_t charsPerInch,
                                        std::int32_t extraPixels, const TMarginsPixels &margins);
// Adds a page whose canvas keeps the font and colour of the page before.
void PdfNewPageKeepFont(TPdfDocument &document);

} // namespace twk
