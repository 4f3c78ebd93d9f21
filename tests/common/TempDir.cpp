/*
 * Makes and removes a test's own folder, and reads or writes whole files in binary so that no byte
 * is translated on the way.
 */
#include "common/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace twk::test {

TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path() / "twktest-XXXXXX";
    std::string buf = base;
    // mkdtemp overwrites the six X's in place, so buf holds the real folder name afterwards.
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = buf;
}

TempDir::~TempDir() {
    std::error_code ec;
    // With ec a failed removal is dropped; the throwing form would end the program from a
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ReadAllBytes(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAllBytes(const std::filesystem::path &file, const std::string &bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestToolPath(const std::string &name) { return std::string(TWK_TEST_TOOLS_DIR) + "/" + name; }
const char *TestDataDir() { return TWK_TEST_DATA_DIR_PATH; }
const char *TestToolsDir() { return TWK_TEST_TOOLS_DIR_PATH; }

} // namespace twk::test
