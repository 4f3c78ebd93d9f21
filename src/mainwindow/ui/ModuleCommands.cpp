#include "mainwindow/ui/ModuleCommands.h"

#include "mainwindow/ui/ConversionCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/NestingCommands.h"
#include "reports/ui/ReportCommands.h"

namespace twk {

void WireModuleCommands(TfrmMain &window) {
    WireConversionCommands(window);
    WireNestingCommands(window);
    WireReportCommands(window);
}

} // namespace twk
