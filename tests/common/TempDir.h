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

} // namespace twk::test
