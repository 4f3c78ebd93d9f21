#include "nesting/LengthNesting.h"

#include "nesting/LengthOptimizer.h"

namespace twk {

// The module reads only the saved files of the request's jobs.
bool NestLengths(const TNestRequest &request, TNestingEngineLink &link) {
    return RunLengthNesting(request, link);
}

} // namespace twk
