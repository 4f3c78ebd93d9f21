// Feeds arbitrary bytes to the plate-nesting stock decoder and the shearing thresholds
// parser: each must read the input or refuse it with the core error, never read outside
// the buffer. A list that reads back must encode to the same bytes it came from, up to the
// unread tail and the bytes the record layout cannot carry (a prefix or suffix word above
// 255).
#include "core/Globals.h"
#include "nesting/NestMod3.h"
#include "nesting/PlateShearing.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    try {
        const twk::TPlateNestingStocks stocks = twk::DecodePlateNestingStocks(bytes, "fuzz");
        const std::string again = twk::EncodePlateNestingStocks(stocks);
        const twk::TPlateNestingStocks twice = twk::DecodePlateNestingStocks(again, "fuzz");
        if (twk::EncodePlateNestingStocks(twice) != again || again.size() > size)
            std::abort();
    } catch (const twk::TwkError &) {
    }
    try {
        const twk::TShearingThresholds thresholds = twk::ParseShearingThresholds(bytes, "fuzz");
        const std::string text = twk::FormatShearingThresholds(thresholds);
        const twk::TShearingThresholds back = twk::ParseShearingThresholds(text, "fuzz");
        (void)twk::ShearingApplies(twk::mtPlate, static_cast<std::int32_t>(size % 300), 36, false, back);
    } catch (const twk::TwkError &) {
    }
    return 0;
}
