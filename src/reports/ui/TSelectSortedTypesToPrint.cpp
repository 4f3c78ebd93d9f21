/*
 * Offers a check box per material type for the sorted printouts. The constructor builds the boxes
 * and loads them from the settings; Ok writes them all back and accepts. The other buttons never
 * write to the settings, so a mass selection can still be cancelled.
 */
#include "reports/ui/TSelectSortedTypesToPrint.h"

#include "core/PrintoutSettings.h"
#include "platform/ExceptionGuard.h"
#include "reports/ui/MaterialTypeBoxes.h"
#include "platform/ui/BorderIcons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TSelectSortedTypesToPrint::TSelectSortedTypesToPrint(TPrintoutInfo &info, QWidget *owner)
    : QDialog(owner), info_(info) {
    setWindowTitle("Select Material Types to Print on Sorted Report");
    SetBorderIcons(this, TBorderIcons::Close);
    setModal(true);
    grpTypes = NewMaterialTypeGroup(this, TypeBoxes, 12);
    QHBoxLayout *buttons = NewTypeChooserButtons(this, bOk, bSelectAll, bDeselectAll, Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpTypes);
    layout->addLayout(buttons);

    connect(bOk, &QPushButton::clicked, this, Guarded([this] { bOkClick(); }));
    connect(bSelectAll, &QPushButton::clicked, this, Guarded([this] { bSelectAllClick(); }));
    connect(bDeselectAll, &QPushButton::clicked, this, Guarded([this] { bDeselectAllClick(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    // Runs after NewMaterialTypeGroup, which is handed TypeBoxes to fill; before that the box
    // pointers are null.
    FormCreate();
}

void TSelectSortedTypesToPrint::FormCreate() {
    // The flags are indexed by type number and the boxes from 0, so box 22 holds type 23 and
    // element 0 is skipped.
    for (int i = 0; i < TypeCount; ++i)
        TypeBoxes[i]->setChecked(info_.SortedReportTypesToPrint[i + 1]);
}

void TSelectSortedTypesToPrint::bOkClick() {
    // Every flag from 1 to 23 is overwritten, changed or not, before the dialog closes.
    for (int i = 0; i < TypeCount; ++i)
        info_.SortedReportTypesToPrint[i + 1] = TypeBoxes[i]->isChecked();
    accept();
}

void TSelectSortedTypesToPrint::bSelectAllClick() {
    CheckAllTypeBoxes(TypeBoxes, true);
}

void TSelectSortedTypesToPrint::bDeselectAllClick() {
    CheckAllTypeBoxes(TypeBoxes, false);
}

void TSelectSortedTypesToPrint::Button1Click() {
    reject();
}

} // namespace twk
