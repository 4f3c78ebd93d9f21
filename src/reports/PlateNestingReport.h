#pragma once
// The plate part of the nested report, or the nested labels of plates: the open job's plate
// result file read whole (nesting/PlateNestResultReader.h), then for types 10, 11 and 12
// the pictorial layout and plate list of every pattern of a printed type and the stock
// summary of the type. It appends to the work file the length body began and closed.
// User-interface thread only.
#include "platform/EventPump.h"

#include <cstdint>

namespace twk {

struct TPrintout;

// Metric and InchesOnly as PrintLengthNestingReport gave them. Returns 9 canceled (the
// work file deleted), 10 finished, or PrintoutStatusDamagedResult after showing why the
// result file was refused.
std::int32_t PrintPlateNestingReport(TPrintout &printout, bool Labels, bool Metric, bool InchesOnly,
                                     TEventPump &events);

// The body of the nested report and label dialogs: the length body, then the plate body
// when a plate result follows, on one printout. The events are let through between
// patterns and lines.
std::int32_t PrintNestedReportBodies(TPrintout &printout, bool labels, TEventPump &events);

} // namespace twk
