// The stocks-file reader on arbitrary bytes: it answers entries or refuses with the
// damaged-file error, never anything else.
#include "platform/Error.h"
#include "nesting/InventoryUpdate.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    try {
        const auto entries =
            twk::ReadStocksFile(std::string_view(reinterpret_cast<const char *>(data), size), "Stocks");
        for (const auto &entry : entries)
            if (entry.Count < 1 || entry.Count > twk::MaxStockEntryCount || !twk::IsLinealType(entry.MaterialType))
                __builtin_trap();
    } catch (const twk::TwkError &) {
    }
    return 0;
}
