#pragma once
// Unit NestingEngine: what the nest run, its window and the two optimisers share, with no
// widget in sight.
//
// The optimisers (the length module and the plate module) never see the window. Each one
// is handed a TNestingEngineLink for its own module and talks to the engine only through
// it: progress, the abort test, its pass counters, limit messages and the clock. The
// engine's link (TNestRunLink) only writes the nest's state (TNestState), from whichever
// thread the module runs on; the window's timer copies it (SnapshotOf) and shows the copy.
// Boxes go through the prompt the run was given, which hands them to the window's thread.
// TRecordingNestingEngineLink is the test double: it records every request as a line of
// text, answers Aborted() from a flag the test sets (or after a number of passes), and runs
// on a fake clock, so a budget of minutes costs nothing in a test.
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
//   - Long stretches without a pass end (a placement search) may call KeepWindowAlive();
//     the modules run away from the window, so the engine's link does nothing there.
//   - At the module's common end call FinishModule(): it records the module's processing
//     time and marks the module complete.
//   - Exceptions (file errors) are simply thrown: the engine reports them and aborts the nest.
//   - Never touch a widget, JobMaterialList or JobSlots' job in memory from a module.
#include "core/Globals.h"
#include "core/Time_Mod.h"
#include "platform/Prompt.h"

#include <atomic>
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
// A nest whose results were refused because another user holds the job now: told as the
// save tells it.
std::string NestLostJobLockMessage();
// The message of any exception: the core error's text, else what() of a standard one.
std::string NestingExceptionMessage(const std::exception_ptr &error);

inline constexpr const char *kNestingInProgressCaption = "Material Nesting Now in Progress...";
inline constexpr const char *kNestingCompleteCaption = "Material Nesting Complete";
inline constexpr const char *kAbortNestQuestion = "Are you sure you want to abort the nesting process?";

// ---------------------------------------------------------------------------------------
// The state of one nest (a new nest starts from a new one). The modules' threads write it,
// the window's timer reads it through a snapshot: every value another thread reads is
// atomic.

// Where a module's group stands: pending until the module starts, running, then complete
// (its closing labels are shown).
enum class TNestModulePhase : uint8_t { Pending, Running, Complete };

struct TNestModuleState {
    std::atomic<TNestModulePhase> Phase{TNestModulePhase::Pending};
    // The type whose label, gauge and group count are shown (ActivateType until
    // DeactivateType), with its items.
    std::atomic<bool> TypeActive{false};
    std::atomic<int32_t> ActiveType{0};
    std::atomic<int32_t> ItemsOfType{0};
    // The type the module works on (SetCurrentMaterialType); the group count is of it.
    std::atomic<int32_t> CurrentMaterialType{0};
    std::atomic<int32_t> GroupCount{0};
    // The gauge: 0 of 0 until the type's first pattern.
    std::atomic<int32_t> ItemsNestedForType{0};
    std::atomic<int32_t> TotalItemsForType{0};
    // Groups started, so that a reader sees a new group even between two of its looks.
    std::atomic<uint32_t> GroupsStarted{0};
    std::atomic<uint32_t> TimesThroughOptimizationEngineForThisSectionSize{0};
    std::atomic<uint64_t> TimesThroughOptimizationEngineForAllMaterialTypes{0};
    std::atomic<int32_t> TotalNestingSeconds{0};
    // Start stamps: written and read by the module's own thread only.
    int32_t TimeNestStarted = 0;
    TDateRecord DateNestStarted;
    TDateRecord DateNestStartedAfterCheckingSeconds;
};

struct TNestState {
    TNestModuleState Length;
    TNestModuleState Plate;
    // Set by Cancel, a limit message or an error; both modules poll it.
    std::atomic<bool> AbortedNest{false};
    // Set by either module when a search stopped on its clock's ceiling before its counted
    // work was done; the answer may then depend on the machine's speed.
    std::atomic<bool> TimeCeilingReached{false};

    TNestModuleState &Module(TNestModule module) { return module == TNestModule::Plate ? Plate : Length; }
};

// A copy of the state, taken at one moment, that the window shows.
struct TNestModuleSnapshot {
    TNestModulePhase Phase = TNestModulePhase::Pending;
    bool TypeActive = false;
    int32_t ActiveType = 0;
    int32_t ItemsOfType = 0;
    int32_t CurrentMaterialType = 0;
    int32_t GroupCount = 0;
    int32_t ItemsNestedForType = 0;
    int32_t TotalItemsForType = 0;
    uint32_t GroupsStarted = 0;
    uint32_t GroupPasses = 0;
    uint64_t TotalPasses = 0;
    int32_t TotalNestingSeconds = 0;
};

struct TNestSnapshot {
    TNestModuleSnapshot Length;
    TNestModuleSnapshot Plate;
    bool Aborted = false;
    bool TimeCeilingReached = false;

    const TNestModuleSnapshot &Module(TNestModule module) const {
        return module == TNestModule::Plate ? Plate : Length;
    }
};

TNestSnapshot SnapshotOf(const TNestState &state);

// The gauge of a shown type: 0 until its first pattern, then NestingGaugePercent.
int SnapshotGaugePercent(const TNestModuleSnapshot &module);
// The progress timer's next interval: unchanged on three threads; on one, 50 ms when a
// group has started since the last look, else 50 ms longer up to 7,500 ms (the count
// refreshes often at first, then ever less often).
int NextProgressTimerInterval(int numThreads, int interval, bool groupStarted);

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
// The optimisers' side.

class TNestingEngineLink {
public:
    virtual ~TNestingEngineLink() = default;

    virtual TNestClock &Clock() = 0;
    // The module's start stamp (date and seconds of the day, taken again when the date
    // changed in between).
    virtual void RecordNestStart() = 0;
    // The module's processing time (at least 1 second); the module is complete.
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
    // A new group: its pass count starts again at 0.
    virtual void StartGroup() = 0;
    virtual void ShowGroupCount(int32_t groupCount) = 0;
    virtual void ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) = 0;
    // One more optimisation pass of the group.
    virtual void PassCompleted() = 0;
    virtual uint32_t GroupPasses() = 0;
    // Adds the group's passes to the module's total.
    virtual void EndGroup() = 0;
    // A point in a long stretch without a pass end where a module run on the window's
    // thread would let the window's events through; the engine's modules run on workers.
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
// The engine's link: writes the module's state; its boxes go through prompt.
class TNestRunLink : public TNestingEngineLink {
public:
    TNestRunLink(TNestState &state, Prompt &prompt, TNestClock &clock, TNestModule module)
        : state_(state), module_(state.Module(module)), prompt_(prompt), clock_(clock) {}
    TNestClock &Clock() override { return clock_; }
    void RecordNestStart() override;
    void FinishModule() override;
    bool Aborted() override;
    void ReportLimit(const std::string &text) override;
    void NoteTimeCeilingReached() override;
    void SetCurrentMaterialType(int32_t materialType) override;
    void ActivateType(int32_t materialType, int32_t totalItems) override;
    void DeactivateType(int32_t materialType) override;
    void StartGroup() override;
    void ShowGroupCount(int32_t groupCount) override;
    void ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) override;
    void PassCompleted() override;
    uint32_t GroupPasses() override;
    void EndGroup() override;
    void KeepWindowAlive() override {}
    Prompt &UserPrompt() override { return prompt_; }

private:
    TNestState &state_;
    TNestModuleState &module_;
    Prompt &prompt_;
    TNestClock &clock_;
};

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
// The three-thread run: the two modules side by side on workers of their own, while the
// calling thread (the nest run's worker) waits for both.

// Runs both tasks side by side and returns when both have ended. A task's exception sets
// the abort, so that the other task stops at its next test, and the first one is handed
// to onError at once, on the failing task's thread, while the other task may still run.
// Answers the first exception, or null.
std::exception_ptr RunModulesSideBySide(const std::function<void()> &lengthTask,
                                        const std::function<void()> &plateTask,
                                        std::atomic<bool> &abortedNest,
                                        const std::function<void(const std::exception_ptr &)> &onError);

} // namespace twk
