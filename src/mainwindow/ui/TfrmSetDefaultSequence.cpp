/*
 * Lets the user type a default sequence and choose whether it is kept with the job or used for the
 * session. The caller sets default_sequence after construction, and the first show copies it into
 * the edit box. OK converts the text back, updates the field and passes it with the chosen
 * lifetime to StoreDefaultSequence. Cancel closes without touching the field. The two option texts
 * are separate labels, tied to their radio buttons by an event filter.
 */
#include "mainwindow/ui/TfrmSetDefaultSequence.h"

#include "core/Globals.h"
#include "core/Strings2.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "mainwindow/SetDefaultSequenceDialog.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

namespace {

// Builds a label that breaks its text over several lines; the parent owns it, so callers need not
// delete it.
QLabel *WrappedLabel(const char *text, QWidget *parent) {
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmSetDefaultSequence::TfrmSetDefaultSequence(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                               QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot), job_(job) {
    setObjectName("frmSetDefaultSequence");
    setWindowTitle("Set Default Sequence");
    SetBorderIcons(this, TBorderIcons::Close);

    grpSequence = new QGroupBox("Sequence", this);
    lblExplanation = WrappedLabel(
        "By specifying a default sequence, you will not have to enter it for each new item added to a job.  "
        "Another reason to specify a default sequence is that it will be automatically applied to any items "
        "imported via the External Data Interface provided that those items do not already have sequences "
        "assigned to them in the import file.",
        grpSequence);
    lblDefaultSequence = new QLabel("Default Sequence", grpSequence);
    edtDefaultSequence = new QLineEdit(grpSequence);
    edtDefaultSequence->setObjectName("edtDefaultSequence");
    // Limits typing to the length of a stored sequence, so the conversion on OK does not receive
    // more characters than that.
    edtDefaultSequence->setMaxLength(SequenceLength);
    lblDefaultSequence->setBuddy(edtDefaultSequence);
    auto *sequenceRow = new QHBoxLayout;
    sequenceRow->addWidget(lblDefaultSequence);
    sequenceRow->addWidget(edtDefaultSequence);
    sequenceRow->addStretch();
    auto *sequenceLayout = new QVBoxLayout(grpSequence);
    sequenceLayout->addWidget(lblExplanation);
    sequenceLayout->addLayout(sequenceRow);

    grpOptions = new QGroupBox("Options", this);
    // The button has no text of its own because a radio button does not wrap its caption; the
    // label beside it carries the text. Sharing grpOptions as parent makes the two buttons
    // mutually exclusive.
    rbPersistentSequence = new QRadioButton(grpOptions);
    rbPersistentSequence->setObjectName("rbPersistentSequence");
    lblPersistentSequence = WrappedLabel(
        "The default sequence will automatically be applied to new items added to this job even if you "
        "close this job and later re-open it.  Even if this option is selected, you of course can always "
        "change to a different default sequence at a later time.",
        grpOptions);
    rbTemporarySequence = new QRadioButton(grpOptions);
    rbTemporarySequence->setObjectName("rbTemporarySequence");
    lblTemporarySequence = WrappedLabel("The default sequence will apply only to this particular entry "
                                        "session.  Once the job is closed and later re-opened, the default "
                                        "will revert back to a blank sequence.",
                                        grpOptions);
    // Plain labels do not react to clicks, so this dialog watches their events and selects the
    // matching button in eventFilter().
    lblPersistentSequence->installEventFilter(this);
    lblTemporarySequence->installEventFilter(this);
    auto *optionsLayout = new QGridLayout(grpOptions);
    optionsLayout->addWidget(rbPersistentSequence, 0, 0, Qt::AlignTop);
    optionsLayout->addWidget(lblPersistentSequence, 0, 1);
    optionsLayout->addWidget(rbTemporarySequence, 1, 0, Qt::AlignTop);
    optionsLayout->addWidget(lblTemporarySequence, 1, 1);
    optionsLayout->setColumnStretch(1, 1);

    btnOk = new QPushButton("OK", this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpSequence);
    layout->addWidget(grpOptions);
    layout->addWidget(NewButtonRow(this, {btnOk, btnCancel}, true));
    // The size hint depends on the finished layout, so this must follow the last widget added to
    // it.
    resize(480, sizeHint().height());

    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    FormCreate();
}

void TfrmSetDefaultSequence::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
}

void TfrmSetDefaultSequence::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmSetDefaultSequence::FormShow() {
    // Only the first show loads the field; a repeated show event would otherwise discard typed
    // text and reset the chosen option.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    // The field is blank-padded, and padding left in the box would count against its length limit.
    // The initial four blanks therefore appear as an empty box.
    edtDefaultSequence->setText(AnsiToQString(TrimBlanks(default_sequence)));
    // The job-wide option is preselected whatever was chosen earlier, since the dialog receives no
    // information about the previous lifetime.
    rbPersistentSequence->setChecked(true);
    edtDefaultSequence->setFocus();
}

bool TfrmSetDefaultSequence::eventFilter(QObject *watched, QEvent *event) {
    // Acting on the release matches how a button click completes. Setting one radio button clears
    // the other through their exclusivity.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblPersistentSequence)
            rbPersistentSequence->setChecked(true);
        else if (watched == lblTemporarySequence)
            rbTemporarySequence->setChecked(true);
    }
    // The event is passed on rather than swallowed, so the labels still get their normal handling.
    return QDialog::eventFilter(watched, event);
}

void TfrmSetDefaultSequence::btnOkClick() {
    // The field is brought back to its stored form before it is written, so the caller and the
    // job's files receive the same value.
    default_sequence = DefaultSequenceFromText(QStringToAnsi(edtDefaultSequence->text()));
    // The last argument is true for a sequence kept with the job. It is derived from the temporary
    // button, so only an explicit session choice makes it false.
    StoreDefaultSequence(dataRoot_, job_.Folder.Index, job_.Job.Index, default_sequence,
                         !rbTemporarySequence->isChecked());
    accept();
}

void TfrmSetDefaultSequence::btnCancelClick() {
    // This class does not override reject(), so Escape and the close button take the same path,
    // with no question asked.
    reject();
}

} // namespace twk
