/*
 * Solves each problem with a solver built for that call alone, so no columns carry over.
 */
#include "nesting/LengthCuttingStock.h"

#include "nesting/LengthColumnSolver.h"

namespace twk {

TCuttingStockResult SolveCuttingStock(const TCuttingStockProblem &problem, const TCuttingStockWork &work,
                                      int64_t budgetMilliseconds, const TCuttingStockClock &clock) {
    // The budget starts counting here, at construction.
    cuttingstock::TSolver solver(problem, work, budgetMilliseconds, clock);
    return solver.Run();
}

} // namespace twk
