/*
 * Prepares a printout before the report body runs and delivers or discards the result afterwards.
 * An accepted landscape offer turns the printer's page, so it has to come before the metrics and
 * the font fit that measure that page. BeginPrintout leaves the saved copy count and the abort
 * mark in the request, and FinishPrintout relies on both to close the printer job and put the
 * count back, so the two run as a pair on one request. Without a printer, a fixed letter page
 * stands in for the measurements.
 */
#include "reports/PrintoutStartFinish.h"

#include "core/Files.h"
#include "core/Globals.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace twk {

namespace {

// The page a printout without any printer is measured on: letter at 600 pixels per inch.
TPrintCanvas NoPrinterCanvas() {
    TPrintCanvas letter;
    // 8.5 by 11 inches at 600 pixels per inch gives 5100 by 6600.
    letter.Surface = {600, 600, 5100, 6600, nullptr};
    return letter;
}

// All three false means the printer, which has no flag of its own.
struct TDestination {
    bool Screen, TextFile, Pdf;
};

TDestination DestinationOf(const TPrintoutInfo &info, bool labels) {
    if (labels)
        return {info.LabelsScreenOutput, info.LabelsRedirectToTextFile, info.LabelsRedirectToPDF};
    return {info.ReportScreenOutput, info.ReportRedirectToTextFile, info.ReportRedirectToPDF};
}

// Clamps before narrowing, because a plain cast would wrap: margins wider than the page by 40
// pixels would give 65496 instead of 0.
std::uint16_t ToField(std::int32_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, 0xFFFF));
}

// Runs on leaving the scope, also when an exception passes; its own failure is raised
// only when no other exception is on its way already.
template <typename F> class TOnExit {
public:
    // The count of exceptions in flight is kept, not a yes or no, so the guard also works when it
    // is created while another exception is already unwinding.
    explicit TOnExit(F f) : f_(std::move(f)), exceptions_(std::uncaught_exceptions()) {}
    // Destructors are noexcept by default; without noexcept(false) a failure of f_ on a normal
    // exit would end the program instead of reaching the caller.
    ~TOnExit() noexcept(false) {
        if (std::uncaught_exceptions() == exceptions_) {
            f_();
            return;
        }
        // A second exception leaving a destructor during unwinding would call std::terminate, so
        // this one is dropped and the first goes on.
        try {
            f_();
        } catch (...) {
        }
    }
    // A copy would run the action a second time.
    TOnExit(const TOnExit &) = delete;
    TOnExit &operator=(const TOnExit &) = delete;

private:
    F f_;
    int exceptions_;
};

} // namespace

std::string LandscapeOfferText() {
    return std::string("This is a very wide report, and the font size will thus be fairly small in order to fit "
                       "the required columns across the page.") +
           "\r\n\r\n" + "Your printer is currently set for Portrait (normal) mode.  Switching " +
           "to Landscape (sideways) mode will allow a bigger font to be used, thus " +
           "making this report easier to read." + "\r\n\r\n" + "Would you like Landscape mode to be used?";
}

std::uint16_t DoubleWidthFor(std::uint16_t normal) {
    // Halving takes effect from 140 up: 139 gives 69, which is raised to 70.
    const std::uint16_t half = normal / 2;
    if (half >= 70)
        return half;
    return normal < 70 ? normal : 70;
}

TCopiesDecision DecideCopies(std::int32_t copies, bool collate, bool canCollate, bool canCopy) {
    TCopiesDecision decision;
    bool programCollates = false;
    if (copies >= 2 && collate) {
        if (canCollate)
            decision.SwitchCollationOn = true;
        else
            programCollates = true;
    }
    // Three collated copies on a printer that copies but cannot collate give 3 sets of 1 copy,
    // since printer copies would come out page by page. If it can collate too, they give 1 set of
    // 3 copies. If it cannot copy, the program draws 3 sets either way.
    if (canCopy && !programCollates) {
        decision.CollatedSets = 1;
        decision.PrinterCopies = copies;
    } else {
        decision.CollatedSets = copies;
        decision.PrinterCopies = 1;
    }
    return decision;
}

void SetUpPrinterPageMetrics(TPrintRequest &request) {
    TPrintoutInfo &info = request.Info;
    TPrintoutPrinter *printer = request.Printer;
    const TPageSurface page = printer ? printer->Canvas().Surface : NoPrinterCanvas().Surface;
    info.PrinterXRes = ToField(page.XRes);
    info.PrinterYRes = ToField(page.YRes);
    const TMarginsPixels &margins = request.MarginsInPixels;
    // A 5100 pixel page with margins of 300 on both sides leaves 4500; margins wider than the page
    // leave 0.
    info.PrinterPageWidthMinusMargins = ToField(page.PageWidth - margins.Left - margins.Right);
    info.PrinterPageHeightMinusMargins = ToField(page.PageHeight - margins.Top - margins.Bottom);
    info.UseColor = printer && printer->ColorOn();
}

void SetUpPdfPageMetrics(TPrintoutInfo &info, const TPdfDocument &document, const TMarginsPixels &margins) {
    // The document has one resolution, which serves both directions.
    info.PrinterXRes = ToField(document.ScreenLogPixels());
    info.PrinterYRes = ToField(document.ScreenLogPixels());
    info.PrinterPageWidthMinusMargins = ToField(document.PageWidthPixels() - margins.Left - margins.Right);
    info.PrinterPageHeightMinusMargins = ToField(document.PageHeightPixels() - margins.Top - margins.Bottom);
    info.UseColor = true;
}

void OfferLandscapeForWideReport(TPrintRequest &request) {
    const TPrintoutInfo &info = request.Info;
    TPrintoutPrinter *printer = request.Printer;
    // Exactly 164 characters does not ask; 165 does.
    if (info.ReportRedirectToPDF || !printer || !printer->Portrait() || info.NormalWidthCharsPerLine <= 164 ||
        !printer->CanChangeOrientation())
        return;
    const TPageSurface &page = printer->Canvas().Surface;
    // The resolution check also guards the division. A letter page of 5100 pixels at 600 per inch
    // is 8.5 inches wide and leads to the question.
    if (page.XRes <= 0 || static_cast<double>(page.PageWidth) / page.XRes >= 9.0)
        return;
    PromptAnswer answer;
    // Closing the question without a Yes or No brings it up again.
    do
        answer = request.UserPrompt.ConfirmYesNo(LandscapeOfferText());
    while (answer != PromptAnswer::Yes && answer != PromptAnswer::No);
    if (answer == PromptAnswer::Yes)
        printer->SetLandscape();
}

void BeginPrintout(TPrintRequest &request, bool collate) {
    TPrintoutInfo &info = request.Info;
    TPrintoutPrinter *printer = request.Printer;
    const bool pdf = request.Labels ? info.LabelsRedirectToPDF : info.ReportRedirectToPDF;
    info.DoubleWidthCharsPerLine = DoubleWidthFor(info.NormalWidthCharsPerLine);
    if (pdf) {
        // The printer is left alone for a PDF, and FinishPrintout accordingly does not restore its
        // copy count in that case.
        request.CollatedSetsToProduce = 1;
    } else if (printer) {
        // Has to be read before SetCopies below overwrites it, as FinishPrintout restores the
        // count from here.
        request.SavedNumCopies = printer->Copies();
        const TCopiesDecision decision =
            DecideCopies(request.SavedNumCopies, collate, printer->CanCollate(), printer->CanCopy());
        if (decision.SwitchCollationOn)
            printer->SetCollation(true);
        request.CollatedSetsToProduce = decision.CollatedSets;
        printer->SetCopies(decision.PrinterCopies);
        printer->SetJobTitle(PrintJobTitle);
    } else {
        request.CollatedSetsToProduce = 1;
    }
    // Until a renderer clears this, FinishPrintout aborts the printer job, so an error or cancel
    // in the report body prints nothing.
    request.RenderingAborted = true;

    TReportFont font;
    font.Face = info.FontFace;
    // A named object keeps both arms of the conditional below lvalues, so the fit works on the
    // printer's own canvas, which must keep the fitted font, and not on a copy.
    TPrintCanvas noPrinter = NoPrinterCanvas();
    // A PDF printout whose document is not there is measured on the printer's page or the letter
    // page instead.
    const TFontFitResult fit =
        pdf && request.PdfDocument
            ? FitPdfFontToPage(*request.PdfDocument, font, info.LinesPerInch, info.NormalWidthCharsPerLine,
                               info.MaxUsablePageWidthInches, ExtraPixelsBetweenLines,
                               request.MarginsInPixels)
            : FitPrinterFontToPage(printer ? printer->Canvas() : noPrinter, font, info.LinesPerInch,
                                   info.NormalWidthCharsPerLine, info.MaxUsablePageWidthInches,
                                   ExtraPixelsBetweenLines, request.MarginsInPixels);
    info.LinesPerPage = ToField(fit.LinesPerPage);

    // A tracking number and the complete-shipment mark belong to one ticket, never to the
    // job's stored settings.
    const std::string trackingNumber = std::exchange(info.ShipmentTrackingNum, std::string());
    const bool completeShipment = std::exchange(info.CompleteShipment, false);
    // info refers to the caller's settings, which the rest of this printout still needs whole. The
    // guard puts both values back after the write, also when the write raises.
    TOnExit restore([&] {
        info.ShipmentTrackingNum = trackingNumber;
        info.CompleteShipment = completeShipment;
    });
    // Comes last so that the double width and the lines per page worked out above are in the
    // settings being written.
    WritePrintoutInfo(info, PrintInfoFileNameForCombo(request.Job));
}

std::int32_t FinishPrintout(TPrintRequest &request, std::int32_t status) {
    const TPrintoutInfo &info = request.Info;
    const bool labels = request.Labels;
    TPrintoutPrinter *printer = request.Printer;
    TPrintoutRenderers *renderers = request.Renderers;
    const TDestination destination = DestinationOf(info, labels);
    bool print = !destination.Screen && !destination.TextFile && !destination.Pdf;

    // Declared ahead of the status checks so that each return below passes through it. It runs
    // after the rendering and the deletion of the work file.
    TOnExit closeOutputs([&] {
        if (destination.Pdf) {
            request.PdfDocument.reset();
        } else if (printer) {
            // Labels go to the printer raw, in jobs of their own, so a page job is never completed
            // for them.
            if (request.RenderingAborted || labels)
                printer->AbortJob();
            else
                printer->EndJob();
            // Waits until the output is done, because the label renderer takes its number of jobs
            // from the printer's copy count.
            printer->SetCopies(request.SavedNumCopies);
        }
    });

    if (status != PrintoutStatusFinished && status != PrintoutStatusCanceled) {
        request.UserPrompt.ShowError(PrintoutErrorStatusMessage);
        return -1;
    }
    if (status == PrintoutStatusCanceled)
        return 0;

    const std::string workFile = PrintDataFileName(request.Job, request.SessionTag);
    // Stays true when nothing is rendered, so missing renderers or refused labels still give 0.
    bool rendered = true;
    // The Print command in the preview sends the same work file on to the printer branch below.
    if (destination.Screen && renderers && renderers->Preview(workFile, labels))
        print = true;
    if (print) {
        // An answer of false in the request counts as given; only an unset one asks the printer.
        // With neither an answer nor a printer the result is false, and labels are refused.
        const bool textOnly =
            request.TextOnlyPrinter ? *request.TextOnlyPrinter : printer && printer->IsTextOnly();
        bool refused = false;
        if (labels) {
            if (textOnly)
                request.UserPrompt.ShowInformation(LabelAlignmentMessage);
            else {
                request.UserPrompt.ShowError(LabelPrinterRefusedMessage);
                refused = true;
            }
        } else if (textOnly) {
            request.UserPrompt.ShowInformation(ReportAlignmentMessage);
        }
        if (!refused && renderers)
            rendered = renderers->RenderToPrinter(request, workFile, std::string());
    } else if (destination.TextFile) {
        if (renderers)
            rendered = renderers->RenderToTextFile(workFile, labels ? info.LabelsTextFileName : info.ReportTextFileName,
                                         labels ? info.LabelsAppendExistingTextFile
                                                : info.ReportAppendExistingTextFile);
    } else if (destination.Pdf) {
        const std::string &pdfFile = labels ? info.LabelsPDFFileName : info.ReportPDFFileName;
        if (renderers && request.PdfDocument) {
            rendered = renderers->RenderToPdf(request, workFile, pdfFile);
            if (rendered)
                renderers->ShowPdf(pdfFile);
        }
    }
    // Reached after a refusal or a failed rendering as well, so the report body has to make the
    // file anew for another try.
    DeleteFileVerified(workFile, true);
    return rendered ? 0 : -1;
}

} // namespace twk
