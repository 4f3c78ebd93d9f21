#pragma once
// The main window's commands of the shipping printouts: Estimating > Print Estimating
// Report > Shipping List and Master Shipper, and Prod-Control/Shipping > Print > Shipping
// List, Master Shipper (Report, Adhesive Labels), Status Report and Shortage Report. Each
// saves a changed job, sets the dialog's mode and shows it.
namespace twk {

class TMainWindowLink;
class TPrinters;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireShippingReportCommands(TMainWindowLink &window, TPrinters &printers);

void ShippingEstimatingClick(TMainWindowLink &window, TPrinters &printers);
void MasterShipperEstimatingClick(TMainWindowLink &window, TPrinters &printers);
void ShippingListClick(TMainWindowLink &window, TPrinters &printers);
void MasterShipperReportClick(TMainWindowLink &window, TPrinters &printers);
void MasterShipperLabelsClick(TMainWindowLink &window, TPrinters &printers);
void StatusReportClick(TMainWindowLink &window, TPrinters &printers);
void ShortageReportClick(TMainWindowLink &window, TPrinters &printers);

} // namespace twk
