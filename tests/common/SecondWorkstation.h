#pragma once
// Where a test's second process works: the same folder, or, when the environment names two
// mounts of one network file system (TWK_TEST_OTHER_MOUNT=<this mount>=<other mount>), the
// same folder reached through the other mount, as a second workstation would.
#include <cstdlib>
#include <string>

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

} // namespace twk::test
