/*
 * Shows and edits the settings for stock sources and for what goes back into in-house inventory.
 * The constructor builds and wires the controls, while the decisions are left to a
 * TInventorySettingsState made on first use from the form's fields. Most handlers pass the user's
 * action to that state and then call ShowState, which redraws the controls from it and copies the
 * settings back to the fields. The fields must therefore be set before the form is shown, and hold
 * the current settings when it closes.
 */
#include "nesting/ui/TInventoryForm.h"

#include "core/Version.h"
#include "core/CommandTexts.h"
#include "nesting/ui/FixedLayout.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>

namespace twk {

namespace {

// Returns the control it was given, so a control can be placed, labelled and assigned in one
// expression.
template <typename T> T *WithText(T *control, const char *text) {
    control->setText(text);
    return control;
}

// The first text, the caption, is blank here because SelectInventoryFile fills it in on a copy for
// each use.
const TOpenJobDialogTexts StockListDialogTexts = {
    "",
    "Select",
    "Stock lists are always contained in the \"Inventory / Prices\" Folder, so there is no need to select a Folder "
    "below.",
    "Choose an existing job to use as the source of stocks.  Double clicking a name below is the fastest way to do "
    "this.",
    "Stock List:",
};

// Limits the job dialog to existing jobs, starting in the inventory folder; only the job level
// differs between the two stock sources.
TOpenJobDialogSpecs StockListDialogSpecs(int jobLevel) {
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = InventoryPricesFolder;
    specs.JobLevel = jobLevel;
    specs.MustOpenExistingJob = true;
    specs.StartInInventoryFolder = true;
    specs.MustSelectFeetInchesOrJustInchesJob = true;
    return specs;
}

} // namespace

TInventoryForm::TInventoryForm(TJobSlots &jobSlots, QWidget *owner) : QDialog(owner), jobSlots_(jobSlots) {
    setObjectName("InventoryForm");
    setWindowTitle("Inventory Settings");
    // No border icons.
    SetBorderIcons(this, TBorderIcons::None);
    setFixedSize(576, 399);

    // The content has the same size as the dialog, so the two pairs of numbers must change
    // together.
    QWidget *content = FixedScrollBox(this, ScrollBox1, 576, 399);

    // Positions are counted by hand. This group ends at 8 + 56 = 64, the next starts at 70 and
    // ends at 126, and the third starts at 132 and ends at 342, above the buttons at 356. Making
    // one taller means moving everything below it.
    grpbxInHouseInventorySource = Place<QGroupBox>(content, "grpbxInHouseInventorySource", 8, 8, 560, 56);
    grpbxInHouseInventorySource->setTitle("In-House Inventory Source");
    Label1 = WithText(Place<QLabel>(grpbxInHouseInventorySource, "Label1", 12, 24, 100, 20), "Current Source:");
    lblInHouseSource = Place<QLabel>(grpbxInHouseInventorySource, "lblInHouseSource", 116, 24, 340, 20);
    btnSelectInHouseInventorySource =
        WithText(Place<QPushButton>(grpbxInHouseInventorySource, "btnSelectInHouseInventorySource", 468, 20, 80, 28),
                 "Select");

    grpbxSupplierStockSource = Place<QGroupBox>(content, "grpbxSupplierStockSource", 8, 70, 560, 56);
    grpbxSupplierStockSource->setTitle("Supplier Stock Source");
    Label2 = WithText(Place<QLabel>(grpbxSupplierStockSource, "Label2", 12, 24, 100, 20), "Current Source:");
    lblSupplierStockSource = Place<QLabel>(grpbxSupplierStockSource, "lblSupplierStockSource", 116, 24, 340, 20);
    btnSelectSupplierStockSource =
        WithText(Place<QPushButton>(grpbxSupplierStockSource, "btnSelectSupplierStockSource", 468, 20, 80, 28),
                 "Select");

    grpbxInventoryUpdateOptions = Place<QGroupBox>(content, "grpbxInventoryUpdateOptions", 8, 132, 560, 210);
    grpbxInventoryUpdateOptions->setTitle("Inventory Update Options");
    cbRemoveInHouseStocks =
        WithText(Place<QCheckBox>(grpbxInventoryUpdateOptions, "cbRemoveInHouseStocks", 12, 24, 530, 22),
                 "Remove Stocks from In-House Inventory as they are used.");
    rbNoDrops = WithText(Place<QRadioButton>(grpbxInventoryUpdateOptions, "rbNoDrops", 32, 56, 510, 22),
                         "No drops are added back to in-house inventory.");
    rbInHouseDropsOnly =
        WithText(Place<QRadioButton>(grpbxInventoryUpdateOptions, "rbInHouseDropsOnly", 32, 82, 510, 22),
                 "In-house inventory receives only drops that result from cutting in-house stocks.");
    rbInHouseAndSupplierDrops =
        WithText(Place<QRadioButton>(grpbxInventoryUpdateOptions, "rbInHouseAndSupplierDrops", 32, 108, 510, 22),
                 "In-house inventory receives drops from both in-house and supplier stocks.");
    lblMinDropLengthMainCaption =
        WithText(Place<QLabel>(grpbxInventoryUpdateOptions, "lblMinDropLengthMainCaption", 32, 148, 260, 20),
                 "Minimum length to add back to inventory:");
    seMinDropLengthToAddBack =
        Place<QSpinBox>(grpbxInventoryUpdateOptions, "seMinDropLengthToAddBack", 296, 144, 50, 26);
    // The spin box clamps whatever it is given to 1..10 feet. The starting value of 5 runs no
    // handler, as the signals are connected further down.
    seMinDropLengthToAddBack->setRange(1, 10);
    seMinDropLengthToAddBack->setValue(5);
    lblMinDropLengthFeetCaption =
        WithText(Place<QLabel>(grpbxInventoryUpdateOptions, "lblMinDropLengthFeetCaption", 352, 148, 60, 20), "Feet");
    // All three can be unchecked at once (the removal box unchecked).
    addBackGroup_ = new QButtonGroup(this);
    addBackGroup_->setExclusive(false);
    for (QRadioButton *button : {rbNoDrops, rbInHouseDropsOnly, rbInHouseAndSupplierDrops}) {
        // Auto-exclusion has to go as well as the group's own, because radio buttons sharing a
        // parent exclude each other by default. Keeping at most one checked is left to ShowState.
        button->setAutoExclusive(false);
        addBackGroup_->addButton(button);
    }

    btnOk = WithText(Place<QPushButton>(content, "btnOk", 356, 356, 100, 30), "OK");
    btnOk->setDefault(true);
    BitBtn1 = WithText(Place<QPushButton>(content, "BitBtn1", 468, 356, 100, 30), "Cancel");

    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    // toggled also fires when the program sets the box, so the flag lets only changes made outside
    // ShowState reach the handler.
    connect(cbRemoveInHouseStocks, &QCheckBox::toggled, this, Guarded([this] {
                if (!showingState_)
                    cbRemoveInHouseStocksClick();
            }));
    // A radio button runs its handler when it becomes checked (by the user or by the
    // program); clicking the checked one leaves it checked.
    const auto connectRadio = [this](QRadioButton *button, void (TInventoryForm::*handler)()) {
        connect(button, &QRadioButton::toggled, this, Guarded([this, button, handler](bool checked) {
                    if (showingState_)
                        return;
                    if (!checked) {
                        // Without exclusion, a click on the checked button unchecks it. It is
                        // checked again with its signals blocked, as otherwise the repair would
                        // run the handler as if a new choice had been made.
                        const QSignalBlocker block(button);
                        button->setChecked(true);
                        return;
                    }
                    (this->*handler)();
                }));
    };
    connectRadio(rbNoDrops, &TInventoryForm::rbNoDropsClick);
    connectRadio(rbInHouseDropsOnly, &TInventoryForm::rbInHouseDropsOnlyClick);
    connectRadio(rbInHouseAndSupplierDrops, &TInventoryForm::rbInHouseAndSupplierDropsClick);
    connect(seMinDropLengthToAddBack, &QSpinBox::valueChanged, this, Guarded([this] {
                if (!showingState_)
                    seMinDropLengthToAddBackChange();
            }));
    connect(btnSelectInHouseInventorySource, &QPushButton::clicked, this,
            Guarded([this] { btnSelectInHouseInventorySourceClick(); }));
    connect(btnSelectSupplierStockSource, &QPushButton::clicked, this,
            Guarded([this] { btnSelectSupplierStockSourceClick(); }));
    // Comes last, when all controls exist and are connected.
    FormCreate();
}

// Cancel starts out false and only the cancel path sets it, so a form closed with OK leaves it
// false.
void TInventoryForm::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    Cancel = false;
}

// Builds the state at the first call, copying the settings fields as they are at that moment.
// Fields changed by a caller after that are not picked up, and the next ShowState overwrites them,
// so they must be set before the form is shown or any method that uses the state is called.
TInventorySettingsState &TInventoryForm::State() {
    if (!state_)
        state_.emplace(
            TInventorySettings{InventorySource, RemoveInHouseStocks,
                               RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource,
                               InventoryAddBackMode, MinDropLengthToAddBack},
            jobSlots_);
    return *state_;
}

void TInventoryForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Qt calls showEvent from its event loop, so FormShow runs under the guard like the connected
    // handlers.
    RunGuarded([this] { FormShow(); });
}

void TInventoryForm::FormShow() {
    // A dialog can receive several show events; only the first may initialise, or a later one
    // would run the state's own FormShow again over the user's choices.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    State().FormShow();
    ShowState();
}

// The last mode leaves the switch by break, so the function has a return on every path, even for a
// value outside the enum.
QRadioButton *TInventoryForm::AddBackButton(TInventoryAddBackMode mode) const {
    switch (mode) {
    case TInventoryAddBackMode::NoDrops:
        return rbNoDrops;
    case TInventoryAddBackMode::InHouseDropsOnly:
        return rbInHouseDropsOnly;
    case TInventoryAddBackMode::InHouseAndSupplierDrops:
        break;
    }
    return rbInHouseAndSupplierDrops;
}

// Redraws every control from the state and then copies the settings to the form's fields. It is
// the one place where the controls' enabled and checked states follow the settings, so a handler
// that may affect other controls must end with it.
void TInventoryForm::ShowState() {
    TInventorySettingsState &state = State();
    // Setting a check or a value below emits signals at once. While this is true the connected
    // handlers return early, so the redraw does not feed back into the state.
    showingState_ = true;
    lblInHouseSource->setText(AnsiToQString(state.InHouseSourceText));
    lblSupplierStockSource->setText(AnsiToQString(state.SupplierStockSourceText));
    cbRemoveInHouseStocks->setEnabled(state.RemoveBoxEnabled);
    cbRemoveInHouseStocks->setChecked(state.RemoveBoxChecked);
    btnSelectInHouseInventorySource->setEnabled(state.SelectInHouseEnabled);
    btnSelectSupplierStockSource->setEnabled(state.SelectSupplierEnabled);
    for (TInventoryAddBackMode mode : {TInventoryAddBackMode::NoDrops, TInventoryAddBackMode::InHouseDropsOnly,
                                       TInventoryAddBackMode::InHouseAndSupplierDrops}) {
        QRadioButton *button = AddBackButton(mode);
        // The mode's enum value is the index into AddBackEnabled, so the two must keep the same
        // order.
        button->setEnabled(state.AddBackEnabled[static_cast<std::size_t>(mode)]);
        // At most one button matches the checked mode; the others are unchecked here, which does
        // the work of the exclusion switched off in the constructor. When no mode is checked, all
        // three end up clear.
        button->setChecked(state.CheckedAddBackMode == mode);
    }
    for (QWidget *control : std::initializer_list<QWidget *>{lblMinDropLengthMainCaption, seMinDropLengthToAddBack,
                                                             lblMinDropLengthFeetCaption})
        control->setEnabled(state.MinDropLengthControlsEnabled);
    seMinDropLengthToAddBack->setValue(state.Settings.MinDropLengthToAddBack);
    // The fields take the state's values, not the controls', so they follow any setting the state
    // itself has adjusted.
    RemoveInHouseStocks = state.Settings.RemoveInHouseStocks;
    RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource =
        state.Settings.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource;
    InventoryAddBackMode = state.Settings.InventoryAddBackMode;
    MinDropLengthToAddBack = state.Settings.MinDropLengthToAddBack;
    showingState_ = false;
}

// The box has already changed when this runs, so its new check is passed to the state, which works
// out what that means for the add-back buttons and the length controls.
void TInventoryForm::cbRemoveInHouseStocksClick() {
    State().cbRemoveInHouseStocksClick(cbRemoveInHouseStocks->isChecked());
    ShowState();
}

// The state takes the choice first and the redraw then clears the button chosen before. The two
// handlers below work the same way with their own modes.
void TInventoryForm::rbNoDropsClick() {
    State().CheckAddBackMode(TInventoryAddBackMode::NoDrops);
    ShowState();
}

void TInventoryForm::rbInHouseDropsOnlyClick() {
    State().CheckAddBackMode(TInventoryAddBackMode::InHouseDropsOnly);
    ShowState();
}

void TInventoryForm::rbInHouseAndSupplierDropsClick() {
    State().CheckAddBackMode(TInventoryAddBackMode::InHouseAndSupplierDrops);
    ShowState();
}

// Copies just the length back and does not redraw, so the spin box is left alone while the user is
// typing or stepping in it.
void TInventoryForm::seMinDropLengthToAddBackChange() {
    State().seMinDropLengthToAddBackChange(seMinDropLengthToAddBack->value());
    MinDropLengthToAddBack = State().Settings.MinDropLengthToAddBack;
}

// This and the three methods after it forward to the state and redraw, so a direct call leaves
// controls and fields in step with it.
void TInventoryForm::EnableInventoryAddBackButtons(TInventorySource source) {
    State().EnableInventoryAddBackButtons(source);
    ShowState();
}

void TInventoryForm::DisableInventoryAddBackButtons() {
    State().DisableInventoryAddBackButtons();
    ShowState();
}

void TInventoryForm::EnableMinDropLengthControls(TInventoryAddBackMode mode) {
    State().EnableMinDropLengthControls(mode);
    ShowState();
}

void TInventoryForm::DisableMinDropLengthControls() {
    State().DisableMinDropLengthControls();
    ShowState();
}

// JobNumber is passed on as the job level of the dialog. Canceled is set on every normal return
// and is true when no job was chosen.
void TInventoryForm::SelectInventoryFile(const std::string &TitleBarCaption, int JobNumber, bool &Canceled) {
    TOpenJobDialogTexts texts = StockListDialogTexts;
    // The texts hold only a pointer into TitleBarCaption, so that string has to live until
    // ChooseJob returns; it does, as the caller's argument.
    texts.Caption = TitleBarCaption.c_str();
    TOpenJobDialogSpecs specs = StockListDialogSpecs(JobNumber);
    Canceled = !ChooseJob(this, texts, specs);
}

void TInventoryForm::btnSelectInHouseInventorySourceClick() {
    // Starts as true, so the source counts as selected only once SelectInventoryFile has said so.
    // A cancelled choice leaves the state and the display untouched.
    bool canceled = true;
    SelectInventoryFile("Select In-House Inventory Source", 2, canceled);
    if (!canceled) {
        State().InHouseSourceSelected();
        ShowState();
    }
}

void TInventoryForm::btnSelectSupplierStockSourceClick() {
    bool canceled = true;
    // The level for the supplier stock comes from the state, whereas the in-house source is fixed
    // at 2.
    SelectInventoryFile("Select Supplier Stock Source", State().SupplierStockLevel(), canceled);
    if (!canceled) {
        State().SupplierStockSourceSelected();
        ShowState();
    }
}

void TInventoryForm::btnOkClick() {
    // Nothing needs saving here, because the fields were brought up to date after each change.
    accept();
}

void TInventoryForm::BitBtn1Click() {
    Cancel = true;
    // Calls the base class by name: the reject of this class leads back here, and a virtual call
    // would recurse without end.
    QDialog::reject();
}

// Qt calls reject for the Esc key and for closing the window. Sending it through the button's
// handler sets Cancel on those ways out too.
void TInventoryForm::reject() {
    BitBtn1Click();
}

} // namespace twk
