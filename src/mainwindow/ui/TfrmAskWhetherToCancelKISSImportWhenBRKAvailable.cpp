/*
 * Asks whether to go on with a KISS import and records the answer in CancelKISSImport. The message
 * is copied into the label only when the dialog is shown, so UserMessage must be set before that.
 * Continue accepts and leaves the flag alone; the cancel button and every call of reject() go
 * through btnCancelKISSImportClick, which sets it. The check box is only displayed here, and its
 * state triggers nothing in the dialog.
 */
#include "mainwindow/ui/TfrmAskWhetherToCancelKISSImportWhenBRKAvailable.h"

#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace twk {

TfrmAskWhetherToCancelKISSImportWhenBRKAvailable::TfrmAskWhetherToCancelKISSImportWhenBRKAvailable(QWidget *owner)
    : QDialog(owner) {
    setObjectName("frmAskWhetherToCancelKISSImportWhenBRKAvailable");
    setWindowTitle("Cancel KISS File Import?");
    SetBorderIcons(this, TBorderIcons::None);
    QFont font("Tahoma");
    font.setPixelSize(13);
    setFont(font);

    ScrollBox1 = new QScrollArea(this);
    // The label takes the width of the viewport and wraps there; a message too tall for the box
    // scrolls.
    ScrollBox1->setWidgetResizable(true);
    lblInfo = new QLabel(ScrollBox1);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(lblInfo);
    btnContinueWithKISSImport = new QPushButton("Continue with KISS Import Anyway", this);
    btnContinueWithKISSImport->setObjectName("btnContinueWithKISSImport");
    // Enter therefore continues the import.
    btnContinueWithKISSImport->setDefault(true);
    btnCancelKISSImport = new QPushButton("Cancel KISS File Import", this);
    btnCancelKISSImport->setObjectName("btnCancelKISSImport");
    cbHideDialogInFuture = new QCheckBox("Do not show this message again", this);
    cbHideDialogInFuture->setObjectName("cbHideDialogInFuture");

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cbHideDialogInFuture);
    buttons->addStretch();
    buttons->addWidget(btnContinueWithKISSImport);
    buttons->addWidget(btnCancelKISSImport);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox1);
    layout->addLayout(buttons);
    resize(625, 237);
    connect(btnContinueWithKISSImport, &QPushButton::clicked, this,
            Guarded([this] { btnContinueWithKISSImportClick(); }));
    connect(btnCancelKISSImport, &QPushButton::clicked, this, Guarded([this] { btnCancelKISSImportClick(); }));
}

void TfrmAskWhetherToCancelKISSImportWhenBRKAvailable::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmAskWhetherToCancelKISSImportWhenBRKAvailable::FormShow() {
    // The message may have Windows line ends; the label gets plain line feeds.
    lblInfo->setText(AnsiToQString(UserMessage).replace("\r\n", "\n"));
}

void TfrmAskWhetherToCancelKISSImportWhenBRKAvailable::btnContinueWithKISSImportClick() {
    accept();
}

void TfrmAskWhetherToCancelKISSImportWhenBRKAvailable::btnCancelKISSImportClick() {
    // Set before the dialog ends, so the caller finds it as soon as the modal loop returns.
    CancelKISSImport = true;
    // Calls the base version by name: the dialog's own reject() calls this method, and the two
    // would recurse without end.
    QDialog::reject();
}

void TfrmAskWhetherToCancelKISSImportWhenBRKAvailable::reject() {
    RunGuarded([this] { btnCancelKISSImportClick(); });
}

} // namespace twk
