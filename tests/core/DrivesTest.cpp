/*
 * Runs the folder access test on temporary folders, writable and missing, and looks at three
 * results: the returned answer, the state of the steps, and the messages and beeps recorded by a
 * scripted prompt. The path and volume helpers are checked by their answers alone. NoEventPump()
 * stands in wherever a call takes an event pump.
 */
#include "core/Drives.h"

#include "common/TempDir.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::TempDir;
using test::WriteAllBytes;

TEST(Drives, WritableFolderPassesEveryStepItRuns) {
    TempDir dir;
    WriteAllBytes(dir / "data.txt", "x");
    TFolderTestStates states;
    EXPECT_TRUE(TestFolderAccess(dir.str() + "/", true, &CurrentPrompt(), states, NoEventPump()));
    const TFolderTestStates expected = {1, 1, 1, 1, 0, 1, 1, 1};
    EXPECT_EQ(states, expected);
    // Nothing of the test is left behind.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

TEST(Drives, ProgramFilesAreNeverOpenedForWriting) {
    TempDir dir;
    WriteAllBytes(dir / "TWK.EXE", "x");
    WriteAllBytes(dir / "twk", "x");
    // owner_all includes the execute permission, so this file without an extension is a program
    // too and the folder offers no ordinary file to open.
    std::filesystem::permissions(dir / "twk", std::filesystem::perms::owner_all);
    TFolderTestStates states;
    EXPECT_TRUE(TestFolderAccess(dir.str(), true, nullptr, states, NoEventPump()));
    // The step is skipped, not failed, which is why the whole test above can still return true.
    EXPECT_EQ(states[ftOpenExistingFileAtTopLevel], kFolderTestNotRun);
}

TEST(Drives, FailedTestReportsTheStepsThatRan) {
    TempDir dir;
    ScopedScriptedPrompt prompt;
    TFolderTestStates states;
    const std::string missing = dir.str() + "/missing";
    EXPECT_FALSE(TestFolderAccess(missing, true, &*prompt, states, NoEventPump()));
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(prompt->BeepCount(), 1);
    const std::string text = prompt->Texts(PromptKind::Error)[0];
    // rfind with position 0 matches only at the start, so a result of 0 means the message begins
    // with this text.
    EXPECT_EQ(text.rfind("A test-write to the following folder failed:\r\n" + missing + "\r\n\r\n", 0), 0u);
    EXPECT_NE(text.find("Here is a summary of the test results:\r\n"
                        "     Create new subfolder: Failure.\r\n"
                        "     Create new file at top level of path: Failure.\r\n\r\n"
                        "Tarnwick's built-in User's Guide"),
              std::string::npos);
    // A step that was not reached is left out of the summary, not listed as a failure.
    EXPECT_EQ(text.find("Delete subfolder"), std::string::npos);

    // The records of the first call are dropped so that the check below sees only what the second
    // call, made without a prompt, might add.
    prompt->records.clear();
    EXPECT_FALSE(TestFolderAccess(missing, false, nullptr, NoEventPump()));
    EXPECT_TRUE(prompt->records.empty());
}

TEST(Drives, UsableLocalPathsAreAbsoluteLocalAndWritable) {
    TempDir dir;
    EXPECT_TRUE(IsUsableLocalPath(dir.str(), NoEventPump()));
    EXPECT_FALSE(IsUsableLocalPath("", NoEventPump()));
    EXPECT_FALSE(IsUsableLocalPath("relative/folder", NoEventPump()));
    EXPECT_FALSE(IsUsableLocalPath(dir.str() + "/missing", NoEventPump()));
    EXPECT_FALSE(IsNetworkDrive(dir.str()));
    EXPECT_FALSE(IsNetworkDrive("relative"));
}

TEST(Drives, VolumeSerialNumberFormats) {
    const std::string hex = VolumeSerialNumber("/", true);
    EXPECT_EQ(hex.size(), 8u);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Both forms must give the same number: a hex form of 0000001F would go with a decimal form of
    // 31. Eight hex digits can exceed a signed 32-bit integer, hence stoull.
    EXPECT_EQ(std::stoull(VolumeSerialNumber("/", false)), std::stoull(hex, nullptr, 16));
    // A volume that cannot be found gives zero in the asked format, padded to eight digits in hex
    // and a single digit in decimal.
    EXPECT_EQ(VolumeSerialNumber("/no/such/volume", true), "00000000");
    EXPECT_EQ(VolumeSerialNumber("/no/such/volume", false), "0");
}

} // namespace
} // namespace twk
