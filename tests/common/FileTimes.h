#pragma once
// Setting and reading a file's modification time in tests of archive dates.
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace twk::test {

inline void SetModified(const std::filesystem::path &file, std::time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

inline std::time_t Modified(const std::filesystem::path &file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mtime;
}

} // namespace twk::test
