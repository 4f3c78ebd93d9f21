#pragma once
// What the tests of the retrying file layer share: a pause counter and the text of the
// error an action raises.
#include "core/Files.h"
#include "platform/Error.h"

#include <functional>
#include <string>

namespace twk::test {

// Counts the pauses of the retrying layer; an optional action runs at each pause.
class PauseCounter {
public:
    PauseCounter() = default;
    PauseCounter(const PauseCounter &) = delete;
    PauseCounter &operator=(const PauseCounter &) = delete;
    int shortPauses = 0;
    int longPauses = 0;
    std::function<void(int pauseNumber)> onPause;

private:
    TRetryPauseWatch watch_{&PauseCounter::Observe, this};
    static void Observe(RetryPauseKind kind, void *context) {
        auto *self = static_cast<PauseCounter *>(context);
        (kind == RetryPauseKind::Short ? self->shortPauses : self->longPauses)++;
        if (self->onPause)
            self->onPause(self->shortPauses + self->longPauses);
    }
};

// The message of the TwkError the action raises; "(no exception)" when it raises none.
inline std::string MessageOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const TwkError &e) {
        return e.message();
    }
    return "(no exception)";
}

} // namespace twk::test
