#pragma once
// Items and data trees for the job-storage tests.
#include "core/Folders.h"
#include "core/Globals.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace twk::test {

// A valid item of the type, its fields within their stored widths and 0 where the type
// stores nothing; n makes items differ (odd n gives a two-byte quantity).
inline TMaterialItem SampleItem(int type, int n) {
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = "B" + std::to_string(n);
    item.Quantity = n % 2 ? 300 + n : 4;
    const bool oneByteDesc1 = type == 10 || type == 11 || type == 14 || type >= 20;
    item.Desc1 = oneByteDesc1 ? (n * 7) % 256 : 1200 + n;
    if (type <= 12 || (type >= 15 && type <= 18))
        item.Desc2 = 260 + n;
    else if (type == 13 || type == 14 || type == 19)
        item.Desc2 = (n * 3) % 256;
    if (type == 12 || type == 14 || type == 15 || type == 16)
        item.Desc3 = n % 200;
    item.ItemLength = type >= 23 ? 0 : 2400 + n;
    item.GradePrefix = type == 24 ? ' ' : 'A';
    item.Grade = type == 24 ? 0 : 572;
    item.GradeSuffix = type == 24 ? "" : "-50";
    if (type <= 11 || type >= 23)
        item.Camber = type >= 23 ? 1 + n % 6 : n % 256;
    item.MillMark = type == 24 ? "" : "H" + std::to_string(n % 1000);
    item.Remarks = type == 23 ? "Anchor bolt set         001250" : "Remark " + std::to_string(n);
    item.Sequence = n % 3 ? "S" + std::to_string(n % 10) : "";
    item.WholePrice = 1234;
    item.DecimalPrice = 56;
    item.WholeShop = 7;
    item.DecimalShop = 25;
    item.WholeField = 1;
    item.DecimalField = 50;
    return item;
}

// Literal bytes, each value's low byte.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// A data tree with folder 1's data directory.
inline void MakeFolderDirectory(const std::string &dataRoot, int folder) {
    std::filesystem::create_directories(DataFolderPath(dataRoot, folder));
}

} // namespace twk::test
