#include "mainwindow/ui/ModuleCommands.h"

#include "core/ui/ArchiveCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/NestingCommands.h"
#include "reports/ui/ReportCommands.h"

namespace twk {

void WireModuleCommands(TfrmMain &window) {
    WireArchiveCommands(window);
    WireNestingCommands(window);
    WireReportCommands(window);
}

} // namespace twk
