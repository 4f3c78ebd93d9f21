/*
 * Lets the user choose sequences of the job in slot 1 and has their lines copied into the job in
 * slot 2. The two lists are the only record of the choice: FormCreate loads the keys into the left
 * one, the arrow and double-click handlers move entries across, and bBeginExtractionClick turns
 * the right one back into keys. Each move also updates the arrow and Begin buttons. While the copy
 * runs, extractionInProgress_ makes Begin, Cancel and closing do nothing; afterwards the results
 * stand in Cancel, Failed and ExtractedLines.
 */
#include "mainwindow/ui/TSequenceExtractionForm.h"

#include "core/Globals.h"
#include "core/SequenceExtraction.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace twk {

namespace {

// Moves the selected entries of one list to the other, which keeps itself sorted.
void MoveSelected(QListWidget *from, QListWidget *to) {
    // selectedItems() returns a list of its own, so taking items out of the widget does not
    // disturb the loop. takeItem() gives up ownership of the item and addItem() hands it to the
    // other list, so no entry is copied or freed here. With nothing selected, nothing moves.
    for (QListWidgetItem *item : from->selectedItems())
        to->addItem(from->takeItem(from->row(item)));
}

QListWidget *SequenceList(const char *name, QWidget *parent) {
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // Entries are ordered as text, not as numbers: "10" stands before "2".
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

} // namespace

// The session and its job slots are held by reference and must outlive the dialog; the data root
// is a copy.
TSequenceExtractionForm::TSequenceExtractionForm(const TWorkstation &session, QWidget *owner)
    : QDialog(owner), session_(session), dataRoot_(session.DataRoot), jobSlots_(session.JobSlots) {
    setObjectName("SequenceExtractionForm");
    setWindowTitle("Specify Sequences to Extract");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("The \"Sequences NOT to Extract\" list initially shows all job sequences.", this);
    Label2 = new QLabel("Move all desired sequences to the \"Sequences TO Extract\" list.", this);
    Label3 = new QLabel("Sequences NOT to Extract", this);
    Label4 = new QLabel("Sequences TO Extract", this);
    lbSequencesNotToExtract = SequenceList("lbSequencesNotToExtract", this);
    lbSequencesToExtract = SequenceList("lbSequencesToExtract", this);
    bLeftToRight = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
    bLeftToRight->setObjectName("bLeftToRight");
    bRightToLeft = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), this);
    bRightToLeft->setObjectName("bRightToLeft");
    bBeginExtraction = new QPushButton("Begin Extraction", this);
    bCancel = new QPushButton("Cancel", this);

    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(bLeftToRight);
    arrows->addWidget(bRightToLeft);
    arrows->addStretch();
    auto *lists = new QGridLayout;
    lists->addWidget(Label3, 0, 0);
    lists->addWidget(Label4, 0, 2);
    lists->addWidget(lbSequencesNotToExtract, 1, 0);
    lists->addLayout(arrows, 1, 1);
    lists->addWidget(lbSequencesToExtract, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(lists, 1);
    layout->addWidget(NewButtonRow(this, {bBeginExtraction, bCancel}, true));
    resize(460, 400);

    connect(bLeftToRight, &QPushButton::clicked, this, Guarded([this] { bLeftToRightClick(); }));
    connect(bRightToLeft, &QPushButton::clicked, this, Guarded([this] { bRightToLeftClick(); }));
    connect(lbSequencesNotToExtract, &QListWidget::itemClicked, this,
            Guarded([this] { lbSequencesNotToExtractClick(); }));
    connect(lbSequencesToExtract, &QListWidget::itemClicked, this,
            Guarded([this] { lbSequencesToExtractClick(); }));
    connect(lbSequencesNotToExtract, &QListWidget::itemDoubleClicked, this,
            Guarded([this] { lbSequencesNotToExtractDblClick(); }));
    connect(lbSequencesToExtract, &QListWidget::itemDoubleClicked, this,
            Guarded([this] { lbSequencesToExtractDblClick(); }));
    connect(bBeginExtraction, &QPushButton::clicked, this, Guarded([this] { bBeginExtractionClick(); }));
    connect(bCancel, &QPushButton::clicked, this, Guarded([this] { bCancelClick(); }));
    // Comes last because it uses the widgets made above. If reading the job raises, the exception
    // leaves the constructor and no dialog exists.
    FormCreate();
}

void TSequenceExtractionForm::FormCreate() {
    bBeginExtraction->setEnabled(false);
    bLeftToRight->setEnabled(false);
    bRightToLeft->setEnabled(false);
    Cancel = false;
    // Both lists are emptied first, so a repeated call starts over instead of adding the keys
    // twice.
    lbSequencesNotToExtract->clear();
    lbSequencesToExtract->clear();
    std::vector<std::string> keys;
    ListJobSequences(dataRoot_, jobSlots_[1], keys, CurrentPrompt());
    for (const std::string &key : keys)
        lbSequencesNotToExtract->addItem(AnsiToQString(key));
    extractionInProgress_ = false;
}

void TSequenceExtractionForm::bLeftToRightClick() {
    MoveSelected(lbSequencesNotToExtract, lbSequencesToExtract);
    // Counted rather than simply enabled, because a click with an empty selection moves nothing
    // and may leave the right list empty.
    bBeginExtraction->setEnabled(lbSequencesToExtract->count() > 0);
    bLeftToRight->setEnabled(false);
}

void TSequenceExtractionForm::bRightToLeftClick() {
    MoveSelected(lbSequencesToExtract, lbSequencesNotToExtract);
    // A move to the left can only take away the last chosen sequence, so the button is switched
    // off here and never on.
    if (lbSequencesToExtract->count() == 0)
        bBeginExtraction->setEnabled(false);
    bRightToLeft->setEnabled(false);
}

void TSequenceExtractionForm::lbSequencesNotToExtractClick() {
    bLeftToRight->setEnabled(true);
}

void TSequenceExtractionForm::lbSequencesToExtractClick() {
    bRightToLeft->setEnabled(true);
}

// Goes through the arrow handler, so that the buttons stay in step with the lists.
void TSequenceExtractionForm::lbSequencesNotToExtractDblClick() {
    bLeftToRightClick();
}

void TSequenceExtractionForm::lbSequencesToExtractDblClick() {
    bRightToLeftClick();
}

void TSequenceExtractionForm::bBeginExtractionClick() {
    if (extractionInProgress_)
        return;
    extractionInProgress_ = true;
    std::vector<std::string> keys;
    // The keys leave in the list's text order, not in the order in which the user moved them.
    for (int row = 0; row < lbSequencesToExtract->count(); ++row)
        keys.push_back(QStringToAnsi(lbSequencesToExtract->item(row)->text()));
    {
        // The inner block ends the busy state before the dialog closes.
        TFormBusyGuard busy(this);
        // A failure still closes the dialog as accepted, so the dialog's result alone does not
        // tell success; Failed does. ExtractedLines is then not assigned and keeps its earlier
        // value.
        Failed = !RunGuarded([this, &keys] {
            ExtractedLines = ExtractSequencesToJob(dataRoot_, jobSlots_[1], jobSlots_[2], keys, CurrentPrompt(),
                                                   *session_.JobFileOperations);
        });
    }
    extractionInProgress_ = false;
    done(QDialog::Accepted);
}

void TSequenceExtractionForm::bCancelClick() {
    if (extractionInProgress_)
        return;
    // Ends through done() and not reject(), because reject() is overridden to call this method and
    // would recurse.
    Cancel = true;
    done(QDialog::Rejected);
}

void TSequenceExtractionForm::reject() {
    bCancelClick();
}

// Outside an extraction the base class calls reject() for a visible dialog, which leads to
// bCancelClick, so closing the window also sets Cancel.
void TSequenceExtractionForm::closeEvent(QCloseEvent *event) {
    if (extractionInProgress_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace twk
