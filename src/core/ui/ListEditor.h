#pragma once
// What the two list-editing windows share (the main window's item list and the plate-
// nesting values' stock list): select all, cut, copy and paste, the "Insert Position"
// choice and the row it gives the next line, and the list's info labels. The editor builds
// these controls under the parents a window gives it and owns the list commands
// (core/ListCommands.h); the window lays the controls out and answers for its rows.
#include "core/ListCommands.h"
#include "core/ListEditing.h"

#include <memory>

class QAbstractItemView;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace twk {

class TListEditor : public IListChoices {
public:
    TListEditor();
    ~TListEditor() override;
    TListEditor(const TListEditor &) = delete;
    TListEditor &operator=(const TListEditor &) = delete;

    // The list worked on; the window sets it once it has built it.
    QAbstractItemView *List = nullptr;
    // The window's rows; set once, before the first command.
    void SetRows(IListRows &rows);
    // Select all, delete, cut, copy and paste over the window's rows.
    TListCommands &Commands() { return *commands_; }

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
    TInsertPosition InsertPosition() const override;
    void SetInsertPosition(TInsertPosition position) override;
    // The "Choose Paste Method" dialog over the list's window.
    bool PasteOneAtATimeChosen(int count) override;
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

private:
    std::unique_ptr<TListCommands> commands_;
};

} // namespace twk
