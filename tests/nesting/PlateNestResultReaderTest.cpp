/*
 * Tests of reading a plate nesting result, a stream of two-byte words, into types, blocks, sheets,
 * patterns and lists of plates not nested. One hand-made result serves both as the good example
 * and as the base for the damaged ones, which are made by changing a single word or the length.
 * The last test closes the circle: it writes job files to a temporary folder, runs the real plate
 * nesting on them and reads its output back.
 */
#include "common/SmallIntWords.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "nesting/NestingEngine.h"
#include "nesting/PlateNestResultReader.h"
#include "nesting/PlateNesting.h"
#include "platform/Error.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace twk {
namespace {

using test::Words;
// Types 10 and 12 nested, 11 not. Type 10: a block of two sheets with two patterns, one
// leftover and one plate that fits no stock; a second block of one sheet with no pattern.
// Type 12: its item file was empty, so it holds its end word alone.
std::string ThreeTypeResult() {
    std::string bytes;
    // One nested flag for each of the types 10, 11 and 12.
    Words(bytes, {1, 0, 1});
    // The sheet count comes first, then width, length, flips allowed and cut width for each sheet.
    Words(bytes, {2, 960, 1920, 1, 2, 1440, 2880, 0, 0});   // sheets
    // A pattern is the times to cut, the sheet index counted from 1 and the plate count, then item
    // index, flipped flag, X and Y for each plate.
    Words(bytes, {3, 2, 2, 1, 0, 0, 0, 4, 1, 480, 0});      // cut 3 times from sheet 2
    Words(bytes, {1, 1, 1, 2, 1, 16, 16});                  // once from sheet 1
    // -32000 ends the patterns. Each list then has its count and, per entry, item index, quantity
    // and reason: item 3, 2 pieces, reason 3, and item 5, 7 pieces, reason 1.
    Words(bytes, {-32000, 1, 3, 2, 3, 1, 5, 7, 1});         // the two lists
    // With no pattern the end word follows the sheet directly, and the two zeros are the empty
    // lists.
    Words(bytes, {1, 960, 960, 0, 4, -32000, 0, 0});        // the second block
    // Each type closes with -32001, whether it was nested or not, so three of them end the file.
    Words(bytes, {-32001});
    Words(bytes, {-32001});
    Words(bytes, {-32001});
    return bytes;
}

TEST(PlateNestResultReader, ReadsTypesBlocksPatternsAndBothLists) {
    std::vector<int32_t> asked;
    const TPlateNestResult result = ParsePlateNestResult(ThreeTypeResult(), "Plates_0007.Nst", [&](int32_t type) {
        asked.push_back(type);
        // The number returned is the highest item index accepted for the type. Item 5 in the
        // second list is just within it.
        return 5;
    });
    // The item count is asked for once although type 10 has two blocks, and not at all for type
    // 11, which was not nested, or type 12, which has no block.
    EXPECT_EQ(asked, (std::vector<int32_t>{10}));
    EXPECT_TRUE(result.Types[0].Nested);
    EXPECT_FALSE(result.Types[1].Nested);
    EXPECT_TRUE(result.Types[2].Nested);
    EXPECT_EQ(result.Types[2].MaterialType, 12);
    EXPECT_TRUE(result.Types[1].Blocks.empty());
    EXPECT_TRUE(result.Types[2].Blocks.empty());

    ASSERT_EQ(result.Types[0].Blocks.size(), 2u);
    const TPlateReportBlock &block = result.Types[0].Blocks[0];
    ASSERT_EQ(block.Sheets.size(), 2u);
    EXPECT_EQ(block.Sheets[0].Width, 960);
    EXPECT_EQ(block.Sheets[0].Length, 1920);
    EXPECT_TRUE(block.Sheets[0].FlipsAllowed);
    EXPECT_EQ(block.Sheets[0].CutWidth, 2);
    EXPECT_FALSE(block.Sheets[1].FlipsAllowed);
    ASSERT_EQ(block.Patterns.size(), 2u);
    EXPECT_EQ(block.Patterns[0].TimesToCut, 3);
    EXPECT_EQ(block.Patterns[0].SheetIndex, 2);
    ASSERT_EQ(block.Patterns[0].Plates.size(), 2u);
    EXPECT_EQ(block.Patterns[0].Plates[1].ItemIndex, 4);
    EXPECT_TRUE(block.Patterns[0].Plates[1].Flipped);
    EXPECT_EQ(block.Patterns[0].Plates[1].X, 480);
    EXPECT_EQ(block.Patterns[0].Plates[1].Y, 0);
    EXPECT_FALSE(block.Patterns[0].Plates[0].Flipped);
    EXPECT_EQ(block.Patterns[1].Plates[0].ItemIndex, 2);
    EXPECT_EQ(block.Patterns[1].Plates[0].Y, 16);
    // The first list holds plates left over for want of stock, the second those that fit no sheet
    // at all.
    ASSERT_EQ(block.NonNested[0].size(), 1u);
    EXPECT_EQ(block.NonNested[0][0].ItemIndex, 3);
    EXPECT_EQ(block.NonNested[0][0].Quantity, 2);
    EXPECT_EQ(block.NonNested[0][0].Reason, PlateReasonNotEnoughStock);
    ASSERT_EQ(block.NonNested[1].size(), 1u);
    EXPECT_EQ(block.NonNested[1][0].ItemIndex, 5);
    EXPECT_EQ(block.NonNested[1][0].Quantity, 7);
    EXPECT_EQ(block.NonNested[1][0].Reason, PlateReasonFitsNoStock);
    const TPlateReportBlock &second = result.Types[0].Blocks[1];
    EXPECT_EQ(second.Sheets.size(), 1u);
    EXPECT_TRUE(second.Patterns.empty());
    EXPECT_TRUE(second.NonNested[0].empty());
    EXPECT_TRUE(second.NonNested[1].empty());
}

TEST(PlateNestResultReader, TakesTheLargestBlockAndPatternTheWriterMakes) {
    std::string bytes;
    // 75 sheets and 500 plates are the limits themselves. The damaged cases below take 76 and 501,
    // one past each.
    Words(bytes, {1, 0, 0, 75});
    for (int i = 0; i < 75; ++i)
        Words(bytes, {960, 1920, 0, 2});
    // One pattern, cut once from the last sheet of the block, with 500 plates.
    Words(bytes, {1, 75, 500});
    for (int i = 0; i < 500; ++i)
        Words(bytes, {1, 0, 0, 0});
    // End of the patterns, two empty lists and the end words of the three types.
    Words(bytes, {-32000, 0, 0, -32001, -32001, -32001});
    const TPlateNestResult result = ParsePlateNestResult(bytes, "Plates_0007.Nst", [](int32_t) { return 1; });
    EXPECT_EQ(result.Types[0].Blocks[0].Sheets.size(), 75u);
    EXPECT_EQ(result.Types[0].Blocks[0].Patterns[0].Plates.size(), 500u);
}

// The byte offset of each word of ThreeTypeResult.
constexpr std::size_t At(int word) { return static_cast<std::size_t>(word) * 2; }

// Overwrites one word in place. The length stays the same, so the word numbers of everything
// behind it still hold.
void SetWord(std::string &bytes, int word, int32_t value) {
    std::string two;
    AppendSmallIntWord(two, value);
    bytes.replace(At(word), 2, two);
}

TEST(PlateNestResultReader, ADamagedFileIsRefusedNamingTheFile) {
    struct Case {
        const char *why;
        int word; // -1: the bytes are cut or extended instead
        int32_t value;
    };
    // Words of ThreeTypeResult: 0-2 flags; 3 sheet count; 4-11 sheets; 12 times, 13 sheet
    // index, 14 plate count, 15-22 plates; 23-29 the second pattern; 30 end of patterns;
    // 31-34 the first list; 35-38 the second.
    const Case cases[] = {
        {"a nested flag that is neither 0 nor 1", 0, 2},
        {"results in a type that was not nested", 0, 0},
        {"a sheet count beyond what the writer makes", 3, 76},
        {"a negative sheet count", 3, -1},
        {"a sheet of no width", 4, 0},
        {"a pattern cut no times", 12, 0},
        {"a sheet index beyond the block", 13, 3},
        {"a sheet index of 0", 13, 0},
        {"a plate count beyond what the writer makes", 14, 501},
        {"a pattern without plates", 14, 0},
        {"an item index beyond the item file", 15, 6},
        {"an item index of 0", 19, 0},
        {"a flipped flag that is neither 0 nor 1", 16, 2},
        {"a non-nested count beyond the item file", 31, 6},
        {"a non-nested item beyond the item file", 32, 6},
        {"a negative quantity", 33, -1},
        {"an unknown reason", 34, 4},
    };
    // Only a TwkError that names the file counts as a refusal. An exception of another kind leaves
    // the lambda and fails the test.
    auto expectRefused = [](const std::string &bytes, const std::string &why) {
        try {
            // Five items are on file, so the index 6 in the cases is one too high.
            ParsePlateNestResult(bytes, "Plates_0007.Nst", [](int32_t) { return 5; });
            ADD_FAILURE() << why;
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find("Plates_0007.Nst"), std::string::npos) << why;
        }
    };
    const std::string good = ThreeTypeResult();
    for (const Case &c : cases) {
        // Every case starts from the good bytes again, so the refusal can only come from the one
        // changed word.
        std::string bytes = good;
        SetWord(bytes, c.word, c.value);
        expectRefused(bytes, c.why);
    }
    // The last word is missing, which is the end word of type 12.
    expectRefused(good.substr(0, good.size() - 2), "an early end");
    // At(20) + 1 is 41 bytes, which stops halfway through word 20, inside the second plate of the
    // first pattern.
    expectRefused(good.substr(0, At(20) + 1), "an end inside a pattern");
    // Everything up to the added word is complete and valid, so the reader must also check that
    // nothing follows the last type.
    expectRefused(good + std::string(2, '\0'), "a word after the last type");
    expectRefused(std::string(), "an empty file");
}

// The file the plate nesting writes, read back: eight 24" x 48" plates cut four at a time
// from 48" x 96" sheets, and a plate wider than every sheet.
TEST(PlateNestResultReader, ReadsWhatThePlateNestingWrites) {
    test::TempDir dir;
    // The job's data folder and the work folder must exist before files are written and the
    // nesting is run.
    std::filesystem::create_directories(DataFolderPath(dir.str(), 1));
    std::filesystem::create_directories(dir / "work");
    TTypesPresent types{};
    types[10] = true;
    WriteTypesFile(dir.str(), 1, 1, 'E', types);
    std::vector<TMaterialItem> plates(2);
    for (TMaterialItem &item : plates) {
        item.MaterialType = 10;
        item.PieceMark = "P";
        item.Desc1 = 8;
        item.Grade = 36;
    }
    // Sizes are in sixteenths of an inch: 24 * 16 = 384 and 48 * 16 = 768.
    plates[0].Quantity = 8;
    plates[0].Desc2 = 384;
    plates[0].ItemLength = 768;
    plates[1].Quantity = 1;
    // 2000 is more than either side of the 768 by 1536 sheet, so turning the plate does not help.
    plates[1].Desc2 = 2000;
    plates[1].ItemLength = 2000;
    WriteItemFile(MaterialTypeFileName(10, dir.str(), 1, 1), 10, plates);
    TPlateNestingStocks stocks;
    StockPlateRecord sheet;
    sheet.mattype = 10;
    sheet.quantity = 10;
    // Thickness value and grade equal those of the plates, which leaves size as the only reason
    // for a plate not to fit.
    sheet.descrip1 = 8;
    sheet.descrip2 = 768;
    sheet.length = 1536;
    sheet.grade = 36;
    stocks.Records = {sheet};
    stocks.AbsoluteLongestStock = 30000;
    stocks.PreferredLongestStock = 20000;
    TStockListProgress progress;
    WritePlateNestingStocks(dir.str(), 1, 1, stocks, false, progress, NoEventPump());
    TNestRequest input;
    input.DataRoot = dir.str();
    input.Job.Folder.Index = 1;
    input.Job.Job.Index = 1;
    input.IntensityLevel = 1;
    input.NestingWorkFolder = (dir / "work").string();
    input.SessionTag = "95307_42";
    TFakeNestClock clock;
    TRecordingNestingEngineLink link(clock);
    // The types file, the item file and the stocks are all written by now. The nesting is given
    // only the folder and the job numbers and reads them from there.
    NestPlates(input, link);

    const TPlateNestResult result =
        ReadPlateNestResult(PlateNestResultFileName(dir.str(), 1, 1), [](int32_t) { return 2; });
    EXPECT_FALSE(result.Types[1].Nested);
    ASSERT_EQ(result.Types[0].Blocks.size(), 1u);
    const TPlateReportBlock &block = result.Types[0].Blocks[0];
    ASSERT_EQ(block.Sheets.size(), 1u);
    EXPECT_EQ(block.Sheets[0].Width, 768);
    ASSERT_EQ(block.Patterns.size(), 1u);
    // Two plates across 768 and two along 1536 fill a sheet, so eight plates take one pattern of
    // four, cut twice.
    EXPECT_EQ(block.Patterns[0].TimesToCut, 2);
    EXPECT_EQ(block.Patterns[0].Plates.size(), 4u);
    EXPECT_TRUE(block.NonNested[0].empty());
    ASSERT_EQ(block.NonNested[1].size(), 1u);
    // Item indexes count from 1, so 2 is plates[1], the oversized one.
    EXPECT_EQ(block.NonNested[1][0].ItemIndex, 2);
    EXPECT_EQ(block.NonNested[1][0].Reason, PlateReasonFitsNoStock);
}

} // namespace
} // namespace twk
