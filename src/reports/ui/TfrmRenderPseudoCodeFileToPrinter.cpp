#include "reports/ui/TfrmRenderPseudoCodeFileToPrinter.h"

#include "platform/Error.h"
#include "reports/PageRenderer.h"
#include "reports/PrintoutStartFinish.h"

namespace twk {

TfrmRenderPseudoCodeFileToPrinter::TfrmRenderPseudoCodeFileToPrinter(QWidget *owner)
    : TProgressDialog(owner, "Printing", "Please wait while the report is transferred to the printer....",
                      TProgressEnd::CloseWhenDone) {
    setObjectName("frmRenderPseudoCodeFileToPrinter");
    Work = [this] {
        if (PrintingLabels)
            RenderLabelsToRawPrinter();
        else
            RenderPagesToPrinter();
        return std::string();
    };
    OnAbort = [this] { btnAbortClick(); };
    RenderingAborted = false;
}

void TfrmRenderPseudoCodeFileToPrinter::RenderPagesToPrinter() {
    TPrintoutPrinter *printer = InstalledPrintoutPrinter();
    if (!printer)
        throw TwkError(PrinterJobRefusedMessage);
    PrintWorkFilePages(*printer, DataFile, MaxUsablePageWidthInches, CollatedSetsToProduce);
}

void TfrmRenderPseudoCodeFileToPrinter::RenderLabelsToRawPrinter() {
    // The copies the printer would make: each one a raw job of its own.
    TPrintoutPrinter *printer = InstalledPrintoutPrinter();
    SendWorkFileLabelsRaw(DataFile, DocumentName, printer ? printer->Copies() : 1);
}

void TfrmRenderPseudoCodeFileToPrinter::btnAbortClick() {
    RenderingAborted = true;
}

} // namespace twk
