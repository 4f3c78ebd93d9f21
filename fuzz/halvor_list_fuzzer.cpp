// Feeds arbitrary bytes to the reader of the customer raw-material list: every line must be
// split and every entry checked without reading outside the buffer, and a name found once
// must be found again.
#include "mainwindow/ExportData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    twk::TRawMaterialList list;
    twk::ParseHalvorList(std::string_view(reinterpret_cast<const char *>(data), size), list);
    for (const std::string &entry : list.Entries()) {
        const std::size_t equals = entry.find('=');
        std::string number;
        if (equals == std::string::npos || !list.Find(entry.substr(0, equals), number))
            std::abort();
    }
    return 0;
}
