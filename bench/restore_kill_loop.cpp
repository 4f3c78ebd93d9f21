// Kill rounds against the folder restore, outside CTest: each round a child process
// restores the version of folder 1 that it does not hold (two archives, A and B, of
// different jobs) and is killed with SIGKILL at a random moment of the restore; then the
// folder's job directory is read (which finishes what the dead restore left) and the
// folder compared with the two versions. Odd rounds run on a swap that "cannot exchange",
// so the two-rename fallback is killed too. Prints the counts of folders read back as
// neither version and of staging trees left after reopening; both must be 0.
//   bench_restore_kill_loop [rounds]   (default 200)
#include "ScratchFolder.h"
#include "core/Backup1.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Restore1.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace twk;

namespace {

namespace fs = std::filesystem;

using TFolderBytes = std::map<std::string, std::string>;

TFolderBytes FolderBytes(const std::string &folder) {
    TFolderBytes files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(it->path(), folder).string()] = bytes.str();
        }
    return files;
}

// Folder 1 with jobCount jobs whose files carry the tag; answers its bytes.
TFolderBytes WriteVersion(const std::string &root, const std::string &tag, int jobCount) {
    const std::string data = DataFolderPath(root, 1);
    fs::remove_all(data);
    CreateJobFolder(root, 1, CurrentPrompt());
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    ReadJobDirectoryFile(file, root, 1, jobs, used, free, true);
    for (int j = 1; j <= jobCount; ++j) {
        jobs[j].Name = tag + " job " + std::to_string(j);
        for (const char *kind : {"Ww", "Types", "Unsort"}) {
            std::string bytes;
            for (int k = 0; k < 400; ++k)
                bytes += tag + std::to_string(j * 1000 + k) + kind;
            std::ofstream(data + "/" + kind + JobNumberSuffix(j), std::ios::binary) << bytes;
        }
    }
    WriteJobDirectoryFile(file, jobs, root, 1, true, true);
    return FolderBytes(data);
}

class NoExchange : public TFolderSwapOperations {
public:
    bool Exchange(const std::string &, const std::string &) override { return false; }
};

bool Restore(const std::string &root, const std::string &archive, TFolderSwapOperations *swap = nullptr) {
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt->answers = {PromptAnswer::Ok};
    InstallPrompt(std::move(prompt));
    const TRestoreRequest request{root, 1, "Kill", archive, 161, 161, swap};
    return RestoreFolderFromArchive(request, CurrentPrompt());
}

bool BackUp(const std::string &root, const std::string &name) {
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt->answers = {PromptAnswer::Yes};
    InstallPrompt(std::move(prompt));
    return BackUpFolderToFile(root + "/Backups", name, DataFolderPath(root, 1), "Kill", CurrentPrompt());
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    SetRetryPauses(0, 0);
    bench::ScratchFolder scratch;
    const std::string root = scratch.path;
    fs::create_directories(root + "/Data");
    fs::create_directories(root + "/Backups");
    const TFolderBytes versionA = WriteVersion(root, "A", 60);
    const TFolderBytes versionB = WriteVersion(root, "B", 45);
    const std::string archiveB = root + "/Backups/B.BRK";
    const std::string archiveA = root + "/Backups/A.BRK";
    if (!BackUp(root, "B.BRK"))
        return 2;
    WriteVersion(root, "A", 60);
    if (!BackUp(root, "A.BRK"))
        return 2;

    // The length of a whole restore sets the range of the kill moments.
    const auto start = std::chrono::steady_clock::now();
    if (!Restore(root, archiveB) || !Restore(root, archiveA))
        return 2;
    const double restoreUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / 2;

    std::mt19937 random(2026);
    std::uniform_real_distribution<double> moment(0.0, restoreUs * 1.1);
    bool holdsA = true;
    int neither = 0;
    int leftovers = 0;
    int finished = 0;
    int fallbackRounds = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool fallback = round % 2 == 1;
        fallbackRounds += fallback ? 1 : 0;
        const std::string archive = holdsA ? archiveB : archiveA;
        const pid_t child = ::fork();
        if (child < 0)
            return 2;
        if (child == 0) {
            NoExchange noExchange;
            Restore(root, archive, fallback ? &noExchange : nullptr);
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(moment(random))));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status))
            ++finished;

        // The next open.
        TRecordFile file;
        TJobList jobs;
        int used = 0;
        int free = 0;
        ReadJobDirectoryFile(file, root, 1, jobs, used, free, false);
        const TFolderBytes now = FolderBytes(DataFolderPath(root, 1));
        if (now == versionA) {
            holdsA = true;
        } else if (now == versionB) {
            holdsA = false;
        } else {
            ++neither;
            WriteVersion(root, "A", 60);
            holdsA = true;
        }
        // The restore's lock file is kept for good, as a job's is.
        for (const auto &entry : fs::directory_iterator(root + "/Data"))
            if (entry.path().filename() != "Data_0001" && entry.path().extension() != ".Lck")
                ++leftovers;
    }
    std::printf("restore: %d kill rounds (%d on the two-rename fallback), %d restores finished before the kill, "
                "%d folders read back as neither version, %d staging trees left after reopening; a "
                "whole restore took %.1f ms\n",
                rounds, fallbackRounds, finished, neither, leftovers, restoreUs / 1000.0);
    return neither == 0 && leftovers == 0 ? 0 : 1;
}
