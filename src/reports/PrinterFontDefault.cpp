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
#include <tuple>

namespace twk {
namespace {

QString Folded(const std::string &name) {
    return AnsiToQString(TrimBlanks(name)).toUpper();
}

// The face the font system actually gives for a family name.
QString ResolvedFamily(const QString &family) {
    QFont font(family);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    return QFontInfo(font).family();
}

} // namespace

bool FontIsInstalled(const std::string &faceName) {
    if (!qGuiApp)
        return false;
    const QString wanted = Folded(faceName);
    if (wanted.isEmpty())
        return false;
    for (const QString &family : QFontDatabase::families())
        if (family.trimmed().toUpper() == wanted)
            return true;
    // A substitute configured for the name (not the general fallback for unknown names,
    // which is a proportional face).
    QFont font(AnsiToQString(TrimBlanks(faceName)));
    const QFontInfo info(font);
    return info.family().toUpper() != wanted && info.fixedPitch() &&
           QFontDatabase::families().contains(info.family(), Qt::CaseInsensitive);
}

void ListFixedPitchFonts(const QPaintDevice *canvas, std::vector<std::string> &list) {
    if (!qGuiApp)
        return;
    for (const QString &family : QFontDatabase::families()) {
        if (family.contains(QLatin1String("Drawing")) || !QFontDatabase::isSmoothlyScalable(family) ||
            !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
            continue;
        if (ResolvedFamily(family).compare(family, Qt::CaseInsensitive) != 0)
            continue; // an alias
        QFont font(family);
        const QFontMetricsF metrics = canvas ? QFontMetricsF(font, canvas) : QFontMetricsF(font);
        if (metrics.horizontalAdvance(QLatin1Char('X')) != metrics.horizontalAdvance(QLatin1Char('.')))
            continue;
        list.push_back(QStringToAnsi(family));
    }
}

std::vector<std::string> FontSelectionFaces(const QPaintDevice *canvas) {
    std::vector<std::string> faces;
    ListFixedPitchFonts(canvas, faces);
    const auto folded = [](const std::string &face) { return AnsiToQString(face).toUpper(); };
    const bool listed = std::any_of(faces.begin(), faces.end(), [&](const std::string &face) {
        return folded(face) == folded(DefaultPrinterFontFace);
    });
    // Only a face of that name: where another face stands in for it, that face is listed.
    if (!listed && qGuiApp &&
        QFontDatabase::families().contains(QString::fromLatin1(DefaultPrinterFontFace), Qt::CaseInsensitive))
        faces.emplace_back(DefaultPrinterFontFace);
    std::sort(faces.begin(), faces.end(), [](const std::string &a, const std::string &b) {
        return AnsiToQString(a).compare(AnsiToQString(b), Qt::CaseInsensitive) < 0;
    });
    return faces;
}

int InitialFontFaceIndex(const std::vector<std::string> &faces, const std::string &face) {
    const auto indexOf = [&faces](const std::string &wanted) {
        const QString folded = Folded(wanted);
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (Folded(faces[i]) == folded)
                return static_cast<int>(i);
        return -1;
    };
    if (faces.empty())
        return -1;
    if (const int index = indexOf(face); index >= 0)
        return index;
    // The face the font system gives for a stored face that is not installed under its name.
    if (qGuiApp && !TrimBlanks(face).empty())
        if (const int index = indexOf(QStringToAnsi(ResolvedFamily(AnsiToQString(TrimBlanks(face))))); index >= 0)
            return index;
    if (const int index = indexOf(DefaultPrinterFontFace); index >= 0)
        return index;
    if (qGuiApp)
        if (const int index = indexOf(QStringToAnsi(ResolvedFamily(QString::fromLatin1(DefaultPrinterFontFace))));
            index >= 0)
            return index;
    return 0;
}

std::string NoFixedPitchFontWarning() {
    return std::string("This application requires a fixed-pitch, TrueType font for printouts as well as screen "
                       "previews of printouts.  No such font could be found on this system.  An attempt can be "
                       "made to use the default font face of Courier New, but unpredictable behavior may result "
                       "since that font does not actually exist on this PC.") +
           "\r\n\r\n" + "You may wish to exit at this time, and vist " + FontVendorAddress + " " +
           "to download a free fixed-pitch, TrueType font such as " + DefaultPrinterFontFace + ".";
}

// ---- Margins ---------------------------------------------------------------------------

TMarginsPixels MarginsInPixels{};

namespace {

// Halves go to the even neighbour (the default rounding mode).
std::int32_t RoundHalfToEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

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

void MarginsInchesToPdfPixels(const TPdfDocument &document, const TMarginsInches &inches, TMarginsPixels &pixels) {
    MarginsInchesToPrinterPixels(inches, pixels,
                                 {document.ScreenLogPixels(), document.ScreenLogPixels(), TMarginsInches{}});
}

// ---- Fitting ---------------------------------------------------------------------------------

QColor ColorFromWindowsRgb(std::int32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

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
    auto operator<=>(const TFitKey &) const = default;
};

struct TFitValue {
    int PixelSize;
    std::int32_t CellHeight;
    int Stretch; // percent of the natural width
    double LetterSpacing;
};

std::map<TFitKey, TFitValue> &FitCache() {
    static std::map<TFitKey, TFitValue> cache;
    return cache;
}

QFont ReportQFont(const TReportFont &request) {
    QFont font(AnsiToQString(TrimBlanks(request.Face)));
    font.setStyleHint(request.Family == 48 ? QFont::TypeWriter : QFont::AnyStyle);
    font.setFixedPitch(request.Pitch == 1);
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
    auto found = FitCache().find(key);
    if (found == FitCache().end()) {
        TFitValue value{linePitch, 0, 100, 0.0};
        for (;; --value.PixelSize) {
            font.setPixelSize(std::max(1, value.PixelSize));
            value.CellHeight = CellHeightOf(font, device);
            if (value.CellHeight <= linePitch - extraPixels || value.PixelSize <= 1)
                break;
        }
        value.PixelSize = std::max(1, value.PixelSize);
        const double natural = NaturalCellWidthOf(font, device);
        if (natural > 0)
            value.Stretch = std::clamp(static_cast<int>(std::lround(cellWidth * 100.0 / natural)), 1, 4000);
        font.setStretch(value.Stretch);
        value.LetterSpacing = cellWidth - NaturalCellWidthOf(font, device);
        found = FitCache().emplace(std::move(key), value).first;
    }
    font.setPixelSize(found->second.PixelSize);
    font.setStretch(found->second.Stretch);
    font.setLetterSpacing(QFont::AbsoluteSpacing, found->second.LetterSpacing);
    cellHeight = found->second.CellHeight;
    return font;
}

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
    result.CharsPerLine = std::max<std::int32_t>(0, width) / cellWidth;
    return result;
}

TFontFitResult FitFontToCharsPerInch(TPrintCanvas &canvas, const TReportFont &font, std::int32_t linesPerInch,
                                     std::int32_t charsPerInch, std::int32_t extraPixels,
                                     const TMarginsPixels &margins) {
    const TPageSurface &surface = canvas.Surface;
    const std::int32_t linePitch = LinePitchOf(surface, linesPerInch);
    const std::int32_t cellWidth =
        std::max<std::int32_t>(1, surface.XRes / std::max<std::int32_t>(1, charsPerInch));
    std::int32_t cellHeight = 0;
    const QFont fitted = FitFont(surface, font, linePitch, extraPixels, cellWidth, cellHeight);
    TFontFitResult result =
        FinishFit(canvas, font, fitted, linePitch, cellHeight, cellWidth, extraPixels, margins);
    result.CharsPerLine = std::max<std::int32_t>(0, surface.PageWidth - margins.Left - margins.Right) / cellWidth;
    return result;
}

void ClearFontFitCache() {
    FitCache().clear();
}

TFontFitResult FitPrinterFontToPage(TPrintCanvas &printerCanvas, const TReportFont &font, std::int32_t linesPerInch,
                                    std::int32_t charsPerLine, std::int32_t maxWidthInches, std::int32_t extraPixels) {
    return FitFontToPage(printerCanvas, font, linesPerInch, charsPerLine, maxWidthInches, extraPixels);
}

TFontFitResult FitPrinterFontToCharsPerInch(TPrintCanvas &printerCanvas, const TReportFont &font,
                                            std::int32_t linesPerInch, std::int32_t charsPerInch,
                                            std::int32_t extraPixels) {
    return FitFontToCharsPerInch(printerCanvas, font, linesPerInch, charsPerInch, extraPixels);
}

TFontFitResult FitPdfFontToPage(TPdfDocument &document, const TReportFont &font, std::int32_t linesPerInch,
                                std::int32_t charsPerLine, std::int32_t maxWidthInches, std::int32_t extraPixels) {
    return FitFontToPage(document.Canvas(), font, linesPerInch, charsPerLine, maxWidthInches, extraPixels);
}

TFontFitResult FitPdfFontToCharsPerInch(TPdfDocument &document, const TReportFont &font,
                                        std::int32_t linesPerInch, std::int32_t charsPerInch,
                                        std::int32_t extraPixels) {
    return FitFontToCharsPerInch(document.Canvas(), font, linesPerInch, charsPerInch, extraPixels);
}

void PdfNewPageKeepFont(TPdfDocument &document) {
    document.NewPage();
}

} // namespace twk
