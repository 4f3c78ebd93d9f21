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
    // Names and numbers may hold "=" themselves: some split of the entry must be found.
    for (const std::string &entry : list.Entries()) {
        bool found = false;
        for (std::size_t equals = entry.find('='); !found && equals != std::string::npos;
             equals = entry.find('=', equals + 1)) {
            std::string number;
            found = list.Find(entry.substr(0, equals), number) && number == entry.substr(equals + 1);
        }
        if (!found)
            std::abort();
    }
    return 0;
}
