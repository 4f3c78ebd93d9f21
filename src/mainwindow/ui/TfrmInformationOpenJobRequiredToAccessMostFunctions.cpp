/*
 * Shows a notice made of the caller's first paragraph and a fixed text on how to open a job. The
 * text is put together at each show, after which the box is fitted to it and centred over the
 * owner's window. The check box is only offered here; reading and storing its state is left to the
 * caller.
 */
#include "mainwindow/ui/TfrmInformationOpenJobRequiredToAccessMostFunctions.h"

#include "core/Strings2.h"
#include "platform/Ansi.h"
#include "platform/ui/BorderIcons.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

namespace {
// Used for the layout's margins and again for the label's width in showEvent, so the two stay in
// step.
constexpr int kLabelMargin = 16;
constexpr int kBoxWidth = 460;
} // namespace

TfrmInformationOpenJobRequiredToAccessMostFunctions::TfrmInformationOpenJobRequiredToAccessMostFunctions(
    QWidget *parent)
    : QDialog(parent) {
    setObjectName("frmInformationOpenJobRequiredToAccessMostFunctions");
    setWindowTitle("Information");
    SetBorderIcons(this, TBorderIcons::Close);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setWordWrap(true);
    cbHideDialogInFuture = new QCheckBox("Do not show this message again", this);
    cbHideDialogInFuture->setObjectName("cbHideDialogInFuture");
    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kLabelMargin, kLabelMargin, kLabelMargin, kLabelMargin);
    layout->addWidget(lblInfo);
    layout->addSpacing(8);
    layout->addWidget(cbHideDialogInFuture);
    layout->addWidget(btnOk, 0, Qt::AlignHCenter);
    setFixedWidth(kBoxWidth);
}

std::string
TfrmInformationOpenJobRequiredToAccessMostFunctions::InformationText(const std::string &userMessage) {
    return userMessage + DoubleLineBreak +
           "The material entry screen and most menu options will be disabled, as many functions apply only "
           "when a "
           "job is open.  To enable full functionality after closing this message dialog, simply click File "
           "| Open "
           "Job, and choose the job you wish to work with.";
}

void TfrmInformationOpenJobRequiredToAccessMostFunctions::showEvent(QShowEvent *event) {
    lblInfo->setText(
        AnsiToQString(InformationText(UserMessage)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The height of a word-wrapped label depends on its width, so the width is fixed before
    // adjustSize works out the height: 460 - 2 * 16 = 428 pixels.
    lblInfo->setFixedWidth(width() - 2 * kLabelMargin);
    adjustSize();
    if (QWidget *owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
    // Called after sizing and moving. With the owner's centre at (800, 500), a box of 460 by 200
    // has its own centre at (229, 99) and goes to (571, 401).
    QDialog::showEvent(event);
}

} // namespace twk
