/*
 * Helpers of the main window for work that takes it over for a while: they turn it busy and back,
 * empty the item list and later put its scroll place and selection back, pass list commands on,
 * and choose or take up a job. BeginBusy is paired with EndBusy. SetItemListAside returns the
 * place that RestoreItemListPlace needs, and the rows must be loaded again between the two, since
 * neither loads them.
 */
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/DimensionSystem.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmMain.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace twk {

// The flag goes up before the controls go off, so selection changes from then on are not followed
// by the list's handler.
void TfrmMain::BeginBusy(bool keepItemListEnabled) {
    MainFormGUIDisabled = true;
    DisableFormControls(this, false, keepItemListEnabled ? ListView1 : nullptr, crHourGlass);
}

void TfrmMain::EndBusy() {
    try {
        EnableMainFormGUI();
    } catch (...) {
        // The window stays usable, and can be closed, even when enabling it failed.
        MainFormGUIDisabled = false;
        throw;
    }
    MainFormGUIDisabled = false;
}

TItemListPlace TfrmMain::SetItemListAside() {
    TItemListPlace place;
    if (const QItemSelectionModel *selection = ListView1->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            place.SelectedRows.push_back(index.row());
    // The selection model promises no row order; rows picked as 7, 2, 5 are kept as 2, 5, 7.
    std::sort(place.SelectedRows.begin(), place.SelectedRows.end());
    place.TopRow = TopVisibleRow(ListView1);
    // Clearing loses the selection and the scroll position, so both are read above.
    ClearListView(ListView1, false);
    UpdateStatusLabels();
    return place;
}

void TfrmMain::RestoreItemListPlace(const TItemListPlace &place) {
    if (place.TopRow >= 0)
        MakeListItemVisible(ListView1, place.TopRow);
    QItemSelectionModel *selection = ListView1->selectionModel();
    if (place.SelectedRows.empty() || !selection)
        return;
    TListUpdateBracket bracket(ListView1);
    selection->clearSelection();
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // The list may have come back shorter: with 5 rows now, saved rows 3 and 6 select row 3 alone.
    for (int row : place.SelectedRows)
        if (row < ListView1->model()->rowCount())
            selection->select(ListView1->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int> TfrmMain::SelectedItemRows() const {
    return SelectedRows(ListView1);
}

void TfrmMain::RunItemListCommand(TItemListCommand command) {
    switch (command) {
    case TItemListCommand::CutToClipboard:
        ListEditor.Commands().Cut();
        return;
    case TItemListCommand::CopyToClipboard:
        ListEditor.Commands().Copy();
        return;
    case TItemListCommand::CopyByPieceMarkToClipboard:
        btnCopyByPieceMarkToClipboardClick();
        return;
    case TItemListCommand::PasteAtInsertionPoint:
        ListEditor.Commands().Paste();
        return;
    case TItemListCommand::ImportExternalData:
        ImportExternalDataClick();
        return;
    }
}

bool TfrmMain::ChooseJob(QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs) {
    return ChooseJobInDialog(owner, texts, specs, workstation_.DataRoot, workstation_.JobSlots,
                             workstation_.JobLockFiles, job_.normal_mark_scheme,
                             InchesFirstDimensionMode(workstation_.SystemOptions));
}

void TfrmMain::TakeUpNewOpenJob() {
    // The settings alone are loaded here; the rows come with LoadOrReloadMainDisplay.
    ReleaseEntryForm();
    LoadOpenJobSettings(workstation_.DataRoot, workstation_.JobSlots[1], job_, CurrentPrompt());
}

} // namespace twk
