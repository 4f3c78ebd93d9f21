// Feeds arbitrary bytes to the checked word reader: every read past the end must raise,
// never read outside the buffer.
#include "core/Jobs.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    twk::TWordReader reader(std::string_view(reinterpret_cast<const char *>(data), size), "fuzz");
    try {
        for (;;)
            reader.Next();
    } catch (const twk::TwkError &) {
    }
    return 0;
}
