#include "setup/SetupPackage.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "core/ZipArchive.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "setup/Installation.h"
#include "setup/SetupFixtures.h"
#include "setup/Shortcuts.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <vector>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::RecordingProgress;
using test::TempDir;
using test::WriteAllBytes;

// Looks at the owner's execute bit and at no other, so it does not depend on what the umask leaves
// to the group and others.
bool Executable(const fs::path &file) {
    return (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// The packaged folder installs a new system that opens its sample job, and installs again
// over it without touching the data.
TEST(SetupPackage, PackagedFolderInstallsANewSystemAndReinstallsOverIt) {
    TempDir programs, setup, target;
    // Short texts stand in for the programs. They are never started in this test, and their
    // contents show later which file was copied where.
    WriteAllBytes(programs / "twk", "main program");
    WriteAllBytes(programs / "setuptwk", "setup program");
    WriteAllBytes(programs / "Mono-Regular.ttf", "font");
    TSetupPackageInput input;
    input.ProgramFolder = programs.str();
    input.SetupFolder = setup.str();
    input.FontFiles = {(programs / "Mono-Regular.ttf").string()};
    // Packing has its own prompt, so its messages cannot mix with the installation's, which are
    // expected to be none.
    ScriptedPrompt packing;
    WriteSetupFolder(input, packing);

    EXPECT_EQ(ReadAllBytes(setup / "Ver.Txt"), "161\r\n1.61.0\r\nDecember 1, 2025\r\n");
    EXPECT_TRUE(Executable(setup / "setuptwk"));
    for (const char *archive :
         {"One.Brk", "Two.Brk", "Document.Brk", "Styles.Brk", "Fonts.Brk", "Sample-I.Brk", "Sample-S.Brk"})
        EXPECT_NO_THROW(TZipReader::OpenFile((setup / archive).string()).Test()) << archive;

    ScopedScriptedPrompt prompt;
    {
        RecordingProgress progress;
        // Version 0 asks for a new system; the second call further down passes CurrentRelease to
        // reinstall over it.
        ASSERT_TRUE(RunInstallation(0, setup.str(), target.str(), progress, *prompt));
    }
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(ReadAllBytes(target / "twk"), "main program");
    EXPECT_TRUE(Executable(target / "twk"));
    EXPECT_TRUE(Executable(target / "TWK64" / "twk"));
    EXPECT_TRUE(Executable(target / "Remove"));
    EXPECT_EQ(ReadAllBytes(target / "setuptwk"), "setup program");
    EXPECT_EQ(ReadAllBytes(target / "MkScheme.Def"), "N\r\n");
    EXPECT_EQ(ReadAllBytes(target / "Document" / "UserGuide.Pdf").substr(0, 5), "%PDF-");
    const std::string guide = ReadAllBytes(target / "Document" / "UserGuide.Htm");
    EXPECT_NE(guide.find("<h1>Tarnwick User's Guide</h1>"), std::string::npos);
    // The chapter the Import dialog refers to; the program has no Save command.
    EXPECT_NE(guide.find("<h2>External Data Interface</h2>"), std::string::npos);
    EXPECT_EQ(guide.find("File &gt; Save"), std::string::npos);
    EXPECT_EQ(ReadAllBytes(target / "Styles" / "YellowGraphite.Vsf").substr(0, 22), "Name=Yellow Graphite\r\n");
    EXPECT_EQ(ReadAllBytes(target / "Fonts" / "Fonts.Txt"), "Mono-Regular.ttf\r\n");
    EXPECT_EQ(ReadAllBytes(target / "Fonts" / "Mono-Regular.ttf"), "font");
    // Looks at the top level of the target, where the templates are unpacked, to see that each was
    // renamed or deleted.
    for (const auto &entry : fs::directory_iterator(target.path()))
        EXPECT_NE(entry.path().extension(), ".Tmp") << entry.path();

    // The sample folders hold a job each that the program's reader opens.
    const struct {
        int folder;
        const char *job;
        int items;
    } samples[] = {{9, "INVENTORY", 4}, {19, "SAMPLE JOB", 6}};
    // One open job serves both samples. The second read must replace the first, or the count would
    // not be 6.
    TOpenJob openJob;
    for (const auto &sample : samples) {
        TRecordFile file;
        TJobList jobs;
        int used = 0, free = 0;
        ASSERT_EQ(ReadJobDirectoryFile(file, target.str(), sample.folder, jobs, used, free, false), kFileOpened);
        EXPECT_EQ(jobs[1].Name, sample.job);
        EXPECT_EQ(used, 1);
        TFolderAndJobCombo combo;
        combo.Folder.Index = sample.folder;
        combo.Job.Index = 1;
        ReadEntireJob(target.str(), combo, openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt());
        EXPECT_EQ(openJob.JobItemCount, sample.items) << sample.job;
    }

    // A copy of the data as it stands after the first installation, keyed by full path. The files
    // that lie outside the Data folder are added by name in the second loop.
    std::map<fs::path, std::string> data;
    for (const auto &entry : fs::recursive_directory_iterator(target / "Data"))
        if (entry.is_regular_file())
            data[entry.path()] = ReadAllBytes(entry.path());
    for (const char *file : {"folders.txt", "Estimate.Def", "Nestvals.Len", "Nestvals.Plt", "MkScheme.Def"})
        data[target / file] = ReadAllBytes(target / file);
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(CurrentRelease, setup.str(), target.str(), progress, *prompt));
    EXPECT_TRUE(prompt->records.empty());
    for (const auto &[path, bytes] : data)
        EXPECT_EQ(ReadAllBytes(path), bytes) << path;
    EXPECT_TRUE(Executable(target / "twk"));
}

std::string DesktopEntryValue(const fs::path &entry, const std::string &key) {
    const std::string text = ReadAllBytes(entry);
    // The newline in front ties the match to the start of a line, so that looking for Exec does
    // not stop inside TryExec. The first line of the file can therefore not match, which is
    // harmless because it holds the group header.
    const std::size_t start = text.find("\n" + key + "=");
    if (start == std::string::npos)
        return {};
    // Skips the newline, the key and the equals sign: for Exec that is 4 + 2 = 6 characters. If
    // the last line has no newline, find gives npos and the length is large enough for substr to
    // run to the end of the text.
    const std::size_t value = start + key.size() + 2;
    return text.substr(value, text.find('\n', value) - value);
}

// The installer's menu entries start programs the installation holds, and its remove
// program takes every entry it made, the sub-menu with them, and keeps the data.
TEST(SetupPackage, TheUninstallEntryStartsTheRemoveProgramWhichTakesEveryEntry) {
    TempDir programs, setup, target, home;
    // The entries are written below HOME and the XDG folders, so these must point at the temporary
    // home before any shortcut is made, and the Remove program started later inherits them.
    test::ScopedEnv homeVar("HOME", home.str());
    test::ScopedEnv dataVar("XDG_DATA_HOME", (home / "share").string());
    test::ScopedEnv configVar("XDG_CONFIG_HOME", (home / "config").string());
    WriteAllBytes(programs / "twk", "main program");
    WriteAllBytes(programs / "setuptwk", "setup program");
    TSetupPackageInput input;
    input.ProgramFolder = programs.str();
    input.SetupFolder = setup.str();
    ScriptedPrompt packing;
    WriteSetupFolder(input, packing);
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(0, setup.str(), target.str(), progress, *prompt));
    // Another program's entry, which the remove program leaves alone.
    fs::create_directories(home / "share/applications");
    // Its TryExec names a program outside the target, which sets it apart from the entries the
    // installer made.
    WriteAllBytes(home / "share/applications/Other.desktop", "[Desktop Entry]\nTryExec=/usr/bin/other\n");
    // Makes three entries: Steel BOM and Uninstall in the Tarnwick sub-menu, and Steel BOM again
    // on the desktop.
    CreateInstallationShortcuts(target.str(), "Steel BOM", true, true);

    const fs::path uninstall = home / "share/applications/Tarnwick/Uninstall.desktop";
    const fs::path remove = target / "Remove";
    EXPECT_EQ(DesktopEntryValue(uninstall, "TryExec"), remove.string());
    EXPECT_EQ(DesktopEntryValue(uninstall, "Exec"), remove.string());
    EXPECT_TRUE(Executable(remove));
    EXPECT_EQ(DesktopEntryValue(home / "share/applications/Tarnwick/Steel BOM.desktop", "TryExec"),
              (target / "twk").string());
    EXPECT_EQ(DesktopEntryValue(home / "Desktop/Steel BOM.desktop", "TryExec"), (target / "twk").string());

    // Without a terminal and without a setup program to ask through, it asks nobody and
    // removes nothing.
    fs::permissions(target / "setuptwk", fs::perms::owner_exec, fs::perm_options::remove);
    // The quotes keep a path with blanks in one piece for the shell, and the input from /dev/null
    // denies the program a terminal. It must then end with a non-zero status.
    const std::string unasked = "'" + remove.string() + "' </dev/null >/dev/null 2>&1";
    EXPECT_NE(std::system(unasked.c_str()), 0);
    EXPECT_TRUE(fs::exists(target / "twk"));
    const std::string listing = (home / "listing").string();
    // With --yes the removal goes ahead without a question, so the execute bit taken from setuptwk
    // above does not matter here.
    const std::string command = "'" + remove.string() + "' --yes >'" + listing + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The whole output is compared, so the order counts too: program files, then entries, then the
    // emptied sub-menu, and the Remove program itself last.
    EXPECT_EQ(ReadAllBytes(listing),
              "Removed:\n" + (target / "twk").string() + "\n" + (target / "setuptwk").string() + "\n" +
                  (target / "TWK64").string() + "\n" + (target / "Shadow").string() + "\n" +
                  (target / "Document").string() + "\n" + (target / "Styles").string() + "\n" +
                  (target / "Fonts").string() + "\n" +
                  (home / "share/applications/Tarnwick/Steel BOM.desktop").string() + "\n" +
                  (home / "share/applications/Tarnwick/Uninstall.desktop").string() + "\n" +
                  (home / "Desktop/Steel BOM.desktop").string() + "\n" +
                  (home / "share/applications/Tarnwick").string() + "\n" + remove.string() +
                  "\n\nTarnwick's program files were removed from " + target.str() +
                  "; its data was kept.\n");
    // The listing was written into the home folder, so it has to go before the files left there
    // are counted.
    fs::remove(listing);
    std::vector<std::string> left;
    for (const auto &entry : fs::recursive_directory_iterator(home.path()))
        if (entry.is_regular_file())
            left.push_back(fs::relative(entry.path(), home.path()).string());
    EXPECT_EQ(left, std::vector<std::string>{"share/applications/Other.desktop"});
    // Checked separately because the scan above collects regular files and would not show an empty
    // sub-menu folder.
    EXPECT_FALSE(fs::exists(home / "share/applications/Tarnwick"));
    EXPECT_FALSE(fs::exists(target / "twk"));
    EXPECT_FALSE(fs::exists(remove));
    EXPECT_TRUE(fs::exists(target / "folders.txt"));
}

} // namespace
} // namespace twk
