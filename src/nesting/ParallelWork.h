#pragma once
// Independent pieces of work shared out over a few threads. Each index runs once, on the
// caller's thread or one started for the call; the caller gathers the results by index, so
// the answer is the same for any number of threads.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace twk {

// work(i, slot): slot 0 is the caller's thread, 1.. the threads started; no two pieces of
// work run on one slot at once, so each slot may own what its work changes.
//
// The caller waits for the pieces of work, not for the threads: on a busy machine a thread
// started for the call may get a processor only after the caller has done every piece, and
// then finds nothing left. What such a thread touches is shared with it, not the caller's.
template <class Work> void ForEachInParallelOnSlots(int count, int threads, const Work &work) {
    const int helpers = std::min(threads, count) - 1;
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i)
            work(i, 0);
        return;
    }
    struct TShared {
        const Work *Job = nullptr; // valid while some piece is not done
        int Count = 0;
        std::atomic<int> Next{0};
        std::atomic<int> Done{0};
        std::atomic<int> Slots{0};
        std::mutex Mutex;
        std::condition_variable AllDone;
    };
    auto shared = std::make_shared<TShared>();
    shared->Job = &work;
    shared->Count = count;
    auto run = [](TShared &s, int slot) {
        for (int i = s.Next++; i < s.Count; i = s.Next++) {
            (*s.Job)(i, slot);
            if (++s.Done == s.Count) {
                const std::lock_guard lock(s.Mutex);
                s.AllDone.notify_all();
            }
        }
    };
    for (int h = 1; h <= helpers; ++h)
        std::thread([shared, run] { run(*shared, ++shared->Slots); }).detach();
    run(*shared, 0);
    std::unique_lock lock(shared->Mutex);
    shared->AllDone.wait(lock, [&] { return shared->Done.load() == count; });
}

template <class Work> void ForEachInParallel(int count, int threads, const Work &work) {
    ForEachInParallelOnSlots(count, threads, [&](int i, int) { work(i); });
}

} // namespace twk
