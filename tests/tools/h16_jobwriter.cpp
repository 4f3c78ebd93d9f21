// The second user of the kill rounds and the list-change rounds (h16_JobKillRounds.h).
//   h16_jobwriter save <dataRoot>                   lock job 1 of folder 1, print "r", then
//                                                   save versions 0 and 1 in turn for ever
//   h16_jobwriter sort <dataRoot>                   the same, saving version 0 and sorting
//                                                   it physically by size in turn
//   h16_jobwriter names <dataRoot> <prefix> <count> add prefix1..prefixN to folder 1's job
//                                                   list, each by a keep-open read and write
#include "h16_JobKillRounds.h"
#include "platform/RetrySettings.h"

#include <cstdlib>
#include <iostream>
#include <string>

using namespace twk;
using namespace twk::killrounds;

namespace {

bool AddName(const std::string &root, const std::string &name) {
    for (;;) {
        TRecordFile file;
        TJobList jobs;
        int used = 0;
        int free = 0;
        const FileOpenStatus read = ReadJobDirectoryFile(file, root, kFolder, jobs, used, free, true);
        if (read == kFileHeldByAnotherUser)
            continue; // the other writer holds it: ask again, as a user would
        if (read != kFileOpened)
            return false;
        int slot = 1;
        while (slot <= MaxJobsPerFolder && !jobs[slot].Name.empty())
            ++slot;
        if (slot > MaxJobsPerFolder)
            return false;
        jobs[slot].Name = name;
        return WriteJobDirectoryFile(file, jobs, root, kFolder, true, true) == kFileOpened;
    }
}

} // namespace

int main(int argc, char **argv) {
    SetRetryPauses(0, 0);
    const std::string mode = argc >= 3 ? argv[1] : "";
    try {
        if (argc == 3 && (mode == "save" || mode == "sort")) {
            const std::string root = argv[2];
            TJobLockFile lock;
            if (!LockJob(root, kFolder, kJob, lock))
                return 1;
            std::cout << "r" << std::flush;
            TSortingCallbacks none;
            TOpenJob job;
            for (int round = 0;; ++round) {
                LoadJobVersion(job, mode == "save" ? round % 2 : 0);
                WriteJob(root, Combo(kJob), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
                if (mode == "sort")
                    SortJobMaterial(root, kFolder, kJob, TSortingMethod::PhysicallyBySize, true, false, none,
                                    NoEventPump());
            }
        }
        if (argc == 5 && mode == "names") {
            const int count = std::atoi(argv[4]);
            for (int n = 1; n <= count; ++n)
                if (!AddName(argv[2], argv[3] + std::to_string(n)))
                    return 1;
            return 0;
        }
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    std::cerr << "usage: h16_jobwriter save|sort <dataRoot> | names <dataRoot> <prefix> <count>" << std::endl;
    return 2;
}
