#pragma once
// Stored files of old releases, written value by value as the tests describe them.
#include <cstdint>
#include <string>
#include <vector>

namespace twk::test {

// Each value little-endian in `size` bytes.
inline std::string Words(const std::vector<int32_t> &words, int size) {
    std::string out;
    for (const int32_t w : words)
        for (int i = 0; i < size; ++i)
            out += static_cast<char>((static_cast<uint32_t>(w) >> (8 * i)) & 0xFF);
    return out;
}

} // namespace twk::test
