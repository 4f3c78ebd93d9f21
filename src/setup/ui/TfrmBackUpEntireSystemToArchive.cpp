/*
 * Shows the progress of a whole-system backup while a worker thread makes it. The first show asks
 * for a paint, the first paint starts Timer1, and its tick calls PerformBackup, which starts the
 * worker and the poll timer. From then on PollBackup carries everything between the threads: it
 * reads the written fraction, runs the questions the worker waits on, and ends the form once the
 * worker is done. The caller must fill in the folder and file name fields before showing the form.
 */
#include "setup/ui/TfrmBackUpEntireSystemToArchive.h"

#include "core/Files.h"
#include "core/ZipArchive.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "setup/WholeSystemBackup.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace twk {

namespace {

// The archive's progress as the worker reports it, for the form to read.
class TWrittenFraction : public TZipProgress {
public:
    explicit TWrittenFraction(std::atomic<double> &written) : written_(written) {}
    // Called on the worker. Relaxed order is enough because the fraction stands alone and no other
    // data is published through it.
    void Progress(double fraction) override { written_.store(fraction, std::memory_order_relaxed); }

private:
    std::atomic<double> &written_;
};

QFont Tahoma(int pixels) {
    QFont font("Tahoma");
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TfrmBackUpEntireSystemToArchive::TfrmBackUpEntireSystemToArchive(QWidget *owner) : QDialog(owner) {
    setObjectName("frmBackUpEntireSystemToArchive");
    setWindowTitle("Back Up Entire System to Archive");
    SetBorderIcons(this, TBorderIcons::None);
    setCursor(Qt::WaitCursor);
    setFixedSize(774, 123);
    setFont(Tahoma(11));

    lblStatus = new QLabel("Please wait while the system is backed up...", this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setFont(Tahoma(13));
    lblProgressGauge = new QLabel("Progress:", this);
    lblProgressGauge->setObjectName("lblProgressGauge");
    lblProgressGauge->setFont(Tahoma(13));
    RzProgressStatus1 = new QProgressBar(this);
    RzProgressStatus1->setObjectName("RzProgressStatus1");
    RzProgressStatus1->setRange(0, 100);
    RzProgressStatus1->setTextVisible(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(lblProgressGauge);
    layout->addWidget(RzProgressStatus1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    poll_ = new QTimer(this);
    poll_->setInterval(20);
    connect(poll_, &QTimer::timeout, this, Guarded([this] { PollBackup(); }));
}

// Cancelling comes first because task_ is the first member to be destroyed and waits for the
// worker, which may itself be waiting for an answer from this thread.
TfrmBackUpEntireSystemToArchive::~TfrmBackUpEntireSystemToArchive() {
    handOver_.Cancel();
}

void TfrmBackUpEntireSystemToArchive::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A form can be shown more than once; the flag keeps a later show from starting the timer
    // again.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    waitingForFirstPaint_ = true;
    // The form is laid out and painted before anything else runs on this thread.
    update();
}

void TfrmBackUpEntireSystemToArchive::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    if (!waitingForFirstPaint_)
        return;
    waitingForFirstPaint_ = false;
    Timer1->start(300);
}

void TfrmBackUpEntireSystemToArchive::Timer1Timer() {
    PerformBackup();
}

void TfrmBackUpEntireSystemToArchive::PerformBackup() {
    // Timer1 repeats, so it is stopped here to make its tick happen once. The test that follows
    // also keeps a direct call from starting a second backup during or after the first.
    Timer1->stop();
    if (poll_->isActive() || ArchiveProcedureFinished)
        return;
    ArchiveNameIncludingDriveAndPathInfo =
        FolderAndName(ArchiveDriveAndPath, ArchiveFileNameWithoutDriveAndPathInfo);
    // The strings are captured as copies, so the worker does not read the public fields, which
    // belong to the form's thread. It does reach written_, backedUp_ and prompt_ through this, so
    // the form must outlive the task.
    task_.Start([this, directory = DirectoryToBackUp, folder = ArchiveDriveAndPath,
                 name = ArchiveFileNameWithoutDriveAndPathInfo] {
        TWrittenFraction progress(written_);
        backedUp_ = BackUpEntireSystem(directory, folder, name, prompt_, &progress);
    });
    poll_->start();
}

// The window keeps its own event loop while the backup runs; this only looks in now and
// then, shows the progress and asks what the backup waits for.
void TfrmBackUpEntireSystemToArchive::PollBackup() {
    ArchiverOverallProgress(written_.load(std::memory_order_relaxed));
    // After a question has been run the worker has more to do, so its end is looked for on a later
    // tick.
    if (handOver_.RunWaiting() || task_.Running())
        return;
    poll_->stop();
    // Read again because the worker may have reported its last fraction between the first read and
    // its end.
    ArchiverOverallProgress(written_.load(std::memory_order_relaxed));
    // The form ends in every case, so that the caller is never left waiting.
    RunGuarded([&] {
        // Finish comes before backedUp_ is read, since that plain bool is written by the worker.
        // If Finish raises, the assignment is skipped and the result stays false.
        task_.Finish();
        SystemSuccessfullyBackedUp = backedUp_;
    });
    // Set before accept, so that FormCloseQuery already allows closing when the form ends.
    ArchiveProcedureFinished = true;
    accept();
}

void TfrmBackUpEntireSystemToArchive::ArchiverOverallProgress(double fraction) {
    // Out-of-range fractions are clamped, then rounded to the nearest percent: 0.426 gives 43 and
    // 1.2 gives 100.
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0));
    RzProgressStatus1->setValue(percent);
    if (percent >= 100)
        lblStatus->setText("Backup complete!");
}

bool TfrmBackUpEntireSystemToArchive::FormCloseQuery() const { return ArchiveProcedureFinished; }

// Qt calls this for the Escape key, which would otherwise end the dialog while the worker is still
// running.
void TfrmBackUpEntireSystemToArchive::reject() {
    if (FormCloseQuery())
        QDialog::reject();
}

void TfrmBackUpEntireSystemToArchive::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace twk
