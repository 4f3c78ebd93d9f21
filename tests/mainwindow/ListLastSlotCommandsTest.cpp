// New folders and new jobs in the last free slot (9999) of their lists.
#include "core/Newfold.h"
#include "mainwindow/OpenJob.h"

#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "mainwindow/JobFixture.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;

// The lowest slot without a name wins, even when all later ones are taken; 0 means that the list
// is full, which works because slots count from 1.
TEST(ListLastSlotCommands, FirstFreeJobSlotAtTheEnds) {
    struct Case {
        const char *what;
        int firstTaken, lastTaken; // slots holding a name
        int free;
    };
    const Case cases[] = {
        {"empty list", 0, -1, 1},
        {"all but the last", 1, 9998, 9999},
        {"all", 1, 9999, 0},
        {"all but the first", 2, 9999, 1},
    };
    for (const Case &c : cases) {
        TJobList jobs;
        // For the empty list the range is 0 to -1, and the test for slot >= 1 ends the loop before
        // slot 0 is touched.
        for (int slot = c.firstTaken; slot >= 1 && slot <= c.lastTaken; ++slot)
            jobs[slot].Name = "J";
        EXPECT_EQ(FirstFreeJobSlot(jobs), c.free) << c.what;
    }
}

TEST(ListLastSlotCommands, NewFolderTakesSlot9999) {
    test::JobTree tree;
    TFolderList folders;
    for (int slot = 1; slot <= 9998; ++slot)
        folders[slot].Name = "F" + std::to_string(slot);
    TRecordFile file;
    // The list must be on disk before the dialog reads it, as the dialog gets just the root
    // folder.
    ASSERT_EQ(WriteFolderListFile(file, folders, tree.Root(), false, true), kFileOpened);

    ScopedScriptedPrompt prompt;
    std::vector<TFolderComboEntry> entries;
    EXPECT_TRUE(ReadFoldersForNewFolderDialog(tree.Root(), entries, *prompt));
    // The job starts at 7 so that its reset to 0 by a successful creation can be seen.
    int folder = 0, job = 7;
    EXPECT_EQ(CreateNewFolder(tree.Root(), "Last", folder, job, entries, *prompt),
              TCreateFolderOutcome::Close);
    EXPECT_EQ(folder, 9999);
    EXPECT_EQ(job, 0);
    EXPECT_TRUE(prompt->records.empty());
    // A new folder gets its job directory file at once, not with its first job.
    EXPECT_TRUE(fs::exists(JobDirectoryFileName(tree.Root(), 9999)));
    TFolderList read;
    int used = 0, free = 0;
    ASSERT_EQ(ReadFolderListFile(file, tree.Root(), read, used, free, false), kFileOpened);
    EXPECT_EQ(read[9999].Name, "Last");
    EXPECT_EQ(used, 9999);
    EXPECT_EQ(free, 0);

    // Now the list is full: the next folder is refused with the maximum-folders box.
    EXPECT_FALSE(ReadFoldersForNewFolderDialog(tree.Root(), entries, *prompt));
    EXPECT_EQ(CreateNewFolder(tree.Root(), "More", folder, job, entries, *prompt),
              TCreateFolderOutcome::Close);
    // The two refused calls together leave two boxes. The outcome is Close here too, so the
    // unchanged folder number is what shows that nothing was created.
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 2u);
    EXPECT_EQ(folder, 9999);
}

TEST(ListLastSlotCommands, NewJobTakesSlot9999) {
    test::JobTree tree;
    TJobSlots slots;
    TJobLockFiles lockFiles;
    std::vector<std::pair<int, std::string>> jobs;
    for (int slot = 1; slot <= 9998; ++slot)
        jobs.push_back({slot, "J" + std::to_string(slot)});
    tree.SetJobs(1, jobs);

    ScopedScriptedPrompt prompt;
    // Queued before the call, which asks its question while it runs: the name typed is not in the
    // folder's list.
    prompt->answers.push_back(PromptAnswer::Yes);
    TOpenJobDialogSpecs specs;
    bool normalMarkScheme = true;
    ASSERT_TRUE(OpenSelectedJob(
        tree.Root(), slots, lockFiles, "Shop", 1, "Last Job", specs, normalMarkScheme, [] { return 'E'; },
        *prompt));
    EXPECT_EQ(specs.UserSelectionJobIndex, 9999);
    EXPECT_EQ(slots[1].Job.Index, 9999);
    // The suffix follows from the slot number and ties the job's files to its place in the list.
    EXPECT_EQ(slots[1].Job.FilenameSuffix, "_9999");
    EXPECT_TRUE(fs::exists(TypesFileName(tree.Root(), 1, 9999)));
    TRecordFile file;
    TJobList read;
    int used = 0, free = 0;
    // Read back from disk, which proves that the new name was written and not just held in memory.
    ASSERT_EQ(ReadJobDirectoryFile(file, tree.Root(), 1, read, used, free, false), kFileOpened);
    EXPECT_EQ(read[9999].Name, "Last Job");
    EXPECT_EQ(used, 9999);

    // One more is refused with the maximum-jobs box, and the open job stays.
    prompt->answers.push_back(PromptAnswer::Yes);
    TOpenJobDialogSpecs more;
    EXPECT_FALSE(OpenSelectedJob(
        tree.Root(), slots, lockFiles, "Shop", 1, "Another", more, normalMarkScheme, [] { return 'E'; },
        *prompt));
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{MaximumJobsMessage()});
    EXPECT_EQ(slots[1].Job.Index, 9999);
    // The first job still occupies slot 1, so the slots and lock files are cleared while the
    // folder tree exists.
    test::ClearJobSlots(slots, lockFiles);
}

} // namespace
} // namespace twk
