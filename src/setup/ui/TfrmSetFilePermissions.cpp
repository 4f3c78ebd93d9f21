/*
 * Runs the folder grant off the interface thread while a modal window stays responsive. A one-shot
 * timer starts the worker, a 20 ms poll notices its end, and PollTask reports any failure before
 * it accepts the dialog. The caller sets DestinationDriveAndPath before the 5 second delay runs
 * out, because the path is read only then.
 */
#include "setup/ui/TfrmSetFilePermissions.h"

#include "core/ui/GUI.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "setup/FilePermissions.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TfrmSetFilePermissions::TfrmSetFilePermissions(QWidget *owner) : QDialog(owner) {
    setObjectName("frmSetFilePermissions");
    setWindowTitle("Setting File Permissions");
    SetBorderIcons(this, TBorderIcons::None);
    setFixedSize(349, 128);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);

    Label1 = new QLabel(
        "The setup program is currently setting file permissions for Tarnwick's files and folders.  "
        "This is usually complete within a few seconds, but it can sometimes take several minutes.  "
        "You should NOT interrupt the setup program in any way while file permissions are being set.",
        this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setCursor(Qt::WaitCursor);
    EsActivityBar1 = new QProgressBar(this);
    EsActivityBar1->setObjectName("EsActivityBar1");
    // An equal minimum and maximum make Qt show a busy bar without a percentage, since the grant
    // reports no progress.
    EsActivityBar1->setRange(0, 0);
    EsActivityBar1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(EsActivityBar1);

    tmrStartTask = new QTimer(this);
    tmrStartTask->setObjectName("tmrStartTask");
    tmrStartTask->setSingleShot(true);
    connect(tmrStartTask, &QTimer::timeout, this, Guarded([this] { tmrStartTaskTimer(); }));
    poll_ = new QTimer(this);
    poll_->setInterval(20);
    connect(poll_, &QTimer::timeout, this, Guarded([this] { PollTask(); }));
    FormCreate();
}

TfrmSetFilePermissions::~TfrmSetFilePermissions() {
    SetScreenCursor(crDefault);
}

void TfrmSetFilePermissions::FormCreate() {
    SetScreenCursor(crHourGlass);
    tmrStartTask->start(5000);
}

void TfrmSetFilePermissions::tmrStartTaskTimer() {
    tmrStartTask->stop();
    // A further call neither starts a second grant beside a running one nor repeats one that has
    // ended.
    if (poll_->isActive() || finished_)
        return;
    // The worker gets its own copy, so a later change to DestinationDriveAndPath cannot reach it;
    // folder_ keeps the same path for the advice.
    const std::string folder = DestinationDriveAndPath;
    folder_ = folder;
    task_.Start([this, folder] { granted_ = GrantFolderTreeAccess(folder); });
    poll_->start();
}

// The window keeps its own event loop while the grant runs; this only looks in now and then.
void TfrmSetFilePermissions::PollTask() {
    if (task_.Running())
        return;
    // Stopped before any message appears, so no later tick can run this ending twice.
    poll_->stop();
    SetScreenCursor(crDefault);
    try {
        task_.Finish();
    } catch (...) {
        ShowExceptionMessage(std::current_exception());
    }
    // A grant that threw never assigned granted_, so the advice follows the exception message too.
    if (!granted_)
        ShowErrorBox(FolderTreeAccessAdvice(folder_));
    // Set before accept, and only after the messages, so the window refuses to close until they
    // are answered. The dialog is accepted even when the grant failed; GrantSucceeded tells the
    // difference.
    finished_ = true;
    accept();
}

void TfrmSetFilePermissions::reject() {
    if (finished_)
        QDialog::reject();
}

void TfrmSetFilePermissions::closeEvent(QCloseEvent *event) {
    if (finished_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace twk
