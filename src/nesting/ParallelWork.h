#pragma once
// Independent pieces of work shared out over a few threads. Each index runs once, on the
// caller's thread or one started for the call; the caller gathers the results by index, so
// the answer is the same for any number of threads.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace twk {

// work(i, slot): slot 0 is the caller's thread, 1.. the threads started; no two pieces of
// work run on one slot at once, so each slot may own what its work changes.
template <class Work> void ForEachInParallelOnSlots(int count, int threads, const Work &work) {
    const int helpers = std::min(threads, count) - 1;
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i)
            work(i, 0);
        return;
    }
    std::atomic<int> next{0};
    auto run = [&](int slot) {
        for (int i = next++; i < count; i = next++)
            work(i, slot);
    };
    std::vector<std::jthread> started;
    started.reserve(static_cast<std::size_t>(helpers));
    for (int h = 1; h <= helpers; ++h)
        started.emplace_back(run, h);
    run(0);
}

template <class Work> void ForEachInParallel(int count, int threads, const Work &work) {
    ForEachInParallelOnSlots(count, threads, [&](int i, int) { work(i); });
}

} // namespace twk
