#pragma once
// What the tests of the retrying file layer share: a pause counter and the text of the
// error an action raises.
#include "core/Files.h"
#include "platform/Error.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace twk::test {

// The retry policy of the tests: counts the pauses of the retrying layer and the calls it
// sees, runs an optional action at each pause, and makes the next calls of chosen kinds
// fail. It reaches only the files and calls it is handed to.
class PauseCounter : public TFileRetryPolicy {
public:
    PauseCounter() = default;
    PauseCounter(const PauseCounter &) = delete;
    PauseCounter &operator=(const PauseCounter &) = delete;
    int shortPauses = 0;
    int longPauses = 0;
    std::map<FileCall, int> calls; // every call seen, failed ones included
    std::function<void(int pauseNumber)> onPause;
    std::function<void(FileCall)> onCall; // before each call is counted; may raise

    enum class Into { OpensAndWrites, WritesOnly };
    // The next count opens and writes (or writes only) fail with the system error code.
    void Fail(int systemErrorCode, int count, Into where = Into::OpensAndWrites) {
        if (where == Into::OpensAndWrites)
            Fail(systemErrorCode, count, {FileCall::Open, FileCall::Write});
        else
            Fail(systemErrorCode, count, {FileCall::Write});
    }
    // The next count calls of the kinds fail with the system error code.
    void Fail(int systemErrorCode, int count, std::set<FileCall> into) {
        failureCode_ = systemErrorCode;
        failuresLeft_ = count;
        failing_ = std::move(into);
    }

    void Wait(RetryPauseKind kind) override {
        (kind == RetryPauseKind::Short ? shortPauses : longPauses)++;
        if (onPause)
            onPause(shortPauses + longPauses);
        TFileRetryPolicy::Wait(kind); // the tests' retry setting makes it take no time
    }
    int BeforeFileCall(FileCall call) override {
        if (onCall)
            onCall(call);
        ++calls[call];
        if (failuresLeft_ <= 0 || failing_.count(call) == 0)
            return 0;
        --failuresLeft_;
        return failureCode_;
    }

private:
    int failureCode_ = 0;
    int failuresLeft_ = 0;
    std::set<FileCall> failing_;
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
