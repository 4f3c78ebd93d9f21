#pragma once
// The longest stall of the user-interface thread while a form works: a 1 ms timer on that
// thread notes the longest gap between two of its turns, and the event loop runs until the
// work has ended. The same measure for work that runs on that thread and lets events
// through by a pump: the longest gap between two of its calls.
#include "reports/PageRenderer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

namespace twk::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Runs the window's events until running answers false; the longest stall in seconds.
inline double LongestStallWhile(const std::function<bool()> &running) {
    QTimer tick;
    tick.setInterval(1);
    Clock::time_point last = Clock::now();
    double longest = 0;
    QEventLoop loop;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, SecondsBetween(last, now));
        last = now;
        if (!running())
            loop.quit();
    });
    tick.start();
    loop.exec();
    return std::max(longest, SecondsBetween(last, Clock::now()));
}

// A rendering on the user-interface thread: the longest time between two event moments,
// from its start to its end (call Start, run the work, call End).
class TGapWatch : public TRenderProgress {
public:
    void Start() { last_ = Clock::now(); }
    void End() { LetEventsThrough(); }
    bool Aborted() override { return false; }
    void LetEventsThrough() override {
        const Clock::time_point now = Clock::now();
        Longest = std::max(Longest, SecondsBetween(last_, now));
        last_ = now;
    }
    double Longest = 0;

private:
    Clock::time_point last_ = Clock::now();
};

} // namespace twk::bench
