// The main window's clipboard commands: cut, copy, copy by piece mark and paste at the
// insertion point. Every pasted line goes through the entry form, shown or not.
#include "mainwindow/ui/TfrmMain.h"

#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "core/ui/TfrmChoosePasteMethod.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/ProgramClipboard.h"
#include "mainwindow/ui/TItemListView.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/QtEventPump.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <algorithm>

namespace twk {

namespace {

// The selected lines of the list, 1-based, in list order.
std::vector<int> SelectedLines(const TItemListView *list) {
    std::vector<int> lines;
    if (const QItemSelectionModel *selection = list->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            lines.push_back(index.row() + 1);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

void TfrmMain::btnCutSelectedItemsToClipboardClick() {
    if (ListCommandsRefused())
        return;
    {
        TBusyFlagGuard busy(State.MainFormBusyFlags.Cut);
        if (ConfirmReplacingCutItemsOnClipboard(State.Clipboard.ClipboardHoldsCutItems, true,
                                                CurrentPrompt())) {
            const std::vector<TMaterialItem> cut = HandleCutAndDeleteOperations(true);
            if (!cut.empty()) {
                State.Clipboard.ClipboardItemCount = 0;
                for (const TMaterialItem &item : cut)
                    State.Clipboard.ClipboardItems[++State.Clipboard.ClipboardItemCount] = item;
                State.Clipboard.ClipboardHoldsCutItems = true;
            }
        }
    }
    UpdateGUIBasedOnListViewSelection();
}

void TfrmMain::btnCopySelectedItemsToClipboardClick() {
    if (ListCommandsRefused())
        return;
    TBusyFlagGuard busy(State.MainFormBusyFlags.Copy);
    if (!ConfirmReplacingCutItemsOnClipboard(State.Clipboard.ClipboardHoldsCutItems, false, CurrentPrompt()))
        return;
    const std::vector<int> lines = SelectedLines(ListView1);
    if (lines.empty())
        return;
    if (lines.size() > 1) {
        THourglassGuard hourglass;
        ProcessPendingEvents();
        CopyLinesToClipboard(job_, lines, State.Clipboard);
    } else {
        CopyLinesToClipboard(job_, lines, State.Clipboard);
    }
    ProcessPendingEvents();
    ApplyMenuEntryStates();
}

void TfrmMain::btnCopyByPieceMarkToClipboardClick() {
    if (ListCommandsRefused())
        return;
    TBusyFlagGuard busy(State.MainFormBusyFlags.Copy);
    if (!ConfirmReplacingCutItemsOnClipboard(State.Clipboard.ClipboardHoldsCutItems, false, CurrentPrompt()))
        return;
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

void TfrmMain::btnPasteAtInsertionPointClick() {
    if (ListCommandsRefused())
        return;
    TBusyFlagGuard busy(State.MainFormBusyFlags.Paste);
    bool oneAtATime = PasteSingleLineWithReview(workstation_.SystemOptions);
    if (State.Clipboard.ClipboardItemCount >= 2) {
        TfrmChoosePasteMethod dialog(this);
        dialog.NumClipboardItems = State.Clipboard.ClipboardItemCount;
        ShowModal(dialog);
        oneAtATime = dialog.PasteOneAtATimeWithReview;
    }
    if (oneAtATime) {
        PasteClipboardItemsOneAtATime(false);
        return;
    }
    const std::string refusal =
        PasteAllAtOnceRefusal(job_.JobItemCount, job_.JobLineCountByType, State.Clipboard.ClipboardItems,
                              State.Clipboard.ClipboardItemCount, [this](const std::string &mark) {
                                  return PieceMarkIsInProductionControlHistory(job_, mark);
                              });
    if (!refusal.empty()) {
        ShowErrorBox(refusal);
        return;
    }
    PasteClipboardItemsOneAtATime(true);
}

void TfrmMain::PasteClipboardItemsOneAtATime(bool UseInvisbleEntryForm) {
    if (UseInvisbleEntryForm) {
        MainFormGUIDisabled = true;
        DisableFormControls(this, false, nullptr, crHourGlass);
    }
    // Painting the window after every line would take most of a long paste's time.
    const TListUpdateBracket noPainting(this, UseInvisbleEntryForm);
    bool switchedToBelow = false;
    const bool rowsBefore = ListHasRows();
    // The radio buttons and the window come back on every path, also after a failure.
    const TScopeExit restore([this, &switchedToBelow, UseInvisbleEntryForm, rowsBefore] {
        try {
            if (switchedToBelow) {
                ListEditor.RestoreInsertAbove();
                ProcessPendingEvents();
            }
            if (UseInvisbleEntryForm) {
                EnableMainFormGUI();
                MainFormGUIDisabled = false;
            }
            if (!rowsBefore)
                EnableOrDisableControlsBasedOnItemCount();
            UpdateGUIBasedOnListViewSelection();
        } catch (...) {
            // The paste's own failure, if any, is the one reported.
        }
    });

    for (int j = 1; j <= State.Clipboard.ClipboardItemCount; ++j) {
        const TMaterialItem item = State.Clipboard.ClipboardItems[j];
        const bool added = InsertNewPreInitializedMaterialItem(item, UseInvisbleEntryForm);
        switchedToBelow = ListEditor.KeepPastingBelow(added, switchedToBelow);
    }
    State.Clipboard.ClipboardHoldsCutItems = false;
}

} // namespace twk
