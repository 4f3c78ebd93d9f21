#include "reports/ui/TfrmRenderPseudoCodeFileToSynPDF.h"

#include "core/Files.h"
#include "core/ui/GUI.h"
#include "platform/Error.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PrintoutStartFinish.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TfrmRenderPseudoCodeFileToSynPDF::TfrmRenderPseudoCodeFileToSynPDF(QWidget *owner) : QDialog(owner) {
    setObjectName("frmRenderPseudoCodeFileToSynPDF");
    setWindowTitle("Create PDF");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("Please wait while the report is rendered to PDF...", this);
    btnAbort = new QPushButton("Abort", this);
    btnAbort->setObjectName("btnAbort");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAbort);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(btnAbort, &QPushButton::clicked, this, Guarded([this] { btnAbortClick(); }));
    FormCreate();
}

void TfrmRenderPseudoCodeFileToSynPDF::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    RenderingAborted = false;
}

void TfrmRenderPseudoCodeFileToSynPDF::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmRenderPseudoCodeFileToSynPDF::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    Timer1->start(300);
    OnShowEventPreviouslyEncountered = true;
}

void TfrmRenderPseudoCodeFileToSynPDF::Timer1Timer() {
    Timer1->stop();
    rendering_ = true;
    {
        THourglassGuard hourglass;
        succeeded_ = RenderOutputViaSynPDF();
    }
    rendering_ = false;
    ProcessPendingEvents();
    close();
}

bool TfrmRenderPseudoCodeFileToSynPDF::RenderOutputViaSynPDF() {
    const bool saved = RunGuarded([&] {
        if (!Document)
            throw TwkError(PdfIncompleteText(PDFOutputFileName));
        RenderWorkFileToPdf(*Document, DataFile, PDFOutputFileName, MaxUsablePageWidthInches, *this);
    });
    if (saved)
        ShowPdfDocument(PDFOutputFileName, this, false);
    return saved;
}

void TfrmRenderPseudoCodeFileToSynPDF::btnAbortClick() {
    RenderingAborted = true;
}

void TfrmRenderPseudoCodeFileToSynPDF::LetEventsThrough() {
    ProcessPendingEvents();
}

void TfrmRenderPseudoCodeFileToSynPDF::reject() {
    if (!rendering_)
        QDialog::reject();
}

} // namespace twk
