#pragma once
// The main window's Prod-Control/Shipping > Print > Shipping Ticket commands: "Report" and
// "Adhesive Labels".
namespace twk {

class TfrmMain;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireShippingTicketCommands(TfrmMain &window);

// Saves a changed job, then runs the ticket sequence.
void ShippingTicketReportClick(TfrmMain &window);
void ShippingTicketLabelsClick(TfrmMain &window);

// "Build Shipping Ticket"; unless it was abandoned, "Shipping Ticket" prints it (as labels
// when asked). Afterwards the open job's shipped totals by mark are read again, since the
// print dialog may have stored the ticket in the history.
void ShippingTicketReportOrLabels(TfrmMain &window, bool PrintingLabels);

} // namespace twk
