/*
 * Writes small inventory jobs into a temporary folder, runs the inventory update on them with a
 * stocks file of nest results, and compares the files left on disk with freshly encoded ones. A
 * job consists of one item file per material type, an unsort file giving the order of the lines
 * across types, and a types file of presence flags; a correct update keeps the three in step.
 * WriteJob has to come before an update, and the stocks file must be written anew for each run
 * because a completed update removes it. Later tests damage the W item file or a single record,
 * and the last ones run the update through its form.
 */
#include "nesting/InventoryUpdate.h"

#include "common/FailingJobFileOperations.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/Version.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/NestingEngine.h"
#include "nesting/ui/TfrmInventoryUpdate.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

constexpr int kStocksFolder = 3;
constexpr int kJob = 1;

// A W12x26 A992 stock of the given length and quantity.
TMaterialItem LengthStock(int32_t length, int32_t quantity, int type = mtW) {
    TMaterialItem item;
    item.MaterialType = type;
    item.Quantity = quantity;
    item.Desc1 = 12;
    item.Desc2 = 26;
    item.ItemLength = length;
    item.GradePrefix = 'A';
    item.Grade = 992;
    return item;
}

// Describes one nested stock of the same section and grade as LengthStock, so the two match when
// type and length agree. A used length of 0 takes nothing from the inventory and only brings in a
// drop; a drop of 0 adds no line.
TLengthNestStocksRecord Used(int32_t used, int32_t drop, int type = mtW) {
    TLengthNestStocksRecord r;
    r.MaterialType = type;
    r.InHouseStockLength = used;
    r.DropLength = drop;
    r.Desc1 = 12;
    r.Desc2 = 26;
    r.GradePrefix = 'A';
    r.Grade = 992;
    return r;
}

class InventoryUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(DataFolderPath(root, kStocksFolder)); }

    // The inventory job: lines in list order.
    void WriteJob(const std::vector<TMaterialItem> &lines) {
        // The list is numbered from 1, hence i + 1 below. The unsort string gets one character per
        // line, the material type itself, and so records the order that the separate item files
        // cannot.
        TMaterialList list;
        std::string unsort;
        TTypesPresent present{};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            list[static_cast<int>(i) + 1] = lines[i];
            unsort += static_cast<char>(lines[i].MaterialType);
            present[lines[i].MaterialType] = true;
        }
        // Only types with a line get an item file. Tests of a vanished or newly created file
        // depend on an absent type having none.
        for (int t = 1; t <= MaterialTypeCount; ++t)
            if (present[t])
                WriteItemFileFromList(ItemFile(t), t, list, static_cast<int>(lines.size()));
        WriteUnsortFile(root, kStocksFolder, kJob, unsort);
        WriteTypesFile(root, kStocksFolder, kJob, 'E', present);
    }
    std::string ItemFile(int type) const { return MaterialTypeFileName(type, root, kStocksFolder, kJob); }
    std::string UnsortBytes() const { return ReadAllBytes(UnsortFileName(root, kStocksFolder, kJob)); }
    std::string TypesBytes() const { return ReadAllBytes(TypesFileName(root, kStocksFolder, kJob)); }

    // The records are laid end to end with no header, and the same file name is used on every
    // call.
    std::string WriteStocks(const std::vector<TLengthNestStocksRecord> &records) {
        std::string bytes;
        for (const auto &r : records)
            AppendLengthNestStocksRecord(bytes, r);
        const std::string name = (dir / "Stocks._0009").string();
        WriteAllBytes(name, bytes);
        return name;
    }
    int Update(const std::vector<TLengthNestStocksRecord> &records) {
        return UpdateInventoryJob(WriteStocks(records), root, kStocksFolder, kJob);
    }

    // Must stay ahead of root, whose initialiser calls dir.str(); members are initialised in the
    // order they are declared.
    test::TempDir dir;
    std::string root = dir.str();
};

// Five records become three entries. The first three are equal and adjacent, so they merge with a
// count of 3; the record with used length 0 breaks the run, and the last one stays on its own
// although it equals the first three.
TEST_F(InventoryUpdateTest, StocksFileMergesIdenticalNeighboursOnly) {
    std::string bytes;
    for (const auto &r : {Used(3840, 480), Used(3840, 480), Used(3840, 480), Used(0, 480), Used(3840, 480)})
        AppendLengthNestStocksRecord(bytes, r);
    const auto entries = ReadStocksFile(bytes, "Stocks");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Count, 3);
    EXPECT_EQ(entries[0].UsedLength, 3840);
    EXPECT_EQ(entries[0].DropLength, 480);
    EXPECT_EQ(entries[0].GradePrefix, 'A');
    EXPECT_EQ(entries[0].Grade, 992);
    EXPECT_EQ(entries[0].GradeSuffix, "");
    EXPECT_EQ(entries[1].Count, 1);
    EXPECT_EQ(entries[1].UsedLength, 0);
    EXPECT_EQ(entries[2].Count, 1);
}

// Four inputs must be refused: no bytes, the first 41 bytes of a record, a full record with two
// stray bytes after it, and a well-formed record of a plate, which has no place among length
// stocks.
TEST_F(InventoryUpdateTest, StocksFileRefusesDamage) {
    std::string one;
    AppendLengthNestStocksRecord(one, Used(3840, 0));
    std::string plate;
    AppendLengthNestStocksRecord(plate, Used(3840, 0, mtPlate));
    for (const std::string &bytes : {std::string(), one.substr(0, 41), one + "xy", plate})
        EXPECT_THROW(ReadStocksFile(bytes, "Stocks"), TwkError) << bytes.size();
}

// The three stocks come from two lines, 2 from the first and 1 from the third, and both lines
// disappear. Their drops form a single line of quantity 3 at the end of the list, so the order W,
// angle, W becomes angle, W. The angle file must come through unchanged.
TEST_F(InventoryUpdateTest, ThreeIdenticalEntriesRemoveThreeStocksAndAppendOneDrop) {
    WriteJob({LengthStock(7680, 2), LengthStock(3840, 5, mtAngle), LengthStock(7680, 1)});
    EXPECT_EQ(Update({Used(7680, 960), Used(7680, 960), Used(7680, 960)}), InventoryLimitNone);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), EncodeItemFile(mtW, std::vector{LengthStock(960, 3)}));
    EXPECT_EQ(UnsortBytes(), std::string({char(mtAngle), char(mtW)}));
    EXPECT_EQ(ReadAllBytes(ItemFile(mtAngle)),
              EncodeItemFile(mtAngle, std::vector{LengthStock(3840, 5, mtAngle)}));
    EXPECT_FALSE(std::filesystem::exists(dir / "Stocks._0009"));
}

// Taking 3 from the middle line leaves 5 - 3 = 2 in the same position. Both quantities fit in one
// byte, which is why the file size does not change either.
TEST_F(InventoryUpdateTest, ReductionKeepsTheLineInPlace) {
    WriteJob({LengthStock(3840, 4), LengthStock(7680, 5), LengthStock(11520, 1)});
    const std::string before = ReadAllBytes(ItemFile(mtW));
    Update({Used(7680, 0), Used(7680, 0), Used(7680, 0)});
    EXPECT_EQ(
        ReadAllBytes(ItemFile(mtW)),
        EncodeItemFile(mtW, std::vector{LengthStock(3840, 4), LengthStock(7680, 2), LengthStock(11520, 1)}));
    EXPECT_EQ(UnsortBytes(), std::string(3, char(mtW)));
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)).size(), before.size());
}

// The quantity field varies in width: 300 needs two bytes and 300 - 100 = 200 needs one. The file
// shrinks by a byte and the following record moves forward, so reading the second item back proves
// that nothing was left misaligned.
TEST_F(InventoryUpdateTest, QuantityBelow256ShortensTheRecordAndLaterRecordsStillRead) {
    WriteJob({LengthStock(7680, 300), LengthStock(3840, 7)});
    const std::size_t before = ReadAllBytes(ItemFile(mtW)).size();
    std::vector<TLengthNestStocksRecord> records(100, Used(7680, 0));
    Update(records);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)).size(), before - 1);
    const auto items = ReadItemFile(ItemFile(mtW), mtW, nullptr);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Quantity, 200);
    EXPECT_EQ(items[1].Quantity, 7);
    EXPECT_EQ(items[1].ItemLength, 3840);
}

// Both lines match. The first is used up for 2 stocks and removed, and the second gives the
// remaining one: 4 - 1 = 3.
TEST_F(InventoryUpdateTest, StocksAreTakenInListOrder) {
    WriteJob({LengthStock(7680, 2), LengthStock(7680, 4)});
    Update({Used(7680, 0), Used(7680, 0), Used(7680, 0)});
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), EncodeItemFile(mtW, std::vector{LengthStock(7680, 3)}));
    EXPECT_EQ(UnsortBytes(), std::string(1, char(mtW)));
}

// The types file starts with a letter, so a type's flag sits at the index equal to its number.
// When the last line of the job goes, the unsort file is removed as well, but the types file
// remains with all 24 flags at '0'.
TEST_F(InventoryUpdateTest, LastLinesTakeTheirFilesAndFlags) {
    WriteJob({LengthStock(3840, 1, mtAngle), LengthStock(7680, 1)});
    Update({Used(7680, 0)});
    EXPECT_FALSE(std::filesystem::exists(ItemFile(mtW)));
    EXPECT_EQ(TypesBytes()[mtW], '0');
    EXPECT_EQ(TypesBytes()[mtAngle], '1');
    Update({Used(3840, 0, mtAngle)});
    EXPECT_FALSE(std::filesystem::exists(ItemFile(mtAngle)));
    EXPECT_FALSE(std::filesystem::exists(UnsortFileName(root, kStocksFolder, kJob)));
    EXPECT_EQ(TypesBytes(), "E" + std::string(24, '0'));
}

// There is no C file beforehand, so the drop has to create the file, set the type's flag and
// append C to the unsort order. The types already present keep their places.
TEST_F(InventoryUpdateTest, DropOfAMissingTypeCreatesItsFileLastInList) {
    TMaterialItem plate = LengthStock(960, 1, mtPlate);
    WriteJob({LengthStock(7680, 1), plate});
    const std::string plateFile = ReadAllBytes(ItemFile(mtPlate));
    EXPECT_EQ(Update({Used(0, 1200, mtC)}), InventoryLimitNone);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtC)), EncodeItemFile(mtC, std::vector{LengthStock(1200, 1, mtC)}));
    EXPECT_EQ(UnsortBytes(), std::string({char(mtW), char(mtPlate), char(mtC)}));
    EXPECT_EQ(TypesBytes()[mtC], '1');
    EXPECT_EQ(ReadAllBytes(ItemFile(mtPlate)), plateFile);
}

// Three stocks are asked for and one is on hand. The shortage is no error: the line is used up,
// the search ends with the list, and the drop of the third record is still added.
TEST_F(InventoryUpdateTest, AStockWithNoLineLeftStopsAtTheListEnd) {
    WriteJob({LengthStock(7680, 1)});
    Update({Used(7680, 0), Used(7680, 0), Used(7680, 480)});
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), EncodeItemFile(mtW, std::vector{LengthStock(480, 1)}));
}

// The job starts at both limits, with 10000 W lines and 10000 + 5000 = 15000 lines in all, and the
// per-job limit is the one reported. Using up one angle brings the job to 14999, so the next W
// drop meets the per-type limit instead. An angle drop then fits and brings the job back to 15000.
TEST_F(InventoryUpdateTest, LimitsLeaveTheDropOutAndPerJobWins) {
    std::vector<TMaterialItem> lines(10000, LengthStock(7680, 1));
    for (int i = 0; i < 5000; ++i)
        lines.push_back(LengthStock(3840, 1, mtAngle));
    WriteJob(lines);
    EXPECT_EQ(Update({Used(0, 480)}), InventoryLimitPerJob);
    // An item file begins with its item count, high byte first: 0x27 0x10 is 10000, so the drop
    // was not added.
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)).substr(0, 2), std::string({char(0x27), char(0x10)}));
    EXPECT_EQ(Update({Used(3840, 0, mtAngle), Used(0, 480)}), InventoryLimitPerType);
    EXPECT_EQ(Update({Used(0, 480, mtAngle)}), InventoryLimitNone);
    EXPECT_EQ(UnsortBytes().size(), 15000u);
    EXPECT_EQ(UnsortBytes().back(), char(mtAngle));
}

// ---- A W item file of the inventory that cannot be read whole ----

enum class Damage { Missing, CutShort, ZeroFilled, Unreadable, ShortOfItsList, LongerThanItsList };

// Two W lines around an angle; the W file damaged. Answers the W file's bytes afterwards.
class DamagedInventoryTest : public InventoryUpdateTest {
protected:
    // Missing and Unreadable return an empty string, as no file contents remain to compare. The
    // two list cases return before the final write because there the unsort file is changed and
    // the item file stays whole.
    std::string WriteDamagedJob(Damage damage) {
        WriteJob({LengthStock(7680, 2), LengthStock(3840, 5, mtAngle), LengthStock(7680, 4)});
        const std::string file = ItemFile(mtW);
        std::string bytes = ReadAllBytes(file);
        const std::size_t record = EncodeUnsortedItemRecord(mtW, LengthStock(7680, 2)).size();
        switch (damage) {
        case Damage::Missing:
            std::filesystem::remove(file);
            return {};
        case Damage::CutShort:
            // Keeps the two count bytes, the whole first record and 5 bytes of the second, so
            // reading fails partway through the file and not at its start.
            bytes.resize(2 + record + 5);
            break;
        case Damage::ZeroFilled:
            bytes.assign(bytes.size(), '\0');
            break;
        case Damage::Unreadable:
            // Root opens any file; a folder under the file's name cannot be opened by anyone.
            std::filesystem::remove(file);
            std::filesystem::create_directory(file);
            return {};
        case Damage::ShortOfItsList:
            // The list claims a third W line that the item file lacks.
            WriteUnsortFile(root, kStocksFolder, kJob, std::string({char(mtW), char(mtAngle), char(mtW), char(mtW)}));
            return bytes;
        case Damage::LongerThanItsList:
            // The list has lost its last W line; the item file still holds it.
            WriteUnsortFile(root, kStocksFolder, kJob, std::string({char(mtW), char(mtAngle)}));
            return bytes;
        }
        WriteAllBytes(file, bytes);
        return bytes;
    }
};

const char kHeld[] = "\r\n\r\nThe inventory update has left the inventory's W Shapes as they are: the stocks "
                     "the nest took of them are still listed, and their drops have not been added.";
// The message is in two parts because the item file's full name goes between them.
const char kInventoryReadError[] =
    "An error occurred while reading an item from an unsorted material file.\r\n\r\n"
    "The affected item is of this material type: W Shapes\r\n\r\n"
    "Later, look for a special item remark of \"*** DATA READ ERROR! ***\", and delete that item.\r\n\r\n"
    "The item file ";
const char kInventoryDamagedFrom[] =
    " is damaged from that item on.  It is left as it is, and a copy of it is kept before anything writes "
    "over it; the job's other lines have been opened.";

// Each damage twice: the W lines are held as they are, with the reader's message and what
// was left undone, and the angle is updated both times.
TEST_F(DamagedInventoryTest, AWFileThatCannotBeReadWholeIsHeldAndTheOtherTypesUpdated) {
    const std::string file = ItemFile(mtW);
    const std::string damaged = kInventoryReadError + file + kInventoryDamagedFrom + kHeld;
    // Cut short, zero filled and short of its list share one message, since in each the reader
    // fails on an item that the list expects. A file longer than its list yields the listed line
    // without trouble; only the count differs, 2 items against 1, so it has a message of its own.
    const std::pair<Damage, std::string> cases[] = {
        {Damage::Missing, "The job's W Shapes cannot be shown: their item file " + file +
                              " is missing.  The job's other lines have been opened; its 2 lines of W Shapes are "
                              "left out." +
                              kHeld},
        {Damage::CutShort, damaged},
        {Damage::ZeroFilled, damaged},
        {Damage::Unreadable, "The job's W Shapes cannot be shown: their item file " + file +
                                 " cannot be opened.  Is a directory.  The job's other lines have been opened; its "
                                 "2 lines of W Shapes are left out.  Nothing is written over that file while it "
                                 "cannot be read." +
                                 kHeld},
        {Damage::ShortOfItsList, damaged},
        {Damage::LongerThanItsList,
         "The item file " + file + " holds another number of items than the inventory lists." + kHeld},
    };
    for (const auto &[damage, message] : cases) {
        const std::string before = WriteDamagedJob(damage);
        const std::string sequence = UnsortBytes();
        for (int run = 1; run <= 2; ++run) {
            const std::string why = "damage " + std::to_string(static_cast<int>(damage)) + ", run " + std::to_string(run);
            ScopedScriptedPrompt prompt;
            // The W stock and its drop must be refused together: adding the drop while the stock
            // stays listed would count the same material twice. The angle entry in the same stocks
            // file still goes through, leaving 4 after the first run and 3 after the second.
            EXPECT_EQ(Update({Used(7680, 480), Used(3840, 0, mtAngle)}), InventoryLimitNone) << why;
            EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{message}) << why;
            EXPECT_EQ(ReadAllBytes(ItemFile(mtAngle)),
                      EncodeItemFile(mtAngle, std::vector{LengthStock(3840, run == 1 ? 4 : 3, mtAngle)}))
                << why;
            EXPECT_EQ(UnsortBytes(), sequence) << why;
            if (damage == Damage::Missing) {
                EXPECT_FALSE(std::filesystem::exists(file)) << why;
            } else if (damage == Damage::Unreadable) {
                EXPECT_TRUE(std::filesystem::is_directory(file)) << why;
            } else {
                EXPECT_EQ(ReadAllBytes(file), before) << why;
            }
            // A copy is made only when a damaged file is about to be written over, and a held file
            // never is.
            EXPECT_FALSE(std::filesystem::exists(file + ".Damaged")) << why;
            EXPECT_FALSE(std::filesystem::exists(dir / "Stocks._0009")) << why;
        }
        // The path may be a folder after the Unreadable case, and it has to be cleared before the
        // next case writes an item file there.
        std::filesystem::remove_all(file);
    }
}

// A record whose header is impossible (no quantity width) though its length is known: the
// record of this line without its one quantity byte.
std::string DamagedRecord(const TMaterialItem &item) {
    std::string record = EncodeUnsortedItemRecord(item.MaterialType, item);
    // The byte goes through unsigned char so that the subtraction starts from its value of 0 to
    // 255 even where char is signed.
    record[1] = static_cast<char>(static_cast<unsigned char>(record[1]) - 100);
    // The quantity follows the two header bytes and the piece mark. Erasing a single byte removes
    // it whole only while the quantity is below 256.
    record.erase(2 + item.PieceMark.size(), 1);
    return record;
}

TEST_F(InventoryUpdateTest, ADamagedRecordIsPassedOverAndEveryOtherLineIsUpdated) {
    WriteJob(
        {LengthStock(7680, 2), LengthStock(7680, 5), LengthStock(3840, 5, mtAngle), LengthStock(7680, 4)});
    // The second line's record is damaged in place.
    const std::string first = EncodeUnsortedItemRecord(mtW, LengthStock(7680, 2));
    const std::string damaged = DamagedRecord(LengthStock(7680, 5));
    const std::string angles = ReadAllBytes(ItemFile(mtAngle));
    // The file is put together by hand, count bytes 0 and 3 first, because the encoder cannot
    // produce the damaged record.
    WriteAllBytes(ItemFile(mtW), std::string({0, 3}) + first + damaged +
                                     EncodeUnsortedItemRecord(mtW, LengthStock(7680, 4)));
    // Makes sure the record really cannot be decoded; otherwise the rest of the test would pass
    // over nothing.
    TMaterialItem unread;
    EXPECT_FALSE(DecodeItemRecord(damaged, mtW, unread));

    // Three stocks of 7680 used, a drop of 480 from each: the first line goes, the damaged
    // one is passed over, the fourth gives the third stock, the drops come last.
    std::vector<TSkippedInventoryRecord> skipped;
    EXPECT_EQ(UpdateInventoryJob(WriteStocks({Used(7680, 480), Used(7680, 480), Used(7680, 480)}), root,
                                 kStocksFolder, kJob, &skipped),
              InventoryLimitNone);
    // The count stays at 3, since one line left and one drop line came. The damaged record keeps
    // its exact bytes and now stands first; the last original line is down to 4 - 1 = 3.
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), std::string({0, 3}) + damaged +
                                               EncodeUnsortedItemRecord(mtW, LengthStock(7680, 3)) +
                                               EncodeUnsortedItemRecord(mtW, LengthStock(480, 3)));
    EXPECT_EQ(UnsortBytes(), std::string({char(mtW), char(mtAngle), char(mtW), char(mtW)}));
    EXPECT_EQ(ReadAllBytes(ItemFile(mtAngle)), angles);
    ASSERT_EQ(skipped.size(), 1u);
    // Line and offset describe the inventory as it was before the update: second in the list, and
    // after the two count bytes and the first record. In the rewritten file the same record starts
    // at byte 2.
    EXPECT_EQ(skipped[0].Line, 2);
    EXPECT_EQ(skipped[0].FileName, ItemFile(mtW));
    EXPECT_EQ(skipped[0].Offset, 2 + first.size());
    EXPECT_FALSE(std::filesystem::exists(dir / "Stocks._0009"));
    // The damaged file was copied as it was before it was written over.
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW) + ".Damaged"),
              std::string({0, 3}) + first + damaged + EncodeUnsortedItemRecord(mtW, LengthStock(7680, 4)));
}

// One record and several records take different wording in the heading, so both forms are checked.
TEST(InventorySkippedText, NamesEachRecordPassedOver) {
    EXPECT_EQ(InventorySkippedRecordsText({{2, "/d/Ww_0001", 57}}),
              "One damaged record of the inventory could not be read, so the update passed over it:\n"
              "\nLine 2: the record at byte 57 of /d/Ww_0001"
              "\n\nEvery other line of the inventory has been updated.");
    EXPECT_EQ(InventorySkippedRecordsText({{2, "/d/Ww_0001", 57}, {9, "/d/Cc_0001", 2}}),
              "2 damaged records of the inventory could not be read, so the update passed over them:\n"
              "\nLine 2: the record at byte 57 of /d/Ww_0001"
              "\nLine 9: the record at byte 2 of /d/Cc_0001"
              "\n\nEvery other line of the inventory has been updated.");
}

// The inventory updated is the one StockList names, folder 3 and job 1, not the nested job 9 held
// in Job. The status starts at 99 and becomes 1 only when the update succeeds.
TEST_F(InventoryUpdateTest, FormRunsTheUpdateOnTheLevelTwoJobAndReportsItsStatus) {
    ScopedScriptedPrompt prompt;
    TNestRequest request;
    request.DataRoot = root;
    request.Job = {{"Jobs", kStocksFolder, DataFolderPath(root, kStocksFolder)},
                   {"Nested", 9, JobNumberSuffix(9)}};
    request.StockList = {{"Inventory", kStocksFolder, DataFolderPath(root, kStocksFolder)},
                         {"Stock", kJob, JobNumberSuffix(kJob)}};
    request.NestingWorkFolder = root;
    request.StocksFileName = BuildStocksFileName(root, "95307", JobNumberSuffix(9));
    WriteJob({LengthStock(7680, 2)});
    std::string bytes;
    AppendLengthNestStocksRecord(bytes, Used(7680, 480));
    WriteAllBytes(request.StocksFileName, bytes);
    TfrmInventoryUpdate form;
    form.Request = request;
    EXPECT_EQ(form.windowTitle(), "Inventory Update");
    EXPECT_EQ(form.CompletionStatus, 99);
    form.UpdateInventory();
    EXPECT_EQ(form.CompletionStatus, 1);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)),
              EncodeItemFile(mtW, std::vector{LengthStock(7680, 1), LengthStock(480, 1)}));
    TfrmInventoryUpdate again; // the stocks file is gone: an error, the status stays
    again.Request = request;
    again.UpdateInventory();
    EXPECT_EQ(again.CompletionStatus, 99);
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
}

// The update commits through the request's operations (the session's): a failed rename
// leaves the inventory and the stocks file as they were, with the error status.
TEST_F(InventoryUpdateTest, TheFormCommitsThroughTheRequestsOperations) {
    ScopedScriptedPrompt prompt;
    TNestRequest request;
    request.DataRoot = root;
    request.StockList = {{"Inventory", kStocksFolder, DataFolderPath(root, kStocksFolder)},
                         {"Stock", kJob, JobNumberSuffix(kJob)}};
    request.StocksFileName = WriteStocks({Used(7680, 480)});
    // The first file operation fails, and the request holds a plain pointer to this object, so it
    // must live until the form has finished. A step count of 1 afterwards shows that nothing
    // further was tried.
    test::FailingJobFileOperations failing(1);
    request.JobFileOperations = &failing;
    WriteJob({LengthStock(7680, 2)});
    const std::string before = ReadAllBytes(ItemFile(mtW));
    TfrmInventoryUpdate form;
    form.Request = request;
    form.UpdateInventory();
    EXPECT_EQ(failing.Steps(), 1);
    EXPECT_EQ(form.CompletionStatus, 99);
    const std::vector<std::string> errors = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Injected failure of step 1."), std::string::npos) << errors[0];
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), before);
    // The stocks file has to survive a failed update, because it is the record of what still has
    // to be taken from the inventory.
    EXPECT_TRUE(std::filesystem::exists(request.StocksFileName));
}

TEST(InventoryLimitText, NamesTheLimit) {
    EXPECT_EQ(InventoryLimitReachedText(InventoryLimitPerType),
              "One or more items scheduled for insertion into the inventory file could not be inserted.\n\n"
              "The reason for this is that the inventory file already contained the limit of 10000 items per "
              "any one material type.\n\nInserting new items would have exceeded this limit, so the items were "
              "omitted.");
    // Only the part that differs from the per-type text is checked here: the number and the words
    // "per any one job".
    EXPECT_NE(InventoryLimitReachedText(InventoryLimitPerJob).find("limit of 15000 items per any one job."),
              std::string::npos);
}

} // namespace
} // namespace twk
