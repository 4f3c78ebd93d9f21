#pragma once
// The printout frame's printer over QPrinter: the page follows the current printer of the
// printers it is given, whose device mode also holds orientation, collation and colour. Without a
// current printer (none installed) the QPrinter's own page stands in and the device-mode
// settings read as portrait, monochrome, no collation.
#include "reports/Printers2.h"
#include "reports/PrintoutStartFinish.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

namespace twk {

class TQtPrintoutPrinter : public TPrintoutPrinter {
public:
    // followCurrentPrinter false keeps the QPrinter as the caller set it up (a PDF file). The
    // printers outlive this printer.
    explicit TQtPrintoutPrinter(TPrinters &printers, bool followCurrentPrinter = true);
    ~TQtPrintoutPrinter() override;

    QPrinter &Printer() { return printer_; }
    // Pixels per inch and the unprintable part of the sheet, for the margin conversion.
    TPrinterMarginMetrics MarginMetrics();
    // Opens the job on the printer for the page renderer; the canvas draws on it until
    // EndJob or AbortJob, all on the thread that opened it (Qt's painter and the font engines
    // it drew with belong to that thread). Null when the printer refuses.
    QPainter *OpenJob();

    TPrintCanvas &Canvas() override;
    bool ColorOn() override;
    bool Portrait() override;
    bool CanChangeOrientation() override;
    void SetLandscape() override;
    std::int32_t Copies() override;
    void SetCopies(std::int32_t copies) override;
    bool CanCollate() override;
    bool CanCopy() override;
    void SetCollation(bool on) override;
    void SetJobTitle(const std::string &title) override;
    bool IsTextOnly() override;
    TPrintCanvas *JobCanvas() override;
    void NewPage() override;
    void EndJob() override;
    void AbortJob() override;

private:
    void FollowCurrentPrinter();
    void CloseJob();
    bool HasDeviceMode() const;

    TPrinters &printers_;
    bool follow_;
    QPrinter printer_{QPrinter::HighResolution};
    std::unique_ptr<QPainter> job_;
    TPrintCanvas canvas_;
};

} // namespace twk
