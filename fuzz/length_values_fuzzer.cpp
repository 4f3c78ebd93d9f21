// Feeds arbitrary bytes to the length-nesting values reader: a short file must be refused
// with the file error, any other decodes into the lineal entries and encodes back to 263
// bytes that decode to the same values.
#include "nesting/NestMod1.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    twk::TLengthNestingValues values;
    try {
        twk::DecodeLengthNestingValues(bytes, "fuzz", values);
    } catch (const twk::TwkError &) {
        if (size >= twk::LengthNestingValuesFileSize)
            std::abort();
        return 0;
    }
    const std::string encoded = twk::EncodeLengthNestingValues(values);
    if (encoded.size() != static_cast<std::size_t>(twk::LengthNestingValuesFileSize))
        std::abort();
    twk::TLengthNestingValues again;
    twk::DecodeLengthNestingValues(encoded, "fuzz", again);
    // A camber byte other than "0" comes back as "1"; everything else round-trips.
    if (!(again == values))
        std::abort();
    return 0;
}
