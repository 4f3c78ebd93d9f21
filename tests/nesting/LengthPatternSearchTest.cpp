#include "nesting/LengthPatternSearch.h"
#include "nesting/LengthSearchTestHost.h"

#include <gtest/gtest.h>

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

    void Lines(const std::vector<TLineSpec> &lines) {
        search->ClearLines();
        search->ClearNonNestable();
        for (const TLineSpec &line : lines)
            ASSERT_TRUE(search->AddLine(line.Record, line.Length, line.Quantity));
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
        // Variant 1 keeps the longest piece; variant 0 is free.
        {100, 0, 1, {{1, 70, 1}, {2, 50, 2}}, 30, {70}},
        {100, 0, 0, {{1, 70, 1}, {2, 50, 2}}, 0, {50, 50}},
        // One cut width between neighbours.
        {3840, 2, 0, {{1, 1920, 4}}, 1920, {1920}},
        {3840, 0, 0, {{1, 1920, 4}}, 0, {1920, 1920}},
        {100, 5, 0, {{1, 30, 4}}, 0, {30, 30, 30}},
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
        {100, 100, 4, 32767, 21},        // 15 held back, 85 / 4
        {10, 10, 4, 32767, 2},           // 2 held back (8 kept), 8 / 4
        {100, 10, 3, 32767, 1},          // fewer left than held back: at least 1
        {1000, 1000, 1, 5, 5},           // at most the trial quantity
        {100000, 100000, 1, 32767, 32767}, // at most 32,767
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
    struct Case {
        int Intensity;
        std::vector<int32_t> Lengths;
        bool PhaseTwo;
    };
    const std::vector<Case> cases = {
        {4, {3840, 7680}, false}, {5, {7680}, false}, {5, {3840, 7680}, true}};
    for (const Case &c : cases) {
        // Every clock reading is 200 s later: the budget runs out at the first look.
        host.StepPerReading = 200000;
        Lines({{1, 1920, 8}});
        TLengthStageSettings settings;
        settings.IntensityLevel = c.Intensity;
        settings.PreferredStock = 7680;
        Stocks(c.Lengths, std::vector<int32_t>(c.Lengths.size(), UnlimitedStockQuantity), settings);
        EXPECT_TRUE(search->SearchStockCombinations(CombinationSearchStockLimit(int(c.Lengths.size()), c.Intensity)));
        EXPECT_TRUE(search->LastSearch().Phase1StoppedByBudget) << c.Intensity;
        EXPECT_EQ(search->LastSearch().Phase2Ran, c.PhaseTwo) << c.Intensity << " " << c.Lengths.size();
        EXPECT_TRUE(search->EverythingCut());
    }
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

    // The longer stock has none left: the piece is not nestable.
    host.Written.clear();
    Lines({{1, 9600, 1}, {3, 1920, 2}});
    Stocks({7680, 11520}, {UnlimitedStockQuantity, 0}, settings);
    search->NestOversizePieces();
    ASSERT_EQ(search->NonNestableCount(), 1);
    EXPECT_EQ(search->NonNestable(0).RecordNumber, 1);
    EXPECT_EQ(search->NonNestable(0).Quantity, 1);
    EXPECT_TRUE(host.Written.empty());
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

} // namespace
} // namespace twk
