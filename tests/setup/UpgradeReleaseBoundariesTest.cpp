// The steps the upgrade of an installed system runs, at both sides of every release
// boundary of its ranges: the last release of a range and the first after it, each a case.
#include "setup/UpgradeExistingData.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/UpgradeDataStructures.h"
#include "platform/Prompt.h"
#include "setup/Installation.h"
#include "setup/SetupFixtures.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::RecordingProgress;
using test::SetupFolder;
using test::TempDir;
using test::WriteAllBytes;

// The statuses that show whether a step ran, for folder 1 where a step goes by folders.
const char *const kSteps[] = {
    "Reorganizing data into the new system's format...",                         // 80-141
    "Updating printout info files for jobs in Folder #1...",                     // 80-123
    "Updating Shipping Histories for all jobs in Folder #1...",                  // 80-150
    "Updating material files for jobs in Folder #1...",                          // 80-125, 130-151
    "Updating length-nesting values for jobs in Folder #1...",                   // 80-124
    "Updating plate-nesting values for jobs in Folder #1...",                    // 80-125, 130-151
    "Updating system-wide plate-nesting values file...",                         // 80-125, 130-151
    "Updating default material grade files for jobs in Folder #1...",            // 80-125, 130-151
    "Updating system-wide default grades file...",                               // 80-125, 130-151
    "Converting metric bar widths to mm...",                                     // 80-110
    "Resetting sorted and nested status of existing jobs in Folder #1...",       // up to 129
    "Updating estimating price units file...",                                   // 80-124
    "Decompressing One.Brk...",                                                  // always
};

// What one release must do. The string is compared as a whole with the steps seen in the run, so
// its characters have to stay in the order of kSteps; the two flags cover effects that are checked
// on disk instead.
struct BoundaryCase {
    int version;
    const char *ran; // one letter per step of kSteps
    bool markSchemeCopied; // MkScheme.Tmp becomes MkScheme.Def: 80-91
    bool usersAfresh;      // TWKUsers moved to TWKUsersOld: 80-123
};

// gtest would otherwise print the case as raw bytes.
void PrintTo(const BoundaryCase &c, std::ostream *os) {
    *os << "release " << c.version << ", steps " << c.ran;
}

// An installed system of the version: folder 1 "SHOP" with job 1 "JOB ONE" (its types file
// and a sorted file), in the old layout (per-folder SortDat directories, 40-character list
// records, one-character job codes) up to 141 and in the current one from 142.
class InstalledSystem {
public:
    TempDir root;

    // Builds only what the release itself would have on disk, choosing the layout by the version:
    // 141 takes the first branch, 142 the second. Both leave the same folder and job names, so
    // that one set of checks fits either.
    explicit InstalledSystem(int version) {
        const std::string r = root.str();
        // 21 bytes up to release 124 and 25 from 125, counting the leading E.
        const std::string types = "E" + std::string(version <= 124 ? 20 : 24, '0');
        if (version <= 141) {
            const int slots = version <= 101 ? 46 : 52;
            WriteAllBytes(root / "Folders.Txt", OldList(slots, "SHOP"));
            // Every folder of the release gets a directory file, blank except for the first, so no
            // run meets a missing one. That matters because the test allows no error dialog at
            // all.
            for (int folder = 1; folder <= slots; ++folder) {
                fs::create_directories(OldFolder(folder));
                WriteAllBytes(OldFolder(folder) / "Directry", OldList(slots, folder == 1 ? "JOB ONE" : ""));
            }
            WriteAllBytes(
                OldFolder(1) /
                    fs::path(OldStyleJobFileName(TypesFileName(r, 1, 1), 1, CurrentPrompt())).filename(),
                types);
            WriteAllBytes(OldFolder(1) / fs::path(OldStyleJobFileName(SortedTypeFileName(1, r, 1, 1), 1,
                                                                      CurrentPrompt()))
                                             .filename(),
                          "sorted");
        } else {
            fs::create_directories(root / "Data");
            // The current layout is written with the program's own list functions instead of
            // hand-made bytes, so these cases follow the current record format.
            TFolderList folders;
            folders[1].Name = "SHOP";
            TRecordFile file;
            // The checks here are EXPECT and not ASSERT because the ASSERT macros contain a return
            // that cannot be used in a constructor. A failure is therefore recorded while
            // construction continues.
            EXPECT_EQ(WriteFolderListFile(file, folders, r, false, true), kFileOpened);
            EXPECT_TRUE(CreateJobFolder(r, 1, CurrentPrompt()));
            TJobList jobs;
            int used = 0, free = 0;
            // The folder is created first; then its list is read, changed in slot 1 and written
            // back whole, which leaves the other slots as the new folder had them.
            EXPECT_EQ(ReadJobDirectoryFile(file, r, 1, jobs, used, free, true), kFileOpened);
            jobs[1].Name = "JOB ONE";
            EXPECT_EQ(WriteJobDirectoryFile(file, jobs, r, 1, true, true), kFileOpened);
            WriteAllBytes(TypesFileName(r, 1, 1), types);
            WriteAllBytes(SortedTypeFileName(1, r, 1, 1), "sorted");
        }
        // All bytes are alike because only the size is checked afterwards: 22 must grow to 24, and
        // 24 must stay.
        WriteAllBytes(root / "Estimate.Def", std::string(version <= 124 ? 22 : 24, '\x01'));
        fs::create_directories(root / "TWKUsers" / "Jo_0000ABCD");
        WriteAllBytes(root / "TWKUsers" / "Jo_0000ABCD" / "StateInfo.Ini", "settings");
    }

    fs::path OldFolder(int folder) const {
        return root / ("SortDat" + std::string(1, JobNumberToCharacterCode(folder, CurrentPrompt())));
    }

private:
    // Only the first slot has a name, so a single resize pads it and blanks all the others: 46
    // slots give 46 x 40 = 1840 bytes.
    static std::string OldList(int slots, const std::string &first) {
        std::string bytes = first;
        bytes.resize(static_cast<std::size_t>(slots) * 40, ' ');
        return bytes;
    }
};

class UpgradeAtBoundary : public ::testing::TestWithParam<BoundaryCase> {};

// Compares the exact set of steps, so one that runs outside its range fails the case just as a
// missing one does. The files are then checked as well, since a status shows only that a step was
// announced.
TEST_P(UpgradeAtBoundary, RunsExactlyTheStepsOfItsRanges) {
    const BoundaryCase &c = GetParam();
    SetupFolder setup;
    setup.Complete();
    InstalledSystem system(c.version);
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(c.version, setup.source.str(), system.root.str(), progress, *prompt));
    // This system holds no damaged file, so an error dialog means that a step read data in the
    // wrong layout or ran where it had nothing to read.
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    // The result is built in the same form as the expected string, so a failure prints both and
    // the differing position names the step.
    std::string ran;
    for (const char *step : kSteps)
        ran += std::find(progress.statuses.begin(), progress.statuses.end(), step) != progress.statuses.end() ? '1'
                                                                                                           : '0';
    EXPECT_EQ(ran, c.ran);
    // The system is set up without this file, so finding it shows that the upgrade made it.
    EXPECT_EQ(fs::exists(system.root / "MkScheme.Def"), c.markSchemeCopied);
    // The settings must be in exactly one of two places: moved aside up to release 123, untouched
    // from 124. The two checks together rule out both a loss and a copy.
    EXPECT_EQ(fs::exists(system.root / "TWKUsersOld" / "Jo_0000ABCD" / "StateInfo.Ini"), c.usersAfresh);
    EXPECT_EQ(fs::exists(system.root / "TWKUsers" / "Jo_0000ABCD" / "StateInfo.Ini"), !c.usersAfresh);

    // The job is in the current tree with its types file; its sorted file survives from 130.
    const std::string r = system.root.str();
    EXPECT_EQ(ReadAllBytes(TypesFileName(r, 1, 1)).size(), 25u);
    EXPECT_EQ(fs::exists(SortedTypeFileName(1, r, 1, 1)), c.version >= 130);
    // The backup comes with the reorganization of the old layout, so it has the same limit as the
    // first step, 141.
    EXPECT_EQ(fs::exists(system.root / "Backups" / ("Data_Old_Version_" + std::to_string(c.version))),
              c.version <= 141);
    EXPECT_EQ(ReadAllBytes(system.root / "Estimate.Def").size(), 24u);
}

// Each pair of neighbours differs only in what ends or begins between them. From 110 to 111 the
// tenth character, metric widths, turns to 0; from 125 to 126 the fourth and the sixth to ninth
// do, and from 129 to 130 those five return while the eleventh goes. Between 91 and 92 the steps
// are equal and only the mark scheme flag changes. A changed range therefore needs both of its
// cases adjusted.
INSTANTIATE_TEST_SUITE_P(
    UpgradeReleaseBoundaries, UpgradeAtBoundary,
    ::testing::Values(BoundaryCase{80, "1111111111111", true, true}, BoundaryCase{91, "1111111111111", true, true},
                      BoundaryCase{92, "1111111111111", false, true}, BoundaryCase{110, "1111111111111", false, true},
                      BoundaryCase{111, "1111111110111", false, true}, BoundaryCase{123, "1111111110111", false, true},
                      BoundaryCase{124, "1011111110111", false, false},
                      BoundaryCase{125, "1011011110101", false, false},
                      BoundaryCase{126, "1010000000101", false, false},
                      BoundaryCase{129, "1010000000101", false, false},
                      BoundaryCase{130, "1011011110001", false, false},
                      BoundaryCase{141, "1011011110001", false, false},
                      BoundaryCase{142, "0011011110001", false, false},
                      BoundaryCase{150, "0011011110001", false, false},
                      BoundaryCase{151, "0001011110001", false, false},
                      BoundaryCase{152, "0000000000001", false, false},
                      BoundaryCase{160, "0000000000001", false, false}),
    [](const ::testing::TestParamInfo<BoundaryCase> &info) { return "Release" + std::to_string(info.param.version); });

// Item files: release 125 wrote its records without a grade suffix, 130 to 151 with ten
// bytes of it. A plate "P1", 3 off, 1/2" x 48" x 96", grade 36, in each release's layout,
// comes through the upgrade of that release whole.
TEST(UpgradeReleaseBoundaries, ItemFilesAreReadInTheLayoutOfTheReleaseThatWroteThem) {
    // Numbers of two bytes have the high byte first, and sizes count sixteenths of an inch: 1/2"
    // is 8, 48" is 768 or 03 00, and 96" is 1536 or 06 00. The lengths are passed to the string
    // constructors because a zero byte would otherwise end the text early.
    const std::string head = std::string("\x00\x01", 2) +                  // one record
                             std::string("\x14\x64", 2) +                  // mark 2, mill 0; remarks 0, quantity 1
                             "P1" + std::string("\x03\x08\x03\x00\x06\x00", 6) + // 3; 8; 768; 1536
                             "    " + " " + std::string("\x00\x24", 2);     // sequence, prefix, grade 36
    const std::string prices(7, '\0');
    // The two records differ only by ten blanks between the grade and the prices, 26 bytes against
    // 36 with the count in front. Read in the other release's layout, the prices would be looked
    // for in the wrong place.
    const struct {
        int version;
        std::string bytes;
    } cases[] = {{125, head + prices}, {130, head + std::string(10, ' ') + prices}};
    for (const auto &c : cases) {
        SetupFolder setup;
        setup.Complete();
        InstalledSystem system(c.version);
        const std::string r = system.root.str();
        std::string types = "E" + std::string(24, '0');
        // Position 0 holds the E, so character 10 belongs to type 10, the type whose item file is
        // written below.
        types[10] = '1';
        // Replaces the types file the fixture wrote, in which every digit is 0. Both releases are
        // below 142, so the file goes into the old folder under its old name.
        WriteAllBytes(
            system.OldFolder(1) /
                fs::path(OldStyleJobFileName(TypesFileName(r, 1, 1), 1, CurrentPrompt())).filename(),
            types);
        WriteAllBytes(system.OldFolder(1) /
                          fs::path(OldStyleJobFileName(MaterialTypeFileName(10, r, 1, 1), 1, CurrentPrompt()))
                              .filename(),
                      c.bytes);
        ScopedScriptedPrompt prompt;
        RecordingProgress progress;
        // Both releases run the material file step, 125 as the last of its first range and 130 as
        // the first of its second.
        ASSERT_TRUE(RunInstallation(c.version, setup.source.str(), r, progress, *prompt)) << c.version;
        EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty()) << c.version;
        // Reads from the job's current place with the current reader, so the values are right only
        // if the record was converted and not just moved.
        const std::vector<TMaterialItem> items = ReadItemFile(MaterialTypeFileName(10, r, 1, 1), 10, nullptr);
        // Must stop the test when it fails, since the checks below read the first item.
        ASSERT_EQ(items.size(), 1u) << c.version;
        EXPECT_EQ(items[0].PieceMark, "P1");
        EXPECT_EQ(items[0].Quantity, 3);
        EXPECT_EQ(items[0].Desc1, 8);
        // 48 inches in sixteenths, as written; a shift of a single byte in the record would
        // already change this value.
        EXPECT_EQ(items[0].Desc2, 768);
        EXPECT_EQ(items[0].ItemLength, 1536);
        EXPECT_EQ(items[0].Grade, 36);
    }
}

} // namespace
} // namespace twk
