#pragma once
// The nesting engine: the modal form that shows one nest of the open job. 300 ms after it
// is shown, NestMaterial starts the nest run (nesting/NestRun.h), which runs the length
// module and the plate module on worker threads, one after the other (one thread) or side
// by side (three threads), while this form serves its window: its progress timer copies
// the run's state and shows it. When the nest is complete the form shows pass counts and
// processing times and waits for OK; an aborted nest closes it at once. The caller then
// reads Outcome.
//
// The form never closes while a module runs: Cancel, Escape and the title bar's close ask
// whether to abort, an error aborts, and the run ends the form once its workers are joined.
#include "core/Globals.h"
#include "core/ui/GUI.h"
#include "nesting/LengthOptimizer.h"
#include "nesting/NestRequest.h"
#include "nesting/NestRun.h"
#include "nesting/NestingEngine.h"
#include "nesting/PlateNesting.h"
#include "platform/PromptHandOver.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace twk {

class TfrmNestingEngine : public QDialog {
    Q_OBJECT

public:
    explicit TfrmNestingEngine(QWidget *owner = nullptr);
    ~TfrmNestingEngine() override;

    // Set by the launch dialog before showing; handed to the modules as it is.
    TNestRequest Request;
    // The threads the nest runs on (1 or 3), from the request when the nest starts.
    int32_t NumThreads = 1;
    // How the nest ended; read by the launch dialog afterwards.
    TNestOutcome Outcome;

    // The modules, the clock and the sort of a job not yet sorted (the program's sort of
    // the request's job when empty); tests put fakes here.
    std::function<bool(const TNestRequest &, TNestingEngineLink &)> LengthModule = NestLengths;
    std::function<void(const TNestRequest &, TNestingEngineLink &)> PlateModule =
        [](const TNestRequest &request, TNestingEngineLink &link) { NestPlates(request, link); };
    std::function<void()> SortJob;
    TNestClock *Clock;

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *lblClickOkToExit = nullptr;
    QPushButton *btnMinimize = nullptr;
    QTimer *tmrBeginTheNest = nullptr;
    QGroupBox *grpbxLengthNestingProgress = nullptr;
    QLabel *lblMaterialTypeLengthNesting = nullptr;
    QLabel *lblNestingIsCompleteLengthNesting = nullptr;
    QLabel *lblGaugeDescriptionLengthNesting = nullptr;
    QProgressBar *RzProgressStatusLengthNesting = nullptr;
    QLabel *lblTotalOptimizationPassesLengthNesting = nullptr;
    QLabel *lblNumSimilarItemsLengthNesting = nullptr;
    QLabel *lblTotalNestingTimeLengthNesting = nullptr;
    QLabel *lblOptimizationPassesForThisSectionSizeLengthNesting = nullptr;
    QLabel *lblOptimizationCountLengthNesting = nullptr;
    QGroupBox *grpbxPlateNestingProgress = nullptr;
    QLabel *lblMaterialTypePlateNesting = nullptr;
    QLabel *lblNestingIsCompletePlateNesting = nullptr;
    QLabel *lblGaugeDescriptionPlateNesting = nullptr;
    QProgressBar *RzProgressStatusPlateNesting = nullptr;
    QLabel *lblTotalOptimizationPassesPlateNesting = nullptr;
    QLabel *lblNumSimilarItemsPlateNesting = nullptr;
    QLabel *lblTotalNestingTimePlateNesting = nullptr;
    QLabel *lblOptimizationPassesForThisSectionSizePlateNesting = nullptr;
    QLabel *lblOptimizationCountPlateNesting = nullptr;
    QLabel *lblOverallPasses = nullptr;
    QLabel *lblOverallTime = nullptr;
    // Shown in the closing window when a search reached its time limit.
    QLabel *lblTimeLimitReached = nullptr;
    QLabel *lblPlateNestingPending = nullptr;
    QLabel *lblLengthNestingPending = nullptr;
    QLabel *lblPlateNestingNoWorkScheduled = nullptr;
    QLabel *lblLengthNestingNoWorkScheduled = nullptr;
    QPushButton *btbtnOk = nullptr;
    QPushButton *btbtnCancel = nullptr;
    QTimer *tmrUpdateProgresGUI = nullptr;
    // Runs the workers' steps (display requests, boxes) while the nest runs.
    QTimer *tmrServeSteps = nullptr;

    void FormCreate();
    void FormShow();
    void tmrBeginTheNestTimer();
    // Starts the whole nest (by tmrBeginTheNest) and returns; the run ends in NestEnded.
    void NestMaterial();

    void UpdateMaterialTypeLabel(int32_t MaterialType);
    // The closing labels of a module, or of the whole nest, from the run's last state.
    void DisplayClosingMessage(TTypeOfNestCompleted TypeOfNestCompleted, const TNestSnapshot &state);

    void btbtnCancelClick();
    void btbtnOkClick();
    void btnMinimizeClick();
    // Shows the run's state as it is now.
    void tmrUpdateProgresGUITimer();

    // True from the start of NestMaterial until the run has cleaned up.
    bool NestRunning() const { return nestRunning_; }
    // Escape is Cancel while Cancel is enabled.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct TModuleControls {
        QGroupBox *Group;
        QLabel *MaterialType, *NestingIsComplete, *GaugeDescription, *TotalOptimizationPasses,
            *NumSimilarItems, *TotalNestingTime, *OptimizationPassesForThisSectionSize, *OptimizationCount,
            *Pending, *NoWorkScheduled;
        QProgressBar *ProgressStatus;
    };
    TModuleControls Controls(TNestModule module) const;
    void BuildModuleGroup(TNestModule module, int top);
    void ShowWorkScheduled(TNestModule module, bool scheduled);
    void SwitchToNestingInProgressGUI(TNestModule module);
    void SwitchToNestingCompleteGUI(TTypeOfNestCompleted TypeOfNestCompleted);
    void ShowTypeSpecificGUIItems(TNestModule module, const TNestModuleSnapshot &state);
    void HideTypeSpecificGUIItems(TNestModule module);
    void ShowState(const TNestSnapshot &state);
    void NestEnded(const TNestOutcome &outcome);

    // Steps and boxes of the workers waiting to run on this thread; cancelled when the form
    // goes away, so that the run can be joined.
    TWindowHandOver windowHandOver_;
    THandOverPrompt prompt_{windowHandOver_, CurrentPrompt()};
    void ServeSynchronisedSteps();
    bool askingToAbort_ = false;
    // The run's end is looked for once it has started.
    bool runStarted_ = false;
    bool ending_ = false;
    // What the window shows of each module (length, plate), so that a module's switch to
    // running or complete is shown once, and a new group is seen.
    TNestModulePhase shownPhase_[2] = {TNestModulePhase::Pending, TNestModulePhase::Pending};
    uint32_t groupsSeen_[2] = {0, 0};

    bool OnShowEventPreviouslyEncountered = false;
    bool nestRunning_ = false;
    std::unique_ptr<TNestClock> systemClock_;
    std::optional<THourglassGuard> hourglass_;
    std::unique_ptr<TNestRun> run_;
};

// The program's sort of the nest's job, non-physically by size in its own window: before a
// nest of a job not yet sorted and after a nest that failed.
std::function<void()> ProgramNestJobSort(const TNestRequest &request);

} // namespace twk
