// The main window's open job: opening and closing it, reading it into the item list and
// saving it, the "Material List Info" labels, and the item list's own keys, selection
// and colours.
#include "mainwindow/ui/TfrmMain.h"

#include "core/DisplayStyles.h"
#include "core/Folders.h"
#include "core/FunctionKeys.h"
#include "core/ItemListStatus.h"
#include "core/SystemOptions.h"
#include "core/TimeRoutines.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/DimensionSystem.h"
#include "mainwindow/Main.h"
#include "mainwindow/OpenJob.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace twk {

namespace {

// A bar repaints itself at once whenever its percentage changes, flushing the window each
// time; with its paints held while the value is set, the new value is painted with the next
// events let through.
void SetBarValueToPaintLater(QProgressBar *bar, int value) {
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true); // schedules the paint
}

} // namespace

// The window's progress label and bar for the job's long loops.
class TfrmMain::TMainWindowJobProgress : public TJobFileProgress {
public:
    explicit TMainWindowJobProgress(TfrmMain &form) : form_(form) {}
    ~TMainWindowJobProgress() override { form_.ProgressBar1->setUpdatesEnabled(true); }
    void Show(const std::string &label, int maximum) override {
        form_.ProgressBar1->setRange(0, std::max(maximum, 0));
        form_.ProgressBar1->setValue(0);
        form_.PrepareTaskLabelAndGauge(form_.lblProgressHeader, label, form_.ProgressBar1);
        form_.ProgressBar1->setVisible(true);
    }
    // Painted no more often than the screen shows a new frame (a 15,000-line read lets
    // events through 60 times in some 20 ms, and each paint of the bar cost a quarter of a
    // ms); between frames the value is set with the bar's paints held until the next one.
    void SetPosition(int position) override {
        QProgressBar *bar = form_.ProgressBar1;
        if (!painted_.isValid() || painted_.elapsed() >= kFrameMs || position >= bar->maximum()) {
            SetBarValueToPaintLater(bar, position);
            painted_.start();
        } else {
            bar->setUpdatesEnabled(false);
            bar->setValue(position);
        }
    }
    void Hide() override {
        form_.ProgressBar1->setUpdatesEnabled(true);
        form_.ProgressBar1->setValue(0);
        form_.ProgressBar1->setVisible(false);
        form_.lblProgressHeader->clear();
        form_.lblProgressHeader->setVisible(false);
    }

private:
    static constexpr qint64 kFrameMs = 16;
    TfrmMain &form_;
    QElapsedTimer painted_;
};

namespace {

bool MainJobIsOpen(const TJobSlots &slots) {
    return slots[1].Folder.Index > 0 && slots[1].Job.Index > 0;
}

bool CutOrDeleteRunning(const TMainFormBusyFlags &busy) {
    return busy.Cut || busy.Delete;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Wiring

void TfrmMain::ConnectItemList() {
    ListView1->OnKeyDown = [this](QKeyEvent *event) {
        bool handled = false;
        RunGuarded([&] { handled = ListView1KeyDown(event); });
        return handled;
    };
    ListView1->OnKeyUp = [this](QKeyEvent *event) { RunGuarded([&] { ListView1KeyUp(event); }); };
    ListView1->OnViewChanged = [this] { RunGuarded([this] { UpdateStatusLabels(); }); };
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, Guarded([this] {
                if (!MainFormGUIDisabled && !CutOrDeleteRunning(State.MainFormBusyFlags))
                    UpdateGUIBasedOnListViewSelection();
            }));
    WireMenuEntry("CloseCurrentJob", [this] { CloseCurrentJobClick(); });
    WireMenuEntry("ChangeListForegroundColor", [this] { ChangeListForegroundColorClick(); });
    WireMenuEntry("ChangeListBackgroundColor", [this] { ChangeListBackgroundColorClick(); });
    WireMenuEntry("pmnuChangeListForegroundColor", [this] { pmnuChangeListForegroundColorClick(); });
    WireMenuEntry("pmnuChangeListBackgroundColor", [this] { pmnuChangeListBackgroundColorClick(); });
    for (QRadioButton *button : {ListEditor.rbInsertAboveCurrentSelection,
                                 ListEditor.rbInsertBelowCurrentSelection, ListEditor.rbAddToEndOfList})
        connect(button, &QRadioButton::clicked, this, Guarded([this] { UpdateStatusLabels(); }));
}

// ---------------------------------------------------------------------------------------
// Reading and saving

void TfrmMain::ReadEntireJob() {
    TMainWindowJobProgress progress(*this);
    twk::ReadEntireJob(workstation_.DataRoot, workstation_.JobSlots[1], job_, progress, QtEventPump(),
                       CurrentPrompt());
}

void TfrmMain::WriteJob(TTypesToWrite TypesToWrite) {
    // A save inside another long operation leaves that one's busy state as it found it.
    const bool wasDisabled = MainFormGUIDisabled;
    const bool wasSaving = State.MainFormBusyFlags.WriteJob;
    State.MainFormBusyFlags.WriteJob = true;
    MainFormGUIDisabled = true;
    TMainWindowJobProgress progress(*this);
    const auto end = [&] {
        progress.Hide();
        MainFormGUIDisabled = wasDisabled;
        State.MainFormBusyFlags.WriteJob = wasSaving;
    };
    try {
        TFormBusyGuard busy(this, false, nullptr, ButtonToFocusWhenEnablingForm);
        twk::WriteJob(workstation_.DataRoot, workstation_.JobSlots[1], job_, TypesToWrite, progress,
                      QtEventPump(), *workstation_.JobFileOperations);
    } catch (...) {
        end();
        throw;
    }
    end();
}

void TfrmMain::LoadListViewWithEntireJob() {
    ClearListView(ListView1, false);
    if (job_.JobItemCount > 0) {
        {
            TListUpdateBracket bracket(ListView1);
            ListModel->SetRowCount(job_.JobItemCount);
        }
        // Laid out now rather than by the view's own timer after the window has painted the
        // rows: its scroll bars would be painted again in a pass of their own.
        ListView1->doItemsLayout();
        MakeListItemVisible(ListView1, job_.JobItemCount - 1);
    }
    // Painted at once it would paint the whole window with its new rows, which the enabling
    // that follows paints again.
    SetBarValueToPaintLater(ProgressBar1, job_.JobItemCount);
    if (job_.JobItemCount > 0) {
        const QModelIndex last = ListModel->index(job_.JobItemCount - 1, 0);
        ListView1->selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    }
}

void TfrmMain::LoadOrReloadMainDisplay() {
    job_.JobChangeCount = 0;
    job_.TimeOfLastJobSave = CurrentMoment();
    try {
        ReadEntireJob();
    } catch (...) {
        // Lines that could not be read must never be saved over the job's files: the job
        // is let go and the window goes back to its no-job state.
        AbandonOpenJob();
        throw;
    }
    TMainWindowJobProgress progress(*this);
    progress.Show(ItemsBeingLoadedLabel(job_.JobItemCount), job_.JobItemCount);
    LoadListViewWithEntireJob();
    progress.Hide();
    // The last line was selected while the window was busy, when selection changes are not
    // followed, and the rows in view may not have moved: the labels are not refreshed by then.
    // Set before the window is enabled, they are painted with it.
    UpdateStatusLabels();
    EnableMainFormGUI();
}

// ---------------------------------------------------------------------------------------
// Status and selection

void TfrmMain::UpdateStatusLabels() {
    if (CutOrDeleteRunning(State.MainFormBusyFlags))
        return;
    ListEditor.UpdateStatusLabels();
}

void TfrmMain::UpdateGUIBasedOnListViewSelection() {
    ApplyMenuEntryStates();
    UpdateStatusLabels();
}

// ---------------------------------------------------------------------------------------
// Opening and closing

void TfrmMain::OpenAJob() {
    // The hourglass shows with the busy state, in the one paint that the busy state's own
    // turn of the event loop makes: a turn before it could start a queued command while the
    // menus are still on, and each paint more waits for the display to take the last one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        MainFormGUIDisabled = true;
        DisableFormControls(this, false, nullptr, crHourGlass);

        TOpenJobDialogSpecs specs;
        specs.DefaultSelectionFolderIndex =
            MainJobIsOpen(workstation_.JobSlots) ? workstation_.JobSlots[1].Folder.Index : 0;
        specs.JobLevel = 1;
        const bool chosen =
            ChooseJobInDialog(this, OpenJobDialogTexts, specs, workstation_.DataRoot, workstation_.JobSlots,
                              workstation_.JobLockFiles, job_.normal_mark_scheme,
                              InchesFirstDimensionMode(workstation_.SystemOptions));

        if (!chosen) {
            if (MainJobIsOpen(workstation_.JobSlots)) {
                EnableMainFormGUI();
                EnableJobDependentMenuItems(true);
            } else {
                ShowNoJobState();
            }
        } else {
            ClearListView(ListView1, false);
            UpdateStatusLabels();
            ProcessPendingEvents();
            setWindowTitle(AnsiToQString(MainWindowTitleForJob(workstation_.JobSlots[1].Job.Name)));
            try {
                LoadOpenJobSettings(workstation_.DataRoot, workstation_.JobSlots[1], job_, CurrentPrompt());
                LoadFunctionKeys(job_.FunctionKeyTexts, workstation_.DataRoot,
                                 workstation_.JobSlots[1].Folder.Index, workstation_.JobSlots[1].Job.Index,
                                 workstation_.SystemOptions.SystemOptionEnabled(kPresetFunctionKeys));
            } catch (...) {
                AbandonOpenJob();
                throw;
            }
            // The job's own commands come on with the rest of the window after the read; turned
            // on afterwards, their buttons would show off for a moment and paint once more.
            const bool jobItemsWereEnabled = jobDependentItemsEnabled_;
            jobDependentItemsEnabled_ = true;
            try {
                LoadOrReloadMainDisplay();
            } catch (...) {
                // A job let go has set the no-job state itself.
                if (MainJobIsOpen(workstation_.JobSlots))
                    jobDependentItemsEnabled_ = jobItemsWereEnabled;
                throw;
            }
            EnableJobDependentMenuItems(true);
            if (workstation_.BackgroundProgramCopyPending) {
                workstation_.BackgroundProgramCopyPending = false;
                StartBackgroundProgramCopy(workstation_.BackgroundProgramCopy, workstation_.ProgramFolder);
            }
        }
    } catch (...) {
        // The window stays usable and closable whatever went wrong.
        if (!MainJobIsOpen(workstation_.JobSlots))
            ShowNoJobState();
        else if (MainFormGUIDisabled)
            EnableMainFormGUI();
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    ProcessPendingEvents();
}

void TfrmMain::ShowNoJobState() {
    EnableFormAfterBusy(this, crDefault, nullptr);
    MainFormGUIDisabled = false;
    DisableFormControls(this, true, nullptr, crDefault);
    EnableJobDependentMenuItems(false);
    EnableOrDisableControlsBasedOnItemCount();
}

void TfrmMain::AbandonOpenJob() {
    ClearListView(ListView1, false);
    job_.JobItemCount = 0;
    job_.JobChangeCount = 0;
    job_.DamagedItemFiles.Fill(false);
    job_.UnreadableItemLines.Fill(0);
    UnlockJob(workstation_.JobSlots[1], workstation_.JobLockFiles[1]);
    setWindowTitle(NoJobOpenCaption);
    UpdateStatusLabels();
    ShowNoJobState();
}

void TfrmMain::ReleaseEntryForm() {
    if (frmEnterEditMaterialItem) {
        delete frmEnterEditMaterialItem.data();
        EnterEditMaterialItemFormCreated = false;
    }
}

void TfrmMain::OpenJobClick() {
    ReleaseEntryForm();
    SaveJobBeforeCommand();
    OpenAJob();
}

void TfrmMain::CloseCurrentJobClick() {
    ReleaseEntryForm();
    SaveJobBeforeCommand();
    ClearListView(ListView1, true);
    UpdateStatusLabels();
    ProcessPendingEvents();
    for (int level = 1; level <= 3; ++level)
        UnlockJob(workstation_.JobSlots[level], workstation_.JobLockFiles[level]);
    EnableJobDependentMenuItems(false);
    EnableOrDisableControlsBasedOnItemCount();
    DisableFormControls(this, true, nullptr, crDefault);
    setWindowTitle(NoJobOpenCaption);
    ProcessPendingEvents();
    if (!MainJobIsOpen(workstation_.JobSlots))
        InformUserThatMostFunctionsAreNowDisabled("You have chosen to close the job.");
}

// ---------------------------------------------------------------------------------------
// The list's keys

bool TfrmMain::ListView1KeyDown(QKeyEvent *event) {
    TListKeyState state;
    const int rows = ListModel->rowCount();
    state.ListHasRows = rows > 0;
    state.ItemsSelected = SelectedRowCount(ListView1) > 0;
    state.DeleteEnabled = btnDeleteSelectedItems->isEnabled();
    state.ClipboardHasItems = State.Clipboard.ClipboardItemCount > 0;
    const TListKeyDecision decision = DecideListKey(event->key(), event->modifiers(), state);
    switch (decision.Action) {
    case TListKeyAction::PassOn:
        return false;
    case TListKeyAction::Consume:
        return true;
    case TListKeyAction::SelectAll:
        SelectAllListItems(ListView1);
        return true;
    case TListKeyAction::GoToFirstRow:
    case TListKeyAction::GoToLastRow: {
        const QModelIndex row =
            ListModel->index(decision.Action == TListKeyAction::GoToFirstRow ? 0 : rows - 1, 0);
        ListView1->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        ListView1->scrollTo(row);
        return true;
    }
    // Each command is what its button does.
    case TListKeyAction::DeleteSelectedItems:
        btnDeleteSelectedItems->click();
        return true;
    case TListKeyAction::CopySelectedItems:
        ListEditor.btnCopySelectedItemsToClipboard->click();
        return true;
    case TListKeyAction::CutSelectedItems:
        ListEditor.btnCutSelectedItemsToClipboard->click();
        return true;
    case TListKeyAction::PasteAtInsertionPoint:
        ListEditor.btnPasteAtInsertionPoint->click();
        return true;
    case TListKeyAction::ShowRefusal:
        ShowErrorBox(decision.Refusal);
        return true;
    }
    return false;
}

void TfrmMain::ListView1KeyUp(QKeyEvent *event) {
    if (event->modifiers() & Qt::ShiftModifier)
        return;
    const int key = event->key();
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_End && key != Qt::Key_Home)
        return;
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        ListView1->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    int first = selected.front().row();
    for (const QModelIndex &index : selected)
        first = std::min(first, index.row());
    ListView1->selectionModel()->setCurrentIndex(ListModel->index(first, 0), QItemSelectionModel::NoUpdate);
}

// ---------------------------------------------------------------------------------------
// Colours

void TfrmMain::ChangeListColor(bool foreground) {
    const std::string style = DisplayStyles().ActiveStyleName();
    if (!UserListColoursApply(style)) {
        ShowListColourNotice(style, CurrentPrompt());
        return;
    }
    QColorDialog dialog(foreground ? ListView1->ListForegroundColor() : ListView1->ListBackgroundColor(),
                        this);
    dialog.setWindowTitle(foreground ? "Set Foreground Color" : "Set Background Color");
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    if (foreground)
        ListView1->SetListForegroundColor(dialog.currentColor());
    else
        ListView1->SetListBackgroundColor(dialog.currentColor());
}

void TfrmMain::ChangeListForegroundColorClick() {
    ChangeListColor(true);
}
void TfrmMain::ChangeListBackgroundColorClick() {
    ChangeListColor(false);
}
void TfrmMain::pmnuChangeListForegroundColorClick() {
    ChangeListColor(true);
}
void TfrmMain::pmnuChangeListBackgroundColorClick() {
    ChangeListColor(false);
}

} // namespace twk
