// Feeds arbitrary bytes to the length and the plate result readers of the nested report:
// a damaged or foreign file must be refused with the file's error, never read outside the
// buffer or index past a table. The first byte sets how many items each type's file holds.
#include "nesting/LengthNestResultReader.h"
#include "nesting/PlateNestResultReader.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::int32_t items = data[0];
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const auto itemCount = [items](std::int32_t) { return items; };
    try {
        for (const twk::TLengthReportType &type : twk::ParseLengthNestResult(bytes, "Linnest_0001", itemCount))
            for (const twk::TLengthReportGroup &group : type.Groups)
                for (const twk::TLengthReportPattern &pattern : group.Patterns)
                    if (pattern.StockIndex < 1 || pattern.StockIndex > static_cast<int>(group.StockLengths.size()))
                        __builtin_trap();
    } catch (const twk::TwkError &) {
    }
    try {
        const twk::TPlateNestResult result = twk::ParsePlateNestResult(bytes, "Plates_0001.Nst", itemCount);
        for (const twk::TPlateReportType &type : result.Types)
            for (const twk::TPlateReportBlock &block : type.Blocks)
                for (const twk::TPlateReportPattern &pattern : block.Patterns)
                    if (pattern.SheetIndex < 1 || pattern.SheetIndex > static_cast<int>(block.Sheets.size()) ||
                        pattern.Plates.empty() || pattern.Plates.front().ItemIndex > items)
                        __builtin_trap();
    } catch (const twk::TwkError &) {
    }
    return 0;
}
