/*
 * Checks the decisions setup takes before it copies anything, together with the exact texts shown
 * to the user. Most of them are plain functions from a value to an answer, so the tests are tables
 * of inputs on both sides of a limit. The folder comparison needs real directories and a symbolic
 * link, and the command line check reports through a scripted prompt whose records build up over
 * the test.
 */
#include "setup/SetupDecisions.h"

#include "common/TempDir.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(SetupDecisions, InstalledVersionDecidesTheQuestion) {
    // Both sides of the limits are listed. Version 0 means nothing is installed, 1 to 79 is too
    // old, 80 to 123 a classic upgrade, 124 to 160 an upgrade, 161 the same release and 162 a
    // newer one.
    const std::pair<int, TVersionDecision> cases[] = {
        {0, TVersionDecision::NewSystem},        {161, TVersionDecision::Reinstallation},
        {160, TVersionDecision::Upgrade},        {124, TVersionDecision::Upgrade},
        {123, TVersionDecision::ClassicUpgrade}, {80, TVersionDecision::ClassicUpgrade},
        {79, TVersionDecision::TooOld},          {1, TVersionDecision::TooOld},
        {162, TVersionDecision::Newer},
    };
    for (const auto &[version, decision] : cases)
        EXPECT_EQ(DecideInstalledVersion(version), decision) << version;
    // A reinstallation has no text, so a caller must be ready for an empty string.
    EXPECT_EQ(VersionDecisionText(TVersionDecision::Reinstallation), "");
    EXPECT_EQ(
        VersionDecisionText(TVersionDecision::TooOld),
        "An older Tarnwick system is already installed.  That system is too old to upgrade to this new "
        "version, so you cannot install the new system in the old one's directory.\n\nPress OK now.  You can "
        "then cancel the installation.");
}

TEST(SetupDecisions, FreeSpaceNeedsTenMillionBytes) {
    // The limit itself is enough: 10000000 bytes pass and one byte less fails. The message's 10 MB
    // is therefore meant in decimal.
    EXPECT_FALSE(FreeSpaceIsEnough(9999999));
    EXPECT_TRUE(FreeSpaceIsEnough(10000000));
    EXPECT_EQ(FreeSpaceMessage(),
              "The drive onto which you are installing Tarnwick does not contain at least 10 MB free space.");
}

TEST(SetupDecisions, ShortcutNames) {
    const std::string illegal =
        "The shortcut name you have specified contains illegal characters.  The following "
        "characters may not appear in a shortcut name:\n\\  /  :  *  ?  \"  <  >  |";
    // An empty result means the name is accepted. Blanks around or inside a name are allowed, but
    // a name of blanks alone counts as blank, the same as an empty one.
    const std::pair<const char *, std::string> cases[] = {
        {"Tarnwick", ""},
        {"  Tarnwick 2  ", ""},
        {"  ", "The shortcut name you have specified is blank."},
        {"", "The shortcut name you have specified is blank."},
        {"a:b", illegal},
        {"a|b", illegal},
    };
    for (const auto &[name, error] : cases)
        EXPECT_EQ(ShortcutNameError(name), error) << name;
}

TEST(SetupDecisions, TargetIsComparedWithTheSetupFoldersAsFolders) {
    TempDir dir;
    fs::create_directories(dir / "setup");
    fs::create_directories(dir / "second");
    fs::create_directories(dir / "BRK");
    fs::create_directory_symlink(dir / "setup", dir / "link");
    const std::string setup = (dir / "setup").string();
    const std::string second = (dir / "second").string();
    // The target is given through the link, yet the answer is the setup folder in the spelling
    // that was passed in, because the message shows that path to the user.
    EXPECT_EQ(SetupFolderThatIsTarget((dir / "link").string(), setup, second), setup);
    // BRK has to exist here, since the path goes through it before stepping back to second.
    EXPECT_EQ(SetupFolderThatIsTarget((dir / "BRK/../second").string(), setup, second), second);
    EXPECT_EQ(SetupFolderThatIsTarget((dir / "BRK").string(), setup, second), "");
    // Neither a target that does not exist yet nor an empty second folder may count as a match or
    // fail.
    EXPECT_EQ(SetupFolderThatIsTarget((dir / "missing").string(), setup, ""), "");
    EXPECT_EQ(
        SetupFolderIsTargetMessage("/x"),
        "The setup program has been invoked from /x which is also the location to which the system is to be "
        "installed.  These locations are not permitted to be the same.");
}

TEST(SetupDecisions, CommandLineFolders) {
    TempDir dir;
    fs::create_directories(dir / "one");
    const std::string one = (dir / "one").string();
    const std::string missing = (dir / "missing").string();
    ScopedScriptedPrompt prompt;
    std::string setup, second;

    // The trailing slash is dropped from the results, while the message quotes the parameters as
    // typed. The missing folder is reported but still handed on.
    CheckSetupDirectoryParameters({one + "/", missing + "/"}, "/default", setup, second, *prompt);
    EXPECT_EQ(setup, one);
    EXPECT_EQ(second, missing);
    ASSERT_EQ(prompt->AllTexts().size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::Error).at(0),
              "The setup program has been passed directory parameters of " + one + "/ and " + missing +
                  "/.\n\nOne or both of these parameters is incorrect.  Program operation will continue, but "
                  "results "
                  "will be unpredictable.");

    // Any count other than two falls back to the default folder and clears the second one, which
    // still holds a value from the call above. No message is added, so the prompt keeps its single
    // record.
    for (const std::vector<std::string> &parameters : {std::vector<std::string>{}, {one}, {one, one, one}}) {
        CheckSetupDirectoryParameters(parameters, "/default/", setup, second, *prompt);
        EXPECT_EQ(setup, "/default");
        EXPECT_EQ(second, "");
    }
    EXPECT_EQ(prompt->AllTexts().size(), 1u);
}

TEST(SetupDecisions, InstallationTarget) {
    // The parts are joined by exactly one slash, and slashes at the end are dropped; the root
    // folder must not give "//BRK".
    EXPECT_EQ(InstallationTarget("/home/ann", "BRK"), "/home/ann/BRK");
    EXPECT_EQ(InstallationTarget("/srv/", "BRK/"), "/srv/BRK");
    EXPECT_EQ(InstallationTarget("/", "BRK"), "/BRK");
}

} // namespace
} // namespace twk
