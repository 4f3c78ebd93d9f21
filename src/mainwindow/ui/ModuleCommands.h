#pragma once
// Where the modules of the main program bring their commands into the main window.
//
// Every entry of the main menu and of the list's popup menu is declared in
// mainwindow/MainMenu.h and stays disabled until its command is wired. A module wires its
// own entries, by object name, in a function of its own ui/ folder that sees the window only
// through core/ui/MainWindowLink.h:
//
//     void WireNestingCommands(TMainWindowLink &window) {
//         window.WireMenuEntry("NestMaterial", [&window] { NestMaterialClick(window); });
//     }
//
// and adds one call to it in WireModuleCommands. The window class itself is not touched.
namespace twk {

class TMainWindowLink;
struct TPrintServices;

// Called once, right after the main window is created; the print services are the
// program's, for the print dialogs, and outlive the window.
void WireModuleCommands(TMainWindowLink &window, TPrintServices &printing);

} // namespace twk
