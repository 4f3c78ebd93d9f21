#pragma once
// Long work away from the user-interface thread. The window starts it and goes back to its
// own event loop, asks Running now and then (a timer of its own), and calls Finish once
// Running has answered false. The work touches no widget: what the window shows it reads
// from the work's own state.
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace twk {

class TWorkerThread {
public:
    TWorkerThread() = default;
    // Waits for work still running: its owner tells it to stop first, and declares this
    // member after everything the work uses.
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread &) = delete;
    TWorkerThread &operator=(const TWorkerThread &) = delete;

    // One work at a time: another may start once Finish has returned. Raises
    // std::system_error, and runs nothing, when no thread can be had.
    void Start(std::function<void()> work);
    // Whatever the work wrote before it ended is visible once this answers false.
    bool Running() const { return running_.load(std::memory_order_acquire); }
    // Waits for the work; what it raised is raised here.
    void Finish();

private:
    std::atomic<bool> running_{false};
    std::exception_ptr error_;
    std::thread thread_;
};

} // namespace twk
