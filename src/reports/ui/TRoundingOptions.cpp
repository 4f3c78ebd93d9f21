/*
 * Edits the decimal places and rounding action of a printout on a copy. ShowRoundingOptions loads
 * the values into the dialog's public fields, and showing the dialog moves them into the widgets.
 * Ok reads the widgets back into the fields and accepts, after which the caller's settings are
 * updated; on Cancel they are not touched.
 */
#include "reports/ui/TRoundingOptions.h"

#include "core/PrintoutSettings.h"
#include "core/ui/DialogKit.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace twk {

TRoundingOptions::TRoundingOptions(QWidget *owner) : QDialog(owner) {
    setObjectName("RoundingOptions");
    setWindowTitle("Rounding Options");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("Decimal Places To Round To", this);
    seDecimalPlaces = new QSpinBox(this);
    seDecimalPlaces->setObjectName("seDecimalPlaces");
    // The spin box clamps to this range, so a stored value of 3 would show as 2 and be saved as 2
    // on Ok.
    seDecimalPlaces->setRange(0, 2);
    Label1->setBuddy(seDecimalPlaces);
    rgRoundingAction = new QGroupBox("Rounding Action at Specified Decimal Place", this);
    rgRoundingActionButtons = new QButtonGroup(this);
    auto *groupLayout = new QVBoxLayout(rgRoundingAction);
    const char *items[] = {"Normal 4/5 rounding (0..4 round down, 5..9 round up)",
                           "Forced Round-Up (round all non-zero decimals up)"};
    // The button ids equal the item positions: 0 is normal rounding, 1 is forced round-up.
    // RoundingActionIndex and SetRoundingActionIndex rely on this.
    for (int item = 0; item < 2; ++item) {
        auto *button = new QRadioButton(items[item], rgRoundingAction);
        rgRoundingActionButtons->addButton(button, item);
        groupLayout->addWidget(button);
    }
    bOk = new QPushButton("Ok", this);
    bOk->setDefault(true);
    bCancel = new QPushButton("Cancel", this);
    bDefault = new QPushButton("Default", this);

    auto *spinRow = new QHBoxLayout;
    spinRow->addWidget(Label1);
    spinRow->addWidget(seDecimalPlaces);
    spinRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(spinRow);
    layout->addWidget(rgRoundingAction);
    layout->addWidget(NewButtonRow(this, {bOk, bCancel, bDefault}, true));

    connect(bOk, &QPushButton::clicked, this, Guarded([this] { bOkClick(); }));
    connect(bCancel, &QPushButton::clicked, this, Guarded([this] { bCancelClick(); }));
    connect(bDefault, &QPushButton::clicked, this, Guarded([this] { bDefaultClick(); }));
}

// Gives -1 when no button is checked.
int TRoundingOptions::RoundingActionIndex() const {
    return rgRoundingActionButtons->checkedId();
}

void TRoundingOptions::SetRoundingActionIndex(int index) {
    // An index without a button leaves the current choice as it is.
    if (QAbstractButton *button = rgRoundingActionButtons->button(index))
        button->setChecked(true);
}

// Filling the widgets here rather than in the constructor lets a caller set the fields after
// construction and before exec.
void TRoundingOptions::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormActivate(); });
}

void TRoundingOptions::FormActivate() {
    seDecimalPlaces->setValue(DecimalPlaces);
    SetRoundingActionIndex(ForceRoundUp ? 1 : 0);
}

void TRoundingOptions::bOkClick() {
    DecimalPlaces = static_cast<std::uint16_t>(seDecimalPlaces->value());
    // Index 0 stores false and 1 stores true. FormActivate has already checked one of the two, so
    // a choice exists by now.
    ForceRoundUp = RoundingActionIndex() != 0;
    accept();
}

void TRoundingOptions::bCancelClick() {
    reject();
}

// Changes the widgets only. The fields follow on Ok, so Cancel still drops the defaults.
void TRoundingOptions::bDefaultClick() {
    seDecimalPlaces->setValue(2);
    SetRoundingActionIndex(0);
}

void ShowRoundingOptions(TPrintoutInfo &info, QWidget *owner) {
    TRoundingOptions dialog(owner);
    dialog.DecimalPlaces = info.DecimalPlaces;
    dialog.ForceRoundUp = info.ForceRoundUp;
    if (owner)
        dialog.move(owner->frameGeometry().center() - dialog.rect().center());
    // The dialog is still alive after exec returns, so its fields can be read here.
    if (dialog.exec() == QDialog::Accepted) {
        info.DecimalPlaces = dialog.DecimalPlaces;
        info.ForceRoundUp = dialog.ForceRoundUp;
    }
}

} // namespace twk
