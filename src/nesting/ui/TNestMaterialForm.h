#pragma once
// "Nest Material": where the user starts a nest of the open job. It gathers the kinds to
// nest, the source of the lineal stocks with their lists (job levels 2 and 3), the intensity
// and the cores, and on Begin Nest runs the nesting engine and what follows it. Its
// decisions are in nesting/NestLaunch.h; this form mirrors them into its controls.
//
// Every way out (Begin Nest's end, a failure inside it, Cancel, Escape, the window's close)
// releases the stock lists of levels 2 and 3 and gives back the cursor.
#include "core/CommandTexts.h"
#include "core/FunctionKeys.h"
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "nesting/NestLaunch.h"

#include <QDialog>

#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace twk {

class TfrmNestingEngine;
struct TLengthNestingValues; // nesting/NestMod1.h

class TNestMaterialForm : public QDialog {
    Q_OBJECT

public:
    // processorCount: the processors the cores are offered from; 0: the machine's.
    // settings: the user's, handed on to the plate-nesting editor.
    // options: the installation's (the lineal-first mode, the paste mode of the plate stock).
    // dataRoot, jobSlots and lockFiles: the open job and the stock lists chosen, held
    // locked at levels 2 and 3.
    // lengthValues: the length-nesting values, kept by the opener for the run and handed on to
    // their editor.
    TNestMaterialForm(TSettingsList &settings, const TSystemOptions &options, const std::string &dataRoot,
                      TJobSlots &jobSlots, TJobLockFiles &lockFiles, TLengthNestingValues &lengthValues,
                      QWidget *owner = nullptr, int processorCount = 0);
    ~TNestMaterialForm() override;

    // Set by the caller before showing.
    TTypesToNest TypesToNest = TTypesToNest::LinealAndPlate;
    // Handed on to the inventory settings.
    TJobChooser ChooseJob;
    // The open job's Alt+F texts, handed on to the plate-stock editor.
    const TFunctionKeyTexts *FunctionKeyTexts = nullptr;
    // The run's session tag, for the nest request.
    std::string SessionTag;

    QScrollArea *ScrollBox1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *rbLinealOnly = nullptr;
    QRadioButton *rbPlateOnly = nullptr;
    QRadioButton *rbLinealAndPlate = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *rbStandardStocks = nullptr;
    QRadioButton *rbInHouseInventory = nullptr;
    QRadioButton *rbSupplierStock = nullptr;
    QRadioButton *rbInHouseInventoryThenSupplierStock = nullptr;
    QRadioButton *rbInHouseInventoryThenStandardStocks = nullptr;
    QGroupBox *grpbxNestingIntensity = nullptr;
    QSpinBox *spnedtIntensityLevel = nullptr;
    QGroupBox *grpbxCPUCoreManagement = nullptr;
    QLabel *lblCoreInfo = nullptr;
    QSpinBox *spnedtCPUCores = nullptr;
    QPushButton *btnLengthNestingParameters = nullptr;
    QPushButton *btnPlateNestingParameters = nullptr;
    QPushButton *btnInventorySettings = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btnBeginNest = nullptr;
    QPushButton *btnCancel = nullptr;

    // The sort of the open job, before a nest of a job not yet sorted and after a nest that
    // ended with an error (the program's when empty); tests put a fake here.
    std::function<void()> SortJob;
    // The renames, deletions and folder flushes of the sorts and the inventory update that
    // follow the nest: the session's; the command sets it.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();

    // The dialog's state (fields, kinds, sources, which controls are enabled).
    TNestLaunchState State;

    void FormCreate();
    void FormShow();
    void rbLinealOnlyClick();
    void rbPlateOnlyClick();
    void rbLinealAndPlateClick();
    void rbStandardStocksClick();
    void rbInHouseInventoryClick();
    void rbSupplierStockClick();
    void rbInHouseInventoryThenSupplierStockClick();
    void rbInHouseInventoryThenStandardStocksClick();
    void spnedtIntensityLevelChange();
    void spnedtCPUCoresChange();
    void btnInventorySettingsClick();
    void btnLengthNestingParametersClick();
    void btnPlateNestingParametersClick();
    void Button1Click();
    void btnBeginNestClick();
    void btnCancelClick();
    void LaunchInventorySettingsForm();
    bool OkToEnableBeginNestButton(TInventorySource source) const;
    void EnableAllInventorySourceButtons();
    void DisableAllInventorySourceButtons();

    // Escape is Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TSettingsList &settings_;
    const TSystemOptions &options_;
    std::string dataRoot_;
    TJobSlots &jobSlots_;
    TJobLockFiles &lockFiles_;
    TLengthNestingValues &lengthValues_;
    // Mirrors the state into the controls without running any handler.
    void ShowState();
    QRadioButton *KindButton(TTypesToNest kind) const;
    QRadioButton *SourceButton(TInventorySource source) const;
    void ConnectRadio(QRadioButton *button, std::function<void()> handler);
    void RunEngine();

    bool OnShowEventPreviouslyEncountered = false;
    bool showingState_ = false;
};

} // namespace twk
