/*
 * Shows a three-row table of default grades for plate, checkered plate and bar grating, which can
 * be typed over or filled from one of three presets. The caller sets the public prefix, grade and
 * suffix lists before the first show, and they are joined into one text per row. Presets change
 * only the table; the lists change when OK finds the rows acceptable. Every close ends in done(),
 * which empties the table.
 */
#include "nesting/ui/TfrmSetDefaultGradesForPlateNestingStocks.h"

#include "core/MaterialItemHelpers.h"
#include "core/ui/DialogKit.h"
#include "nesting/PlateNestingValuesEditing.h"
#include "nesting/SetDefaultGradesDialog.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/TValueListEditor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

namespace {

// This order is the row order of the table. FormShow and LoadPreset both walk it, so the preset
// values land on the matching rows. The values also index the default grade lists.
constexpr int kPlateTypes[] = {mtPlate, mtCheckeredPlate, mtBarGrating};

} // namespace

TfrmSetDefaultGradesForPlateNestingStocks::TfrmSetDefaultGradesForPlateNestingStocks(QWidget *owner)
    : QDialog(owner) {
    setObjectName("frmSetDefaultGradesForPlateNestingStocks");
    setWindowTitle("Set Default Material Grades for Plate-Nesting Stocks");
    SetBorderIcons(this, TBorderIcons::None);
    setFixedSize(604, 191);
    ValueListEditor1 = new TValueListEditor("Material Type", "Grade", this);
    ValueListEditor1->setObjectName("ValueListEditor1");
    ValueListEditor1->setColumnWidth(0, 288);
    ValueListEditor1->setColumnWidth(1, 95);
    btnLoadMultiCertDefaults = NewButton(this, "btnLoadMultiCertDefaults", "Load Multi-Cert Defaults");
    btnLoadUSDefaults = NewButton(this, "btnLoadUSDefaults", "Load U.S. Defaults");
    btnLoadCanadianDefaults = NewButton(this, "btnLoadCanadianDefaults", "Load Canadian Defaults");
    btbtnOk = NewButton(this, "btbtnOk", "OK");
    btbtnOk->setDefault(true);
    btbtnCancel = NewButton(this, "btbtnCancel", "Cancel");
    auto *presets = new QVBoxLayout;
    presets->addWidget(btnLoadMultiCertDefaults);
    presets->addWidget(btnLoadUSDefaults);
    presets->addWidget(btnLoadCanadianDefaults);
    presets->addStretch();
    presets->addWidget(NewButtonRow(this, {btbtnOk, btbtnCancel}));
    auto *form = new QHBoxLayout(this);
    form->addWidget(ValueListEditor1, 1);
    form->addLayout(presets);
    connect(btnLoadMultiCertDefaults, &QPushButton::clicked, this,
            Guarded([this] { btnLoadMultiCertDefaultsClick(); }));
    connect(btnLoadUSDefaults, &QPushButton::clicked, this, Guarded([this] { btnLoadUSDefaultsClick(); }));
    connect(btnLoadCanadianDefaults, &QPushButton::clicked, this,
            Guarded([this] { btnLoadCanadianDefaultsClick(); }));
    connect(btbtnOk, &QPushButton::clicked, this, Guarded([this] { btbtnOkClick(); }));
    connect(btbtnCancel, &QPushButton::clicked, this, Guarded([this] { btbtnCancelClick(); }));
    FormCreate();
}

// The item properties are made with plain new and given no parent, so the form deletes them
// itself.
TfrmSetDefaultGradesForPlateNestingStocks::~TfrmSetDefaultGradesForPlateNestingStocks() {
    delete SharedItemProp;
}

void TfrmSetDefaultGradesForPlateNestingStocks::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
}

void TfrmSetDefaultGradesForPlateNestingStocks::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Loads the table on the first show only, so showing the dialog again does not replace what is in
// it. The lists must therefore be filled in before that show.
void TfrmSetDefaultGradesForPlateNestingStocks::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    ValueListEditor1->ClearRows();
    std::vector<std::string> keys, values;
    for (int type : kPlateTypes) {
        keys.push_back(MaterialTypeDescription(type, true, true, false));
        values.push_back(
            DefaultGradeText(default_grade_prefix[type], default_grade[type], default_grade_suffix[type]));
    }
    // Deleting a null pointer does nothing, so this also holds for the first load. One property
    // object serves the three rows and leaves them open to typing.
    delete SharedItemProp;
    SharedItemProp = new TValueListItemProp{};
    SharedItemProp->ReadOnly = false;
    ValueListEditor1->SetRows(keys, values, *SharedItemProp);
}

// Takes the preset as an int and casts it back, so pass only TGradePreset values. It replaces the
// text in the rows and leaves the stored lists alone, so Cancel still drops a loaded preset.
void TfrmSetDefaultGradesForPlateNestingStocks::LoadPreset(int preset) {
    std::vector<std::string> values;
    for (int type : kPlateTypes)
        values.push_back(GradePresetText(static_cast<TGradePreset>(preset), type));
    // Painting is held back while the values change, then put back to its earlier state, not
    // simply switched on, in case it was already off.
    const bool updates = ValueListEditor1->updatesEnabled();
    ValueListEditor1->setUpdatesEnabled(false);
    ValueListEditor1->SetValues(values);
    ValueListEditor1->setUpdatesEnabled(updates);
}

void TfrmSetDefaultGradesForPlateNestingStocks::btnLoadUSDefaultsClick() {
    LoadPreset(static_cast<int>(TGradePreset::USDefaults));
}

void TfrmSetDefaultGradesForPlateNestingStocks::btnLoadMultiCertDefaultsClick() {
    LoadPreset(static_cast<int>(TGradePreset::MultiCertDefaults));
}

void TfrmSetDefaultGradesForPlateNestingStocks::btnLoadCanadianDefaultsClick() {
    LoadPreset(static_cast<int>(TGradePreset::CanadianDefaults));
}

void TfrmSetDefaultGradesForPlateNestingStocks::btbtnOkClick() {
    // The check works on a copy. The three lists are replaced together, and only after an empty
    // refusal text, so a refused row cannot leave a new prefix beside an old grade.
    TDefaultGrades grades{default_grade_prefix, default_grade, default_grade_suffix};
    const std::string refusal = TakePlateDefaultGrades(ValueListEditor1->Values(), grades);
    if (refusal.empty()) {
        default_grade_prefix = grades.Prefixes;
        default_grade = grades.Grades;
        default_grade_suffix = grades.Suffixes;
    } else {
        ShowErrorBox(refusal);
    }
    accept();
}

// The class name matters here: the form's own reject() calls this method, so a plain reject()
// would call itself without end.
void TfrmSetDefaultGradesForPlateNestingStocks::btbtnCancelClick() {
    QDialog::reject();
}

void TfrmSetDefaultGradesForPlateNestingStocks::FormClose() {
    ValueListEditor1->ClearRows();
}

// accept() and QDialog::reject() both come through here, so the rows are cleared whichever way the
// dialog closes. Anything needed from the table must be read earlier, as btbtnOkClick does before
// it calls accept().
void TfrmSetDefaultGradesForPlateNestingStocks::done(int result) {
    RunGuarded([this] { FormClose(); });
    QDialog::done(result);
}

} // namespace twk
