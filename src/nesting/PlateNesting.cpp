#include "nesting/PlateNesting.h"

namespace twk {

// The frame every run keeps: the start stamp first, the processing time and the closing
// labels at the end, after an abort too. The type loop in between (groups, the sheet
// sequence search, the result file) comes with the plate optimiser.
void NestPlates(const TPlateNestingInput &, TNestingEngineLink &link) {
    link.RecordNestStart();
    link.FinishModule();
}

} // namespace twk
