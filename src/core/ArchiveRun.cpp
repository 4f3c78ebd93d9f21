/*
 * Runs one piece of work on a worker thread while the form follows it. The work's progress calls
 * write the display under mutex_, and Display hands out a copy. succeeded_ is written without that
 * lock, so Finish waits for the worker before reading it.
 */
#include "core/ArchiveRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace twk {

TArchiveRun::TArchiveRun(Prompt &windowPrompt, const std::string &caption, int pauseMilliseconds)
    : pauseMilliseconds_(pauseMilliseconds), prompt_(handOver_, windowPrompt) {
    display_.Caption = caption;
}

// Both steps must come before the members go: worker_ is destroyed first and waits for the work,
// which could otherwise stay blocked on a question.
TArchiveRun::~TArchiveRun() {
    stop_.store(true, std::memory_order_relaxed);
    handOver_.Cancel();
}

void TArchiveRun::Start(TWork work) {
    worker_.Start([this, work = std::move(work)] {
        succeeded_ = work(prompt_, progress_);
        progress_.EndPhase();
    });
}

TArchiveDisplay TArchiveRun::Display() const {
    std::lock_guard lock(mutex_);
    return display_;
}

bool TArchiveRun::Finish() {
    worker_.Finish();
    return succeeded_;
}

void TArchiveRun::TProgress::Phase(const std::string &caption) {
    EndPhase();
    std::lock_guard lock(run_.mutex_);
    run_.display_.Caption = caption;
}

void TArchiveRun::TProgress::Progress(double fraction) {
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0));
    std::lock_guard lock(run_.mutex_);
    run_.display_.GaugeShown = true;
    run_.display_.Percent = percent;
}

void TArchiveRun::TProgress::EndPhase() {
    {
        std::lock_guard lock(run_.mutex_);
        if (!run_.display_.GaugeShown)
            return;
        run_.display_.Percent = 100;
    }
    // Slept without the lock, so that Display can still read the full gauge meanwhile.
    if (run_.pauseMilliseconds_ > 0 && !StopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(run_.pauseMilliseconds_));
    std::lock_guard lock(run_.mutex_);
    run_.display_.GaugeShown = false;
    run_.display_.Percent = 0;
}

} // namespace twk
