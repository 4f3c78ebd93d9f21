#include "platform/WorkerThread.h"

#include <utility>

namespace twk {

TWorkerThread::~TWorkerThread() {
    if (thread_.joinable())
        thread_.join();
}

void TWorkerThread::Start(std::function<void()> work) {
    running_.store(true, std::memory_order_relaxed);
    thread_ = std::thread([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            error_ = std::current_exception();
        }
        running_.store(false, std::memory_order_release);
    });
}

void TWorkerThread::Finish() {
    if (thread_.joinable())
        thread_.join();
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

} // namespace twk
