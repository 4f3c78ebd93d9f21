#pragma once
// The printout frame's printer over QPrinter: the page follows the current printer of the
// printers it is given, whose device mode also holds orientation, collation and colour. Without a
// current printer (none installed) the QPrinter's own page stands in and the device-mode
// settings read as portrait, monochrome, no collation.
//
// A job for a printer queue is drawn into a PDF spool file of the program's own (in the
// user's private temporary folder) and handed to the queue only once its drawing has ended
// whole; an aborted job's file is deleted and the queue never hears of it. A QPrinter the
// caller pointed at a file is drawn on directly.
#include "reports/CupsPrinting.h"
#include "reports/Printers2.h"
#include "reports/PrintoutStartFinish.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <filesystem>
#include <functional>
#include <memory>

namespace twk {

class TQtPrintoutPrinter : public TPrintoutPrinter {
public:
    // followCurrentPrinter false keeps the QPrinter as the caller set it up (a PDF file). The
    // printers outlive this printer.
    // The spooler takes the finished spool files to their queue (CUPS when none is given).
    explicit TQtPrintoutPrinter(TPrinters &printers, bool followCurrentPrinter = true,
                                std::unique_ptr<TPrintFileSpooler> spooler = nullptr);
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
    // A job of a queue is handed over here; a refusal raises with the scheduler's text.
    void EndJob() override;
    void AbortJob() override;
    void FinishJob(TRenderProgress &progress) override;

private:
    void FollowCurrentPrinter();
    // The queue a job goes to through a spool file; empty when the QPrinter is drawn on.
    QString JobQueue() const;
    bool OpenSpool(const QString &queue);
    void HandOver(const std::function<bool()> &stop);
    void CloseJob();
    void DeleteSpool();
    bool HasDeviceMode() const;

    TPrinters &printers_;
    bool follow_;
    QPrinter printer_{QPrinter::HighResolution};
    std::unique_ptr<QPainter> job_;
    TPrintCanvas canvas_;
    std::unique_ptr<TPrintFileSpooler> spooler_;
    // The open job's spool file, its device and what it is handed over with.
    std::unique_ptr<QPdfWriter> spool_;
    TSpooledPrintJob spoolJob_;
};

} // namespace twk
