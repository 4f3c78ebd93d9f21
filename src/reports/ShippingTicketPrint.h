#pragma once
// What the shipping ticket's print dialog decides without a window: the ticket's texts taken
// from the printout settings, the one write of a pending ticket into the job's history, and
// the question Cancel asks while that write is still to come.
#include "core/PrintoutSettings.h"
#include "estimating/Shipping.h"
#include "platform/Prompt.h"

#include <cstdint>

namespace twk {

// The ticket printed as a report: 90 characters a line within 10 inches of usable width.
inline constexpr std::uint16_t ShippingTicketCharsPerLine = 90;
inline constexpr std::uint16_t ShippingTicketMaxUsableWidthInches = 10;

inline constexpr char PendingHistoryUpdateQuestion[] =
    "An update of the this job's Production-Control history is pending.  It involves writing to a file "
    "all of the major marks and associated quantities that you specified for this Shipping Ticket.  The "
    "update will take place when you click the Print button.  If you cancel now, the history will not get "
    "updated.\r\n\r\n"
    "Are you sure you want to cancel?";

// When history_update_pending is set, writes the ticket being built (the shipping state)
// into the open job's history and then clears the flag, so a later Print stores nothing
// more. A retrieved ticket replaces its stored block; any other is appended when the
// history exists at this moment (another workstation may have begun one since it was
// read) and starts a new history only when it does not. A failed write raises and leaves
// the flag set.
void RecordPendingShipment(TShippingState &shipping, Prompt &prompt);

} // namespace twk
