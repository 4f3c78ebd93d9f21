#pragma once

// Rows of bits over the totals 0..n, as the subset-sum tables of the length and plate
// optimisers keep them: bit i of a row is set when the total i can be made.

#include <cstdint>
#include <vector>

namespace twk {

// Sets bit i + shift for every set bit i, in place.
inline void ShiftOr(std::vector<uint64_t> &bits, int64_t shift) {
    const int64_t words = int64_t(bits.size());
    const int64_t ws = shift / 64;
    const int bs = int(shift % 64);
    for (int64_t i = words - 1; i >= ws; --i) {
        uint64_t add = bits[std::size_t(i - ws)] << bs;
        if (bs > 0 && i - ws - 1 >= 0)
            add |= bits[std::size_t(i - ws - 1)] >> (64 - bs);
        bits[std::size_t(i)] |= add;
    }
}

} // namespace twk
