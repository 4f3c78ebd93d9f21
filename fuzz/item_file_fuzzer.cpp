// Arbitrary bytes as the stored file(s) this reader meets on a damaged disk.
#include "common/FuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    twk::fuzz::ItemFile(data, size);
    return 0;
}
