#pragma once
// The cutting-stock stage of length nesting: for one group of pieces and one stock list it
// solves the linear relaxation by column generation (an LP of cutting patterns solved by
// Clp, new patterns priced by a bounded knapsack per stock length), which also proves a
// lower bound on the stock any cutting needs, and then picks whole patterns: the LP
// rounded down with its residual cut greedily, improved by a time-limited Cbc MIP over the
// generated patterns.
//
// Kerf and buffer follow the pattern search: k pieces fit a stock when their lengths plus
// (k - 1) kerfs stay within its usable length, so a piece counts as its length plus one
// kerf against the usable length plus one kerf. Time comes from the caller's clock; Cbc's
// own timer only backs it up. Nothing here allocates outside the call or touches a file.
#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

struct TCuttingStockStock {
    int32_t Length = 0;   // full length: the cost of one stock
    int32_t Usable = 0;   // length minus the safety buffer
    int32_t Quantity = 0; // 32,767 is unlimited
    // Orders solutions of equal total length: above 0 for a stock to avoid (a long one),
    // below 0 for one to favour (the preferred one). Its sum over any solution stays well
    // under one unit of length.
    double TieBreak = 0.0;
};

struct TCuttingStockPiece {
    int32_t Length = 0;
    int32_t Demand = 0;
};

struct TCuttingStockPattern {
    int Stock = 0;               // index into the problem's stocks, from 0
    std::vector<int> Pieces;     // piece indexes, one per unit, longest first
    int32_t Repetitions = 0;
};

struct TCuttingStockProblem {
    int32_t Kerf = 0;
    std::vector<TCuttingStockStock> Stocks;
    std::vector<TCuttingStockPiece> Pieces;
};

// The caller's clock and abort test.
struct TCuttingStockClock {
    std::function<int64_t()> Milliseconds;
    std::function<bool()> Stopped;
};

struct TCuttingStockResult {
    bool Complete = false; // the patterns cut every piece within the stock quantities
    std::vector<TCuttingStockPattern> Patterns;
    int64_t Total = 0;      // full stock length of the patterns
    bool LpProven = false;  // the relaxation was solved to the end: LpBound holds
    int64_t LpBound = 0;    // no cutting of the pieces needs less stock length than this
};

// Solves within budgetMilliseconds of the clock (and never past a stop).
TCuttingStockResult SolveCuttingStock(const TCuttingStockProblem &problem, int64_t budgetMilliseconds,
                                      const TCuttingStockClock &clock);

// The least total length of stocks (within their quantities) whose usable lengths plus one
// kerf each cover the pieces' lengths plus one kerf each; -1 when even all the stock
// cannot. A knapsack over the stock lengths, or its rounded relaxation when that is large;
// with one stock length also at least Martello and Toth's L2 bound in bars.
int64_t MaterialLowerBound(const TCuttingStockProblem &problem);

// The most stocks of one length (preferredStock) that a set of stocks of exactly
// totalLength can hold when the stocks flagged in excluded are not used; -1 when that
// total cannot be made, or when finding out would take too long.
int64_t MostStocksOfLengthAtTotal(const TCuttingStockProblem &problem, int preferredStock,
                                  const std::vector<bool> &excluded, int64_t totalLength);

} // namespace twk
