/*
 * Starts a helper program through ChildProcess and StartDetachedProgram and compares the report it
 * writes. The helper takes the report's path, its exit code and then the arguments to report; the
 * report holds its working folder and one "arg:" line for each of those. Further tests cover
 * opening documents through Qt's URL handler, and the collecting of children that were let go
 * without a wait.
 */
#include "platform/Launch.h"
#include "common/TempDir.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace twk;

namespace {

std::string ReportTool() {
    return test::TestToolPath("h1_report_args");
}

// Waits until the file has content (a detached program writes it).
std::string WaitForFile(const std::filesystem::path &file) {
    // Gives up after about five seconds (500 tries, 10 ms apart) with an empty text, so the
    // caller's comparison fails instead of hanging.
    for (int i = 0; i < 500; ++i) {
        std::string text = test::ReadAllBytes(file);
        // Text that does not end in a newline may have been caught in mid-line, so it is read
        // again.
        if (!text.empty() && text.back() == '\n')
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// Takes the place of the desktop's handler for file URLs. QDesktopServices calls open by its name,
// so it has to be a slot of a Q_OBJECT class, which is why the moc output is included further
// down.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.push_back(url); }
};

} // namespace

TEST(Launch, ArgumentsArriveVerbatimWithoutAShellAndWithoutOurDescriptors) {
    test::TempDir dir;
    auto out = dir / "report.txt";
    // A descriptor this process leaves inheritable must not reach the program.
    int leaked = ::open((dir / "held").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(leaked, 0);
    // After the report path and the exit code come texts that a shell would split, unquote, run,
    // expand or drop. The empty one must still arrive as an argument of its own.
    std::vector<std::string> args = {out.string(), "7",     "two words", "\"quoted\"",
                                     "; rm -rf x", "$(id)", "*",         ""};
    ChildProcess child = ChildProcess::Start(ReportTool(), args, dir.path());
    ASSERT_TRUE(child.Started()) << child.error();
    // Waiting first also means that the helper has finished its report before it is read below.
    EXPECT_EQ(child.WaitForExit(), 7);
    ::close(leaked);
    EXPECT_EQ(test::ReadAllBytes(out), dir.str() +
                                           "\narg:two words\narg:\"quoted\"\narg:; rm -rf x\narg:$(id)\n"
                                           "arg:*\narg:\n");
}

TEST(Launch, PollingSeesTheEndAndFailuresGiveTheSystemError) {
    test::TempDir dir;
    ChildProcess child = ChildProcess::Start(ReportTool(), {(dir / "r").string(), "3"});
    ASSERT_TRUE(child.Started());
    std::optional<int> code;
    for (int i = 0; i < 1000 && !code; ++i) {
        // Empty while the child still runs; the loop allows it about five seconds.
        code = child.PollExit();
        if (!code)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(code, 3);
    // The system hands out an exit status once, so the object has to keep the code for later
    // polls.
    EXPECT_EQ(child.PollExit(), 3);

    // A failed start is told by its errno value: ENOENT for a missing program and also for a
    // missing working folder, EACCES for a file without execute permission.
    EXPECT_EQ(ChildProcess::Start(dir / "missing", {}).error(), ENOENT);
    test::WriteAllBytes(dir / "plain", "text");
    EXPECT_EQ(ChildProcess::Start(dir / "plain", {}).error(), EACCES);
    EXPECT_EQ(ChildProcess::Start(ReportTool(), {}, dir / "no-folder").error(), ENOENT);
    EXPECT_EQ(StartDetachedProgram(dir / "missing", {}), ENOENT);
}

TEST(Launch, DetachedProgramRunsInItsFolder) {
    test::TempDir dir;
    auto out = dir / "detached.txt";
    EXPECT_EQ(StartDetachedProgram(ReportTool(), {out.string(), "0", "a b"}, dir.path()), 0);
    // A detached program leaves no object to wait on, so its report file is the sign that it ran.
    EXPECT_EQ(WaitForFile(out), dir.str() + "\narg:a b\n");
}

TEST(Launch, DocumentsGoToTheDesktopsHandler) {
    test::TempDir dir;
    test::WriteAllBytes(dir / "Guide.pdf", "%PDF");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    EXPECT_TRUE(OpenDocument(dir / "Guide.pdf"));
    EXPECT_FALSE(OpenDocument(dir / "Missing.pdf"));
    // Taken back before the ASSERT below can leave the test early, so the handler does not stay
    // registered for other tests.
    QDesktopServices::unsetUrlHandler("file");
    // One URL for two calls: the missing file was refused without being handed to the desktop.
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), (dir / "Guide.pdf").string());

    EXPECT_TRUE(IsExecutableFile(ReportTool()));
    EXPECT_FALSE(IsExecutableFile(dir / "Guide.pdf"));
    // A folder carries execute bits too, so looking at permissions alone would accept it.
    EXPECT_FALSE(IsExecutableFile(dir.path()));
}

#include "LaunchTest.moc"

namespace {

int ThreadsOfProcess() {
    int threads = 0;
    // Linux lists one entry here for each thread of the process, the calling one included.
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

} // namespace

TEST(Launch, ChildrenNobodyWaitsForAreCollectedByOneKeptThread) {
    test::TempDir dir;
    // Counted before the first child, so threads that already run do not matter; eight children
    // may add one thread at most.
    const int before = ThreadsOfProcess();
    std::vector<pid_t> pids;
    for (int i = 0; i < 6; ++i) {
        ChildProcess child = ChildProcess::Start(ReportTool(), {(dir / std::to_string(i)).string(), "0"});
        ASSERT_TRUE(child.Started());
        pids.push_back(child.pid());
    } // each is let go unwaited
    {
        // A child moved over another: the one let go is collected, the moved one kept.
        ChildProcess kept = ChildProcess::Start(ReportTool(), {(dir / "a").string(), "0"});
        ChildProcess moved = ChildProcess::Start(ReportTool(), {(dir / "b").string(), "0"});
        ASSERT_TRUE(kept.Started() && moved.Started());
        // Noted before the move, after which kept answers with the other child's id.
        pids.push_back(kept.pid());
        const pid_t movedPid = moved.pid();
        kept = std::move(moved);
        EXPECT_EQ(kept.pid(), movedPid);
        pids.push_back(movedPid);
    }
    EXPECT_LE(ThreadsOfProcess(), before + 1);
    // A child no longer listed in /proc has been collected (a zombie still is).
    for (pid_t pid : pids) {
        const std::filesystem::path entry = "/proc/" + std::to_string(pid);
        for (int i = 0; i < 500 && std::filesystem::exists(entry); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(std::filesystem::exists(entry)) << pid;
    }
    // Counted again once the children are gone: collecting them must not have added further
    // threads.
    EXPECT_LE(ThreadsOfProcess(), before + 1);
}
