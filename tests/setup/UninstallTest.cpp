// The Uninstall entry's dialogs: the question first, then what the remove program listed.
#include "setup/Uninstall.h"

#include "common/TempDir.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteAllBytes;

TEST(Uninstall, AsksFirstThenShowsWhatTheRemoveProgramListed) {
    TempDir folder;
    // The script exits with 3 unless its first argument is --yes, so a successful run below also
    // proves that the argument was passed. The file "ran" beside it is the trace that it was
    // started at all.
    WriteAllBytes(folder / "Remove", "#!/bin/sh\n"
                                     "[ \"$1\" = --yes ] || exit 3\n"
                                     "touch \"$(dirname \"$0\")/ran\"\n"
                                     "echo Removed:\n"
                                     "echo /opt/BRK/twk\n");
    // The script is started as a program, which needs the execute bit.
    fs::permissions(folder / "Remove", fs::perms::owner_all);
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::No};
        EXPECT_FALSE(UninstallPrograms(folder.str(), *prompt));
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
                  std::vector<std::string>{UninstallQuestion(folder.str())});
        // The question is the only dialog: after No there is neither a result nor an error.
        EXPECT_EQ(prompt->records.size(), 1u);
        EXPECT_FALSE(fs::exists(folder / "ran"));
    }
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Yes};
        EXPECT_TRUE(UninstallPrograms(folder.str(), *prompt));
        EXPECT_TRUE(fs::exists(folder / "ran"));
        // The script's two lines follow the heading with their newlines turned into CR LF, and the
        // newline after the last one is dropped.
        EXPECT_EQ(prompt->Texts(PromptKind::Information),
                  std::vector<std::string>{"Tarnwick has been uninstalled.\r\n\r\nRemoved:\r\n/opt/BRK/twk"});
    }
    // A remove program that fails is reported with what it said.
    WriteAllBytes(folder / "Remove", "#!/bin/sh\necho 'rm: cannot remove twk: Permission denied'\nexit 1\n");
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Yes};
    // The script's exit status 1 decides the result here; its output becomes the detail of the
    // error text.
    EXPECT_FALSE(UninstallPrograms(folder.str(), *prompt));
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{
                  UninstallFailedText(folder.str(), "rm: cannot remove twk: Permission denied")});
}

} // namespace
} // namespace twk
