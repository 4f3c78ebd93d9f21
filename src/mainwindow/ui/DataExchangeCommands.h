#pragma once
// Brings the clipboard commands, the function-key editor and the ASCII-delimited export
// into the main window (mainwindow/ui/ModuleCommands.h).
namespace twk {

class TMainWindowLink;
class TWorkstation;

void WireDataExchangeCommands(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
