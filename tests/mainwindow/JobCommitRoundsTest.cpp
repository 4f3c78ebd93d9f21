// The save and the physical sort through the job's commit point, failed at each step and
// killed at random moments; list files changed by two processes at once.
#include "common/FailingJobFileOperations.h"
#include "common/TempDir.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"
#include "tools/h16_JobKillRounds.h"

#include <gtest/gtest.h>

using namespace twk;
using namespace twk::killrounds;
using namespace twk::test;

namespace {

class JobCommitRoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // On a network file system the reads after the other workstation's renames wait as
        // the program would.
        UseTestRetryPauses();
        PrepareTree(root);
    }
    TempDir dir;
    std::string root = dir.str();
    std::string tool = TestToolPath("h16_jobwriter");
};

} // namespace

TEST_F(JobCommitRoundsTest, SaveFailingAtEachRenameAndDeletionLeavesTheOldJobOrAfterTheNextLockTheNew) {
    const auto oldJob = JobDataFiles(root, 2);
    const auto newJob = JobDataFiles(root, 3);
    TSortingCallbacks none;
    TOpenJob openJob;
    int failed = 0;
    for (int failAt = 1;; ++failAt) {
        // The old job with its derived files, which the save deletes too.
        LoadJobVersion(openJob, 0);
        WriteJob(root, Combo(kJob), openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
        SortJobMaterial(root, kFolder, kJob, TSortingMethod::NonPhysicallyBySize, true, false, none,
                        NoEventPump(), CurrentPrompt());
        ASSERT_EQ(JobDataFiles(root, kJob), oldJob);
        LoadJobVersion(openJob, 1);
        bool saved = true;
        {
            FailingJobFileOperations operations(failAt);
            try {
                WriteJob(root, Combo(kJob), openJob, TTypesToWrite::AllTypes, NoJobFileProgress(),
                         NoEventPump(), operations);
            } catch (const TwkError &) {
                saved = false;
            }
        }
        if (saved)
            break;
        ++failed;
        // Before its commit the save changed nothing; after it the next lock finishes it.
        const bool untouched = JobDataFiles(root, kJob) == oldJob;
        TJobLockFile lock;
        ASSERT_TRUE(LockJob(root, kFolder, kJob, lock, CurrentPrompt()));
        const auto locked = JobDataFiles(root, kJob);
        EXPECT_TRUE(locked == newJob || (untouched && locked == oldJob)) << "failing step " << failAt;
        EXPECT_EQ(Leftovers(root), 0) << "failing step " << failAt;
        TFolderAndJobCombo slot = Combo(kJob);
        UnlockJob(slot, lock);
    }
    EXPECT_EQ(JobDataFiles(root, kJob), newJob);
    EXPECT_GT(failed, 20); // every item file, the deletions of the old types and derived files
}

TEST_F(JobCommitRoundsTest, KilledSavesAndPhysicalSortsReadBackAsOneVersionWithNoLeftovers) {
    for (const char *mode : {"save", "sort"}) {
        const TKillCounts counts = RunKillRounds(tool, root, mode, 12, 20, 16);
        EXPECT_EQ(counts.Failures, 0) << mode;
        EXPECT_EQ(counts.Neither, 0) << mode;
        EXPECT_EQ(counts.Leftovers, 0) << mode;
    }
}

TEST_F(JobCommitRoundsTest, TwoProcessesAddingNamesThroughKeepOpenReadsLoseNone) {
    EXPECT_EQ(RunNameAdders(tool, root, 150), 0);
}
