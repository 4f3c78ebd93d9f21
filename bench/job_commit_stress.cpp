// Stress of the job's commit point and of the list files, outside CTest: 1,000 rounds of a
// save and 1,000 of a physical sort, each killed with SIGKILL at a random moment, then the
// job locked again and compared with the two versions; then two processes adding 2,000
// names each to one job list through keep-open reads. Prints the counts of jobs read back
// as neither version, of temporaries left once the job was locked again, and of lost
// names; all must be 0.
//   bench_job_commit_stress [rounds] [names]   (defaults 1000 and 2000)
// The writer is the test tool h16_jobwriter, found in testtools/ beside this program.
#include "ScratchFolder.h"
#include "../tests/tools/h16_JobKillRounds.h"
#include "platform/RetrySettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace twk;
using namespace twk::killrounds;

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
