/*
 * Lets the user choose between two piece-mark schemes for one job and stores the choice. The
 * constructor builds the window, reads the job's stored scheme into the caller's bool and checks
 * the matching button. From then on the radio buttons hold the pending choice, which reaches the
 * bool and storage only through the Ok handler; Cancel writes nothing. The bool is held by
 * reference, so the caller's variable must outlive the dialog.
 */
#include "mainwindow/ui/TfrmPieceMarkScheme.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "mainwindow/PieceMarkScheme.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

// The data root and job are copied into members, while normalMarkScheme_ stays bound to the
// caller's variable. That variable is therefore overwritten during construction, before the user
// has chosen anything.
TfrmPieceMarkScheme::TfrmPieceMarkScheme(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                         bool &normalMarkScheme, QWidget *parent)
    : QDialog(parent), dataRoot_(dataRoot), job_(job), normalMarkScheme_(normalMarkScheme) {
    setObjectName("frmPieceMarkScheme");
    setWindowTitle("Specify Piece Mark Scheme for Currently-Open Job");
    SetBorderIcons(this, TBorderIcons::Close);

    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    };
    lblIntroduction = label(
        "lblIntroduction",
        "Tarnwick groups items into fabricated assemblies by determining whether piece marks are major marks "
        "or "
        "detail marks.  Major marks represent main members (shipping marks), and detail marks represent "
        "sub-components (detail items).  The system distinguishes between major and detail marks according "
        "to "
        "either of two different piece-mark schemes:");
    rbNormalPieceMarkScheme = new QRadioButton(this);
    rbNormalPieceMarkScheme->setObjectName("rbNormalPieceMarkScheme");
    lblNormalPieceMarkScheme = label(
        "lblNormalPieceMarkScheme",
        "Normal scheme: a major mark contains upper-case letters and no lower-case ones, such as 18B2.  A "
        "mark with lower-case letters, such as a12 or 17Ab2, is a detail mark.");
    rbAlternatePieceMarkScheme = new QRadioButton(this);
    rbAlternatePieceMarkScheme->setObjectName("rbAlternatePieceMarkScheme");
    lblAlternatePieceMarkScheme = label(
        "lblAlternatePieceMarkScheme",
        "Alternate scheme: a mark that starts with a letter is a main member, and a mark that starts with a "
        "digit is a detail item, as with A1 and 1A1.  Letter case does not matter.");
    lblUsersGuide =
        label("lblUsersGuide", "The Tarnwick User's Gude in the Help menu elaborates on the differences "
                               "between the two schemes.");
    lblInstructions =
        label("lblInstructions",
              "Please select the desired scheme to use for the currently-open job, and click Ok.");
    // Plain buttons: Enter and Escape press neither.
    btnOk = NewButton(this, "btnOk", "Ok", false);
    btnCancel = NewButton(this, "btnCancel", "Cancel", false);

    // Clicking a description selects its button.
    lblNormalPieceMarkScheme->installEventFilter(this);
    // A QLabel has no clicked signal, so the presses are picked up in eventFilter.
    lblAlternatePieceMarkScheme->installEventFilter(this);

    // The buttons carry no caption of their own; each description is a separate label because
    // radio captions do not wrap. Top alignment keeps a button level with the first line of its
    // text, and column 1 takes the spare width.
    auto *schemes = new QGridLayout;
    schemes->addWidget(rbNormalPieceMarkScheme, 0, 0, Qt::AlignTop);
    schemes->addWidget(lblNormalPieceMarkScheme, 0, 1);
    schemes->addWidget(rbAlternatePieceMarkScheme, 1, 0, Qt::AlignTop);
    schemes->addWidget(lblAlternatePieceMarkScheme, 1, 1);
    schemes->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblIntroduction);
    layout->addLayout(schemes);
    layout->addWidget(lblUsersGuide);
    layout->addWidget(lblInstructions);
    layout->addWidget(NewButtonRow(this, {btnOk, btnCancel}));
    // The fixed width decides where the labels wrap; the height is left to follow from the text.
    setFixedWidth(520);

    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));

    // FormCreate.
    RunGuarded([this] { normalMarkScheme_ = ReadMarkScheme(dataRoot_, job_.Folder.Index, job_.Job.Index); });
    // If ReadMarkScheme throws, the assignment above never happens and the caller's own value
    // decides the selection. For false, the first call changes nothing and the second checks the
    // alternate button.
    rbNormalPieceMarkScheme->setChecked(normalMarkScheme_);
    rbAlternatePieceMarkScheme->setChecked(!normalMarkScheme_);
}

bool TfrmPieceMarkScheme::eventFilter(QObject *watched, QEvent *event) {
    // The button of the press is not tested, so a right click selects too. The two radio buttons
    // share a parent and are exclusive, so checking one clears the other.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == lblNormalPieceMarkScheme)
            rbNormalPieceMarkScheme->setChecked(true);
        else if (watched == lblAlternatePieceMarkScheme)
            rbAlternatePieceMarkScheme->setChecked(true);
    }
    // The press is passed on rather than consumed, so the labels still handle it as usual.
    return QDialog::eventFilter(watched, event);
}

void TfrmPieceMarkScheme::keyPressEvent(QKeyEvent *event) {
    // QDialog's own handler rejects the dialog on Escape, so this key has to be caught before the
    // base class sees it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore(); // Escape presses no button and closes nothing
        return;
    }
    QDialog::keyPressEvent(event);
}

// The order matters: the question is worded for the scheme just chosen, and the write needs its
// answer. accept() comes last, so an exception from the write leaves the dialog open.
void TfrmPieceMarkScheme::btnOkClick() {
    normalMarkScheme_ = rbNormalPieceMarkScheme->isChecked();
    // Answering No does not stop the save; the reply only travels along as makeDefault.
    const bool makeDefault = AskYesNo(PieceMarkSchemeDefaultQuestion(normalMarkScheme_));
    WriteMarkScheme(dataRoot_, job_.Folder.Index, job_.Job.Index, normalMarkScheme_, makeDefault);
    accept();
}

void TfrmPieceMarkScheme::btnCancelClick() {
    reject();
}

} // namespace twk
