/*
 * Builds the dialog that starts a nest and carries the user's choices into State, which makes the
 * decisions; ShowState then copies State back into the controls. A radio button's handler reports
 * the choice and calls ShowState, while the spin boxes only pass their value on. The caller's
 * TypesToNest is read once, at the first show, so it must be set before that. Begin Nest turns
 * State into a request, runs the engine in a modal dialog of its own and hands the outcome to
 * FinishNest with the steps that may follow.
 */
#include "nesting/ui/TNestMaterialForm.h"

#include "core/Files.h"
#include "core/SystemOptions.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/TfrmSortingEngine.h"
#include "nesting/NestFinish.h"
#include "nesting/ui/FixedLayout.h"
#include "nesting/ui/TInventoryForm.h"
#include "nesting/ui/TfrmInventoryUpdate.h"
#include "nesting/ui/TfrmLengthNestingValuesMainScreen.h"
#include "nesting/ui/TfrmNestingEngine.h"
#include "nesting/ui/TfrmPlateNestingValues.h"
#include "nesting/ui/TfrmPlateShearingThresholds.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtEventPump.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>

namespace twk {

namespace {

// The default height holds one line of text; a label that wraps, such as lblCoreInfo with 40,
// passes its own.
QLabel *NewLabel(QWidget *parent, const char *text, int x, int y, int w, int h = 17) {
    auto *label = Place<QLabel>(parent, "", x, y, w, h);
    label->setText(text);
    return label;
}

// The parent matters beyond placement: Qt makes radio buttons with the same parent exclusive, so
// the group box passed here keeps the three kinds and the five sources as two separate choices.
QRadioButton *NewRadio(QWidget *parent, const char *name, const char *text, int y) {
    auto *button = Place<QRadioButton>(parent, name, 16, y, 590, 21);
    button->setText(text);
    return button;
}

QPushButton *NewButton(QWidget *parent, const char *name, const char *text, int x, int y, int w) {
    auto *button = Place<QPushButton>(parent, name, x, y, w, 29);
    button->setText(text);
    return button;
}

} // namespace

// State is declared ahead of the private members and so is built first; its arguments must be the
// constructor's parameters, because dataRoot_ and the reference members are not set yet.
TNestMaterialForm::TNestMaterialForm(TSettingsList &settings, const TSystemOptions &options,
                                     const std::string &dataRoot, TJobSlots &jobSlots,
                                     TJobLockFiles &lockFiles, TLengthNestingValues &lengthValues,
                                     QWidget *owner, int processorCount)
    : QDialog(owner), State(processorCount > 0 ? processorCount : MachineProcessorCount(), dataRoot, jobSlots,
                            lockFiles, CurrentPrompt()),
      settings_(settings), options_(options), dataRoot_(dataRoot), jobSlots_(jobSlots), lockFiles_(lockFiles),
      lengthValues_(lengthValues) {
    setObjectName("NestMaterialForm");
    setWindowTitle("Nest Material");
    // No border icons.
    SetBorderIcons(this, TBorderIcons::None);
    setFixedSize(671, 568);

    QWidget *content = FixedScrollBox(this, ScrollBox1, 671, 568);

    GroupBox1 = Place<QGroupBox>(content, "GroupBox1", 8, 8, 655, 104);
    GroupBox1->setTitle("Material TypesTo Nest");
    rbLinealOnly = NewRadio(GroupBox1, "rbLinealOnly", "Nest only lineal types (Beams, Channels, Angles, etc.)", 22);
    rbPlateOnly = NewRadio(GroupBox1, "rbPlateOnly",
                           "Only plate types (Plates, Checkered Plates and Bar Grating) are nested.", 48);
    rbLinealAndPlate = NewRadio(GroupBox1, "rbLinealAndPlate", "All types, whether lineal or plate, are nested.", 74);

    GroupBox2 = Place<QGroupBox>(content, "GroupBox2", 8, 118, 655, 156);
    GroupBox2->setTitle("Source of Length-Nesting Stocks (does not affect Plate-Nesting)");
    rbStandardStocks = NewRadio(GroupBox2, "rbStandardStocks",
                                "Use unlimited quantities of standard stocks (don't access any inventory)", 22);
    rbInHouseInventory =
        NewRadio(GroupBox2, "rbInHouseInventory", "Pull stocks only from an in-house inventory list.", 48);
    rbSupplierStock = NewRadio(GroupBox2, "rbSupplierStock", "Draw stocks only from a supplier stock list.", 74);
    rbInHouseInventoryThenSupplierStock =
        NewRadio(GroupBox2, "rbInHouseInventoryThenSupplierStock",
                 "First use an in-house inventory list, then use a supplier stock list.", 100);
    rbInHouseInventoryThenStandardStocks =
        NewRadio(GroupBox2, "rbInHouseInventoryThenStandardStocks",
                 "First nest into in-house inventory, then into unlimited quantities of standard stocks.", 126);
    // Checked before ConnectRadio runs, so this starting choice calls no handler.
    rbStandardStocks->setChecked(true);

    grpbxNestingIntensity = Place<QGroupBox>(content, "grpbxNestingIntensity", 8, 280, 655, 96);
    grpbxNestingIntensity->setTitle("Nesting Intensity");
    NewLabel(grpbxNestingIntensity, "You may specify how hard the nesting engine will work to find an optimal cut.",
             16, 22, 620);
    NewLabel(grpbxNestingIntensity,
             "Higher intensity results in longer nesting times but may yield better accuracy.", 16, 42, 620);
    NewLabel(grpbxNestingIntensity, "Intensity Level:", 16, 66, 110);
    spnedtIntensityLevel = Place<QSpinBox>(grpbxNestingIntensity, "spnedtIntensityLevel", 130, 62, 50, 24);
    // Raising the minimum to 1 moves the spin box off its initial 0 and emits valueChanged; the
    // signal is connected further down, so State does not hear of it.
    spnedtIntensityLevel->setRange(1, 10);

    grpbxCPUCoreManagement = Place<QGroupBox>(content, "grpbxCPUCoreManagement", 8, 382, 655, 96);
    grpbxCPUCoreManagement->setTitle("CPU Core Management");
    lblCoreInfo = NewLabel(grpbxCPUCoreManagement, kCoreInfoTemplate, 16, 20, 620, 40);
    lblCoreInfo->setObjectName("lblCoreInfo");
    lblCoreInfo->setWordWrap(true);
    NewLabel(grpbxCPUCoreManagement, "Maximum Cores to Utilize:", 16, 66, 170);
    spnedtCPUCores = Place<QSpinBox>(grpbxCPUCoreManagement, "spnedtCPUCores", 190, 62, 50, 24);
    // The upper bound of 3 lasts only until ShowState puts State.CoresMaximum in its place.
    spnedtCPUCores->setRange(1, 3);

    btnLengthNestingParameters =
        NewButton(content, "btnLengthNestingParameters", "Length-Nesting Parameters", 8, 488, 180);
    btnPlateNestingParameters =
        NewButton(content, "btnPlateNestingParameters", "Plate-Nesting Parameters", 194, 488, 170);
    btnInventorySettings = NewButton(content, "btnInventorySettings", "Inventory Settings", 370, 488, 140);
    Button1 = NewButton(content, "Button1", "ShearingThresholds", 516, 488, 147);
    btnBeginNest = NewButton(content, "btnBeginNest", "Begin Nest", 400, 528, 125);
    btnBeginNest->setDefault(true);
    btnCancel = NewButton(content, "btnCancel", "Cancel", 538, 528, 125);

    ConnectRadio(rbLinealOnly, [this] { rbLinealOnlyClick(); });
    ConnectRadio(rbPlateOnly, [this] { rbPlateOnlyClick(); });
    ConnectRadio(rbLinealAndPlate, [this] { rbLinealAndPlateClick(); });
    ConnectRadio(rbStandardStocks, [this] { rbStandardStocksClick(); });
    ConnectRadio(rbInHouseInventory, [this] { rbInHouseInventoryClick(); });
    ConnectRadio(rbSupplierStock, [this] { rbSupplierStockClick(); });
    ConnectRadio(rbInHouseInventoryThenSupplierStock, [this] { rbInHouseInventoryThenSupplierStockClick(); });
    ConnectRadio(rbInHouseInventoryThenStandardStocks, [this] { rbInHouseInventoryThenStandardStocksClick(); });
    connect(spnedtIntensityLevel, &QSpinBox::valueChanged, this, Guarded([this] { spnedtIntensityLevelChange(); }));
    connect(spnedtCPUCores, &QSpinBox::valueChanged, this, Guarded([this] { spnedtCPUCoresChange(); }));
    connect(btnInventorySettings, &QPushButton::clicked, this, Guarded([this] { btnInventorySettingsClick(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(btnLengthNestingParameters, &QPushButton::clicked, this,
            Guarded([this] { btnLengthNestingParametersClick(); }));
    connect(btnPlateNestingParameters, &QPushButton::clicked, this,
            Guarded([this] { btnPlateNestingParametersClick(); }));
    connect(btnBeginNest, &QPushButton::clicked, this, Guarded([this] { btnBeginNestClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));

    // Lets State open the inventory settings itself. The dialog then runs inside the State call
    // that asked for it, so its ShowState comes before the one in the radio handler. It is set
    // ahead of FormCreate so that State has it before any choice is made.
    State.LaunchInventorySettings = [this] { LaunchInventorySettingsForm(); };
    FormCreate();
}

TNestMaterialForm::~TNestMaterialForm() = default;

void TNestMaterialForm::btnLengthNestingParametersClick() {
    TfrmLengthNestingValuesMainScreen form(lengthValues_, dataRoot_, jobSlots_[1], this);
    ShowModal(form);
}

void TNestMaterialForm::btnPlateNestingParametersClick() {
    TfrmPlateNestingValues form(settings_, options_, dataRoot_, jobSlots_[1], this);
    form.FunctionKeyTexts = FunctionKeyTexts;
    ShowModal(form);
}

// The toggled signal fires for the button that loses the check as well as the one that gains it,
// and for setChecked in code as well as clicks. Moving from rbStandardStocks to rbSupplierStock
// gives toggled(false) and then or before it toggled(true), and only rbSupplierStockClick runs.
// The showingState_ test keeps ShowState from setting off the handlers that call it.
void TNestMaterialForm::ConnectRadio(QRadioButton *button, std::function<void()> handler) {
    connect(button, &QRadioButton::toggled, this, Guarded([this, handler](bool checked) {
                if (checked && !showingState_)
                    handler();
            }));
}

// Replaces the template text of lblCoreInfo with the text for this run's core limit, then gives
// the controls their first values from State.
void TNestMaterialForm::FormCreate() {
    lblCoreInfo->setText(AnsiToQString(CoreInfoText(State.CoresMaximum)));
    ShowState();
}

// Qt does not support exceptions that leave an event handler, so FormShow runs under the guard.
void TNestMaterialForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// A dialog gets a show event each time it is shown again, but the caller's values are taken at the
// first one only. The flag is set before the work, so a show event that arrives during it cannot
// start it twice.
void TNestMaterialForm::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    // Must come before State.FormShow, which works on the kind the caller asked for, and before
    // ShowState, which writes State.TypesToNest back over the public field.
    State.TypesToNest = TypesToNest;
    State.FormShow(options_.SystemOptionEnabled(kLinealFirstNestingMode));
    ShowState();
}

// LinealAndPlate leaves the switch and shares the final return, so a value outside the listed ones
// also gets a button and the result is never null.
QRadioButton *TNestMaterialForm::KindButton(TTypesToNest kind) const {
    switch (kind) {
    case TTypesToNest::LinealOnly:
        return rbLinealOnly;
    case TTypesToNest::PlateOnly:
        return rbPlateOnly;
    case TTypesToNest::LinealAndPlate:
        break;
    }
    return rbLinealAndPlate;
}

QRadioButton *TNestMaterialForm::SourceButton(TInventorySource source) const {
    switch (source) {
    case TInventorySource::StandardStocks:
        return rbStandardStocks;
    case TInventorySource::InHouseInventory:
        return rbInHouseInventory;
    case TInventorySource::SupplierStock:
        return rbSupplierStock;
    case TInventorySource::InHouseInventoryThenSupplierStock:
        return rbInHouseInventoryThenSupplierStock;
    case TInventorySource::InHouseInventoryThenStandardStocks:
        break;
    }
    return rbInHouseInventoryThenStandardStocks;
}

// Copies one way, from State to the controls. Radio handlers are held off by showingState_ and
// spin box handlers by signal blockers. The flag is cleared at the end, not restored to its former
// value, so nothing called from here may call ShowState again.
void TNestMaterialForm::ShowState() {
    showingState_ = true;
    // With no checked kind the radio buttons stay as they are.
    if (State.CheckedKind)
        KindButton(*State.CheckedKind)->setChecked(true);
    // KindEnabled is indexed by the enumerator's number, so the order of TTypesToNest and that of
    // the array have to stay in step.
    for (TTypesToNest kind : {TTypesToNest::LinealOnly, TTypesToNest::PlateOnly, TTypesToNest::LinealAndPlate})
        KindButton(kind)->setEnabled(State.KindEnabled[static_cast<std::size_t>(kind)]);
    SourceButton(State.CheckedSource)->setChecked(true);
    // Finds the buttons by their parent, so a source button added to GroupBox2 is enabled and
    // disabled here with no further change.
    for (auto *button : GroupBox2->findChildren<QRadioButton *>())
        button->setEnabled(State.SourceButtonsEnabled);
    btnInventorySettings->setEnabled(State.InventorySettingsEnabled);
    btnBeginNest->setEnabled(State.BeginNestEnabled);
    grpbxCPUCoreManagement->setVisible(State.CoreGroupVisible);
    {
        // The maximum has to be set before the value, because a spin box clamps what it is given.
        // With the constructor's limit of 3, a CoresMaximum of 8 and NumThreads of 6, setting the
        // value first would show 3 while State still held 6.
        const QSignalBlocker blockIntensity(spnedtIntensityLevel);
        const QSignalBlocker blockCores(spnedtCPUCores);
        spnedtIntensityLevel->setValue(State.IntensityLevel);
        spnedtCPUCores->setMaximum(State.CoresMaximum);
        spnedtCPUCores->setValue(State.NumThreads);
    }
    // Keeps the public field in step, so the caller can read the chosen kind from the form after
    // it closes.
    TypesToNest = State.TypesToNest;
    showingState_ = false;
}

// State decides what else a change of kind affects, so the whole state is shown again, not just
// the radio button.
void TNestMaterialForm::rbLinealOnlyClick() {
    State.CheckKind(TTypesToNest::LinealOnly);
    ShowState();
}

void TNestMaterialForm::rbPlateOnlyClick() {
    State.CheckKind(TTypesToNest::PlateOnly);
    ShowState();
}

void TNestMaterialForm::rbLinealAndPlateClick() {
    State.CheckKind(TTypesToNest::LinealAndPlate);
    ShowState();
}

void TNestMaterialForm::rbStandardStocksClick() {
    State.CheckSource(TInventorySource::StandardStocks);
    ShowState();
}

void TNestMaterialForm::rbInHouseInventoryClick() {
    State.CheckSource(TInventorySource::InHouseInventory);
    ShowState();
}

void TNestMaterialForm::rbSupplierStockClick() {
    State.CheckSource(TInventorySource::SupplierStock);
    ShowState();
}

void TNestMaterialForm::rbInHouseInventoryThenSupplierStockClick() {
    State.CheckSource(TInventorySource::InHouseInventoryThenSupplierStock);
    ShowState();
}

void TNestMaterialForm::rbInHouseInventoryThenStandardStocksClick() {
    State.CheckSource(TInventorySource::InHouseInventoryThenStandardStocks);
    ShowState();
}

// Needs no ShowState: the spin box already shows the value that State is given.
void TNestMaterialForm::spnedtIntensityLevelChange() {
    State.spnedtIntensityLevelChange(spnedtIntensityLevel->value());
}

void TNestMaterialForm::spnedtCPUCoresChange() {
    State.spnedtCPUCoresChange(spnedtCPUCores->value());
}

bool TNestMaterialForm::OkToEnableBeginNestButton(TInventorySource source) const {
    return State.OkToEnableBeginNestButton(source);
}

void TNestMaterialForm::EnableAllInventorySourceButtons() {
    State.EnableAllInventorySourceButtons();
    ShowState();
}

void TNestMaterialForm::DisableAllInventorySourceButtons() {
    State.DisableAllInventorySourceButtons();
    ShowState();
}

// Fills the inventory dialog from State, runs it and takes its fields back unless it was
// cancelled. The form works directly on jobSlots_, so a list the user picks there is in its slot
// however the dialog ends.
void TNestMaterialForm::LaunchInventorySettingsForm() {
    TInventoryForm form(jobSlots_, this);
    form.ChooseJob = ChooseJob;
    const TInventorySettings settings = State.InventorySettings();
    form.InventorySource = settings.InventorySource;
    form.RemoveInHouseStocks = settings.RemoveInHouseStocks;
    form.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource =
        settings.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource;
    form.InventoryAddBackMode = settings.InventoryAddBackMode;
    form.MinDropLengthToAddBack = settings.MinDropLengthToAddBack;
    ShowModal(form);
    // The values in braces go by position, in the same order as the fields copied above.
    if (!form.Cancel)
        State.InventorySettingsAccepted({form.InventorySource, form.RemoveInHouseStocks,
                                         form.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource,
                                         form.InventoryAddBackMode, form.MinDropLengthToAddBack});
    else
        // A list chosen before Cancel stays chosen and may complete the source.
        State.BeginNestEnabled = State.OkToEnableBeginNestButton(State.InventorySource);
    ShowState();
}

void TNestMaterialForm::btnInventorySettingsClick() {
    LaunchInventorySettingsForm();
}

void TNestMaterialForm::Button1Click() {
    TfrmPlateShearingThresholds form(dataRoot_, jobSlots_[1], this);
    ShowModal(form);
}

// Runs the engine and then what follows it. The steps capture this and the local request by
// reference, so they may be called only while this method runs; FinishNest is therefore called
// from here.
void TNestMaterialForm::RunEngine() {
    TNestRequest request = MakeNestRequest(State, dataRoot_, jobSlots_, SessionTag, QtEventPump());
    // Set before the request is handed to ProgramNestJobSort and copied into the dialogs, so that
    // they work with the session's file operations.
    request.JobFileOperations = JobFileOperations;
    TNestFinishSteps steps;
    steps.SortJob = SortJob ? SortJob : ProgramNestJobSort(request);
    // Counts as done only when the update dialog ends with a CompletionStatus of 1; every other
    // value makes the step return false.
    steps.UpdateInventory = [this, &request] {
        TfrmInventoryUpdate update(this);
        update.Request = request;
        ShowModal(update);
        return update.CompletionStatus == 1;
    };
    // Sorts the list at level 2 only. JobFileOperations is dereferenced here, so it must not be
    // null.
    steps.SortInventory = [this] { SortInventoryList(dataRoot_, jobSlots_[2], *JobFileOperations); };
    steps.ReleaseStockLists = [this] { ReleaseJobLevels2And3(jobSlots_, lockFiles_); };
    TNestOutcome outcome;
    {
        TfrmNestingEngine engine(this);
        engine.Request = request;
        engine.SortJob = steps.SortJob;
        ShowModal(engine);
        outcome = engine.Outcome;
    }
    FinishNest(outcome, steps, CurrentPrompt());
}

// The inner block ends before accept, so the stock lists are free and the cursor is restored by
// the time the dialog closes normally. If RunEngine throws, the dialog is rejected, the block's
// cleanup runs as the exception passes through, and the guard on the button's connection receives
// it last.
void TNestMaterialForm::btnBeginNestClick() {
    {
        // Whatever way Begin Nest ends, the stock lists are released and the dialog's cursor
        // comes back.
        SetFormCursor(this, crHourGlass);
        // The release has its own guard because this runs from a destructor, where a second
        // exception during unwinding would end the program. It also lets the cursor be reset when
        // the release fails.
        const TScopeExit end([this] {
            RunGuarded([this] { ReleaseJobLevels2And3(jobSlots_, lockFiles_); });
            SetFormCursor(this, crDefault);
        });
        // Takes the focus off the button and lets waiting events, such as repaints, run before the
        // long work begins.
        setFocus();
        ProcessPendingEvents();
        try {
            RunEngine();
        } catch (...) {
            // The nest is over either way: the dialog closes behind the error box.
            QDialog::reject();
            throw;
        }
    }
    ProcessPendingEvents();
    accept();
}

// Calls QDialog::reject by its full name: the form's own reject calls this method, so a plain call
// would recurse without end.
void TNestMaterialForm::btnCancelClick() {
    ReleaseJobLevels2And3(jobSlots_, lockFiles_);
    QDialog::reject();
}

void TNestMaterialForm::reject() {
    RunGuarded([this] { btnCancelClick(); });
}

// For a visible dialog QDialog::closeEvent calls reject, which releases the levels again through
// btnCancelClick, so ReleaseJobLevels2And3 has to accept levels that are already free.
void TNestMaterialForm::closeEvent(QCloseEvent *event) {
    RunGuarded([this] { ReleaseJobLevels2And3(jobSlots_, lockFiles_); });
    QDialog::closeEvent(event);
}

} // namespace twk
