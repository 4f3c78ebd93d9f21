/*
 * Keeps a combo box and the printer list in step. Items are shown sorted by name, so each carries
 * its printer's index as item data, and selection goes by that data, not by position.
 */
#include "reports/ui/PrinterComboBox.h"

#include "core/UserSettings.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "reports/Printers2.h"

#include <QComboBox>

#include <algorithm>
#include <numeric>
#include <vector>

namespace twk {

void FillPrinterComboBox(const TPrinters &printers, QComboBox &comboBox) {
    const std::vector<std::string> &names = printers.Printers();
    std::vector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes and leaves the names in place; names differing only in case keep the list's
    // order. Names "b", "A" give items "A" with data 1 and "b" with data 0.
    std::stable_sort(order.begin(), order.end(), [&names](int a, int b) {
        return CompareTextNoCase(names[static_cast<std::size_t>(a)], names[static_cast<std::size_t>(b)]) < 0;
    });
    comboBox.clear();
    for (int index : order)
        comboBox.addItem(AnsiToQString(names[static_cast<std::size_t>(index)]), index);
    SelectCurrentPrinterInComboBox(printers, comboBox);
}

void SelectCurrentPrinterInComboBox(const TPrinters &printers, QComboBox &comboBox) {
    const int current = printers.PrinterIndex();
    for (int item = 0; item < comboBox.count(); ++item) {
        if (comboBox.itemData(item).toInt() == current) {
            if (comboBox.currentIndex() != item)
                comboBox.setCurrentIndex(item);
            // When no item matches, the loop ends with the selection unchanged.
            return;
        }
    }
}

bool ChangePrinterFromComboBox(TPrinters &printers, QComboBox &comboBox) {
    // With nothing selected the data would convert to 0, the index of the first printer.
    if (comboBox.currentIndex() < 0)
        return false;
    return printers.ChangePrinterIndex(comboBox.currentData().toInt(), &CurrentPrompt());
}

} // namespace twk
