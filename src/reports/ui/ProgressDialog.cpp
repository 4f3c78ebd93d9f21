/*
 * Runs one callable behind a modal box in one of two ways that meet in EndWork. On the worker path
 * the first show arms Timer1, StartWork creates the thread, and PollWork looks every 20 ms for
 * posted pages and for the end of the work. On the direct path RunWork calls the work on the
 * calling thread and returns the outcome. Page numbers cross the threads through two atomics,
 * while the status string is read only after the worker has finished.
 */
#include "reports/ui/ProgressDialog.h"

#include "core/Files.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/FormatSettings.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/QtEventPump.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

namespace twk {

TProgressDialog::TProgressDialog(QWidget *owner, const QString &caption, const QString &message,
                                 TProgressEnd end)
    : QDialog(owner), end_(end) {
    setWindowTitle(caption);
    SetBorderIcons(this, TBorderIcons::None);
    const bool waitForClose = end == TProgressEnd::WaitForClose;

    // The status of a box that waits for Close can outgrow it, so it scrolls.
    QWidget *body = this;
    if (waitForClose) {
        ScrollBox1 = new QScrollArea(this);
        ScrollBox1->setObjectName("ScrollBox1");
        ScrollBox1->setWidgetResizable(true);
        ScrollBox1->setFrameShape(QFrame::NoFrame);
        body = new QWidget;
    }
    Message = new QLabel(message, body);
    Message->setWordWrap(waitForClose);
    Button = waitForClose ? NewButton(body, "btnClose", "Close") : NewButton(body, "btnAbort", "Abort");
    Button->setEnabled(!waitForClose);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(Message, waitForClose ? 1 : 0);
    lblProgress = new QLabel(body);
    lblProgress->setObjectName("lblProgress");
    lblProgress->hide();
    bodyLayout->addWidget(lblProgress);
    bodyLayout->addWidget(NewButtonRow(body, {Button}, true));
    if (waitForClose) {
        // The scroll area takes ownership of body, which was made without a parent. Qt wants the
        // widget's layout in place before setWidget, so this follows the filling of bodyLayout.
        ScrollBox1->setWidget(body);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(ScrollBox1);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    poll_ = new QTimer(this);
    poll_->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(poll_, &QTimer::timeout, this, Guarded([this] { PollWork(); }));
    connect(Button, &QPushButton::clicked, this, Guarded([this] { ButtonClick(); }));
}

// A worker still held here means the box goes before its work was collected: OnAbort is called
// first so that the work can stop early. The explicit reset matters because workerStatus_ and the
// posted page atomics are declared after worker_ and would otherwise be destroyed before it, while
// the thread may still write them.
TProgressDialog::~TProgressDialog() {
    if (worker_) {
        if (OnAbort)
            OnAbort();
        worker_.reset();
    }
}

std::string TProgressDialog::PageProgressText(std::int32_t page, std::int32_t pages) {
    std::string text = "page " + FormatNumber(page, 0);
    if (pages > 0)
        text += " of " + FormatNumber(pages, 0);
    return text;
}

void TProgressDialog::PostPageProgress(std::int32_t page, std::int32_t pages) {
    // The two relaxed stores are not ordered for a reader, which may pair a new page with an older
    // count. Only the latest values are kept, so pages posted between two polls are skipped.
    postedPages_.store(pages, std::memory_order_relaxed);
    postedPage_.store(page, std::memory_order_relaxed);
}

void TProgressDialog::ShowPosted() {
    const std::int32_t page = postedPage_.load(std::memory_order_relaxed);
    // Page 0 means nothing was posted yet, and the label stays hidden. A count that changes
    // without its page is not redrawn.
    if (page <= 0 || page == shownPage_)
        return;
    shownPage_ = page;
    const std::int32_t pages = postedPages_.load(std::memory_order_relaxed);
    lblProgress->setText(QString::fromLatin1(PageProgressText(page, std::max(page, pages))));
    lblProgress->show();
}

void TProgressDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TProgressDialog::FormShow() {
    // A box that is hidden and shown again must not arm the timer a second time.
    if (OnShowEventPreviouslyEncountered)
        return;
    Timer1->start(300);
    OnShowEventPreviouslyEncountered = true;
}

void TProgressDialog::Timer1Timer() {
    StartWork();
}

void TProgressDialog::StartWork() {
    Timer1->stop();
    // running_ also covers a RunWork in progress, so the work cannot be started twice at once.
    if (running_ || worker_)
        return;
    running_ = true;
    // Held in a member, since the work outlasts this call; PollWork releases it.
    hourglass_ = std::make_unique<THourglassGuard>();
    worker_ = std::make_unique<TWorkerThread>();
    // This lambda runs on the worker thread. It writes workerStatus_ without a lock because the
    // box reads it only after Finish.
    worker_->Start([this] {
        if (Work)
            workerStatus_ = Work();
    });
    poll_->start();
}

void TProgressDialog::PollWork() {
    ShowPosted();
    if (!worker_ || worker_->Running())
        return;
    // Stopped before EndWork, which processes events and could otherwise let another tick in.
    poll_->stop();
    std::exception_ptr error;
    try {
        worker_->Finish();
    } catch (...) {
        // The error is kept as a pointer so that the thread and the hourglass are released before
        // EndWork shows it.
        error = std::current_exception();
    }
    worker_.reset();
    hourglass_.reset();
    EndWork(workerStatus_, error);
    // QDialog's close goes through reject(), which lets it pass only because EndWork has already
    // set ended_. The dialog result is therefore Rejected even after success; callers should ask
    // Succeeded().
    if (end_ == TProgressEnd::CloseWhenDone)
        close();
}

bool TProgressDialog::RunWork() {
    // Without this, a box already shown would start the work again on a worker when the timer
    // fires.
    Timer1->stop();
    running_ = true;
    std::string status;
    std::exception_ptr error;
    {
        THourglassGuard hourglass;
        try {
            if (Work)
                status = Work();
        } catch (...) {
            error = std::current_exception();
        }
    }
    EndWork(status, error);
    return succeeded_;
}

void TProgressDialog::EndWork(const std::string &workStatus, std::exception_ptr error) {
    std::string status = workStatus;
    succeeded_ = !error;
    if (error) {
        status = ExceptionMessageText(error);
        try {
            // Rethrown only to make it the current exception, which ShowCurrentException works
            // from.
            std::rethrow_exception(error);
        } catch (...) {
            ShowCurrentException();
        }
    }
    running_ = false;
    ended_ = true;
    // Catches a page posted after the last poll looked but before the work ended.
    ShowPosted();
    if (succeeded_ && AfterWork) {
        try {
            AfterWork();
        } catch (...) {
            // A failing AfterWork turns a finished work into a failed one, and its text replaces
            // the work's status.
            status = ExceptionMessageText(std::current_exception());
            ShowCurrentException();
            succeeded_ = false;
        }
    }
    const bool waitForClose = end_ == TProgressEnd::WaitForClose;
    if (waitForClose)
        Message->setText(AnsiToQString(status));
    // Close is still disabled while pending events are handled, so input queued during the work
    // cannot dismiss the box before its status is seen.
    ProcessPendingEvents();
    if (waitForClose)
        Button->setEnabled(true);
}

// Abort only asks: the box stays until the work itself returns or throws.
void TProgressDialog::ButtonClick() {
    if (end_ == TProgressEnd::WaitForClose)
        close();
    else if (OnAbort)
        OnAbort();
}

void TProgressDialog::reject() {
    // A box that waits for Close goes by the button and not by ended_, which is set earlier,
    // before AfterWork and the status text.
    const bool mayClose = end_ == TProgressEnd::WaitForClose ? Button->isEnabled() : ended_;
    if (mayClose)
        QDialog::reject();
}

} // namespace twk
