// The main window's clipboard: copy by piece mark, and the item list's rows as the list
// editor's cut, copy, paste and delete see them. Every pasted line goes through the entry
// form, shown or not.
#include "mainwindow/ui/TfrmMain.h"

#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/ProgramClipboard.h"
#include "mainwindow/ui/TItemListView.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"

#include <QInputDialog>

namespace twk {

void TfrmMain::btnCopyByPieceMarkToClipboardClick() {
    if (ListCommandsRefused())
        return;
    // Raised only after the refusal check above, because ListCommandsRefused counts any busy flag
    // and would otherwise turn this very command away. While it is up, a list command started from
    // the box's event loop is refused.
    TBusyFlagGuard busy(State.MainFormBusyFlags.Copy);
    if (!ConfirmReplacingCutItemsOnClipboard(State.Clipboard.ClipboardHoldsCutItems, false, CurrentPrompt()))
        return;
    // A dismissed box gives nullopt and an accepted one gives its text, even when empty, so the
    // caller can tell a cancel from a blank mark.
    const auto input = [this](const std::string &shown) -> std::optional<std::string> {
        QInputDialog box(this);
        box.setWindowTitle(CopyByPieceMarkCaption);
        box.setLabelText(CopyByPieceMarkPrompt);
        box.setTextValue(AnsiToQString(shown));
        if (ShowModal(box) != QDialog::Accepted)
            return std::nullopt;
        return QStringToAnsi(box.textValue());
    };
    if (CopyByPieceMarkToClipboard(job_, input, State.LastPieceMarkTyped, State.Clipboard, CurrentPrompt()) >
        0)
        ApplyMenuEntryStates();
}

// ---------------------------------------------------------------------------------------
// The item list's rows for the list editor's commands

TfrmMain::TItemRows::TItemRows(TfrmMain &window) : window_(window) {}
TfrmMain::TItemRows::~TItemRows() = default;

std::vector<int> TfrmMain::TItemRows::SelectedRows() const {
    // The qualification is needed: inside this class the plain name finds the member, which would
    // call itself without end.
    return twk::SelectedRows(window_.ListView1);
}

void TfrmMain::TItemRows::SelectAllRows() {
    window_.ListEditor.SelectAllItems();
}

bool TfrmMain::TItemRows::CommandsRefused() const {
    return window_.ListCommandsRefused();
}

// Hands out the window's own flag by reference, so a flag raised by the list editor is the one
// ListCommandsRefused reads.
bool &TfrmMain::TItemRows::BusyFlag(TListCommand command) {
    return BusyFlagOf(window_.State.MainFormBusyFlags, command);
}

void TfrmMain::TItemRows::RemoveRows(const std::vector<int> &rows, bool toClipboard) {
    const std::vector<TMaterialItem> cut = window_.RemoveItemRows(rows, toClipboard);
    // An empty result on a cut means nothing was taken out, as when RemoveItemRows refuses shipped
    // marks. The clipboard then keeps what it held before.
    if (!toClipboard || cut.empty())
        return;
    TProgramClipboard &clipboard = window_.State.Clipboard;
    // Clipboard slots count from 1: three cut items land in slots 1, 2 and 3, and the count ends
    // at 3. Slot 0 is not written.
    clipboard.ClipboardItemCount = 0;
    for (const TMaterialItem &item : cut)
        clipboard.ClipboardItems[++clipboard.ClipboardItemCount] = item;
    clipboard.ClipboardHoldsCutItems = true;
}

void TfrmMain::TItemRows::CopyRows(const std::vector<int> &rows) {
    std::vector<int> lines;
    for (int row : rows)
        lines.push_back(row + 1);
    if (lines.size() > 1) {
        THourglassGuard hourglass;
        ProcessPendingEvents();
        CopyLinesToClipboard(window_.job_, lines, window_.State.Clipboard);
    } else {
        CopyLinesToClipboard(window_.job_, lines, window_.State.Clipboard);
    }
    ProcessPendingEvents();
    window_.ApplyMenuEntryStates();
}

void TfrmMain::TItemRows::RowsRemoved() {
    window_.UpdateGUIBasedOnListViewSelection();
}

int TfrmMain::TItemRows::ClipboardCount() const {
    return window_.State.Clipboard.ClipboardItemCount;
}

bool TfrmMain::TItemRows::ClipboardHoldsCutRows() const {
    return window_.State.Clipboard.ClipboardHoldsCutItems;
}

std::string TfrmMain::TItemRows::ReplaceCutRowsQuestion(bool cutting) const {
    return ReplaceCutItemsQuestion(cutting);
}

// Once pasted, cut items are treated like copied ones. The count is left alone, so the same items
// can be pasted again.
void TfrmMain::TItemRows::ClipboardPasted() {
    window_.State.Clipboard.ClipboardHoldsCutItems = false;
}

bool TfrmMain::TItemRows::PasteSingleRowWithReview() const {
    return PasteSingleLineWithReview(window_.workstation_.SystemOptions);
}

std::string TfrmMain::TItemRows::PasteAllRefusal() const {
    const TOpenJob &job = window_.job_;
    const TProgramClipboard &clipboard = window_.State.Clipboard;
    return PasteAllAtOnceRefusal(
        job.JobItemCount, job.JobLineCountByType, clipboard.ClipboardItems, clipboard.ClipboardItemCount,
        [&job](const std::string &mark) { return PieceMarkIsInProductionControlHistory(job, mark); });
}

// Takes a snapshot of the clipboard for PasteRow, so that a clipboard changed while the entry form
// runs events can't alter a paste under way. PasteEnded must follow to undo the disabled window
// and the halted painting.
void TfrmMain::TItemRows::PasteStarting(bool allAtOnce) {
    const TProgramClipboard &clipboard = window_.State.Clipboard;
    pasting_.clear();
    for (int j = 1; j <= clipboard.ClipboardItemCount; ++j)
        pasting_.push_back(clipboard.ClipboardItems[j]);
    if (allAtOnce) {
        window_.MainFormGUIDisabled = true;
        DisableFormControls(&window_, false, nullptr, crHourGlass);
        noPainting_.emplace(&window_, true);
    }
    // Noted before the first line goes in, because PasteEnded has to know whether the list started
    // out empty.
    rowsBefore_ = window_.ListHasRows();
}

TPastedRow TfrmMain::TItemRows::PasteRow(int index, bool allAtOnce) {
    // The index counts from 0, so index 0 is clipboard slot 1. An index outside the snapshot
    // throws.
    const TMaterialItem item = pasting_.at(static_cast<std::size_t>(index));
    return window_.InsertNewPreInitializedMaterialItem(item, allAtOnce) ? TPastedRow::Added
                                                                        : TPastedRow::NotAdded;
}

void TfrmMain::TItemRows::PasteEnded(bool allAtOnce, bool insertAboveRestored) {
    // The window comes back on every path, also after a failure.
    try {
        if (insertAboveRestored)
            ProcessPendingEvents();
        if (allAtOnce) {
            window_.EnableMainFormGUI();
            window_.MainFormGUIDisabled = false;
        }
        // A list that already had rows has its item-dependent controls set; only one that was
        // empty needs them worked out again.
        if (!rowsBefore_)
            window_.EnableOrDisableControlsBasedOnItemCount();
        window_.UpdateGUIBasedOnListViewSelection();
    } catch (...) {
        // The paste's own failure, if any, is the one reported.
    }
    // Kept outside the try block, so painting resumes even when a refresh above throws.
    noPainting_.reset();
    pasting_.clear();
}

} // namespace twk
