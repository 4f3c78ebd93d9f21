#include "mainwindow/ui/ModuleCommands.h"

#include "mainwindow/ui/ImportCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/NestingCommands.h"
#include "reports/ui/ReportCommands.h"

namespace twk {

void WireModuleCommands(TfrmMain &window) {
    WireImportCommands(window);
    WireNestingCommands(window);
    WireReportCommands(window);
}

} // namespace twk
