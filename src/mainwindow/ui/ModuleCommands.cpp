#include "mainwindow/ui/ModuleCommands.h"

#include "estimating/ui/EstimatingCommands.h"
#include "mainwindow/ui/ConversionCommands.h"
#include "mainwindow/ui/JobMaintenanceCommands.h"
#include "core/ui/ArchiveCommands.h"
#include "mainwindow/ui/DataExchangeCommands.h"
#include "mainwindow/ui/ImportCommands.h"
#include "estimating/ui/PricingCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/NestingCommands.h"
#include "nesting/ui/BuyListCommands.h"
#include "reports/ui/NestedReportCommands.h"
#include "reports/ui/ListReportCommands.h"
#include "reports/ui/ReportCommands.h"
#include "estimating/ui/ShippingTicketCommands.h"
#include "reports/ui/ShippingReportCommands.h"
#include "reports/ui/TShippingTicketForm.h"

namespace twk {

void WireModuleCommands(TfrmMain &window, TPrinters &printers) {
    WireEstimatingCommands(window);
    WireConversionCommands(window);
    WireJobMaintenanceCommands(window);
    WireArchiveCommands(window);
    WireImportCommands(window);
    WirePricingCommands(window);
    WireNestingCommands(window);
    WireBuyListCommands(window);
    WireReportCommands(window);
    WireNestedReportCommands(window, printers);
    WireListReportCommands(window, printers);
    WireShippingReportCommands(window, printers);
    WireDataExchangeCommands(window);
    WireShippingTicketCommands(window, [&printers](TShippingState &shipping, bool printingLabels, bool normalMarkScheme,
                                                   const TSystemOptions &options, const TUserSettings &userSettings,
                                                   QWidget *owner) {
        ShowShippingTicketPrintDialog(shipping, printingLabels, normalMarkScheme, options, printers, userSettings,
                                      owner);
    });
}

} // namespace twk
