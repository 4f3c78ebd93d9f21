#include "mainwindow/ui/ModuleCommands.h"

#include "mainwindow/ui/TfrmMain.h"

namespace twk {

void WireModuleCommands(TfrmMain &window) {
    // No module beyond the window's own commands is wired yet.
    static_cast<void>(window);
}

} // namespace twk
