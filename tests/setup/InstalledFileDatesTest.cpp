// Files the installation extracts from its archives carry the dates stored in the archive.
#include "setup/Installation.h"

#include "common/FileTimes.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/ZipArchive.h"
#include "platform/Prompt.h"
#include "setup/SetupFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

#include <ctime>
#include <filesystem>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::RecordingProgress;
using test::SetupFolder;
using test::Modified;
using test::SetModified;
using test::TempDir;

// Zip entries keep whole even seconds.
constexpr std::time_t kFeb2001 = 981173106;  // 2001-02-03 04:05:06 UTC
constexpr std::time_t kJan2010 = 1262304000; // 2010-01-01 00:00:00 UTC

// Dates the files that an archive of the setup folder was packed from and packs it again.
void Redate(SetupFolder &setup, const std::string &archive, const std::vector<std::pair<std::string, std::time_t>> &files) {
    for (const auto &[name, when] : files)
        SetModified(setup.staging / archive / name, when);
    CreateZipFromFolder((setup.source / archive).string(), (setup.staging / archive).string(), {});
}

TEST(InstalledFileDates, ExtractedFilesKeepTheDatesOfTheArchive) {
    SetupFolder setup;
    setup.Complete();
    Redate(setup, "One.Brk", {{"twk", kFeb2001}});
    Redate(setup, "Document.Brk", {{"UserGuide.Htm", kJan2010}});
    Redate(setup, "Sample-I.Brk", {{"Directry", kJan2010}, {"Job_0001/Items", kFeb2001}});
    TempDir target;
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt));

    const std::pair<fs::path, std::time_t> installed[] = {
        {target / "twk", kFeb2001},
        {target / "Document" / "UserGuide.Htm", kJan2010},
        {JobDirectoryFileName(target.str(), 9), kJan2010},
        {fs::path(DataFolderPath(target.str(), 9)) / "Job_0001" / "Items", kFeb2001},
    };
    for (const auto &[file, when] : installed)
        EXPECT_EQ(Modified(file), when) << file;
}

} // namespace
} // namespace twk
