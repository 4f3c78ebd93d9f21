#pragma once
// The installed printers as Qt sees them (QPrinterInfo, over CUPS), and the current
// printer's settings applied to a QPrinter for the page renderers. Paper sources and the
// make and model come from CUPS directly; the scale has no Qt counterpart and stays in the
// device mode only.
#include "reports/Printers2.h"

class QPrinter;

namespace twk {

class TQtPrinterSystem : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override;
    std::string DefaultPrinterName() override;
    // The printer's defaults: portrait, its default paper, duplex and colour mode.
    std::optional<TDeviceMode> LoadDeviceMode(const std::string &printer) override;
    std::string MakeAndModel(const std::string &printer) override;
    TBinReport PaperBins(const std::string &printer) override;
    bool IsRawQueue(const std::string &printer) override;
};

// Points the QPrinter at the current printer with what Qt can apply of its device mode.
// False when there is no current printer.
bool ApplyCurrentPrinterSettings(const TPrinters &printers, QPrinter &printer);

} // namespace twk
