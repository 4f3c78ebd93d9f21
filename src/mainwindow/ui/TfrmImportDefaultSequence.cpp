/*
 * Asks whether the job's default sequence should be given to imported items that have none of
 * their own. The caller fills DefaultSequence before the first show, since that is when the text
 * goes into the label. While the dialog is open the two radio buttons hold the choice, and clicks
 * on the explanations beside them count as clicks on the buttons. Every way of closing leads
 * through done, which copies the choice to ApplyDefaultSequenceToImportedItems.
 */
#include "mainwindow/ui/TfrmImportDefaultSequence.h"

#include "platform/Ansi.h"
#include "mainwindow/ui/ImportDialogParts.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

TfrmImportDefaultSequence::TfrmImportDefaultSequence(QWidget *owner) : QDialog(owner) {
    setObjectName("frmImportDefaultSequence");
    setWindowTitle("Default Sequence During Import");
    SetBorderIcons(this, TBorderIcons::None);
    QFont font("Tahoma");
    font.setPixelSize(13);
    setFont(font);

    auto *layout = new QVBoxLayout(this);
    auto *sequenceRow = new QHBoxLayout;
    sequenceRow->addWidget(new QLabel("The following default sequence has been applied to this job:", this));
    lblDefaultSequence = new QLabel(this);
    lblDefaultSequence->setObjectName("lblDefaultSequence");
    sequenceRow->addWidget(lblDefaultSequence);
    sequenceRow->addStretch();
    layout->addLayout(sequenceRow);
    layout->addWidget(WrappedLabel("You may decide whether to apply this sequence upon importing items that do not "
                                   "explicitly contain a sequence field.  Here are your choices:",
                                   this));
    // The radio buttons have no text of their own, as a QRadioButton cannot wrap a long caption;
    // the wrapped labels beside them do that job. Both buttons share the dialog as parent, which
    // makes them exclude each other.
    rbApplyDefaultSequence = new QRadioButton(this);
    rbApplyDefaultSequence->setObjectName("rbApplyDefaultSequence");
    rbApplyDefaultSequence->setChecked(true);
    Label3 = WrappedLabel("The default sequence will automatically be applied to each item as it is imported unless "
                          "the item already contains sequence information.  Of course, if an item explicitly "
                          "contains sequence information, that sequence will override the default during the import.",
                          this);
    Label3->setObjectName("Label3");
    rbIgnoreDefaultSequence = new QRadioButton(this);
    rbIgnoreDefaultSequence->setObjectName("rbIgnoreDefaultSequence");
    Label4 = WrappedLabel("The default sequence will be ignored during the import session.  If an item contains "
                          "sequence info, it will be imported using that sequence.  However, if an item does not "
                          "contain such info, it will be imported with a blank sequence.",
                          this);
    Label4->setObjectName("Label4");
    // A plain label does nothing with a click, so the dialog watches both labels and turns the
    // click into a choice in eventFilter.
    Label3->installEventFilter(this);
    Label4->installEventFilter(this);
    auto *choices = new QGridLayout;
    choices->addWidget(rbApplyDefaultSequence, 0, 0, Qt::AlignTop);
    choices->addWidget(Label3, 0, 1);
    choices->addWidget(rbIgnoreDefaultSequence, 1, 0, Qt::AlignTop);
    choices->addWidget(Label4, 1, 1);
    choices->setColumnStretch(1, 1);
    layout->addLayout(choices);

    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    AddCentredButtons(layout, {btnOk});
    resize(589, 265);
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
}

void TfrmImportDefaultSequence::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmImportDefaultSequence::FormShow() {
    // A dialog shown a second time gets another show event. The label keeps the text of the first
    // show, so a later change to DefaultSequence is not displayed.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    lblDefaultSequence->setText(AnsiToQString(DefaultSequence));
}

bool TfrmImportDefaultSequence::eventFilter(QObject *watched, QEvent *event) {
    // The mouse button is not tested, so a right click selects as well.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label3)
            rbApplyDefaultSequence->setChecked(true);
        else if (watched == Label4)
            rbIgnoreDefaultSequence->setChecked(true);
    }
    // The event is passed on rather than swallowed, so the label still gets it.
    return QDialog::eventFilter(watched, event);
}

void TfrmImportDefaultSequence::btnOkClick() {
    accept();
}

void TfrmImportDefaultSequence::done(int result) {
    // OK arrives here through accept and Escape through reject. The choice is stored before the
    // base class closes the dialog, so it is ready when the caller regains control.
    ApplyDefaultSequenceToImportedItems = rbApplyDefaultSequence->isChecked();
    QDialog::done(result);
}

} // namespace twk
