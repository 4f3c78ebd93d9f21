#include "mainwindow/ui/ModuleCommands.h"

#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/NestingCommands.h"

namespace twk {

void WireModuleCommands(TfrmMain &window) {
    WireNestingCommands(window);
}

} // namespace twk
