#pragma once
// The pauses between attempts of the retrying file layer. One process-wide setting:
// the program uses 1,000 ms and 2,500 ms; tests set both to 0.
#include <atomic>

namespace twk {

struct RetryPauses {
    int shortPauseMs = 1000;
    int longPauseMs = 2500;
};

RetryPauses GetRetryPauses();
void SetRetryPauses(int shortPauseMs, int longPauseMs);

} // namespace twk
