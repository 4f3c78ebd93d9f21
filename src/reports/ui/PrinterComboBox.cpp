#include "reports/ui/PrinterComboBox.h"

#include "core/UserSettings.h"
#include "platform/Ansi.h"
#include "reports/Printers2.h"

#include <QComboBox>

#include <algorithm>
#include <numeric>
#include <vector>

namespace twk {

void FillPrinterComboBox(QComboBox &comboBox) {
    std::vector<int> order(Printers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return CompareTextNoCase(Printers[static_cast<std::size_t>(a)], Printers[static_cast<std::size_t>(b)]) < 0;
    });
    comboBox.clear();
    for (int index : order)
        comboBox.addItem(AnsiToQString(Printers[static_cast<std::size_t>(index)]), index);
    SelectCurrentPrinterInComboBox(comboBox);
}

void SelectCurrentPrinterInComboBox(QComboBox &comboBox) {
    const int current = PrinterIndex();
    for (int item = 0; item < comboBox.count(); ++item) {
        if (comboBox.itemData(item).toInt() == current) {
            if (comboBox.currentIndex() != item)
                comboBox.setCurrentIndex(item);
            return;
        }
    }
}

bool ChangePrinterFromComboBox(QComboBox &comboBox) {
    if (comboBox.currentIndex() < 0)
        return false;
    return ChangePrinterIndex(comboBox.currentData().toInt(), true);
}

} // namespace twk
