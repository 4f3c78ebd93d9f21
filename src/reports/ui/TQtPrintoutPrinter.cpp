/*
 * Carries a printout from page setup to delivery. Queries about the page first bring the QPrinter
 * up to date with the current printer, as long as no job is open. Opening a job picks the drawing
 * target: a PDF writer over a fresh spool file when there is a queue name, otherwise the QPrinter
 * itself. job_, spool_ and spoolJob_ together describe the open job, and canvas_ lends its painter
 * to the drawing code. Ending a job closes the painter, then the PDF, then submits the file;
 * aborting skips the submission, and both ways delete the spool file.
 */
#include "reports/ui/TQtPrintoutPrinter.h"

#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/SpecialFolders.h"
#include "reports/PageRenderer.h"
#include "reports/Printers2.h"
#include "reports/ui/QtPrinterSystem.h"

#include <QPrintEngine>

#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace twk {

namespace {

// Where the system print dialog keeps the CUPS options it chose (name, value, name, ...).
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

TPrintJobSettings JobSettingsOf(QPrinter &printer) {
    TPrintJobSettings settings;
    settings.Copies = printer.copyCount();
    settings.Collate = printer.collateCopies();
    const QPageLayout layout = printer.pageLayout();
    const QPageSize page = layout.pageSize();
    // A standard size goes by its key, such as A4. A custom one is spelled out in millimetres with
    // one decimal, so 100 by 150 mm becomes "Custom.100.0x150.0mm". An invalid page leaves Media
    // as it was constructed.
    if (page.id() != QPageSize::Custom) {
        settings.Media = page.key().toStdString();
    } else if (page.isValid()) {
        const QSizeF mm = page.size(QPageSize::Millimeter);
        settings.Media = QStringLiteral("Custom.%1x%2mm")
                             .arg(mm.width(), 0, 'f', 1)
                             .arg(mm.height(), 0, 'f', 1)
                             .toStdString();
    }
    settings.Landscape = layout.orientation() == QPageLayout::Landscape;
    using TSides = TPrintJobSettings::TSides;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: settings.Sides = TSides::OneSided; break;
    case QPrinter::DuplexLongSide: settings.Sides = TSides::LongEdge; break;
    case QPrinter::DuplexShortSide: settings.Sides = TSides::ShortEdge; break;
    case QPrinter::DuplexAuto: settings.Sides = TSides::Automatic; break;
    }
    settings.Monochrome = printer.colorMode() == QPrinter::GrayScale;
    if (QPrintEngine *engine = printer.printEngine()) {
        const QStringList chosen = engine->property(kCupsOptionsProperty).toStringList();
        // Names and values alternate, so the step is two. A trailing name without a value is
        // dropped: of five entries, i = 0 and i = 2 give two pairs and the fifth is ignored.
        for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
            settings.Extra.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
    }
    return settings;
}

// A new file of an unforeseeable name, readable by the user alone, in a private folder.
std::optional<std::filesystem::path> NewSpoolFile() {
    // The second folder is tried when the first is unavailable or the file cannot be created in
    // it.
    for (auto folder : {PrivateTempFolder(), PrivateRuntimeTempFolder()}) {
        if (!folder)
            continue;
        std::string name = (*folder / "print-XXXXXX.pdf").string();
        // mkstemps overwrites the six X's inside name itself, so name holds the real path
        // afterwards. The 4 is the length of the ".pdf" suffix it must leave alone. The descriptor
        // is closed at once because the PDF writer opens the file again by its path.
        const int fd = ::mkstemps(name.data(), 4);
        if (fd < 0)
            continue;
        ::close(fd);
        return std::filesystem::path(name);
    }
    return std::nullopt;
}

} // namespace

TQtPrintoutPrinter::TQtPrintoutPrinter(TPrinters &printers, bool followCurrentPrinter,
                                       std::unique_ptr<TPrintFileSpooler> spooler)
    : printers_(printers), follow_(followCurrentPrinter),
      spooler_(spooler ? std::move(spooler) : std::make_unique<TCupsPrintFileSpooler>()) {
    FollowCurrentPrinter();
}

// A job still open here is discarded, not submitted. The call also ends the painter before its
// device goes: spool_ is declared after job_, so plain member destruction would take the writer
// away first.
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
    // Keeps the divisions below from dividing by zero when the printer reports no resolution.
    const double perInch = resolution > 0 ? resolution : 1;
    TPrinterMarginMetrics metrics;
    metrics.XRes = resolution;
    metrics.YRes = resolution;
    // Pixels become inches: a printable area starting 300 pixels in at 1200 per inch gives 0.25.
    metrics.Unprintable.Left = (paint.left() - full.left()) / perInch;
    metrics.Unprintable.Top = (paint.top() - full.top()) / perInch;
    // QRect's right() and bottom() name the last pixel inside, one short of the edge. Both
    // rectangles are short by the same one, so the difference comes out exact.
    metrics.Unprintable.Right = (full.right() - paint.right()) / perInch;
    metrics.Unprintable.Bottom = (full.bottom() - paint.bottom()) / perInch;
    return metrics;
}

// Refills the one shared canvas_ on each call, so an earlier reference sees the new values too.
// Font and Color are left alone and carry over between calls; Painter is null while no job is
// open.
TPrintCanvas &TQtPrintoutPrinter::Canvas() {
    FollowCurrentPrinter();
    const int resolution = printer_.resolution();
    // The printable part of the sheet: the margins in pixels are measured from its edges.
    const QRect paint = printer_.pageLayout().paintRectPixels(resolution);
    canvas_.Surface = {resolution, resolution, paint.width(), paint.height(), &printer_};
    canvas_.Painter = job_.get();
    return canvas_;
}

// An output file name wins over any queue. An empty result, whether from that or from a printer
// without a name, makes OpenJob draw on the QPrinter directly.
QString TQtPrintoutPrinter::JobQueue() const {
    if (!printer_.outputFileName().isEmpty())
        return {};
    return follow_ ? AnsiToQString(printers_.CurrentPrinterName()) : printer_.printerName();
}

bool TQtPrintoutPrinter::OpenSpool(const QString &queue) {
    const std::optional<std::filesystem::path> file = NewSpoolFile();
    if (!file)
        return false;
    // Queue, title and options are fixed at this point; changes made to printer_ while the job is
    // open do not reach them. Recording the file name before the writer exists lets DeleteSpool
    // remove the file if opening fails later.
    spoolJob_ = {queue.toStdString(), file->string(), printer_.docName().toStdString(),
                 CupsJobOptions(JobSettingsOf(printer_))};
    // The spool's pages measure as the printer's, which the report font was fitted to.
    spool_ = std::make_unique<QPdfWriter>(QString::fromStdString(spoolJob_.File));
    spool_->setResolution(printer_.resolution());
    spool_->setPageLayout(printer_.pageLayout());
    spool_->setTitle(printer_.docName());
    spool_->setCreator(printer_.creator());
    return true;
}

QPainter *TQtPrintoutPrinter::OpenJob() {
    // Must come before job_ is set, since an open job stops the settings from being followed.
    FollowCurrentPrinter();
    const QString queue = JobQueue();
    if (!queue.isEmpty() && !OpenSpool(queue))
        return nullptr;
    auto painter = std::make_unique<QPainter>();
    // A failed begin removes the spool file just created. job_ is assigned only after success, so
    // a non-null job_ means the painter was started.
    if (!painter->begin(spool_ ? static_cast<QPaintDevice *>(spool_.get()) : &printer_)) {
        DeleteSpool();
        return nullptr;
    }
    job_ = std::move(painter);
    canvas_.Painter = job_.get();
    return job_.get();
}

// Opens the job on first use; later calls return the same canvas and set its font and colour on
// the painter again.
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
    if (spool_)
        spool_->newPage();
    else
        printer_.newPage();
    // Each page starts with the canvas's font and colour, whatever the drawing of the previous
    // page left on the painter.
    job_->setFont(canvas_.Font);
    job_->setPen(canvas_.Color);
}

bool TQtPrintoutPrinter::HasDeviceMode() const {
    return printers_.CurrentDeviceMode().has_value();
}

bool TQtPrintoutPrinter::ColorOn() {
    return HasDeviceMode() && printers_.CurrentColorSetting() == kColorColor;
}

// With a device mode, every orientation other than landscape counts as portrait.
bool TQtPrintoutPrinter::Portrait() {
    if (!HasDeviceMode())
        return printer_.pageLayout().orientation() == QPageLayout::Portrait;
    return printers_.CurrentOrientation() != kOrientationLandscape;
}

bool TQtPrintoutPrinter::CanChangeOrientation() { return true; }

// Both places are set because Portrait reads the device mode when there is one, while the canvas
// and the spool take their page from printer_.
void TQtPrintoutPrinter::SetLandscape() {
    if (HasDeviceMode())
        printers_.SetOrientation(kOrientationLandscape);
    printer_.setPageOrientation(QPageLayout::Landscape);
}

std::int32_t TQtPrintoutPrinter::Copies() { return printer_.copyCount(); }

// The count is kept on the QPrinter alone and reaches a queue through JobSettingsOf, so it has to
// be set before the job opens.
void TQtPrintoutPrinter::SetCopies(std::int32_t copies) { printer_.setCopyCount(copies); }

// Qt collates whatever copies it makes itself, so both hang on the same support.
bool TQtPrintoutPrinter::CanCollate() { return printer_.supportsMultipleCopies(); }

bool TQtPrintoutPrinter::CanCopy() { return printer_.supportsMultipleCopies(); }

void TQtPrintoutPrinter::SetCollation(bool on) {
    if (HasDeviceMode())
        printers_.SetCollation(on ? 1 : 0);
    printer_.setCollateCopies(on);
}

// Set this before the job opens: OpenSpool copies the name into both the queue's job and the PDF's
// title.
void TQtPrintoutPrinter::SetJobTitle(const std::string &title) { printer_.setDocName(AnsiToQString(title)); }

bool TQtPrintoutPrinter::IsTextOnly() {
    return printers_.PrinterIsTextOnly(CurrentPrompt());
}

// Clears canvas_.Painter along with the job, because the canvas holds only a plain pointer that
// would otherwise dangle.
void TQtPrintoutPrinter::CloseJob() {
    if (job_)
        job_->end();
    job_.reset();
    canvas_.Painter = nullptr;
}

// The writer is released before its file is removed. A failed removal is ignored rather than
// thrown, as the destructor also comes through here. Emptying spoolJob_ makes a second call do
// nothing.
void TQtPrintoutPrinter::DeleteSpool() {
    spool_.reset();
    if (!spoolJob_.File.empty()) {
        std::error_code ignored;
        std::filesystem::remove(spoolJob_.File, ignored);
    }
    spoolJob_ = {};
}

void TQtPrintoutPrinter::HandOver(const std::function<bool()> &stop) {
    // For a job drawn straight on the QPrinter, ending the painter completes it and nothing is
    // left to submit.
    if (!job_ || !spool_) {
        CloseJob();
        DeleteSpool();
        return;
    }
    // The painter has to end before the writer it draws on is destroyed.
    CloseJob();
    spool_.reset(); // the file complete and closed
    std::string errorText;
    const bool accepted = spooler_->Submit(spoolJob_, stop, errorText);
    // Copied because DeleteSpool clears spoolJob_ and the error message still needs the name.
    // Deleting before the throw means a refused job leaves no file behind.
    const std::string queue = spoolJob_.Printer;
    DeleteSpool();
    if (!accepted)
        throw TwkError("The printer " + QStringToAnsi(QString::fromStdString(queue)) +
                       " did not accept the printout.\r\n\r\n" + errorText);
}

void TQtPrintoutPrinter::EndJob() {
    HandOver([] { return false; });
}

// An abort seen here discards the job. One that comes later is visible to the spooler through the
// stop function, which asks progress afresh at each call.
void TQtPrintoutPrinter::FinishJob(TRenderProgress &progress) {
    if (progress.Aborted())
        AbortJob();
    else
        HandOver([&progress] { return progress.Aborted(); });
}

void TQtPrintoutPrinter::AbortJob() {
    // Only a job drawn on the QPrinter itself has a print run to cancel, and that must happen
    // before CloseJob ends the painter and so completes the run.
    if (job_ && !spool_)
        printer_.abort();
    CloseJob();
    DeleteSpool();
}

} // namespace twk
