#pragma once
// "Create PDF": draws a printout work file on the PDF document of the printout, saves it
// under PDFOutputFileName and shows it in the desktop's PDF viewer (RenderWorkFileToPdf,
// then ShowPdfDocument). The caller sets the fields and shows the form modally; 300 ms
// after the first showing it renders, then closes itself. An aborted rendering is saved and
// shown with the pages drawn so far; an error is shown with the note that the PDF is
// incomplete, nothing is saved, and Succeeded answers false.
#include "reports/PageRenderer.h"
#include "reports/ui/ProgressDialog.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace twk {

class TPdfDocument;

class TfrmRenderPseudoCodeFileToSynPDF : public TProgressDialog, public TRenderProgress {
    Q_OBJECT

public:
    explicit TfrmRenderPseudoCodeFileToSynPDF(QWidget *owner = nullptr);

    std::string DataFile;
    std::string PDFOutputFileName;
    std::int32_t MaxUsablePageWidthInches = 0;
    TMarginsPixels MarginsInPixels{};
    // The document to draw on, owned by the printout's request.
    TPdfDocument *Document = nullptr;
    // Set by Abort (read by the rendering's worker); the caller reads it afterwards.
    std::atomic<bool> RenderingAborted = false;

    QLabel *Label1 = Message;
    QPushButton *btnAbort = Button;

    void btnAbortClick();
    // The rendering's progress: Abort, the page shown under the message, and the events
    // let through when it runs on the user-interface thread.
    bool Aborted() override { return RenderingAborted; }
    void ShowPage(std::int32_t page, std::int32_t pages) override { PostPageProgress(page, pages); }
    void LetEventsThrough() override;
    // False when an error (shown) kept the PDF from being saved.
    bool RenderOutputViaSynPDF() { return RunWork(); }
};

} // namespace twk
