#include "mainwindow/ui/ModuleCommands.h"

#include "mainwindow/ui/DataExchangeCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/NestingCommands.h"
#include "reports/ui/ReportCommands.h"

namespace twk {

void WireModuleCommands(TfrmMain &window) {
    WireNestingCommands(window);
    WireReportCommands(window);
    WireDataExchangeCommands(window);
}

} // namespace twk
