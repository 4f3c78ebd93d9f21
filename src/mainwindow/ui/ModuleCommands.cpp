#include "mainwindow/ui/ModuleCommands.h"

#include "mainwindow/ui/TfrmMain.h"
#include "reports/ui/ReportCommands.h"

namespace twk {

void WireModuleCommands(TfrmMain &window) {
    WireReportCommands(window);
}

} // namespace twk
