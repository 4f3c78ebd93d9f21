#pragma once
// Where the modules of the main program bring their commands into the main window.
//
// Every entry of the main menu and of the list's popup menu is declared in
// mainwindow/MainMenu.h and stays disabled until its command is wired. A module wires its
// own entries, by object name, in a function of its own ui/ folder that sees the window only
// through core/ui/MainWindowLink.h (its services: dialog parent, wiring, busy state, the
// list's place, save and reload) and is handed the run's session (core/Workstation.h: the
// data root, the job slots and locks, the open job, the options and settings):
//
//     void WireSortingCommands(TMainWindowLink &window, TWorkstation &session) {
//         window.WireMenuEntry("SortMaterial", [&window, &session] { SortMaterialClick(window, session); });
//     }
//
// and adds one call to it in WireModuleCommands. The window class itself is not touched.
namespace twk {

class TMainWindowLink;
class TWorkstation;
struct TPrintServices;

// Called once, right after the main window is created; the session and the print services
// are the program's, and outlive the window.
void WireModuleCommands(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);

} // namespace twk
