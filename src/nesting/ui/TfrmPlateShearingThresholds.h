#pragma once
// Editing the open job's shearing thresholds (carbon steel, stainless steel, aluminium), and
// optionally making them the system-wide default.
#include "core/Globals.h"
#include "nesting/PlateShearing.h"

#include <QDialog>

#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTimer;

namespace twk {

class TfrmPlateShearingThresholds : public QDialog {
    Q_OBJECT

public:
    // The thresholds of the job (job slot 1) of the data root.
    TfrmPlateShearingThresholds(std::string dataRoot, const TFolderAndJobCombo &job,
                                QWidget *parent = nullptr);

    QScrollArea *ScrollBox1;
    QLabel *lblIntroduction;
    QTabWidget *pgctrlAlloy;
    QWidget *tsCarbonSteel, *tsStainlessSteel, *tsAluminum;
    QGroupBox *grpbxCarbonSteelShearingRange, *grpbxStainlessSteelShearingRange, *grpbxAluminumShearingRange;
    QLineEdit *lbledtCarbonSteelMin, *lbledtStainlessSteelMin, *lbledtAluminumMin;
    QLineEdit *lbledtCarbonSteelMax, *lbledtStainlessSteelMax, *lbledtAluminumMax;
    QLabel *lblCarbonSteelMetricNote, *lblStainlessSteelMetricNote, *lblAluminumMetricNote;
    QGroupBox *grpboxCarbonSteelKerfOverride, *grpboxStainlessSteelKerfOverride, *grpboxAluminumKerfOverride;
    QLabel *lblCarbonSteelKerfOverride, *lblStainlessSteelKerfOverride, *lblAluminumKerfOverride;
    QRadioButton *rbLeaveCarbonSteelKerfsAsIs, *rbLeaveStainlessSteelKerfsAsIs, *rbLeaveAluminumKerfsAsIs;
    QRadioButton *rbZeroCarbonSteelKerfs, *rbZeroStainlessSteelKerfs, *rbZeroAluminumKerfs;
    QPushButton *btbtnOk;
    QPushButton *btbtnCancel;
    QTimer *Timer1;

    // The thresholds as read and as edited.
    TShearingThresholds ShearingThresholdsAsRead;
    TShearingThresholds EditedShearingThresholds;

    void LoadGUIWithShearingThresholds(const TShearingThresholds &thresholds);
    void Timer1Timer();
    void btbtnOkClick();
    void btbtnCancelClick();

    // Escape and the window's close ask as Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct TAlloyPage;
    QWidget *BuildAlloyPage(TAlloyPage &page);
    void SetStartUpTexts();

    bool OnShowEventPreviouslyEncountered = false;
    bool ButtonClickIsAlreadyBeingProcessed = false;
    bool cancelConfirmed_ = false;
    std::string dataRoot_;
    TFolderAndJobCombo job_;
};

} // namespace twk
