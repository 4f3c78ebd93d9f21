#include "mainwindow/ui/ModuleCommands.h"

#include "core/ui/ArchiveCommands.h"
#include "core/ui/MainWindowLink.h"
#include "estimating/ui/EstimatingCommands.h"
#include "estimating/ui/PricingCommands.h"
#include "estimating/ui/ShippingTicketCommands.h"
#include "mainwindow/ui/ConversionCommands.h"
#include "mainwindow/ui/DataExchangeCommands.h"
#include "mainwindow/ui/HelpCommands.h"
#include "mainwindow/ui/ImportCommands.h"
#include "mainwindow/ui/JobDefaultsCommands.h"
#include "mainwindow/ui/JobMaintenanceCommands.h"
#include "mainwindow/ui/SortingCommands.h"
#include "nesting/ui/BuyListCommands.h"
#include "nesting/ui/NestingCommands.h"
#include "reports/ui/ListReportCommands.h"
#include "reports/ui/NestedReportCommands.h"
#include "reports/ui/ReportCommands.h"
#include "reports/ui/ShippingReportCommands.h"
#include "reports/ui/TShippingTicketForm.h"

namespace twk {

void WireModuleCommands(TMainWindowLink &window, TPrintServices &printing) {
    WireEstimatingCommands(window);
    WireJobDefaultsCommands(window);
    WireSortingCommands(window);
    WireConversionCommands(window);
    WireJobMaintenanceCommands(window);
    WireArchiveCommands(window);
    WireImportCommands(window);
    WirePricingCommands(window);
    WireNestingCommands(window);
    WireBuyListCommands(window);
    WireReportCommands(window);
    WireNestedReportCommands(window, printing, [&window] { NestMaterialClick(window); });
    WireListReportCommands(window, printing);
    WireShippingReportCommands(window, printing);
    WireDataExchangeCommands(window);
    WireHelpCommands(window);
    WireShippingTicketCommands(
        window, [&printing](TShippingState &shipping, bool printingLabels, TMainWindowLink &link) {
            ShowShippingTicketPrintDialog(shipping, printingLabels, printing, link);
        });
}

} // namespace twk
