/*
 * Exercises the folder and job lists, the pickers filled from them and the lock files of jobs, on
 * real files in a temporary directory. A list file is a run of names by slot, each ended by the
 * byte FF, and reading or writing it takes a hold on a lock file beside it. A job is held from
 * LockJob until UnlockJob, and changes to its files check that lock first. Helper processes play
 * the other user; the tests wait for their answers before going on, so that the order of events is
 * certain.
 */
#include "core/Folders.h"
#include "common/SecondUser.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/JobCommit.h"
#include "core/JobFileSets.h"
#include "core/JobTestData.h"
#include "core/Jobs.h"
#include "core/RetryTestSupport.h"
#include "core/SafeSave.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <QComboBox>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace twk;
using twk::test::ForgetLocksOf;
using twk::test::ReadAllBytes;
using twk::test::SecondUser;
using twk::test::TempDir;
using twk::test::WriteAllBytes;

namespace {

// The byte that ends a name in a list file, kept as a std::string so that it can be joined to a
// literal with +.
const std::string kFF(1, '\xFF');

// An empty slot is written as its terminator alone, so n free slots are n bytes. The terminator of
// a name in front of them is counted apart: "Shop" in slot 1 of an otherwise empty list is "Shop",
// kFF and FreeSlots(9998).
std::string FreeSlots(int n) {
    return std::string(static_cast<std::size_t>(n), '\xFF');
}

// Gives each test a data root of its own. Members are built in the order they are declared, so dir
// has to stay in front of root, which is initialised from it.
class FolderListTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string root = dir.str();
};

} // namespace

TEST(FolderPaths, NumbersBecomeDirectoriesSuffixesAndNames) {
    EXPECT_EQ(DataFolderPath("/data", 7), "/data/Data/Data_0007");
    // A root that already ends in a slash must not give a doubled one.
    EXPECT_EQ(DataFolderPath("/data/", 52), "/data/Data/Data_0052");
    EXPECT_EQ(JobNumberSuffix(12), "_0012");
    EXPECT_EQ(FolderListFileName("/data"), "/data/folders.txt");
    EXPECT_EQ(JobDirectoryFileName("/data", 3), "/data/Data/Data_0003/Directry");
    EXPECT_EQ(JobLockFileName("/data", 3, 7), "/data/Data/Data_0003/Job_0007.Lck");
    EXPECT_EQ(MainWindowTitleForJob("Mill 7"), "Tarnwick   <Mill 7>");
}

TEST(FolderPaths, ChangeToFolderDirectoryChecksTheDirectoryWithoutChangingTheCurrentOne) {
    TempDir dir;
    test::MakeFolderDirectory(dir.str(), 2);
    const auto before = std::filesystem::current_path();
    TFolder folder;
    folder.WorkingDirectory = DataFolderPath(dir.str(), 2);
    ChangeToFolderDirectory(folder);
    EXPECT_EQ(std::filesystem::current_path(), before);
    // Folder 3 was never made, so the check has a missing directory to report, which it does by
    // throwing.
    folder.WorkingDirectory = DataFolderPath(dir.str(), 3);
    EXPECT_THROW(ChangeToFolderDirectory(folder), TwkError);
}

TEST_F(FolderListTest, NamesInSlotsOneAndFive) {
    TFolderList folders;
    folders[1].Name = "Shop";
    folders[5].Name = "Yard";
    TRecordFile file;
    ASSERT_EQ(WriteFolderListFile(file, folders, root, false, true), kFileOpened);
    // Slots 2 to 4 are the three free ones between the names, and 9999 - 5 = 9994 follow slot 5,
    // which makes 9,999 terminators in all.
    EXPECT_EQ(ReadAllBytes(FolderListFileName(root)),
              "Shop" + kFF + FreeSlots(3) + "Yard" + kFF + FreeSlots(9994));

    TFolderList read;
    // No list can yield -1, so the counts below must come from the read.
    int used = -1;
    int free = -1;
    ASSERT_EQ(ReadFolderListFile(file, root, read, used, free, false), kFileOpened);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(free, 9997);
    EXPECT_EQ(read[5].Name, "Yard");
    // Neither the index nor the directory is stored in the file; the read derives both from the
    // slot's position. An empty slot gets its index as well, as 9999 shows.
    EXPECT_EQ(read[5].Index, 5);
    EXPECT_EQ(read[5].WorkingDirectory, DataFolderPath(root, 5));
    EXPECT_EQ(read[9999].Index, 9999);
    // The last argument of the read was false, so the file is let go again. With true it stays
    // held for a rewrite.
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FolderListTest, EmptyMissingAndShortFiles) {
    TFolderList folders;
    TRecordFile file;
    int used = -1;
    int free = -1;
    EXPECT_EQ(ReadFolderListFile(file, root, folders, used, free, false), kFileNotFound);
    // A file of no bytes is a valid list with all slots free, unlike a missing one, which is
    // reported as not found.
    WriteAllBytes(FolderListFileName(root), "");
    ASSERT_EQ(ReadFolderListFile(file, root, folders, used, free, false), kFileOpened);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(free, 9999);
    // A file that ends early (and a last name without its terminator) leaves the rest empty.
    WriteAllBytes(FolderListFileName(root), "A" + kFF + kFF + "B" + kFF + "tail");
    // The bytes give "A" in slot 1, nothing in slot 2, "B" in slot 3 and an unended "tail" for
    // slot 4. The tail is dropped, so two names are counted.
    ASSERT_EQ(ReadFolderListFile(file, root, folders, used, free, false), kFileOpened);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(folders[3].Name, "B");
    EXPECT_EQ(folders[4].Name, "");
    // The longest list is 9,999 names of 40 characters with their terminators, 409,959
    // bytes; a longer file is damaged, and names the file and both sizes.
    std::string longest;
    for (int i = 0; i < 9999; ++i)
        longest += std::string(40, 'n') + kFF;
    WriteAllBytes(FolderListFileName(root), longest);
    ASSERT_EQ(ReadFolderListFile(file, root, folders, used, free, false), kFileOpened);
    EXPECT_EQ(used, 9999);
    EXPECT_EQ(folders[9999].Name, std::string(40, 'n'));
    WriteAllBytes(FolderListFileName(root), longest + "x");
    // Caught by hand because the text of the message is checked; ADD_FAILURE covers the case that
    // nothing is thrown.
    try {
        ReadFolderListFile(file, root, folders, used, free, false);
        ADD_FAILURE() << "a list of 409,960 bytes was read";
    } catch (const TwkError &error) {
        EXPECT_NE(error.message().find("folders.txt"), std::string::npos) << error.message();
        EXPECT_NE(error.message().find("The file is 409960 bytes long; a list file holds at most 409959."),
                  std::string::npos)
            << error.message();
    }
    // The file must be closed on the way out by exception too, or the refused list would stay
    // held.
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FolderListTest, KeptOpenListRewrittenShorterUnderOneHold) {
    test::MakeFolderDirectory(root, 1);
    TJobList jobs;
    jobs[1].Name = "A long job name of forty characters ....";
    jobs[2].Name = "Second";
    TRecordFile file;
    ASSERT_EQ(WriteJobDirectoryFile(file, jobs, root, 1, false, true), kFileOpened);

    TJobList read;
    int used = 0;
    int free = 0;
    // The last argument keeps the file held after the read, so that no other user can change the
    // list between this read and the rewrite below.
    ASSERT_EQ(ReadJobDirectoryFile(file, root, 1, read, used, free, true), kFileOpened);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(read[2].FilenameSuffix, "_0002");
    // While held, another user's read waits and then gives up.
    {
        TRecordFile other;
        TJobList otherJobs;
        EXPECT_EQ(ReadJobDirectoryFile(other, root, 1, otherJobs, used, free, false), kFileHeldByAnotherUser);
    }
    read[1].Name = "Short";
    // The first true says that the file is already held by this object, the second lets it go once
    // the list is written.
    ASSERT_EQ(WriteJobDirectoryFile(file, read, root, 1, true, true), kFileOpened);
    EXPECT_FALSE(file.IsOpen());
    // The first name shrinks from 40 characters to 5. Comparing the whole file shows that none of
    // the 35 bytes saved is left at its end.
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(root, 1)), "Short" + kFF + "Second" + kFF + FreeSlots(9997));
}

// The hold is on the lock file beside the list, which stays when the list is replaced.
TEST_F(FolderListTest, WriteWithoutCloseKeepsTheHold) {
    TFolderList folders;
    folders[2].Name = "Two";
    TRecordFile file;
    // Not held yet, and to be kept held after the write: the opposite of both flags in the closing
    // write further down.
    ASSERT_EQ(WriteFolderListFile(file, folders, root, false, false), kFileOpened);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(FileIsLockedInSomeSharingMode(root + "/folders.txt.Lck"));
    // A second TRecordFile in the same process counts as another user, so the hold works between
    // objects and not just between processes.
    TRecordFile other;
    TFolderList read;
    int used = 0;
    int free = 0;
    EXPECT_EQ(ReadFolderListFile(other, root, read, used, free, false), kFileHeldByAnotherUser);
    folders[3].Name = "Three";
    ASSERT_EQ(WriteFolderListFile(file, folders, root, true, true), kFileOpened);
    // Letting go ends the lock but leaves its file in place, so a lock file that exists does not
    // mean that the list is in use.
    EXPECT_FALSE(FileIsLockedInSomeSharingMode(root + "/folders.txt.Lck"));
    EXPECT_TRUE(std::filesystem::exists(root + "/folders.txt.Lck"));
    // Slot 1 is empty, so the file begins with a bare terminator; after slots 2 and 3 there are
    // 9999 - 3 = 9996 free ones.
    EXPECT_EQ(ReadAllBytes(FolderListFileName(root)), kFF + "Two" + kFF + "Three" + kFF + FreeSlots(9996));
}

TEST_F(FolderListTest, ListHeldBySecondProcessIsInUse) {
    WriteAllBytes(FolderListFileName(root), "Shop" + kFF);
    // The helper says "holding" once it has the list. Waiting for that line keeps the read below
    // from running before the hold exists.
    SecondUser other({"keep", QString::fromStdString(root)});
    ASSERT_EQ(other.ReadLine(), "holding");
    TRecordFile file;
    TFolderList folders;
    int used = 0;
    int free = 0;
    EXPECT_EQ(ReadFolderListFile(file, root, folders, used, free, false), kFileHeldByAnotherUser);
    // A list in use is reported by the return value and not by an exception, and its bytes stay as
    // they were.
    EXPECT_EQ(WriteFolderListFile(file, folders, root, false, true), kFileHeldByAnotherUser);
    EXPECT_EQ(ReadAllBytes(FolderListFileName(root)), "Shop" + kFF);
}

TEST_F(FolderListTest, NameHoldingTheTerminatorIsRefusedBeforeWriting) {
    WriteAllBytes(FolderListFileName(root), "Shop" + kFF);
    TFolderList folders;
    // Written out, this name would end one byte early: slot 1 would read back as "Caf", the extra
    // terminator would count as an empty slot 2, and the names behind it would all move by one
    // slot. The writer therefore throws before it changes the file.
    folders[1].Name = "Caf" + kFF;
    TRecordFile file;
    EXPECT_FALSE(NameFitsListFile(folders[1].Name));
    EXPECT_THROW(WriteFolderListFile(file, folders, root, false, true), TwkError);
    EXPECT_EQ(ReadAllBytes(FolderListFileName(root)), "Shop" + kFF);
    EXPECT_FALSE(FileIsLockedInSomeSharingMode(FolderListFileName(root)));
}

// The named slots of a job list in list order: name and the slot's index.
std::vector<std::pair<std::string, int>> NamedJobs(const TJobList &jobs) {
    std::vector<std::pair<std::string, int>> named;
    for (const TJob &job : jobs)
        if (!job.Name.empty())
            named.emplace_back(job.Name, job.Index);
    return named;
}

TEST(FolderListSort, NaturalOrderWithoutRegardToCaseNumbersMoveWithNames) {
    TJobList jobs;
    // A list that was not read from a file has no indexes yet. Once set, they tell after the sort
    // which slot a name came from.
    for (int i = 1; i <= MaxJobsPerFolder; ++i)
        jobs[i].Index = i;
    jobs[4].Name = "Job 10";
    jobs[9].Name = "job 9";
    jobs[100].Name = "Job 100";
    jobs[7].Name = "Anchor";
    jobs[9999].Name = "Beam"; // the last slot sorts like any other
    SortJobList(jobs);
    const std::vector<std::pair<std::string, int>> named = NamedJobs(jobs);
    const std::vector<std::pair<std::string, int>> expected{
        {"Anchor", 7}, {"Beam", 9999}, {"job 9", 9}, {"Job 10", 4}, {"Job 100", 100}};
    EXPECT_EQ(named, expected);
    // Five names among 9,999 slots leave 9,994 empty ones, which fill the front, so the first name
    // lands in slot 9995.
    EXPECT_EQ(jobs[9995].Name, "Anchor"); // empty names sort first
}

// Names equal but for case keep the order the list's shell sort gives them (it is not
// stable): the gaps 9998, 4999, 2499 ... 1 put slot 2 before slot 1 and slot 5000 before 5001.
TEST(FolderListSort, NamesEqualButForCaseTakeTheShellSortsOrder) {
    TJobList jobs;
    for (int i = 1; i <= MaxJobsPerFolder; ++i)
        jobs[i].Index = i;
    jobs[1].Name = "Shop";
    jobs[2].Name = "SHOP";
    jobs[5000].Name = "Beam";
    jobs[5001].Name = "BEAM";
    // The pass with gap 9998 compares slots 1 and 9999 alone and sends "Shop" to the end. The pass
    // with gap 4999 then exchanges "SHOP" in slot 2 with "BEAM" in slot 5001. That puts "SHOP"
    // ahead of "Shop", which is how they come out. A stable sort in place of this one would break
    // the expected order.
    SortJobList(jobs);
    const std::vector<std::pair<std::string, int>> named = NamedJobs(jobs);
    const std::vector<std::pair<std::string, int>> expected{
        {"Beam", 5000}, {"BEAM", 5001}, {"SHOP", 2}, {"Shop", 1}};
    EXPECT_EQ(named, expected);
}

// The pickers take only the names: the named slots come out as the shell sort above
// leaves them, ties included.
TEST(FolderListSort, NamedSlotsFollowTheShellSortsOrder) {
    // The vector counts from 0 but the result holds slot numbers from 1: names[0] is slot 1 and
    // names[4999] is slot 5000, so these are the same four names in the same slots as above.
    std::vector<std::string> names(ListSlotCount);
    names[0] = "Shop";
    names[1] = "SHOP";
    names[4999] = "Beam";
    names[5000] = "BEAM";
    EXPECT_EQ(NamedSlotsInSortedOrder(names), (std::vector<int>{5000, 5001, 2, 1}));

    const std::vector<TFolderComboEntry> entries = FolderComboEntries(names);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "Beam");
    EXPECT_EQ(entries[0].FolderNumber, 5000);
    EXPECT_EQ(entries[2].Name, "SHOP");
    EXPECT_EQ(entries[2].FolderNumber, 2);
}

TEST_F(FolderListTest, ComboBoxListsSortedNamesAndSelectsTheFolder) {
    TFolderList folders;
    folders[3].Name = "Zinc";
    folders[8].Name = "alpha";
    TRecordFile file;
    ASSERT_EQ(WriteFolderListFile(file, folders, root, false, true), kFileOpened);

    QComboBox box;
    TFolderList read;
    // Folder and job go in as the present selection and may come back changed. Folder 3 is in the
    // list, so its entry is selected and the job stays at 5.
    int folder = 3;
    int job = 5;
    ASSERT_TRUE(LoadFolderListIntoComboBox(&box, root, read, folder, job));
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0).toStdString(), "alpha");
    // The selected object is the folder number stored with the entry, not its row: "Zinc" stands
    // in row 1 and gives 3.
    EXPECT_EQ(ComboBoxSelectedObject(&box), 3);
    EXPECT_EQ(job, 5);
    EXPECT_EQ(read[8].Name, "alpha"); // the caller's list stays in slot order

    // Folder 4 has no name. The box then shows its first entry, "alpha" with number 8, but folder
    // and job come back as 0, so the caller can tell that its own folder was not found.
    folder = 4;
    ASSERT_TRUE(LoadFolderListIntoComboBox(&box, root, read, folder, job));
    EXPECT_EQ(ComboBoxSelectedObject(&box), 8);
    EXPECT_EQ(folder, 0);
    EXPECT_EQ(job, 0);

    // The overload without a list argument reads the names for itself; order, stored numbers and
    // selection have to agree with the other one.
    QComboBox namesOnly;
    folder = 3;
    ASSERT_TRUE(LoadFolderListIntoComboBox(&namesOnly, root, folder, job));
    ASSERT_EQ(namesOnly.count(), 2);
    EXPECT_EQ(namesOnly.itemText(0).toStdString(), "alpha");
    EXPECT_EQ(namesOnly.itemData(0).toInt(), 8);
    EXPECT_EQ(ComboBoxSelectedObject(&namesOnly), 3);

    // With no entry selected there is no folder number to give, and this variant answers 0, which
    // no folder bears.
    box.setCurrentIndex(-1);
    EXPECT_EQ(ComboBoxSelectedObjectOrZero(&box), 0);

    std::filesystem::remove(FolderListFileName(root));
    // The load takes no prompt argument, so the scripted prompt has to be in place before the call
    // to catch its message.
    ScopedScriptedPrompt prompt;
    EXPECT_FALSE(LoadFolderListIntoComboBox(&box, root, read, folder, job));
    // A failed load also empties the box, so no entries of the earlier list can still be picked.
    EXPECT_EQ(box.count(), 0);
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(prompt->Texts(PromptKind::Error)[0].find("folders.txt"), std::string::npos);
}

// The search stays inside the list: the vector's spare room behind its last entry still
// holds a removed entry of the selected folder, which must not be taken for a match.
TEST(FolderComboSelection, FindsTheFolderOrFallsBackToTheFirstEntry) {
    // Folder 5 is found at index 1 and kept. Folder 7 was removed, so index 0 is selected and both
    // folder and job become 0. Folder 0 asks for nothing: it gets index 0 as well, but the job is
    // left alone.
    const struct {
        int Folder;
        int Expected;
        int FolderAfter;
    } rows[] = {{2, 0, 2}, {5, 1, 5}, {9, 2, 9}, {7, 0, 0}, {0, 0, 0}};
    for (const auto &row : rows) {
        std::vector<TFolderComboEntry> entries{{"A", 2}, {"B", 5}, {"C", 9}, {"D", 7}};
        entries.pop_back();
        int folder = row.Folder;
        int job = 4;
        EXPECT_EQ(FolderComboSelection(entries, folder, job), row.Expected) << row.Folder;
        EXPECT_EQ(folder, row.FolderAfter) << row.Folder;
        // The condition takes in the whole && expression, so the job is expected to be 0 in the
        // row for folder 7 and 4 in the others.
        EXPECT_EQ(job, row.FolderAfter == 0 && row.Folder != 0 ? 0 : 4) << row.Folder;
    }
    int folder = 3;
    int job = 1;
    // An empty list has no first entry to fall back on, so the answer is -1 and both numbers stay
    // as they were.
    EXPECT_EQ(FolderComboSelection({}, folder, job), -1);
    EXPECT_EQ(folder, 3);
    EXPECT_EQ(job, 1);
}

TEST_F(FolderListTest, ValidateSelectedFolderAndJob) {
    TFolderList folders;
    folders[2].Name = "Shop";
    folders[9999].Name = "Last";
    TRecordFile file;
    ASSERT_EQ(WriteFolderListFile(file, folders, root, false, true), kFileOpened);
    test::MakeFolderDirectory(root, 2);
    TJobList jobs;
    jobs[4].Name = "Mill";
    jobs[9999].Name = "Yard";
    ASSERT_EQ(WriteJobDirectoryFile(file, jobs, root, 2, false, true), kFileOpened);

    ScopedScriptedPrompt prompt;
    // These functions return true when the entry has vanished, so false is the good answer, and it
    // comes without a message.
    EXPECT_FALSE(ValidateSelectedFolder(root, "Shop", 2, *prompt));
    EXPECT_FALSE(ValidateSelectedJob(root, 2, "Mill", 4, *prompt));
    EXPECT_FALSE(ValidateSelectedFolder(root, "Last", 9999, *prompt));
    EXPECT_FALSE(ValidateSelectedJob(root, 2, "Yard", 9999, *prompt));
    EXPECT_TRUE(prompt->AllTexts().empty());
    // Numbers outside the lists name nothing that exists.
    for (const int number : {0, 10000}) {
        EXPECT_TRUE(ValidateSelectedFolder(root, "", number, *prompt)) << number;
        EXPECT_TRUE(ValidateSelectedJob(root, 2, "", number, *prompt)) << number;
    }
    // Two numbers, each tried as a folder and as a job, make four messages.
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 4u);
    // Cleared so that the comparison below sees the next two messages alone.
    prompt->records.clear();
    // The name is compared with regard to case, so "shop" does not match "Shop" in slot 2 and
    // counts as renamed. For the job it is the slot that is wrong: "Mill" is in 4, and 5 is empty.
    EXPECT_TRUE(ValidateSelectedFolder(root, "shop", 2, *prompt));
    EXPECT_TRUE(ValidateSelectedJob(root, 2, "Mill", 5, *prompt));
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        (std::vector<std::string>{"The selected folder no longer exists.\r\n\r\nIt is possible that another "
                                  "network user has renamed or deleted it.",
                                  "The selected job no longer exists.  It is possible that another network "
                                  "user has renamed or deleted it."}));
    // An unreadable list is not a vanished entry.
    EXPECT_FALSE(ValidateSelectedJob(root, 3, "Mill", 4, *prompt));
    // Folder 3 was never made, so its job list cannot be read. That does not show that the job is
    // gone, hence the false above; the message names the list file instead.
    EXPECT_NE(prompt->Texts(PromptKind::Error).back().find("Directry"), std::string::npos);
}

TEST(FolderMessages, MaximumFoldersAndJobInUse) {
    ScopedScriptedPrompt prompt;
    ShowMaximumFoldersMessage(*prompt);
    ShowJobInUseMessage(*prompt);
    // The two messages together sound one beep.
    EXPECT_EQ(prompt->BeepCount(), 1);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{
                  "The maximum number of folders\r\npermitted by Tarnwick\r\nhas already been "
                  "reached.\r\n\r\nPlease try again after deleting \r\none or more unnecessary "
                  "folders.",
                  "This Job could not be accessed.  It is probably being used by another "
                  "network user."}));
}

// ---------------------------------------------------------------------------------------
// Job locks

class JobLockTest : public FolderListTest {
protected:
    // Lock files lie in the folder's own directory, which has to exist before LockJob can create
    // one.
    void SetUp() override { test::MakeFolderDirectory(root, 1); }
    std::string LockName() const { return JobLockFileName(root, 1, 7); }
    // Tells the helper process to lock folder 1, job 7 under the same root, the job that LockName
    // names.
    QStringList LockArguments() const { return {"lock", QString::fromStdString(root), "1", "7"}; }
    // Runs parallel to the job slots: the entry with a slot's number holds the lock of the job in
    // that slot.
    TJobLockFiles lockFiles;
};

TEST_F(JobLockTest, HeldLockKeepsOtherProcessOutUntilUnlocked) {
    SecondUser other(LockArguments());
    ASSERT_EQ(other.ReadLine(), "locked");
    EXPECT_TRUE(JobIsLocked(root, 1, 7));
    // The lock covers one job; its neighbour in the same folder stays free.
    EXPECT_FALSE(JobIsLocked(root, 1, 8));

    ScopedScriptedPrompt prompt;
    TJobLockFile lock;
    // 18 attempts, with a pause between each two and none after the last.
    struct Display : TRetryWaitDisplay {
        int waits = 0;
        void WaitBegins() override { ++waits; }
        void WaitEnds() override {}
        void LetEventsThrough() override {}
    } display;
    // The pointer is to a local object, so it has to be taken back after the call, or later waits
    // would reach a display that no longer exists.
    SetRetryWaitDisplay(&display);
    EXPECT_FALSE(LockJob(root, 1, 7, lock, *prompt));
    SetRetryWaitDisplay(nullptr);
    EXPECT_EQ(display.waits, 17);
    EXPECT_FALSE(lock.IsHeld());
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    // rfind with start 0 can match at position 0 alone, so this checks how the message begins and
    // leaves the cause behind it open.
    EXPECT_EQ(prompt->Texts(PromptKind::Error)[0].rfind("Job could not be locked.\r\n\r\n", 0), 0u);

    other.Send("unlock");
    ASSERT_EQ(other.ReadLine(), "unlocked");
    EXPECT_TRUE(std::filesystem::exists(LockName())); // kept, never erased
    EXPECT_FALSE(JobIsLocked(root, 1, 7));
    EXPECT_TRUE(LockJob(root, 1, 7, lock, *prompt));
    EXPECT_TRUE(lock.IsHeld());

    // Now this process holds it, and the other one is kept out.
    SecondUser third(LockArguments());
    EXPECT_EQ(third.ReadLine(), "failed");

    // UnlockJob needs a slot with its folder number set, so one is filled in for the call. Both
    // numbers come back as 0, which marks the slot as empty.
    TFolderAndJobCombo slot;
    slot.Folder.Index = 1;
    slot.Job.Index = 7;
    UnlockJob(slot, lock);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(slot.Folder.Index, 0);
    EXPECT_EQ(slot.Job.Index, 0);
    EXPECT_TRUE(std::filesystem::exists(LockName()));
    // A network file system's client may let go of the refused open of the other workstation a
    // moment after it answered.
    bool locked = JobIsLocked(root, 1, 7);
    // Ends at the first look that finds the job free and gives up after 100 pauses of 50 ms, about
    // 5 seconds.
    for (int i = 0; locked && i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        locked = JobIsLocked(root, 1, 7);
    }
    EXPECT_FALSE(locked);
}

// A lock its holder frees while the last pause runs is taken by the last of the 18 attempts.
TEST_F(JobLockTest, ALockFreedDuringTheLastPauseIsTaken) {
    SecondUser other(LockArguments());
    ASSERT_EQ(other.ReadLine(), "locked");
    struct Display : TRetryWaitDisplay {
        SecondUser *holder = nullptr;
        int waits = 0;
        void WaitBegins() override {
            // 18 attempts have 17 pauses between them, so this is the last one. Waiting for the
            // helper's answer inside the pause makes sure that the lock is free when the 18th
            // attempt runs.
            if (++waits == 17) {
                holder->Send("unlock");
                EXPECT_EQ(holder->ReadLine(), "unlocked");
            }
        }
        void WaitEnds() override {}
        void LetEventsThrough() override {}
    } display;
    display.holder = &other;
    SetRetryWaitDisplay(&display);
    ScopedScriptedPrompt prompt;
    TJobLockFile lock;
    const bool locked = LockJob(root, 1, 7, lock, *prompt);
    SetRetryWaitDisplay(nullptr);
    EXPECT_TRUE(locked);
    EXPECT_EQ(display.waits, 17);
    // The 17 refusals before the success leave no message.
    EXPECT_TRUE(prompt->AllTexts().empty());
    TFolderAndJobCombo slot;
    slot.Folder.Index = 1;
    slot.Job.Index = 7;
    UnlockJob(slot, lock);
}

TEST_F(JobLockTest, LockOfAHolderThatDiedIsFreeAndTakenOver) {
    {
        SecondUser other(LockArguments());
        ASSERT_EQ(other.ReadLine(), "locked");
        // Killed, the helper never gets to unlock. Its file stays behind, but the lock itself ends
        // with the process, which is why the file's presence says nothing about the job being in
        // use.
        other.Kill();
    }
    EXPECT_TRUE(std::filesystem::exists(LockName()));
    EXPECT_FALSE(JobIsLocked(root, 1, 7));
    TJobLockFile lock;
    EXPECT_TRUE(LockJob(root, 1, 7, lock, CurrentPrompt()));
    EXPECT_TRUE(lock.HoldsNamedFile());
}

TEST_F(JobLockTest, UnlockNeverDeletesAFileThatIsNotTheHolders) {
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 7, lock, CurrentPrompt()));
    // The name comes to bear another file while the lock is held.
    std::filesystem::rename(LockName(), LockName() + ".old");
    WriteAllBytes(LockName(), "other");
    // The lock is still on the renamed file, while the name now belongs to the new one.
    // HoldsNamedFile asks about the name, so it has to answer no.
    EXPECT_FALSE(lock.HoldsNamedFile());
    TFolderAndJobCombo slot;
    slot.Folder.Index = 1;
    slot.Job.Index = 7;
    UnlockJob(slot, lock);
    EXPECT_EQ(ReadAllBytes(LockName()), "other");
    EXPECT_FALSE(lock.IsHeld());
}

// Lock files stay for good on a tree that several users share: whoever made one, every
// other user can take it.
TEST_F(JobLockTest, KeptLockFilesCanBeTakenByEveryUser) {
    // This mask would cut a new file's mode from 0666 to 0644, and other users could then not open
    // it for writing. The lock files must come out as 0666 all the same. The mask applies to the
    // whole process, so the old one is put back before the checks.
    const mode_t previous = ::umask(022);
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 7, lock, CurrentPrompt()));
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    // The read finds no list but has made the list's lock file on the way, whose mode is checked
    // below as well.
    EXPECT_EQ(ReadJobDirectoryFile(file, root, 1, jobs, used, free, false), kFileNotFound); // no list yet
    ::umask(previous);
    EXPECT_EQ(std::filesystem::status(LockName()).permissions(), std::filesystem::perms(0666));
    EXPECT_EQ(std::filesystem::status(JobDirectoryFileName(root, 1) + ".Lck").permissions(),
              std::filesystem::perms(0666));
}

TEST_F(JobLockTest, UnlockOfAnEmptySlotTouchesNothing) {
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 7, lock, CurrentPrompt()));
    TFolderAndJobCombo slot;
    // The folder number stays 0, and that alone makes the slot count as empty although a job
    // number is set. UnlockJob then leaves the lock, its file and the slot untouched.
    slot.Job.Index = 7;
    UnlockJob(slot, lock);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(std::filesystem::exists(LockName()));
    EXPECT_EQ(slot.Job.Index, 7);
}

// A file server that is away is waited for with the attempts of every file operation;
// what no wait can mend is said at once, in plain words.
TEST_F(JobLockTest, AServerAwayIsWaitedForAndWhatNoWaitMendsIsSaidAtOnce) {
    const std::string lost =
        "The connection to the file server that holds this file was lost. Wait until the "
        "server is back on the network, then try again.";
    // failures is how many opens fail with code before they go through, and pauses is how many
    // waits that should cost. With 5 failures the sixth attempt succeeds after 5 pauses; with 18
    // no attempt is left, and 17 pauses lie between them. EACCES and EROFS end the attempts at the
    // first failure.
    struct Case {
        int folder, code, failures;
        bool locked;
        int pauses;
        std::string words; // empty: no message
    } cases[] = {
        {1, ENOTCONN, 5, true, 5, ""},
        {1, ENOTCONN, 18, false, 17, lost},
        {1, EACCES, 1, false, 0, "You are not allowed to use this file or its folder."},
        {1, EROFS, 1, false, 0,
         "The disk that holds this file can only be read: nothing can be written to it."},
        // A missing name may be a network client's stale cache: only a local disk answers at once.
        {2, 0, 0, false, OnNetworkFileSystem(root) ? 16 : 0,
         "The file, or the folder that should hold it, does not exist."},
    };
    for (const Case &c : cases) {
        ScopedScriptedPrompt prompt;
        test::PauseCounter policy;
        // Just the opening of files is made to fail. The row for folder 2 injects nothing: its
        // directory was never made, so the open fails by itself.
        policy.Fail(c.code, c.failures, {FileCall::Open});
        TJobLockFile lock;
        EXPECT_EQ(LockJob(root, c.folder, 7, lock, *prompt, policy), c.locked) << c.code;
        EXPECT_EQ(lock.IsHeld(), c.locked);
        // Short and long pauses are added up because the number of attempts is tested, not the
        // length of the waits.
        EXPECT_EQ(policy.shortPauses + policy.longPauses, c.pauses) << c.code;
        if (c.words.empty()) {
            EXPECT_TRUE(prompt->AllTexts().empty());
        } else {
            ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
            EXPECT_EQ(prompt->Texts(PromptKind::Error)[0], "Job could not be locked.\r\n\r\n" + c.words +
                                                               "\r\n" + JobLockFileName(root, c.folder, 7));
        }
        // Frees job 7 for the next case; where the lock was refused there is nothing to let go.
        TFolderAndJobCombo slot;
        slot.Folder.Index = 1;
        slot.Job.Index = 7;
        UnlockJob(slot, lock);
    }
}

// A lost lock is never written through: while another user holds the job the rewrite is
// refused with nothing written; once the job is free the lock is taken again.
TEST_F(JobLockTest, ALostLockRefusesTheWriteWhileAnotherHoldsTheJobAndIsTakenAgainWhenFree) {
    const std::string folder = DataFolderPath(root, 1);
    const std::string itemFile = folder + "/Ww_0007";
    WriteAllBytes(itemFile, "old");
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 7, lock, CurrentPrompt()));
    EXPECT_TRUE(lock.HoldsNamedFile());
    // Started while the lock still holds, so that the loss falls between preparing the new bytes
    // and Commit. The unique_ptr lets the transaction be destroyed before the directory is listed.
    auto started = std::make_unique<TJobFileTransaction>(folder, "_0007");
    started->ReplaceWithBytes(itemFile, "new");

    // Drops the lock behind the holder's back; the result 1 shows that there was a lock to lose.
    ASSERT_EQ(ForgetLocksOf(LockName()), 1);
    // This process still counts its own hold; what the file system forgot shows as the
    // other user's lock.
    EXPECT_TRUE(JobIsLocked(root, 1, 7));
    SecondUser other(LockArguments());
    ASSERT_EQ(other.ReadLine(), "locked");
    EXPECT_FALSE(lock.HoldsNamedFile());
    // Commit looks at the lock again and does not rely on the check made at the start, so a loss
    // in between is noticed before the item file changes.
    EXPECT_EQ(test::MessageOf([&] { started->Commit(); }), LostJobLockMessage());
    // Destroying a transaction that was not committed clears away what it had prepared. The
    // listing below proves it: the lock file and the old items are all that is left.
    started.reset();
    EXPECT_EQ(test::MessageOf([&] { TJobFileTransaction refused(folder, "_0007"); }), LostJobLockMessage());
    EXPECT_EQ(ReadAllBytes(itemFile), "old");
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Job_0007.Lck", "Ww_0007"}));

    other.Send("unlock");
    ASSERT_EQ(other.ReadLine(), "unlocked");
    {
        // The constructor finds the job free and takes the lost lock again without a call to
        // LockJob. That is why the third helper below is kept out.
        TJobFileTransaction save(folder, "_0007");
        save.ReplaceWithBytes(itemFile, "new");
        save.Commit();
    }
    EXPECT_EQ(ReadAllBytes(itemFile), "new");
    EXPECT_TRUE(JobIsLocked(root, 1, 7));
    SecondUser third(LockArguments());
    EXPECT_EQ(third.ReadLine(), "failed");

    // Asked whether it holds the job, the holder takes a dropped lock again too.
    ASSERT_EQ(ForgetLocksOf(LockName()), 1);
    EXPECT_TRUE(lock.HoldsNamedFile());
    EXPECT_TRUE(JobIsLocked(root, 1, 7));
}

// A check costs no pause while the lock holds; another holder is looked at three times
// (an open that only tests for a holder keeps its lock for a moment) before the refusal.
TEST_F(JobLockTest, TheLockCheckPausesOnlyWhileAnotherSeemsToHoldTheJob) {
    const std::string folder = DataFolderPath(root, 1);
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 7, lock, CurrentPrompt()));
    test::PauseCounter held;
    CheckJobLockBeforeWrite(folder, "_0007", held);
    EXPECT_EQ(held.shortPauses + held.longPauses, 0);

    ASSERT_EQ(ForgetLocksOf(LockName()), 1);
    SecondUser other(LockArguments());
    ASSERT_EQ(other.ReadLine(), "locked");
    test::PauseCounter lost;
    EXPECT_EQ(test::MessageOf([&] { CheckJobLockBeforeWrite(folder, "_0007", lost); }), LostJobLockMessage());
    // Three looks have two pauses between them, both short, so a refused save waits far less than
    // a refused LockJob with its 17.
    EXPECT_EQ(lost.shortPauses, 2);
    EXPECT_EQ(lost.longPauses, 0);
}

// A lock file that came to be replaced under its name: the job is whoever holds the file
// that bears the name now.
TEST_F(JobLockTest, AReplacedLockFileIsTakenWhenFreeAndRefusesTheWriteWhenHeld) {
    const std::string folder = DataFolderPath(root, 1);
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 7, lock, CurrentPrompt()));
    // The rename leaves this process with a lock on the old file, and nobody holds the new, empty
    // one. A helper can therefore take the job although this lock was never given up.
    std::filesystem::rename(LockName(), LockName() + ".old");
    WriteAllBytes(LockName(), "");
    {
        SecondUser other(LockArguments());
        ASSERT_EQ(other.ReadLine(), "locked");
        EXPECT_EQ(test::MessageOf([&] { TJobFileTransaction refused(folder, "_0007"); }),
                  LostJobLockMessage());
        other.Send("unlock");
        ASSERT_EQ(other.ReadLine(), "unlocked");
    }
    // With the helper gone, the constructor takes a lock on the file that now bears the name, and
    // the job counts as locked again afterwards.
    TJobFileTransaction save(folder, "_0007");
    save.ReplaceWithBytes(folder + "/Ww_0007", "new");
    save.Commit();
    EXPECT_EQ(ReadAllBytes(folder + "/Ww_0007"), "new");
    EXPECT_TRUE(JobIsLocked(root, 1, 7));
}

// A job file written or deleted outside a transaction (a nest result, a settings file) is
// checked at its rename or deletion as the save is: refused with nothing changed while
// another user holds the job, and written once the lock is free again. Other jobs' files
// are left to their own locks.
TEST_F(JobLockTest, AJobFileChangedOutsideATransactionIsRefusedWhileAnotherHoldsTheLostJob) {
    const std::string folder = DataFolderPath(root, 1);
    const std::string length = LengthNestResultFileName(root, 1, 7);
    const std::string plates = PlateNestResultFileName(root, 1, 7);
    const std::string sequence = SequenceFileName(root, 1, 7);
    // Old contents that differ from "new" tell a refused write from one that went through, and a
    // deletion that slipped past the check would show as a missing file.
    WriteAllBytes(length, "old length");
    WriteAllBytes(plates, "old plates");
    WriteAllBytes(sequence, "A1  \r\n");
    WriteAllBytes(folder + "/Ww_0007", "old items");
    WriteAllBytes(folder + "/WwS_0007", "old sorted");
    WriteAllBytes(SequenceFileName(root, 1, 8), "B2  \r\n");
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 7, lock, CurrentPrompt()));
    ASSERT_EQ(ForgetLocksOf(LockName()), 1);
    SecondUser other(LockArguments());
    ASSERT_EQ(other.ReadLine(), "locked");
    // A job number with a 9 in it, lost the same way.
    TJobLockFile lockOf19;
    // Job 19 has a lock file and a helper of its own, so its refusal cannot come from the lost
    // lock of job 7.
    ASSERT_TRUE(LockJob(root, 1, 19, lockOf19, CurrentPrompt()));
    ASSERT_EQ(ForgetLocksOf(JobLockFileName(root, 1, 19)), 1);
    SecondUser otherOf19({"lock", QString::fromStdString(root), "1", "19"});
    ASSERT_EQ(otherOf19.ReadLine(), "locked");

    // Makes a change that writes "new" and ends with the given commit call, so that the other ways
    // to finish a save can be tried like SafeSaveBytes. The inner lambda copies name and commit
    // because it runs later, when the arguments are gone.
    const auto saveAndCommit = [](const std::string &name, auto commit) {
        return [name, commit] {
            TSafeSaveFile save(name);
            SafeBlockWrite(save.Create(1), "new", 3);
            commit(save);
        };
    };
    // Pairs a change with the message it must throw; "(no exception)" means that it went through.
    // The last four rows resemble job 7's files but are not held back: another job's number, a
    // longer number, more text behind the number, and a fitting name outside the job's folder. A
    // check that merely searched the name for "_0007" would refuse three of them wrongly.
    const struct {
        const char *name;
        std::function<void()> change;
        std::string message;
    } cases[] = {
        {"length result", [&] { SafeSaveBytes(length, "new"); }, LostJobLockMessage()},
        {"plate result", [&] { SafeSaveBytes(plates, "new"); }, LostJobLockMessage()},
        {"job 19's result", [&] { SafeSaveBytes(LengthNestResultFileName(root, 1, 19), "new"); },
         LostJobLockMessage()},
        {"the suffix after a second underscore", [&] { SafeSaveBytes(folder + "/Ww__0007", "new"); },
         LostJobLockMessage()},
        {"results deleted", [&] { DeleteNestingResultFiles(root, 1, 7); }, LostJobLockMessage()},
        {"item files deleted", [&] { DeleteItemFiles(root, 1, 7); }, LostJobLockMessage()},
        {"sorted copies deleted", [&] { DeleteSortedTypeFiles(root, 1, 7); }, LostJobLockMessage()},
        {"settings deleted", [&] { DeleteJobSettingsFiles(root, 1, 7); }, LostJobLockMessage()},
        {"settings copied in", [&] { CopyJobSettingsFiles(root, 1, 8, 1, 7); }, LostJobLockMessage()},
        {"blank sequence deletes its file", [&] { WriteDefaultSequence(root, 1, 7, ""); },
         LostJobLockMessage()},
        {"new file if absent",
         saveAndCommit(FunctionKeysFileName(root, 1, 7), [](TSafeSaveFile &s) { s.CommitIfAbsent(); }),
         LostJobLockMessage()},
        {"file handed on",
         saveAndCommit(GradesFileName(root, 1, 7), [](TSafeSaveFile &s) { s.CommitAndHold(); }),
         LostJobLockMessage()},
        {"another job", [&] { SafeSaveBytes(folder + "/Ww_0008", "new"); }, "(no exception)"},
        {"a longer number", [&] { SafeSaveBytes(folder + "/Ww_00070", "new"); }, "(no exception)"},
        {"a name going on after the number", [&] { SafeSaveBytes(folder + "/Ww_0007x", "new"); },
         "(no exception)"},
        {"the same name in another folder", [&] { SafeSaveBytes(root + "/Linnest_0007", "new"); },
         "(no exception)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(test::MessageOf(c.change), c.message) << c.name;
    EXPECT_EQ(ReadAllBytes(length), "old length");
    EXPECT_EQ(ReadAllBytes(plates), "old plates");
    EXPECT_EQ(ReadAllBytes(sequence), "A1  \r\n");
    EXPECT_EQ(ReadAllBytes(folder + "/Ww_0007"), "old items");
    EXPECT_EQ(ReadAllBytes(folder + "/WwS_0007"), "old sorted");
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Shows exactly what got through: Ww_0008, Ww_00070 and Ww_0007x are new, while refused files
    // such as Ww__0007 are absent and no temporary file is left.
    EXPECT_EQ(names, (std::vector<std::string>{"Job_0007.Lck", "Job_0019.Lck", "Linnest_0007", "Plates_0007.Nst",
                                               "Sequence._0007", "Sequence._0008", "WwS_0007", "Ww_0007",
                                               "Ww_00070", "Ww_0007x", "Ww_0008"}));

    other.Send("unlock");
    ASSERT_EQ(other.ReadLine(), "unlocked");
    // No LockJob comes first: the write takes the freed lock again by itself, and the deletions
    // after it find it held.
    SafeSaveBytes(length, "new");
    DeleteNestingResultFiles(root, 1, 7);
    EXPECT_FALSE(std::filesystem::exists(length));
    EXPECT_FALSE(std::filesystem::exists(plates));
    EXPECT_TRUE(JobIsLocked(root, 1, 7));
}

// ---------------------------------------------------------------------------------------
// Notices after a job received a result

namespace {

// Fills a slot as if folder and job had been picked from the lists. The suffix is derived from the
// job number so that the two agree; WorkingDirectory is not set.
TFolderAndJobCombo Combo(int folder, const std::string &folderName, int job, const std::string &jobName) {
    TFolderAndJobCombo combo;
    combo.Folder.Index = folder;
    combo.Folder.Name = folderName;
    combo.Job.Index = job;
    combo.Job.Name = jobName;
    combo.Job.FilenameSuffix = JobNumberSuffix(job);
    return combo;
}

} // namespace

TEST(ReceivingJobNotice, TextsByKindAndFolders) {
    const TFolderAndJobCombo a = Combo(1, "Shop", 1, "A");
    // Both jobs are in folder 1, so the text names the jobs alone. In the next case the folders
    // differ, and each job is named together with its folder.
    EXPECT_EQ(
        ReceivingJobNoticeText(TReceivingJobKind::CopiedJob, a, Combo(1, "Shop", 2, "B")),
        "Job \"A\" has been copied to Job \"B\".\r\n\r\nThe act of copying a job to a new one does not "
        "automatically open the copy.  Would you like to close the currently-open job, and open job \"B\"?  "
        "Click Yes to do so, or click No if you want Job \"A\" to remain open.");
    EXPECT_EQ(
        ReceivingJobNoticeText(TReceivingJobKind::ExtractedSequences, a, Combo(2, "Yard", 2, "B")),
        "Items containing selected sequences in Job \"A\" in Folder \"Shop\" have been copied to Job \"B\" "
        "in "
        "Folder \"Yard\".\r\n\r\nThe act of extracting sequences to a new job does not automatically open "
        "the "
        "job that received those sequences.  Would you like to close the currently-open job, and open job "
        "\"B\" in Folder \"Yard\"?  Click Yes to do so, or click No if you want Job \"A\" in Folder \"Shop\" "
        "to remain open.");
    // Just the opening is compared here, up to the word "Would", since that is where a buy list is
    // worded differently.
    EXPECT_EQ(ReceivingJobNoticeText(TReceivingJobKind::BuyList, a, Combo(1, "Shop", 3, "Buy"))
                  .rfind("A buy list of the gross material required for Job \"A\" has been sent to Job "
                         "\"Buy\".\r\n\r\n"
                         "The act of building a buy list does not automatically open the buy list.  Would",
                         0),
              0u);
}

TEST_F(JobLockTest, OfferToOpenReceivingJobMovesTheLockedJobToSlotOne) {
    // Slot 1 holds the open job and slot 2 the one that received the result. A job and its lock
    // file have to change slots together, or a later unlock would free the wrong job.
    TJobSlots slots;
    slots[1] = Combo(1, "Shop", 1, "A");
    slots[2] = Combo(1, "Shop", 2, "B");
    ASSERT_TRUE(LockJob(root, 1, 1, lockFiles[1], CurrentPrompt()));
    ASSERT_TRUE(LockJob(root, 1, 2, lockFiles[2], CurrentPrompt()));

    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Yes};
    std::string title;
    EXPECT_TRUE(OfferToOpenCopiedJob(
        root, slots, lockFiles, [&](const std::string &t) { title = t; }, *prompt));
    EXPECT_EQ(
        prompt->Texts(PromptKind::ConfirmYesNo),
        std::vector<std::string>{
            "Job \"A\" has been copied to Job \"B\".\r\n\r\nThe act of copying a job to a new one "
            "does not automatically open the copy.  Would you like to close the currently-open job, and "
            "open job \"B\"?  Click Yes to do so, or click No if you want Job \"A\" to remain open."});
    EXPECT_EQ(title, "Tarnwick   <B>");
    EXPECT_EQ(slots[1].Job.Index, 2);
    EXPECT_EQ(slots[1].Job.Name, "B");
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_FALSE(JobIsLocked(root, 1, 1));
    // The lock went along with the job: the object for slot 1 now bears job 2's file name, and the
    // one for slot 2 holds nothing.
    EXPECT_TRUE(lockFiles[1].HoldsNamedFile());
    EXPECT_EQ(lockFiles[1].Name(), JobLockFileName(root, 1, 2));
    EXPECT_FALSE(lockFiles[2].IsHeld());

    // No: the receiving job is released and the open job stays.
    slots[2] = Combo(1, "Shop", 3, "C");
    ASSERT_TRUE(LockJob(root, 1, 3, lockFiles[2], *prompt));
    prompt->answers = {PromptAnswer::No};
    // The question here is about a buy list, and the answer No has to undo slot 2 in full: its
    // number is cleared and job 3 is free for other users.
    EXPECT_FALSE(OfferToOpenBuyListJob(root, slots, lockFiles, nullptr, *prompt));
    EXPECT_EQ(slots[1].Job.Index, 2);
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_FALSE(JobIsLocked(root, 1, 3));

    // A receiving job that came without its lock is locked as it moves to slot 1, whatever
    // the third slot holds.
    slots[2] = Combo(1, "Shop", 4, "D");
    slots[3] = Combo(1, "Shop", 5, "E");
    // Job 5 in slot 3 is a bystander whose lock must be neither moved nor released; its name is
    // checked afterwards.
    ASSERT_TRUE(LockJob(root, 1, 5, lockFiles[3], *prompt));
    prompt->answers = {PromptAnswer::Yes};
    // No title function is given although the answer is Yes, so the change of job has to work
    // without one.
    EXPECT_TRUE(OfferToOpenJobWithExtractedSequences(root, slots, lockFiles, nullptr, *prompt));
    EXPECT_EQ(slots[1].Job.Index, 4);
    EXPECT_FALSE(JobIsLocked(root, 1, 2));
    EXPECT_TRUE(lockFiles[1].HoldsNamedFile());
    EXPECT_EQ(lockFiles[1].Name(), JobLockFileName(root, 1, 4));
    EXPECT_EQ(lockFiles[3].Name(), JobLockFileName(root, 1, 5));
    UnlockJob(slots[3], lockFiles[3]);
    slots[3] = TFolderAndJobCombo{};

    UnlockJob(slots[1], lockFiles[1]);
    EXPECT_FALSE(JobIsLocked(root, 1, 2));
    slots[1] = TFolderAndJobCombo{};
    slots[2] = TFolderAndJobCombo{};
}

namespace {

// The id of a process that has ended.
long EndedProcessId() {
    // The child ends at once through _exit, which skips the exit handlers it inherited from the
    // parent. waitpid then collects it: until that happens an ended child still counts as an
    // existing process, and its id would look like that of a writer at work.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// A writer of either list removes what killed writers of that list left beside it, and
// nothing of a writer that may still be at work.
TEST_F(FolderListTest, ListWritersRemoveOnlyTheTemporariesOfWritersThatAreGone) {
    test::MakeFolderDirectory(root, 1);
    ASSERT_EQ(CreateDirectoryFile(root, 1), kFileOpened);
    TFolderList folders;
    TRecordFile folderFile;
    ASSERT_EQ(WriteFolderListFile(folderFile, folders, root, false, true), kFileOpened);
    const std::string ended = std::to_string(EndedProcessId());
    // The parent process serves as a writer that is still running and is not this process.
    const std::string running = std::to_string(::getppid());
    const std::string mine = std::to_string(::getpid());
    // Both lists go through the same cases, because a writer clears away the leftovers of its own
    // list alone.
    const std::vector<std::string> lists = {JobDirectoryFileName(root, 1), FolderListFileName(root)};
    for (const std::string &list : lists) {
        const std::filesystem::path folder = std::filesystem::path(list).parent_path();
        const std::string name = std::filesystem::path(list).filename().string();
        struct Case {
            std::string file;
            int minutesOld;
            bool removed;
        };
        // A temporary is named by a dot, the list's name, a process id, a hyphen, a number and
        // ".tmp". It is removed if its process has ended, if it bears this process's id but is not
        // in use, or if it has lain untouched for an hour; 61 minutes is just past that limit.
        // Names that do not fit the pattern exactly stay, however alike they look.
        const std::vector<Case> cases = {
            {"." + name + "." + ended + "-0.tmp", 0, true},    // its writer has ended
            {"." + name + "." + mine + "-9999.tmp", 0, true},  // this process writes nothing under it
            {"." + name + "." + running + "-3.tmp", 0, false}, // its writer may be at work
            {"." + name + "." + running + "-4.tmp", 61, true}, // an hour untouched: a process id used again
            {"." + name + "x." + ended + "-0.tmp", 0, false},  // another file's
            {"." + name + "." + ended + ".tmp", 0, false},     // not a temporary name
            {name + ".bak", 0, false},
        };
        for (const Case &c : cases) {
            // Written first and dated back afterwards, since the write itself would set the time
            // to now.
            WriteAllBytes(folder / c.file, "left");
            std::filesystem::last_write_time(folder / c.file, std::filesystem::file_time_type::clock::now() -
                                                                  std::chrono::minutes(c.minutesOld));
        }
        // One that this process is writing right now.
        const std::string live = NewTemporaryNameFor(list);
        // The name came from NewTemporaryNameFor and counts as in use until ReleaseTemporaryName.
        // That is what sets it apart from the "-9999" case, which bears the same process id and is
        // removed.
        WriteAllBytes(live, "being written");

        TRecordFile file;
        if (list == lists[0]) {
            TJobList jobs;
            jobs[2].Name = "Kept";
            ASSERT_EQ(WriteJobDirectoryFile(file, jobs, root, 1, false, true), kFileOpened);
            // Slot 1 gives the first terminator. The first of the 9,998 bytes behind "Kept" ends
            // that name, and the other 9,997 are free slots.
            EXPECT_EQ(ReadAllBytes(list), kFF + "Kept" + FreeSlots(9998));
        } else {
            folders[1].Name = "Shop";
            ASSERT_EQ(WriteFolderListFile(file, folders, root, false, true), kFileOpened);
            EXPECT_EQ(ReadAllBytes(list), "Shop" + FreeSlots(9999));
        }
        for (const Case &c : cases)
            EXPECT_EQ(std::filesystem::exists(folder / c.file), !c.removed) << c.file;
        EXPECT_TRUE(std::filesystem::exists(live));
        ReleaseTemporaryName(live);
    }
}
