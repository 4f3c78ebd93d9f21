/*
 * Tests the memory blocks meant for the kernel's large pages, and the job list whose elements live
 * in such a block. The block tests allocate, write and free with the same byte count, and compare
 * the result with what the kernel reports: smaps for large-page eligibility, mincore for pages
 * backed by memory. The list tests compare element addresses, which shows whether growing or
 * reserving has moved anything.
 */
#include "core/LargeBlocks.h"

#include "core/Globals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace twk {
namespace {

TEST(LargeBlocks, LargePagesAreAskedForOnlyWhereTheKernelLetsAProgramChoose) {
    // The kernel puts brackets around the setting in force, so a bracketed always or madvise
    // permits asking, while the same word without brackets is only an option on offer. An unclosed
    // bracket, as in the last row, counts as no choice.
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
    // Set by each mapping's header line and kept for the field lines below it, until the next
    // header decides again.
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream fields(line);
        // A header starts with a hex range such as 7f00-7f20. Some field names start with a hex
        // digit too: "Anonymous:" gives A, then n in place of the dash, and fails on the o, so it
        // is not taken for a header.
        if (fields >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0)
            return std::stoi(line.substr(12));
    }
    // No mapping holds the address, or the kernel prints no such field; a caller expecting 1 fails
    // on either.
    return -1;
}

TEST(LargeBlocks, ALargeBlockIsWholeWritableAndMarkedWhereAllowed) {
    // A full job list, one large page exactly, and one byte more than one.
    for (const std::size_t bytes :
         {std::size_t(15000 * 232), std::size_t(2) << 20, (std::size_t(2) << 20) + 1}) {
        auto *block = static_cast<unsigned char *>(AllocateLargeBlock(bytes));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[0], 0xA5) << bytes;
        EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
        if (LargeBlocksUseLargePages()) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2u << 20), 0u) << bytes;
            EXPECT_EQ(LargePageEligibility(block), 1) << bytes;
            // The last byte is checked as well because a block of 2 MiB + 1 reaches into a second
            // large page.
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
    // Held across the growth below: a list that moved its elements would leave this pointer
    // dangling.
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

// How many of the pages around [start, start + bytes) the process has backed by memory.
std::size_t ResidentPages(const void *start, std::size_t bytes, std::size_t &pages) {
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // mincore accepts only a page-aligned start, so the range begins at the page holding the first
    // byte. With 4096-byte pages, 4096 bytes starting 16 into a page span 4112, and (4112 + 4095)
    // / 4096 gives 2 pages.
    const auto first = reinterpret_cast<std::uintptr_t>(start) / pageSize * pageSize;
    const auto end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    pages = (end - first + pageSize - 1) / pageSize;
    std::vector<unsigned char> resident(pages);
    EXPECT_EQ(::mincore(reinterpret_cast<void *>(first), end - first, resident.data()), 0);
    std::size_t count = 0;
    // Only the lowest bit of each mincore byte is defined; the rest are masked off.
    for (const unsigned char page : resident)
        count += page & 1;
    return count;
}

TEST(LargeBlocks, APrefaultedBlockIsBackedWholeAndKeepsWhatItHolds) {
    const std::size_t bytes = 15000 * 232;
    auto *block = static_cast<unsigned char *>(AllocateLargeBlock(bytes));
    block[0] = 0x5A; // backs the first page only
    std::size_t pages = 0;
    ASSERT_LT(ResidentPages(block, bytes, pages), pages);
    // Joined at once, so the checks below see the finished work of the other thread. They also
    // show that prefaulting neither overwrites the 0x5A nor leaves anything but zeros elsewhere.
    std::jthread(PrefaultLargeBlock, TLargeBlockRange{block, bytes}).join();
    EXPECT_EQ(ResidentPages(block, bytes, pages), pages);
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[1], 0x00);
    EXPECT_EQ(block[bytes / 2], 0x00);
    EXPECT_EQ(block[bytes - 1], 0x00);
    FreeLargeBlock(block, bytes);

    PrefaultLargeBlock({}); // no block: nothing to do
}

TEST(LargeBlocks, AJobListReservedWholeMakesNoElementAndGrowsInItsRoom) {
    TMaterialList list;
    const TLargeBlockRange room = list.ReserveAll();
    EXPECT_EQ(room.Bytes, std::size_t(MaxMaterialItems) * sizeof(TMaterialItem));
    // Reads go through a const reference, since indexing the list itself may make elements.
    const TMaterialList &read = list;
    EXPECT_EQ(&read[1], &read[MaxMaterialItems]); // both still the one empty item
    PrefaultLargeBlock(room);
    list[1].PieceMark = "A1";
    list[MaxMaterialItems].PieceMark = "LAST";
    // Indexes start at 1, so element 1 sits at the room's start and the end of element
    // MaxMaterialItems is exactly the room's end.
    EXPECT_EQ(static_cast<void *>(&list[1]), room.Start);
    EXPECT_EQ(reinterpret_cast<char *>(&list[MaxMaterialItems]) + sizeof(TMaterialItem),
              static_cast<char *>(room.Start) + room.Bytes);
    EXPECT_EQ(list[1].PieceMark, "A1");
    EXPECT_EQ(list[7500].PieceMark, "");
}

} // namespace
} // namespace twk
