/*
 * Tests how a length nest names its files, chooses a folder for its work files and builds its
 * binary result. Type and group heads go into the result through Write, while patterns gather in
 * TSectionWorkFiles, one work file per stock length. AppendToNestFile then moves them into the
 * result, and Finish leaves it under its final name. The order of these calls is the order of the
 * bytes, which the tests compare with golden files or literal strings.
 */
#include "nesting/LengthNestFiles.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/WindowsServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <unistd.h>

using namespace twk;
using twk::test::ReadAllBytes;
using twk::test::TempDir;
using twk::test::WriteAllBytes;

namespace {

const std::string kGoldenData = std::string(TWK_TEST_DATA_DIR) + "/nesting/";

const std::string kTag = "95307_1234";

TEST(LengthNestFileNames, WorkAndStocksFilesCarryTheSessionTag) {
    EXPECT_EQ(SectionWorkFileName("/w", kTag, 3840), "/w/95307_1234_3840");
    EXPECT_EQ(BuildStocksFileName("/w", kTag, "_0012"), "/w/95307_1234_Stocks._0012");
}

TEST(LengthNestFileNames, SessionTagKeepsRunsWithTheSameDigitsApart) {
    // 1:15:30.047 and 11:53:00.047 give the same digits.
    ASSERT_EQ(TimeOfDayDigits(1, 15, 30, 47), TimeOfDayDigits(11, 53, 0, 47));
    // The digits carry no zero padding, so 1, 15, 30 and 11, 53, 0 both begin 11530; the process
    // id after the underscore is what separates two such runs.
    EXPECT_EQ(MakeSessionTag("1153007", 4321), "1153007_4321");
    EXPECT_NE(MakeSessionTag("1153007", 4321), MakeSessionTag("1153007", 4322));
    const std::string tag = MakeSessionTag();
    EXPECT_EQ(tag.substr(tag.rfind('_') + 1), std::to_string(::getpid()));
}

TEST(LengthNestWorkFolder, UsableLocalJobFolderIsItsOwnWorkFolder) {
    TempDir dir;
    EXPECT_EQ(ChooseNestingWorkFolder(dir.str(), NoEventPump()), dir.str());
}

TEST(LengthNestWorkFolder, NetworkJobFolderSendsWorkFilesToTheUserTempFolder) {
    const std::string job = "/mnt/server/Data_0003";
    // The predicate stands in for the test of whether a folder is usable, so the server path need
    // not exist on the machine running this.
    const auto notOnTheServer = [&](const std::string &path) { return path != job; };
    EXPECT_EQ(ChooseNestingWorkFolder(job, notOnTheServer), UserTempFolder());
}

TEST(LengthNestWorkFolder, FallsBackToTheSecondTempFolderThenToTheJobFolder) {
    const std::string job = "/mnt/server/Data_0003";
    const std::string userTemp = UserTempFolder();
    const auto onlySecond = [&](const std::string &path) { return path == WindowsTempFolder(); };
    EXPECT_EQ(ChooseNestingWorkFolder(job, onlySecond), WindowsTempFolder());
    // With every folder refused the job folder comes back although the predicate refused it too,
    // so the caller always gets a name.
    EXPECT_EQ(ChooseNestingWorkFolder(job, [](const std::string &) { return false; }), job);
}

class LengthNestResult : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(root, 3));
        std::filesystem::create_directories(work);
    }
    std::string ResultName() const { return LengthNestResultFileName(root, 3, 12); }
    std::vector<std::string> WorkFolderEntries() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(work))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Members are initialised in the order declared, so dir must stay ahead of root and work,
    // which are built from its path.
    TempDir dir;
    std::string root = dir.str();
    std::string work = dir.str() + "/work";
};

TEST_F(LengthNestResult, OneTypeTwoGroupsMatchTheGoldenFile) {
    WriteAllBytes(ResultName(), "an older nest");
    TLengthNestResultFile result(root, 3, 12);
    EXPECT_FALSE(std::filesystem::exists(ResultName())); // the old nest is gone at the start

    std::string bytes;
    AppendLengthNestTypeHead(bytes, {1, 2, 4, 2, 8, false});
    // Lengths are in sixteenths of an inch: 20 x 12 x 16 = 3840. The repeated 3840 is kept,
    // because a pattern names its stock by its place in this list, counted from 1.
    const std::vector<int32_t> stocks{3840, 7680, 3840}; // list A 20', 40'; list B 20'
    AppendLengthNestGroupHead(bytes, stocks);
    // The heads must be in the result before AppendToNestFile runs, or the patterns would come
    // ahead of the group they belong to.
    result.Write(bytes);
    {
        TSectionWorkFiles workFiles(work, kTag);
        workFiles.WritePattern({3840, 1, PatternSourceInHouse, {1, 2}, 3000, 840});
        workFiles.WritePattern({7680, 2, PatternSourceInHouse, {3}, 7000, 680});
        // Stocks 1 and 3 are both 3840 long, so this pattern shares the first one's work file and
        // three patterns give two stock lengths. Used length and drop make up the bar: 3500 + 340
        // = 3840.
        workFiles.WritePattern({3840, 3, PatternSourceStandardOrSupplier, {4}, 3500, 340});
        EXPECT_EQ(workFiles.StockLengths(), (std::vector<int32_t>{3840, 7680}));
        EXPECT_TRUE(std::filesystem::exists(work + "/95307_1234_3840"));
        workFiles.AppendToNestFile(result.File());
        EXPECT_TRUE(WorkFolderEntries().empty());
    }
    // The heads are already written; without the clear the next Write would repeat them.
    bytes.clear();
    const std::vector<TNonNestableEntry> tooLong{{5, 2, NonNestableTooLong}};
    AppendLengthNestGroupEnd(bytes, tooLong);
    // This group has no patterns, so its end follows straight after its head and holds just the
    // items left out.
    AppendLengthNestGroupHead(bytes, std::vector<int32_t>{3840});
    const std::vector<TNonNestableEntry> allOut{{6, 1, NonNestableCambered}, {7, 3, NonNestableTooLong}};
    AppendLengthNestGroupEnd(bytes, allOut);
    AppendLengthNestTypeEnd(bytes);
    result.Write(bytes);
    result.Finish();

    EXPECT_EQ(ReadAllBytes(ResultName()), ReadAllBytes(kGoldenData + "length-nest-one-type/Linnest_0012"));
}

TEST_F(LengthNestResult, JobWithoutLinealItemsGetsTheWordOneAlone) {
    TLengthNestResultFile result(root, 3, 12);
    result.Finish();
    // The length is given because a string built from the bare literal would stop at the zero
    // byte.
    EXPECT_EQ(ReadAllBytes(ResultName()), std::string("\x01\x00", 2));
}

TEST_F(LengthNestResult, UnfinishedNestLeavesNoResultAndNoWorkFiles) {
    // The lower-case name must go as well: the folder is expected to be empty afterwards, so an
    // old result is matched whatever its case.
    WriteAllBytes(DataFolderPath(root, 3) + "/linnest_0012", "from a tree made elsewhere");
    {
        TLengthNestResultFile result(root, 3, 12);
        TSectionWorkFiles workFiles(work, kTag);
        workFiles.WritePattern({3840, 1, PatternSourceInHouse, {1}, 100, 3740});
    }
    EXPECT_TRUE(std::filesystem::is_empty(DataFolderPath(root, 3)));
    EXPECT_TRUE(WorkFolderEntries().empty());
}

TEST_F(LengthNestResult, WorkFileLeftOverFromAnotherGroupIsStartedAfresh) {
    WriteAllBytes(work + "/95307_1234_3840", "stale");
    TLengthNestResultFile result(root, 3, 12);
    TSectionWorkFiles workFiles(work, kTag);
    workFiles.WritePattern({3840, 1, PatternSourceInHouse, {9}, 100, 3740});
    workFiles.AppendToNestFile(result.File());
    result.Finish();
    // Little-endian 16-bit words: the file head 1, then stock index 1, source 2, piece 9, the used
    // length negated (0xff9c is -100) and the drop 3740 (0x0e9c). The negative word marks where
    // the pieces end.
    EXPECT_EQ(ReadAllBytes(ResultName()), std::string("\x01\x00\x01\x00\x02\x00\x09\x00\x9c\xff\x9c\x0e", 12));
}

TEST_F(LengthNestResult, StocksFileRecordsMatchTheGoldenFile) {
    const std::string name = BuildStocksFileName(work, kTag, "_0012");
    WriteAllBytes(name, "left from an aborted nest");
    // The flag true starts the file afresh, dropping the leftover text; false on the next call
    // adds to it.
    WriteLengthNestStocksRecord(name, true, {1, 7680, 680, 12, 26, 0, 'A', 572, "GR50", 0});
    WriteLengthNestStocksRecord(name, false, {14, 0, 1000, 4, 4, 4, ' ', 36, "LONG-SUFFIX-CUT-HERE", 2});
    EXPECT_EQ(ReadAllBytes(name), ReadAllBytes(kGoldenData + "length-nest-stocks/Stocks._0012"));
}

} // namespace
