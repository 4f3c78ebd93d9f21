#include "nesting/LengthOptimizer.h"

#include "core/Version.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/LengthNestResultReader.h"
#include "nesting/NestMod1.h"
#include "nesting/NestingEngine.h"
#include "platform/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace twk {
namespace {

using ::testing::HasSubstr;

constexpr int W = 1;
constexpr int Folder = 1;
constexpr int JobNumber = 1;
constexpr int InHouseJob = 2;
constexpr int SupplierJob = 3;

TMaterialItem WBeam(int32_t length, int32_t quantity, const std::string &remarks = "", int32_t camber = 0) {
    TMaterialItem item;
    item.MaterialType = W;
    item.PieceMark = "B1";
    item.Quantity = quantity;
    item.Desc1 = 1210;
    item.Desc2 = 260;
    item.ItemLength = length;
    item.GradePrefix = 'A';
    item.Grade = 992;
    item.Camber = camber;
    item.Remarks = remarks;
    return item;
}

// A fake clock that jumps on by Step at every reading (0: it stands still).
class JumpingNestClock : public TFakeNestClock {
public:
    int64_t Step = 0;
    int64_t Milliseconds() override {
        Advance(Step);
        return TFakeNestClock::Milliseconds();
    }
};

// A job of folder 1 in a temporary data tree, with W items in sorted order, the values
// file, and stock lists as jobs 2 and 3 of the same folder.
class LengthOptimizerJob : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string root = dir.str();
    JumpingNestClock clock;
    TRecordingNestingEngineLink link{clock};
    TLengthNestingValues values{}; // every length, allowance and flag 0
    std::vector<TMaterialItem> items;
    std::string sortedOverride; // the sorted copy's bytes, when a test gives them
    std::vector<int> alsoPresent; // types marked present beside the items' own
    TNestRequest job;

    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(root, Folder));
        values.StockLengths[W][1] = 3840; // 20'
        values.PreferredStock[W] = 3840;
        values.AbsoluteLongestStock = 11520; // 60'
        values.PreferredLongestStock = 11520;

        job.DataRoot = root;
        job.Job.Folder.Index = Folder;
        job.Job.Job.Index = JobNumber;
        job.Job.Job.FilenameSuffix = JobNumberSuffix(JobNumber);
        job.StockList.Folder.Index = Folder;
        job.StockList.Job.Index = InHouseJob;
        job.SupplierList.Folder.Index = Folder;
        job.SupplierList.Job.Index = SupplierJob;
        job.NestingWorkFolder = root;
        job.StocksFileName = root + "/stocks";
        job.IntensityLevel = 3;
    }

    void StockList(int jobNumber, const std::vector<TMaterialItem> &stocks) {
        WriteItemFile(MaterialTypeFileName(W, root, Folder, jobNumber), W, stocks);
    }

    // Lays the job down (its items all of one type), runs the optimiser and answers UpdateInventory.
    bool Run() {
        const int t = items.empty() ? W : items.front().MaterialType;
        TTypesPresent present{};
        present.Fill(false);
        present[t] = true;
        for (const int other : alsoPresent)
            present[other] = true;
        WriteTypesFile(root, Folder, JobNumber, 'E', present);
        WriteItemFile(MaterialTypeFileName(t, root, Folder, JobNumber), t, items);
        std::string sorted = sortedOverride;
        if (sorted.empty())
            for (std::size_t i = 0; i < items.size(); ++i)
                AppendSmallIntWord(sorted, int32_t(i + 1));
        test::WriteAllBytes(SortedTypeFileName(t, root, Folder, JobNumber), sorted);
        TItemQuantityTotals totals{};
        totals.Fill(0);
        for (const TMaterialItem &item : items)
            totals[t] += item.Quantity;
        WriteItemQuantityFile(DataFolderPath(root, Folder), JobNumberSuffix(JobNumber), totals);
        WriteLengthNestingValues(root, Folder, JobNumber, values, false, link.UserPrompt());
        return NestLengths(job, link);
    }

    std::vector<int> ResultWords() const {
        const std::string name = FindLengthNestResultFile(root, Folder, JobNumber);
        if (name.empty())
            return {};
        const std::string bytes = test::ReadAllBytes(name);
        std::vector<int> words;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            words.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        return words;
    }

    // The result's one type and one group, read back from its file.
    TLengthReportGroup OnlyGroup() const {
        const std::string name = FindLengthNestResultFile(root, Folder, JobNumber);
        const std::vector<TLengthReportType> types =
            ParseLengthNestResult(test::ReadAllBytes(name), name, [](int32_t) { return 3; });
        EXPECT_EQ(types.size(), 1u);
        if (types.size() != 1 || types[0].Groups.size() != 1) {
            ADD_FAILURE() << "not one group";
            return {};
        }
        return types[0].Groups[0];
    }

    static std::vector<int32_t> LeftOverItems(const TLengthReportGroup &group) {
        std::vector<int32_t> leftOver;
        for (const TLengthReportNonNested &entry : group.NonNested)
            leftOver.push_back(entry.ItemIndex);
        return leftOver;
    }
};

TEST_F(LengthOptimizerJob, FourBeamsOnTwentyFootStockWithAndWithoutCutWidth) {
    items = {WBeam(1920, 4)};
    EXPECT_FALSE(Run());
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 3840, 1, 1, 1, 1, -3840, 0, 1, 1, 1, 1, -3840,
                                               0, -31000, 0, -30000}));
    EXPECT_EQ(link.Calls.front(), "Start");
    EXPECT_EQ(link.Calls.back(), "Finish 1");
    EXPECT_THAT(link.Calls, ::testing::Contains("Gauge 4 4"));

    values.CutWidth[W] = 2;
    EXPECT_FALSE(Run());
    std::vector<int> expected = {1, 1, 2, 0, 0, 0, 0, 1, 3840};
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), {1, 1, 1, -1922, 1918});
    expected.insert(expected.end(), {-31000, 0, -30000});
    EXPECT_EQ(ResultWords(), expected);
}

// A job's item file found zero-filled when the nest reads it: the nest stops with the
// reader's message and leaves the file as it is.
TEST_F(LengthOptimizerJob, AnItemFileThatCannotBeReadWholeStopsTheNest) {
    items = {WBeam(1920, 4), WBeam(960, 1)};
    EXPECT_FALSE(Run());
    WriteUnsortFile(root, Folder, JobNumber, std::string(2, char(W)));
    const std::string file = MaterialTypeFileName(W, root, Folder, JobNumber);
    const std::string zeros(test::ReadAllBytes(file).size(), '\0');
    test::WriteAllBytes(file, zeros);
    try {
        NestLengths(job, link);
        ADD_FAILURE() << "nested";
    } catch (const TwkError &error) {
        EXPECT_THAT(error.message(), HasSubstr("The material cannot be nested: an item file it needs cannot be "
                                               "read whole."));
        EXPECT_THAT(error.message(), HasSubstr("The item file " + file + " is damaged from that item on."));
    }
    EXPECT_EQ(test::ReadAllBytes(file), zeros);
}

// A group the cutting-stock stage answers whole still counts what the user waits for: each
// pricing round of its LP is a pass on the engine's window (no combination pass runs here).
// Three bars of 1824 + 1344 + 672, 1728 + 1056 x 2 and 1536 + 1344 + 960 where First Fit
// Decreasing takes four; bars filled with the least waste miss them too (1824 + 1056 + 960
// leaves 1728 no exact fill), so the LP finds the three.
TEST_F(LengthOptimizerJob, TheCuttingStockStagesRoundsCountAsPasses) {
    items = {WBeam(1824, 1), WBeam(1728, 1), WBeam(1536, 1), WBeam(1344, 2),
             WBeam(1056, 2), WBeam(960, 1),  WBeam(672, 1)};
    EXPECT_FALSE(Run());
    EXPECT_GT(link.TotalPasses, 0u);
}

// A clock that jumps past every ceiling at each reading stops the group's searches before
// their counted work: the nest goes on to its end and the engine is told. On a still clock
// the work ends first and nothing is told.
TEST_F(LengthOptimizerJob, ACeilingReachedIsToldToTheEngineAndTheNestGoesOn) {
    items = {WBeam(1000, 3), WBeam(1700, 2), WBeam(900, 5), WBeam(2500, 1)};
    for (const bool jumping : {false, true}) {
        SCOPED_TRACE(jumping);
        clock.Step = jumping ? int64_t{1000} * 1000 * 1000 : 0;
        link.TimeCeilingReached = false;
        link.Calls.clear();
        EXPECT_FALSE(Run());
        EXPECT_EQ(link.TimeCeilingReached.load(), jumping);
        EXPECT_TRUE(link.LimitMessages.empty());
        EXPECT_FALSE(link.AbortRequested);
        EXPECT_THAT(link.Calls, ::testing::Contains("Gauge 11 11"));
    }
}

// Rebar, the last of the length types, is nested as the others are.
TEST_F(LengthOptimizerJob, RebarTheLastLengthTypeIsNested) {
    constexpr int Rebar = 21;
    values.StockLengths[Rebar][1] = 3840;
    values.PreferredStock[Rebar] = 3840;
    TMaterialItem bar = WBeam(1920, 2);
    bar.MaterialType = Rebar;
    bar.Desc1 = 5;
    bar.Desc2 = 0;
    items = {bar};
    EXPECT_FALSE(Run());
    EXPECT_THAT(link.Calls, ::testing::Contains("Gauge 2 2"));
}

// Angles and tubes of one size but another thickness are nested apart; of the same
// thickness, together.
TEST_F(LengthOptimizerJob, AnglesAndTubesOfAnotherThicknessAreGroupedApart) {
    for (const int t : {14, 15}) {
        values.StockLengths[t][1] = 3840;
        values.PreferredStock[t] = 3840;
        for (const int32_t otherThickness : {4, 8}) {
            SCOPED_TRACE(std::to_string(t) + " " + std::to_string(otherThickness));
            items = {WBeam(1920, 1), WBeam(1920, 1)};
            for (TMaterialItem &item : items) {
                item.MaterialType = t;
                item.Desc1 = 64;
                item.Desc2 = 64;
                item.Desc3 = 4;
            }
            items[1].Desc3 = otherThickness;
            EXPECT_FALSE(Run());
            const std::string name = FindLengthNestResultFile(root, Folder, JobNumber);
            const std::vector<TLengthReportType> types =
                ParseLengthNestResult(test::ReadAllBytes(name), name, [](int32_t) { return 2; });
            ASSERT_EQ(types.size(), 1u);
            EXPECT_EQ(types[0].Groups.size(), otherThickness == 4 ? 1u : 2u);
        }
    }
}

// Which differences of two items of one type start a new group: section size, but depth
// not for rods and rebar and thickness only for angles, tubes and HSS; every part of the
// grade; and camber only for beams and channels, there not when
// standard stocks are nested with camber (any of them can take either piece).
TEST_F(LengthOptimizerJob, TheFieldsThatSplitAGroup) {
    using Source = TInventorySource;
    struct Case {
        const char *Name;
        int Type;
        std::function<void(TMaterialItem &)> Change; // of the second item
        std::size_t Groups;
        Source From = Source::StandardStocks;
        bool NestCamber = false;
    };
    const auto depth = [](TMaterialItem &item) { item.Desc2 = 300; };
    const auto thickness = [](TMaterialItem &item) { item.Desc3 = 8; };
    const auto camber = [](TMaterialItem &item) { item.Camber = 6; };
    const std::vector<Case> cases = {
        {"size", W, [](TMaterialItem &item) { item.Desc1 = 1410; }, 2},
        {"depth", W, depth, 2},
        {"depth of a rod", 20, depth, 1},
        {"depth of rebar", 21, depth, 1},
        {"thickness of a beam", W, thickness, 1},
        {"thickness of an angle", 14, thickness, 2},
        {"thickness of an HSS", 16, thickness, 2},
        {"thickness of a round tube", 17, thickness, 1},
        {"grade prefix", W, [](TMaterialItem &item) { item.GradePrefix = 'B'; }, 2},
        {"grade", W, [](TMaterialItem &item) { item.Grade = 36; }, 2},
        {"grade suffix", W, [](TMaterialItem &item) { item.GradeSuffix = "HT"; }, 2},
        {"camber, nested with camber", W, camber, 1, Source::StandardStocks, true},
        {"camber, not nested", W, camber, 2},
        {"camber on in-house stock", W, camber, 2, Source::InHouseInventory, true},
        {"camber of a channel", 9, camber, 2},
        {"camber of a bar", 13, camber, 1},
        {"camber of an angle", 14, camber, 1},
        {"camber of an angle in-house", 14, camber, 1, Source::InHouseInventory},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        values = {};
        values.StockLengths[c.Type][1] = 3840;
        values.PreferredStock[c.Type] = 3840;
        values.AbsoluteLongestStock = 11520;
        values.PreferredLongestStock = 11520;
        values.NestCamber[c.Type] = c.NestCamber;
        job.InventorySource = c.From;
        items = {WBeam(1920, 1, "", 5), WBeam(1920, 1, "", 5)};
        for (TMaterialItem &item : items) {
            item.MaterialType = c.Type;
            item.Desc3 = 4;
        }
        c.Change(items[1]);
        EXPECT_FALSE(Run());
        const std::string name = FindLengthNestResultFile(root, Folder, JobNumber);
        const std::vector<TLengthReportType> types =
            ParseLengthNestResult(test::ReadAllBytes(name), name, [](int32_t) { return 2; });
        ASSERT_EQ(types.size(), 1u);
        EXPECT_EQ(types[0].Groups.size(), c.Groups);
    }
}

// Plates (types 10..12) present in the job are the plate nest's: the length nest writes
// only the beams.
TEST_F(LengthOptimizerJob, PlatesPresentBesideBeamsAreLeftAlone) {
    alsoPresent = {10, 11, 12};
    items = {WBeam(1920, 1)};
    EXPECT_FALSE(Run());
    EXPECT_EQ(ResultWords(),
              (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 3840, 1, 1, 1, -1920, 1920, -31000, 0, -30000}));
}

// The inventory is updated only when a nest took in-house stock.
TEST_F(LengthOptimizerJob, NoInventoryUpdateWithoutInHouseStockTaken) {
    job.RemoveInHouseStocks = true;
    items = {WBeam(1920, 2)};
    EXPECT_FALSE(Run());
    EXPECT_FALSE(std::filesystem::exists(job.StocksFileName));
}

// Drops go back to the inventory from exactly the minimum length on: 10' left of a 20'
// in-house bar, or of a 40' supplier bar in the second stage.
TEST_F(LengthOptimizerJob, ADropOfExactlyTheMinimumGoesBack) {
    struct Case {
        TInventorySource Source;
        TInventoryAddBackMode Mode;
        int32_t MinimumFeet;
        std::string Record; // type, in-house stock taken, drop
    };
    using Source = TInventorySource;
    using Mode = TInventoryAddBackMode;
    const std::vector<Case> cases = {
        {Source::InHouseInventory, Mode::InHouseDropsOnly, 10, std::string("\x01\x00\x00\x0f\x80\x07", 6)},
        {Source::InHouseInventory, Mode::InHouseDropsOnly, 11, std::string("\x01\x00\x00\x0f\x00\x00", 6)},
        {Source::InHouseInventory, Mode::NoDrops, 10, std::string("\x01\x00\x00\x0f\x00\x00", 6)},
        {Source::InHouseInventoryThenSupplierStock, Mode::InHouseAndSupplierDrops, 10,
         std::string("\x01\x00\x00\x00\x80\x07", 6)},
        {Source::InHouseInventoryThenSupplierStock, Mode::InHouseAndSupplierDrops, 11, ""},
        {Source::InHouseInventoryThenSupplierStock, Mode::InHouseDropsOnly, 10, ""},
    };
    StockList(InHouseJob, {WBeam(3840, 5)});
    StockList(SupplierJob, {WBeam(7680, 5)});
    job.RemoveInHouseStocks = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Source)) + " " + std::to_string(int(c.Mode)) + " " +
                     std::to_string(c.MinimumFeet));
        std::filesystem::remove(job.StocksFileName);
        job.InventorySource = c.Source;
        job.InventoryAddBackMode = c.Mode;
        job.MinDropLengthToAddBackInFeet = c.MinimumFeet;
        items = {WBeam(c.Source == Source::InHouseInventory ? 1920 : 5760, 1)};
        EXPECT_EQ(Run(), !c.Record.empty());
        if (c.Record.empty()) {
            EXPECT_FALSE(std::filesystem::exists(job.StocksFileName));
            continue;
        }
        const std::string stocks = test::ReadAllBytes(job.StocksFileName);
        ASSERT_EQ(stocks.size(), 42u);
        EXPECT_EQ(stocks.substr(0, 6), c.Record);
    }
}

// A group may match 250 in-house stocks; the 251st ends the nest with its message. A line
// of none left is no stock.
TEST_F(LengthOptimizerJob, TwoHundredFiftyInventoryStocksAndNoMore) {
    job.InventorySource = TInventorySource::InHouseInventory;
    items = {WBeam(20000, 1)}; // too long for any of them: no search runs
    for (const int stocks : {250, 251}) {
        SCOPED_TRACE(stocks);
        std::vector<TMaterialItem> list;
        for (int i = 0; i < stocks; ++i)
            list.push_back(WBeam(3840 + i, 1));
        if (stocks == 250)
            list.push_back(WBeam(3840, 0));
        StockList(InHouseJob, list);
        link.LimitMessages.clear();
        Run();
        if (stocks == 250) {
            EXPECT_TRUE(link.LimitMessages.empty());
            EXPECT_FALSE(ResultWords().empty());
        } else {
            EXPECT_EQ(link.LimitMessages,
                      std::vector<std::string>{"Too many inventory stocks exist for the section size being "
                                               "nested, so the nest must be aborted.\r\n\r\nClick cancel "
                                               "to abort the nest..."});
        }
    }
}

// An in-house stock no longer than the safety buffer leaves nothing to cut and is not
// listed; one a sixteenth longer is.
TEST_F(LengthOptimizerJob, AnInHouseStockNoLongerThanTheBufferIsLeftOut) {
    job.InventorySource = TInventorySource::InHouseInventory;
    values.SafetyBuffer[W] = 100;
    StockList(InHouseJob, {WBeam(100, 1), WBeam(101, 1), WBeam(3840, 1)});
    items = {WBeam(1920, 1)};
    Run();
    const std::string name = FindLengthNestResultFile(root, Folder, JobNumber);
    const std::vector<TLengthReportType> types =
        ParseLengthNestResult(test::ReadAllBytes(name), name, [](int32_t) { return 1; });
    ASSERT_EQ(types.size(), 1u);
    ASSERT_EQ(types[0].Groups.size(), 1u);
    EXPECT_EQ(types[0].Groups[0].StockLengths, (std::vector<int32_t>{101, 3840}));
}

// A sorted entry may give a quantity of 0: the line is read, nothing is cut for it.
TEST_F(LengthOptimizerJob, ASortedEntryOfQuantityZeroCutsNothing) {
    items = {WBeam(1920, 1)};
    AppendSmallIntWord(sortedOverride, -1);
    AppendSmallIntWord(sortedOverride, 0);
    EXPECT_NO_THROW(Run());
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 3840, -31000, 0, -30000}));
}

// The ninth and last stock slot holds a standard stock like the others.
TEST_F(LengthOptimizerJob, TheLastStockSlotHoldsAStandardStock) {
    values.StockLengths[W][LengthNestingStockSlots] = 7680;
    items = {WBeam(1920, 1)};
    Run();
    const std::vector<int> words = ResultWords();
    ASSERT_GE(words.size(), 10u);
    EXPECT_EQ(std::vector<int>(words.begin() + 7, words.begin() + 10), (std::vector<int>{2, 3840, 7680}));
}

// The first stock slot is checked as the others are.
TEST_F(LengthOptimizerJob, AStandardStockBeyondTheLimitInTheFirstSlotEndsTheNest) {
    values.StockLengths[W][1] = 20352;
    items = {WBeam(1920, 1)};
    Run();
    ASSERT_EQ(link.LimitMessages.size(), 1u);
    EXPECT_THAT(link.LimitMessages[0], HasSubstr("longer than 105'-0 was found for W"));
    EXPECT_TRUE(ResultWords().empty());

    // The standard lengths are checked where they may be cut: after the in-house stock too,
    // but not for the in-house stock alone.
    StockList(InHouseJob, {WBeam(3840, 5)});
    for (const auto source :
         {TInventorySource::InHouseInventoryThenStandardStocks, TInventorySource::InHouseInventory}) {
        const bool checked = source == TInventorySource::InHouseInventoryThenStandardStocks;
        link.LimitMessages.clear();
        link.AbortRequested = false; // the limit message above stopped the run
        job.InventorySource = source;
        Run();
        EXPECT_EQ(link.LimitMessages.size(), checked ? 1u : 0u) << checked;
        EXPECT_EQ(ResultWords().empty(), checked) << checked;
    }
}

// A cambered group, or one with an end allowance, is cut longest first, so the pieces the
// one in-house 20' bar leaves over are listed longest first; otherwise as the sorted copy
// has them.
TEST_F(LengthOptimizerJob, CamberOrAnEndAllowanceListsTheLeftOverPiecesLongestFirst) {
    struct Case {
        int32_t Camber;
        std::string Remarks;
        std::vector<int32_t> LeftOver;
    };
    const std::vector<Case> cases = {
        {0, "", {1, 2}},
        {1, "", {2, 1}},
        {0, "MILL TWO ENDS", {2, 1}},
    };
    job.InventorySource = TInventorySource::InHouseInventory;
    values.NestCamber[W] = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Camber) + " " + c.Remarks);
        StockList(InHouseJob, {WBeam(3840, 1, "", c.Camber)});
        items = {WBeam(1000, 1, c.Remarks, c.Camber), WBeam(1500, 1, c.Remarks, c.Camber),
                 WBeam(3500, 1, c.Remarks, c.Camber)};
        Run();
        const TLengthReportGroup group = OnlyGroup();
        ASSERT_EQ(group.Patterns.size(), 1u);
        const std::vector<int32_t> leftOver = LeftOverItems(group);
        EXPECT_EQ(leftOver, c.LeftOver);
    }
}

// One 20' bar for a 14' and two 10' pieces: in-house stock goes to the fullest bar, the two
// 10' (the greedy step also tries patterns without the longest piece); a supplier's bar
// goes to the longest piece.
TEST_F(LengthOptimizerJob, InHouseStockGoesToTheFullestBarASuppliersToTheLongestPiece) {
    struct Case {
        TInventorySource Source;
        int List;
        std::vector<int32_t> Cut, LeftOver;
    };
    const std::vector<Case> cases = {
        {TInventorySource::InHouseInventory, InHouseJob, {2, 2}, {1}},
        {TInventorySource::SupplierStock, SupplierJob, {1}, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Source));
        job.InventorySource = c.Source;
        StockList(c.List, {WBeam(3840, 1)});
        items = {WBeam(2688, 1), WBeam(1920, 2)};
        Run();
        const TLengthReportGroup group = OnlyGroup();
        ASSERT_EQ(group.Patterns.size(), 1u);
        const std::vector<int32_t> leftOver = LeftOverItems(group);
        EXPECT_EQ(group.Patterns[0].Pieces, c.Cut);
        EXPECT_EQ(leftOver, c.LeftOver);
    }
}

// The second stage takes back the pieces the longest stock of its list holds less the
// buffer, to the sixteenth: 7664 of a 40' supplier bar with a 1" buffer, not 7665.
TEST_F(LengthOptimizerJob, TheSecondStageTakesBackPiecesUpToItsLongestUsableLength) {
    job.InventorySource = TInventorySource::InHouseInventoryThenSupplierStock;
    values.SafetyBuffer[W] = 16;
    StockList(InHouseJob, {WBeam(3840, 5)});
    StockList(SupplierJob, {WBeam(7680, 5)});
    items = {WBeam(7664, 1), WBeam(7665, 1)};
    Run();
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 16, 0, 2, 3840, 7680, 2, 1, 1, -7664, 16, -31000, 1,
                                               2, 1, 2, -30000}));
}

TEST_F(LengthOptimizerJob, NoStockLengthsMakeEveryItemNonNestable) {
    values.StockLengths[W][1] = 0;
    items = {WBeam(1920, 4), WBeam(2400, 2)};
    Run();
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, -31000, 2, 1, 4, 2, 2, 2, 2, -30000}));
}

// A piece too long for the stock is listed in its own group, not again in the next.
TEST_F(LengthOptimizerJob, ANonNestableItemIsListedInItsOwnGroupOnly) {
    items = {WBeam(5000, 1), WBeam(1920, 1)};
    items[1].Desc1 = 1410;
    Run();
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 3840, -31000, 1, 1, 1, 2, 1, 3840, 1, 1, 2,
                                               -1920, 1920, -31000, 0, -30000}));

    // Nor is it brought back in the next group's second stage: only the second section has
    // a supplier stock that would hold it.
    job.InventorySource = TInventorySource::InHouseInventoryThenSupplierStock;
    TMaterialItem other = WBeam(3840, 5);
    other.Desc1 = 1410;
    StockList(InHouseJob, {WBeam(3840, 5), other});
    other.ItemLength = 7680;
    StockList(SupplierJob, {other});
    Run();
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 3840, -31000, 1, 1, 1, 2, 2, 3840, 7680, 1, 2,
                                               2, -1920, 1920, -31000, 0, -30000}));
}

TEST_F(LengthOptimizerJob, StandardStocksDropEveryZeroAndSortAscending) {
    values.StockLengths[W][1] = 7680;
    values.StockLengths[W][2] = 0;
    values.StockLengths[W][3] = 3840;
    values.StockLengths[W][4] = 3840;
    items = {WBeam(1920, 2)};
    Run();
    const std::vector<int> words = ResultWords();
    ASSERT_GE(words.size(), 10u);
    EXPECT_EQ(std::vector<int>(words.begin() + 7, words.begin() + 10), (std::vector<int>{2, 3840, 7680}));
}

// A piece of no length is left out as one that fits no stock, in the second stage too: the
// searches count the pieces a bar holds, and it would have no such count.
TEST_F(LengthOptimizerJob, APieceOfNoLengthIsNotNested) {
    items = {WBeam(1920, 1), WBeam(0, 2)};
    Run();
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 3840, 1, 1, 1, -1920, 1920, -31000, 1, 2, 2, 2,
                                               -30000}));
    job.InventorySource = TInventorySource::InHouseInventoryThenStandardStocks;
    StockList(InHouseJob, {WBeam(3840, 5)});
    Run();
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 2, 3840, 3840, 1, 2, 1, -1920, 1920, -31000, 1, 2,
                                               2, 2, -30000}));
}

TEST_F(LengthOptimizerJob, ACamberedBeamIsNotNestedNorReadmitted) {
    job.InventorySource = TInventorySource::InHouseInventoryThenStandardStocks;
    items = {WBeam(1920, 3, "", 5)};
    Run();
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 3840, -31000, 1, 1, 3, 1, -30000}));
}

TEST_F(LengthOptimizerJob, MillTwoEndsAddsTwiceTheMillingClearance) {
    values.MillingClearance[W] = 10;
    items = {WBeam(1900, 2, "MILL TWO ENDS")};
    Run();
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 10, 0, 0, 0, 1, 3840, 1, 1, 1, 1, -3840, 0, -31000, 0, -30000}));
}

TEST_F(LengthOptimizerJob, InHouseThenSupplierCutsTheLongPieceInStageTwo) {
    job.InventorySource = TInventorySource::InHouseInventoryThenSupplierStock;
    StockList(InHouseJob, {WBeam(3840, 5)});
    StockList(SupplierJob, {WBeam(7680, 10)});
    items = {WBeam(6000, 1), WBeam(1920, 2)};
    EXPECT_FALSE(Run());
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 2, 3840, 7680, 1, 2, 2, 2, -3840, 0, 2, 1, 1,
                                               -6000, 1680, -31000, 0, -30000}));
    EXPECT_FALSE(std::filesystem::exists(job.StocksFileName)); // RemoveInHouseStocks is off

    // Taken out of the inventory: the in-house stock; with supplier drops also the 8'9 drop.
    job.RemoveInHouseStocks = true;
    job.InventoryAddBackMode = TInventoryAddBackMode::InHouseDropsOnly;
    EXPECT_TRUE(Run());
    EXPECT_EQ(test::ReadAllBytes(job.StocksFileName).size(), 42u);
    job.InventoryAddBackMode = TInventoryAddBackMode::InHouseAndSupplierDrops;
    job.MinDropLengthToAddBackInFeet = 5;
    EXPECT_TRUE(Run());
    const std::string stocks = test::ReadAllBytes(job.StocksFileName);
    ASSERT_EQ(stocks.size(), 84u);
    // First record: type 1, the in-house 20' stock (3840), no drop.
    EXPECT_EQ(stocks.substr(0, 6), std::string("\x01\x00\x00\x0f\x00\x00", 6));
    // Second record: type 1, no in-house stock, drop 1680.
    EXPECT_EQ(stocks.substr(42, 6), std::string("\x01\x00\x00\x00\x90\x06", 6));
}

// The same with the standard stock lengths (a 40' length) in the supplier's place: the same
// result, its second bar of source 1 as well.
TEST_F(LengthOptimizerJob, InHouseThenStandardCutsTheLongPieceInStageTwo) {
    job.InventorySource = TInventorySource::InHouseInventoryThenStandardStocks;
    values.StockLengths[W][1] = 7680;
    values.PreferredStock[W] = 7680;
    StockList(InHouseJob, {WBeam(3840, 5)});
    items = {WBeam(6000, 1), WBeam(1920, 2)};
    EXPECT_FALSE(Run());
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 2, 3840, 7680, 1, 2, 2, 2, -3840, 0, 2, 1, 1,
                                               -6000, 1680, -31000, 0, -30000}));
}

// A preferred stock no longer than the preferred longest stock stays as given, even when no
// listed stock is that short: then no stock is preferred, and two 19' and a 29' piece take the
// first two-stock cut of the least length, 20' + 50' (70', one long stock). Taking the 20'
// stock as preferred would win 20' + 20' + 30' (also 70', one long stock) by more 20' bars.
TEST_F(LengthOptimizerJob, APreferredStockEqualToThePreferredLongestIsKept) {
    values.StockLengths[W][2] = 5760; // 30'
    values.StockLengths[W][3] = 9600; // 50'
    values.PreferredStock[W] = 1920;  // 10'
    values.PreferredLongestStock = 1920;
    items = {WBeam(3648, 2), WBeam(5568, 1)};
    EXPECT_FALSE(Run());
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 3, 3840, 5760, 9600, 1, 1, 1, -3648, 192, 3, 1,
                                               2, 1, -9216, 384, -31000, 0, -30000}));
}

// A preferred stock beyond the preferred longest stock gives way to the longest listed stock
// not beyond it, one of that very length included: six 10' pieces take two 30' bars, not
// three 20' ones of the same 60'.
TEST_F(LengthOptimizerJob, APreferredStockBeyondThePreferredLongestGivesWayToTheLongestWithin) {
    values.StockLengths[W][2] = 5760; // 30'
    values.PreferredStock[W] = 9600;  // 50'
    values.PreferredLongestStock = 5760;
    items = {WBeam(1920, 6)};
    EXPECT_FALSE(Run());
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 2, 3840, 5760, 2, 1, 1, 1, 1, -5760, 0, 2, 1, 1, 1,
                                               1, -5760, 0, -31000, 0, -30000}));
}

TEST_F(LengthOptimizerJob, LimitsAbortTheNestWithTheirMessages) {
    for (int i = 0; i < 1501; ++i)
        items.push_back(WBeam(1000 + i, 1));
    EXPECT_FALSE(Run());
    ASSERT_EQ(link.LimitMessages.size(), 1u);
    EXPECT_EQ(link.LimitMessages[0], "The maximum number of items per section size has been exceeded so the nest "
                                     "must be aborted.\r\n\r\nClick cancel to abort the nest...");
    EXPECT_TRUE(ResultWords().empty());
}

// One 20' bar in the house takes three of 1010 pieces of about 5'3"; the 1007 left over are
// more than the 1000 non-nestable items a group can list.
TEST_F(LengthOptimizerJob, PiecesLeftOverBeyondTheNonNestableLimitAbortTheNest) {
    job.InventorySource = TInventorySource::InHouseInventory;
    StockList(InHouseJob, {WBeam(3840, 1)});
    for (int i = 0; i < 1010; ++i)
        items.push_back(WBeam(1000 + i, 1));
    EXPECT_FALSE(Run());
    EXPECT_EQ(link.LimitMessages, std::vector<std::string>{"The maximum number of non-nestable items per material "
                                                           "types has been exceeded, so the nest must be aborted."
                                                           "\r\n\r\nClick cancel to abort the nest..."});
    EXPECT_TRUE(ResultWords().empty());
}

TEST(LengthNestingMessages, LimitTextsStandWordForWord) {
    EXPECT_EQ(LengthNestingLimitText(TLengthNestingLimit::TooManyNonNestable),
              "The maximum number of non-nestable items per material types has been exceeded, so the nest must be "
              "aborted.\r\n\r\nClick cancel to abort the nest...");
    EXPECT_EQ(LengthNestingLimitText(TLengthNestingLimit::TooManyInventoryStocks),
              "Too many inventory stocks exist for the section size being nested, so the nest must be "
              "aborted.\r\n\r\nClick cancel to abort the nest...");
    EXPECT_EQ(NestBufferLimitText(),
              "The internal memory buffer used to process the nest has reached its limit of 64536 items.  The "
              "total number of items in a job is NOT a factor concerning this 64536-item limit.  Rather, the limit "
              "was reached due to the large number of items of a particular section size and material grade being "
              "nested together.\r\n\r\nYou can work around this problem by reducing the number of items of the "
              "offending section size and grade.\r\n\r\nClick cancel to abort the nest...");
}

TEST_F(LengthOptimizerJob, AStockLongerThanOneHundredFiveFeetEndsTheNest) {
    job.InventorySource = TInventorySource::InHouseInventory;
    StockList(InHouseJob, {WBeam(3840, 1), WBeam(20352, 1)});
    items = {WBeam(1920, 1)};
    Run();
    ASSERT_EQ(link.LimitMessages.size(), 1u);
    EXPECT_EQ(link.LimitMessages[0], "An inventory stock length longer than 105'-0 was found.  This exceeds the "
                                     "maximum inventory stock the system can handle, so the nest must be "
                                     "aborted.\r\n\r\nClick cancel to abort the nest...");

    // A standard stock from an old values file: the message names the type.
    TRecordingNestingEngineLink second(clock);
    job.InventorySource = TInventorySource::StandardStocks;
    values.StockLengths[W][2] = 20352;
    Run();
    NestLengths(job, second);
    ASSERT_EQ(second.LimitMessages.size(), 1u);
    EXPECT_THAT(second.LimitMessages[0], HasSubstr("longer than 105'-0 was found for W"));
    EXPECT_TRUE(ResultWords().empty());

    // The last slot is checked too.
    TRecordingNestingEngineLink third(clock);
    values.StockLengths[W][2] = 0;
    values.StockLengths[W][LengthNestingStockSlots] = 20352;
    Run();
    NestLengths(job, third);
    ASSERT_EQ(third.LimitMessages.size(), 1u);
    EXPECT_THAT(third.LimitMessages[0], HasSubstr("longer than 105'-0 was found for W"));
}

// 105'-0 itself is within the limit: a piece of that length is cut from a standard stock of
// it, then from an in-house one.
TEST_F(LengthOptimizerJob, OneHundredFiveFeetIsWithinTheLimit) {
    values.StockLengths[W][1] = 20160;
    values.PreferredStock[W] = 20160;
    values.AbsoluteLongestStock = 20160;
    values.PreferredLongestStock = 20160;
    items = {WBeam(20160, 1)};
    Run();
    EXPECT_TRUE(link.LimitMessages.empty());
    EXPECT_EQ(ResultWords(),
              (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 20160, 1, 1, 1, -20160, 0, -31000, 0, -30000}));
    job.InventorySource = TInventorySource::InHouseInventory;
    StockList(InHouseJob, {WBeam(20160, 1)});
    Run();
    EXPECT_TRUE(link.LimitMessages.empty());
    EXPECT_EQ(ResultWords(),
              (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 20160, 1, 2, 1, -20160, 0, -31000, 0, -30000}));
}

TEST_F(LengthOptimizerJob, ASortedCopyBeyondTheItemFileIsADamagedFile) {
    items = {WBeam(1920, 1)};
    // Entries are two-byte words; minus a record number is followed by its quantity.
    const std::vector<std::pair<std::vector<int32_t>, std::string>> cases = {
        {{2}, "The entry at byte 0 names item 2 of 1."},
        {{0}, "The entry at byte 0 names item 0 of 1."},
        {{1, -1, -3}, "The quantity at byte 4 is below 0."},
        {{-1}, ""}, // the quantity is missing
    };
    for (const auto &[words, detail] : cases) {
        sortedOverride.clear();
        for (const int32_t word : words)
            AppendSmallIntWord(sortedOverride, word);
        try {
            Run();
            ADD_FAILURE() << detail << " was read";
        } catch (const TwkError &error) {
            EXPECT_THAT(error.what(), HasSubstr(detail));
        }
    }
}

TEST_F(LengthOptimizerJob, TheEngineEntryReadsTheOpenJobAndTheStockListsOfTheRequest) {
    items = {WBeam(1920, 2)};
    Run(); // lays the job down
    StockList(InHouseJob, {WBeam(3840, 1)});
    job.InventorySource = TInventorySource::InHouseInventory;
    job.RemoveInHouseStocks = true;
    TRecordingNestingEngineLink engine(clock);
    const bool update = NestLengths(job, engine);
    EXPECT_TRUE(update);
    EXPECT_EQ(ResultWords(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 3840, 1, 2, 1, 1, -3840, 0, -31000, 0, -30000}));
}

} // namespace
} // namespace twk
