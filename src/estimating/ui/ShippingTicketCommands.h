#pragma once
// The main window's Prod-Control/Shipping > Print > Shipping Ticket commands: "Report" and
// "Adhesive Labels".
namespace twk {

class TMainWindowLink;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireShippingTicketCommands(TMainWindowLink &window);

// Saves a changed job, then runs the ticket sequence.
void ShippingTicketReportClick(TMainWindowLink &window);
void ShippingTicketLabelsClick(TMainWindowLink &window);

// "Build Shipping Ticket"; unless it was abandoned, "Shipping Ticket" prints it (as labels
// when asked). Afterwards the open job's shipped totals by mark are read again, since the
// print dialog may have stored the ticket in the history.
void ShippingTicketReportOrLabels(TMainWindowLink &window, bool PrintingLabels);

} // namespace twk
