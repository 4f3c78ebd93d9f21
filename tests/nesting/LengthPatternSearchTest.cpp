#include "nesting/LengthPatternSearch.h"
#include "nesting/LengthSearchTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace twk {
namespace {

using test::TFakeLengthSearchHost;

struct TLineSpec {
    int32_t Record;
    int32_t Length;
    int32_t Quantity;
};

class LengthSearch : public ::testing::Test {
protected:
    TFakeLengthSearchHost host;
    std::unique_ptr<TLengthPatternSearch> search = std::make_unique<TLengthPatternSearch>(host);

    void Lines(const std::vector<TLineSpec> &lines, bool sortLongestFirst = false) {
        search->ClearLines();
        search->ClearNonNestable();
        for (const TLineSpec &line : lines)
            ASSERT_TRUE(search->AddLine(line.Record, line.Length, line.Quantity));
        if (sortLongestFirst)
            search->SortLinesLongestFirst();
        search->PrepareLines();
    }
    void Stocks(const std::vector<int32_t> &lengths, const std::vector<int32_t> &quantities,
                TLengthStageSettings settings = {}) {
        search->SetSettings(settings);
        search->SetStocks(lengths, quantities);
        search->DeterminePreferredStockIndexes();
    }
    std::vector<int32_t> BestPieces() const {
        std::vector<int32_t> pieces;
        for (int i = 0; i < search->BestPieceCount(); ++i)
            pieces.push_back(search->BestPiece(i));
        return pieces;
    }
};

// The written cutting: bars per stock index, and every record as often as its quantity.
std::map<int, int> BarsPerStock(const std::vector<test::TWrittenPattern> &written) {
    std::map<int, int> bars;
    for (const auto &pattern : written)
        ++bars[pattern.Stock];
    return bars;
}

std::map<int32_t, int> PiecesPerRecord(const std::vector<test::TWrittenPattern> &written) {
    std::map<int32_t, int> pieces;
    for (const auto &pattern : written)
        for (const int32_t record : pattern.Records)
            ++pieces[record];
    return pieces;
}

TEST_F(LengthSearch, PassFindsTheLeastWastePattern) {
    struct Case {
        int32_t Usable, Kerf;
        int Variant;
        std::vector<TLineSpec> Lines;
        int32_t Waste;
        std::vector<int32_t> Pieces;
    };
    const std::vector<Case> cases = {
        {100, 0, 0, {{1, 60, 1}, {2, 40, 1}, {3, 30, 2}}, 0, {60, 40}},
        // Longest first leaves 15; three shorter pieces fill the stock.
        {100, 0, 0, {{1, 50, 1}, {2, 35, 1}, {3, 33, 1}, {4, 32, 1}}, 0, {35, 33, 32}},
        // Two of those lengths: the 33 left third in the tables is no second 33.
        {116, 0, 0, {{1, 50, 1}, {2, 33, 1}}, 33, {50, 33}},
        // Variant 1 keeps the longest piece; variant 0 is free.
        {100, 0, 1, {{1, 70, 1}, {2, 50, 2}}, 30, {70}},
        {100, 0, 0, {{1, 70, 1}, {2, 50, 2}}, 0, {50, 50}},
        // 60 + 35 comes first and leaves 5; the two 50s after it fill the stock.
        {100, 0, 0, {{1, 60, 1}, {2, 50, 2}, {3, 35, 1}}, 0, {50, 50}},
        // 50 + 40 + 25 comes first and leaves 5; the next first piece is a 40 as the second
        // was, with two more of it left: three 40s fill the stock.
        {120, 0, 0, {{1, 50, 1}, {2, 40, 3}, {3, 25, 1}}, 0, {40, 40, 40}},
        // One cut width between neighbours.
        {3840, 2, 0, {{1, 1920, 4}}, 1920, {1920}},
        {3840, 0, 0, {{1, 1920, 4}}, 0, {1920, 1920}},
        {100, 5, 0, {{1, 30, 4}}, 0, {30, 30, 30}},
        // The longest fixed, two 25s fill the rest to the last cut width, though longest
        // first stops at two pieces.
        {100, 5, 1, {{1, 40, 1}, {2, 30, 1}, {3, 25, 2}}, 0, {40, 25, 25}},
        // Variant 2 fixes the two longest pieces.
        {100, 0, 2, {{1, 45, 1}, {2, 40, 1}, {3, 35, 1}, {4, 25, 1}, {5, 20, 1}}, 15, {45, 40}},
        // Nothing fits.
        {100, 0, 0, {{1, 101, 3}}, INT32_MAX, {}},
    };
    for (const Case &c : cases) {
        Lines(c.Lines);
        TLengthStageSettings settings;
        settings.CutWidth = c.Kerf;
        Stocks({c.Usable}, {1}, settings);
        search->LengthNestingOptimizationPass(c.Usable, c.Variant);
        EXPECT_EQ(search->BestWaste(), c.Waste) << c.Usable << " variant " << c.Variant;
        EXPECT_EQ(BestPieces(), c.Pieces) << c.Usable << " variant " << c.Variant;
    }
    EXPECT_EQ(host.Passes, int(cases.size()));
}

// Rows of the pass at its limits and ties.
TEST_F(LengthSearch, PassKeepsTheFirstOfEqualWastesAndFiveHundredPiecesAtMost) {
    struct Case {
        int32_t Usable;
        std::vector<TLineSpec> Lines;
        int32_t Waste;
        std::vector<int32_t> Pieces;
    };
    std::vector<int32_t> fiveHundred(400, 11);
    fiveHundred.insert(fiveHundred.end(), 100, 10);
    const std::vector<Case> cases = {
        // 60 + 40 and 50 + 30 + 20 both leave 1: the fewer pieces, found first, stay.
        {101, {{1, 60, 1}, {2, 50, 1}, {3, 40, 1}, {4, 30, 1}, {5, 20, 1}}, 1, {60, 40}},
        // 800 pieces would fit; a pattern holds 500, the longest first.
        {7680, {{1, 11, 400}, {2, 10, 400}}, 2280, fiveHundred},
        // After three pieces the search of four still has the one 16 only once: 16 + 10 + 3 + 3
        // leaves 6, and three pieces' 2 stays the best.
        {38, {{1, 16, 1}, {2, 10, 2}, {3, 3, 2}}, 2, {16, 10, 10}},
    };
    for (const Case &c : cases) {
        Lines(c.Lines);
        Stocks({c.Usable}, {1});
        search->LengthNestingOptimizationPass(c.Usable, 0);
        EXPECT_EQ(search->BestWaste(), c.Waste) << c.Usable;
        EXPECT_EQ(BestPieces(), c.Pieces) << c.Usable;
    }
}

// A group at its line limit, every length its own: 4,500 down to 3,002, and two of 1,502.
// Two pieces fit only as the two 1,502s, the last first length the search of two tries, so
// the one 4,500 found first stays the best.
TEST_F(LengthSearch, PassOverAGroupOfDistinctLengthsAtTheLineLimit) {
    std::vector<TLineSpec> lines;
    for (int32_t n = 0; n + 1 < MaxGroupLines; ++n)
        lines.push_back({n + 1, 4500 - n, 1});
    lines.push_back({MaxGroupLines, 1502, 2});
    Lines(lines);
    Stocks({4501}, {1});
    search->LengthNestingOptimizationPass(4501, 0);
    EXPECT_EQ(search->BestWaste(), 1);
    EXPECT_EQ(BestPieces(), std::vector<int32_t>{4500});
}

// Lines of one length keep their order when the lines are sorted longest first: the first
// entered is cut first.
TEST_F(LengthSearch, SortedLinesOfOneLengthKeepTheirOrder) {
    Lines({{1, 1000, 1}, {2, 1920, 1}, {3, 1920, 1}}, true);
    Stocks({1920}, {UnlimitedStockQuantity});
    search->NestGroupIntoStocks();
    ASSERT_EQ(host.Written.size(), 3u);
    EXPECT_EQ(host.Written[0].Records, std::vector<int32_t>{2});
    EXPECT_EQ(host.Written[1].Records, std::vector<int32_t>{3});
    EXPECT_EQ(host.Written[2].Records, std::vector<int32_t>{1});
}

// Stocks beyond the absolute longest go from the end, not one at it, and one always stays.
TEST_F(LengthSearch, StocksBeyondTheAbsoluteLongestGoButOneStays) {
    TLengthStageSettings settings;
    settings.AbsoluteLongestStock = 7680;
    const std::vector<std::pair<std::vector<int32_t>, int>> cases = {
        {{3840, 7680, 11520}, 2}, {{3840, 9600, 11520}, 1}, {{9600, 11520}, 1}};
    for (const auto &[lengths, left] : cases) {
        Stocks(lengths, std::vector<int32_t>(lengths.size(), UnlimitedStockQuantity), settings);
        search->RemoveStocksBeyondAbsoluteLimit();
        EXPECT_EQ(search->StockCount(), left) << lengths.size() << " " << lengths[1];
    }
}

TEST_F(LengthSearch, SixHundredPiecesAreCutAfterTheCountsAreRebuilt) {
    Lines({{1, 1920, 600}});
    EXPECT_TRUE(search->CountsWereCapped());
    TLengthStageSettings settings;
    settings.PreferredStock = 7680;
    Stocks({7680}, {UnlimitedStockQuantity}, settings);
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->EverythingCut());
    ASSERT_EQ(host.Written.size(), 150u);
    for (const auto &pattern : host.Written) {
        EXPECT_EQ(pattern.Stock, 1);
        EXPECT_EQ(pattern.Records, (std::vector<int32_t>{1, 1, 1, 1}));
        EXPECT_EQ(pattern.Used, 7680);
        EXPECT_EQ(pattern.Drop, 0);
    }
}

TEST(LengthSearchTables, BudgetLimitsAndGreedyShare) {
    const std::vector<std::pair<int, int>> seconds = {{1, 60}, {2, 82}, {3, 104}, {5, 148}, {10, 258}};
    for (const auto &[intensity, expected] : seconds)
        EXPECT_EQ(CombinationSearchSeconds(intensity), expected) << intensity;

    struct Limit {
        int Lengths, Intensity, Expected;
    };
    const std::vector<Limit> limits = {{1, 1, 32766}, {3, 5, 32766}, {4, 1, 57}, {5, 1, 29},  {6, 1, 27},
                                       {7, 1, 25},    {8, 1, 23},    {9, 1, 21}, {10, 1, 16}, {12, 3, 18}};
    for (const Limit &l : limits)
        EXPECT_EQ(CombinationSearchStockLimit(l.Lengths, l.Intensity), l.Expected) << l.Lengths;

    struct Share {
        int64_t AtStart, Remaining;
        int Pieces;
        int32_t TrialQuantity, Expected;
    };
    const std::vector<Share> shares = {
        {100, 100, 4, 32767, 21},          // 15 held back, 85 / 4
        {100, 100, 1, 32767, 85},          // 15 held back, a piece a bar
        {10, 10, 4, 32767, 2},             // 2 held back (8 kept), 8 / 4
        {100, 10, 3, 32767, 1},            // fewer left than held back: at least 1
        {1000, 1000, 1, 5, 5},             // at most the trial quantity
        {100000, 100000, 1, 32767, 32767}, // at most 32,767
        {100, 100, 0, 32767, 1},           // a pattern of no pieces: one
    };
    for (const Share &s : shares)
        EXPECT_EQ(GreedyShare(s.AtStart, s.Remaining, s.Pieces, s.TrialQuantity), s.Expected) << s.AtStart;
}

TEST_F(LengthSearch, TenLengthsAtIntensityOneSearchOnlyUpToSixteenStocks) {
    std::vector<int32_t> lengths, quantities;
    for (int feet = 20; feet <= 65; feet += 5) {
        lengths.push_back(feet * 192);
        quantities.push_back(UnlimitedStockQuantity);
    }
    TLengthStageSettings settings;
    settings.IntensityLevel = 1;
    const int limit = CombinationSearchStockLimit(10, 1);

    // 17 pieces that only the 65' stock holds.
    Lines({{1, 12000, 17}});
    Stocks(lengths, quantities, settings);
    EXPECT_FALSE(search->SearchStockCombinations(limit));
    EXPECT_EQ(search->LastSearch().Kmin, 17);
    EXPECT_EQ(host.Passes, 0);
    EXPECT_TRUE(host.Written.empty());

    Lines({{1, 12000, 16}});
    Stocks(lengths, quantities, settings);
    EXPECT_TRUE(search->SearchStockCombinations(limit));
    ASSERT_EQ(host.Written.size(), 16u);
    EXPECT_EQ(host.Written[0].Stock, 10);
    EXPECT_EQ(host.Written[0].Drop, 480);
}

TEST_F(LengthSearch, PhaseTwoOnlyFromIntensityFiveWithTwoLengths) {
    // Every clock reading is 2,000 s later: the clock's ceiling is reached at the first look,
    // after the first solution. No solution may end the search at the bound first: on 40' alone
    // five 2700s need three bars where the bound is two; on 20' and 40' two 3000s fit one
    // 40', as much stock as two 20's, which are preferred.
    struct Case {
        int Intensity;
        std::vector<int32_t> Lengths;
        int32_t Preferred;
        TLineSpec Line;
        bool PhaseTwo;
    };
    const std::vector<Case> cases = {{4, {3840, 7680}, 3840, {1, 3000, 2}, false},
                                     {5, {7680}, 7680, {1, 2700, 5}, false},
                                     {5, {3840, 7680}, 3840, {1, 3000, 2}, true}};
    for (const Case &c : cases) {
        host.StepPerReading = 2000000;
        Lines({c.Line});
        TLengthStageSettings settings;
        settings.IntensityLevel = c.Intensity;
        settings.PreferredStock = c.Preferred;
        Stocks(c.Lengths, std::vector<int32_t>(c.Lengths.size(), UnlimitedStockQuantity), settings);
        EXPECT_TRUE(
            search->SearchStockCombinations(CombinationSearchStockLimit(int(c.Lengths.size()), c.Intensity)));
        EXPECT_TRUE(search->LastSearch().Phase1StoppedByBudget) << c.Intensity;
        EXPECT_FALSE(search->LastSearch().StoppedAtBound) << c.Intensity;
        EXPECT_TRUE(search->CeilingReached()) << c.Intensity;
        EXPECT_EQ(search->LastSearch().Phase2Ran, c.PhaseTwo) << c.Intensity << " " << c.Lengths.size();
        EXPECT_TRUE(search->EverythingCut());
    }
}

// Pieces on 1000, 1800 and 2700, the clock running only through the first pass: 2,000 s,
// past the clock's ceiling on the first phase, which keeps its first answer. The second phase
// has its own budget and searches the stock lengths alone and in pairs for an answer of the
// pieces' own length, the only one of that length.
TEST(LengthSearchPhaseTwo, SearchesEverySubsetOfTheStockLengths) {
    struct TFirstPassClockHost : test::TFakeLengthSearchHost {
        int64_t ElapsedMilliseconds() override { return Passes > 0 ? 2000000 : 0; }
    };
    struct Case {
        std::vector<TLineSpec> Lines;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {
        // Four 900s: 1000 + 2700 first, then the 1800s alone, two each: 3600.
        {{{1, 900, 4}}, {{2, 2}}},
        // Seven 900s: 1000 + 2700 + 2700 first, then 1800 + 1800 + 2700: 6300.
        {{{1, 900, 7}}, {{2, 2}, {3, 1}}},
        // A 2700 and two 1000s: 2700 + 2700 first, then 1000 + 1000 + 2700: 4700.
        {{{1, 2700, 1}, {2, 1000, 2}}, {{1, 2}, {3, 1}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        TFirstPassClockHost host;
        TLengthPatternSearch search(host);
        for (const TLineSpec &line : c.Lines)
            ASSERT_TRUE(search.AddLine(line.Record, line.Length, line.Quantity));
        search.PrepareLines();
        TLengthStageSettings settings;
        settings.IntensityLevel = 5;
        search.SetSettings(settings);
        search.SetStocks(std::vector<int32_t>{1000, 1800, 2700},
                         std::vector<int32_t>(3, UnlimitedStockQuantity));
        search.DeterminePreferredStockIndexes();
        EXPECT_TRUE(search.SearchStockCombinations(CombinationSearchStockLimit(3, 5))) << k;
        EXPECT_TRUE(search.LastSearch().Phase1StoppedByBudget) << k;
        EXPECT_TRUE(search.LastSearch().Phase2Ran) << k;
        EXPECT_EQ(BarsPerStock(host.Written), c.Bars) << k;
    }
}

// One 30' and one 40' for a 35', a 28' and a 6': as long in all as the stock, but the 35'
// needs the 40' to itself and the 28' the 30', so one piece stays, the 6'.
TEST_F(LengthSearch, StockThatCannotHoldEveryPieceLeavesTheShortestOut) {
    Lines({{1, 6720, 1}, {2, 5376, 1}, {3, 1152, 1}});
    Stocks({5760, 7680}, {1, 1});
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->LastCuttingStock().Used);
    EXPECT_TRUE(search->EverythingCut());
    ASSERT_EQ(host.Written.size(), 2u);
    std::map<int, std::vector<int32_t>> bars;
    for (const auto &pattern : host.Written)
        bars[pattern.Stock] = pattern.Records;
    EXPECT_EQ(bars, (std::map<int, std::vector<int32_t>>{{1, {2}}, {2, {1}}}));
    ASSERT_EQ(search->NonNestableCount(), 1);
    EXPECT_EQ(search->NonNestable(0).RecordNumber, 3);
    EXPECT_EQ(search->NonNestable(0).Quantity, 1);
    EXPECT_EQ(search->NonNestable(0).Reason, NonNestableTooLong);
}

TEST_F(LengthSearch, EqualYieldsInTheGreedyStepGoToThePreferredStock) {
    // Preferred 40': the 20' trial comes first with the higher score, the preferred stock
    // of the same yield still wins.
    Lines({{1, 1920, 8}});
    TLengthStageSettings settings;
    settings.PreferredStock = 7680;
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    EXPECT_EQ(search->PreferredStockIndex(), 2);
    search->ChooseNextStockGreedily(8);
    ASSERT_EQ(host.Written.size(), 1u); // the share: (8 - 2) / 4 pieces
    EXPECT_EQ(host.Written[0].Stock, 2);
    EXPECT_EQ(host.Written[0].Records.size(), 4u);

    // Preferred 20': the 40' stock above it needs a better yield, not an equal one.
    host.Written.clear();
    Lines({{1, 1920, 8}});
    settings.PreferredStock = 3840;
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    search->ChooseNextStockGreedily(8);
    ASSERT_EQ(host.Written.size(), 3u);
    EXPECT_EQ(host.Written[0].Stock, 1);
}

// No stock preferred: eight 10' pieces fill four 20' or two 40', the same yield and the same
// length cut; the first stock of that score keeps its place.
TEST_F(LengthSearch, OfEqualScoresInTheGreedyStepTheFirstStockStays) {
    Lines({{1, 1920, 8}});
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity});
    EXPECT_TRUE(search->ChooseNextStockGreedily(0));
    EXPECT_EQ(BarsPerStock(host.Written), (std::map<int, int>{{1, 4}}));
}

// Longest preferred 20', one 20' left: four 10' pieces fill the 20' twice over or a 40' once,
// the same yield, the 40' cutting more; a long stock needs a better yield, so the 20' takes two.
TEST_F(LengthSearch, ALongStockInTheGreedyStepNeedsABetterYieldNotABetterScore) {
    Lines({{1, 1920, 4}});
    TLengthStageSettings settings;
    settings.PreferredLongestStock = 3840;
    Stocks({3840, 7680}, {1, UnlimitedStockQuantity}, settings);
    search->ChooseNextStockGreedily(0);
    ASSERT_EQ(host.Written.size(), 1u);
    EXPECT_EQ(host.Written[0].Stock, 1);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1, 1}));
}

// A 20' piece fills a 20' bar, yet the greedy step takes only stocks that hold the longest
// piece: the 30' piece goes on a 40' first.
TEST_F(LengthSearch, TheGreedyStepTakesAStockThatHoldsTheLongestPiece) {
    Lines({{1, 5760, 1}, {2, 3840, 1}});
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity});
    EXPECT_FALSE(search->ChooseNextStockGreedily(0));
    ASSERT_EQ(host.Written.size(), 1u);
    EXPECT_EQ(host.Written[0].Stock, 2);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1}));
}

TEST_F(LengthSearch, StockOrdersTryTheNextOrderWhenAStockCannotHoldTheLongestPiece) {
    TLengthStageSettings settings;
    Lines({{1, 5760, 1}, {2, 2880, 1}});
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    const std::vector<int32_t> combination = {0, 1, 1};
    search->SetPassVariant(1);
    ASSERT_TRUE(search->TryStockOrders(combination));
    const auto buffer = search->TrialBuffer();
    EXPECT_EQ(std::vector<int32_t>(buffer.begin(), buffer.end()),
              (std::vector<int32_t>{2, 1, -5760, 1920, 1, 2, -2880, 960}));
    EXPECT_EQ(search->PiecesRemaining(), 2); // the pieces are given back

    search->SetPassVariant(0);
    ASSERT_TRUE(search->TryStockOrders(combination));
    const auto free = search->TrialBuffer();
    EXPECT_EQ(std::vector<int32_t>(free.begin(), free.end()),
              (std::vector<int32_t>{1, 2, -2880, 960, 2, 1, -5760, 1920}));

    // The same two stocks among seven: the orders walked are those of the combination's two
    // stocks alone, so the 40' first is the second order tried, not one past the limit.
    Lines({{1, 5760, 1}, {2, 2880, 1}});
    Stocks({3840, 7680, 9600, 11520, 13440, 15360, 17280}, std::vector<int32_t>(7, UnlimitedStockQuantity),
           settings);
    search->SetPassVariant(1);
    ASSERT_TRUE(search->TryStockOrders(std::vector<int32_t>{0, 1, 1, 0, 0, 0, 0, 0}));
    const auto many = search->TrialBuffer();
    EXPECT_EQ(std::vector<int32_t>(many.begin(), many.end()),
              (std::vector<int32_t>{2, 1, -5760, 1920, 1, 2, -2880, 960}));

    // Pieces exactly as long in total as the stocks are cut: 20' and two 10' on two 20'.
    Lines({{1, 3840, 1}, {2, 1920, 2}});
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    ASSERT_TRUE(search->TryStockOrders(std::vector<int32_t>{0, 2, 0}));
    const auto full = search->TrialBuffer();
    EXPECT_EQ(std::vector<int32_t>(full.begin(), full.end()),
              (std::vector<int32_t>{1, 1, -3840, 0, 1, 2, 2, -3840, 0}));

    // A 30' piece on two 20': long enough in total, yet neither holds it, so no order cuts it.
    Lines({{1, 5760, 1}});
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    search->SetPassVariant(0);
    EXPECT_FALSE(search->TryStockOrders(std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(search->PiecesRemaining(), 1);

    // A list of fewer stocks than before: two 10' as long as one 20', yet with a cut width
    // of 2 the one 20' holds one of them. No order cuts both; both are given back.
    settings.CutWidth = 2;
    Lines({{1, 1920, 2}});
    Stocks({3840}, {UnlimitedStockQuantity}, settings);
    EXPECT_FALSE(search->TryStockOrders(std::vector<int32_t>{0, 1}));
    EXPECT_EQ(search->PiecesRemaining(), 2);
}

// A combination exactly as long as its pieces, or whose longest stock is exactly as long as
// the longest piece, is tried: one 40' holds them.
TEST_F(LengthSearch, ACombinationTheStocksFillExactlyIsTried) {
    const std::vector<std::vector<TLineSpec>> cases = {{{1, 3840, 1}, {2, 1920, 2}}, {{1, 7680, 1}}};
    for (const std::vector<TLineSpec> &lines : cases) {
        host.Written.clear();
        Lines(lines);
        Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity});
        EXPECT_TRUE(search->SearchStockCombinations(CombinationSearchStockLimit(2, 1))) << lines.size();
        ASSERT_EQ(host.Written.size(), 1u) << lines.size();
        EXPECT_EQ(host.Written[0].Stock, 2);
        EXPECT_EQ(host.Written[0].Used, 7680);
        EXPECT_EQ(host.Written[0].Drop, 0);
    }
}

// The 20' preferred: three 20' pieces and a 5000 cut from three 20' and a 40' (19,200, the
// bound) beat one 20' and two 40'. A piece exactly as long as the shorter stock needs none of
// the longest stock: the combination of one 40' is tried.
TEST_F(LengthSearch, APieceAsLongAsTheShorterStockNeedsNotTheLongest) {
    Lines({{1, 5000, 1}, {2, 3840, 3}});
    TLengthStageSettings settings;
    settings.PreferredStock = 3840;
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    EXPECT_TRUE(search->SearchStockCombinations(CombinationSearchStockLimit(2, 1)));
    EXPECT_EQ(search->LastSearch().LowerBound, 19200);
    EXPECT_EQ(BarsPerStock(host.Written), (std::map<int, int>{{1, 3}, {2, 1}}));
}

TEST_F(LengthSearch, TooFewStocksForThePiecesSearchNoPieceCountAfterAWiderSearch) {
    // Four 3000s on 20' and 40': the first search uses both lengths. Then only two 20' are
    // left: the four pieces need four bars, so no count of stocks is searched at all,
    // whatever the search before left behind.
    Lines({{1, 3000, 4}});
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity});
    EXPECT_TRUE(search->SearchStockCombinations(CombinationSearchStockLimit(2, 5)));

    Lines({{1, 3000, 4}});
    Stocks({3840, 7680}, {2, 0});
    EXPECT_FALSE(search->SearchStockCombinations(CombinationSearchStockLimit(2, 5)));
    EXPECT_EQ(search->LastSearch().Kmin, 4);
    EXPECT_EQ(search->LastSearch().LastKOfVariant1, 0);
}

TEST_F(LengthSearch, OversizePiecesUseLongerStocksOrBecomeNonNestable) {
    TLengthStageSettings settings;
    settings.AbsoluteLongestStock = 7680;
    Lines({{1, 9600, 1}, {2, 13440, 1}, {3, 1920, 2}});
    Stocks({7680, 11520}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    search->NestOversizePieces();
    ASSERT_EQ(search->NonNestableCount(), 1);
    EXPECT_EQ(search->NonNestable(0).RecordNumber, 2);
    EXPECT_EQ(search->NonNestable(0).Reason, NonNestableTooLong);
    ASSERT_EQ(host.Written.size(), 1u);
    EXPECT_EQ(host.Written[0].Stock, 2);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(host.Written[0].Used, 11520);
    EXPECT_EQ(search->PiecesRemaining(), 1);
    search->RemoveStocksBeyondAbsoluteLimit();
    EXPECT_EQ(search->StockCount(), 1);

    // A longer stock with none left is passed over for the next one that has some: 9,600
    // and the two 1,920s fill 13,440 exactly.
    host.Written.clear();
    host.AbortAfterTests = 50; // a search that keeps choosing the empty stock ends
    Lines({{1, 9600, 1}, {3, 1920, 2}});
    Stocks({7680, 11520, 13440}, {UnlimitedStockQuantity, 0, UnlimitedStockQuantity}, settings);
    search->NestOversizePieces();
    EXPECT_FALSE(host.Aborted);
    EXPECT_EQ(search->NonNestableCount(), 0);
    ASSERT_EQ(host.Written.size(), 1u);
    EXPECT_EQ(host.Written[0].Stock, 3);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1, 3, 3}));
    EXPECT_EQ(host.Written[0].Used, 13440);
    EXPECT_EQ(host.Written[0].Drop, 0);
    EXPECT_TRUE(search->EverythingCut());
    host.AbortAfterTests = -1;

    // Of the longer stocks that hold it, the shortest takes the piece.
    host.Written.clear();
    Lines({{1, 9600, 1}});
    Stocks({7680, 11520, 13440}, {UnlimitedStockQuantity, UnlimitedStockQuantity, UnlimitedStockQuantity},
           settings);
    search->NestOversizePieces();
    ASSERT_EQ(host.Written.size(), 1u);
    EXPECT_EQ(host.Written[0].Stock, 2);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1}));

    // The longer stock has none left: the piece is not nestable.
    host.Written.clear();
    Lines({{1, 9600, 1}, {3, 1920, 2}});
    Stocks({7680, 11520}, {UnlimitedStockQuantity, 0}, settings);
    search->NestOversizePieces();
    ASSERT_EQ(search->NonNestableCount(), 1);
    EXPECT_EQ(search->NonNestable(0).RecordNumber, 1);
    EXPECT_EQ(search->NonNestable(0).Quantity, 1);
    EXPECT_TRUE(host.Written.empty());

    // The safety buffer leaves the longer stock exactly the limit: it still takes, bar after
    // bar, every piece the 6,720 of the shorter one can't hold (7,000 + 6,900 need two bars).
    host.Written.clear();
    settings.SafetyBuffer = 960;
    Lines({{1, 7000, 1}, {2, 6900, 1}});
    Stocks({7680, 8640}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    search->NestOversizePieces();
    EXPECT_EQ(search->NonNestableCount(), 0);
    ASSERT_EQ(host.Written.size(), 2u);
    EXPECT_EQ(host.Written[0].Stock, 2);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1}));
    EXPECT_EQ(host.Written[1].Stock, 2);
    EXPECT_EQ(host.Written[1].Records, (std::vector<int32_t>{2}));
    EXPECT_TRUE(search->EverythingCut());
}

// Even pieces on an odd stock never fit exactly, so the search of one piece count is long.
std::vector<TLineSpec> HardPassLines() {
    std::vector<TLineSpec> lines;
    for (int i = 0; i < 150; ++i)
        lines.push_back({i + 1, 1000 + 2 * i, 1});
    return lines;
}

TEST_F(LengthSearch, ThePassAnswersAnAbortInsideOnePieceCount) {
    Lines(HardPassLines());
    Stocks({20001}, {1});
    host.AbortAfterTests = 3;
    search->LengthNestingOptimizationPass(20001, 0);
    EXPECT_TRUE(host.Aborted);
    EXPECT_LE(host.AbortTests, 4);
    EXPECT_EQ(host.Passes, 1);
}

// The pieces left after a bar: the 1,000 fills the stock of 1,000, the 3,000 stays.
TEST_F(LengthSearch, WhatABarCutLeaves) {
    Lines({{1, 3000, 1}, {2, 1000, 1}});
    Stocks({1000}, {1});
    const auto cut = search->NestBestPatternOnStock(1, false);
    EXPECT_EQ(cut.Repetitions, 1);
    ASSERT_EQ(host.Written.size(), 1u);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{2}));
    EXPECT_EQ(search->PiecesRemaining(), 1);
    EXPECT_EQ(search->LongestRemainingPiece(), 3000);
    EXPECT_EQ(search->ShortestRemainingPiece(), 3000);
    EXPECT_EQ(search->StockQuantity(1), 0);
}

// An abort met during or right after the pass cuts no bar: the pieces and the stock stay.
TEST_F(LengthSearch, AnAbortedPassCutsNothing) {
    struct Case {
        std::vector<TLineSpec> Lines;
        int32_t Stock;
        int AbortAt; // the abort test that trips
        int64_t Pieces;
    };
    const std::vector<Case> cases = {
        // 60 + 40 fill the stock at the pass's one test; the abort comes at the next.
        {{{1, 60, 1}, {2, 40, 1}}, 100, 2, 2},
        // The pass itself is broken off with a pattern in hand.
        {HardPassLines(), 20001, 3, 150},
    };
    for (const Case &c : cases) {
        host = TFakeLengthSearchHost{};
        Lines(c.Lines);
        Stocks({c.Stock}, {1});
        host.AbortAfterTests = c.AbortAt;
        const auto cut = search->NestBestPatternOnStock(1, false);
        EXPECT_TRUE(host.Aborted) << c.Stock;
        EXPECT_EQ(cut.Repetitions, 0) << c.Stock;
        EXPECT_TRUE(host.Written.empty()) << c.Stock;
        EXPECT_EQ(search->PiecesRemaining(), c.Pieces) << c.Stock;
        EXPECT_EQ(search->StockQuantity(1), 1) << c.Stock;
    }
}

TEST_F(LengthSearch, ThePassKeepsItsBestWhenTheTimeCapEndsOnePieceCount) {
    Lines(HardPassLines());
    Stocks({20001}, {1});
    host.StepPerReading = 200000;
    search->LengthNestingOptimizationPass(20001, 0);
    EXPECT_GT(search->BestPieceCount(), 0);
    EXPECT_LT(search->BestWaste(), 20001);
    EXPECT_FALSE(host.Aborted);
}

TEST_F(LengthSearch, AFullTrialBufferEndsTheNest) {
    Lines({{1, 7680, 20000}});
    Stocks({7680}, {UnlimitedStockQuantity});
    EXPECT_FALSE(search->ChooseNextStockGreedily(20000));
    EXPECT_EQ(host.BufferLimitReports, 1);
    EXPECT_TRUE(host.Written.empty());
}

// A trial of 16,134 one-piece patterns fills the 64,536 words of the buffer exactly and is
// cut; one more pattern is the buffer's limit.
TEST_F(LengthSearch, ATrialThatFillsTheBufferExactlyIsCut) {
    for (const int32_t pieces : {16134, 16135}) {
        host.Written.clear();
        host.Aborted = false;
        host.BufferLimitReports = 0;
        Lines({{1, 7680, pieces}});
        Stocks({7680}, {UnlimitedStockQuantity});
        EXPECT_EQ(search->ChooseNextStockGreedily(0), pieces == 16134) << pieces;
        EXPECT_EQ(host.BufferLimitReports, pieces == 16134 ? 0 : 1) << pieces;
        EXPECT_EQ(host.Written.size(), pieces == 16134 ? 16134u : 0u) << pieces;
    }
}

TEST(LengthSearchTables, ATieBreakNeverOutweighsStockLength) {
    using F = TLengthPatternSearch::TFigures;
    struct Case {
        F Candidate, Best;
        bool CandidateWins;
    };
    const std::vector<Case> cases = {
        {{7680, 0, 0}, {9600, 0, 5}, true},  // less stock beats more preferred stocks
        {{9600, 0, 5}, {7680, 3, 0}, false}, // nor do preferred stocks buy more stock
        {{7680, 2, 0}, {9600, 0, 0}, true},  // less stock beats fewer long stocks
        {{9600, 0, 0}, {7680, 2, 0}, false}, // fewer long stocks at more stock lose
        {{7680, 0, 0}, {7680, 1, 3}, true},  // equal stock: fewer long stocks first
        {{7680, 1, 3}, {7680, 0, 0}, false}, {{7680, 0, 2}, {7680, 0, 1}, true}, // then more preferred stocks
        {{7680, 0, 1}, {7680, 0, 2}, false}, {{7680, 0, 1}, {7680, 0, 1}, false}, // all equal: the best stays
    };
    for (const Case &c : cases)
        EXPECT_EQ(TLengthPatternSearch::CombinationIsBetter(c.Candidate, c.Best), c.CandidateWins)
            << c.Candidate.Total << "/" << c.Candidate.Long << "/" << c.Candidate.Preferred << " against "
            << c.Best.Total << "/" << c.Best.Long << "/" << c.Best.Preferred;
}

TEST_F(LengthSearch, TheTieBreakIsSettledOnlyWhenNoCuttingOfThatTotalHasMorePreferredStocks) {
    // 20', 25' and 40' stock; the 40' preferred, nothing long.
    TLengthStageSettings settings;
    settings.PreferredStock = 7680;
    Lines({{1, 960, 1}});
    Stocks({3840, 4800, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity, UnlimitedStockQuantity},
           settings);
    EXPECT_FALSE(search->TieBreakSettled(12480, 0, 0)); // 65' = 40 + 25 holds one 40'
    EXPECT_TRUE(search->TieBreakSettled(12480, 0, 1));
    EXPECT_TRUE(search->TieBreakSettled(8640, 0, 0)); // 45' = 20 + 25 only

    // Beyond a preferred longest stock of 30': the 40' is the first long stock, the 25'
    // preferred; one stock beyond the first long one leaves a tie-break to win.
    settings.PreferredLongestStock = 5760;
    settings.PreferredStock = 4800;
    Stocks({3840, 4800, 7680, 9600}, std::vector<int32_t>(4, UnlimitedStockQuantity), settings);
    EXPECT_EQ(search->FirstIndexLongerThanPreferredLongest(), 3);
    EXPECT_FALSE(search->TieBreakSettled(14400, 1, 0));
    EXPECT_TRUE(search->TieBreakSettled(14400, 0, 3)); // 75' = 3 x 25'

    // The first long stock is not counted as long: 60' is 35' + 25' with one preferred 25',
    // where 20' and 25' alone make it only as three 20'.
    settings.PreferredLongestStock = 5760;
    Stocks({3840, 4800, 6720, 9600}, std::vector<int32_t>(4, UnlimitedStockQuantity), settings);
    EXPECT_EQ(search->FirstIndexLongerThanPreferredLongest(), 3);
    EXPECT_FALSE(search->TieBreakSettled(11520, 0, 0));
    EXPECT_TRUE(search->TieBreakSettled(11520, 0, 1));
}

// 60' of pieces without waste: 35' + 25' (6720 = 3840 + 2880, 4800 = 3840 + 960) or three
// 20'. The 35', the first stock beyond the preferred longest 30', does not count as long,
// so the stage, and the combination search on its own, take the cutting with the
// preferred 25'.
TEST_F(LengthSearch, TheStageCountsTheFirstLongStockAsNoLongOne) {
    for (const bool stage : {true, false}) {
        host.Written.clear();
        search = std::make_unique<TLengthPatternSearch>(host);
        Lines({{1, 3840, 2}, {2, 2880, 1}, {3, 960, 1}});
        TLengthStageSettings settings;
        settings.PreferredLongestStock = 5760;
        settings.PreferredStock = 4800;
        Stocks({3840, 4800, 6720, 9600}, std::vector<int32_t>(4, UnlimitedStockQuantity), settings);
        if (stage)
            search->NestGroupIntoStocks();
        else
            EXPECT_TRUE(search->SearchStockCombinations(CombinationSearchStockLimit(4, 1)));
        EXPECT_TRUE(search->EverythingCut()) << stage;
        EXPECT_EQ(BarsPerStock(host.Written), (std::map<int, int>{{2, 1}, {3, 1}})) << stage;
    }
}

TEST_F(LengthSearch, AProvenOptimumIsWrittenWithoutSearching) {
    // 3 x 45, 3 x 30, 3 x 25 on 100: three bars of 45 + 30 + 25 without waste meet the
    // material bound. The clock never moves, so only the bound can end the work.
    Lines({{1, 45, 3}, {2, 30, 3}, {3, 25, 3}});
    TLengthStageSettings settings;
    settings.PreferredStock = 100;
    Stocks({100}, {UnlimitedStockQuantity}, settings);
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->EverythingCut());
    EXPECT_TRUE(search->LastCuttingStock().Used);
    EXPECT_EQ(search->LastCuttingStock().LowerBound, 300);
    EXPECT_FALSE(search->LastSearch().Ran);
    EXPECT_EQ(host.Passes, 0);
    ASSERT_EQ(host.Written.size(), 3u);
    for (const auto &pattern : host.Written) {
        EXPECT_EQ(pattern.Records, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(pattern.Used, 100);
        EXPECT_EQ(pattern.Drop, 0);
    }
}

// A stage asked to stop before it starts, or called again once everything is cut, runs no
// cutting-stock work: no bar is cut and no bound is claimed.
TEST_F(LengthSearch, AStageStoppedOrWithNothingLeftRunsNoWork) {
    for (const bool stopped : {true, false}) {
        host = TFakeLengthSearchHost{};
        Lines({{1, 45, 3}, {2, 30, 3}, {3, 25, 3}});
        Stocks({100}, {UnlimitedStockQuantity});
        if (stopped) {
            host.Aborted = true;
        } else {
            search->NestGroupIntoStocks(); // three bars of 45 + 30 + 25
            ASSERT_TRUE(search->EverythingCut());
            host.Written.clear();
        }
        search->NestGroupIntoStocks();
        EXPECT_TRUE(host.Written.empty()) << stopped;
        EXPECT_EQ(search->PiecesRemaining(), stopped ? 9 : 0) << stopped;
        EXPECT_FALSE(search->LastCuttingStock().Ran) << stopped;
        EXPECT_EQ(search->LastCuttingStock().LowerBound, 0) << stopped;
        EXPECT_FALSE(search->LastCuttingStock().Used) << stopped;
    }
}

TEST_F(LengthSearch, TheCombinationSearchStopsAtTheBound) {
    // Four 9'6 pieces with a 1/8" kerf: one 40' or two 20', 40' either way, the bound. The
    // 20' is preferred: the search finds the 40' first, goes on for the 20's and ends
    // there, as no 40' of stock holds more than two 20'. The clock never moves.
    Lines({{1, 1824, 4}});
    TLengthStageSettings settings;
    settings.CutWidth = 2;
    settings.PreferredStock = 3840;
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
    EXPECT_TRUE(search->SearchStockCombinations(CombinationSearchStockLimit(2, 1)));
    EXPECT_TRUE(search->LastSearch().StoppedAtBound);
    EXPECT_FALSE(search->LastSearch().Phase1StoppedByBudget);
    EXPECT_EQ(search->LastSearch().LastKOfVariant1, 1); // one stock done, stopped within two
    EXPECT_EQ(search->LastSearch().LowerBound, 7680);
    EXPECT_EQ(BarsPerStock(host.Written), (std::map<int, int>{{1, 2}}));
    EXPECT_EQ(host.Now, 0);
}

TEST_F(LengthSearch, TheStageCutsInOneBarLessThanTheGreedySteps) {
    // 295 of pieces on 100: three bars hold them ({75, 20}, {50, 35, 15}, {35, 35, 20, 10}).
    // The greedy steps take the least waste with the longest piece: 75 + 15 + 10, then
    // 50 + 20 + 20 (waste 10), and the three 35s need two more bars: four.
    const std::vector<TLineSpec> lines = {{1, 75, 1}, {2, 50, 1}, {3, 35, 3},
                                          {4, 20, 2}, {5, 15, 1}, {6, 10, 1}};
    Lines(lines);
    Stocks({100}, {UnlimitedStockQuantity});
    for (int step = 0; step < 10 && !search->EverythingCut(); ++step)
        search->ChooseNextStockGreedily(9);
    ASSERT_EQ(host.Written.size(), 4u);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1, 5, 6}));
    EXPECT_EQ(host.Written[1].Records, (std::vector<int32_t>{2, 4, 4}));

    host.Written.clear();
    Lines(lines);
    Stocks({100}, {UnlimitedStockQuantity});
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->EverythingCut());
    EXPECT_TRUE(search->LastCuttingStock().Used);
    EXPECT_EQ(search->LastCuttingStock().LowerBound, 300);
    EXPECT_EQ(host.Written.size(), 3u);
    EXPECT_EQ(PiecesPerRecord(host.Written),
              (std::map<int32_t, int>{{1, 1}, {2, 1}, {3, 3}, {4, 2}, {5, 1}, {6, 1}}));
    for (const auto &pattern : host.Written)
        EXPECT_EQ(pattern.Used + pattern.Drop, 100);
}

// Seven 2500s and three 5000s, two pieces to a bar: the stock is short, so the greedy steps
// cut two bars (the share: (7 - 2) / 2), then the third, and only the seventh piece is left
// with no stock to cut it from.
TEST_F(LengthSearch, TooFewBarsOfTheOnlyStockAreAllCutBeforeAPieceIsLeftOver) {
    Lines({{1, 2500, 7}});
    Stocks({5000}, {3});
    search->NestGroupIntoStocks();
    EXPECT_EQ(BarsPerStock(host.Written), (std::map<int, int>{{1, 3}}));
    EXPECT_EQ(PiecesPerRecord(host.Written), (std::map<int32_t, int>{{1, 6}}));
    EXPECT_EQ(search->StockQuantity(1), 0);
    ASSERT_EQ(search->NonNestableCount(), 1);
    EXPECT_EQ(search->NonNestable(0).RecordNumber, 1);
    EXPECT_EQ(search->NonNestable(0).Quantity, 1);
    EXPECT_EQ(search->NonNestable(0).Reason, NonNestableTooLong);
}

TEST_F(LengthSearch, ATripletSetTheGreedyStepsCutInFourBarsTheStageCutsInThree) {
    // Three bars of 1000 hold 467 + 267 + 266, 442 + 296 + 262 and 391 + 338 + 271 exactly.
    // The greedy steps fill the 467 exactly with 271 + 262, which leaves 442 + 267 + 266
    // (975), then 391 + 338 and the 296 alone: four.
    const std::vector<TLineSpec> lines = {{1, 467, 1}, {2, 442, 1}, {3, 391, 1}, {4, 338, 1}, {5, 296, 1},
                                          {6, 271, 1}, {7, 267, 1}, {8, 266, 1}, {9, 262, 1}};
    Lines(lines);
    Stocks({1000}, {UnlimitedStockQuantity});
    for (int step = 0; step < 10 && !search->EverythingCut(); ++step)
        search->ChooseNextStockGreedily(9);
    ASSERT_EQ(host.Written.size(), 4u);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1, 6, 9}));
    EXPECT_EQ(host.Written[1].Records, (std::vector<int32_t>{2, 7, 8}));
    EXPECT_EQ(host.Written[2].Records, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(host.Written[3].Records, (std::vector<int32_t>{5}));

    host.Written.clear();
    Lines(lines);
    Stocks({1000}, {UnlimitedStockQuantity});
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->EverythingCut());
    EXPECT_TRUE(search->LastCuttingStock().Proven);
    EXPECT_FALSE(search->LastSearch().Ran);
    std::vector<std::vector<int32_t>> bars;
    for (const auto &pattern : host.Written) {
        EXPECT_EQ(pattern.Used, 1000);
        EXPECT_EQ(pattern.Drop, 0);
        bars.push_back(pattern.Records);
    }
    std::sort(bars.begin(), bars.end());
    EXPECT_EQ(bars, (std::vector<std::vector<int32_t>>{{1, 7, 8}, {2, 5, 9}, {3, 4, 6}}));
}

TEST_F(LengthSearch, TheTieBreakChoosesBetweenAnswersOfEqualStockAndEndsTheSectionWhenProven) {
    // Four 1900s: two to a 20' (3840), four to a 40' (7680); 40' of stock either way. The
    // preferred length decides, and the stage proves it: no search runs, and the clock,
    // a millisecond a reading, stays far from the minute of the ceiling.
    struct Case {
        int32_t Preferred;
        std::map<int, int> Bars;
    };
    const std::vector<Case> cases = {{7680, {{2, 1}}}, {3840, {{1, 2}}}};
    for (const Case &c : cases) {
        host.Written.clear();
        host.Now = 0;
        host.StepPerReading = 1;
        Lines({{1, 1900, 4}});
        TLengthStageSettings settings;
        settings.PreferredStock = c.Preferred;
        Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity}, settings);
        search->NestGroupIntoStocks();
        EXPECT_TRUE(search->EverythingCut());
        EXPECT_EQ(BarsPerStock(host.Written), c.Bars) << c.Preferred;
        EXPECT_TRUE(search->LastCuttingStock().Proven) << c.Preferred;
        EXPECT_EQ(search->LastCuttingStock().LowerBound, 7680);
        EXPECT_FALSE(search->LastSearch().Ran) << c.Preferred;
        EXPECT_EQ(host.Passes, 0);
        EXPECT_LT(host.Now, 60000);
    }
}

// One in-house 1000 and one 3000 for pieces of just those lengths: the stock covers the
// pieces exactly, a stock as long as the shortest piece counted, so the stage cuts them.
TEST_F(LengthSearch, AStockAsLongAsTheShortestPieceCountsTowardsTheCover) {
    Lines({{5, 1000, 1}, {6, 3000, 1}});
    TLengthStageSettings settings;
    settings.InHouseStocks = true;
    Stocks({1000, 3000}, {1, 1}, settings);
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->EverythingCut());
    EXPECT_TRUE(search->LastCuttingStock().Ran);
    EXPECT_TRUE(search->LastCuttingStock().Used);
    EXPECT_EQ(search->LastCuttingStock().Total, 4000);
    EXPECT_EQ(BarsPerStock(host.Written), (std::map<int, int>{{1, 1}, {2, 1}}));
}

// A stock no longer than the safety buffer holds nothing: no count of stocks is searched.
TEST_F(LengthSearch, AStockNoLongerThanTheBufferIsNoSearch) {
    Lines({{1, 100, 1}});
    TLengthStageSettings settings;
    settings.SafetyBuffer = 100;
    Stocks({100}, {UnlimitedStockQuantity}, settings);
    EXPECT_FALSE(search->SearchStockCombinations(CombinationSearchStockLimit(1, 1)));
    EXPECT_TRUE(host.Written.empty());
}

// Seventy-five 400s are 30,000 in all, as much as the thirty 1000s in the house, but a bar
// holds only two: the stage runs and can have no answer. Whatever the searches after it find,
// every piece is cut or left over as not nestable, none lost.
TEST_F(LengthSearch, AStageWithoutAnAnswerLosesNoPiece) {
    const std::map<int32_t, int32_t> demand = {{400, 75}};
    Lines({{400, 400, 75}}); // the record number is the length
    TLengthStageSettings settings;
    settings.InHouseStocks = true;
    Stocks({1000}, {30}, settings);
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->LastCuttingStock().Ran);
    EXPECT_FALSE(search->LastCuttingStock().Complete);
    std::map<int32_t, int> pieces = PiecesPerRecord(host.Written);
    for (int i = 0; i < search->NonNestableCount(); ++i)
        pieces[search->NonNestable(i).RecordNumber] += search->NonNestable(i).Quantity;
    EXPECT_EQ(pieces, (std::map<int32_t, int>(demand.begin(), demand.end())));
    EXPECT_LE(host.Written.size(), 30u);
}

// 20', 30' and 40' stock, nothing beyond 20' preferred: the 30' is the first long stock and
// not to be avoided, the 40' is. A 5000 takes one 30', a 7000 one 40' (the one that holds it):
// the stage proves either answer, the second by its own bound on the tie-break.
TEST_F(LengthSearch, AnswersOnTheFirstLongStockOrTheOnlyOneThatHoldsThePieceAreProven) {
    for (const int32_t piece : {5000, 7000}) {
        host.Written.clear();
        Lines({{1, piece, 1}});
        TLengthStageSettings settings;
        settings.PreferredLongestStock = 3840;
        settings.PreferredStock = 3840;
        Stocks({3840, 5760, 7680}, std::vector<int32_t>(3, UnlimitedStockQuantity), settings);
        search->NestGroupIntoStocks();
        EXPECT_TRUE(search->LastCuttingStock().Proven) << piece;
        EXPECT_FALSE(search->LastSearch().Ran) << piece;
        EXPECT_EQ(BarsPerStock(host.Written), (std::map<int, int>{{piece == 5000 ? 2 : 3, 1}})) << piece;
    }
}

// The stage's answer of 16,134 one-piece bars fills the 64,536 words of its buffer exactly.
TEST_F(LengthSearch, AStageAnswerThatFillsTheBufferExactlyIsWritten) {
    Lines({{1, 7680, 16134}});
    Stocks({7680}, {UnlimitedStockQuantity});
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->LastCuttingStock().Used);
    EXPECT_EQ(host.Written.size(), 16134u);
    EXPECT_EQ(host.BufferLimitReports, 0);
}

TEST_F(LengthSearch, StockQuantitiesHoldInTheStage) {
    // Six pieces of 2500 on in-house 20' (one to a bar), 30' (two) and 40' (three). Two
    // 40' would do with 15,360; there is one, so 17,280 is least: 40' + 30' + 20', or
    // three 30'.
    Lines({{7, 2500, 6}});
    TLengthStageSettings settings;
    settings.InHouseStocks = true;
    Stocks({3840, 5760, 7680}, {5, 5, 1}, settings);
    search->NestGroupIntoStocks();
    EXPECT_TRUE(search->EverythingCut());
    const std::map<int, int> bars = BarsPerStock(host.Written);
    int64_t total = 0;
    for (const auto &[stock, count] : bars)
        total += int64_t(count) * std::vector<int32_t>{0, 3840, 5760, 7680}[std::size_t(stock)];
    EXPECT_EQ(total, 17280);
    EXPECT_EQ(search->LastCuttingStock().LowerBound, 17280);
    EXPECT_LE(bars.count(3) ? bars.at(3) : 0, 1);
    const std::vector<int> quantities = {0, 5, 5, 1};
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(search->StockQuantity(s) + (bars.count(s) ? bars.at(s) : 0), quantities[std::size_t(s)]);
    EXPECT_EQ(PiecesPerRecord(host.Written), (std::map<int32_t, int>{{7, 6}}));
}

// Two 5000s that only a 40' holds and nine 1000s on 20' and 40', the clock still. The bound
// (19,200) is out of reach: the search finds three 40' (23,040) and then needs no order of
// 20' + 20' + 20' + 40' tried, one 40' for two pieces that need one each. Its passes: 4 for
// the useful counts, then 3, 2, 1 and 1 for the orders of the variants 1, 0, 2 and 3.
TEST_F(LengthSearch, ACombinationWithTooFewOfTheOnlyStockThatHoldsAPieceIsNotTried) {
    Lines({{1, 5000, 2}, {2, 1000, 9}});
    Stocks({3840, 7680}, {UnlimitedStockQuantity, UnlimitedStockQuantity});
    EXPECT_TRUE(search->SearchStockCombinations(CombinationSearchStockLimit(2, 1)));
    EXPECT_EQ(search->LastSearch().LowerBound, 19200);
    EXPECT_FALSE(search->LastSearch().StoppedAtBound);
    EXPECT_EQ(search->LastSearch().Passes, 11);
    ASSERT_EQ(host.Written.size(), 3u);
    EXPECT_EQ(host.Written[0].Records, (std::vector<int32_t>{1, 2, 2}));
    EXPECT_EQ(host.Written[1].Records, (std::vector<int32_t>{1, 2, 2}));
    EXPECT_EQ(host.Written[2].Records, (std::vector<int32_t>(5, 2)));
    EXPECT_EQ(BarsPerStock(host.Written), (std::map<int, int>{{2, 3}}));
}

} // namespace
} // namespace twk
