#pragma once
// "Enter / Edit Material Item" (unit EnterEditMaterialItem): every material item that enters
// the open job passes through this form, laid out for the item's material type.
//
// How the main window drives it (InsertNewOrEditExistingMaterialItem):
//  1. Interactive use (add, edit): release any form object and create a new one. Invisible
//     use (import, paste): create one only when none exists and reuse it for every item.
//  2. After creating it: set inches_job, metric_job, default_sequence, the three default
//     grade lists (types 1..23) and PriceUnit (types 1..24) from the open job, and OpenJob.
//  3. For each use: set UsageMode, MaterialItem (its MaterialType selects the layout),
//     RedundantMajorPieceMarkToWatchFor, RedundantMajorMarkQuantityToWatchFor,
//     MarkPreviousItemForDeletion := false, AutomaticEntryMode, and for import ImportRun and
//     ImportLinePopulator.
//  4. Invisible use: ModelessDialogFinished := false, DialogIsBeingUsedInModelessFashion :=
//     true, call Grunt(); when ModelessDialogFinished is still false, the item failed a check
//     and the form shows itself: show it modally until the user corrects it or cancels.
//     Interactive use: DialogIsBeingUsedInModelessFashion := false and exec().
//  5. Read UserCanceled, MaterialItem, MarkPreviousItemForDeletion and ItemErrorCode; after
//     interactive use delete the form.
// The production-control history and the piece-mark scheme come from OpenJob (without one:
// no history, the normal scheme).
#include "core/Globals.h"
#include "core/UserSettings.h"
#include "core/Workstation.h"
#include "mainwindow/EnterEditMaterialItemLayout.h"
#include "materials/EnterEditMaterialItemFields.h"
#include "materials/EnterEditMaterialItemKeys.h"
#include "materials/PriceUnits.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QValidator;

namespace twk {

struct TImportState;

class TfrmEnterEditMaterialItem : public QDialog {
    Q_OBJECT

public:
    // options: the installation's, which set the description lengths and the size checks.
    TfrmEnterEditMaterialItem(TSettingsList &settings, const TSystemOptions &options,
                              QWidget *owner = nullptr);

    // --- set by the caller for each use, and the results -------------------------------
    TEnterEditImportMode UsageMode = TEnterEditImportMode::AddNewItem;
    bool AutomaticEntryMode = false; // invisible use: OK is pressed by the program
    bool UserCanceled = false;       // the use ended with Cancel
    TMaterialItem MaterialItem;      // in: the item to edit or the new item; out: the accepted item
    // Import only: the piece mark and quantity of the main member entered just before.
    std::string RedundantMajorPieceMarkToWatchFor;
    int32_t RedundantMajorMarkQuantityToWatchFor = 0;
    // Set when the main member heading line before an imported item is to be deleted.
    bool MarkPreviousItemForDeletion = false;
    // --- set by the caller once ----------------------------------------------------------
    bool inches_job = false;
    bool metric_job = false;
    sequence_type default_sequence = ToSequenceType("");
    TDefaultGradePrefixList default_grade_prefix;
    TDefaultGradeList default_grade;
    TDefaultGradeSuffixList default_grade_suffix;
    TPriceUnitArray PriceUnit;
    // Whose production-control history and piece-mark scheme the checks consult; none: no
    // history and the normal scheme.
    const TOpenJob *OpenJob = nullptr;
    // --- the life of one use ---------------------------------------------------------------
    bool ModelessDialogFinished = true; // OK succeeded or Cancel was pressed
    bool DialogIsBeingUsedInModelessFashion = true;
    int32_t ItemErrorCode = 0; // 0 after a successful OK, else the code of the last failed check
    // Import only: the SDS/2 choice of the import run (the import sets it as it decides).
    TSDS2MajorMarkCorrectionMode SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::NotYetDecided;
    // Import only: the import whose current line is entered, and what fills the fields of
    // that line (it may add one entry to each drop-down list and set
    // SDS2MajorMarkCorrectionMode).
    TImportState *ImportRun = nullptr;
    using TImportLinePopulator = std::function<void(TfrmEnterEditMaterialItem &form, int32_t materialType)>;
    TImportLinePopulator ImportLinePopulator;

    // --- published methods ---------------------------------------------------------------
    // Lays the form out for MaterialItem.MaterialType, fills it, and in automatic mode presses OK.
    void Grunt();
    // Checks the fields and fills ItemInfo (its MaterialType set by the caller); Error is 0 or
    // the code of the first failed check. Exchanges the leg or face texts when needed.
    void TransferGUIDataToMaterialItem(TMaterialItem &ItemInfo, int32_t &Error);
    // Fills the fields from the current import line through ImportLinePopulator.
    void PopulateGUIControlsFromImportLine(int32_t MaterialType);
    // Deletes the entry just after the standard entries of each drop-down list.
    void RemoveExtraDropDownItems();
    // Hides every data-entry control (not the buttons) and lets pending events run once.
    void HideAllDataEntryComponents();
    // Key-press handler of every edit: Enter is consumed and the focus moves on.
    void KeyHandlerCommonToAllEditBoxes(QLineEdit *edit, char &key);

    // The fields as plain values, and back.
    TMaterialItemEntryFields EntryFields() const;
    void SetEntryFields(const TMaterialItemEntryFields &fields);

    // --- event handlers ------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    bool FormCloseQuery() const { return FormCloseAllowed; }
    void btnOkClick();
    void btnCancelClick();
    // Every key the form sees first: remembers Shift; Insert alone presses OK (key 0 then).
    void FormKeyDown(int32_t &key, TShiftState shift);
    // Key-down of every edit: function-key texts and fractions; answers true when consumed.
    bool EditKeyDown(QLineEdit *edit, const QKeyEvent *event);
    // The five drop-down lists: entering one, its key-down (Tab becomes Enter) and its
    // key-press (Enter and Tab move the focus).
    void DropDownListComboBoxOnEnterHandler(QComboBox *list);
    void DropDownListKeyDown(QComboBox *list, int32_t &key);
    void DropDownListComboBoxOnKeyPressHandler(QComboBox *list, char &key);

    // --- controls --------------------------------------------------------------------------
    // The data-entry control of each field (QLineEdit or QComboBox), by TEntryControl.
    QWidget *Control(TEntryControl control) const { return controls_[static_cast<std::size_t>(control)]; }
    QLineEdit *Edit(TEntryControl control) const;
    QComboBox *List(TEntryControl control) const;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblPriceUnit = nullptr; // "per Unit", then "per " and the type's price unit

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc acts as Cancel
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSettingsList &settings_;
    const TSystemOptions &options_;
    void CreateControls();
    void PlaceControls(const TEntryFormLayout &layout);
    void FinishUse(bool canceled);
    bool HandleFormKey(QObject *watched, QKeyEvent *event);
    TEntryJobSettings JobSettings() const;

    bool FormCloseAllowed = false;
    bool OnShowEventPreviouslyEncountered = false;
    std::string markBeforeEditing_;
    TDropDownKeyState dropDownKeys_;
    TListRow ListView1; // scratch row the item's texts are formatted into
    std::array<QWidget *, EntryControlCount> controls_{};
    std::array<QLabel *, EntryControlCount> captions_{};
    std::array<QLabel *, EntryControlCount> captions2_{};
    std::array<QLabel *, EntryControlCount> indicators_{};
    std::array<QValidator *, EntryControlCount> validators_{}; // edits only
    // Standard entries of the lists, kept for their last standard index.
    TMaterialItemEntryFields standardLists_;
};

} // namespace twk
