#include "platform/ShareMode.h"

#include "common/TempDir.h"
#include "tools/h3_HolderProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace twk {
namespace {

using test::HolderProcess;
using test::TempDir;
using test::WriteAllBytes;

struct Mode {
    FileAccess access;
    FileSharing sharing;
    const char *accessArg;
    const char *sharingArg;
};

// The pairs that the retrying file layer opens with.
const Mode kModes[] = {
    {FileAccess::Read, FileSharing::None, "r", "none"},
    {FileAccess::Read, FileSharing::Read, "r", "r"},
    {FileAccess::Read, FileSharing::ReadWrite, "r", "rw"},
    {FileAccess::ReadWrite, FileSharing::None, "rw", "none"},
    {FileAccess::ReadWrite, FileSharing::Read, "rw", "r"},
    {FileAccess::ReadWrite, FileSharing::ReadWrite, "rw", "rw"},
};

bool Reads(FileAccess a) {
    return a != FileAccess::Write;
}
bool Writes(FileAccess a) {
    return a != FileAccess::Read;
}
bool LetsRead(FileSharing s) {
    return s == FileSharing::ReadWrite || s == FileSharing::Read;
}
bool LetsWrite(FileSharing s) {
    return s == FileSharing::ReadWrite || s == FileSharing::Write;
}

// Windows' rule: an open is granted when every other open's sharing allows its access
// and its sharing allows every other open's access.
bool Coexist(const Mode &first, const Mode &second) {
    return (!Reads(second.access) || LetsRead(first.sharing)) &&
           (!Writes(second.access) || LetsWrite(first.sharing)) &&
           (!Reads(first.access) || LetsRead(second.sharing)) &&
           (!Writes(first.access) || LetsWrite(second.sharing));
}

std::string Describe(const Mode &m) {
    return std::string(m.accessArg) + "/" + m.sharingArg;
}

// 1 granted, 0 held by another user; other failures fail the test.
int TryOpen(const std::string &name, const Mode &mode,
            ShareOpenDisposition disposition = ShareOpenDisposition::OpenExisting) {
    ShareModeFile file;
    try {
        file.open(name, mode.access, mode.sharing, disposition);
    } catch (const TwkError &e) {
        EXPECT_TRUE(IsHeldByAnotherUser(e)) << e.message();
        return 0;
    }
    return 1;
}

TEST(ShareModeTest, EveryPairAgainstAHolderInAnotherProcess) {
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "data");
    for (const Mode &held : kModes) {
        HolderProcess holder(name, held.accessArg, held.sharingArg);
        ASSERT_EQ(holder.Status(), "held") << Describe(held);
        for (const Mode &mine : kModes)
            EXPECT_EQ(TryOpen(name, mine), Coexist(held, mine) ? 1 : 0)
                << "holder " << Describe(held) << ", open " << Describe(mine);
    }
    // With the holder gone every mode opens again.
    for (const Mode &mine : kModes)
        EXPECT_EQ(TryOpen(name, mine), 1) << Describe(mine);
}

TEST(ShareModeTest, AHolderInThisProcessSeesTheOtherProcessRefused) {
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "data");
    ShareModeFile mine;
    mine.open(name, FileAccess::Read, FileSharing::Read, ShareOpenDisposition::OpenExisting);

    HolderProcess writer(name, "rw", "rw");
    EXPECT_EQ(writer.Status(), "busy");
    HolderProcess reader(name, "r", "r");
    EXPECT_EQ(reader.Status(), "held"); // both read and both deny writing
}

TEST(ShareModeTest, TwoOpensInOneProcessConflictAsBetweenProcesses) {
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "data");
    ShareModeFile first;
    first.open(name, FileAccess::ReadWrite, FileSharing::None, ShareOpenDisposition::OpenExisting);
    EXPECT_EQ(TryOpen(name, kModes[2]), 0);
    first.close();
    EXPECT_EQ(TryOpen(name, kModes[2]), 1);
}

// On SMB a second open of a file by the same user may share the first one's server handle,
// and its close drops every lock of that handle: neither a refused open nor a closing one
// may leave the other opens of this process without their locks.
TEST(ShareModeTest, OtherOpensOfThisProcessKeepTheirLocksWhenOneIsRefusedOrCloses) {
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "data");
    {
        ShareModeFile holder;
        holder.open(name, FileAccess::ReadWrite, FileSharing::None, ShareOpenDisposition::OpenExisting);
        for (const Mode &mode : kModes)
            EXPECT_EQ(TryOpen(name, mode), 0) << Describe(mode);
        EXPECT_EQ(HolderProcess(name, "r", "rw").Status(), "busy");
    }
    ShareModeFile first;
    first.open(name, FileAccess::Read, FileSharing::Read, ShareOpenDisposition::OpenExisting);
    {
        ShareModeFile second;
        second.open(name, FileAccess::Read, FileSharing::Read, ShareOpenDisposition::OpenExisting);
        second.close();
    }
    EXPECT_EQ(HolderProcess(name, "rw", "rw").Status(), "busy");
    EXPECT_EQ(HolderProcess(name, "r", "r").Status(), "held");
    first.close();
    EXPECT_EQ(HolderProcess(name, "rw", "rw").Status(), "held");
}

TEST(ShareModeTest, LocksOutliveOtherDescriptorsOfTheFileAndDieWithTheirProcess) {
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "data");
    ShareModeFile mine;
    mine.open(name, FileAccess::ReadWrite, FileSharing::None, ShareOpenDisposition::OpenExisting);
    int other = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ::close(other); // a classic POSIX lock would be dropped here
    EXPECT_EQ(HolderProcess(name, "r", "rw").Status(), "busy");
    mine.close();

    HolderProcess holder(name, "rw", "none");
    ASSERT_EQ(holder.Status(), "held");
    EXPECT_EQ(TryOpen(name, kModes[0]), 0);
    holder.Kill();
    // At once on a local disk; a network file system's server lets a dead holder's locks go
    // a moment later.
    int opened = 0;
    for (int tries = 0; tries < 100 && !opened; ++tries) {
        opened = TryOpen(name, kModes[0]);
        if (!opened)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(opened, 1);
}

TEST(ShareModeTest, ARefusedCreateLeavesTheHeldFileUntouched) {
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "precious");
    HolderProcess holder(name, "r", "r");
    ASSERT_EQ(holder.Status(), "held");
    EXPECT_EQ(TryOpen(name, kModes[3], ShareOpenDisposition::CreateOrTruncate), 0);
    EXPECT_EQ(test::ReadAllBytes(name), "precious");
    holder.Release();
    EXPECT_EQ(TryOpen(name, kModes[3], ShareOpenDisposition::CreateOrTruncate), 1);
    EXPECT_EQ(test::ReadAllBytes(name), "");
}

TEST(ShareModeTest, OtherFailuresAreNotHeld) {
    TempDir dir;
    ShareModeFile file;
    try {
        file.open(dir / "missing.dat", FileAccess::Read, FileSharing::ReadWrite,
                  ShareOpenDisposition::OpenExisting);
        FAIL() << "opened a missing file";
    } catch (const TwkError &e) {
        EXPECT_FALSE(IsHeldByAnotherUser(e));
        EXPECT_EQ(e.systemErrorCode(), ENOENT);
        EXPECT_EQ(e.kind(), ErrorKind::InOut);
    }
    EXPECT_THROW(
        file.open(dir.path(), FileAccess::Read, FileSharing::ReadWrite, ShareOpenDisposition::OpenExisting),
        TwkError);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(HolderProcess((dir / "missing.dat").string(), "r", "rw").Status(), "failed 2");
}

TEST(ShareModeTest, WriteOnlyOpensTakePartInTheSharing) {
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "data");
    HolderProcess holder(name, "w", "none");
    ASSERT_EQ(holder.Status(), "held");
    EXPECT_EQ(TryOpen(name, kModes[2]), 0);
    EXPECT_EQ(HolderProcess(name, "w", "rw").Status(), "busy");
}

// Every mode the program opens with, write-only ones included, against a holder in another
// process. The answers are the platform's rule worked out by hand: a second open is granted
// when the first one's sharing allows its access and its own sharing allows the first one's
// access (sharing "rw" allows every access, "r" reading only, "none" nothing).
TEST(ShareModeTest, LiteralMatrixOfTheModesTheProgramUses) {
    const Mode modes[] = {
        {FileAccess::Read, FileSharing::ReadWrite, "r", "rw"},       // 0: shared read
        {FileAccess::Read, FileSharing::None, "r", "none"},          // 1: exclusive read
        {FileAccess::Read, FileSharing::Read, "r", "r"},             // 2: read, deny write
        {FileAccess::Write, FileSharing::None, "w", "none"},         // 3: exclusive write
        {FileAccess::Write, FileSharing::Read, "w", "r"},            // 4: text file writer
        {FileAccess::ReadWrite, FileSharing::None, "rw", "none"},    // 5: exclusive update
        {FileAccess::ReadWrite, FileSharing::Read, "rw", "r"},       // 6: update, deny write
        {FileAccess::ReadWrite, FileSharing::ReadWrite, "rw", "rw"}, // 7: shared update
    };
    // granted[held][opened]
    const int granted[8][8] = {
        {1, 0, 1, 0, 1, 0, 1, 1}, // 0 r/rw
        {0, 0, 0, 0, 0, 0, 0, 0}, // 1 r/none
        {1, 0, 1, 0, 0, 0, 0, 0}, // 2 r/r
        {0, 0, 0, 0, 0, 0, 0, 0}, // 3 w/none
        {1, 0, 0, 0, 0, 0, 0, 0}, // 4 w/r
        {0, 0, 0, 0, 0, 0, 0, 0}, // 5 rw/none
        {1, 0, 0, 0, 0, 0, 0, 0}, // 6 rw/r
        {1, 0, 0, 0, 0, 0, 0, 1}, // 7 rw/rw
    };
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "data");
    for (int h = 0; h < 8; ++h) {
        HolderProcess holder(name, modes[h].accessArg, modes[h].sharingArg);
        ASSERT_EQ(holder.Status(), "held") << Describe(modes[h]);
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(TryOpen(name, modes[o]), granted[h][o])
                << "holder " << Describe(modes[h]) << ", open " << Describe(modes[o]);
    }
}

// An SMB client tests another open's locks by holding the range exclusively at the server
// for a moment; an open that meets such a lock finds the file held, to be asked again.
TEST(ShareModeTest, AnExclusiveLockOverTheSharingRangesIsAHolder) {
    TempDir dir;
    const std::string name = dir / "shared.dat";
    WriteAllBytes(name, "data");
    const int prober = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(prober, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(1) << 62;
    lock.l_len = off_t(5) << 58; // every role's range, not the byte the checks run under
    ASSERT_EQ(fcntl(prober, F_OFD_SETLK, &lock), 0);
    for (const Mode &mine : kModes)
        EXPECT_EQ(TryOpen(name, mine), 0) << Describe(mine);
    ::close(prober);
    for (const Mode &mine : kModes)
        EXPECT_EQ(TryOpen(name, mine), 1) << Describe(mine);
}

// A file server that restarted dropped the holder's locks: taking them again is a no-op while
// they are held, takes them anew while nobody else opened the file, and reports the open
// that took it meanwhile.
TEST(ShareModeTest, LocksTakenAgainAfterTheFileSystemDroppedThem) {
    TempDir dir;
    const std::string name = dir / "job.lck";
    WriteAllBytes(name, "");
    auto dropLocks = [](int fd) {
        struct flock all {};
        all.l_type = F_UNLCK;
        all.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &all), 0);
    };
    ShareModeFile mine;
    mine.open(name, FileAccess::ReadWrite, FileSharing::None, ShareOpenDisposition::OpenExisting);
    EXPECT_EQ(mine.takeLocksAgain(), 0);
    EXPECT_EQ(TryOpen(name, kModes[0]), 0);

    dropLocks(mine.descriptor());
    EXPECT_EQ(mine.takeLocksAgain(), 0);
    EXPECT_EQ(TryOpen(name, kModes[0]), 0); // held again
    EXPECT_EQ(HolderProcess(name, "r", "rw").Status(), "busy");

    dropLocks(mine.descriptor());
    {
        HolderProcess other(name, "rw", "none");
        ASSERT_EQ(other.Status(), "held");
        EXPECT_EQ(mine.takeLocksAgain(), kHeldByAnotherUserCode);
    }
    // A reader that lets others read and write is in the way of no one but a denier.
    ShareModeFile reader;
    reader.open(name, FileAccess::Read, FileSharing::ReadWrite, ShareOpenDisposition::OpenExisting);
    EXPECT_EQ(reader.takeLocksAgain(), 0);
    EXPECT_EQ(TryOpen(name, kModes[5]), 1);
    EXPECT_EQ(TryOpen(name, kModes[3]), 0);
}

// Threads of this process and other processes all ask for the same file at the same moment
// with no sharing; each winner keeps it until every attempt has answered, so exactly one
// may have been granted.
TEST(ShareModeTest, OpensRacingFromThreadsAndProcessesLeaveOneHolder) {
    TempDir dir;
    const std::string name = dir / "raced.dat";
    WriteAllBytes(name, "data");
    constexpr int kThreads = 8;
    constexpr int kProcesses = 3;
    for (int round = 0; round < 5; ++round) {
        std::atomic<int> holders{0};
        std::atomic<int> failures{0};
        std::latch start(kThreads + kProcesses);
        std::vector<std::unique_ptr<ShareModeFile>> files(kThreads);
        std::vector<std::unique_ptr<HolderProcess>> processes(kProcesses);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                auto file = std::make_unique<ShareModeFile>();
                start.arrive_and_wait();
                try {
                    file->open(name, FileAccess::ReadWrite, FileSharing::None,
                               ShareOpenDisposition::OpenExisting);
                    ++holders;
                    files[static_cast<std::size_t>(i)] = std::move(file);
                } catch (const TwkError &e) {
                    if (!IsHeldByAnotherUser(e))
                        ++failures;
                }
            });
        for (int i = 0; i < kProcesses; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                auto holder = std::make_unique<HolderProcess>(name, "rw", "none");
                if (holder->Status() == "held")
                    ++holders;
                else if (holder->Status() != "busy")
                    ++failures;
                processes[static_cast<std::size_t>(i)] = std::move(holder);
            });
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(holders.load(), 1) << "round " << round;
        EXPECT_EQ(failures.load(), 0) << "round " << round;
    }
}

} // namespace
} // namespace twk
