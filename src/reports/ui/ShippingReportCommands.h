#pragma once
// The main window's commands of the shipping printouts: Estimating > Print Estimating
// Report > Shipping List and Master Shipper, and Prod-Control/Shipping > Print > Shipping
// List, Master Shipper (Report, Adhesive Labels), Status Report and Shortage Report. Each
// saves a changed job, sets the dialog's mode and shows it.
namespace twk {

class TMainWindowLink;
struct TPrintServices;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireShippingReportCommands(TMainWindowLink &window, TPrintServices &printing);

void ShippingEstimatingClick(TMainWindowLink &window, TPrintServices &printing);
void MasterShipperEstimatingClick(TMainWindowLink &window, TPrintServices &printing);
void ShippingListClick(TMainWindowLink &window, TPrintServices &printing);
void MasterShipperReportClick(TMainWindowLink &window, TPrintServices &printing);
void MasterShipperLabelsClick(TMainWindowLink &window, TPrintServices &printing);
void StatusReportClick(TMainWindowLink &window, TPrintServices &printing);
void ShortageReportClick(TMainWindowLink &window, TPrintServices &printing);

} // namespace twk
