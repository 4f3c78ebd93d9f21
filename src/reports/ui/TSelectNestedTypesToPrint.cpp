/*
 * Shows a check box per material type and copies the settings' flags into the boxes and, on Ok,
 * back again. Select All and Deselect All change only the boxes, so cancelling leaves the settings
 * alone. The constructor does not load the flags: each derived chooser calls FormCreate once its
 * own widgets exist.
 */
#include "reports/ui/TSelectNestedTypesToPrint.h"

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

TSelectNestedTypesToPrint::TSelectNestedTypesToPrint(const char *caption, TPrintoutInfo &info, QWidget *owner)
    : QDialog(owner), Info(info) {
    setWindowTitle(caption);
    SetBorderIcons(this, TBorderIcons::Close);
    setModal(true);
    grpTypes = NewMaterialTypeGroup(this, TypeBoxes, 11);
    QHBoxLayout *buttons = NewTypeChooserButtons(this, bOk, bSelectAll, bDeselectAll, Button1);
    // Stays empty unless a derived class adds widgets, which then appear between the types and the
    // buttons.
    ExtraLayout = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpTypes);
    layout->addLayout(ExtraLayout);
    layout->addLayout(buttons);

    // The call is virtual, so a derived chooser's bOkClick runs from this same connection.
    connect(bOk, &QPushButton::clicked, this, Guarded([this] { bOkClick(); }));
    connect(bSelectAll, &QPushButton::clicked, this, Guarded([this] { bSelectAllClick(); }));
    connect(bDeselectAll, &QPushButton::clicked, this, Guarded([this] { bDeselectAllClick(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
}

void TSelectNestedTypesToPrint::FormCreate() {
    // Boxes count from 0 and types from 1: box 0 is type 1 and box 20 is type 21. Element 0 of the
    // flags is not used here.
    for (int i = 0; i < TypeCount; ++i)
        TypeBoxes[i]->setChecked(Info.NestedReportTypesToPrint[i + 1]);
}

void TSelectNestedTypesToPrint::bOkClick() {
    for (int i = 0; i < TypeCount; ++i)
        Info.NestedReportTypesToPrint[i + 1] = TypeBoxes[i]->isChecked();
    accept();
}

void TSelectNestedTypesToPrint::bSelectAllClick() {
    CheckAllTypeBoxes(TypeBoxes, true);
}

void TSelectNestedTypesToPrint::bDeselectAllClick() {
    CheckAllTypeBoxes(TypeBoxes, false);
}

void TSelectNestedTypesToPrint::Button1Click() {
    reject();
}

} // namespace twk
