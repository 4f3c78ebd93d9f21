// Workstation A of the file-server restart test: holds a job open as the program does and
// saves it when told, printing whether the save went through.
//   hn1_heldsave <dataRoot> <folder> <job> [seconds]
// Locks the job (LockJob) and prints "locked", or "lock failed" and exits 1. Then each
// line "save" on the input saves the job (two alternating versions of 60 and 35 lines) and
// prints "saved", or "refused: " and the message's first line; "holds" prints "holds" or
// "lost" as the lock check answers; "quit" or the end of the input ends, releasing the job.
// With seconds, one save runs after that pause, before any input is read.
// TWK_STRESS_PAUSES=short,long sets the retry pauses in milliseconds (default none).
#include "h16_JobKillRounds.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

using namespace twk;
using namespace twk::killrounds;

namespace {

std::string FirstLine(const std::string &text) {
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

void Save(const std::string &root, const TFolderAndJobCombo &combo, int &version) {
    TOpenJob job;
    LoadJobVersion(job, version);
    try {
        WriteJob(root, combo, job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
        version = 1 - version;
        std::cout << "saved" << std::endl;
    } catch (const std::exception &e) {
        std::cout << "refused: " << FirstLine(e.what()) << std::endl;
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: hn1_heldsave <dataRoot> <folder> <job> [seconds]" << std::endl;
        return 2;
    }
    UseTestRetryPauses();
    const std::string root = argv[1];
    TFolderAndJobCombo combo;
    combo.Folder.Index = std::atoi(argv[2]);
    combo.Job.Index = std::atoi(argv[3]);
    TJobLockFile lock;
    try {
        if (!LockJob(root, combo.Folder.Index, combo.Job.Index, lock, CurrentPrompt())) {
            std::cout << "lock failed" << std::endl;
            return 1;
        }
    } catch (const std::exception &e) {
        std::cout << "lock failed: " << FirstLine(e.what()) << std::endl;
        return 1;
    }
    std::cout << "locked" << std::endl;
    int version = 0;
    if (argc == 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(std::atof(argv[4]) * 1000)));
        Save(root, combo, version);
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "save")
            Save(root, combo, version);
        else if (line == "holds")
            std::cout << (lock.HoldsNamedFile() ? "holds" : "lost") << std::endl;
        else if (line == "quit")
            break;
    }
    UnlockJob(combo, lock);
    return 0;
}
