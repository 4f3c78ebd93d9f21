#include "reports/PrintoutRun.h"

#include "reports/PdfDocument.h"

#include <memory>
#include <utility>

namespace twk {

TPrintoutRun::TPrintoutRun(TPrintoutInfo &info, const TFolderAndJobCombo &job, const std::string &sessionTag,
                           bool labels, const TPrintServices &services, Prompt &prompt)
    : Request(info, job, sessionTag, labels, services, prompt), Printout(info, prompt) {}

TPrintoutRun::~TPrintoutRun() {
    if (worker_.joinable()) {
        Cancel();
        worker_.join();
    }
}

void TPrintoutRun::SetUpPages(const TPrinterMarginMetrics &printerMetrics) {
    TPrintoutInfo &info = Request.Info;
    if (!Request.Labels && info.ReportRedirectToPDF) {
        const bool portrait = info.NormalWidthCharsPerLine <= 164;
        Request.PdfDocument =
            std::make_unique<TPdfDocument>(portrait ? 612.0 : 792.0, portrait ? 792.0 : 612.0);
        Request.PdfDocument->Canvas(); // its first page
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
    bodyRunning_ = true;
    worker_ = std::thread([this, body = std::move(body)] {
        try {
            status_ = body(Printout, events_);
        } catch (...) {
            error_ = std::current_exception();
        }
        // The last page is told too: a body need not let events through after it.
        pagesWritten_.store(Printout.PrintoutPage, std::memory_order_relaxed);
        bodyRunning_.store(false, std::memory_order_release);
    });
}

std::int32_t TPrintoutRun::Finish() {
    if (worker_.joinable())
        worker_.join();
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
    return FinishPrintout(Request, status_);
}

} // namespace twk
