#pragma once
// The body of the printouts that walk the open job's items in job order: the unsorted
// list, the unsorted and shipping estimating lists, the shipping list, the master shipper,
// the shipping ticket and the shipping status and shortage reports (kinds 0 to 8).
//
// One pass over the type sequence: the list kinds print each item as it is read; the
// shipping kinds (2 to 8) group the items under their major piece marks, fill the shipping
// state it is handed (estimating/Shipping.h) and print a group's totals when the next major mark
// arrives; every kind but the deferred ones (ticket, alphabetical master shipper, status,
// shortage) ends with the job summary. A body runs between BeginPrintout and
// FinishPrintout and writes only the work file. User-interface thread only.
#include "estimating/Shipping.h"
#include "platform/EventPump.h"
#include "reports/Printout.h"

#include <cstdint>
#include <string>

namespace twk {

inline constexpr std::int32_t UnsortedReportKind = 0;
inline constexpr std::int32_t UnsortedEstimatingKind = 1;
inline constexpr std::int32_t ShippingEstimatingKind = 2;
inline constexpr std::int32_t MasterShipperEstimatingKind = 3;
inline constexpr std::int32_t ShippingListKind = 4;
inline constexpr std::int32_t MasterShipperKind = 5;
inline constexpr std::int32_t ShippingTicketKind = 6;
inline constexpr std::int32_t ShippingStatusKind = 7;
inline constexpr std::int32_t ShortageReportKind = 8;

// The texts of its refusals.
std::string TooManyMajorMarksMessage();
inline constexpr char FirstItemNotMajorMarkMessage[] =
    "The first material item does not contain a major piece mark.  Your request to print this shipping report "
    "has been canceled.";
inline constexpr char BadDetailItemQuantityText[] = "BAD DETAIL-ITEM QUANTITY!";

// Writes the printout of the kind into its work file, letting events through after each
// line, and returns 10 when it finished or 9 when it was canceled (the work file is then
// deleted). UnitPricing (kinds 2 and 3): a detail item without a price takes its major
// mark's. labels (kinds 5 and 6) sets AlphaSortPieceMarks of the printout's settings
// first. PreventGrayBackground is for the status and shortage listings. The shipping ticket
// (kind 6) prints the ticket lines of the run's shipping state; the pass refills its major
// marks.
std::int32_t PrintUnsortedFamilyReportOn(TPrintout &printout, std::int32_t kind, bool UnitPricing, bool labels,
                                         bool PreventGrayBackground, TShippingState &shipping,
                                         TEventPump &events);
// The same for a printout that continues no ticket, over a shipping state of its own.
std::int32_t PrintUnsortedFamilyReport(TPrintout &printout, std::int32_t kind, bool UnitPricing, bool labels,
                                       bool PreventGrayBackground, TEventPump &events);

} // namespace twk
