#pragma once

// The length optimiser's limits and tuning, shared by its parts, and the small helpers on
// stocks they all use.

#include "nesting/BitRows.h"
#include "nesting/LengthCuttingStock.h"

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace twk::cuttingstock {

constexpr int32_t Unlimited = 32767;
constexpr int64_t KnapsackNodeLimit = 400000;
constexpr int64_t GreedyKnapsackNodeLimit = 20000;
constexpr int64_t ForcedKnapsackNodeLimit = 2000;
constexpr int64_t KnapsackTableCells = 64000000;
constexpr int64_t TableCellsPerNode = 32; // a node of the search costs about so many cells of the table
constexpr std::size_t ForcedPieces = 15;  // extra columns per stock and LP
constexpr int DiveBranches = 3;           // shares of the LP tried at one choice of a dive
constexpr double DiveRoundUp = 0.9;       // a share taken whole along with the dive's choice
constexpr double QuickDiveRoundUp = 0.5;  // and along with the tie-break's quick dive
constexpr int GroupRecutBars = 5;         // the most bars cut again onto one stock fewer
constexpr int64_t GroupPackNodes = 200;   // of packing one such group's pieces
constexpr int64_t TieRecutShare = 16;     // of the tie-break's re-cut work, the part of a first try
constexpr int64_t MaterialDpWorkLimit = 40000000;
constexpr int64_t MostStocksStateLimit = 4000000;
// Once the first LP holds more than PruneAbove patterns (or PrunePerRow per row), those
// left out of its answer with a reduced cost above PruneMargin for PruneAge rounds in a row
// go, the dearest first, down to half that: with many stock lengths it otherwise grows to
// many thousands of columns and every solve slows. Pricing brings back any that is wanted.
constexpr int PruneAge = 3;
constexpr std::size_t PruneAbove = 1500;
constexpr std::size_t PrunePerRow = 10;
constexpr double PruneMargin = 1e-6; // of the stock's cost
// An artificial column per piece keeps the first LPs feasible; it must cost more than
// any stock could save.
constexpr double ArtificialCostFactor = 1000.0;
// The columns of an LP whose simplex iteration counts as one unit of work.
constexpr int64_t WorkColumns = 2000;
constexpr double SmoothingWeight = 0.8; // of the best bound's prices in the blend
// On one stock length the first LP lets a piece give way to a shorter one where First Fit
// Decreasing's bars exceed the lengths' bound by less than one in this many.
constexpr int64_t ExchangeFirstFitShare = 10;
constexpr int64_t CoverRounds = 32;     // of the first LP before an exact cover may end it
constexpr int64_t CoverShare = 2;       // the part of the cover's nodes the first LP's searches share
constexpr int64_t CoverTryShare = 128;  // and the part one of them gets
constexpr int64_t CoverGap = 2;         // rounds of the first LP from one such search to the next
// and the searches missed after which that gap grows by CoverGap: the nodes then last into the
// LP's tail, where its shares come nearer whole and a short search is more often enough
constexpr int64_t CoverGapGrowth = 16;
constexpr int64_t RoundingRounds = 16;  // of the first LP between two roundings onto the bound
// Words of subset sums for bars filled one at a time with the least waste, before the first
// LP on one stock length: where they meet its bound the LP is not needed.
constexpr int64_t LeastWasteWork = 40000000;
constexpr int64_t LeastWasteTableWords = 4000000; // the first bar's table, the largest, at most
// With several stock lengths: the rounds of the first LP after which such bars of every
// stock length join it, and the words of their subset sums, over all of them.
constexpr int64_t LeastWasteRound = 40;
constexpr int64_t LeastWasteColumnsWork = 160000000;

// The fewest bars of one capacity that pieces of these sizes (length plus one kerf, units)
// need, by counting steps of the bar: at most the LP's bound, often above L2.
int64_t BarsBoundStepped(const std::vector<std::pair<int64_t, int64_t>> &sized, int64_t capacity);
// The more of that and Martello and Toth's L2.
int64_t BarsBoundOneLength(const std::vector<std::pair<int64_t, int64_t>> &sized, int64_t capacity);

// Bars of one capacity filled one at a time: each holds the longest piece left and, of the
// rest, the units that leave it the least room (the longest units that do). sized: per piece,
// its size (length plus one kerf) and units. Empty when the room left over passes spare in
// all, or when work (words of subset sums, added to) would pass workLimit. Each bar: (piece,
// units), by piece.
std::vector<std::vector<std::pair<int, int32_t>>>
LeastWasteBars(const std::vector<std::pair<int64_t, int64_t>> &sized, int64_t capacity, int64_t spare,
               int64_t workLimit, int64_t &work);

// Rounds of the first LP from a cover search to the next, after so many searches missed.
inline int64_t CoverGapAfter(int64_t misses) {
    return CoverGap * (1 + misses / CoverGapGrowth);
}

inline bool Limited(const TCuttingStockStock &stock) {
    return stock.Quantity < Unlimited;
}

inline int64_t GcdOfLengths(const std::vector<TCuttingStockStock> &stocks, const std::vector<int> &which) {
    int64_t g = 0;
    for (const int s : which)
        g = std::gcd(g, int64_t(stocks[std::size_t(s)].Length));
    return g == 0 ? 1 : g;
}

using twk::ShiftOr;

} // namespace twk::cuttingstock
