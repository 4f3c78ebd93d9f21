#include "reports/ui/TQtPrintoutRenderers.h"

#include "reports/ui/TfrmPreviewPrintoutText.h"
#include "reports/ui/TfrmRenderDataToTextFile.h"
#include "reports/ui/TfrmRenderPseudoCodeFileToPrinter.h"
#include "reports/ui/TfrmRenderPseudoCodeFileToSynPDF.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>

namespace twk {

bool TQtPrintoutRenderers::Preview(const std::string &workFile, bool labels) {
    TfrmPreviewPrintoutText form(QApplication::activeWindow());
    form.PrintingLabels = labels;
    form.PreviewFile = workFile;
    return ShowModal(form) == QDialog::Accepted;
}

bool TQtPrintoutRenderers::RenderToPrinter(const std::string &workFile, bool labels, const std::string &documentName,
                                           std::int32_t maxUsablePageWidthInches, std::int32_t collatedSets) {
    TfrmRenderPseudoCodeFileToPrinter form(QApplication::activeWindow());
    form.PrintingLabels = labels;
    form.DataFile = workFile;
    form.DocumentName = documentName;
    form.MaxUsablePageWidthInches = maxUsablePageWidthInches;
    form.CollatedSetsToProduce = collatedSets;
    ShowModal(form);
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

bool TQtPrintoutRenderers::RenderToPdf(TPdfDocument &document, const std::string &workFile,
                                       const std::string &pdfFile, std::int32_t maxUsablePageWidthInches) {
    TfrmRenderPseudoCodeFileToSynPDF form(QApplication::activeWindow());
    form.Document = &document;
    form.DataFile = workFile;
    form.PDFOutputFileName = pdfFile;
    form.MaxUsablePageWidthInches = maxUsablePageWidthInches;
    ShowModal(form);
    return form.Succeeded();
}

} // namespace twk
