/*
 * Holds the values being edited as public fields, which serve as both input and result. The caller
 * sets them before the first show, because that is when the controls are loaded from them, and
 * copies them back only if ChangesMade is true.
 */
#pragma once
// One lineal type's length-nesting values: up to nine stock lengths with the preferred one,
// the four allowances and, for beams and channels, whether cambered items are nested.
#include "materials/EnterEditMaterialItemKeys.h"
#include "nesting/NestMod1.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace twk {

class TfrmLengthNestingValuesEditingScreen : public QDialog {
    Q_OBJECT

public:
    explicit TfrmLengthNestingValuesEditingScreen(QWidget *parent = nullptr);

    int MaterialType = 1;
    // Slots 1 to 9 are used, with 0 meaning an unused slot; element 0 has no control.
    TLengthNestingStockSlotList stock_length{};
    int32_t cut_width = 0;
    int32_t mill = 0;
    int32_t square = 0;
    int32_t buffer = 0;
    // A length in the same unit as stock_length, not a slot number; 0 when no stock is preferred.
    int32_t preferred_stock = 0;
    bool nest_camber = false;
    // Cleared on loading and on cancelling, set by each edit.
    bool ChangesMade = false;

    std::array<QComboBox *, 9> cbStockLength{};
    std::array<QRadioButton *, 9> rbPreferred{};
    QComboBox *cbCutWidth = nullptr;
    QComboBox *cbMillingClearance = nullptr;
    QComboBox *cbSquaringClearance = nullptr;
    QComboBox *cbSafetyBuffer = nullptr;
    QGroupBox *grpCamber = nullptr;
    QCheckBox *chkbxNestCamberedItems = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void RecordStockLengthChange(QComboBox *list, int32_t &NewStockLength, QRadioButton *button,
                                 int32_t &NewPreferredStock, bool &changesMade);
    void RecordClearanceChange(QComboBox *list, int32_t &NewClearance, bool &changesMade);
    void RecordPreferredStockChange(int stock_index, int32_t &NewPreferredStock, bool &changesMade);
    void chkbxNestCamberedItemsClick();
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Brings Escape and window closing through the same question as the Cancel button.
    void reject() override { btnCancelClick(); }

private:
    void FormShow();

    bool OnShowEventPreviouslyEncountered = false;
    // True while FormShow fills the lists, so their change signals are ignored.
    bool loading_ = false;
    TDropDownKeyState keys_;
};

} // namespace twk
