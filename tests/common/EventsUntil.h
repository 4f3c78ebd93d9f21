#pragma once
// Lets the test thread's events through until a condition holds (work on other threads
// hands its results back through them), for at most 20 seconds.
#include <QCoreApplication>
#include <QThread>
#include <chrono>

namespace twk::test {

template <typename F> bool ProcessEventsUntil(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    return true;
}

} // namespace twk::test
