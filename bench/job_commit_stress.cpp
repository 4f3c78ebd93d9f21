// Stress of the job's commit point and of the list files, outside CTest: 1,000 rounds of a
// save and 1,000 of a physical sort, each killed with SIGKILL at a random moment, then the
// job locked again and compared with the two versions; then two processes adding 2,000
// names each to one job list through keep-open reads. Prints the counts of jobs read back
// as neither version, of temporaries left once the job was locked again, and of lost
// names; all must be 0.
//   bench_job_commit_stress [rounds] [names]   (defaults 1000 and 2000)
// Two workstations on one data tree: rootA and rootB are the same folder reached through
// two mounts of a network file system (or one local folder twice). Contended locks, saves
// and list adds, one child process per workstation, one of them killed now and then;
// prints the holds, the double holders, the jobs read back as neither version, the
// leftovers, the lost and doubled names and the failures shown to a user.
//   bench_job_commit_stress two <rootA> <rootB> [lockHolds lockKills saves saveKills names nameKills]
//   (defaults 2000 50 400 30 1000 15)
// The writer is the test tool h16_jobwriter, found in testtools/ beside this program.
#include "../tests/tools/h16_JobKillRounds.h"
#include "ScratchFolder.h"
#include "platform/RetrySettings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

using namespace twk;
using namespace twk::killrounds;

namespace {

// A new folder under rootA and its name under rootB.
std::pair<std::string, std::string> SharedScratch(const std::string &rootA, const std::string &rootB) {
    std::string pattern = rootA + "/twkstress-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("cannot make a folder under the first root");
        std::exit(2);
    }
    const std::string name = std::filesystem::path(pattern).filename().string();
    return {pattern, rootB + "/" + name};
}

int TwoWorkstations(const std::string &tool, int argc, char **argv) {
    const std::string rootA = argv[2];
    const std::string rootB = argv[3];
    auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    const int lockHolds = arg(4, 2000), lockKills = arg(5, 50), saves = arg(6, 400), saveKills = arg(7, 30),
              names = arg(8, 1000), nameKills = arg(9, 15);
    // A tenth of the program's pauses: the attempts still outlast a network file system
    // client's caches (a second), and a waiting workstation takes the job soon after.
    SetRetryPauses(100, 250);
    ::setenv("TWK_STRESS_PAUSES", "100,250", 1);
    // TWK_TEST_WITNESS=tcp:<address>:<port> when the workstations are machines of their own.
    char local[] = "/tmp/twkwitness-XXXXXX";
    const char *network = std::getenv("TWK_TEST_WITNESS");
    if (!network) {
        const int fd = mkstemp(local);
        if (fd < 0)
            return 2;
        close(fd);
    }
    const std::string witness = network ? network : local;
    bool clean = true;
    for (const char *mode : {"locks", "saves"}) {
        const bool locks = std::string(mode) == "locks";
        const auto [a, b] = SharedScratch(rootA, rootB);
        PrepareTree(a);
        const auto start = std::chrono::steady_clock::now();
        const TTwoWorkstationCounts c = RunTwoWorkstationHolds(
            tool, mode, a, b, witness, locks ? lockHolds : saves, locks ? lockKills : saveKills, 68);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf(
            "%s: %d holds in %.1f s, %d kills, %d double holders, %d refused after waiting, %d read back as "
            "neither version, %d leftovers under the lock, %d failures shown, %d stuck; next open: %s, "
            "%d leftovers\n",
            mode, c.Holds, seconds, c.Kills, c.Doubles, c.Refused, c.Neither, c.Leftovers, c.Errors, c.Stuck,
            c.FinalWhole ? "whole" : "NOT WHOLE", c.FinalLeftovers);
        std::fflush(stdout);
        clean = clean && c.Doubles == 0 && c.Neither == 0 && c.Leftovers == 0 && c.Errors == 0 &&
                c.Stuck == 0 && c.FinalWhole && c.FinalLeftovers == 0;
        std::error_code ignored; // a share may keep a killed writer's file a moment longer
        std::filesystem::remove_all(a, ignored);
    }
    {
        const auto [a, b] = SharedScratch(rootA, rootB);
        std::filesystem::create_directories(DataFolderPath(a, kFolder));
        CreateDirectoryFile(a, kFolder);
        const auto start = std::chrono::steady_clock::now();
        const TNameCounts c = RunTwoWorkstationNames(tool, a, b, names, nameKills, 68);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("list: 2 x %d names in %.1f s, %d kills, %d lost, %d doubled, %d failures\n", names,
                    seconds, c.Kills, c.Lost, c.Doubled, c.Failures);
        clean = clean && c.Lost == 0 && c.Doubled == 0 && c.Failures == 0;
        std::error_code ignored; // a share may keep a killed writer's file a moment longer
        std::filesystem::remove_all(a, ignored);
    }
    if (!network)
        ::unlink(local);
    return clean ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int names = argc > 2 ? std::atoi(argv[2]) : 2000;
    const std::string tool =
        (std::filesystem::absolute(argv[0]).parent_path() / "testtools" / "h16_jobwriter").string();
    if (!FileExists(tool)) {
        std::fprintf(stderr, "%s is missing: build the tests too\n", tool.c_str());
        return 2;
    }
    SetRetryPauses(0, 0);
    if (argc >= 4 && std::string(argv[1]) == "two")
        return TwoWorkstations(tool, argc, argv);
    bool clean = true;
    for (const char *mode : {"save", "sort"}) {
        twk::bench::ScratchFolder scratch;
        PrepareTree(scratch.path);
        const TKillCounts counts = RunKillRounds(tool, scratch.path, mode, rounds, 40, 2026);
        std::printf("%s: %d kill rounds, %d read back as neither version, %d temporaries left after "
                    "reopening, %d rounds that could not run\n",
                    mode, counts.Rounds, counts.Neither, counts.Leftovers, counts.Failures);
        clean = clean && counts.Neither == 0 && counts.Leftovers == 0 && counts.Failures == 0;
    }
    {
        twk::bench::ScratchFolder scratch;
        std::filesystem::create_directories(DataFolderPath(scratch.path, kFolder));
        CreateDirectoryFile(scratch.path, kFolder);
        const int lost = RunNameAdders(tool, scratch.path, names);
        std::printf("list: 2 x %d names added concurrently, %d lost\n", names, lost);
        clean = clean && lost == 0;
    }
    return clean ? 0 : 1;
}
