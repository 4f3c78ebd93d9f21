#pragma once
// The length-nesting module: cuts the open job's lineal items from stock lengths and
// writes the length result file. It runs on the user-interface thread or on a worker and
// talks to the engine only through its TNestingEngineLink (nesting/NestingEngine.h). The
// length optimiser (nesting/LengthOptimizer.h) is its body.
#include "nesting/NestRequest.h"
#include "nesting/NestingEngine.h"

namespace twk {

// One run of the module over the request's job and stock lists. Answers UpdateInventory:
// true when in-house stocks were used and are to be taken out of the inventory. An abort
// is seen through link.Aborted(); file failures raise.
bool NestLengths(const TNestRequest &request, TNestingEngineLink &link);

} // namespace twk
