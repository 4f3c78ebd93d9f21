/*
 * Translates between Qt's printer classes and the device-mode record, in both directions.
 * LoadDeviceMode builds a record from a printer's defaults, and ApplyCurrentPrinterSettings writes
 * the current printer's record into a QPrinter. A bit in Fields tells whether the matching value
 * counts, so each value is stored with its bit and the bit is tested before the value is applied.
 * Both directions share one paper table, and names are converted between Qt and ANSI strings on
 * the way.
 */
#include "reports/ui/QtPrinterSystem.h"

#include "platform/Ansi.h"
#include "reports/CupsPrinting.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace twk {

namespace {

// Stored when the table has no row for a paper; the width and length then carry its size.
constexpr std::int16_t kPaperUser = 256;

struct TPaperCode {
    std::int16_t Code;
    QPageSize::PageSizeId Id;
};
// Searched by Id when loading and by Code when applying. Neither loop stops at a match, so a
// duplicate in either column would make the last row win.
constexpr TPaperCode kPaperCodes[] = {
    {kPaperLetter, QPageSize::Letter}, {kPaperLegal, QPageSize::Legal}, {kPaperA4, QPageSize::A4},
    {3, QPageSize::Tabloid},           {8, QPageSize::A3},              {11, QPageSize::A5},
    {7, QPageSize::Executive},         {13, QPageSize::B5},
};

// Adds a half before the cast cuts off the fraction: 88.96 mm becomes 890.1 and then 890. Meant
// for positive sizes; 16 bits hold up to 3276.7 mm.
std::int16_t TenthsOfMillimetre(double millimetres) { return static_cast<std::int16_t>(millimetres * 10 + 0.5); }

} // namespace

std::vector<std::string> TQtPrinterSystem::PrinterNames() {
    std::vector<std::string> names;
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        names.push_back(QStringToAnsi(name));
    return names;
}

std::string TQtPrinterSystem::DefaultPrinterName() { return QStringToAnsi(QPrinterInfo::defaultPrinterName()); }

std::optional<TDeviceMode> TQtPrinterSystem::LoadDeviceMode(const std::string &printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(AnsiToQString(printer));
    if (info.isNull())
        return std::nullopt;
    TDeviceMode mode;
    mode.Fields = kDmOrientation;
    mode.Orientation = kOrientationPortrait;
    const QPageSize page = info.defaultPageSize();
    if (page.isValid()) {
        mode.Fields |= kDmPaperSize;
        // Doubles as the "no row found" mark that is tested after the loop.
        mode.PaperSize = kPaperUser;
        for (const TPaperCode &paper : kPaperCodes)
            if (paper.Id == page.id())
                mode.PaperSize = paper.Code;
        if (mode.PaperSize == kPaperUser) {
            // A paper of 100 x 150 mm without a row is stored as 1000 by 1500.
            const QSizeF size = page.size(QPageSize::Millimeter);
            mode.Fields |= kDmPaperWidth | kDmPaperLength;
            mode.PaperWidth = TenthsOfMillimetre(size.width());
            mode.PaperLength = TenthsOfMillimetre(size.height());
        }
    }
    switch (info.defaultDuplexMode()) {
    case QPrinter::DuplexNone: mode.Fields |= kDmDuplex; mode.Duplex = kDuplexSimplex; break;
    case QPrinter::DuplexLongSide: mode.Fields |= kDmDuplex; mode.Duplex = kDuplexVertical; break;
    case QPrinter::DuplexShortSide: mode.Fields |= kDmDuplex; mode.Duplex = kDuplexHorizontal; break;
    // With another duplex mode the bit stays clear, and applying the record leaves the QPrinter's
    // own duplex setting alone.
    default: break;
    }
    mode.Fields |= kDmColor;
    mode.Color = info.defaultColorMode() == QPrinter::Color ? kColorColor : kColorMonochrome;
    return mode;
}

std::string TQtPrinterSystem::MakeAndModel(const std::string &printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(AnsiToQString(printer));
    const std::string model = QStringToAnsi(info.makeAndModel());
    // CUPS is asked only when Qt has no text for the model.
    return model.empty() ? CupsMakeAndModel(printer) : model;
}

TPrinterSystem::TBinReport TQtPrinterSystem::PaperBins(const std::string &printer) { return CupsPaperBins(printer); }

bool TQtPrinterSystem::IsRawQueue(const std::string &printer) { return CupsQueueIsRaw(printer); }

bool ApplyCurrentPrinterSettings(const TPrinters &printers, QPrinter &printer) {
    const std::string name = printers.CurrentPrinterName();
    if (name.empty())
        return false;
    // The printer is chosen before the settings below, since Qt looks at the selected printer when
    // some of them are set.
    printer.setPrinterName(AnsiToQString(name));
    const TDeviceMode mode = printers.CurrentDeviceMode().value_or(TDeviceMode{});
    if (mode.Fields & kDmOrientation)
        printer.setPageOrientation(mode.Orientation == kOrientationLandscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    // A full pair of measures wins over the paper code, in tenths of a millimetre: 2159 by 2794
    // gives 215.9 x 279.4 mm. If either is absent or not positive, the code decides, and a code
    // without a row leaves the page size as it was.
    if ((mode.Fields & kDmPaperWidth) && (mode.Fields & kDmPaperLength) && mode.PaperWidth > 0 &&
        mode.PaperLength > 0) {
        printer.setPageSize(QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0), QPageSize::Millimeter));
    } else if (mode.Fields & kDmPaperSize) {
        for (const TPaperCode &paper : kPaperCodes)
            if (paper.Code == mode.PaperSize)
                printer.setPageSize(QPageSize(paper.Id));
    }
    // A value that is neither vertical nor horizontal counts as single-sided.
    if (mode.Fields & kDmDuplex)
        printer.setDuplex(mode.Duplex == kDuplexVertical     ? QPrinter::DuplexLongSide
                          : mode.Duplex == kDuplexHorizontal ? QPrinter::DuplexShortSide
                                                             : QPrinter::DuplexNone);
    if (mode.Fields & kDmCollate)
        printer.setCollateCopies(mode.Collate != 0);
    if (mode.Fields & kDmColor)
        printer.setColorMode(mode.Color == kColorColor ? QPrinter::Color : QPrinter::GrayScale);
    // The vertical resolution goes first and the print quality is the fallback. A zero or negative
    // quality is not a dots-per-inch figure, so it is skipped.
    if ((mode.Fields & kDmYResolution) && mode.YResolution > 0)
        printer.setResolution(mode.YResolution);
    else if ((mode.Fields & kDmPrintQuality) && mode.PrintQuality > 0)
        printer.setResolution(mode.PrintQuality);
    // Qt's paper sources follow the bin codes one lower, up to the large-capacity bin.
    if ((mode.Fields & kDmDefaultSource) && mode.DefaultSource >= 1 && mode.DefaultSource <= 11)
        printer.setPaperSource(static_cast<QPrinter::PaperSource>(mode.DefaultSource - 1));
    return true;
}

} // namespace twk
