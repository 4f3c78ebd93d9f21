/*
 * Pins down how a path is quoted for a desktop entry's Exec line and which files creating
 * shortcuts leaves on disk. Quoting is checked on plain strings. The files are written under a
 * temporary home chosen through environment variables, then compared byte for byte with golden
 * copies.
 */
#include "setup/Shortcuts.h"

#include "common/TempDir.h"
#include "platform/ScopedEnv.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;

TEST(Shortcuts, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
    // A dollar sign or quote ends up behind two backslashes, because the value is unescaped once
    // as a string and again as a quoted argument: /a$b/twk becomes "/a\\$b/twk". A percent sign is
    // doubled since a single one starts a field code, and an empty argument needs its pair of
    // quotes to remain an argument.
    const std::pair<const char *, const char *> cases[] = {
        {"/opt/BRK/twk", "/opt/BRK/twk"}, {"/srv/Steel Data/twk", "\"/srv/Steel Data/twk\""},
        {"/a$b/twk", "\"/a\\\\$b/twk\""}, {"/a\"b", "\"/a\\\\\"b\""},
        {"/100%/twk", "/100%%/twk"},      {"", "\"\""},
    };
    for (const auto &[argument, quoted] : cases)
        EXPECT_EQ(QuoteDesktopExecArgument(argument), quoted) << argument;
}

// The installer's three shortcuts under a temporary home match the golden entries, and a
// second installation replaces them in place.
TEST(Shortcuts, InstallersEntriesMatchTheGoldenFiles) {
    TempDir home;
    // Set before any shortcut is made, so that the menu and desktop paths resolve inside the
    // temporary folder instead of the real home.
    test::ScopedEnv homeVar("HOME", home.str());
    test::ScopedEnv data("XDG_DATA_HOME", (home / "share").string());
    test::ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    const std::string program = "/srv/Steel Data/BRK/twk";
    for (int run = 0; run < 2; ++run) {
        CreateStartMenuShortcut(program, "", "Tarnwick", "Tarnwick 2", true, false);
        CreateStartMenuShortcut("/srv/Steel Data/BRK/Remove", "", "Tarnwick", "Uninstall", true, false);
        CreateDesktopShortcut(program, "", "Tarnwick 2", false);
    }
    const fs::path golden = fs::path(TWK_TEST_DATA_DIR) / "setup" / "shortcuts";
    const std::pair<const char *, fs::path> files[] = {
        {"applications/Tarnwick/Tarnwick 2.desktop", home / "share/applications/Tarnwick/Tarnwick 2.desktop"},
        {"applications/Tarnwick/Uninstall.desktop", home / "share/applications/Tarnwick/Uninstall.desktop"},
        {"desktop-directories/tarnwick-Tarnwick.directory",
         home / "share/desktop-directories/tarnwick-Tarnwick.directory"},
        {"menus/applications-merged/tarnwick-Tarnwick.menu",
         home / "config/menus/applications-merged/tarnwick-Tarnwick.menu"},
        {"Desktop/Tarnwick 2.desktop", home / "Desktop/Tarnwick 2.desktop"},
    };
    for (const auto &[expected, actual] : files)
        EXPECT_EQ(ReadAllBytes(actual), ReadAllBytes(golden / expected)) << expected;
    std::size_t entries = 0;
    for (const auto &entry : fs::recursive_directory_iterator(home.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        entries += entry.is_regular_file() ? 1 : 0;
    }
    // Five files after two runs: the second run added no copy under another name.
    EXPECT_EQ(entries, std::size(files));
    struct stat st {};
    ASSERT_EQ(::stat((home / "Desktop/Tarnwick 2.desktop").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

} // namespace
} // namespace twk
