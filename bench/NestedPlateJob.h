#pragma once
// The job the nested-report benchmarks print: job 1 of folder 1 holds 20 plates of 24" x 48",
// nested as one pattern repeated, so the report's size follows the pattern count alone.
#include "core/Jobs.h"
#include <fstream>
#include <string>
#include <vector>

namespace twk::bench {

constexpr int kNestedPlateItems = 20;
constexpr int kNestedPlateWidth = 384;  // 24"
constexpr int kNestedPlateLength = 768; // 48"

// Sheet sizes in sixteenths; `across` plates side by side across the sheet's width.
inline void WriteNestedPlateJob(const std::string &dataRoot, int patterns, int sheetWidth, int sheetLength,
                                int across) {
    TTypesPresent present{};
    present[10] = true;
    WriteTypesFile(dataRoot, 1, 1, 'E', present);
    std::vector<TMaterialItem> items(kNestedPlateItems);
    for (int i = 0; i < kNestedPlateItems; ++i) {
        TMaterialItem &item = items[static_cast<std::size_t>(i)];
        item.MaterialType = 10;
        item.PieceMark = "P" + std::to_string(i + 1);
        item.Quantity = patterns;
        item.Desc1 = 8;
        item.Desc2 = kNestedPlateWidth;
        item.ItemLength = kNestedPlateLength;
        item.Grade = 36;
    }
    WriteItemFile(MaterialTypeFileName(10, dataRoot, 1, 1), 10, items);
    std::string bytes;
    auto word = [&bytes](int value) { AppendSmallIntWord(bytes, value); };
    for (int value : {1, 0, 0, 1, sheetWidth, sheetLength, 0, 2})
        word(value);
    for (int p = 0; p < patterns; ++p) {
        for (int value : {1, 1, kNestedPlateItems})
            word(value);
        for (int plate = 0; plate < kNestedPlateItems; ++plate)
            for (int value : {plate + 1, 0, 1 + (plate % across) * kNestedPlateWidth,
                              1 + (plate / across) * kNestedPlateLength})
                word(value);
    }
    for (int value : {-32000, 0, 0, -32001, -32001, -32001})
        word(value);
    std::ofstream(PlateNestResultFileName(dataRoot, 1, 1), std::ios::binary) << bytes;
}

} // namespace twk::bench
