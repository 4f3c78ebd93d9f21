/*
 * Holds the process-wide retry pauses and wait display in separate atomics; the display is not
 * owned here, so whoever set it must replace it before destroying it.
 */
#include "platform/RetrySettings.h"

namespace twk {
namespace {
std::atomic<int> shortPause{1000};
std::atomic<int> longPause{2500};
std::atomic<TRetryWaitDisplay *> waitDisplay{nullptr};
} // namespace

RetryPauses GetRetryPauses() { return RetryPauses{shortPause.load(), longPause.load()}; }

void SetRetryPauses(int shortPauseMs, int longPauseMs) {
    shortPause = shortPauseMs;
    longPause = longPauseMs;
}

TRetryWaitDisplay *GetRetryWaitDisplay() { return waitDisplay.load(); }

void SetRetryWaitDisplay(TRetryWaitDisplay *display) { waitDisplay = display; }

} // namespace twk
