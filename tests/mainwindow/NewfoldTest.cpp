/*
 * Checks the creation of job folders against real folder-list files in a throwaway directory tree.
 * Two routines are driven in the order the dialog uses them: ReadFoldersForNewFolderDialog fills
 * the list shown to the user, and CreateNewFolder then accepts or refuses the typed name. Results
 * are judged by reading the list back from disk, and messages by what the scripted prompt
 * recorded.
 */
#include "core/Newfold.h"

#include "common/TempDir.h"
#include "core/Files.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/OpenJob.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;

class NewfoldTest : public ::testing::Test {
protected:
    // Reads the list afresh from disk, so a test sees what was written and not what a routine
    // still holds in memory.
    TFolderList Folders() {
        TRecordFile file;
        TFolderList folders;
        int used = 0, free = 0;
        EXPECT_EQ(ReadFolderListFile(file, tree.Root(), folders, used, free, false), kFileOpened);
        CloseFileQuietly(file);
        return folders;
    }
    // Slot 3 is left out on purpose for the tests: it is the gap a new folder must fill.
    test::JobTree tree{{{1, "Shop"}, {2, "Job 10"}, {4, "job 9"}}};
};

TEST_F(NewfoldTest, DialogListsFoldersInNaturalOrder) {
    std::vector<TFolderComboEntry> entries;
    ASSERT_TRUE(ReadFoldersForNewFolderDialog(tree.Root(), entries, CurrentPrompt()));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "job 9");
    EXPECT_EQ(entries[1].Name, "Job 10");
    EXPECT_EQ(entries[2].Name, "Shop");
    EXPECT_EQ(entries[2].FolderNumber, 1);
}

TEST_F(NewfoldTest, NewFolderTakesTheFirstFreeSlot) {
    ScopedScriptedPrompt prompt;
    int folder = 1, job = 5;
    std::vector<TFolderComboEntry> existing;
    EXPECT_EQ(CreateNewFolder(tree.Root(), "Bridges  ", folder, job, existing, *prompt),
              TCreateFolderOutcome::Close);
    // Slots 1, 2 and 4 are taken, so the new folder gets 3 and not 5. The job selection drops from
    // 5 to 0, as the new folder has no jobs.
    EXPECT_EQ(folder, 3);
    EXPECT_EQ(job, 0);
    EXPECT_EQ(Folders()[3].Name, "Bridges");
    EXPECT_TRUE(fs::exists(JobDirectoryFileName(tree.Root(), 3)));
    EXPECT_TRUE(prompt->records.empty());
}

TEST_F(NewfoldTest, RefusedNamesLeaveTheListAsItWas) {
    const std::string before = ReadAllBytes(FolderListFileName(tree.Root()));
    struct Case {
        std::string name;
        std::vector<std::string> errors;
        int beeps;
    } cases[] = {
        {"SHOP", {DuplicateFolderNameMessage()}, 1},
        {"Job 010", {DuplicateFolderNameMessage()}, 1}, // digit runs compare by value
        {"   ", {}, 1},
        {"Yard \xFF", {NameHoldsSlotTerminatorMessage(true)}, 1},
    };
    // Each case starts from a selection of folder 2 and job 7, which a refusal must hand back
    // unchanged.
    for (const Case &c : cases) {
        ScopedScriptedPrompt prompt;
        int folder = 2, job = 7;
        std::vector<TFolderComboEntry> existing;
        EXPECT_EQ(CreateNewFolder(tree.Root(), c.name, folder, job, existing, *prompt),
                  TCreateFolderOutcome::Stay);
        EXPECT_EQ(prompt->Texts(PromptKind::Error), c.errors) << c.name;
        EXPECT_EQ(prompt->BeepCount(), c.beeps);
        EXPECT_EQ(folder, 2);
        EXPECT_EQ(job, 7);
    }
    EXPECT_EQ(DuplicateFolderNameMessage(),
              "This folder can't be created, as\r\nanother folder already has this\r\nname.");
    EXPECT_EQ(ReadAllBytes(FolderListFileName(tree.Root())), before);
}

TEST_F(NewfoldTest, FullListClosesTheDialog) {
    TFolderList all;
    // Slots are numbered from 1, so the loop runs up to and including MaxFolders to leave no gap.
    for (int slot = 1; slot <= MaxFolders; ++slot) {
        all[slot].Name = "F" + std::to_string(slot);
        all[slot].Index = slot;
    }
    TRecordFile file;
    ASSERT_EQ(WriteFolderListFile(file, all, tree.Root(), false, true), kFileOpened);
    ScopedScriptedPrompt prompt;
    std::vector<TFolderComboEntry> entries;
    EXPECT_FALSE(ReadFoldersForNewFolderDialog(tree.Root(), entries, *prompt));
    int folder = 0, job = 0;
    EXPECT_EQ(CreateNewFolder(tree.Root(), "More", folder, job, entries, *prompt),
              TCreateFolderOutcome::Close);
    // One call to each routine has been made on the full list, and the two errors are their
    // combined count.
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 2u);
    EXPECT_EQ(folder, 0);
}

TEST_F(NewfoldTest, MissingFolderListClosesTheDialog) {
    fs::remove(FolderListFileName(tree.Root()));
    ScopedScriptedPrompt prompt;
    std::vector<TFolderComboEntry> entries;
    EXPECT_FALSE(ReadFoldersForNewFolderDialog(tree.Root(), entries, *prompt));
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(prompt->Texts(PromptKind::Error)[0].find("folders.txt"), std::string::npos);
}

} // namespace
} // namespace twk
