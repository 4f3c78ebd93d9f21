// Two users of one office group share one data tree: whatever their umasks, each can lock,
// list and save what the other made.
#include "tools/h16_JobKillRounds.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace twk;
using namespace twk::killrounds;

namespace {

// Acts as different users on one data tree by running work in child processes that switch user,
// group and umask. The parent, as root, prepares a setgid root folder owned by the office's group;
// the children lock, list and save jobs in it, one after the other. A child reports by its exit
// code, so its checks throw instead of using test assertions. The parent then looks at the
// permissions left on the folders and files.
constexpr gid_t kOfficeGroup = 61000;
// Plain numbers are enough for setuid and setgid, so these users and groups need no accounts on
// the machine.
constexpr uid_t kFirstUser = 61001;
constexpr uid_t kSecondUser = 61002;

// Runs the work in a child process as the user (in the group alone, the office's unless
// told) with the umask;
// the work's failures are printed there. True when it went through.
bool RunAs(uid_t user, mode_t mask, const std::function<void()> &work, gid_t group = kOfficeGroup) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Stays 1 unless the work returns normally, so a failed change of user counts as a failure
        // and the work is not run as root by mistake.
        int code = 1;
        // The order matters: setuid comes last because the first two calls need the rights it
        // gives up. Emptying the supplementary groups keeps root's own groups from granting
        // access.
        if (::setgroups(0, nullptr) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0) {
            ::umask(mask);
            try {
                work();
                code = 0;
            } catch (const std::exception &e) {
                std::cerr << "user " << user << ": " << e.what() << std::endl;
            }
        }
        // _exit flushes no stream, hence the flush. It also skips destructors, so the child does
        // not remove the temporary directory the parent still uses.
        std::cout.flush();
        ::_exit(code);
    }
    int status = 0;
    // A child killed by a signal fails here too, because WIFEXITED is then false.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A test assertion failing in a child would be recorded in the child's memory and lost; an
// exception reaches RunAs and becomes its exit code.
void Require(bool condition, const std::string &what) {
    if (!condition)
        throw std::runtime_error(what);
}

void LockAndSave(const std::string &root, int job, int version) {
    TJobLockFile lock;
    Require(LockJob(root, kFolder, job, lock, CurrentPrompt()), "lock job " + std::to_string(job));
    TOpenJob open;
    LoadJobVersion(open, version);
    TFolderAndJobCombo combo = Combo(job);
    WriteJob(root, combo, open, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    UnlockJob(combo, lock);
}

// The same file object serves the read and the write, and its open state is passed on, so the list
// is written according to whether the read left it open.
void AddJobName(const std::string &root, int slot, const std::string &name) {
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    FileOpenStatus status = ReadJobDirectoryFile(file, root, kFolder, jobs, used, free, true);
    if (status == kFileNotFound) // the first name of a new folder
        status = kFileOpened;
    Require(status == kFileOpened, "read the job list: status " + std::to_string(status));
    jobs[slot].Name = name;
    Require(WriteJobDirectoryFile(file, jobs, root, kFolder, file.IsOpen(), true) == kFileOpened,
            "write the job list");
}

// Keeps the setgid bit along with the permission bits, and does not follow a symbolic link.
mode_t ModeOf(const std::string &name) {
    struct stat st {};
    EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
    return st.st_mode & 07777;
}

} // namespace

class SharedTree : public ::testing::Test {
protected:
    // Other users may pass through the temporary directory but not list it. The root's mode is set
    // by chmod because the umask would cut the one given to mkdir, and its setgid bit hands the
    // group down to what is created inside.
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as two users needs root";
        ::chmod(dir.str().c_str(), 0711);
        // The root as the setup leaves it: the office's group, setgid, no rights for others.
        ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
        ASSERT_EQ(::chown(root.c_str(), 0, kOfficeGroup), 0);
        ASSERT_EQ(::chmod(root.c_str(), 02770), 0);
    }
    test::TempDir dir;
    const std::string root = dir.str() + "/BRK";
};

TEST_F(SharedTree, AUserOutsideTheOfficeGroupIsToldWhatTheOfficeMustDo) {
    EXPECT_TRUE(RunAs(kFirstUser, 022, [&] {
        ForceDirectoriesVerified(DataFolderPath(root, kFolder));
        test::WriteAllBytes(root + "/Data/notes.txt", "a file among the folders is no folder to check");
        Require(DataTreeSharingAdvice(root).empty(), "advice to a member");
    }));
    const std::string expected =
        "Your user account (61003) may not change the files in the Tarnwick data folder " + root +
        ".\r\n\r\nEvery Tarnwick user must be a member of the group that owns the data folders (61000), and "
        "those folders must let that group read and write.  Ask whoever looks after the office's computers "
        "to "
        "add your account to the group and to run the setup program's file permission step on " +
        root + " again.";
    // User 61003 is in group 61009 alone, so the root itself is closed to it and is the folder
    // named. The advice is passed as the failure text too, to show what was said instead.
    EXPECT_TRUE(RunAs(
        61003, 022, [&] { Require(DataTreeSharingAdvice(root) == expected, DataTreeSharingAdvice(root)); },
        61009));

    // The root and Data open to everyone, one job folder the group's alone: that folder is named.
    ASSERT_EQ(::chmod(root.c_str(), 02777), 0);
    ASSERT_EQ(::chmod((root + "/Data").c_str(), 02777), 0);
    const std::string folder = root + "/Data/Data_0001";
    ASSERT_EQ(::chmod(folder.c_str(), 02770), 0);
    EXPECT_TRUE(RunAs(
        61003, 022,
        [&] {
            const std::string told = DataTreeSharingAdvice(root);
            // rfind from position 0 compares the start of the text, up to the end of the first
            // line.
            Require(
                told.rfind("Your user account (61003) may not change the files in the Tarnwick data folder " +
                               folder + ".\r\n",
                           0) == 0,
                told);
        },
        61009));
}

TEST_F(SharedTree, TwoUsersOfTheOfficeGroupLockListAndSaveWhatTheOtherMade) {

    EXPECT_TRUE(RunAs(kFirstUser, 022, [&] {
        ForceDirectoriesVerified(DataFolderPath(root, kFolder));
        AddJobName(root, 1, "First");
        LockAndSave(root, 1, 0);
    }));
    // Umask 077 strips all group rights from newly created files, so the first user's next turn
    // works only if the saving code grants them itself.
    EXPECT_TRUE(RunAs(kSecondUser, 077, [&] {
        LockAndSave(root, 1, 1);
        AddJobName(root, 2, "Second");
        LockAndSave(root, 2, 0);
    }));
    // The first user now needs to lock and save a job made by the second and rewrite the list that
    // the second wrote last.
    EXPECT_TRUE(RunAs(kFirstUser, 022, [&] {
        LockAndSave(root, 2, 1);
        AddJobName(root, 3, "Third");
    }));

    const std::string folder = DataFolderPath(root, kFolder);
    for (const std::string &made : {root + "/Data", folder})
        EXPECT_EQ(ModeOf(made) & (S_ISGID | S_IRWXG), mode_t(S_ISGID | S_IRWXG)) << made;
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        // Covers the lock files and the job list as well as the job's own files.
        EXPECT_EQ(ModeOf(entry.path().string()) & (S_IRGRP | S_IWGRP), mode_t(S_IRGRP | S_IWGRP))
            << entry.path();
    }
    // Keeps the loop from passing on a folder that is nearly empty.
    EXPECT_GT(files, 20);
}
