#include "platform/Launch.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace twk {
namespace {

int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Collects a child that nobody waits for, so it does not linger as a zombie.
void ReapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

pid_t Spawn(const std::filesystem::path &program, const std::vector<std::string> &arguments,
            const std::filesystem::path &workingFolder, bool ownSession, int &error) {
    error = 0;
    if (program.empty()) {
        error = ENOENT;
        return -1;
    }
    std::string file = program.string();
    std::vector<char *> argv;
    argv.push_back(file.data());
    std::vector<std::string> args = arguments;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // The child starts with default signal handling and an empty mask, whatever this
    // process has set for itself.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (ownSession)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = -1;
    int rc = file.find('/') == std::string::npos
                 ? ::posix_spawnp(&pid, file.c_str(), &actions, &attributes, argv.data(), environ)
                 : ::posix_spawn(&pid, file.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        error = rc;
        return -1;
    }
    return pid;
}

} // namespace

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exitCode_)
        ReapInBackground(pid_);
}

ChildProcess::ChildProcess(ChildProcess &&other) noexcept
    : pid_(other.pid_), error_(other.error_), exitCode_(other.exitCode_) {
    other.pid_ = -1;
}

ChildProcess &ChildProcess::operator=(ChildProcess &&other) noexcept {
    if (this != &other) {
        if (pid_ > 0 && !exitCode_)
            ReapInBackground(pid_);
        pid_ = other.pid_;
        error_ = other.error_;
        exitCode_ = other.exitCode_;
        other.pid_ = -1;
    }
    return *this;
}

ChildProcess ChildProcess::Start(const std::filesystem::path &program,
                                 const std::vector<std::string> &arguments,
                                 const std::filesystem::path &workingFolder) {
    ChildProcess child;
    child.pid_ = Spawn(program, arguments, workingFolder, false, child.error_);
    return child;
}

std::optional<int> ChildProcess::PollExit() {
    if (exitCode_ || pid_ <= 0)
        return exitCode_;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_)
        exitCode_ = ExitCodeOf(status);
    else if (r < 0 && errno == ECHILD)
        exitCode_ = -1; // collected elsewhere: the code is lost
    return exitCode_;
}

int ChildProcess::WaitForExit() {
    while (!exitCode_ && pid_ > 0) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, 0);
        if (r == pid_)
            exitCode_ = ExitCodeOf(status);
        else if (r < 0 && errno != EINTR)
            exitCode_ = -1;
    }
    return exitCode_.value_or(-1);
}

int StartDetachedProgram(const std::filesystem::path &program, const std::vector<std::string> &arguments,
                         const std::filesystem::path &workingFolder) {
    int error = 0;
    pid_t pid = Spawn(program, arguments, workingFolder, true, error);
    if (pid > 0)
        ReapInBackground(pid);
    return error;
}

bool OpenDocument(const std::filesystem::path &document) {
    std::error_code ec;
    if (document.empty() || !std::filesystem::exists(document, ec))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(document.string())));
}

bool IsExecutableFile(const std::filesystem::path &path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace twk
