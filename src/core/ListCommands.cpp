#include "core/ListCommands.h"

#include "platform/Prompt.h"

namespace twk {

void TListCommands::SelectAll() {
    rows_.SelectAllRows();
}

void TListCommands::RemoveSelected(TListCommand command) {
    if (rows_.CommandsRefused())
        return;
    {
        TBusyFlagGuard busy(rows_.BusyFlag(command));
        const std::vector<int> selected = rows_.SelectedRows();
        if (!selected.empty() && RemovalConfirmed(command, static_cast<int>(selected.size())))
            rows_.RemoveRows(selected, command == TListCommand::Cut);
    }
    // Also after No: the window shows its selection as it now is.
    rows_.RowsRemoved();
}

bool TListCommands::RemovalConfirmed(TListCommand command, int count) const {
    if (command == TListCommand::Cut)
        return !rows_.ClipboardHoldsCutRows() || AskYesNo(rows_.ReplaceCutRowsQuestion(true));
    return AskYesNo(count == 1 ? DeleteOneItemQuestion : DeleteSeveralItemsQuestion);
}

void TListCommands::Delete() {
    RemoveSelected(TListCommand::Delete);
}

void TListCommands::Cut() {
    RemoveSelected(TListCommand::Cut);
}

void TListCommands::Copy() {
    if (rows_.CommandsRefused())
        return;
    TBusyFlagGuard busy(rows_.BusyFlag(TListCommand::Copy));
    const std::vector<int> selected = rows_.SelectedRows();
    if (selected.empty())
        return;
    if (rows_.ClipboardHoldsCutRows() && !AskYesNo(rows_.ReplaceCutRowsQuestion(false)))
        return;
    rows_.CopyRows(selected);
}

void TListCommands::Paste() {
    if (paste_ || rows_.CommandsRefused())
        return;
    const int count = rows_.ClipboardCount();
    if (count == 0)
        return;
    bool &busy = rows_.BusyFlag(TListCommand::Paste);
    {
        // Down again unless a paste starts; then the paste's end puts it down.
        TBusyFlagGuard choosing(busy);
        bool oneAtATime = rows_.PasteSingleRowWithReview();
        if (count >= 2)
            oneAtATime = choices_.PasteOneAtATimeChosen(count);
        if (!oneAtATime) {
            const std::string refusal = rows_.PasteAllRefusal();
            if (!refusal.empty()) {
                ShowErrorBox(refusal);
                return;
            }
        }
        paste_.emplace();
        paste_->Count = count;
        paste_->AllAtOnce = !oneAtATime;
    }
    busy = true;
    try {
        rows_.PasteStarting(paste_->AllAtOnce);
    } catch (...) {
        EndPaste(false);
        throw;
    }
    PasteOn();
}

void TListCommands::PasteOn() {
    try {
        while (paste_->Next < paste_->Count) {
            const TPastedRow pasted = rows_.PasteRow(paste_->Next, paste_->AllAtOnce);
            // The window goes back to its events; its form's answer resumes the paste.
            if (pasted == TPastedRow::Waiting) {
                paste_->Waiting = true;
                return;
            }
            RowDone(pasted == TPastedRow::Added);
        }
    } catch (...) {
        EndPaste(false);
        throw;
    }
    EndPaste(true);
}

bool TListCommands::NoteWaitingRowAnswered() {
    if (!paste_ || !paste_->Waiting)
        return false;
    paste_->Waiting = false;
    return true;
}

void TListCommands::ResumePaste() {
    if (!paste_ || paste_->Waiting)
        return;
    bool added = false;
    try {
        added = rows_.TakeWaitingRow();
    } catch (...) {
        EndPaste(false);
        throw;
    }
    RowDone(added);
    PasteOn();
}

// Rows pasted above the selection keep their clipboard order: the first goes above it,
// each later one below the one before.
void TListCommands::RowDone(bool added) {
    ++paste_->Next;
    if (added && !paste_->SwitchedToBelow && choices_.InsertPosition() == TInsertPosition::AboveSelection) {
        choices_.SetInsertPosition(TInsertPosition::BelowSelection);
        paste_->SwitchedToBelow = true;
    }
}

// completed: every row was tried. After a failure the window still comes back, and the
// failure is the one reported.
void TListCommands::EndPaste(bool completed) {
    const TPasteRun run = *paste_;
    paste_.reset();
    rows_.BusyFlag(TListCommand::Paste) = false;
    if (completed)
        rows_.ClipboardPasted();
    const auto restore = [&] {
        if (run.SwitchedToBelow)
            choices_.SetInsertPosition(TInsertPosition::AboveSelection);
        rows_.PasteEnded(run.AllAtOnce, run.SwitchedToBelow);
    };
    if (completed) {
        restore();
        return;
    }
    try {
        restore();
    } catch (...) {
    }
}

} // namespace twk
