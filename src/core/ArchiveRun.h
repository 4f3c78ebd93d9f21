#pragma once
// A folder backup or restore away from the window's thread. The form starts it and goes
// back to its own event loop; now and then (a timer of its own) it shows Display, lets the
// run ask what it waits for (AnswerWaiting) and calls Finish once Running has answered
// false. The full gauge's pause at the end of each phase is waited on the worker.
#include "core/Restore1.h"
#include "platform/PromptHandOver.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace twk {

// What the form shows of the run: its gauge.
struct TArchiveDisplay {
    bool GaugeShown = false;
    std::string Caption;
    int Percent = 0;
};

class TArchiveRun {
public:
    // The work asks through prompt and reports through progress; it answers whether it did
    // what it was asked.
    using TWork = std::function<bool(Prompt &prompt, TRestoreProgress &progress)>;

    // windowPrompt is asked on the form's thread only; caption is the gauge's until the
    // work names a phase.
    TArchiveRun(Prompt &windowPrompt, const std::string &caption, int pauseMilliseconds);
    // A run still going is stopped (its questions answered No and Cancel) and waited for.
    ~TArchiveRun();
    TArchiveRun(const TArchiveRun &) = delete;
    TArchiveRun &operator=(const TArchiveRun &) = delete;

    void Start(TWork work);
    bool Running() const { return worker_.Running(); }
    TArchiveDisplay Display() const;
    // On the form's thread: asks what the run waits for; true when it asked.
    bool AnswerWaiting() { return handOver_.RunWaiting(); }
    // Once Running has answered false: what the work answered; raises what it raised.
    bool Finish();

private:
    class TProgress : public TRestoreProgress {
    public:
        explicit TProgress(TArchiveRun &run) : run_(run) {}
        void Phase(const std::string &caption) override;
        void Progress(double fraction) override;
        bool StopRequested() override { return run_.stop_.load(std::memory_order_relaxed); }
        // The full gauge shows for the pause, then goes.
        void EndPhase();

    private:
        TArchiveRun &run_;
    };

    const int pauseMilliseconds_;
    TWindowHandOver handOver_;
    THandOverPrompt prompt_;
    TProgress progress_{*this};
    std::atomic<bool> stop_{false};
    bool succeeded_ = false;

    mutable std::mutex mutex_;
    TArchiveDisplay display_;

    TWorkerThread worker_; // last: it waits for the work before the rest goes
};

} // namespace twk
