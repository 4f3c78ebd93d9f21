/*
 * Sends a work file to the printer from inside the progress dialog. The constructor stores a job
 * that chooses between labels and pages, and the form passes itself to the renderers as their
 * progress object. Abort travels through one atomic flag: the button sets it and Aborted hands it
 * on.
 */
#include "reports/ui/TfrmRenderPseudoCodeFileToPrinter.h"

#include "core/Files.h"
#include "platform/Error.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PageRenderer.h"
#include "reports/Printers2.h"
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
    // Tested before the dereference below, so a null printer ends the job as an error.
    if (!Printer)
        throw TwkError(PrinterJobRefusedMessage);
    PrintWorkFilePages(*Printer, DataFile, MarginsInPixels, MaxUsablePageWidthInches, CollatedSetsToProduce,
                       *this, TextOnlyPrinter);
}

void TfrmRenderPseudoCodeFileToPrinter::RenderLabelsToRawPrinter() {
    // The copies the printer would make: each one a raw job of its own.
    // Without printers the job fails to open, as on a machine without any.
    TPrinters none;
    // A null Printer counts as one copy; one whose Copies() is 3 passes 3.
    SendWorkFileLabelsRaw(Printers ? *Printers : none, DataFile, DocumentName,
                          Printer ? Printer->Copies() : 1, *this);
}

void TfrmRenderPseudoCodeFileToPrinter::btnAbortClick() {
    // Only raises the flag; the rendering learns of it when it next asks Aborted.
    RenderingAborted = true;
}

void TfrmRenderPseudoCodeFileToPrinter::LetEventsThrough() {
    ProcessPendingEvents();
}

} // namespace twk
