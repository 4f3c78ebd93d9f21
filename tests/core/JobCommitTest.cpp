#include "core/JobCommit.h"

#include "common/FailingJobFileOperations.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobTestData.h"
#include "core/Jobs.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

using namespace twk;
using namespace twk::test;

namespace {

using TFiles = std::map<std::string, std::string>;

class JobCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRetryPauses(0, 0);
        MakeFolderDirectory(root, 1);
    }

    std::string File(const std::string &name) const { return FolderAndName(folder, name); }

    // Every entry of the data directory with its bytes.
    TFiles Folder() const {
        TFiles files;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            files[entry.path().filename().string()] = ReadAllBytes(entry.path());
        return files;
    }

    void Put(const TFiles &files) {
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(entry.path());
        for (const auto &[name, bytes] : files)
            WriteAllBytes(File(name), bytes);
    }

    TempDir dir;
    std::string root = dir.str();
    std::string folder = DataFolderPath(root, 1);
};

} // namespace

TEST_F(JobCommitTest, FailureAtEachRenameAndDeletionLeavesTheOldFilesOrAfterTheNextLockTheNew) {
    const TFiles before{{"Ww_0001", "old item file"},  {"Unsort_0001", "old order"}, {"WwS_0001", "old index"},
                        {"Types_0001", "old types"},   {"Ww_0002", "another job"}, {"Directry", "the list"}};
    const TFiles after{{"Ww_0001", "new item file"}, {"Unsort_0001", "new order"}, {"Types_0001", "new types"},
                       {"Pl_0001", "new plates"},    {"Ww_0002", "another job"}, {"Directry", "the list"}};
    int failed = 0;
    for (int failAt = 1;; ++failAt) {
        Put(before);
        bool committed = true;
        {
            FailingJobFileOperations operations(failAt);
            try {
                TJobFileTransaction tx(folder, "_0001", operations);
                WriteBigEndianWord(tx.Replace(File("Ww_0001"), 1), 0);
                tx.ReplaceWithBytes(File("Ww_0001"), "new item file"); // a second call starts it again
                tx.ReplaceWithBytes(File("Unsort_0001"), "new order");
                tx.Delete(File("WwS_0001"));
                tx.ReplaceWithBytes(File("Types_0001"), "new types");
                tx.ReplaceWithBytes(File("Pl_0001"), "new plates");
                tx.Commit();
            } catch (const TwkError &) {
                committed = false;
            }
        }
        if (committed)
            break;
        ++failed;
        const TFiles now = Folder();
        if (now != before) {
            // Past the commit: the next lock finishes the rewrite.
            TJobLockFile lock;
            ASSERT_TRUE(LockJob(root, 1, 1, lock, CurrentPrompt())) << failAt;
            TFiles locked = Folder();
            locked.erase("Job_0001.Lck");
            EXPECT_EQ(locked, after) << "failing step " << failAt;
            TFolderAndJobCombo slot;
            slot.Folder.Index = 1;
            slot.Job.Index = 1;
            UnlockJob(slot, lock);
        }
    }
    EXPECT_EQ(Folder(), after);
    // The journal's rename, four renames, one deletion and the journal's deletion.
    EXPECT_EQ(failed, 7);
}

// The last word on a file counts: a deletion after a rewrite drops the rewrite, a rewrite
// after a deletion keeps the file; once committed, the transaction takes nothing more.
TEST_F(JobCommitTest, TheLastStepForAFileCountsAndACommittedRewriteTakesNoMore) {
    Put({{"Ww_0001", "old items"}, {"Unsort_0001", "old order"}, {"Types_0001", "old types"}});
    TJobFileTransaction tx(folder, "_0001");
    tx.ReplaceWithBytes(File("Ww_0001"), "new items");
    tx.Delete(File("Ww_0001"));
    tx.Delete(File("Unsort_0001"));
    tx.ReplaceWithBytes(File("Unsort_0001"), "new order");
    tx.ReplaceWithBytes(File("Pl_0001"), "");
    tx.Commit();
    const TFiles after{{"Unsort_0001", "new order"}, {"Types_0001", "old types"}, {"Pl_0001", ""}};
    EXPECT_EQ(Folder(), after);
    EXPECT_THROW(tx.Commit(), TwkError);
    EXPECT_THROW(tx.Delete(File("Types_0001")), TwkError);
    EXPECT_THROW(tx.ReplaceWithBytes(File("Types_0001"), "late"), TwkError);
    EXPECT_EQ(Folder(), after);
}

TEST_F(JobCommitTest, TheNextLockRollsALeftoverJournalForwardAndRemovesTheJobsOrphansOnly) {
    Put({{"Ww_0001", "old"},
         {".Ww_0001.4242-7.tmp", "new"},
         {".Unsort_0001.4242-8.tmp", "orphan of an uncommitted save"},
         {".Ww_0002.4242-9.tmp", "another job's"},
         {".Directry.4242-3.tmp", "the list's"},
         {"Job_0001.Jnl", "Tarnwick job journal\r\n_0001\r\nR\t.Ww_0001.4242-7.tmp\tWw_0001\r\nD\tFb_0001\r\nEND\r\n"},
         {"Fb_0001", "deleted by the commit"}});
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(root, 1, 1, lock, CurrentPrompt()));
    TFiles now = Folder();
    now.erase("Job_0001.Lck");
    EXPECT_EQ(now, (TFiles{{"Ww_0001", "new"},
                           {".Ww_0002.4242-9.tmp", "another job's"},
                           {".Directry.4242-3.tmp", "the list's"}}));
    TFolderAndJobCombo slot;
    slot.Folder.Index = 1;
    slot.Job.Index = 1;
    UnlockJob(slot, lock);
}

TEST_F(JobCommitTest, AJournalThatNamesFilesOutsideTheJobIsRefusedAndTouchesNothing) {
    // Each refused step is the fourth line, after a sound one.
    const std::string outside = "Line 4 names a file that is not one of the job _0001.";
    for (const auto &[step, detail] : std::vector<std::pair<std::string, std::string>>{
             {"D\t../../victim", outside},
             {"D\tWw_0002", outside},
             {"R\tvictim\tWw_0001", outside},
             {"R\t\tWw_0001", outside},
             {std::string("D\tWw_0001.\0x", 12), outside},
             {"X\tWw_0001", "Line 4 is not a step of a journal."},
             // Two fields make no rename of an unknown step.
             {"X\t.Ww_0001.4242-1.tmp\tWw_0001", "Line 4 is not a step of a journal."},
             {"", "Line 4 is not a step of a journal."}}) {
        const TFiles files{
            {"Ww_0002", "another job"},
            {"victim", "kept"},
            {"Job_0001.Jnl", "Tarnwick job journal\r\n_0001\r\nD\tWw_0001\r\n" + step + "\r\nEND\r\n"}};
        Put(files);
        try {
            RecoverJobFiles(folder, "_0001");
            ADD_FAILURE() << step;
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find(detail), std::string::npos) << error.what();
        }
        EXPECT_EQ(Folder(), files) << step;
    }
    // A journal cut short, of another job or with another heading never counts as a commit.
    for (const std::string &journal : {std::string("Tarnwick job journal\r\n_0001\r\nD\tWw_0001\r\n"),
                                       std::string("Tarnwick job journal\r\n_0002\r\nD\tWw_0001\r\nEND\r\n"),
                                       std::string("Tarnwick job journey\r\n_0001\r\nD\tWw_0001\r\nEND\r\n"),
                                       std::string("Tarnwick job journal\r\nEND\r\n")}) {
        const TFiles files{{"Job_0001.Jnl", journal}, {"Ww_0001", "kept"}};
        Put(files);
        try {
            RecoverJobFiles(folder, "_0001");
            ADD_FAILURE() << journal;
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find("The file is not a complete journal of the job _0001."),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(Folder(), files) << journal;
    }
    // One of no steps (a commit that changed nothing) is complete: it is only removed.
    Put({{"Job_0001.Jnl", "Tarnwick job journal\r\n_0001\r\nEND\r\n"}, {"Ww_0001", "kept"}});
    RecoverJobFiles(folder, "_0001");
    EXPECT_EQ(Folder(), (TFiles{{"Ww_0001", "kept"}}));
    // Lines ended by LF alone read as those ended by CR LF: the step is carried out.
    Put({{"Job_0001.Jnl", "Tarnwick job journal\n_0001\nD\tWw_0001\nEND\n"}, {"Ww_0001", "gone"}});
    RecoverJobFiles(folder, "_0001");
    EXPECT_EQ(Folder(), TFiles{});
    // Nor does one over 16 MiB, however sound its lines: 34 bytes of heading, job and end
    // and 1,525,199 steps of 11 bytes make 16,777,223 bytes, 7 over.
    std::string huge = "Tarnwick job journal\r\n_0001\r\n";
    for (int i = 0; i < 1525199; ++i)
        huge += "D\tWw_0001\r\n";
    huge += "END\r\n";
    Put({{"Job_0001.Jnl", huge}, {"Ww_0001", "kept"}});
    try {
        RecoverJobFiles(folder, "_0001");
        ADD_FAILURE() << "the journal was read";
    } catch (const TwkError &error) {
        EXPECT_NE(std::string(error.what()).find("The file is far larger than a journal."), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadAllBytes(File("Ww_0001")), "kept");
}

// Kept apart from the refusals above: its 65,536 steps take minutes through a network file system's
// round trips, so the netfs runs leave it out.
TEST_F(JobCommitTest, AJournalOfExactly16MiBIsStillAJournal) {
    // Exactly 16 MiB is still a journal: 34 bytes, 65,535 steps of 256 bytes (a 252-character
    // name) and one of 222 (a 218-character name) make 16,777,216; its steps are taken.
    const std::string lastName = "Ww_0001." + std::string(210, 'x');
    std::string full = "Tarnwick job journal\r\n_0001\r\n";
    for (int i = 0; i < 65535; ++i)
        full += "D\tWw_0001." + std::string(244, 'y') + "\r\n";
    full += "D\t" + lastName + "\r\nEND\r\n";
    ASSERT_EQ(full.size(), 16777216u);
    Put({{"Job_0001.Jnl", full}, {"Ww_0001", "kept"}, {lastName, "deleted by the commit"}});
    RecoverJobFiles(folder, "_0001");
    EXPECT_EQ(Folder(), (TFiles{{"Ww_0001", "kept"}}));
}

TEST_F(JobCommitTest, OnlyFilesOfTheJobInItsFolderCanBeStaged) {
    TJobFileTransaction tx(folder + "/", "_0001"); // the folder as named with a separator
    EXPECT_THROW(tx.Replace(FolderAndName(root, "folders.txt"), 1), TwkError);
    // The job's suffix ends the name or comes before a dot, in the job's folder itself.
    const struct {
        std::string name;
        bool ofTheJob;
    } names[] = {{File("Ww_0001"), true},          {File("Plates_0001.Nst"), true},
                 {File("Sequence._0001"), true},   {File("Job_0001.Jnl"), true},
                 {File("A_0001x_0001"), true},     {folder + "/./Ww_0001", true},
                 {folder + "/../Data_0001/Pl_0001", true},
                 {File("Ww_0002"), false},         {File("Directry"), false},
                 {File("Ww_00012"), false},        {File("Ww_0001x"), false},
                 {File("Sub/Ww_0001"), false},     {FolderAndName(root, "Ww_0001"), false},
                 {File(".."), false}};
    for (const auto &n : names) {
        if (n.ofTheJob)
            EXPECT_NO_THROW(tx.Delete(n.name)) << n.name;
        else
            EXPECT_THROW(tx.Delete(n.name), TwkError) << n.name;
    }
}
