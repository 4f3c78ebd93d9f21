/*
 * Lets the user pick a price unit for each material type and saves the picks as the estimating
 * defaults under the data root. FormCreate reads the stored units into PriceUnit and gives each
 * row its own pick list; the rows are later compared with PriceUnit to tell whether something
 * changed, and only then do OK and Cancel ask. The table is emptied when the dialog ends, so a
 * caller reads PriceUnit and not the rows.
 */
#include "estimating/ui/TfrmPriceUnits.h"

#include "core/MaterialItemHelpers.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "materials/PriceUnits.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace twk {

TfrmPriceUnits::TfrmPriceUnits(std::string dataRoot, QWidget *owner)
    : QDialog(owner), dataRoot_(std::move(dataRoot)) {
    setObjectName("frmPriceUnits");
    setWindowTitle("Set Up Estimating Price Units");
    SetBorderIcons(this, TBorderIcons::None);
    setMinimumSize(620, 450);
    resize(620, 450);

    ValueListEditor1 = new QTableWidget(0, 2, this);
    ValueListEditor1->setObjectName("ValueListEditor1");
    ValueListEditor1->setHorizontalHeaderLabels({"Material Type", "Price Unit"});
    ValueListEditor1->verticalHeader()->hide();
    ValueListEditor1->setColumnWidth(0, 288);
    ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
    ValueListEditor1->setSelectionMode(QAbstractItemView::SingleSelection);
    ValueListEditor1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btbtnOk = NewButton(this, "btbtnOk", "OK");
    btbtnOk->setDefault(true);
    btbtnCancel = NewButton(this, "btbtnCancel", "Cancel", false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ValueListEditor1, 1);
    layout->addWidget(NewButtonRow(this, {btbtnOk, btbtnCancel}));

    connect(btbtnOk, &QPushButton::clicked, this, Guarded([this] { btbtnOkClick(); }));
    connect(btbtnCancel, &QPushButton::clicked, this, Guarded([this] { btbtnCancelClick(); }));
    FormCreate();
}

void TfrmPriceUnits::FormCreate() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // On a screen 768 high the dialog opens 450 + 70 = 520 high; at 480 or less it keeps 450.
    if (screen && screen->geometry().height() > 480)
        resize(width(), height() + 70);
    ReadEstimatingDefaults(dataRoot_, PriceUnit, CurrentPrompt());

    SharedItemProp.clear();
    for (const std::string &name : PriceUnitChoices(mtW))
        SharedItemProp << AnsiToQString(name);
    ValueListEditor1->setRowCount(0);
    ValueListEditor1->setRowCount(MaterialTypeCount);
    // Types count from 1 and rows from 0: type 1 uses PriceUnit[1] and row 0.
    for (int type = 1; type <= MaterialTypeCount; ++type) {
        auto *key = new QTableWidgetItem(AnsiToQString(MaterialTypeDescription(type, true, true, false)));
        key->setFlags(Qt::ItemIsEnabled);
        ValueListEditor1->setItem(type - 1, 0, key);
        // A pick list that cannot be typed into: the row can only hold a unit's name.
        auto *pick = new QComboBox(ValueListEditor1);
        pick->setEditable(false);
        for (const std::string &name : PriceUnitChoices(type))
            pick->addItem(AnsiToQString(name));
        const QString current = AnsiToQString(PriceUnitName(PriceUnit[type], false, false));
        // Setting a text that a non-editable combo box lacks does nothing: the row would go on
        // showing its first unit and count as changed though nobody touched it.
        if (pick->findText(current) < 0)
            pick->addItem(current); // "Error", or Sq Ft read for a type that cannot choose it
        pick->setCurrentText(current);
        ValueListEditor1->setCellWidget(type - 1, 1, pick);
    }
}

// A row without a pick list gives an empty string and is not skipped, so that the unit of a type
// stays at index type - 1.
std::vector<std::string> TfrmPriceUnits::RowValues() const {
    std::vector<std::string> values;
    for (int row = 0; row < ValueListEditor1->rowCount(); ++row) {
        const auto *pick = qobject_cast<const QComboBox *>(ValueListEditor1->cellWidget(row, 1));
        values.push_back(pick ? QStringToAnsi(pick->currentText()) : std::string());
    }
    return values;
}

// Does nothing for a type that has no row, and keeps the present pick when the list lacks
// unitName.
void TfrmPriceUnits::SetRowValue(int materialType, const std::string &unitName) {
    if (auto *pick = qobject_cast<QComboBox *>(ValueListEditor1->cellWidget(materialType - 1, 1)))
        pick->setCurrentText(AnsiToQString(unitName));
}

bool TfrmPriceUnits::PriceUnitsWereChanged() const {
    return twk::PriceUnitsWereChanged(RowValues(), PriceUnit);
}

// Yes takes the rows into PriceUnit and writes them; No leaves PriceUnit as it was read and still
// closes as accepted; the remaining answer keeps the dialog open with the picks intact.
void TfrmPriceUnits::btbtnOkClick() {
    if (PriceUnitsWereChanged()) {
        switch (AskYesNoCancel(SavePriceUnitChangesQuestion)) {
        case PromptAnswer::Yes: {
            const std::vector<std::string> rows = RowValues();
            for (int type = 1; type <= MaterialTypeCount && type <= static_cast<int>(rows.size()); ++type)
                PriceUnit[type] = PriceUnitFromName(rows[static_cast<std::size_t>(type - 1)]);
            WriteEstimatingDefaults(dataRoot_, PriceUnit, CurrentPrompt());
            break;
        }
        case PromptAnswer::No:
            break;
        default:
            return;
        }
    }
    accept();
}

void TfrmPriceUnits::btbtnCancelClick() {
    if (PriceUnitsWereChanged() && !AskYesNo(DiscardPriceUnitChangesQuestion))
        return;
    // The base version is named on purpose: this class's reject() leads back into this method and
    // would never end.
    QDialog::reject();
}

void TfrmPriceUnits::reject() {
    RunGuarded([this] { btbtnCancelClick(); });
}

void TfrmPriceUnits::FormClose() {
    ValueListEditor1->setRowCount(0);
}

// Both accept() and reject() come through here. The rows are dropped last, so handlers of the
// signals QDialog::done sends can still read them; afterwards RowValues gives an empty list.
void TfrmPriceUnits::done(int result) {
    QDialog::done(result);
    FormClose();
}

} // namespace twk
