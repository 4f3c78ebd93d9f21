#pragma once
// The main window's Prod-Control/Shipping > Print > Shipping Ticket commands: "Report" and
// "Adhesive Labels".
#include <functional>

class QWidget;

namespace twk {

class TMainWindowLink;
class TWorkstation;
struct TShippingState;

// Shows the print dialog of the ticket built in the shipping state (as labels when asked)
// over the window, modally; the reports module provides it.
using TShippingTicketPrintDialog =
    std::function<void(TShippingState &shipping, bool printingLabels, TMainWindowLink &window)>;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h), which hands in the
// print dialog.
void WireShippingTicketCommands(TMainWindowLink &window, TWorkstation &session,
                                TShippingTicketPrintDialog printDialog);

// Saves a changed job, then runs the ticket sequence.
void ShippingTicketReportClick(TMainWindowLink &window, TWorkstation &session,
                               const TShippingTicketPrintDialog &printDialog);
void ShippingTicketLabelsClick(TMainWindowLink &window, TWorkstation &session,
                               const TShippingTicketPrintDialog &printDialog);

// "Build Shipping Ticket"; unless it was abandoned, "Shipping Ticket" prints it (as labels
// when asked). Afterwards the open job's shipped totals by mark are read again, since the
// print dialog may have stored the ticket in the history.
void ShippingTicketReportOrLabels(TMainWindowLink &window, TWorkstation &session, bool PrintingLabels,
                                  const TShippingTicketPrintDialog &printDialog);

} // namespace twk
