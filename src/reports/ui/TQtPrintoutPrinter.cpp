#include "reports/ui/TQtPrintoutPrinter.h"

#include "platform/Ansi.h"
#include "reports/Printers2.h"
#include "reports/ui/QtPrinterSystem.h"

namespace twk {

TQtPrintoutPrinter::TQtPrintoutPrinter(TPrinters &printers, bool followCurrentPrinter)
    : printers_(printers), follow_(followCurrentPrinter) {
    FollowCurrentPrinter();
}

TQtPrintoutPrinter::~TQtPrintoutPrinter() { AbortJob(); }

void TQtPrintoutPrinter::FollowCurrentPrinter() {
    // An open job keeps the page it started with.
    if (follow_ && !job_)
        ApplyCurrentPrinterSettings(printers_, printer_);
}

TPrinterMarginMetrics TQtPrintoutPrinter::MarginMetrics() {
    FollowCurrentPrinter();
    const int resolution = printer_.resolution();
    const QPageLayout layout = printer_.pageLayout();
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    const double perInch = resolution > 0 ? resolution : 1;
    TPrinterMarginMetrics metrics;
    metrics.XRes = resolution;
    metrics.YRes = resolution;
    metrics.Unprintable.Left = (paint.left() - full.left()) / perInch;
    metrics.Unprintable.Top = (paint.top() - full.top()) / perInch;
    metrics.Unprintable.Right = (full.right() - paint.right()) / perInch;
    metrics.Unprintable.Bottom = (full.bottom() - paint.bottom()) / perInch;
    return metrics;
}

TPrintCanvas &TQtPrintoutPrinter::Canvas() {
    FollowCurrentPrinter();
    const int resolution = printer_.resolution();
    // The printable part of the sheet: the margins in pixels are measured from its edges.
    const QRect paint = printer_.pageLayout().paintRectPixels(resolution);
    canvas_.Surface = {resolution, resolution, paint.width(), paint.height(), &printer_};
    canvas_.Painter = job_.get();
    return canvas_;
}

QPainter *TQtPrintoutPrinter::OpenJob() {
    FollowCurrentPrinter();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer_))
        return nullptr;
    job_ = std::move(painter);
    canvas_.Painter = job_.get();
    return job_.get();
}

TPrintCanvas *TQtPrintoutPrinter::JobCanvas() {
    if (!job_ && !OpenJob())
        return nullptr;
    TPrintCanvas &canvas = Canvas();
    // The painter starts with the font BeginPrintout fitted.
    job_->setFont(canvas.Font);
    job_->setPen(canvas.Color);
    return &canvas;
}

void TQtPrintoutPrinter::NewPage() {
    if (!job_)
        return;
    printer_.newPage();
    job_->setFont(canvas_.Font);
    job_->setPen(canvas_.Color);
}

bool TQtPrintoutPrinter::HasDeviceMode() const {
    return printers_.CurrentDeviceMode().has_value();
}

bool TQtPrintoutPrinter::ColorOn() {
    return HasDeviceMode() && printers_.CurrentColorSetting() == kColorColor;
}

bool TQtPrintoutPrinter::Portrait() {
    if (!HasDeviceMode())
        return printer_.pageLayout().orientation() == QPageLayout::Portrait;
    return printers_.CurrentOrientation() != kOrientationLandscape;
}

bool TQtPrintoutPrinter::CanChangeOrientation() { return true; }

void TQtPrintoutPrinter::SetLandscape() {
    if (HasDeviceMode())
        printers_.SetOrientation(kOrientationLandscape);
    printer_.setPageOrientation(QPageLayout::Landscape);
}

std::int32_t TQtPrintoutPrinter::Copies() { return printer_.copyCount(); }

void TQtPrintoutPrinter::SetCopies(std::int32_t copies) { printer_.setCopyCount(copies); }

// Qt collates whatever copies it makes itself, so both hang on the same support.
bool TQtPrintoutPrinter::CanCollate() { return printer_.supportsMultipleCopies(); }

bool TQtPrintoutPrinter::CanCopy() { return printer_.supportsMultipleCopies(); }

void TQtPrintoutPrinter::SetCollation(bool on) {
    if (HasDeviceMode())
        printers_.SetCollation(on ? 1 : 0);
    printer_.setCollateCopies(on);
}

void TQtPrintoutPrinter::SetJobTitle(const std::string &title) { printer_.setDocName(AnsiToQString(title)); }

bool TQtPrintoutPrinter::IsTextOnly() {
    return printers_.PrinterIsTextOnly(CurrentPrompt());
}

void TQtPrintoutPrinter::CloseJob() {
    if (job_)
        job_->end();
    job_.reset();
    canvas_.Painter = nullptr;
}

void TQtPrintoutPrinter::EndJob() { CloseJob(); }

void TQtPrintoutPrinter::AbortJob() {
    if (!job_)
        return;
    printer_.abort();
    CloseJob();
}

} // namespace twk
