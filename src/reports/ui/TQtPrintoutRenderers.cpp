#include "reports/ui/TQtPrintoutRenderers.h"

#include "core/Files.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"
#include "reports/ui/TfrmPreviewPrintoutText.h"
#include "reports/ui/TfrmRenderDataToTextFile.h"
#include "reports/ui/TfrmRenderPseudoCodeFileToPrinter.h"

#include <QApplication>

namespace twk {

bool TQtPrintoutRenderers::Preview(const std::string &workFile, bool labels) {
    TfrmPreviewPrintoutText form(QApplication::activeWindow());
    form.PrintingLabels = labels;
    form.PreviewFile = workFile;
    return ShowModal(form) == QDialog::Accepted;
}

bool TQtPrintoutRenderers::RenderToPrinter(TPrintRequest &request, const std::string &workFile,
                                           const std::string &documentName) {
    TfrmRenderPseudoCodeFileToPrinter form(QApplication::activeWindow());
    form.Printer = request.Printer;
    form.Printers = &Printers();
    form.PrintingLabels = request.Labels;
    form.DataFile = workFile;
    form.DocumentName = documentName;
    form.MaxUsablePageWidthInches = request.Info.MaxUsablePageWidthInches;
    form.MarginsInPixels = request.MarginsInPixels;
    form.CollatedSetsToProduce = request.CollatedSetsToProduce;
    // Asked on the window's thread: the question may need the user, and the pages are drawn
    // on a worker.
    form.TextOnlyPrinter =
        !request.Labels && request.Printer &&
        (request.TextOnlyPrinter ? *request.TextOnlyPrinter : request.Printer->IsTextOnly());
    ShowModal(form);
    request.RenderingAborted = form.RenderingAborted;
    return form.Succeeded();
}

bool TQtPrintoutRenderers::RenderToTextFile(const std::string &workFile, const std::string &outputFile, bool append) {
    TfrmRenderDataToTextFile form(QApplication::activeWindow());
    form.InputFile = workFile;
    form.OutputFile = outputFile;
    form.AppendExistingTextFile = append;
    ShowModal(form);
    return form.Succeeded();
}

void TQtPrintoutRenderers::ShowPdf(const std::string &pdfFile) {
    ShowPdfDocument(pdfFile, QApplication::activeWindow(), false, CurrentPrompt());
}

} // namespace twk
