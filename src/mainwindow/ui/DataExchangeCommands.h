#pragma once
// Brings the clipboard commands, the function-key editor and the ASCII-delimited export
// into the main window (mainwindow/ui/ModuleCommands.h).
namespace twk {

class TMainWindowLink;

void WireDataExchangeCommands(TMainWindowLink &window);

} // namespace twk
