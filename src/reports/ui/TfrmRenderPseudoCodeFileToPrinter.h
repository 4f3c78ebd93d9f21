#pragma once
// "Printing": sends a printout work file to the printer, as pages on the printer job of the
// installed printout printer (PrintWorkFilePages) or, for labels, raw to the current printer
// (SendWorkFileLabelsRaw). The caller sets the fields and shows the form modally; 300 ms
// after the first showing it renders, then closes itself. Abort stops the rendering after
// the current piece. An error is shown and also ends the rendering; Succeeded then answers
// false.
#include "core/ui/ProgressDialog.h"

#include <cstdint>
#include <string>

namespace twk {

class TfrmRenderPseudoCodeFileToPrinter : public TProgressDialog {
    Q_OBJECT

public:
    explicit TfrmRenderPseudoCodeFileToPrinter(QWidget *owner = nullptr);

    std::string DataFile;
    bool PrintingLabels = false;
    std::string DocumentName;
    std::int32_t MaxUsablePageWidthInches = 0;
    std::int32_t CollatedSetsToProduce = 1;

    QLabel *Label1 = Message;
    QPushButton *btnAbort = Button;

    void btnAbortClick();
    // Labels or pages, under the hourglass; false when an error (shown) stopped it.
    bool RunPrinterRendering() { return RunWork(); }
    // Each raises what stops it.
    void RenderPagesToPrinter();
    void RenderLabelsToRawPrinter();
};

} // namespace twk
