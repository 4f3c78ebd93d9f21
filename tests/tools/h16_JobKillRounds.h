#pragma once
// Kill rounds against the job's commit point and concurrent list changes, shared by the
// tests and the stress program: a child (tests/tools/h16_jobwriter) saves or sorts job 1
// of folder 1 in a loop and is killed with SIGKILL at a random moment; whoever locks the
// job next must find it whole (byte for byte one of the two versions the child writes)
// and no temporary file of it left.
#include "../common/SecondWorkstation.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/SortingEngine.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

extern char **environ;

namespace twk::killrounds {

// No retry pauses, unless TWK_STRESS_PAUSES=short,long (milliseconds) asks for the pauses
// of a network file system, whose caches keep a replaced name alive for a while.
inline void UseTestRetryPauses() {
    SetRetryPauses(0, 0);
    if (const char *pauses = std::getenv("TWK_STRESS_PAUSES")) {
        const char *comma = std::strchr(pauses, ',');
        SetRetryPauses(std::atoi(pauses), std::atoi(comma ? comma + 1 : pauses));
    }
}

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
        std::string bytes;
        try {
            bytes.assign(static_cast<std::size_t>(FileSizeByName(name)), '\0');
            TRecordFile file(name);
            SafeResetTypedFile(file, 1, kOpenReadShared);
            if (!bytes.empty())
                SafeBlockRead(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            SafeCloseUntypedFile(file);
        } catch (...) {
            // A network client's cache may still name a file the other workstation's last save
            // removed: gone by the time it is opened, it is a file the job does not have.
            if (FileExists(name))
                throw;
            files.emplace_back();
            continue;
        }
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
    SortJobMaterial(root, kFolder, 4, TSortingMethod::PhysicallyBySize, true, false, none, NoEventPump(),
                    CurrentPrompt());
}

// Starts the tool with these arguments, stdout to a pipe, on this workstation or the second;
// answers its pid and the pipe.
inline pid_t StartTool(const std::string &tool, std::vector<std::string> args, int &output,
                       bool second = false) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    args = second ? test::OnSecondWorkstationCommand(tool, std::move(args)) : [&] {
        args.insert(args.begin(), tool);
        return args;
    }();
    std::vector<char *> argv;
    for (auto &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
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
        const pid_t pid = StartTool(tool, {mode, test::OnSecondWorkstation(root)}, output, true);
        if (pid < 0) {
            ++counts.Failures;
            continue;
        }
        char ready = 0;
        const bool started = read(output, &ready, 1) == 1;
        close(output);
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, test::SecondWorkstationKillSignal());
        int status = 0;
        waitpid(pid, &status, 0);

        TJobLockFile lock;
        if (!LockJob(root, kFolder, kJob, lock, CurrentPrompt())) {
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
    const pid_t b =
        StartTool(tool, {"names", test::OnSecondWorkstation(root), "Q", std::to_string(count)}, outB, true);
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

// ---------------------------------------------------------------------------------------
// Two workstations: the same data tree reached through two mounts of a network file system
// (or the same folder twice), one child process on each, one of them killed now and then.

struct TTwoWorkstationCounts {
    int Holds = 0;     // holds of the job
    int Doubles = 0;   // holds while the other workstation held the job too
    int Refused = 0;   // locks that gave up waiting ("Job could not be locked.")
    int Neither = 0;   // the job read back as neither version under the lock
    int Leftovers = 0; // temporaries and journals found under the lock
    int Errors = 0;    // failures shown to a user
    int Kills = 0;
    int Stuck = 0;          // a killed child that did not end within ten seconds
    bool FinalWhole = true; // the job whole, read through the next open after the rounds
    int FinalLeftovers = 0; // and what was left then
};

namespace detail {

struct TChild {
    pid_t Pid = -1;
    int Output = -1;
    bool Second = false; // on the second workstation
};

inline void Tally(const char *bytes, ssize_t n, TTwoWorkstationCounts &counts) {
    for (ssize_t i = 0; i < n; ++i)
        switch (bytes[i]) {
        case 'L':
            ++counts.Holds;
            break;
        case 'D':
            ++counts.Holds;
            ++counts.Doubles;
            break;
        case 'F':
            ++counts.Refused;
            break;
        case 'N':
            ++counts.Neither;
            break;
        case 'T':
            ++counts.Leftovers;
            break;
        case 'E':
            ++counts.Errors;
            break;
        default:
            break;
        }
}

inline void Drain(TChild &child, TTwoWorkstationCounts &counts, bool wait) {
    if (child.Output < 0)
        return;
    char bytes[256];
    for (;;) {
        pollfd p{child.Output, POLLIN, 0};
        if (poll(&p, 1, wait ? 20 : 0) <= 0)
            return;
        const ssize_t n = read(child.Output, bytes, sizeof bytes);
        if (n <= 0) {
            close(child.Output);
            child.Output = -1;
            return;
        }
        Tally(bytes, n, counts);
    }
}

// SIGKILL and reap, reading what the child wrote before it died.
inline void End(TChild &child, TTwoWorkstationCounts &counts) {
    if (child.Pid <= 0)
        return;
    kill(child.Pid, child.Second ? test::SecondWorkstationKillSignal() : SIGKILL);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = waitpid(child.Pid, &status, WNOHANG) == child.Pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended)
        ++counts.Stuck;
    child.Pid = -1;
    Drain(child, counts, false);
    if (child.Output >= 0) {
        close(child.Output);
        child.Output = -1;
    }
}

} // namespace detail

// mode "locks" or "saves" (h16_jobwriter). Runs until the two children together held the
// job `holds` times, killing one of them at `kills` random moments (and starting it again).
inline TTwoWorkstationCounts RunTwoWorkstationHolds(const std::string &tool, const std::string &mode,
                                                    const std::string &rootA, const std::string &rootB,
                                                    const std::string &witness, int holds, int kills,
                                                    unsigned seed) {
    TTwoWorkstationCounts counts;
    std::mt19937 random(seed);
    std::vector<int> killAt;
    std::uniform_int_distribution<int> when(1, std::max(1, holds - 1));
    for (int k = 0; k < kills; ++k)
        killAt.push_back(when(random));
    std::sort(killAt.begin(), killAt.end());
    std::uniform_int_distribution<int> delayUs(0, mode == "saves" ? 60000 : 5000);
    const std::string roots[2] = {rootA, rootB};
    detail::TChild children[2];
    auto start = [&](int side) {
        children[side].Second = side == 1;
        children[side].Pid = StartTool(tool, {mode, roots[side], witness}, children[side].Output, side == 1);
    };
    start(0);
    start(1);
    std::size_t nextKill = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
    while ((counts.Holds < holds || nextKill < killAt.size()) && counts.Stuck == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        for (int side = 0; side < 2; ++side) {
            detail::Drain(children[side], counts, side == 0);
            int status = 0;
            if (children[side].Pid > 0 &&
                waitpid(children[side].Pid, &status, WNOHANG) == children[side].Pid) {
                ++counts.Errors; // it ended on its own
                children[side].Pid = -1;
                detail::Drain(children[side], counts, false);
                start(side);
            }
        }
        if (nextKill < killAt.size() && counts.Holds >= killAt[nextKill]) {
            ++nextKill;
            const int side = static_cast<int>(random() % 2);
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            detail::End(children[side], counts);
            ++counts.Kills;
            start(side);
        }
    }
    detail::End(children[0], counts);
    detail::End(children[1], counts);
    if (mode == "saves" && counts.Stuck == 0) {
        TJobLockFile lock;
        if (LockJob(rootA, kFolder, kJob, lock, CurrentPrompt())) {
            const auto now = JobDataFiles(rootA, kJob);
            counts.FinalWhole = now == JobDataFiles(rootA, 2) || now == JobDataFiles(rootA, 3);
            counts.FinalLeftovers = Leftovers(rootA);
            TFolderAndJobCombo slot = Combo(kJob);
            UnlockJob(slot, lock);
        } else {
            counts.FinalWhole = false;
        }
    }
    return counts;
}

struct TNameCounts {
    int Lost = 0;
    int Doubled = 0;
    int Kills = 0;
    int Failures = 0; // a child that failed on its own, or a list that could not be read
};

// Two children, one per mount, each add `count` names (P1.., Q1..) to folder 1's job list;
// each is killed `kills` times at random moments and started again (it passes over the
// names it added). Then the list is read through the first mount.
inline TNameCounts RunTwoWorkstationNames(const std::string &tool, const std::string &rootA,
                                          const std::string &rootB, int count, int kills, unsigned seed) {
    TNameCounts counts;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> runMs(20, 400);
    const std::string roots[2] = {rootA, rootB};
    const char *prefixes[2] = {"P", "Q"};
    pid_t pids[2] = {-1, -1};
    int killsLeft[2] = {kills, kills};
    auto start = [&](int side) {
        int output = -1;
        pids[side] =
            StartTool(tool, {"names", roots[side], prefixes[side], std::to_string(count)}, output, side == 1);
        close(output);
    };
    start(0);
    start(1);
    auto nextKill = std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs(random));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
    while ((pids[0] > 0 || pids[1] > 0) && std::chrono::steady_clock::now() < deadline) {
        for (int side = 0; side < 2; ++side) {
            int status = 0;
            if (pids[side] > 0 && waitpid(pids[side], &status, WNOHANG) == pids[side]) {
                pids[side] = -1;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    ++counts.Failures;
                    start(side);
                }
            }
        }
        if (std::chrono::steady_clock::now() >= nextKill) {
            nextKill = std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs(random));
            const int side = static_cast<int>(random() % 2);
            if (pids[side] > 0 && killsLeft[side] > 0) {
                --killsLeft[side];
                ++counts.Kills;
                kill(pids[side], side == 1 ? test::SecondWorkstationKillSignal() : SIGKILL);
                int status = 0;
                waitpid(pids[side], &status, 0);
                start(side);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    if (ReadJobDirectoryFile(file, rootA, kFolder, jobs, used, free, false) != kFileOpened) {
        ++counts.Failures;
        return counts;
    }
    std::unordered_map<std::string, int> seen;
    for (const TJob &job : jobs)
        if (!job.Name.empty())
            ++seen[job.Name];
    for (int side = 0; side < 2; ++side)
        for (int n = 1; n <= count; ++n) {
            const auto it = seen.find(prefixes[side] + std::to_string(n));
            if (it == seen.end())
                ++counts.Lost;
            else if (it->second > 1)
                counts.Doubled += it->second - 1;
        }
    return counts;
}

} // namespace twk::killrounds
