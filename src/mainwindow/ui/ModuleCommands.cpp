/*
 * Calls the wiring function of one module after another on the same window, so that each can
 * attach handlers to its own menu entries; all but the import commands also get the session. The
 * nesting call gives back a function, which the buy list and nested report calls then receive, so
 * those modules can share one nesting command. The print services reach only the modules that are
 * passed them.
 */
#include "mainwindow/ui/ModuleCommands.h"

#include "core/ui/MainWindowLink.h"
#include "estimating/ui/EstimatingCommands.h"
#include "estimating/ui/PricingCommands.h"
#include "estimating/ui/ShippingTicketCommands.h"
#include "mainwindow/ui/ArchiveCommands.h"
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

// WireNestingCommands has to stay ahead of the two calls that take nestMaterial; the other calls
// pass no result on to one another.
void WireModuleCommands(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    WireEstimatingCommands(window, session);
    WireJobDefaultsCommands(window, session);
    WireSortingCommands(window, session);
    WireConversionCommands(window, session);
    WireJobMaintenanceCommands(window, session);
    WireArchiveCommands(window, session);
    WireImportCommands(window);
    WirePricingCommands(window, session);
    const std::function<void()> nestMaterial = WireNestingCommands(window, session);
    WireBuyListCommands(window, session, nestMaterial);
    WireReportCommands(window, session);
    WireNestedReportCommands(window, session, printing, nestMaterial);
    WireListReportCommands(window, session, printing);
    WireShippingReportCommands(window, session, printing);
    WireDataExchangeCommands(window, session);
    WireHelpCommands(window, session);
    WireShippingTicketCommands(window, session,
                               [&printing](TShippingState &shipping, bool printingLabels,
                                           TMainWindowLink &link, TWorkstation &linkSession) {
                                   // The shipping ticket module gets its print dialog as a
                                   // function with the print services already bound. The lambda
                                   // holds printing by reference, so that object must outlive the
                                   // wired command.
                                   ShowShippingTicketPrintDialog(shipping, printingLabels, printing, link,
                                                                 linkSession);
                               });
}

} // namespace twk
