#pragma once
// "Printing": sends a printout work file to the printer, as pages on the printer job of the
// printout's printer (PrintWorkFilePages) or, for labels, raw to the current printer
// (SendWorkFileLabelsRaw). The caller sets the fields and shows the form modally; 300 ms
// after the first showing it renders, then closes itself. Abort stops the rendering after
// the current piece. An error is shown and also ends the rendering; Succeeded then answers
// false.
#include "reports/PageRenderer.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace twk {

class TfrmRenderPseudoCodeFileToPrinter : public QDialog, public TRenderProgress {
    Q_OBJECT

public:
    explicit TfrmRenderPseudoCodeFileToPrinter(QWidget *owner = nullptr);

    // Pages are drawn on its job; labels go raw as many times as it makes copies.
    TPrintoutPrinter *Printer = nullptr;
    std::string DataFile;
    bool PrintingLabels = false;
    std::string DocumentName;
    std::int32_t MaxUsablePageWidthInches = 0;
    std::int32_t CollatedSetsToProduce = 1;
    // Set by Abort; the caller reads it afterwards.
    bool RenderingAborted = false;

    QLabel *Label1 = nullptr;
    QPushButton *btnAbort = nullptr;
    QTimer *Timer1 = nullptr;

    // False when an error stopped the rendering.
    bool Succeeded() const { return succeeded_; }

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void btnAbortClick();
    // The rendering's progress: Abort, and the events let through while it runs.
    bool Aborted() override { return RenderingAborted; }
    void LetEventsThrough() override;
    // Labels or pages, under the hourglass; false when an error (shown) stopped it.
    bool RunPrinterRendering();
    // Each raises what stops it.
    void RenderPagesToPrinter();
    void RenderLabelsToRawPrinter();

public slots:
    void reject() override; // Escape does not close the form while it renders

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool OnShowEventPreviouslyEncountered = false;
    bool rendering_ = false;
    bool succeeded_ = true;
};

} // namespace twk
