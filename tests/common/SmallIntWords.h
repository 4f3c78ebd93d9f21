#pragma once
// Nest result files built word by word, as the nesting engine writes them.
#include "core/Jobs.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace twk::test {

inline void Words(std::string &bytes, std::initializer_list<int32_t> words) {
    for (int32_t word : words)
        AppendSmallIntWord(bytes, word);
}

} // namespace twk::test
