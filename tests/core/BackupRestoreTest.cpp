#include "core/Backup1.h"
#include "core/Restore1.h"

#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/ZipTestSupport.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

// A data root whose folder 1 holds the named jobs, each with an item file.
void MakeFolder(const std::string &root, int folder, int jobCount) {
    fs::create_directories(fs::path(root) / "Data");
    ASSERT_TRUE(CreateJobFolder(root, folder));
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    ASSERT_EQ(ReadJobDirectoryFile(file, root, folder, jobs, used, free, true), kFileOpened);
    for (int j = 1; j <= jobCount; ++j) {
        jobs[j].Name = "Job " + std::to_string(j);
        WriteAllBytes(fs::path(DataFolderPath(root, folder)) / ("Ww" + JobNumberSuffix(j)),
                      std::string("\x00\x01", 2) + "record of job " + std::to_string(j));
    }
    ASSERT_EQ(WriteJobDirectoryFile(file, jobs, root, folder, true, true), kFileOpened);
}

std::map<std::string, std::string> FolderBytes(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadAllBytes(entry.path());
    return files;
}

class StopWhenRestoring : public TRestoreProgress {
public:
    void Phase(const std::string &caption) override { restoring = caption == "Restoring..."; }
    bool StopRequested() override { return restoring; }
    bool restoring = false;
};

TEST(BackupTest, NamesDestinationAndPlaceholder) {
    EXPECT_EQ(BackupArchiveName(161), "TWK161.BRK");
    EXPECT_EQ(ReplaceArchivePlaceholder("Back up to twkxy.brk, not TWKXY.BRK.", "TWK161.BRK"),
              "Back up to TWK161.BRK, not TWK161.BRK.");
    EXPECT_EQ(BackupDestinationFolder("/r", "A/B:C"), "/r/Backups/A_B_C");
}

TEST(BackupTest, ExistingArchiveAndNoLeavesItUntouched) {
    TempDir dir;
    MakeFolder(dir.str(), 1, 2);
    fs::create_directories(dir / "Backups");
    WriteAllBytes(dir / "Backups" / "TWK161.BRK", "old");
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::No};
    const std::string archive = (dir / "Backups" / "TWK161.BRK").string();
    EXPECT_FALSE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", DataFolderPath(dir.str(), 1), "F"));
    EXPECT_EQ(ReadAllBytes(archive), "old");
    EXPECT_EQ(prompt->AllTexts(),
              (std::vector<std::string>{
                  "All jobs in folder \"F\" are about to be backed up to the following archive: \r\n" + archive +
                      "\r\n\r\nHowever, " + archive + " already exists.\r\n\r\n"
                      "Do you want to replace the existing archive with the new backup?",
                  "Job folder \"F\" has NOT been backed up, and the existing archive stored in " + archive +
                      " was left undisturbed."}));
}

TEST(BackupTest, EmptyFolderGivesEmptyArchiveAndCompletion) {
    TempDir dir;
    fs::create_directories(dir / "Data" / "Data_0001");
    ScopedScriptedPrompt prompt;
    ASSERT_TRUE(BackUpFolderToFile(dir.str(), "TWK161.BRK", DataFolderPath(dir.str(), 1), "Empty"));
    EXPECT_EQ(ReadAllBytes(dir / "TWK161.BRK").size(), 22u);
    EXPECT_EQ(prompt->Texts(PromptKind::Information),
              (std::vector<std::string>{"Backup is complete.  All jobs in folder \"Empty\" have been backed up to the "
                                        "following archive: \r\n" +
                                        (dir / "TWK161.BRK").string()}));
}

TEST(BackupTest, ReleaseZeroIsRefusedAndStrayArchiveInFolderIsDeleted) {
    TempDir dir;
    MakeFolder(dir.str(), 1, 1);
    ScopedScriptedPrompt prompt;
    EXPECT_FALSE(BackUpFolderToFile(dir.str(), "TWK0.BRK", DataFolderPath(dir.str(), 1), "F"));
    EXPECT_FALSE(fs::exists(dir / "TWK0.BRK"));
    EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{BackupReleaseUnknownText}));

    const fs::path stray = fs::path(DataFolderPath(dir.str(), 1)) / "TWK161.BRK";
    WriteAllBytes(stray, "stray");
    ASSERT_TRUE(BackUpFolderToFile(dir.str(), "TWK161.BRK", DataFolderPath(dir.str(), 1), "F"));
    EXPECT_FALSE(fs::exists(stray));
    const TZipReader reader = TZipReader::OpenFile((dir / "TWK161.BRK").string());
    for (const TZipEntry &entry : reader.Entries())
        EXPECT_NE(entry.Name, "TWK161.BRK");
}

TEST(RestoreTest, ArchiveNamesGiveTheirRelease) {
    EXPECT_EQ(ArchiveReleaseFromFileName("/x/Backups/twk124.brk", 161), 124);
    EXPECT_EQ(ArchiveReleaseFromFileName("TWK71.BRK", 161), 71);
    EXPECT_TRUE(ArchiveReleaseTooOld(71));
    EXPECT_FALSE(ArchiveReleaseTooOld(80));
    EXPECT_EQ(ArchiveReleaseFromFileName("TWK126.BRK", 161), 0);
    EXPECT_EQ(ArchiveReleaseFromFileName("TWK161.BRK", 161), 161);
    EXPECT_EQ(ArchiveReleaseFromFileName("TWK161.BRK.zip", 161), 0);
}

TEST(RestoreTest, QuestionAndRefusalTexts) {
    EXPECT_EQ(RestoreReplaceQuestion(0, "F"), "");
    EXPECT_EQ(RestoreReplaceQuestion(1, "F"),
              "Are you sure you want to replace the (1) job that exists in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreReplaceQuestion(2, "F"),
              "Are you sure you want to replace the (2) jobs that exist in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreReplaceQuestion(7, "F"),
              "Are you sure you want to replace all (7) jobs that exist in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreReplaceQuestion(12, "F"),
              "Are you sure you want to replace all 12 jobs that exist in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreRefusalText(NotAnArchiveReason, "16.1a", "TWK161.BRK"),
              std::string(NotAnArchiveReason) +
                  "\r\n\r\nPlease use the Browse button to locate an archive to restore.  It must contain a backup "
                  "previously made with Tarnwick Versions 8.0 through 16.1.  Such archive files always have names "
                  "such as TWK80.BRK, TWK83.BRK, TWK92.BRK, TWK101.BRK, TWK161.BRK, etc.");
}

class RestoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolder(dir.str(), 1, 2);
        fs::create_directories(dir / "Backups");
        ScopedScriptedPrompt quiet;
        ASSERT_TRUE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", DataFolderPath(dir.str(), 1), "F"));
        original = FolderBytes(DataFolderPath(dir.str(), 1));
        request.DataRoot = dir.str();
        request.FolderNumber = 1;
        request.FolderName = "F";
        request.ArchivePath = (dir / "Backups" / "TWK161.BRK").string();
        request.Release = 161;
        request.NumericVer = 161;
    }
    TempDir dir;
    std::map<std::string, std::string> original;
    TRestoreRequest request;
};

TEST_F(RestoreFixture, BackupAndRestoreGiveIdenticalBytes) {
    fs::remove(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0002");
    WriteAllBytes(fs::path(DataFolderPath(dir.str(), 1)) / "Extra", "not in the archive");
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    ASSERT_TRUE(RestoreFolderFromArchive(request));
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), original);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmOkCancel), (std::vector<std::string>{RestoreReplaceQuestion(2, "F")}));
    EXPECT_EQ(prompt->Texts(PromptKind::Information), (std::vector<std::string>{"Folder \"F\" has been successfully restored."}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Data"), fs::directory_iterator()), 1); // no staging left
}

TEST_F(RestoreFixture, RestoreIntoAnotherFolder) {
    ASSERT_TRUE(CreateJobFolder(dir.str(), 2));
    ScopedScriptedPrompt prompt;
    request.FolderNumber = 2;
    ASSERT_TRUE(RestoreFolderFromArchive(request));
    EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmOkCancel).empty()); // no jobs: no question
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 2)), original);
}

TEST_F(RestoreFixture, CancelDamageAndFailuresLeaveTheFolderAsItWas) {
    fs::remove(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0002");
    const auto before = FolderBytes(DataFolderPath(dir.str(), 1));
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Cancel};
        EXPECT_FALSE(RestoreFolderFromArchive(request));
    }
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        StopWhenRestoring stop;
        EXPECT_FALSE(RestoreFolderFromArchive(request, &stop));
        EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{RestoreFailedText(request.ArchivePath)}));
    }
    {
        std::string bytes = ReadAllBytes(request.ArchivePath);
        ASSERT_EQ(bytes.substr(30, 8), "Directry"); // the first entry's data follows its name
        bytes[40] ^= 0x20;
        WriteAllBytes(dir / "Backups" / "TWK161.BRK", bytes);
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        EXPECT_FALSE(RestoreFolderFromArchive(request));
        EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{RestoreTestFailedText(request.ArchivePath)}));
    }
    {
        // An old release's folder whose job directory is short fails in the upgrade.
        WriteAllBytes(dir / "TWK90.BRK", test::BuildStoredZip({{"Directry", "short"}}));
        request.ArchivePath = (dir / "TWK90.BRK").string();
        request.Release = 90;
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        EXPECT_FALSE(RestoreFolderFromArchive(request));
        EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{RestoreFailedText(request.ArchivePath)}));
    }
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), before);
}

TEST_F(RestoreFixture, UnsafeArchiveWritesNothingOutside) {
    WriteAllBytes(dir / "TWK161.BRK", test::BuildStoredZip({{"Directry", "x"}, {"../Data_0001-x/f", "evil"}}));
    request.ArchivePath = (dir / "TWK161.BRK").string();
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    EXPECT_FALSE(RestoreFolderFromArchive(request));
    EXPECT_FALSE(fs::exists(dir / "Data" / "Data_0001-x"));
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), original);
}

TEST_F(RestoreFixture, JobHeldByAnotherUserRefusesTheRestore) {
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(dir.str(), 1, 1, lock));
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    EXPECT_FALSE(RestoreFolderFromArchive(request));
    EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{RestoreJobInUseText("F")}));
    TFolderAndJobCombo slot;
    slot.Folder.Index = 1;
    slot.Job.Index = 1;
    UnlockJob(slot, lock);
}

} // namespace
} // namespace twk
