/*
 * Supplies what the nesting modules and the window showing them have in common: the texts, the
 * progress state, the clocks and the running of two modules at once. A module reports through its
 * link, which writes atomics in the shared state; the window copies them with SnapshotOf and turns
 * them into percentages and texts. Each module records its start first, then activates a type,
 * runs its groups and finishes. One abort flag serves both modules. The recording link takes the
 * same calls but keeps them as a list of strings.
 */
#include "nesting/NestingEngine.h"

#include "core/Folders.h"
#include "core/MaterialItemHelpers.h"
#include "core/TimeRoutines.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/WorkerThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace twk {

// ---------------------------------------------------------------------------------------
// Decisions and texts.

bool NestsLinealTypes(TTypesToNest typesToNest) {
    return typesToNest == TTypesToNest::LinealOnly || typesToNest == TTypesToNest::LinealAndPlate;
}

bool NestsPlateTypes(TTypesToNest typesToNest) {
    return typesToNest == TTypesToNest::PlateOnly || typesToNest == TTypesToNest::LinealAndPlate;
}

int NormalizedNumThreads(int numThreads, TTypesToNest typesToNest) {
    // Side by side needs both kinds of material. A request for 8 gives 3 when both are nested and
    // 1 otherwise, and a request for 2 gives 1.
    if (numThreads >= 3 && typesToNest == TTypesToNest::LinealAndPlate)
        return 3;
    return 1;
}

// The result is a rounded-down percentage kept within 1 to 100: 2 of 3 items give 66, and 1 of 500
// gives 0, which is raised to 1. A total of zero or less answers 1 before the division.
int NestingGaugePercent(int32_t itemsNested, int32_t totalItems) {
    if (totalItems <= 0)
        return 1;
    // Widened before the multiplication: 30,000,000 items times 100 would not fit in 32 bits.
    const int64_t percent = int64_t(itemsNested) * 100 / totalItems;
    return int(std::clamp<int64_t>(percent, 1, 100));
}

std::string PassCountText(uint64_t count) {
    return FormatNumber(double(count), 0);
}

std::string ClosingCountText(uint64_t count) {
    // Formatted with two decimals and then cut by three characters, the separator and both digits,
    // so a count of 57 ends up as 57 again.
    const std::string text = FormatNumber(double(count), 2);
    return text.size() > 3 ? text.substr(0, text.size() - 3) : std::string();
}

// Modules run in turn add up, while modules run side by side overlap: 90 and 60 seconds give 150
// on one thread and 90 on three.
int32_t OverallNestingSeconds(int32_t lengthSeconds, int32_t plateSeconds, int numThreads) {
    return numThreads <= 2 ? lengthSeconds + plateSeconds : std::max(lengthSeconds, plateSeconds);
}

std::string MaterialTypeLabelText(int32_t materialType) {
    return "Material Type now being nested: " + MaterialTypeDescription(materialType, true, true, false);
}

std::string GaugeDescriptionText(int32_t materialType, int32_t totalItems) {
    return "Overall progress for a total of " + std::to_string(totalItems) + " " +
           MaterialTypeDescription(materialType, true, true, false) + " to nest: ";
}

std::string NestingGroupStatusText(int32_t materialType, int32_t groupCount) {
    return "Number of similar (all same section size) " +
           MaterialTypeDescription(materialType, true, false, false) +
           " now being nested:  " + std::to_string(groupCount);
}

std::string TotalPassesText(TNestModule, uint64_t passes) {
    return "Total passes through the optimization engine for all section sizes: " + ClosingCountText(passes);
}

// Leading zero parts left out, on one line ("2 Minutes, 10 Seconds").
static std::string NestingTimeText(int32_t seconds) {
    return FormatElapsedTime(seconds, true, false);
}

std::string TotalNestingTimeText(TNestModule module, int32_t seconds) {
    return std::string(module == TNestModule::Length ? "Length-Nesting processing time: "
                                                     : "Plate-Nesting processing time: ") +
           NestingTimeText(seconds);
}

std::string OverallPassesText(uint64_t passes) {
    return "Total optimization passes through the Length- and Plate-Nesting Modules: " +
           ClosingCountText(passes);
}

std::string OverallTimeText(int32_t seconds) {
    return "Total Length- and Plate-Nesting processing time: " + NestingTimeText(seconds);
}

std::string TimeCeilingReachedText() {
    return "The nest reached its time limit before its search was complete; a higher intensity or a faster "
           "computer may give a better result.";
}

std::string NestingErrorMessage(const std::string &exceptionMessage) {
    return "The following error occurred during nesting:\r\n" + exceptionMessage +
           "\r\n\r\n"
           "It is necessary to abort the nest, as the nesting process cannot continue after this error."
           "\r\n\r\n"
           "You should exit Tarnwick, and re-start your PC.  It is possible that the next attempt at nesting "
           "this "
           "job will succeed after you re-start your computer.  Please do not contact Brennick Industries "
           "Technical Support Department until you have tried nesting the job after a re-start."
           "\r\n\r\n"
           "Click the Cancel button to abort the nest...";
}

// TNestRun::ReportError shows this in place of NestingErrorMessage, whose advice to restart would
// not help here.
std::string NestLostJobLockMessage() {
    return "The nest could not be saved.\r\n\r\n" + LostJobLockMessage();
}

std::string NestingExceptionMessage(const std::exception_ptr &error) {
    // Rethrowing a null exception pointer is undefined, so it is answered with an empty text
    // first.
    if (!error)
        return {};
    // Rethrowing is the way to get at the type behind the pointer. TwkError is caught first so
    // that its own message is used.
    try {
        std::rethrow_exception(error);
    } catch (const TwkError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "Unknown exception.";
    }
}

// ---------------------------------------------------------------------------------------
// State.

static TNestModuleSnapshot ModuleSnapshot(const TNestModuleState &m) {
    TNestModuleSnapshot s;
    // Read first, with acquire, to pair with the release store in FinishModule: a snapshot that
    // shows Complete also has the final seconds. The other values are loaded one by one, so a
    // snapshot taken in the middle of an update can mix old and new ones.
    s.Phase = m.Phase.load(std::memory_order_acquire);
    s.TypeActive = m.TypeActive.load();
    s.ActiveType = m.ActiveType.load();
    s.ItemsOfType = m.ItemsOfType.load();
    s.CurrentMaterialType = m.CurrentMaterialType.load();
    s.GroupCount = m.GroupCount.load();
    s.ItemsNestedForType = m.ItemsNestedForType.load();
    s.TotalItemsForType = m.TotalItemsForType.load();
    s.GroupsStarted = m.GroupsStarted.load();
    s.GroupPasses = m.TimesThroughOptimizationEngineForThisSectionSize.load();
    s.TotalPasses = m.TimesThroughOptimizationEngineForAllMaterialTypes.load();
    s.TotalNestingSeconds = m.TotalNestingSeconds.load();
    return s;
}

TNestSnapshot SnapshotOf(const TNestState &state) {
    TNestSnapshot s;
    s.Length = ModuleSnapshot(state.Length);
    s.Plate = ModuleSnapshot(state.Plate);
    s.Aborted = state.AbortedNest.load(std::memory_order_acquire);
    s.TimeCeilingReached = state.TimeCeilingReached.load(std::memory_order_acquire);
    return s;
}

int SnapshotGaugePercent(const TNestModuleSnapshot &module) {
    // Answers 0 while no total has been reported, where NestingGaugePercent would give 1, so the
    // gauge stays empty until a type's first report.
    if (module.TotalItemsForType <= 0)
        return 0;
    return NestingGaugePercent(module.ItemsNestedForType, module.TotalItemsForType);
}

// On one thread the interval starts at 50 with each new group and grows by 50 a call: 50, 100, 150
// and so on up to 7500. The display is thus quick at the start of a group and slower in a long
// one. With more threads the interval is left alone.
int NextProgressTimerInterval(int numThreads, int interval, bool groupStarted) {
    if (numThreads > 1)
        return interval;
    if (groupStarted)
        return 50;
    return interval < 7500 ? interval + 50 : interval;
}

// ---------------------------------------------------------------------------------------
// Clocks.

LocalDateTime TSystemNestClock::Now() {
    return CurrentLocalDateTime();
}

int64_t TSystemNestClock::Milliseconds() {
    // The steady clock does not jump when the system time is changed. Its starting point is
    // arbitrary, so only differences between two readings mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TFakeNestClock::TFakeNestClock(const LocalDateTime &start) : startMoment_(LocalDateTimeToMoment(start)) {}

LocalDateTime TFakeNestClock::Now() {
    using namespace std::chrono;
    int64_t elapsed;
    {
        // The lock covers the copy alone; the conversion below works on local values and the start
        // moment.
        std::lock_guard lock(mutex_);
        elapsed = elapsed_;
    }
    // Whole milliseconds since 30 December 1899, then back to a calendar date and time.
    const int64_t startMs = std::llround(startMoment_ * 86400000.0);
    const int64_t ms = startMs + elapsed;
    const sys_days epoch = sys_days(year(1899) / December / 30);
    const sys_time<milliseconds> at = epoch + milliseconds(ms);
    // Rounds down rather than towards zero, so a moment before the epoch still gets a time of day
    // that is not negative.
    const sys_days day = floor<days>(at);
    const year_month_day ymd(day);
    const hh_mm_ss<milliseconds> time(at - day);
    LocalDateTime result;
    result.Year = int(ymd.year());
    result.Month = int(unsigned(ymd.month()));
    result.Day = int(unsigned(ymd.day()));
    result.Hour = int(time.hours().count());
    result.Minute = int(time.minutes().count());
    result.Second = int(time.seconds().count());
    result.Millisecond = int(time.subseconds().count());
    return result;
}

int64_t TFakeNestClock::Milliseconds() {
    std::lock_guard lock(mutex_);
    return elapsed_;
}

// Now and Milliseconds both read this one counter, so they move together. The mutex lets a test
// advance it while workers read it.
void TFakeNestClock::Advance(int64_t milliseconds) {
    std::lock_guard lock(mutex_);
    elapsed_ += milliseconds;
}

// ---------------------------------------------------------------------------------------
// The engine's link.

static TDateRecord DateOf(const LocalDateTime &t) {
    return {uint16_t(t.Year), uint16_t(t.Month), uint16_t(t.Day)};
}

// Reads the date, the time and the date again, and repeats when the day has changed in between.
// Otherwise the 4th could be paired with a time just after midnight on the 5th, and the nest would
// seem to have run a day longer.
void TNestRunLink::RecordNestStart() {
    // A start exactly at midnight takes the later date.
    do {
        module_.DateNestStarted = DateOf(clock_.Now());
        module_.TimeNestStarted = SecondsSinceMidnight(clock_.Now());
        module_.DateNestStartedAfterCheckingSeconds = DateOf(clock_.Now());
    } while (module_.DateNestStarted.Day != module_.DateNestStartedAfterCheckingSeconds.Day);
}

// Needs the start stored by RecordNestStart. The time is raised to at least 1 second, and the
// phase is stored last, with release, so that a reader who sees Complete finds the time in place.
void TNestRunLink::FinishModule() {
    const int32_t seconds =
        SecondsSinceDateAndTime(module_.TimeNestStarted, module_.DateNestStarted, clock_.Now());
    module_.TotalNestingSeconds.store(std::max(seconds, 1));
    module_.TypeActive = false;
    module_.Phase.store(TNestModulePhase::Complete, std::memory_order_release);
}

bool TNestRunLink::Aborted() {
    // The flag is shared by both modules, so this answers true after a cancel, a limit or an error
    // in either of them.
    return state_.AbortedNest.load(std::memory_order_acquire);
}

void TNestRunLink::ReportLimit(const std::string &text) {
    // Raised before the box, so the other module need not wait for the user's answer to stop.
    state_.AbortedNest.store(true, std::memory_order_release);
    prompt_.ShowError(text);
}

void TNestRunLink::NoteTimeCeilingReached() {
    // Just a note for the snapshot; unlike ReportLimit it does not set the abort flag.
    state_.TimeCeilingReached.store(true, std::memory_order_release);
}

void TNestRunLink::SetCurrentMaterialType(int32_t materialType) {
    module_.CurrentMaterialType = materialType;
}

// Clears the last type's gauge before the new one shows. TypeActive is set last and ModuleSnapshot
// reads it before the type's values, so a snapshot that finds the type newly active also finds its
// number and count.
void TNestRunLink::ActivateType(int32_t materialType, int32_t totalItems) {
    module_.ActiveType = materialType;
    module_.ItemsOfType = totalItems;
    module_.ItemsNestedForType = 0;
    module_.TotalItemsForType = 0;
    module_.TypeActive = true;
}

// The argument plays no part, as a module has one active type at a time. The gauge is cleared,
// while the type's number and item count keep their last values.
void TNestRunLink::DeactivateType(int32_t) {
    module_.TypeActive = false;
    module_.ItemsNestedForType = 0;
    module_.TotalItemsForType = 0;
}

// Resets the pass count, so the previous group must have been closed with EndGroup first or its
// passes would be missing from the total.
void TNestRunLink::StartGroup() {
    module_.TimesThroughOptimizationEngineForThisSectionSize = 0;
    module_.GroupsStarted.fetch_add(1);
}

void TNestRunLink::ShowGroupCount(int32_t groupCount) {
    module_.GroupCount = groupCount;
}

void TNestRunLink::ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) {
    module_.ItemsNestedForType = itemsNestedForType;
    module_.TotalItemsForType = totalItemsForType;
}

void TNestRunLink::PassCompleted() {
    // Relaxed order is enough, because no other data is published through this count.
    module_.TimesThroughOptimizationEngineForThisSectionSize.fetch_add(1, std::memory_order_relaxed);
}

uint32_t TNestRunLink::GroupPasses() {
    return module_.TimesThroughOptimizationEngineForThisSectionSize.load();
}

// Adds the group's passes to the module's total: groups of 120 and 80 make 200. The group's count
// is not cleared here, so it stays visible until the next StartGroup, and a second EndGroup
// without one would add it again.
void TNestRunLink::EndGroup() {
    module_.TimesThroughOptimizationEngineForAllMaterialTypes.fetch_add(
        module_.TimesThroughOptimizationEngineForThisSectionSize.load());
}

// ---------------------------------------------------------------------------------------
// The test double.

void TRecordingNestingEngineLink::RecordNestStart() {
    // Kept as a moment rather than a separate date and time, so a single clock reading is enough.
    startMoment_ = LocalDateTimeToMoment(clock_.Now());
    Calls.push_back("Start");
}

void TRecordingNestingEngineLink::FinishModule() {
    TotalNestingSeconds = std::max(SecondsSince(startMoment_, LocalDateTimeToMoment(clock_.Now())), 1);
    Calls.push_back("Finish " + std::to_string(TotalNestingSeconds));
}

// Stops on request or after a set number of passes, where 0 means no such limit. With a limit of
// 5, a closed group of 3 passes and 2 passes in the current group bring the stop.
bool TRecordingNestingEngineLink::Aborted() {
    return AbortRequested || (PassesBeforeAbort > 0 && TotalPasses + PassesOfGroup >= PassesBeforeAbort);
}

// Stops the nest as the real link does, but keeps the text for the test instead of showing a box.
void TRecordingNestingEngineLink::ReportLimit(const std::string &text) {
    AbortRequested = true;
    LimitMessages.push_back(text);
    Calls.push_back("Limit " + text);
}

void TRecordingNestingEngineLink::SetCurrentMaterialType(int32_t materialType) {
    CurrentMaterialType = materialType;
    Calls.push_back("Type " + std::to_string(materialType));
}

void TRecordingNestingEngineLink::ActivateType(int32_t materialType, int32_t totalItems) {
    Calls.push_back("ActivateType " + std::to_string(materialType) + " " + std::to_string(totalItems));
}

void TRecordingNestingEngineLink::DeactivateType(int32_t materialType) {
    Calls.push_back("DeactivateType " + std::to_string(materialType));
}

void TRecordingNestingEngineLink::StartGroup() {
    PassesOfGroup = 0;
    Calls.push_back("StartGroup");
}

void TRecordingNestingEngineLink::ShowGroupCount(int32_t groupCount) {
    Calls.push_back("GroupCount " + std::to_string(groupCount));
}

void TRecordingNestingEngineLink::ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) {
    Calls.push_back("Gauge " + std::to_string(itemsNestedForType) + " " + std::to_string(totalItemsForType));
}

void TRecordingNestingEngineLink::PassCompleted() {
    // Passes are counted but not listed one by one; EndGroup puts their number in the list.
    ++PassesOfGroup;
}

void TRecordingNestingEngineLink::EndGroup() {
    TotalPasses += PassesOfGroup;
    Calls.push_back("EndGroup " + std::to_string(PassesOfGroup));
    // Cleared because Aborted adds this count to TotalPasses, which has just taken it in; left
    // standing, the group would count twice.
    PassesOfGroup = 0;
}

// ---------------------------------------------------------------------------------------
// Side by side.

std::exception_ptr RunModulesSideBySide(const std::function<void()> &lengthTask,
                                        const std::function<void()> &plateTask,
                                        std::atomic<bool> &abortedNest,
                                        const std::function<void(const std::exception_ptr &)> &onError) {
    // Runs both tasks on workers of their own and returns when both have ended, with the first
    // exception or null. The mutex settles which failure is first when both tasks fail together.
    std::mutex errorMutex;
    std::exception_ptr firstError;
    // A task that raises ends normally: the error is kept and reported here, once.
    const auto runTask = [&](const std::function<void()> &task) {
        try {
            task();
        } catch (...) {
            // Comes before the report, so the other task can stop while the error is being shown.
            abortedNest.store(true, std::memory_order_release);
            bool first = false;
            {
                std::lock_guard lock(errorMutex);
                // A later failure is dropped here: it still sets the abort flag but is neither
                // kept nor reported.
                if (!firstError) {
                    firstError = std::current_exception();
                    first = true;
                }
            }
            // Reported outside the lock, so a callback that waits for the user does not block the
            // other task's own handler. Nothing changes firstError once it is set.
            if (first) {
                try {
                    // An exception from the callback is swallowed, so that it cannot escape from
                    // the worker's function.
                    onError(firstError);
                } catch (...) {
                }
            }
        }
    };
    {
        // Declared in an inner block, after the mutex, the error and runTask, so the workers are
        // gone before the objects their tasks refer to.
        TWorkerThread length;
        TWorkerThread plate;
        try {
            length.Start([&] { runTask(lengthTask); });
            plate.Start([&] { runTask(plateTask); });
        } catch (...) {
            // A worker could not start: stop what runs; both are joined on the way out.
            abortedNest.store(true, std::memory_order_release);
            throw;
        }
        length.Finish();
        plate.Finish();
    }
    // Read after both joins, so no worker can still be writing it.
    return firstError;
}

} // namespace twk
