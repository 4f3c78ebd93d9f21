#include "core/LargeBlocks.h"

#include "core/Globals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace twk {
namespace {

TEST(LargeBlocks, LargePagesAreAskedForOnlyWhereTheKernelLetsAProgramChoose) {
    const struct {
        const char *setting;
        bool mayAsk;
    } cases[] = {
        {"always [madvise] never\n", true},
        {"[always] madvise never\n", true},
        {"always madvise [never]\n", false},
        {"[always] never\n", true},
        {"always madvise never\n", false}, // nothing chosen
        {"", false},                       // not readable
        {"[madvise", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LargePagesMayBeAsked(c.setting), c.mayAsk) << c.setting;
}

// The kernel's own view of the range holding address: "THPeligible: 1" when it may get
// large pages.
int LargePageEligibility(const void *address) {
    std::ifstream maps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0)
            return std::stoi(line.substr(12));
    }
    return -1;
}

TEST(LargeBlocks, ALargeBlockIsWholeWritableAndMarkedWhereAllowed) {
    // A full job list, one large page exactly, and one byte more than one.
    for (const std::size_t bytes : {std::size_t(15000 * 232), std::size_t(2) << 20, (std::size_t(2) << 20) + 1}) {
        auto *block = static_cast<unsigned char *>(AllocateLargeBlock(bytes));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[0], 0xA5) << bytes;
        EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
        if (LargeBlocksUseLargePages()) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2u << 20), 0u) << bytes;
            EXPECT_EQ(LargePageEligibility(block), 1) << bytes;
            EXPECT_EQ(LargePageEligibility(block + bytes - 1), 1) << bytes;
        }
        FreeLargeBlock(block, bytes);
    }

    // A small block is heap room either way.
    auto *small = static_cast<char *>(AllocateLargeBlock(100));
    std::memset(small, 1, 100);
    FreeLargeBlock(small, 100);
}

TEST(LargeBlocks, AJobListKeepsItsElementsWhereTheyAreAsItGrows) {
    TMaterialList list;
    list[1].PieceMark = "A1";
    const TMaterialItem *first = &list[1];
    list[MaxMaterialItems].PieceMark = "LAST";
    EXPECT_EQ(&list[1], first);
    EXPECT_EQ(list[1].PieceMark, "A1");
    EXPECT_EQ(list[7500].PieceMark, "");
    TMaterialList copy = list;
    EXPECT_EQ(copy[MaxMaterialItems].PieceMark, "LAST");
    list.Clear();
    EXPECT_EQ(list[MaxMaterialItems].PieceMark, "");
    EXPECT_EQ(copy[1].PieceMark, "A1");
}

} // namespace
} // namespace twk
