// A second user of the data tree for the job-lock and list-file tests.
//   h8_lockjob lock <dataRoot> <folder> <job>   LockJob, print "locked" (or "failed"), then
//                                              on the line "unlock" UnlockJob and print
//                                              "unlocked"; at the end of input exit holding.
//   h8_lockjob keep <dataRoot>                  read folders.txt with keep-open, print
//                                              "holding", release at the end of input.
#include "core/Files.h"
#include "core/Folders.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

using namespace twk;

int main(int argc, char **argv) {
    SetRetryPauses(0, 0);
    // TWK_LOCK_PAUSES=short,long: the retry pauses in milliseconds (a restarted file server).
    if (const char *pauses = std::getenv("TWK_LOCK_PAUSES")) {
        const char *comma = std::strchr(pauses, ',');
        SetRetryPauses(std::atoi(pauses), std::atoi(comma ? comma + 1 : pauses));
    }
    if (argc == 5 && std::string(argv[1]) == "lock") {
        TFolderAndJobCombo slot;
        slot.Folder.Index = std::atoi(argv[3]);
        slot.Job.Index = std::atoi(argv[4]);
        TJobLockFile lock;
        if (!LockJob(argv[2], slot.Folder.Index, slot.Job.Index, lock, CurrentPrompt())) {
            std::cout << "failed" << std::endl;
            return 1;
        }
        std::cout << "locked" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "unlock") {
                UnlockJob(slot, lock);
                std::cout << "unlocked" << std::endl;
            }
        }
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "keep") {
        TRecordFile file;
        TFolderList folders;
        int used = 0;
        int free = 0;
        const FileOpenStatus status = ReadFolderListFile(file, argv[2], folders, used, free, true);
        std::cout << (status == kFileOpened ? "holding" : "status " + std::to_string(status)) << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        CloseFileQuietly(file);
        return 0;
    }
    std::cerr << "usage: h8_lockjob lock <dataRoot> <folder> <job> | keep <dataRoot>" << std::endl;
    return 2;
}
