#pragma once
// What the tests of the retrying file layer share: a pause counter and the text of the
// error an action raises.
#include "core/Files.h"
#include "platform/Error.h"

#include <functional>
#include <string>

namespace twk::test {

// The retry policy of the tests: counts the pauses of the retrying layer, runs an optional
// action at each, and makes the next opens and writes of the file objects bound to it fail.
// It reaches only the files and calls it is handed to.
class PauseCounter : public TFileRetryPolicy {
public:
    PauseCounter() = default;
    PauseCounter(const PauseCounter &) = delete;
    PauseCounter &operator=(const PauseCounter &) = delete;
    int shortPauses = 0;
    int longPauses = 0;
    std::function<void(int pauseNumber)> onPause;

    enum class Into { OpensAndWrites, WritesOnly };
    // The next count opens and writes (or writes only) fail with the system error code.
    void Fail(int systemErrorCode, int count, Into where = Into::OpensAndWrites) {
        failureCode_ = systemErrorCode;
        failuresLeft_ = count;
        intoOpens_ = where == Into::OpensAndWrites;
    }

    void Wait(RetryPauseKind kind) override {
        (kind == RetryPauseKind::Short ? shortPauses : longPauses)++;
        if (onPause)
            onPause(shortPauses + longPauses);
        TFileRetryPolicy::Wait(kind); // the tests' retry setting makes it take no time
    }
    void BeforeFileCall(bool open) override {
        if (failuresLeft_ <= 0 || (open && !intoOpens_))
            return;
        --failuresLeft_;
        RaiseSystemFileError(failureCode_);
    }

private:
    int failureCode_ = 0;
    int failuresLeft_ = 0;
    bool intoOpens_ = true;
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
