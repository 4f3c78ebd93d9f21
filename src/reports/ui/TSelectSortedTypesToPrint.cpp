#include "reports/ui/TSelectSortedTypesToPrint.h"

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

TSelectSortedTypesToPrint::TSelectSortedTypesToPrint(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Select Material Types to Print on Sorted Report");
    setModal(true);
    grpTypes = new QGroupBox("Material Types to Print if Present in Job", this);
    auto *grid = new QGridLayout(grpTypes);
    for (int i = 0; i < TypeCount; ++i) {
        TypeBoxes[i] = new QCheckBox(MaterialTypeBoxes[i].Caption, grpTypes);
        TypeBoxes[i]->setObjectName(MaterialTypeBoxes[i].Name);
        grid->addWidget(TypeBoxes[i], i % 12, i / 12);
    }
    bOk = new QPushButton("Ok", this);
    bOk->setDefault(true);
    bSelectAll = new QPushButton("Select All", this);
    bDeselectAll = new QPushButton("Deselect All", this);
    Button1 = new QPushButton("Cancel", this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {bOk, bSelectAll, bDeselectAll, Button1})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpTypes);
    layout->addLayout(buttons);

    connect(bOk, &QPushButton::clicked, this, Guarded([this] { bOkClick(); }));
    connect(bSelectAll, &QPushButton::clicked, this, Guarded([this] { bSelectAllClick(); }));
    connect(bDeselectAll, &QPushButton::clicked, this, Guarded([this] { bDeselectAllClick(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    FormCreate();
}

void TSelectSortedTypesToPrint::FormCreate() {
    for (int i = 0; i < TypeCount; ++i)
        TypeBoxes[i]->setChecked(CurrentPrintoutInfo.SortedReportTypesToPrint[i + 1]);
}

void TSelectSortedTypesToPrint::bOkClick() {
    for (int i = 0; i < TypeCount; ++i)
        CurrentPrintoutInfo.SortedReportTypesToPrint[i + 1] = TypeBoxes[i]->isChecked();
    accept();
}

void TSelectSortedTypesToPrint::CheckAll(bool checked) {
    for (QCheckBox *box : TypeBoxes)
        box->setChecked(checked);
    QApplication::processEvents();
}

void TSelectSortedTypesToPrint::bSelectAllClick() {
    CheckAll(true);
}

void TSelectSortedTypesToPrint::bDeselectAllClick() {
    CheckAll(false);
}

void TSelectSortedTypesToPrint::Button1Click() {
    reject();
}

} // namespace twk
