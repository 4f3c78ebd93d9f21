#include "nesting/NestRun.h"

#include "core/Files.h"
#include "core/JobFileSets.h"
#include "nesting/LengthNestFiles.h"
#include "platform/ExceptionGuard.h"

#include <memory>

namespace twk {

// ---------------------------------------------------------------------------------------
// TUserInterfaceThreadDisplay.

void TUserInterfaceThreadDisplay::SwitchToNestingInProgressGUI(bool nestingPlates) {
    display_.RunOnUserInterfaceThread([&] { display_.SwitchToNestingInProgressGUI(nestingPlates); });
}

void TUserInterfaceThreadDisplay::SwitchToNestingCompleteGUI(TTypeOfNestCompleted typeOfNestCompleted) {
    display_.RunOnUserInterfaceThread([&] { display_.SwitchToNestingCompleteGUI(typeOfNestCompleted); });
}

void TUserInterfaceThreadDisplay::ActivateTypeSpecificGUIItems(int32_t materialType, int32_t totalItems) {
    display_.RunOnUserInterfaceThread(
        [&] { display_.ActivateTypeSpecificGUIItems(materialType, totalItems); });
}

void TUserInterfaceThreadDisplay::DeactivateTypeSpecificGUIItems(int32_t materialType) {
    display_.RunOnUserInterfaceThread([&] { display_.DeactivateTypeSpecificGUIItems(materialType); });
}

void TUserInterfaceThreadDisplay::UpdateNestingGroupStatusLabel(int32_t materialType, int32_t groupCount) {
    display_.RunOnUserInterfaceThread(
        [&] { display_.UpdateNestingGroupStatusLabel(materialType, groupCount); });
}

void TUserInterfaceThreadDisplay::UpdateProgressGauge(int32_t materialType, int32_t itemsNestedForType,
                                                      int32_t totalItemsForType) {
    display_.RunOnUserInterfaceThread(
        [&] { display_.UpdateProgressGauge(materialType, itemsNestedForType, totalItemsForType); });
}

void TUserInterfaceThreadDisplay::DisplayClosingMessage(TTypeOfNestCompleted typeOfNestCompleted) {
    display_.RunOnUserInterfaceThread([&] { display_.DisplayClosingMessage(typeOfNestCompleted); });
}

void TUserInterfaceThreadDisplay::SetOptimizationCountText(TNestModule module, const std::string &text) {
    display_.RunOnUserInterfaceThread([&] { display_.SetOptimizationCountText(module, text); });
}

int TUserInterfaceThreadDisplay::ProgressTimerInterval() const {
    int interval = 0;
    display_.RunOnUserInterfaceThread([&] { interval = display_.ProgressTimerInterval(); });
    return interval;
}

void TUserInterfaceThreadDisplay::SetProgressTimerInterval(int milliseconds) {
    display_.RunOnUserInterfaceThread([&] { display_.SetProgressTimerInterval(milliseconds); });
}

void TUserInterfaceThreadDisplay::tmrUpdateProgresGUITimer() {
    display_.RunOnUserInterfaceThread([&] { display_.tmrUpdateProgresGUITimer(); });
}

void TUserInterfaceThreadDisplay::RunOnUserInterfaceThread(const std::function<void()> &step) {
    display_.RunOnUserInterfaceThread(step);
}

void TUserInterfaceThreadDisplay::ShowNestingError(const std::string &text) {
    display_.RunOnUserInterfaceThread([&] { display_.ShowNestingError(text); });
}

// ---------------------------------------------------------------------------------------
// TNestRun.

TNestRun::~TNestRun() {
    fields_.AbortedNest = true;
    if (worker_.joinable())
        worker_.join();
}

void TNestRun::Start(const TNestRequest &request, const TNestModules &modules, int numThreads,
                     int64_t stopwatchStart, std::function<void(const TNestOutcome &)> ended) {
    if (worker_.joinable())
        worker_.join();
    request_ = request;
    modules_ = modules;
    numThreads_ = numThreads;
    stopwatchStart_ = stopwatchStart;
    ended_ = std::move(ended);
    failed_ = false;
    updateInventory_ = false;
    // Every failure from here on ends the nest through the error box and the abort path,
    // so that the window never stays open with a half-finished nest behind it.
    try {
        const TFolderAndJobCombo &job = request_.Job;
        const int status = JobNestingFilesStatus(request_.DataRoot, job.Folder.Index, job.Job.Index);
        if (status != 1 && status != 2 && modules_.SortJob)
            modules_.SortJob();
        DeleteNestingResultFiles(request_.DataRoot, job.Folder.Index, job.Job.Index);
        fields_.TotalLengthNestingSeconds = 0;
        fields_.TotalPlateNestingSeconds = 0;
        fields_.TimesThroughLengthNestingOptimizationEngineForAllMaterialTypes = 0;
        fields_.TimesThroughPlateNestingOptimizationEngineForAllMaterialTypes = 0;
        worker_ = std::thread([this] { Work(); });
    } catch (...) {
        ReportError(std::current_exception());
        End();
    }
}

void TNestRun::Work() {
    try {
        if (numThreads_ == 1)
            RunOneAfterTheOther();
        else
            RunSideBySide();
    } catch (...) {
        ReportError(std::current_exception());
    }
    display_.RunOnUserInterfaceThread([this] { End(); });
}

void TNestRun::RunModule(TNestModule module, TNestingEngineDisplay &display) {
    std::unique_ptr<TNestingEngineLink> link;
    if (numThreads_ < 2)
        link = std::make_unique<TDirectNestingEngineLink>(fields_, display, NoEventPump(), clock_, module,
                                                          stopwatchStart_);
    else
        link = std::make_unique<TPostedNestingEngineLink>(fields_, display, clock_, module, stopwatchStart_);
    if (module == TNestModule::Length)
        updateInventory_ = modules_.Length(request_, *link);
    else
        modules_.Plate(request_, *link);
}

void TNestRun::RunOneAfterTheOther() {
    TUserInterfaceThreadDisplay display(display_);
    if (NestsLinealTypes(request_.TypesToNest)) {
        display.SwitchToNestingInProgressGUI(false);
        fields_.LengthNestingInProgress = true;
        RunModule(TNestModule::Length, display);
        fields_.LengthNestingInProgress = false;
    }
    if (!fields_.AbortedNest.load() && NestsPlateTypes(request_.TypesToNest)) {
        display.SwitchToNestingInProgressGUI(true);
        fields_.PlateNestingInProgress = true;
        RunModule(TNestModule::Plate, display);
        fields_.PlateNestingInProgress = false;
    }
}

void TNestRun::RunSideBySide() {
    const auto lengthTask = [this] {
        if (!NestsLinealTypes(request_.TypesToNest))
            return;
        fields_.LengthNestingGUINeedsActivated.store(true, std::memory_order_release);
        fields_.LengthNestingInProgress = true;
        RunModule(TNestModule::Length, display_);
        fields_.LengthNestingInProgress = false;
    };
    const auto plateTask = [this] {
        if (!NestsPlateTypes(request_.TypesToNest))
            return;
        fields_.PlateNestingGUINeedsActivated.store(true, std::memory_order_release);
        fields_.PlateNestingInProgress = true;
        RunModule(TNestModule::Plate, display_);
        fields_.PlateNestingInProgress = false;
    };
    TConditionNestingWaiter waiter;
    RunModulesSideBySide(lengthTask, plateTask, fields_.AbortedNest, waiter,
                         [this](const std::exception_ptr &error) { ReportError(error); });
    fields_.LengthNestingInProgress = false;
    fields_.PlateNestingInProgress = false;
}

void TNestRun::ReportError(const std::exception_ptr &error) {
    const std::string text = NestingErrorMessage(NestingExceptionMessage(error));
    display_.RunOnUserInterfaceThread([this, &text] { display_.ShowNestingError(text); });
    fields_.AbortedNest = true;
    failed_ = true;
}

void TNestRun::End() {
    TNestOutcome outcome;
    outcome.Aborted = fields_.AbortedNest.load();
    outcome.Failed = failed_.load();
    outcome.UpdateInventory = updateInventory_.load() && !outcome.Aborted;
    if (outcome.Aborted) {
        RunGuarded([&] {
            const TFolderAndJobCombo &job = request_.Job;
            DeleteNestingResultFiles(request_.DataRoot, job.Folder.Index, job.Job.Index);
        });
        RunGuarded([&] {
            const std::string &stocksFileName = request_.StocksFileName;
            if (!stocksFileName.empty() && FileExists(stocksFileName))
                DeleteFileVerified(stocksFileName, true);
        });
    }
    if (ended_)
        ended_(outcome);
}

} // namespace twk
