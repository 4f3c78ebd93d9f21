// A folder restored from its backup archive gets back the modification dates its files had
// when they were backed up, not the time of the restore.
#include "core/Backup1.h"
#include "core/Restore1.h"

#include "common/FileTimes.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

#include <ctime>
#include <filesystem>
#include <map>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::Modified;
using test::SetModified;
using test::TempDir;
using test::WriteAllBytes;

// Zip entries keep whole even seconds.
constexpr std::time_t kFeb2001 = 981173106;  // 2001-02-03 04:05:06 UTC
constexpr std::time_t kJan2010 = 1262304000; // 2010-01-01 00:00:00 UTC
constexpr std::time_t kJul2019 = 1563456788; // 2019-07-18 13:33:08 UTC

// Dates three files, backs the folder up, changes all three dates, restores, and compares with the
// first dates. A restore that left the files alone or stamped them with the current time would
// fail.
TEST(ArchiveDates, RestoredFilesKeepTheDatesOfTheArchive) {
    TempDir dir;
    const std::string root = dir.str();
    fs::create_directories(dir / "Data");
    ASSERT_TRUE(CreateJobFolder(root, 1, CurrentPrompt()));
    TRecordFile file;
    TJobList jobs;
    int used = 0, free = 0;
    ASSERT_EQ(ReadJobDirectoryFile(file, root, 1, jobs, used, free, true), kFileOpened);
    jobs[1].Name = "Job 1";
    // Job 1 is given a name and written back first, so the item and types files made below belong
    // to a job that the directory lists.
    ASSERT_EQ(WriteJobDirectoryFile(file, jobs, root, 1, true, true), kFileOpened);
    const fs::path folder = DataFolderPath(root, 1);
    // Only the last part of the path is kept, because the same name is joined to folder and is
    // also a key of the dates map.
    const std::string items = fs::path(MaterialTypeFileName(mtW, root, 1, 1)).filename().string();
    const std::string types = fs::path(TypesFileName(root, 1, 1)).filename().string();
    // The length 2 is needed: the literal starts with a zero byte, so without it the string would
    // be empty and only "record" would be written.
    WriteAllBytes(folder / items, std::string("\x00\x01", 2) + "record");
    WriteAllBytes(folder / types, "E" + std::string(24, '0'));

    const std::map<std::string, std::time_t> dates = {{"Directry", kJul2019}, {items, kFeb2001}, {types, kJan2010}};
    // The dates are set after the last write to these files, since each write moves the
    // modification time to now.
    for (const auto &[name, when] : dates)
        SetModified(folder / name, when);
    fs::create_directories(dir / "Backups");
    {
        ScopedScriptedPrompt quiet;
        ASSERT_TRUE(
            BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", folder.string(), "F", *quiet));
    }
    // Changed since the backup: new contents, and so today's dates.
    WriteAllBytes(folder / items, "changed");
    WriteAllBytes(folder / types, "changed");
    // The directory file keeps its contents and changes only its date, from 2019 to 2010, so its
    // check shows that the date alone comes back.
    SetModified(folder / "Directry", kJan2010);

    TRestoreRequest request;
    request.DataRoot = root;
    request.FolderNumber = 1;
    request.FolderName = "F";
    request.ArchivePath = (dir / "Backups" / "TWK161.BRK").string();
    request.Release = 161;
    request.NumericVer = 161;
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Ok};
    ASSERT_TRUE(RestoreFolderFromArchive(request, *prompt));
    WaitForDisplacedFolderRemoval();
    // The expected values are those set before the backup; the name in the message tells which
    // file failed.
    for (const auto &[name, when] : dates)
        EXPECT_EQ(Modified(folder / name), when) << name;
}

} // namespace
} // namespace twk
