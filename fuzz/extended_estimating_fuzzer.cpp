// Feeds arbitrary bytes to the reader of ExtdEst. files: it either fills the record with
// coats 0 to 5 or raises the file error, and what it read writes back to bytes it reads again.
#include "estimating/EstimatingValues.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    twk::extended_estimating_record values;
    try {
        twk::ParseExtendedEstimatingValues(std::string_view(reinterpret_cast<const char *>(data), size),
                                           "fuzz", values);
    } catch (const twk::TwkError &) {
        return 0;
    }
    if (values.coats < 0 || values.coats > twk::MaxCoats)
        std::abort();
    twk::extended_estimating_record again;
    twk::ParseExtendedEstimatingValues(twk::ExtendedEstimatingValuesBytes(values), "again", again);
    return 0;
}
