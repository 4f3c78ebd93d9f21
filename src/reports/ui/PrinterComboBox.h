#pragma once
// The printer choice of the print dialogs: a combo box of the installed printers, sorted
// by name, each item carrying its index in Printers (reports/Printers2.h).
class QComboBox;

namespace twk {

class TPrinters;

// Fills the box with the printers in alphabetical order and selects the current one.
void FillPrinterComboBox(const TPrinters &printers, QComboBox &comboBox);
// Selects the item of the current printer; the selection stays when none matches.
void SelectCurrentPrinterInComboBox(const TPrinters &printers, QComboBox &comboBox);
// ChangePrinterIndex of the selected item, reporting failure; false when nothing is
// selected (no printer installed).
bool ChangePrinterFromComboBox(TPrinters &printers, QComboBox &comboBox);

} // namespace twk
