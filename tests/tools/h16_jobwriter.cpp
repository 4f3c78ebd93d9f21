// The second user of the kill rounds and the list-change rounds (h16_JobKillRounds.h).
//   h16_jobwriter save <dataRoot>                   lock job 1 of folder 1, print "r", then
//                                                   save versions 0 and 1 in turn for ever
//   h16_jobwriter sort <dataRoot>                   the same, saving version 0 and sorting
//                                                   it physically by size in turn
//   h16_jobwriter names <dataRoot> <prefix> <count> add prefix1..prefixN to folder 1's job
//                                                   list, each by a keep-open read and write;
//                                                   names already listed are passed over
//   h16_jobwriter locks <dataRoot> <witness>        lock and unlock job 1 for ever, printing
//                                                   "L" per hold, "D" when another holder
//                                                   held the witness at the same time, "F"
//                                                   per refused lock
//   h16_jobwriter saves <dataRoot> <witness>        the same, each hold checking the job (one
//                                                   of the two versions: "S", else "N"; "T"
//                                                   per leftover) and saving the other version
// TWK_STRESS_PAUSES=short,long sets the retry pauses in milliseconds (default none).
// The witness is a file on a local disk that each holder locks with flock while it holds
// the job: two workstations of one machine holding the job at once cannot both lock it.
// "tcp:<address>:<port>" names a witness on the network instead (`twk_remote witness`), for
// workstations that are machines of their own.
#include "h16_JobKillRounds.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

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
        if (read != kFileOpened) {
            std::cerr << "names: the job list read as status " << static_cast<int>(read) << std::endl;
            return false;
        }
        int slot = 1;
        while (slot <= MaxJobsPerFolder && !jobs[slot].Name.empty() && jobs[slot].Name != name)
            ++slot;
        if (slot > MaxJobsPerFolder) {
            std::cerr << "names: the job list is full" << std::endl;
            return false;
        }
        if (jobs[slot].Name == name) { // added before this process was killed
            CloseFileQuietly(file);
            return true;
        }
        jobs[slot].Name = name;
        const FileOpenStatus written = WriteJobDirectoryFile(file, jobs, root, kFolder, true, true);
        if (written != kFileOpened)
            std::cerr << "names: the job list written with status " << static_cast<int>(written) << std::endl;
        return written == kFileOpened;
    }
}

void Say(char c) {
    std::cout << c << std::flush;
}

// The witness: a local file under flock, or a connection to a network witness.
class TWitness {
public:
    explicit TWitness(const std::string &name) {
        if (name.rfind("tcp:", 0) != 0) {
            fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            return;
        }
        network_ = true;
        const std::string hostPort = name.substr(4);
        const std::size_t colon = hostPort.rfind(':');
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(hostPort.c_str() + colon + 1)));
        if (colon == std::string::npos ||
            ::inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &address.sin_addr) != 1)
            return;
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    bool Usable() const { return fd_ >= 0; }
    // True when no other holder holds the witness.
    bool Hold() {
        if (!network_)
            return ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        char answer = 0;
        return ::write(fd_, "H", 1) == 1 && ::read(fd_, &answer, 1) == 1 && answer == 'Y';
    }
    void Release() {
        if (!network_)
            ::flock(fd_, LOCK_UN);
        else if (::write(fd_, "R", 1) != 1)
            std::cerr << "the witness is gone" << std::endl;
    }

private:
    int fd_ = -1;
    bool network_ = false;
};

// Holds job 1 in a loop; each hold runs `work`.
template <typename Work> int HoldInTurns(const std::string &root, const std::string &witnessName, Work work) {
    TWitness witness(witnessName);
    if (!witness.Usable())
        return 1;
    for (;;) {
        try {
            TJobLockFile lock;
            if (!LockJob(root, kFolder, kJob, lock, CurrentPrompt())) {
                Say('F');
                continue;
            }
            const bool alone = witness.Hold();
            Say(alone ? 'L' : 'D');
            try {
                work();
            } catch (...) {
                if (alone)
                    witness.Release();
                throw;
            }
            if (alone)
                witness.Release();
            TFolderAndJobCombo slot = Combo(kJob);
            UnlockJob(slot, lock);
        } catch (const std::exception &e) {
            // Shown to a user, a failure the stress counts.
            std::cerr << e.what() << std::endl;
            Say('E');
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    // The two-workstation runs wait as long as a network file system's caches live.
    UseTestRetryPauses();
    const std::string mode = argc >= 3 ? argv[1] : "";
    try {
        if (argc == 3 && (mode == "save" || mode == "sort")) {
            const std::string root = argv[2];
            TJobLockFile lock;
            if (!LockJob(root, kFolder, kJob, lock, CurrentPrompt()))
                return 1;
            std::cout << "r" << std::flush;
            TSortingCallbacks none;
            TOpenJob job;
            for (int round = 0;; ++round) {
                LoadJobVersion(job, mode == "save" ? round % 2 : 0);
                WriteJob(root, Combo(kJob), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
                if (mode == "sort")
                    SortJobMaterial(root, kFolder, kJob, TSortingMethod::PhysicallyBySize, true, false, none,
                                    NoEventPump(), CurrentPrompt());
            }
        }
        if (argc == 5 && mode == "names") {
            const int count = std::atoi(argv[4]);
            for (int n = 1; n <= count; ++n)
                if (!AddName(argv[2], argv[3] + std::to_string(n)))
                    return 1;
            return 0;
        }
        if (argc == 4 && (mode == "locks" || mode == "saves")) {
            const std::string root = argv[2];
            if (mode == "locks")
                return HoldInTurns(root, argv[3], [] {});
            const auto first = JobDataFiles(root, 2);
            const auto second = JobDataFiles(root, 3);
            TOpenJob job;
            return HoldInTurns(root, argv[3], [&] {
                const auto now = JobDataFiles(root, kJob);
                Say(now == first || now == second ? 'S' : 'N');
                for (int n = Leftovers(root); n > 0; --n)
                    Say('T');
                LoadJobVersion(job, now == first ? 1 : 0);
                WriteJob(root, Combo(kJob), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
            });
        }
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    std::cerr << "usage: h16_jobwriter save|sort <dataRoot> | names <dataRoot> <prefix> <count> | "
                 "locks|saves <dataRoot> <witness>"
              << std::endl;
    return 2;
}
