#pragma once
// One nest of the open job, run away from the user-interface thread. The window that shows
// it starts the run and goes back to its own event loop: the modules run on worker threads
// (one after the other on one worker, or side by side on two), every display request and
// box reaches the window through TNestingEngineDisplay::RunOnUserInterfaceThread, and the
// end of the run is handed back on the user-interface thread once every worker has
// returned. Cancel, a limit message or an error only set AbortedNest; the run ends itself.
#include "nesting/NestRequest.h"
#include "nesting/NestingEngine.h"

#include <atomic>
#include <functional>
#include <thread>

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

// A display that forwards every request to the user-interface thread and waits until it
// has been shown: a module on a worker sees the window as a module on the user-interface
// thread would.
class TUserInterfaceThreadDisplay : public TNestingEngineDisplay {
public:
    explicit TUserInterfaceThreadDisplay(TNestingEngineDisplay &display) : display_(display) {}
    void SwitchToNestingInProgressGUI(bool nestingPlates) override;
    void SwitchToNestingCompleteGUI(TTypeOfNestCompleted typeOfNestCompleted) override;
    void ActivateTypeSpecificGUIItems(int32_t materialType, int32_t totalItems) override;
    void DeactivateTypeSpecificGUIItems(int32_t materialType) override;
    void UpdateNestingGroupStatusLabel(int32_t materialType, int32_t groupCount) override;
    void UpdateProgressGauge(int32_t materialType, int32_t itemsNestedForType,
                             int32_t totalItemsForType) override;
    void DisplayClosingMessage(TTypeOfNestCompleted typeOfNestCompleted) override;
    void SetOptimizationCountText(TNestModule module, const std::string &text) override;
    int ProgressTimerInterval() const override;
    void SetProgressTimerInterval(int milliseconds) override;
    void tmrUpdateProgresGUITimer() override;
    void RunOnUserInterfaceThread(const std::function<void()> &step) override;
    void ShowNestingError(const std::string &text) override;
    // The window's own: it hands its boxes to the user-interface thread itself.
    Prompt &UserPrompt() override { return display_.UserPrompt(); }

private:
    TNestingEngineDisplay &display_;
};

class TNestRun {
public:
    TNestRun(TNestingEngineFields &fields, TNestingEngineDisplay &display, TNestClock &clock)
        : fields_(fields), display_(display), clock_(clock) {}
    // Joins the workers: the display must still serve RunOnUserInterfaceThread (or answer
    // it at once) until they have returned.
    ~TNestRun();
    TNestRun(const TNestRun &) = delete;
    TNestRun &operator=(const TNestRun &) = delete;

    // On the user-interface thread: sorts a job not yet sorted, deletes the job's old
    // results, then starts the modules on numThreads (1 or 3) and returns. `ended` runs on
    // the user-interface thread when the run is over, after an aborted run's results and
    // stocks file have been deleted (at once when the preparation fails).
    void Start(const TNestRequest &request, const TNestModules &modules, int numThreads,
               int64_t stopwatchStart, std::function<void(const TNestOutcome &)> ended);

private:
    void Work();
    void RunOneAfterTheOther();
    void RunSideBySide();
    void RunModule(TNestModule module, TNestingEngineDisplay &display);
    void ReportError(const std::exception_ptr &error);
    void End();

    TNestingEngineFields &fields_;
    TNestingEngineDisplay &display_;
    TNestClock &clock_;
    TNestRequest request_;
    TNestModules modules_;
    int numThreads_ = 1;
    int64_t stopwatchStart_ = 0;
    std::function<void(const TNestOutcome &)> ended_;
    std::atomic<bool> failed_{false};
    std::atomic<bool> updateInventory_{false};
    std::thread worker_;
};

} // namespace twk
