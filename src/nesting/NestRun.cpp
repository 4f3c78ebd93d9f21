/*
 * Carries one nest from its preparation to its outcome. Start prepares the job on the caller's
 * thread and hands Work to a worker, which runs the length and plate modules in turn or side by
 * side. The modules share the nest's state, and the abort flag in it is the common way to stop
 * them. Errors from any stage meet in ReportError, and Finish joins the worker before it reads the
 * flags or deletes files.
 */
#include "nesting/NestRun.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "platform/ExceptionGuard.h"

namespace twk {

TNestRun::~TNestRun() {
    // The abort comes first, so that the wait below lasts only until the modules' next test.
    Abort();
    if (worker_)
        worker_->Finish();
}

bool TNestRun::Running() const {
    return worker_ && worker_->Running();
}

void TNestRun::Start(const TNestRequest &request, const TNestModules &modules, int numThreads) {
    request_ = request;
    modules_ = modules;
    numThreads_ = numThreads;
    // Every failure from here on ends the nest through the error box and the abort path,
    // so that the window never stays open with a half-finished nest behind it.
    try {
        const TFolderAndJobCombo &job = request_.Job;
        const int status = JobNestingFilesStatus(request_.DataRoot, job.Folder.Index, job.Job.Index);
        // The sort comes before the deletion and the worker, so the modules start on a sorted job
        // without old results. An empty SortJob is skipped, as calling it would throw.
        if (status != 1 && status != 2 && modules_.SortJob)
            modules_.SortJob();
        DeleteNestingResultFiles(request_.DataRoot, job.Folder.Index, job.Job.Index);
        worker_ = std::make_unique<TWorkerThread>();
        worker_->Start([this] { Work(); });
    } catch (...) {
        ReportError(std::current_exception());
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
}

void TNestRun::RunModule(TNestModule module) {
    TNestModuleState &moduleState = state_.Module(module);
    moduleState.Phase.store(TNestModulePhase::Running, std::memory_order_release);
    TNestRunLink link(state_, prompt_, clock_, module);
    // Only the length module answers about the inventory; a nest of plates alone leaves the flag
    // false.
    if (module == TNestModule::Length)
        updateInventory_ = modules_.Length(request_, link);
    else
        modules_.Plate(request_, link);
}

void TNestRun::RunOneAfterTheOther() {
    if (NestsLinealTypes(request_.TypesToNest))
        RunModule(TNestModule::Length);
    if (!state_.AbortedNest.load() && NestsPlateTypes(request_.TypesToNest))
        RunModule(TNestModule::Plate);
}

void TNestRun::RunSideBySide() {
    const auto task = [this](TNestModule module, bool nested) {
        return [this, module, nested] {
            if (nested)
                RunModule(module);
        };
    };
    // The returned exception is not needed, since the callback has already reported it.
    RunModulesSideBySide(task(TNestModule::Length, NestsLinealTypes(request_.TypesToNest)),
                         task(TNestModule::Plate, NestsPlateTypes(request_.TypesToNest)), state_.AbortedNest,
                         [this](const std::exception_ptr &error) { ReportError(error); });
}

void TNestRun::ReportError(const std::exception_ptr &error) {
    // Set before the box is shown, so the other module can stop while the box waits for its
    // answer.
    state_.AbortedNest = true;
    failed_ = true;
    const std::string message = NestingExceptionMessage(error);
    if (IsLostJobLockMessage(message)) {
        // Restarting this computer would mend nothing: the job is another user's now.
        lockLost_ = true;
        prompt_.ShowError(NestLostJobLockMessage());
        return;
    }
    prompt_.ShowError(NestingErrorMessage(message));
}

TNestOutcome TNestRun::Finish() {
    // Joined before anything is deleted, so no module can write these files again afterwards.
    if (worker_)
        worker_->Finish();
    TNestOutcome outcome;
    outcome.Aborted = state_.AbortedNest.load();
    outcome.Failed = failed_.load();
    outcome.UpdateInventory = updateInventory_.load() && !outcome.Aborted;
    if (outcome.Aborted) {
        // The lock guards the job's results, not the stocks file, which this run names itself and
        // removes in either case.
        if (!lockLost_.load())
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
    return outcome;
}

} // namespace twk
