#pragma once
// The main window's commands of the shipping printouts: Estimating > Print Estimating
// Report > Shipping List and Master Shipper, and Prod-Control/Shipping > Print > Shipping
// List, Master Shipper (Report, Adhesive Labels), Status Report and Shortage Report. Each
// saves a changed job, sets the dialog's mode and shows it.
namespace twk {

class TMainWindowLink;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireShippingReportCommands(TMainWindowLink &window);

void ShippingEstimatingClick(TMainWindowLink &window);
void MasterShipperEstimatingClick(TMainWindowLink &window);
void ShippingListClick(TMainWindowLink &window);
void MasterShipperReportClick(TMainWindowLink &window);
void MasterShipperLabelsClick(TMainWindowLink &window);
void StatusReportClick(TMainWindowLink &window);
void ShortageReportClick(TMainWindowLink &window);

} // namespace twk
