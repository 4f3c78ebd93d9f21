#pragma once
// One nest of the open job, run away from the user-interface thread. The window that shows
// it starts the run and goes back to its own event loop: the modules run on a worker (one
// after the other, or side by side on two more workers) and write the nest's state, which
// the window copies now and then (Snapshot) and shows. Their boxes go through the prompt
// the run was given, which hands them to the window's thread. Once Running answers false
// the window takes the outcome (Finish). Cancel, a limit message or an error only set the
// abort; the run ends itself.
#include "nesting/NestRequest.h"
#include "nesting/NestingEngine.h"
#include "platform/Prompt.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <functional>
#include <memory>

namespace twk {

// The two modules and the sort of a job not yet sorted; tests put fakes here.
struct TNestModules {
    std::function<bool(const TNestRequest &, TNestingEngineLink &)> Length;
    std::function<void(const TNestRequest &, TNestingEngineLink &)> Plate;
    // Runs on the user-interface thread (it shows its own form).
    std::function<void()> SortJob;
};

struct TNestOutcome {
    bool Aborted = false;
    // Ended by an error (its box has been shown): the main job is to be sorted again.
    bool Failed = false;
    // The length module's answer: the inventory may be updated from the result.
    bool UpdateInventory = false;
};

class TNestRun {
public:
    // prompt: the boxes of the nest (errors, limit messages, the modules' own), asked from
    // the workers; it must answer (or refuse) until the run has been finished or destroyed.
    TNestRun(TNestClock &clock, Prompt &prompt) : clock_(clock), prompt_(prompt) {}
    // Aborts a run still going and waits for its workers.
    ~TNestRun();
    TNestRun(const TNestRun &) = delete;
    TNestRun &operator=(const TNestRun &) = delete;

    // On the user-interface thread, once per run: sorts a job not yet sorted, deletes the
    // job's old results, then starts the modules on numThreads (1 or 3) and returns. A
    // failure of the preparation is reported at once and the run is over. An abort asked
    // before the start holds: the modules stop at their first test.
    void Start(const TNestRequest &request, const TNestModules &modules, int numThreads);
    // False before Start and once every module has returned.
    bool Running() const;
    // Cancel confirmed: the modules stop at their next test.
    void Abort() { state_.AbortedNest.store(true, std::memory_order_release); }
    TNestSnapshot Snapshot() const { return SnapshotOf(state_); }
    // Once Running has answered false: joins the workers, deletes an aborted run's results
    // and stocks file, and answers how the nest ended. A run stopped by the job's lock,
    // which another user holds now, leaves the results on disk to that user.
    TNestOutcome Finish();

private:
    void Work();
    void RunOneAfterTheOther();
    void RunSideBySide();
    void RunModule(TNestModule module);
    void ReportError(const std::exception_ptr &error);

    TNestClock &clock_;
    Prompt &prompt_;
    TNestState state_;
    TNestRequest request_;
    TNestModules modules_;
    int numThreads_ = 1;
    std::atomic<bool> failed_{false};
    std::atomic<bool> lockLost_{false};
    std::atomic<bool> updateInventory_{false};
    // Declared last: its work uses everything above.
    std::unique_ptr<TWorkerThread> worker_;
};

} // namespace twk
