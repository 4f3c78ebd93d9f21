// Feeds arbitrary bytes to the printout settings reader and to the converter of the old
// binary form: each either fills the record or raises the file error, never reads outside
// the buffer.
#include "core/PrintoutSettings.h"
#include "platform/Error.h"
#include "reports/PseudoCodes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    twk::TPrintoutInfo info;
    try {
        twk::ParsePrintoutInfo(bytes, "fuzz", info, size % 2 == 0, "/fuzz/user", "/fuzz/data");
    } catch (const twk::TwkError &) {
    }
    try {
        (void)twk::ConvertOldPrintoutInfoRecord(bytes, "fuzz", "/fuzz/data");
    } catch (const twk::TwkError &) {
    }
    std::string face;
    std::uint16_t linesPerInch = 0;
    twk::ParseDefaultPrinterFont(bytes, face, linesPerInch);
    std::string line(bytes);
    twk::StripPseudoCodes(line);
    return 0;
}
