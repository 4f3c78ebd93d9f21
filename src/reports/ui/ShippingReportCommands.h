#pragma once
// The main window's commands of the shipping printouts: Estimating > Print Estimating
// Report > Shipping List and Master Shipper, and Prod-Control/Shipping > Print > Shipping
// List, Master Shipper (Report, Adhesive Labels), Status Report and Shortage Report. Each
// saves a changed job, sets the dialog's mode and shows it.
namespace twk {

class TMainWindowLink;
class TWorkstation;
struct TPrintServices;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireShippingReportCommands(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);

void ShippingEstimatingClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void MasterShipperEstimatingClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void ShippingListClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void MasterShipperReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void MasterShipperLabelsClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void StatusReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void ShortageReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);

} // namespace twk
