#pragma once
// A private temporary folder for one test, removed when the test ends.
#include <filesystem>
#include <string>

namespace twk::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }
    // Core strings of paths (the retrying layer takes std::string names).
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Whole file as bytes, and writing bytes to a file (test set-up only).
std::string ReadAllBytes(const std::filesystem::path &file);
void WriteAllBytes(const std::filesystem::path &file, const std::string &bytes);
// Path of a small program from tests/tools.
std::string TestToolPath(const std::string &name);
// The source tree's tests/data and the build's test tools. They are compiled into one unit
// only, so every other test object is the same in any clone and a compiler cache shares it.
const char *TestDataDir();
const char *TestToolsDir();

} // namespace twk::test

#define TWK_TEST_DATA_DIR (::twk::test::TestDataDir())
#define TWK_TEST_TOOLS_DIR (::twk::test::TestToolsDir())

namespace twk::test {

} // namespace twk::test
