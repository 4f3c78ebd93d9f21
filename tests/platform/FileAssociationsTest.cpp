/*
 * Checks how a file extension leads to a program: extension to MIME type, type to desktop entry,
 * entry to the executable in its Exec line. The lookups run against folders built in a temporary
 * directory, so the desktop settings of the machine have no influence.
 */
#include "platform/FileAssociations.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

using namespace twk;

namespace {

// A desktop with a user's and a system's applications folder.
struct FakeDesktop {
    test::TempDir dir;
    DesktopSearchFolders folders;
    // The user's folder is listed ahead of the system's.
    FakeDesktop() {
        for (const char *sub : {"config", "user-apps", "system-apps"})
            std::filesystem::create_directories(dir / sub);
        folders.configFolders = {dir / "config"};
        folders.applicationFolders = {dir / "user-apps", dir / "system-apps"};
    }
    // The exec text goes into the file unaltered, so callers supply their own quotes and field
    // codes, and an empty string gives an entry with a blank Exec value.
    void Entry(const std::string &folder, const std::string &id, const std::string &exec) {
        test::WriteAllBytes(dir / folder / id,
                            "[Desktop Entry]\nType=Application\nName=X\nExec=" + exec + "\n");
    }
};

} // namespace

// The leading dot is optional and case is ignored; an empty or unknown extension gives an empty
// string.
TEST(FileAssociations, ExtensionsMapToMimeTypes) {
    EXPECT_EQ(MimeTypeForExtension("pdf"), "application/pdf");
    EXPECT_EQ(MimeTypeForExtension(".PDF"), "application/pdf");
    EXPECT_EQ(MimeTypeForExtension("Htm"), "text/html");
    EXPECT_EQ(MimeTypeForExtension(".txt"), "text/plain");
    EXPECT_EQ(MimeTypeForExtension(""), "");
    EXPECT_EQ(MimeTypeForExtension(".no-such-extension-here"), "");
}

TEST(FileAssociations, UserDefaultBeforeSystemListsAndInstalledEntriesOnly) {
    FakeDesktop desktop;
    desktop.Entry("system-apps", "viewer.desktop", "/bin/true %f");
    // The quotes and arguments must be stripped, leaving /bin/false as the program.
    desktop.Entry("system-apps", "other.desktop", "\"/bin/false\" --flag %U");
    desktop.Entry("user-apps", "pathname.desktop", "sh -c true");
    test::WriteAllBytes(
        desktop.dir / "system-apps" / "mimeinfo.cache",
        "[MIME Cache]\napplication/pdf=other.desktop;viewer.desktop;\ntext/plain=pathname.desktop;\n");
    // Nothing chosen: the cache's first installed entry.
    EXPECT_EQ(AssociatedProgram("pdf", desktop.folders), "/bin/false");
    // The user's default wins; an entry that is not installed is passed over.
    test::WriteAllBytes(desktop.dir / "config" / "mimeapps.list",
                        "[Added Associations]\ntext/html=other.desktop;\n"
                        "[Default Applications]\napplication/pdf=gone.desktop;viewer.desktop\n");
    // gone.desktop has no file, so viewer.desktop is taken, although the cache lists other.desktop
    // first.
    EXPECT_EQ(AssociatedProgram(".pdf", desktop.folders), "/bin/true");
    EXPECT_EQ(AssociatedProgram("pdf", desktop.folders), AssociatedProgram(".pdf", desktop.folders));
    // No default is set for text/html, so the added association decides.
    EXPECT_EQ(AssociatedProgram("htm", desktop.folders), "/bin/false");
    // A bare program name is found on PATH.
    auto sh = AssociatedProgram("txt", desktop.folders);
    EXPECT_EQ(sh.filename(), "sh");
    EXPECT_TRUE(sh.is_absolute());
    EXPECT_EQ(AssociatedProgram("png", desktop.folders), std::filesystem::path());
}

TEST(FileAssociations, EntriesWithoutAProgramGiveNothing) {
    FakeDesktop desktop;
    // Three distinct failures: a program that does not exist, no program, and a relative path
    // containing a slash, which is not searched for on PATH as a bare name is. The absent.desktop
    // in the loop adds a missing entry file.
    desktop.Entry("user-apps", "missing.desktop", "/no/such/program %f");
    desktop.Entry("user-apps", "empty.desktop", "");
    desktop.Entry("user-apps", "relative.desktop", "bin/tool %f");
    for (const char *id : {"missing.desktop", "empty.desktop", "relative.desktop", "absent.desktop"})
        EXPECT_EQ(DesktopEntryProgram(desktop.dir / "user-apps" / id), std::filesystem::path()) << id;
    test::WriteAllBytes(desktop.dir / "user-apps" / "mimeapps.list",
                        "[Default Applications]\napplication/pdf=missing.desktop\n");
    // Choosing an entry requires just that its file exists. Whether its program exists is settled
    // afterwards, so the same lookup yields an entry here and an empty path below.
    EXPECT_EQ(DefaultDesktopEntry("application/pdf", desktop.folders),
              desktop.dir / "user-apps" / "missing.desktop");
    EXPECT_EQ(AssociatedProgram("pdf", desktop.folders), std::filesystem::path());
}
