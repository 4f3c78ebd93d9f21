// Holder tests, opens that wait for a holder (a second process holds the file) and the
// status messages.
#include "core/Files.h"

#include "common/TempDir.h"
#include "core/RetryTestSupport.h"
#include "platform/Prompt.h"
#include "tools/h3_HolderProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace twk {
namespace {

using test::HolderProcess;
using test::PauseCounter;
using test::TempDir;
using test::WriteAllBytes;

// Gives each test its own temporary folder with a ten-byte job.dat. The name is built from dir, so
// dir must stay declared before it.
class FilesHolderTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string name = dir / "job.dat";
    void SetUp() override { WriteAllBytes(name, "0123456789"); }
};

TEST_F(FilesHolderTest, HolderTestsByTheHoldersSharing) {
    struct Case {
        const char *access, *sharing;
        bool someSharing, shareExclusive;
    };
    // The first answer is true for all of these holders. The second depends on whether the holder
    // lets others read, whatever its own access: sharing "r" or "rw" gives false, "none" or "w"
    // gives true.
    const Case cases[] = {
        {"r", "rw", true, false}, {"r", "r", true, false},   {"rw", "rw", true, false},
        {"rw", "r", true, false}, {"r", "none", true, true}, {"rw", "none", true, true},
        {"w", "w", true, true},
    };
    for (const Case &c : cases) {
        HolderProcess holder(name, c.access, c.sharing);
        // The checks mean something only once the other process really has the file, so a holder
        // that failed to get it ends the test here.
        ASSERT_EQ(holder.Status(), "held");
        EXPECT_EQ(FileIsLockedInSomeSharingMode(name), c.someSharing) << c.access << "/" << c.sharing;
        EXPECT_EQ(FileIsLockedInShareExclusiveMode(name), c.shareExclusive) << c.access << "/" << c.sharing;
    }
    // The last holder went out of scope with its pass of the loop, so the file is free again. A
    // missing file counts as not locked, not as an error.
    EXPECT_FALSE(FileIsLockedInSomeSharingMode(name));
    EXPECT_FALSE(FileIsLockedInShareExclusiveMode(name));
    EXPECT_FALSE(FileIsLockedInSomeSharingMode(dir / "missing.dat"));
}

TEST_F(FilesHolderTest, AFileHeldThroughTheWholeWaitGivesStatus3AndTheInUseMessage) {
    HolderProcess holder(name, "rw", "none");
    ASSERT_EQ(holder.Status(), "held");
    // The three ways of opening share one signature here, so the loop can demand the same wait and
    // the same status from them all.
    const std::function<FileOpenStatus(TRecordFile &)> opens[] = {
        [&](TRecordFile &file) { return OpenExistingFileWithRetry(name, 1, file); },
        [&](TRecordFile &file) { return OpenFileExclusiveWithRetry(name, 1, false, true, file); },
        [&](TRecordFile &file) { return CreateFileExclusiveWithRetry(name, 1, file); },
    };
    for (const auto &open : opens) {
        // A new counter for each open starts its counts at zero. It is declared before the file
        // that uses it, so it outlives that file.
        PauseCounter pauses;
        TRecordFile file(pauses);
        EXPECT_EQ(open(file), kFileHeldByAnotherUser);
        // The wait is bounded: after 18 long pauses with the file still held, the open gives up.
        EXPECT_EQ(pauses.longPauses, 18);
        EXPECT_EQ(pauses.shortPauses, 0);
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(test::ReadAllBytes(name), "0123456789"); // the create never touched it

    ScopedScriptedPrompt prompt;
    ShowFileInUseMessage(name, true, *prompt);
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::Error)[0],
              "The File " + name + " is being accessed by another user.\r\n\r\nPlease wait, and try again.");
    EXPECT_EQ(prompt->BeepCount(), 1);
}

TEST_F(FilesHolderTest, AFileReleasedDuringTheWaitIsOpenedAtTheNextTest) {
    auto holder = std::make_unique<HolderProcess>(name, "r", "rw");
    ASSERT_EQ(holder->Status(), "held");
    PauseCounter pauses;
    // Runs at the pauses of the open below. Releasing the holder at the third one lets the next
    // try succeed, so the count stops at 3 instead of running to 18.
    pauses.onPause = [&](int n) {
        if (n == 3)
            holder->Release();
    };
    TRecordFile file(pauses);
    EXPECT_EQ(OpenFileExclusiveWithRetry(name, 2, true, false, file), kFileOpened);
    EXPECT_EQ(pauses.longPauses, 3);
    EXPECT_EQ(file.FilePos(), 5); // at the end, in records of 2 bytes
    EXPECT_EQ(file.OpenMode(), kOpenReadWriteExclusive);
    // Held with no sharing now: another process cannot open it at all.
    EXPECT_EQ(HolderProcess(name, "r", "rw").Status(), "busy");
    SafeCloseUntypedFile(file);
}

TEST_F(FilesHolderTest, OpensWhileOthersOnlyRead) {
    HolderProcess reader(name, "r", "r");
    ASSERT_EQ(reader.Status(), "held");
    PauseCounter pauses;
    TRecordFile file(pauses);
    ASSERT_EQ(OpenExistingFileWithRetry(name, 1, file), kFileOpened);
    // The reader's sharing allows another reader, so the open succeeds at its first try without a
    // pause.
    EXPECT_EQ(pauses.longPauses + pauses.shortPauses, 0);
    EXPECT_EQ(file.OpenMode(), kOpenReadDenyWrite);
    EXPECT_EQ(file.FilePos(), 0);
    char buffer[10];
    SafeBlockRead(file, buffer, 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    // Others may still read, but not write.
    EXPECT_EQ(HolderProcess(name, "r", "rw").Status(), "held");
    EXPECT_EQ(HolderProcess(name, "rw", "rw").Status(), "busy");
    SafeCloseUntypedFile(file);
}

TEST_F(FilesHolderTest, MissingFilesAndOtherFailures) {
    PauseCounter pauses;
    TRecordFile file(pauses);
    EXPECT_EQ(OpenExistingFileWithRetry(dir / "missing.dat", 1, file), kFileNotFound);
    EXPECT_EQ(OpenFileExclusiveWithRetry(dir / "missing.dat", 1, false, false, file), kFileNotFound);
    // A name that cannot be opened for another reason is a failed open at once, not a
    // file held by another user.
    const std::string dangling = dir / "dangling.dat";
    // The link's own name exists but its target does not. That is what separates kFileOpenFailed
    // here from kFileNotFound for a name that is absent altogether.
    if (symlink((dir / "nowhere").c_str(), dangling.c_str()) != 0)
        GTEST_SKIP() << "this file system holds no symbolic links (an SMB share)";
    EXPECT_FALSE(FileIsLockedInSomeSharingMode(dangling, pauses));
    EXPECT_EQ(OpenExistingFileWithRetry(dangling, 1, file), kFileOpenFailed);
    EXPECT_EQ(OpenFileExclusiveWithRetry(dangling, 1, false, true, file), kFileOpenFailed);
    // One counter served all the calls above, so zero here shows that neither the missing files
    // nor the dangling link caused any waiting.
    EXPECT_EQ(pauses.longPauses + pauses.shortPauses, 0);
    EXPECT_FALSE(file.IsOpen());
}

// The test's own open that cannot be closed is closed once more after a pause; when that
// fails too, the test fails naming itself.
TEST_F(FilesHolderTest, ATestOpenThatCannotBeClosed) {
    {
        PauseCounter pauses;
        // The first 18 closes fail and the 19th works. A long pause follows each failure, which
        // gives 18 pauses and 19 calls, and the check still returns its normal answer.
        pauses.Fail(EIO, 18, {FileCall::Close});
        EXPECT_FALSE(FileIsLockedInSomeSharingMode(name, pauses));
        EXPECT_EQ(pauses.longPauses, 18);
        EXPECT_EQ(pauses.calls[FileCall::Close], 19);
    }
    // The name beside each check is the one its failure message must contain.
    const std::pair<const char *, std::function<bool(PauseCounter &)>> tests[] = {
        {"FileIsLockedInSomeSharingMode",
         [&](PauseCounter &p) { return FileIsLockedInSomeSharingMode(name, p); }},
        {"FileIsLockedInShareExclusiveMode",
         [&](PauseCounter &p) { return FileIsLockedInShareExclusiveMode(name, p); }},
    };
    for (const auto &[routine, check] : tests) {
        PauseCounter pauses;
        // With 36 failures no close succeeds. Pauses fall only between tries, so 36 tries make 35
        // pauses, and the last failure is reported at once.
        pauses.Fail(EIO, 36, {FileCall::Close});
        EXPECT_EQ(test::MessageOf([&] { check(pauses); }),
                  "A test file " + name + " was successfully opened by the \"" + routine +
                      "\" function, but it subsequently could not be closed.");
        EXPECT_EQ(pauses.longPauses, 35);
    }
    EXPECT_EQ(HolderProcess(name, "rw", "none").Status(), "held"); // nothing was left open
}

TEST_F(FilesHolderTest, FileWithoutPermissionIsAFailedOpenAtOnce) {
    // Root is not bound by permission bits, so the open below would succeed and the test would
    // prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file, so a file without permission cannot be made";
    PauseCounter pauses;
    TRecordFile file(pauses);
    chmod(name.c_str(), 0);
    EXPECT_EQ(OpenExistingFileWithRetry(name, 1, file), kFileOpenFailed);
    EXPECT_EQ(pauses.longPauses + pauses.shortPauses, 0);
    // The checks above use EXPECT, which lets the test go on after a failure, so the permissions
    // are put back either way.
    chmod(name.c_str(), 0644);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FilesHolderTest, CreateExclusiveMakesAnEmptyFileHeldWithNoSharing) {
    TRecordFile file;
    const std::string lock = dir / "Job_0001.Lck";
    ASSERT_EQ(CreateFileExclusiveWithRetry(lock, 1, file), kFileOpened);
    EXPECT_EQ(file.FileSize(), 0);
    // Even a reader willing to share everything is refused while the new file is open.
    EXPECT_EQ(HolderProcess(lock, "r", "rw").Status(), "busy");
    SafeBlockWrite(file, "L", 1);
    SafeCloseUntypedFile(file);
    // An existing file is replaced by an empty one.
    ASSERT_EQ(CreateFileExclusiveWithRetry(name, 4, file), kFileOpened);
    EXPECT_EQ(file.FileSize(), 0);
    SafeCloseUntypedFile(file);
    // FileSize() counts whole records, here of 4 bytes, so up to 3 leftover bytes would also give
    // 0. Reading the raw bytes shows that the file is really empty.
    EXPECT_EQ(test::ReadAllBytes(name), "");
}

TEST(FilesMessagesTest, OpenErrorTextsByStatus) {
    const std::string head = "An error occurred when trying to open the file /d/Unsort_0001.\r\n\r\n";
    // Status 5 has no sentence of its own and gets the general one.
    const std::pair<int, std::string> cases[] = {
        {1, "The file was not found."},
        {2, "The exact nature of the error could not be determined, but improper file attributes or "
            "insufficient "
            "user permissions can sometimes cause such errors."},
        {3, "The file is currently being accessed by another user or application."},
        {5, "The nature of the error could not be determined."},
    };
    for (const auto &[status, sentence] : cases) {
        for (bool beep : {false, true}) {
            ScopedScriptedPrompt prompt;
            ShowFileOpenError("/d/Unsort_0001", status, beep, *prompt);
            ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
            EXPECT_EQ(prompt->Texts(PromptKind::Error)[0], head + sentence + "\r\n");
            // One beep sounds even when none is asked for; passing true adds a second.
            EXPECT_EQ(prompt->BeepCount(), beep ? 2 : 1);
            EXPECT_EQ(prompt->records.back().kind, PromptKind::Error); // the beep comes first
        }
    }
    ScopedScriptedPrompt prompt;
    ShowFileNotFoundMessage("/d/folders.txt", false, *prompt);
    EXPECT_EQ(prompt->AllTexts(),
              std::vector<std::string>{"The following file could not be found:\r\n/d/folders.txt"});
    // Unlike the open error above, this message is silent when beep is false.
    EXPECT_EQ(prompt->BeepCount(), 0);
}

} // namespace
} // namespace twk
