/*
 * Draws a work file into the caller's PDF document as the progress dialog's job, with showing the
 * file as a separate step after it. The form is the renderer's progress object, so the abort
 * button only sets a flag that Aborted reports.
 */
#include "reports/ui/TfrmRenderPseudoCodeFileToSynPDF.h"

#include "core/Files.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/WorkFileRenderers.h"

namespace twk {

TfrmRenderPseudoCodeFileToSynPDF::TfrmRenderPseudoCodeFileToSynPDF(QWidget *owner)
    : TProgressDialog(owner, "Create PDF", QString::fromLatin1(PdfRenderingMessage),
                      TProgressEnd::CloseWhenDone) {
    setObjectName("frmRenderPseudoCodeFileToSynPDF");
    Work = [this] {
        // Checked when the job runs and not in the constructor, because the caller sets Document
        // after construction.
        if (!Document)
            throw TwkError(PdfIncompleteText(PDFOutputFileName));
        RenderWorkFileToPdf(*Document, DataFile, PDFOutputFileName, MarginsInPixels, MaxUsablePageWidthInches,
                            *this);
        return std::string();
    };
    // The file name is read when this step runs, so it is the one the caller set.
    AfterWork = [this] { ShowPdfDocument(PDFOutputFileName, this, false, CurrentPrompt()); };
    OnAbort = [this] { btnAbortClick(); };
    RenderingAborted = false;
}

void TfrmRenderPseudoCodeFileToSynPDF::btnAbortClick() {
    RenderingAborted = true;
}

void TfrmRenderPseudoCodeFileToSynPDF::LetEventsThrough() {
    ProcessPendingEvents();
}

} // namespace twk
