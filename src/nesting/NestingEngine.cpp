#include "nesting/NestingEngine.h"

#include "core/MaterialItemHelpers.h"
#include "core/TimeRoutines.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/ScopeExit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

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
    if (numThreads >= 3 && typesToNest == TTypesToNest::LinealAndPlate)
        return 3;
    return 1;
}

int NestingGaugePercent(int32_t itemsNested, int32_t totalItems) {
    if (totalItems <= 0)
        return 1;
    const int64_t percent = int64_t(itemsNested) * 100 / totalItems;
    return int(std::clamp<int64_t>(percent, 1, 100));
}

std::string PassCountText(uint64_t count) {
    return FormatNumber(double(count), 0);
}

std::string ClosingCountText(uint64_t count) {
    const std::string text = FormatNumber(double(count), 2);
    return text.size() > 3 ? text.substr(0, text.size() - 3) : std::string();
}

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

std::string NestingExceptionMessage(const std::exception_ptr &error) {
    if (!error)
        return {};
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
// Fields.

void TNestingEngineFields::ClearAll() {
    for (TNestModule m : {TNestModule::Length, TNestModule::Plate}) {
        TNestModuleFields f = ModuleFields(*this, m);
        ClearModuleRequests(f);
        f.StopWatchElapsedMillisecondsSnapshot = 0;
        f.LastTenthsSecondsAtWhichProcessedMessages = 0;
        f.MaterialTypeToActivate = 0;
        f.NumItemsBeingNested = 0;
        f.MaterialTypeToDeactivate = 0;
        f.GroupCount = 0;
        f.ItemsNestedForType = 0;
        f.TotalItemsForType = 0;
        f.InProgress = false;
        f.BlockAllFurtherInProgressGUIUpdates = false;
        f.TotalNestingSeconds = 0;
        f.TimesThroughOptimizationEngineForThisSectionSize = 0;
        f.TimesThroughOptimizationEngineForAllMaterialTypes = 0;
    }
    TimesThroughBothOptimizationEnginesForAllMaterialTypes = 0;
    SumOfLengthAndPlateNestingSeconds = 0;
    AbortedNest = false;
    TimeCeilingReached = false;
}

TNestModuleFields ModuleFields(TNestingEngineFields &f, TNestModule module) {
    if (module == TNestModule::Length)
        return {f.LengthNestingStopWatchElapsedMillisecondsSnapshot,
                f.LastTenthsSecondsAtWhichLengthNestingProcessedMessages,
                f.LengthNestingGUINeedsActivated,
                f.LengthNestingOptimizationCountNeedsReset,
                f.LengthNestingTypeSpecificGUINeedsActivated,
                f.LengthNestingMaterialTypeToActivate,
                f.LengthNestingNumItemsBeingNested,
                f.LengthNestingTypeSpecificGUINeedsDeactivated,
                f.LengthNestingMaterialTypeToDeactivate,
                f.LengthNestingGroupStatusLabelNeedsUpdated,
                f.LengthNestingGroupCount,
                f.LengthNestingProgressGaugeNeedsUpdated,
                f.LengthNestingItemsNestedForType,
                f.LengthNestingTotalItemsForType,
                f.LengthNestingInProgress,
                f.BlockAllFurtherLengthNestingInProgressGUIUpdates,
                f.TimeLengthNestStarted,
                f.DateLengthNestStarted,
                f.DateLengthNestStartedAfterCheckingSeconds,
                f.TotalLengthNestingSeconds,
                f.TimesThroughLengthNestingOptimizationEngineForThisSectionSize,
                f.TimesThroughLengthNestingOptimizationEngineForAllMaterialTypes,
                f.LengthNestingMaterialType};
    return {f.PlateNestingStopWatchElapsedMillisecondsSnapshot,
            f.LastTenthsSecondsAtWhichPlateNestingProcessedMessages,
            f.PlateNestingGUINeedsActivated,
            f.PlateNestingOptimizationCountNeedsReset,
            f.PlateNestingTypeSpecificGUINeedsActivated,
            f.PlateNestingMaterialTypeToActivate,
            f.PlateNestingNumItemsBeingNested,
            f.PlateNestingTypeSpecificGUINeedsDeactivated,
            f.PlateNestingMaterialTypeToDeactivate,
            f.PlateNestingGroupStatusLabelNeedsUpdated,
            f.PlateNestingGroupCount,
            f.PlateNestingProgressGaugeNeedsUpdated,
            f.PlateNestingItemsNestedForType,
            f.PlateNestingTotalItemsForType,
            f.PlateNestingInProgress,
            f.BlockAllFurtherPlateNestingInProgressGUIUpdates,
            f.TimePlateNestStarted,
            f.DatePlateNestStarted,
            f.DatePlateNestStartedAfterCheckingSeconds,
            f.TotalPlateNestingSeconds,
            f.TimesThroughPlateNestingOptimizationEngineForThisSectionSize,
            f.TimesThroughPlateNestingOptimizationEngineForAllMaterialTypes,
            f.PlateNestingMaterialType};
}

bool ModuleRequestPending(const TNestModuleFields &m) {
    return m.ProgressGaugeNeedsUpdated.load(std::memory_order_acquire) ||
           m.GroupStatusLabelNeedsUpdated.load(std::memory_order_acquire) ||
           m.TypeSpecificGUINeedsActivated.load(std::memory_order_acquire) ||
           m.TypeSpecificGUINeedsDeactivated.load(std::memory_order_acquire) ||
           m.OptimizationCountNeedsReset.load(std::memory_order_acquire);
}

void ClearModuleRequests(const TNestModuleFields &m) {
    m.GUINeedsActivated.store(false, std::memory_order_release);
    m.OptimizationCountNeedsReset.store(false, std::memory_order_release);
    m.TypeSpecificGUINeedsActivated.store(false, std::memory_order_release);
    m.TypeSpecificGUINeedsDeactivated.store(false, std::memory_order_release);
    m.GroupStatusLabelNeedsUpdated.store(false, std::memory_order_release);
    m.ProgressGaugeNeedsUpdated.store(false, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------
// Clocks.

LocalDateTime TSystemNestClock::Now() {
    return CurrentLocalDateTime();
}

int64_t TSystemNestClock::Milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TFakeNestClock::TFakeNestClock(const LocalDateTime &start) : startMoment_(LocalDateTimeToMoment(start)) {}

LocalDateTime TFakeNestClock::Now() {
    using namespace std::chrono;
    int64_t elapsed;
    {
        std::lock_guard lock(mutex_);
        elapsed = elapsed_;
    }
    // Whole milliseconds since 30 December 1899, then back to a calendar date and time.
    const int64_t startMs = std::llround(startMoment_ * 86400000.0);
    const int64_t ms = startMs + elapsed;
    const sys_days epoch = sys_days(year(1899) / December / 30);
    const sys_time<milliseconds> at = epoch + milliseconds(ms);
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

void TFakeNestClock::Advance(int64_t milliseconds) {
    std::lock_guard lock(mutex_);
    elapsed_ += milliseconds;
}

// ---------------------------------------------------------------------------------------
// The progress timer.

void ApplyPostedRequests(TNestingEngineFields &fields, TNestingEngineDisplay &display) {
    TNestModuleFields length = ModuleFields(fields, TNestModule::Length);
    TNestModuleFields plate = ModuleFields(fields, TNestModule::Plate);
    const TNestModuleFields *modules[] = {&length, &plate};
    const auto apply = [](const TNestModuleFields &m, std::atomic<bool> &flag, const auto &show) {
        if (!flag.load(std::memory_order_acquire) || m.BlockAllFurtherInProgressGUIUpdates.load())
            return;
        show();
        flag.store(false, std::memory_order_release);
    };
    for (const TNestModuleFields *m : modules)
        apply(*m, m->GUINeedsActivated, [&] { display.SwitchToNestingInProgressGUI(m == &plate); });
    for (const TNestModuleFields *m : modules)
        apply(*m, m->OptimizationCountNeedsReset, [&] {
            display.SetOptimizationCountText(m == &plate ? TNestModule::Plate : TNestModule::Length, "1");
        });
    for (const TNestModuleFields *m : modules)
        apply(*m, m->TypeSpecificGUINeedsActivated, [&] {
            display.ActivateTypeSpecificGUIItems(m->MaterialTypeToActivate.load(std::memory_order_relaxed),
                                                 m->NumItemsBeingNested.load(std::memory_order_relaxed));
        });
    for (const TNestModuleFields *m : modules)
        apply(*m, m->TypeSpecificGUINeedsDeactivated, [&] {
            display.DeactivateTypeSpecificGUIItems(
                m->MaterialTypeToDeactivate.load(std::memory_order_relaxed));
        });
    for (const TNestModuleFields *m : modules)
        apply(*m, m->GroupStatusLabelNeedsUpdated, [&] {
            display.UpdateNestingGroupStatusLabel(m->CurrentMaterialType.load(),
                                                  m->GroupCount.load(std::memory_order_relaxed));
        });
    for (const TNestModuleFields *m : modules)
        apply(*m, m->ProgressGaugeNeedsUpdated, [&] {
            display.UpdateProgressGauge(m == &plate ? 10 : 1,
                                        m->ItemsNestedForType.load(std::memory_order_relaxed),
                                        m->TotalItemsForType.load(std::memory_order_relaxed));
        });
}

void ProgressTimerTick(TNestingEngineFields &fields, TNestingEngineDisplay &display, int numThreads) {
    if (fields.ProgressTimerHandlerRunning)
        return;
    fields.ProgressTimerHandlerRunning = true;
    const TScopeExit clearMark([&fields] { fields.ProgressTimerHandlerRunning = false; });
    if (fields.LengthNestingInProgress.load())
        display.SetOptimizationCountText(
            TNestModule::Length,
            PassCountText(fields.TimesThroughLengthNestingOptimizationEngineForThisSectionSize));
    if (fields.PlateNestingInProgress.load())
        display.SetOptimizationCountText(
            TNestModule::Plate,
            PassCountText(fields.TimesThroughPlateNestingOptimizationEngineForThisSectionSize));
    if (numThreads > 1) {
        ApplyPostedRequests(fields, display);
    } else if (display.ProgressTimerInterval() < 7500) {
        display.SetProgressTimerInterval(display.ProgressTimerInterval() + 50);
    }
}

// ---------------------------------------------------------------------------------------
// Links.

static TDateRecord DateOf(const LocalDateTime &t) {
    return {uint16_t(t.Year), uint16_t(t.Month), uint16_t(t.Day)};
}

TEngineLinkBase::TEngineLinkBase(TNestingEngineFields &fields, TNestingEngineDisplay &display,
                                 TNestClock &clock, TNestModule module, int64_t stopwatchStart)
    : fields_(fields), display_(display), clock_(clock), module_(module),
      moduleFields_(ModuleFields(fields, module)), stopwatchStart_(stopwatchStart) {}

void TEngineLinkBase::RecordNestStart() {
    // A start exactly at midnight takes the later date.
    do {
        moduleFields_.DateNestStarted = DateOf(clock_.Now());
        moduleFields_.TimeNestStarted = SecondsSinceMidnight(clock_.Now());
        moduleFields_.DateNestStartedAfterCheckingSeconds = DateOf(clock_.Now());
    } while (moduleFields_.DateNestStarted.Day != moduleFields_.DateNestStartedAfterCheckingSeconds.Day);
}

void TEngineLinkBase::RecordNestingSeconds() {
    const int32_t seconds =
        SecondsSinceDateAndTime(moduleFields_.TimeNestStarted, moduleFields_.DateNestStarted, clock_.Now());
    moduleFields_.TotalNestingSeconds.store(std::max(seconds, 1));
}

TTypeOfNestCompleted TEngineLinkBase::Completed() const {
    return module_ == TNestModule::Length ? TTypeOfNestCompleted::FinishedLengthNesting
                                          : TTypeOfNestCompleted::FinishedPlateNesting;
}

void TEngineLinkBase::FinishModule() {
    RecordNestingSeconds();
    display_.DisplayClosingMessage(Completed());
}

bool TEngineLinkBase::Aborted() {
    return fields_.AbortedNest.load(std::memory_order_acquire);
}

void TEngineLinkBase::NoteTimeCeilingReached() {
    fields_.TimeCeilingReached.store(true, std::memory_order_release);
}

void TEngineLinkBase::SetCurrentMaterialType(int32_t materialType) {
    moduleFields_.CurrentMaterialType.store(materialType);
}

uint32_t TEngineLinkBase::GroupPasses() {
    return moduleFields_.TimesThroughOptimizationEngineForThisSectionSize.load();
}

void TEngineLinkBase::EndGroup() {
    moduleFields_.TimesThroughOptimizationEngineForAllMaterialTypes.fetch_add(
        moduleFields_.TimesThroughOptimizationEngineForThisSectionSize.load());
}

int32_t TEngineLinkBase::StopwatchMilliseconds() {
    return int32_t(clock_.Milliseconds() - stopwatchStart_);
}

void TDirectNestingEngineLink::ReportLimit(const std::string &text) {
    fields_.AbortedNest.store(true, std::memory_order_release);
    display_.RunOnUserInterfaceThread([this, &text] { display_.ShowNestingError(text); });
}

void TDirectNestingEngineLink::ActivateType(int32_t materialType, int32_t totalItems) {
    display_.ActivateTypeSpecificGUIItems(materialType, totalItems);
}

void TDirectNestingEngineLink::DeactivateType(int32_t materialType) {
    display_.DeactivateTypeSpecificGUIItems(materialType);
}

void TDirectNestingEngineLink::StartGroup() {
    moduleFields_.TimesThroughOptimizationEngineForThisSectionSize.store(0);
    display_.SetOptimizationCountText(module_, "1");
    // The count refreshes often at first, then ever less often (the timer slows itself).
    display_.SetProgressTimerInterval(50);
    events_.LetEventsThrough();
}

void TDirectNestingEngineLink::ShowGroupCount(int32_t groupCount) {
    display_.UpdateNestingGroupStatusLabel(moduleFields_.CurrentMaterialType.load(), groupCount);
}

void TDirectNestingEngineLink::ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) {
    display_.UpdateProgressGauge(module_ == TNestModule::Plate ? 10 : 1, itemsNestedForType,
                                 totalItemsForType);
}

void TDirectNestingEngineLink::PassCompleted() {
    const uint32_t passes = moduleFields_.TimesThroughOptimizationEngineForThisSectionSize.fetch_add(1) + 1;
    if (passes <= 11) {
        if (passes % 2 == 1)
            display_.tmrUpdateProgresGUITimer();
        return;
    }
    KeepWindowAlive();
}

void TDirectNestingEngineLink::KeepWindowAlive() {
    const int32_t elapsed = StopwatchMilliseconds();
    moduleFields_.StopWatchElapsedMillisecondsSnapshot.store(elapsed);
    const int32_t tenths = elapsed / 100;
    if (tenths == moduleFields_.LastTenthsSecondsAtWhichProcessedMessages.load())
        return;
    moduleFields_.LastTenthsSecondsAtWhichProcessedMessages.store(tenths);
    events_.LetEventsThrough();
}

void TPostedNestingEngineLink::Post(std::atomic<bool> &flag, const std::function<void()> &writeData) {
    while (ModuleRequestPending(moduleFields_)) {
        if (Aborted())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (writeData)
        writeData();
    flag.store(true, std::memory_order_release);
}

void TPostedNestingEngineLink::ReportLimit(const std::string &text) {
    fields_.AbortedNest.store(true, std::memory_order_release);
    display_.RunOnUserInterfaceThread([this, &text] { display_.ShowNestingError(text); });
}

void TPostedNestingEngineLink::ActivateType(int32_t materialType, int32_t totalItems) {
    Post(moduleFields_.TypeSpecificGUINeedsActivated, [&] {
        moduleFields_.MaterialTypeToActivate.store(materialType, std::memory_order_relaxed);
        moduleFields_.NumItemsBeingNested.store(totalItems, std::memory_order_relaxed);
    });
}

void TPostedNestingEngineLink::DeactivateType(int32_t materialType) {
    Post(moduleFields_.TypeSpecificGUINeedsDeactivated,
         [&] { moduleFields_.MaterialTypeToDeactivate.store(materialType, std::memory_order_relaxed); });
}

void TPostedNestingEngineLink::StartGroup() {
    moduleFields_.TimesThroughOptimizationEngineForThisSectionSize.store(0);
    Post(moduleFields_.OptimizationCountNeedsReset, nullptr);
}

void TPostedNestingEngineLink::ShowGroupCount(int32_t groupCount) {
    Post(moduleFields_.GroupStatusLabelNeedsUpdated,
         [&] { moduleFields_.GroupCount.store(groupCount, std::memory_order_relaxed); });
}

void TPostedNestingEngineLink::ShowGauge(int32_t itemsNestedForType, int32_t totalItemsForType) {
    Post(moduleFields_.ProgressGaugeNeedsUpdated, [&] {
        moduleFields_.ItemsNestedForType.store(itemsNestedForType, std::memory_order_relaxed);
        moduleFields_.TotalItemsForType.store(totalItemsForType, std::memory_order_relaxed);
    });
}

void TPostedNestingEngineLink::PassCompleted() {
    moduleFields_.TimesThroughOptimizationEngineForThisSectionSize.fetch_add(1);
}

void TPostedNestingEngineLink::FinishModule() {
    RecordNestingSeconds();
    display_.RunOnUserInterfaceThread([this] { display_.DisplayClosingMessage(Completed()); });
}

// ---------------------------------------------------------------------------------------
// The test double.

void TRecordingNestingEngineLink::RecordNestStart() {
    startMoment_ = LocalDateTimeToMoment(clock_.Now());
    Calls.push_back("Start");
}

void TRecordingNestingEngineLink::FinishModule() {
    TotalNestingSeconds = std::max(SecondsSince(startMoment_, LocalDateTimeToMoment(clock_.Now())), 1);
    Calls.push_back("Finish " + std::to_string(TotalNestingSeconds));
}

bool TRecordingNestingEngineLink::Aborted() {
    return AbortRequested || (PassesBeforeAbort > 0 && TotalPasses + PassesOfGroup >= PassesBeforeAbort);
}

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
    ++PassesOfGroup;
}

void TRecordingNestingEngineLink::EndGroup() {
    TotalPasses += PassesOfGroup;
    Calls.push_back("EndGroup " + std::to_string(PassesOfGroup));
    PassesOfGroup = 0;
}

// ---------------------------------------------------------------------------------------
// Side by side.

void TConditionNestingWaiter::Wait() {
    std::unique_lock lock(mutex_);
    woken_.wait(lock, [this] { return pending_; });
    pending_ = false;
}

void TConditionNestingWaiter::Wake() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    woken_.notify_one();
}

std::exception_ptr RunModulesSideBySide(const std::function<void()> &lengthTask,
                                        const std::function<void()> &plateTask,
                                        std::atomic<bool> &abortedNest, TNestingWaiter &waiter,
                                        const std::function<void(const std::exception_ptr &)> &onError) {
    std::mutex errorMutex;
    std::exception_ptr firstError;
    std::atomic<bool> errorPending{false};
    std::atomic<bool> done{false};

    // A task that raises keeps its exception for the calling thread and ends normally,
    // so that the waiting thread still sees both end.
    const auto runTask = [&](const std::function<void()> &task) {
        try {
            task();
        } catch (...) {
            {
                std::lock_guard lock(errorMutex);
                if (!firstError) {
                    firstError = std::current_exception();
                    errorPending.store(true, std::memory_order_release);
                }
            }
            abortedNest.store(true, std::memory_order_release);
            waiter.Wake();
        }
    };

    std::thread lengthThread;
    std::thread plateThread;
    std::thread waitingThread;
    try {
        lengthThread = std::thread(runTask, std::cref(lengthTask));
        plateThread = std::thread(runTask, std::cref(plateTask));
        waitingThread = std::thread([&] {
            lengthThread.join();
            plateThread.join();
            done.store(true, std::memory_order_release);
            waiter.Wake();
        });
    } catch (...) {
        // No thread could be started: stop what runs and end with the start failure.
        abortedNest.store(true, std::memory_order_release);
        if (lengthThread.joinable())
            lengthThread.join();
        if (plateThread.joinable())
            plateThread.join();
        throw;
    }

    bool reported = false;
    const auto reportOnce = [&] {
        if (reported || !errorPending.load(std::memory_order_acquire))
            return;
        reported = true;
        std::exception_ptr error;
        {
            std::lock_guard lock(errorMutex);
            error = firstError;
        }
        // The threads still run: nothing may leave this routine before they are joined.
        try {
            onError(error);
        } catch (...) {
        }
    };
    while (!done.load(std::memory_order_acquire)) {
        waiter.Wait();
        reportOnce();
    }
    waitingThread.join();
    reportOnce();
    return firstError;
}

} // namespace twk
