#include "nesting/ParallelWork.h"

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace twk::parallel_detail {

void TCall::TakePieces(bool caller) {
    int slot = caller ? 0 : -1;
    for (int i = next_++; i < count_; i = next_++) {
        // A helper draws its slot only once it has a piece, so the slots stay below the
        // number of threads the caller asked for.
        if (slot < 0)
            slot = ++slots_;
        // After a failure the pieces left are only counted: the caller raises the failure.
        if (!failed_.load()) {
            try {
                RunPiece(i, slot);
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!error_)
                    error_ = std::current_exception();
                failed_ = true;
            }
        }
        if (++done_ == count_) {
            const std::lock_guard lock(mutex_);
            allDone_.notify_all();
        }
    }
}

void TCall::WaitForAllPieces() {
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [&] { return done_.load() == count_; });
    // Taken out of the call, the failure is freed by the caller alone: freed by a helper that
    // lets go of the call last, it is ordered after the caller's reads only by the standard
    // library's own count of its owners, which the thread checker cannot see.
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

namespace {

// The threads that help every call of the process, started at the first call and joined
// when the process ends. An offer is a call and how many more helpers it may take.
class TWorkPool {
public:
    ~TWorkPool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        offered_.notify_all();
        for (std::thread &thread : threads_)
            thread.join();
    }

    void Offer(const std::shared_ptr<TCall> &call, int helpers) {
        {
            const std::lock_guard lock(mutex_);
            StartThreads();
            if (threads_.empty())
                return;
            offers_.push_back({call, std::min(helpers, static_cast<int>(threads_.size()))});
        }
        offered_.notify_all();
    }

    void Withdraw(const TCall *call) {
        const std::lock_guard lock(mutex_);
        std::erase_if(offers_, [&](const TOffer &offer) { return offer.Call.get() == call; });
    }

private:
    struct TOffer {
        std::shared_ptr<TCall> Call;
        int Helpers = 0;
    };

    void StartThreads() {
        if (started_)
            return;
        started_ = true;
        const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
        try {
            for (unsigned t = 0; t < processors; ++t)
                threads_.emplace_back([this] { Help(); });
        } catch (const std::system_error &) {
            // Fewer threads to be had: the callers do more pieces themselves.
        }
    }

    void Help() {
        std::unique_lock lock(mutex_);
        for (;;) {
            offered_.wait(lock, [&] { return stopping_ || !offers_.empty(); });
            if (stopping_)
                return;
            std::shared_ptr<TCall> call = offers_.front().Call;
            if (--offers_.front().Helpers == 0)
                offers_.pop_front();
            lock.unlock();
            call->TakePieces(false);
            call.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable offered_;
    std::deque<TOffer> offers_;
    bool started_ = false;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

TWorkPool &WorkPool() {
    static TWorkPool pool;
    return pool;
}

} // namespace

void RunWithHelpers(const std::shared_ptr<TCall> &call, int helpers) {
    TWorkPool &pool = WorkPool();
    pool.Offer(call, helpers);
    call->TakePieces(true);
    pool.Withdraw(call.get());
    call->WaitForAllPieces();
}

} // namespace twk::parallel_detail
