#pragma once
// The shipping printouts that the unsorted-family pass defers: the shipping ticket and the
// alphabetical master shipper (as a report or one assembly label per piece), and the
// shipping status and shortage reports. They print from the major-mark list of the
// shipping state (estimating/Shipping.h) after the pass has filled it, through the pass's line writer onto
// the same work file, and stop after the current line when the printout is canceled
// (nothing after it is written then). User-interface thread only.
#include "estimating/Shipping.h"
#include "reports/ListReportBodies.h"

#include <cstdint>
#include <string>

namespace twk {

inline constexpr char DetailItemErrorText[] = "   DETAIL-ITEM ERROR!";
inline constexpr char JobHasNoWeightText[] = "N / A  (JOB HAS NO WEIGHT)";
// A piece percentage of a job whose major marks all have quantity 0.
inline constexpr char JobHasNoPiecesText[] = "N / A";
inline constexpr char ContinuedOnNextLineText[] = " (contd. next line)";

// The BRUSHCOLOR values of a shaded status row and of the reset after it.
inline constexpr std::int32_t ShadedRowColor = 14803425;
inline constexpr std::int32_t UnshadedRowColor = 16777215;

// The ticket lines (num_marks_to_print, mark_index, ticket_quantity) as the ticket (report
// kind 7) or the alphabetical master shipper (kind 10): a report with its footer or total
// line, or with labels as many assembly labels per line as its quantity.
void PrintShippingListing(TReportLineWriter &out, const TListReportJob &job, bool labels,
                          TShippingState &shipping);

// Ticket lines 1..num_marks_to_print in ascending natural order of their marks (case
// counts), each line's mark index and quantity moving together.
void SortTicketLinesByMark(TShippingState &shipping);

// The status report (report kind 11, every major mark) or the shortage report (kind 12,
// the marks not shipped exactly): per mark its quantity, its shipments from the job's
// history and what is left to ship, then the summary of the whole job. Shaded rows get no
// grey background with PreventGrayBackground. A history that cannot be read raises.
void PrintShippingStatusReport(TReportLineWriter &out, bool PreventGrayBackground, TShippingState &shipping);

// The status row's date of a shipment slot: month/day/two-digit year in the user's short
// date format (the year taken in the two-digit window).
std::string ShipmentDateText(std::uint8_t month, std::uint8_t day, std::uint8_t yearOfCentury);

} // namespace twk
