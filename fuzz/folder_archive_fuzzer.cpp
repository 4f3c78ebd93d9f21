// Feeds arbitrary bytes as a backup archive through open, test and extraction: nothing may
// read outside the buffer or write outside the target folder.
#include "core/ZipArchive.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
const std::filesystem::path &Scratch() {
    static const std::filesystem::path path = [] {
        char pattern[] = "/var/tmp/twkfuzz-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::filesystem::path target = Scratch() / "target";
    try {
        twk::TZipReader reader =
            twk::TZipReader::OpenBytes(std::string(reinterpret_cast<const char *>(data), size), "fuzz");
        reader.Test();
        reader.ExtractAll(target.string());
    } catch (const twk::TwkError &) {
    }
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(Scratch(), ec))
        if (entry.path() != target)
            std::abort(); // something was written beside the target folder
    std::filesystem::remove_all(target, ec);
    return 0;
}
