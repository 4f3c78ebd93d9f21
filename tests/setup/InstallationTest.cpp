#include "setup/Installation.h"

#include "common/TempDir.h"
#include "setup/SetupFixtures.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Version.h"
#include "core/ZipArchive.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;
using test::RecordingProgress;
using test::SetupFolder;

TEST(Installation, NewSystemGetsTheDataTreeTheTemplatesAndTheSamples) {
    SetupFolder setup;
    setup.Complete();
    TempDir target;
    WriteAllBytes(target / "OLD.HLP", "help");
    WriteAllBytes(target / "TempQ1.x", "q");
    fs::create_directories(target / "Sub");
    WriteAllBytes(target / "Sub" / "Keep.Hlp", "kept");
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;

    ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress));
    EXPECT_TRUE(prompt->records.empty());

    EXPECT_FALSE(fs::exists(target / "OLD.HLP"));
    EXPECT_FALSE(fs::exists(target / "TempQ1.x"));
    EXPECT_TRUE(fs::exists(target / "Sub" / "Keep.Hlp"));
    EXPECT_EQ(ReadAllBytes(target / "Estimate.Def"),
              std::string("\x04\x04\x04\x04\x04\x04\x04\x04\x04\x04\x04\x06\x04\x04\x05\x05\x05\x05\x05\x04\x04"
                          "\x02\x01\x03",
                          24));
    EXPECT_EQ(ReadAllBytes(target / "Nestvals.Len"), "len");
    EXPECT_EQ(ReadAllBytes(target / "Nestvals.Plt"), "plt");
    EXPECT_EQ(ReadAllBytes(target / "MkScheme.Def"), "N");
    for (const auto &entry : fs::directory_iterator(target.path()))
        EXPECT_NE(entry.path().extension(), ".Tmp") << entry.path();
    for (int folder = 1; folder <= 52; ++folder)
        EXPECT_TRUE(fs::is_regular_file(JobDirectoryFileName(target.str(), folder))) << folder;
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(target.str(), 9)), "inventory");
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(target.str(), 19)), "samples");
    EXPECT_EQ(ReadAllBytes(fs::path(DataFolderPath(target.str(), 9)) / "Job_0001" / "Items"), "i");
    EXPECT_EQ(ReadAllBytes(target / "Ver.Txt"), "161\r\n16.1\r\n2026-12-01\r\n");
    EXPECT_TRUE(fs::is_directory(target / "TWKUsers"));
    EXPECT_EQ(ReadAllBytes(target / "Document" / "UserGuide.Htm"), "<html></html>");
    EXPECT_EQ(ReadAllBytes(target / "twk"), "program");
    EXPECT_EQ(ReadAllBytes(target / "TWK64" / "twk"), "program");
    EXPECT_EQ(ReadAllBytes(target / "Shadow" / "TWK64" / "twk"), "program");
    EXPECT_FALSE(fs::exists(target / "TWK32"));
    EXPECT_EQ(progress.overall.back(), 100);
    // The gauge never runs backwards.
    for (std::size_t i = 1; i < progress.overall.size(); ++i)
        EXPECT_LE(progress.overall[i - 1], progress.overall[i]) << i;
}

TEST(Installation, ReinstallationKeepsDataAndAsksPerFile) {
    SetupFolder setup;
    setup.Complete();
    TempDir target;
    {
        ScopedScriptedPrompt prompt;
        RecordingProgress progress;
        ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress));
    }
    WriteAllBytes(target / "Two.Txt", "changed");
    WriteAllBytes(target / "Nestvals.Len", "mine");
    const std::string folders = ReadAllBytes(target / "folders.txt");
    ScopedScriptedPrompt prompt;
    prompt->overwriteAnswers = {OverwriteAnswer::NoToAll};
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(CurrentRelease, setup.source.str(), target.str(), progress));
    EXPECT_EQ(ReadAllBytes(target / "Nestvals.Len"), "mine");
    EXPECT_EQ(ReadAllBytes(target / "folders.txt"), folders);
    EXPECT_EQ(ReadAllBytes(target / "Two.Txt"), "changed");
    // The program was removed first, so only "Two.Txt" was asked about... and No to All held.
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmOverwrite).size(), 1u);
    EXPECT_EQ(ReadAllBytes(target / "twk"), "program");
}

TEST(Installation, RequiredArchivesAndTheVersionFileFailTheInstallation) {
    for (const std::string missing : {"One.Brk", "Two.Brk", "Sample-S.Brk", "Ver.Txt"}) {
        SetupFolder setup;
        setup.Complete();
        fs::remove(setup.source / missing);
        TempDir target;
        ScopedScriptedPrompt prompt;
        RecordingProgress progress;
        EXPECT_FALSE(RunInstallation(0, setup.source.str(), target.str(), progress)) << missing;
        EXPECT_FALSE(prompt->Texts(PromptKind::Error).empty()) << missing;
        // Checked before anything of the target is touched.
        EXPECT_TRUE(fs::is_empty(target.path())) << missing;
    }
    // A damaged primary archive writes nothing.
    SetupFolder setup;
    setup.Complete();
    WriteAllBytes(setup.source / "One.Brk", "PK\x03\x04 damaged");
    TempDir target;
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    EXPECT_FALSE(RunInstallation(0, setup.source.str(), target.str(), progress));
    EXPECT_EQ(prompt->Texts(PromptKind::Error).at(0),
              "An error occurred while opening the archive " + (setup.source / "One.Brk").string() + ".");
    EXPECT_TRUE(fs::is_empty(target.path()));
}

TEST(Installation, DataWithoutVersionFileIsNeverLaidOverWithANewSystem) {
    SetupFolder setup;
    setup.Complete();
    TempDir target;
    WriteAllBytes(target / "FOLDERS.TXT", "mine");
    WriteAllBytes(target / "OLD.HLP", "help");
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    EXPECT_FALSE(RunInstallation(0, setup.source.str(), target.str(), progress));
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(ReadAllBytes(target / "FOLDERS.TXT"), "mine");
    EXPECT_TRUE(fs::exists(target / "OLD.HLP"));
    EXPECT_FALSE(fs::exists(target / "folders.txt"));
}

TEST(Installation, OptionalArchivesAreSkippedSilentlyAndExtractedWhenPresent) {
    SetupFolder setup;
    setup.Complete();
    setup.Archive("Styles.Brk", {{"Yellow Graphite.Pal", "pal"}});
    TempDir target;
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress));
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(ReadAllBytes(target / "Styles" / "Yellow Graphite.Pal"), "pal");
    EXPECT_TRUE(fs::is_directory(target / "Fonts"));
    EXPECT_FALSE(fs::exists(target / "OpenSSL"));
}

TEST(Installation, DeleteTemporaryPrintFilesTakesOnlyTheNinePrintFiles) {
    TempDir target;
    for (const char *name : {"Temp1qqq.Prn", "Temp9qqq.Prn", "Temp0qqq.Prn"})
        WriteAllBytes(target / name, "x");
    DeleteTemporaryPrintFiles(target.str());
    EXPECT_FALSE(fs::exists(target / "Temp1qqq.Prn"));
    EXPECT_FALSE(fs::exists(target / "Temp9qqq.Prn"));
    EXPECT_TRUE(fs::exists(target / "Temp0qqq.Prn"));
}

} // namespace
} // namespace twk
