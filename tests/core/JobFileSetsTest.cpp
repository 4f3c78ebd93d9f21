/*
 * Checks which files make up a job on disk and what is left after they are named, deleted, copied
 * or created. The fixture gives its tests a temporary root with folders 1 and 2; a test fills a
 * job's slot with small marker files, runs an operation and compares the names or bytes in the
 * folder. Two tests make the copy fail at chosen steps of its commit and then call
 * RecoverJobFiles, so the copy is judged by what the next user of the job would find. Job lists
 * are compared byte for byte, as names each ended by an FF byte.
 */
#include "common/FailingJobFileOperations.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/JobCommit.h"
#include "core/JobFileSets.h"
#include "core/JobTestData.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "estimating/EstimatingValues.h"
#include "estimating/Shipping.h"
#include "nesting/BuyListGenerator.h"
#include "nesting/NestMod1.h"
#include "nesting/NestMod3.h"
#include "nesting/PlateShearing.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace twk;
using twk::test::ReadAllBytes;
using twk::test::TempDir;
using twk::test::WriteAllBytes;

namespace {

// Folders 1 and 2 start out as directories with no files in them, so a test can compare FilesOf
// with a complete list and thereby catch leftovers as well as missing files.
class JobFileSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::MakeFolderDirectory(root, 1);
        test::MakeFolderDirectory(root, 2);
    }
    std::vector<std::string> FilesOf(int folder) const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(DataFolderPath(root, folder)))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no specified order, so the names are sorted before
        // they are compared with a literal list. The order is by byte value: "Directry" comes
        // before "Directry.Lck".
        std::sort(names.begin(), names.end());
        return names;
    }
    void Touch(const std::string &name, const std::string &content = "x") { WriteAllBytes(name, content); }

    // Must stay declared before root, which is initialised from it; members are constructed in
    // declaration order.
    TempDir dir;
    std::string root = dir.str();
};

// Every file of job j in folder f: item, sorted, derived and settings files.
std::vector<std::string> WholeFileSet(const std::string &root, int f, int j) {
    std::vector<std::string> names;
    // Each type has an item file and a sorted file, 48 names in all; the 16 below bring the set to
    // 64. Type 24 is included although DeleteSortedTypeFiles stops at 23, which the delete test
    // relies on.
    for (int t = 1; t <= 24; ++t) {
        names.push_back(MaterialTypeFileName(t, root, f, j));
        names.push_back(SortedTypeFileName(t, root, f, j));
    }
    const std::string d = DataFolderPath(root, f);
    const std::string s = JobNumberSuffix(j);
    for (const std::string &name :
         {TypesFileName(root, f, j), UnsortFileName(root, f, j), ItemQuantityFileName(d, s),
          LengthNestResultFileName(root, f, j), PlateNestResultFileName(root, f, j),
          SequenceFileName(root, f, j), GradesFileName(root, f, j), FunctionKeysFileName(root, f, j),
          PrintInfoFileName(root, f, j), MarkSchemeFileName(root, f, j),
          ShearingThresholdsFileName(root, f, j), ExtendedEstimatingFilePath(root, f, j),
          BuyListOptionsFileName(root, f, j), LengthNestingValuesFilePath(root, f, j),
          PlateNestingValuesFileName(root, f, j), ShippedHistoryFileName(root, f, j)})
        names.push_back(name);
    return names;
}

} // namespace

// Needs no fixture, since only the returned strings are compared. Folder and job numbers are
// padded to four digits, so folder 3 gives Data_0003 and job 12 gives _0012. The buy list is the
// odd one out here: its extension follows the job number, so a search for a job's files cannot
// rely on the suffix ending the name.
TEST(NeighbourFileNames, EndWithTheJobSuffix) {
    const std::string d = "/data/Data/Data_0003/";
    EXPECT_EQ(LengthNestingValuesFilePath("/data", 3, 12), d + "LenVals._0012");
    EXPECT_EQ(PlateNestingValuesFileName("/data", 3, 12), d + "PlatVals._0012");
    EXPECT_EQ(ShearingThresholdsFileName("/data", 3, 12), d + "ShearingThresholds._0012");
    EXPECT_EQ(BuyListOptionsFileName("/data", 3, 12), d + "BuyList_0012.Def");
    EXPECT_EQ(PrintInfoFileName("/data", 3, 12), d + "PrntInfo._0012");
    EXPECT_EQ(ExtendedEstimatingFilePath("/data", 3, 12), d + "ExtdEst._0012");
    EXPECT_EQ(MarkSchemeFileName("/data", 3, 12), d + "MkScheme._0012");
    EXPECT_EQ(ShippedHistoryFileName("/data", 3, 12), d + "Shipped_0012");
}

// The item quantity file alone gives 1. It stays in place for the rest of the test, and either
// nest result beside it raises the status to 2.
TEST_F(JobFileSetTest, NestingFilesStatus) {
    EXPECT_EQ(JobNestingFilesStatus(root, 1, 1), 0);
    Touch(ItemQuantityFileName(DataFolderPath(root, 1), "_0001"));
    EXPECT_EQ(JobNestingFilesStatus(root, 1, 1), 1);
    Touch(PlateNestResultFileName(root, 1, 1));
    EXPECT_EQ(JobNestingFilesStatus(root, 1, 1), 2);
    // The plate result goes before the length result arrives, so the last check shows that the
    // length result is enough without it.
    std::filesystem::remove(PlateNestResultFileName(root, 1, 1));
    Touch(LengthNestResultFileName(root, 1, 1));
    EXPECT_EQ(JobNestingFilesStatus(root, 1, 1), 2);
}

TEST_F(JobFileSetTest, NestResultsAreFoundWhateverTheCaseOfTheirNames) {
    const std::string folder = DataFolderPath(root, 1);
    // Both names differ in case from the ones the name functions build, so an exact lookup on a
    // case-sensitive file system would miss them.
    Touch(folder + "/linnest_0001", "lengths");
    Touch(folder + "/PLATES_0001.NST", "plates");
    EXPECT_EQ(JobNestingFilesStatus(root, 1, 1), 2);

    CopyJobFiles(root, 1, 1, 2, 7, false);
    // The copies are read under the regular names: the odd case of the source is not carried over
    // to the destination.
    EXPECT_EQ(ReadAllBytes(LengthNestResultFileName(root, 2, 7)), "lengths");
    EXPECT_EQ(ReadAllBytes(PlateNestResultFileName(root, 2, 7)), "plates");

    DeleteNestingResultFiles(root, 1, 1);
    EXPECT_TRUE(FilesOf(1).empty());
    EXPECT_EQ(JobNestingFilesStatus(root, 1, 1), 0);
}

TEST_F(JobFileSetTest, DeleteGroupsRemoveOnlyTheirFiles) {
    // Takes the place of the user's prompt and records its texts, so that silence can be checked.
    ScopedScriptedPrompt prompt;
    DeleteItemFiles(root, 1, 1); // nothing there: nothing touched, nothing said
    DeleteJobSettingsFiles(root, 1, 1);
    EXPECT_TRUE(prompt->AllTexts().empty());

    for (const std::string &name : WholeFileSet(root, 1, 1))
        Touch(name);
    Touch(MaterialTypeFileName(1, root, 1, 2)); // another job's file stays
    DeleteSortedTypeFiles(root, 1, 1);
    EXPECT_TRUE(std::filesystem::exists(SortedTypeFileName(24, root, 1, 1))); // types 1..23 only
    EXPECT_FALSE(std::filesystem::exists(SortedTypeFileName(23, root, 1, 1)));
    // The item quantity file goes together with the sorted files, although its name belongs to no
    // material type.
    EXPECT_FALSE(std::filesystem::exists(ItemQuantityFileName(DataFolderPath(root, 1), "_0001")));
    DeleteNestingResultFiles(root, 1, 1);
    DeleteItemFiles(root, 1, 1);
    DeleteJobSettingsFiles(root, 1, 1);
    // Removed by hand because the sorted-file delete ends at type 23. With it gone, the folder
    // must hold nothing but job 2's file.
    std::filesystem::remove(SortedTypeFileName(24, root, 1, 1));
    EXPECT_EQ(FilesOf(1), (std::vector<std::string>{"Ww_0002"}));
}

TEST_F(JobFileSetTest, DeleteJobFilesEmptiesTheSlotEvenWithFilesMissing) {
    ASSERT_TRUE(CreateJobFolder(root, 1, CurrentPrompt()));
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    ASSERT_EQ(ReadJobDirectoryFile(file, root, 1, jobs, used, free, true), kFileOpened);
    jobs[3].Name = "Gone";
    jobs[4].Name = "Kept";
    // Job 3 has just this one file; the others of its set are missing, and the delete must still
    // report success.
    Touch(UnsortFileName(root, 1, 3));
    EXPECT_EQ(DeleteJobFiles(file, root, 1, jobs, 3, true, true), kFileOpened);
    // DeleteJobFiles takes over the list file opened above and has closed it by the time it
    // returns.
    EXPECT_FALSE(file.IsOpen());
    // The list holds 9999 names, each followed by FF. Slots 1 to 3 are empty and give three FF
    // bytes, slot 4 gives "Kept" and its FF, and the 9995 empty slots after it bring the last run
    // to 9996.
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(root, 1)),
              std::string(3, '\xFF') + "Kept" + std::string(9996, '\xFF'));
    EXPECT_EQ(FilesOf(1), (std::vector<std::string>{"Directry", "Directry.Lck"}));
}

TEST_F(JobFileSetTest, CopyJobFilesCopiesWhatExistsAndHistoryOnlyWhenAsked) {
    const std::vector<std::string> source = WholeFileSet(root, 1, 1);
    // Each file holds its own name, so the bytes of a copy tell which source file it came from.
    for (const std::string &name : source)
        Touch(name, std::filesystem::path(name).filename().string());
    std::filesystem::remove(PrintInfoFileName(root, 1, 1));
    Touch(PrintInfoFileName(root, 2, 5), "stale"); // a destination file without a source stays

    CopyJobFiles(root, 1, 1, 2, 5, false);
    EXPECT_FALSE(std::filesystem::exists(ShippedHistoryFileName(root, 2, 5)));
    EXPECT_EQ(ReadAllBytes(PrintInfoFileName(root, 2, 5)), "stale");
    // The name takes the new job number but the content still says 0001: the bytes are copied as
    // they are.
    EXPECT_EQ(ReadAllBytes(MaterialTypeFileName(12, root, 2, 5)), "Bg_0001");
    EXPECT_EQ(ReadAllBytes(LengthNestingValuesFilePath(root, 2, 5)), "LenVals._0001");
    // Of the 64 names, the history and the removed PrntInfo are not copied, which leaves 62; the
    // stale PrntInfo already in the slot makes 63.
    EXPECT_EQ(FilesOf(2).size(), source.size() - 1); // all but the history (PrntInfo was there)

    // Job 6 starts empty, so a PrntInfo file there could only come from the copy, and the source
    // has none.
    CopyJobFiles(root, 1, 1, 2, 6, true);
    EXPECT_EQ(ReadAllBytes(ShippedHistoryFileName(root, 2, 6)), "Shipped_0001");
    EXPECT_FALSE(std::filesystem::exists(PrintInfoFileName(root, 2, 6)));
}

// Every failing step of the copy's commit (the journal's rename is step 1, then one rename
// per copied file, then the journal's removal): the job made for the copy is either as the
// dialog left it or, once whoever next takes it finishes the commit, the whole copy.
TEST_F(JobFileSetTest, CopyJobFilesGivesTheWholeCopyOrNothingWhereverItFails) {
    using TFiles = std::map<std::string, std::string>;
    // Maps names to bytes, so one comparison covers missing files, extra files and wrong contents.
    const auto filesOf = [this](int folder) {
        TFiles files;
        for (const auto &entry : std::filesystem::directory_iterator(DataFolderPath(root, folder)))
            files[entry.path().filename().string()] = ReadAllBytes(entry.path());
        return files;
    };
    Touch(MaterialTypeFileName(1, root, 1, 1), "W items");
    Touch(MaterialTypeFileName(12, root, 1, 1), "plate items");
    Touch(UnsortFileName(root, 1, 1), "order");
    Touch(TypesFileName(root, 1, 1), "E1");
    Touch(PlateNestingValuesFileName(root, 1, 1), "plate values"); // the last file copied
    const TFiles none = {{"Types_0005", "E0"}};                    // as the dialog makes a new job
    const TFiles whole = {{"Ww_0005", "W items"},
                          {"Bg_0005", "plate items"},
                          {"Unsort_0005", "order"},
                          {"Types_0005", "E1"},
                          {"PlatVals._0005", "plate values"}};
    const std::string folder2 = DataFolderPath(root, 2);
    int steps = 0;
    // Has no end condition: each round fails one step later, until failAt is past the last step
    // and the copy returns. With seven steps, rounds 1 to 7 throw and round 8 leaves the loop.
    for (int failAt = 1;; ++failAt) {
        // Each round starts from a fresh folder; files or a journal left by the round before would
        // otherwise be taken for the result of this one.
        std::filesystem::remove_all(folder2);
        test::MakeFolderDirectory(root, 2);
        Touch(TypesFileName(root, 2, 5), "E0");
        test::FailingJobFileOperations operations(failAt);
        try {
            CopyJobFiles(root, 1, 1, 2, 5, false, operations);
            // Reached only when nothing was thrown, so the count is that of a complete commit.
            steps = operations.Steps();
            break;
        } catch (const TwkError &) {
        }
        TFiles after = filesOf(2);
        after.erase("Directry");
        if (failAt == 1) {
            EXPECT_EQ(after, none); // not committed: not a file of the copy, no leftovers
            continue;
        }
        // From step 2 on the journal is in place, so the commit stands and recovery must finish
        // it. This holds for step 7 too, where the files are already renamed and just the journal
        // is left.
        RecoverJobFiles(folder2, "_0005");
        after = filesOf(2);
        after.erase("Directry");
        EXPECT_EQ(after, whole) << "failing step " << failAt;
    }
    EXPECT_EQ(steps, 7); // the journal's rename, five files, the journal's removal
    // The round that succeeded is checked without recovery: a copy that returns normally has
    // nothing left to finish.
    TFiles copied = filesOf(2);
    copied.erase("Directry");
    EXPECT_EQ(copied, whole);
}

TEST_F(JobFileSetTest, AFailedCopyTakesTheJobMadeForItOutOfTheListUnlessItWasCommitted) {
    ASSERT_TRUE(CreateJobFolder(root, 2, CurrentPrompt()));
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    // Must return void, because ASSERT macros return from the function they stand in. A failed
    // ASSERT here therefore ends the lambda and not the test.
    const auto jobListWith = [&](int job, const std::string &name) {
        ASSERT_EQ(ReadJobDirectoryFile(file, root, 2, jobs, used, free, true), kFileOpened);
        jobs[job].Name = name;
        ASSERT_EQ(WriteJobDirectoryFile(file, jobs, root, 2, true, true), kFileOpened);
    };
    Touch(UnsortFileName(root, 1, 1), "order");
    Touch(PlateNestingValuesFileName(root, 1, 1), "plate values");
    // Two files are copied, so step 1 is the journal's rename, steps 2 and 3 are the files and
    // step 4 is the journal's removal. Failing at 1 leaves nothing committed; failing at 3 stops a
    // committed copy with one file renamed.
    for (const int failAt : {1, 3}) {
        jobListWith(1, "Copy");
        Touch(TypesFileName(root, 2, 1), "E0");
        {
            test::FailingJobFileOperations operations(failAt);
            EXPECT_THROW(CopyJobFiles(root, 1, 1, 2, 1, false, operations), TwkError);
        }
        ScopedScriptedPrompt prompt;
        ASSERT_EQ(ReadJobDirectoryFile(file, root, 2, jobs, used, free, false), kFileOpened);
        if (failAt == 1) {
            EXPECT_TRUE(RemoveJobOfFailedCopy(root, 2, 1, *prompt));
            // Job 1's name is gone and all 9999 slots are empty again, so the next round can use
            // the same slot.
            EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(root, 2)), std::string(9999, '\xFF'));
            EXPECT_EQ(FilesOf(2), (std::vector<std::string>{"Directry", "Directry.Lck"}));
        } else {
            // Committed: the job stays, and the next to take it finishes the copy.
            EXPECT_FALSE(RemoveJobOfFailedCopy(root, 2, 1, *prompt));
            EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(root, 2)), "Copy" + std::string(9999, '\xFF'));
            RecoverJobFiles(DataFolderPath(root, 2), "_0001");
            // Types_0001 is the file made with the new job; the source has no types file, so the
            // copy leaves it alone.
            EXPECT_EQ(FilesOf(2), (std::vector<std::string>{"Directry", "Directry.Lck", "PlatVals._0001",
                                                            "Types_0001", "Unsort_0001"}));
        }
        EXPECT_TRUE(prompt->AllTexts().empty());
    }
}

TEST_F(JobFileSetTest, CopySettingsFilesNeverCopiesHistoryOrItems) {
    for (const std::string &name : WholeFileSet(root, 1, 1))
        Touch(name);
    // Source and destination are in the same folder, so the copies are picked out below by job
    // number. The search is for "_0009" anywhere in the name, because the two .Def names do not
    // end with it.
    CopyJobSettingsFiles(root, 1, 1, 1, 9);
    std::vector<std::string> copied;
    for (const std::string &name : FilesOf(1))
        if (name.find("_0009") != std::string::npos)
            copied.push_back(name);
    EXPECT_EQ(copied,
              (std::vector<std::string>{"BuyList_0009.Def", "ExtdEst._0009", "FK_0009", "Grades_0009.Def",
                                        "LenVals._0009", "MkScheme._0009", "PlatVals._0009", "PrntInfo._0009",
                                        "Sequence._0009", "ShearingThresholds._0009"}));
}

TEST_F(JobFileSetTest, CreateJobFolderMakesTheDirectoryAndAnEmptyJobList) {
    // Folder 7 is not among those made by SetUp, so the directory itself has to be created here.
    ASSERT_TRUE(CreateJobFolder(root, 7, CurrentPrompt()));
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(root, 7)), std::string(9999, '\xFF'));
    // A list with a single name, to show that a second call replaces the content instead of
    // keeping or extending it.
    WriteAllBytes(JobDirectoryFileName(root, 7), "Old" + std::string(1, '\xFF'));
    ASSERT_TRUE(CreateJobFolder(root, 7, CurrentPrompt())); // existing directory: only a new, empty job list
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(root, 7)), std::string(9999, '\xFF'));
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    ASSERT_EQ(ReadJobDirectoryFile(file, root, 7, jobs, used, free, false), kFileOpened);
    EXPECT_EQ(free, 9999);
}

TEST_F(JobFileSetTest, CreateJobFolderTellsTheCallerWhenTheDirectoryCannotBeMade) {
    // A plain file has the name the directory needs, so creating the directory must fail. Its
    // parent exists because SetUp made folders 1 and 2 there.
    WriteAllBytes(root + "/Data/Data_0008", "a file in the way");
    ScopedScriptedPrompt prompt;
    // The failure is reported twice: as an error text on the prompt for the user and as an
    // exception for the caller.
    EXPECT_THROW(CreateJobFolder(root, 8, *prompt), TwkError);
    // An ASSERT, because the next check reads element 0, which an empty list does not have.
    ASSERT_FALSE(prompt->Texts(PromptKind::Error).empty());
    EXPECT_EQ(prompt->Texts(PromptKind::Error)[0],
              "Could not create directory " + DataFolderPath(root, 8) + ".");
}
