#pragma once
// "Printing": sends a printout work file to the printer, as pages on the printer job of the
// request's printout printer (PrintWorkFilePages) or, for labels, raw to the current printer
// of its printers (SendWorkFileLabelsRaw). The caller sets the fields and shows the form modally; 300 ms
// after the first showing it renders, then closes itself. Abort stops the rendering after
// the current piece. An error is shown and also ends the rendering; Succeeded then answers
// false.
#include "reports/PageRenderer.h"
#include "reports/ui/ProgressDialog.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace twk {

class TfrmRenderPseudoCodeFileToPrinter : public TProgressDialog, public TRenderProgress {
    Q_OBJECT

public:
    explicit TfrmRenderPseudoCodeFileToPrinter(QWidget *owner = nullptr);

    // Pages are drawn on its job; labels go raw as many times as it makes copies.
    TPrintoutPrinter *Printer = nullptr;
    // Labels go raw to their current printer.
    TPrinters *Printers = nullptr;
    std::string DataFile;
    bool PrintingLabels = false;
    std::string DocumentName;
    std::int32_t MaxUsablePageWidthInches = 0;
    TMarginsPixels MarginsInPixels{};
    std::int32_t CollatedSetsToProduce = 1;
    // The printer is text-only or dot-matrix: pages only at the work file's page codes.
    bool TextOnlyPrinter = false;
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
    // Labels or pages, under the hourglass; false when an error (shown) stopped it.
    bool RunPrinterRendering() { return RunWork(); }
    // Each raises what stops it.
    void RenderPagesToPrinter();
    void RenderLabelsToRawPrinter();
};

} // namespace twk
