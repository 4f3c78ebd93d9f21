#pragma once
// A second process that holds a file (tests/tools/h3_holder.cpp) for the tests.
#include "common/SecondWorkstation.h"
#include "common/TempDir.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace twk::test {

class HolderProcess {
public:
    // access "r" / "w" / "rw"; sharing (what others may do) "rw" / "none" / "r" / "w".
    HolderProcess(const std::string &file, const std::string &access, const std::string &sharing) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string tool = TestToolPath("h3_holder");
        std::vector<std::string> args =
            OnSecondWorkstationCommand(tool, {OnSecondWorkstation(file), access, sharing});
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        if (rc != 0)
            throw std::runtime_error("cannot start h3_holder");
        status_ = ReadLine();
    }
    ~HolderProcess() { Release(); }
    HolderProcess(const HolderProcess &) = delete;
    HolderProcess &operator=(const HolderProcess &) = delete;

    // "held", "busy" or "failed <errno>".
    const std::string &Status() const { return status_; }

    // Ends the holder (it closes the file) and waits for it.
    void Release() {
        if (toChild_ >= 0) {
            close(toChild_);
            toChild_ = -1;
        }
        Reap();
    }
    // Ends the holder without letting it close anything.
    void Kill() {
        if (pid_ > 0)
            kill(pid_, SecondWorkstationKillSignal());
        Release();
    }

private:
    std::string ReadLine() {
        std::string line;
        for (;;) {
            pollfd p{fromChild_, POLLIN, 0};
            // A holder on another workstation starts there through its network share: on a
            // loaded machine that has taken over ten seconds. A holder that answers never
            // waits this long.
            if (poll(&p, 1, 60000) <= 0)
                throw std::runtime_error("h3_holder did not answer");
            char c;
            ssize_t n = read(fromChild_, &c, 1);
            if (n <= 0 || c == '\n')
                return line;
            line += c;
        }
    }
    void Reap() {
        if (fromChild_ >= 0) {
            close(fromChild_);
            fromChild_ = -1;
        }
        if (pid_ > 0) {
            int status;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string status_;
};

} // namespace twk::test
