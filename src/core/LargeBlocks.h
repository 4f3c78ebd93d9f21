#pragma once
// Room for the large arrays the program fills at once (a job's 15,000 lines), taken straight
// from the system and, where the kernel lets a program ask, backed by 2 MB pages. On a
// virtual machine the first write to each new 4 KB page traps to the host; a 3.5 MB list
// written the first time costs some 900 of those against 2 with large pages. Room under
// 2 MB, or any room where large pages may not be asked for, is ordinary heap room.
#include <cstddef>
#include <new>
#include <string_view>

namespace twk {

inline constexpr std::size_t LargePageSize = std::size_t(2) << 20;

// True when the kernel's choice for transparent large pages (the text of
// /sys/kernel/mm/transparent_hugepage/enabled, the chosen word in brackets) is "always" or
// "madvise", so that a range a program marks gets them.
bool LargePagesMayBeAsked(std::string_view enabledSetting);

// Whether this process uses large pages for large blocks: decided once, from the kernel's
// setting; false where it cannot be read.
bool LargeBlocksUseLargePages();

// Room for bytes, released with FreeLargeBlock and the same count. Raises std::bad_alloc.
// With large pages in use, a block of LargePageSize or more starts on a large-page
// boundary and its range is marked for large pages.
void *AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void *block, std::size_t bytes) noexcept;

// A block's room: its first byte and its length.
struct TLargeBlockRange {
    void *Start = nullptr;
    std::size_t Bytes = 0;
};

// Has the system back the block's pages now, leaving what they hold as it is, so that its
// first writes do not wait while the system clears them. Meant for a thread of its own
// while the block's owner is busy elsewhere; where the kernel cannot do it, nothing happens.
void PrefaultLargeBlock(TLargeBlockRange block) noexcept;

// A standard allocator on AllocateLargeBlock, for a container reserved once at its full size.
template <typename T> struct TLargeBlockAllocator {
    using value_type = T;
    TLargeBlockAllocator() = default;
    template <typename U> TLargeBlockAllocator(const TLargeBlockAllocator<U> &) noexcept {}
    T *allocate(std::size_t count) {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(AllocateLargeBlock(count * sizeof(T)));
    }
    void deallocate(T *block, std::size_t count) noexcept { FreeLargeBlock(block, count * sizeof(T)); }
    template <typename U> bool operator==(const TLargeBlockAllocator<U> &) const noexcept { return true; }
};

} // namespace twk
