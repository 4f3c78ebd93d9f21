#pragma once
// "Edit Plate-Nesting Values": the open job's stock sheets of plate, checkered plate and bar
// grating and its two plate shop limits, edited as a list in the manner of the main
// window: insertion point, insert buttons, edit, delete, its own clipboard, repeat of the
// previous entry, sorting, the system defaults, list colours, automatic saving and a save
// question on closing. The decisions are in nesting/PlateNestingValuesEditing.h; this form
// mirrors the editor's stock list row for row.
#include "core/FunctionKeys.h"
#include "core/Globals.h"
#include "core/ListEditing.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "core/ui/ListEditor.h"
#include "nesting/PlateNestingValuesEditing.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;

namespace twk {

class TfrmEnterEditPlateNestingStock;

class TfrmPlateNestingValues : public QDialog {
    Q_OBJECT

public:
    enum class TLimitsError { NoLimitsError, TooManyPlateNestingStocks };

    // The values of the job (job slot 1) of the data root.
    TfrmPlateNestingValues(TSettingsList &settings, const TSystemOptions &options,
                           const std::string &dataRoot, const TFolderAndJobCombo &job,
                           QWidget *owner = nullptr, TMomentClock clock = {});
    ~TfrmPlateNestingValues() override;

    // The editor's state and the job it works on (the open job of level 1).
    TPlateNestingValuesEditor Editor;
    TPlateEditorJob Job;

    std::string ColorDialogTitleCaption;
    bool EnterEditPlateNestingStockFormCreated = false;
    bool MainFormGUIDisabled = false;
    QPushButton *ButtonToFocusWhenEnablingForm = nullptr;
    bool inches_plate_nesting_values = false;
    bool metric_plate_nesting_values = false;
    // The open job's Alt+F texts, handed on to the stock editor.
    const TFunctionKeyTexts *FunctionKeyTexts = nullptr;

    QMenuBar *MainMenu1 = nullptr;
    QAction *LoadDefaults1 = nullptr, *ExitProg = nullptr, *SortPlateNestingValues1 = nullptr,
            *ChangeListForegroundColor1 = nullptr, *ChangeListBackgroundColor1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *pmnuSelectAllItems = nullptr, *pmnuRepeatPreviousEntry = nullptr,
            *pmnuEditSelectedItem = nullptr, *pmnuDeleteSelectedItems = nullptr,
            *pmnuCutSelectedItemsToClipboard = nullptr, *pmnuCopySelectedItemsToClipboard = nullptr,
            *pmnuPasteatInsertionPoint = nullptr, *pmnuChangeListForegroundColor = nullptr,
            *pmnuChangeListBackgroundColor = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QLabel *lblProgressHeader = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    // Select all, cut, copy and paste, the insert position and the list's info labels.
    TListEditor ListEditor;
    QPushButton *btnInsertPlate = nullptr, *btnInsertCheckeredPlate = nullptr, *btnInsertBarGrating = nullptr,
                *btnRepeatPreviousEntry = nullptr, *btnEditSelectedItem = nullptr,
                *btnDeleteSelectedItems = nullptr, *btnEditShopLimits = nullptr,
                *btnSetDefaultGrades = nullptr, *btnLoadDefaults = nullptr, *btnSortStocks = nullptr,
                *btbtnDone = nullptr, *btnDummyButtonForActivatingAccelerators = nullptr;
    QLabel *lblAbsoluteLongestStockLengthValue = nullptr, *lblPreferredLongestStockLengthValue = nullptr;
    QTimer *tmrActivateAccelerators = nullptr;
    QTimer *tmrLoadPlateNestingValuesAtFormStartup = nullptr;

    // Published methods.
    // The stock's form shown modally.
    int InsertNewOrEditExistingStockPlate(TEnterEditImportMode UsageMode,
                                          const StockPlateRecord &StockPlateBeingInsertedOrEdited,
                                          bool &UserCanceled);
    bool InsertNewPreInitializedStockPlate(const StockPlateRecord &NewStockPlate);
    void InsertNewBlankStockPlate(int MaterialType);
    void RepeatPreviousEntry(const StockPlateRecord &StockPlate);
    void EditExistingStockPlate();
    TLimitsError CheckLimitsBeforeAddingNewStockPlate(const StockPlateRecord &ItemToCheck);
    void InsertStockPlate(const StockPlateRecord &NewStockPlate);
    void DetermineInsertionPoint(int &InsertionPoint);
    void LoadOrReloadMainDisplay();
    void LoadListViewWithPlateNestingValues();
    void WritePlateNestingValuesToFile(bool MakeDefault);
    void EnableMainFormGUI();
    void EnableOrDisableControlsBasedOnItemCount();
    void UpdateGUIBasedOnListViewSelection(QTreeWidget *Sender);
    void UpdateStatusLabels();
    void UpdateShopLimitLabels();
    void PrepareTaskLabelAndGauge(QLabel *TaskLabel, const std::string &TaskDescription,
                                  QProgressBar *ProgressBar);

    // Event handlers.
    void FormCreate();
    void FormShow();
    void tmrActivateAcceleratorsTimer();
    void tmrLoadPlateNestingValuesAtFormStartupTimer();
    bool FormCloseQuery();
    void FormClose();
    void FormActivate();
    void btnInsertClick(QPushButton *button, int MaterialType);
    void btnRepeatPreviousEntryClick();
    void btnEditSelectedItemClick();
    void btnEditShopLimitsClick();
    void btnSetDefaultGradesClick();
    void btnLoadDefaultsClick();
    void btnSortStocksClick();
    void btbtnDoneClick();
    void ChangeListColor(bool foreground);
    // The form's key handler; true when the key was used.
    bool FormKeyDown(QObject *watched, int key, Qt::KeyboardModifiers modifiers);
    bool ListView1KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The rows selected, ascending.
    std::vector<int> SelectedRows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSettingsList &settings_;
    const TSystemOptions &options_;
    // The window's parts; the constructor builds them in tab order.
    void BuildMainMenu();
    QWidget *BuildProgressPanel();
    void BuildListView();
    QGroupBox *BuildCommandButtons(); // the column beside the list; returns its insert group
    QGroupBox *BuildInsertPositionGroup();
    QGroupBox *BuildListInfoGroup();
    QGroupBox *BuildShopLimitsGroup();
    void BuildClosingButtons();
    void LayOutForm(QWidget *topPanel, QGroupBox *insertGroup, QGroupBox *positionGroup, QGroupBox *infoGroup,
                    QGroupBox *limitsGroup);
    void BuildPopupMenu();
    void WireEvents();
    bool CommandRefused() const { return MainFormGUIDisabled || Editor.Busy.Any(); }
    void DisableWindow();
    void FillRow(int row);
    void RenumberRowsFrom(int row);
    void SelectAndFocusRow(int row);
    void ReleaseEntryForm();
    TfrmEnterEditPlateNestingStock *EntryForm(TEnterEditImportMode UsageMode, const StockPlateRecord &StockPlate,
                                              bool UseAutomaticEntryForm);
    // The stock list's rows as the list editor's commands see them. A stock pasted all at
    // once that fails a check waits on its form while the window goes back to its events;
    // the window stays disabled until the last stock.
    class TStockRows final : public IListRows {
    public:
        explicit TStockRows(TfrmPlateNestingValues &window) : window_(window) {}
        std::vector<int> SelectedRows() const override { return window_.SelectedRows(); }
        void SelectAllRows() override;
        bool CommandsRefused() const override { return window_.CommandRefused(); }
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
        bool TakeWaitingRow() override { return window_.TakePastedStock(); }
        void PasteEnded(bool allAtOnce, bool insertAboveRestored) override;

    private:
        TfrmPlateNestingValues &window_;
        // Copied first: a stock's form may run events while the clipboard stays as it is.
        std::vector<StockPlateRecord> pasting_;
    };
    // The stock the hidden form was given: taken when it passed; true when it was added.
    bool TakePastedStock();
    void EnablePaste();
    // Runs a command that writes or reloads: whatever happens, the window comes back.
    template <class F> void RunBusy(bool &flag, F &&work);

    bool OnShowEventPreviouslyEncountered = false;
    bool closing_ = false;
    QPointer<TfrmEnterEditPlateNestingStock> frmEnterEditPlateNestingStock;
    TStockRows stockRows_{*this};
};

} // namespace twk
