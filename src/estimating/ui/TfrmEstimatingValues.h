#pragma once
// "Estimating Values": the open job's extended estimating values (coats, cleaning, fillet
// welds, labour, shipping). The values are read 300 ms after the dialog first shows. Ok
// checks every entry, and when something changed writes the job's file and, when the user
// wants it, the system-wide default file too.
#include "core/Globals.h"
#include "estimating/EstimatingValues.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace twk {

// The row properties of a value list (none is assigned to a row).
struct TItemProp {
    bool ReadOnly = false;
};

class TfrmEstimatingValues : public QDialog {
    Q_OBJECT

public:
    // The values of the job (job slot 1) of the data root, or the defaults.
    TfrmEstimatingValues(std::string dataRoot, const TFolderAndJobCombo &job, QWidget *owner = nullptr);

    QTabWidget *pgctrlMain = nullptr;
    QWidget *tsPaintPrimer = nullptr;
    QTabWidget *pgctrlPaintPrimer = nullptr;
    QWidget *tsSprayLaborRate = nullptr;
    QLineEdit *lbledtSprayLabor = nullptr;
    QWidget *tsCoat1 = nullptr, *tsCoat2 = nullptr, *tsCoat3 = nullptr, *tsCoat4 = nullptr,
            *tsCoat5 = nullptr;
    QTableWidget *ValueListEditorCoat1 = nullptr, *ValueListEditorCoat2 = nullptr,
                 *ValueListEditorCoat3 = nullptr, *ValueListEditorCoat4 = nullptr,
                 *ValueListEditorCoat5 = nullptr;
    QWidget *tsCleaningAndPrep = nullptr;
    QLineEdit *lbledtSteelCleaningPrepCost = nullptr;
    QLineEdit *lbledtAluminumCleaningPrepCost = nullptr;
    QWidget *tsWelding = nullptr;
    QTabWidget *pgctrlWelding = nullptr;
    QWidget *tsWeldingLinealTotals = nullptr;
    QTableWidget *ValueListEditorFilletWelds = nullptr;
    QWidget *tsWeldingElectrodeCosts = nullptr;
    QTableWidget *ValueListEditorElectrodeCosts = nullptr;
    QWidget *tsWeldingElectrodeType = nullptr;
    QRadioButton *rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel = nullptr;
    QRadioButton *rbWeldingElectrodesAreAssumedToBeAluminum = nullptr;
    QWidget *tsShopLabor = nullptr;
    QLineEdit *lbledtShopLabor = nullptr;
    QWidget *tsFieldLabor = nullptr;
    QLineEdit *lbledtFieldLabor = nullptr;
    QWidget *tsShipping = nullptr;
    QLineEdit *lbledtShippingCost = nullptr;
    QPushButton *btbtnOk = nullptr;
    QPushButton *btbtnCancel = nullptr;
    QTimer *Timer1 = nullptr;

    TItemProp SharedItemPropCoat1, SharedItemPropCoat2, SharedItemPropCoat3, SharedItemPropCoat4,
        SharedItemPropCoat5, SharedItemPropFilletWeldLinealTotals, SharedItemPropWeldingElectrodeCosts;

    bool ButtonClickIsAlreadyBeingProcessed = false;
    // The values as read and as being saved.
    extended_estimating_record OldValues;
    extended_estimating_record NewValues;

    // The texts of the controls, and setting them.
    TEstimatingValuesTexts ControlTexts() const;
    void SetControlTexts(const TEstimatingValuesTexts &texts);
    QTableWidget *CoatList(int coat) const;

    void TransferGUIDataToDataStructures(extended_estimating_record &newValues, int &Error);
    void LoadGUIWithExtendedEstimatingValues();
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void btbtnOkClick();
    void btbtnCancelClick();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Escape asks as Cancel does
    void done(int result) override;

private:
    // The pages, in the order of their tabs.
    void BuildPaintPrimerPage();
    void BuildCleaningPrepPage();
    void BuildWeldingPage();
    void BuildShopLaborPage();
    void BuildFieldLaborPage();
    void BuildShippingPage();
    void ShowErrorPlace(const TEstimatingValuesError &error);

    bool OnShowEventPreviouslyEncountered = false;
    std::string dataRoot_;
    TFolderAndJobCombo job_;
};

} // namespace twk
