// Special folders, private temporary folders and the stored program location.
#include "common/TempDir.h"
#include "platform/ProgramLocation.h"
#include "platform/ScopedEnv.h"
#include "platform/SpecialFolders.h"

#include <QSettings>
#include <QString>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace twk;

namespace {

// Uses lstat so that a link reports on itself and not on its target. On failure it returns 01000,
// a value outside the 0777 mask, which therefore cannot equal an expected mode.
unsigned ModeOf(const std::filesystem::path &p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0 ? (info.st_mode & 0777) : 01000;
}

} // namespace

// Redirects the home and XDG variables into a temporary folder, so the expected paths are known
// and the real home is left alone.
TEST(SpecialFolders, FollowTheUsersStandardLocations) {
    test::TempDir dir;
    test::ScopedEnv home("HOME", dir.str());
    test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    test::ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    test::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    EXPECT_EQ(SpecialFolderLocation(SpecialFolder::Home, false), dir.path());
    EXPECT_EQ(SpecialFolderLocation(SpecialFolder::AppData, false), dir / "config");
    EXPECT_EQ(SpecialFolderLocation(SpecialFolder::LocalAppData, false), dir / "data");
    EXPECT_EQ(SpecialFolderLocation(SpecialFolder::Cache, false), dir / "cache");
    // Passing true asks for the folder to be created, which the directory check confirms. Just the
    // parent is compared, leaving the folder's own name open.
    auto documents = SpecialFolderLocation(SpecialFolder::Documents, true);
    EXPECT_EQ(documents.parent_path(), dir.path());
    EXPECT_TRUE(std::filesystem::is_directory(documents));
    EXPECT_FALSE(SpecialFolderLocation(SpecialFolder::Desktop, false).empty());
}

TEST(SpecialFolders, PrivateFoldersAreMadeOwnerOnlyAndRefuseLinks) {
    test::TempDir dir;
    auto folder = dir / "a" / "b";
    ASSERT_TRUE(EnsurePrivateFolder(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    // Opens the folder to group and others, so the next call has something to tighten.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_TRUE(EnsurePrivateFolder(folder)); // an existing folder is closed to others
    EXPECT_EQ(ModeOf(folder), 0700u);

    std::filesystem::create_directory(dir / "target");
    std::filesystem::create_directory_symlink(dir / "target", dir / "link");
    // The link is refused even though it leads to a real directory; accepting it would let the
    // private folder lie somewhere else.
    EXPECT_FALSE(EnsurePrivateFolder(dir / "link"));
    test::WriteAllBytes(dir / "file", "x");
    EXPECT_FALSE(EnsurePrivateFolder(dir / "file"));
    EXPECT_FALSE(EnsurePrivateFolder("relative"));
}

TEST(SpecialFolders, TemporaryFoldersArePrivatePerUser) {
    test::TempDir dir;
    test::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    // The two functions use different roots: one works below the cache folder, the other below the
    // runtime folder.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.str());
    auto temp = PrivateTempFolder();
    ASSERT_TRUE(temp.has_value());
    EXPECT_EQ(*temp, dir / "cache" / "Tarnwick" / "Temp");
    EXPECT_EQ(ModeOf(*temp), 0700u);
    auto second = PrivateRuntimeTempFolder();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, dir / "Tarnwick" / "Temp");
    EXPECT_EQ(ModeOf(*second), 0700u);

    // A name planted as a link to somewhere else is not used.
    std::filesystem::remove(*temp);
    std::filesystem::create_directory_symlink(dir.path(), *temp);
    EXPECT_FALSE(PrivateTempFolder().has_value());
}

// Covers a value not yet stored, a round trip, the text in the file and a lookup under another
// maker.
TEST(ProgramLocation, StoredPerUserInTheMakersIniFile) {
    test::TempDir dir;
    // QSettings' user folder for INI files, pointed into the test's folder for the test.
    std::filesystem::path previous = LocationSettingsFile("m", "a").parent_path().parent_path();
    // The INI file lies at root/maker/application.ini, so two parent steps from it gave the root
    // that has to be put back at the end.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.str()));
    EXPECT_EQ(LocationSettingsFile(), dir / "Brennick Industries, Inc." / "Tarnwick.ini");
    EXPECT_EQ(ReadLocationValue(), std::filesystem::path());
    EXPECT_TRUE(WriteLocationValue("/opt/Tarnwick Program"));
    EXPECT_EQ(ReadLocationValue(), "/opt/Tarnwick Program");
    // Reads the file straight from disk, so the write must have been flushed by the time
    // WriteLocationValue() returned.
    std::string ini = test::ReadAllBytes(LocationSettingsFile());
    EXPECT_NE(ini.find("Location=/opt/Tarnwick Program"), std::string::npos) << ini;
    EXPECT_EQ(ReadLocationValue("Other Maker", "Tarnwick"), std::filesystem::path());
    // The path is a process-wide setting and would carry over into later tests. The checks above
    // are EXPECTs, which continue after a failure, so this line is still reached.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(previous.string()));
}
