/*
 * Runs one sort inside a modal form and reports whether it finished. A caller goes through
 * RunSortingEngine, which fills the form's public fields and calls exec; the first show starts a
 * timer, whose tick runs the sort on the same thread and then closes the form. CompletionStatus
 * carries the outcome: it becomes 1 only after SortJobMaterial has returned normally. The
 * functions at the end differ just in the method, flags and mark scheme they pass.
 */
#include "core/ui/TfrmSortingEngine.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/QtEventPump.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace twk {
TfrmSortingEngine::TfrmSortingEngine(QWidget *owner) : QDialog(owner) {
    setObjectName("frmSortingEngine");
    setWindowTitle("Sorting Material");
    // A title bar without border icons: the form cannot be closed from the frame.
    SetBorderIcons(this, TBorderIcons::None);
    setCursor(Qt::WaitCursor);
    setFixedSize(385, 118);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget hands the label to the scroll area, which then
    // owns it.
    Label1 = new QLabel("Please wait while the material is sorted...");
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setWidget(Label1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// Starts the run on the first show only. running_ is set already here, not at the tick, so the
// form cannot be closed in the 300 ms before the sort begins. The delay also lets exec reach its
// event loop and paint the form first.
void TfrmSortingEngine::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    running_ = true;
    Timer1->start(300);
}

void TfrmSortingEngine::Timer1Timer() {
    SortMaterial();
}

void TfrmSortingEngine::SortMaterial() {
    // A QTimer repeats by default, so it must be stopped before events are pumped; a sort longer
    // than 300 ms would otherwise be entered again from its own event pump.
    Timer1->stop();
    running_ = true;
    // A failed run shows its message here and still closes the form, so that the caller
    // reports the unfinished status instead of the form waiting forever.
    RunGuarded([this] {
        TFormBusyGuard busy(this);
        ProcessPendingEvents();
        // The pump keeps the form painted between sort passes. The form refuses to close
        // meanwhile, and its timer has stopped, so nothing it delivers starts a second run.
        TSortingCallbacks callbacks;
        // The inputs are read from the form's fields at this moment, so they must be set before
        // exec. JobFileOperations is dereferenced and must not be null.
        SortJobMaterial(DataRoot, Job.Folder.Index, Job.Job.Index, SortingMethod, NormalMarkScheme,
                        ReportPhysicalSort, callbacks, QtEventPump(), CurrentPrompt(), *JobFileOperations);
        // Reached only if the sort did not throw; after an exception the value stays 99 and Finish
        // closes with Rejected.
        CompletionStatus = 1;
    });
    Finish();
}

// Clears running_ before done, so the form no longer counts as running when its result is
// delivered.
void TfrmSortingEngine::Finish() {
    running_ = false;
    done(CompletionStatus == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmSortingEngine::closeEvent(QCloseEvent *event) {
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Finish calls done directly, so this check does not stand in the way of the form's own closing.
void TfrmSortingEngine::reject() {
    if (!running_)
        QDialog::reject();
}

// Blocks until the form has closed. The three list flags do not influence the sort; they only
// select the wording of the error message, while job decides what is sorted. A status of 99
// therefore shows the error box and returns false, and 1 returns true without a box.
bool RunSortingEngine(const std::string &dataRoot, const TFolderAndJobCombo &job, bool inventoryList,
                      bool masterPriceList, bool buyList, TSortingMethod method, bool reportPhysicalSort,
                      bool normalMarkScheme, TJobFileOperations &operations) {
    // The smart pointer destroys the form on return, although it may also have a parent window; Qt
    // then removes it from that parent's children. It has to live past exec because
    // CompletionStatus is read from it.
    const auto form = std::make_unique<TfrmSortingEngine>(QApplication::activeWindow());
    form->DataRoot = dataRoot;
    form->Job = job;
    form->SortingMethod = method;
    form->NormalMarkScheme = normalMarkScheme;
    form->ReportPhysicalSort = reportPhysicalSort;
    // Only the address is stored, which suffices because the form is destroyed before this
    // function returns.
    form->JobFileOperations = &operations;
    form->exec();
    const int status = form->CompletionStatus;
    if (status != 1)
        ShowErrorBox(SortingErrorStatusMessage(inventoryList, masterPriceList, buyList));
    return status == 1;
}

// The size sorts and the any-mark sort read no major marks, so the scheme they are handed
// does not matter.
constexpr bool kMarkSchemeNotRead = true;

bool SortJobNonPhysicallyBySize(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                TJobFileOperations &operations) {
    return RunSortingEngine(dataRoot, job, false, false, false, TSortingMethod::NonPhysicallyBySize, false,
                            kMarkSchemeNotRead, operations);
}

// The result is dropped here and in the sorts below, since a failure has already been shown in
// RunSortingEngine's error box.
void SortJobPhysicallyBySize(const std::string &dataRoot, const TFolderAndJobCombo &job,
                             TJobFileOperations &operations) {
    RunSortingEngine(dataRoot, job, false, false, false, TSortingMethod::PhysicallyBySize, true,
                     kMarkSchemeNotRead, operations);
}

// The three list sorts use the same method as the job's physical size sort but pass false for
// reportPhysicalSort, so they end without the confirmation message. Each sets just its own flag.
void SortInventoryList(const std::string &dataRoot, const TFolderAndJobCombo &list,
                       TJobFileOperations &operations) {
    RunSortingEngine(dataRoot, list, true, false, false, TSortingMethod::PhysicallyBySize, false,
                     kMarkSchemeNotRead, operations);
}

void SortMasterPriceList(const std::string &dataRoot, const TFolderAndJobCombo &list,
                         TJobFileOperations &operations) {
    RunSortingEngine(dataRoot, list, false, true, false, TSortingMethod::PhysicallyBySize, false,
                     kMarkSchemeNotRead, operations);
}

void SortBuyList(const std::string &dataRoot, const TFolderAndJobCombo &list,
                 TJobFileOperations &operations) {
    RunSortingEngine(dataRoot, list, false, false, true, TSortingMethod::PhysicallyBySize, false,
                     kMarkSchemeNotRead, operations);
}

// The one entry point that takes the mark scheme from its caller, because this method depends on
// it.
void SortJobPhysicallyByMajorMarkOnly(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                      bool normalMarkScheme, TJobFileOperations &operations) {
    RunSortingEngine(dataRoot, job, false, false, false, TSortingMethod::PhysicallyByMajorMarkOnly, true,
                     normalMarkScheme, operations);
}

void SortJobPhysicallyByAnyPieceMark(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                     TJobFileOperations &operations) {
    RunSortingEngine(dataRoot, job, false, false, false, TSortingMethod::PhysicallyByAnyPieceMark, true,
                     kMarkSchemeNotRead, operations);
}

} // namespace twk
