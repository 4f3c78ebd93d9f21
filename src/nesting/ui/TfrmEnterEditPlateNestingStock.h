#pragma once
// "Enter / Edit Plate-Nesting Stock": one stock sheet of the plate-nesting values editor,
// laid out for its material type (plate, checkered plate, bar grating). The checks are in
// nesting/PlateStockEntry.h.
//
// How the editor drives it: create it (both modeless flags start true); set the display
// flags and the default grades; for each use set UsageMode, StockPlate, AutomaticEntryMode;
// then either set DialogIsBeingUsedInModelessFashion false and show it modally (showing
// runs Grunt), or set ModelessDialogFinished false and DialogIsBeingUsedInModelessFashion
// true, call Grunt and wait for Finished (the form shows itself only when the stock fails a
// check). Afterwards read UserCanceled, StockPlate and ItemErrorCode.
#include "core/FunctionKeys.h"
#include "core/Globals.h"
#include "core/UserSettings.h"
#include "materials/EnterEditMaterialItemKeys.h"
#include "nesting/PlateStockEntry.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace twk {

class TfrmEnterEditPlateNestingStock : public QDialog {
    Q_OBJECT

public:
    explicit TfrmEnterEditPlateNestingStock(TSettingsList &settings, QWidget *owner = nullptr);

    TEnterEditImportMode UsageMode = TEnterEditImportMode::AddNewItem;
    bool AutomaticEntryMode = false;
    bool UserCanceled = false;
    StockPlateRecord StockPlate;
    bool inches_plate_nesting_values = false;
    bool metric_plate_nesting_values = false;
    TDefaultGradePrefixList default_grade_prefix{};
    TDefaultGradeList default_grade{};
    TDefaultGradeSuffixList default_grade_suffix{};
    bool ModelessDialogFinished = true;
    bool DialogIsBeingUsedInModelessFashion = true;
    int32_t ItemErrorCode = 0;
    // The open job's Alt+F texts; none: Alt+F types nothing.
    const TFunctionKeyTexts *FunctionKeyTexts = nullptr;

    QLineEdit *edtQuantity = nullptr, *edtLength = nullptr, *edtGrade = nullptr, *edtThickness = nullptr,
              *edtWidth = nullptr, *edtBearingBarDepthHeight = nullptr,
              *edtBearingBarWidthThickness = nullptr, *edtGratingWidth = nullptr, *edtCamber = nullptr,
              *edtKerf = nullptr;
    QComboBox *cbMeshType = nullptr;
    QGroupBox *grpFlips = nullptr;
    QRadioButton *rbAllowFlips = nullptr;
    QRadioButton *rbDoNotAllowFlips = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void Grunt();
    void TransferGUIDataToStockPlate(StockPlateRecord &ItemInfo, int32_t &Error);
    void HideAllDataEntryComponents();
    void KeyHandlerCommonToAllEditBoxes(QObject *Sender, char &Key);
    void DropDownListComboBoxOnEnterHandler(QObject *Sender);
    void DropDownListComboBoxOnKeyPressHandler(QObject *Sender, char &Key);
    // Key-down in the mesh list: Tab becomes Enter.
    void cbMeshTypeKeyDown(int32_t &Key);
    void FormCreate();
    void FormShow();
    bool FormCloseQuery() const { return FormCloseAllowed; }
    void FormKeyDown(int32_t &Key, TShiftState Shift);
    void btnOkClick();
    void btnCancelClick();

    // The field texts as typed, and setting them.
    TPlateStockEntryTexts EntryTexts() const;
    void SetEntryTexts(const TPlateStockEntryTexts &texts);

Q_SIGNALS:
    // ModelessDialogFinished has become true.
    void Finished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSettingsList &settings_;
    struct TRow {
        QWidget *Control;
        QLabel *Caption, *Caption2, *Inches;
    };
    TRow NewRow(QWidget *control, const char *caption, const char *caption2, bool inches);
    void PlaceRow(const TRow &row, int x, int top);
    void Finish(bool canceled);
    // Without letting events run: a modal use lays out from inside its show event.
    void HideDataEntryControls();
    TDefaultGrades Defaults() const;

    bool FormCloseAllowed = false;
    bool OnShowEventPreviouslyEncountered = false;
    TDropDownKeyState dropDownKeys_;
    std::vector<TRow> rows_;
};

} // namespace twk
