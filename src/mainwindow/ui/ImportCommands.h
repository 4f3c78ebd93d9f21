#pragma once
// Brings Data Exchange, Import External Data into the main window, and lets the entry
// form fill itself from the line being imported.
namespace twk {

class TfrmMain;

void WireImportCommands(TfrmMain &window);

} // namespace twk
