/*
 * Backs up job folders to zip archives and restores them in temporary directories, comparing file
 * bytes, results and exact prompt texts. MakeFolder builds a data root, BackUpFolderToFile packs a
 * folder, and RestoreFolderFromArchive extracts into a staging tree that is then swapped into
 * place; FolderBytes snapshots tell which version of the folder is there. RestoreFixture gives a
 * restore test its own root, archive and request. Interruptions come from progress callbacks, a
 * child process killed during the swap, and threads whose system calls are filtered. After a
 * successful restore, the old folder's removal must be waited for before the staging tree is
 * checked.
 */
#include "core/Backup1.h"
#include "core/Restore1.h"

#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/ZipTestSupport.h"
#include "platform/Prompt.h"
#include "platform/ShareMode.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <optional>
#include <thread>
#include <unistd.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

// A data root whose folder 1 holds the named jobs, each with an item file.
void MakeFolder(const std::string &root, int folder, int jobCount) {
    fs::create_directories(fs::path(root) / "Data");
    // A failed ASSERT returns from this helper only, not from the test that called it: the caller
    // runs on with a folder that is missing or half made, and its later failures follow from this
    // one.
    ASSERT_TRUE(CreateJobFolder(root, folder, CurrentPrompt()));
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    // The list is read first so that the jobs are named in the list the folder already has, and
    // the same file object then goes on to the write below. The last argument is true here, where
    // the tests that only look at the list pass false.
    ASSERT_EQ(ReadJobDirectoryFile(file, root, folder, jobs, used, free, true), kFileOpened);
    for (int j = 1; j <= jobCount; ++j) {
        jobs[j].Name = "Job " + std::to_string(j);
        // Job 2 gets the file Ww_0002, the name the tests below delete and look for. The explicit
        // length 2 is needed because the first byte is zero: without it the string would end
        // before it began and both leading bytes would be lost.
        WriteAllBytes(fs::path(DataFolderPath(root, folder)) / ("Ww" + JobNumberSuffix(j)),
                      std::string("\x00\x01", 2) + "record of job " + std::to_string(j));
    }
    ASSERT_EQ(WriteJobDirectoryFile(file, jobs, root, folder, true, true), kFileOpened);
}

// The folder's data: lock files (made by whoever reads the job list or locks a job, and
// kept) hold none.
std::map<std::string, std::string> FolderBytes(const std::string &folder) {
    // Keyed by path relative to the folder, so snapshots of two different folders, or of one
    // folder at two times, compare equal whatever order the directory is walked in. Empty
    // subfolders, access rights and times leave no trace here; a test that cares about them must
    // look for itself.
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".Lck")
            files[fs::relative(entry.path(), folder).string()] = ReadAllBytes(entry.path());
    // A subfolder's file appears under its joined path, such as Sub/Drawing, so a file that moved
    // between folders shows up as a difference.
    return files;
}

// Lets a restore run undisturbed until it announces the extraction, then asks it to stop. Phase
// sets the flag anew from each caption, so the request holds only as long as "Restoring..." is the
// current phase; if that caption is ever reworded, this stops nothing and the test using it fails.
class StopWhenRestoring : public TRestoreProgress {
public:
    void Phase(const std::string &caption) override { restoring = caption == "Restoring..."; }
    bool StopRequested() override { return restoring; }
    bool restoring = false;
};

// The placeholder is matched without regard to case and in more than one place, as the two
// spellings in the sample show. In the destination path the slash and the colon of the name
// "A/B:C" both become underscores, so the name stays one folder level under Backups instead of
// making two.
TEST(BackupTest, NamesDestinationAndPlaceholder) {
    EXPECT_EQ(BackupArchiveName(161), "TWK161.BRK");
    EXPECT_EQ(ReplaceArchivePlaceholder("Back up to twkxy.brk, not TWKXY.BRK.", "TWK161.BRK"),
              "Back up to TWK161.BRK, not TWK161.BRK.");
    EXPECT_EQ(BackupDestinationFolder("/r", "A/B:C"), "/r/Backups/A_B_C");
}

// Declining the replacement counts as a backup not made: the call returns false, and the three old
// bytes must still be there afterwards.
TEST(BackupTest, ExistingArchiveAndNoLeavesItUntouched) {
    TempDir dir;
    MakeFolder(dir.str(), 1, 2);
    fs::create_directories(dir / "Backups");
    WriteAllBytes(dir / "Backups" / "TWK161.BRK", "old");
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::No};
    const std::string archive = (dir / "Backups" / "TWK161.BRK").string();
    EXPECT_FALSE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", DataFolderPath(dir.str(), 1),
                                    "F", *prompt));
    EXPECT_EQ(ReadAllBytes(archive), "old");
    // AllTexts takes in messages of every kind, so this pins the order as well as the wording:
    // first the question, then the notice that nothing was replaced, and no third message.
    EXPECT_EQ(prompt->AllTexts(),
              (std::vector<std::string>{
                  "All jobs in folder \"F\" are about to be backed up to the following archive: \r\n" + archive +
                      "\r\n\r\nHowever, " + archive + " already exists.\r\n\r\n"
                      "Do you want to replace the existing archive with the new backup?",
                  "Job folder \"F\" has NOT been backed up, and the existing archive stored in " + archive +
                      " was left undisturbed."}));
}

// The folder is made by hand rather than by MakeFolder, because CreateJobFolder could put a job
// directory in it and the archive would then have an entry.
TEST(BackupTest, EmptyFolderGivesEmptyArchiveAndCompletion) {
    TempDir dir;
    fs::create_directories(dir / "Data" / "Data_0001");
    ScopedScriptedPrompt prompt;
    ASSERT_TRUE(BackUpFolderToFile(dir.str(), "TWK161.BRK", DataFolderPath(dir.str(), 1), "Empty", *prompt));
    // A zip archive without entries is just its end-of-central-directory record, which takes 22
    // bytes when it carries no comment.
    EXPECT_EQ(ReadAllBytes(dir / "TWK161.BRK").size(), 22u);
    EXPECT_EQ(prompt->Texts(PromptKind::Information),
              (std::vector<std::string>{"Backup is complete.  All jobs in folder \"Empty\" have been backed up to the "
                                        "following archive: \r\n" +
                                        (dir / "TWK161.BRK").string()}));
}

// A backup that cannot be written, or is stopped, says so and nothing more: into a missing
// folder no backup was made at all.
TEST(BackupTest, AFailedOrStoppedBackupShowsTheFailure) {
    TempDir dir;
    MakeFolder(dir.str(), 1, 1);
    // Answers yes to the first enquiry, so the backup is stopped before it can finish however
    // small the folder is.
    struct StopAtOnce : TZipProgress {
        bool StopRequested() override { return true; }
    } stop;
    // One round writes to a folder that does not exist, without a progress object; the other
    // writes to a good folder but is stopped. Both must end in false, one error and no archive.
    for (const bool stopped : {false, true}) {
        ScopedScriptedPrompt prompt;
        const std::string destination = (dir / (stopped ? "Backups" : "missing")).string();
        // Made in both rounds, but used only in the stopped one; "missing" is never created, which
        // is what makes the first round fail.
        fs::create_directories(dir / "Backups");
        EXPECT_FALSE(BackUpFolderToFile(destination, "TWK161.BRK", DataFolderPath(dir.str(), 1), "F", *prompt,
                                        stopped ? &stop : nullptr))
            << stopped;
        const std::string expected =
            stopped
                ? std::string(BackupFailedText) + "\r\n\r\nThe archive " + destination +
                      "/TWK161.BRK could not be used: the backup was stopped."
                : "An error occurred while creating the backup.  The contents of the folder being backed up "
                  "have not been harmed, and no backup has been made.\r\n\r\nThe archive cannot be written "
                  "in "
                  "the folder " +
                      destination + ": the folder does not exist.";
        EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{expected}) << stopped;
        // Counts messages of all kinds, so a notice of completion or a second error after the
        // first would show up here.
        EXPECT_EQ(prompt->AllTexts().size(), 1u) << stopped;
        EXPECT_FALSE(fs::exists(fs::path(destination) / "TWK161.BRK")) << stopped;
    }
}

// The text is built from the folder and an errno value alone, so causes that are hard to bring
// about in a test, such as a read-only disk, are checked directly. EACCES and EPERM share one
// wording.
TEST(BackupTest, NotMadeTextsNameTheFolderAndTheCause) {
    const std::string start =
        "An error occurred while creating the backup.  The contents of the folder being "
        "backed up have not been harmed, and no backup has been made.\r\n\r\nThe archive "
        "cannot be written in the folder /b: ";
    EXPECT_EQ(BackupNotMadeText("/b", ENOTDIR), start + "it is not a folder.");
    EXPECT_EQ(BackupNotMadeText("/b", EACCES), start + "you are not allowed to write in it.");
    EXPECT_EQ(BackupNotMadeText("/b", EPERM), start + "you are not allowed to write in it.");
    EXPECT_EQ(BackupNotMadeText("/b", EROFS), start + "its disk can only be read.");
}

// A file where the destination folder should be: nothing is made.
TEST(BackupTest, AFileForTheDestinationFolderMakesNoBackup) {
    TempDir dir;
    MakeFolder(dir.str(), 1, 1);
    WriteAllBytes(dir / "Backups", "a file");
    ScopedScriptedPrompt prompt;
    EXPECT_FALSE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", DataFolderPath(dir.str(), 1),
                                    "F", *prompt));
    // ENOTDIR and not ENOENT: something does exist at the path, and the message must say that it
    // is no folder rather than that it is missing.
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{BackupNotMadeText((dir / "Backups").string(), ENOTDIR)});
    EXPECT_EQ(ReadAllBytes(dir / "Backups"), "a file");
}

// Two rules in one test. An archive name with release 0 is refused before anything is written, and
// an archive lying inside the folder being backed up is removed from there and does not become an
// entry of the new archive.
TEST(BackupTest, ReleaseZeroIsRefusedAndStrayArchiveInFolderIsDeleted) {
    TempDir dir;
    MakeFolder(dir.str(), 1, 1);
    ScopedScriptedPrompt prompt;
    EXPECT_FALSE(BackUpFolderToFile(dir.str(), "TWK0.BRK", DataFolderPath(dir.str(), 1), "F", *prompt));
    EXPECT_FALSE(fs::exists(dir / "TWK0.BRK"));
    // Checked before the second backup, since the same prompt goes on collecting messages.
    EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{BackupReleaseUnknownText}));

    // The stray file has the same name as the archive about to be made, but lies in the data
    // folder and not in the destination, so the two do not collide.
    const fs::path stray = fs::path(DataFolderPath(dir.str(), 1)) / "TWK161.BRK";
    WriteAllBytes(stray, "stray");
    ASSERT_TRUE(BackUpFolderToFile(dir.str(), "TWK161.BRK", DataFolderPath(dir.str(), 1), "F", *prompt));
    EXPECT_FALSE(fs::exists(stray));
    const TZipReader reader = TZipReader::OpenFile((dir / "TWK161.BRK").string());
    for (const TZipEntry &entry : reader.Entries())
        EXPECT_NE(entry.Name, "TWK161.BRK");
}

// The release is read from the file name alone: the path and the case do not matter, and 0 stands
// for a name that gives no accepted release. The second argument, 161, is itself accepted although
// it is not in the list of earlier releases below.
TEST(RestoreTest, ArchiveNamesGiveTheirRelease) {
    EXPECT_EQ(ArchiveReleaseFromFileName("/x/Backups/twk124.brk", 161), 124);
    EXPECT_EQ(ArchiveReleaseFromFileName("TWK71.BRK", 161), 71);
    // The refused range is checked at its edges: 61 and 79 are too old, while 60 below it and 80
    // above it are not. Release 71 is thus recognised by name and then still too old to restore,
    // which are two separate answers.
    for (const int old : {61, 70, 71, 79})
        EXPECT_TRUE(ArchiveReleaseTooOld(old)) << old;
    for (const int release : {60, 80})
        EXPECT_FALSE(ArchiveReleaseTooOld(release)) << release;
    // Being lower than the current release is not enough: 126 falls between the known releases 125
    // and 130 and gives 0.
    EXPECT_EQ(ArchiveReleaseFromFileName("TWK126.BRK", 161), 0);
    EXPECT_EQ(ArchiveReleaseFromFileName("TWK161.BRK", 161), 161);
    // The whole name must fit, so an ending added after .BRK gives 0 even though the start of the
    // name is good.
    EXPECT_EQ(ArchiveReleaseFromFileName("TWK161.BRK.zip", 161), 0);
    // Every earlier release that wrote archives, and the numbers between them.
    for (const int release : {61,  70,  71,  80,  81,  82,  83,  90,  91,  92,  100, 101, 110, 111, 112, 113, 114,
                              120, 121, 122, 123, 124, 125, 130, 131, 140, 141, 142, 150, 151, 152, 153, 154, 160})
        EXPECT_EQ(ArchiveReleaseFromFileName("TWK" + std::to_string(release) + ".BRK", 161), release);
    // Numbers next to known releases, on either side: 84 follows 83, 89 comes before 90. They
    // would pass if the name were checked against a range and not against the list.
    for (const int other : {60, 62, 69, 72, 79, 84, 89, 93, 99, 102, 109, 115, 119, 126, 129, 132, 139, 143, 149, 155, 159})
        EXPECT_EQ(ArchiveReleaseFromFileName("TWK" + std::to_string(other) + ".BRK", 161), 0) << other;
}

TEST(RestoreTest, QuestionAndRefusalTexts) {
    // An empty question means there is nothing to replace, and the restore then goes ahead without
    // asking; RestoreIntoAnotherFolder relies on this.
    EXPECT_EQ(RestoreReplaceQuestion(0, "F"), "");
    // The wording changes with the count: 1 is singular, 2 says "the (2) jobs", 7 and 9 say "all
    // (7)" and "all (9)", and from 10 on the brackets go. The pairs 9 and 10 mark that last
    // border.
    EXPECT_EQ(RestoreReplaceQuestion(1, "F"),
              "Are you sure you want to replace the (1) job that exists in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreReplaceQuestion(2, "F"),
              "Are you sure you want to replace the (2) jobs that exist in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreReplaceQuestion(7, "F"),
              "Are you sure you want to replace all (7) jobs that exist in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreReplaceQuestion(9, "F"),
              "Are you sure you want to replace all (9) jobs that exist in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreReplaceQuestion(10, "F"),
              "Are you sure you want to replace all 10 jobs that exist in folder \"F\" with the contents of this backup?");
    EXPECT_EQ(RestoreReplaceQuestion(12, "F"),
              "Are you sure you want to replace all 12 jobs that exist in folder \"F\" with the contents of this backup?");
    // The version goes in as "16.1a" but the text says "through 16.1": the letter is dropped for
    // the range of versions.
    EXPECT_EQ(RestoreRefusalText(NotAnArchiveReason, "16.1a", "TWK161.BRK"),
              std::string(NotAnArchiveReason) +
                  "\r\n\r\nPlease use the Browse button to locate an archive to restore.  It must contain a backup "
                  "previously made with Tarnwick Versions 8.0 through 16.1.  Such archive files always have names "
                  "such as TWK80.BRK, TWK83.BRK, TWK92.BRK, TWK101.BRK, TWK161.BRK, etc.");
}

// Starts each test with a folder of two jobs, an archive of exactly that folder and a request that
// restores the one over the other. Since folder and archive agree at first, a test that wants to
// see whether a restore took place must change the folder before it.
class RestoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolder(dir.str(), 1, 2);
        fs::create_directories(dir / "Backups");
        ScopedScriptedPrompt quiet;
        // The backup has to come before any test touches the folder. The snapshot below can then
        // stand both for the folder's first state and for what the archive gives back.
        ASSERT_TRUE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", DataFolderPath(dir.str(), 1),
                                       "F", *quiet));
        original = FolderBytes(DataFolderPath(dir.str(), 1));
        request.DataRoot = dir.str();
        request.FolderNumber = 1;
        request.FolderName = "F";
        request.ArchivePath = (dir / "Backups" / "TWK161.BRK").string();
        // A test that restores an older archive sets Release to match its file name, 90 for
        // TWK90.BRK, and leaves NumericVer at 161.
        request.Release = 161;
        request.NumericVer = 161;
    }
    // The old folder may still be in removal when a restore has returned. This runs before the
    // members are destroyed, so that removal is finished by the time the temporary directory under
    // it goes away.
    void TearDown() override { WaitForDisplacedFolderRemoval(); }
    TempDir dir;
    std::map<std::string, std::string> original;
    TRestoreRequest request;
};

// The folder is made to differ in both directions, one file short and one too many. Equality
// afterwards therefore proves that the folder is replaced as a whole and not merged with the
// archive: Ww_0002 has to come back and Extra has to go.
TEST_F(RestoreFixture, BackupAndRestoreGiveIdenticalBytes) {
    fs::remove(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0002");
    // The restored folder keeps the old one's access rights, a shared tree's group bit too.
    fs::permissions(DataFolderPath(dir.str(), 1),
                    fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // As the file system keeps them (a network file system may drop the group bit).
    const fs::perms rights = fs::status(DataFolderPath(dir.str(), 1)).permissions();
    WriteAllBytes(fs::path(DataFolderPath(dir.str(), 1)) / "Extra", "not in the archive");
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    ASSERT_TRUE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), original);
    // The question speaks of 2 jobs although only one item file is left, so the count does not
    // come from the item files present.
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmOkCancel), (std::vector<std::string>{RestoreReplaceQuestion(2, "F")}));
    EXPECT_EQ(prompt->Texts(PromptKind::Information), (std::vector<std::string>{"Folder \"F\" has been successfully restored."}));
    // Without this wait the check on the next line would race with the removal of the old folder,
    // which is what keeps the staging tree alive after the call has returned.
    WaitForDisplacedFolderRemoval();
    EXPECT_FALSE(fs::exists(RestoreStagingFolder(dir.str(), 1)));
    EXPECT_EQ(fs::status(DataFolderPath(dir.str(), 1)).permissions(), rights);
}

// The archive holds a good job directory, but that does not help: the restore first needs the
// target folder's own, and fails with the plain error for a file that is missing.
TEST_F(RestoreFixture, AFolderWithoutItsJobDirectoryIsNotRestored) {
    fs::remove(JobDirectoryFileName(dir.str(), 1));
    const auto before = FolderBytes(DataFolderPath(dir.str(), 1));
    ScopedScriptedPrompt prompt;
    EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"An error occurred when trying to open the file " +
                                        JobDirectoryFileName(dir.str(), 1) +
                                        ".\r\n\r\nThe file was not found.\r\n"}));
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), before);
}

// Names as the file system holds them (UTF-8, and bytes that are no UTF-8 at all) go into
// the archive and come back unchanged.
TEST_F(RestoreFixture, NonAsciiFileNamesBackUpAndRestore) {
    // In these names C3 BC and C2 BD are two-byte UTF-8 sequences, while FC on its own is not
    // valid UTF-8. A hex escape takes in as many hex digits as follow it, so the space and the
    // dots after the escapes also serve to end them.
    const fs::path folder = DataFolderPath(dir.str(), 1);
    WriteAllBytes(folder / "Zeichnung \xC3\xBC 3\xC2\xBD.txt", "utf-8 name");
    WriteAllBytes(folder / "Kalkulation \xFC.txt", "latin-1 name");
    const auto before = FolderBytes(folder.string());
    ScopedScriptedPrompt prompt;
    // Answered in this order: Yes lets the backup replace the archive the fixture made, Ok lets
    // the restore replace the folder's jobs.
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    ASSERT_TRUE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", folder.string(), "F", *prompt));
    // One name is deleted and the other overwritten, so both have to be brought back from the
    // archive, each under its exact bytes.
    fs::remove(folder / "Kalkulation \xFC.txt");
    WriteAllBytes(folder / "Zeichnung \xC3\xBC 3\xC2\xBD.txt", "changed");
    ASSERT_TRUE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_EQ(FolderBytes(folder.string()), before);
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
}

// The target is the folder named in the request, not the one the archive was made from. No answer
// is scripted because a folder without jobs raises no question.
TEST_F(RestoreFixture, RestoreIntoAnotherFolder) {
    ASSERT_TRUE(CreateJobFolder(dir.str(), 2, CurrentPrompt()));
    ScopedScriptedPrompt prompt;
    request.FolderNumber = 2;
    ASSERT_TRUE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmOkCancel).empty()); // no jobs: no question
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 2)), original);
}

// A series of restores that must each fail, with one comparison at the very end for them together.
// The folder is first made to differ from the archive, so a restore that did go through in any of
// the blocks would bring Ww_0002 back and be noticed.
TEST_F(RestoreFixture, CancelDamageAndFailuresLeaveTheFolderAsItWas) {
    fs::remove(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0002");
    const auto before = FolderBytes(DataFolderPath(dir.str(), 1));
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Cancel};
        EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
    }
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        // The refusal comes after the user has agreed and the extraction has been announced, so
        // the message is the one for a failed restore, with the stop as its cause.
        StopWhenRestoring stop;
        EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt, &stop));
        EXPECT_EQ(prompt->Texts(PromptKind::Error),
                  (std::vector<std::string>{RestoreFailedText(
                      request.ArchivePath, "The archive " + request.ArchivePath +
                                               " could not be used: the extraction was stopped.")}));
    }
    // Both damage cases start from this copy, so the second archive has one changed byte and not
    // two.
    const std::string good = ReadAllBytes(request.ArchivePath);
    {
        std::string bytes = good;
        // A zip local header has 30 fixed bytes, and the name follows. With an 8-byte name and no
        // extra field the data begins at 38, so byte 40 is the third byte of the packed data;
        // changing it leaves the header and the name readable.
        ASSERT_EQ(bytes.substr(30, 8), "Directry"); // the first entry's data follows its name
        bytes[40] ^= 0x20;
        WriteAllBytes(dir / "Backups" / "TWK161.BRK", bytes);
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
        EXPECT_EQ(
            prompt->Texts(PromptKind::Error),
            (std::vector<std::string>{RestoreTestFailedText(
                request.ArchivePath, "The archive " + request.ArchivePath +
                                         " could not be used: the entry Directry is damaged: Zlib error: "
                                         "data error")}));
    }
    {
        // The last entry damaged, once the others are already in the staging tree.
        std::string bytes = good;
        // The central directory comes after the entries' data. The last central record is found
        // first, and the search then goes backwards from it to the last local header, which
        // belongs to the last entry.
        const std::size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
        const std::size_t lastLocal = bytes.rfind(std::string("PK\x03\x04", 4), central);
        ASSERT_NE(lastLocal, std::string::npos);
        // At offset 0 this would be the first entry again, and the block would only repeat the one
        // before it.
        ASSERT_GT(lastLocal, 0u);
        // Offsets 26 and 28 hold the low bytes of the name and extra lengths, enough for lengths
        // under 256. For Ww_0002 without an extra field the data starts at 30 + 7 + 0 = 37 bytes
        // past the header. The casts keep a length of 128 or more from turning negative where char
        // is signed.
        const std::size_t data = lastLocal + 30 + static_cast<unsigned char>(bytes[lastLocal + 26]) +
                                 static_cast<unsigned char>(bytes[lastLocal + 28]);
        ASSERT_LT(data, central);
        bytes[data] ^= 0x20;
        WriteAllBytes(dir / "Backups" / "TWK161.BRK", bytes);
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
        EXPECT_EQ(
            prompt->Texts(PromptKind::Error),
            (std::vector<std::string>{RestoreTestFailedText(
                request.ArchivePath, "The archive " + request.ArchivePath +
                                         " could not be used: the entry Ww_0002 is damaged: Zlib error: "
                                         "data error")}));
        // Entries extracted before the damage was met must not stay behind on disk.
        EXPECT_FALSE(fs::exists(RestoreStagingFolder(dir.str(), 1)));
    }
    {
        // An old release's folder whose job directory is short fails in the upgrade.
        WriteAllBytes(dir / "TWK90.BRK", test::BuildStoredZip({{"Directry", "short"}}));
        request.ArchivePath = (dir / "TWK90.BRK").string();
        request.Release = 90;
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
        const auto errors = prompt->Texts(PromptKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can only match at position 0, so this tests how the
        // text begins. The path that follows is left out of the comparison.
        EXPECT_EQ(errors[0].rfind(RestoreFailedText(request.ArchivePath) + "\r\n\r\nThe file ", 0), 0u);
        EXPECT_NE(errors[0].find(" could not be read.\r\n\r\nIt is damaged: "), std::string::npos);
        EXPECT_NE(errors[0].find("The old list holds 5 bytes, fewer than the 1840 of its 46 slots."),
                  std::string::npos);
    }
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), before);
}

// The second entry's name climbs out of the folder and then goes on with the folder's own name
// plus a suffix. Comparing only the leading characters of the two paths would not tell them apart,
// so this needs a check by whole path parts.
TEST_F(RestoreFixture, UnsafeArchiveWritesNothingOutside) {
    WriteAllBytes(dir / "TWK161.BRK", test::BuildStoredZip({{"Directry", "x"}, {"../Data_0001-x/f", "evil"}}));
    request.ArchivePath = (dir / "TWK161.BRK").string();
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_FALSE(fs::exists(dir / "Data" / "Data_0001-x"));
    // The harmless first entry must not arrive either: the archive is refused as a whole.
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), original);
}

// The folder swap with SIGKILL at one of its steps.
class KillingSwap : public TFolderSwapOperations {
public:
    bool exchange = true;       // false: the file system "cannot exchange"
    bool killBeforeExchange = false;
    bool killAfterExchange = false;
    int killAfterRename = 0;    // 1: between the two renames
    bool Exchange(const std::string &first, const std::string &second) override {
        // Answers as a file system without the operation does, with nothing touched, which sends
        // the restore to its two renames.
        if (!exchange)
            return false;
        if (killBeforeExchange)
            ::kill(::getpid(), SIGKILL);
        const bool done = TFolderSwapOperations::Exchange(first, second);
        // Does not look at the result: the process dies here even when the exchange was refused,
        // and then both folders are still where they were.
        if (killAfterExchange)
            ::kill(::getpid(), SIGKILL);
        return done;
    }
    void Rename(const std::string &from, const std::string &to) override {
        TFolderSwapOperations::Rename(from, to);
        // Counts a rename once it has succeeded. The count is 1 at the first comparison, so a
        // killAfterRename of 0 never matches and lets both renames pass.
        if (++renames == killAfterRename)
            ::kill(::getpid(), SIGKILL);
    }
    int renames = 0;
};

// Whether the file system under the folder exchanges two folders in one step (a network
// file system may refuse it: the restore then takes its two renames).
bool FolderExchangeWorks(const fs::path &folder) {
    fs::create_directories(folder / "x1");
    fs::create_directories(folder / "x2");
    // RENAME_EXCHANGE swaps the two names in one step. Both names exist afterwards whether it
    // worked or not, so the two removals below hold in either case.
    const bool works = ::renameat2(AT_FDCWD, (folder / "x1").c_str(), AT_FDCWD, (folder / "x2").c_str(),
                                   RENAME_EXCHANGE) == 0;
    fs::remove(folder / "x1");
    fs::remove(folder / "x2");
    return works;
}

// A missing folder is an error of its own, not a file system that cannot exchange: the
// restore must not fall back to its two renames then.
TEST(FolderSwap, AMissingFolderIsAnErrorNotARefusedExchange) {
    TempDir dir;
    // Without the exchange the call could rightly report a refusal, and the test would say nothing
    // about the missing folder.
    if (!FolderExchangeWorks(dir.path()))
        GTEST_SKIP() << "the file system cannot exchange two folders";
    fs::create_directories(dir / "a");
    TFolderSwapOperations swap;
    try {
        // Returning at all, with true or with false, is the failure: only the exception tells the
        // caller not to go on to the renames.
        swap.Exchange((dir / "a").string(), (dir / "missing").string());
        ADD_FAILURE() << "the exchange was taken as refused";
    } catch (const TwkError &error) {
        EXPECT_NE(std::string(error.what()).find("could not be exchanged"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(fs::exists(dir / "a"));
}

// A restore in a child process killed at one step of the swap, or while the old folder is
// being removed after it; whoever next reads the folder's job directory or locks one of its
// jobs finds one of the two versions, whole, and no staging tree.
TEST_F(RestoreFixture, RestoreKilledAtEachStepOfTheSwapLeavesOneVersionAfterTheNextOpen) {
    // Asked of the real file system once, before the cases run; it decides what the case killed
    // after the exchange may expect.
    const bool exchangeWorks = FolderExchangeWorks(dir.path());
    // The two versions now differ both ways: the old one has Extra and no Ww_0002, the archived
    // one the reverse. A mixture of them would match neither snapshot.
    fs::remove(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0002");
    WriteAllBytes(fs::path(DataFolderPath(dir.str(), 1)) / "Extra", "not in the archive");
    const auto before = FolderBytes(DataFolderPath(dir.str(), 1));
    // Each row picks the kill point and states what must be seen. Between the two renames, for
    // instance, the old folder has been moved aside and the new one is not yet in place: no data
    // folder is left after the kill, and the next open has to put the old one back.
    const struct {
        const char *name;
        bool exchange;
        bool killBeforeExchange;
        bool killAfterExchange;
        int killAfterRename;
        bool dataDirectoryLeft; // right after the kill
        bool restored;          // after the next open
        bool openByLock;
        // Rows that leave this out get false; the last two set it, with no kill point inside the
        // swap.
        bool killOnReturn = false; // the old folder's removal may not even have begun
    } cases[] = {
        {"before the exchange", true, true, false, 0, true, false, false},
        {"after the exchange", true, false, true, 0, true, true, true},
        {"between the two renames", false, false, false, 1, false, false, false},
        {"between the two renames, opened by a lock", false, false, false, 1, false, false, true},
        {"after the two renames", false, false, false, 2, true, true, false},
        {"removing the old folder after the exchange", true, false, false, 0, true, true, false, true},
        {"removing the old folder after the two renames", false, false, false, 0, true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = DataFolderPath(dir.str(), 1);
        // Each case starts from the changed folder.
        fs::remove_all(data);
        // Rebuilt from the snapshot because an earlier case may have left the restored version,
        // and its lock files, in place. The snapshot has no subfolders, so the plain writes need
        // no further directories.
        fs::create_directories(data);
        for (const auto &[name, bytes] : before)
            WriteAllBytes(fs::path(data) / name, bytes);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Everything up to the end of this branch runs in the child, on its copy of the objects
        // but on the same files. The child must leave by a signal or by _exit: a normal return
        // would destroy its copy of the temporary directory and delete the files the parent is
        // about to examine.
        if (child == 0) {
            ScopedScriptedPrompt prompt;
            prompt->answers = {PromptAnswer::Ok};
            KillingSwap swap;
            swap.exchange = c.exchange;
            swap.killBeforeExchange = c.killBeforeExchange;
            swap.killAfterExchange = c.killAfterExchange;
            swap.killAfterRename = c.killAfterRename;
            TRestoreRequest swapped = request;
            swapped.Swap = &swap;
            RestoreFolderFromArchive(swapped, *prompt);
            // The restore has finished its swap by now, and the wait for the old folder's removal
            // is left out on purpose, so the kill may strike anywhere in that removal.
            if (c.killOnReturn)
                ::kill(::getpid(), SIGKILL);
            ::_exit(3); // not killed
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that never reached its kill point exits with 3 and is caught here, so a case
        // cannot pass just because the swap took another course.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(fs::exists(data), c.dataDirectoryLeft);
        // After a kill on return the staging tree may be whole, part-removed or already gone, so
        // nothing can be expected of it.
        if (!c.killOnReturn) {
            EXPECT_TRUE(fs::exists(RestoreStagingFolder(dir.str(), 1)));
        }

        // No answers are scripted, and the last check of the case wants no record at all: the
        // recovery must ask nothing and report nothing.
        ScopedScriptedPrompt prompt;
        // The recovery has two ways in, locking a job and reading the job list, and the rows
        // spread the kill points over both.
        if (c.openByLock) {
            TJobLockFile lock;
            ASSERT_TRUE(LockJob(dir.str(), 1, 1, lock, *prompt));
            TFolderAndJobCombo slot;
            slot.Folder.Index = 1;
            slot.Job.Index = 1;
            UnlockJob(slot, lock);
        } else {
            TRecordFile file;
            TJobList jobs;
            int used = 0;
            int free = 0;
            ASSERT_EQ(ReadJobDirectoryFile(file, dir.str(), 1, jobs, used, free, false), kFileOpened);
        }
        // Where the exchange is refused, a kill right after it comes before any change.
        const bool restored = c.restored && !(c.killAfterExchange && !exchangeWorks);
        EXPECT_EQ(FolderBytes(data), restored ? original : before);
        EXPECT_FALSE(fs::exists(RestoreStagingFolder(dir.str(), 1)));
        EXPECT_TRUE(prompt->records.empty());
    }
}

// What a crash leaves while a finished restore removes the old folder: the new folder in
// place, the old one part-removed in the staging tree (where the exchange put it, or aside
// as "Replaced"). The next open or restore removes the rest and keeps the new folder.
TEST_F(RestoreFixture, OldFolderLeftPartRemovedIsClearedByTheNextOpenOrRestore) {
    // The fixture's untouched folder plays the new folder here, and only the leftover of the old
    // one is planted, so no crash has to be staged.
    const fs::path staging = RestoreStagingFolder(dir.str(), 1);
    const fs::path data = DataFolderPath(dir.str(), 1);
    for (const char *oldFolder : {"Data/Data_0001", "Replaced"})
        for (const bool byRestore : {false, true}) {
            SCOPED_TRACE(std::string(oldFolder) + (byRestore ? ", restore" : ", open"));
            // The tree is planted again in each of the four rounds, because the round before must
            // have removed it.
            fs::create_directories(staging / oldFolder);
            WriteAllBytes(staging / oldFolder / "Directry", "old job directory");
            WriteAllBytes(staging / oldFolder / "Extra", "old file");
            ScopedScriptedPrompt prompt;
            prompt->answers = {PromptAnswer::Ok};
            if (byRestore) {
                ASSERT_TRUE(RestoreFolderFromArchive(request, *prompt));
                WaitForDisplacedFolderRemoval();
            } else {
                TRecordFile file;
                TJobList jobs;
                int used = 0;
                int free = 0;
                ASSERT_EQ(ReadJobDirectoryFile(file, dir.str(), 1, jobs, used, free, false), kFileOpened);
                // Job numbers start at 1, so slot 2 is the second job. Its name proves that the
                // list came from the folder in place and not from the planted job directory, which
                // is only a line of text.
                EXPECT_EQ(used, 2);
                EXPECT_EQ(jobs[2].Name, "Job 2");
            }
            EXPECT_FALSE(fs::exists(staging));
            // Extra was planted in the staging tree alone. It would turn up here if the leftover
            // were taken for the folder, or if a restore extracted into a tree it had not emptied
            // first.
            EXPECT_FALSE(fs::exists(data / "Extra"));
            EXPECT_EQ(ReadAllBytes(data / "Ww_0002"), std::string("\x00\x01", 2) + "record of job 2");
        }
}

// A staging tree whose restore still runs (its lock held) is left alone; once the lock is
// free, the next open or restore removes it.
TEST_F(RestoreFixture, StagingTreeOfARunningRestoreIsLeftAloneAndADeadOnesIsRemoved) {
    const fs::path staging = RestoreStagingFolder(dir.str(), 1);
    fs::create_directories(staging / "Data" / "Data_0001");
    WriteAllBytes(staging / "Data" / "Data_0001" / "Directry", "half extracted");
    // The lock stands beside the staging tree and not in it, so it outlives the tree's removal.
    const std::string lockName = staging.string() + ".Lck";
    {
        ShareModeFile running;
        // Opened with no sharing, which makes any further open of the lock fail as long as this
        // object lives. The end of the block lets it go.
        running.open(lockName, FileAccess::ReadWrite, FileSharing::None, ShareOpenDisposition::CreateOrTruncate);
        TRecordFile file;
        TJobList jobs;
        int used = 0;
        int free = 0;
        ASSERT_EQ(ReadJobDirectoryFile(file, dir.str(), 1, jobs, used, free, false), kFileOpened);
        // Opening the folder must succeed without clearing the tree: a running restore's
        // half-written files look the same as a dead one's, and only the lock tells them apart.
        EXPECT_EQ(ReadAllBytes(staging / "Data" / "Data_0001" / "Directry"), "half extracted");
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        EXPECT_FALSE(
            RestoreFolderFromArchive(request, *prompt)); // a second restore of the folder waits its turn
        EXPECT_EQ(prompt->Texts(PromptKind::Error),
                  (std::vector<std::string>{
                      RestoreFailedText(request.ArchivePath, "Another restore of this folder is running.")}));
        EXPECT_TRUE(fs::exists(staging / "Data" / "Data_0001" / "Directry"));
    }
    // Makes the folder differ from the archive, so the equality below can only come from the
    // second restore.
    fs::remove(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0002");
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    ASSERT_TRUE(RestoreFolderFromArchive(request, *prompt));
    WaitForDisplacedFolderRemoval();
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), original);
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_TRUE(fs::exists(lockName)); // kept, as every lock file
}

// The refusal has to come from the sizes the archive declares, before the data is unpacked.
TEST_F(RestoreFixture, ArchivePastTheExpansionLimitsIsRefusedWithNothingWritten) {
    fs::remove(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0002");
    const auto before = FolderBytes(DataFolderPath(dir.str(), 1));
    // Two entries with 1 and 2 packed bytes, the second declared to expand to 1 << 30 =
    // 1,073,741,824 bytes. Over 3 packed bytes that makes 357,913,941 times, rounded down, the
    // figure in the message below.
    WriteAllBytes(dir / "TWK161.BRK",
                  test::BuildStoredZip({{"Directry", "x"}, {"Ww_0001", std::string("\x03\x00", 2), false, true, 1 << 30}}));
    request.ArchivePath = (dir / "TWK161.BRK").string();
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"The archive " + request.ArchivePath +
                                        " was refused: its entries would expand to 357,913,941 times their packed "
                                        "size, more than the 200 times allowed.\r\n\r\nThe contents of the folder "
                                        "being restored have not been harmed in any way, but the backup data is not "
                                        "usable."}));
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), before);
    // Counts what lies directly in Data: the one entry is the job folder, so nothing was created
    // next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Data"), fs::directory_iterator()), 1);
}

// Makes the calling thread (and the threads it starts) find syncfs refused, as some file
// systems and sandboxes refuse it, and fsync fail with fsyncError unless it is 0.
bool RefuseFlushesInThisThread(int fsyncError) {
#if defined(__x86_64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    // The kernel hands the low bits of the answer to the caller as errno, so the error code is
    // simply joined to the action. With 0, fsync runs as usual and only syncfs is refused.
    const std::uint32_t fsyncAnswer =
        fsyncError == 0 ? SECCOMP_RET_ALLOW : SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(fsyncError);
    // The two jump numbers are how many instructions to skip when the test holds and when it does
    // not. A call from another architecture is let through, since its numbers mean other calls.
    // For fsync, the syncfs test fails and skips one, the fsync test holds and falls into
    // fsyncAnswer. Adding or removing a line means counting the jumps again.
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_syncfs, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, fsyncAnswer),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    // The first call must come before the second: without it the kernel lets only a privileged
    // process install a filter. An installed filter cannot be taken off again, so this must run on
    // a thread that is then given up.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The restore, on a thread of its own whose flushes fail with fsyncError (0: none); no
// answer where this system has no call filter.
std::optional<bool> RestoreRefusingFlushes(const TRestoreRequest &request, Prompt &prompt, int fsyncError) {
    // Plain variables are enough although the thread writes them: they are read only after join,
    // which orders the accesses.
    bool filtered = false;
    bool restored = false;
    std::thread restore([&] {
        filtered = RefuseFlushesInThisThread(fsyncError);
        if (filtered)
            restored = RestoreFolderFromArchive(request, prompt);
        // Waiting inside the thread means the old folder is gone before the caller starts its next
        // round on the same folder.
        WaitForDisplacedFolderRemoval();
    });
    restore.join();
    // Kept apart from false, so that a system without the filter makes the test skip and is not
    // taken for a failed restore.
    if (!filtered)
        return std::nullopt;
    return restored;
}

// Makes the calling thread (and the threads it starts) find every write of 256 bytes or more
// refused with error: the archive's and the extracted files' writes, not the sanitizers'
// small writes to their own pipes.
bool FailWritesInThisThread(int error) {
#if defined(__x86_64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    const std::uint32_t refused = SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error);
    // Both write calls jump to the load of the count: write skips two instructions, pwrite64 skips
    // one, and any other call runs into the allow between them. The count is the third argument of
    // both. A write of 255 bytes passes, one of 256 gets the error.
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwrite64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // The count's low word (little-endian): 256 bytes or more is refused.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 256, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, refused),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// On a full disk the backup and the restore name the file and say the disk is full, and
// leave the old archive and the folder as they were; a missing archive says so.
TEST_F(RestoreFixture, AFullDiskOrAMissingArchiveIsSaidInPlainWords) {
    const std::string folder = DataFolderPath(dir.str(), 1);
    // Taken before the worker starts, while the archive is still the one the fixture made.
    const std::string archiveBefore = ReadAllBytes(request.ArchivePath);
    WriteAllBytes(fs::path(folder) / "Ww_0001", "changed");
    const auto folderBefore = FolderBytes(folder);
    ScopedScriptedPrompt prompt;
    // Yes is for replacing the archive and Ok for replacing the jobs, so both operations get past
    // their questions and fail at the writing itself.
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    bool filtered = false;
    // These start as true, so the expectations below hold only if both calls were really made and
    // returned false.
    bool backedUp = true;
    bool restored = true;
    // The filter stays with its thread for good. A separate one keeps the main thread free to
    // write files and to report results.
    std::thread worker([&] {
        filtered = FailWritesInThisThread(ENOSPC);
        if (filtered) {
            backedUp = BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", folder, "F", *prompt);
            restored = RestoreFolderFromArchive(request, *prompt);
        }
        WaitForDisplacedFolderRemoval();
    });
    worker.join();
    if (!filtered)
        GTEST_SKIP() << "no system call filter here";
    EXPECT_FALSE(backedUp);
    EXPECT_FALSE(restored);
    // Both messages end in the same advice, after a cause that differs: the backup names the
    // archive, the restore names the folder.
    const std::string full =
        "\r\n\r\nThe disk that holds this file is full. Make room on it, then try again.";
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{
                  std::string(BackupFailedText) + "\r\n\r\nThe archive " + request.ArchivePath +
                      " could not be written: No space left on device" + full,
                  RestoreFailedText(request.ArchivePath,
                                    "The restored jobs could not be written beside the folder " + folder +
                                        "." + full)}));
    EXPECT_EQ(ReadAllBytes(request.ArchivePath), archiveBefore);
    EXPECT_EQ(FolderBytes(folder), folderBefore);
    EXPECT_FALSE(fs::exists(RestoreStagingFolder(dir.str(), 1)));

    // The prompt keeps its records from call to call, so the earlier two errors have to be cleared
    // before the next comparison.
    prompt->records.clear();
    prompt->answers = {PromptAnswer::Ok};
    // The folder Gone is never made, so the path breaks at the folder and not only at the file;
    // the message has to cover both.
    request.ArchivePath = (dir / "Backups" / "Gone" / "TWK161.BRK").string();
    EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        (std::vector<std::string>{RestoreOpenFailedText(
            request.ArchivePath, "The archive " + request.ArchivePath +
                                     " could not be used: No such file\r\n\r\nThe file, or the folder that "
                                     "should hold it, does not exist.")}));
}

// The restored tree is made durable file by file and folder by folder, never by a flush of
// the whole file system; a file that cannot be made durable fails the restore (a folder
// that cannot be synced at all is taken as durable, a file is not).
TEST_F(RestoreFixture, RestoreFlushesEachFileOrFails) {
    const fs::path folder = DataFolderPath(dir.str(), 1);
    // Two levels of subfolders, so that making the tree durable has to reach below the folder's
    // top level.
    fs::create_directories(folder / "Sub" / "Deeper");
    WriteAllBytes(folder / "Sub" / "Deeper" / "Notes.Txt", "notes");
    WriteAllBytes(folder / "Sub" / "Drawing", "drawing");
    ScopedScriptedPrompt quiet;
    quiet->answers = {PromptAnswer::Yes};
    ASSERT_TRUE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", folder.string(), "F", *quiet));
    const auto backedUp = FolderBytes(folder.string());
    fs::remove_all(folder / "Sub");
    // With Sub gone and Ww_0001 changed, the folder and the archive can be told apart in each
    // round below.
    WriteAllBytes(folder / "Ww_0001", "changed");
    const auto changed = FolderBytes(folder.string());
    // The value 0 must come last. The failing rounds expect to find the changed folder, and the
    // round that succeeds replaces it. Since syncfs is refused in that round too, its success
    // shows that the restore can do without it.
    for (const int fsyncError : {EIO, EINVAL, EROFS, 0}) {
        SCOPED_TRACE(fsyncError);
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok};
        const std::optional<bool> restored = RestoreRefusingFlushes(request, *prompt, fsyncError);
        if (!restored)
            GTEST_SKIP() << "no system call filter here";
        EXPECT_EQ(*restored, fsyncError == 0);
        EXPECT_EQ(FolderBytes(folder.string()), fsyncError == 0 ? backedUp : changed);
        // EROFS gets a text about the disk, EIO gets the system's words plus an explanation, and
        // EINVAL the system's words alone. The file is named where it would stand in the data
        // folder, not in the staging tree. In the round with 0 this text is built but not used.
        const std::string cause =
            fsyncError == EROFS
                ? "The restored jobs could not be written beside the folder " + folder.string() +
                      ".\r\n\r\nThe disk that holds this file can only be read: nothing can be written to it."
                : "The file " + (dir / fs::path("Data/Data_0001/Ww_0001")).string() +
                      " could not be made durable: " +
                      (fsyncError == EIO ? "Input/output error\r\n\r\nThe disk or the file server that holds "
                                           "this file reported a fault while the file was read or written."
                                         : "Invalid argument");
        EXPECT_EQ(prompt->Texts(PromptKind::Error),
                  fsyncError == 0 ? std::vector<std::string>{}
                                  : std::vector<std::string>{RestoreFailedText(request.ArchivePath, cause)});
        EXPECT_FALSE(fs::exists(RestoreStagingFolder(dir.str(), 1)));
    }
}

// A restored folder that cannot be made durable fails the restore too, even with no file in
// it (an empty folder's archive): only a folder whose system refuses to flush folders at
// all is taken as durable.
TEST_F(RestoreFixture, AnEmptyRestoredFolderThatCannotBeFlushedFailsTheRestore) {
    // A second folder without jobs, so the restore into it asks nothing and needs no scripted
    // answer.
    ASSERT_TRUE(CreateJobFolder(dir.str(), 2, CurrentPrompt()));
    const fs::path empty = dir / "Empty";
    fs::create_directories(empty);
    ScopedScriptedPrompt quiet;
    quiet->answers = {PromptAnswer::Yes}; // over the fixture's archive
    ASSERT_TRUE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", empty.string(), "E", *quiet));
    // Only the target changes; the archive path still points at the fixture's archive, which now
    // holds the empty folder.
    request.FolderNumber = 2;
    // With no file in the archive, the first failing fsync is on a folder. EROFS is then read as a
    // system that does not flush folders, and the restore succeeds, while EIO is a real error and
    // fails it. For a file, the test above expects EROFS to fail as well.
    for (const int fsyncError : {EIO, EROFS}) {
        SCOPED_TRACE(fsyncError);
        ScopedScriptedPrompt prompt;
        const std::optional<bool> restored = RestoreRefusingFlushes(request, *prompt, fsyncError);
        if (!restored)
            GTEST_SKIP() << "no system call filter here";
        EXPECT_EQ(*restored, fsyncError == EROFS);
        EXPECT_EQ(prompt->Texts(PromptKind::Error),
                  fsyncError == EROFS
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{RestoreFailedText(
                            request.ArchivePath,
                            "The file " + (dir / fs::path("Data/Data_0002")).string() +
                                " could not be made durable: Input/output error\r\n\r\nThe disk or the file "
                                "server that holds this file reported a fault while the file was read or written.")});
    }
}

// Another workstation puts a file where the folder stood while the archive is extracted:
// the file is no folder to hand its rights on or to be displaced, and stays as it was.
TEST_F(RestoreFixture, AFileInTheFolderPlaceRefusesTheSwap) {
    // The progress callback runs inside the restore, which makes it a fixed point at which to play
    // the other workstation: after the first checks of the folder and before the swap.
    struct FileForFolder : TRestoreProgress {
        std::string folder;
        void Phase(const std::string &caption) override {
            if (caption != "Restoring...")
                return;
            fs::remove_all(folder);
            WriteAllBytes(folder, "a file");
        }
    } other;
    other.folder = DataFolderPath(dir.str(), 1);
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt, &other));
    const auto errors = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Only the beginning is compared; the paths and the system's reason come after it.
    EXPECT_EQ(errors[0].rfind(
                  RestoreFailedText(request.ArchivePath) + "\r\n\r\nCould not rename the directory ", 0),
              0u);
    EXPECT_EQ(ReadAllBytes(other.folder), "a file");
    EXPECT_FALSE(fs::exists(RestoreStagingFolder(dir.str(), 1)));
}

// The lock is tested at two moments: held before the restore begins, and taken while the archive
// is being extracted. Both must give the same message and leave the folder alone, and once the
// jobs are closed the same request must succeed.
TEST_F(RestoreFixture, JobHeldByAnotherUserRefusesTheRestore) {
    TJobLockFile lock;
    ASSERT_TRUE(LockJob(dir.str(), 1, 1, lock, CurrentPrompt()));
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{RestoreJobInUseText("F")}));
    // UnlockJob is told the job by this pair of indexes, so they must match the folder and job
    // that were locked; they are set again for job 2 further down.
    TFolderAndJobCombo slot;
    slot.Folder.Index = 1;
    slot.Job.Index = 1;
    UnlockJob(slot, lock);

    // A job opened while the archive is being extracted stops the restore before the swap.
    struct LockWhenRestoring : TRestoreProgress {
        std::string root;
        TJobLockFile lock;
        void Phase(const std::string &caption) override {
            if (caption == "Restoring...")
                LockJob(root, 1, 2, lock, CurrentPrompt());
        }
    } opener;
    opener.root = dir.str();
    // Makes the folder differ from the archive, both for the refusal here and for the last
    // restore, which has to bring the file back.
    fs::remove(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0001");
    const auto before = FolderBytes(DataFolderPath(dir.str(), 1));
    prompt->records.clear();
    prompt->answers = {PromptAnswer::Ok};
    EXPECT_FALSE(RestoreFolderFromArchive(request, *prompt, &opener));
    EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{RestoreJobInUseText("F")}));
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), before);
    EXPECT_FALSE(fs::exists(RestoreStagingFolder(dir.str(), 1)));
    slot.Folder.Index = 1;
    slot.Job.Index = 2;
    UnlockJob(slot, opener.lock);

    // The lock files the closed jobs leave behind hold nothing up.
    ASSERT_TRUE(fs::exists(JobLockFileName(dir.str(), 1, 1)));
    prompt->records.clear();
    prompt->answers = {PromptAnswer::Ok};
    EXPECT_TRUE(RestoreFolderFromArchive(request, *prompt));
    EXPECT_EQ(FolderBytes(DataFolderPath(dir.str(), 1)), original);
}

} // namespace
} // namespace twk
