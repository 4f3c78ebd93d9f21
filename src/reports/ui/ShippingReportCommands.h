#pragma once
// The main window's commands of the shipping printouts: Estimating > Print Estimating
// Report > Shipping List and Master Shipper, and Prod-Control/Shipping > Print > Shipping
// List, Master Shipper (Report, Adhesive Labels), Status Report and Shortage Report. Each
// saves a changed job, sets the dialog's mode and shows it.
namespace twk {

class TfrmMain;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireShippingReportCommands(TfrmMain &window);

void ShippingEstimatingClick(TfrmMain &window);
void MasterShipperEstimatingClick(TfrmMain &window);
void ShippingListClick(TfrmMain &window);
void MasterShipperReportClick(TfrmMain &window);
void MasterShipperLabelsClick(TfrmMain &window);
void StatusReportClick(TfrmMain &window);
void ShortageReportClick(TfrmMain &window);

} // namespace twk
