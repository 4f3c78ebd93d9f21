#pragma once
// A fresh folder on local disk for one benchmark program, removed with everything in it
// at the end. When it cannot be made the program stops: falling back to a shared folder
// would have the clean-up remove that folder's contents.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace twk::bench {

struct ScratchFolder {
    ScratchFolder() {
        char pattern[] = "/var/tmp/twkbench-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("cannot make a scratch folder in /var/tmp");
            std::exit(1);
        }
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    std::string path;
};

} // namespace twk::bench
