/*
 * Edits the default grade of each material type as text rows and hands the result back through the
 * public grade fields. The caller fills those fields after construction, and the first show turns
 * them into rows. Presets overwrite the rows alone, so the fields change only when OK has parsed
 * the rows successfully. OK and Cancel both begin by comparing the rows with the fields, which
 * must happen before done() empties the list.
 */
#include "mainwindow/ui/TfrmSetDefaultGrades.h"

#include "core/MaterialItemHelpers.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "nesting/SetDefaultGradesDialog.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/TValueListEditor.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace twk {

TfrmSetDefaultGrades::TfrmSetDefaultGrades(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                           QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot), job_(job) {
    setObjectName("frmSetDefaultGrades");
    setWindowTitle("Set Default Material Grade");
    SetBorderIcons(this, TBorderIcons::Close);
    setMinimumSize(620, 447);
    resize(620, 447);

    ValueListEditor1 = new TValueListEditor("Material Type", "Grade", this);
    ValueListEditor1->setObjectName("ValueListEditor1");
    ValueListEditor1->setColumnWidth(0, 288);
    ValueListEditor1->setColumnWidth(1, 103);

    btnMultiCertDefaults = new QPushButton("Load Multi-Cert Defaults", this);
    btnUSDefaults = new QPushButton("Load U.S. Defaults", this);
    btnCanadianDefaults = new QPushButton("Load Canadian Defaults", this);
    btnOk = new QPushButton("OK", this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnMultiCertDefaults);
    buttons->addWidget(btnUSDefaults);
    buttons->addWidget(btnCanadianDefaults);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ValueListEditor1, 1);
    layout->addLayout(buttons);

    connect(btnMultiCertDefaults, &QPushButton::clicked, this,
            Guarded([this] { LoadPreset(static_cast<int>(TGradePreset::MultiCertDefaults)); }));
    connect(btnUSDefaults, &QPushButton::clicked, this,
            Guarded([this] { LoadPreset(static_cast<int>(TGradePreset::USDefaults)); }));
    connect(btnCanadianDefaults, &QPushButton::clicked, this,
            Guarded([this] { LoadPreset(static_cast<int>(TGradePreset::CanadianDefaults)); }));
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    FormCreate();
}

void TfrmSetDefaultGrades::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
}

void TfrmSetDefaultGrades::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmSetDefaultGrades::FormShow() {
    // A later show event, such as after the window was hidden, must not refill the list, as that
    // would overwrite grades already typed.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The extra height is given only where the screen has room: 447 becomes 497 on a taller
    // screen, while a 480-pixel screen keeps 447.
    if (screen && screen->geometry().height() > 480)
        resize(width(), height() + 50);
    std::vector<std::string> keys;
    // Material types count from 1 but rows from 0, so type 1 lands in row 0 and the last type in
    // row DefaultGradeRowCount - 1.
    for (int type = 1; type <= DefaultGradeRowCount; ++type)
        keys.push_back(MaterialTypeDescription(type, true, true, false));
    ValueListEditor1->SetRows(keys, DefaultGradeRows(default_grade_prefix, default_grade, default_grade_suffix));
}

std::vector<std::string> TfrmSetDefaultGrades::RowValues() const {
    return ValueListEditor1->Values();
}

void TfrmSetDefaultGrades::SetRowValues(const std::vector<std::string> &values) {
    ValueListEditor1->SetValues(values);
}

void TfrmSetDefaultGrades::LoadPreset(int preset) {
    // Replaces the row texts only; Cancel can still drop a loaded preset because the public fields
    // keep the incoming grades.
    SetRowValues(GradePresetRows(static_cast<TGradePreset>(preset)));
}

bool TfrmSetDefaultGrades::GradesWereChanged() const {
    // The twk:: qualifier is required: inside the class the plain name finds this member, which
    // hides the namespace function.
    return twk::GradesWereChanged(RowValues(), default_grade_prefix, default_grade, default_grade_suffix);
}

void TfrmSetDefaultGrades::btnOkClick() {
    // Unchanged rows close the dialog without being parsed, without the system-wide question and
    // without writing anything.
    if (!GradesWereChanged()) {
        accept();
        return;
    }
    const std::vector<std::string> rows = RowValues();
    // Parsing works on copies, so a bad row leaves the public fields as they were and the dialog
    // open for correction.
    TDefaultGradePrefixList prefixes = default_grade_prefix;
    TDefaultGradeList grades = default_grade;
    TDefaultGradeSuffixList suffixes = default_grade_suffix;
    int badRow = -1;
    if (!ParseDefaultGradeRows(rows, prefixes, grades, suffixes, badRow)) {
        // badRow is a 0-based row index, while the message takes the material type: row 4 is
        // reported as type 5.
        ShowErrorBox(InvalidDefaultGradeMessage(rows[static_cast<std::size_t>(badRow)], badRow + 1));
        return;
    }
    TFormBusyGuard busy(this);
    default_grade_prefix = prefixes;
    default_grade = grades;
    default_grade_suffix = suffixes;
    const bool systemWide = AskYesNo(MakeGradesSystemWideQuestion);
    StoreDefaultGrades(dataRoot_, job_.Folder.Index, job_.Job.Index, systemWide, default_grade_prefix,
                       default_grade, default_grade_suffix);
    busy.Release();
    accept();
}

void TfrmSetDefaultGrades::btnCancelClick() {
    // Answering No keeps the dialog open with the edits intact; unchanged rows skip the question.
    if (GradesWereChanged() && !AskYesNo(DiscardGradeChangesQuestion))
        return;
    // The qualified call goes to the base class; a plain reject() would come back here through the
    // override below.
    QDialog::reject();
}

void TfrmSetDefaultGrades::reject() {
    RunGuarded([this] { btnCancelClick(); });
}

void TfrmSetDefaultGrades::FormClose() {
    ValueListEditor1->ClearRows();
}

void TfrmSetDefaultGrades::done(int result) {
    // accept() and QDialog::reject() both end here, so the rows are cleared on either way out,
    // after the result is set.
    QDialog::done(result);
    FormClose();
}

} // namespace twk
