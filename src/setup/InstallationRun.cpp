/*
 * Runs InstallSystem on a worker thread for a form that lives on another one. Status and gauge
 * changes go into one display record under mutex_, which the form copies with Display. Modal forms
 * and questions go through handOver_, and the installation waits there until the form's thread has
 * served them. Start comes first, then the form polls, and Finish collects the result.
 */
#include "setup/InstallationRun.h"

#include "setup/Installation.h"

#include <utility>

namespace twk {

TInstallationRun::TInstallationRun(const TInstallationChoices &choices, const std::string &setupFolder,
                                   const std::string &secondSetupFolder, TInstallationForms forms,
                                   Prompt &windowPrompt)
    : choices_(choices), setupFolder_(setupFolder), secondSetupFolder_(secondSetupFolder),
      forms_(std::move(forms)), prompt_(handOver_, windowPrompt) {}

TInstallationRun::~TInstallationRun() {
    // Releases an installation that waits for an answer. worker_ is destroyed right after this
    // body and waits for the thread, which could not end while its question stayed open.
    handOver_.Cancel();
}

void TInstallationRun::Start() {
    worker_.Start([this] {
        succeeded_ = InstallSystem(choices_, setupFolder_, secondSetupFolder_, actions_, programFolder_,
                                   dataRoot_, prompt_);
    });
}

TInstallationDisplay TInstallationRun::Display() const {
    // Held until the return value is copied, so the form gets one consistent state.
    std::lock_guard lock(mutex_);
    return display_;
}

bool TInstallationRun::Finish() {
    // Has to come before the read: succeeded_ has no lock, so it may be read only when the thread
    // is done.
    worker_.Finish();
    return succeeded_;
}

void TInstallationRun::TActions::SetStatus(const std::string &text) {
    Show([&](TInstallationDisplay &display) { display.Status = text; });
}

void TInstallationRun::TActions::ActivateTaskGauge(const std::string &labelCaption) {
    Show([&](TInstallationDisplay &display) {
        display.TaskGaugeCaption = labelCaption;
        // Starts at zero, or the new caption would appear beside the last task's percentage.
        display.TaskGauge = 0;
        display.TaskGaugeShown = true;
    });
}

void TInstallationRun::TActions::UpdateTaskGauge(int percentComplete) {
    Show([&](TInstallationDisplay &display) { display.TaskGauge = percentComplete; });
}

void TInstallationRun::TActions::DeactivateTaskGauge() {
    Show([](TInstallationDisplay &display) { display.TaskGaugeShown = false; });
}

void TInstallationRun::TActions::ActivateOverallGauge(const std::string &labelCaption) {
    Show([&](TInstallationDisplay &display) {
        display.OverallGaugeCaption = labelCaption;
        display.OverallGaugeShown = true;
    });
}

void TInstallationRun::TActions::UpdateOverallGauge(int percentComplete) {
    Show([&](TInstallationDisplay &display) { display.OverallGauge = percentComplete; });
}

void TInstallationRun::TActions::DeactivateOverallGauge() {
    Show([](TInstallationDisplay &display) { display.OverallGaugeShown = false; });
}

void TInstallationRun::TActions::SetFilePermissions(const std::string &target) {
    // Skipped when no form was given, as calling an empty std::function throws.
    if (run_.forms_.SetFilePermissions)
        run_.handOver_.RunOnWindowThread([&] { run_.forms_.SetFilePermissions(target); });
}

bool TInstallationRun::TActions::BackUpEntireSystem(const std::string &directoryToBackUp,
                                                    const std::string &archiveDriveAndPath,
                                                    const std::string &archiveFileName) {
    // Stays false when no backup form was given.
    bool backedUp = false;
    if (run_.forms_.BackUpEntireSystem)
        run_.handOver_.RunOnWindowThread([&] {
            backedUp =
                run_.forms_.BackUpEntireSystem(directoryToBackUp, archiveDriveAndPath, archiveFileName);
        });
    return backedUp;
}

bool TInstallationRun::TActions::RunInstallation(int32_t installedVersion, const std::string &setupFolder,
                                                 const std::string &target) {
    // The twk:: is needed, as the plain name would find this method.
    return twk::RunInstallation(installedVersion, setupFolder, target, *this, run_.prompt_);
}

} // namespace twk
