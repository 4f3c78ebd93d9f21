#pragma once
// The list editor's commands, the same for every list window: select all, delete, cut, copy
// and paste at the insertion point, one row after the other through the window's entry form
// (shown for each row, or hidden with all rows at once). The order of the steps, the
// questions, the busy flag and the insert position during a paste are decided here; a window
// only answers for its rows through IListRows. Runs without a window.
#include "core/ListEditing.h"

#include <optional>
#include <string>
#include <vector>

namespace twk {

// The commands that hold a busy flag of the window while they run.
enum class TListCommand { Delete, Cut, Copy, Paste };

// A paste under way. Outside the class: clang before 16 takes a nested struct with member
// initialisers as not default-constructible inside its enclosing class, and std::optional
// remembers that.
struct TListPasteRun {
    int Count = 0;
    int Next = 0;
    bool AllAtOnce = false;
    bool SwitchedToBelow = false;
    bool Waiting = false;
};

// The busy flag of a command in a window's flags (each window keeps one per command).
template <class Flags> bool &BusyFlagOf(Flags &flags, TListCommand command) {
    switch (command) {
    case TListCommand::Delete:
        return flags.Delete;
    case TListCommand::Cut:
        return flags.Cut;
    case TListCommand::Copy:
        return flags.Copy;
    case TListCommand::Paste:
        break;
    }
    return flags.Paste;
}

// How one pasted row went: taken into the list, left out (refused or cancelled), or waiting
// on its entry form (the window calls TListCommands::ResumePaste once the form is answered).
enum class TPastedRow { Added, NotAdded, Waiting };

// What a list window lets the commands see and do. Rows are 0-based.
class IListRows {
public:
    virtual ~IListRows() = default;

    // Ascending.
    virtual std::vector<int> SelectedRows() const = 0;
    virtual void SelectAllRows() = 0;
    // True while the window is disabled or another of its commands runs.
    virtual bool CommandsRefused() const = 0;
    // The window's busy flag of a running command.
    virtual bool &BusyFlag(TListCommand command) = 0;

    // Takes the rows (ascending) out of the list; a cut puts them on the window's clipboard.
    // The window may refuse (and says why).
    virtual void RemoveRows(const std::vector<int> &rows, bool toClipboard) = 0;
    virtual void CopyRows(const std::vector<int> &rows) = 0;
    // After a delete or a cut, once its busy flag is down.
    virtual void RowsRemoved() = 0;

    virtual int ClipboardCount() const = 0;
    virtual bool ClipboardHoldsCutRows() const = 0;
    // The question before cut rows on the clipboard are given up.
    virtual std::string ReplaceCutRowsQuestion(bool cutting) const = 0;
    // Every clipboard row was tried: the clipboard no longer holds cut rows.
    virtual void ClipboardPasted() = 0;

    // The setting for a clipboard of one row: reviewed in its shown form.
    virtual bool PasteSingleRowWithReview() const = 0;
    // Why all rows at once would not fit; empty when they do.
    virtual std::string PasteAllRefusal() const = 0;
    // Before the first row; the window keeps the clipboard as it is now for the whole paste.
    virtual void PasteStarting(bool allAtOnce) = 0;
    // Clipboard row index through the entry form, shown (one at a time) or hidden (all at once).
    virtual TPastedRow PasteRow(int index, bool allAtOnce) = 0;
    // The row left waiting: whether its answered form added it.
    virtual bool TakeWaitingRow() = 0;
    // After the last row, also after a failure; insertAboveRestored: the paste gave the
    // insert position back to "above".
    virtual void PasteEnded(bool allAtOnce, bool insertAboveRestored) = 0;
};

// What the editor's own controls answer.
class IListChoices {
public:
    virtual ~IListChoices() = default;
    virtual TInsertPosition InsertPosition() const = 0;
    virtual void SetInsertPosition(TInsertPosition position) = 0;
    // The paste-method question for a clipboard of count rows: true for one at a time.
    virtual bool PasteOneAtATimeChosen(int count) = 0;
};

// Questions and refusals go through the installed prompt.
class TListCommands {
public:
    TListCommands(IListRows &rows, IListChoices &choices) : rows_(rows), choices_(choices) {}

    void SelectAll();
    void Delete();
    void Cut();
    void Copy();
    void Paste();

    // A paste is under way (also while a row waits on its form).
    bool Pasting() const { return paste_.has_value(); }
    // The window's entry form of the waiting row was answered or closed: true the first time
    // for that row, and the window then calls ResumePaste (from its event loop).
    bool NoteWaitingRowAnswered();
    void ResumePaste();
    // The window goes away mid-paste: forget the paste without touching the window.
    void AbandonPaste() { paste_.reset(); }

private:
    using TPasteRun = TListPasteRun;
    void RemoveSelected(TListCommand command);
    bool RemovalConfirmed(TListCommand command, int count) const;
    void PasteOn();
    void RowDone(bool added);
    void EndPaste(bool completed);

    IListRows &rows_;
    IListChoices &choices_;
    std::optional<TPasteRun> paste_;
};

} // namespace twk
