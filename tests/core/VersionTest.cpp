/*
 * Checks how an installation folder is recognised by its release and parts, and how its program
 * files are copied out of a shadow folder. The tests that touch the disk build small trees in
 * their own TempDir, so none relies on files of another. The background copy test also redirects
 * the XDG folders and changes the retry pauses, so it has settings to put back as well as files.
 */
#include "core/Version.h"

#include "common/TempDir.h"
#include "platform/Error.h"
#include "platform/RetrySettings.h"
#include "platform/ScopedEnv.h" // tests/platform

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteAllBytes;

// Builds a tree that passes all three folder checks when the defaults are kept. The second line of
// the version file stays at 1.61.0 (161) whatever release is passed, so a caller giving "160"
// changes the first line alone.
void MakeInstallation(const fs::path &root, const std::string &versionFile = "Ver.Txt",
                      const std::string &release = "161") {
    fs::create_directories(root / "Data" / "Data_0001");
    fs::create_directories(root / "Data" / "Data_0052");
    WriteAllBytes(root / "Data" / "Data_0001" / "Directry", "");
    WriteAllBytes(root / "Data" / "Data_0052" / "Directry", "");
    WriteAllBytes(root / "twk", "program");
    WriteAllBytes(root / versionFile, release + "\r\n1.61.0 (161)\r\nJune 2, 2024\r\n");
}

TEST(Version, IdentifiesTheReleaseFromThreeLines) {
    TempDir dir;
    WriteAllBytes(dir / "VER.TXT", "161\r\n1.61.0 (161)\r\nJune 2, 2024\r\n");
    // Starting values that differ from every expected result, so an output left unwritten fails
    // the checks.
    int32_t release = -1;
    std::string version = "x", date = "x";
    IdentifyInstalledRelease(dir.str(), release, version, date);
    EXPECT_EQ(release, 161);
    EXPECT_EQ(version, "1.61.0 (161)");
    EXPECT_EQ(date, "June 2, 2024");

    // The outputs still hold 161 and its texts from the call above, so this also shows that a
    // missing folder clears them.
    IdentifyInstalledRelease(dir.str() + "/missing", release, version, date);
    EXPECT_EQ(release, 0);
    EXPECT_EQ(version, "");
    EXPECT_EQ(date, "");

    TempDir empty;
    IdentifyInstalledRelease(empty.str(), release, version, date);
    EXPECT_EQ(release, 0);

    // Text where the number belongs raises an error, while a folder without a version file quietly
    // gives 0.
    WriteAllBytes(dir / "VER.TXT", "one sixty-one\r\n");
    try {
        IdentifyInstalledRelease(dir.str(), release, version, date);
        FAIL() << "a version file without a number must not pass";
    } catch (const TwkError &error) {
        EXPECT_EQ(error.kind(), ErrorKind::Conversion);
    }
}

TEST(Version, CurrentReleaseNeedsEveryPartAndRelease161) {
    TempDir dir;
    MakeInstallation(dir.path());
    EXPECT_TRUE(FolderHoldsCurrentRelease(dir.str()));
    EXPECT_TRUE(FolderHoldsCurrentProgramFiles(dir.str()));
    EXPECT_TRUE(FolderHoldsCurrentDataTree(dir.str()));

    // One missing Directry fails the data tree and with it the whole release, but leaves the
    // program files check untouched.
    fs::remove(dir / "Data" / "Data_0052" / "Directry");
    EXPECT_FALSE(FolderHoldsCurrentRelease(dir.str()));
    EXPECT_FALSE(FolderHoldsCurrentDataTree(dir.str()));
    EXPECT_TRUE(FolderHoldsCurrentProgramFiles(dir.str()));

    TempDir older;
    // This tree is complete, so only the 160 on the first line can make the check fail.
    MakeInstallation(older.path(), "Ver.Txt", "160");
    EXPECT_FALSE(FolderHoldsCurrentRelease(older.str()));

    // A tree made on Windows spells the names as it pleases.
    TempDir windows;
    // The spelling differs even between neighbours, DATA_0001 beside data_0052. No program file is
    // made, so only the data tree check is asked.
    fs::create_directories(windows / "DATA" / "DATA_0001");
    fs::create_directories(windows / "DATA" / "data_0052");
    WriteAllBytes(windows / "DATA" / "DATA_0001" / "DIRECTRY", "");
    WriteAllBytes(windows / "DATA" / "data_0052" / "directry", "");
    WriteAllBytes(windows / "VER.TXT", "161\r\nv\r\nd\r\n");
    EXPECT_TRUE(FolderHoldsCurrentDataTree(windows.str()));
}

TEST(Version, ProgramFileNamesMapToTheLinuxPrograms) {
    EXPECT_EQ(MainProgramFileName(), "twk");
    EXPECT_EQ(SetupProgramFileName(), "setuptwk");
    EXPECT_EQ(LinuxProgramFileName("twk64.exe"), "twk");
    EXPECT_EQ(LinuxProgramFileName("TWK32.Exe"), "");
    EXPECT_EQ(LinuxProgramFileName("libeay32.Dll"), "");
}

TEST(Version, ShadowCopyKeepsTimesAndMakesOnlyFoldersWithFiles) {
    TempDir dir;
    const fs::path source = dir / "Shadow";
    fs::create_directories(source / "TWK64");
    WriteAllBytes(source / "TWK64" / "twk", "program bytes");
    // The source has mode 0774, so the copy must drop the group's write bit yet keep the owner's
    // execute bit.
    fs::permissions(source / "TWK64" / "twk",
                    fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read);
    // Thirty days back, so a copy stamped with the present time would miss the three seconds
    // allowed below by far.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    fs::last_write_time(source / "TWK64" / "twk", when);

    CopyProgramFilesFromShadowFolder(source.string(), (dir / "local").string());
    const fs::path copy = dir / "local" / "TWK64" / "twk";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(test::ReadAllBytes(copy), "program bytes");
    EXPECT_FALSE(fs::exists(dir / "local" / "TWK32"));
    const auto difference = fs::last_write_time(copy) - when;
    EXPECT_LT(std::chrono::abs(difference), std::chrono::seconds(3));
    const fs::perms perms = fs::status(copy).permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(perms & fs::perms::group_write, fs::perms::none);
}

TEST(Version, BackgroundCopyGoesToThePrivateTemporaryFolderAndEndsWithTheProgram) {
    TempDir dir;
    test::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "runtime").string());
    fs::create_directories(dir / "program" / "Shadow" / "TWK64");
    WriteAllBytes(dir / "program" / "Shadow" / "TWK64" / "twk", "program");

    TBackgroundProgramCopy copy;
    StartBackgroundProgramCopy(copy, (dir / "program").string());
    // Waits at most 500 times 10 ms, about five seconds, and leaves as soon as the copy is done.
    for (int i = 0; i < 500 && BackgroundProgramCopyRunning(copy); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    StopBackgroundProgramCopy(copy);
    EXPECT_FALSE(BackgroundProgramCopyRunning(copy));
    EXPECT_TRUE(fs::exists(dir / "cache" / "Tarnwick" / "Temp" / "TWK64" / "twk"));

    // A shadow file that is missing ends the copy; stopping never waits for its retries.
    // The pauses are made a minute long here, so a stop that sat out even one would show.
    fs::remove(dir / "program" / "Shadow" / "TWK64" / "twk");
    const RetryPauses saved = GetRetryPauses();
    SetRetryPauses(60000, 60000);
    const auto start = std::chrono::steady_clock::now();
    StartBackgroundProgramCopy(copy, (dir / "program").string());
    // Time for the worker to reach its first pause; the stop must end that pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    StopBackgroundProgramCopy(copy);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(BackgroundProgramCopyRunning(copy));
    // Twenty seconds leaves room for a slow machine and is still only a third of one pause.
    EXPECT_LT(took, std::chrono::seconds(20));

    // The owner's end does the same for a copy still running.
    const auto ownerStart = std::chrono::steady_clock::now();
    {
        TBackgroundProgramCopy owned;
        StartBackgroundProgramCopy(owned, (dir / "program").string());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Shows that the copy is still running when the block ends; otherwise the time measured
        // after it would prove nothing about the destructor.
        EXPECT_TRUE(BackgroundProgramCopyRunning(owned));
    }
    const auto ownerTook = std::chrono::steady_clock::now() - ownerStart;
    // Between changing the pauses and this line the checks are EXPECT only: a failing ASSERT would
    // return early and leave the minute-long pauses to later tests.
    SetRetryPauses(saved.shortPauseMs, saved.longPauseMs);
    EXPECT_LT(ownerTook, std::chrono::seconds(20));
}

} // namespace
} // namespace twk
