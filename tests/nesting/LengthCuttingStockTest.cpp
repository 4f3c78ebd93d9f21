#include "nesting/LengthCuttingStock.h"

#include "nesting/LengthCuttingStockCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace twk {
namespace {

constexpr int32_t Unlimited = 32767;

// A clock that never moves: only the work decides when the stage ends.
TCuttingStockClock StillClock() {
    return {[] { return int64_t(0); }, [] { return false; }};
}

TCuttingStockProblem Problem(int32_t kerf, const std::vector<TCuttingStockStock> &stocks,
                             const std::vector<TCuttingStockPiece> &pieces) {
    TCuttingStockProblem problem;
    problem.Kerf = kerf;
    problem.Stocks = stocks;
    problem.Pieces = pieces;
    return problem;
}

// The stage with neither the dive nor the MIP: what the LP, its roundings and the exact cover reach.
TCuttingStockResult SolveWithoutDiveOrMip(const TCuttingStockProblem &problem) {
    TCuttingStockWork work;
    work.DiveNodes = 0;
    work.MipNodes = 0;
    return SolveCuttingStock(problem, work, 10000, StillClock());
}

// The re-cuts' own roads: no MIP and no dive for the tie-break.
TCuttingStockResult SolveWithoutMipOrTieDive(const TCuttingStockProblem &problem) {
    TCuttingStockWork work;
    work.MipNodes = 0;
    work.TieDiveNodes = 0;
    return SolveCuttingStock(problem, work, 10000, StillClock());
}

// 20' and 40' stock, the 40' preferred.
TCuttingStockProblem TwentyAndFortyFootBars(const std::vector<TCuttingStockPiece> &pieces) {
    return Problem(0, {{3840, 3840, Unlimited, 0}, {7680, 7680, Unlimited, -1}}, pieces);
}

// No MIP and no cutting again: what takes bars onto the preferred stock are the tie-break's dives.
TCuttingStockWork TieDivesOnly() {
    TCuttingStockWork work;
    work.MipNodes = 0;
    work.TieSwapWork = 0;
    return work;
}

// Every pattern fits its stock (pieces plus a kerf between neighbours), every piece is cut
// as often as wanted, no stock more often than it exists; answers the bars per stock.
std::map<int, int> CheckPatterns(const TCuttingStockProblem &problem, const TCuttingStockResult &result) {
    std::map<int, int> bars;
    std::vector<int32_t> cut(problem.Pieces.size(), 0);
    int64_t total = 0;
    for (const TCuttingStockPattern &pattern : result.Patterns) {
        const TCuttingStockStock &stock = problem.Stocks[std::size_t(pattern.Stock)];
        int64_t used = -problem.Kerf;
        for (const int piece : pattern.Pieces)
            used += problem.Pieces[std::size_t(piece)].Length + problem.Kerf;
        EXPECT_LE(used, stock.Usable);
        for (const int piece : pattern.Pieces)
            cut[std::size_t(piece)] += pattern.Repetitions;
        bars[pattern.Stock] += pattern.Repetitions;
        total += int64_t(pattern.Repetitions) * stock.Length;
    }
    for (std::size_t i = 0; i < problem.Pieces.size(); ++i)
        EXPECT_EQ(cut[i], problem.Pieces[i].Demand) << "piece " << i;
    for (const auto &[stock, count] : bars)
        EXPECT_LE(count, problem.Stocks[std::size_t(stock)].Quantity);
    EXPECT_EQ(total, result.Total);
    return bars;
}

TEST(CuttingStock, KerfAndBufferDecideWhatShareABar) {
    // 10' stock less a 1" buffer: 1904 usable. Two pieces and one kerf need 2l + 2.
    struct Case {
        int32_t Piece;
        int64_t Total, Bound;
    };
    const std::vector<Case> cases = {
        {951, 2 * 1920, 2 * 1920}, // 951 + 2 + 951 = 1904: two to a bar
        {952, 4 * 1920, 4 * 1920}, // 1906: one to a bar
    };
    // Without an exact cover, so that the LP proves its bound itself.
    TCuttingStockWork work;
    work.ExactFillNodes = 0;
    for (const Case &c : cases) {
        const TCuttingStockProblem problem = Problem(2, {{1920, 1904, Unlimited, 0}}, {{c.Piece, 4}});
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << c.Piece;
        EXPECT_EQ(result.Total, c.Total) << c.Piece;
        EXPECT_TRUE(result.LpProven);
        EXPECT_EQ(result.LpBound, c.Bound) << c.Piece;
        CheckPatterns(problem, result);
    }
    // The lengths alone would fit 952s in 3 bars; no two share one, which L2 counts.
    EXPECT_EQ(MaterialLowerBound(Problem(2, {{1920, 1904, Unlimited, 0}}, {{952, 4}})), 4 * 1920);
    EXPECT_EQ(
        MaterialLowerBound(Problem(2, {{1920, 1904, Unlimited, 0}, {3840, 3824, Unlimited, 0}}, {{952, 4}})),
        3840); // with a 20' as well: one 20' holds all four
    EXPECT_EQ(MaterialLowerBound(Problem(2, {{1920, 1904, Unlimited, 0}}, {{950, 4}})), 2 * 1920);
    // A 70 shares a bar with none of the others (70 + 33 > 100): two bars, and the 101 left
    // two more, where the lengths alone (241) ask for three.
    EXPECT_EQ(MaterialLowerBound(Problem(0, {{100, 100, Unlimited, 0}}, {{70, 2}, {34, 2}, {33, 1}})), 400);
}

TEST(CuttingStock, ThreeBarsWithoutWasteWhereFirstFitNeedsFour) {
    // 45 + 30 + 25 is the only way to fill 100 exactly; First Fit Decreasing pairs the
    // 45s and needs a fourth bar. Bars filled with the least waste find the three before
    // any LP; without exact covers the LP finds and proves them.
    const TCuttingStockProblem problem = Problem(0, {{100, 100, Unlimited, 0}}, {{45, 3}, {30, 3}, {25, 3}});
    for (const int64_t nodes : {int64_t(400000), int64_t(0)}) {
        TCuttingStockWork work;
        work.ExactFillNodes = nodes;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << nodes;
        EXPECT_EQ(result.Total, 300) << nodes;
        EXPECT_EQ(result.Bound, 300) << nodes;
        EXPECT_EQ(result.LpBound, nodes == 0 ? 300 : 0) << nodes;
        ASSERT_EQ(result.Patterns.size(), 1u) << nodes;
        EXPECT_EQ(result.Patterns[0].Pieces, (std::vector<int>{0, 1, 2})) << nodes;
        EXPECT_EQ(result.Patterns[0].Repetitions, 3) << nodes;
    }
}

// Thirty triples of 1000 exactly: 30 bars and not one fewer.
const std::vector<std::array<int32_t, 3>> ThirtyTriples = {
    {488, 254, 258}, {477, 257, 266}, {385, 267, 348}, {445, 266, 289}, {431, 270, 299}, {441, 262, 297},
    {454, 257, 289}, {444, 255, 301}, {416, 259, 325}, {476, 252, 272}, {459, 259, 282}, {448, 273, 279},
    {483, 253, 264}, {419, 257, 324}, {473, 252, 275}, {488, 256, 256}, {422, 281, 297}, {451, 254, 295},
    {425, 278, 297}, {420, 290, 290}, {461, 257, 282}, {450, 266, 284}, {436, 267, 297}, {387, 302, 311},
    {450, 251, 299}, {391, 297, 312}, {487, 254, 259}, {470, 264, 266}, {480, 251, 269}, {458, 266, 276}};

// The pieces of the triples, longest first.
std::vector<TCuttingStockPiece> PiecesOfTriples(const std::vector<std::array<int32_t, 3>> &triples) {
    std::map<int32_t, int32_t> demand;
    for (const std::array<int32_t, 3> &triple : triples)
        for (const int32_t length : triple)
            ++demand[length];
    std::vector<TCuttingStockPiece> pieces;
    for (auto it = demand.rbegin(); it != demand.rend(); ++it)
        pieces.push_back({it->first, it->second});
    return pieces;
}

TEST(CuttingStock, TriplesThatFillTheirBarsAreFoundWithoutTheDiveOrCbc) {
    // The rounded LP of the thirty triples leaves a residual that greedy cutting spreads over
    // 31; the exact cover finds the 30. A 31st triple holds the two shortest pieces, so the
    // cover must count both to fill its bar.
    std::vector<std::array<int32_t, 3>> triples = ThirtyTriples;
    for (const int64_t bars : {30, 31}) {
        if (bars == 31)
            triples.push_back({600, 210, 190});
        const std::vector<TCuttingStockPiece> pieces = PiecesOfTriples(triples);
        const TCuttingStockProblem problem = Problem(0, {{1000, 1000, Unlimited, 0}}, pieces);
        const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
        ASSERT_TRUE(result.Complete);
        EXPECT_EQ(result.Total, bars * 1000);
        EXPECT_EQ(result.Bound, bars * 1000);
        EXPECT_EQ(CheckPatterns(problem, result)[0], bars);
    }
}

// Twelve pieces, 3962 in all, on bars of 1000, each length times scale. At 25,000 the bars
// filled with the least waste pass their table's limit (12 units by 390,626 words), and the
// first LP starts from First Fit Decreasing alone.
std::vector<TCuttingStockPiece> TwelvePieces(int32_t scale) {
    std::vector<TCuttingStockPiece> pieces;
    for (const int32_t length : {646, 605, 490, 475, 353, 334, 315, 255, 191, 141, 135, 22})
        pieces.push_back({length * scale, 1});
    return pieces;
}

constexpr int32_t TwelveScale = 25000;

// The twelve: four bars at the least, which from First Fit Decreasing only the exact cover
// after the LP reaches (646 + 353, 605 + 255 + 135, 490 + 475 + 22, 334 + 315 + 191 + 141);
// the rounded LP, cut greedily and cut again, takes five. With only four bars in stock the
// greedy cut runs out of them, and the cover still fits the twelve.
TEST(CuttingStock, TwelvePiecesFillFourBarsByTheExactCoverAfterTheLp) {
    const std::vector<TCuttingStockPiece> pieces = TwelvePieces(TwelveScale);
    for (const int32_t quantity : {Unlimited, 4}) {
        const int32_t bar = 1000 * TwelveScale;
        const TCuttingStockProblem problem = Problem(0, {{bar, bar, quantity, 0}}, pieces);
        const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
        ASSERT_TRUE(result.Complete) << quantity;
        EXPECT_EQ(result.Total, int64_t(4) * bar) << quantity;
        EXPECT_EQ(result.Bound, int64_t(4) * bar) << quantity;
        EXPECT_GT(result.CoverNodes, 0) << quantity;
        EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 4}})) << quantity;
    }
}

// The first LP's cover searches come two rounds apart for the first sixteen that miss, then
// four for the next sixteen, then six.
TEST(CuttingStock, CoverSearchesThatMissComeFurtherApart) {
    const std::vector<std::pair<int64_t, int64_t>> cases = {{0, 2}, {15, 2}, {16, 4}, {31, 4}, {32, 6}, {47, 6}};
    for (const auto &[misses, gap] : cases)
        EXPECT_EQ(cuttingstock::CoverGapAfter(misses), gap) << misses;
}

// The twelve on bars of 1000, filled with the least waste: 646 + 191 + 141 + 22 (1000),
// 605 + 255 + 135 (995), 490 + 475 (965), 353 + 334, 315. The third already passes the 38
// the bound of four leaves to spare, and all five are one bar too many; still the first LP
// starts from them, and from there reaches the four itself: no step follows it, and no
// exact cover is searched.
TEST(CuttingStock, BarsOfLeastWastePastTheBoundStartTheFirstLp) {
    const TCuttingStockProblem problem = Problem(0, {{1000, 1000, Unlimited, 0}}, TwelvePieces(1));
    int rounds = 0;
    const TCuttingStockClock clock{[] { return int64_t(0); }, [] { return false; }, [&rounds] { ++rounds; }};
    const TCuttingStockResult result = SolveCuttingStock(problem, TCuttingStockWork{}, 10000, clock);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 4000);
    EXPECT_EQ(result.Bound, 4000);
    EXPECT_GT(rounds, 0);
    EXPECT_EQ(result.StepsAfterLp, 0);
    EXPECT_EQ(result.CoverNodes, 0);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 4}}));
}

// Ten of the thirty triples, 10,000 of pieces: ten bars. The first LP's tail is long on the
// one stock length; well into it, the LP rounded as it stands already cuts the ten, which
// ends it with their bars.
// Three 61s and two 58s on 81 and 129 (steps of 3): two to a 129, one to an 81, 339. The LP
// cuts all in pairs on 129s, 2.5 of them: 324, which four 81s alone would meet, leaving 25
// to spare, less than a piece. But no two pieces share an 81 (61 + 58 = 119): the five need
// five of them, and the exact cover of that one length is not even started. The twelve
// pieces, where the cover is what finds the four, spend its nodes.
TEST(CuttingStock, AnExactCoverTheBarsOfItsLengthCannotHoldIsNotStarted) {
    struct Case {
        std::vector<TCuttingStockStock> Stocks;
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Total, Bound;
        bool Searched;
    };
    const int32_t bar = 1000 * TwelveScale;
    const std::vector<Case> cases = {
        {{{81, 81, Unlimited, 0}, {129, 129, Unlimited, 0}}, {{61, 3}, {58, 2}}, 339, 324, false},
        {{{bar, bar, Unlimited, 0}}, TwelvePieces(TwelveScale), int64_t(4) * bar, int64_t(4) * bar, true},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = Problem(0, c.Stocks, c.Pieces);
        const TCuttingStockResult result =
            SolveCuttingStock(problem, TCuttingStockWork{}, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(result.Bound, c.Bound) << k;
        EXPECT_EQ(result.CoverNodes > 0, c.Searched) << k;
        CheckPatterns(problem, result);
    }
}

// Scaled by 10,000 (bars of 10,000,000), so that bars filled with the least waste pass their
// table's limit (30 units by 156,251 words) and the LP starts from First Fit Decreasing.
TEST(CuttingStock, TenTriplesRoundedOntoTheirBoundEndTheFirstLp) {
    constexpr int32_t scale = 10000;
    std::vector<std::array<int32_t, 3>> triples(ThirtyTriples.begin() + 3, ThirtyTriples.begin() + 13);
    for (std::array<int32_t, 3> &triple : triples)
        for (int32_t &length : triple)
            length *= scale;
    const TCuttingStockProblem problem =
        Problem(0, {{1000 * scale, 1000 * scale, Unlimited, 0}}, PiecesOfTriples(triples));
    const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 10000 * int64_t(scale));
    EXPECT_EQ(result.Bound, 10000 * int64_t(scale));
    EXPECT_EQ(result.StepsAfterLp, 0);
    EXPECT_EQ(result.CoverNodes, 0); // the rounding ended the LP before any cover was searched
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 10}}));

    // With no work for the re-cuts there is no rounding either: a cover ends the LP instead.
    TCuttingStockWork work;
    work.DiveNodes = 0;
    work.MipNodes = 0;
    work.MaterialSwapWork = 0;
    const TCuttingStockResult covered = SolveCuttingStock(problem, work, 10000, StillClock());
    ASSERT_TRUE(covered.Complete);
    EXPECT_EQ(covered.Total, 10000 * int64_t(scale));
    EXPECT_GT(covered.CoverNodes, 0);
}

// Ten bars of 1000 cut into 38 pieces of 111..446, each bar exactly full: ten bars at the
// least. Without the cover, the dive and Cbc, the first LP runs past the rounds where its
// roundings onto the bound start, and none meets it. A rounding that misses takes back the
// patterns it added, so the LP solves exactly the rounds it solves with no rounding at all,
// and ends on the same answer.
TEST(CuttingStock, RoundingsThatMissTheBoundLeaveTheFirstLpAsItWas) {
    const std::vector<std::vector<int32_t>> bars = {
        {295, 389, 174, 142}, {313, 163, 341, 183}, {209, 282, 398, 111}, {166, 293, 163, 378},
        {252, 171, 392, 185}, {300, 243, 296, 161}, {273, 426, 301},      {302, 179, 304, 215},
        {446, 237, 153, 164}, {423, 353, 224}};
    std::vector<TCuttingStockPiece> pieces;
    for (const std::vector<int32_t> &bar : bars)
        for (const int32_t length : bar)
            pieces.push_back({length, 1});
    const TCuttingStockProblem problem = Problem(0, {{1000, 1000, Unlimited, 0}}, pieces);
    std::vector<int64_t> rounds;
    std::vector<TCuttingStockResult> results;
    for (const int64_t swapWork : {int64_t(4000000), int64_t(0)}) {
        TCuttingStockWork work;
        work.DiveNodes = 0;
        work.MipNodes = 0;
        work.ExactFillNodes = 0;
        work.MaterialSwapWork = swapWork; // none: the LP is never rounded onto the bound
        int64_t solved = 0;
        const TCuttingStockClock clock{[] { return int64_t(0); }, [] { return false; },
                                       [&solved] { ++solved; }};
        results.push_back(SolveCuttingStock(problem, work, 10000, clock));
        rounds.push_back(solved);
        ASSERT_TRUE(results.back().Complete) << swapWork;
        EXPECT_EQ(results.back().Bound, 10000) << swapWork;
        CheckPatterns(problem, results.back());
    }
    EXPECT_GT(rounds[0], cuttingstock::CoverRounds);
    EXPECT_EQ(rounds[0], rounds[1]);
    EXPECT_EQ(results[0].Total, results[1].Total);
    ASSERT_EQ(results[0].Patterns.size(), results[1].Patterns.size());
    for (std::size_t k = 0; k < results[0].Patterns.size(); ++k) {
        EXPECT_EQ(results[0].Patterns[k].Pieces, results[1].Patterns[k].Pieces) << k;
        EXPECT_EQ(results[0].Patterns[k].Repetitions, results[1].Patterns[k].Repetitions) << k;
    }
}

// The thirty-one triples of 1000 on bars of 1001: 31,000 of pieces need 31 bars, one
// triple each, and those waste 1 apiece, 31 in all, so the cover's last bar takes exactly
// the waste that is left. Greedy cutting of the rounded LP spreads them over 32.
// Fifty triples that each fill a 40' bar exactly (one kerf between neighbours), beside an
// unlimited 46': the least stock is the fifty 40's, which only a cover on the 40' alone
// finds where the LP's rounding mixes in 46's.
TEST(CuttingStock, TriplesBesideALongerStockFillTheirOwnLength) {
    const int32_t kerf = 2, room = 7680 - 2 * kerf;
    std::map<int32_t, int32_t> demand;
    uint32_t seed = 12345;
    const auto next = [&seed](int32_t lo, int32_t hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + int32_t((seed >> 8) % uint32_t(hi - lo + 1));
    };
    for (int t = 0; t < 50; ++t) {
        const int32_t a = next(room * 38 / 100, room * 49 / 100);
        const int32_t b = next(room / 4 + 1, (room - a) / 2);
        ++demand[a];
        ++demand[b];
        ++demand[room - a - b];
    }
    std::vector<TCuttingStockPiece> pieces;
    for (const auto &[length, count] : demand)
        pieces.push_back({length, count});
    const TCuttingStockProblem problem =
        Problem(kerf, {{7680, 7680, Unlimited, 0}, {8832, 8832, Unlimited, 0}}, pieces);
    const TCuttingStockResult result = SolveCuttingStock(problem, TCuttingStockWork{}, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 50 * 7680);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 50}}));
}

TEST(CuttingStock, TriplesOnBarsOneLongerUseUpTheWasteTheBoundAllows) {
    std::vector<std::array<int32_t, 3>> triples = ThirtyTriples;
    triples.push_back({600, 210, 190});
    const TCuttingStockProblem problem = Problem(0, {{1001, 1001, Unlimited, 0}}, PiecesOfTriples(triples));
    const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 31031);
    EXPECT_EQ(result.Bound, 31031);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 31}}));
}

// The thirty triples of 1000 once more, beside a stock there is none of: it is no second
// stock length, so the exact cover still finds the thirty bars.
TEST(CuttingStock, AStockOfNoneLeftLeavesTheExactCoverToTheOneLength) {
    const TCuttingStockProblem problem =
        Problem(0, {{1000, 1000, Unlimited, 0}, {1500, 1500, 0, 0}}, PiecesOfTriples(ThirtyTriples));
    const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 30000);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 30}}));
}

// The thirty triples of 1000 with no exact cover, no cutting again and no dive: the rounded
// LP needs 31 bars, and only Cbc, searching past the answer it starts from, finds the 30.
TEST(CuttingStock, CbcAloneFindsTheThirtyTriples) {
    const TCuttingStockProblem problem =
        Problem(0, {{1000, 1000, Unlimited, 0}}, PiecesOfTriples(ThirtyTriples));
    TCuttingStockWork work;
    work.ExactFillNodes = 0;
    work.MaterialSwapWork = 0;
    work.DiveNodes = 0;
    const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 30000);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 30}}));
}

// The thirty triples of 1000 on thirty-six stock lengths, 1000 and every 70 up to 3450: no
// cutting needs less than the pieces' own 30,000, which thirty 1000s reach. So many lengths
// price many patterns a round, and the LP sheds those it leaves idle on the way.
TEST(CuttingStock, TriplesOnThirtySixStockLengthsNeedOnlyTheirOwnLength) {
    std::vector<TCuttingStockStock> stocks;
    for (int32_t length = 1000; length <= 3450; length += 70)
        stocks.push_back({length, length, Unlimited, 0});
    const TCuttingStockProblem problem = Problem(0, stocks, PiecesOfTriples(ThirtyTriples));
    const TCuttingStockResult result = SolveCuttingStock(problem, TCuttingStockWork{}, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 30000);
    EXPECT_EQ(result.Bound, 30000);
    CheckPatterns(problem, result);
}

TEST(CuttingStock, PricingTheSearchGivesUpOnIsSettledByATable) {
    // One piece of every length from a third of a bar down: no bar holds four (4 x 251 is
    // over 1000, 4 x 501 over 2000) and any three fit (3 x 333 is 999, 3 x 666 is 1998), so
    // the LP and the answer both need a bar for every three pieces. Patterns of nearly equal
    // worth per length are where the knapsack's search runs out of nodes long before its end.
    struct Case {
        int32_t Bar, Shortest, Longest;
        int64_t Bars;
    };
    for (const Case &c : {Case{1000, 251, 333, 28}, Case{1000, 280, 333, 18}, Case{2000, 501, 666, 56}}) {
        std::vector<TCuttingStockPiece> pieces;
        for (int32_t length = c.Longest; length >= c.Shortest; --length)
            pieces.push_back({length, 1});
        const TCuttingStockProblem problem = Problem(0, {{c.Bar, c.Bar, Unlimited, 0}}, pieces);
        TCuttingStockWork work; // the LP to its end
        work.ExactFillNodes = 0;
        work.MaterialSwapWork = 0;
        work.DiveNodes = 0;
        work.MipNodes = 0;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << c.Shortest;
        EXPECT_TRUE(result.LpProven) << c.Shortest;
        EXPECT_EQ(result.LpBound, c.Bars * c.Bar) << c.Shortest;
        EXPECT_EQ(result.Total, c.Bars * c.Bar) << c.Shortest;
        CheckPatterns(problem, result);
    }
}

// Eight lengths a little over a fifth of a 1000 bar, and a 1499 stock that holds seven of the
// shortest: the relaxation's best bars cut 203 twice, or 209 twice, among seven pieces, which
// the pricing search gives up on and the table must still find. Its least is 10091.09 (so
// 10092): 1499 bars of 222 x 3 + 203 x 3 + 224 (6/23 of a bar), 222 x 2 + 219 + 203 x 2 +
// 221 + 209 (56/23), 219 x 3 + 203 + 221 + 209 x 2 (26/23), 203 x 2 + 221 x 4 + 209 (14/23),
// 222 x 2 + 219 + 209 x 4 (4/23), 227 + 233 x 5 (3/46), 227 + 224 x 4 + 233 (43/46), 233 x 6
// (155/138); and at 1499/6 a 224, 227 or 233, 4497/23 a 209, 11992/69 a 203, 16489/69 a 221,
// 47968/207 a 219 and 100433/414 a 222, no bar is worth more than it costs.
TEST(CuttingStock, PricingTheTableFindsBarsThatCutAPieceTwice) {
    const TCuttingStockProblem problem =
        Problem(0, {{1000, 1000, Unlimited, 0}, {1499, 1499, Unlimited, 0}},
                {{222, 6}, {227, 1}, {219, 6}, {203, 8}, {224, 4}, {221, 6}, {209, 6}, {233, 8}});
    TCuttingStockWork work; // the LP to its end
    work.ExactFillNodes = 0;
    work.MaterialSwapWork = 0;
    work.DiveNodes = 0;
    work.MipNodes = 0;
    const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_TRUE(result.LpProven);
    EXPECT_EQ(result.LpBound, 10092);
    CheckPatterns(problem, result);
}

TEST(CuttingStock, StockQuantitiesHold) {
    struct Case {
        std::vector<TCuttingStockStock> Stocks;
        std::vector<TCuttingStockPiece> Pieces;
        bool Complete;
        int64_t Total;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {
        // One 100 left: the second piece goes on a 120.
        {{{100, 100, 1, 0}, {120, 120, Unlimited, 0}}, {{100, 2}}, true, 220, {{0, 1}, {1, 1}}},
        // Two 100s for 300 of pieces: two 150s make the same total without waste.
        {{{100, 100, 2, 0}, {150, 150, Unlimited, 0}}, {{45, 3}, {30, 3}, {25, 3}}, true, 300, {{1, 2}}},
        // Not enough stock.
        {{{100, 100, 1, 0}}, {{60, 2}}, false, 0, {}},
        // A piece longer than every usable length.
        {{{100, 90, Unlimited, 0}}, {{95, 1}}, false, 0, {}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = Problem(0, c.Stocks, c.Pieces);
        const TCuttingStockResult result =
            SolveCuttingStock(problem, TCuttingStockWork{}, 10000, StillClock());
        EXPECT_EQ(result.Complete, c.Complete) << k;
        if (!c.Complete)
            continue;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(CheckPatterns(problem, result), c.Bars) << k;
    }
}

// 25 + 15 fill a 40 exactly, the fullest bar there is, but then one 40 is left for the two
// 35s that fit nothing shorter: each 35 must take a 40 (with a 5), the 25 the 30 and the 15
// the 20.
TEST(CuttingStock, PiecesThatFitOnlyTheLongestLimitedStockGetIt) {
    const TCuttingStockProblem problem =
        Problem(0, {{20, 20, 1, 0}, {30, 30, 1, 0}, {40, 40, 2, 0}}, {{35, 2}, {25, 1}, {15, 1}, {5, 2}});
    for (const TCuttingStockWork &work : {TCuttingStockWork{}, [] {
                                              TCuttingStockWork w;
                                              w.MipNodes = 0;
                                              return w;
                                          }()}) {
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete);
        EXPECT_FALSE(result.Partial);
        EXPECT_EQ(result.Total, 130);
        EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 1}, {1, 1}, {2, 2}}));
    }
}

// The LP's rounding overruns the one 30 and the four 40s, of which the 36 and the 34 need
// two; the greedy repair that places the longest piece left first cuts everything, with
// neither the dive nor Cbc.
TEST(CuttingStock, TheLongestPieceFirstRepairsARoundingThatOverrunsTheStock) {
    const TCuttingStockProblem problem =
        Problem(0, {{20, 20, 5, 0}, {30, 30, 1, 0}, {40, 40, 4, 0}},
                {{6, 2}, {8, 2}, {13, 2}, {17, 3}, {19, 1}, {26, 1}, {28, 1}, {34, 1}, {36, 1}});
    const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
    ASSERT_TRUE(result.Complete);
    CheckPatterns(problem, result);
}

// One 40 and one 30 for a 35 and two 28s: one piece must stay, and it is a 28, not the 35.
// With a 40 more all three are cut.
TEST(CuttingStock, StockThatCannotHoldEveryPieceLeavesTheFewestAndShortest) {
    struct Case {
        int32_t Forties;
        bool Complete;
        std::vector<std::pair<int, std::vector<int>>> Bars; // stock, pieces
    };
    const std::vector<Case> cases = {
        {1, false, {{0, {1}}, {1, {0}}}},
        {2, true, {{0, {1}}, {1, {0}}, {1, {1}}}},
    };
    for (const Case &c : cases) {
        const TCuttingStockProblem problem =
            Problem(0, {{30, 30, 1, 0}, {40, 40, c.Forties, 0}}, {{35, 1}, {28, 2}});
        const TCuttingStockResult result =
            SolveCuttingStock(problem, TCuttingStockWork{}, 10000, StillClock());
        EXPECT_EQ(result.Complete, c.Complete) << c.Forties;
        EXPECT_EQ(result.Partial, !c.Complete) << c.Forties;
        std::vector<std::pair<int, std::vector<int>>> bars;
        for (const TCuttingStockPattern &pattern : result.Patterns)
            for (int32_t r = 0; r < pattern.Repetitions; ++r)
                bars.emplace_back(pattern.Stock, pattern.Pieces);
        std::sort(bars.begin(), bars.end());
        EXPECT_EQ(bars, c.Bars) << c.Forties;
    }
}

// Three bars of each length use up all 220 of the stock on 203 of pieces: only a cut onto
// every bar is whole. The repair that starts each bar with the longest piece left must put
// two of it on one bar (the 15s on a 30, the 8s on a 20) where nothing fills it better.
TEST(CuttingStock, TheLongestPieceFirstRepairPutsTwoOfItOnOneBar) {
    const TCuttingStockProblem problem =
        Problem(0, {{20, 20, 2, 0}, {30, 30, 2, 0}, {40, 40, 3, 0}},
                {{6, 2}, {8, 2}, {13, 1}, {15, 3}, {19, 1}, {28, 1}, {34, 1}, {36, 1}});
    const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_FALSE(result.Partial);
    EXPECT_EQ(result.Total, 220);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 2}, {1, 2}, {2, 3}}));
}

// The 33 takes a 35 alone. The other 36 of pieces need two 20s (11 + 4 + 3 twice): no 16
// and 20 pair adds up (nothing makes 16) and one 35 is too short. A repair that took the
// first stock it tried instead of the fullest spends 16s and 8 more.
TEST(CuttingStock, TheRepairCutsTheFullestStock) {
    const TCuttingStockProblem problem =
        Problem(0, {{16, 16, 3, 0}, {20, 20, 2, 0}, {35, 35, 3, 0}}, {{33, 1}, {3, 2}, {11, 2}, {4, 2}});
    const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 75);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{1, 2}, {2, 1}}));
}

// First Fit Decreasing on the 53s needs both of them (29 + 15 + 8, then three 15s): the
// least there is, as the 29 needs a 53 and three 15s on 16, 22 and 22 take 60.
TEST(CuttingStock, FirstFitOnALimitedStockOfExactlyItsBarsIsTaken) {
    const TCuttingStockProblem problem =
        Problem(0, {{16, 16, 1, 0}, {22, 22, 2, 0}, {53, 53, 2, 0}}, {{29, 1}, {15, 4}, {8, 1}});
    const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 106);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{2, 2}}));
}

// An LP cut short by its pricing rounds proves nothing about the stock: the stage leaves no
// piece out of stock that can hold them all (the 28 on the 33, the 11s on the 17s and 25s),
// where the three 11s on the 33 would leave the 28 without a stock.
TEST(CuttingStock, AnLpCutShortGivesNoPartialAnswer) {
    const TCuttingStockProblem problem =
        Problem(0, {{17, 17, 3, 0}, {25, 25, 3, 0}, {33, 33, 1, 0}}, {{28, 1}, {11, 3}});
    for (const int64_t rounds : {1, 2, 3}) {
        TCuttingStockWork work;
        work.PricingRounds = rounds;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        EXPECT_FALSE(result.Partial) << rounds;
        // No bound above the 75 of the best cut below.
        EXPECT_LE(result.LpBound, 75) << rounds;
        EXPECT_LE(result.Bound, 75) << rounds;
        if (result.Complete)
            CheckPatterns(problem, result);
    }
    const TCuttingStockResult result = SolveCuttingStock(problem, TCuttingStockWork{}, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 75); // 33 + 25 (two 11s) + 17
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
}

// Where the stock runs short, fewer pieces left beat shorter ones, and among cuts that leave
// the same pieces the one on less stock wins.
TEST(CuttingStock, StockRunningShortLeavesFewestPiecesThenShortestThenUsesLeastStock) {
    struct Case {
        std::vector<TCuttingStockStock> Stocks;
        std::vector<TCuttingStockPiece> Pieces;
        std::vector<std::pair<int, std::vector<int>>> Bars; // stock, pieces
        int64_t Total;
    };
    const std::vector<Case> cases = {
        // The two 18s fill the 40 and the 32 stays: one piece left, not two.
        {{{40, 40, 1, 0}}, {{32, 1}, {18, 2}}, {{0, {1, 1}}}, 40},
        // One 58 stays either way; the 28 goes on the 30, not the 40.
        {{{30, 30, 1, 0}, {40, 40, 1, 0}, {60, 60, 1, 0}}, {{58, 2}, {28, 1}}, {{0, {1}}, {2, {0}}}, 90},
        // Two of the four fit the one 50: 26 + 24 fill it, leaving 30 and 21 (51), where
        // any other two leave more.
        {{{50, 50, 1, 0}}, {{30, 1}, {26, 1}, {24, 1}, {21, 1}}, {{0, {1, 2}}}, 50},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = Problem(0, c.Stocks, c.Pieces);
        const TCuttingStockResult result =
            SolveCuttingStock(problem, TCuttingStockWork{}, 10000, StillClock());
        EXPECT_FALSE(result.Complete) << k;
        EXPECT_TRUE(result.Partial) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        std::vector<std::pair<int, std::vector<int>>> bars;
        for (const TCuttingStockPattern &pattern : result.Patterns)
            for (int32_t r = 0; r < pattern.Repetitions; ++r)
                bars.emplace_back(pattern.Stock, pattern.Pieces);
        std::sort(bars.begin(), bars.end());
        EXPECT_EQ(bars, c.Bars) << k;
    }
}

TEST(CuttingStock, TheTieBreakIsSolvedAndProvenAmongAnswersOfLeastStock) {
    // Four 1900s on 20' (two to a bar) or 40' (four): 40' of stock either way. The stock
    // with the lower tie term wins, and the second LP proves that no answer of 40' does
    // better; a stock with a large term is used only where nothing else will do.
    struct Case {
        int32_t Tie20, Tie40;
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Total, TieTotal;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {
        {0, -1, {{1900, 4}}, 7680, -1, {{1, 1}}}, {-1, 0, {{1900, 4}}, 7680, -2, {{0, 2}}},
        {-1, 5, {{1900, 4}}, 7680, -2, {{0, 2}}}, {0, 5, {{1900, 3}}, 7680, 0, {{0, 2}}},
        {0, 5, {{3900, 1}}, 7680, 5, {{1, 1}}}, // only the 40' holds a 3900
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem =
            Problem(0, {{3840, 3840, Unlimited, c.Tie20}, {7680, 7680, Unlimited, c.Tie40}}, c.Pieces);
        const TCuttingStockResult result =
            SolveCuttingStock(problem, TCuttingStockWork{}, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(result.TieTotal, c.TieTotal) << k;
        EXPECT_EQ(CheckPatterns(problem, result), c.Bars) << k;
        EXPECT_TRUE(result.TieBounded) << k;
        EXPECT_EQ(result.TieBound, c.TieTotal) << k;
        EXPECT_TRUE(result.Proven()) << k;
    }

    // The 20' preferred: the first LP's patterns already hold the tie-break's answer (two
    // 20' of two 1900s), so one pricing round that finds nothing better proves it.
    const TCuttingStockProblem problem =
        Problem(0, {{3840, 3840, Unlimited, -1}, {7680, 7680, Unlimited, 0}}, {{1900, 4}});
    TCuttingStockWork work;
    work.TieRounds = 2;
    const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
    EXPECT_EQ(result.TieTotal, -2);
    EXPECT_TRUE(result.TieBounded);
    EXPECT_EQ(result.TieBound, -2);
}

// The 160 takes a 25', which holds the two 100s or the 160 but not both; a 15' holds one 100
// and a 5' only the 20. So 50' of stock, all of it the two 25' of tie 0: no answer of 50'
// has a 5'. Of three pricing rounds in all, the first LP, ended once its Lagrangian bound
// meets it, leaves the tie-break's LP the rounds to prove that.
TEST(CuttingStock, TheFirstLpEndedByItsBoundLeavesRoundsToProveTheTieBreak) {
    const TCuttingStockProblem problem =
        Problem(0, {{50, 50, Unlimited, -1}, {150, 150, Unlimited, 0}, {250, 250, Unlimited, 0}},
                {{100, 2}, {20, 1}, {160, 1}});
    TCuttingStockWork work;
    work.PricingRounds = 3;
    const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 500);
    EXPECT_EQ(result.TieTotal, 0);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{2, 2}}));
    EXPECT_EQ(result.TieBound, 0);
    EXPECT_TRUE(result.Proven());
}

// The 40' preferred: the first LP ends off the preferred stock. Cut short after its third
// round, the tie-break's LP leaves no prices of an LP solved to the end, so its MIP must
// weigh every pattern, not only those of the answer in hand, to find the preferred one.
TEST(CuttingStock, ATieBreakLpCutShortLeavesEveryPatternToItsMip) {
    struct Case {
        std::vector<TCuttingStockStock> Stocks;
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Total;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {
        // Two 20' of two 1900s each, or one 40' of four.
        {{{3840, 3840, Unlimited, 0}, {7680, 7680, Unlimited, -1}}, {{1900, 4}}, 7680, {{1, 1}}},
        // 60' of 20', 30' and 40' stock: only the two 3700s on the 40' and the two 1900s on a
        // 20' take the 40'.
        {{{3840, 3840, Unlimited, 0}, {5760, 5760, Unlimited, 0}, {7680, 7680, Unlimited, -1}},
         {{3700, 2}, {1900, 2}},
         11520,
         {{0, 1}, {2, 1}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = Problem(0, c.Stocks, c.Pieces);
        TCuttingStockWork work;
        work.TieRounds = 3;
        work.TieSwapWork = 0;
        work.TieDiveNodes = 0;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(result.TieTotal, -1) << k;
        EXPECT_EQ(CheckPatterns(problem, result), c.Bars) << k;
    }
}

// The same 60' with the tie-break's LP solved to the end: its MIP starts from that LP's
// basis and still finds the 40' of the two 3700s beside a 20' of the two 1900s.
TEST(CuttingStock, ATieBreakMipStartedFromItsLpFindsThePreferredStock) {
    const TCuttingStockProblem problem =
        Problem(0, {{3840, 3840, Unlimited, 0}, {5760, 5760, Unlimited, 0}, {7680, 7680, Unlimited, -1}},
                {{3700, 2}, {1900, 2}});
    TCuttingStockWork work;
    work.TieSwapWork = 0;
    work.TieDiveNodes = 0;
    const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 11520);
    EXPECT_EQ(result.TieTotal, -1);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 1}, {2, 1}}));
}

TEST(CuttingStock, TwoBarsAreCutAgainOntoThePreferredStockAtTheSameTotal) {
    // 20', 30' and 40' stock, the 40' preferred. Without the MIPs the stage lands on two
    // 30'; cutting their pieces again onto a 40' and a 20' reaches the tie-break's bound,
    // with no tie-break dive to find it instead.
    const std::vector<std::vector<TCuttingStockPiece>> cases = {
        // Two 3700s and two 1900s: 3700 + 1900 on each 30', or 3700 + 3700 and 1900 + 1900.
        {{3700, 2}, {1900, 2}},
        // Only the 3840 alone fills the 20' to the end; the rest just fits the 40'.
        {{3840, 1}, {3800, 1}, {1950, 1}, {1920, 1}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const TCuttingStockProblem problem =
            Problem(0, {{3840, 3840, Unlimited, 0}, {5760, 5760, Unlimited, 0}, {7680, 7680, Unlimited, -1}},
                    cases[k]);
        const TCuttingStockResult result = SolveWithoutMipOrTieDive(problem);
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, 11520) << k;
        EXPECT_EQ(result.TieTotal, -1) << k;
        EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 1}, {2, 1}})) << k;
        EXPECT_TRUE(result.Proven()) << k;
    }
}

// Without the MIPs the stage lands on two 20' (two 1900s each); the two bars cut again
// onto one 40', the preferred stock, as long as both. With a single pricing round, spent by
// the first LP, the tie-break gets no LP after the merge: the merge, meeting the stocks'
// bound, must stand by itself.
TEST(CuttingStock, TwoBarsAreMergedOntoOneStockOfTheirTotal) {
    // Four 1900s, and four 1920s that fill the 40' to the end.
    for (const int32_t piece : {1900, 1920})
        for (const int64_t rounds : {TCuttingStockWork{}.PricingRounds, int64_t(1)}) {
            const TCuttingStockProblem problem = TwentyAndFortyFootBars({{piece, 4}});
            TCuttingStockWork work;
            work.MipNodes = 0;
            work.PricingRounds = rounds;
            const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
            ASSERT_TRUE(result.Complete) << piece << " " << rounds;
            EXPECT_EQ(result.Total, 7680) << piece << " " << rounds;
            EXPECT_EQ(result.TieTotal, -1) << piece << " " << rounds;
            EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{1, 1}})) << piece << " " << rounds;
        }
}

// 20', 30' and 40' stock, the 30' preferred (-2 each); 3036 + 1464 + 1183 fill a 30' to
// within 77. The pieces (20085) need 110' at least (stock comes in 10' steps), and 110' holds
// at most three 30': three of one of each and a 20' of the last 3036. Without the MIPs and
// dives only the bars cut again reach it.
TEST(CuttingStock, BarsCutAgainReachThreePreferredStocksAndAShortOne) {
    const TCuttingStockProblem problem =
        Problem(0, {{3840, 3840, Unlimited, 0}, {5760, 5760, Unlimited, -2}, {7680, 7680, Unlimited, 0}},
                {{1464, 3}, {1183, 3}, {3036, 4}});
    TCuttingStockWork work;
    work.DiveNodes = 0;
    work.MipNodes = 0;
    work.TieDiveNodes = 0;
    const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 21120);
    EXPECT_EQ(result.TieTotal, -6);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 1}, {1, 3}}));
    EXPECT_TRUE(result.Proven());
}

// Six 10' pieces on three 20' (two each) or two 30' (three each), 60' either way, the 30'
// preferred: no one or two bars can move, the three cut again onto two can.
TEST(CuttingStock, ThreeBarsAreCutAgainOntoTwoOfThePreferredStock) {
    const TCuttingStockProblem problem =
        Problem(0, {{3840, 3840, Unlimited, 0}, {5760, 5760, Unlimited, -1}}, {{1920, 6}});
    const TCuttingStockResult result = SolveWithoutMipOrTieDive(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 11520);
    EXPECT_EQ(result.TieTotal, -2);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{1, 2}}));
}

// Four 30' bars of 3700 + 1900 can go two at a time onto a 40' (3700 + 3700) and a 20'
// (1900 + 1900), the 40' preferred; there is one 40', so the second pair stays, and the
// answer keeps the first move.
TEST(CuttingStock, BarsAreCutAgainOnlyOntoStocksThereAreLeft) {
    const TCuttingStockProblem problem =
        Problem(0, {{3840, 3840, Unlimited, 0}, {5760, 5760, Unlimited, 0}, {7680, 7680, 1, -1}},
                {{3700, 4}, {1900, 4}});
    TCuttingStockWork work;
    work.MipNodes = 0;
    const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 23040);
    EXPECT_EQ(result.TieTotal, -1);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 1}, {1, 2}, {2, 1}}));
}

TEST(CuttingStock, FourBarsAreCutAgainOntoThreeOfThePreferredStock) {
    // Four 20' and four 10' pieces fill four 30' exactly (20' + 10' each) or three 40'
    // (20' + 20', and 20' + 10' + 10' twice), 120' either way, and the 40' is preferred.
    // With no 20' stock no one or two bars can move; the four cut again onto three can,
    // also when exactly three 40' exist.
    for (const int32_t forties : {Unlimited, 3}) {
        const TCuttingStockProblem problem =
            Problem(0, {{5760, 5760, Unlimited, 0}, {7680, 7680, forties, -1}}, {{3840, 4}, {1920, 4}});
        const TCuttingStockResult result = SolveWithoutMipOrTieDive(problem);
        ASSERT_TRUE(result.Complete) << forties;
        EXPECT_EQ(result.Total, 23040) << forties;
        EXPECT_EQ(result.TieTotal, -3) << forties;
        EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{1, 3}})) << forties;
        EXPECT_TRUE(result.Proven()) << forties;
    }
}

// 781 of pieces on stocks of 2, 3, 4 and 6 units of 60: 840 at least. Seven 120s (tie -21)
// can't hold them: a 93 shares only with the 25, and 68 + 41 or 41 + 41 fill the rest two at
// a time, eight bars in all. Six 120s leave 120 that no other stock makes. Five 120s and a
// 240 (93 + 93 + 41; 93 + 25 and 68 + 41 four times) make -18; four 120s or fewer at most
// -15 (three and two 240s).
TEST(CuttingStock, GroupsAreCutAgainBiggestGainFirstToTheLeastTie) {
    const TCuttingStockProblem problem = Problem(0,
                                                 {{120, 120, Unlimited, -3},
                                                  {180, 180, Unlimited, -1},
                                                  {240, 240, Unlimited, -3},
                                                  {360, 360, Unlimited, -2}},
                                                 {{25, 1}, {41, 5}, {68, 4}, {93, 3}});
    const TCuttingStockResult result = SolveWithoutMipOrTieDive(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 840);
    EXPECT_EQ(result.TieTotal, -18);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{0, 5}, {2, 1}}));
}

// 200 of pieces fill five 40s (25 + 15 four times, 20 + 20) or four 50s (25 + 25 twice,
// 20 + 15 + 15 twice) exactly; First Fit Decreasing takes the 40s. Only five bars cut
// again onto four reach the 50s' tie sum, -4.
TEST(CuttingStock, FiveBarsAreCutAgainOntoFourOfTheLeastTie) {
    const TCuttingStockProblem problem =
        Problem(0, {{40, 40, Unlimited, 0}, {50, 50, Unlimited, -1}}, {{25, 4}, {20, 2}, {15, 4}});
    const TCuttingStockResult result = SolveWithoutMipOrTieDive(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 200);
    EXPECT_EQ(result.TieTotal, -4);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{1, 4}}));
}

TEST(CuttingStock, BarsAreCutAgainOntoLessStockBeforeAnyDive) {
    // 10' and 15' stock, no dive and no MIP: the rounded LP cuts the pieces into four 10'
    // bars; two of them hold no more than a 15' bar does, which brings the stock down to
    // the bound (326 and 263 of pieces: no stocks of 10' and 15' add up to 300 or more
    // below 350 and 300).
    struct Case {
        std::vector<TCuttingStockPiece> Pieces;
        int32_t Tens; // 10' bars there are
        int64_t Total;
    };
    const std::vector<Case> cases = {
        {{{36, 3}, {48, 2}, {61, 2}}, Unlimited, 350},                   // 61 + 36 twice, 48 + 48 + 36
        {{{25, 3}, {15, 3}, {73, 1}, {28, 1}, {21, 2}}, Unlimited, 300}, // 73 + 25 x 3, 28 + 21 x 2 + 15 x 3
        // One 10' only, and 288 of pieces: more than 10' + 15' holds. The rounding cuts a 15'
        // of 36 x 4, the 10' of 48 + 48 and a 15' of 48. The two 15' would fit a 10' and a 15'
        // (36 + 36, 36 + 36 + 48) but the 10' is taken; the 10' and the 48 make one 15'.
        {{{36, 4}, {48, 3}}, 1, 300},
        // 450 of pieces: 57 + 45 + 32 + 16 fill a 15' exactly, three times over.
        {{{32, 3}, {45, 3}, {16, 3}, {57, 3}}, Unlimited, 450},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const TCuttingStockProblem problem =
            Problem(0, {{100, 100, cases[k].Tens, 0}, {150, 150, Unlimited, 0}}, cases[k].Pieces);
        const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, cases[k].Total) << k;
        EXPECT_EQ(result.Bound, cases[k].Total) << k;
        CheckPatterns(problem, result);
    }
}

// Two bars cut again onto two others of less stock, before any dive or MIP.
TEST(CuttingStock, TwoBarsAreCutAgainOntoTwoOfLessStock) {
    const TCuttingStockStock ten{100, 100, Unlimited, 0}, fifteen{150, 150, Unlimited, 0};
    struct Case {
        const char *Name;
        std::vector<TCuttingStockStock> Stocks;
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Total;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {
        // Four 40s: a 10' bar holds two, a 12' three at less a piece, so the rounded LP takes a
        // 12' and a 10'. Two 10' (40 + 40 each) are less stock; no one stock holds the 160.
        {"two of the shortest stock", {ten, {120, 120, Unlimited, 0}}, {{40, 4}}, 200, {{0, 2}}},
        // Four 66s: a 180 holds two, the one 80 one. Cut with the 80 they take 180 + 180 + 80;
        // the 80's piece and one 180's fit one 180, which leaves two 180s.
        {"a bar on the first stock with one of a shorter",
         {{180, 180, Unlimited, 0}, {80, 80, 1, 0}},
         {{66, 4}},
         360,
         {{0, 2}}},
        // A 120 and two 40s: no one stock holds the 200, a 15' holds the 120 but not a 40
        // beside it, so the least is a 15' (120) and a 10' (40 + 40), 250. A 16' (120 + 40)
        // and a 10' (40), 260, cut again onto the 10' and the 15' must put the 120 on the
        // 15'; the 15' before the 10' in the list as well.
        {"a piece only the longer holds",
         {ten, fifteen, {160, 160, Unlimited, 0}},
         {{120, 1}, {40, 2}},
         250,
         {{0, 1}, {1, 1}}},
        // The same with a single 10': it is in use by the pair's second bar, which must hand
        // it back before the pair goes onto the 10' and the 15'.
        {"a piece only the longer holds, the one 10' in use",
         {{100, 100, 1, 0}, fifteen, {160, 160, Unlimited, 0}},
         {{120, 1}, {40, 2}},
         250,
         {{0, 1}, {1, 1}}},
        {"a piece only the longer holds, listed first",
         {fifteen, ten, {160, 160, Unlimited, 0}},
         {{120, 1}, {40, 2}},
         250,
         {{0, 1}, {1, 1}}},
        // A 59 and three 20s, 119: neither stock holds it alone, two 70s do (59; 20 x 3), 140.
        // Cut with a 100 and a 70, the pair goes onto both 70s there are, only when its own 70
        // is handed back first.
        {"the last of a limited first stock",
         {{70, 70, 2, 0}, {100, 100, Unlimited, 0}},
         {{20, 3}, {59, 1}},
         140,
         {{0, 2}}},
    };
    for (const Case &c : cases) {
        const TCuttingStockProblem problem = Problem(0, c.Stocks, c.Pieces);
        const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
        ASSERT_TRUE(result.Complete) << c.Name;
        EXPECT_EQ(result.Total, c.Total) << c.Name;
        EXPECT_EQ(CheckPatterns(problem, result), c.Bars) << c.Name;
    }
}

// 471 of pieces on a 16' (two there), a 20' and one 90: the totals the stocks make are
// 160 and 320, 90 and 200 apart, so 490 (two 20' and the 90: 87 + 51 + 51, 87 + 36 x 3, 87)
// is the least above 471. Bars cut again onto the shortest stocks first reach it; the
// longest first settle on the two 16' and a 20', 520.
TEST(CuttingStock, BarsAreCutAgainOntoTheShortestStocksFirst) {
    const TCuttingStockProblem problem =
        Problem(0, {{160, 160, 2, 0}, {200, 200, Unlimited, 0}, {90, 90, 1, 0}}, {{36, 3}, {51, 2}, {87, 3}});
    const TCuttingStockResult result = SolveWithoutDiveOrMip(problem);
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Total, 490);
    EXPECT_EQ(CheckPatterns(problem, result), (std::map<int, int>{{1, 2}, {2, 1}}));
}

TEST(CuttingStock, TheStocksAloneProveTheTieBreakWithoutItsLp) {
    // 20' and 40' stock, the tie-break's LP given no rounds: the least tie sum of any
    // stocks of the answer's total proves it or not.
    struct Case {
        TCuttingStockStock Stock20, Stock40;
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Total, TieTotal, TieBound;
    };
    const std::vector<Case> cases = {
        // Four 1900s on one 40', the 40' preferred: nothing of 40' holds more of it.
        {{3840, 3840, Unlimited, 0}, {7680, 7680, Unlimited, -1}, {{1900, 4}}, 7680, -1, -1},
        // Eight on one 40' (all there is) and two 20': 80' holds no second 40'.
        {{3840, 3840, Unlimited, 0}, {7680, 7680, 1, -1}, {{1900, 8}}, 15360, -1, -1},
        // A 3900 only the 40' holds, the 20' preferred: no 20' holds nothing else it could.
        {{3840, 3840, Unlimited, -1}, {7680, 7680, Unlimited, 0}, {{3900, 1}}, 7680, 0, 0},
        // And a 1900 beside it: two 20' (for the 1900 and one more) would make the same 40',
        // so the answer is not proven.
        {{3840, 3840, Unlimited, -1}, {7680, 7680, Unlimited, 0}, {{3900, 1}, {1900, 1}}, 7680, 0, -2},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = Problem(0, {c.Stock20, c.Stock40}, c.Pieces);
        TCuttingStockWork work;
        work.TieRounds = 0;
        work.TieWork = 0;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(result.TieTotal, c.TieTotal) << k;
        EXPECT_TRUE(result.TieBounded) << k;
        EXPECT_EQ(result.TieBound, c.TieBound) << k;
        EXPECT_EQ(result.Proven(), c.TieTotal <= c.TieBound) << k;
        CheckPatterns(problem, result);
    }
}

TEST(CuttingStock, ADiveOnTheTieBreaksLpReachesItsBoundWhereNothingElseMay) {
    // 20' and 40' stock, the 40' preferred, no MIP and no cutting again: whatever the first
    // LP's rounding, the 1900s (two to a 20', four to a 40') end on the 40' alone.
    struct Case {
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Total, TieTotal;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {
        {{{1900, 4}}, 7680, -1, {{1, 1}}},
        {{{1900, 8}}, 15360, -2, {{1, 2}}},
        // Six: one 40' and one 20', the 20' holding the last two.
        {{{1900, 6}}, 11520, -1, {{0, 1}, {1, 1}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = TwentyAndFortyFootBars(c.Pieces);
        TCuttingStockWork work = TieDivesOnly();
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(result.TieTotal, c.TieTotal) << k;
        EXPECT_EQ(CheckPatterns(problem, result), c.Bars) << k;
        EXPECT_TRUE(result.Proven()) << k;
    }
}

// The 1900s of the tie-break's dive above (four, eight and six), with no MIP and no cutting
// again: the quick dive alone, without the full one, ends them on the 40' as far as the
// lengths allow. Where it is left out the full dive cuts the same bars, and a quick dive
// with the full one after it leaves its answer as it was.
TEST(CuttingStock, TheTieBreaksQuickDiveIsKeptOnlyAtTheTieBound) {
    struct Case {
        int32_t Pieces;
        int64_t TieTotal;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {{4, -1, {{1, 1}}}, {8, -2, {{1, 2}}}, {6, -1, {{0, 1}, {1, 1}}}};
    struct Dives {
        int64_t Full, Quick;
    };
    for (const Case &c : cases)
        for (const Dives dives : {Dives{0, 13}, Dives{40, 0}, Dives{40, 13}}) {
            const TCuttingStockProblem problem = TwentyAndFortyFootBars({{1900, c.Pieces}});
            TCuttingStockWork work = TieDivesOnly();
            work.TieDiveNodes = dives.Full;
            work.TieQuickDiveNodes = dives.Quick;
            const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
            ASSERT_TRUE(result.Complete) << c.Pieces << " " << dives.Full << " " << dives.Quick;
            EXPECT_EQ(result.TieTotal, c.TieTotal) << c.Pieces << " " << dives.Full << " " << dives.Quick;
            EXPECT_EQ(CheckPatterns(problem, result), c.Bars) << c.Pieces << " " << dives.Full << " " << dives.Quick;
        }
}

// The tie-break's dives (no MIP, no cutting again) on pieces of several lengths, each set at
// its bounds, packed by hand:
// - 2909 x 2, 3005, 613 x 8, 829 x 5 (17,872): five 20' lengths, so two 40' bars at most;
//   3005 + 829 on a 20', 2909 + 2909 + 829 + 613 and 613 x 7 + 829 x 3 on the 40's.
// - 554 x 3, 967 x 3, 931 x 7, 2270 x 7 (26,970): eight 20' lengths, all as four 40' bars:
//   2270 x 3 + 554 twice, 2270 + 931 x 5 + 554, 931 x 2 + 967 x 3.
// The full dive alone reaches both. With the quick dive first:
// - 1870 x 4, 1800 x 3, 911 x 6 (18,346): five 20' lengths, two 40' bars at most, and two fit:
//   1870 + 1870 on a 20', 1870 + 1870 + 1800 + 911 + 911 and 1800 + 1800 + 4 x 911 on the
//   40's. The quick dive ends short of that here; kept, it would stand in place of the full
//   dive, which reaches it.
TEST(CuttingStock, TheTieBreaksDivesReachTheBoundOnPiecesOfSeveralLengths) {
    struct Case {
        std::vector<TCuttingStockPiece> Pieces;
        int64_t QuickDiveNodes;
        int64_t Total, TieTotal;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {
        {{{2909, 2}, {3005, 1}, {613, 8}, {829, 5}}, 0, 19200, -2, {{0, 1}, {1, 2}}},
        {{{554, 3}, {967, 3}, {931, 7}, {2270, 7}}, 0, 30720, -4, {{1, 4}}},
        {{{1870, 4}, {1800, 3}, {911, 6}}, 13, 19200, -2, {{0, 1}, {1, 2}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = TwentyAndFortyFootBars(c.Pieces);
        TCuttingStockWork work = TieDivesOnly();
        work.TieDiveNodes = 40;
        work.TieQuickDiveNodes = c.QuickDiveNodes;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(result.TieTotal, c.TieTotal) << k;
        EXPECT_EQ(CheckPatterns(problem, result), c.Bars) << k;
    }
}

// No step after the first LP starts once the answer meets its bounds of stock and tie-break;
// each one runs only while it still could.
TEST(CuttingStock, NoStepStartsOnceTheAnswerMeetsItsBounds) {
    struct Case {
        std::vector<TCuttingStockStock> Stocks;
        std::vector<TCuttingStockPiece> Pieces;
        int64_t PricingRounds;
        int64_t Total, TieTotal;
        int Steps;
    };
    const int32_t bar = 1000 * TwelveScale;
    const std::vector<Case> cases = {
        // Two 500s to a bar: the LP is whole, and one stock length of tie -1 proves the tie.
        {{{1000, 1000, Unlimited, -1}}, {{500, 4}}, 4000, 2000, -2, 0},
        // The rounded LP takes five bars: the re-cut keeps five, the exact cover finds the
        // four of the bound, and neither dive nor MIP starts.
        {{{bar, bar, Unlimited, 0}}, TwelvePieces(TwelveScale), 4000, int64_t(4) * bar, 0, 2},
        // 50' of 25's at tie 0, where the stocks alone allow ten 5's at -10: the re-cut toward
        // -10 and the tie-break's LP, which proves 0; then nothing more.
        {{{50, 50, Unlimited, -1}, {150, 150, Unlimited, 0}, {250, 250, Unlimited, 0}},
         {{100, 2}, {20, 1}, {160, 1}},
         3,
         500,
         0,
         2},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = Problem(0, c.Stocks, c.Pieces);
        TCuttingStockWork work;
        work.PricingRounds = c.PricingRounds;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(result.TieTotal, c.TieTotal) << k;
        EXPECT_TRUE(result.Proven()) << k;
        EXPECT_EQ(result.StepsAfterLp, c.Steps) << k;
        CheckPatterns(problem, result);
    }
}

// The bars counted in steps of a bar, on bars of 100. 64s and 23s: three (worked out below).
// Three 50s: in steps of 50 a bar is worth 4 and a 50 half of it, two bars. Three 34s: in
// steps of 34 (two to a bar) each is worth 2 of 4, two bars. Nothing to cut: none.
TEST(CuttingStock, BarsCountedInStepsOfABar) {
    struct Case {
        std::vector<std::pair<int64_t, int64_t>> Sized;
        int64_t Bars;
    };
    const std::vector<Case> cases = {
        {{{64, 2}, {23, 3}}, 3},
        {{{50, 3}}, 2},
        {{{34, 3}}, 2},
        {{}, 0},
    };
    for (std::size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(cuttingstock::BarsBoundStepped(cases[k].Sized, 100), cases[k].Bars) << k;
}

// On one stock length a count that proves First Fit Decreasing's bars ends the stage before
// any LP. Two 64s and three 23s on bars of 100 take three bars by First Fit Decreasing (64 +
// 23 twice, then the last 23) where the lengths and L2 allow two. Counted in steps of 23 (4 to
// a bar, a bar worth 8): a 64 is 2 x (4 - 36 / 23) = 6, a 23 is 2, 18 in all: three bars.
// Four 500s two to a bar: the lengths alone prove the two. Without an exact cover the LP runs
// and proves its bound itself.
TEST(CuttingStock, ACountThatProvesFirstFitLeavesTheLpUnsolved) {
    struct Case {
        std::vector<TCuttingStockStock> Stocks;
        std::vector<TCuttingStockPiece> Pieces;
        int64_t ExactFillNodes;
        int64_t Total;
        bool LpRuns;
    };
    const std::vector<Case> cases = {
        {{{100, 100, Unlimited, -1}}, {{64, 2}, {23, 3}}, 400000, 300, false},
        {{{1000, 1000, Unlimited, -1}}, {{500, 4}}, 400000, 2000, false},
        {{{100, 100, Unlimited, -1}}, {{64, 2}, {23, 3}}, 0, 300, true},
        // A second stock length: no count of one bar holds.
        {{{100, 100, Unlimited, -1}, {300, 300, Unlimited, 0}}, {{64, 2}, {23, 3}}, 400000, 300, true},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const TCuttingStockProblem problem = Problem(0, c.Stocks, c.Pieces);
        TCuttingStockWork work;
        work.ExactFillNodes = c.ExactFillNodes;
        int rounds = 0;
        const TCuttingStockClock clock{[] { return int64_t(0); }, [] { return false; },
                                       [&rounds] { ++rounds; }};
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, clock);
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_EQ(result.Total, c.Total) << k;
        EXPECT_EQ(result.Bound, c.Total) << k;
        EXPECT_TRUE(result.Proven()) << k;
        EXPECT_EQ(result.StepsAfterLp, 0) << k;
        EXPECT_EQ(rounds > 0, c.LpRuns) << k;
        EXPECT_EQ(result.LpProven, c.LpRuns) << k;
        CheckPatterns(problem, result);
    }
}

// On one stock length the first LP may give a unit of a piece up to a shorter one, never to
// a longer: its bound is still that of the patterns alone. Bars of 10, no kerf, no count and no
// cover to end the LP early. Three 6s and a 4: no two 6s share a bar, so three bars, where a
// 4 given up to a 6 would let 4s two to a bar prove two. A 5 and two 4s: 5 + 4 once and 4 + 4
// half a time, 1.5 bars, so two. Two each of 6, 5 and 4: 6 + 4 twice and 5 + 5, exactly three.
TEST(CuttingStock, TheLpOfOneLengthBoundsLikeItsPatternsAlone) {
    struct Case {
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Total;
    };
    const std::vector<Case> cases = {
        {{{6, 3}, {4, 1}}, 30},
        {{{5, 1}, {4, 2}}, 20},
        {{{6, 2}, {5, 2}, {4, 2}}, 30},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const TCuttingStockProblem problem = Problem(0, {{10, 10, Unlimited, 0}}, cases[k].Pieces);
        TCuttingStockWork work;
        work.ExactFillNodes = 0;
        work.MaterialSwapWork = 0;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete) << k;
        EXPECT_TRUE(result.LpProven) << k;
        EXPECT_EQ(result.LpBound, cases[k].Total) << k;
        EXPECT_EQ(result.Total, cases[k].Total) << k;
        CheckPatterns(problem, result);
    }
}

// Many lengths a little apart on bars of 100, where First Fit Decreasing comes within a
// tenth of the lengths' bound: the first LP gives units of longer pieces to shorter ones,
// and that flow becomes patterns before the LP is solved again. Neither counts nor covers
// end the LP first. The lengths come to 725, 623, 1030 and 221, so 8, 7, 11 and 3 bars at
// least, and each is met.
TEST(CuttingStock, TheFirstLpsExchangesBecomePatternsThatFit) {
    struct Case {
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Total;
    };
    const std::vector<Case> cases = {
        {{{29, 3}, {28, 4}, {27, 2}, {32, 2}, {23, 3}, {31, 1}, {25, 2}, {21, 4}, {30, 2}, {24, 2}, {22, 3}}, 800},
        {{{29, 2}, {23, 4}, {22, 2}, {30, 3}, {26, 2}, {27, 3}, {25, 2}, {21, 4}, {24, 3}}, 700},
        {{{23, 1}, {40, 3}, {28, 4}, {26, 1}, {38, 4}, {39, 3}, {25, 4}, {27, 3}, {32, 4}, {22, 3}, {33, 1}, {36, 2}},
         1100},
        {{{24, 2}, {27, 2}, {23, 1}, {20, 2}, {28, 2}}, 300},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const TCuttingStockProblem problem = Problem(0, {{100, 100, Unlimited, 0}}, cases[k].Pieces);
        TCuttingStockWork work;
        work.ExactFillNodes = 0;
        work.MaterialSwapWork = 0;
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, StillClock());
        ASSERT_TRUE(result.Complete);
        EXPECT_TRUE(result.LpProven);
        EXPECT_EQ(result.LpBound, cases[k].Total);
        EXPECT_EQ(result.Total, cases[k].Total);
        CheckPatterns(problem, result);
    }
}

// Bars of 100 filled one at a time. Sizes 60, 40, 50 x 2, 30, 20 (250 in all): the 60 takes
// the 40 (of 40, 30 and 20 the total nearest its room of 40, the longest units first), a 50
// the other (exactly its room, by the 50 rather than 30 + 20), the 30 the 20, which leaves
// 50: within a spare of 50, not of 49. Its work in words of subset sums: four rows of one
// word for each of the first two bars, two rows of two for the last (room 70), 12 in all.
TEST(CuttingStock, BarsFilledWithTheLeastWaste) {
    using TBars = std::vector<std::vector<std::pair<int, int32_t>>>;
    const std::vector<std::pair<int64_t, int64_t>> sized = {{60, 1}, {40, 1}, {50, 2}, {30, 1}, {20, 1}};
    struct Case {
        int64_t Spare, WorkLimit;
        TBars Bars;
    };
    const TBars three = {{{0, 1}, {1, 1}}, {{2, 2}}, {{3, 1}, {4, 1}}};
    const std::vector<Case> cases = {
        {50, 1000, three},
        {49, 1000, {}},
        {50, 12, three},
        {50, 11, {}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        int64_t work = 0;
        EXPECT_EQ(cuttingstock::LeastWasteBars(sized, 100, cases[k].Spare, cases[k].WorkLimit, work),
                  cases[k].Bars)
            << k;
    }
    int64_t work = 0;
    cuttingstock::LeastWasteBars(sized, 100, 50, 1000, work);
    EXPECT_EQ(work, 12);
    // Three times the size: the totals pass 64 and the tables take two to four words a row
    // (4 x 2 + 4 x 3 + 2 x 4 words), the same bars.
    const std::vector<std::pair<int64_t, int64_t>> tripled = {{180, 1}, {120, 1}, {150, 2}, {90, 1}, {60, 1}};
    work = 0;
    EXPECT_EQ(cuttingstock::LeastWasteBars(tripled, 300, 150, 1000, work), three);
    EXPECT_EQ(work, 28);
    work = 0;
    EXPECT_EQ(cuttingstock::LeastWasteBars(tripled, 300, 149, 1000, work), TBars{});
}

// Two 45s, two 35s and two 20s on bars of 100: First Fit Decreasing takes three bars (45 +
// 45, 35 + 35 + 20, 20) where the lengths allow two; filled with the least waste each bar
// is 45 + 35 + 20, which meets that bound, so no LP is solved. Without exact covers the
// LP runs and proves the two itself. Scaled to bars of 64,000,000 the fill's table (six
// units by 1,000,001 words, counted before the first bar) passes its limit, and the LP
// runs as well.
TEST(CuttingStock, BarsOfLeastWasteAtTheBoundLeaveTheLpUnsolved) {
    const TCuttingStockProblem scaled =
        Problem(0, {{64000000, 64000000, Unlimited, 0}}, {{28800000, 2}, {22400000, 2}, {12800000, 2}});
    {
        int rounds = 0;
        const TCuttingStockClock clock{[] { return int64_t(0); }, [] { return false; },
                                       [&rounds] { ++rounds; }};
        const TCuttingStockResult result = SolveCuttingStock(scaled, TCuttingStockWork{}, 10000, clock);
        ASSERT_TRUE(result.Complete);
        EXPECT_EQ(result.Total, 128000000);
        EXPECT_GT(rounds, 0);
        EXPECT_TRUE(result.LpProven);
        CheckPatterns(scaled, result);
    }
    // Three bars of stock (First Fit Decreasing's) are as good as any number.
    for (const int32_t quantity : {Unlimited, int32_t(3)})
    for (const int64_t nodes : {int64_t(400000), int64_t(0)}) {
        const TCuttingStockProblem problem = Problem(0, {{100, 100, quantity, 0}}, {{45, 2}, {35, 2}, {20, 2}});
        TCuttingStockWork work;
        work.ExactFillNodes = nodes;
        int rounds = 0;
        const TCuttingStockClock clock{[] { return int64_t(0); }, [] { return false; },
                                       [&rounds] { ++rounds; }};
        const TCuttingStockResult result = SolveCuttingStock(problem, work, 10000, clock);
        ASSERT_TRUE(result.Complete) << quantity << " " << nodes;
        EXPECT_EQ(result.Total, 200) << quantity << " " << nodes;
        EXPECT_EQ(result.Bound, 200) << quantity << " " << nodes;
        EXPECT_EQ(result.StepsAfterLp, 0) << quantity << " " << nodes;
        EXPECT_EQ(rounds > 0, nodes == 0) << quantity << " " << nodes;
        EXPECT_EQ(result.LpProven, nodes == 0) << quantity << " " << nodes;
        if (nodes > 0) {
            EXPECT_EQ(result.CoverNodes, 0); // the bars met the bound before any cover
            ASSERT_EQ(result.Patterns.size(), 1u);
            EXPECT_EQ(result.Patterns[0].Pieces, (std::vector<int>{0, 1, 2}));
            EXPECT_EQ(result.Patterns[0].Repetitions, 2);
        }
        CheckPatterns(problem, result);
    }
}

TEST(CuttingStock, MostPreferredStocksAtATotal) {
    // 20', 25' and 40' stock, the 40' preferred.
    const TCuttingStockProblem stocks =
        Problem(0, {{3840, 3840, Unlimited, 0}, {4800, 4800, Unlimited, 0}, {7680, 7680, 1, 0}}, {});
    struct Case {
        int64_t Total;
        std::vector<bool> Excluded;
        int64_t Most;
    };
    const std::vector<Case> cases = {
        {12480, {false, false, false}, 1}, // 65' = 40 + 25 (or 20 + 20 + 25)
        {15360, {false, false, false}, 1}, // 80': only one 40' exists, 40 + 20 + 20
        {8640, {false, false, false}, 0},  // 45' = 20 + 25
        {1920, {false, false, false}, -1}, // 10' cannot be made
        {12480, {false, true, false}, -1}, // 65' without the 25'
        {7680, {false, false, true}, -1},  // the preferred stock itself left out
    };
    for (const Case &c : cases)
        EXPECT_EQ(MostStocksOfLengthAtTotal(stocks, 2, c.Excluded, c.Total), c.Most) << c.Total;

    // 20' preferred, 21' and one 64' stock, in steps of a foot: the 64' moves the totals by whole
    // words of the bit set. 148' = 64 + 4 x 21 holds no 20' (20 + 128 needs a second 64');
    // 149' cannot be made at all.
    const TCuttingStockProblem feet =
        Problem(0, {{3840, 3840, Unlimited, 0}, {4032, 4032, Unlimited, 0}, {12288, 12288, 1, 0}}, {});
    for (const auto &[total, most] : {std::pair<int64_t, int64_t>{28416, 0}, {28608, -1}})
        EXPECT_EQ(MostStocksOfLengthAtTotal(feet, 0, {false, false, false}, total), most) << total;
}

// The material bound at its edges: nothing to cut, a stock just long enough or not, a stock
// of none left, quantities that run out or just hold, the bars no two big pieces share.
TEST(CuttingStock, MaterialBoundRows) {
    struct Case {
        const char *Name;
        int32_t Kerf;
        std::vector<TCuttingStockStock> Stocks;
        std::vector<TCuttingStockPiece> Pieces;
        int64_t Bound;
    };
    const std::vector<Case> cases = {
        {"no pieces", 0, {{100, 100, Unlimited, 0}}, {}, 0},
        {"none wanted", 0, {{100, 100, Unlimited, 0}}, {{50, 0}}, 0},
        // The 30 wanted by none lets no 40 in: the two 60s take a 100 each.
        {"shortest of those wanted",
         0,
         {{40, 40, Unlimited, 0}, {100, 100, Unlimited, 0}},
         {{30, 0}, {60, 2}},
         200},
        {"usable too short", 0, {{100, 90, Unlimited, 0}}, {{95, 1}}, -1},
        {"usable just long enough", 0, {{100, 95, Unlimited, 0}}, {{95, 1}}, 100},
        // A stock of none left is no second length: the bars bound of the one still holds.
        {"none left of a stock",
         0,
         {{100, 100, Unlimited, 0}, {50, 50, 0, 0}},
         {{70, 2}, {34, 2}, {33, 1}},
         400},
        {"one bar too few", 0, {{100, 100, 1, 0}}, {{60, 2}}, -1},
        {"bars just enough", 0, {{100, 100, 2, 0}}, {{60, 2}}, 200},
        {"all the stock exactly", 0, {{100, 100, 1, 0}, {50, 50, 1, 0}}, {{60, 1}, {45, 2}}, 150},
        {"all the stock too little", 0, {{100, 100, 1, 0}, {50, 50, 1, 0}}, {{60, 1}, {45, 3}}, -1},
        // 350 of pieces: one of the five 100s and two 130s (360); none of 100 + 130 x 2 less.
        {"one of a limited stock", 0, {{100, 100, 5, 0}, {130, 130, Unlimited, 0}}, {{50, 7}}, 360},
        // The 60s share no bar with anything, the 45s one together: four, where the lengths
        // alone ask for three.
        {"bars by L2", 0, {{100, 100, Unlimited, 0}}, {{60, 3}, {45, 2}}, 400},
        {"two to a bar with the kerf", 2, {{100, 100, Unlimited, 0}}, {{49, 2}}, 100},
        {"one to a bar with the kerf", 2, {{100, 100, Unlimited, 0}}, {{50, 2}}, 200},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MaterialLowerBound(Problem(c.Kerf, c.Stocks, c.Pieces)), c.Bound) << c.Name;
}

// The most preferred stocks at a total at its edges: no total with the preferred stock left
// out, a total off the lengths' step, and the largest total it works out (4,000,000 steps of
// 960) and one step beyond.
TEST(CuttingStock, MostPreferredStocksAtTheEdges) {
    const TCuttingStockProblem stocks =
        Problem(0, {{3840, 3840, Unlimited, 0}, {4800, 4800, Unlimited, 0}, {7680, 7680, 1, 0}}, {});
    struct Case {
        int64_t Total;
        std::vector<bool> Excluded;
        int64_t Most;
    };
    const std::vector<Case> cases = {
        {0, {false, false, true}, 0},
        {1000, {false, false, false}, -1},
        {int64_t(960) * 4000000, {false, false, false}, 1},
        {int64_t(960) * 4000001, {false, false, false}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MostStocksOfLengthAtTotal(stocks, 2, c.Excluded, c.Total), c.Most) << c.Total;
    // 180' of 40' and 25' (the 20' left out) needs four 25': with three there are none.
    for (const int32_t quarters : {3, 4}) {
        const TCuttingStockProblem limited = Problem(
            0, {{3840, 3840, Unlimited, 0}, {4800, 4800, quarters, 0}, {7680, 7680, Unlimited, 0}}, {});
        EXPECT_EQ(MostStocksOfLengthAtTotal(limited, 2, {true, false, false}, 34560), quarters == 3 ? -1 : 2);
    }
}

TEST(CuttingStock, TheStageEndsWhenItsClockRunsOut) {
    // Every reading is a minute later: the budget is gone before the first LP.
    int64_t now = 0;
    const TCuttingStockClock clock{[&now] { return now += 60000; }, [] { return false; }};
    std::vector<TCuttingStockPiece> pieces;
    for (int i = 0; i < 60; ++i)
        pieces.push_back({200 + 7 * i, 1});
    const TCuttingStockProblem problem = Problem(0, {{1000, 1000, Unlimited, 0}}, pieces);
    const TCuttingStockResult result = SolveCuttingStock(problem, TCuttingStockWork{}, 1000, clock);
    ASSERT_TRUE(result.Complete); // the repaired rounding still cuts everything
    EXPECT_FALSE(result.LpProven);
    CheckPatterns(problem, result);

    // A clock that stands at its ceiling has reached it: the stage skips the LP and says
    // so; one millisecond more and the LP runs, the ceiling unreached (no exact covers, so
    // that nothing ends the LP before it is solved).
    const TCuttingStockProblem triples = Problem(0, {{100, 100, Unlimited, 0}}, {{45, 3}, {30, 3}, {25, 3}});
    TCuttingStockWork noCovers;
    noCovers.ExactFillNodes = 0;
    for (const int64_t budget : {0, 1}) {
        const TCuttingStockResult still = SolveCuttingStock(triples, noCovers, budget, StillClock());
        ASSERT_TRUE(still.Complete) << budget;
        EXPECT_EQ(still.Total, 300) << budget;
        EXPECT_EQ(still.CeilingReached, budget == 0);
        EXPECT_EQ(still.LpProven, budget == 1);
    }

    // More bars than the quantity that means unlimited, all cut greedily: that stock never
    // runs out.
    const TCuttingStockProblem many = Problem(0, {{100, 100, Unlimited, 0}}, {{60, 40000}});
    const TCuttingStockResult all = SolveCuttingStock(many, TCuttingStockWork{}, 0, StillClock());
    ASSERT_TRUE(all.Complete);
    EXPECT_EQ(all.Total, 4000000);
    int64_t bars = 0;
    for (const TCuttingStockPattern &pattern : all.Patterns)
        bars += pattern.Repetitions;
    EXPECT_EQ(bars, 40000);

    // Forty pieces of one length, each given apart, all cut greedily: three to a bar, 14 bars.
    const TCuttingStockProblem alike =
        Problem(0, {{100, 100, Unlimited, 0}}, std::vector<TCuttingStockPiece>(40, {30, 1}));
    const TCuttingStockResult cut = SolveCuttingStock(alike, TCuttingStockWork{}, 1000, clock);
    ASSERT_TRUE(cut.Complete);
    EXPECT_EQ(cut.Total, 1400);
    CheckPatterns(alike, cut);
}

} // namespace
} // namespace twk
