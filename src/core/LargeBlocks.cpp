#include "core/LargeBlocks.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace twk {
namespace {

std::size_t RoundedToLargePages(std::size_t bytes) {
    return (bytes + LargePageSize - 1) / LargePageSize * LargePageSize;
}

bool TakesLargePages(std::size_t bytes) {
    return bytes >= LargePageSize && LargeBlocksUseLargePages();
}

} // namespace

bool LargePagesMayBeAsked(std::string_view enabledSetting) {
    const std::size_t open = enabledSetting.find('[');
    const std::size_t close = enabledSetting.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return false;
    const std::string_view chosen = enabledSetting.substr(open + 1, close - open - 1);
    return chosen == "always" || chosen == "madvise";
}

bool LargeBlocksUseLargePages() {
    static const bool use = [] {
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
        const std::string setting{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return LargePagesMayBeAsked(setting);
    }();
    return use;
}

void *AllocateLargeBlock(std::size_t bytes) {
    if (!TakesLargePages(bytes))
        return ::operator new(bytes);
    // A mapping one large page longer than needed, trimmed to a large-page boundary: the
    // kernel gives a range large pages only where it covers whole aligned ones.
    const std::size_t length = RoundedToLargePages(bytes);
    void *mapped =
        ::mmap(nullptr, length + LargePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto *raw = static_cast<char *>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    char *start = raw + (LargePageSize - address % LargePageSize) % LargePageSize;
    if (start > raw)
        ::munmap(raw, std::size_t(start - raw));
    if (char *end = start + length; end < raw + length + LargePageSize)
        ::munmap(end, std::size_t(raw + length + LargePageSize - end));
    // Refused (an old kernel), the range still works with small pages.
    ::madvise(start, length, MADV_HUGEPAGE);
    return start;
}

void FreeLargeBlock(void *block, std::size_t bytes) noexcept {
    if (!block)
        return;
    if (!TakesLargePages(bytes)) {
        ::operator delete(block);
        return;
    }
    ::munmap(block, RoundedToLargePages(bytes));
}

void PrefaultLargeBlock(TLargeBlockRange block) noexcept {
    if (!block.Start || block.Bytes == 0)
        return;
    // Whole pages around the block: a neighbour's page backed early is unchanged too.
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(block.Start) / pageSize * pageSize;
    const auto end = reinterpret_cast<std::uintptr_t>(block.Start) + block.Bytes;
    // Refused by a kernel before 5.14; the pages are then backed at their first writes.
    ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace twk
