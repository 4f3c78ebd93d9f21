/*
 * Starts programs with posix_spawn and sees to it that ended children are collected. A
 * ChildProcess waits for its own child; a child it lets go of while running, or one started
 * detached, passes to a single shared background thread. Spawn does the starting for both ways and
 * reports failures as an errno. A child must have only one collector at a time, because its pid
 * may be reused once it is collected.
 */
#include "platform/Launch.h"
#include "platform/WorkerThread.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace twk {
namespace {

// A wait status is not the exit code itself: an exit with 3 gives 3, an end by SIGKILL (9) gives
// 128 + 9 = 137.
int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Collects the children that nobody waits for, so they do not linger as zombies: one kept
// thread for all of them, started with the first and joined when the process ends (children
// still running then are left to the system). It sleeps until a child ends, through a
// descriptor per child, or looks now and then where none can be had.
class TChildReaper {
public:
    ~TChildReaper() {
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex and followed by a wake-up, so the watcher either sees the flag
            // before it sleeps or finds the eventfd readable. Without the wake-up it could sleep
            // in poll without limit.
            stopping_ = true;
            Wake();
        }
        if (watching_) {
            try {
                watcher_.Finish();
            } catch (...) {
                // The process is ending: what is left of the children is the system's.
            }
        }
        // The descriptors are closed only after the watcher has been finished, since its poll uses
        // them.
        if (wake_ >= 0)
            ::close(wake_);
        for (const TChild &child : children_)
            if (child.Descriptor >= 0)
                ::close(child.Descriptor);
    }

    void Collect(pid_t pid) {
        // A pidfd becomes readable when its process ends, which lets poll wait for it. On failure
        // the child is kept with -1 and checked by timer.
        const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        bool watched = false;
        {
            const std::lock_guard lock(mutex_);
            children_.push_back({pid, descriptor < 0 ? -1 : descriptor});
            // The thread starts with the first child; when that fails, the next call tries again
            // with the same eventfd.
            if (!watching_ && !stopping_) {
                if (wake_ < 0)
                    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
                try {
                    watcher_.Start([this] { Watch(); });
                    watching_ = true;
                } catch (const std::system_error &) {
                    // No thread to be had: the children are collected at the next call.
                }
            }
            watched = watching_;
            // Makes a sleeping watcher rebuild its poll list, which does not hold the new child
            // yet.
            Wake();
        }
        // Stands outside the block above because CollectEnded locks mutex_ itself, and a
        // std::mutex must not be locked twice by one thread.
        if (!watched)
            CollectEnded();
    }

private:
    struct TChild {
        pid_t Pid = -1;
        int Descriptor = -1; // -1: looked at now and then
    };

    // Called with the mutex held.
    void Wake() {
        if (wake_ >= 0) {
            const std::uint64_t one = 1;
            // The result can be ignored: a write refused because the counter is full means the
            // descriptor is readable already.
            [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        }
    }

    // Reaps the children that have ended; true while some child can only be looked at.
    bool CollectEnded() {
        const std::lock_guard lock(mutex_);
        std::erase_if(children_, [](const TChild &child) {
            int status = 0;
            pid_t r;
            // Asks for each pid by itself, never for any child, so children that a ChildProcess
            // still waits for are left alone. Zero means still running; an error drops the child
            // from the list as an end does.
            while ((r = ::waitpid(child.Pid, &status, WNOHANG)) < 0 && errno == EINTR) {
            }
            if (r == 0)
                return false;
            if (child.Descriptor >= 0)
                ::close(child.Descriptor);
            return true;
        });
        return std::any_of(children_.begin(), children_.end(),
                           [](const TChild &child) { return child.Descriptor < 0; });
    }

    void Watch() {
        std::vector<pollfd> watched;
        for (;;) {
            const bool lookNowAndThen = CollectEnded();
            {
                const std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                // The wake-up descriptor is always entry 0, as the tests below rely on. If it is
                // -1, poll skips it and the timeout takes over.
                watched.assign(1, pollfd{wake_, POLLIN, 0});
                for (const TChild &child : children_)
                    if (child.Descriptor >= 0)
                        watched.push_back({child.Descriptor, POLLIN, 0});
            }
            // Sleeps without limit only when all children and the wake-up have descriptors;
            // otherwise it looks every 250 ms.
            const int timeoutMs = lookNowAndThen || watched[0].fd < 0 ? 250 : -1;
            if (::poll(watched.data(), watched.size(), timeoutMs) > 0 && (watched[0].revents & POLLIN)) {
                // Reading sets the counter back to zero; left unread, it would make each following
                // poll return at once.
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
            }
        }
    }

    std::mutex mutex_;
    std::vector<TChild> children_;
    bool stopping_ = false;
    int wake_ = -1;
    bool watching_ = false;
    TWorkerThread watcher_; // last: stopped and joined before the rest goes
};

void ReapInBackground(pid_t pid) {
    static TChildReaper reaper;
    reaper.Collect(pid);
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
    // argv needs writable characters, so the arguments are copied; file and args must stay
    // unchanged until the spawn call returns.
    std::vector<std::string> args = arguments;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The child changes folder before it loads the program, so a relative program path with a
    // slash is resolved from workingFolder.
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
    // Ignored signals and the signal mask would otherwise carry over into the new program.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = -1;
    int rc = file.find('/') == std::string::npos
                 ? ::posix_spawnp(&pid, file.c_str(), &actions, &attributes, argv.data(), environ)
                 : ::posix_spawn(&pid, file.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself rather than setting errno.
    if (rc != 0) {
        error = rc;
        return -1;
    }
    return pid;
}

} // namespace

ChildProcess::~ChildProcess() {
    // Only a child not yet collected is handed on; with exitCode_ set, the pid may already belong
    // to another process.
    if (pid_ > 0 && !exitCode_)
        ReapInBackground(pid_);
}

ChildProcess::ChildProcess(ChildProcess &&other) noexcept
    : pid_(other.pid_), error_(other.error_), exitCode_(other.exitCode_) {
    // Without this the destructor of other would hand the child to the reaper while this object
    // still waits for it.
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
    // Once known, the code is answered from memory, as a second waitpid would no longer find the
    // child.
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
    // A wait interrupted by a signal is repeated; any other failure stores -1, which ends the
    // loop. A child that never started gives -1 at once.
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
    // Nobody keeps this pid, so the reaper takes it over straight away.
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
    // The regular-file test is needed because access with X_OK also succeeds for folders that may
    // be searched. stat follows links, so a link to a program counts.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace twk
