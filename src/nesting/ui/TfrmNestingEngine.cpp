/*
 * Runs a nest behind a progress dialog and draws its state until it ends. Showing the form starts
 * a short one-shot timer, which creates the run; from then on one timer serves the window steps
 * handed over by the workers and notices the end, while another draws snapshots of the run. Both
 * timers work on the GUI thread and share the flags that tell whether a run exists, has started or
 * is being ended. Each module moves on screen from pending to running to complete, and an aborted
 * nest closes the form while a finished one waits for OK.
 */
#include "nesting/ui/TfrmNestingEngine.h"

#include "core/Version.h"
#include "core/ui/TfrmSortingEngine.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/WindowActivation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <initializer_list>

namespace twk {
namespace {

// The right edge stays at 505 whatever the left position: a label at 16 is 489 wide, one at 40 is
// 465 wide.
constexpr int kLabelWidth = 489;
constexpr int kLabelHeight = 20;

// Labels start explicitly hidden, so showing the form does not reveal them; whoever needs one must
// call show() on it.
QLabel *NewLabel(QWidget *parent, const char *name, const char *caption, int left, int top) {
    auto *label = new QLabel(AnsiToQString(caption), parent);
    label->setObjectName(name);
    label->setGeometry(left, top, kLabelWidth - left + 16, kLabelHeight);
    label->hide();
    return label;
}

void SetLabelText(QLabel *label, const std::string &text) {
    const QString shown = AnsiToQString(text);
    // The timer sets the same texts again and again.
    if (label->text() != shown)
        label->setText(shown);
}

// Index into shownPhase_ and groupsSeen_, Length 0 and Plate 1. The reset loop in NestMaterial
// counts on there being exactly these two slots.
int ModuleIndex(TNestModule module) {
    return module == TNestModule::Plate ? 1 : 0;
}

// The overall lines of a long nest (a count in the billions, a time in hours) may not fit
// one line: they wrap, and each line below moves down by what the one above grew.
void StackClosingLines(std::initializer_list<QLabel *> lines) {
    // If the first line grows from 20 to 36, grown becomes 16 and the lines below go from 396 to
    // 412 and from 428 to 444. Growth is measured against the present height, so a second call
    // with the same texts moves nothing.
    int grown = 0;
    for (QLabel *line : lines) {
        line->move(line->x(), line->y() + grown);
        const int height = std::max(kLabelHeight, line->heightForWidth(line->width()));
        grown += height - line->height();
        line->resize(line->width(), height);
    }
}

} // namespace

TfrmNestingEngine::TfrmNestingEngine(QWidget *owner)
    : QDialog(owner), systemClock_(std::make_unique<TSystemNestClock>()) {
    // NestMaterial gives the run whatever Clock points at, so a clock put in its place must
    // outlive the run.
    Clock = systemClock_.get();
    setObjectName("frmNestingEngine");
    setWindowTitle("Material Nesting Now in Progress or Complete (dual-purpose)...");
    // No border icons.
    SetBorderIcons(this, TBorderIcons::None);
    setFixedSize(555, 589);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setGeometry(0, 0, 555, 589);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    // This must happen before BuildModuleGroup, which uses ScrollBox1->widget() as the parent of
    // its group.
    auto *content = new QWidget;
    content->setFixedSize(555, 589);
    ScrollBox1->setWidget(content);

    // Each group is 172 high: the first covers 8 to 180, the second 188 to 360, and the overall
    // lines begin below them at 372.
    BuildModuleGroup(TNestModule::Length, 8);
    BuildModuleGroup(TNestModule::Plate, 188);

    lblOverallPasses = NewLabel(content, "lblOverallPasses", "", 16, 372);
    lblOverallTime = NewLabel(content, "lblOverallTime", "", 16, 396);
    lblClickOkToExit = NewLabel(content, "lblClickOkToExit", "Click Ok to exit...", 16, 428);
    lblTimeLimitReached = NewLabel(content, "lblTimeLimitReached", TimeCeilingReachedText().c_str(), 16, 428);
    lblOverallPasses->setWordWrap(true);
    lblOverallTime->setWordWrap(true);
    lblTimeLimitReached->setWordWrap(true);

    btnMinimize = new QPushButton("Minimize Until Nest Finishes", content);
    btnMinimize->setObjectName("btnMinimize");
    btnMinimize->setGeometry(16, 520, 200, 30);
    btbtnOk = new QPushButton("OK", content);
    btbtnOk->setObjectName("btbtnOk");
    btbtnOk->setGeometry(320, 520, 100, 30);
    // Enter presses OK, which has no effect during a nest because NestMaterial disables the
    // button.
    btbtnOk->setDefault(true);
    btbtnCancel = new QPushButton("Cancel", content);
    btbtnCancel->setObjectName("btbtnCancel");
    btbtnCancel->setGeometry(432, 520, 100, 30);
    connect(btnMinimize, &QPushButton::clicked, this, Guarded([this] { btnMinimizeClick(); }));
    connect(btbtnOk, &QPushButton::clicked, this, Guarded([this] { btbtnOkClick(); }));
    connect(btbtnCancel, &QPushButton::clicked, this, Guarded([this] { btbtnCancelClick(); }));

    tmrBeginTheNest = new QTimer(this);
    tmrBeginTheNest->setObjectName("tmrBeginTheNest");
    tmrBeginTheNest->setSingleShot(true);
    connect(tmrBeginTheNest, &QTimer::timeout, this, Guarded([this] { tmrBeginTheNestTimer(); }));
    // Looks every 5 ms for steps the workers are waiting on and for the end of the run. It is
    // separate from the progress timer, whose interval changes during the nest.
    tmrServeSteps = new QTimer(this);
    tmrServeSteps->setObjectName("tmrServeSteps");
    tmrServeSteps->setInterval(5);
    connect(tmrServeSteps, &QTimer::timeout, this, Guarded([this] { ServeSynchronisedSteps(); }));
    tmrUpdateProgresGUI = new QTimer(this);
    tmrUpdateProgresGUI->setObjectName("tmrUpdateProgresGUI");
    // A starting value only: NestMaterial sets 50 or 7 before it starts this timer.
    tmrUpdateProgresGUI->setInterval(25);
    connect(tmrUpdateProgresGUI, &QTimer::timeout, this, Guarded([this] { tmrUpdateProgresGUITimer(); }));

    // Comes last because it uses the scroll area and the progress timer made above.
    FormCreate();
}

TfrmNestingEngine::~TfrmNestingEngine() {
    // The hand-over is cancelled before the run is destroyed, because the timer that serves
    // waiting steps cannot fire while this thread is in the destructor.
    windowHandOver_.Cancel();
    run_.reset();
}

// Builds the same set of controls for either module and stores them in that module's members.
// Everything starts hidden; ShowWorkScheduled and the Switch methods decide what is seen.
void TfrmNestingEngine::BuildModuleGroup(TNestModule module, int top) {
    const bool plate = module == TNestModule::Plate;
    auto *group = new QGroupBox(plate ? "Plate-Nesting Module Progress" : "Length-Nesting Module Progress",
                                ScrollBox1->widget());
    group->setGeometry(8, top, 539, 172);
    const auto name = [plate](const char *stem) {
        return std::string(stem) + (plate ? "PlateNesting" : "LengthNesting");
    };
    // The temporary name lives until NewLabel returns, by which time setObjectName has its own
    // QString.
    const auto label = [&](const char *stem, const char *caption, int left, int y) {
        return NewLabel(group, name(stem).c_str(), caption, left, y);
    };
    group->setObjectName(plate ? "grpbxPlateNestingProgress" : "grpbxLengthNestingProgress");
    // Several controls share a place: material type and completion note at 24, gauge description
    // and total passes at 48, bar and total time at 72. The two Switch methods must therefore hide
    // one set whenever they show the other, or the texts overlap.
    QLabel *material = label("lblMaterialType", "Material type now being nested: ", 16, 24);
    QLabel *complete = label("lblNestingIsComplete",
                             plate ? "The Plate-Nesting process is now complete."
                                   : "The Length-Nesting process is now complete.",
                             16, 24);
    QLabel *gaugeDescription = label("lblGaugeDescription", "", 16, 48);
    auto *bar = new QProgressBar(group);
    bar->setObjectName(name("RzProgressStatus"));
    bar->setGeometry(16, 72, 505, 22);
    bar->setRange(0, 100);
    bar->setTextVisible(true);
    bar->hide();
    QLabel *totalPasses = label("lblTotalOptimizationPasses", "", 16, 48);
    QLabel *numSimilar = label("lblNumSimilarItems", "", 16, 104);
    QLabel *totalTime = label("lblTotalNestingTime", "", 16, 72);
    QLabel *passes = label("lblOptimizationPassesForThisSectionSize",
                           "Passes through optimization engine (for this section size):", 16, 136);
    // Narrowed so that it ends at 376, before the count that starts at 384; the usual width would
    // run under the count.
    passes->setFixedWidth(360);
    QLabel *count = label("lblOptimizationCount", "0", 384, 136);
    count->setFixedWidth(120);
    // Placed beside the labels they stand in for until the nest starts.
    QLabel *pending = NewLabel(group, plate ? "lblPlateNestingPending" : "lblLengthNestingPending",
                               plate ? "The Plate-Nesting process is pending..."
                                     : "The Length-Nesting process is pending...",
                               40, 24);
    QLabel *noWork =
        NewLabel(group, plate ? "lblPlateNestingNoWorkScheduled" : "lblLengthNestingNoWorkScheduled",
                 plate ? "No work is scheduled for the Plate-Nesting Module."
                       : "No work is scheduled for the Length-Nesting Module.",
                 40, 24);
    // A control added here also needs its place in Controls, or the shared display methods cannot
    // reach it.
    if (plate) {
        grpbxPlateNestingProgress = group;
        lblMaterialTypePlateNesting = material;
        lblNestingIsCompletePlateNesting = complete;
        lblGaugeDescriptionPlateNesting = gaugeDescription;
        RzProgressStatusPlateNesting = bar;
        lblTotalOptimizationPassesPlateNesting = totalPasses;
        lblNumSimilarItemsPlateNesting = numSimilar;
        lblTotalNestingTimePlateNesting = totalTime;
        lblOptimizationPassesForThisSectionSizePlateNesting = passes;
        lblOptimizationCountPlateNesting = count;
        lblPlateNestingPending = pending;
        lblPlateNestingNoWorkScheduled = noWork;
    } else {
        grpbxLengthNestingProgress = group;
        lblMaterialTypeLengthNesting = material;
        lblNestingIsCompleteLengthNesting = complete;
        lblGaugeDescriptionLengthNesting = gaugeDescription;
        RzProgressStatusLengthNesting = bar;
        lblTotalOptimizationPassesLengthNesting = totalPasses;
        lblNumSimilarItemsLengthNesting = numSimilar;
        lblTotalNestingTimeLengthNesting = totalTime;
        lblOptimizationPassesForThisSectionSizeLengthNesting = passes;
        lblOptimizationCountLengthNesting = count;
        lblLengthNestingPending = pending;
        lblLengthNestingNoWorkScheduled = noWork;
    }
}

// Lets the display methods treat both modules alike. The lists are positional and nearly all
// entries are QLabel pointers, so a wrong order compiles and shows texts in the wrong label; both
// lists must keep the order of TModuleControls.
TfrmNestingEngine::TModuleControls TfrmNestingEngine::Controls(TNestModule module) const {
    if (module == TNestModule::Plate)
        return {grpbxPlateNestingProgress,
                lblMaterialTypePlateNesting,
                lblNestingIsCompletePlateNesting,
                lblGaugeDescriptionPlateNesting,
                lblTotalOptimizationPassesPlateNesting,
                lblNumSimilarItemsPlateNesting,
                lblTotalNestingTimePlateNesting,
                lblOptimizationPassesForThisSectionSizePlateNesting,
                lblOptimizationCountPlateNesting,
                lblPlateNestingPending,
                lblPlateNestingNoWorkScheduled,
                RzProgressStatusPlateNesting};
    return {grpbxLengthNestingProgress,
            lblMaterialTypeLengthNesting,
            lblNestingIsCompleteLengthNesting,
            lblGaugeDescriptionLengthNesting,
            lblTotalOptimizationPassesLengthNesting,
            lblNumSimilarItemsLengthNesting,
            lblTotalNestingTimeLengthNesting,
            lblOptimizationPassesForThisSectionSizeLengthNesting,
            lblOptimizationCountLengthNesting,
            lblLengthNestingPending,
            lblLengthNestingNoWorkScheduled,
            RzProgressStatusLengthNesting};
}

static TNestModule ModuleOfType(int32_t materialType) {
    return IsPlateNestingType(materialType) ? TNestModule::Plate : TNestModule::Length;
}

void TfrmNestingEngine::FormCreate() {
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tmrUpdateProgresGUI->stop();
    OnShowEventPreviouslyEncountered = false;
}

void TfrmNestingEngine::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmNestingEngine::FormShow() {
    // A window can get further show events, for example when it is shown again after being hidden;
    // the flag keeps those from starting a second nest.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    // The nest starts from the event loop 300 ms later instead of inside the show event, so the
    // showing is finished first.
    tmrBeginTheNest->start(300);
}

void TfrmNestingEngine::tmrBeginTheNestTimer() {
    NestMaterial();
}

// Both labels were built at x 40 and move to 16, keeping their height, once it is known which one
// applies. Each branch also hides the other label, so a module never shows both.
void TfrmNestingEngine::ShowWorkScheduled(TNestModule module, bool scheduled) {
    const TModuleControls c = Controls(module);
    if (scheduled) {
        c.Pending->move(c.NestingIsComplete->x(), c.Pending->y());
        c.Pending->show();
        c.NoWorkScheduled->hide();
    } else {
        c.Pending->hide();
        c.NoWorkScheduled->move(c.GaugeDescription->x(), c.NoWorkScheduled->y());
        c.NoWorkScheduled->show();
    }
}

void TfrmNestingEngine::NestMaterial() {
    nestRunning_ = true;
    // Made first: a Cancel while the window gets ready aborts this nest.
    runStarted_ = false;
    // Destroying the old run first keeps two runs from existing at once; the assignment alone
    // would build the new one before releasing the old.
    run_.reset();
    run_ = std::make_unique<TNestRun>(*Clock, prompt_);
    tmrBeginTheNest->stop();
    // The normalised count is kept in the member because the timer interval and the overall time
    // are worked out from it later.
    NumThreads = NormalizedNumThreads(Request.NumThreads, Request.TypesToNest);
    tmrUpdateProgresGUI->setInterval(NumThreads == 1 ? 50 : 7);
    tmrUpdateProgresGUI->start();
    tmrServeSteps->start();
    hourglass_.emplace();
    SetFormCursor(this, crHourGlass);
    setWindowTitle(kNestingInProgressCaption);

    ShowWorkScheduled(TNestModule::Length, NestsLinealTypes(Request.TypesToNest));
    ShowWorkScheduled(TNestModule::Plate, NestsPlateTypes(Request.TypesToNest));
    lblOverallPasses->hide();
    lblOverallTime->hide();
    lblTimeLimitReached->hide();
    lblClickOkToExit->hide();
    // OK stays disabled until the whole nest is complete, so during the run the user can leave
    // only through Cancel.
    btbtnOk->setEnabled(false);
    btbtnCancel->setEnabled(true);
    btnMinimize->setEnabled(true);
    HideTypeSpecificGUIItems(TNestModule::Length);
    HideTypeSpecificGUIItems(TNestModule::Plate);
    Outcome = {};
    // Shown phases go back to pending so that ShowState makes each transition afresh, and the
    // group counters restart with the new run.
    for (int m = 0; m < 2; ++m) {
        shownPhase_[m] = TNestModulePhase::Pending;
        groupsSeen_[m] = 0;
    }

    // A SortJob that has been set takes precedence; otherwise the program's own sort is built from
    // the request.
    run_->Start(Request,
                TNestModules{LengthModule, PlateModule, SortJob ? SortJob : ProgramNestJobSort(Request)},
                NumThreads);
    // Set only after Start has returned. A timer tick handled earlier neither takes a snapshot nor
    // ends the run, though steps waiting in the hand-over are still served.
    runStarted_ = true;
    // A preparation that failed has ended the run already.
    if (!run_->Running())
        NestEnded(run_->Finish());
}

void TfrmNestingEngine::NestEnded(const TNestOutcome &outcome) {
    // Keeps ServeSynchronisedSteps from ending the same run again if its timer fires during the
    // work below. The scope guard clears the flag on every way out, the early return for an abort
    // included.
    ending_ = true;
    const TScopeExit ended([this] { ending_ = false; });
    tmrServeSteps->stop();
    tmrUpdateProgresGUI->stop();
    Outcome = outcome;
    if (outcome.Aborted) {
        hourglass_.reset();
        SetFormCursor(this, crDefault);
        // Cleared before done(), so that closing the form is no longer taken for a request to
        // cancel.
        nestRunning_ = false;
        done(QDialog::Rejected);
        return;
    }

    // Bring the program back to the front, each window as it was.
    RestoreProgramWindows();
    // Three ways to the front, each tried only when the one before reports failure: directly, by
    // finding the window through its class and title, and finally by a click.
    if (!ForceForegroundWindow(this) &&
        !FindAndActivateWindow(metaObject()->className(), QStringToAnsi(windowTitle())))
        ForceForegroundWindowByClick(this);
    hourglass_.reset();
    SetFormCursor(this, crDefault);

    // The timers are stopped, so this last snapshot is what brings in progress made since the last
    // tick, including a module that has just completed. Module totals are shown before the overall
    // closing message.
    const TNestSnapshot last = run_->Snapshot();
    ShowState(last);
    nestRunning_ = false;
    DisplayClosingMessage(TTypeOfNestCompleted::FinishedAllNesting, last);
}

// Moves each module's display towards the phase in the snapshot. Both the progress timer and
// NestEnded call it, so it has to bear repeated calls with the same state.
void TfrmNestingEngine::ShowState(const TNestSnapshot &state) {
    for (TNestModule module : {TNestModule::Length, TNestModule::Plate}) {
        const TNestModuleSnapshot &m = state.Module(module);
        TNestModulePhase &shown = shownPhase_[ModuleIndex(module)];
        // A module already shown as complete is left alone; otherwise its running controls could
        // reappear over the closing lines.
        if (m.Phase == TNestModulePhase::Pending || shown == TNestModulePhase::Complete)
            continue;
        // There is no else here on purpose of order: a module that started and completed between
        // two ticks passes through running and on to complete in this same call.
        if (shown == TNestModulePhase::Pending) {
            SwitchToNestingInProgressGUI(module);
            shown = TNestModulePhase::Running;
        }
        if (m.Phase == TNestModulePhase::Complete) {
            DisplayClosingMessage(module == TNestModule::Plate ? TTypeOfNestCompleted::FinishedPlateNesting
                                                               : TTypeOfNestCompleted::FinishedLengthNesting,
                                  state);
            shown = TNestModulePhase::Complete;
            continue;
        }
        if (m.TypeActive)
            ShowTypeSpecificGUIItems(module, m);
        else
            HideTypeSpecificGUIItems(module);
        // Updated between types as well, since HideTypeSpecificGUIItems leaves the pass count and
        // its caption visible.
        SetLabelText(Controls(module).OptimizationCount, PassCountText(m.GroupPasses));
    }
}

void TfrmNestingEngine::SwitchToNestingInProgressGUI(TNestModule module) {
    const TModuleControls c = Controls(module);
    c.Pending->hide();
    c.MaterialType->show();
    c.ProgressStatus->show();
    c.GaugeDescription->show();
    c.NumSimilarItems->show();
    c.OptimizationPassesForThisSectionSize->show();
    c.OptimizationCount->show();
    c.NestingIsComplete->hide();
    c.TotalOptimizationPasses->hide();
    c.TotalNestingTime->hide();
}

void TfrmNestingEngine::SwitchToNestingCompleteGUI(TTypeOfNestCompleted TypeOfNestCompleted) {
    // Only the end of the whole nest changes the buttons and the title. When one module finishes,
    // the other may still be running, so Cancel and Minimize must stay usable.
    if (TypeOfNestCompleted == TTypeOfNestCompleted::FinishedAllNesting) {
        btbtnCancel->setEnabled(false);
        btnMinimize->setEnabled(false);
        btbtnOk->setEnabled(true);
        setWindowTitle(kNestingCompleteCaption);
    } else {
        const TModuleControls c =
            Controls(TypeOfNestCompleted == TTypeOfNestCompleted::FinishedPlateNesting ? TNestModule::Plate
                                                                                       : TNestModule::Length);
        c.MaterialType->hide();
        c.ProgressStatus->hide();
        c.GaugeDescription->hide();
        c.NumSimilarItems->hide();
        c.OptimizationPassesForThisSectionSize->hide();
        c.OptimizationCount->hide();
        c.NestingIsComplete->show();
        c.TotalOptimizationPasses->show();
        c.TotalNestingTime->show();
    }
}

void TfrmNestingEngine::ShowTypeSpecificGUIItems(TNestModule module, const TNestModuleSnapshot &state) {
    const TModuleControls c = Controls(module);
    // The label is chosen from the type itself, not from the module argument, so ActiveType has to
    // belong to this module.
    UpdateMaterialTypeLabel(state.ActiveType);
    c.MaterialType->show();
    // The bar's range is 0 to 100, and Qt ignores a value outside it.
    c.ProgressStatus->setValue(SnapshotGaugePercent(state));
    c.ProgressStatus->show();
    SetLabelText(c.GaugeDescription, GaugeDescriptionText(state.ActiveType, state.ItemsOfType));
    c.GaugeDescription->show();
    // The count of a group is known once the group has been read.
    SetLabelText(c.NumSimilarItems, state.GroupCount > 0
                                        ? NestingGroupStatusText(state.CurrentMaterialType, state.GroupCount)
                                        : std::string());
    c.NumSimilarItems->show();
}

// Called between types and also before a run starts. The bar and description are emptied as well
// as hidden, so nothing of the previous type is left in them.
void TfrmNestingEngine::HideTypeSpecificGUIItems(TNestModule module) {
    const TModuleControls c = Controls(module);
    c.MaterialType->hide();
    c.ProgressStatus->setValue(0);
    c.ProgressStatus->hide();
    c.GaugeDescription->clear();
    c.GaugeDescription->hide();
    c.NumSimilarItems->hide();
}

void TfrmNestingEngine::UpdateMaterialTypeLabel(int32_t MaterialType) {
    SetLabelText(Controls(ModuleOfType(MaterialType)).MaterialType, MaterialTypeLabelText(MaterialType));
}

void TfrmNestingEngine::DisplayClosingMessage(TTypeOfNestCompleted TypeOfNestCompleted,
                                              const TNestSnapshot &state) {
    // Swaps the controls first; the cases below then fill in the texts of the labels that have
    // just appeared.
    SwitchToNestingCompleteGUI(TypeOfNestCompleted);
    switch (TypeOfNestCompleted) {
    case TTypeOfNestCompleted::FinishedLengthNesting:
        lblLengthNestingPending->hide();
        SetLabelText(lblTotalOptimizationPassesLengthNesting,
                     TotalPassesText(TNestModule::Length, state.Length.TotalPasses));
        SetLabelText(lblTotalNestingTimeLengthNesting,
                     TotalNestingTimeText(TNestModule::Length, state.Length.TotalNestingSeconds));
        break;
    case TTypeOfNestCompleted::FinishedPlateNesting:
        lblPlateNestingPending->hide();
        SetLabelText(lblTotalOptimizationPassesPlateNesting,
                     TotalPassesText(TNestModule::Plate, state.Plate.TotalPasses));
        SetLabelText(lblTotalNestingTimePlateNesting,
                     TotalNestingTimeText(TNestModule::Plate, state.Plate.TotalNestingSeconds));
        break;
    case TTypeOfNestCompleted::FinishedAllNesting:
        // Overall totals appear only when both kinds were requested, since otherwise they would
        // repeat the single module's figures. In that case the closing line moves up from 428 to
        // the unused time line at 396.
        if (Request.TypesToNest == TTypesToNest::LinealAndPlate) {
            SetLabelText(lblOverallPasses,
                         OverallPassesText(state.Length.TotalPasses + state.Plate.TotalPasses));
            SetLabelText(lblOverallTime,
                         OverallTimeText(OverallNestingSeconds(state.Length.TotalNestingSeconds,
                                                               state.Plate.TotalNestingSeconds, NumThreads)));
            StackClosingLines({lblOverallPasses, lblOverallTime, lblClickOkToExit});
            lblOverallPasses->show();
            lblOverallTime->show();
        } else {
            lblClickOkToExit->move(lblClickOkToExit->x(), lblOverallTime->y());
        }
        if (state.TimeCeilingReached) {
            // The note takes the line of "Click Ok to exit...", which goes below it.
            QLabel *note = lblTimeLimitReached;
            // Takes its position from the closing line, so it must run before that line moves.
            // With the closing line at 396 and a note 20 high, the line ends up at 396 + 20 + 12 =
            // 428.
            note->setGeometry(note->x(), lblClickOkToExit->y(), note->width(),
                              std::max(kLabelHeight, note->heightForWidth(note->width())));
            lblClickOkToExit->move(lblClickOkToExit->x(), note->y() + note->height() + 12);
            note->show();
        }
        lblClickOkToExit->show();
        break;
    }
}

// Abort does not close the form here. The run ends first, then ServeSynchronisedSteps passes its
// outcome to NestEnded, which closes the form as rejected.
void TfrmNestingEngine::btbtnCancelClick() {
    // One question at a time: Escape or the title bar's close while it is open ask nothing.
    if (askingToAbort_)
        return;
    askingToAbort_ = true;
    const TScopeExit asked([this] { askingToAbort_ = false; });
    // run_ is null until NestMaterial has made a run, hence the second test.
    if (AskYesNo(kAbortNestQuestion) && run_)
        run_->Abort();
    // The run may have ended while the question was open.
    if (nestRunning_)
        SetScreenCursor(crHourGlass);
}

void TfrmNestingEngine::btbtnOkClick() {
    accept();
}

// NestEnded brings the windows back when the nest finishes without an abort.
void TfrmNestingEngine::btnMinimizeClick() {
    MinimiseProgramWindows();
}

void TfrmNestingEngine::tmrUpdateProgresGUITimer() {
    // Before Start has returned there is no state to draw, and after the end NestEnded has already
    // drawn the last one.
    if (!nestRunning_ || !runStarted_)
        return;
    const TNestSnapshot state = run_->Snapshot();
    ShowState(state);
    bool groupStarted = false;
    for (TNestModule module : {TNestModule::Length, TNestModule::Plate}) {
        uint32_t &seen = groupsSeen_[ModuleIndex(module)];
        // Counters are compared for difference, so several groups begun between two ticks count as
        // one start: seen 3 and now 5 gives true, and 5 is remembered. The next line must run for
        // both modules, even when the first has already settled the answer.
        groupStarted = groupStarted || state.Module(module).GroupsStarted != seen;
        seen = state.Module(module).GroupsStarted;
    }
    const int interval = NextProgressTimerInterval(NumThreads, tmrUpdateProgresGUI->interval(), groupStarted);
    // Setting the interval of an active QTimer restarts its countdown, so it is done only when the
    // value really changes.
    if (interval != tmrUpdateProgresGUI->interval())
        tmrUpdateProgresGUI->setInterval(interval);
}

void TfrmNestingEngine::ServeSynchronisedSteps() {
    // One at a time, as the workers would have them: a step that shows a box waits here
    // until the box is closed.
    while (windowHandOver_.RunWaiting()) {
    }
    // Reached only after the waiting steps have been served. The flags limit it to a run that was
    // fully started and is not already being ended, so Finish is not called twice for one run from
    // here.
    if (nestRunning_ && runStarted_ && !ending_ && !run_->Running())
        NestEnded(run_->Finish());
}

// Escape arrives here. It becomes the Cancel question while a nest is running and otherwise does
// nothing; the form closes through accept() or done(), which do not pass through here.
void TfrmNestingEngine::reject() {
    if (nestRunning_ && btbtnCancel->isEnabled())
        btbtnCancelClick();
}

void TfrmNestingEngine::closeEvent(QCloseEvent *event) {
    // While the modules run, the title bar's close is Cancel (whatever border icons the
    // window manager shows): the same question, and the run closes the form itself.
    if (nestRunning_) {
        // The event is refused even if the user then answers Yes, because the form must stay until
        // the run has ended and NestEnded closes it.
        event->ignore();
        if (btbtnCancel->isEnabled())
            btbtnCancelClick();
        return;
    }
    tmrBeginTheNest->stop();
    QDialog::closeEvent(event);
}

// The request is captured by copy, so the returned function may outlive the caller's object.
// JobFileOperations is dereferenced only when the sort runs, so it must be set and still be valid
// at that time.
std::function<void()> ProgramNestJobSort(const TNestRequest &request) {
    return
        [request] { SortJobNonPhysicallyBySize(request.DataRoot, request.Job, *request.JobFileOperations); };
}

} // namespace twk
