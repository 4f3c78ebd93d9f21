/*
 * Runs the routines that fill the data folder of a new system, against temporary folders, and
 * checks the files they leave. Two smaller routines are called by themselves first. The last test
 * drives CreateInitialData with a callback in place of the archive extraction, so the template
 * files that must be renamed or deleted are known byte for byte. A recording progress object and a
 * scripted prompt stand in for the user interface.
 */
#include "setup/NewSystemData.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Version.h"
#include "estimating/Shipping.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::TempDir;

// Statuses and overall percentages are kept in call order, but for the task gauge just the latest
// value survives. It starts at -1, which is no percentage, so a gauge that was never updated
// cannot look like one at 0.
class LastGaugeProgress : public TInstallationProgress {
public:
    std::vector<std::string> statuses;
    std::vector<int> overall;
    int lastTask = -1;
    void SetStatus(const std::string &text) override { statuses.push_back(text); }
    void ActivateTaskGauge(const std::string &) override {}
    void UpdateTaskGauge(int percent) override { lastTask = percent; }
    void DeactivateTaskGauge() override {}
    void UpdateOverallGauge(int percent) override { overall.push_back(percent); }
};

TEST(NewSystemData, DefaultPriceUnitsAreTheTwentyFourBytesOfTheTable) {
    TempDir dir;
    WriteDefaultEstimatingValues(dir.str());
    // The length is given so that the string holds exactly the 24 bytes, 21 from the first piece
    // and 3 from the second, whatever their values are.
    const std::string expected(
        "\x04\x04\x04\x04\x04\x04\x04\x04\x04\x04\x04\x06\x04\x04\x05\x05\x05\x05\x05\x04\x04"
        "\x02\x01\x03",
        24);
    EXPECT_EQ(ReadAllBytes(dir / "Estimate.Def"), expected);
    // Written again, it replaces the file.
    WriteDefaultEstimatingValues(dir.str());
    // The size tells replacing from appending: a second write added to the first would give 48
    // bytes.
    EXPECT_EQ(ReadAllBytes(dir / "Estimate.Def").size(), 24u);
}

TEST(NewSystemData, InitialFolderListNamesOnlyInventoryAndSamples) {
    TempDir dir;
    ScriptedPrompt prompt;
    CreateInitialFolderList(dir.str(), prompt);
    TRecordFile file;
    TFolderList folders;
    int used = 0, free = 0;
    ASSERT_EQ(ReadFolderListFile(file, dir.str(), folders, used, free, false), kFileOpened);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(folders[9].Name, "INVENTORY / PRICES");
    EXPECT_EQ(folders[19].Name, "SAMPLES");
    // The list is indexed by folder number, so the unused folders read back as empty names, from
    // the first up to 9999.
    EXPECT_EQ(folders[1].Name, "");
    EXPECT_EQ(folders[9999].Name, "");
}

TEST(NewSystemData, NewSystemHasFoldersOneToFiftyTwoAndCallsThePrimaryArchive) {
    TempDir dir;
    LastGaugeProgress progress;
    std::string extractedFrom;
    ScriptedPrompt prompt;
    CreateInitialData("/setup/source", dir.str(), progress, prompt,
                      [&](const std::string &source, const std::string &target) {
                          // Both arguments are recorded in one string, which proves the order in
                          // which source and target are passed. The files written next play the
                          // unpacked archive.
                          extractedFrom = source + " -> " + target;
                          test::WriteAllBytes(std::filesystem::path(target) / "MkScheme.Tmp", "A\r\n");
                          test::WriteAllBytes(std::filesystem::path(target) / "Length.Tmp", "len");
                          test::WriteAllBytes(std::filesystem::path(target) / "Plate.Tmp", "plt");
                          test::WriteAllBytes(std::filesystem::path(target) / "Other.tmp", "x");
                      });
    EXPECT_EQ(extractedFrom, "/setup/source -> " + dir.str());
    // The scheme template became the default; no template is left.
    EXPECT_EQ(ReadAllBytes(DefaultMarkSchemeFileName(dir.str())), "A\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "MkScheme.Tmp"));
    // So did the nesting templates.
    EXPECT_EQ(ReadAllBytes(dir / "Nestvals.Len"), "len");
    EXPECT_EQ(ReadAllBytes(dir / "Nestvals.Plt"), "plt");
    EXPECT_FALSE(std::filesystem::exists(dir / "Length.Tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Other.tmp"));
    // The two gauges end at different values: the task gauge runs to 100, while the overall gauge
    // stops at 41 when CreateInitialData returns.
    EXPECT_EQ(progress.overall.back(), 41);
    // Takes the first, one middle and the last folder number; 53 is the first number that must
    // have no folder.
    for (int folder : {1, 19, 52})
        EXPECT_TRUE(std::filesystem::is_regular_file(JobDirectoryFileName(dir.str(), folder))) << folder;
    EXPECT_FALSE(std::filesystem::exists(DataFolderPath(dir.str(), 53)));
    EXPECT_EQ(progress.lastTask, 100);
    EXPECT_EQ(progress.statuses.front(), "Creating outermost data folder...");
    EXPECT_NE(std::find(progress.statuses.begin(), progress.statuses.end(), "Building data folders..."),
              progress.statuses.end());
    // With the version file it holds the data part of the current release.
    test::WriteAllBytes(dir / "Ver.Txt", "161\r\nv\r\nd\r\n");
    EXPECT_TRUE(FolderHoldsCurrentDataTree(dir.str()));
}

} // namespace
} // namespace twk
