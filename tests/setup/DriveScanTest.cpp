/*
 * Checks how installed systems are found and offered: which drive is proposed, how a drive that
 * does not answer is given up, how a version file is read and which mounted file systems are
 * listed. Readers, clock, mounts and prompt are passed in, so hung drives and odd mount tables
 * need no real hardware. The file tests work in temporary folders.
 */
#include "setup/DriveScan.h"
#include "setup/ValidDrives.h"

#include "common/TempDir.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace twk {
namespace {

namespace fs = std::filesystem;

TEST(DriveScan, ProposesTheHighestSystemAndTheLaterOnATie) {
    // Each case pairs the versions by drive with the expected index. 161 twice gives the later
    // index 1, but three zeros give 0 and not 2, so the tie rule does not extend to drives without
    // a version. An empty list gives -1.
    const std::pair<std::vector<int32_t>, int> cases[] = {
        {{150, 161}, 1}, {{161, 150}, 0}, {{161, 161}, 1}, {{0, 0, 0}, 0}, {{0, 124, 0}, 1}, {{}, -1},
    };
    for (const auto &[versions, proposed] : cases)
        EXPECT_EQ(ProposedDriveIndex(versions), proposed);
}

TEST(DriveScan, HungDriveIsAbandonedAtTheWatchdogsTime) {
    // The reader blocks until the test releases it; the fake clock runs out at once.
    struct TGate {
        // The mutex guards open, which the test sets and the reader thread waits for.
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
    };
    // Shared ownership, because the reader holds its own copy of the pointer and may still be
    // waiting after the scan has given up on it.
    auto gate = std::make_shared<TGate>();
    const TDriveReader hung = [gate](const std::string &) {
        std::unique_lock lock(gate->mutex);
        // The condition is tested under the lock, so a release that comes before the wait is not
        // missed and a spurious wake-up does not let the reader through.
        gate->cv.wait(lock, [&] { return gate->open; });
        return TDriveScanResult{161, true};
    };
    auto time = std::make_shared<std::chrono::steady_clock::time_point>();
    // Moves on by 5 s whenever it is read: 5 s, then 10 s, then 15 s. The timeout passes without
    // any real waiting.
    const TScanClock clock = [time] { return *time += std::chrono::seconds(5); };
    int pumps = 0;
    EXPECT_FALSE(ScanDriveWithWatchdog(
                     "/net/BRK", hung, [&] { ++pumps; }, clock)
                     .has_value());
    EXPECT_EQ(pumps, 3); // 20 s in steps of 5 s
    EXPECT_EQ(AbandonedDriveReadersHeld(), 1u);
    {
        // The inner scope releases the mutex before notify_all, so the woken reader can take it at
        // once.
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->cv.notify_all();
    // Its read returned, the abandoned reader is joined.
    for (int i = 0; i < 500 && AbandonedDriveReadersHeld() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above polls up to 500 times at 10 ms, about 5 s, and ends early once the count is
    // 0.
    EXPECT_EQ(AbandonedDriveReadersHeld(), 0u);

    const auto answered = ScanDriveWithWatchdog(
        "/home/BRK",
        [](const std::string &folder) {
            // Answers 150 for the exact folder and 0 otherwise, so the result also proves that the
            // path was handed on unchanged. There is no pump in this call.
            return TDriveScanResult{folder == "/home/BRK" ? 150 : 0, false};
        },
        nullptr, clock);
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(answered->NumericVer, 150);
}

TEST(DriveScan, ReadsTheBrkFolderOfADrive) {
    test::TempDir dir;
    // A trailing slash must not be doubled: "/" becomes "/BRK". Further down the path is passed
    // without a slash and must lead to the same folder.
    EXPECT_EQ(DriveAndPathOf("/"), "/BRK");
    EXPECT_EQ(DriveAndPathOf(dir.str() + "/"), dir.str() + "/BRK");
    fs::create_directories(dir / "BRK");
    test::WriteAllBytes(dir / "BRK" / "Ver.Txt", "150\r\n15.0\r\n2020-01-01\r\n");
    const TDriveScanResult result = ReadInstalledSystem(DriveAndPathOf(dir.str()));
    EXPECT_EQ(result.NumericVer, 150);
    EXPECT_FALSE(result.HoldsCurrentRelease);
    // A first line that is no number reads as version 0, the value that the proposal treats as no
    // system.
    test::WriteAllBytes(dir / "BRK" / "Ver.Txt", "x\r\n");
    EXPECT_EQ(ReadInstalledSystem(DriveAndPathOf(dir.str())).NumericVer, 0);
}

TEST(ValidDrives, OffersFileSystemsThatCanHoldASystem) {
    const std::vector<MountedFileSystem> mounts = {
        {"/dev/vda1", "/", "ext4", false},
        {"proc", "/proc", "proc", false},
        {"tmpfs", "/run", "tmpfs", false},
        {"/dev/sr0", "/media/cd", "iso9660", false},
        {"srv:/x", "/net/x", "nfs4", true},
        {"/dev/vda1", "/", "ext4", false},
        {"/dev/sdb1", "/media/ann/missing-usb", "vfat", false},
        {"/dev/vdb1", "/srv", "xfs", false},
    };
    ScriptedPrompt prompt;
    // The home folder comes first though it is no mount, then the mounts in table order. The
    // repeated "/" is listed once; proc, tmpfs, the CD and the vfat entry are left out.
    EXPECT_EQ(BuildValidDriveTable(mounts, "/home/ann", true, true, true, prompt),
              (TValidDriveList{"/home/ann", "/", "/net/x", "/srv"}));
    // With the third flag alone just the network mount remains.
    EXPECT_EQ(BuildValidDriveTable(mounts, "/home/ann", false, false, true, prompt),
              (TValidDriveList{"/net/x"}));
    EXPECT_EQ(BuildValidDriveTable({}, "", true, true, true, prompt), TValidDriveList{});
}

TEST(ValidDrives, RemovableDiskPassesAWriteTest) {
    test::TempDir dir;
    ScriptedPrompt prompt;
    EXPECT_EQ(TestRemovableDisk(dir.str(), prompt), 0);
    // The write test must remove whatever it created.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_NE(TestRemovableDisk((dir / "missing").string(), prompt), 0);
}

TEST(ValidDrives, DriveLetterToNumber) {
    // Letters count from A as 1 in either case; anything else gives 0.
    const std::pair<char, int> cases[] = {{'A', 1}, {'c', 3}, {'Z', 26}, {'1', 0}, {':', 0}};
    for (const auto &[letter, number] : cases)
        EXPECT_EQ(DriveLetterToNumber(letter), number) << letter;
}

} // namespace
} // namespace twk
