/*
 * Runs the buy-list generator on small jobs written to a temporary folder and compares the
 * resulting lines, files, status texts and errors. The fixture sets up a nested job as source and
 * a second job as target; a test writes the source's item files and, where needed, hand-built
 * length or plate nesting results, then calls one generating step or the whole of GenerateBuyList.
 * Option tests start with everything on and switch off the numbers they list. A second fixture
 * covers the files that store those options, with a scripted prompt answering the questions.
 */
#include "nesting/BuyListGenerator.h"

#include "common/CallbackPump.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "nesting/LengthNestFiles.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

const std::string kGoldenData = std::string(TWK_TEST_DATA_DIR) + "/nesting/";

constexpr int kFolder = 1;
// Items and nesting results are read from the nested job, while the finished list is written to
// the buy-list job in the same folder.
constexpr int kNestedJob = 1;
constexpr int kBuyListJob = 2;

TMaterialItem Line(int type, int32_t quantity, int32_t length, const char *mark) {
    TMaterialItem item;
    item.MaterialType = type;
    item.Quantity = quantity;
    item.ItemLength = length;
    item.PieceMark = mark;
    item.MillMark = "M";
    item.Remarks = "RMK";
    item.Sequence = "1";
    item.GradePrefix = 'A';
    item.Grade = 36;
    item.WholePrice = 5;
    item.DecimalPrice = 25;
    // Hours are set to non-zero values on purpose. The lines expected in these tests have 0 hours,
    // so a generator that copied them from the item would be caught.
    item.WholeShop = 2;
    item.DecimalShop = 5;
    item.WholeField = 1;
    item.DecimalField = 50;
    return item;
}

TMaterialItem Shape(int type, int32_t d1, int32_t d2, int32_t quantity, int32_t length, int32_t camber,
                    const char *mark) {
    TMaterialItem item = Line(type, quantity, length, mark);
    item.Desc1 = d1;
    item.Desc2 = d2;
    item.Camber = camber;
    return item;
}

// What a buy-list line holds: type, quantity, sizes, length, camber, marks, prices and hours.
struct TExpectedLine {
    int Type;
    int32_t Quantity, Desc1, Desc2, Length, Camber;
    const char *PieceMark;
    const char *Remarks;
    int32_t WholePrice, WholeShop;
};

void ExpectLines(const TBuyList &buyList, const std::vector<TExpectedLine> &expected) {
    // A fatal check, because the loop indexes the list by the expected size. It leaves only this
    // helper, and the calling test carries on.
    ASSERT_EQ(buyList.BuyListLines(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const TMaterialItem &line = buyList.BuyList[i];
        const TExpectedLine &e = expected[i];
        EXPECT_EQ(line.MaterialType, e.Type);
        EXPECT_EQ(line.Quantity, e.Quantity);
        EXPECT_EQ(line.Desc1, e.Desc1);
        EXPECT_EQ(line.Desc2, e.Desc2);
        EXPECT_EQ(line.ItemLength, e.Length);
        EXPECT_EQ(line.Camber, e.Camber);
        EXPECT_EQ(line.PieceMark, e.PieceMark);
        EXPECT_EQ(line.Remarks, e.Remarks);
        EXPECT_EQ(line.WholePrice, e.WholePrice);
        EXPECT_EQ(line.WholeShop, e.WholeShop);
        // Field hours have no expected value of their own: they must be 0 when shop hours are 0,
        // and otherwise the 1 that Line sets.
        EXPECT_EQ(line.WholeField, e.WholeShop == 0 ? 0 : 1);
    }
}

// The status panels, as the dialog would show them.
class RecordingStatusBar : public TBuyListStatusBar {
public:
    std::vector<std::string> Panel2, Panel3;
    void SetPanelText(int panel, const std::string &text) override {
        (panel == 2 ? Panel2 : Panel3).push_back(text);
    }
};

class BuyListGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before the types file below is written into it.
        std::filesystem::create_directories(DataFolderPath(root, kFolder));
        // The installed pointer owns the prompt. The raw copy lets a test set answers and read the
        // recorded questions, and is good only until TearDown installs nothing in its place.
        InstallPrompt(std::unique_ptr<Prompt>(prompt = new ScriptedPrompt));
        WriteEmptyTypesFile(root, kFolder, kBuyListJob, 'E');
        generation.Jobs = {root, kFolder, kNestedJob, kFolder, kBuyListJob};
        generation.Options.Fill(true);
        // The generation holds a pointer, so each later call of WriteNestedJob changes the items
        // it sees without setting it again.
        generation.JobItems = &jobItems;
        generation.Report = prompt;
    }
    void TearDown() override { InstallPrompt(nullptr); }

    // The nested job's lines in list order: its item files, Unsort, Types and JobItems.
    void WriteNestedJob(const std::vector<TMaterialItem> &lines, char letter = 'E') {
        std::string unsort;
        TTypesPresent present{};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // List positions count from 1. Nesting results number items differently, within the
            // file of their type: the golden job's plates are its fifth and sixth lines but plate
            // items 1 and 2.
            jobItems[static_cast<int>(i) + 1] = lines[i];
            // Unsort holds one byte per line, the material type, in list order.
            unsort += static_cast<char>(lines[i].MaterialType);
            present[lines[i].MaterialType] = true;
        }
        // A second call with fewer lines leaves the older entries in jobItems, so this count is
        // what ends the list.
        generation.JobItemCount = static_cast<int>(lines.size());
        for (int t = 1; t <= MaterialTypeCount; ++t)
            if (present[t])
                WriteItemFileFromList(MaterialTypeFileName(t, root, kFolder, kNestedJob), t, jobItems,
                                      generation.JobItemCount);
        WriteUnsortFile(root, kFolder, kNestedJob, unsort);
        WriteTypesFile(root, kFolder, kNestedJob, letter, present);
    }
    void WriteLinnest(const std::string &bytes) {
        WriteAllBytes(LengthNestResultFileName(root, kFolder, kNestedJob), bytes);
    }
    std::string BuyListFile(const std::string &name) const { return ReadAllBytes(name); }

    test::TempDir dir;
    std::string root = dir.str();
    ScriptedPrompt *prompt = nullptr;
    TMaterialList jobItems;
    TBuyListGeneration generation;
};

// ---- the length result -------------------------------------------------------------

std::string LengthWords(std::initializer_list<int32_t> words) {
    // Packs numbers one after another as words. It serves for records that are spelled out by
    // hand, such as a bar without pieces or a whole plate result.
    std::string bytes;
    for (const int32_t w : words)
        AppendSmallIntWord(bytes, w);
    return bytes;
}

// A result of one type and one group: one bar of stock entry k holding item items[k - 1].
std::string OneGroupLinnest(int type, const std::vector<int32_t> &stocks, const std::vector<int32_t> &items) {
    // The records have a fixed order: file head, type head, group head with its stock lengths, the
    // patterns, group end, type end. Stock entries and items are both numbered from 1, hence the k
    // + 1 for the entry while items[k] is passed as given.
    std::string bytes = LengthWords({LengthNestFileHead});
    AppendLengthNestTypeHead(bytes, {type, 2, 4, 2, 8, false});
    AppendLengthNestGroupHead(bytes, stocks);
    for (std::size_t k = 0; k < stocks.size(); ++k)
        AppendLengthNestPattern(bytes, {stocks[k],
                                        static_cast<int32_t>(k) + 1,
                                        PatternSourceStandardOrSupplier,
                                        {items[k]},
                                        stocks[k] - 100,
                                        100});
    AppendLengthNestGroupEnd(bytes, {});
    AppendLengthNestTypeEnd(bytes);
    return bytes;
}

// The W shapes of the golden job: two W8x31 cut from one group (item 2 cut last, its price
// 6), a W12x26 cut from the second group and one that could not be nested.
std::vector<TMaterialItem> WShapeLines() {
    TMaterialItem second = Shape(mtW, 8, 31, 1, 2000, 12, "B2");
    // The price differs from item 1's so that the test can tell which item describes a group's
    // stock lines. Item 2 is cut last, and both lines of the first group come out with 6.
    second.WholePrice = 6;
    return {Shape(mtW, 8, 31, 7, 1920, 12, "B1"), second, Shape(mtW, 12, 26, 1, 3000, 0, "B3"),
            Shape(mtW, 12, 26, 2, 5000, 8, "B4")};
}

// Group 1: seven bars of stock 1 (bought) each holding item 1, one bar of stock 2
// (in-house) holding item 2. Group 2: one bar of its only stock holding item 3, and item 4
// not nested (quantity 2).
std::string WShapeLinnest() {
    std::string bytes = LengthWords({LengthNestFileHead});
    AppendLengthNestTypeHead(bytes, {mtW, 2, 4, 2, 8, true});
    // The second number of a pattern is a position in this list: 1 is the 3840 bar and 2 the 7680
    // bar. Numbering starts again with each group.
    const int32_t group1[] = {3840, 7680};
    AppendLengthNestGroupHead(bytes, group1);
    // Seven separate patterns, not one with a count, so the generator has to add up the bars of a
    // stock entry itself. In each, 1922 is the item's 1920 plus 2, and 1922 + 1918 makes up the
    // 3840 bar.
    for (int bar = 0; bar < 7; ++bar)
        AppendLengthNestPattern(bytes, {3840, 1, PatternSourceStandardOrSupplier, {1}, 1922, 1918});
    AppendLengthNestPattern(bytes, {7680, 2, PatternSourceInHouse, {2}, 2002, 5678});
    AppendLengthNestGroupEnd(bytes, {});
    const int32_t group2[] = {3840};
    AppendLengthNestGroupHead(bytes, group2);
    AppendLengthNestPattern(bytes, {3840, 1, PatternSourceStandardOrSupplier, {3}, 3002, 838});
    // Item 4 with quantity 2 and the reason. It follows the patterns as part of the group's end
    // record, which is why its line comes after the stock lines of its group.
    const TNonNestableEntry notNested[] = {{4, 2, NonNestableTooLong}};
    AppendLengthNestGroupEnd(bytes, notNested);
    AppendLengthNestTypeEnd(bytes);
    return bytes;
}

TEST_F(BuyListGeneratorTest, LengthResultGivesOneLinePerGroupAndStockEntryThenTheItemsNotNested) {
    WriteNestedJob(WShapeLines());
    WriteLinnest(WShapeLinnest());
    RecordingStatusBar status;
    generation.StatusBar = &status;
    TBuyList buyList;
    // Starts as false so that the check below proves the call set it.
    bool nested = false;
    GenerateLengthNestingBuyList(generation, nested, 'E', 'E', buyList);
    EXPECT_TRUE(nested);
    // Stock lines take the bar's length, the source as remarks and no piece mark. The item not
    // nested keeps its own length, mark and remarks.
    ExpectLines(buyList, {
                             {mtW, 7, 8, 31, 3840, 12, "", "Source: Supplier Stock", 6, 0},
                             {mtW, 1, 8, 31, 7680, 12, "", "Source: In-House Stock", 6, 0},
                             {mtW, 1, 12, 26, 3840, 0, "", "Source: Supplier Stock", 5, 0},
                             {mtW, 2, 12, 26, 5000, 8, "B4", "RMK", 5, 0},
                         });
    EXPECT_EQ(buyList.BuyListMaterialLines[mtW], 4);
    // The total adds quantities, not lines: 7 + 1 + 1 + 2 = 11 on four lines.
    EXPECT_EQ(buyList.TotalOfBuyListItemQuantities, 11);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(status.Panel3.empty());
    EXPECT_EQ(status.Panel3.back(), "W Shapes now being processed.");
    EXPECT_EQ(status.Panel2.back(), "The buy list currently contains 11 items.");
}

// Options 1 to 6, 15 and 16 on the same result.
struct TOptionCase {
    const char *Name;
    // Option numbers counted from 1, the same numbers that index generation.Options.
    std::vector<int> Off;
    std::vector<TExpectedLine> Expected;
};

TEST_F(BuyListGeneratorTest, StockAndNotNestedOptionsChooseTheLengthLines) {
    // Option 1 off drops bought stock, 3 drops in-house stock and 5 drops items not nested.
    // Options 2 and 16 together strip the source remark and camber from bought lines, and 4 and 15
    // do the same for in-house lines. Option 6 clears the mark and the remarks of items not nested
    // but leaves their camber of 8.
    const std::vector<TOptionCase> cases = {
        {"in-house stock only, its source as remarks",
         {1, 5},
         {{mtW, 1, 8, 31, 7680, 12, "", "Source: In-House Stock", 6, 0}}},
        {"bought stock without remarks or camber",
         {2, 3, 5, 16},
         {{mtW, 7, 8, 31, 3840, 0, "", "", 6, 0}, {mtW, 1, 12, 26, 3840, 0, "", "", 5, 0}}},
        {"in-house stock without camber, not-nested lines without marks keep theirs",
         {1, 4, 6, 15},
         {{mtW, 1, 8, 31, 7680, 0, "", "", 6, 0}, {mtW, 2, 12, 26, 5000, 8, "", "", 5, 0}}},
    };
    WriteNestedJob(WShapeLines());
    WriteLinnest(WShapeLinnest());
    for (const TOptionCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Back to everything on, or the options switched off by the previous case would still be
        // off in this one.
        generation.Options.Fill(true);
        for (const int option : c.Off)
            generation.Options[option] = false;
        TBuyList buyList;
        bool nested = false;
        GenerateLengthNestingBuyList(generation, nested, 'E', 'E', buyList);
        ExpectLines(buyList, c.Expected);
    }
}

// A bar that holds no piece (a result the program never writes, but reads) has no item to
// describe it.
TEST_F(BuyListGeneratorTest, BarsWithoutPiecesBuyNothing) {
    WriteNestedJob({Shape(mtW, 8, 31, 1, 1920, 0, "B1")});
    std::string bytes = LengthWords({LengthNestFileHead});
    AppendLengthNestTypeHead(bytes, {mtW, 2, 4, 2, 8, false});
    const int32_t stocks[] = {3840};
    AppendLengthNestGroupHead(bytes, stocks);
    bytes += LengthWords({1, PatternSourceStandardOrSupplier, -3840, 0}); // stock 1, no piece, all used
    AppendLengthNestGroupEnd(bytes, {});
    AppendLengthNestTypeEnd(bytes);
    WriteLinnest(bytes);
    TBuyList buyList;
    bool nested = false;
    GenerateLengthNestingBuyList(generation, nested, 'E', 'E', buyList);
    // A result was read, so the lengths count as nested even though no line comes out of it.
    EXPECT_TRUE(nested);
    ExpectLines(buyList, {});
}

TEST_F(BuyListGeneratorTest, ItemNumberPastTheItemFileRefusesTheResultNamingIt) {
    // The item file holds a single W, while the result written next asks for item 9.
    WriteNestedJob({Shape(mtW, 8, 31, 1, 1920, 0, "B1")});
    WriteLinnest(OneGroupLinnest(mtW, {3840}, {9}));
    TBuyList buyList;
    bool nested = false;
    try {
        GenerateLengthNestingBuyList(generation, nested, 'E', 'E', buyList);
        // Reached only when nothing was thrown. Any exception other than TwkError is not caught
        // here and fails the test by itself.
        FAIL() << "the result was read";
    } catch (const TwkError &error) {
        EXPECT_NE(error.message().find("Linnest_0001"), std::string::npos) << error.message();
        EXPECT_NE(error.message().find("item index 9"), std::string::npos) << error.message();
    }
}

// ---- the golden job ----------------------------------------------------------------

// The plate result of the golden job: one group of plates with two sheets of 60 x 120
// inches, one layout of item 1 on each, item 2 not nestable; no checkered plate or grating.
std::string GoldenPlateResult() {
    // Sizes are in sixteenths of an inch, so 960 x 1920 is 60 x 120 inches. The two sheets have
    // equal sizes but are separate stock entries with a layout each, and they give two lines of
    // quantity 1, not one of quantity 2.
    return LengthWords({1,      0,      0,                            // types 10, 11, 12 present
                        2,      960,    1920,  1, 2, 960, 1920, 1, 2, // the group's two sheets
                        1,      1,      1,     1, 0, 0,   0,          // layout: once, sheet 1, item 1
                        1,      2,      1,     1, 0, 0,   0,          // layout: once, sheet 2, item 1
                        -32000, 0,                                    // no leftovers
                        1,      2,      1,     1,                     // item 2 not nestable
                        -32001, -32001, -32001});
}

TEST_F(BuyListGeneratorTest, GoldenJobGivesTheExpectedBuyListFiles) {
    TMaterialItem misc = Line(mtMiscItem, 3, 0, "MI");
    misc.Remarks = "CLIPS";
    // For a misc item this field holds the price unit, so the 1 has to reach the buy list
    // unchanged.
    misc.Camber = 1;
    TMaterialItem main = Line(mtMainMember, 1, 0, "MM");
    main.Remarks = "MAIN";
    std::vector<TMaterialItem> lines = WShapeLines();
    // The order in the job matters: bolts and misc items are copied to the list in this order,
    // after the nested types.
    lines.insert(lines.end(),
                 {Shape(mtPlate, 8, 384, 2, 768, 0, "P1"), Shape(mtPlate, 8, 480, 1, 960, 0, "P2"),
                  Line(mtShopBolt, 40, 48, "SB"), misc, main});
    WriteNestedJob(lines);
    WriteLinnest(WShapeLinnest());
    WriteAllBytes(PlateNestResultFileName(root, kFolder, kNestedJob), GoldenPlateResult());
    RecordingStatusBar status;
    generation.StatusBar = &status;

    // The whole run: length result, plate result, items that are not nested, then the files. The
    // tests around this one call these steps singly.
    const TBuyList buyList = GenerateBuyList(generation);
    // The types file is written last.
    ASSERT_FALSE(status.Panel2.empty());
    EXPECT_EQ(status.Panel2.back(), "Writing file " + TypesFileName(root, kFolder, kBuyListJob) + "...");
    EXPECT_EQ(status.Panel3.back(), "");
    // Length lines first, then plates (the item not nested as its group is read, then one
    // line per layout), then the open job's bolts and misc items; never the main member.
    ExpectLines(buyList, {
                             {mtW, 7, 8, 31, 3840, 12, "", "Source: Supplier Stock", 6, 0},
                             {mtW, 1, 8, 31, 7680, 12, "", "Source: In-House Stock", 6, 0},
                             {mtW, 1, 12, 26, 3840, 0, "", "Source: Supplier Stock", 5, 0},
                             {mtW, 2, 12, 26, 5000, 8, "B4", "RMK", 5, 0},
                             {mtPlate, 1, 8, 480, 960, 0, "P2", "RMK", 5, 0},
                             {mtPlate, 1, 8, 960, 1920, 0, "", "Source: Supplier Stock", 5, 0},
                             {mtPlate, 1, 8, 960, 1920, 0, "", "Source: Supplier Stock", 5, 0},
                             {mtShopBolt, 40, 0, 0, 48, 0, "SB", "RMK", 5, 0},
                             {mtMiscItem, 3, 0, 0, 0, 1, "MI", "CLIPS", 5, 0},
                         });
    const std::string golden = kGoldenData + "buy-list-golden/";
    int files = 0;
    // Only names present in the golden folder are compared, byte for byte. A surplus file in the
    // output would not be noticed by this loop, so the main member's file is checked for
    // separately below.
    for (const auto &entry : std::filesystem::directory_iterator(golden)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAllBytes(DataFolderPath(root, kFolder) + "/" + name), ReadAllBytes(entry.path()));
        ++files;
    }
    // Four material types are on the list, and with Unsort and Types that makes six files. The
    // count also stops an empty golden folder from passing.
    EXPECT_EQ(files, 6);
    EXPECT_FALSE(FileExists(MaterialTypeFileName(mtMainMember, root, kFolder, kBuyListJob)));
}

// Options 1, 2, 5 and 6 on the golden plate result, each case turning off one of a pair.
TEST_F(BuyListGeneratorTest, StockAndNotNestedOptionsChooseThePlateLines) {
    // The price of 5 comes from the plate cut from the sheet; length and width are the sheet's
    // own.
    const TExpectedLine sheet = {mtPlate, 1, 8, 960, 1920, 0, "", "Source: Supplier Stock", 5, 0};
    // The options mean the same as for lengths: 5 off drops the plate not nested, 1 off drops both
    // sheets because they are bought, and 6 off clears that plate's mark and remarks.
    const std::vector<TOptionCase> cases = {
        {"items not nested left out", {5}, {sheet, sheet}},
        {"items not nested without marks, sheets without remarks",
         {2, 6},
         {{mtPlate, 1, 8, 480, 960, 0, "", "", 5, 0},
          {mtPlate, 1, 8, 960, 1920, 0, "", "", 5, 0},
          {mtPlate, 1, 8, 960, 1920, 0, "", "", 5, 0}}},
        {"bought sheets left out", {1}, {{mtPlate, 1, 8, 480, 960, 0, "P2", "RMK", 5, 0}}},
    };
    // The golden result fits this smaller job too, because its item numbers count plates only.
    WriteNestedJob({Shape(mtPlate, 8, 384, 2, 768, 0, "P1"), Shape(mtPlate, 8, 480, 1, 960, 0, "P2")});
    WriteAllBytes(PlateNestResultFileName(root, kFolder, kNestedJob), GoldenPlateResult());
    for (const TOptionCase &c : cases) {
        SCOPED_TRACE(c.Name);
        generation.Options.Fill(true);
        for (const int option : c.Off)
            generation.Options[option] = false;
        TBuyList buyList;
        bool nested = false;
        GeneratePlateNestingBuyList(generation, nested, 'E', 'E', buyList);
        // Stays true even when option 1 removes the sheets: the flag tells that a result was read,
        // not that it gave lines.
        EXPECT_TRUE(nested);
        ExpectLines(buyList, c.Expected);
    }
}

// Writing the list: each of the first hundred lines shown, then every tenth and the last;
// events let through at the start, every hundredth line and before each file.
TEST_F(BuyListGeneratorTest, WritingTheListShowsItsProgress) {
    struct Case {
        int lines;
        std::vector<std::string> shownAfterTheHundredth;
        // One at the start, one per full hundred lines and one before each of the two files
        // announced in panel 2: 100 lines give 1 + 1 + 2 = 4, and 200 give 1 + 2 + 2 = 5.
        int pumps;
    };
    const Case cases[] = {
        {100, {}, 4},
        {125, {"#110", "#120", "#125"}, 4},
        {200, {"#110", "#120", "#130", "#140", "#150", "#160", "#170", "#180", "#190", "#200"}, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        TBuyList buyList;
        for (int n = 1; n <= c.lines; ++n)
            buyList.BuyList.push_back(Line(mtMiscItem, 1, 0, "MI"));
        // The lines were pushed straight into the list, so the count for their type has to be set
        // by hand to agree with it.
        buyList.BuyListMaterialLines[mtMiscItem] = c.lines;
        RecordingStatusBar status;
        int pumps = 0;
        test::CallbackPump events([&pumps] { ++pumps; });
        // The status bar and the pump live for one pass of the loop, so the generation is pointed
        // at the new ones each time.
        generation.StatusBar = &status;
        generation.Events = &events;
        TTypesPresent present{};
        WriteBuyListFiles(generation, 'E', 'E', buyList, present);
        EXPECT_EQ(status.Panel2, (std::vector<std::string>{
                                     "Writing " + std::to_string(c.lines) + " buy list items to files.",
                                     "Writing file " + UnsortFileName(root, kFolder, kBuyListJob) + "...",
                                     "Writing file " + TypesFileName(root, kFolder, kBuyListJob) + "..."}));
        std::vector<std::string> expected;
        for (int n = 1; n <= 100; ++n)
            expected.push_back("Writing item #" + std::to_string(n));
        for (const std::string &shown : c.shownAfterTheHundredth)
            expected.push_back("Writing item " + shown);
        // After the last item, panel 3 is emptied twice, matching the two file messages in panel
        // 2.
        expected.insert(expected.end(), {"", ""});
        EXPECT_EQ(status.Panel3, expected);
        EXPECT_EQ(pumps, c.pumps);
    }
}

// ---- non-nestable lines ------------------------------------------------------------

TEST_F(BuyListGeneratorTest, NonNestableLinesFollowTheirOptionsAndNeverIncludeMainMembers) {
    TMaterialItem misc = Line(mtMiscItem, 3, 0, "MI");
    misc.Remarks = "CLIPS";
    misc.Camber = 1; // its price unit
    TMaterialItem main = Line(mtMainMember, 1, 0, "MM");
    main.Remarks = "MAIN";
    // One line of each kind that this step treats differently: a lineal shape, a plate, a bolt, a
    // misc item and a main member. The main member is in none of the expected lists.
    WriteNestedJob({Shape(mtW, 8, 31, 2, 1920, 12, "B1"), Shape(mtPlate, 8, 384, 1, 768, 0, "P1"),
                    Line(mtShopBolt, 40, 48, "SB"), misc, main});
    struct TCase {
        const char *Name;
        // True when a nesting result has already supplied these types. Listing them again here
        // would buy the same material twice.
        bool LengthsNested, PlatesNested;
        std::vector<int> Off;
        std::vector<TExpectedLine> Expected;
    };
    // Options 12 and 14 off clear the marks and remarks of bolts and misc items. Option 8 off does
    // so for lineal lines, and 9, 11 and 13 off leave out plates, bolts and misc items altogether.
    const std::vector<TCase> cases = {
        {"nothing nested, every line with marks",
         false,
         false,
         {},
         {{mtW, 2, 8, 31, 1920, 12, "B1", "RMK", 5, 0},
          {mtPlate, 1, 8, 384, 768, 0, "P1", "RMK", 5, 0},
          {mtShopBolt, 40, 0, 0, 48, 0, "SB", "RMK", 5, 0},
          {mtMiscItem, 3, 0, 0, 0, 1, "MI", "CLIPS", 5, 0}}},
        {"nested types give no lines here; bolts and misc items without marks",
         true,
         true,
         {12, 14},
         {{mtShopBolt, 40, 0, 0, 48, 0, "", "", 5, 0}, {mtMiscItem, 3, 0, 0, 0, 1, "", "", 5, 0}}},
        {"lineal lines without marks, plates, bolts and misc items left out",
         false,
         false,
         {8, 9, 11, 13},
         {{mtW, 2, 8, 31, 1920, 12, "", "", 5, 0}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        generation.Options.Fill(true);
        for (const int option : c.Off)
            generation.Options[option] = false;
        TBuyList buyList;
        GenerateNonNestableItemsBuyList(generation, c.LengthsNested, c.PlatesNested, 'E', 'E', buyList);
        ExpectLines(buyList, c.Expected);
    }
}

TEST_F(BuyListGeneratorTest, MetricJobLinesAreConvertedToSixteenths) {
    // 50 mm = 31.5 sixteenths (31), 3000 mm = 1889.8 (1890), 600 mm = 378, 1200 mm = 756.
    WriteNestedJob({Shape(mtBar, 50, 10, 1, 6000, 0, "BA1"), Shape(mtW, 8, 31, 1, 3000, 0, "W1"),
                    Shape(mtPlate, 8, 600, 1, 1200, 0, "P1"), Line(mtShopBolt, 10, 48, "SB")},
                   'M');
    WriteLinnest(OneGroupLinnest(mtBar, {3840}, {1}));
    // Option 6 governs only items that a nesting result lists as not nested. The bar BA1 comes
    // from the job's own lines below and keeps its mark and remarks.
    generation.Options[6] = false;
    TBuyList buyList;
    bool nested = false;
    // The stock length of 3840 comes from the result and stays as it is. Only the bar's width,
    // taken from the metric item, is converted: 50 / 25.4 x 16 = 31.496, rounded to 31.
    GenerateLengthNestingBuyList(generation, nested, 'M', 'E', buyList);
    // Both flags are false, so the bar is listed a second time, now with its own length: 6000 mm
    // is 3779.5 sixteenths, rounded to 3780. The W size, the plate's 8 and the bolt's 48 are not
    // converted.
    GenerateNonNestableItemsBuyList(generation, false, false, 'M', 'E', buyList);
    ExpectLines(buyList, {
                             {mtBar, 1, 31, 10, 3840, 0, "", "Source: Supplier Stock", 5, 0},
                             {mtBar, 1, 31, 10, 3780, 0, "BA1", "RMK", 5, 0},
                             {mtW, 1, 8, 31, 1890, 0, "W1", "RMK", 5, 0},
                             {mtPlate, 1, 8, 378, 756, 0, "P1", "RMK", 5, 0},
                             {mtShopBolt, 10, 0, 0, 48, 0, "SB", "RMK", 5, 0},
                         });

    // An inch job's bar keeps its width.
    WriteNestedJob({Shape(mtBar, 50, 10, 1, 1920, 0, "BA1")}, 'E');
    TBuyList inches;
    // The length result written for the metric job is still in place, so only the unit letter and
    // the item differ from the first run.
    GenerateLengthNestingBuyList(generation, nested, 'E', 'E', inches);
    ExpectLines(inches, {{mtBar, 1, 50, 10, 3840, 0, "", "Source: Supplier Stock", 5, 0}});
}

TEST_F(BuyListGeneratorTest, ListPastAJobsLimitsStopsBeforeAnythingIsWritten) {
    EXPECT_EQ(BuyListTypeLimitMessage(mtShopBolt),
              "The buy list would hold more than 10,000 Bolts, the most a job can hold of one material "
              "type.  Nothing was written.");
    struct TCase {
        const char *Name;
        // The first case breaks the limit for one type. The second keeps each type under 10,000
        // but reaches 9,999 + 4,999 + 3 = 15,001 lines, so only the limit for the whole list can
        // stop it.
        int Bolts, Misc;
        std::string Message;
    };
    // With the length result, the one W shape gives three stock lines.
    const std::vector<TCase> cases = {
        {"10,001 bolts", 10001, 0, BuyListTypeLimitMessage(mtShopBolt)},
        {"three stock lines and 14,998 more", 9999, 4999, BuyListLineLimitMessage},
    };
    // Three stock entries each cut item 1, and a group gives one line per stock entry, hence three
    // lines from a single W.
    WriteLinnest(OneGroupLinnest(mtW, {3840, 4800, 7680}, {1, 1, 1}));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TMaterialItem> lines{Shape(mtW, 8, 31, 1, 1920, 0, "B1")};
        lines.insert(lines.end(), static_cast<std::size_t>(c.Bolts), Line(mtShopBolt, 1, 48, "SB"));
        lines.insert(lines.end(), static_cast<std::size_t>(c.Misc), Line(mtMiscItem, 1, 0, "MI"));
        WriteNestedJob(lines);
        try {
            GenerateBuyList(generation);
            FAIL() << "the list was written";
        } catch (const TwkError &error) {
            EXPECT_EQ(error.message(), c.Message);
        }
        // Neither file may exist: the limits have to be checked before the first write, or the
        // target job would be left with half a list.
        EXPECT_FALSE(FileExists(UnsortFileName(root, kFolder, kBuyListJob)));
        EXPECT_FALSE(FileExists(MaterialTypeFileName(mtW, root, kFolder, kBuyListJob)));
    }
}

// ---- status texts ------------------------------------------------------------------

TEST(BuyListStatusTexts, ContentsCountQuantitiesAndTypesNameThemselves) {
    EXPECT_EQ(BuyListContentsText(0), "The buy list currently contains no items.");
    EXPECT_EQ(BuyListContentsText(1), "The buy list currently contains 1 item.");
    EXPECT_EQ(BuyListContentsText(2), "The buy list currently contains 2 items.");
    EXPECT_EQ(MaterialTypeTaskText(mtW), "W Shapes now being processed.");
    EXPECT_EQ(MaterialTypeTaskText(mtTube), "Square/Rectangular Tubes now being processed.");
    RecordingStatusBar status;
    UpdateStatusBarAsItemsAreWrittenToBuyList(status, 12);
    EXPECT_EQ(status.Panel3, std::vector<std::string>{"Writing item #12"});
    // Events get through at every hundredth quantity only.
    struct CountingPump : TEventPump {
        int calls = 0;
        void LetEventsThrough() override { ++calls; }
    } pump;
    // Zero counts as a multiple of a hundred, so 0, 100 and 200 let events through while 99 and
    // 101 do not: three calls.
    for (const int64_t total : {0, 99, 100, 101, 200})
        UpdateStatusBarForSpecificTask(status, pump, "task", total);
    EXPECT_EQ(pump.calls, 3);
}

// ---- options files -----------------------------------------------------------------

class BuyListOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(root, kFolder));
        InstallPrompt(std::unique_ptr<Prompt>(prompt = new ScriptedPrompt));
    }
    void TearDown() override { InstallPrompt(nullptr); }
    std::string JobFile() const { return BuyListOptionsFileName(root, kFolder, kNestedJob); }
    std::string DefaultFile() const { return DefaultBuyListOptionsFileName(root); }
    TBuyListIndicators Read() const {
        TBuyListIndicators indicators;
        // Starts with everything off, so options that come back on were set by the read and not
        // left over from here.
        indicators.Fill(false);
        ReadBuyListIndicators(root, kFolder, kNestedJob, indicators, CurrentPrompt());
        return indicators;
    }

    test::TempDir dir;
    std::string root = dir.str();
    ScriptedPrompt *prompt = nullptr;
};

TEST_F(BuyListOptionsTest, FileNames) {
    // The job's file lies in its data folder and has the job number in its name. The default file
    // lies in the root, outside any one folder.
    EXPECT_EQ(JobFile(), DataFolderPath(root, kFolder) + "/BuyList_0001.Def");
    EXPECT_EQ(DefaultFile(), root + "/BuyList.Def");
}

TEST_F(BuyListOptionsTest, JobFileFirstThenTheDefaultThenEveryOptionOn) {
    struct TCase {
        const char *Name;
        const char *JobBytes;     // nullptr: no file
        const char *DefaultBytes; // nullptr: no file
        const char *Expected;     // option 1 first
    };
    // In the second case the default file is all zeros, so the expected pattern can only come from
    // the job's file. In the last one, x, 0, space, 0, 1 reads as on, off, on, off, on, because
    // just the character 0 means off.
    const TCase cases[] = {
        {"neither file", nullptr, nullptr, "1111111111111111"},
        {"the job's file", "0101000011110000", "0000000000000000", "0101000011110000"},
        {"the default file", nullptr, "1100110011001100", "1100110011001100"},
        {"any byte but 0 is true, bytes past 16 ignored", "x0 01000000000000zz", nullptr, "1010100000000000"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing a file that is not there is no error, so each case can clear both before
        // writing its own.
        std::filesystem::remove(JobFile());
        std::filesystem::remove(DefaultFile());
        if (c.JobBytes)
            WriteAllBytes(JobFile(), c.JobBytes);
        if (c.DefaultBytes)
            WriteAllBytes(DefaultFile(), c.DefaultBytes);
        EXPECT_EQ(EncodeBuyListIndicators(Read()), c.Expected);
    }
    EXPECT_TRUE(prompt->records.empty());
}

TEST(BuyListOptionsBytes, EachByteIsItsOwnOptionTheLastToo) {
    for (int option = 1; option <= BuyListIndicatorCount; ++option) {
        std::string bytes(16, '0');
        // Option n is kept in byte n - 1, so option 16 is the last of the sixteen bytes.
        bytes[static_cast<std::size_t>(option - 1)] = '1';
        const TBuyListIndicators read = DecodeBuyListIndicators(bytes, "BuyList_0001.Def");
        // All options are compared, not just the one set, so a byte read into a neighbouring
        // option shows up too.
        for (int other = 1; other <= BuyListIndicatorCount; ++other)
            EXPECT_EQ(read[other], other == option) << option << " " << other;
        EXPECT_EQ(EncodeBuyListIndicators(read), bytes);
    }
}

TEST_F(BuyListOptionsTest, ShortFileIsRefusedNamingIt) {
    // Three bytes cannot fill sixteen options. The file is refused as a whole, without filling in
    // the rest or turning to the default file.
    WriteAllBytes(JobFile(), "111");
    try {
        Read();
        FAIL() << "the short file was read";
    } catch (const TwkError &error) {
        EXPECT_NE(error.message().find("BuyList_0001.Def"), std::string::npos) << error.message();
    }
}

TEST_F(BuyListOptionsTest, ChangedOptionsWriteTheJobsFileAndTheDefaultOnlyAfterYes) {
    TBuyListIndicators loaded;
    loaded.Fill(true);
    // With loaded and chosen equal there is nothing to save: no file is written and no question is
    // asked.
    SaveChangedBuyListIndicators(root, kFolder, kNestedJob, loaded, loaded, CurrentPrompt());
    EXPECT_FALSE(FileExists(JobFile()));
    EXPECT_TRUE(prompt->records.empty());

    TBuyListIndicators chosen = loaded;
    chosen[2] = false;
    // The answer has to be queued before the call that asks. No keeps the change to this job: its
    // own file is written and the default file is not.
    prompt->answers = {PromptAnswer::No};
    SaveChangedBuyListIndicators(root, kFolder, kNestedJob, loaded, chosen, CurrentPrompt());
    EXPECT_EQ(ReadAllBytes(JobFile()), "1011111111111111");
    EXPECT_FALSE(FileExists(DefaultFile()));
    ASSERT_EQ(prompt->records.size(), 1u);
    EXPECT_EQ(prompt->records[0].text, BuyListOptionsChangedQuestion);

    // loaded is still everything on, so both options count as changed. Yes then writes the same
    // sixteen bytes to the job's file and to the default file.
    chosen[16] = false;
    prompt->answers = {PromptAnswer::Yes};
    SaveChangedBuyListIndicators(root, kFolder, kNestedJob, loaded, chosen, CurrentPrompt());
    EXPECT_EQ(ReadAllBytes(JobFile()), "1011111111111110");
    EXPECT_EQ(ReadAllBytes(DefaultFile()), "1011111111111110");
}

TEST_F(BuyListOptionsTest, JobFileThatCannotBeWrittenIsReported) {
    TBuyListIndicators indicators;
    indicators.Fill(true);
    // The data folder for 77 was never created, so the job's file cannot be opened. The error has
    // to come before the default file is touched, although the root it belongs in does exist.
    EXPECT_THROW(WriteBuyListIndicators(root, 77, kNestedJob, indicators, true, CurrentPrompt()), TwkError);
    EXPECT_FALSE(FileExists(DefaultFile()));
}

} // namespace
} // namespace twk
