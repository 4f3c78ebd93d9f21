/*
 * Shows the preview and text-file forms modally, passing inputs through their public fields before
 * the form runs and reading the outcome before it goes out of scope.
 */
#include "reports/ui/TQtPrintoutRenderers.h"

#include "core/Files.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"
#include "reports/ui/TfrmPreviewPrintoutText.h"
#include "reports/ui/TfrmRenderDataToTextFile.h"

#include <QApplication>

namespace twk {

// True only when the form is closed by accepting it; any other way of closing gives false.
bool TQtPrintoutRenderers::Preview(const std::string &workFile, bool labels) {
    TfrmPreviewPrintoutText form(QApplication::activeWindow());
    form.PrintingLabels = labels;
    form.PreviewFile = workFile;
    return ShowModal(form) == QDialog::Accepted;
}

bool TQtPrintoutRenderers::RenderToTextFile(const std::string &workFile, const std::string &outputFile,
                                            bool append) {
    TfrmRenderDataToTextFile form(QApplication::activeWindow());
    form.InputFile = workFile;
    form.OutputFile = outputFile;
    form.AppendExistingTextFile = append;
    // The dialog result is ignored; success is what the form itself reports.
    ShowModal(form);
    return form.Succeeded();
}

void TQtPrintoutRenderers::ShowPdf(const std::string &pdfFile) {
    ShowPdfDocument(pdfFile, QApplication::activeWindow(), false, CurrentPrompt());
}

} // namespace twk
