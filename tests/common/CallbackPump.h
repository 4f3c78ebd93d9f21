#pragma once
// An event pump that runs a test's own action each time the work lets events through.
#include "platform/EventPump.h"

#include <functional>
#include <utility>

namespace twk::test {

class CallbackPump : public TEventPump {
public:
    explicit CallbackPump(std::function<void()> action) : action_(std::move(action)) {}
    void LetEventsThrough() override { action_(); }

private:
    std::function<void()> action_;
};

} // namespace twk::test
