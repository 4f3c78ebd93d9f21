#pragma once
// "Install System" away from the window's thread. The installation form starts it and goes
// back to its own event loop; now and then (a timer of its own) it shows Display, lets the
// run ask what it waits for (AnswerWaiting: a box through the form's prompt, or the
// permission or backup form), and calls Finish once Running has answered false. The
// installation waits for every answer on its own thread, never the form.
#include "platform/PromptHandOver.h"
#include "platform/WorkerThread.h"
#include "setup/InstallationFlow.h"

#include <functional>
#include <mutex>
#include <string>

namespace twk {

// What the form shows of the installation: its status line and two gauges.
struct TInstallationDisplay {
    std::string Status;
    bool TaskGaugeShown = false;
    std::string TaskGaugeCaption;
    int TaskGauge = 0;
    bool OverallGaugeShown = false;
    std::string OverallGaugeCaption;
    int OverallGauge = 0;
};

// The two forms the sequence shows modally; called on the form's thread.
struct TInstallationForms {
    std::function<void(const std::string &target)> SetFilePermissions;
    std::function<bool(const std::string &directoryToBackUp, const std::string &archiveDriveAndPath,
                       const std::string &archiveFileName)>
        BackUpEntireSystem;
};

class TInstallationRun {
public:
    // windowPrompt is asked on the form's thread only.
    TInstallationRun(const TInstallationChoices &choices, const std::string &setupFolder,
                     const std::string &secondSetupFolder, TInstallationForms forms, Prompt &windowPrompt);
    // A run still going gets No and Cancel to its questions, and is waited for.
    ~TInstallationRun();
    TInstallationRun(const TInstallationRun &) = delete;
    TInstallationRun &operator=(const TInstallationRun &) = delete;

    void Start();
    bool Running() const { return worker_.Running(); }
    TInstallationDisplay Display() const;
    // On the form's thread: asks what the installation waits for; true when it asked.
    bool AnswerWaiting() { return handOver_.RunWaiting(); }
    // Once Running has answered false: true when every step passed; raises what the
    // installation raised.
    bool Finish();
    // The new system's program folder and data root, once a drive was chosen (also after
    // Finish raised).
    const std::string &ProgramFolder() const { return programFolder_; }
    const std::string &DataRoot() const { return dataRoot_; }

private:
    // The installation's side of the form: it records what to show and hands the forms over.
    class TActions : public TInstallationActions, public TInstallationProgress {
    public:
        explicit TActions(TInstallationRun &run) : run_(run) {}
        void SetStatus(const std::string &text) override;
        void ActivateTaskGauge(const std::string &labelCaption) override;
        void UpdateTaskGauge(int percentComplete) override;
        void DeactivateTaskGauge() override;
        void ActivateOverallGauge(const std::string &labelCaption) override;
        void UpdateOverallGauge(int percentComplete) override;
        void DeactivateOverallGauge() override;
        void SetFilePermissions(const std::string &target) override;
        bool BackUpEntireSystem(const std::string &directoryToBackUp, const std::string &archiveDriveAndPath,
                                const std::string &archiveFileName) override;
        bool RunInstallation(int32_t installedVersion, const std::string &setupFolder,
                             const std::string &target) override;

    private:
        template <typename F> void Show(F change) {
            std::lock_guard lock(run_.mutex_);
            change(run_.display_);
        }
        TInstallationRun &run_;
    };

    const TInstallationChoices choices_;
    const std::string setupFolder_;
    const std::string secondSetupFolder_;
    const TInstallationForms forms_;
    TWindowHandOver handOver_;
    THandOverPrompt prompt_;
    TActions actions_{*this};
    std::string programFolder_;
    std::string dataRoot_;
    bool succeeded_ = false;

    mutable std::mutex mutex_;
    TInstallationDisplay display_;

    TWorkerThread worker_; // last: it waits for the installation before the rest goes
};

} // namespace twk
