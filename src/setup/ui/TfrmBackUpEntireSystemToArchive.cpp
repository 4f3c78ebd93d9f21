#include "setup/ui/TfrmBackUpEntireSystemToArchive.h"

#include "core/Files.h"
#include "core/ZipArchive.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "setup/WholeSystemBackup.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace twk {

namespace {

class TFormZipProgress : public TZipProgress {
public:
    explicit TFormZipProgress(TfrmBackUpEntireSystemToArchive &form) : form_(form) {}
    void Progress(double fraction) override { form_.ArchiverOverallProgress(fraction); }

private:
    TfrmBackUpEntireSystemToArchive &form_;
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
}

void TfrmBackUpEntireSystemToArchive::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    Timer1->start(300);
}

void TfrmBackUpEntireSystemToArchive::Timer1Timer() {
    PerformBackup();
}

void TfrmBackUpEntireSystemToArchive::PerformBackup() {
    Timer1->stop();
    ArchiveNameIncludingDriveAndPathInfo =
        FolderAndName(ArchiveDriveAndPath, ArchiveFileNameWithoutDriveAndPathInfo);
    TFormZipProgress progress(*this);
    // The form ends in every case, so that the caller is never left waiting.
    RunGuarded([&] {
        SystemSuccessfullyBackedUp =
            BackUpEntireSystem(DirectoryToBackUp, ArchiveDriveAndPath, ArchiveFileNameWithoutDriveAndPathInfo,
                               CurrentPrompt(), &progress);
    });
    ArchiveProcedureFinished = true;
    accept();
}

void TfrmBackUpEntireSystemToArchive::ArchiverOverallProgress(double fraction) {
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0));
    RzProgressStatus1->setValue(percent);
    if (percent % 2 == 0)
        QCoreApplication::processEvents();
    if (percent >= 100) {
        lblStatus->setText("Backup complete!");
        QCoreApplication::processEvents();
    }
}

bool TfrmBackUpEntireSystemToArchive::FormCloseQuery() const { return ArchiveProcedureFinished; }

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
