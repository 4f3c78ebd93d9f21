// Every stored file has a bound from its format; a file or line past it is refused with
// the file error naming the file, never read into memory whole.
#include "JobTestData.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "estimating/Shipping.h"
#include "mainwindow/PieceMarkScheme.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <functional>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::TempDir;
using test::WriteAllBytes;

// The message of the refusal, "" when the reader accepted the file.
std::string Refusal(const std::function<void()> &read) {
    // Only TwkError counts as a refusal; any other exception passes through and fails the test.
    try {
        read();
    } catch (const TwkError &error) {
        return error.message();
    }
    return {};
}

// Each reader gets two files that differ by a single byte or character: one exactly at its bound,
// which must be accepted, and one just past it.
TEST(ReaderBounds, FilesPastTheirFormatAreRefusedNamingTheFile) {
    TempDir dir;
    const std::string root = dir.str();
    test::MakeFolderDirectory(root, 1);
    const std::string unsort = UnsortFileName(root, 1, 1);
    const std::string folders = FolderListFileName(root);
    const std::string state = (dir / "StateInfo.Ini").string();
    const std::string version = (dir / VersionFileName).string();
    const std::string sequence = SequenceFileName(root, 1, 1);
    const std::string scheme = MarkSchemeFileName(root, 1, 1);
    // The bound of 255 applies to the text of the line; the line end is not part of it.
    const std::string line255 = std::string(255, 'A') + "\r\n";
    const std::string line256 = std::string(256, 'A') + "\r\n";

    struct Case {
        // The path is also what the refusal's message must contain, so it has to be the very file
        // that read opens.
        std::string file;
        std::string atBound, pastBound;
        std::function<void()> read;
    } cases[] = {
        // 15,000 lines of one byte each.
        {unsort, std::string(15000, '\x01'), std::string(15001, '\x01'),
         [&] { (void)ReadCheckedTypeSequence(root, 1, 1); }},
        // 9,999 slots of a 40-character name and its terminator.
        {folders, std::string(9999 * 41, '\xFF'), std::string(9999 * 41 + 1, '\xFF'),
         [&] {
             TRecordFile file;
             TFolderList list;
             int used = 0, free = 0;
             (void)ReadFolderListFile(file, root, list, used, free, false);
         }},
        {state, std::string(1 << 20, 'x'), std::string((1 << 20) + 1, 'x'),
         [&] {
             TSettingsList list;
             LoadAppStateFile(list, state);
         }},
        {version, "161\r\n" + line255, "161\r\n" + line256,
         [&] {
             // This file starts with a valid release line, so it is the length of the second line
             // that decides between acceptance and refusal.
             int32_t release = 0;
             std::string complete, date;
             IdentifyInstalledRelease(root, release, complete, date);
         }},
        {sequence, line255, line256, [&] { (void)ReadDefaultSequence(root, 1, 1); }},
        {scheme, line255, line256, [&] { (void)ReadMarkScheme(root, 1, 1); }},
    };
    for (const Case &c : cases) {
        WriteAllBytes(c.file, c.atBound);
        // Accepting the first file shows that its contents are no obstacle, so the refusal that
        // follows can come only from the added length.
        EXPECT_EQ(Refusal(c.read), "") << c.file;
        WriteAllBytes(c.file, c.pastBound);
        const std::string message = Refusal(c.read);
        EXPECT_NE(message.find(c.file), std::string::npos) << c.file << ": " << message;
    }
}

// The setting stands on the first line and the blanks after it push the file past 1 MiB. The
// switch must stay off all the same: an oversized file is dropped whole, not read up to the bound.
TEST(ReaderBounds, OversizedOptionsFileIsReportedAndLeavesEverySwitchOff) {
    TempDir dir;
    WriteAllBytes(dir / "Options.Ini", "LinealFirstNestingMode=1\r\n" + std::string(1 << 20, ' '));
    ScopedScriptedPrompt prompt;
    EXPECT_FALSE(LoadSystemOptions(dir.path(), *prompt).SystemOptionEnabled("LinealFirstNestingMode"));
    const auto errors = prompt->Texts(PromptKind::Error);
    // Stops the test here if there is no message, because the next line reads the first one.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((dir / "Options.Ini").string()), std::string::npos);

    // The same setting without the blanks turns the switch on, which shows that the size alone was
    // refused.
    WriteAllBytes(dir / "Options.Ini", "LinealFirstNestingMode=1\r\n");
    EXPECT_TRUE(LoadSystemOptions(dir.path(), *prompt).SystemOptionEnabled("LinealFirstNestingMode"));
}

} // namespace
} // namespace twk
