/*
 * Runs the inventory update once, from a short timer started by the first show, so that the wait
 * window can appear before the work occupies the interface thread. The caller fills Request and
 * then shows the dialog modally; the timer leads into UpdateInventory, which does the work and
 * closes the dialog itself. CompletionStatus carries the outcome, and the accepted or rejected
 * result follows from it.
 */
#include "nesting/ui/TfrmInventoryUpdate.h"

#include "core/Files.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "nesting/InventoryUpdate.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/QtEventPump.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TfrmInventoryUpdate::TfrmInventoryUpdate(QWidget *parent) : QDialog(parent) {
    setObjectName("frmInventoryUpdate");
    setWindowTitle("Inventory Update");
    SetBorderIcons(this, TBorderIcons::None);
    setFixedSize(390, 158);
    setCursor(Qt::WaitCursor);
    Label1 = NewLabel(this, "Label1", "Please wait while the in-house inventory is updated...");
    Label1->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(this))->addWidget(Label1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FormCreate();
}

void TfrmInventoryUpdate::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    CompletionStatus = 99;
}

void TfrmInventoryUpdate::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmInventoryUpdate::FormShow() {
    // A window that is hidden and shown again gets another show event; without this test that
    // would start a second update.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    Timer1->setInterval(300);
    Timer1->start();
}

void TfrmInventoryUpdate::Timer1Timer() {
    UpdateInventory();
}

// QDialog sends both Escape and a close request here, so with an empty body the dialog stays up
// until UpdateInventory calls done().
void TfrmInventoryUpdate::reject() {}

void TfrmInventoryUpdate::ReportInventoryLimitReached(int errorCode) {
    ShowErrorBox(InventoryLimitReachedText(errorCode));
}

void TfrmInventoryUpdate::UpdateInventory() {
    Timer1->stop();
    // Gives the label a chance to paint before UpdateInventoryJob holds the thread.
    ProcessPendingEvents();
    // A failure leaves the inventory as it was (the job's files are replaced together)
    // and the status at 99, which the caller reports.
    RunGuarded([this] {
        const TFolderAndJobCombo &inventory = Request.StockList;
        std::vector<TSkippedInventoryRecord> skipped;
        const int errorCode =
            UpdateInventoryJob(Request.StocksFileName, Request.DataRoot, inventory.Folder.Index,
                               inventory.Job.Index, &skipped, *Request.JobFileOperations);
        if (errorCode != InventoryLimitNone)
            ReportInventoryLimitReached(errorCode);
        if (!skipped.empty())
            ShowWarningBox(InventorySkippedRecordsText(skipped));
        // Reached when nothing above threw, so a run that reported a limit or skipped records
        // still counts as finished.
        CompletionStatus = 1;
    });
    QDialog::done(CompletionStatus == 1 ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace twk
