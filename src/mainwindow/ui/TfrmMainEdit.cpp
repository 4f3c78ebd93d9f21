// The main window's list editing: new lines at the insertion point through the entry form,
// editing a line, repeating the previous entry, taking lines out, and the guard that keeps
// shipped piece marks in the job.
#include "mainwindow/ui/TfrmMain.h"

#include "core/Globals.h"
#include "core/MaterialItemHelpers.h"
#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/ImportExternalData.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/JobDefaultsCommands.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"
#include "materials/JobInMemory.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace twk {

namespace {

void SelectAndFocusRow(TItemListView *list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    // Moves the focus and replaces the selection in one step, so this row ends up as the only one
    // selected.
    list->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ClearSelectionAndFocus(TItemListView *list) {
    // Clearing the selection leaves the current row in place, so it is dropped separately with an
    // invalid index.
    list->selectionModel()->clearSelection();
    list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// Removes the rows (ascending) from the list, the last run of neighbours first.
void RemoveRows(TJobItemsModel *model, const std::vector<int> &rows) {
    // Working from the end keeps the smaller row numbers valid. For rows 2, 3 and 7, row 7 goes
    // first, then two rows starting at 2. The rows must be ascending and free of duplicates: a
    // repeated row would be removed twice, taking its neighbour along.
    std::size_t end = rows.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && rows[start - 1] == rows[start] - 1)
            --start;
        model->RemoveLines(rows[start], static_cast<int>(end - start));
        end = start;
    }
}

} // namespace

void TfrmMain::SaveJobBeforeCommand() {
    if (job_.JobChangeCount > 0)
        WriteJob(TTypesToWrite::AllTypes);
}

void TfrmMain::ConnectListEditingAndMenuCommands() {
    // Material types count from 1 and the buttons from 0, so type 1 belongs to button 0.
    for (int type = 1; type <= MaterialTypeCount; ++type)
        connect(InsertButtons.at(static_cast<std::size_t>(type - 1)), &QPushButton::clicked, this,
                Guarded([this, type] { btnInsertClick(type); }));
    WireMenuEntry("pmnuRepeatPreviousEntry", [this] { btnRepeatPreviousEntryClick(); });
    WireMenuEntry("pmnuEditSelectedItem", [this] { btnEditSelectedItemClick(); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this,
            Guarded([this] { btnEditSelectedItemClick(); }));
    WireMenuEntry("pmnuDeleteSelectedItems", [this] { ListEditor.Commands().Delete(); });
    WireMenuEntry("pmnuSelectAllItems", [this] { ListEditor.Commands().SelectAll(); });
    // The job's defaults that new lines start with.
    connect(btnDefineGrades, &QPushButton::clicked, this,
            Guarded([this] { DefineGradesClick(*this, workstation_); }));
    connect(btnSetSequence, &QPushButton::clicked, this,
            Guarded([this] { SetSequenceClick(*this, workstation_); }));
}

bool TfrmMain::ListCommandsRefused() const {
    // Refuses while the whole window is disabled, as in a conversion, or while a single list
    // command holds its flag. Commands must ask this before raising their own flag.
    return MainFormGUIDisabled || State.MainFormBusyFlags.Any();
}

// ---------------------------------------------------------------------------------------
// Insertion

void TfrmMain::DetermineInsertionPoint(int &InsertionPoint) {
    InsertionPoint = ListEditor.InsertionPoint();
}

// Puts an already accepted item into the job and the list and answers its row, counted from 0. It
// doesn't raise JobChangeCount; the caller has to.
int TfrmMain::InsertMaterialItem(const TMaterialItem &NewMaterialItem) {
    THourglassGuard hourglass;
    int p = 0;
    // Asked for before the deselection below, because the insertion point depends on the selected
    // row.
    DetermineInsertionPoint(p);
    DeselectAllListItems(ListView1);
    // The line goes into the arrays first: the row shows the line it stands for.
    InsertItemIntoJobArray(job_, p, NewMaterialItem);
    ListModel->InsertLines(p, 1);
    SelectAndFocusRow(ListView1, p);
    MakeListItemVisible(ListView1, p);
    UpdateStatusLabels();
    return p;
}

// Takes one item through the entry form and, when accepted, replaces the selected line or inserts
// a new one. Automatic mode keeps the form for the next item; otherwise it is made afresh and
// released. Callers must look at UserCanceled as well as the answer, since a form destroyed while
// open yields 0 with UserCanceled set.
int TfrmMain::InsertNewOrEditExistingMaterialItem(
    TEnterEditImportMode UsageMode, const TMaterialItem &MaterialItemBeingInsertedOrEdited,
    const std::string &RedundantMajorPieceMarkToWatchFor, int RedundantMajorMarkQuantityToWatchFor,
    bool UseAutomaticEntryForm, bool &UserCanceled, TImportState *ImportRun,
    std::function<void(TfrmEnterEditMaterialItem &, int32_t)> PopulateImportLine) {
    // A form left from an automatic run still has the job defaults it was created with, so an
    // interactive entry starts with a new one.
    if (!UseAutomaticEntryForm)
        ReleaseEntryForm();
    // A guarded pointer, because the form can be destroyed while its event loop runs. It then
    // reads as null instead of dangling.
    QPointer<TfrmEnterEditMaterialItem> form =
        qobject_cast<TfrmEnterEditMaterialItem *>(frmEnterEditMaterialItem.data());
    if (!form) {
        form = new TfrmEnterEditMaterialItem(settings_, workstation_.SystemOptions, this);
        frmEnterEditMaterialItem = form.data();
        EnterEditMaterialItemFormCreated = true;
        // Job settings are copied only when the form is created. A form reused in an automatic run
        // keeps them, so a change to the job's defaults reaches it only after a release.
        form->inches_job = job_.InchesOnlyJob;
        form->metric_job = job_.MetricJob;
        form->default_sequence = ToSequenceType(job_.JobDefaultSequence);
        form->default_grade_prefix = job_.JobDefaultGradePrefixes;
        form->default_grade = job_.JobDefaultGrades;
        form->default_grade_suffix = job_.JobDefaultGradeSuffixes;
        form->PriceUnit = job_.PriceUnits;
        form->OpenJob = &job_;
    }
    // Set on every call, since a reused form still holds the previous item's values, among them
    // its request to delete the heading above.
    form->UsageMode = UsageMode;
    form->MaterialItem = MaterialItemBeingInsertedOrEdited;
    form->RedundantMajorPieceMarkToWatchFor = RedundantMajorPieceMarkToWatchFor;
    form->RedundantMajorMarkQuantityToWatchFor = RedundantMajorMarkQuantityToWatchFor;
    form->MarkPreviousItemForDeletion = false;
    form->AutomaticEntryMode = UseAutomaticEntryForm;
    form->ImportRun = ImportRun;
    form->ImportLinePopulator = std::move(PopulateImportLine);

    if (UseAutomaticEntryForm) {
        // Lowered before Grunt, so that finding it still down afterwards means the item awaits the
        // user.
        form->ModelessDialogFinished = false;
        form->DialogIsBeingUsedInModelessFashion = true;
        form->Grunt();
        // The form shows itself only when the item fails a check; then it waits modally for
        // the user's correction or cancel.
        if (form && !form->ModelessDialogFinished)
            ShowModal(*form);
    } else {
        form->DialogIsBeingUsedInModelessFashion = false;
        ShowModal(*form);
    }
    if (!form) {
        EnterEditMaterialItemFormCreated = false;
        UserCanceled = true;
        return 0;
    }

    // However the form was closed, an entry its last check refused was never accepted, and
    // must not go into the job as the blank item the form started from.
    UserCanceled = form->UserCanceled || form->ItemErrorCode != 0;
    if (!UserCanceled) {
        const TMaterialItem accepted = form->MaterialItem;
        if (UsageMode == TEnterEditImportMode::EditExistingItem) {
            const std::vector<int> selected = SelectedRows(ListView1);
            // An entry confirmed without a change is neither counted nor redrawn.
            // MaterialItemBeingInsertedOrEdited still holds the line as it was before editing.
            if (!MaterialItemsEqual(accepted, MaterialItemBeingInsertedOrEdited, false) &&
                !selected.empty()) {
                const int row = selected.front();
                ++job_.JobChangeCount;
                job_.JobMaterialList[row + 1] = accepted;
                ListModel->RefreshRow(row);
            }
        } else {
            ++job_.JobChangeCount;
            // The new line's row also locates the heading: if it went in at row 5, row 4 is
            // checked against the watched mark and quantity.
            const int row = InsertMaterialItem(accepted);
            // Only the main member heading just above, as watched, is ever deleted.
            if (ImportRun && form->MarkPreviousItemForDeletion &&
                IsWatchedMainMemberLine(job_, row - 1, RedundantMajorPieceMarkToWatchFor,
                                        RedundantMajorMarkQuantityToWatchFor))
                ImportRun->AddMainMemberToDelete(row - 1);
        }
        // Kept for the repeat command. It is set for edits and automatic entries too, even when an
        // edit changed nothing.
        State.PreviousEntry = accepted;
        State.PreviousEntryAvailable = true;
    }
    // Read now, because an interactive form is released just below.
    const int result = form->ItemErrorCode;

    // Automatic entries skip all of this, so a long paste or import isn't slowed by a menu refresh
    // and a possible save at each line; those runs refresh the window when they end.
    if (!UseAutomaticEntryForm) {
        ReleaseEntryForm();
        ApplyMenuEntryStates();
        if (AutomaticSaveIsDue(job_, MomentNow(workstation_.Clock)))
            WriteJob(TTypesToWrite::AllTypes);
        // One row can mean that the list has just stopped being empty, which changes the controls
        // that apply.
        if (ListModel->rowCount() == 1)
            EnableOrDisableControlsBasedOnItemCount();
    }
    return result;
}

bool TfrmMain::InsertNewPreInitializedMaterialItem(const TMaterialItem &NewItem, bool UseAutomaticEntryForm) {
    // Limits are checked before the form opens, so the user doesn't fill in a line the job can't
    // take.
    if (CheckLimitsBeforeAddingNewItem(job_, NewItem, CurrentPrompt()) != TLimitsError::NoLimitsError)
        return false;
    bool canceled = false;
    const int error = InsertNewOrEditExistingMaterialItem(TEnterEditImportMode::AddNewItem, NewItem, "", 0,
                                                          UseAutomaticEntryForm, canceled);
    // Both tests are needed: a canceled entry can come back with error code 0.
    return error == 0 && !canceled;
}

void TfrmMain::InsertNewBlankMaterialItem(int MaterialType) {
    if (ListCommandsRefused())
        return;
    // The insertion called below doesn't ask ListCommandsRefused again; if it did, this flag would
    // make it refuse its own caller.
    TBusyFlagGuard busy(State.MainFormBusyFlags.Insert);
    TMaterialItem item;
    item.MaterialType = MaterialType;
    InitNewMaterialItem(item, ToSequenceType(job_.JobDefaultSequence), job_.JobDefaultGradePrefixes,
                        job_.JobDefaultGrades, job_.JobDefaultGradeSuffixes, job_.PriceUnits);
    InsertNewPreInitializedMaterialItem(item, false);
}

void TfrmMain::btnInsertClick(int MaterialType) {
    QPushButton *button = InsertButtons.at(static_cast<std::size_t>(MaterialType - 1));
    ButtonToFocusWhenEnablingForm = button;
    InsertNewBlankMaterialItem(MaterialType);
    activateWindow();
    if (button->isEnabled())
        button->setFocus();
}

// ---------------------------------------------------------------------------------------
// Edit and repeat

void TfrmMain::EditExistingMaterialItem() {
    if (ListCommandsRefused())
        return;
    const std::vector<int> selected = SelectedRows(ListView1);
    if (selected.empty())
        return;
    TBusyFlagGuard busy(State.MainFormBusyFlags.Edit);
    bool canceled = false;
    // A copy, so the line's starting values stay available for comparison after the form closes.
    const TMaterialItem line = job_.JobMaterialList[selected.front() + 1];
    InsertNewOrEditExistingMaterialItem(TEnterEditImportMode::EditExistingItem, line, "", 0, false, canceled);
}

void TfrmMain::btnEditSelectedItemClick() {
    if (SelectedRowCount(ListView1) > 0)
        EditExistingMaterialItem();
}

void TfrmMain::RepeatPreviousEntry(const TMaterialItem &) {
    // The last entered or edited item, whatever the argument.
    if (State.PreviousEntryAvailable)
        InsertNewPreInitializedMaterialItem(State.PreviousEntry, false);
}

void TfrmMain::btnRepeatPreviousEntryClick() {
    if (ListCommandsRefused())
        return;
    // Shares the Insert flag with the insert buttons, as a repeat is an insertion with a filled-in
    // item.
    TBusyFlagGuard busy(State.MainFormBusyFlags.Insert);
    RepeatPreviousEntry(State.PreviousEntry);
}

// ---------------------------------------------------------------------------------------
// Delete

std::vector<TMaterialItem> TfrmMain::RemoveItemRows(const std::vector<int> &selected, bool CutToClipboard) {
    // Stays empty unless a cut succeeds, so an empty answer can mean no rows, a refusal or a plain
    // delete. The rows must be ascending, as RemoveRows needs them.
    std::vector<TMaterialItem> removed;
    const int n = static_cast<int>(selected.size());
    if (n == 0)
        return removed;

    bool rowsRemain = false;
    {
        THourglassGuard hourglass;
        TListUpdateBracket bracket(ListView1, n >= ListUpdateBracketThreshold);
        const int first = selected.front();
        const std::vector<std::string> shipped = ShippedMarksOfLines(job_, selected);
        // All or nothing: a single shipped mark among the rows keeps every one of them in the job.
        if (!shipped.empty()) {
            ShowErrorBox(ShippedMarkRefusalText(shipped));
        } else {
            job_.JobChangeCount += n;
            ClearSelectionAndFocus(ListView1);
            // The copies are taken before the deletion, while row + 1 still finds the right line
            // in the array.
            if (CutToClipboard)
                for (int row : selected)
                    removed.push_back(job_.JobMaterialList[row + 1]);
            DeleteItemsFromJobArray(job_, selected);
            RemoveRows(ListModel, selected);
            const int rows = ListModel->rowCount();
            // Selects the row that moved up into the first gap, or the last row if the end was
            // removed. Taking rows 4 and 5 out of 6 leaves 4, so the smaller of 4 and 3 selects
            // row 3.
            if (rows > 0)
                SelectAndFocusRow(ListView1, std::min(first, rows - 1));
        }
        rowsRemain = ListModel->rowCount() > 0;
        if (rowsRemain) {
            const QModelIndex current = ListView1->currentIndex();
            if (current.isValid())
                MakeListItemVisible(ListView1, current.row());
        }
    }
    // Runs after the block has closed, so the hourglass and the update bracket are gone before
    // events are processed.
    if (!rowsRemain) {
        EnableOrDisableControlsBasedOnItemCount();
        UpdateStatusLabels();
        ProcessPendingEvents();
    }
    return removed;
}

void TfrmMain::DeleteSDS2MainMembers(std::vector<int> &IndicesOfItemsToDelete) {
    // Works on a copy, leaving the caller's list as it was. Sorting and dropping duplicates meets
    // what RemoveRows needs and keeps the change count right: 7, 3, 7 becomes 3, 7 and counts as
    // two changes.
    std::vector<int> indexes = IndicesOfItemsToDelete;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.empty())
        return;
    THourglassGuard hourglass;
    TListUpdateBracket bracket(ListView1, static_cast<int>(indexes.size()) >= ListUpdateBracketThreshold);
    const std::vector<std::string> shipped = ShippedMarksOfLines(job_, indexes);
    if (!shipped.empty()) {
        ShowErrorBox(ShippedMainMemberRefusalText(shipped));
    } else {
        job_.JobChangeCount += static_cast<int>(indexes.size());
        ClearSelectionAndFocus(ListView1);
        DeleteItemsFromJobArray(job_, indexes);
        RemoveRows(ListModel, indexes);
        // Selects the last remaining row, unlike RemoveItemRows, which stays near the gap.
        if (ListModel->rowCount() > 0)
            SelectAndFocusRow(ListView1, ListModel->rowCount() - 1);
    }
    if (ListModel->rowCount() > 0)
        MakeListItemVisible(ListView1, ListView1->currentIndex().row());
}

} // namespace twk
