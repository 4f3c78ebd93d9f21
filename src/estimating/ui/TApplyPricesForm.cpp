/*
 * Builds a modal-style dialog of two radio groups and turns the checked buttons into plain public
 * fields that the caller reads afterwards. The constructor creates the groups and buttons,
 * connects the clicks and ends with FormCreate, which puts Cancel in its starting state.
 * Button1Click translates the checked ids into PriceConfirmationMode and
 * UpdateExistingMasterPriceListPrices before it accepts. Those two fields have meaning for the
 * caller once Cancel is false.
 */
#include "estimating/ui/TApplyPricesForm.h"

#include "core/ui/DialogKit.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

namespace {

// Builds a titled box of radio buttons whose ids in the group are their positions in items,
// counted from 0. Button1Click interprets those ids, so reordering or inserting an item here means
// changing the tests there as well. The group is handed back through the reference and is a child
// of the box, so it is destroyed with it.
QGroupBox *RadioGroup(QWidget *owner, const char *name, const char *caption,
                      std::initializer_list<const char *> items, int checked, QButtonGroup *&group) {
    auto *box = new QGroupBox(QString::fromLatin1(caption), owner);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    int index = 0;
    for (const char *item : items) {
        auto *button = new QRadioButton(QString::fromLatin1(item), box);
        group->addButton(button, index);
        // With checked = 1, the second button starts selected.
        button->setChecked(index == checked);
        layout->addWidget(button);
        ++index;
    }
    return box;
}

} // namespace

TApplyPricesForm::TApplyPricesForm(QWidget *owner) : QDialog(owner) {
    setObjectName("ApplyPricesForm");
    setWindowTitle("Apply Material Prices");
    SetBorderIcons(this, TBorderIcons::None);
    resize(633, 297);

    rgPriceConfirmationMode = RadioGroup(
        this, "rgPriceConfirmationMode", "Price Confirmation Options",
        {"You are never asked for confirmation; all Master Price List prices are automatically used. ",
         "You are asked for confirmation only the first time each price is used in this pricing session.",
         "You are always asked for confirmation, even for prices already confirmed in this pricing session."},
        1, PriceConfirmationModeItems);
    rgMasterPriceListUpdate = RadioGroup(
        this, "rgMasterPriceListUpdate", "Master Price List Update Options",
        {"No price changes made while pricing this job will be recorded in the Master Price List.",
         "Existing Master Price List items will be updated, but no new items will be added."},
        1, MasterPriceListUpdateItems);

    Button1 = NewButton(this, "Button1", "Apply Material Prices");
    Button1->setDefault(true);
    bCancel = NewButton(this, "bCancel", "Cancel", false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgPriceConfirmationMode);
    layout->addWidget(rgMasterPriceListUpdate);
    layout->addWidget(NewButtonRow(this, {Button1, bCancel}));

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(bCancel, &QPushButton::clicked, this, Guarded([this] { bCancelClick(); }));
    FormCreate();
}

// Starting from true means that Escape, which goes to QDialog's own reject and bypasses
// bCancelClick, still reads as a cancel.
void TApplyPricesForm::FormCreate() { Cancel = true; }

void TApplyPricesForm::bCancelClick() {
    Cancel = true;
    reject();
}

void TApplyPricesForm::Button1Click() {
    Cancel = false;
    // Id 0 gives Never and id 2 gives Always. Id 1 falls to the default branch, as does -1, which
    // QButtonGroup returns when no button is checked.
    switch (PriceConfirmationModeItems->checkedId()) {
    case 0:
        PriceConfirmationMode = TPriceConfirmationMode::Never;
        break;
    case 2:
        PriceConfirmationMode = TPriceConfirmationMode::Always;
        break;
    default:
        PriceConfirmationMode = TPriceConfirmationMode::OncePerSession;
        break;
    }
    // Id 1 is the second option, the one that updates existing items; id 0 gives false.
    UpdateExistingMasterPriceListPrices = MasterPriceListUpdateItems->checkedId() == 1;
    accept();
}

} // namespace twk
