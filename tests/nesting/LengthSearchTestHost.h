#pragma once
// A stand-in for the nesting engine under the length search: a fake clock that moves
// by a fixed step at every reading, an abort flag that can trip after a number of tests,
// and the patterns written, as (stock index, record numbers, used, drop).
#include "nesting/LengthPatternSearch.h"

#include <mutex>
#include <vector>

namespace twk::test {

struct TWrittenPattern {
    int Stock = 0;
    std::vector<int32_t> Records;
    int32_t Used = 0;
    int32_t Drop = 0;
};

class TFakeLengthSearchHost : public TLengthSearchHost {
public:
    int64_t Now = 0;
    int64_t StepPerReading = 0;
    bool Aborted = false;
    int AbortAfterTests = -1; // trips the flag at that test of NestAborted
    int AbortTests = 0;
    int Passes = 0;
    int BufferLimitReports = 0;
    std::vector<TWrittenPattern> Written;

    // Cbc's tree search asks these from its own thread too.
    int64_t ElapsedMilliseconds() override {
        std::lock_guard guard(mutex_);
        Now += StepPerReading;
        return Now;
    }
    bool NestAborted() override {
        std::lock_guard guard(mutex_);
        ++AbortTests;
        if (AbortAfterTests >= 0 && AbortTests >= AbortAfterTests)
            Aborted = true;
        return Aborted;
    }
    void OptimizationPassCompleted() override { ++Passes; }
    void ReportNestBufferLimit() override {
        ++BufferLimitReports;
        Aborted = true;
    }
    void WritePattern(int stockIndex, std::span<const int32_t> records, int32_t used, int32_t drop) override {
        Written.push_back({stockIndex, std::vector<int32_t>(records.begin(), records.end()), used, drop});
    }

private:
    // A host may be assigned afresh between runs; the lock itself is never carried over.
    struct TLock : std::mutex {
        TLock() = default;
        TLock(const TLock &) {}
        TLock &operator=(const TLock &) { return *this; }
    };
    TLock mutex_;
};

} // namespace twk::test
