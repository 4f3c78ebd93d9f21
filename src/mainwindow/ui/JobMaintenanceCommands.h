#pragma once
// File > Rename, File > Delete, Merge Job and Extract Sequences in the main window.
namespace twk {

class TfrmMain;

void WireJobMaintenanceCommands(TfrmMain &window);

} // namespace twk
