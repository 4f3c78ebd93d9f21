#pragma once
// The cutting-stock stage of length nesting: for one group of pieces and one stock list it
// solves the linear relaxation by column generation (an LP of cutting patterns solved by
// Clp, new patterns priced by a bounded knapsack per stock length), which also proves a
// lower bound on the stock any cutting needs, and then picks whole patterns: the LP
// rounded down with its residual cut greedily, then (on one stock length) an exact cover by
// the patterns that waste no more than the bound allows, then a depth-first dive that fixes
// patterns by the LP and prices again (backtracking to the LP's next shares), then a Cbc
// MIP over the generated patterns, until the answer meets the bound. Among answers of
// that total a second LP (the stock's total held, the tie terms minimised) bounds the
// tie-break; a second MIP, then bars cut again one or two at a time onto stocks of the
// same total and a lower tie sum, or three to five onto one stock fewer, look for the
// answer that meets it. On one stock length, where a count of the pieces already proves
// First Fit Decreasing's bars, none of this runs.
//
// Every step is limited by counted work, so one input gives one answer on any machine;
// the caller's clock is only a ceiling (and Cbc's own timer backs it up).
//
// Kerf and buffer follow the pattern search: k pieces fit a stock when their lengths plus
// (k - 1) kerfs stay within its usable length, so a piece counts as its length plus one
// kerf against the usable length plus one kerf. Nothing here touches a file.
#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

struct TCuttingStockStock {
    int32_t Length = 0;   // full length: the cost of one stock
    int32_t Usable = 0;   // length minus the safety buffer
    int32_t Quantity = 0; // 32,767 is unlimited
    // Orders answers of equal total length: the one whose stocks add up to the least Tie
    // wins (above 0 for a stock to avoid, below 0 for one to favour).
    int32_t Tie = 0;
};

struct TCuttingStockPiece {
    int32_t Length = 0;
    int32_t Demand = 0;
};

struct TCuttingStockPattern {
    int Stock = 0;           // index into the problem's stocks, from 0
    std::vector<int> Pieces; // piece indexes, one per unit, longest first
    int32_t Repetitions = 0;
};

struct TCuttingStockProblem {
    int32_t Kerf = 0;
    std::vector<TCuttingStockStock> Stocks;
    std::vector<TCuttingStockPiece> Pieces;
};

// The work a solve may do; the answer depends on these alone.
struct TCuttingStockWork {
    int64_t PricingRounds = 4000;    // LPs solved while patterns are priced, over the whole solve
    int64_t DiveNodes = 400;         // choices of the dive (each priced again)
    int64_t DiveOfferNodes = 100;    // after each so many, its branch is finished greedily
    int64_t ExactFillNodes = 400000; // of the exact cover on one stock length
    // Choices of the dive on the tie-break's LP, run where its other stages leave it open,
    // and how often that dive's branch is finished greedily
    int64_t TieDiveNodes = 40;
    int64_t TieDiveOfferNodes = 10;
    // Of a quicker dive tried first, which takes more of the LP whole at each choice and is
    // kept only where it meets the tie bound.
    int64_t TieQuickDiveNodes = 13;
    // The LP work of the dive and of the tie-break's LP: two units a simplex iteration,
    // whatever the LP's size.
    int64_t DiveWork = 2000000;
    int64_t TieWork = 1000000;
    int64_t TieRounds = 400; // of the pricing rounds, the most the tie-break's LP may solve
    // Of cutting bars again onto stocks of the same total and a lower tie sum: a unit is one
    // word of the subset sums of their pieces.
    int64_t TieSwapWork = 4000000;
    // Of cutting bars again onto stocks of less total length before the dive, counted
    // alike; the same at every intensity, so that every dive starts from the same answer.
    int64_t MaterialSwapWork = 4000000;
    int MipNodes = 2000; // Cbc nodes of each MIP
    // and its simplex iterations, fewer in proportion on a model of over 2,000 patterns
    int64_t MipIterations = 100000;
    int64_t TieMipIterations = 30000; // of the tie-break's MIP, counted alike
    int64_t TieMipStall = 10000;      // and the most of them without a better answer
};

// The caller's clock and abort test.
struct TCuttingStockClock {
    std::function<int64_t()> Milliseconds;
    std::function<bool()> Stopped;
    std::function<void()> RoundSolved = {}; // after each pricing round's LP, when given
};

struct TCuttingStockResult {
    bool Complete = false; // the patterns cut every piece within the stock quantities
    // The stock cannot hold every piece: the patterns cut as many as were found (of those
    // the longest), within the quantities.
    bool Partial = false;
    // The caller's clock ceiling ended a step before its counted work did: another run may
    // answer otherwise.
    bool CeilingReached = false;
    std::vector<TCuttingStockPattern> Patterns;
    int64_t Total = 0;     // full stock length of the patterns
    int64_t TieTotal = 0;  // the Tie of the patterns' stocks, summed
    bool LpProven = false; // the relaxation was solved to the end: LpBound holds
    int64_t LpBound = 0;   // no cutting of the pieces needs less stock length than this
    int64_t Bound = 0;     // the best proven lower bound on the total (LP or material)
    // No cutting of at most Total has a TieTotal below TieBound (valid when TieBounded).
    bool TieBounded = false;
    int64_t TieBound = 0;
    // The steps that ran after the first LP and its rounding (re-cuts, exact covers, dives,
    // MIPs, the tie-break's LP): each starts only while the answer misses a bound it could
    // still meet, so an answer the LP already proves runs none.
    int StepsAfterLp = 0;
    int64_t CoverNodes = 0; // of the exact covers, their patterns' enumeration included
    // Total meets Bound and TieTotal meets TieBound: nothing can beat the answer.
    bool Proven() const { return Complete && Total <= Bound && TieBounded && TieTotal <= TieBound; }
};

// Solves within the counted work; budgetMilliseconds of the clock is only a ceiling (and a
// stop ends it at once).
TCuttingStockResult SolveCuttingStock(const TCuttingStockProblem &problem, const TCuttingStockWork &work,
                                      int64_t budgetMilliseconds, const TCuttingStockClock &clock);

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
