#pragma once
// The windows' event pump: Qt's event loop, run only on the user-interface thread (on any
// other thread it does nothing, so work that may run on a worker can be handed it too).
#include "platform/EventPump.h"
#include "platform/RetrySettings.h"

namespace twk {

class TQtEventPump : public TEventPump {
public:
    void LetEventsThrough() override;
};

// The one pump the forms hand to the work they start: the windows repaint, the user's
// input waits until the work is over, so no command starts in the middle of another.
TEventPump &QtEventPump();

// Lets the windows repaint during long work in a form; the user's input stays queued for
// the event loop.
void ProcessPendingEvents();

// While the retrying file layer waits on the user-interface thread: the busy cursor, and
// the windows repaint (input waits until the operation is over, so no command starts in
// the middle of another). The programs install it with SetRetryWaitDisplay.
TRetryWaitDisplay &QtRetryWaitDisplay();

} // namespace twk
