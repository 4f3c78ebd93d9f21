#include "reports/PrintoutRun.h"

#include "platform/ScopeExit.h"
#include "reports/PdfDocument.h"

#include <memory>
#include <utility>

namespace twk {

TPrintoutRun::TPrintoutRun(TPrintoutInfo &info, const TFolderAndJobCombo &job, const std::string &sessionTag,
                           bool labels, const TPrintServices &services, Prompt &windowPrompt)
    : prompt_(windowHandOver_, windowPrompt), Request(info, job, sessionTag, labels, services, prompt_),
      Printout(info, prompt_) {}

TPrintoutRun::~TPrintoutRun() {
    Cancel();
    windowHandOver_.Cancel();
}

void TPrintoutRun::SetUpPages(const TPrinterMarginMetrics &printerMetrics) {
    TPrintoutInfo &info = Request.Info;
    if (!Request.Labels && info.ReportRedirectToPDF) {
        const bool portrait = info.NormalWidthCharsPerLine <= 164;
        Request.PdfDocument =
            std::make_unique<TPdfDocument>(portrait ? 612.0 : 792.0, portrait ? 792.0 : 612.0);
        MarginsInchesToPdfPixels(*Request.PdfDocument, MarginsInInches, Request.MarginsInPixels);
        SetUpPdfPageMetrics(info, *Request.PdfDocument, Request.MarginsInPixels);
        return;
    }
    if (!Request.Labels)
        MarginsInchesToPrinterPixels(MarginsInInches, Request.MarginsInPixels, printerMetrics);
    SetUpPrinterPageMetrics(Request);
    OfferLandscapeForWideReport(Request);
}

void TPrintoutRun::TBodyEvents::LetEventsThrough() {
    if (run_.cancelRequested_.load(std::memory_order_relaxed))
        run_.Printout.PrintoutCanceled = true;
    run_.pagesWritten_.store(run_.Printout.PrintoutPage, std::memory_order_relaxed);
}

void TPrintoutRun::StartBody(TPrintoutBody body) {
    worker_.Start([this, body = std::move(body)] {
        // The last page is told too: a body need not let events through after it.
        const TScopeExit lastPage([this] { pagesWritten_.store(Printout.PrintoutPage, std::memory_order_relaxed); });
        status_ = body(Printout, events_);
    });
}

std::int32_t TPrintoutRun::Finish() {
    worker_.Finish();
    return FinishPrintout(Request, status_);
}

} // namespace twk
