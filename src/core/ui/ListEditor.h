#pragma once
// What the two list-editing windows share (the main window's item list and the plate-
// nesting values' stock list): select all, cut, copy and paste, the "Insert Position"
// choice and the row it gives the next line, and the list's info labels. The editor builds
// these controls under the parents a window gives it; the window lays them out and keeps
// the commands that know its lines.
#include "core/ListEditing.h"

class QAbstractItemView;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace twk {

class TListEditor {
public:
    // The list worked on; the window sets it once it has built it.
    QAbstractItemView *List = nullptr;

    QPushButton *btnSelectAllItems = nullptr;
    QPushButton *btnCutSelectedItemsToClipboard = nullptr, *btnCopySelectedItemsToClipboard = nullptr,
                *btnPasteAtInsertionPoint = nullptr;
    QRadioButton *rbInsertAboveCurrentSelection = nullptr, *rbInsertBelowCurrentSelection = nullptr,
                 *rbAddToEndOfList = nullptr;
    QLabel *lblLineCountCaption = nullptr, *lblLineRangeInViewCaption = nullptr,
           *lblLineAtWhichNextItemWillBeInsertedCaption = nullptr;
    QLabel *lblLineCount = nullptr, *lblLineRangeInView = nullptr, *lblLineAtWhichNextItemWillBeInserted = nullptr;

    void BuildSelectAllButton(QWidget *parent, bool autoDefault);
    // Cut, copy and paste, in that order.
    void BuildClipboardButtons(QWidget *parent, bool autoDefault);
    // Above, below and "Add to end of list" (checked).
    void BuildInsertPositionChoices(QWidget *parent);
    // The three captions and their values (empty until UpdateStatusLabels).
    void BuildListInfoLabels(QWidget *parent);

    int RowCount() const;
    TInsertPosition InsertPosition() const;
    // The 0-based row the next line takes.
    int InsertionPoint() const;
    // The line count, the lines in view and the line at which the next item goes in.
    void UpdateStatusLabels() const;
    void SelectAllItems() const;

    // A paste of several lines above the selection puts the first line above it and each
    // later one below the one before: call after each line added. Answers true when the
    // choice was switched to "below" (RestoreInsertAbove puts it back once the paste ends).
    bool KeepPastingBelow(bool lineAdded, bool alreadySwitched) const;
    void RestoreInsertAbove() const;
};

} // namespace twk
