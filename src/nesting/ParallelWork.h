#pragma once
// Independent pieces of work shared out over a few threads. Each index runs once, on the
// caller's thread or one started for the call; the caller gathers the results by index, so
// the answer is the same for any number of threads.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace twk {

template <class Work> void ForEachInParallel(int count, int threads, const Work &work) {
    const int helpers = std::min(threads, count) - 1;
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<int> next{0};
    auto run = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::jthread> started;
    started.reserve(static_cast<std::size_t>(helpers));
    for (int h = 0; h < helpers; ++h)
        started.emplace_back(run);
    run();
}

} // namespace twk
