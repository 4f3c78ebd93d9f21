#pragma once
// "Create PDF": draws a printout work file on the PDF document of the printout, saves it
// under PDFOutputFileName and shows it in the desktop's PDF viewer (RenderWorkFileToPdf,
// then ShowPdfDocument). The caller sets the fields and shows the form modally; 300 ms
// after the first showing it renders, then closes itself. An aborted rendering is saved and
// shown with the pages drawn so far; an error is shown with the note that the PDF is
// incomplete, nothing is saved, and Succeeded answers false.
#include "reports/PageRenderer.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace twk {

class TPdfDocument;

class TfrmRenderPseudoCodeFileToSynPDF : public QDialog, public TRenderProgress {
    Q_OBJECT

public:
    explicit TfrmRenderPseudoCodeFileToSynPDF(QWidget *owner = nullptr);

    std::string DataFile;
    std::string PDFOutputFileName;
    std::int32_t MaxUsablePageWidthInches = 0;
    // The document to draw on, owned by the printout's request.
    TPdfDocument *Document = nullptr;
    // Set by Abort; the caller reads it afterwards.
    bool RenderingAborted = false;

    QLabel *Label1 = nullptr;
    QPushButton *btnAbort = nullptr;
    QTimer *Timer1 = nullptr;

    bool Succeeded() const { return succeeded_; }

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void btnAbortClick();
    // The rendering's progress: Abort, and the events let through while it runs.
    bool Aborted() override { return RenderingAborted; }
    void LetEventsThrough() override;
    // False when an error (shown) kept the PDF from being saved.
    bool RenderOutputViaSynPDF();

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
