/*
 * Builds the frame shared by the backup and restore forms and runs their archive work while the
 * form keeps answering. StartRun makes the form busy, starts the run and then a timer; each tick
 * of PollRun answers a waiting question, copies the run's progress to the gauge and, once the run
 * has ended, frees the form and finishes the run. The busy_ flag ties this together: while it is
 * set, a second start and every way of closing the form are refused.
 */
#include "mainwindow/ui/ArchiveFolderDialog.h"

#include "core/Backup1.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "mainwindow/ui/ArchiveGauge.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

// Leaves the folder list empty and the archive placeholder in the instructions; derived forms fill
// them in through LoadFolders and ShowArchiveNameInInstructions.
TArchiveFolderDialog::TArchiveFolderDialog(const std::string &dataRoot, const TTexts &texts, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot) {
    setObjectName(texts.ObjectName);
    setWindowTitle(texts.Caption);
    SetBorderIcons(this, TBorderIcons::None);

    auto *folderLabel = new QLabel(texts.FolderCaption, this);
    cbFolders = new QComboBox(this);
    cbFolders->setObjectName("cbFolders");
    auto *archiveLabel = new QLabel(texts.ArchiveCaption, this);
    lblArchive = new QLabel(this);
    btnBrowse = NewButton(this, "btnBrowse", "Browse...");
    btnAction = new QPushButton(texts.ActionCaption, this);
    btnAction->setDefault(true);
    btnClose = NewButton(this, "btnClose", "Close");
    GaugeLabel = new QLabel(this);
    GaugeLabel->setObjectName("GaugeLabel");
    RzProgressStatus1 = new QProgressBar(this);
    RzProgressStatus1->setObjectName("RzProgressStatus1");
    RzProgressStatus1->setRange(0, 100);
    RzProgressStatus1->setTextVisible(true);
    lblInstructions1 = new QLabel(texts.Instructions1, this);
    lblInstructions1->setObjectName("lblInstructions1");
    lblInstructions1->setWordWrap(true);
    lblInstructions2 = new QLabel(texts.Instructions2, this);
    lblInstructions2->setObjectName("lblInstructions2");
    lblInstructions2->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions1);
    layout->addWidget(lblInstructions2);
    layout->addWidget(folderLabel);
    folderRow = new QHBoxLayout;
    folderRow->addWidget(cbFolders, 1);
    layout->addLayout(folderRow);
    layout->addWidget(archiveLabel);
    auto *archiveRow = new QHBoxLayout;
    archiveRow->addWidget(lblArchive, 1);
    archiveRow->addWidget(btnBrowse);
    layout->addLayout(archiveRow);
    layout->addWidget(GaugeLabel);
    layout->addWidget(RzProgressStatus1);
    layout->addWidget(NewButtonRow(this, {btnAction, btnClose}));
    resize(texts.Width, texts.Height);

    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    poll_ = new QTimer(this);
    // About 50 looks a second at most, and only while a run is going.
    poll_->setInterval(20);
    connect(poll_, &QTimer::timeout, this, Guarded([this] { PollRun(); }));

    GaugeLabel->hide();
    RzProgressStatus1->hide();
    RunGuarded([this] {
        std::string releaseDate;
        // Must come first, because it fills in the NumericVer from which the archive name is made.
        // The release date is not used here.
        IdentifyInstalledRelease(dataRoot_, NumericVer, CompleteVer, releaseDate);
        archiveName_ = BackupArchiveName(NumericVer);
    });
}

void TArchiveFolderDialog::LoadFolders() {
    LoadFolderListIntoComboBox(cbFolders, dataRoot_, folders_, selectedFolder_, selectedJob_);
}

// Works on the labels' current text, so once the placeholder has been replaced, a later change of
// archiveName_ cannot be shown by calling this again.
void TArchiveFolderDialog::ShowArchiveNameInInstructions() {
    for (QLabel *label : {lblInstructions1, lblInstructions2})
        label->setText(AnsiToQString(ReplaceArchivePlaceholder(QStringToAnsi(label->text()), archiveName_)));
}

// Stops the run while poll_ and btnClose still exist; as children of the dialog, they are deleted
// later by the base class.
TArchiveFolderDialog::~TArchiveFolderDialog() {
    StopRun();
}

// Calls the virtual GaugeCaption, so it must not be used from the base constructor. busy_ is set
// before anything else, so a nested call returns at once.
void TArchiveFolderDialog::StartRun(TArchiveRun::TWork work) {
    if (busy_)
        return;
    busy_ = true;
    busyGuard_ = std::make_unique<TFormBusyGuard>(this, false, nullptr, btnClose);
    run_ = std::make_unique<TArchiveRun>(CurrentPrompt(), GaugeCaption(), GaugePauseMilliseconds);
    run_->Start(std::move(work));
    poll_->start();
}

// The timer stops first so that no tick meets a half-ended run, and the run goes before the form
// is enabled again. Unlike the normal end in PollRun, Finish is not called.
void TArchiveFolderDialog::StopRun() {
    poll_->stop();
    run_.reset();
    busyGuard_.reset();
    busy_ = false;
}

void TArchiveFolderDialog::PollRun() {
    if (!run_)
        return;
    // A box shown here runs the event loop, and this timer with it: the inner turn asks
    // nothing (one question at a time), and the run cannot end while it waits.
    run_->AnswerWaiting();
    // Tested again because StopRun may have been called from the event loop of a box.
    if (!run_)
        return;
    // Read before the display, so that the last look shows the run's end.
    const bool running = run_->Running();
    const TArchiveDisplay display = run_->Display();
    if (display.GaugeShown) {
        GaugeLabel->setText(AnsiToQString(display.Caption));
        GaugeLabel->show();
        RzProgressStatus1->setValue(display.Percent);
        RzProgressStatus1->show();
    } else if (RzProgressStatus1->isVisible()) {
        // Runs once when the gauge goes away; later ticks find the bar hidden and skip it.
        RzProgressStatus1->setValue(0);
        RzProgressStatus1->hide();
        GaugeLabel->clear();
        GaugeLabel->hide();
    }
    if (running)
        return;
    poll_->stop();
    // The run is moved to a local and the busy state cleared before Finish, so the form is already
    // usable if Finish throws, and the run is still freed on return.
    const std::unique_ptr<TArchiveRun> run = std::move(run_);
    busyGuard_.reset();
    busy_ = false;
    run->Finish();
}

void TArchiveFolderDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Qt sends a show event at each showing. The flag is set before FormShow, so a nested showing
    // does not repeat it.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    RunGuarded([this] { FormShow(); });
}

// Moves the gauge directly in the calling thread, and waits there at phase 2, so it belongs on the
// GUI thread.
void TArchiveFolderDialog::ArchiverOverallProgress(double progress, int phase) {
    ShowArchiveProgress(GaugeLabel, RzProgressStatus1, progress, phase, GaugeCaption(),
                        GaugePauseMilliseconds);
}

void TArchiveFolderDialog::ActivateGauge(const std::string &labelCaption) {
    ActivateArchiveGauge(GaugeLabel, RzProgressStatus1, labelCaption);
}

void TArchiveFolderDialog::DeactivateGauge() {
    DeactivateArchiveGauge(GaugeLabel, RzProgressStatus1);
}

void TArchiveFolderDialog::btnCloseClick() {
    if (!busy_)
        done(QDialog::Rejected);
}

// Escape arrives here without passing the Close button, so the busy test is needed here as well.
void TArchiveFolderDialog::reject() {
    if (!busy_)
        QDialog::reject();
}

// Covers closing through the window itself; ignoring the event keeps the form open.
void TArchiveFolderDialog::closeEvent(QCloseEvent *event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace twk
