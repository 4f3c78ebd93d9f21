#pragma once
// The lineal part of the nested report, or the nested labels of lineal pieces: the open
// job's length result file read whole (nesting/LengthNestResultReader.h), then, type by
// type, the cutting patterns with their piece lines and footers and the stock summary of
// the type. It opens the printout work file, writes it through the printout writers and
// closes it; it never renders. User-interface thread only.
#include "platform/EventPump.h"

#include <cstdint>

namespace twk {

struct TPrintout;

// Labels: nested labels instead of the report. Metric and InchesOnly: the job's dimension
// letter is "M" or "I". Returns 9 canceled (the work file deleted), 10 finished, 11
// finished and the job has a plate result, so the plate body must follow, or
// PrintoutStatusDamagedResult after showing why the result file was refused.
std::int32_t PrintLengthNestingReport(TPrintout &printout, bool Labels, bool &Metric, bool &InchesOnly,
                                      TEventPump &events);

} // namespace twk
