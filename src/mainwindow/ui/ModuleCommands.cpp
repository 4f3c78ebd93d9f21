#include "mainwindow/ui/ModuleCommands.h"

#include "estimating/ui/EstimatingCommands.h"
#include "estimating/ui/PricingCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/NestingCommands.h"
#include "reports/ui/ReportCommands.h"

namespace twk {

void WireModuleCommands(TfrmMain &window) {
    WireEstimatingCommands(window);
    WirePricingCommands(window);
    WireNestingCommands(window);
    WireReportCommands(window);
}

} // namespace twk
