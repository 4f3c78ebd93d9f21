/*
 * Asks one question with two radio buttons and hands the answer back in a public field. The caller
 * sets NumClipboardItems before the form is shown; FormShow turns that count into the proposed
 * choice and the texts, and closing copies the first button's state into
 * PasteOneAtATimeWithReview. OK, Escape and the close box all end in done, so the field is filled
 * on each of these ways out.
 */
#include "core/ui/TfrmChoosePasteMethod.h"

#include "core/ProgramClipboard.h"
#include "core/ui/DialogKit.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

TfrmChoosePasteMethod::TfrmChoosePasteMethod(QWidget *owner) : QDialog(owner) {
    setObjectName("frmChoosePasteMethod");
    setWindowTitle("Choose Paste Method");
    SetBorderIcons(this, TBorderIcons::None);
    resize(794, 162);

    lblInstructions = new QLabel(ChoosePasteMethodInstruction(1234).c_str(), this);
    lblInstructions->setObjectName("lblInstructions");
    // The two radio buttons share one parent, which makes them exclusive in Qt: checking one in
    // FormShow clears the other.
    rbPasteOneAtATimeWithReview =
        new QRadioButton("Paste items one at a time.  This option brings up the Enter New Item dialog for each "
                         "item so you can make changes if desired.",
                         this);
    rbPasteOneAtATimeWithReview->setObjectName("rbPasteOneAtATimeWithReview");
    rbPasteAllAtOnceWithoutReview = new QRadioButton(
        "Paste items all at once.  There is no opportunity to review the individual items or make changes.", this);
    rbPasteAllAtOnceWithoutReview->setObjectName("rbPasteAllAtOnceWithoutReview");
    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(rbPasteOneAtATimeWithReview);
    layout->addWidget(rbPasteAllAtOnceWithoutReview);
    layout->addWidget(NewButtonRow(this, {btnOk}, true));

    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
}

void TfrmChoosePasteMethod::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Does its work once, whether the first call comes from showEvent or from done. Without the flag,
// the call in done would put the proposal back over the user's choice just before FormClose reads
// it.
void TfrmChoosePasteMethod::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    if (ProposePasteOneAtATime(NumClipboardItems))
        rbPasteOneAtATimeWithReview->setChecked(true);
    else
        rbPasteAllAtOnceWithoutReview->setChecked(true);
    setWindowTitle(AnsiToQString(ChoosePasteMethodCaption(NumClipboardItems)));
    lblInstructions->setText(AnsiToQString(ChoosePasteMethodInstruction(NumClipboardItems)));
    // Centre minus half the form's size gives its top left corner: a 1000 by 600 parent at 0,0 and
    // a form of 794 by 162 give 499 - 396 = 103 and 299 - 80 = 219.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void TfrmChoosePasteMethod::FormClose() {
    PasteOneAtATimeWithReview = rbPasteOneAtATimeWithReview->isChecked();
}

void TfrmChoosePasteMethod::done(int result) {
    FormShow(); // the proposal stands even when the dialog was never shown
    FormClose();
    QDialog::done(result);
}

// The result is Accepted here too, so a caller cannot tell Escape from OK.
void TfrmChoosePasteMethod::reject() {
    accept();
}

} // namespace twk
