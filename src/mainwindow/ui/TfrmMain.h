#pragma once
// The main window: the open job's item list, the insert, modify and clipboard buttons,
// the main menu, and the life of the program from start-up to exit.
#include "core/ui/ListEditor.h"
#include "core/ui/ListViewOps.h"
#include "core/ui/MainWindowLink.h"
#include "mainwindow/Main.h"
#include "platform/NamedMutex.h"
#include "platform/ui/ModalRunner.h"

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QDialog;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;

namespace twk {

class TItemListView;
class TJobItemsModel;
// List editing and menu commands: core/Globals.h
struct TImportState; // mainwindow/ImportExternalData.h
struct TMaterialItem;
class TfrmEnterEditMaterialItem;
enum class TEnterEditImportMode : std::uint8_t;

// The main window's own font: the design's 8-point "MS Sans Serif", or the metric-compatible
// face of Arial where it is not installed (the layout was made for a narrow face).
QFont MainWindowFont(const QFont &base);

class TfrmMain : public QMainWindow, public TMainWindowLink {
    Q_OBJECT

public:
    // workstation: the run's one context, which outlives the window. parameters: the command line without the
    // program's name (mutex, program folder, data root, "DoBackgroundCopy"); defaultProgramFolder: the folder
    // of the running program. Construction runs FormCreate; when the start-up check fails, StartUpFailed is
    // true and the window is to be closed without being shown.
    TfrmMain(TWorkstation &workstation, const std::vector<std::string> &parameters,
             const std::string &defaultProgramFolder, QWidget *parent = nullptr);
    ~TfrmMain() override;

    bool StartUpFailed() const { return AbortApp; }
    // The named mutex of the command line, and whether this run holds it.
    const std::string &ProgramMutexName() const { return MutexName; }
    bool HoldsProgramMutex() const { return SuccessfullyCreatedMutex; }
    // The busy flags, the program's clipboard, the last entry and the deferred warnings.
    TMainWindowState &WindowState() { return State; }
    // The entry form while it is kept between entries, and whether one was made in this run.
    QPointer<QWidget> &KeptEntryForm() { return frmEnterEditMaterialItem; }
    bool EntryFormCreated() const { return EnterEditMaterialItemFormCreated; }

    // ---- Menu entries ----
    // The action of a menu entry (a submenu's own action for a submenu); null when the menu
    // table has no entry of that name.
    QAction *MenuItem(std::string_view name) const;
    // Connects the menu entry of that object name, and the button that does the same, to
    // command (exceptions are shown, never passed on) and marks the entry wired: from then on
    // it is enabled whenever what it needs is there. This is the one call a module makes to
    // bring its commands into the window, from its own ui/ file (mainwindow/ui/ModuleCommands.h).
    void WireMenuEntry(std::string_view name, std::function<void()> command) override;
    bool MenuEntryWired(std::string_view name) const;
    // Enables every menu entry and its button as the menu table decides (MenuEntryEnabled);
    // nothing changes while the window is busy.
    void ApplyMenuEntryStates();

    // ---- The window's own commands ----
    // True when the key was consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool FormCloseQuery();
    void tmrOpenJobAtProgramStartupTimer();
    void SaveAppState();
    void EnableJobDependentMenuItems(bool Enable);
    // The Open Job dialog and the reading of the chosen job.
    void OpenAJob();
    void LoadListViewWithEntireJob();
    void UpdateGUIBasedOnListViewSelection();
    // Inserts the item through the entry form, shown (false) or not (true); true when it was added.
    bool InsertNewPreInitializedMaterialItem(const TMaterialItem &NewItem, bool UseAutomaticEntryForm);
    void EditExistingMaterialItem();
    void btnRepeatPreviousEntryClick(); // also F5 and the popup item
    void DeleteSDS2MainMembers(std::vector<int> &IndicesOfItemsToDelete);
    void ImportItemsOneAtATime(const std::string &FileName, TImportState &run);

    // ===== What modules see of the window (mainwindow/ui/TfrmMainLink.cpp) =====
    QWidget *DialogParent() override { return this; }
    void SaveJobBeforeCommand() override;
    // Saves the open job (all types, or only those a conversion changed) with the window
    // busy; the busy state ends on every path.
    void WriteJob(TTypesToWrite TypesToWrite) override;
    // Reads the open job again and shows it; every command that changed the job's files
    // calls it. A job that cannot be read is let go (the window returns to no job).
    void LoadOrReloadMainDisplay() override;
    bool Busy() const override { return MainFormGUIDisabled; }
    void BeginBusy(bool keepItemListEnabled) override;
    void EndBusy() override;
    TItemListPlace SetItemListAside() override;
    void RestoreItemListPlace(const TItemListPlace &place) override;
    std::vector<int> SelectedItemRows() const override;
    void RunItemListCommand(TItemListCommand command) override;
    bool ChooseJob(QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs) override;
    void TakeUpNewOpenJob() override;
    // ===== end of what modules see =====

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's parts for the job's long loops and for an import (TfrmMainJob.cpp,
    // TfrmMainImport.cpp).
    class TMainWindowJobProgress;
    class TImportProgressBar;
    class TWindowImportHost;

    // The item list's rows as the list editor's commands see them (TfrmMainClipboard.cpp).
    class TItemRows final : public IListRows {
    public:
        explicit TItemRows(TfrmMain &window);
        ~TItemRows() override;
        std::vector<int> SelectedRows() const override;
        void SelectAllRows() override;
        bool CommandsRefused() const override;
        bool &BusyFlag(TListCommand command) override;
        void RemoveRows(const std::vector<int> &rows, bool toClipboard) override;
        void CopyRows(const std::vector<int> &rows) override;
        void RowsRemoved() override;
        int ClipboardCount() const override;
        bool ClipboardHoldsCutRows() const override;
        std::string ReplaceCutRowsQuestion(bool cutting) const override;
        void ClipboardPasted() override;
        bool PasteSingleRowWithReview() const override;
        std::string PasteAllRefusal() const override;
        void PasteStarting(bool allAtOnce) override;
        TPastedRow PasteRow(int index, bool allAtOnce) override;
        bool TakeWaitingRow() override { return false; } // every entry form here is answered at once
        void PasteEnded(bool allAtOnce, bool insertAboveRestored) override;

    private:
        TfrmMain &window_;
        std::vector<TMaterialItem> pasting_; // the clipboard as the paste found it
        bool rowsBefore_ = false;
        // Painting the window after every line would take most of a long paste's time.
        std::optional<TListUpdateBracket> noPainting_;
    };

    // ---- State ----
    TMainWindowState State;
    bool EnterEditMaterialItemFormCreated = false;
    bool MainFormGUIDisabled = false;
    bool OnShowEventPreviouslyEncountered = false;
    bool SuccessfullyCreatedMutex = false;
    std::string MutexName;
    NamedMutex Mutex;
    bool AbortApp = false;
    QPushButton *ButtonToFocusWhenEnablingForm = nullptr;
    // The entry form while it exists (released when the window closes).
    QPointer<QWidget> frmEnterEditMaterialItem;

    // ---- Controls ----
    TItemRows itemRows_{*this};
    // Select all, cut, copy and paste, the insert position and the list's info labels.
    TListEditor ListEditor;
    QScrollArea *scrlContent;
    QWidget *pnlTop;
    QPushButton *btnDefineGrades;
    QPushButton *btnSetSequence;
    QLabel *lblProgressHeader;
    QProgressBar *ProgressBar1;
    TItemListView *ListView1;
    TJobItemsModel *ListModel;
    // The list's popup menu. Its entries and the menu bar's are built from the table of
    // mainwindow/MainMenu.h; MenuItem finds one by its object name.
    QMenu *PopupMenu1;
    QGroupBox *grpInsertPosition;
    QGroupBox *grpMaterialTypeToInsert;
    std::vector<QPushButton *> InsertButtons; // element k-1 inserts material type k
    QPushButton *btnInsertWShape;
    QPushButton *btnRepeatPreviousEntry;
    QGroupBox *grpModifyExistingItems;
    QPushButton *btnEditSelectedItem;
    QPushButton *btnDeleteSelectedItems;
    QPushButton *btnUndoLastOperation;
    QPushButton *btnRedoLastOperation;
    QGroupBox *grpClipboardOperations;
    QPushButton *btnCopyByPieceMarkToClipboard;
    QGroupBox *grpMaterialListInfo;
    QPushButton *btnDummyButtonForActivatingAccelerators;
    QTimer *tmrOpenJobAtProgramStartup;
    QTimer *tmrActivateAccelerators;

    // ---- Start-up, closing and the window's own commands (mainwindow/ui/TfrmMain.cpp) ----
    void BuildControls();
    // One panel or group each, in the window's order; each sets its own controls.
    void BuildTopPanel(QWidget *content);
    void BuildInsertPositionGroup(QWidget *bottom);
    void BuildMaterialTypeGroup(QWidget *bottom);
    void BuildModifyGroup(QWidget *bottom);
    void BuildClipboardGroup(QWidget *bottom);
    void BuildListInfoGroup(QWidget *bottom);
    void BuildMenus();
    void ConnectCommands();
    void CreateMutex();
    void ChooseListFont();
    bool ListHasRows() const;
    bool FocusIsInListView() const;
    void ForwardKeyToList(int key, Qt::KeyboardModifiers modifiers);
    void FormCreate(const std::vector<std::string> &parameters, const std::string &defaultProgramFolder);
    void FormShow();
    void FormClose();
    void EnableMainFormGUI();
    void tmrActivateAcceleratorsTimer();
    void ExitProgClick();
    void OpenJobClick();
    void StyleEntireAppClick();
    void pmnuStyleEntireAppClick();
    void PrepareTaskLabelAndGauge(QLabel *TaskLabel, const std::string &TaskDescription,
                                  QProgressBar *ProgressBar);
    void EnableOrDisableControlsBasedOnItemCount();
    void InformUserThatMostFunctionsAreNowDisabled(const std::string &UserMessage);
    // The captions of the three clipboard buttons lose " to Clipboard" on a screen of 800
    // pixels or less.
    void ShortenClipboardCaptionsForScreenWidth(int screenWidth);
    // The job's saves of this window (the open job, with the window's progress bar).
    void SaveOpenJob();

    // ---- Open job and item list (mainwindow/ui/TfrmMainJob.cpp) ----
    void ConnectItemList();
    void ShowNoJobState();
    void AbandonOpenJob();
    void ChangeListColor(bool foreground);
    void ReadEntireJob();
    void UpdateStatusLabels();
    void CloseCurrentJobClick();
    void ChangeListForegroundColorClick();
    void ChangeListBackgroundColorClick();
    void pmnuChangeListForegroundColorClick();
    void pmnuChangeListBackgroundColorClick();
    // The list's own keys, after the window's; true when the key was handled.
    bool ListView1KeyDown(QKeyEvent *event);
    void ListView1KeyUp(QKeyEvent *event);

    // ---- List editing (mainwindow/ui/TfrmMainEdit.cpp) ----
    // List commands are refused while the window is busy or another command runs.
    bool ListCommandsRefused() const;
    void DetermineInsertionPoint(int &InsertionPoint);
    // Inserts the finished item at the insertion point (line and row); answers its row.
    int InsertMaterialItem(const TMaterialItem &NewMaterialItem);
    // The one road through the entry form; answers its ItemErrorCode (0: accepted).
    int InsertNewOrEditExistingMaterialItem(
        TEnterEditImportMode UsageMode, const TMaterialItem &MaterialItemBeingInsertedOrEdited,
        const std::string &RedundantMajorPieceMarkToWatchFor, int RedundantMajorMarkQuantityToWatchFor,
        bool UseAutomaticEntryForm, bool &UserCanceled, TImportState *ImportRun = nullptr,
        std::function<void(TfrmEnterEditMaterialItem &, int32_t)> PopulateImportLine = {});
    void InsertNewBlankMaterialItem(int MaterialType);
    void btnInsertClick(int MaterialType); // the 24 insert buttons
    void btnEditSelectedItemClick();       // also the list's double click and its popup item
    void RepeatPreviousEntry(const TMaterialItem &MaterialItem);
    // Deletes (or, for a cut, removes) the rows (ascending) unless one has a shipped mark;
    // answers the removed lines in list order for a cut.
    std::vector<TMaterialItem> RemoveItemRows(const std::vector<int> &selected, bool CutToClipboard);
    // The kept entry form holds the open job's units and defaults: released when another
    // job becomes the open one.
    void ReleaseEntryForm();
    void ConnectListEditingAndMenuCommands();

    // ---- The program's clipboard (mainwindow/ui/TfrmMainClipboard.cpp) ----
    // Cut, copy and paste are the list editor's commands over itemRows_.
    void btnCopyByPieceMarkToClipboardClick(); // also F6 and the popup item

    // ---- Import of external item files (mainwindow/ui/TfrmMainImport.cpp) ----
    void ImportExternalDataClick();
    // The KISS-source warning of the identification line; true aborts the import.
    bool AskUserWhetherToAbortKISSImport(const std::string &ImportedItemLine);

    TWorkstation &workstation_;
    TOpenJob &job_;
    TSettingsList &settings_;
    bool closed_ = false;
    std::map<std::string, QAction *, std::less<>> menuActions_;
    std::set<std::string, std::less<>> wiredMenuEntries_;
    // Set by EnableJobDependentMenuItems: the job-dependent entries and the list's buttons.
    bool jobDependentItemsEnabled_ = false;
};

} // namespace twk
