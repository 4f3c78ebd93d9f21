#pragma once
// Independent pieces of work shared out over a few threads. Each index runs once, on the
// caller's thread or one of the process's kept work threads; the caller gathers the results
// by index, so the answer is the same for any number of threads.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace twk {

namespace parallel_detail {

// One call's pieces, shared between its caller and the kept threads that come to help. A
// thread that comes after the last piece was taken finds nothing and leaves: it never
// touches the caller's work, which may be gone by then.
class TCall {
public:
    explicit TCall(int count) : count_(count) {}
    virtual ~TCall() = default;
    TCall(const TCall &) = delete;
    TCall &operator=(const TCall &) = delete;

    // Takes pieces until none is left: slot 0 is the caller's, helpers draw the next slot.
    void TakePieces(bool caller);
    // Raises what the first failing piece raised.
    void WaitForAllPieces();

protected:
    virtual void RunPiece(int i, int slot) = 0;

private:
    const int count_;
    std::atomic<int> next_{0};
    std::atomic<int> done_{0};
    std::atomic<int> slots_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::exception_ptr error_;
    std::condition_variable allDone_;
};

// Offers the call to up to helpers kept threads, takes pieces on the calling thread, waits
// for every piece and withdraws the offers no thread has taken up.
void RunWithHelpers(const std::shared_ptr<TCall> &call, int helpers);

} // namespace parallel_detail

// work(i, slot): slot 0 is the caller's thread, 1.. the helping threads; no two pieces of
// work run on one slot at once, so each slot may own what its work changes.
//
// The caller waits for the pieces of work, not for the threads: on a busy machine a helper
// may get to the call only after the caller has done every piece, and then finds nothing
// left. The same holds when the call is made from a piece of another call: the kept
// threads may all be busy, and the caller then does every piece itself. A piece that
// raises ends the call once the pieces under way are done: the pieces not begun are left
// out, and the caller raises the first failure.
template <class Work> void ForEachInParallelOnSlots(int count, int threads, const Work &work) {
    const int helpers = std::min(threads, count) - 1;
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i)
            work(i, 0);
        return;
    }
    class TWorkCall final : public parallel_detail::TCall {
    public:
        TWorkCall(int count, const Work &work) : TCall(count), work_(work) {}

    private:
        void RunPiece(int i, int slot) override { work_(i, slot); }
        const Work &work_; // valid while some piece is not done
    };
    parallel_detail::RunWithHelpers(std::make_shared<TWorkCall>(count, work), helpers);
}

template <class Work> void ForEachInParallel(int count, int threads, const Work &work) {
    ForEachInParallelOnSlots(count, threads, [&](int i, int) { work(i); });
}

} // namespace twk
