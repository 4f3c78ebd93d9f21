#pragma once
// Where a test's second process works: the same folder, or, when the environment names two
// mounts of one network file system (TWK_TEST_OTHER_MOUNT=<this mount>=<other mount>), the
// same folder reached through the other mount, as a second workstation would.
//
// When TWK_TEST_SECOND_HOST=<address>:<port> names another machine where `twk_remote serve`
// runs, the second process itself runs there: it is started through `twk_remote run`, found
// beside the tool, and ended with SIGTERM, which kills it there and returns once it is gone.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace twk::test {

inline std::string OnSecondWorkstation(const std::string &path) {
    const char *mapping = std::getenv("TWK_TEST_OTHER_MOUNT");
    if (!mapping)
        return path;
    const std::string text = mapping;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return path;
    const std::string mine = text.substr(0, equals);
    if (mine.empty() || path.compare(0, mine.size(), mine) != 0 ||
        (path.size() > mine.size() && path[mine.size()] != '/'))
        return path;
    return text.substr(equals + 1) + path.substr(mine.size());
}

inline const char *SecondHost() {
    const char *host = std::getenv("TWK_TEST_SECOND_HOST");
    return host && *host ? host : nullptr;
}

// The command line that starts tool with these arguments on the second workstation.
inline std::vector<std::string> OnSecondWorkstationCommand(const std::string &tool,
                                                           std::vector<std::string> args) {
    if (const char *host = SecondHost()) {
        const std::string remote = (std::filesystem::path(tool).parent_path() / "twk_remote").string();
        args.insert(args.begin(), {remote, "run", host, tool});
    } else {
        args.insert(args.begin(), tool);
    }
    return args;
}

// The signal that ends a second process at once.
inline int SecondWorkstationKillSignal() {
    return SecondHost() ? SIGTERM : SIGKILL;
}

} // namespace twk::test
