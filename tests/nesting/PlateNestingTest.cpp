// The plate optimiser over a stand-in placement that lays pieces in rows, on a fake clock:
// the result file word for word, the decisions in tables.
#include "nesting/PlateNesting.h"

#include "common/SecondUser.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::TempDir;

// Pieces of the items in item order, not turned, left to right in rows; a row is as long
// as its first piece; pieces and rows kerf apart. One layout, whatever K. On a sheet that
// already holds pieces none, or where FillsFirstRows, the rest of the first row: right of
// the pieces at the top edge, as long as the first piece.
class RowPlacer : public TPlatePlacer {
public:
    explicit RowPlacer(TRecordingNestingEngineLink &link) : link_(link), recording_(&link) {}
    RowPlacer(TNestingEngineLink &link, const RowPlacer &from)
        : FillsFirstRows(from.FillsFirstRows), Clones(from.Clones), link_(link) {}
    int PlateNestingPlacementSearch(const TPlatePlacementInput &in, bool quickMode) override {
        if (AtSearch)
            AtSearch();
        ++(quickMode ? QuickSearches : NormalSearches);
        link_.PassCompleted();
        if (AbortAtSearch > 0 && NormalSearches + QuickSearches == AbortAtSearch) {
            recording_->AbortRequested = true;
            return 0;
        }
        if (!in.FixedPieces.empty())
            return FillsFirstRows ? FillFirstRow(in) : 0;
        PlateLayoutRecord &r = EmptySheet(in);
        int32_t x = 1, y = 1, rowLength = 0;
        int64_t used = 0;
        for (std::size_t t = 0; t < in.Items.size(); ++t) {
            const TPlatePlacementItem &item = in.Items[t];
            for (int32_t q = 0; q < item.Quantity && r.PieceCount < MaxPiecesPerSheet; ++q) {
                if (x + item.Width - 1 > in.SheetWidth && x > 1) {
                    x = 1;
                    y += rowLength + in.Kerf;
                    rowLength = 0;
                }
                if (x + item.Width - 1 > in.SheetWidth || y + item.Length - 1 > in.SheetLength)
                    break;
                r.Pieces[r.PieceCount++] = {static_cast<int16_t>(t + 1), x, y, item.Width, item.Length};
                used += int64_t{item.Width} * item.Length;
                if (rowLength == 0)
                    rowLength = item.Length;
                x += item.Width + in.Kerf;
            }
        }
        r.UnusedArea = r.SheetArea - used;
        return r.PieceCount > 0 ? 1 : 0;
    }
    const PlateLayoutRecord &Result(int) const override { return result_; }
    std::unique_ptr<TPlatePlacer> Clone(TNestingEngineLink &link) const override {
        return Clones ? std::make_unique<RowPlacer>(link, *this) : nullptr;
    }
    bool PackersMayEndTheGroup() const override { return PackersEnd; }

    int NormalSearches = 0;
    int QuickSearches = 0;
    int AbortAtSearch = 0; // 0: never
    std::function<void()> AtSearch; // before every search
    bool FillsFirstRows = false;
    bool Clones = false; // twins for searches side by side
    bool PackersEnd = false; // the packers' layout at the bound ends the group, unsearched

private:
    PlateLayoutRecord &EmptySheet(const TPlatePlacementInput &in) {
        PlateLayoutRecord &r = result_;
        r = PlateLayoutRecord{};
        r.SheetWidth = in.SheetWidth;
        r.SheetLength = in.SheetLength;
        r.SheetArea = int64_t{in.SheetWidth} * in.SheetLength;
        r.FlipsAllowed = in.FlipsAllowed;
        r.Kerf = in.Kerf;
        return r;
    }
    int FillFirstRow(const TPlatePlacementInput &in) {
        PlateLayoutRecord &r = EmptySheet(in);
        int32_t x = 1;
        int64_t used = 0;
        for (const PlateLayoutPiece &p : in.FixedPieces) {
            r.Pieces[r.PieceCount++] = p;
            used += int64_t{p.XSize} * p.YSize;
            if (p.YStart == 1)
                x = std::max(x, p.XStart + p.XSize + in.Kerf);
        }
        const int fixed = r.PieceCount;
        const int32_t rowLength = in.FixedPieces.front().YSize;
        for (std::size_t t = 0; t < in.Items.size(); ++t) {
            const TPlatePlacementItem &item = in.Items[t];
            for (int32_t q = 0; q < item.Quantity && r.PieceCount < MaxPiecesPerSheet; ++q) {
                if (x + item.Width - 1 > in.SheetWidth || item.Length > rowLength)
                    break;
                r.Pieces[r.PieceCount++] = {static_cast<int16_t>(t + 1), x, 1, item.Width, item.Length};
                used += int64_t{item.Width} * item.Length;
                x += item.Width + in.Kerf;
            }
        }
        r.UnusedArea = r.SheetArea - used;
        return r.PieceCount > fixed ? 1 : 0;
    }

    TNestingEngineLink &link_;
    TRecordingNestingEngineLink *recording_ = nullptr;
    PlateLayoutRecord result_;
};

TMaterialItem Plate(int32_t thickness, int32_t width, int32_t length, int32_t quantity, int32_t grade = 36) {
    TMaterialItem item;
    item.MaterialType = 10;
    item.PieceMark = "P";
    item.Quantity = quantity;
    item.Desc1 = thickness;
    item.Desc2 = width;
    item.ItemLength = length;
    item.Grade = grade;
    return item;
}

StockPlateRecord Stock(int32_t thickness, int32_t width, int32_t length, int32_t quantity, int32_t kerf = 0,
                       int32_t grade = 36) {
    StockPlateRecord s;
    s.mattype = 10;
    s.quantity = quantity;
    s.descrip1 = thickness;
    s.descrip2 = width;
    s.length = length;
    s.grade = grade;
    s.cut_or_kerf = kerf;
    return s;
}

class PlateNestingRunTest : public ::testing::Test {
protected:
    PlateNestingRunTest() : link(clock), placer(link) {
        std::filesystem::create_directories(DataFolderPath(dir.str(), 1));
        std::filesystem::create_directories(dir / "work");
        input.DataRoot = dir.str();
        input.Job.Folder.Index = 1;
        input.Job.Job.Index = 1;
        input.IntensityLevel = 1;
        input.NestingWorkFolder = (dir / "work").string();
        input.SessionTag = "95307_42";
    }

    // The shop limits default to lengths no stock here reaches.
    void Job(const std::vector<TMaterialItem> &plates, const std::vector<StockPlateRecord> &stocks,
             int32_t absoluteLongest = 30000, int32_t preferredLongest = 20000) {
        TTypesPresent types{};
        types[10] = true;
        WriteTypesFile(dir.str(), 1, 1, 'E', types);
        WriteItemFile(MaterialTypeFileName(10, dir.str(), 1, 1), 10, plates);
        TPlateNestingStocks list;
        list.Records = stocks;
        list.AbsoluteLongestStock = absoluteLongest;
        list.PreferredLongestStock = preferredLongest;
        TStockListProgress progress;
        WritePlateNestingStocks(dir.str(), 1, 1, list, false, progress, NoEventPump());
    }

    std::vector<int32_t> Run() {
        NestPlates(input, link, placer);
        return ResultWords();
    }

    std::vector<int32_t> ResultWords() const {
        const std::string bytes = test::ReadAllBytes(PlateNestResultFileName(dir.str(), 1, 1));
        std::vector<int32_t> words;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            words.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                 (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        return words;
    }

    TempDir dir;
    TFakeNestClock clock;
    TRecordingNestingEngineLink link;
    RowPlacer placer;
    TNestRequest input;
};

constexpr int32_t L = -32000; // leftover block
constexpr int32_t E = -32001; // end of type

TEST(PlateNestingDecisions, BudgetAlternativesBreadthAndPasses) {
    struct BudgetCase {
        int32_t intensity, pieces, seconds;
    };
    for (const BudgetCase c :
         {BudgetCase{5, 120, 525}, {5, 121, 603}, {1, 50, 157}, {1, 10, 157}, {10, 50, 630},
          // (6 x 60 + 2 x 60) x 0.875; (9 x 60 + 90) x 0.875 = 551.25; (10 x 60 + 2 x 120) x 0.875
          {4, 71, 420}, {7, 51, 551}, {8, 100, 735}})
        EXPECT_EQ(PlateGroupTimeBudget(c.intensity, c.pieces), c.seconds) << c.intensity << " " << c.pieces;

    const int b1[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
    const int b2[] = {1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
    const std::array<int, 10> breadth = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
    EXPECT_EQ(InitLevelBreadthTable(), breadth);
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(FirstSheetAlternatives(level), b1[level - 1]) << level;
        EXPECT_EQ(SecondSheetAlternatives(level), b2[level - 1]) << level;
        EXPECT_EQ(PlatePassCount(1, level), 1) << level;
        EXPECT_EQ(PlatePassCount(2, level), level <= 3 ? 1 : 2) << level;
    }
    EXPECT_EQ(PlatePassTimeLimit(600, 7, 1, true), 600);
    EXPECT_EQ(PlatePassTimeLimit(601, 5, 1, false), 300);
    EXPECT_EQ(PlatePassTimeLimit(601, 7, 1, false), 420);
    EXPECT_EQ(PlatePassTimeLimit(601, 7, 2, false), 300);
    // Repeats bound: 0 is none.
    EXPECT_EQ(MaxPatternRepeats(0, 1, 1), 0);
    EXPECT_EQ(MaxPatternRepeats(0, 2, 2), 2);
    EXPECT_EQ(MaxPatternRepeats(0, 2, 1), 1);
    EXPECT_EQ(MaxPatternRepeats(1, 1, 2), 1);
    EXPECT_EQ(MaxPatternRepeats(1, 1, 1), 0);
    EXPECT_EQ(MaxPatternRepeats(3, 2, 1), 0);
}

TEST(PlateNestingDecisions, MasterListOrderGroupsAndStockList) {
    master_list_type list;
    auto add = [&](int32_t d1, int32_t w, int32_t l, int32_t num) {
        master_item item;
        item.unsorted_item_num = num;
        item.descrip1 = d1;
        item.width = w;
        item.length = l;
        item.grade = 36;
        list.Items.push_back(item);
        ++list.num_master_items;
    };
    add(4, 100, 100, 1);
    add(8, 50, 50, 2);
    add(4, 200, 50, 3); // same area as 1, wider
    add(4, 300, 300, 4);
    SortPlateMasterList(list);
    std::vector<int32_t> order;
    for (int i = 1; i <= list.num_master_items; ++i)
        order.push_back(list.Items[i].unsorted_item_num);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 3, 1}));
    EXPECT_EQ(FindNextPlateGroup(list, 1), 1);
    EXPECT_EQ(FindNextPlateGroup(list, 2), 4);

    // Only the first 75 of 80 matching stocks; other thicknesses pass by.
    TPlateNestingStocks stocks;
    stocks.Records.push_back(Stock(8, 999, 999, 1));
    for (int i = 1; i <= 80; ++i)
        stocks.Records.push_back(Stock(4, 1000 + i, 2000, i));
    const std::vector<TGroupStockSheet> sheets = CollectGroupStockSheets(stocks, 10, list.Items[2]);
    ASSERT_EQ(sheets.size(), 75u);
    EXPECT_EQ(sheets.front().Width, 1001);
    EXPECT_EQ(sheets.back().Width, 1075);
    EXPECT_EQ(sheets.back().Remaining, 75);
    EXPECT_EQ(sheets.back().Area, 1075 * 2000);
}

TEST_F(PlateNestingRunTest, PlatesOnlyOneLayoutOnSevenSheetsThenAGroupWithoutStock) {
    // 24" x 48" pieces, four to a 48" x 96" sheet; 28 of them cut 7 sheets of one layout.
    Job({Plate(4, 384, 768, 28), Plate(2, 100, 100, 3)}, {Stock(4, 768, 1536, 10)});
    const std::vector<int32_t> expected = {1, 0, 0,
                                           // group 1: thickness 4
                                           1, 768, 1536, 0, 0, //
                                           7, 1, 4, 1, 0, 1, 1, 1, 0, 385, 1, 1, 0, 1, 769, 1, 0, 385, 769, L,
                                           0, 0, //
                                           // group 2: thickness 2, no stock at all
                                           0, L, 0, 1, 2, 3, 1,
                                           // types 10, 11, 12
                                           E, E, E};
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(placer.NormalSearches, 1); // no waste: no second cycle
    EXPECT_EQ(link.Calls.back().rfind("Finish", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "work" / "95307_42_Plate-_0001.Wip"));
    EXPECT_FALSE(std::filesystem::exists(dir / "work" / "95307_42_Plate-_0001.Bst"));
}

TEST_F(PlateNestingRunTest, SimplePackersThatDoNoBetterLeaveTheTrialsLayout) {
    // A 600 x 1000 piece to a 768 x 1536 sheet (two are too wide side by side and too long
    // one above the other): three sheets, though the area alone would allow two. The simple
    // packers need three sheets too, so the one layout cut three times stays.
    Job({Plate(4, 600, 1000, 3)}, {Stock(4, 768, 1536, 10)});
    const std::vector<int32_t> expected = {1, 0, 0, 1, 768, 1536, 0, 0, //
                                           3, 1, 1, 1, 0,   1,    1,       //
                                           L, 0, 0, E, E,   E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, SimplePackersThatOnlyTieInStockAreaLeaveTheTrialsLayout) {
    // Four 50 x 150s and a 50 x 50. The trial lays a 50 x 150 with the 50 x 50 below it on
    // a 60 x 200 (the best share of a sheet used), two 50 x 150s on an 80 x 300 (a share
    // like the 60 x 200's, on the larger sheet), the last on a 60 x 200: 48,000 in all.
    // The simple packers' four 60 x 200s take no less stock, though none is past the
    // preferred length: the trial's three sheets stay.
    Job({Plate(4, 50, 50, 1), Plate(4, 50, 150, 4)}, {Stock(4, 60, 200, 9), Stock(4, 80, 300, 9)}, 30000, 200);
    const std::vector<int32_t> expected = {1, 0, 0, 2, 60, 200, 0, 0, 80, 300, 0, 0, //
                                           1, 1, 2, 2, 0, 1, 1, 1, 0, 1, 151, //
                                           1, 2, 2, 2, 0, 1, 1, 2, 0, 1, 151, //
                                           1, 1, 1, 2, 0, 1, 1, //
                                           L, 0, 0, E, E, E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, StockThatRunsOutLeavesItemsWithReasonThree) {
    // One sheet only: four pieces on it, two left; the empty entry is never chosen again.
    Job({Plate(4, 384, 768, 6)}, {Stock(4, 768, 1536, 1)});
    const std::vector<int32_t> expected = {1, 0, 0, 1, 768, 1536, 0, 0, //
                                           1, 1, 4, 1, 0,   1,    1, 1,   0,   385,
                                           1, 1, 0, 1, 769, 1,    0, 385, 769, //
                                           L, 1, 1, 2, 3,   0,    E, E,   E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, APieceGoesToTheItemOfItsSizeWithTheMostLeft) {
    // Two items of one size, one and three pieces: the first two pieces of the sheet go to
    // item 2 (3, then 2 left against 1), the third to item 1 (1 against 1: the first), the
    // last to item 2.
    Job({Plate(4, 384, 768, 1), Plate(4, 384, 768, 3)}, {Stock(4, 768, 1536, 10)});
    const std::vector<int32_t> expected = {1, 0, 0, 1, 768, 1536, 0, 0, //
                                           1, 1, 4, 2, 0,   1,    1, 2,   0,   385,
                                           1, 1, 0, 1, 769, 2,    0, 385, 769, //
                                           L, 0, 0, E, E, E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, NonNestableItemsAndTheEmptyLeftoverBlock) {
    // 15/16" wide (reason 2 though the sheet holds it), too wide for an unflippable sheet
    // (reason 1), and too large with quantity 0 (listed with 0); in master-list order.
    Job({Plate(4, 15, 32, 2), Plate(4, 800, 800, 1), Plate(4, 900, 900, 0)}, {Stock(4, 768, 1536, 10, 3)});
    const std::vector<int32_t> expected = {1, 0, 0, 1, 768, 1536, 0, 3, L, 0, 3, 3,
                                           0, 1, 2, 1, 1,   1,    2, 2, E, E, E};
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(placer.NormalSearches + placer.QuickSearches, 0);

    // A piece of exactly 1" each way is nested, in the corner.
    Job({Plate(4, 16, 16, 1)}, {Stock(4, 768, 1536, 10)});
    EXPECT_EQ(Run(), (std::vector<int32_t>{1, 0, 0, 1, 768, 1536, 0, 0, 1, 1, 1, 1, 0, 1, 1, L, 0, 0, E, E, E}));
}

TEST_F(PlateNestingRunTest, ShearedGroupWithZeroKerfShowsKerfZero) {
    TShearingThresholds thresholds;
    thresholds.CarbonSteelMinimumShearingThickness = 1.0;
    thresholds.CarbonSteelMaximumShearingThickness = 10.0; // 1/4" is 6.35 mm
    thresholds.ZeroCarbonSteelKerfs = true;
    WriteShearingThresholds(dir.str(), 1, 1, thresholds, false);
    Job({Plate(4, 384, 768, 2)}, {Stock(4, 768, 1536, 10, 5)});
    const std::vector<int32_t> expected = {1, 0, 0, 1, 768, 1536, 0, 0, //
                                           1, 1, 2, 1, 0,   1,    1, 1, 0, 385, 1, L, 0, 0, E, E, E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, WasteGivesASecondCycleAndSumsPast2To31CompareRight) {
    // 150 sheets of 10' x 40' (14,745,600 square sixteenths each): stock area and waste
    // pass 2^31. Each sheet holds one piece a little short of it, so there is waste and a
    // second cycle runs. A second entry too small for the piece keeps the bound below one
    // sheet a piece.
    Job({Plate(4, 1920, 7600, 150)}, {Stock(4, 1920, 7680, 200), Stock(4, 100, 100, 1)});
    const std::vector<int32_t> words = Run();
    const std::vector<int32_t> expected = {1, 0, 0, 2, 1920, 7680, 0, 0, 100, 100, 0, 0, 150,
                                           1, 1, 1, 0, 1,    1,    L, 0, 0,   E,   E, E};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(placer.NormalSearches, 2);
}

TEST_F(PlateNestingRunTest, OneUsableFirstSheetDropsToOnePass) {
    // Intensity 5 would run two passes over two entries, but only the second holds the
    // piece; the waste brings a second cycle: one search per cycle, no quick scoring, at
    // each of intensities 1 to 5 in turn.
    input.IntensityLevel = 5;
    Job({Plate(4, 500, 500, 1)}, {Stock(4, 400, 400, 5), Stock(4, 768, 1536, 5)});
    const std::vector<int32_t> expected = {1, 0, 0, 2, 400, 400, 0, 0, 768, 1536, 0, 0, //
                                           1, 2, 1, 1, 0,   1,   1, L, 0,   0,    E, E, E};
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(placer.NormalSearches, 2 * 5);
    EXPECT_EQ(placer.QuickSearches, 0);
}

TEST_F(PlateNestingRunTest, AnItemWithNothingToCutMakesNoEntryUsable) {
    // The 300 x 300 item, none to cut, would fit the first entry: still only the second
    // entry holds a piece, so the group runs as above.
    input.IntensityLevel = 5;
    Job({Plate(4, 500, 500, 1), Plate(4, 300, 300, 0)}, {Stock(4, 400, 400, 5), Stock(4, 768, 1536, 5)});
    const std::vector<int32_t> expected = {1, 0, 0, 2, 400, 400, 0, 0, 768, 1536, 0, 0, //
                                           1, 2, 1, 1, 0,   1,   1, L, 0,   0,    E, E, E};
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(placer.NormalSearches, 2 * 5);
    EXPECT_EQ(placer.QuickSearches, 0);
}

TEST_F(PlateNestingRunTest, ARepeatedPatternTakesNoMoreSheetsThanItsOwnEntryHas) {
    // Four pieces of the second entry's size; it has two sheets, the first entry (too small
    // to hold one) five. The pattern is cut twice and two pieces are left.
    Job({Plate(4, 768, 1536, 4)}, {Stock(4, 400, 400, 5), Stock(4, 768, 1536, 2)});
    const std::vector<int32_t> expected = {1, 0, 0, 2, 400, 400, 0, 0, 768, 1536, 0, 0, //
                                           2, 2, 1, 1, 0,   1,   1, L, 1,   1,    2, 3, 0, E, E, E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, SheetsBeyondTheShopLimitAreKeptForItemsBeyondIt) {
    // Entry 1 (48" x 144") is longer than the shop limit, entry 2 (48" x 96") is not.
    // Two 48" x 72" pieces would fill entry 1 exactly, but no piece is beyond the limit
    // (120"), so entry 1 is passed over: the two pieces go on two sheets of entry 2.
    // Entry 2 as long as the limit (96") is within it too.
    const std::vector<StockPlateRecord> stocks = {Stock(4, 768, 2304, 9), Stock(4, 768, 1536, 9)};
    std::vector<int32_t> words;
    for (const int32_t limit : {1920, 1536}) {
        Job({Plate(4, 768, 1152, 2)}, stocks, limit, limit);
        words = Run();
        ASSERT_GE(words.size(), 15u);
        EXPECT_EQ(std::vector<int32_t>(words.begin() + 12, words.begin() + 15), (std::vector<int32_t>{2, 2, 1}))
            << limit;
    }

    // A 48" x 150" piece, longer than either entry, is not nested: though beyond the limit, it
    // keeps no entry, and the two 48" x 72" pieces still go on two sheets of entry 2.
    Job({Plate(4, 768, 1152, 2), Plate(4, 768, 2400, 1)}, stocks, 1920, 1920);
    words = Run();
    ASSERT_GE(words.size(), 15u);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 12, words.begin() + 15), (std::vector<int32_t>{2, 2, 1}));

    // A 48" x 118 3/4" piece beyond a limit of 112 1/2" (in length, not in width) keeps entry
    // 1, which holds it and a 48" x 24" piece: one sheet of entry 1 with two pieces. Both
    // entries are scored and the first search lays both pieces, which meets the group's bound.
    placer.QuickSearches = placer.NormalSearches = 0;
    Job({Plate(4, 768, 1900, 1), Plate(4, 768, 384, 1)}, stocks, 1800, 1800);
    words = Run();
    ASSERT_GE(words.size(), 15u);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 12, words.begin() + 15), (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(placer.QuickSearches, 2);
    EXPECT_EQ(placer.NormalSearches, 1);

    // The piece beyond the limit is the group's last, of the least area: a 6" x 118 3/4"
    // strip beside two 42" x 59 3/8" pieces, under a 48" x 25 1/4" one, fills one sheet of
    // entry 1 exactly. The rows take two; the sheet is found all the same.
    Job({Plate(4, 672, 950, 2), Plate(4, 768, 404, 1), Plate(4, 96, 1900, 1)}, stocks, 1800, 1800);
    words = Run();
    ASSERT_GE(words.size(), 15u);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 12, words.begin() + 15), (std::vector<int32_t>{1, 1, 4}));
}

TEST_F(PlateNestingRunTest, TwoEntriesAreScoredAndTheLeastWasteWins) {
    input.IntensityLevel = 5;
    // Entry 2 fits the two pieces exactly.
    Job({Plate(4, 384, 768, 2)}, {Stock(4, 768, 1536, 5), Stock(4, 768, 768, 5)});
    const std::vector<int32_t> words = Run();
    ASSERT_GE(words.size(), 16u);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 12, words.begin() + 15), (std::vector<int32_t>{1, 2, 2}));
    // Its one sheet (589,824) is the group's area bound: both entries scored, one search, done.
    EXPECT_EQ(placer.QuickSearches, 2);
    EXPECT_EQ(placer.NormalSearches, 1);
}

TEST_F(PlateNestingRunTest, OfTrialsThatLeaveAndWasteAlikeTheFirstIsKept) {
    // Two 500 x 500 pieces need a 768 x 768 sheet each; the two entries are alike, so the
    // trials from either leave nothing over and waste the same. The first (entry 1) stays.
    // A third entry too small for a piece keeps the bound below two sheets.
    input.IntensityLevel = 5;
    Job({Plate(4, 500, 500, 2)}, {Stock(4, 768, 768, 9), Stock(4, 768, 768, 9), Stock(4, 400, 400, 1)});
    const std::vector<int32_t> expected = {1, 0, 0, 3, 768, 768, 0, 0, 768, 768, 0, 0, 400, 400, 0, 0, //
                                           2, 1, 1, 1, 0,   1,   1, L, 0,   0,   E, E, E};
    EXPECT_EQ(Run(), expected);
    EXPECT_GT(placer.NormalSearches, 1); // more than one trial was made
}

TEST(PlateNestingDecisions, StockAreaBoundCoversThePiecesWithinTheQuantities) {
    auto sheet = [](int32_t width, int32_t length, int32_t quantity, int32_t kerf) {
        TGroupStockSheet s;
        s.Quantity = quantity;
        s.Width = width;
        s.Length = length;
        s.Area = int64_t{width} * length;
        s.Kerf = kerf;
        return s;
    };
    struct Case {
        const char *name;
        std::vector<TPlateAreaPiece> pieces;
        std::vector<TGroupStockSheet> sheets;
        int64_t bound;
    } cases[] = {
        // 10,800 needs two 100 x 100 sheets.
        {"one size", {{60, 60, 3}}, {sheet(100, 100, 50, 0)}, 20000},
        // Kerf 2: pieces 62 x 62 (11,532) against sheets of 102 x 102 (10,404).
        {"kerf", {{60, 60, 3}}, {sheet(100, 100, 50, 2)}, 20000},
        // 12,000: a large and a half sheet.
        {"two sizes", {{100, 40, 3}}, {sheet(100, 100, 9, 0), sheet(100, 50, 9, 0)}, 15000},
        // One large sheet only: the rest on 50 x 50 sheets.
        {"quantities", {{100, 40, 3}}, {sheet(100, 100, 1, 0), sheet(50, 50, 10, 0)}, 12500},
        // 5,050 on sheets of 100 to 600 in steps of 100: 5,100. No mix covers 5,050 exactly, so
        // the search goes through a great many; entries with none left take no part in it.
        {"used-up entries",
         {{50, 101, 1}},
         {sheet(10, 10, 99, 0), sheet(10, 20, 99, 0), sheet(10, 30, 99, 0), sheet(10, 40, 99, 0),
          sheet(10, 50, 99, 0), sheet(10, 60, 99, 0), sheet(10, 10, 0, 0), sheet(10, 10, 0, 0)},
         5100},
        {"not enough stock", {{100, 40, 3}}, {sheet(100, 100, 1, 0)}, PlateNoSolutionYet},
        {"nothing to nest", {{100, 40, 0}}, {sheet(100, 100, 1, 0)}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlateStockAreaBound(c.pieces, c.sheets), c.bound) << c.name;
}

TEST(PlateNestingDecisions, PiecesOverHalfASheetBothWaysTakeASheetEach) {
    auto sheet = [](int32_t width, int32_t length, int32_t quantity, int32_t kerf, bool flips = false) {
        TGroupStockSheet s;
        s.Quantity = quantity;
        s.Width = width;
        s.Length = length;
        s.Area = int64_t{width} * length;
        s.Kerf = kerf;
        s.FlipsAllowed = flips;
        return s;
    };
    struct Case {
        const char *name;
        std::vector<TPlateAreaPiece> pieces;
        std::vector<TGroupStockSheet> sheets;
        int64_t bound;
    } cases[] = {
        {"three big, two half", {{51, 51, 3}, {50, 100, 2}}, {sheet(100, 100, 9, 0)}, 30000},
        // 50 + 2 kerf twice is more than 100 + 2: no two share a sheet.
        {"the kerf", {{50, 50, 2}}, {sheet(100, 100, 9, 2)}, 20000},
        {"half exactly, no kerf", {{50, 50, 2}}, {sheet(100, 100, 9, 0)}, 0},
        // 60 x 80 is over half of 100 x 150 both ways unturned, but turned only across.
        {"unturned", {{60, 80, 2}}, {sheet(100, 150, 9, 0)}, 30000},
        {"turned too", {{60, 80, 2}}, {sheet(100, 150, 9, 0, true)}, 0},
        {"a piece no sheet holds", {{200, 200, 1}}, {sheet(100, 100, 9, 0)}, 0},
        {"pieces the sheet's own size", {{100, 100, 2}}, {sheet(100, 100, 9, 0)}, 20000},
        {"entries of one size", {{60, 60, 2}}, {sheet(100, 100, 1, 0), sheet(100, 100, 1, 0)}, 20000},
        {"two sizes", {{60, 60, 2}}, {sheet(100, 100, 9, 0), sheet(100, 120, 9, 0)}, 0},
        {"a size with none left", {{60, 60, 2}}, {sheet(100, 100, 9, 0), sheet(100, 120, 0, 0)}, 20000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlateBigPieceBound(c.pieces, c.sheets), c.bound) << c.name;
}

TEST_F(PlateNestingRunTest, TheLargeSheetIsTakenForItsBetterYield) {
    // 300 x 300 pieces: the 400 x 400 entry holds one (70,000 unused, 44 %), the
    // 700 x 700 entry all four (130,000 unused, 27 %). By unused area the small sheet would
    // be taken four times (640,000); by yield the large one once (490,000).
    Job({Plate(4, 300, 300, 4)}, {Stock(4, 400, 400, 9), Stock(4, 700, 700, 9)});
    const std::vector<int32_t> expected = {1, 0, 0, 2, 400, 400, 0, 0, 700, 700, 0, 0, //
                                           1, 2, 4, 1, 0,   1,   1, 1,   0,   301, 1, //
                                           1, 0, 1, 301, 1, 0,   301, 301, //
                                           L, 0, 0, E,   E, E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, TheSecondPassStartsOnAnotherSheetThanTheFirst) {
    // Five 300 x 300 pieces. The 601 x 601 entry (kerf 1) holds four at the better yield, so
    // the first pass takes it twice (722,402); the second starts on the 900 x 600 entry,
    // which holds all five (540,000). The kerfs differ, so the simple packers stand aside.
    input.IntensityLevel = 5;
    Job({Plate(4, 300, 300, 5)}, {Stock(4, 601, 601, 9, 1), Stock(4, 900, 600, 9)});
    const std::vector<int32_t> expected = {1, 0, 0, 2, 601, 601, 0, 1, 900, 600, 0, 0, //
                                           1, 2, 5, 1, 0,   1,   1, 1,   0,   301, 1, //
                                           1, 0, 601, 1, 1, 0,   1, 301, 1,   0,   301, 301, //
                                           L, 0, 0,   E, E, E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, AGroupOnItsAreaBoundStopsAtOnce) {
    // Six 384 x 768 pieces: four fill the 768 x 1536 entry, two the 768 x 768 entry. The
    // two sheets use exactly the pieces' area, so neither a second pass nor a second cycle
    // runs: one search per sheet, both entries scored for each.
    input.IntensityLevel = 5;
    Job({Plate(4, 384, 768, 6)}, {Stock(4, 768, 1536, 5), Stock(4, 768, 768, 5)});
    const std::vector<int32_t> expected = {1, 0, 0, 2, 768, 1536, 0, 0,   768, 768, 0, 0, //
                                           1, 1, 4, 1, 0,   1,    1, 1,   0,   385, 1, //
                                           1, 0, 1, 769, 1, 0,    385, 769, //
                                           1, 2, 2, 1, 0,   1,    1, 1,   0,   385, 1, //
                                           L, 0, 0, E, E,   E};
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(placer.NormalSearches, 2);
    EXPECT_EQ(placer.QuickSearches, 4);
}

TEST_F(PlateNestingRunTest, PiecesThatFillASheetExactlyAreTiledWhenTheFirstTrialMissesIt) {
    // Two 500 x 768 and two 268 x 768 pieces fill one 768 x 1536 sheet. The row placer
    // puts both 500s in the first column and a 268 beside the upper one only, so its trial
    // takes two sheets; the tiling puts a 268 beside each 500 on one sheet.
    Job({Plate(4, 500, 768, 2), Plate(4, 268, 768, 2)}, {Stock(4, 768, 1536, 5)});
    const std::vector<int32_t> expected = {1, 0, 0, 1, 768, 1536, 0, 0, //
                                           1, 1, 4, 1, 0,   1,    1, 1, 0, 1,   769, //
                                           2, 0, 501, 1, 2, 0,    501, 769, //
                                           L, 0, 0, E, E,   E};
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(placer.NormalSearches, 2); // the row placer's trial only
}

TEST_F(PlateNestingRunTest, FewSheetsInStockAreChosenForTheGroupAsAWhole) {
    // Nineteen 60 x 60 pieces; one 300 x 200 sheet and four 120 x 120. A small sheet holds
    // four without waste, the large one fifteen at 90 %: sheet by sheet the four small ones
    // go first and the last three pieces take the large one (5 sheets, 117,600). The large
    // sheet and one small one hold all nineteen (74,400). MaxRects by best short side lays
    // the large sheet's first two columns, then fills each free rectangle from its corner.
    // A shop limit as wide as the large sheet leaves it within the limit.
    std::vector<int32_t> expected = {1, 0, 0, 2, 300, 200, 0, 0, 120, 120, 0, 0, 1, 1, 15};
    for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{1, 1},
                                                                {1, 61},
                                                                {1, 121},
                                                                {61, 1},
                                                                {61, 61},
                                                                {61, 121},
                                                                {121, 1},
                                                                {181, 1},
                                                                {241, 1},
                                                                {121, 61},
                                                                {121, 121},
                                                                {181, 61},
                                                                {241, 61},
                                                                {181, 121},
                                                                {241, 121}})
        expected.insert(expected.end(), {1, 0, x, y});
    expected.insert(expected.end(),
                    {1, 2, 4, 1, 0, 1, 1, 1, 0, 61, 1, 1, 0, 1, 61, 1, 0, 61, 61, L, 0, 0, E, E, E});
    for (const int32_t limit : {30000, 300}) {
        Job({Plate(4, 60, 60, 19)}, {Stock(4, 300, 200, 1), Stock(4, 120, 120, 4)}, limit, limit);
        EXPECT_EQ(Run(), expected) << limit;
    }
}

TEST_F(PlateNestingRunTest, CancelDuringTheSearchEndsTheFileInsideTheGroup) {
    Job({Plate(4, 384, 768, 28)}, {Stock(4, 768, 1536, 10)});
    placer.AbortAtSearch = 1;
    const std::vector<int32_t> expected = {1, 0, 0, 1, 768, 1536, 0, 0};
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(link.Calls.back().rfind("Finish", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "work" / "95307_42_Plate-_0001.Wip"));
}

// The file server restarts during the nest and another user opens the job and nests it: the
// new result is refused and theirs stays; a nest started while they hold the job deletes
// nothing. No temporary file is left.
TEST_F(PlateNestingRunTest, ALostLockLeavesTheResultOfTheUserWhoHoldsTheJobNow) {
    Job({Plate(4, 384, 768, 28)}, {Stock(4, 768, 1536, 10)});
    const std::string result = PlateNestResultFileName(dir.str(), 1, 1);
    test::WriteAllBytes(result, "old");
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(dir.str(), 1, 1, lock, CurrentPrompt()));
    std::unique_ptr<test::SecondUser> other;
    placer.AtSearch = [&] {
        if (other)
            return;
        EXPECT_EQ(test::ForgetLocksOf(JobLockFileName(dir.str(), 1, 1)), 1);
        other = std::make_unique<test::SecondUser>(
            QStringList{"lock", QString::fromStdString(dir.str()), "1", "1"});
        EXPECT_EQ(other->ReadLine(), "locked");
        test::WriteAllBytes(result, "theirs");
    };
    const auto failure = [&] {
        try {
            NestPlates(input, link, placer);
        } catch (const TwkError &error) {
            return error.message();
        }
        return std::string("(no failure)");
    };
    EXPECT_EQ(failure(), LostJobLockMessage());
    EXPECT_EQ(test::ReadAllBytes(result), "theirs");
    EXPECT_EQ(failure(), LostJobLockMessage());
    EXPECT_EQ(test::ReadAllBytes(result), "theirs");
    for (const auto &entry : std::filesystem::directory_iterator(DataFolderPath(dir.str(), 1)))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    other->Send("unlock");
    EXPECT_EQ(other->ReadLine(), "unlocked");
}

TEST_F(PlateNestingRunTest, PresentTypeWithoutItemsWritesOnlyItsEndWord) {
    Job({}, {Stock(4, 768, 1536, 10)});
    EXPECT_EQ(Run(), (std::vector<int32_t>{1, 0, 0, E, E, E}));
}

} // namespace
} // namespace twk

namespace twk {
namespace {

TEST_F(PlateNestingRunTest, EightPlatesOnOneStockWithTheRealPlacementSearch) {
    // 1/2" A36, 24" x 48" on 48" x 96", kerf 0, no flips, default thresholds.
    Job({Plate(8, 384, 768, 8)}, {Stock(8, 768, 1536, 10)});
    NestPlates(input, link);
    const std::vector<int32_t> words = ResultWords();
    ASSERT_EQ(words.size(), 3u + 5u + 3u + 16u + 2u + 1u + 3u);
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 11),
              (std::vector<int32_t>{1, 0, 0, 1, 768, 1536, 0, 0, 2, 1, 4}));
    std::vector<std::array<int32_t, 4>> pieces;
    for (int p = 0; p < 4; ++p)
        pieces.push_back({words[11 + 4 * p], words[12 + 4 * p], words[13 + 4 * p], words[14 + 4 * p]});
    EXPECT_EQ(pieces.front(), (std::array<int32_t, 4>{1, 0, 1, 1}));
    std::sort(pieces.begin(), pieces.end());
    EXPECT_EQ(pieces, (std::vector<std::array<int32_t, 4>>{
                          {1, 0, 1, 1}, {1, 0, 1, 769}, {1, 0, 385, 1}, {1, 0, 385, 769}}));
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 27, words.end()),
              (std::vector<int32_t>{L, 0, 0, E, E, E}));
}

TEST_F(PlateNestingRunTest, SmallPiecesPastThe127thSizeShareTheFirstSheet) {
    // 1/2" plates: one 768 x 1127, 127 sizes 768 x 500 .. 626 too long for the strip left
    // beside it, and two 384 x 384 as the 129th size. The first sheet holds the longest
    // piece and, in the 768 x 409 strip above it, the two small ones side by side.
    std::vector<TMaterialItem> plates = {Plate(8, 768, 1127, 1)};
    for (int32_t length = 626; length >= 500; --length)
        plates.push_back(Plate(8, 768, length, 1));
    plates.push_back(Plate(8, 384, 384, 2));
    Job(plates, {Stock(8, 768, 1536, 200)});
    NestPlates(input, link);
    const std::vector<int32_t> words = ResultWords();
    ASSERT_GE(words.size(), 23u);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 8, words.begin() + 23),
              (std::vector<int32_t>{1, 1, 3, 1, 0, 1, 1, 129, 0, 1, 1128, 129, 0, 385, 1128}));
}

} // namespace
} // namespace twk

namespace twk {
namespace {

// Stock area and leftover pieces of a result file holding one group of type 10.
std::pair<int64_t, int32_t> StockAreaAndLeftovers(const std::vector<int32_t> &words) {
    std::size_t at = 3;
    std::vector<int64_t> areas;
    for (int32_t n = words.at(at++); n > 0; --n, at += 4)
        areas.push_back(int64_t{words.at(at)} * words.at(at + 1));
    int64_t area = 0;
    while (words.at(at) != L) {
        const int32_t repeats = words.at(at), stock = words.at(at + 1), pieces = words.at(at + 2);
        area += repeats * areas.at(static_cast<std::size_t>(stock - 1));
        at += 3 + 4 * static_cast<std::size_t>(pieces);
    }
    int32_t left = 0;
    for (int32_t m = words.at(at + 1), e = 0; e < m; ++e)
        left += words.at(at + 2 + 3 * static_cast<std::size_t>(e) + 1);
    return {area, left};
}

TEST_F(PlateNestingRunTest, MendingFillsRoomThatTheSmallestPieceFillsExactly) {
    // On 100 x 200 the rows take three sheets: two 60 x 100s and a 40 x 100 (a 40 x 100 hole
    // left beside the first 60), then a 40 x 100 and two 25 x 160s, then two 25 x 160s. The
    // mending empties the last two: the 40 x 100, the smallest piece left (the 25 x 160s
    // are as large), fills the hole exactly, the four 25 x 160s go side by side on one new
    // sheet: two sheets. A 30 x 30 entry with a kerf, which holds no piece, keeps the simple
    // packers aside.
    placer.FillsFirstRows = true;
    Job({Plate(4, 60, 100, 2), Plate(4, 40, 100, 2), Plate(4, 25, 160, 4)},
        {Stock(4, 100, 200, 9), Stock(4, 30, 30, 9, 1)});
    EXPECT_EQ(StockAreaAndLeftovers(Run()), (std::pair<int64_t, int32_t>{2 * 100 * 200, 0}));
}

TEST_F(PlateNestingRunTest, MendingFillsTheEarlierOfSheetsWithLikeRoom) {
    // On 100 x 200 the rows lay two 60 x 100s one above the other, twice, each sheet with a
    // 40 x 100 hole top right; the 40 x 100 takes a third sheet. Mending empties that one:
    // of the two sheets with like room the first takes the piece into its hole.
    placer.FillsFirstRows = true;
    Job({Plate(4, 60, 100, 4), Plate(4, 40, 100, 1)}, {Stock(4, 100, 200, 9), Stock(4, 30, 30, 9, 1)});
    const std::vector<int32_t> expected = {1, 0, 0, 2, 100, 200, 0, 0, 30, 30, 0, 1, //
                                           1, 1, 3, 1, 0, 1, 1, 1, 0, 1, 101, 2, 0, 61, 1, //
                                           1, 1, 2, 1, 0, 1, 1, 1, 0, 1, 101, //
                                           L, 0, 0, E, E, E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, TriesBesideTheFirstThatMendsAreNotCountedAsIfRunInTurn) {
    // The like-room job: emptying the third sheet already mends it to two. Side by side the
    // tries that empty two and three sheets run too, but in turn none would have: the file
    // and the passes told to the engine are those of one processor. In turn: two searches
    // in each of two cycles, the fill that mends, then a round that mends no more: the
    // 60 x 100s emptied onto one new sheet (the full sheet's 4,000 left is less than a
    // 60 x 100, though a 40 x 100 already on it would fill it: no search), then all of
    // them onto two.
    placer.FillsFirstRows = true;
    placer.Clones = true;
    Job({Plate(4, 60, 100, 4), Plate(4, 40, 100, 1)}, {Stock(4, 100, 200, 9), Stock(4, 30, 30, 9, 1)});
    const std::vector<int32_t> expected = {1, 0, 0, 2, 100, 200, 0, 0, 30, 30, 0,   1,           //
                                           1, 1, 3, 1, 0,   1,   1, 1, 0,  1,  101, 2, 0, 61, 1, //
                                           1, 1, 2, 1, 0,   1,   1, 1, 0,  1,  101,              //
                                           L, 0, 0, E, E,   E};
    for (const int32_t processors : {1, 3}) {
        input.NumThreads = processors;
        link.TotalPasses = 0;
        EXPECT_EQ(Run(), expected) << processors;
        EXPECT_EQ(link.TotalPasses, 8u) << processors;
    }
}

TEST_F(PlateNestingRunTest, AStopDuringAnySearchStartsNoOtherSearch) {
    // Two 60 x 100s on each of two 100 x 200s and the 40 x 100 on a third; mending fills the
    // first kept sheet's hole and leaves nothing for the second. A stop asked for during any
    // one of the nest's searches is the last search made.
    placer.FillsFirstRows = true;
    Job({Plate(4, 60, 100, 4), Plate(4, 40, 100, 1)}, {Stock(4, 100, 200, 9), Stock(4, 30, 30, 9, 1)});
    Run();
    const int searches = placer.NormalSearches + placer.QuickSearches;
    ASSERT_GT(searches, 1);
    for (int stop = 1; stop <= searches; ++stop) {
        TFakeNestClock stopClock;
        TRecordingNestingEngineLink stopLink(stopClock);
        RowPlacer stopping(stopLink);
        stopping.FillsFirstRows = true;
        stopping.AbortAtSearch = stop;
        NestPlates(input, stopLink, stopping);
        EXPECT_EQ(stopping.NormalSearches + stopping.QuickSearches, stop) << stop;
    }
}

TEST_F(PlateNestingRunTest, MendingFirstEmptiesTheSheetThatUsesTheLeastShareOfItsEntry) {
    // Three 40 x 100s and four 20 x 80s. The trial lays six on a 100 x 200 (16,800 of
    // 20,000 used) and the last 20 x 80 on the one 120 x 150 (1,600 of 18,000). Mending
    // empties the 120 x 150 first: its piece fits top right of the 100 x 200, one sheet
    // in all. Emptying the 100 x 200 first would leave its pieces no room short of a
    // second sheet.
    placer.FillsFirstRows = true;
    Job({Plate(4, 40, 100, 3), Plate(4, 20, 80, 4)},
        {Stock(4, 30, 30, 9, 1), Stock(4, 120, 150, 1), Stock(4, 100, 200, 9)});
    const std::vector<int32_t> expected = {1, 0, 0, 3, 30, 30, 0, 1, 120, 150, 0, 0, 100, 200, 0, 0, //
                                           1, 3, 7, 1, 0, 1, 1, 1, 0, 41, 1, 1, 0, 1, 101, 2, 0, 41, 101, //
                                           2, 0, 61, 101, 2, 0, 81, 101, 2, 0, 81, 1, //
                                           L, 0, 0, E, E, E};
    EXPECT_EQ(Run(), expected);
}

TEST_F(PlateNestingRunTest, PackersAtTheBoundEndTheGroupUnsearched) {
    // Four 384 x 768s fill a 768 x 1536 and a 500 x 1000 takes another: the packers lay
    // them on two sheets, the area bound, and no search runs.
    placer.PackersEnd = true;
    Job({Plate(4, 384, 768, 4), Plate(4, 500, 1000, 1)}, {Stock(4, 768, 1536, 10)});
    EXPECT_EQ(StockAreaAndLeftovers(Run()), (std::pair<int64_t, int32_t>{2 * 768 * 1536, 0}));
    EXPECT_EQ(placer.NormalSearches + placer.QuickSearches, 0);
    // A fifth 384 x 768 fits beside no other piece: three sheets, over the bound of two, so
    // the search runs.
    Job({Plate(4, 384, 768, 5), Plate(4, 500, 1000, 1)}, {Stock(4, 768, 1536, 10)});
    EXPECT_EQ(StockAreaAndLeftovers(Run()), (std::pair<int64_t, int32_t>{3 * 768 * 1536, 0}));
    EXPECT_GT(placer.NormalSearches, 0);
}

TEST_F(PlateNestingRunTest, AlikeSheetsInARowBecomeOnePatternOnlyOnOneEntryWithTheSameItems) {
    // Sheet-sized pieces: the packers lay one to a sheet at 1,1, meet the bound and their
    // sheets are written as they stand. Two sheets alike become one pattern cut twice; the
    // same place on another entry of that size, or holding another item of that size, is
    // a pattern of its own.
    struct MergeCase {
        const char *Name;
        std::vector<TMaterialItem> Plates;
        std::vector<StockPlateRecord> Stocks;
        std::vector<int32_t> Expected;
    };
    const MergeCase cases[] = {
        {"one item, one entry",
         {Plate(4, 100, 200, 2)},
         {Stock(4, 100, 200, 2)},     //
         {1, 0, 0, 1, 100, 200, 0, 0, //
          2, 1, 1, 1, 0,   1,   1,    //
          L, 0, 0, E, E,   E}},
        {"one item, two entries",
         {Plate(4, 100, 200, 2)},
         {Stock(4, 100, 200, 1), Stock(4, 100, 200, 1)},
         {1, 0, 0, 2, 100, 200, 0, 0, 100, 200, 0, 0, //
          1, 1, 1, 1, 0,   1,   1,                    //
          1, 2, 1, 1, 0,   1,   1,                    //
          L, 0, 0, E, E,   E}},
        {"two items of one size",
         {Plate(4, 100, 200, 1), Plate(4, 100, 200, 1)},
         {Stock(4, 100, 200, 2)},
         {1, 0, 0, 1, 100, 200, 0, 0, //
          1, 1, 1, 1, 0,   1,   1,    //
          1, 1, 1, 2, 0,   1,   1,    //
          L, 0, 0, E, E,   E}},
    };
    placer.PackersEnd = true;
    for (const MergeCase &c : cases) {
        Job(c.Plates, c.Stocks);
        EXPECT_EQ(Run(), c.Expected) << c.Name;
        EXPECT_EQ(placer.NormalSearches + placer.QuickSearches, 0) << c.Name;
    }
}

TEST_F(PlateNestingRunTest, MendingThatOnlyEmptyingThreeSheetsHelpsOnOneOrThreeProcessors) {
    // On 120 x 200 the rows lay two 50 x 150s twice, a 50 x 150 and the 70 x 100, four
    // 20 x 150s and a 25 x 100, then the last 25 x 100: five sheets. Emptying the least
    // used, then it and the 50 x 150 with the 70 x 100, finds no room; emptying those and
    // the 20 x 150s too puts a 20 x 150 top right on each of the first two and the rest on
    // two new sheets: four, the first two alike and so one pattern cut twice. Tries made
    // side by side come to the same.
    const std::vector<int32_t> expected = {1, 0, 0,  2, 30, 30, 0, 1, 120, 200, 0, 0,            //
                                           2, 2, 3,  3, 0,  1,  1, 3, 0,   51,  1, 4, 0, 101, 1, //
                                           1, 2, 2,  3, 0,  1,  1, 1, 0,   51,  1,               //
                                           1, 2, 4,  4, 0,  1,  1, 4, 0,   21,  1, 2, 0, 41,  1,
                                           2, 0, 66, 1, //
                                           L, 0, 0,  E, E,  E};
    placer.FillsFirstRows = true;
    placer.Clones = true;
    Job({Plate(4, 70, 100, 1), Plate(4, 25, 100, 2), Plate(4, 50, 150, 5), Plate(4, 20, 150, 4)},
        {Stock(4, 30, 30, 9, 1), Stock(4, 120, 200, 9)});
    for (const int32_t processors : {1, 3}) {
        input.NumThreads = processors;
        EXPECT_EQ(Run(), expected) << processors;
    }
}

TEST_F(PlateNestingRunTest, AHigherIntensityNeverTakesMoreStock) {
    // 1/2" plates of twelve sizes, 24 pieces, on 48" x 96" with a 1/8" kerf: enough sizes
    // and sheets, off the area bound, for the value correction to run after the search.
    std::vector<TMaterialItem> plates;
    for (int32_t i = 0; i < 12; ++i)
        plates.push_back(Plate(8, 160 + (i * 97) % 400, 240 + (i * 131) % 700, 1 + i % 3));
    Job(plates, {Stock(8, 768, 1536, 40, 2)});
    int64_t previous = 0;
    for (int32_t intensity = 1; intensity <= 5; ++intensity) {
        input.IntensityLevel = intensity;
        NestPlates(input, link);
        const auto [area, left] = StockAreaAndLeftovers(ResultWords());
        EXPECT_EQ(left, 0) << intensity;
        if (intensity > 1) {
            EXPECT_LE(area, previous) << intensity;
        }
        previous = area;
    }
}

TEST_F(PlateNestingRunTest, ValueCorrectionRunsForABestOfFourSheets) {
    // Ten sizes, 17 pieces, 26601 square units: more than two 100 x 100 sheets hold. The
    // rows and the mending leave four; three hold them all, e.g. two 56 x 50s stacked with
    // a 41 x 49 over a 36 x 49 beside them on the first; a 30 x 39, two 47 x 31s, the
    // 49 x 60 and a 51 x 38 on the second; the rest (36 x 49, 51 x 38, two 20 x 44s, two
    // 16 x 34s, two 26 x 33s) on the third. The value correction finds three, in turn and
    // beside the trials.
    Job({Plate(8, 16, 34, 2), Plate(8, 47, 31, 2), Plate(8, 56, 50, 2), Plate(8, 36, 49, 2),
         Plate(8, 20, 44, 2), Plate(8, 41, 49, 1), Plate(8, 49, 60, 1), Plate(8, 51, 38, 2),
         Plate(8, 30, 39, 1), Plate(8, 26, 33, 2)},
        {Stock(8, 100, 100, 9)});
    for (const int32_t processors : {1, 3}) {
        input.NumThreads = processors;
        EXPECT_EQ(StockAreaAndLeftovers(Run()), (std::pair<int64_t, int32_t>{3 * 100 * 100, 0}))
            << processors;
    }
}

TEST_F(PlateNestingRunTest, ValueCorrectionIsNotRunForAGroupAtItsBound) {
    // 47750 square units in ten sizes: more than four 100 x 100 sheets hold, and five hold
    // them, each a w x 100 piece with two (100 - w) x 50s stacked beside it (beside the 55 x
    // 100, one 45 x 50). The rows cannot stack the 50s; the simple packers find the five,
    // which meet the group's bound, so no pass follows but the placement searches.
    Job({Plate(8, 80, 100, 1), Plate(8, 20, 50, 2), Plate(8, 70, 100, 1), Plate(8, 30, 50, 2),
         Plate(8, 65, 100, 1), Plate(8, 35, 50, 2), Plate(8, 60, 100, 1), Plate(8, 40, 50, 2),
         Plate(8, 55, 100, 1), Plate(8, 45, 50, 1)},
        {Stock(8, 100, 100, 9)});
    for (const int32_t processors : {1, 3}) {
        input.NumThreads = processors;
        link.TotalPasses = 0;
        placer.NormalSearches = placer.QuickSearches = 0;
        EXPECT_EQ(StockAreaAndLeftovers(Run()), (std::pair<int64_t, int32_t>{5 * 100 * 100, 0}))
            << processors;
        EXPECT_EQ(link.TotalPasses, static_cast<uint64_t>(placer.NormalSearches + placer.QuickSearches))
            << processors;
    }
}

} // namespace
} // namespace twk

namespace twk {
namespace {

TEST_F(PlateNestingRunTest, OneAndFourProcessorsWriteTheSameFile) {
    // Twelve sizes on 48" x 96" with a 1/8" kerf, sheared and not: the simple packers, the
    // search and the value correction all run, each with its work shared out; at intensity
    // 3 the search's runs go side by side and the value correction beside the trials.
    std::vector<TMaterialItem> plates;
    for (int32_t i = 0; i < 12; ++i)
        plates.push_back(Plate(8, 160 + (i * 97) % 400, 240 + (i * 131) % 700, 2 + i % 3));
    Job(plates, {Stock(8, 768, 1536, 40, 2)});
    for (auto [intensity, shearing] : {std::pair{2, false}, {2, true}, {3, false}, {3, true}}) {
        input.IntensityLevel = intensity;
        TShearingThresholds thresholds;
        thresholds.CarbonSteelMinimumShearingThickness = shearing ? 1.0 : 90.0;
        thresholds.CarbonSteelMaximumShearingThickness = shearing ? 20.0 : 99.0;
        WriteShearingThresholds(dir.str(), 1, 1, thresholds, false);
        input.NumThreads = 1;
        NestPlates(input, link);
        const std::vector<int32_t> one = ResultWords();
        input.NumThreads = 4;
        NestPlates(input, link);
        EXPECT_EQ(ResultWords(), one) << intensity << shearing;
        EXPECT_GT(one.size(), 20u);
    }
}

} // namespace
} // namespace twk

namespace twk {
namespace {

// A row placer whose searches report whether the largest-piece rule decided anything, with
// clones that score entries on a link and clock of their own.
class ScoringRowPlacer : public TPlatePlacer {
public:
    explicit ScoringRowPlacer(bool decided) : link_(clock_), rows_(link_), decided_(decided) {}
    int PlateNestingPlacementSearch(const TPlatePlacementInput &in, bool quickMode) override {
        return rows_.PlateNestingPlacementSearch(in, quickMode);
    }
    const PlateLayoutRecord &Result(int slot) const override { return rows_.Result(slot); }
    bool LargestPieceRuleDecided() const override { return decided_; }

private:
    TFakeNestClock clock_;
    TRecordingNestingEngineLink link_;
    RowPlacer rows_;
    bool decided_;
};

class RulingRowPlacer : public RowPlacer {
public:
    RulingRowPlacer(TRecordingNestingEngineLink &link, bool decided) : RowPlacer(link), decided_(decided) {}
    bool LargestPieceRuleDecided() const override { return decided_; }
    std::unique_ptr<TPlatePlacer> Clone(TNestingEngineLink &) const override {
        return std::make_unique<ScoringRowPlacer>(decided_);
    }

private:
    bool decided_;
};

TEST_F(PlateNestingRunTest, ASecondCycleRunsOnlyWhereTheLargestPieceRuleDecided) {
    // Four 300 x 300 pieces go on one 700 x 700 sheet with waste, both entries scored side by
    // side on four processors: one trial sheet per cycle, and a second cycle only when some
    // search of the first says the rule decided.
    input.NumThreads = 4;
    Job({Plate(4, 300, 300, 4)}, {Stock(4, 400, 400, 9), Stock(4, 700, 700, 9)});
    for (const auto &[decided, searches] : {std::pair{false, 1}, {true, 2}}) {
        RulingRowPlacer ruling(link, decided);
        NestPlates(input, link, ruling);
        EXPECT_EQ(ruling.NormalSearches, searches) << decided;
        EXPECT_EQ(ruling.QuickSearches, 0) << decided;
        const std::vector<int32_t> words = ResultWords();
        ASSERT_GE(words.size(), 15u);
        EXPECT_EQ(std::vector<int32_t>(words.begin() + 12, words.begin() + 15), (std::vector<int32_t>{1, 2, 4}))
            << decided;
    }
}

} // namespace
} // namespace twk

namespace twk {
namespace {

TEST_F(PlateNestingRunTest, AnEntryAsWideAsTheShopLimitIsWithinIt) {
    // A limit of 48": the 48" x 144" entry is beyond it and passed over, the 48" x 48" one
    // is within it and takes both 24" x 48" pieces: scored alone, one search. Pieces as
    // long or as wide as the limit are within it too.
    for (const auto &[width, length] : {std::pair{384, 768}, {768, 384}}) {
        placer.QuickSearches = placer.NormalSearches = 0;
        Job({Plate(4, width, length, 2)}, {Stock(4, 768, 2304, 9), Stock(4, 768, 768, 9)}, 768, 768);
        const std::vector<int32_t> words = Run();
        ASSERT_GE(words.size(), 15u);
        EXPECT_EQ(std::vector<int32_t>(words.begin() + 12, words.begin() + 15), (std::vector<int32_t>{1, 2, 2}))
            << width;
        EXPECT_EQ(placer.QuickSearches, 1) << width;
        EXPECT_EQ(placer.NormalSearches, 1) << width;
    }
}

TEST_F(PlateNestingRunTest, EntriesBeyondTheShopLimitServeWhenNoEntryIsWithinIt) {
    // Both entries (48" x 144" and 48" x 125") are longer than the limit of 120", and no
    // piece is: neither is passed over. Both are scored; the shorter leaves the smaller
    // share unused (62 % against 67 %) and takes both 24" x 48" pieces: one search, and the
    // sheet is the group's area bound.
    Job({Plate(4, 384, 768, 2)}, {Stock(4, 768, 2304, 9), Stock(4, 768, 2000, 9)}, 1920, 1920);
    const std::vector<int32_t> words = Run();
    ASSERT_GE(words.size(), 15u);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 12, words.begin() + 15), (std::vector<int32_t>{1, 2, 2}));
    EXPECT_EQ(placer.QuickSearches, 2);
    EXPECT_EQ(placer.NormalSearches, 1);
}

} // namespace
} // namespace twk

namespace twk {
namespace {

TEST_F(PlateNestingRunTest, PlatesOfTheLastTypeAreNestedToo) {
    // Only type 12 present: four 24" x 48" pieces fill one 48" x 96" sheet of its own stock.
    TTypesPresent types{};
    types[12] = true;
    WriteTypesFile(dir.str(), 1, 1, 'E', types);
    TMaterialItem plate = Plate(4, 384, 768, 4);
    plate.MaterialType = 12;
    const std::vector<TMaterialItem> plates = {plate};
    WriteItemFile(MaterialTypeFileName(12, dir.str(), 1, 1), 12, plates);
    TPlateNestingStocks list;
    StockPlateRecord stock = Stock(4, 768, 1536, 10);
    stock.mattype = 12;
    list.Records = {stock};
    list.AbsoluteLongestStock = 30000;
    list.PreferredLongestStock = 20000;
    TStockListProgress progress;
    WritePlateNestingStocks(dir.str(), 1, 1, list, false, progress, NoEventPump());
    const std::vector<int32_t> expected = {0, 0, 1, E, E,   1, 768, 1536, 0,   0, //
                                           1, 1, 4, 1, 0,   1, 1,   1,    0,   385,
                                           1, 1, 0, 1, 769, 1, 0,   385,  769, //
                                           L, 0, 0, E};
    EXPECT_EQ(Run(), expected);
}

} // namespace
} // namespace twk

namespace twk {
namespace {

// Two L x S pieces, two S x L and an (L - S) square fill (L + S) square only as a pinwheel;
// here L + S = 160. A row placer that lays pinwheels of two such sets where all pieces of
// a set are left, on the first sheet (both sets left) and on a later one (the first set
// gone). On one of them, as the test asks, it keeps two layouts: two of the set's pieces
// first, then the pinwheel.
class PinwheelPlacer : public RowPlacer {
public:
    PinwheelPlacer(TRecordingNestingEngineLink &link, bool choiceFirst) : RowPlacer(link), choiceFirst_(choiceFirst) {}
    int PlateNestingPlacementSearch(const TPlatePlacementInput &in, bool quickMode) override {
        layouts_.clear();
        const int found = RowPlacer::PlateNestingPlacementSearch(in, quickMode);
        const bool first = Complete(in, 96, 64), second = Complete(in, 100, 60);
        if (found > 0 && first && second)
            layouts_ = Choices(in, 96, 64, choiceFirst_);
        else if (found > 0 && second && TypeOf(in, 96, 64) == 0)
            layouts_ = Choices(in, 100, 60, !choiceFirst_);
        else
            return found;
        layouts_.resize(std::min(layouts_.size(), std::size_t(in.PatternsToKeep)));
        return static_cast<int>(layouts_.size());
    }
    const PlateLayoutRecord &Result(int slot) const override {
        return layouts_.empty() ? RowPlacer::Result(slot) : layouts_[std::size_t(slot - 1)];
    }

private:
    static int TypeOf(const TPlatePlacementInput &in, int32_t width, int32_t length) {
        for (std::size_t t = 0; t < in.Items.size(); ++t)
            if (in.Items[t].Width == width && in.Items[t].Length == length && in.Items[t].Quantity > 0)
                return static_cast<int>(t + 1);
        return 0;
    }
    static int32_t Left(const TPlatePlacementInput &in, int32_t width, int32_t length) {
        const int t = TypeOf(in, width, length);
        return t == 0 ? 0 : in.Items[std::size_t(t - 1)].Quantity;
    }
    static bool Complete(const TPlatePlacementInput &in, int32_t l, int32_t s) {
        return Left(in, l, s) == 2 && Left(in, s, l) == 2 && Left(in, l - s, l - s) == 1;
    }
    static std::vector<PlateLayoutPiece> Pinwheel(const TPlatePlacementInput &in, int32_t l, int32_t s) {
        const auto h = int16_t(TypeOf(in, l, s)), v = int16_t(TypeOf(in, s, l)), b = int16_t(TypeOf(in, l - s, l - s));
        return {{h, 1, 1, l, s}, {v, l + 1, 1, s, l}, {h, s + 1, l + 1, l, s}, {v, 1, s + 1, s, l},
                {b, s + 1, s + 1, l - s, l - s}};
    }
    static PlateLayoutRecord Layout(const TPlatePlacementInput &in, const std::vector<PlateLayoutPiece> &pieces) {
        PlateLayoutRecord r;
        r.SheetWidth = in.SheetWidth;
        r.SheetLength = in.SheetLength;
        r.SheetArea = int64_t{in.SheetWidth} * in.SheetLength;
        r.Kerf = in.Kerf;
        r.UnusedArea = r.SheetArea;
        for (const PlateLayoutPiece &p : pieces) {
            r.Pieces[r.PieceCount++] = p;
            r.UnusedArea -= int64_t{p.XSize} * p.YSize;
        }
        return r;
    }
    static std::vector<PlateLayoutRecord> Choices(const TPlatePlacementInput &in, int32_t l, int32_t s, bool two) {
        std::vector<PlateLayoutPiece> pieces = Pinwheel(in, l, s);
        if (!two)
            return {Layout(in, pieces)};
        const PlateLayoutRecord pinwheel = Layout(in, pieces);
        pieces.resize(2);
        return {Layout(in, pieces), pinwheel};
    }
    bool choiceFirst_;
    std::vector<PlateLayoutRecord> layouts_;
};

TEST_F(PlateNestingRunTest, EachKeptAlternativeOfASheetStartsATrial) {
    // Two pinwheels' pieces on 161 x 160 sheets (a column to spare, so no tiling), and a
    // second entry that holds no piece and keeps the simple packers aside (its kerf
    // differs). At intensity 3 one sheet keeps two layouts. The second sheet's: the first
    // pinwheel, then two pieces, then a third sheet for the other three. The first sheet's:
    // two pieces of the first set, cut twice as the pieces allow, then rows: four sheets.
    // Either way the pinwheel, the sheet's last kept layout, then the other pinwheel give
    // two sheets, the group's bound.
    input.IntensityLevel = 3;
    for (const bool onFirstSheet : {false, true}) {
        SCOPED_TRACE(onFirstSheet);
        TRecordingNestingEngineLink runLink(clock);
        Job({Plate(4, 96, 64, 2), Plate(4, 64, 96, 2), Plate(4, 32, 32, 1), Plate(4, 100, 60, 2),
             Plate(4, 60, 100, 2), Plate(4, 40, 40, 1)},
            {Stock(4, 161, 160, 9), Stock(4, 20, 20, 1, 1)});
        PinwheelPlacer pinwheels(runLink, onFirstSheet);
        NestPlates(input, runLink, pinwheels);
        EXPECT_EQ(StockAreaAndLeftovers(ResultWords()), (std::pair<int64_t, int32_t>{2 * 161 * 160, 0}));
    }
}

// The pinwheels as above with a 150 x 150 besides, the first sheet keeping two layouts. The
// group's work is spent as the second trial lays its second pinwheel, the clock still: that
// trial stops there, though it would have taken three sheets. The first trial's five stay
// (two pieces twice, the second pinwheel, the 150 x 150, the 32 x 32), and the mending puts
// the 32 x 32 beside two pieces: four.
TEST_F(PlateNestingRunTest, ATrialPastTheFirstStopsWhenTheWorkIsSpentThoughTheClockIsNot) {
    struct TWorkSpendingPinwheels : PinwheelPlacer {
        explicit TWorkSpendingPinwheels(TRecordingNestingEngineLink &link) : PinwheelPlacer(link, true), link_(link) {}
        int PlateNestingPlacementSearch(const TPlatePlacementInput &in, bool quickMode) override {
            // Only the second trial lays the second set with all of the first set gone.
            bool firstSetLeft = false;
            for (const TPlatePlacementItem &item : in.Items)
                firstSetLeft = firstSetLeft || ((item.Width == 96 || item.Width == 64 || item.Width == 32) &&
                                                item.Quantity > 0);
            if (!firstSetLeft)
                link_.PassesOfGroup += 3 * 400000; // the trial work of intensity 3
            return PinwheelPlacer::PlateNestingPlacementSearch(in, quickMode);
        }
        TRecordingNestingEngineLink &link_;
    };
    input.IntensityLevel = 3;
    Job({Plate(4, 96, 64, 2), Plate(4, 64, 96, 2), Plate(4, 32, 32, 1), Plate(4, 100, 60, 2),
         Plate(4, 60, 100, 2), Plate(4, 40, 40, 1), Plate(4, 150, 150, 1)},
        {Stock(4, 161, 160, 9), Stock(4, 20, 20, 1, 1)});
    TWorkSpendingPinwheels pinwheels(link);
    NestPlates(input, link, pinwheels);
    EXPECT_EQ(StockAreaAndLeftovers(ResultWords()).first, 4 * 161 * 160);
}

// The pinwheels' job again on a clock that jumps past every ceiling at each reading: the
// second trial stops on the clock with its work left, the engine is told, and the group is
// still laid out whole. On a still clock the work ends first and nothing is told.
TEST_F(PlateNestingRunTest, ACeilingReachedIsToldToTheEngineAndTheGroupIsLaidOutWhole) {
    struct TJumpingClock : TFakeNestClock {
        int64_t Step = 0;
        int64_t Milliseconds() override {
            Advance(Step);
            return TFakeNestClock::Milliseconds();
        }
    };
    input.IntensityLevel = 3;
    for (const bool jumping : {false, true}) {
        SCOPED_TRACE(jumping);
        TJumpingClock jumpingClock;
        jumpingClock.Step = jumping ? int64_t{1000} * 1000 * 1000 : 0;
        TRecordingNestingEngineLink runLink(jumpingClock);
        Job({Plate(4, 96, 64, 2), Plate(4, 64, 96, 2), Plate(4, 32, 32, 1), Plate(4, 100, 60, 2),
             Plate(4, 60, 100, 2), Plate(4, 40, 40, 1)},
            {Stock(4, 161, 160, 9), Stock(4, 20, 20, 1, 1)});
        PinwheelPlacer pinwheels(runLink, true);
        NestPlates(input, runLink, pinwheels);
        EXPECT_EQ(runLink.TimeCeilingReached.load(), jumping);
        EXPECT_FALSE(runLink.AbortRequested);
        EXPECT_EQ(StockAreaAndLeftovers(ResultWords()).second, 0);
    }
}

} // namespace
} // namespace twk
