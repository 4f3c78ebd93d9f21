#pragma once
// Kill rounds against the job's commit point and concurrent list changes, shared by the
// tests and the stress program: a child (tests/tools/h16_jobwriter) saves or sorts job 1
// of folder 1 in a loop and is killed with SIGKILL at a random moment; whoever locks the
// job next must find it whole (byte for byte one of the two versions the child writes)
// and no temporary file of it left.
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/SortingEngine.h"
#include "materials/JobInMemory.h"

#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

extern char **environ;

namespace twk::killrounds {

inline constexpr int kFolder = 1;
inline constexpr int kJob = 1;

// Version 0: 60 lines of types 1..12; version 1: 35 lines of types 5..20 with other marks,
// so a mix of the two never equals either.
inline void LoadJobVersion(TOpenJob &job, int version) {
    job = TOpenJob();
    const int count = version == 0 ? 60 : 35;
    for (int k = 1; k <= count; ++k) {
        const int type = version == 0 ? 1 + (k * 7) % 12 : 5 + (k * 5) % 16;
        TMaterialItem item;
        item.MaterialType = type;
        item.PieceMark = (version == 0 ? "A" : "B") + std::to_string(k);
        item.Quantity = 1 + (k * 13) % 40;
        item.Desc1 = (type == 10 || type == 11 || type == 14 || type >= 20) ? 8 : 1200 - k;
        item.Desc2 = type <= 19 ? 20 + k % 5 : 0;
        item.Desc3 = (type == 12 || type == 14 || type == 15 || type == 16) ? 4 : 0;
        item.ItemLength = 2400 + (k * 37) % 500;
        item.GradePrefix = 'A';
        item.Grade = 36;
        item.Sequence = "S" + std::to_string(k % 3);
        item.Remarks = "R" + std::to_string(k % 4);
        job.JobMaterialList[k] = item;
    }
    job.JobItemCount = count;
    job.SetDimensionSystem('E');
}

inline TFolderAndJobCombo Combo(int job) {
    TFolderAndJobCombo combo;
    combo.Folder.Index = kFolder;
    combo.Job.Index = job;
    return combo;
}

// The job's own data: the types-present file, the type-sequence file and the 24 item
// files, each absent or its bytes.
inline std::vector<std::optional<std::string>> JobDataFiles(const std::string &root, int job) {
    std::vector<std::string> names{TypesFileName(root, kFolder, job), UnsortFileName(root, kFolder, job)};
    for (int t = 1; t <= MaterialTypeCount; ++t)
        names.push_back(MaterialTypeFileName(t, root, kFolder, job));
    std::vector<std::optional<std::string>> files;
    for (const std::string &name : names) {
        if (!FileExists(name)) {
            files.emplace_back();
            continue;
        }
        std::string bytes(static_cast<std::size_t>(FileSizeByName(name)), '\0');
        TRecordFile file(name);
        SafeResetTypedFile(file, 1, kOpenReadShared);
        if (!bytes.empty())
            SafeBlockRead(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        SafeCloseUntypedFile(file);
        files.emplace_back(std::move(bytes));
    }
    return files;
}

// Temporary files and journals of any job left in the folder's data directory.
inline int Leftovers(const std::string &root) {
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(DataFolderPath(root, kFolder))) {
        const std::string name = entry.path().filename().string();
        const bool temporary = name.size() > 4 && name[0] == '.' && name.ends_with(".tmp");
        if (temporary || name.ends_with(".Jnl"))
            ++count;
    }
    return count;
}

// A data tree with folder 1, its job list, job 1 holding version 0, and the reference
// versions: job 2 holds version 0, job 3 version 1, job 4 version 0 physically sorted by
// size.
inline void PrepareTree(const std::string &root) {
    std::filesystem::create_directories(DataFolderPath(root, kFolder));
    CreateDirectoryFile(root, kFolder);
    TOpenJob job;
    LoadJobVersion(job, 0);
    WriteJob(root, Combo(kJob), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    WriteJob(root, Combo(2), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    WriteJob(root, Combo(4), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    LoadJobVersion(job, 1);
    WriteJob(root, Combo(3), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    TSortingCallbacks none;
    SortJobMaterial(root, kFolder, 4, TSortingMethod::PhysicallyBySize, true, false, none, NoEventPump());
}

// Starts the tool with these arguments, stdout to a pipe; answers its pid and the pipe.
inline pid_t StartTool(const std::string &tool, std::vector<std::string> args, int &output) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    args.insert(args.begin(), tool);
    std::vector<char *> argv;
    for (auto &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output = out[0];
    return rc == 0 ? pid : -1;
}

struct TKillCounts {
    int Rounds = 0;
    int Neither = 0;   // the job read back as neither version
    int Leftovers = 0; // temporaries and journals left once the job was locked again
    int Failures = 0;  // rounds that could not run (the tool did not start, the lock failed)
};

// mode "save" (versions 0 and 1 in turn) or "sort" (version 0 saved, then sorted
// physically by size). Each round kills the child between 0 and maxDelayMs after it began
// its loop.
inline TKillCounts RunKillRounds(const std::string &tool, const std::string &root, const std::string &mode,
                                 int rounds, int maxDelayMs, unsigned seed) {
    TKillCounts counts;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, maxDelayMs * 1000);
    const auto first = JobDataFiles(root, 2);
    const auto second = JobDataFiles(root, mode == "save" ? 3 : 4);
    for (int round = 0; round < rounds; ++round) {
        ++counts.Rounds;
        int output = -1;
        const pid_t pid = StartTool(tool, {mode, root}, output);
        if (pid < 0) {
            ++counts.Failures;
            continue;
        }
        char ready = 0;
        const bool started = read(output, &ready, 1) == 1;
        close(output);
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        TJobLockFile lock;
        if (!LockJob(root, kFolder, kJob, lock)) {
            ++counts.Failures;
            continue;
        }
        const auto now = JobDataFiles(root, kJob);
        if (now != first && now != second)
            ++counts.Neither;
        counts.Leftovers += Leftovers(root);
        TFolderAndJobCombo slot = Combo(kJob);
        UnlockJob(slot, lock);
    }
    return counts;
}

// Two children each add `count` names to folder 1's job list through keep-open reads;
// answers the number of names missing at the end (-1 when a child failed).
inline int RunNameAdders(const std::string &tool, const std::string &root, int count) {
    int outA = -1;
    int outB = -1;
    const pid_t a = StartTool(tool, {"names", root, "P", std::to_string(count)}, outA);
    const pid_t b = StartTool(tool, {"names", root, "Q", std::to_string(count)}, outB);
    close(outA);
    close(outB);
    int statusA = 0;
    int statusB = 0;
    if (a > 0)
        waitpid(a, &statusA, 0);
    if (b > 0)
        waitpid(b, &statusB, 0);
    if (a <= 0 || b <= 0 || !WIFEXITED(statusA) || WEXITSTATUS(statusA) != 0 || !WIFEXITED(statusB) ||
        WEXITSTATUS(statusB) != 0)
        return -1;
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    if (ReadJobDirectoryFile(file, root, kFolder, jobs, used, free, false) != kFileOpened)
        return -1;
    std::unordered_set<std::string> names;
    for (const TJob &job : jobs)
        names.insert(job.Name);
    int missing = 0;
    for (const char *prefix : {"P", "Q"})
        for (int n = 1; n <= count; ++n)
            missing += names.count(prefix + std::to_string(n)) ? 0 : 1;
    return missing;
}

} // namespace twk::killrounds
