#pragma once
// The windows' event pump: Qt's event loop, run only on the user-interface thread (on any
// other thread it does nothing, so work that may run on a worker can be handed it too).
#include "platform/EventPump.h"

namespace twk {

class TQtEventPump : public TEventPump {
public:
    void LetEventsThrough() override;
};

// The one pump the forms hand to the work they start.
TEventPump &QtEventPump();

// Lets the window repaint during long work in a form.
void ProcessPendingEvents();

} // namespace twk
