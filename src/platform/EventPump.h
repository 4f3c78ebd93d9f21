#pragma once
// Long work on the user-interface thread is handed a TEventPump by whoever shows it and
// calls it now and then, so the window repaints meanwhile; the work never runs the event
// loop itself. Tests, tools and callers without a window hand in
// NoEventPump().

namespace twk {

class TEventPump {
public:
    virtual ~TEventPump() = default;
    // Called every so often during the work.
    virtual void LetEventsThrough() = 0;
};

// Lets nothing through.
class TNoEventPump : public TEventPump {
public:
    void LetEventsThrough() override {}
};

// The shared do-nothing pump (it holds no state).
inline TEventPump &NoEventPump() {
    static TNoEventPump none;
    return none;
}

} // namespace twk
