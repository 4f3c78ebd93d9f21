#include "reports/ui/TSelectNestedTypesToPrint.h"

#include "platform/ExceptionGuard.h"
#include "reports/PrintoutSettings.h"
#include "reports/ui/MaterialTypeBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TSelectNestedTypesToPrint::TSelectNestedTypesToPrint(const char *caption, QWidget *owner) : QDialog(owner) {
    setWindowTitle(caption);
    setModal(true);
    grpTypes = new QGroupBox("Material Types to Print if Present in Job", this);
    auto *grid = new QGridLayout(grpTypes);
    for (int i = 0; i < TypeCount; ++i) {
        TypeBoxes[i] = new QCheckBox(MaterialTypeBoxes[i].Caption, grpTypes);
        TypeBoxes[i]->setObjectName(MaterialTypeBoxes[i].Name);
        grid->addWidget(TypeBoxes[i], i % 11, i / 11);
    }
    bOk = new QPushButton("Ok", this);
    bOk->setDefault(true);
    bSelectAll = new QPushButton("Select All", this);
    bDeselectAll = new QPushButton("Deselect All", this);
    Button1 = new QPushButton("Cancel", this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bOk);
    buttons->addWidget(bSelectAll);
    buttons->addWidget(bDeselectAll);
    buttons->addWidget(Button1);
    ExtraLayout = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpTypes);
    layout->addLayout(ExtraLayout);
    layout->addLayout(buttons);

    connect(bOk, &QPushButton::clicked, this, Guarded([this] { bOkClick(); }));
    connect(bSelectAll, &QPushButton::clicked, this, Guarded([this] { bSelectAllClick(); }));
    connect(bDeselectAll, &QPushButton::clicked, this, Guarded([this] { bDeselectAllClick(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
}

void TSelectNestedTypesToPrint::FormCreate() {
    for (int i = 0; i < TypeCount; ++i)
        TypeBoxes[i]->setChecked(CurrentPrintoutInfo.NestedReportTypesToPrint[i + 1]);
}

void TSelectNestedTypesToPrint::bOkClick() {
    for (int i = 0; i < TypeCount; ++i)
        CurrentPrintoutInfo.NestedReportTypesToPrint[i + 1] = TypeBoxes[i]->isChecked();
    accept();
}

void TSelectNestedTypesToPrint::bSelectAllClick() {
    for (QCheckBox *box : TypeBoxes)
        box->setChecked(true);
    QApplication::processEvents();
}

void TSelectNestedTypesToPrint::bDeselectAllClick() {
    for (QCheckBox *box : TypeBoxes)
        box->setChecked(false);
    QApplication::processEvents();
}

void TSelectNestedTypesToPrint::Button1Click() {
    reject();
}

} // namespace twk
