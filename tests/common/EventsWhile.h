#pragma once
// Work that runs on a worker while the window's events go on: a test lets them run until
// the work has ended (at the latest after 60 seconds, so a fault never hangs the suite).
#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>

namespace twk::test {

inline void ProcessEventsWhile(const std::function<bool()> &running) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (running() && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

} // namespace twk::test
