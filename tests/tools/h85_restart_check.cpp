// A file server restarted while a workstation holds a job: workstation A (this process)
// locks job 1 and leaves it open; the restart command stops the server and starts it again;
// workstation B (h8_lockjob, started as the tests start their second process) then tries to
// lock the job, and A saves. A save that lands while B holds the job was written through a
// lost lock.
//   h85_restart_check <dataRoot> <restart command...>
// Prints one line; exits 0 when no save went through a lost lock.
#include "../common/SecondWorkstation.h"
#include "h16_JobKillRounds.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace twk;
using namespace twk::killrounds;

namespace {

int RunCommand(std::vector<std::string> args) {
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::cerr << "usage: h85_restart_check <dataRoot> <restart command...>" << std::endl;
        return 2;
    }
    UseTestRetryPauses();
    std::string root = argv[1];
    std::filesystem::create_directories(root);
    root = std::filesystem::path(root) / ("restart-" + std::to_string(::getpid()));
    PrepareTree(root);
    TJobLockFile lock;
    if (!LockJob(root, kFolder, kJob, lock, CurrentPrompt())) {
        std::cout << "restart: A could not lock the job" << std::endl;
        return 2;
    }
    const int restarted = RunCommand(std::vector<std::string>(argv + 2, argv + argc));

    // B: locks once the server is back, with the pauses a user would see, and keeps the job
    // until its input ends.
    ::setenv("TWK_LOCK_PAUSES", "250,500", 1);
    const std::string tool = (std::filesystem::path(argv[0]).parent_path() / "h8_lockjob").string();
    auto args = test::OnSecondWorkstationCommand(tool, {"lock", test::OnSecondWorkstation(root), "1", "1"});
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> argvB;
    for (auto &a : args)
        argvB.push_back(a.data());
    argvB.push_back(nullptr);
    pid_t b = -1;
    posix_spawn(&b, argvB[0], &actions, nullptr, argvB.data(), environ);
    close(in[0]);
    close(out[1]);
    std::string answer;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        answer += c;
    const bool bLocked = answer == "locked";

    // A saves the other version.
    TOpenJob job;
    LoadJobVersion(job, 1);
    std::string saveError;
    try {
        WriteJob(root, Combo(kJob), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    } catch (const std::exception &e) {
        saveError = e.what();
    }
    const bool landed = JobDataFiles(root, kJob) == JobDataFiles(root, 3);
    close(in[1]);
    close(out[0]);
    int status = 0;
    if (b > 0)
        waitpid(b, &status, 0);
    const int through = bLocked && landed ? 1 : 0;
    std::cout << "restart: server back " << (restarted == 0 ? "yes" : "NO") << ", B locked the job "
              << (bLocked ? "yes" : "no (" + answer + ")") << ", A's save "
              << (landed ? "written" : "refused" + (saveError.empty() ? "" : ": " + saveError))
              << "; saves written through a lost lock: " << through << std::endl;
    TFolderAndJobCombo slot = Combo(kJob);
    UnlockJob(slot, lock);
    std::error_code ignored; // an NFS client's renamed-away open file may still be there
    std::filesystem::remove_all(root, ignored);
    return through == 0 && restarted == 0 ? 0 : 1;
}
