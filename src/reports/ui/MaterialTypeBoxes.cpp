/*
 * Builds and drives the widgets the material type choosers share. The caller owns the array of box
 * pointers: NewMaterialTypeGroup fills it, and CheckAllTypeBoxes later works on the same boxes.
 */
#include "reports/ui/MaterialTypeBoxes.h"

#include "platform/ui/QtEventPump.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace twk {

QGroupBox *NewMaterialTypeGroup(QWidget *owner, std::span<QCheckBox *> boxes, int rows) {
    auto *group = new QGroupBox("Material Types to Print if Present in Job", owner);
    auto *grid = new QGridLayout(group);
    // The table has 23 entries, so boxes must not be longer; a shorter span takes the first types.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = new QCheckBox(MaterialTypeBoxes[i].Caption, group);
        boxes[i]->setObjectName(MaterialTypeBoxes[i].Name);
        // Fills column by column; rows must not be zero. With 8 rows, index 10 lands in row 2,
        // column 1.
        grid->addWidget(boxes[i], static_cast<int>(i) % rows, static_cast<int>(i) / rows);
    }
    return group;
}

QHBoxLayout *NewTypeChooserButtons(QWidget *owner, QPushButton *&ok, QPushButton *&selectAll,
                                   QPushButton *&deselectAll, QPushButton *&cancel) {
    ok = new QPushButton("Ok", owner);
    ok->setDefault(true);
    selectAll = new QPushButton("Select All", owner);
    deselectAll = new QPushButton("Deselect All", owner);
    cancel = new QPushButton("Cancel", owner);
    // The layout has no parent yet; the caller has to place it in one.
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {ok, selectAll, deselectAll, cancel})
        buttons->addWidget(button);
    return buttons;
}

void CheckAllTypeBoxes(std::span<QCheckBox *const> boxes, bool checked) {
    for (QCheckBox *box : boxes)
        box->setChecked(checked);
    ProcessPendingEvents();
}

} // namespace twk
