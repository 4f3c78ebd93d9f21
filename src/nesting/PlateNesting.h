#pragma once
// The plate-nesting module: cuts the open job's plates, checkered plates and bar grating
// from stock sheets and writes the plate result file. It runs on the user-interface thread
// or on a worker and talks to the engine only through its TNestingEngineLink
// (nesting/NestingEngine.h).
#include "nesting/NestingEngine.h"

#include <string>

namespace twk {

struct TPlateNestingInput {
    std::string JobDirectory;
    std::string JobFilenameSuffix;
    int32_t IntensityLevel = 3;
};

// One run of the module. Its closing labels are shown after an abort too. File failures
// raise.
void NestPlates(const TPlateNestingInput &input, TNestingEngineLink &link);

} // namespace twk
