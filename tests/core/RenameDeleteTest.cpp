// Renaming and deleting folders and jobs: refusals, duplicates, questions and what is
// written or deleted.
#include "core/RenameDelete.h"

#include "core/JobFileSets.h"
#include "core/JobMaintenanceTestData.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace twk;
using namespace twk::test;

namespace {

// Checks the wording of refusals and questions, then runs rename and delete against a real data
// tree in a temporary directory. The fixture writes the tree and supplies its root, the job slots
// and a scripted prompt; the tests judge the returned value, the prompt's recorded texts and what
// is left on disk. SetUp names no slot, so a test that needs an open job names slot 1 first.
// Parsed lists count from 0, so folder or job n sits at index n - 1. The inode tells an untouched
// file from one replaced by identical bytes.
ino_t Inode(const std::string &name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_ino;
}

// Pins both sides of the length limit: 40 characters pass, which an empty refusal text stands for,
// and 41 are refused. The byte FF is refused for folders and jobs alike because it ends a slot in
// the list files.
TEST(RenameDeleteTexts, NameRefusals) {
    const std::string forty(40, 'N');
    const struct {
        std::string name;
        bool folder;
        std::string refusal;
    } cases[] = {
        {"", true, "A blank folder name is not acceptable."},
        {"", false, "A blank job name is not acceptable."},
        {forty + "N", true, "This name exceeds the maximum of 40 characters."},
        {forty + "N", false, "This name exceeds the maximum of 40 characters."},
        {forty, true, ""},
        {"Bay \xFF", true, NameHoldsSlotTerminatorMessage(true)},
        {"Job \xFF", false, NameHoldsSlotTerminatorMessage(false)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NewNameRefusal(c.name, c.folder), c.refusal) << c.name;
    EXPECT_TRUE(NamesMatchIgnoringLetterCase("Shop a", "SHOP A"));
    EXPECT_FALSE(NamesMatchIgnoringLetterCase("caf\xe9", "CAF\xc9")); // a..z only
}

// The wording depends on the count: 1 uses the singular, 2 puts the number in parentheses and says
// "both", and 7 stands for the larger counts with a bare number and "all". The double spaces and
// CR LF pairs are part of the compared text.
TEST(RenameDeleteTexts, DeleteFolderQuestions) {
    EXPECT_EQ(DeleteFolderFirstQuestion(1),
              "This folder contains a job.  If you delete the folder, that job will be "
              "deleted.\r\n\r\nDo you want to proceed with deleting the folder?");
    EXPECT_EQ(DeleteFolderFirstQuestion(2),
              "This folder contains (2) jobs.  If you delete the folder, both of those "
              "jobs will be deleted.\r\n\r\nDo you want to proceed with deleting the "
              "folder?");
    EXPECT_EQ(DeleteFolderFirstQuestion(7),
              "This folder contains 7 jobs.  If you delete the folder, all of those "
              "jobs will be deleted.\r\n\r\nDo you want to proceed with deleting the "
              "folder?");
    EXPECT_EQ(DeleteFolderSecondQuestion(1),
              "Are you absolutely sure you want to delete this folder and the job that it contains?");
    EXPECT_EQ(DeleteFolderSecondQuestion(2),
              "Are you absolutely sure you want to delete this folder and the 2 jobs it contains?");
    EXPECT_EQ(DeleteJobQuestion("BRIDGE 1"),
              "The job BRIDGE 1 is about to be deleted.\r\n\r\nAre you sure you want to delete it?");
}

// The members are built in declaration order, so dir has to stay above root, which is taken from
// it.
class RenameDeleteTest : public ::testing::Test {
protected:
    // Folders 1, 12 and 53 get two jobs apiece: job 1 with one line of type 1, job 2 with one line
    // of type 10, so a test can tell whose item file is gone. Folders 12 and 53 lie on either side
    // of the limit of 52 that decides what a delete leaves behind. Folder 54 has a job list
    // without jobs, and 9 is the reserved folder.
    void SetUp() override {
        WriteFolders(root,
                     {{1, "Shop"}, {9, "Inventory / Prices"}, {12, "Yard"}, {53, "Annex"}, {54, "Empty"}});
        for (int folder : {1, 12, 53}) {
            WriteJobs(root, folder, {{1, "ONE"}, {2, "TWO"}});
            WriteJobLines(root, folder, 1, {Line(1, "A1")});
            WriteJobLines(root, folder, 2, {Line(10, "P1")});
        }
        WriteJobs(root, 54, {});
    }
    // Runs before the members are destroyed, so the slots and lock files are cleared while the
    // temporary directory still exists.
    void TearDown() override { ClearSlots(slots, lockFiles); }
    TJobLockFiles lockFiles;

    std::string FolderList() const { return FolderListFileName(root); }
    std::string Directory(int folder) const { return JobDirectoryFileName(root, folder); }

    TempDir dir;
    // The test's own job slots (1 the open job).
    TJobSlots slots;
    std::string root = dir.str();
    ScopedScriptedPrompt prompt;
};

TEST_F(RenameDeleteTest, RenameFolderRefusalsWriteNothing) {
    // The bytes alone would not show a rewrite with the same content, so the inode is kept too:
    // replacing the file by renaming another over it would change it.
    const std::string before = ReadAllBytes(FolderList());
    const ino_t inode = Inode(FolderList());
    EXPECT_EQ(RenameFolder(root, slots[1], 1, "Shop", std::string(41, 'x'), *prompt), TListChange::Refused);
    EXPECT_EQ(RenameFolder(root, slots[1], 9, "Inventory / Prices", "Stock", *prompt), TListChange::Refused);
    // "yard" clashes with folder 12, "Yard", since duplicates are found without regard to letter
    // case.
    EXPECT_EQ(RenameFolder(root, slots[1], 1, "Shop", "yard", *prompt), TListChange::Refused);
    EXPECT_EQ(RenameFolder(root, slots[1], 1, "Shop", "Shop", *prompt), TListChange::Unchanged);
    // The blanks around the new name are dropped before it is compared with the old one, so this
    // counts as no change.
    EXPECT_EQ(RenameFolder(root, slots[1], 1, "Shop", "  Shop  ", *prompt), TListChange::Unchanged);
    EXPECT_EQ(RenameFolder(root, slots[1], 1, "Shop", "Shop \xFF", *prompt), TListChange::Refused);
    // Four texts for six calls: the two Unchanged results say nothing, and the others appear in
    // the order of the calls.
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{
                  "This name exceeds the maximum of 40 characters.",
                  "Sorry...Inventory / Prices is a reserved folder that cannot be renamed.",
                  "This name is already assigned to another folder.", NameHoldsSlotTerminatorMessage(true)}));
    EXPECT_EQ(ReadAllBytes(FolderList()), before);
    EXPECT_EQ(Inode(FolderList()), inode);
}

TEST_F(RenameDeleteTest, RenameFolderWritesAndFollowsTheOpenJob) {
    NameSlot(slots, 1, 1, "Shop", 1, "ONE");
    // The name passed is 42 characters long with its two outer blanks. It is accepted because
    // trimming comes before the length check, which then sees 40.
    EXPECT_EQ(RenameFolder(root, slots[1], 1, "Shop", " " + std::string(40, 'S') + " ", *prompt),
              TListChange::Changed);
    EXPECT_EQ(ParseListFileBytes(ReadAllBytes(FolderList()))[0], std::string(40, 'S'));
    // The slot held folder 1 as its open job's folder, so the name in memory has to follow the one
    // on disk.
    EXPECT_EQ(slots[1].Folder.Name, std::string(40, 'S'));
    // Only the case changes: the folder's own slot is not compared.
    EXPECT_EQ(RenameFolder(root, slots[1], 12, "Yard", "YARD", *prompt), TListChange::Changed);
    // The list no longer holds the name shown.
    EXPECT_EQ(RenameFolder(root, slots[1], 12, "Yard", "Lot", *prompt), TListChange::Refused);
    // The text at index 0 is the last call's, which also shows that the two successful renames
    // raised no error. The list holds "YARD" by then, so the old name "Yard" is compared with its
    // letter case.
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).at(0).starts_with("The selected folder no longer exists."));
}

TEST_F(RenameDeleteTest, RenameJobCasesAndOpenJob) {
    const std::string before = ReadAllBytes(Directory(1));
    // Job 2 is "TWO", so "two" is a duplicate within the folder even though the letter case
    // differs.
    EXPECT_EQ(RenameJob(root, slots[1], 1, "Shop", 1, "ONE", "two", *prompt), TListChange::Refused);
    EXPECT_EQ(RenameJob(root, slots[1], 1, "Shop", 1, "ONE", " ONE ", *prompt), TListChange::Unchanged);
    EXPECT_EQ(RenameJob(root, slots[1], 1, "Shop", 1, "ONE", "", *prompt), TListChange::Refused);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"This name is already assigned to another job in this folder.",
                                        "A blank job name is not acceptable."}));
    EXPECT_EQ(ReadAllBytes(Directory(1)), before);

    // The open job's lock is held here, as it would be while the job is open. The rename still
    // goes through because slot 1 names that same job; a held lock on a job the slot does not name
    // is refused, as the next test shows.
    ASSERT_TRUE(LockJob(root, 1, 1, lockFiles[1], *prompt));
    NameSlot(slots, 1, 1, "Shop", 1, "ONE");
    EXPECT_EQ(RenameJob(root, slots[1], 1, "Shop", 1, "ONE", "One", *prompt), TListChange::Changed);
    EXPECT_EQ(ParseListFileBytes(ReadAllBytes(Directory(1)))[0], "One");
    // Both the list file and the open slot must carry the new name, or the program would go on
    // using the old one.
    EXPECT_EQ(slots[1].Job.Name, "One");
}

TEST_F(RenameDeleteTest, JobInUseIsNeitherRenamedNorDeleted) {
    // A second lock object in the same process stands for another user, so the lock has to
    // conflict between two holders even inside one process.
    TJobLockFile otherUser;
    ASSERT_TRUE(LockJob(root, 1, 2, otherUser, *prompt));
    const std::string before = ReadAllBytes(Directory(1));
    EXPECT_EQ(RenameJob(root, slots[1], 1, "Shop", 2, "TWO", "Three", *prompt), TListChange::Refused);
    EXPECT_EQ(DeleteJob(root, slots[1], 1, "Shop", 2, "TWO", NoEventPump(), *prompt), TListChange::Refused);
    // One error for the rename and one for the delete.
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 2u);
    EXPECT_EQ(ReadAllBytes(Directory(1)), before);
    // Nor is its folder deleted.
    EXPECT_EQ(DeleteFolder(root, slots[1], 1, "Shop", NoEventPump(), *prompt), TListChange::Refused);
    EXPECT_EQ(prompt->Texts(PromptKind::Error).back(), LockedJobsFolderDeleteMessage);
    // The lock is found before the user is asked anything, so no question is recorded.
    EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmYesNoCancel).empty());
    // Job 1 is not locked itself, yet its item file must survive: the folder's delete is refused
    // as a whole, not carried out for the free jobs.
    EXPECT_TRUE(FileExists(MaterialTypeFileName(1, root, 1, 1)));
}

TEST_F(RenameDeleteTest, DeleteJob) {
    // With slot 1 on job 1, deleting that job is refused with an error, while job 2 of the same
    // folder may still go.
    NameSlot(slots, 1, 1, "Shop", 1, "ONE");
    EXPECT_EQ(DeleteJob(root, slots[1], 1, "Shop", 1, "ONE", NoEventPump(), *prompt), TListChange::Refused);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"You cannot delete the currently-open job."});
    EXPECT_EQ(DeleteJob(root, slots[1], 1, "Shop", 2, "TWO", NoEventPump(), *prompt),
              TListChange::Refused); // No
    EXPECT_TRUE(FileExists(MaterialTypeFileName(10, root, 1, 2)));
    // One Yes is enough for a job, unlike a folder with jobs, which takes two.
    prompt->answers = {PromptAnswer::Yes};
    EXPECT_EQ(DeleteJob(root, slots[1], 1, "Shop", 2, "TWO", NoEventPump(), *prompt), TListChange::Changed);
    EXPECT_FALSE(FileExists(MaterialTypeFileName(10, root, 1, 2)));
    // The deleted job's place in the list becomes blank and is not closed up, so the numbers of
    // later jobs, and with them their file names, stay valid.
    EXPECT_EQ(ParseListFileBytes(ReadAllBytes(Directory(1)))[1], "");
}

TEST_F(RenameDeleteTest, DeleteFolderRefusals) {
    EXPECT_EQ(DeleteFolder(root, slots[1], 9, "Inventory / Prices", NoEventPump(), *prompt),
              TListChange::Refused);
    // The open job is job 1 of folder 12, which bars the delete of the whole folder.
    NameSlot(slots, 1, 12, "Yard", 1, "ONE");
    EXPECT_EQ(DeleteFolder(root, slots[1], 12, "Yard", NoEventPump(), *prompt), TListChange::Refused);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{ReservedFolderDeleteMessage, OpenJobFolderDeleteMessage}));
}

TEST_F(RenameDeleteTest, TwoJobsAskTwiceAndCancelStops) {
    // The first question is agreed to and the second cancelled. Nothing may be deleted between the
    // two, so the list entry and the item file are checked afterwards.
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::Cancel};
    EXPECT_EQ(DeleteFolder(root, slots[1], 12, "Yard", NoEventPump(), *prompt), TListChange::Refused);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNoCancel),
              (std::vector<std::string>{DeleteFolderFirstQuestion(2), DeleteFolderSecondQuestion(2)}));
    EXPECT_EQ(ParseListFileBytes(ReadAllBytes(FolderList()))[11], "Yard");
    EXPECT_TRUE(FileExists(MaterialTypeFileName(1, root, 12, 1)));
}

TEST_F(RenameDeleteTest, FolderUpTo52KeepsItsDirectoryWithAnEmptyJobList) {
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    EXPECT_EQ(DeleteFolder(root, slots[1], 12, "Yard", NoEventPump(), *prompt), TListChange::Changed);
    EXPECT_EQ(ParseListFileBytes(ReadAllBytes(FolderList()))[11], "");
    // The blank job list is 9999 bytes of FF, one terminator for each empty job slot. The snapshot
    // compares the whole folder, so a leftover job file would fail the test as well.
    EXPECT_EQ(FolderSnapshot(root, 12), (std::map<std::string, std::string>{
                                            {"Directry", std::string(9999, '\xFF')}, {"Directry.Lck", ""}}));
}

TEST_F(RenameDeleteTest, FolderAbove52LosesItsDirectoryAlsoWhenEmpty) {
    // A folder without jobs is deleted without a question, so no answer is scripted.
    EXPECT_EQ(DeleteFolder(root, slots[1], 54, "Empty", NoEventPump(), *prompt), TListChange::Changed);
    EXPECT_TRUE(prompt->AllTexts().empty());
    EXPECT_FALSE(FolderExists(DataFolderPath(root, 54)));
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    EXPECT_EQ(DeleteFolder(root, slots[1], 53, "Annex", NoEventPump(), *prompt), TListChange::Changed);
    EXPECT_FALSE(FolderExists(DataFolderPath(root, 53)));
    const auto names = ParseListFileBytes(ReadAllBytes(FolderList()));
    // Indexes 52 and 53 are folders 53 and 54. Their entries are blanked in place and "Shop" keeps
    // its own.
    EXPECT_EQ(names[52], "");
    EXPECT_EQ(names[53], "");
    EXPECT_EQ(names[0], "Shop");
}

TEST_F(RenameDeleteTest, LockScanFindsOnlyHeldLocks) {
    EXPECT_FALSE(AnyJobOfFolderLocked(root, 1));
    // A lock file left by a program that died is not held.
    WriteAllBytes(JobLockFileName(root, 1, 2), "");
    // A name with letters where the job number belongs must not upset the scan.
    WriteAllBytes(DataFolderPath(root, 1) + "/Job_abcd.Lck", "");
    EXPECT_FALSE(AnyJobOfFolderLocked(root, 1));
    TJobLockFile otherUser;
    // Job 9999 is not in the folder's job list, so the scan has to find the lock from the folder's
    // lock files and not from the listed names.
    ASSERT_TRUE(LockJob(root, 1, 9999, otherUser, *prompt));
    EXPECT_TRUE(AnyJobOfFolderLocked(root, 1));
    EXPECT_FALSE(AnyJobOfFolderLocked(root, 12));
}

} // namespace
