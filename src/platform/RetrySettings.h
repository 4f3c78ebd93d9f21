#pragma once
// The pauses between attempts of the retrying file layer. One process-wide setting:
// the program uses 1,000 ms and 2,500 ms; tests set both to 0.
#include "platform/EventPump.h"

#include <atomic>

namespace twk {

struct RetryPauses {
    int shortPauseMs = 1000;
    int longPauseMs = 2500;
};

RetryPauses GetRetryPauses();
void SetRetryPauses(int shortPauseMs, int longPauseMs);

// What the user sees while the retrying layer waits: a window shows that it waits and
// repaints (its events are let through now and then during the pause). Called on the
// thread that waits; a display that has a window acts only on its thread.
class TRetryWaitDisplay : public TEventPump {
public:
    virtual void WaitBegins() {}
    virtual void WaitEnds() {}
};

// The display in force (nullptr: none, the pause is a plain sleep). Set it while no other
// thread uses the retrying layer.
TRetryWaitDisplay *GetRetryWaitDisplay();
void SetRetryWaitDisplay(TRetryWaitDisplay *display);

} // namespace twk
