// Arbitrary bytes as a job's production-control history on a damaged disk.
#include "common/FuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    twk::fuzz::ShippingHistory(data, size);
    return 0;
}
