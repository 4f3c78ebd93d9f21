#pragma once
// "Inventory Settings": the stock lists a nest draws on (chosen through the Open Job dialog
// in the "Inventory / Prices" folder and held at job levels 2 and 3), whether used stocks
// leave the in-house inventory, which drops go back into it and the shortest drop worth
// adding back. Its decisions are in nesting/NestLaunch.h (TInventorySettingsState).
#include "core/CommandTexts.h"
#include "core/Globals.h"
#include "nesting/NestLaunch.h"

#include <QDialog>
#include <optional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace twk {

class TInventoryForm : public QDialog {
    Q_OBJECT

public:
    // The lists chosen are held in jobSlots 2 and 3.
    explicit TInventoryForm(TJobSlots &jobSlots, QWidget *owner = nullptr);

    // How a Select button chooses its list (the main window's Open Job dialog).
    TJobChooser ChooseJob;

    // Set by the caller before showing and read back afterwards.
    bool Cancel = false;
    TInventorySource InventorySource = TInventorySource::StandardStocks;
    bool RemoveInHouseStocks = false;
    bool RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource = false;
    TInventoryAddBackMode InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    int32_t MinDropLengthToAddBack = 5;

    QScrollArea *ScrollBox1 = nullptr;
    QGroupBox *grpbxInHouseInventorySource = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblInHouseSource = nullptr;
    QPushButton *btnSelectInHouseInventorySource = nullptr;
    QGroupBox *grpbxSupplierStockSource = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblSupplierStockSource = nullptr;
    QPushButton *btnSelectSupplierStockSource = nullptr;
    QGroupBox *grpbxInventoryUpdateOptions = nullptr;
    QCheckBox *cbRemoveInHouseStocks = nullptr;
    QRadioButton *rbNoDrops = nullptr;
    QRadioButton *rbInHouseDropsOnly = nullptr;
    QRadioButton *rbInHouseAndSupplierDrops = nullptr;
    QLabel *lblMinDropLengthMainCaption = nullptr;
    QSpinBox *seMinDropLengthToAddBack = nullptr;
    QLabel *lblMinDropLengthFeetCaption = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *BitBtn1 = nullptr;

    void FormCreate();
    void FormShow();
    void btnOkClick();
    void BitBtn1Click();
    void cbRemoveInHouseStocksClick();
    void rbNoDropsClick();
    void rbInHouseDropsOnlyClick();
    void rbInHouseAndSupplierDropsClick();
    void seMinDropLengthToAddBackChange();
    void btnSelectInHouseInventorySourceClick();
    void btnSelectSupplierStockSourceClick();
    void EnableInventoryAddBackButtons(TInventorySource source);
    void DisableInventoryAddBackButtons();
    void EnableMinDropLengthControls(TInventoryAddBackMode mode);
    void DisableMinDropLengthControls();
    // Lets the user choose a stock-list job for JobSlots[JobNumber], which holds it locked.
    void SelectInventoryFile(const std::string &TitleBarCaption, int JobNumber, bool &Canceled);

    // Escape is Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The dialog's decisions; made at the first show from the caller's values.
    std::optional<TInventorySettingsState> state_;
    TInventorySettingsState &State();
    // Mirrors the state into the controls and the public fields without running a handler.
    void ShowState();
    QRadioButton *AddBackButton(TInventoryAddBackMode mode) const;

    TJobSlots &jobSlots_;
    QButtonGroup *addBackGroup_ = nullptr;
    bool OnShowEventPreviouslyEncountered = false;
    bool showingState_ = false;
};

} // namespace twk
