// The seed corpus of the stored-file fuzz targets, replayed in every build (and under the
// sanitizers by make asan-test): each seed either reads or raises the file error, without
// waiting and without a memory fault.
#include "common/FuzzBodies.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

TEST(FuzzSeedReplay, EverySeedRunsThroughItsTarget) {
    const test::TempDir dir;
    fuzz::UseScratchFolder(dir.str());
    const auto seeds = fuzz::SeedInputs();
    ASSERT_FALSE(seeds.empty());
    for (const auto &seed : seeds)
        fuzz::RunTarget(seed.target, seed.bytes); // a fault aborts the program
}

} // namespace
} // namespace twk
