#include "nesting/LengthNesting.h"

namespace twk {

// The frame every run keeps: the start stamp first, the processing time and the closing
// labels at the end of a run that was not aborted. The type loop in between (groups, stock
// lists, the pattern search, the result file) comes with the length optimiser.
bool NestLengths(const TLengthNestingInput &, TNestingEngineLink &link) {
    link.RecordNestStart();
    if (link.Aborted())
        return false;
    link.FinishModule();
    return false;
}

} // namespace twk
