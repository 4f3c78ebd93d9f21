// The failure paths of replacing a file as a whole: creating the temporary file, writing
// it out on close, renaming it over the target. Each failure must leave the original as it
// was and no temporary file behind, and a list write that could not start must say so.
#include "core/SafeSave.h"

#include "FileSizeLimit.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobTestData.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>

using namespace twk;
using twk::test::FileSizeLimit;
using twk::test::ReadAllBytes;
using twk::test::TempDir;
using twk::test::WriteAllBytes;

namespace {

// The names in a folder.
std::set<std::string> Entries(const std::filesystem::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The temporary name the next save of target will take: the counter of a name taken now,
// plus one. A directory put there makes that save's create fail, even for root.
std::string NextTemporaryName(const std::string &target) {
    const std::string now = NewTemporaryNameFor(target);
    ReleaseTemporaryName(now);
    const std::size_t dash = now.rfind('-');
    const std::size_t end = now.rfind(".tmp");
    const unsigned counter = static_cast<unsigned>(std::stoul(now.substr(dash + 1, end - dash - 1)));
    return now.substr(0, dash + 1) + std::to_string(counter + 1) + ".tmp";
}

} // namespace

TEST(SafeSaveFailures, CreateThatFailsLeavesTheOriginalAndNoTemporary) {
    TempDir dir;
    const std::string target = dir / "Types_0001";
    WriteAllBytes(target, "original");
    const std::string blocked = NextTemporaryName(target);
    std::filesystem::create_directory(blocked);
    const std::set<std::string> before = Entries(dir.path());
    {
        TSafeSaveFile save(target);
        ASSERT_EQ(save.TemporaryName(), blocked);
        EXPECT_FALSE(save.TryCreate(1));
    }
    std::filesystem::remove(blocked);
    std::filesystem::create_directory(NextTemporaryName(target));
    {
        TSafeSaveFile save(target);
        EXPECT_THROW(save.Create(1), TwkError);
    }
    EXPECT_EQ(ReadAllBytes(target), "original");
    EXPECT_EQ(Entries(dir.path()).size(), before.size());
}

TEST(SafeSaveFailures, CommitWhoseWriteFailsRaisesAndRemovesItsTemporaryAtOnce) {
    TempDir dir;
    const std::string target = dir / "Unsort_0001";
    WriteAllBytes(target, "original");
    TSafeSaveFile save(target);
    SafeBlockWrite(save.Create(1), std::string(100, 'n').data(), 100); // held in the buffer
    {
        const FileSizeLimit limit(10);
        EXPECT_THROW(save.Commit(), TwkError);
    }
    // Gone before the object is: a failed commit cleans up itself.
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"Unsort_0001"}));
    EXPECT_EQ(ReadAllBytes(target), "original");
}

TEST(SafeSaveFailures, RenameThatFailsRaisesAndRemovesItsTemporaryAtOnce) {
    TempDir dir;
    // A directory with something in it cannot be replaced by a file, even by root.
    const std::string target = dir / "ItmQuan_0001";
    std::filesystem::create_directory(target);
    WriteAllBytes(std::filesystem::path(target) / "inside", "kept");
    {
        TSafeSaveFile save(target);
        SafeBlockWrite(save.Create(1), "new", 3);
        EXPECT_THROW(save.Commit(), TwkError);
        EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"ItmQuan_0001"}));
    }
    {
        TSafeSaveFile save(target);
        SafeBlockWrite(save.Create(1), "new", 3);
        EXPECT_THROW(save.CommitAndHold(), TwkError);
        EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"ItmQuan_0001"}));
    }
    EXPECT_EQ(ReadAllBytes(std::filesystem::path(target) / "inside"), "kept");
    EXPECT_THROW(SafeSaveBytes(target, "new"), TwkError);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"ItmQuan_0001"}));
}

TEST(SafeSaveFailures, ListWriteThatCannotCreateItsTemporaryFailsAndKeepsTheList) {
    TempDir dir;
    const std::string root = dir.str();
    TFolderList folders;
    folders[2].Name = "Two";
    TRecordFile file;
    ASSERT_EQ(WriteFolderListFile(file, folders, root, false, true), kFileOpened);
    const std::string listed = ReadAllBytes(FolderListFileName(root));

    std::filesystem::create_directory(NextTemporaryName(FolderListFileName(root)));
    folders[3].Name = "Three";
    EXPECT_EQ(WriteFolderListFile(file, folders, root, false, true), kFileOpenFailed);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadAllBytes(FolderListFileName(root)), listed);
}

TEST(SafeSaveFailures, JobTransactionWhoseWriteFailsKeepsTheJobAndLeavesNoTemporary) {
    TempDir dir;
    const std::string root = dir.str();
    test::MakeFolderDirectory(root, 1);
    const std::string folder = DataFolderPath(root, 1);
    WriteAllBytes(FolderAndName(folder, "Ww_0001"), "old item file");
    WriteAllBytes(FolderAndName(folder, "Unsort_0001"), "old order");
    bool raised = false;
    {
        TJobFileTransaction tx(folder, "_0001");
        try {
            tx.ReplaceWithBytes(FolderAndName(folder, "Unsort_0001"), "new order");
            const FileSizeLimit limit(10);
            tx.ReplaceWithBytes(FolderAndName(folder, "Ww_0001"), std::string(100, 'n'));
            tx.Commit();
        } catch (const TwkError &) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"Unsort_0001", "Ww_0001"}));
    EXPECT_EQ(ReadAllBytes(FolderAndName(folder, "Ww_0001")), "old item file");
    EXPECT_EQ(ReadAllBytes(FolderAndName(folder, "Unsort_0001")), "old order");
}

TEST(SafeSaveFailures, JobTransactionWhoseCreateFailsKeepsTheJobAndLeavesNoTemporary) {
    TempDir dir;
    const std::string root = dir.str();
    test::MakeFolderDirectory(root, 1);
    const std::string folder = DataFolderPath(root, 1);
    const std::string items = FolderAndName(folder, "Ww_0001");
    WriteAllBytes(items, "old item file");
    WriteAllBytes(FolderAndName(folder, "Unsort_0001"), "old order");
    std::string blocked;
    bool raised = false;
    {
        TJobFileTransaction tx(folder, "_0001");
        try {
            // The first file is staged; the second cannot be created.
            tx.ReplaceWithBytes(FolderAndName(folder, "Unsort_0001"), "new order");
            blocked = NextTemporaryName(items);
            std::filesystem::create_directory(blocked);
            tx.ReplaceWithBytes(items, "new item file");
            tx.Commit();
        } catch (const TwkError &) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    std::filesystem::remove(blocked);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"Unsort_0001", "Ww_0001"}));
    EXPECT_EQ(ReadAllBytes(items), "old item file");
    EXPECT_EQ(ReadAllBytes(FolderAndName(folder, "Unsort_0001")), "old order");
}
