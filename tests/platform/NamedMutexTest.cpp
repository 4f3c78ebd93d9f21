/*
 * Tests a mutex that is a file named after it in a given folder, held by one owner at a time
 * across objects and processes. Create answers at once whether it got the name, and the name is
 * free again after Release or when the holding process ends. The tests across processes run a
 * helper tool that prints its result and keeps its hold until its input is closed or it is killed.
 */
#include "platform/NamedMutex.h"
#include "common/TempDir.h"
#include "platform/ScopedEnv.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace twk;

namespace {

// Starts the holder tool; answers what it printed first ("held" or "busy").
std::string StartHolder(QProcess &tool, const test::TempDir &dir, const std::string &name,
                        bool tryOnly = false) {
    QStringList args{QString::fromStdString(dir.str()), QString::fromStdString(name)};
    if (tryOnly)
        args << "try";
    tool.start(QString::fromStdString(test::TestToolPath("twk_hold_mutex")), args);
    // Both waits end after ten seconds, and "no answer" matches neither result that the tests
    // expect.
    if (!tool.waitForStarted(10000) || !tool.waitForReadyRead(10000))
        return "no answer";
    return tool.readLine().trimmed().toStdString();
}

} // namespace

TEST(NamedMutex, SecondCreateFailsWhileHeldInThisProcess) {
    test::TempDir dir;
    NamedMutex first, second;
    ASSERT_TRUE(first.Create("TarnwickRunning", dir.path()));
    EXPECT_FALSE(second.Create("TarnwickRunning", dir.path()));
    EXPECT_TRUE(NamedMutex().Create("OtherName", dir.path()));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "TarnwickRunning").c_str(), &info), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    first.Release();
    EXPECT_TRUE(second.Create("TarnwickRunning", dir.path()));
    // A move carries the hold along without freeing the name, so the fresh Create at the end is
    // still refused.
    NamedMutex moved = std::move(second);
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(second.Held());
    EXPECT_FALSE(NamedMutex().Create("TarnwickRunning", dir.path()));
}

TEST(NamedMutex, HeldByAnotherProcessUntilItEndsOrDies) {
    test::TempDir dir;
    QProcess holder;
    ASSERT_EQ(StartHolder(holder, dir, "TWK-1"), "held");
    NamedMutex mine;
    EXPECT_FALSE(mine.Create("TWK-1", dir.path()));
    holder.closeWriteChannel(); // the holder ends normally
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(mine.Create("TWK-1", dir.path()));

    // Our hold is seen by another process; a killed holder leaves the name free.
    QProcess probe;
    EXPECT_EQ(StartHolder(probe, dir, "TWK-1", true), "busy");
    probe.waitForFinished(10000);
    mine.Release();
    QProcess killed;
    ASSERT_EQ(StartHolder(killed, dir, "TWK-1"), "held");
    // A killed process cannot tidy up, so a file it leaves behind must not count as a hold.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    EXPECT_TRUE(mine.Create("TWK-1", dir.path()));
}

TEST(NamedMutex, NamesStayInsideTheFolder) {
    EXPECT_EQ(NamedMutex::FileNameFor("Tarnwick Mutex 1"), "Tarnwick Mutex 1");
    // A leading dot, a slash, a percent sign and a control character each become % and two hex
    // digits. Later dots stay, so ".." gives "%2E.", which no longer means the parent folder.
    EXPECT_EQ(NamedMutex::FileNameFor("../etc/passwd"), "%2E.%2Fetc%2Fpasswd");
    EXPECT_EQ(NamedMutex::FileNameFor(".."), "%2E.");
    // The percent sign is encoded too, which keeps a name that already contains "%2F" apart from
    // one with a slash.
    EXPECT_EQ(NamedMutex::FileNameFor("a%b\n"), "a%25b%0A");
    test::TempDir dir;
    std::filesystem::create_directory(dir / "inner");
    NamedMutex mutex;
    // Taken literally, this name would put the file beside inner instead of in it.
    ASSERT_TRUE(mutex.Create("../escape", dir.path() / "inner"));
    EXPECT_TRUE(std::filesystem::exists(dir / "inner" / "%2E.%2Fescape"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape"));
    EXPECT_FALSE(NamedMutex().Create("", dir.path()));
    // Common Linux file systems allow 255 bytes in a file name; a longer one makes Create fail.
    EXPECT_FALSE(NamedMutex().Create(std::string(300, 'x'), dir.path()));
}

TEST(NamedMutex, DefaultFolderIsTheUsersPrivateRuntimeFolder) {
    test::TempDir dir;
    // Points the runtime folder at the temporary one and puts the old value back when the test
    // ends.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.str());
    auto folder = NamedMutex::DefaultFolder();
    EXPECT_EQ(folder, dir.path());
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
    // The mask 077 covers the rights of group and others, and none of them may be set.
    EXPECT_EQ(info.st_mode & 077, 0u);
    NamedMutex mutex;
    // Without a folder argument Create uses the default one, so the file turns up in dir.
    EXPECT_TRUE(mutex.Create("Default"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Default"));
}
