// Feeds arbitrary bytes to the buy-list options reader: a file of fewer than 16 bytes must
// be refused with the file error; any other decodes and encodes back to 16 bytes of "1" and
// "0" that decode to the same options.
#include "nesting/BuyListGenerator.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    twk::TBuyListIndicators indicators;
    try {
        indicators = twk::DecodeBuyListIndicators(bytes, "fuzz");
    } catch (const twk::TwkError &) {
        if (size >= static_cast<std::size_t>(twk::BuyListIndicatorCount))
            std::abort();
        return 0;
    }
    const std::string encoded = twk::EncodeBuyListIndicators(indicators);
    if (encoded.size() != static_cast<std::size_t>(twk::BuyListIndicatorCount) ||
        encoded.find_first_not_of("01") != std::string::npos)
        std::abort();
    for (std::size_t i = 0; i < encoded.size(); ++i)
        if ((encoded[i] == '0') != (bytes[i] == '0'))
            std::abort();
    if (!(twk::DecodeBuyListIndicators(encoded, "fuzz") == indicators))
        std::abort();
    return 0;
}
