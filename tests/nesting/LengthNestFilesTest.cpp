#include "nesting/LengthNestFiles.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/WindowsServices.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace twk;
using twk::test::TempDir;

namespace {

class SessionTagScope {
public:
    explicit SessionTagScope(const std::string &tag) : saved_(SessionTag) { SessionTag = tag; }
    ~SessionTagScope() { SessionTag = saved_; }

private:
    std::string saved_;
};

TEST(LengthNestFileNames, WorkAndStocksFilesCarryTheSessionTag) {
    SessionTagScope tag("95307_1234");
    EXPECT_EQ(SectionWorkFileName("/w", 3840), "/w/95307_1234_3840");
    EXPECT_EQ(BuildStocksFileName("/w", "_0012"), "/w/95307_1234_Stocks._0012");
}

TEST(LengthNestFileNames, SessionTagKeepsRunsWithTheSameDigitsApart) {
    // 1:15:30.047 and 11:53:00.047 give the same digits.
    ASSERT_EQ(TimeOfDayDigits(1, 15, 30, 47), TimeOfDayDigits(11, 53, 0, 47));
    EXPECT_EQ(MakeSessionTag("1153007", 4321), "1153007_4321");
    EXPECT_NE(MakeSessionTag("1153007", 4321), MakeSessionTag("1153007", 4322));
    const std::string tag = MakeSessionTag();
    EXPECT_EQ(tag.substr(tag.rfind('_') + 1), std::to_string(::getpid()));
}

TEST(LengthNestWorkFolder, UsableLocalJobFolderIsItsOwnWorkFolder) {
    TempDir dir;
    EXPECT_EQ(ChooseNestingWorkFolder(dir.str()), dir.str());
}

TEST(LengthNestWorkFolder, NetworkJobFolderSendsWorkFilesToTheUserTempFolder) {
    const std::string job = "/mnt/server/Data_0003";
    const auto notOnTheServer = [&](const std::string &path) { return path != job; };
    EXPECT_EQ(ChooseNestingWorkFolder(job, notOnTheServer), UserTempFolder());
}

TEST(LengthNestWorkFolder, FallsBackToTheSecondTempFolderThenToTheJobFolder) {
    const std::string job = "/mnt/server/Data_0003";
    const std::string userTemp = UserTempFolder();
    const auto onlySecond = [&](const std::string &path) { return path == WindowsTempFolder(); };
    EXPECT_EQ(ChooseNestingWorkFolder(job, onlySecond), WindowsTempFolder());
    EXPECT_EQ(ChooseNestingWorkFolder(job, [](const std::string &) { return false; }), job);
}

} // namespace
