/*
 * Builds the buttons, insert-position choices and status labels that list forms have in common,
 * and answers from them where new lines go and how to paste. The Build methods must have run
 * before the methods that read or set their widgets, and List must be set before InsertionPoint or
 * UpdateStatusLabels is called. SetRows ties the form's rows to a TListCommands object, which is
 * given this editor to work with.
 */
#include "core/ui/ListEditor.h"

#include "core/ui/DialogKit.h"
#include "core/ItemListStatus.h"
#include "core/ui/ListViewOps.h"
#include "core/ui/TfrmChoosePasteMethod.h"
#include "platform/Ansi.h"
#include "platform/ui/ModalRunner.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace twk {

TListEditor::TListEditor() = default;
// Defined here, where TListCommands is a complete type, as destroying commands_ requires.
TListEditor::~TListEditor() = default;

// A second call destroys the earlier command object and starts a new one on the given rows.
void TListEditor::SetRows(IListRows &rows) {
    commands_ = std::make_unique<TListCommands>(rows, *this);
}

void TListEditor::BuildSelectAllButton(QWidget *parent, bool autoDefault) {
    btnSelectAllItems = NewButton(parent, "btnSelectAllItems", QStringLiteral("Select All Items"), autoDefault);
}

void TListEditor::BuildClipboardButtons(QWidget *parent, bool autoDefault) {
    btnCutSelectedItemsToClipboard = NewButton(parent, "btnCutSelectedItemsToClipboard",
                                               QStringLiteral("Cut Selected Item(s) to Clipboard"), autoDefault);
    btnCopySelectedItemsToClipboard = NewButton(parent, "btnCopySelectedItemsToClipboard",
                                                QStringLiteral("Copy Selected Item(s) to Clipboard"), autoDefault);
    btnPasteAtInsertionPoint =
        NewButton(parent, "btnPasteAtInsertionPoint", QStringLiteral("Paste at Insertion Point"), autoDefault);
}

// Radio buttons with the same parent exclude each other in Qt, so the three need one common
// parent, and any other radio button placed directly in it would join the group.
void TListEditor::BuildInsertPositionChoices(QWidget *parent) {
    const auto choice = [parent](const char *name, const char *caption) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), parent);
        button->setObjectName(name);
        return button;
    };
    rbInsertAboveCurrentSelection =
        choice("rbInsertAboveCurrentSelection", "Insert above currently-selected item(s)");
    rbInsertBelowCurrentSelection =
        choice("rbInsertBelowCurrentSelection", "Insert below currently-selected item(s)");
    rbAddToEndOfList = choice("rbAddToEndOfList", "Add to end of list");
    // Gives the group a choice from the start, so InsertPosition matches what the user sees.
    rbAddToEndOfList->setChecked(true);
}

void TListEditor::BuildListInfoLabels(QWidget *parent) {
    lblLineCountCaption = NewLabel(parent, "lblLineCountCaption", QStringLiteral("Number of material lines:"));
    lblLineRangeInViewCaption =
        NewLabel(parent, "lblLineRangeInViewCaption", QStringLiteral("Line range in currrent view:"));
    lblLineAtWhichNextItemWillBeInsertedCaption = NewLabel(parent, "lblLineAtWhichNextItemWillBeInsertedCaption",
                                                           QStringLiteral("Line at which next item will be inserted:"));
    // The value labels start empty and get their text from UpdateStatusLabels.
    lblLineCount = NewLabel(parent, "lblLineCount", QString());
    lblLineRangeInView = NewLabel(parent, "lblLineRangeInView", QString());
    lblLineAtWhichNextItemWillBeInserted = NewLabel(parent, "lblLineAtWhichNextItemWillBeInserted", QString());
}

// Zero when there is no list or the list has no model yet.
int TListEditor::RowCount() const {
    return List && List->model() ? List->model()->rowCount() : 0;
}

// End of list is also the answer when no button is checked.
TInsertPosition TListEditor::InsertPosition() const {
    if (rbInsertAboveCurrentSelection->isChecked())
        return TInsertPosition::AboveSelection;
    if (rbInsertBelowCurrentSelection->isChecked())
        return TInsertPosition::BelowSelection;
    return TInsertPosition::EndOfList;
}

void TListEditor::SetInsertPosition(TInsertPosition position) {
    switch (position) {
    case TInsertPosition::AboveSelection:
        rbInsertAboveCurrentSelection->setChecked(true);
        return;
    case TInsertPosition::BelowSelection:
        rbInsertBelowCurrentSelection->setChecked(true);
        return;
    case TInsertPosition::EndOfList:
        rbAddToEndOfList->setChecked(true);
        return;
    }
}

// The answer is read from the dialog once ShowModal has returned; the count must be set before it
// is shown.
bool TListEditor::PasteOneAtATimeChosen(int count) {
    TfrmChoosePasteMethod dialog(List ? List->window() : nullptr);
    dialog.NumClipboardItems = count;
    ShowModal(dialog);
    return dialog.PasteOneAtATimeWithReview;
}

// Works out the zero-based row for the next insertion from the selection, the focused row and the
// chosen position; -1 stands for no focused row.
int TListEditor::InsertionPoint() const {
    const QModelIndex focused = List->currentIndex();
    return DetermineInsertionPoint(RowCount(), SelectedRows(List), focused.isValid() ? focused.row() : -1,
                                   InsertPosition());
}

void TListEditor::UpdateStatusLabels() const {
    const int rows = RowCount();
    lblLineCount->setText(QString::number(rows));
    lblLineRangeInView->setText(AnsiToQString(LineRangeInViewText(rows, TopVisibleRow(List), VisibleRowCount(List))));
    // Rows are counted from 0 inside and from 1 on the label: insertion point 4 is shown as 5.
    lblLineAtWhichNextItemWillBeInserted->setText(QString::number(InsertionPoint() + 1));
}

void TListEditor::SelectAllItems() const {
    SelectAllListItems(List);
}

// Called with the outcome of each pasted line and its own previous answer. With "above" chosen,
// the first line added moves the choice to "below" and returns true, so later lines follow the
// first instead of landing above it; from then on true comes back unchanged. If no line was added
// or another position was chosen, the choice stays and the answer is false.
bool TListEditor::KeepPastingBelow(bool lineAdded, bool alreadySwitched) const {
    if (!lineAdded || alreadySwitched || !rbInsertAboveCurrentSelection->isChecked())
        return alreadySwitched;
    rbInsertBelowCurrentSelection->setChecked(true);
    return true;
}

// Undoes the switch made by KeepPastingBelow. It belongs only after that method has answered true,
// since otherwise it would override the position the user chose.
void TListEditor::RestoreInsertAbove() const {
    rbInsertAboveCurrentSelection->setChecked(true);
}

} // namespace twk
