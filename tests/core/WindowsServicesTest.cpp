/*
 * Checks the Linux behaviour of services that keep their Windows names: system version, special
 * and temporary folders, user name, and the launching of programs and documents. ScopedEnv points
 * the folder lookups into a TempDir, and a scripted prompt records the messages a user would have
 * seen. The launch tests run a helper program and read back the file it wrote, while a form
 * records when it was hidden and shown. UrlCatcher is a Q_OBJECT class declared in a source file,
 * which is why the moc output is included at the end.
 */
#include "core/WindowsServices.h"
#include "common/TempDir.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h" // tests/platform

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

using namespace twk;

namespace {

// The helper writes its working folder and then one "arg:" line for each further argument to the
// file named first, and exits with the code given second.
std::string ReportTool() {
    return test::TestToolPath("h1_report_args");
}

TWindowsVersionInfo Version(uint8_t kind, uint32_t major) {
    TWindowsVersionInfo v;
    v.OsKind = kind;
    v.MajorVersion = major;
    return v;
}

// Qt calls a URL handler by its method name through the meta-object, so open must stay a slot with
// this name; a renamed one would still compile but catch nothing.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.push_back(url); }
};

// A form that notes whether it was visible while a program ran.
class WatchedForm : public QWidget {
public:
    std::vector<bool> visibility;
    // Both show() and hide() go through this virtual method, so one override records them in
    // order.
    void setVisible(bool visible) override {
        visibility.push_back(visible);
        QWidget::setVisible(visible);
    }
};

} // namespace

TEST(WindowsServices, VersionIsTheKernelsOnAnotherPlatform) {
    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    TWindowsVersionInfo v = QueryWindowsVersion();
    EXPECT_EQ(v.OsKind, kOsKindOther);
    // The closing dot makes the comparison exact: for a kernel 5.15.0, a wrong minor version of 1
    // gives "5.1.", which does not match, whereas "5.1" would.
    std::string expected = std::to_string(v.MajorVersion) + "." + std::to_string(v.MinorVersion) + ".";
    EXPECT_EQ(std::string(names.release).substr(0, expected.size()), expected);
    EXPECT_GT(v.MajorVersion, 0u);
    EXPECT_LE(v.ServicePack.size(), 128u);
    EXPECT_EQ(WindowsVersionInfo.MajorVersion, v.MajorVersion);
    EXPECT_EQ(IsWow64(), sizeof(void *) == 8);
}

// A link name decides first, even on the Other kind. After that only the two NT kinds can use the
// shell: at major version 6 without being asked, at 5 only when elevated. The last two rows show
// that elevation and version 6 change nothing elsewhere.
TEST(WindowsServices, ShellWayByLinkNameAndVersion) {
    struct Case {
        const char *program;
        uint8_t kind;
        uint32_t major;
        bool elevate, shell;
    } cases[] = {
        {"C:\\Tarnwick\\Guide.lnk", kOsKindWindowsNT, 5, false, true},
        {"/opt/x/Shortcut.LnK", kOsKindOther, 6, false, true},
        {"/opt/x/setup", kOsKindWindowsNT64, 6, false, true}, // Vista and later: always
        {"/opt/x/setup", kOsKindWindowsNT, 5, false, false},  // XP: only elevated
        {"/opt/x/setup", kOsKindWindowsNT, 5, true, true},
        {"/opt/x/setup", kOsKindWindows9x, 6, true, false},
        {"/opt/x/setup", kOsKindOther, 6, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchUsesShell(c.program, c.elevate, Version(c.kind, c.major)), c.shell) << c.program;
}

TEST(WindowsServices, SpecialFolderPathNamesTheValueWhenItFails) {
    test::TempDir dir;
    test::ScopedEnv home("HOME", dir.str());
    EXPECT_EQ(SpecialFolderPath(CSIDL_PROFILE, false), dir.str());
    std::string documents = SpecialFolderPath(CSIDL_PERSONAL, true);
    EXPECT_EQ(std::filesystem::path(documents).parent_path(), dir.path());
    EXPECT_TRUE(std::filesystem::is_directory(documents));
    // The create flag is combined with the folder's number here, so it has to be separated before
    // the folder is looked up.
    EXPECT_EQ(std::filesystem::path(SpecialFolderPath(CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, false))
                  .parent_path(),
              dir.path());
    try {
        // 0x3B is 3 * 16 + 11 = 59; the message gives it in decimal and as four hex digits.
        SpecialFolderPath(0x3B, false);
        FAIL() << "no error";
    } catch (const TwkError &e) {
        EXPECT_EQ(e.message(), "The ShGetFolderPath function could not determine the special Windows folder "
                               "corresponding to CSIDL constant 59 (hex 003B).");
    }
}

TEST(WindowsServices, UserNameFolderAndAdministrator) {
    ScopedScriptedPrompt prompt;
    const passwd *entry = getpwuid(geteuid());
    // getpwuid gives null for a user id without an entry, and the next line reads through the
    // pointer.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(WindowsUserName(*prompt), entry->pw_name);
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(UserIsAdministrator(), geteuid() == 0);
    EXPECT_EQ(WindowsFolder(), "/");
    EXPECT_EQ(WindowsDriveLetter(), "/");
}

TEST(WindowsServices, TemporaryFoldersArePrivateAndErrorWhenUnusable) {
    test::TempDir dir;
    {
        test::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.str());
        EXPECT_EQ(UserTempFolder(), (dir / "cache" / "Tarnwick" / "Temp").string());
        EXPECT_EQ(WindowsTempFolder(), (dir / "Tarnwick" / "Temp").string());
        struct stat info {};
        // Nothing here creates the folder, so stat succeeds only because UserTempFolder made it.
        // The mask 0777 then drops the file type and leaves the permission bits.
        ASSERT_EQ(stat(UserTempFolder().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // A regular file stands where the cache folder should be, so no folder can be made below it,
    // not even by root. The failure comes back as the text "ERROR", not as an exception.
    test::WriteAllBytes(dir / "blocker", "x");
    test::ScopedEnv cache("XDG_CACHE_HOME", (dir / "blocker").string());
    EXPECT_EQ(UserTempFolder(), "ERROR");
}

TEST(WindowsServices, ShortPathAndAssociation) {
    test::TempDir dir;
    EXPECT_EQ(ShortPathName(dir.str()), dir.str());
    EXPECT_EQ(ShortPathName((dir / "missing").string()), "");
    // The program depends on the machine, so the two spellings are compared with each other and
    // not with a fixed name.
    EXPECT_EQ(AssociatedExecutable("pdf"), AssociatedExecutable(".pdf"));
    EXPECT_EQ(AssociatedExecutable(".no-such-extension-here"), "");
}

TEST(WindowsServices, LaunchProgramWaitsForTheExitCodeAndHidesTheForm) {
    ScopedScriptedPrompt prompt;
    test::TempDir dir;
    WatchedForm form;
    form.show();
    // Drops the entry made by show() above, so that only the changes made by the launch remain.
    form.visibility.clear();
    auto out = dir / "out.txt";
    // The third argument carries literal quotes, and the report must show them unchanged:
    // arguments reach the program as they are given.
    int code = LaunchProgram(ReportTool(), {out.string(), "5", "\"" + out.string() + "\""}, dir.str(), 1,
                             false, false, true, &form, true, NoEventPump(), *prompt);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(test::ReadAllBytes(out), dir.str() + "\narg:\"" + out.string() + "\"\n");
    EXPECT_EQ(form.visibility, (std::vector<bool>{false, true}));
    EXPECT_TRUE(form.isVisible());
    // Without waiting there is no exit code to hand back, so the constant is returned in its
    // place.
    EXPECT_EQ(LaunchProgram(ReportTool(), {(dir / "2.txt").string(), "0"}, "", 1, false, false, false,
                            nullptr, false, NoEventPump(), *prompt),
              kNotWaitedExitCode);
    EXPECT_TRUE(prompt->records.empty());
}

TEST(WindowsServices, LaunchFailureShowsTheProgramAndRaisesTheSystemError) {
    ScopedScriptedPrompt prompt;
    test::TempDir dir;
    WatchedForm form;
    form.show();
    form.visibility.clear();
    std::string missing = (dir / "No Such Program").string();
    try {
        LaunchProgram(missing, {}, "", 1, false, false, true, &form, true, NoEventPump(), *prompt);
        FAIL() << "no error";
    } catch (const TwkError &e) {
        EXPECT_EQ(e.systemErrorCode(), ENOENT);
        // Finding the text at position 0 makes this a test of how the message begins.
        EXPECT_EQ(e.message().rfind("System Error.  Code: 2.\r\n", 0), 0u) << e.message();
    }
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"Create Process encountered the following error: 2.\r\n\r\n"
                                        "This occurred when trying to invoke the following application: " +
                                        missing + "."}));
    // The form must come back after a failed start too, or the user would be left without a
    // window.
    EXPECT_EQ(form.visibility, (std::vector<bool>{false, true}));
}

TEST(WindowsServices, DocumentsAreShownThroughTheDesktop) {
    ScopedScriptedPrompt prompt;
    test::TempDir dir;
    test::WriteAllBytes(dir / "UserGuide.Pdf", "%PDF");
    UrlCatcher catcher;
    // Takes over file URLs, so the test opens no real viewer and can see what would have been
    // opened.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    EXPECT_EQ(LaunchProgram((dir / "UserGuide.Pdf").string(), {}, "", 1, false, false, true, nullptr, false,
                            NoEventPump(), *prompt),
              kNotWaitedExitCode);
    // Removed before the ASSERT, which could return early and leave the handler registered for
    // later tests.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), (dir / "UserGuide.Pdf").string());
    EXPECT_TRUE(prompt->records.empty());
}

#include "WindowsServicesTest.moc"
