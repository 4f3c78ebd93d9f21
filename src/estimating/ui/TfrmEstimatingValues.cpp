/*
 * Edits a job's estimating values on nested tabs of edits and tables. The constructor builds the
 * pages, and the first show starts a timer whose handler reads the stored record into OldValues
 * and puts it on screen as texts. Ok goes the other way: the control texts are converted into
 * NewValues, a conversion error is shown at its control, and a record that differs from OldValues
 * is written. Coats, table rows and weld sizes are numbered from 1 in the records and texts, while
 * the tables count from 0. Ok and Cancel share one flag that stops them from overlapping.
 */
#include "estimating/ui/TfrmEstimatingValues.h"

#include "core/Files.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace twk {
namespace {

// The hex escapes are single ANSI bytes, which is why this text is shown through Note and its
// AnsiToQString conversion. An escape absorbs the hex digits after it, so a following letter from
// a to f would need the literal to be split.
constexpr char CoatInstruction[] =
    "Although up to (5) coats may be specified, not all have to be used.  Whether this coat is actually in "
    "effect depends on whether you give the coat a reference name in the table below.  If the coat\x92s "
    "reference name is \x93N/A\x94 or if it is left blank, all of this coat\x92s other values (cost per "
    "gallon, "
    "coverage per gallon, etc.) will be ignored.";

// The order must follow the row numbers crName to crOverspray, because ControlTexts and
// SetControlTexts find the cells by those numbers and not by these captions.
const char *const CoatRowKeys[] = {
    "Coat Reference Name", "Cost per Gallon", "Expected Sq. Ft. Coverage per Gallon",
    "Approximate Sq. Ft. per Hour Application Rate", "Estimated Overspray Percentage"};

// Makes a word-wrapped label for explanatory text. The caller still has to add it to a layout; the
// parent alone does not position it.
QLabel *Note(const std::string &text, QWidget *parent) {
    auto *label = new QLabel(AnsiToQString(text), parent);
    label->setWordWrap(true);
    return label;
}

// Adds a caption and an edit side by side to the page's column and returns the edit for the caller
// to keep. The caption goes through QString's own conversion and not AnsiToQString, so it should
// stay plain ASCII. The stretch at the end of the row takes up spare width.
QLineEdit *LabelledEdit(const char *objectName, const char *caption, QWidget *page, QVBoxLayout *layout) {
    auto *edit = new QLineEdit(page);
    edit->setObjectName(objectName);
    auto *label = new QLabel(caption, page);
    label->setBuddy(edit);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit);
    row->addStretch(1);
    layout->addLayout(row);
    return edit;
}

// A list of fixed keys whose values alone can be edited.
QTableWidget *ValueList(const char *objectName, const QString &keyTitle, const QString &valueTitle,
                        const std::vector<std::string> &keys, QWidget *page) {
    // One row per key: column 0 holds the key and column 1 the value.
    auto *list = new QTableWidget(static_cast<int>(keys.size()), 2, page);
    list->setObjectName(objectName);
    list->setHorizontalHeaderLabels({keyTitle, valueTitle});
    list->verticalHeader()->hide();
    list->setColumnWidth(0, 330);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a plain click or on typing, with no double click needed. This affects
    // column 1, since the key cells lack the editable flag.
    list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (std::size_t row = 0; row < keys.size(); ++row) {
        auto *key = new QTableWidgetItem(AnsiToQString(keys[row]));
        // Enabled without the selectable and editable flags, so the key looks normal but can be
        // neither changed nor selected.
        key->setFlags(Qt::ItemIsEnabled);
        list->setItem(static_cast<int>(row), 0, key);
        // An empty item is placed in each value cell because SetCellText writes through an
        // existing item and skips a cell that has none.
        list->setItem(static_cast<int>(row), 1, new QTableWidgetItem);
    }
    return list;
}

// Takes a row number counted from 1, so row 1 reads table row 0, and looks in the value column. A
// cell without an item reads as an empty string.
std::string CellText(const QTableWidget *list, int row) {
    const QTableWidgetItem *item = list->item(row - 1, 1);
    return item ? QStringToAnsi(item->text()) : std::string();
}

// Counterpart of CellText with the same numbering from 1. The text is dropped if the cell has no
// item.
void SetCellText(QTableWidget *list, int row, const std::string &text) {
    if (QTableWidgetItem *item = list->item(row - 1, 1))
        item->setText(AnsiToQString(text));
}

std::string EditText(const QLineEdit *edit) {
    return QStringToAnsi(edit->text());
}

void SetEditText(QLineEdit *edit, const std::string &text) {
    edit->setText(AnsiToQString(text));
}

// A tab of its own with its contents in a column.
QVBoxLayout *AddEstimatingPage(QTabWidget *tabs, QWidget *&sheet, const char *name, const char *caption) {
    // Created without a parent because addTab gives it one. The pointer is also stored through the
    // reference, so once this returns the caller can use its own member as the parent of the
    // page's contents.
    sheet = new QWidget;
    sheet->setObjectName(name);
    tabs->addTab(sheet, caption);
    auto *layout = new QVBoxLayout(sheet);
    return layout;
}

// Builds the key column for both welding tables in size order. Size 1 lands at index 0, which
// matches the row - 1 step in CellText and SetCellText.
std::vector<std::string> FilletWeldKeys() {
    std::vector<std::string> keys;
    for (int size = 1; size <= FilletWeldSizeCount; ++size)
        keys.push_back(FilletWeldSizeKey(size));
    return keys;
}

} // namespace

// The pages are built before FormCreate runs, because FormCreate selects tabs through the page
// pointers they fill in. The values are not read here; that waits for the timer after the first
// show.
TfrmEstimatingValues::TfrmEstimatingValues(std::string dataRoot, const TFolderAndJobCombo &job,
                                           QWidget *owner)
    : QDialog(owner), dataRoot_(std::move(dataRoot)), job_(job) {
    setObjectName("frmEstimatingValues");
    setWindowTitle("Estimating Values");
    SetBorderIcons(this, TBorderIcons::None);
    resize(790, 590);

    pgctrlMain = new QTabWidget(this);
    pgctrlMain->setObjectName("pgctrlMain");
    BuildPaintPrimerPage();
    BuildCleaningPrepPage();
    BuildWeldingPage();
    BuildShopLaborPage();
    BuildFieldLaborPage();
    BuildShippingPage();

    btbtnOk = NewButton(this, "btbtnOk", "Ok");
    btbtnOk->setDefault(true);
    btbtnCancel = NewButton(this, "btbtnCancel", "Cancel", false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlMain, 1);
    layout->addWidget(NewButtonRow(this, {btbtnOk, btbtnCancel}));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);

    connect(btbtnOk, &QPushButton::clicked, this, Guarded([this] { btbtnOkClick(); }));
    connect(btbtnCancel, &QPushButton::clicked, this, Guarded([this] { btbtnCancelClick(); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    FormCreate();
}

// The spray labor page must be added before the coat pages: it takes tab index 0, which makes the
// index of a coat page equal to its coat number. ShowErrorPlace relies on that.
void TfrmEstimatingValues::BuildPaintPrimerPage() {
    auto *paintLayout = AddEstimatingPage(pgctrlMain, tsPaintPrimer, "tsPaintPrimer", "Paint / Primer");
    pgctrlPaintPrimer = new QTabWidget(tsPaintPrimer);
    pgctrlPaintPrimer->setObjectName("pgctrlPaintPrimer");
    paintLayout->addWidget(pgctrlPaintPrimer);
    auto *sprayLayout =
        AddEstimatingPage(pgctrlPaintPrimer, tsSprayLaborRate, "tsSprayLaborRate", "Spray Labor");
    sprayLayout->addWidget(
        Note("You may specify the cost of each spray-time labor hour.  This value applies to all "
             "coating operations whether paint or primer is being applied.",
             tsSprayLaborRate));
    lbledtSprayLabor =
        LabelledEdit("lbledtSprayLabor", "Each hour of spraying labor is assumed to cost: ", tsSprayLaborRate,
                     sprayLayout);
    sprayLayout->addWidget(
        Note("Note that although you may specify the labor cost of each spraying hour, there is "
             "no need to specify an estimated number of spraying hours.  That is because the "
             "number of spray hours will be automatically calculated based on information you "
             "supply on the Coat #1 through Coat #5 tabs.",
             tsSprayLaborRate));
    sprayLayout->addStretch(1);
    // These arrays of member addresses let one loop fill five separate members. Both need MaxCoats
    // entries, as the loop below indexes them up to MaxCoats - 1.
    QWidget **coatSheets[] = {&tsCoat1, &tsCoat2, &tsCoat3, &tsCoat4, &tsCoat5};
    QTableWidget **coatLists[] = {&ValueListEditorCoat1, &ValueListEditorCoat2, &ValueListEditorCoat3,
                                  &ValueListEditorCoat4, &ValueListEditorCoat5};
    const std::vector<std::string> coatKeys(std::begin(CoatRowKeys), std::end(CoatRowKeys));
    for (int coat = 1; coat <= MaxCoats; ++coat) {
        const std::string number = std::to_string(coat);
        // A reference to the member itself, such as tsCoat1 for coat 1. AddEstimatingPage assigns
        // the new page through it, and the lines after that call use it as a parent.
        QWidget *&sheet = *coatSheets[coat - 1];
        auto *layout = AddEstimatingPage(pgctrlPaintPrimer, sheet, ("tsCoat" + number).c_str(),
                                         ("Coat #" + number).c_str());
        layout->addWidget(Note(CoatInstruction, sheet));
        QTableWidget *&list = *coatLists[coat - 1];
        list = ValueList(("ValueListEditorCoat" + number).c_str(), "Coat Variable", "Coat Value", coatKeys,
                         sheet);
        layout->addWidget(list, 1);
    }
}

// Both cost edits sit directly on a main tab with no inner tabs, so ShowErrorPlace can reach them
// with its focusEdit helper.
void TfrmEstimatingValues::BuildCleaningPrepPage() {
    auto *cleaningLayout =
        AddEstimatingPage(pgctrlMain, tsCleaningAndPrep, "tsCleaningAndPrep", "Cleaning/Prep");
    cleaningLayout->addWidget(
        Note("You may specify the cost per square foot of cleaning and/or other prep work.  This "
             "is intended to be a cost in addition to the coating costs already specified under "
             "the Paint/Primer settings.",
             tsCleaningAndPrep));
    cleaningLayout->addWidget(
        Note("You are able to specify one value for carbon steel cleaning/prep costs and another "
             "for aluminum cleaning/prep costs.  Aluminum figures are usually specified as $0.00 "
             "unless powder-coating or anodizing is required.",
             tsCleaningAndPrep));
    cleaningLayout->addWidget(
        Note("Note that the cleaning/prep cost for stainless steel is assumed to always be $0.00, "
             "and you are thus not prompted for a stainless steel figure.",
             tsCleaningAndPrep));
    lbledtSteelCleaningPrepCost = LabelledEdit(
        "lbledtSteelCleaningPrepCost",
        "Approximate cleaning/prep cost per sq. ft. of steel:", tsCleaningAndPrep, cleaningLayout);
    lbledtAluminumCleaningPrepCost = LabelledEdit(
        "lbledtAluminumCleaningPrepCost",
        "Approximate cleaning/prep cost per sq. ft. of aluminum:", tsCleaningAndPrep, cleaningLayout);
    cleaningLayout->addStretch(1);
}

// Builds three inner tabs: lineal feet, electrode costs and electrode type. The two tables take
// their keys from the same function, so a given row stands for the same size in both and one loop
// over the sizes can serve them together.
void TfrmEstimatingValues::BuildWeldingPage() {
    auto *weldingLayout = AddEstimatingPage(pgctrlMain, tsWelding, "tsWelding", "Welding");
    pgctrlWelding = new QTabWidget(tsWelding);
    pgctrlWelding->setObjectName("pgctrlWelding");
    weldingLayout->addWidget(pgctrlWelding);
    auto *filletLayout =
        AddEstimatingPage(pgctrlWelding, tsWeldingLinealTotals, "tsWeldingLinealTotals", "Fillet Welds");
    filletLayout->addWidget(
        Note("Complete the table below to specify the approximate lineal feet required for each "
             "fillet weld size.  Decimal feet are expected rather than feet/inches/sixteenths.  "
             "You can leave any and all values at 0.00 if you wish. ",
             tsWeldingLinealTotals));
    ValueListEditorFilletWelds =
        ValueList("ValueListEditorFilletWelds", "Electrode Size", "Fillet Weld Lineal Feet", FilletWeldKeys(),
                  tsWeldingLinealTotals);
    filletLayout->addWidget(ValueListEditorFilletWelds, 1);
    auto *costLayout = AddEstimatingPage(pgctrlWelding, tsWeldingElectrodeCosts, "tsWeldingElectrodeCosts",
                                         "Electrode Costs");
    costLayout->addWidget(Note("Complete the table below to specify the cost per pound of each size welding "
                               "electrode.  You can leave any and all values at $0.00 if you wish.",
                               tsWeldingElectrodeCosts));
    ValueListEditorElectrodeCosts =
        ValueList("ValueListEditorElectrodeCosts", "Electrode Size", "Electrode Cost Per Pound",
                  FilletWeldKeys(), tsWeldingElectrodeCosts);
    costLayout->addWidget(ValueListEditorElectrodeCosts, 1);
    auto *typeLayout =
        AddEstimatingPage(pgctrlWelding, tsWeldingElectrodeType, "tsWeldingElectrodeType", "Electrode Type");
    typeLayout->addWidget(
        Note("All welding rods are usually assumed to be steel or stainless steel.  However, you "
             "can specify that they should be considered to be aluminum instead.",
             tsWeldingElectrodeType));
    rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel = new QRadioButton(
        "Welding Electrodes are Assumed to be Steel or Stainless Steel", tsWeldingElectrodeType);
    rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel->setObjectName(
        "rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel");
    // The two radio buttons share a parent, so Qt makes them exclusive. Checking this one gives a
    // definite choice before the record is loaded.
    rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel->setChecked(true);
    rbWeldingElectrodesAreAssumedToBeAluminum =
        new QRadioButton("Welding Electrodes are Assumed to be Aluminum", tsWeldingElectrodeType);
    rbWeldingElectrodesAreAssumedToBeAluminum->setObjectName("rbWeldingElectrodesAreAssumedToBeAluminum");
    typeLayout->addWidget(rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel);
    typeLayout->addWidget(rbWeldingElectrodesAreAssumedToBeAluminum);
    typeLayout->addStretch(1);
}

// The number typed here is kept as text until Ok; the edit has no validator, so bad input is found
// by the conversion in TransferGUIDataToDataStructures. The same goes for the field labor and
// shipping pages.
void TfrmEstimatingValues::BuildShopLaborPage() {
    auto *shopLayout = AddEstimatingPage(pgctrlMain, tsShopLabor, "tsShopLabor", "Shop Labor");
    shopLayout->addWidget(
        Note("You may specify the cost of each shop-time labor hour.  This is the cost to multiply "
             "by the number of total number of shop hours specified in the bill of material.",
             tsShopLabor));
    lbledtShopLabor = LabelledEdit("lbledtShopLabor",
                                   "Each hour of shop labor is assumed to cost: ", tsShopLabor, shopLayout);
    shopLayout->addStretch(1);
}

void TfrmEstimatingValues::BuildFieldLaborPage() {
    auto *fieldLayout = AddEstimatingPage(pgctrlMain, tsFieldLabor, "tsFieldLabor", "Field Labor");
    fieldLayout->addWidget(
        Note("You may specify the cost of each field-time labor hour.  This is for erection and/or "
             "installation, and it is the cost to multiply by the number of total number of field "
             "hours specified in the bill of material.",
             tsFieldLabor));
    lbledtFieldLabor = LabelledEdit(
        "lbledtFieldLabor", "Each hour of field labor is assumed to cost:", tsFieldLabor, fieldLayout);
    fieldLayout->addStretch(1);
}

void TfrmEstimatingValues::BuildShippingPage() {
    auto *shippingLayout = AddEstimatingPage(pgctrlMain, tsShipping, "tsShipping", "Shipping");
    shippingLayout->addWidget(
        Note("You may specify the approximate shipping cost per CWT to the job site.", tsShipping));
    lbledtShippingCost =
        LabelledEdit("lbledtShippingCost", "Shipping cost per CWT to job site:", tsShipping, shippingLayout);
    shippingLayout->addStretch(1);
}

// Resets the dialog's state and opens the first page at each tab level. It dereferences the tab
// widgets, so the pages must exist already.
void TfrmEstimatingValues::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    pgctrlMain->setCurrentWidget(tsPaintPrimer);
    pgctrlPaintPrimer->setCurrentWidget(tsSprayLaborRate);
    pgctrlWelding->setCurrentWidget(tsWeldingLinealTotals);
    ButtonClickIsAlreadyBeingProcessed = false;
    // Both records start cleared, so OldValues has defined contents before the timer handler reads
    // into it.
    ClearExtendedEstimatingValues(OldValues);
    ClearExtendedEstimatingValues(NewValues);
}

void TfrmEstimatingValues::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Starts the load on the first show and ignores later ones, so showing the dialog again does not
// overwrite the controls. The read itself runs from the event loop about 300 ms later.
void TfrmEstimatingValues::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    Timer1->setInterval(300);
    Timer1->start();
}

// Reads the job's record into OldValues and fills the controls from it. OldValues then stays as
// loaded and serves as the baseline that Ok compares against.
void TfrmEstimatingValues::Timer1Timer() {
    Timer1->stop();
    TFormBusyGuard busy(this);
    const TFolderAndJobCombo &job = job_;
    try {
        ReadExtendedEstimatingValues(dataRoot_, job.Folder.Index, job.Job.Index, OldValues);
    } catch (const TwkError &) {
        // A damaged file: the dialog shows cleared values and stays closable; only a
        // change is ever written over the file.
        LoadGUIWithExtendedEstimatingValues();
        busy.Release();
        // The controls are already loaded at this point, and the same error travels on to the
        // Guarded wrapper around the timer slot.
        throw;
    }
    LoadGUIWithExtendedEstimatingValues();
}

// Maps a coat number from 1 to MaxCoats to its table. Coat 1 is entry 0; a number outside the
// range makes at() throw std::out_of_range, since 0 - 1 becomes a huge unsigned index.
QTableWidget *TfrmEstimatingValues::CoatList(int coat) const {
    const std::array<QTableWidget *, MaxCoats> lists = {ValueListEditorCoat1, ValueListEditorCoat2,
                                                        ValueListEditorCoat3, ValueListEditorCoat4,
                                                        ValueListEditorCoat5};
    return lists.at(static_cast<std::size_t>(coat - 1));
}

// Collects the raw texts of the controls without checking them. The entries are stored under the
// same numbers from 1 that the cell helpers take, so Coats[2][crName] comes from the first table
// of the second coat page.
TEstimatingValuesTexts TfrmEstimatingValues::ControlTexts() const {
    TEstimatingValuesTexts texts;
    texts.SprayLabor = EditText(lbledtSprayLabor);
    for (int coat = 1; coat <= MaxCoats; ++coat)
        for (int row = crName; row <= crOverspray; ++row)
            texts.Coats[coat][row] = CellText(CoatList(coat), row);
    for (int size = 1; size <= FilletWeldSizeCount; ++size) {
        texts.FilletWelds[size] = CellText(ValueListEditorFilletWelds, size);
        texts.ElectrodeCosts[size] = CellText(ValueListEditorElectrodeCosts, size);
    }
    texts.AluminumElectrodes = rbWeldingElectrodesAreAssumedToBeAluminum->isChecked();
    texts.SteelElectrodes = rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel->isChecked();
    texts.SteelCleaningPrepCost = EditText(lbledtSteelCleaningPrepCost);
    texts.AluminumCleaningPrepCost = EditText(lbledtAluminumCleaningPrepCost);
    texts.ShopLabor = EditText(lbledtShopLabor);
    texts.FieldLabor = EditText(lbledtFieldLabor);
    texts.ShippingCost = EditText(lbledtShippingCost);
    return texts;
}

// The reverse of ControlTexts; a value added to one has to be added to the other, or it would be
// shown but not collected, or collected but not shown.
void TfrmEstimatingValues::SetControlTexts(const TEstimatingValuesTexts &texts) {
    SetEditText(lbledtSprayLabor, texts.SprayLabor);
    for (int coat = 1; coat <= MaxCoats; ++coat)
        for (int row = crName; row <= crOverspray; ++row)
            SetCellText(CoatList(coat), row, texts.Coats[coat][row]);
    for (int size = 1; size <= FilletWeldSizeCount; ++size) {
        SetCellText(ValueListEditorFilletWelds, size, texts.FilletWelds[size]);
        SetCellText(ValueListEditorElectrodeCosts, size, texts.ElectrodeCosts[size]);
    }
    // The choice is made by checking the wanted button, which unchecks the other. Unchecking would
    // not work, because Qt keeps the checked button of an exclusive set checked. SteelElectrodes
    // is not consulted: a false AluminumElectrodes means steel.
    if (texts.AluminumElectrodes)
        rbWeldingElectrodesAreAssumedToBeAluminum->setChecked(true);
    else
        rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel->setChecked(true);
    SetEditText(lbledtSteelCleaningPrepCost, texts.SteelCleaningPrepCost);
    SetEditText(lbledtAluminumCleaningPrepCost, texts.AluminumCleaningPrepCost);
    SetEditText(lbledtShopLabor, texts.ShopLabor);
    SetEditText(lbledtFieldLabor, texts.FieldLabor);
    SetEditText(lbledtShippingCost, texts.ShippingCost);
}

void TfrmEstimatingValues::LoadGUIWithExtendedEstimatingValues() {
    SetControlTexts(EstimatingValuesToTexts(OldValues));
}

// Converts the control texts into newValues and passes the result code out through Error, where 0
// means success. On failure the offending control already has the focus when this returns, so the
// caller has just the message left to show.
void TfrmEstimatingValues::TransferGUIDataToDataStructures(extended_estimating_record &newValues,
                                                           int &Error) {
    const TEstimatingValuesError error = TransferEstimatingValuesTexts(ControlTexts(), OldValues, newValues);
    Error = error.Code;
    if (error.Code != 0)
        ShowErrorPlace(error);
}

// Brings up the page that holds the failing control, outer tab first and then the inner one, and
// moves the focus there. A control kind added to the enum needs its own case here to be located.
void TfrmEstimatingValues::ShowErrorPlace(const TEstimatingValuesError &error) {
    using C = TEstimatingValuesControl;
    // Rows in an error count from 1: row 4 makes table row 3 current, in the value column.
    const auto focusList = [](QTableWidget *list, int row) {
        list->setCurrentCell(row - 1, 1);
        list->setFocus();
    };
    // Suits edits that lie directly on a main tab. The spray labor edit is handled separately
    // because its page is nested one level deeper.
    const auto focusEdit = [this](QWidget *sheet, QLineEdit *edit) {
        pgctrlMain->setCurrentWidget(sheet);
        edit->setFocus();
    };
    switch (error.Control) {
    case C::SprayLabor:
        pgctrlMain->setCurrentWidget(tsPaintPrimer);
        pgctrlPaintPrimer->setCurrentWidget(tsSprayLaborRate);
        lbledtSprayLabor->setFocus();
        break;
    case C::Coat:
        pgctrlMain->setCurrentWidget(tsPaintPrimer);
        pgctrlPaintPrimer->setCurrentIndex(error.Coat); // the spray labour page comes first
        focusList(CoatList(error.Coat), error.Row);
        break;
    case C::FilletWelds:
        pgctrlMain->setCurrentWidget(tsWelding);
        pgctrlWelding->setCurrentWidget(tsWeldingLinealTotals);
        focusList(ValueListEditorFilletWelds, error.Row);
        break;
    case C::ElectrodeCosts:
        pgctrlMain->setCurrentWidget(tsWelding);
        pgctrlWelding->setCurrentWidget(tsWeldingElectrodeCosts);
        focusList(ValueListEditorElectrodeCosts, error.Row);
        break;
    case C::SteelCleaningPrepCost:
        focusEdit(tsCleaningAndPrep, lbledtSteelCleaningPrepCost);
        break;
    case C::AluminumCleaningPrepCost:
        focusEdit(tsCleaningAndPrep, lbledtAluminumCleaningPrepCost);
        break;
    case C::ShopLabor:
        focusEdit(tsShopLabor, lbledtShopLabor);
        break;
    case C::FieldLabor:
        focusEdit(tsFieldLabor, lbledtFieldLabor);
        break;
    case C::ShippingCost:
        focusEdit(tsShipping, lbledtShippingCost);
        break;
    case C::None:
        break;
    }
}

// Converts, compares, saves if needed and then accepts. Each failure returns before accept, which
// leaves the dialog open with the user's input still in the controls.
void TfrmEstimatingValues::btbtnOkClick() {
    if (ButtonClickIsAlreadyBeingProcessed)
        return;
    ButtonClickIsAlreadyBeingProcessed = true;
    btbtnOk->setEnabled(false);
    // Restores the button and the flag on every way out, including the early returns and an
    // exception. Without it a rejected input would leave both Ok and Cancel unresponsive.
    const TScopeExit finally([this] {
        btbtnOk->setEnabled(true);
        ButtonClickIsAlreadyBeingProcessed = false;
    });

    // Starting from the loaded record means that a field the conversion does not set keeps its
    // loaded value.
    NewValues = OldValues;
    int error = 0;
    TransferGUIDataToDataStructures(NewValues, error);
    if (error != 0) {
        ShowErrorBox(EstimatingValuesErrorMessage(error));
        return;
    }
    // When nothing differs, there is no question and no write, and the dialog simply accepts.
    if (ExtendedEstimatingValuesDiffer(OldValues, NewValues)) {
        TFormBusyGuard busy(this);
        // The answer does not decide whether to save. The job's values are written after either
        // answer, which is merely passed along as a flag.
        const bool asDefault = AskYesNo(SaveEstimatingValuesAsDefaultsQuestion);
        const TFolderAndJobCombo &job = job_;
        try {
            WriteExtendedEstimatingValues(dataRoot_, job.Folder.Index, job.Job.Index, NewValues, asDefault);
        } catch (const TwkError &failure) {
            // The old file is still in place; the user may try again or cancel.
            busy.Release();
            ShowErrorBox(failure.message());
            return;
        }
    }
    accept();
}

// Asks for confirmation before closing. The flag shared with Ok makes a second request harmless
// while either handler is still running, for instance while its question is on screen. If the
// answer is no, the button and flag are restored and the dialog stays open.
void TfrmEstimatingValues::btbtnCancelClick() {
    if (ButtonClickIsAlreadyBeingProcessed)
        return;
    ButtonClickIsAlreadyBeingProcessed = true;
    btbtnCancel->setEnabled(false);
    if (AskYesNo(CancelEstimatingValuesQuestion)) {
        ButtonClickIsAlreadyBeingProcessed = false;
        btbtnCancel->setEnabled(true);
        // The call names the base class because the override below leads back to this handler and
        // would ask the question again.
        QDialog::reject();
        return;
    }
    btbtnCancel->setEnabled(true);
    ButtonClickIsAlreadyBeingProcessed = false;
}

// Escape and a close request to a visible QDialog both end up here, so they get the same
// confirmation question as the Cancel button.
void TfrmEstimatingValues::reject() {
    RunGuarded([this] { btbtnCancelClick(); });
}

// Stops a load still waiting on the timer, which matters if the dialog closes within the first 300
// ms, and blanks the value column of the seven tables. The keys, the edits and the two records are
// left as they are. Rows count from 0 here because the tables are addressed directly.
void TfrmEstimatingValues::FormClose() {
    Timer1->stop();
    for (QTableWidget *list :
         {ValueListEditorCoat1, ValueListEditorCoat2, ValueListEditorCoat3, ValueListEditorCoat4,
          ValueListEditorCoat5, ValueListEditorFilletWelds, ValueListEditorElectrodeCosts})
        for (int row = 0; row < list->rowCount(); ++row)
            if (QTableWidgetItem *item = list->item(row, 1))
                item->setText(QString());
}

// Both accept and QDialog::reject finish through this virtual method, so the cleanup follows
// either result. It comes after the base call, when the result is set and the dialog hidden, and
// after Ok has collected the texts that FormClose blanks.
void TfrmEstimatingValues::done(int result) {
    QDialog::done(result);
    FormClose();
}

} // namespace twk
