/*
 * Takes a finished work file to a PDF, a printer or a text file. The PDF and printer paths have
 * one shape: pick the progress watcher, render inside a try, then copy the watcher's abort answer
 * into the request. The text path uses neither request nor watcher.
 */
#include "reports/WorkFileRenderers.h"

#include "platform/Error.h"
#include "platform/ExceptionGuard.h"
#include "reports/PageRenderer.h"
#include "reports/RenderDataToTextFile.h"

namespace twk {

namespace {

// May return a reference to unwatched, so the caller's object must live until the last use of the
// result. Both callers therefore declare it outside their try, as they still ask Aborted
// afterwards.
TRenderProgress &ProgressOf(TPrintRequest &request, TUnwatchedRendering &unwatched) {
    return request.Progress ? *request.Progress : unwatched;
}

} // namespace

bool RenderRequestToPdf(TPrintRequest &request, const std::string &workFile, const std::string &pdfFile) {
    request.RenderingAborted = false;
    TUnwatchedRendering unwatched;
    TRenderProgress &progress = ProgressOf(request, unwatched);
    try {
        // Thrown inside the try so that a missing document takes the same way out as a drawing
        // error: prompt, then false.
        if (!request.PdfDocument)
            throw TwkError(PdfIncompleteText(pdfFile));
        RenderWorkFileToPdf(*request.PdfDocument, workFile, pdfFile, request.MarginsInPixels,
                            request.Info.MaxUsablePageWidthInches, progress);
    } catch (...) {
        request.UserPrompt.ShowError(ExceptionMessageText(std::current_exception()));
        return false;
    }
    // Reached only when nothing was thrown. A failure returns false with the flag still clear,
    // while an abort returns true with it set.
    request.RenderingAborted = progress.Aborted();
    return true;
}

bool TWorkFileRenderers::Preview(const std::string &, bool) {
    return false;
}

bool TWorkFileRenderers::RenderToPrinter(TPrintRequest &request, const std::string &workFile,
                                         const std::string &documentName) {
    request.RenderingAborted = false;
    TUnwatchedRendering unwatched;
    TRenderProgress &progress = ProgressOf(request, unwatched);
    try {
        // Labels need no printer job: without one, a single copy is sent.
        if (request.Labels) {
            SendWorkFileLabelsRaw(printers_, workFile, documentName,
                                  request.Printer ? request.Printer->Copies() : 1, progress);
        } else {
            if (!request.Printer)
                throw TwkError(PrinterJobRefusedMessage);
            // A value set in the request wins over the printer's own answer, even when it is
            // false.
            const bool textOnly =
                request.TextOnlyPrinter ? *request.TextOnlyPrinter : request.Printer->IsTextOnly();
            PrintWorkFilePages(*request.Printer, workFile, request.MarginsInPixels,
                               request.Info.MaxUsablePageWidthInches, request.CollatedSetsToProduce, progress,
                               textOnly);
        }
    } catch (...) {
        request.UserPrompt.ShowError(ExceptionMessageText(std::current_exception()));
        return false;
    }
    request.RenderingAborted = progress.Aborted();
    return true;
}

bool TWorkFileRenderers::RenderToTextFile(const std::string &workFile, const std::string &outputFile,
                                          bool append) {
    RenderWorkFileToTextFile(workFile, outputFile, append);
    return true;
}

bool TWorkFileRenderers::RenderToPdf(TPrintRequest &request, const std::string &workFile,
                                     const std::string &pdfFile) {
    return RenderRequestToPdf(request, workFile, pdfFile);
}

} // namespace twk
