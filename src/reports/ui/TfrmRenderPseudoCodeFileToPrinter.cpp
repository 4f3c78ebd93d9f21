#include "reports/ui/TfrmRenderPseudoCodeFileToPrinter.h"

#include "core/Files.h"
#include "core/ui/GUI.h"
#include "platform/Error.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"
#include "reports/PageRenderer.h"
#include "reports/PrintoutStartFinish.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TfrmRenderPseudoCodeFileToPrinter::TfrmRenderPseudoCodeFileToPrinter(QWidget *owner) : QDialog(owner) {
    setObjectName("frmRenderPseudoCodeFileToPrinter");
    setWindowTitle("Printing");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("Please wait while the report is transferred to the printer....", this);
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

void TfrmRenderPseudoCodeFileToPrinter::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    RenderingAborted = false;
}

void TfrmRenderPseudoCodeFileToPrinter::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmRenderPseudoCodeFileToPrinter::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    Timer1->start(300);
    OnShowEventPreviouslyEncountered = true;
}

void TfrmRenderPseudoCodeFileToPrinter::Timer1Timer() {
    Timer1->stop();
    RunPrinterRendering();
    close();
}

bool TfrmRenderPseudoCodeFileToPrinter::RunPrinterRendering() {
    rendering_ = true;
    {
        THourglassGuard hourglass;
        succeeded_ = RunGuarded([this] {
            if (PrintingLabels)
                RenderLabelsToRawPrinter();
            else
                RenderPagesToPrinter();
        });
    }
    rendering_ = false;
    ProcessPendingEvents();
    return succeeded_;
}

void TfrmRenderPseudoCodeFileToPrinter::RenderPagesToPrinter() {
    if (!Printer)
        throw TwkError(PrinterJobRefusedMessage);
    PrintWorkFilePages(*Printer, DataFile, MaxUsablePageWidthInches, CollatedSetsToProduce, *this);
}

void TfrmRenderPseudoCodeFileToPrinter::RenderLabelsToRawPrinter() {
    // The copies the printer would make: each one a raw job of its own.
    SendWorkFileLabelsRaw(DataFile, DocumentName, Printer ? Printer->Copies() : 1, *this);
}

void TfrmRenderPseudoCodeFileToPrinter::btnAbortClick() {
    RenderingAborted = true;
}

void TfrmRenderPseudoCodeFileToPrinter::LetEventsThrough() {
    ProcessPendingEvents();
}

void TfrmRenderPseudoCodeFileToPrinter::reject() {
    if (!rendering_)
        QDialog::reject();
}

} // namespace twk
