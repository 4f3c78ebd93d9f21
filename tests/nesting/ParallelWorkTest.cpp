/*
 * Tests of the parallel loops: each index is worked once, a slot serves one piece at a time, calls
 * may be nested, an exception reaches the caller, and later calls reuse the threads already there.
 * The pieces write to separate elements or to atomics, so the results can be read without a lock
 * once the call has returned. The thread counting goes through /proc and gettid and so ties these
 * tests to Linux.
 */
#include "nesting/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace twk {
namespace {

// Threads of this process now.
int ThreadsOfProcess() {
    // Linux keeps one directory entry per thread here, so counting the entries counts the threads.
    int threads = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

TEST(ParallelWork, SameAnswerForAnyNumberOfThreadsAndOneSlotOnePieceAtATime) {
    for (int threads = 1; threads <= 8; ++threads) {
        // The start value of -1 makes an index that is never visited lower the sum.
        std::vector<int64_t> squares(100, -1);
        std::vector<std::atomic<int>> busy(8);
        std::atomic<int> clashes{0};
        std::atomic<int> slotsOutOfRange{0};
        ForEachInParallelOnSlots(100, threads, [&](int i, int slot) {
            // The check comes before busy is indexed, because a slot outside the range could reach
            // past its eight counters.
            if (slot < 0 || slot >= threads) {
                ++slotsOutOfRange;
                return;
            }
            // The increment returns the value before it, so anything but 0 means another piece is
            // still in this slot.
            if (busy[slot]++ != 0)
                ++clashes;
            squares[i] = int64_t{i} * i;
            --busy[slot];
        });
        int64_t sum = 0;
        for (int64_t s : squares)
            sum += s;
        EXPECT_EQ(sum, 328350) << threads; // 0^2 + ... + 99^2, each index once
        EXPECT_EQ(clashes.load(), 0) << threads;
        EXPECT_EQ(slotsOutOfRange.load(), 0) << threads;
    }
}

TEST(ParallelWork, CallsFromInsidePiecesFinish) {
    // Every outer piece asks for more threads than the process may have to spare.
    std::vector<int64_t> sums(16, 0);
    // Three levels of calls are open at once. If a call only waited for free threads while every
    // thread was itself inside an outer piece, none could go on, so reaching the checks at all is
    // part of the test.
    ForEachInParallel(16, 8, [&](int outer) {
        std::vector<int64_t> parts(50, 0);
        ForEachInParallel(50, 8, [&](int inner) {
            std::vector<int64_t> deepest(4, 0);
            ForEachInParallel(4, 4, [&](int k) { deepest[k] = k; });
            parts[inner] = outer * 1000 + inner + deepest[3];
        });
        for (int64_t p : parts)
            sums[outer] += p;
    });
    // Outer piece o: 50 * 1000 * o + (0 + ... + 49) + 50 * 3.
    EXPECT_EQ(sums[0], 1375);
    // 50 * 15000 + 1225 + 150 = 751375.
    EXPECT_EQ(sums[15], 751375);
}

TEST(ParallelWork, AFailingPieceIsRaisedOnTheCaller) {
    for (int threads : {1, 8}) {
        std::atomic<int> ran{0};
        try {
            ForEachInParallel(64, threads, [&](int i) {
                ++ran;
                if (i == 5)
                    throw std::runtime_error("piece 5");
            });
            ADD_FAILURE() << threads;
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "piece 5") << threads;
        }
        // Pieces may be left out after the failure, so only the upper bound is certain.
        EXPECT_LE(ran.load(), 64) << threads;
    }
    // The kept threads are still there for the next call.
    std::vector<int> doubled(10, 0);
    ForEachInParallel(10, 8, [&](int i) { doubled[i] = 2 * i; });
    EXPECT_EQ(doubled, (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
}

TEST(ParallelWork, CallsInARowStartNoThreads) {
    std::atomic<int> pieces{0};
    // This first call lets the threads be started before they are counted.
    ForEachInParallel(64, 8, [&](int) { ++pieces; });
    const int before = ThreadsOfProcess();
    // Thread ids are not given out again soon: a thread started for a call shows as a new one.
    std::mutex mutex;
    std::set<pid_t> workers;
    for (int call = 0; call < 200; ++call)
        ForEachInParallel(64, 8, [&](int) {
            ++pieces;
            // The set is shared by all pieces and is not made for concurrent inserts, hence the
            // lock.
            const std::lock_guard lock(mutex);
            workers.insert(::gettid());
        });
    EXPECT_EQ(ThreadsOfProcess(), before);
    // hardware_concurrency may return 0 when the number is unknown, so it is raised to 1. One more
    // id is allowed on top of that.
    EXPECT_LE(workers.size(), std::max(1u, std::thread::hardware_concurrency()) + 1);
    // The 200 calls of the loop and the one before it make 201.
    EXPECT_EQ(pieces.load(), 201 * 64);
}

} // namespace
} // namespace twk
