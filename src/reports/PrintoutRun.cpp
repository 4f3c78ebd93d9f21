/*
 * Carries one printout from page set-up to its final status, split between the dialog's thread and
 * one worker. The worker runs the optional preparation, the body and then FinishPrintout, whose
 * renderers either draw on that worker or are passed to the window's thread through the hand-over.
 * The two threads share atomics for cancel, rendering stage and page numbers, while the final
 * status is a plain field read only after the worker has been finished. Page set-up must come
 * before Begin, and Begin before the body, whether the dialog calls them or the preparation does.
 */
#include "reports/PrintoutRun.h"

#include "platform/ScopeExit.h"
#include "reports/PdfDocument.h"

#include <memory>
#include <utility>

namespace twk {

namespace {

TPrintoutInputs JobAndTag(const TFolderAndJobCombo &job, const std::string &sessionTag) {
    TPrintoutInputs inputs;
    inputs.Job = job;
    inputs.SessionTag = sessionTag;
    return inputs;
}

} // namespace

// Both Request and Printout work with the caller's info, and Printout keeps a reference to it, so
// info must outlive the run and a body's adjustments show in the caller's copy.
TPrintoutRun::TPrintoutRun(TPrintoutInfo &info, const TPrintoutInputs &inputs, bool labels,
                           const TPrintServices &services, Prompt &windowPrompt)
    : prompt_(windowHandOver_, windowPrompt),
      Request(info, inputs.Job, inputs.SessionTag, labels, services, prompt_), Printout(info, prompt_) {
    if (services.Renderers) {
        renderers_ = std::make_unique<TRunRenderers>(*this, *services.Renderers);
        Request.Renderers = renderers_.get();
    }
    Request.Progress = &renderEvents_;
    Printout.NormalMarkScheme = inputs.NormalMarkScheme;
    Printout.SystemOptions = inputs.SystemOptions;
    Printout.ShipTimeText = inputs.ShipTimeText;
    Printout.SessionTag = inputs.SessionTag;
    Printout.DataRoot = inputs.DataRoot;
    Printout.Job = inputs.Job;
}

TPrintoutRun::TPrintoutRun(TPrintoutInfo &info, const TFolderAndJobCombo &job, const std::string &sessionTag,
                           bool labels, const TPrintServices &services, Prompt &windowPrompt)
    : TPrintoutRun(info, JobAndTag(job, sessionTag), labels, services, windowPrompt) {}

// Both flags are set outright, without looking at the rendering stage as Cancel does. The
// hand-over is cancelled before the members go, because worker_ is destroyed first and waits for
// its thread: a worker still waiting for this thread to answer a box would never end.
TPrintoutRun::~TPrintoutRun() {
    cancelRequested_.store(true, std::memory_order_relaxed);
    renderAborted_.store(true, std::memory_order_relaxed);
    windowHandOver_.Cancel();
}

void TPrintoutRun::SetUpPages(const TPrinterMarginMetrics &printerMetrics) {
    SetUpPages([&printerMetrics] { return printerMetrics; });
}

void TPrintoutRun::SetUpPages(const std::function<TPrinterMarginMetrics()> &printerMetrics) {
    TPrintoutInfo &info = Request.Info;
    if (!Request.Labels && info.ReportRedirectToPDF) {
        // 164 characters per line still gives a page 612 wide and 792 high; 165 gives 792 by 612.
        const bool portrait = info.NormalWidthCharsPerLine <= 164;
        Request.PdfDocument =
            std::make_unique<TPdfDocument>(portrait ? 612.0 : 792.0, portrait ? 792.0 : 612.0);
        MarginsInchesToPdfPixels(*Request.PdfDocument, MarginsInInches, Request.MarginsInPixels);
        SetUpPdfPageMetrics(info, *Request.PdfDocument, Request.MarginsInPixels);
        // A PDF never asks for the printer's metrics and gets no landscape offer, so
        // printerMetrics may be empty here, as it may for labels. An empty one for any other
        // report throws std::bad_function_call.
        return;
    }
    if (!Request.Labels)
        MarginsInchesToPrinterPixels(MarginsInInches, Request.MarginsInPixels, printerMetrics());
    SetUpPrinterPageMetrics(Request);
    OfferLandscapeForWideReport(Request);
}

void TPrintoutRun::Begin(bool collate, bool textOnlyPrinter) {
    BeginPrintout(Request, collate);
    // The two flags differ on purpose of use: the request's needs a printer, while the body's
    // needs a report, so a label body sees false even on a dot-matrix printer.
    Request.TextOnlyPrinter = Request.Printer && textOnlyPrinter;
    Printout.TextOnlyPrinter = !Request.Labels && textOnlyPrinter;
}

// PrintoutCanceled is a plain bool, so the worker copies the request into it here instead of
// Cancel setting it from the other thread. It is only ever raised, which keeps a cancel the user
// gave after a write error.
void TPrintoutRun::TBodyEvents::LetEventsThrough() {
    if (run_.cancelRequested_.load(std::memory_order_relaxed))
        run_.Printout.PrintoutCanceled = true;
    run_.pagesWritten_.store(run_.Printout.PrintoutPage, std::memory_order_relaxed);
}

void TPrintoutRun::TRenderEvents::ShowPage(std::int32_t page, std::int32_t pages) {
    run_.renderPages_.store(pages, std::memory_order_relaxed);
    run_.renderPage_.store(page, std::memory_order_relaxed);
}

bool TPrintoutRun::TRunRenderers::OnWindowThread(const std::function<bool()> &call) {
    // Stays false when the hand-over refuses the call, so a cancelled run reads as a rendering
    // that failed.
    bool answer = false;
    run_.windowHandOver_.RunOnWindowThread([&] { answer = call(); });
    return answer;
}

bool TPrintoutRun::TRunRenderers::Preview(const std::string &workFile, bool labels) {
    return OnWindowThread([&] { return renderers_.Preview(workFile, labels); });
}

bool TPrintoutRun::TRunRenderers::Drawing(TRendering rendering, const std::function<bool()> &draw) {
    run_.rendering_.store(rendering);
    // A Cancel that came after the body's last event moment stops the drawing as it starts
    // (sequentially consistent with Cancel: one of the two sees the other).
    if (run_.cancelRequested_.load())
        run_.renderAborted_.store(true, std::memory_order_relaxed);
    // Runs on an exception too, so Progress falls back to the body's page. The abort flag is not
    // cleared: once set, it also stops later drawings of this run.
    const TScopeExit drawn([this] { run_.rendering_.store(TRendering::None, std::memory_order_relaxed); });
    return draw();
}

bool TPrintoutRun::TRunRenderers::RenderToPrinter(TPrintRequest &request, const std::string &workFile,
                                                  const std::string &documentName) {
    // On this worker, as the PDF: a printer's painter and the font engines it draws with
    // belong to the thread that began it, which must also end it.
    return Drawing(TRendering::Printer,
                   [&] { return renderers_.RenderToPrinter(request, workFile, documentName); });
}

bool TPrintoutRun::TRunRenderers::RenderToTextFile(const std::string &workFile, const std::string &outputFile,
                                                   bool append) {
    return OnWindowThread([&] { return renderers_.RenderToTextFile(workFile, outputFile, append); });
}

bool TPrintoutRun::TRunRenderers::RenderToPdf(TPrintRequest &request, const std::string &workFile,
                                              const std::string &pdfFile) {
    return Drawing(TRendering::Pdf, [&] { return renderers_.RenderToPdf(request, workFile, pdfFile); });
}

void TPrintoutRun::TRunRenderers::ShowPdf(const std::string &pdfFile) {
    OnWindowThread([&] {
        renderers_.ShowPdf(pdfFile);
        return true;
    });
}

TPrintoutProgress TPrintoutRun::Progress() const {
    TPrintoutProgress progress;
    // Read once, so that both flags and the choice of page agree even if the drawing ends
    // meanwhile. Drawing page 3 of 12 gives Page 3 and Pages 12; a body on page 5 gives Page 5 and
    // Pages 0.
    const TRendering rendering = rendering_.load(std::memory_order_relaxed);
    progress.RenderingPdf = rendering == TRendering::Pdf;
    progress.RenderingPrinter = rendering == TRendering::Printer;
    if (rendering != TRendering::None) {
        progress.Page = renderPage_.load(std::memory_order_relaxed);
        progress.Pages = renderPages_.load(std::memory_order_relaxed);
    } else {
        progress.Page = PagesWritten();
    }
    return progress;
}

void TPrintoutRun::Cancel() {
    // This store must precede the load below, mirroring Drawing, which stores the stage and then
    // loads the request. Weaker ordering would let both sides miss each other and the drawing run
    // to its end.
    cancelRequested_.store(true);
    if (rendering_.load() != TRendering::None)
        renderAborted_.store(true, std::memory_order_relaxed);
}

void TPrintoutRun::StartBody(TPrintoutBody body) {
    worker_.Start([this, body = std::move(body)] {
        std::int32_t status = 0;
        {
            // The last page is told too: a body need not let events through after it.
            const TScopeExit lastPage(
                [this] { pagesWritten_.store(Printout.PrintoutPage, std::memory_order_relaxed); });
            // If the body raises, the last page is still stored, but FinishPrintout is skipped and
            // the exception leaves the worker's function.
            status = body(Printout, events_);
        }
        finished_ = FinishPrintout(Request, status);
    });
}

void TPrintoutRun::StartBody(TPrintoutPreparation preparation, TPrintoutBody body) {
    // The preparation is wrapped as the first part of an ordinary body, so its exceptions and its
    // last page take the same path as the body's.
    StartBody([this, preparation = std::move(preparation), body = std::move(body)](TPrintout &printout,
                                                                                   TEventPump &events) {
        SetUpPages(preparation.PrinterMetrics);
        if (preparation.SaveSettings)
            preparation.SaveSettings();
        // The text-only question is answered before BeginPrintout starts, since it is an argument.
        // It may put up a box through the hand-over, so the dialog must already be calling
        // AnswerWaiting.
        Begin(preparation.Collate, preparation.TextOnlyPrinter && preparation.TextOnlyPrinter(prompt_));
        return body(printout, events);
    });
}

std::int32_t TPrintoutRun::Finish() {
    // Must come before the read of finished_: it raises what the worker raised, so a status is
    // returned only when FinishPrintout completed.
    worker_.Finish();
    return finished_;
}

} // namespace twk
