#include "platform/WorkerThread.h"

#include <utility>

namespace twk {

TWorkerThread::~TWorkerThread() {
    if (thread_.joinable())
        thread_.join();
}

void TWorkerThread::Start(std::function<void()> work) {
    running_.store(true, std::memory_order_relaxed);
    try {
        thread_ = std::thread([this, work = std::move(work)] {
            try {
                work();
            } catch (...) {
                error_ = std::current_exception();
            }
            running_.store(false, std::memory_order_release);
        });
    } catch (...) {
        // No thread to be had: nothing runs, and the caller may do the work itself.
        running_.store(false, std::memory_order_relaxed);
        throw;
    }
}

void TWorkerThread::Finish() {
    if (thread_.joinable())
        thread_.join();
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

} // namespace twk
