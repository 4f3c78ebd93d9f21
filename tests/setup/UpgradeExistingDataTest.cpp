/*
 * Runs whole installations over made-up systems of older releases and checks what the upgrade
 * converts, keeps and reports. A fixture writes the old layout into a temporary folder, the
 * installation is started with the old release number, and the test then reads the resulting tree
 * back through the program's own list readers. Which data steps ran is told from the recorded
 * progress statuses, while dialogs are answered and recorded by a scripted prompt. The last test
 * calls the parsers and converters directly with damaged bytes.
 */
#include "setup/UpgradeExistingData.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/UpgradeDataStructures.h"
#include "estimating/Shipping.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "setup/Installation.h"
#include "setup/SetupFixtures.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::RecordingProgress;
using test::SetupFolder;
using test::TempDir;
using test::WriteAllBytes;

// Old folder lists and job directories: 40 blank-padded characters per slot.
std::string OldList(int slots, const std::map<int, std::string> &names) {
    // Slots count from 1 and a slot absent from the map becomes 40 blanks, so the length depends
    // on the slot count alone: 46 slots give 1840 bytes, 52 give 2080. A name over 40 characters
    // would be cut by the resize.
    std::string bytes;
    for (int slot = 1; slot <= slots; ++slot) {
        std::string name = names.contains(slot) ? names.at(slot) : "";
        name.resize(40, ' ');
        bytes += name;
    }
    return bytes;
}

// Each of the 22 bytes has its own value, 1 to 22, so the converted file shows which old position
// every new one was filled from.
const std::string kOldPriceUnits("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16",
                                 22);

// A system of the old layout as the given release left it: folder 1 "SHOP" holds job 1
// "JOB ONE" (types and a sorted file) and job 2 "BAD HISTORY" (types and a history that
// cannot be read); the last old folder is "LAST".
class OldSystem {
public:
    TempDir root;
    int slots;

    // Releases up to 101 had 46 folders and as many jobs in a folder, later ones 52. The count
    // also places the folder "LAST", so the highest slot of either layout is carried through the
    // upgrade.
    explicit OldSystem(int version) : slots(version > 101 ? 52 : 46) {
        // The types file is the letter E and one digit per type: 21 bytes up to release 124, 25
        // bytes after it.
        const std::string types = version <= 124 ? "E" + std::string(20, '0') : "E" + std::string(24, '0');
        WriteAllBytes(root / "Folders.Txt", OldList(slots, {{1, "SHOP"}, {slots, "LAST"}}));
        fs::create_directories(OldFolder(1));
        // The directory must name both jobs; the files written below belong to slots 1 and 2 of
        // this list.
        WriteAllBytes(OldFolder(1) / "Directry", OldList(slots, {{1, "JOB ONE"}, {2, "BAD HISTORY"}}));
        WriteAllBytes(OldJobFile(TypesFileName(root.str(), 1, 1), 1), types);
        WriteAllBytes(OldJobFile(SortedTypeFileName(1, root.str(), 1, 1), 1), "sorted");
        WriteAllBytes(OldJobFile(TypesFileName(root.str(), 1, 2), 2), types);
        // Three bytes that do not form a readable history, which drives the upgrade into its error
        // path for job 2 while job 1 stays intact.
        WriteAllBytes(OldJobFile(ShippedHistoryFileName(root.str(), 1, 2), 2), "bad");
        fs::create_directories(OldFolder(slots));
        WriteAllBytes(OldFolder(slots) / "Directry", OldList(slots, {}));
        WriteAllBytes(root / "Estimate.Def", kOldPriceUnits);
        fs::create_directories(root / "TWKUsers" / "Jo_0000ABCD");
        WriteAllBytes(root / "TWKUsers" / "Jo_0000ABCD" / "StateInfo.Ini", "settings");
        // The name an upgrade would give the set-aside users is already taken, which forces the
        // choice of another one when users start afresh.
        fs::create_directories(root / "TWKUsersOld");
    }

    fs::path OldFolder(int folder) const {
        return root / ("SortDat" + std::string(1, JobNumberToCharacterCode(folder, CurrentPrompt())));
    }
    // Where a job file of the current name lived in the old layout.
    fs::path OldJobFile(const std::string &currentName, int job) const {
        // The file helpers of this fixture are used for folder 1 only. The old name is derived
        // from the current one and stripped to its last part, because its directory has to be the
        // old folder of this system.
        const int folder = 1;
        return OldFolder(folder) /
               fs::path(OldStyleJobFileName(currentName, job, CurrentPrompt())).filename();
    }
};

// Looks for the whole status text anywhere in the recording; neither its position nor the number
// of times it was shown matters.
bool Shown(const RecordingProgress &progress, const std::string &status) {
    return std::find(progress.statuses.begin(), progress.statuses.end(), status) != progress.statuses.end();
}

// Character i of the string belongs to entry i of kDataSteps, so a step inserted into that list
// needs a character at the same place in every case.
struct ReleaseCase {
    int version;
    std::string ran; // one letter per step of kDataSteps: 1 ran, 0 did not
};

// The data steps of the release ranges, by the status each shows for folder 1.
const std::vector<std::string> kDataSteps = {
    "Reorganizing data into the new system's format...",
    "Updating printout info files for jobs in Folder #1...",
    "Updating Shipping Histories for all jobs in Folder #1...",
    "Updating material files for jobs in Folder #1...",
    "Updating length-nesting values for jobs in Folder #1...",
    "Updating plate-nesting values for jobs in Folder #1...",
    "Updating system-wide plate-nesting values file...",
    "Updating default material grade files for jobs in Folder #1...",
    "Updating system-wide default grades file...",
    "Converting metric bar widths to mm...",
    "Resetting sorted and nested status of existing jobs in Folder #1...",
    "Updating estimating price units file...",
    "Decompressing One.Brk...",
};

// One case per release, so that each runs (and is timed) on its own.
class UpgradeOfRelease : public ::testing::TestWithParam<ReleaseCase> {};

// One pass through the complete upgrade of a release, checked in the order statuses, progress
// values, converted lists, backup, damaged history and program files. Assertions that later lines
// depend on stop the test, the rest let it go on so that one run shows all differences.
TEST_P(UpgradeOfRelease, RunsTheStepsOfItsRangesAndKeepsWhatItReplaces) {
    const ReleaseCase &c = GetParam();
    const std::vector<std::string> &steps = kDataSteps;
    SetupFolder setup;
    setup.Complete();
    {
        OldSystem system(c.version);
        ScopedScriptedPrompt prompt;
        RecordingProgress progress;
        ASSERT_TRUE(RunInstallation(c.version, setup.source.str(), system.root.str(), progress, *prompt))
            << c.version;
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(Shown(progress, steps[i]), c.ran[i] == '1') << c.version << ": " << steps[i];
        // A single task's progress may start again with the next task but must not pass 100.
        EXPECT_LE(*std::max_element(progress.task.begin(), progress.task.end()), 100);
        // Overall progress may pause but not fall back, so each value is compared with the one
        // before it.
        for (std::size_t i = 1; i < progress.overall.size(); ++i)
            EXPECT_LE(progress.overall[i - 1], progress.overall[i]) << c.version << " at " << i;

        // The old layout is gone into the Data tree; its list and folders are kept.
        const std::string root = system.root.str();
        TRecordFile file;
        TFolderList folders;
        int used = 0, free = 0;
        // The list is read from its current place with the current reader, so a file that was
        // merely copied in the old format would not do.
        ASSERT_EQ(ReadFolderListFile(file, root, folders, used, free, false), kFileOpened) << c.version;
        EXPECT_EQ(folders[1].Name, "SHOP");
        EXPECT_EQ(folders[system.slots].Name, "LAST");
        // Two folders in use are "SHOP" in slot 1 and "LAST" in slot 46 or 52, depending on the
        // release.
        EXPECT_EQ(used, 2);
        TJobList jobs;
        ASSERT_EQ(ReadJobDirectoryFile(file, root, 1, jobs, used, free, false), kFileOpened);
        EXPECT_EQ(jobs[1].Name, "JOB ONE");
        EXPECT_EQ(jobs[2].Name, "BAD HISTORY"); // a bad history keeps its job
        EXPECT_EQ(used, 2);
        // The current layout has 52 folders whatever the old one had, so after release 100 the six
        // additional ones need a job directory too.
        for (int folder = 1; folder <= 52; ++folder)
            EXPECT_TRUE(fs::is_regular_file(JobDirectoryFileName(root, folder))) << c.version << " " << folder;
        EXPECT_TRUE(fs::exists(TypesFileName(root, 1, 1)));
        // The old folder has to leave its place; its contents are looked for in the backup below.
        EXPECT_FALSE(fs::exists(system.OldFolder(1)));
        const fs::path backup = system.root / "Backups" / ("Data_Old_Version_" + std::to_string(c.version));
        EXPECT_EQ(ReadAllBytes(backup / "Folders.Txt"), ReadAllBytes(system.root / "Folders.Txt"));
        // The original is no longer at its old place to compare with, so the expected bytes are
        // built again from the same names.
        EXPECT_EQ(ReadAllBytes(backup / system.OldFolder(1).filename() / "Directry"),
                  OldList(system.slots, {{1, "JOB ONE"}, {2, "BAD HISTORY"}}));
        // Sorted state is reset only below 130.
        EXPECT_EQ(fs::exists(SortedTypeFileName(1, root, 1, 1)), c.version >= 130) << c.version;

        // The unreadable history is gone from the job, kept in the backup and named.
        EXPECT_FALSE(fs::exists(ShippedHistoryFileName(root, 1, 2)));
        // The copy lies in a folder named after the job, inside the backup of this release, and
        // under the file's current name, not its old one.
        const fs::path kept = backup / "BAD HISTORY history";
        EXPECT_EQ(ReadAllBytes(kept / fs::path(ShippedHistoryFileName(root, 1, 2)).filename()), "bad");
        const std::vector<std::string> errors = prompt->Texts(PromptKind::Error);
        // Stops here on a different count, because the next check reads the first element.
        ASSERT_EQ(errors.size(), 1u) << c.version;
        EXPECT_EQ(errors[0], "An error occurred while updating the Production-Control history for job BAD HISTORY in "
                             "folder SHOP.\r\n\r\nSince the job's history contained corrupted data, that history was "
                             "deleted, but the job was retained.  The job should now function properly in the "
                             "upgrade but will lack its shipping history.  A copy of the history was kept in " +
                                 kept.string() + ".");
        // The version file names the release just installed, not the one the upgrade started from.
        EXPECT_EQ(ReadAllBytes(system.root / "Ver.Txt"), "161\r\n16.1\r\n2026-12-01\r\n");
        EXPECT_EQ(ReadAllBytes(system.root / "twk"), "program");
    }
}

// Release 100 runs all thirteen steps. Release 125 leaves out the printout info, length-nesting,
// metric width and price unit steps, and 141 also leaves out the reset of sorted and nested
// status, which ends with release 129.
INSTANTIATE_TEST_SUITE_P(UpgradeExistingData, UpgradeOfRelease,
                         ::testing::Values(ReleaseCase{100, "1111111111111"}, ReleaseCase{125, "1011011110101"},
                                           ReleaseCase{141, "1011011110001"}),
                         [](const ::testing::TestParamInfo<ReleaseCase> &info) {
                             // gtest accepts only letters, digits and underscores in a case name,
                             // and each name must be unique; the release number meets both, as in
                             // "Release100".
                             return "Release" + std::to_string(info.param.version);
                         });

TEST(UpgradeExistingData, Release100MovesFortySixFoldersAndStartsUsersAfresh) {
    SetupFolder setup;
    setup.Complete();
    OldSystem system(100);
    // A stray folder beyond the 46 of this release. The fixture creates only folders 1 and 46, so
    // this one can come from nowhere else.
    fs::create_directories(system.OldFolder(47));
    WriteAllBytes(system.OldFolder(47) / "Directry", "not of release 100");
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(100, setup.source.str(), system.root.str(), progress, *prompt));
    const std::string root = system.root.str();

    // Folders 47 to 52 are new and empty; the old folder 47 was never part of release 100.
    TRecordFile file;
    TJobList jobs;
    int used = 0, free = 0;
    ASSERT_EQ(ReadJobDirectoryFile(file, root, 47, jobs, used, free, false), kFileOpened);
    EXPECT_EQ(used, 0);
    // The upgrade goes by the folder count of the release, not by what it finds on disk, so the
    // stray folder is neither moved nor emptied.
    EXPECT_EQ(ReadAllBytes(system.OldFolder(47) / "Directry"), "not of release 100");
    EXPECT_TRUE(fs::is_regular_file(system.root / "Backups" / "Data_Old_Version_100" / system.OldFolder(46).filename() / "Directry"));
    // 22 price units became 24: 16 = old 15, 17 and 18 = old 16, 19 to 24 = old 17 to 22.
    EXPECT_EQ(ReadAllBytes(system.root / "Estimate.Def"),
              std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x0f\x10\x10\x11\x12\x13\x14"
                          "\x15\x16",
                          24));
    // Every user starts afresh; an earlier upgrade's settings stay where they were.
    EXPECT_TRUE(fs::is_empty(system.root / "TWKUsers"));
    EXPECT_TRUE(fs::is_empty(system.root / "TWKUsersOld"));
    // TWKUsersOld existed before the upgrade, so the settings went to the next name, TWKUsersOld2,
    // and nothing was mixed into the older folder.
    EXPECT_EQ(ReadAllBytes(system.root / "TWKUsersOld2" / "Jo_0000ABCD" / "StateInfo.Ini"), "settings");
    // The types file of 21 bytes became the current 25.
    EXPECT_EQ(ReadAllBytes(TypesFileName(root, 1, 1)).size(), 25u);
}

TEST(UpgradeExistingData, Release160OnlyExtractsThePrimaryArchive) {
    SetupFolder setup;
    setup.Complete();
    TempDir target;
    {
        // Release 0 stands for a first installation here: it builds a current system, which the
        // second run then treats as one of release 160. The block ends the first prompt and
        // recording so that the checks below see the second run alone.
        ScopedScriptedPrompt prompt;
        RecordingProgress progress;
        ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt));
    }
    // Every data file's bytes are held by path before the second run, so that a change to any one
    // of them is reported under its name.
    std::map<fs::path, std::string> before;
    for (const auto &entry : fs::recursive_directory_iterator(target / "Data"))
        if (entry.is_regular_file())
            before[entry.path()] = ReadAllBytes(entry.path());
    const std::string folders = ReadAllBytes(target / "folders.txt");
    const std::string units = ReadAllBytes(target / "Estimate.Def");
    fs::create_directories(target / "TWKUsers" / "Jo");
    // Settings put in after the first run, as a user's work would be; the upgrade from 160 must
    // leave them alone.
    WriteAllBytes(target / "TWKUsers" / "Jo" / "StateInfo.Ini", "settings");

    ScopedScriptedPrompt prompt;
    // Refuses all replacements of files that are already there, which keeps the first
    // installation's data in place during extraction.
    prompt->overwriteAnswers = {OverwriteAnswer::NoToAll};
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(160, setup.source.str(), target.str(), progress, *prompt));
    for (const auto &[path, bytes] : before)
        EXPECT_EQ(ReadAllBytes(path), bytes) << path;
    EXPECT_EQ(ReadAllBytes(target / "folders.txt"), folders);
    EXPECT_EQ(ReadAllBytes(target / "Estimate.Def"), units);
    EXPECT_EQ(ReadAllBytes(target / "TWKUsers" / "Jo" / "StateInfo.Ini"), "settings");
    // A backup belongs to the reorganization of the old layout, which release 160 does not go
    // through.
    EXPECT_FALSE(fs::exists(target / "Backups"));
    // From the status of the removal to the archives, only the primary archive ran.
    const auto removal = std::find(progress.statuses.begin(), progress.statuses.end(),
                                   "Removing old TWK systems, if any were detected...");
    ASSERT_NE(removal, progress.statuses.end());
    EXPECT_EQ(*(removal + 1), "Decompressing One.Brk...");
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
}

TEST(UpgradeExistingData, OldListsAndPriceUnitsRefuseDamagedBytes) {
    // Blanks are trimmed at both ends but kept inside a name, and a blank slot gives an empty
    // string instead of being left out, so that position still equals slot number.
    EXPECT_EQ(ParseOldListFileBytes(OldList(2, {{1, "  A B  "}}), 2, "Folders.Txt"),
              (std::vector<std::string>{"A B", ""}));
    // Two slots need 80 bytes; 79 is refused, not padded.
    EXPECT_THROW(ParseOldListFileBytes(std::string(79, ' '), 2, "Folders.Txt"), TwkError);
    // The length of 40 is right for one slot here, so it is the content that is refused.
    EXPECT_THROW(ParseOldListFileBytes(std::string(40, '\xFF'), 1, "Folders.Txt"), TwkError);
    // Only 22 bytes are convertible. 24 is the size of an already converted file, so converting a
    // second time is an error and cannot shift the units again.
    for (const std::size_t size : {21u, 24u})
        EXPECT_THROW(ConvertEstimatingDefaultsBytes(std::string(size, '\x04'), "Estimate.Def"), TwkError) << size;

    // The file itself: a failure is shown and the upgrade goes on.
    TempDir system;
    ScopedScriptedPrompt prompt;
    // No file exists yet, which gives the first of the two messages expected below; the second
    // comes from a file that opens but has the wrong size.
    UpgradeEstimatingDefaultsFile(system.str(), *prompt);
    WriteAllBytes(system / "Estimate.Def", std::string(24, '\x04'));
    UpgradeEstimatingDefaultsFile(system.str(), *prompt);
    const std::string path = (system / "Estimate.Def").string();
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{
                  "Some problem occurred in opening the stream to read & write the following file: \r\n\r\n" + path,
                  "A stream was successfully opened for the " + path +
                      " file, but a problem was encounted while reading from it."}));
    // The refused file keeps its bytes, since the size is rejected before anything is written
    // back.
    EXPECT_EQ(ReadAllBytes(system / "Estimate.Def"), std::string(24, '\x04'));
    // The codes for folders go on with digits after the letters: folder 27 has the code 0.
    EXPECT_EQ(OldSortDataFileName("/sys", 27, CurrentPrompt()), "/sys/SortDat0");
}

} // namespace
} // namespace twk
