// The retrying operations: attempts, pauses and the exact failure texts.
#include "core/Files.h"
#include "core/Excepts.h"
#include "core/FilesInternal.h"

#include "FileSizeLimit.h"
#include "common/TempDir.h"
#include "core/RetryTestSupport.h"
#include "platform/Error.h"
#include "platform/RetrySettings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace twk {
namespace {

using test::FileSizeLimit;
using test::MessageOf;
using test::PauseCounter;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

const std::string LB = "\r\n";
// The failure texts set an empty line between the sentence that names the file and the cause after
// it. The expected texts below are compared whole, so a change to this separator in the tested
// code shows up in nearly all the message checks.
const std::string DLB = "\r\n\r\n";

// Asking strerror for the words, instead of spelling them out, keeps the expected texts equal to
// those of the C library the test runs on. The result is copied into a string because strerror may
// reuse its buffer on the next call.
std::string SystemText(int code) {
    return std::strerror(code);
}

// The cause after the failure's sentence, for a system error without plainer words.
std::string Tail(int code) {
    return DLB + SystemText(code) + ".";
}

// The plain words that end the text of a missing file or folder.
const std::string Missing = DLB + "The file, or the folder that should hold it, does not exist.";
// And those of a file another user kept.
const std::string Held = DLB + "Another user or program kept the file in use the whole time.";

// Checks the text together with both pause counts, since a right message after the wrong wait is a
// failure too. A count of 0 means the error was answered at once, 17 means all attempts were
// spent. The zeros for missing files need the temporary folder to be on a local disk: on a network
// file system a missing file counts as worth waiting for.
TEST(FilesTest, FinalFailureTextsAndPauses) {
    TempDir dir;
    const std::string missing = dir / "missing.dat";
    const std::string noFolder = dir / "nofolder" / "file.dat";
    const std::string target = dir / "target.dat";
    const std::string notEmpty = dir / "full";
    const std::string plainFile = dir / "plain.dat";
    const std::string grown = dir / "grown.dat";
    WriteAllBytes(plainFile, "x");
    std::filesystem::create_directory(notEmpty);
    WriteAllBytes(notEmpty + "/f", "x");

    struct Case {
        const char *what;
        // Takes the counter as an argument so that each row builds its file objects, or makes its
        // call, with the policy whose pauses are then checked.
        std::function<void(PauseCounter &)> action;
        std::string message;
        int shortPauses;
        int longPauses;
    };
    const std::vector<Case> cases = {
        {"reset typed",
         [&](PauseCounter &p) {
             TRecordFile f(missing, p);
             SafeResetTypedFile(f, 1);
         },
         "The file " + missing + " could not be opened for reading." + Missing, 0, 0},
        {"reset text",
         [&](PauseCounter &p) {
             TTextFile f(missing, p);
             SafeResetTextFile(f);
         },
         "The file " + missing + " could not be opened for reading." + Missing, 0, 0},
        {"rewrite typed",
         [&](PauseCounter &p) {
             TRecordFile f(noFolder, p);
             SafeRewriteTypedFile(f, 1);
         },
         "The file " + noFolder + " could not be opened for writing." + Missing, 0, 0},
        {"rewrite text",
         [&](PauseCounter &p) {
             TTextFile f(noFolder, p);
             SafeRewriteTextFile(f);
         },
         "The file " + noFolder + " could not be opened for writing." + Missing, 0, 0},
        {"append text",
         [&](PauseCounter &p) {
             TTextFile f(missing, p);
             SafeAppendTextFile(f);
         },
         "The file " + missing + " could not be opened for adding to it." + Missing, 0, 0},
        {"close typed",
         [&](PauseCounter &p) {
             // The file was never opened, so the close has no valid descriptor and reports EBADF.
             // That code is not among those answered at once, hence the 17 long pauses.
             TRecordFile f(missing, p);
             SafeCloseUntypedFile(f);
         },
         "The file " + missing + " could not be closed." + Tail(EBADF), 0, 17},
        {"close text",
         [&](PauseCounter &p) {
             TTextFile f(missing, p);
             SafeCloseTextFile(f);
         },
         "The file " + missing + " could not be closed." + Tail(EBADF), 0, 17},
        {"seek",
         [&](PauseCounter &p) {
             // Seeking in a file that was never opened fails with EBADF, as the closes above do,
             // and is waited on with long pauses too.
             TRecordFile f(missing, p);
             SafeSeek(f, 3);
         },
         "The file " + missing + " could not be read or written at the place wanted." + Tail(EBADF), 0, 17},
        {"truncate read-only",
         [&](PauseCounter &p) {
             TRecordFile f(plainFile, p);
             // The open itself succeeds, as the file exists; only the shortening is refused,
             // because the file is open for reading alone.
             f.Reset(1, kOpenReadShared);
             SafeTruncate(f);
         },
         "The file " + plainFile + " could not be shortened." + Tail(EBADF), 0, 17},
        {"truncate past the size limit",
         [&](PauseCounter &p) {
             TRecordFile f(grown, p);
             SafeRewriteTypedFile(f, 1);
             // The file has just been made empty and its records are 1 byte long, so cutting it at
             // record 100 would in fact lengthen it from 0 to 100 bytes.
             SafeSeek(f, 100);
             // Set only after the open and the seek, so that the truncation alone meets it: 100
             // bytes are wanted and 10 allowed. The size error is one no wait can mend, hence no
             // pauses in this row. The limit is declared after the file and so is lifted before
             // the file is destroyed.
             const FileSizeLimit limit(10);
             SafeTruncate(f);
         },
         "The file " + grown + " could not be shortened." + DLB +
             "The file would grow larger than its disk allows.",
         0, 0},
        {"erase",
         [&](PauseCounter &p) {
             TRecordFile f(missing, p);
             EraseFileVerified(f, missing);
         },
         "The file " + missing + " could not be deleted." + Missing, 0, 0},
        {"delete", [&](PauseCounter &p) { DeleteFileVerified(missing, true, p); },
         "Could not delete the file " + missing + " as it does not exist.", 0, 0},
        {"rename", [&](PauseCounter &p) { RenameFileVerified(missing, target, true, p); },
         "The file " + missing + " could not be renamed to " + target + "." + Missing, 0, 0},
        {"copy", [&](PauseCounter &p) { CopyFileWithMessage(missing, target, p); },
         "An error occurred while attempting to copy " + missing + " to " + target + "." + Missing, 0, 0},
        {"create directory", [&](PauseCounter &p) { CreateDirectoryVerified(noFolder, p); },
         "The folder " + noFolder + " could not be created." + Missing, 0, 0},
        {"force directories", [&](PauseCounter &p) { ForceDirectoriesVerified(plainFile + "/sub", p); },
         "Could not create the directory " + plainFile + "/sub", 0, 0}, // a file where a folder should be
        {"remove missing directory", [&](PauseCounter &p) { RemoveDirectoryVerified(missing, p); },
         "Could not remove the directory " + missing + " as it does not exist.", 0, 0},
        {"remove full directory", [&](PauseCounter &p) { RemoveDirectoryVerified(notEmpty, p); },
         "Could not remove the directory " + notEmpty +
             ", and it has been verified that it does still exist.",
         0, 17},
        {"change directory", [&](PauseCounter &p) { ChangeDirectoryVerified(missing, p); },
         "The folder " + missing + " could not be opened." + Missing, 0, 0},
        {"get attributes", [&](PauseCounter &p) { GetFileAttributesVerified(missing, p); },
         "Could not get file attributes of " + missing, 0, 0},
        {"set attributes", [&](PauseCounter &p) { SetFileAttributesVerified(missing, faReadOnly, p); },
         "Could not get file attributes of " + missing, 0, 0},
    };
    for (const Case &c : cases) {
        // A new counter for each row, so that the pauses of one operation do not add to those of
        // the next.
        PauseCounter pauses;
        // An operation that wrongly succeeds is caught here as well, because MessageOf then
        // returns "(no exception)", which matches none of the expected texts.
        EXPECT_EQ(MessageOf([&] { c.action(pauses); }), c.message) << c.what;
        EXPECT_EQ(pauses.shortPauses, c.shortPauses) << c.what;
        EXPECT_EQ(pauses.longPauses, c.longPauses) << c.what;
    }
}

// Failures that a wait may mend, injected into the system calls of the operations by name:
// 18 attempts with 17 pauses, then the final text or result.
TEST(FilesTest, RetryableFailuresOfTheOperationsByName) {
    TempDir dir;
    const std::string file = dir / "busy.dat";
    const std::string folder = dir / "busy";
    // Two levels of which neither exists yet. The failing rows must leave both unmade, and the
    // later success of ForceDirectoriesVerified has to make both.
    const std::string made = dir / "made" / "deeper";
    const std::string unseen = dir / "unseen";
    const std::string renamed = dir / "renamed.dat";
    const std::string other = dir / "other.dat";
    WriteAllBytes(file, "x");
    WriteAllBytes(other, "o");
    std::filesystem::create_directory(folder);
    // The packed date 2018-06-21 13:45:30: years since 1980 from bit 25, month from bit 21, day
    // from bit 16, hour from bit 11, minute from bit 5, and the seconds halved in the lowest bits,
    // so 15 stands for 30 seconds.
    const std::int32_t packed = (2018 - 1980) << 25 | 6 << 21 | 21 << 16 | 13 << 11 | 45 << 5 | 15;

    struct Case {
        const char *what;
        // The one kind of system call that is made to fail. Other kinds go through to the real
        // file system, which lets a row open a file normally and fail only when it is closed.
        FileCall call;
        std::function<std::string(PauseCounter &)> action; // the message or the result
        std::string outcome;
        int shortPauses;
        int longPauses;
    };
    // Turns an operation that throws into one that returns its message, so that it fits the same
    // table as the operations that return a number. The action is captured by copy because the
    // parameter is gone once this lambda returns.
    auto message = [](std::function<void(PauseCounter &)> action) {
        return [action](PauseCounter &p) { return MessageOf([&] { action(p); }); };
    };
    // Two rows report by result and not by exception: the file age ends as -1 and the setting of
    // the date as the error number itself. The row that creates a folder and then does not see it
    // fails the attribute reads only, so the folder is made and the 18 looks for it are what fail.
    const std::vector<Case> cases = {
        {"delete", FileCall::Delete, message([&](PauseCounter &p) { DeleteFileVerified(file, false, p); }),
         "Could not delete the file " + file + ", and it has been verified that it does still exist.", 0, 17},
        {"erase", FileCall::Delete, message([&](PauseCounter &p) {
             TRecordFile f(file, p);
             EraseFileVerified(f, file);
         }),
         "The file " + file + " could not be deleted." + Held, 0, 17},
        {"remove directory", FileCall::Delete,
         message([&](PauseCounter &p) { RemoveDirectoryVerified(folder, p); }),
         "Could not remove the directory " + folder + ", and it has been verified that it does still exist.",
         0, 17},
        {"create directory", FileCall::MakeFolder,
         message([&](PauseCounter &p) { CreateDirectoryVerified(made, p); }),
         "The folder " + made + " could not be created." + Held, 17, 0},
        {"force directories", FileCall::MakeFolder,
         message([&](PauseCounter &p) { ForceDirectoriesVerified(made, p); }),
         "Could not create the directory " + made, 0, 17},
        {"change directory", FileCall::Open,
         message([&](PauseCounter &p) { ChangeDirectoryVerified(folder, p); }),
         "The folder " + folder + " could not be opened." + Held, 17, 0},
        {"create directory, then not seen", FileCall::ReadAttributes,
         message([&](PauseCounter &p) { CreateDirectoryVerified(unseen, p); }),
         "Folder " + unseen + " was successfully created, but for some reason it now cannot be detected.", 17,
         0},
        {"close", FileCall::Close, message([&](PauseCounter &p) {
             // The open is not among the injected failures, so f is truly open when its close is
             // refused.
             TRecordFile f(file, p);
             SafeResetTypedFile(f, 1);
             SafeCloseUntypedFile(f);
         }),
         "The file " + file + " could not be closed." + Held, 0, 17},
        {"close text", FileCall::Close, message([&](PauseCounter &p) {
             TTextFile f(file, p);
             SafeResetTextFile(f);
             SafeCloseTextFile(f);
         }),
         "The file " + file + " could not be closed." + Held, 0, 17},
        {"rename", FileCall::Rename,
         message([&](PauseCounter &p) { RenameFileVerified(file, renamed, false, p); }),
         "The file " + file + " could not be renamed to " + renamed + "." + Held, 17, 0},
        {"rename over", FileCall::Rename,
         message([&](PauseCounter &p) { RenameFileVerified(file, other, true, p); }),
         "The file " + file + " could not be renamed to " + other + "." + Held, 17, 0},
        {"get attributes", FileCall::ReadAttributes,
         message([&](PauseCounter &p) { GetFileAttributesVerified(file, p); }),
         "Could not get file attributes of " + file, 0, 17},
        {"file age", FileCall::ReadAttributes,
         [&](PauseCounter &p) { return std::to_string(FileAgeWithRetry(file, p)); }, "-1", 17, 0},
        {"file set date", FileCall::WriteAttributes,
         [&](PauseCounter &p) { return std::to_string(FileSetDateWithRetry(file, packed, p)); },
         std::to_string(EBUSY), 17, 0},
        {"read", FileCall::Read, message([&](PauseCounter &p) {
             // A failing read is passed on as it is: the bare system text without a sentence
             // naming the file, after a single call and no pause.
             TRecordFile f(file, p);
             SafeResetTypedFile(f, 1);
             char byte;
             SafeBlockRead(f, &byte, 1);
         }),
         SystemText(EBUSY), 0, 0}, // only a short read is retried
    };
    for (const Case &c : cases) {
        PauseCounter pauses;
        // 18 failures use up the attempts exactly. One attempt too many would reach the real call,
        // succeed, and show as a wrong outcome.
        pauses.Fail(EBUSY, 18, {c.call});
        EXPECT_EQ(c.action(pauses), c.outcome) << c.what;
        EXPECT_EQ(pauses.shortPauses, c.shortPauses) << c.what;
        EXPECT_EQ(pauses.longPauses, c.longPauses) << c.what;
        // Each attempt may make just one call of the kind that fails, so the calls are one more
        // than the pauses: 17 + 1 = 18 for the retried rows and 0 + 1 = 1 for the read.
        EXPECT_EQ(pauses.calls[c.call], c.shortPauses + c.longPauses + 1) << c.what;
    }
    // The injected failures stand in for the system calls, so nothing on the disk may have
    // changed: no file deleted or renamed, no target replaced, and not even the upper folder of
    // the nested path made.
    EXPECT_EQ(ReadAllBytes(file), "x");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(dir / "made"));
    EXPECT_FALSE(std::filesystem::exists(renamed));
    EXPECT_EQ(ReadAllBytes(other), "o");

    // Failures that end before the last attempt: the operation is done after them.
    PauseCounter pauses;
    // Two refusals cost two long pauses. The count goes on in this one counter until the sums at
    // the end of the test.
    pauses.Fail(EBUSY, 2, {FileCall::MakeFolder});
    ForceDirectoriesVerified(made, pauses);
    EXPECT_TRUE(std::filesystem::is_directory(made));
    // The most failures that still leave an attempt: 17 are refused, with 17 short pauses, and the
    // 18th sets the date, so the result is 0.
    pauses.Fail(EBUSY, 17, {FileCall::WriteAttributes});
    EXPECT_EQ(FileSetDateWithRetry(file, packed, pauses), 0);
    EXPECT_EQ(FileAgeWithRetry(file), packed);
    // One refusal, one long pause. Only the deeper of the two folders is removed by this; its
    // parent stays for the steps below.
    pauses.Fail(EBUSY, 1, {FileCall::Delete});
    RemoveDirectoryVerified(made, pauses);
    EXPECT_FALSE(std::filesystem::exists(made));
    {
        // Removed by another workstation while its own removal is refused: done all the same.
        std::filesystem::create_directories(made);
        // A counter of its own keeps the pauses of this case out of the sums checked below.
        PauseCounter theirs;
        theirs.Fail(EBUSY, 1000, {FileCall::Delete});
        // The hook takes the folder away during the very call that is refused. The operation gets
        // its error all the same and can learn only by looking that the folder is gone. A later
        // call of the hook does no harm, as removing a missing path just returns false.
        theirs.onCall = [&](FileCall call) {
            if (call == FileCall::Delete)
                std::filesystem::remove(made);
        };
        EXPECT_EQ(MessageOf([&] { RemoveDirectoryVerified(made, theirs); }), "(no exception)");
        EXPECT_FALSE(std::filesystem::exists(made));
    }
    // The folder is made by the first call, and then 17 of the 18 looks for it fail, which costs
    // 17 short pauses.
    pauses.Fail(EBUSY, 17, {FileCall::ReadAttributes});
    CreateDirectoryVerified(made, pauses); // seen at the last check
    // The sums over the four injections: 2 for making the folders and 1 for removing one are 3
    // long pauses; 17 for the date and 17 for the looks after the new folder are 34 short ones.
    EXPECT_EQ(pauses.longPauses, 3);
    EXPECT_EQ(pauses.shortPauses, 34);
}

// After the first failed deletion of a read-only file, clearing the flag stands in for the
// pause; later failures pause as usual.
TEST(FilesTest, DeletingAReadOnlyFileClearsTheFlagOnceInPlaceOfAPause) {
    TempDir dir;
    const std::string name = dir / "ro.dat";
    // One row: the file's mode, whether the caller lets the read-only flag be cleared, how many
    // deletions are refused, and the long pauses expected from that.
    struct Case {
        mode_t mode;
        bool clearReadOnly;
        int failures;
        int pauses;
        mode_t modeAfter; // when the file is left
    };
    // With 18 refusals there are 17 gaps between the attempts. Clearing the flag fills the first
    // of them, so a read-only file costs 16 pauses, and 17 if clearing is not allowed or there is
    // nothing to clear. Clearing gives back the owner's right to write only: 0444 becomes 0644,
    // while 0640 stays as it was.
    const Case cases[] = {
        {0444, true, 1, 0, 0},      {0444, false, 1, 1, 0},      {0644, true, 1, 1, 0},
        {0444, true, 18, 16, 0644}, {0444, false, 18, 17, 0444}, {0640, true, 18, 17, 0640},
    };
    for (const Case &c : cases) {
        WriteAllBytes(name, "x");
        // Set by chmod and not at creation, so that the mode is exactly the row's, whatever the
        // umask.
        chmod(name.c_str(), c.mode);
        PauseCounter pauses;
        pauses.Fail(EBUSY, c.failures, {FileCall::Delete});
        const std::string message = MessageOf([&] { DeleteFileVerified(name, c.clearReadOnly, pauses); });
        EXPECT_EQ(pauses.longPauses, c.pauses) << c.failures << " " << c.clearReadOnly;
        // Clearing the flag costs no attempt: one refusal gives 2 deletion calls, and 18 refusals
        // give 18 because the attempts end there.
        EXPECT_EQ(pauses.calls[FileCall::Delete], std::min(c.failures + 1, 18));
        // With fewer than 18 refusals the last call reaches the real file system, so the file must
        // be gone and there is no mode left to compare.
        if (c.failures < 18) {
            EXPECT_EQ(message, "(no exception)");
            EXPECT_FALSE(std::filesystem::exists(name));
            continue;
        }
        EXPECT_EQ(message, "Could not delete the file " + name +
                               ", and it has been verified that it does still exist.");
        struct stat st {};
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        // The mask drops the bits that tell the file type and keeps the rights with the setuid,
        // setgid and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter) << c.mode << " " << c.clearReadOnly;
    }
}

// Failures other than the file objects' own are waited on or answered by their system error
// code like those, and described the same way.
TEST(FilesTest, OtherExceptionsAreRetriedAndDescribedByTheirCode) {
    TempDir dir;
    const std::string name = dir / "odd.dat";
    WriteAllBytes(name, "x");
    const std::string head = "The file " + name + " could not be opened for reading." + DLB;
    struct Case {
        const char *what;
        std::function<void()> raise;
        std::string message;
        ErrorKind kind;
        int code;
        int pauses;
    };
    // An exception without a system code ends as a General error with code 0 and is retried, since
    // nothing says that waiting is useless. A system_error keeps its code and is judged by it: EIO
    // is waited on 17 times, ENOSPC not at all. The word "disk" given to the constructor must not
    // turn up in the text.
    const Case cases[] = {
        {"plain", [] { throw std::runtime_error("odd"); }, head + "odd.", ErrorKind::General, 0, 17},
        {"system", [] { throw std::system_error(EIO, std::generic_category(), "disk"); },
         head +
             "The disk or the file server that holds this file reported a fault while the file was read or "
             "written.",
         ErrorKind::InOut, EIO, 17},
        {"system, full disk", [] { throw std::system_error(ENOSPC, std::generic_category(), "disk"); },
         head + "The disk that holds this file is full. Make room on it, then try again.", ErrorKind::InOut,
         ENOSPC, 0},
    };
    for (const Case &c : cases) {
        PauseCounter pauses;
        // The hook throws in place of the file call, so the exception comes from inside the
        // attempt. The file object is made outside the try below, which relies on its constructor
        // making no file call.
        pauses.onCall = [&](FileCall) { c.raise(); };
        TRecordFile f(name, pauses);
        try {
            SafeResetTypedFile(f, 1);
            // Records the failure without leaving the test, so that the remaining rows still run.
            ADD_FAILURE() << c.what;
        } catch (const TwkError &e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
            EXPECT_EQ(e.kind(), c.kind) << c.what;
            EXPECT_EQ(e.systemErrorCode(), c.code) << c.what;
        }
        EXPECT_EQ(pauses.shortPauses, c.pauses) << c.what;
    }
}

// Callers tell failures apart by kind and code, so both must survive the rewording of the message.
// The file has no counter here; the test is still quick because a missing file on a local disk is
// not waited for.
TEST(FilesTest, FailuresKeepTheirKindAndCode) {
    TempDir dir;
    TRecordFile f(dir / "missing");
    try {
        SafeResetTypedFile(f, 4);
        FAIL();
    } catch (const TwkError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::InOut);
        EXPECT_EQ(e.systemErrorCode(), ENOENT);
    }
    // An open that failed must leave the object closed, not half open.
    EXPECT_FALSE(f.IsOpen());
}

TEST(FilesTest, AnAttemptThatSucceedsLaterEndsTheRetries) {
    TempDir dir;
    const std::string name = dir / "late.dat";
    WriteAllBytes(name, "abcd");
    PauseCounter pauses;
    // The first three attempts to open fail and the fourth reaches the file, so there are three
    // pauses and no exception.
    pauses.Fail(EIO, 3);
    TRecordFile f(name, pauses);
    SafeResetTypedFile(f, 2);
    EXPECT_EQ(pauses.shortPauses, 3);
    // The size is counted in records: 4 bytes in records of 2 give 2.
    EXPECT_EQ(f.FileSize(), 2);
    SafeCloseUntypedFile(f);
}

// A policy's failures and counts keep to the files it is handed to: another thread's open
// of the same file neither fails nor is counted, and the failure is still whole for its own.
TEST(FilesTest, InjectionsAndPauseCountsKeepToTheirFiles) {
    TempDir dir;
    const std::string name = dir / "own.dat";
    WriteAllBytes(name, "abcd");
    PauseCounter pauses;
    pauses.Fail(EIO, 1);
    std::string otherThread;
    // The thread's file is made without the counter. MessageOf turns a failure into text inside
    // the thread, because an exception that leaves a thread function ends the whole program. The
    // join comes before the text is read, so no lock is needed.
    std::thread([&] {
        otherThread = MessageOf([&] {
            TRecordFile f(name);
            SafeResetTypedFile(f, 1);
            SafeCloseUntypedFile(f);
        });
    }).join();
    EXPECT_EQ(otherThread, "(no exception)");
    EXPECT_EQ(pauses.shortPauses, 0);
    // The single failure was not used up by the other thread, so the first open with this counter
    // meets it and pauses once.
    TRecordFile f(name, pauses);
    SafeResetTypedFile(f, 1);
    EXPECT_EQ(pauses.shortPauses, 1);
    SafeCloseUntypedFile(f);
}

// What the layer waits on and what it answers at once: another holder and the passing
// failures of a network file system are retried, what no wait can mend is not.
TEST(FilesTest, WhichFailuresAreWaitedOn) {
    struct Case {
        int code;
        bool network;
        bool retried;
    };
    // ENOENT is the one code here whose answer changes with the file system: over a network a file
    // may appear late, on a local disk it does not. A full disk, a used-up quota, a read-only
    // disk, a name too long and missing rights stay as they are however long one waits.
    const Case cases[] = {
        {EBUSY, false, true},    {EBUSY, true, true},    {ESTALE, false, true},       {ESTALE, true, true},
        {ENOENT, true, true},    {ENOENT, false, false}, {ENOSPC, false, false},      {ENOSPC, true, false},
        {EDQUOT, true, false},   {EROFS, false, false},  {ENAMETOOLONG, true, false}, {EFBIG, false, false},
        {ENOTDIR, false, false}, {EIO, false, true},     {EACCES, false, false},      {EPERM, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RetryCanHelp(c.code, c.network), c.retried)
            << std::strerror(c.code) << " network " << c.network;
}

// The real layer on failures injected into the file objects: the closes of a written
// file, which write its buffer out.
TEST(FilesTest, FailuresNoWaitCanMendAreAnsweredAtOnceInPlainWords) {
    TempDir dir;
    const std::string name = dir / "full.dat";
    struct Case {
        int code;
        int pauses;
        // An empty text means there are no plainer words for the code, and the system's own text
        // is expected instead.
        std::string words;
    };
    const Case cases[] = {
        {ENOSPC, 0, "The disk that holds this file is full. Make room on it, then try again."},
        {EDQUOT, 0,
         "Your share of the disk that holds this file is used up. Make room on it or ask for a larger share, "
         "then "
         "try again."},
        {EROFS, 0, "The disk that holds this file can only be read: nothing can be written to it."},
        {EFBIG, 0, "The file would grow larger than its disk allows."},
        // A file server that is away or faulty is waited for, then named in plain words.
        {EIO, 17,
         "The disk or the file server that holds this file reported a fault while the file was read or "
         "written."},
        {ENOTCONN, 17,
         "The connection to the file server that holds this file was lost. Wait until the server is back on "
         "the network, then try again."},
        {ECONNABORTED, 17,
         "The file server that holds this file broke off the connection. Wait until the server is back, then "
         "try again."},
        {EHOSTDOWN, 17,
         "The file server that holds this file cannot be reached: it is switched off or off the network."},
        {EPROTO, 17, ""},
    };
    for (const Case &c : cases) {
        PauseCounter pauses;
        TRecordFile f(name, pauses);
        SafeRewriteTypedFile(f, 1);
        // The four bytes stay in the buffer, so it is the close that has to write them out and
        // that meets the failures.
        SafeBlockWrite(f, "data", 4);
        // Armed only now, so that the open and the write above go through. 100 is more than the 18
        // attempts, so the close cannot succeed at the end.
        pauses.Fail(c.code, 100);
        const std::string message = MessageOf([&] { SafeCloseUntypedFile(f); });
        EXPECT_EQ(message, "The file " + name + " could not be closed." +
                               (c.words.empty() ? Tail(c.code) : DLB + c.words))
            << std::strerror(c.code);
        EXPECT_EQ(pauses.longPauses, c.pauses) << std::strerror(c.code);
        // The close failed and the bytes are still unwritten, so the file is given up here and not
        // left open for its destructor to deal with.
        f.Abandon();
    }
    // A name longer than the disk allows, from the system itself.
    const std::string tooLong = dir / std::string(300, 'n');
    PauseCounter pauses;
    EXPECT_EQ(MessageOf([&] {
                  TRecordFile f(tooLong, pauses);
                  SafeRewriteTypedFile(f, 1);
              }),
              "The file " + tooLong + " could not be opened for writing." + DLB +
                  "The name of this file is longer than its disk allows.");
    EXPECT_EQ(pauses.shortPauses, 0);
}

// A stale handle is answered by a fresh lookup of the name, then by the usual attempts and
// pauses; it reaches the user only when the last attempt fails too.
TEST(FilesTest, AStaleHandleIsLookedUpAfreshWithinTheAttempts) {
    TempDir dir;
    const std::string name = dir / "stale.dat";
    WriteAllBytes(name, "abcd");
    {
        PauseCounter pauses;
        // The fresh lookup takes the place of the first pause, so a single stale handle is mended
        // without waiting.
        pauses.Fail(ESTALE, 1);
        TRecordFile f(name, pauses);
        SafeResetTypedFile(f, 1);
        EXPECT_EQ(pauses.shortPauses, 0);
        EXPECT_EQ(f.FileSize(), 4);
        SafeCloseUntypedFile(f);
    }
    {
        PauseCounter pauses;
        // Three failures and only two pauses: the first is answered by the lookup, the second and
        // third by a pause each.
        pauses.Fail(ESTALE, 3);
        TRecordFile f(name, pauses);
        SafeResetTypedFile(f, 1);
        EXPECT_EQ(pauses.shortPauses, 2);
        SafeCloseUntypedFile(f);
    }
    PauseCounter pauses;
    // All 18 attempts fail. Of the 17 gaps between them the lookup fills one, which leaves 16
    // pauses.
    pauses.Fail(ESTALE, 18);
    TRecordFile f(name, pauses);
    EXPECT_EQ(
        MessageOf([&] { SafeResetTypedFile(f, 1); }),
        "The file " + name + " could not be opened for reading." + DLB +
            "The network file system kept losing track of this file while another workstation changed it.");
    EXPECT_EQ(pauses.shortPauses, 16);
}

// Where the window must still wait, its display is told and lets events through.
TEST(FilesTest, EveryPauseIsShownAsAWait) {
    // Counts what the waiting code tells the display. The field openAtPause adds up, over the
    // pauses, how many waits had begun and not yet ended.
    struct Display : TRetryWaitDisplay {
        int begins = 0, ends = 0, events = 0, openAtPause = 0;
        void WaitBegins() override { ++begins; }
        void WaitEnds() override { ++ends; }
        void LetEventsThrough() override { ++events; }
    } display;
    TempDir dir;
    const std::string name = dir / "held.dat";
    WriteAllBytes(name, "abcd");
    // The display is registered for the whole process and lives on this test's stack, so it has to
    // be taken out again before the test returns.
    SetRetryWaitDisplay(&display);
    PauseCounter pauses;
    pauses.Fail(EIO, 2);
    // Adds 1 for each pause that falls between the begin and the end of its wait. Two pauses must
    // give 2; a pause outside its wait would add 0, which the plain counts of begins and ends
    // would not show.
    pauses.onPause = [&](int) { display.openAtPause += display.begins - display.ends; };
    TRecordFile f(name, pauses);
    SafeResetTypedFile(f, 1);
    SetRetryWaitDisplay(nullptr);
    SafeCloseUntypedFile(f);
    EXPECT_EQ(display.begins, 2);
    EXPECT_EQ(display.ends, 2);
    EXPECT_EQ(display.openAtPause, 2);
    // Only a lower bound, because how often events are let through depends on how long a pause
    // lasts.
    EXPECT_GE(display.events, 2);
}

// Each kind waits for its own setting: a pause of no time lets the window's events through
// once, a longer one again every little while until its time is up.
TEST(FilesTest, EachPauseKindWaitsForItsOwnSetting) {
    struct Display : TRetryWaitDisplay {
        int events = 0;
        void LetEventsThrough() override { ++events; }
    } display;
    // The pause lengths are shared by the whole process, so they are kept here and put back below
    // for the tests that follow.
    const RetryPauses saved = GetRetryPauses();
    SetRetryWaitDisplay(&display);
    TFileRetryPolicy policy;
    int shortEvents = 0, longEvents = 0;
    // The short pause comes first, in milliseconds: the short kind takes no time and the long one
    // 120 ms, so the number of event rounds shows which setting a pause used.
    SetRetryPauses(0, 120);
    policy.Pause(RetryPauseKind::Short);
    // Reads the count and sets it back to zero, so that the next pause is counted by itself.
    shortEvents = std::exchange(display.events, 0);
    policy.Pause(RetryPauseKind::Long);
    longEvents = std::exchange(display.events, 0);
    // The same with the lengths swapped: the long kind must now let events through just once,
    // which proves that it follows its own setting and is not simply slower.
    SetRetryPauses(120, 0);
    policy.Pause(RetryPauseKind::Long);
    const int longEventsSwapped = std::exchange(display.events, 0);
    SetRetryWaitDisplay(nullptr);
    SetRetryPauses(saved.shortPauseMs, saved.longPauseMs);
    EXPECT_EQ(shortEvents, 1);
    EXPECT_GE(longEvents, 2);
    EXPECT_EQ(longEventsSwapped, 1);
}

TEST(FilesTest, ShortReadsAreRetriedFromTheSamePositionThenFail) {
    TempDir dir;
    const std::string name = dir / "short.dat";
    WriteAllBytes(name, "0123456789");
    // One counter for the read that fails in the end and one for the read that is rescued, so that
    // each count starts at zero.
    PauseCounter pauses, arriving;
    TRecordFile f(name, pauses);
    // Opened for shared reading, because the test itself writes to the file later while f still
    // holds it open.
    SafeResetTypedFile(f, 1, kOpenReadShared);
    // From position 5 only 5 of the 10 bytes are left, so a read of 8 comes up short at each
    // attempt.
    SafeSeek(f, 5);
    char buffer[8] = {};
    {
        std::string message = MessageOf([&] { SafeBlockRead(f, buffer, 8); });
        EXPECT_EQ(message, "The file " + name + " could not be read." + DLB +
                               "The file ends before the bytes that were to be read.");
        EXPECT_EQ(pauses.shortPauses, 17);
        EXPECT_EQ(pauses.longPauses, 0);
        EXPECT_EQ(pauses.calls[FileCall::Read], 19); // 18 short reads, then the one that fails
        // The read that fails still takes the 5 bytes there are, so the position ends at 5 + 5 =
        // 10. A caller who wants to try again has to seek back first, as is done below.
        EXPECT_EQ(f.FilePos(), 10);
    }
    // Data that arrives during the pauses is read from where the read began.
    SafeSeek(f, 5);
    f.UsePolicy(arriving);
    // At the second pause the file grows to 13 bytes, which is just enough: 5 + 8 = 13. Two short
    // reads and two pauses come before the third read, which gets all 8 bytes.
    arriving.onPause = [&](int n) {
        if (n == 2)
            WriteAllBytes(name, "0123456789ABC");
    };
    SafeBlockRead(f, buffer, 8);
    // Shows that the third read began again at position 5. Had it gone on from where a short read
    // stopped, the buffer would not begin with "56789".
    EXPECT_EQ(std::string(buffer, 8), "56789ABC");
    EXPECT_EQ(f.FilePos(), 13);
    EXPECT_EQ(arriving.shortPauses, 2);
    EXPECT_EQ(arriving.calls[FileCall::Read], 3);
}

TEST(FilesTest, AReadErrorOtherThanAShortReadPassesAtOnce) {
    TempDir dir;
    const std::string name = dir / "writeonly.dat";
    WriteAllBytes(name, "0123456789");
    PauseCounter pauses;
    TRecordFile f(name, pauses);
    // Open for writing only, so a read is refused with EBADF. The same code is waited on when a
    // close or a seek reports it; a block read passes it on at once, in the system's bare words.
    SafeResetTypedFile(f, 1, kOpenWriteExclusive);
    char buffer[4];
    EXPECT_EQ(MessageOf([&] { SafeBlockRead(f, buffer, 4); }), SystemText(EBADF));
    EXPECT_EQ(pauses.shortPauses + pauses.longPauses, 0);
}

TEST(FilesTest, ShortWritesAreRepeatedFromTheRememberedPositionThenFail) {
    TempDir dir;
    const std::string name = dir / "short-write.dat";
    // Twice the size limit used below, so that a part of the block fits and the write comes up
    // short instead of being refused outright.
    const std::string data(200000, 'w');
    PauseCounter pauses, lifted;
    TRecordFile f(name, pauses);
    SafeRewriteTypedFile(f, 1);
    // Makes the block start at position 4 and not at 0, so that a repeat from the wrong place
    // would overwrite these bytes or leave a gap.
    SafeBlockWrite(f, "head", 4);
    {
        // In bytes, and lifted at the end of this block. Part of the data fits below it, so each
        // attempt is a short write, which is waited on, and the cause named is the missing bytes
        // and not the size of the file.
        FileSizeLimit limit(100000);
        EXPECT_EQ(MessageOf([&] { SafeBlockWrite(f, data.data(), std::uint32_t(data.size())); }),
                  "The file " + name + " could not be written." + DLB +
                      "Fewer bytes were written than were to be written.");
        EXPECT_EQ(pauses.shortPauses, 17);
        EXPECT_EQ(pauses.longPauses, 0);
    }
    // The same write succeeds once the limit goes during the pauses; nothing is doubled.
    SafeSeek(f, 4);
    {
        FileSizeLimit limit(100000);
        f.UsePolicy(lifted);
        // The limit goes during the second pause, so the third attempt writes the whole block and
        // two pauses are counted.
        lifted.onPause = [&](int n) {
            if (n == 2)
                limit.Lift();
        };
        SafeBlockWrite(f, data.data(), std::uint32_t(data.size()));
        EXPECT_EQ(lifted.shortPauses, 2);
    }
    SafeCloseUntypedFile(f);
    // The exact contents, 200,004 bytes, show that the parts written by earlier attempts were
    // overwritten in place and not added to.
    EXPECT_EQ(ReadAllBytes(name), "head" + data);
}

// A write the disk refuses before its first byte (here past a size limit) is answered at
// once in plain words; what fitted before the limit stays written.
TEST(FilesTest, AWriteRefusedBeforeItsFirstByteIsAnsweredAtOnce) {
    TempDir dir;
    const std::string name = dir / "limit.dat";
    const std::string big(70000, 'b'); // written past the buffer
    PauseCounter pauses;
    TRecordFile f(name, pauses);
    SafeRewriteTypedFile(f, 1);
    // Eight bytes that stay in the buffer until the close, which can then write only the first
    // four.
    SafeBlockWrite(f, "headtail", 8);
    {
        // The limit cuts the buffered bytes in the middle: "head" fits, and the write of "tail" is
        // refused before its first byte. That gives the size error, which is answered at once.
        FileSizeLimit limit(4);
        EXPECT_EQ(MessageOf([&] { SafeCloseUntypedFile(f); }),
                  "The file " + name + " could not be closed." + DLB +
                      "The file would grow larger than its disk allows.");
        // The file can still be written to after the failed close. This write would start at or
        // beyond the limit, so it is refused before its first byte as well.
        EXPECT_EQ(MessageOf([&] { SafeBlockWrite(f, big.data(), std::uint32_t(big.size())); }),
                  "The file " + name + " could not be written." + DLB +
                      "The file would grow larger than its disk allows.");
    }
    EXPECT_EQ(pauses.shortPauses + pauses.longPauses, 0);
    // Drops what could not be written. The limit is already gone here, so writing the rest out now
    // would succeed and the file would no longer hold just "head".
    f.Abandon();
    EXPECT_EQ(ReadAllBytes(name), "head");
}

// A file system without the rename that refuses to replace (EINVAL) is served by a plain
// rename after a look for the target: an existing target still fails the rename.
TEST(FilesTest, RenamesWhereTheFileSystemCannotRefuseToReplace) {
    TempDir dir;
    const std::string a = dir / "a.dat";
    const std::string b = dir / "b.dat";
    const std::string c = dir / "c.dat";
    WriteAllBytes(a, "a");
    WriteAllBytes(b, "b");
    PauseCounter pauses;
    // Stands for a file system that does not know the refusing rename at all. 1000 failures cover
    // the attempts of both calls below, so whatever is renamed went by the plain rename.
    pauses.Fail(EINVAL, 1000, {FileCall::Rename});
    RenameFileVerified(a, c, false, pauses);
    EXPECT_EQ(ReadAllBytes(c), "a");
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(pauses.shortPauses, 0);
    // The look finds b, and the result is the error an existing target gives anyway. It is waited
    // on with 17 short pauses, and both files keep their contents.
    EXPECT_EQ(MessageOf([&] { RenameFileVerified(c, b, false, pauses); }),
              "The file " + c + " could not be renamed to " + b + "." + Tail(EEXIST));
    EXPECT_EQ(pauses.shortPauses, 17);
    EXPECT_EQ(ReadAllBytes(b), "b");
    EXPECT_EQ(ReadAllBytes(c), "a");

    const std::string one = dir / "one";
    const std::string two = dir / "two";
    std::filesystem::create_directory(one);
    // An empty folder on purpose: a plain rename of a folder onto an empty one succeeds on POSIX
    // systems and replaces it. Only the look for the target beforehand can refuse here.
    std::filesystem::create_directory(dir / "taken");
    PauseCounter folders;
    folders.Fail(EINVAL, 1000, {FileCall::Rename});
    RenameDirectoryVerified(one, two, folders);
    EXPECT_TRUE(std::filesystem::is_directory(two));
    EXPECT_EQ(folders.shortPauses, 0);
    // Unlike the message for files, the one for folders names both paths but no cause.
    EXPECT_EQ(MessageOf([&] { RenameDirectoryVerified(two, dir / "taken", folders); }),
              "Could not rename the directory " + two + " to " + (dir / "taken").string());
    EXPECT_EQ(folders.shortPauses, 17);
    EXPECT_TRUE(std::filesystem::is_directory(two));

    // Any other refusal stands: no plain rename goes round it.
    PauseCounter refused;
    // EXDEV says that the two names lie on different file systems. It must not be taken for the
    // missing refusing rename, so only EINVAL leads to the plain rename.
    refused.Fail(EXDEV, 1000, {FileCall::Rename});
    EXPECT_THROW(RenameFileVerified(c, dir / "d.dat", false, refused), TwkError);
    EXPECT_THROW(RenameDirectoryVerified(two, dir / "three", refused), TwkError);
    EXPECT_EQ(ReadAllBytes(c), "a");
    EXPECT_TRUE(std::filesystem::is_directory(two));
    EXPECT_FALSE(std::filesystem::exists(dir / "d.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "three"));
}

TEST(FilesTest, DeleteRenameAndTheirFlags) {
    TempDir dir;
    const std::string a = dir / "a.dat";
    const std::string b = dir / "b.dat";
    WriteAllBytes(a, "new");
    WriteAllBytes(b, "old");
    {
        PauseCounter pauses;
        EXPECT_EQ(MessageOf([&] { RenameFileVerified(a, b, false, pauses); }),
                  "The file " + a + " could not be renamed to " + b + "." + Tail(EEXIST));
        EXPECT_EQ(pauses.shortPauses, 17);
        EXPECT_EQ(ReadAllBytes(b), "old");
    }
    // With the flag set the old contents of b are replaced, and a is gone afterwards because it
    // was renamed and not copied.
    RenameFileVerified(a, b, true);
    EXPECT_EQ(ReadAllBytes(b), "new");
    EXPECT_FALSE(std::filesystem::exists(a));

    // A read-only file goes at the first attempt (on Linux the folder decides).
    chmod(b.c_str(), 0444);
    PauseCounter pauses;
    // Clearing the flag is allowed but not needed, as it comes only after a deletion has failed.
    DeleteFileVerified(b, true, pauses);
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_EQ(pauses.shortPauses + pauses.longPauses, 0);

    DeleteFileIfExists(b, true, pauses); // nothing there: no pauses, no error
    EXPECT_EQ(pauses.longPauses, 0);
}

TEST(FilesTest, FoldersAttributesAndDates) {
    TempDir dir;
    const std::string folder = dir / "made";
    // Kept to show further down that ChangeDirectoryVerified leaves the working folder of the
    // process alone.
    const auto workingFolder = std::filesystem::current_path();
    CreateDirectoryVerified(folder);
    EXPECT_TRUE(FolderExists(folder));
    ChangeDirectoryVerified(folder);
    EXPECT_EQ(std::filesystem::current_path(), workingFolder); // only verified, never changed
    ForceDirectoriesVerified(folder + "/x/y/z");
    ForceDirectoriesVerified(folder + "/x/y/z"); // already there
    EXPECT_TRUE(FolderExists(folder + "/x/y/z"));
    RemoveDirectoryVerified(folder + "/x/y/z");
    EXPECT_FALSE(FolderExists(folder + "/x/y/z"));

    const std::string file = dir / "attr.dat";
    WriteAllBytes(file, "x");
    // A regular file has the archive attribute and a folder has only the directory one. The
    // read-only and hidden attributes are added to these from the mode and the name.
    EXPECT_EQ(GetFileAttributesVerified(file), faArchive);
    EXPECT_EQ(GetFileAttributesVerified(folder), faDirectory);
    chmod(file.c_str(), 0444);
    EXPECT_EQ(GetFileAttributesVerified(file), faArchive | faReadOnly);
    SetFileAttributesVerified(file, faArchive); // only the read-only bit is ever cleared
    EXPECT_EQ(GetFileAttributesVerified(file), faArchive | faReadOnly);
    // The second argument names the attributes to take away, not those to set: the file loses its
    // read-only flag here and keeps the archive one.
    SetFileAttributesVerified(file, faReadOnly);
    EXPECT_EQ(GetFileAttributesVerified(file), faArchive);
    // A refusal no wait can mend ends the clearing at once.
    chmod(file.c_str(), 0444);
    PauseCounter refused;
    refused.Fail(EPERM, 1, {FileCall::WriteAttributes});
    // Finding the text at position 0 with the search limited to that position means "starts with",
    // so whatever follows the first sentence is left open.
    EXPECT_EQ(MessageOf([&] { SetFileAttributesVerified(file, faReadOnly, refused); }).rfind(
                  "Could not set file attribute(s) for " + file, 0),
              0u);
    EXPECT_EQ(refused.shortPauses + refused.longPauses, 0);
    EXPECT_EQ(GetFileAttributesVerified(file), faArchive | faReadOnly);
    chmod(file.c_str(), 0644);
    WriteAllBytes(dir / ".hidden", "x");
    // A leading dot in the name is what makes a file hidden.
    EXPECT_EQ(GetFileAttributesVerified(dir / ".hidden"), faArchive | faHidden);
    // The names "." and ".." begin with a dot as well, but stand for folders and must not be
    // reported as hidden.
    EXPECT_EQ(GetFileAttributesVerified(folder + "/."), faDirectory);
    EXPECT_EQ(GetFileAttributesVerified(folder + "/.."), faDirectory);
    // The target does not exist, so attributes that followed the link could not be read at all.
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    EXPECT_EQ(GetFileAttributesVerified(dir / "dangling"), faArchive); // the link itself

    // 2018-06-21 13:45:30 as a packed DOS date and time.
    const std::int32_t packed = (2018 - 1980) << 25 | 6 << 21 | 21 << 16 | 13 << 11 | 45 << 5 | 15;
    EXPECT_EQ(FileSetDateWithRetry(file, packed), 0);
    EXPECT_EQ(FileAgeWithRetry(file), packed);
    // The first and the last moment of a year are dates; a field out of its range is not.
    const struct {
        int month, day, hour, minute, halfSeconds, result;
    } dates[] = {{1, 1, 0, 0, 0, 0},       {12, 31, 23, 59, 29, 0}, {0, 1, 0, 0, 0, EINVAL},
                 {13, 1, 0, 0, 0, EINVAL}, {1, 0, 0, 0, 0, EINVAL}, {1, 1, 24, 0, 0, EINVAL},
                 {1, 1, 0, 60, 0, EINVAL}, {1, 1, 0, 0, 30, EINVAL}};
    for (const auto &d : dates) {
        const std::int32_t date =
            (2018 - 1980) << 25 | d.month << 21 | d.day << 16 | d.hour << 11 | d.minute << 5 | d.halfSeconds;
        EXPECT_EQ(FileSetDateWithRetry(file, date), d.result) << d.month << "-" << d.day << " " << d.hour;
        // Only a date that was accepted can be read back. A refused one is judged by EINVAL alone.
        if (d.result == 0) {
            EXPECT_EQ(FileAgeWithRetry(file), date) << d.month << "-" << d.day;
        }
    }
    // 1980 and 2107 are the first and last years a DOS date holds; a file of 2108-01-01
    // 12:00 UTC (50,403 days and 12 hours after 1970) has none.
    const std::int32_t first = 1 << 21 | 1 << 16 | 12 << 11;
    EXPECT_EQ(FileSetDateWithRetry(file, first), 0);
    EXPECT_EQ(FileAgeWithRetry(file), first);
    // Shifted as an unsigned number because 127 << 25 does not fit a signed 32-bit one. From 2044
    // on the top bit of a packed date is set, so valid dates can be negative, and callers may take
    // only -1, not any negative value, for "no date".
    const auto last =
        static_cast<std::int32_t>(std::uint32_t{2107 - 1980} << 25 | 12 << 21 | 31 << 16 | 12 << 11);
    EXPECT_EQ(FileSetDateWithRetry(file, last), 0);
    EXPECT_EQ(FileAgeWithRetry(file), last);
    // Set directly by utimensat, since a packed date has no way to express this year. The two
    // entries are the access and the modification time.
    const struct timespec later[2] = {{4354862400, 0}, {4354862400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    EXPECT_EQ(FileAgeWithRetry(file), -1);
    // A file of 1975 (157,766,400 s after 1970) has no DOS date.
    const struct timespec times[2] = {{157766400, 0}, {157766400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(FileAgeWithRetry(file), -1);
    PauseCounter pauses;
    // A missing file gives -1 as its age, but its own error number when its date is to be set, so
    // only the second call tells why it failed.
    EXPECT_EQ(FileAgeWithRetry(dir / "missing", pauses), -1);
    EXPECT_EQ(FileSetDateWithRetry(dir / "missing", packed, pauses), ENOENT);
    EXPECT_EQ(pauses.shortPauses, 0); // a missing file on a local disk does not come by waiting
    errno = EBUSY;                    // whatever an earlier call left must not make a folder look busy
    EXPECT_EQ(FileAgeWithRetry(folder, pauses), -1);
    EXPECT_EQ(pauses.shortPauses, 0);
}

TEST(FilesTest, NetworkFileSystemTypes) {
    // The last rows are near misses, one of them three below the 9P value, and show that the whole
    // number is compared and not a range or a part of it.
    const std::pair<unsigned long, bool> cases[] = {
        {0x6969, true},      // NFS
        {0x517B, true},      // SMB
        {0xFF534D42, true},  // CIFS
        {0xFE534D42, true},  // SMB2
        {0x65735546, true},  // FUSE
        {0x00C36400, true},  // Ceph
        {0x5346414F, true},  // AFS
        {0x01021997, true},  // 9P
        {0x73757245, true},  // Coda
        {0xEF53, false},     // ext4
        {0x01021994, false}, // tmpfs
        {0xFF534D43, false}, // one past CIFS
        {0xFE534D43, false}, // one past SMB2
    };
    for (const auto &[type, network] : cases)
        EXPECT_EQ(IsNetworkFileSystemType(type), network) << std::hex << type;
}

// The file system of a name that does not exist is that of the nearest folder of its path.
TEST(FilesTest, FileSystemTypeOfTheNearestExistingFolder) {
    TempDir dir;
    struct statfs own {};
    // The expected type is asked of the system itself, so the test holds on whatever local file
    // system the temporary folder is on.
    ASSERT_EQ(statfs(dir.str().c_str(), &own), 0);
    EXPECT_EQ(FileSystemTypeOf(dir.str()), static_cast<unsigned long>(own.f_type));
    EXPECT_EQ(FileSystemTypeOf(dir / "no" / "such" / "file"), static_cast<unsigned long>(own.f_type));
    // Goes up from the missing names to /proc/self, which lies on another file system than the
    // root. Falling straight back to the root would give another type.
    EXPECT_EQ(FileSystemTypeOf("/proc/self/no/such"), 0x9FA0UL); // proc
    // An empty name has no folder to go up to and gives 0.
    EXPECT_EQ(FileSystemTypeOf(""), 0UL);
    EXPECT_FALSE(OnNetworkFileSystem(dir / "no" / "such"));
}

TEST(FilesTest, NameLookupSteps) {
    using Steps = std::vector<std::string>;
    // The steps are the prefixes of an absolute name that end at one of its parts, the shortest
    // first. Relative names and the root alone have none. A doubled slash stays inside the prefix,
    // and a slash at the end adds no step: "/data//job/" gives "/data" and "/data//job".
    const struct {
        std::string name;
        Steps steps;
    } cases[] = {
        {"", {}},
        {"relative/name", {}},
        {"/", {}},
        {"/x", {"/x"}},
        {"/a/b/c", {"/a", "/a/b", "/a/b/c"}},
        {"/data//job/", {"/data", "/data//job"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NameLookupSteps(c.name), c.steps) << c.name;
}

TEST(FilesTest, DescribeCurrentException) {
    // Outside a handler there is no current exception, and the text says so. The empty line comes
    // only after a prefix that is not empty.
    EXPECT_EQ(DescribeCurrentException("Prefix"), "Prefix" + DLB + "There is no exception currently raised.");
    EXPECT_EQ(DescribeCurrentException(""), "There is no exception currently raised.");
    try {
        // The number printed as the address is the system error code given here, 13. An exception
        // without such a code, like the one below, prints 0.
        throw TwkError("Access denied", ErrorKind::InOut, 13);
    } catch (...) {
        EXPECT_EQ(DescribeCurrentException("P"), "P" + DLB + "Standard exception message: Access denied" +
                                                     DLB + "Exception occurred at address: 13");
    }
    try {
        throw std::runtime_error("odd");
    } catch (...) {
        EXPECT_EQ(DescribeCurrentException(""),
                  "Standard exception message: odd" + DLB + "Exception occurred at address: 0");
    }
}

TEST(FilesTest, TimeOfDayNames) {
    // Hour, minute and second without leading zeros, then the hundreds and the last digit of the
    // milliseconds: 9, 5, 3 and 47 ms give "953" and "07". Different times can give the same
    // digits, as 1:12:03 and 11:02:03 both begin with "1123", so the digits alone do not make a
    // name unique.
    EXPECT_EQ(TimeOfDayDigits(9, 5, 3, 47), "95307");
    EXPECT_EQ(TimeOfDayDigits(23, 59, 59, 999), "23595999");
    EXPECT_EQ(TimeOfDayDigits(0, 0, 0, 0), "00000");
    // The hundreds digit turns at 100 and 200 ms; the tens digit is left out.
    EXPECT_EQ(TimeOfDayDigits(1, 2, 3, 100), "12310");
    EXPECT_EQ(TimeOfDayDigits(1, 2, 3, 199), "12319");
    TempDir dir;
    const std::string name = UniqueTimeStampFileName(dir.str(), ".Tmp");
    EXPECT_EQ(std::filesystem::path(name).parent_path(), dir.path());
    EXPECT_EQ(std::filesystem::path(name).extension(), ".Tmp");
    // Only a free name is returned and nothing is created, so the name stays free just until
    // somebody uses it. Once the test has taken it, the next call must find another.
    EXPECT_FALSE(std::filesystem::exists(name));
    WriteAllBytes(name, "taken");
    EXPECT_NE(UniqueTimeStampFileName(dir.str(), ".Tmp"), name);
    const std::string folder = UniqueTimeStampFolderName(dir.str());
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), dir.path());
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// The value is a sum of two parts: access 0, 1 or 2 for reading, writing or both, and sharing in
// steps of 16. So 18 is 16 + 2, both kinds of access and no sharing. Sharing 0 means the same as
// 64, open to others for reading and writing.
TEST(FilesTest, OpenModeValues) {
    EXPECT_EQ(OpenModeFromValue(2), (FileOpenMode{FileAccess::ReadWrite, FileSharing::ReadWrite}));
    EXPECT_EQ(OpenModeFromValue(0), (FileOpenMode{FileAccess::Read, FileSharing::ReadWrite}));
    EXPECT_EQ(OpenModeFromValue(16), (FileOpenMode{FileAccess::Read, FileSharing::None}));
    EXPECT_EQ(OpenModeFromValue(17), (FileOpenMode{FileAccess::Write, FileSharing::None}));
    EXPECT_EQ(OpenModeFromValue(18), (FileOpenMode{FileAccess::ReadWrite, FileSharing::None}));
    EXPECT_EQ(OpenModeFromValue(32), (FileOpenMode{FileAccess::Read, FileSharing::Read}));
    EXPECT_EQ(OpenModeFromValue(48), (FileOpenMode{FileAccess::Read, FileSharing::Write}));
    EXPECT_EQ(OpenModeFromValue(64), (FileOpenMode{FileAccess::Read, FileSharing::ReadWrite}));
}

// What the program makes in a folder its group shares is the group's to read and write
// whatever the umask; what it makes elsewhere, and folders that were already there, keep
// their modes.
TEST(FilesTest, NewEntriesOfAGroupSharedFolderAreTheGroupsWhateverTheUmask) {
    TempDir dir;
    const auto modeOf = [](const std::string &name) {
        struct stat st {};
        // An EXPECT and not an ASSERT, because an ASSERT returns without a value and cannot be
        // used in a function that has a result.
        EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
        return st.st_mode & 07777;
    };
    const std::string shared = dir / "shared";
    const std::string own = dir / "own";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    // Set in a second step because mkdir passes its mode through the umask. 02770 is the setgid
    // bit plus full rights for owner and group, which marks the folder as shared.
    ASSERT_EQ(::chmod(shared.c_str(), 02770), 0);
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((shared + "/kept").c_str(), 0700), 0);
    // On Linux a folder made inside a setgid folder takes that bit over, so it has to be removed
    // here to get a folder that is not shared itself.
    ASSERT_EQ(::chmod((shared + "/kept").c_str(), 0700), 0); // not setgid, no group rights
    // Takes all rights from group and others, so group rights found afterwards must have been
    // given by the tested code. The umask belongs to the whole process and is put back before the
    // checks.
    const mode_t previous = ::umask(077);
    // Two new levels at once: B can count as lying in a shared folder only if A was given the
    // setgid bit before B was made.
    ForceDirectoriesVerified(shared + "/A/B/");
    CreateDirectoryVerified(shared + "/C");
    ForceDirectoriesVerified(own + "/D");
    ForceDirectoriesVerified(shared + "/kept/E");
    for (const std::string &name : {shared + "/A/B/f", own + "/D/f"}) {
        TRecordFile file(name);
        SafeRewriteTypedFile(file, 1);
        SafeCloseUntypedFile(file);
    }
    ::umask(previous);
    EXPECT_EQ(modeOf(shared + "/A"), mode_t(02770));
    EXPECT_EQ(modeOf(shared + "/A/B"), mode_t(02770));
    EXPECT_EQ(modeOf(shared + "/C"), mode_t(02770));
    // The file gets reading and writing for the group, but neither the execute rights nor the
    // setgid bit of the folders.
    EXPECT_EQ(modeOf(shared + "/A/B/f"), mode_t(0660));
    // Outside a shared folder the umask alone decides: 0777 without 077 is 0700 for the folder,
    // and 0666 without 077 is 0600 for the file.
    EXPECT_EQ(modeOf(own + "/D"), mode_t(0700));
    EXPECT_EQ(modeOf(own + "/D/f"), mode_t(0600));
    EXPECT_EQ(modeOf(shared + "/kept"), mode_t(0700));
    // Only the folder directly above counts: E lies in one that is not setgid and stays private,
    // although the folder above that one is shared.
    EXPECT_EQ(modeOf(shared + "/kept/E"), mode_t(0700));
}

} // namespace
} // namespace twk
