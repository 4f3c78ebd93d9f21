// Writes the seed corpus of the stored-file fuzz targets: OUTPUT/<target>/seed_NNN, each
// made by the system's own writers.
//
//     fuzz_write_seeds OUTPUT_FOLDER
#include "FuzzBodies.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_write_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    std::map<std::string, int> counts;
    for (const auto &seed : twk::fuzz::SeedInputs()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / seed.target;
        std::filesystem::create_directories(folder);
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "seed_%03d", counts[seed.target]++);
        std::ofstream(folder / leaf, std::ios::binary).write(seed.bytes.data(),
                                                             static_cast<std::streamsize>(seed.bytes.size()));
    }
    return 0;
}
