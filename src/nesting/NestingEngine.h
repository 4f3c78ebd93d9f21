#pragma once
// Unit NestingEngine: what the nesting engine form and the two optimisers share, with no
// widget in sight.
//
// The optimisers (the length module and the plate module) never see the form. Each one is
// handed a TNestingEngineLink for its own module and talks to the engine only through it:
// progress requests, the abort test, its pass counters, limit messages, message pumping and
// the clock. The engine picks the implementation:
//   - TDirectNestingEngineLink: the one-thread run. Every request calls the display routine
//     and returns once it has been shown (the nest run hands it a display that forwards to
//     the user-interface thread); on the user-interface thread itself the link keeps the
//     window alive by letting its events through (see PassCompleted and KeepWindowAlive).
//   - TPostedNestingEngineLink: the three-thread run. The module runs on a worker thread and
//     never touches a control: a request waits until none of its module's five request flags
//     is set, writes its data and then sets its flag; the form's progress timer applies it.
//     Limit messages and the closing message run on the user-interface thread while the
//     worker waits for them.
//   - TRecordingNestingEngineLink: the test double. It records every request as a line of
//     text, answers Aborted() from a flag the test sets (or after a number of passes), and
//     runs on a fake clock, so a budget of minutes costs nothing in a test.
//
// Contract for a module (the length and the plate optimiser):
//   - Call RecordNestStart() first. Read time only through Clock() (budgets, stopwatches).
//   - Test Aborted() often (after every pass, every stock choice, every placement search):
//     Cancel, an error in the other module or a limit message set it, and the module must
//     then leave its loops without writing more results.
//   - A limit message goes through ReportLimit(text): it sets the abort first, shows the
//     text in an error box on the user-interface thread and returns when the box is closed.
//   - A search that stopped on its clock's ceiling before its counted work was done calls
//     NoteTimeCeilingReached(): the nest goes on, and its closing window says so.
//   - Progress: SetCurrentMaterialType + ActivateType(type, items of the type) when a type
//     starts, StartGroup() when a group starts, ShowGroupCount(pieces) once the group is
//     known, PassCompleted() at the end of every optimisation pass, ShowGauge(done, total)
//     after each pattern or non-nestable entry, EndGroup() when the group is finished (its
//     passes go into the module's total), DeactivateType(type) when the type is done.
//   - Long stretches without a pass end (a placement search) call KeepWindowAlive() now and
//     then; it costs a clock read unless 100 ms have passed.
//   - At the module's common end call FinishModule(): it records the module's processing
//     time and shows the module's closing labels.
//   - Exceptions (file errors) are simply thrown: the engine reports them and aborts the nest.
//   - Never touch a widget, JobMaterialList or JobSlots' job in memory from a module.
#include "core/Globals.h"
#include "core/Time_Mod.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace twk {

enum class TTypeOfNestCompleted : uint8_t { FinishedLengthNesting, FinishedPlateNesting, FinishedAllNesting };

// The two modules of the engine.
enum class TNestModule : uint8_t { Length, Plate };

// ---------------------------------------------------------------------------------------
// Decisions and texts.

// 2 runs as 1; 3 or more runs as 1 unless both kinds are nested. Answers 1 or 3.
int NormalizedNumThreads(int numThreads, TTypesToNest typesToNest);
bool NestsLinealTypes(TTypesToNest typesToNest);
bool NestsPlateTypes(TTypesToNest typesToNest);

// Whole percent of the items nested, never 0 (a gauge at 0 would look stuck).
int NestingGaugePercent(int32_t itemsNested, int32_t totalItems);
// A pass count with thousands separators, no decimals ("1,234,567").
std::string PassCountText(uint64_t count);
// The closing window's note of a nest whose search reached its time limit.
std::string TimeCeilingReachedText();
// The closing labels' count: two decimals with separators, less its last three characters.
std::string ClosingCountText(uint64_t count);
// The overall time of a nest: the sum of the two modules' times on one thread; the larger
// of the two when they ran side by side.
int32_t OverallNestingSeconds(int32_t lengthSeconds, int32_t plateSeconds, int numThreads);

std::string MaterialTypeLabelText(int32_t materialType);
std::string GaugeDescriptionText(int32_t materialType, int32_t totalItems);
std::string NestingGroupStatusText(int32_t materialType, int32_t groupCount);
std::string TotalPassesText(TNestModule module, uint64_t passes);
std::string TotalNestingTimeText(TNestModule module, int32_t seconds);
std::string OverallPassesText(uint64_t passes);
std::string OverallTimeText(int32_t seconds);
// The error box of a nest that ends by an exception.
std::string NestingErrorMessage(const std::string &exceptionMessage);
// The message of any exception: the core error's text, else what() of a standard one.
std::string NestingExceptionMessage(const std::exception_ptr &error);

inline constexpr const char *kNestingInProgressCaption = "Material Nesting Now in Progress...";
inline constexpr const char *kNestingCompleteCaption = "Material Nesting Complete";
inline constexpr const char *kAbortNestQuestion = "Are you sure you want to abort the nesting process?";

// ---------------------------------------------------------------------------------------
// The fields the engine shares with its modules. Every value a worker reads or writes is
// atomic: request flags are set with release and read with acquire, so the data written
// before a flag is seen with it.

struct TNestingEngineFields {
    std::atomic<int32_t> LengthNestingStopWatchElapsedMillisecondsSnapshot{0};
    std::atomic<int32_t> LastTenthsSecondsAtWhichLengthNestingProcessedMessages{0};
    std::atomic<int32_t> PlateNestingStopWatchElapsedMillisecondsSnapshot{0};
    std::atomic<int32_t> LastTenthsSecondsAtWhichPlateNestingProcessedMessages{0};

    std::atomic<bool> LengthNestingGUINeedsActivated{false};
    std::atomic<bool> PlateNestingGUINeedsActivated{false};
    std::atomic<bool> LengthNestingOptimizationCountNeedsReset{false};
    std::atomic<bool> PlateNestingOptimizationCountNeedsReset{false};
    std::atomic<bool> LengthNestingTypeSpecificGUINeedsActivated{false};
    std::atomic<int32_t> LengthNestingMaterialTypeToActivate{0};
    std::atomic<int32_t> LengthNestingNumItemsBeingNested{0};
    std::atomic<bool> PlateNestingTypeSpecificGUINeedsActivated{false};
    std::atomic<int32_t> PlateNestingMaterialTypeToActivate{0};
    std::atomic<int32_t> PlateNestingNumItemsBeingNested{0};
    std::atomic<bool> LengthNestingTypeSpecificGUINeedsDeactivated{false};
    std::atomic<int32_t> LengthNestingMaterialTypeToDeactivate{0};
    std::atomic<bool> PlateNestingTypeSpecificGUINeedsDeactivated{false};
    std::atomic<int32_t> PlateNestingMaterialTypeToDeactivate{0};
    std::atomic<bool> LengthNestingGroupStatusLabelNeedsUpdated{false};
    std::atomic<int32_t> LengthNestingGroupCount{0};
    std::atomic<bool> PlateNestingGroupStatusLabelNeedsUpdated{false};
    std::atomic<int32_t> PlateNestingGroupCount{0};
    std::atomic<bool> LengthNestingProgressGaugeNeedsUpdated{false};
    std::atomic<int32_t> LengthNestingItemsNestedForType{0};
    std::atomic<int32_t> LengthNestingTotalItemsForType{0};
    std::atomic<bool> PlateNestingProgressGaugeNeedsUpdated{false};
    std::atomic<int32_t> PlateNestingItemsNestedForType{0};
    std::atomic<int32_t> PlateNestingTotalItemsForType{0};

    std::atomic<bool> LengthNestingInProgress{false};
    std::atomic<bool> PlateNestingInProgress{false};
    std::atomic<bool> BlockAllFurtherLengthNestingInProgressGUIUpdates{false};
    std::atomic<bool> BlockAllFurtherPlateNestingInProgressGUIUpdates{false};

    // Start stamps: written and read by the module's own thread only.
    int32_t TimeLengthNestStarted = 0;
    TDateRecord DateLengthNestStarted;
    TDateRecord DateLengthNestStartedAfterCheckingSeconds;
    std::atomic<int32_t> TotalLengthNestingSeconds{0};
    int32_t TimePlateNestStarted = 0;
    TDateRecord DatePlateNestStarted;
    TDateRecord DatePlateNestStartedAfterCheckingSeconds;
    std::atomic<int32_t> TotalPlateNestingSeconds{0};
    std::atomic<int32_t> SumOfLengthAndPlateNestingSeconds{0};

    std::atomic<uint32_t> TimesThroughLengthNestingOptimizationEngineForThisSectionSize{0};
    std::atomic<uint32_t> TimesThroughPlateNestingOptimizationEngineForThisSectionSize{0};
    std::atomic<uint64_t> TimesThroughBothOptimizationEnginesForAllMaterialTypes{0};
    std::atomic<uint64_t> TimesThroughLengthNestingOptimizationEngineForAllMaterialTypes{0};
    std::atomic<uint64_t> TimesThroughPlateNestingOptimizationEngineForAllMaterialTypes{0};

    // Set by Cancel, a limit message or an error; both modules poll it.
    std::atomic<bool> AbortedNest{false};
    // Set by either module when a search stopped on its clock's ceiling before its counted
    // work was done; the answer may then depend on the machine's speed.
    std::atomic<bool> TimeCeilingReached{false};

    // The material type each module is working on; the progress timer reads them.
    std::atomic<int32_t> LengthNestingMaterialType{0};
    std::atomic<int32_t> PlateNestingMaterialType{0};
    // Set while the progress timer's handler runs (the display routines pump messages, which
    // could enter it again). User-interface thread only.
    bool ProgressTimerHandlerRunning = false;

    // Clears every request flag and its data, the in-progress and block flags, the pass
    // counts and totals, the stopwatch snapshots and AbortedNest.
    void ClearAll();
};

// One module's share of the fields, by reference.
struct TNestModuleFields {
    std::atomic<int32_t> &StopWatchElapsedMillisecondsSnapshot;
    std::atomic<int32_t> &LastTenthsSecondsAtWhichProcessedMessages;
    std::atomic<bool> &GUINeedsActivated;
    std::atomic<bool> &OptimizationCountNeedsReset;
    std::atomic<bool> &TypeSpecificGUINeedsActivated;
    std::atomic<int32_t> &MaterialTypeToActivate;
    std::atomic<int32_t> &NumItemsBeingNested;
    std::atomic<bool> &TypeSpecificGUINeedsDeactivated;
    std::atomic<int32_t> &MaterialTypeToDeactivate;
    std::atomic<bool> &GroupStatusLabelNeedsUpdated;
    std::atomic<int32_t> &GroupCount;
    std::atomic<bool> &ProgressGaugeNeedsUpdated;
    std::atomic<int32_t> &ItemsNestedForType;
    std::atomic<int32_t> &TotalItemsForType;
    std::atomic<bool> &InProgress;
    std::atomic<bool> &BlockAllFurtherInProgressGUIUpdates;
    int32_t &TimeNestStarted;
    TDateRecord &DateNestStarted;
    TDateRecord &DateNestStartedAfterCheckingSeconds;
    std::atomic<int32_t> &TotalNestingSeconds;
    std::atomic<uint32_t> &TimesThroughOptimizationEngineForThisSectionSize;
    std::atomic<uint64_t> &TimesThroughOptimizationEngineForAllMaterialTypes;
    std::atomic<int32_t> &CurrentMaterialType;
};
TNestModuleFields ModuleFields(TNestingEngineFields &fields, TNestModule module);

// True while any of the module's five request flags is set (its request has not been shown).
bool ModuleRequestPending(const TNestModuleFields &module);
// Clears the module's six request flags (the five above and the group activation).
void ClearModuleRequests(const TNestModuleFields &module);

// ---------------------------------------------------------------------------------------
// The clock of a nest: the time of day for the modules' start stamps and a stopwatch in
// milliseconds (monotonic). Tests use TFakeNestClock.

class TNestClock {
public:
    virtual ~TNestClock() = default;
    virtual LocalDateTime Now() = 0;
    virtual int64_t Milliseconds() = 0;
};

class TSystemNestClock : public TNestClock {
public:
    LocalDateTime Now() override;
    int64_t Milliseconds() override;
};

// Stands still until a test moves it; safe to read and move from any thread.
class TFakeNestClock : public TNestClock {
public:
    explicit TFakeNestClock(const LocalDateTime &start = {2026, 3, 2, 9, 0, 0, 0});
    LocalDateTime Now() override;
    int64_t Milliseconds() override;
    // Moves the clock on (across midnight and month ends as a real clock would).
    void Advance(int64_t milliseconds);

private:
    mutable std::mutex mutex_;
    double startMoment_;
    int64_t elapsed_ = 0;
};

// ---------------------------------------------------------------------------------------
// What the links need of the form: its display routines (user-interface thread only),
// message pumping, its progress timer, and a way to run a step on the user-interface
// thread from a worker.

class TNestingEngineDisplay {
public:
    virtual ~TNestingEngineDisplay() = default;
    virtual void SwitchToNestingInProgressGUI(bool nestingPlates) = 0;
    virtual void SwitchToNestingCompleteGUI(TTypeOfNestCompleted typeOfNestCompleted) = 0;
    virtual void ActivateTypeSpecificGUIItems(int32_t materialType, int32_t totalItems) = 0;
    virtual void DeactivateTypeSpecificGUIItems(int32_t materialType) = 0;
    virtual void UpdateNestingGroupStatusLabel(int32_t materialType, int32_t groupCount) = 0;
    virtual void UpdateProgressGauge(int32_t materialType, int32_t itemsNestedForType,
                                     int32_t totalItemsForType) = 0;
    virtual void DisplayClosingMessage(TTypeOfNestCompleted typeOfNestCompleted) = 0;
    // The module's pass count label.
    virtual void SetOptimizationCountText(TNestModule module, const std::string &text) = 0;
    virtual int ProgressTimerInterval() const = 0;
    virtual void SetProgressTimerInterval(int milliseconds) = 0;
    // The progress timer's handler, called directly.
    virtual void tmrUpdateProgresGUITimer() = 0;
    // Runs the step on the user-interface thread and returns when it has run (from the
    // user-interface thread itself: at once).
    virtual void RunOnUserInterfaceThread(const std::function<void()> &step) = 0;
    // An error box of the nest (a limit message, a failure); user-interface thread only.
    virtual void ShowNestingError(const std::string &text) = 0;
    // The window's boxes, for what a module reads or writes along the way (from any thread).
    virtual Prompt &UserPrompt() = 0;
};

// The progress timer's work: the pass counts of running modules; on three threads the
// posted requests in their fixed order; on one thread a slower interval. Re-entry does
// nothing.
void ProgressTimerTick(TNestingEngineFields &fields, TNestingEngineDisplay &display, int numThreads);
// Applies the posted requests, each only when its flag is set and its module not blocked,
// clearing the flag afterwards: group activation, pass-count reset, type activation, type
// deactivation, group status, gauge; within each, length before plate.
void ApplyPostedRequests(TNestingEngineFields &fields, TNestingEngineDisplay &display);

// ---------------------------------------------------------------------------------------
// The optimisers' side.

class TNestingEngineLink {
public:
    virtual ~TNestingEngineLink() = default;

    virtual TNestClock &Clock() = 0;
    // The module's start stamp (date and seconds of the day, taken again when the date
    // changed in between).
    virtual void RecordNestStart() = 0;
    // The module's processing time (at least 1 second), then its closing labels.
    virtual void FinishModule() = 0;

    // True once the nest is to stop.
    virtual bool Aborted() = 0;
    // Sets the abort, then shows the text in an error box on the user-interface thread;
    // returns when the box has been closed.
    virtual void ReportLimit(const std::string &text) = 0;
    // A search stopped on its clock's ceiling before its counted work was done. The nest
    // goes on; safe from any thread.
    virtual void NoteTimeCeilingReached() = 0;

    virtual void SetCurrentMaterialType(int32_t materialType) = 0;
    virtual void ActivateType(int32_t materialType, int32_t totalItems) = 0;
    virtual void DeactivateType(int32_t materialType) = 0;
    // A new group: its pass count starts again at 0 and its label shows "1".
    virtual void StartGroup() = 0;
    virtual void ShowGroupCount(int32_t groupCount) = 0;
    virtual void ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) = 0;
    // One more optimisation pass of the group.
    virtual void PassCompleted() = 0;
    virtual uint32_t GroupPasses() = 0;
    // Adds the group's passes to the module's total.
    virtual void EndGroup() = 0;
    // Pumps messages when 100 ms of the stopwatch have passed since the last pump (one
    // thread); nothing on a worker.
    virtual void KeepWindowAlive() = 0;
    // The boxes of what the module reads and writes (a default file that cannot be read).
    virtual Prompt &UserPrompt() = 0;
};

// A link that shows nothing: a search run away from the engine's window (a scoring search
// on another thread, a lone benchmark) keeps only the clock, the abort and its passes.
class TQuietNestingEngineLink : public TNestingEngineLink {
public:
    void RecordNestStart() override {}
    void FinishModule() override {}
    void ReportLimit(const std::string &) override {}
    void NoteTimeCeilingReached() override {}
    void SetCurrentMaterialType(int32_t) override {}
    void ActivateType(int32_t, int32_t) override {}
    void DeactivateType(int32_t) override {}
    void StartGroup() override {}
    void ShowGroupCount(int32_t) override {}
    void ShowGauge(int32_t, int32_t) override {}
    void EndGroup() override {}
    void KeepWindowAlive() override {}
    // Answers nothing and shows nothing.
    Prompt &UserPrompt() override { return unshown_; }

private:
    ScriptedPrompt unshown_;
};

// Shared by the engine's two links.
class TEngineLinkBase : public TNestingEngineLink {
public:
    // The stopwatch runs from stopwatchStart (milliseconds of the clock).
    TEngineLinkBase(TNestingEngineFields &fields, TNestingEngineDisplay &display, TNestClock &clock,
                    TNestModule module, int64_t stopwatchStart);
    TNestClock &Clock() override { return clock_; }
    void RecordNestStart() override;
    void FinishModule() override;
    bool Aborted() override;
    void NoteTimeCeilingReached() override;
    void SetCurrentMaterialType(int32_t materialType) override;
    uint32_t GroupPasses() override;
    void EndGroup() override;
    Prompt &UserPrompt() override { return display_.UserPrompt(); }

protected:
    TNestingEngineFields &fields_;
    TNestingEngineDisplay &display_;
    TNestClock &clock_;
    TNestModule module_;
    TNestModuleFields moduleFields_;
    // Milliseconds of the stopwatch.
    int32_t StopwatchMilliseconds();
    // The module's processing time since its start stamp, at least 1 second.
    void RecordNestingSeconds();
    TTypeOfNestCompleted Completed() const;

private:
    int64_t stopwatchStart_;
};

// One thread: the module calls the display itself and waits for each request to be shown;
// the event pump lets the window's events through when the module runs on its thread.
class TDirectNestingEngineLink : public TEngineLinkBase {
public:
    TDirectNestingEngineLink(TNestingEngineFields &fields, TNestingEngineDisplay &display, TEventPump &events,
                             TNestClock &clock, TNestModule module, int64_t stopwatchStart)
        : TEngineLinkBase(fields, display, clock, module, stopwatchStart), events_(events) {}
    void ReportLimit(const std::string &text) override;
    void ActivateType(int32_t materialType, int32_t totalItems) override;
    void DeactivateType(int32_t materialType) override;
    void StartGroup() override;
    void ShowGroupCount(int32_t groupCount) override;
    void ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) override;
    // During the first eleven passes the progress timer runs after every odd pass; later
    // events are let through every 100 ms of the stopwatch.
    void PassCompleted() override;
    void KeepWindowAlive() override;

private:
    TEventPump &events_;
};

// Three threads: the module runs on a worker and posts its requests.
class TPostedNestingEngineLink : public TEngineLinkBase {
public:
    using TEngineLinkBase::TEngineLinkBase;
    void ReportLimit(const std::string &text) override;
    void ActivateType(int32_t materialType, int32_t totalItems) override;
    void DeactivateType(int32_t materialType) override;
    void StartGroup() override;
    void ShowGroupCount(int32_t groupCount) override;
    void ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) override;
    void PassCompleted() override;
    void KeepWindowAlive() override {}
    void FinishModule() override;

private:
    // Waits until the module's last request has been shown, writes the data, sets the flag.
    // Gives up when the nest is aborted (nobody may be left to show it).
    void Post(std::atomic<bool> &flag, const std::function<void()> &writeData);
};

// The test double: every call becomes a line of Calls ("ActivateType 1 4", "Pass 3",
// "Limit <text>", ...); time comes from the fake clock.
class TRecordingNestingEngineLink : public TNestingEngineLink {
public:
    explicit TRecordingNestingEngineLink(TFakeNestClock &clock) : clock_(clock) {}

    std::vector<std::string> Calls;
    // Aborted() answers true once this is set, or once PassesBeforeAbort passes have run
    // (0: never by count).
    bool AbortRequested = false;
    uint64_t PassesBeforeAbort = 0;
    uint32_t PassesOfGroup = 0;
    uint64_t TotalPasses = 0;
    int32_t CurrentMaterialType = 0;
    int32_t TotalNestingSeconds = 0;
    std::vector<std::string> LimitMessages;
    // Set by NoteTimeCeilingReached (from any thread: side searches note it too).
    std::atomic<bool> TimeCeilingReached{false};

    TNestClock &Clock() override { return clock_; }
    void RecordNestStart() override;
    void FinishModule() override;
    bool Aborted() override;
    void ReportLimit(const std::string &text) override;
    void NoteTimeCeilingReached() override { TimeCeilingReached = true; }
    void SetCurrentMaterialType(int32_t materialType) override;
    void ActivateType(int32_t materialType, int32_t totalItems) override;
    void DeactivateType(int32_t materialType) override;
    void StartGroup() override;
    void ShowGroupCount(int32_t groupCount) override;
    void ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) override;
    void PassCompleted() override;
    uint32_t GroupPasses() override { return PassesOfGroup; }
    void EndGroup() override;
    void KeepWindowAlive() override {}
    // Records the boxes of what the module read and wrote.
    ScriptedPrompt Prompts;
    Prompt &UserPrompt() override { return Prompts; }

private:
    TFakeNestClock &clock_;
    double startMoment_ = 0;
};

// ---------------------------------------------------------------------------------------
// The three-thread run: the two modules on worker threads and a waiting thread that joins
// both, while the calling thread (the nest run's worker) waits.

// The calling thread's loop. Wait returns when woken (or at once when woken before);
// Wake may be called from any thread.
class TNestingWaiter {
public:
    virtual ~TNestingWaiter() = default;
    virtual void Wait() = 0;
    virtual void Wake() = 0;
};

// A waiter for callers without an event loop.
class TConditionNestingWaiter : public TNestingWaiter {
public:
    void Wait() override;
    void Wake() override;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool pending_ = false;
};

// Runs both tasks side by side and returns when both have ended. A task's exception is
// kept (the first one), sets the abort so that the other task stops at its next test,
// and is handed to onError on the calling thread, once, while the other task may still
// run; the calling thread keeps waiting (and serving the workers) until both have ended.
// Answers the first exception, or null.
std::exception_ptr RunModulesSideBySide(const std::function<void()> &lengthTask,
                                        const std::function<void()> &plateTask,
                                        std::atomic<bool> &abortedNest, TNestingWaiter &waiter,
                                        const std::function<void(const std::exception_ptr &)> &onError);

} // namespace twk
