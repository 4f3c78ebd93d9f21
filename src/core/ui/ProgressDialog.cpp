/*
 * Runs a callable on the GUI thread from a single-shot timer that the first show starts. The
 * timer's handler calls RunWork, which records success or failure, and then closes the box if its
 * ending says so. Work and OnAbort must be set before the timer fires. An Abort click gets through
 * only if the work lets events be processed.
 */
#include "core/ui/ProgressDialog.h"

#include "core/Files.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/QtEventPump.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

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
        // Made without a parent because setWidget below hands it to the scroll area, which then
        // owns it.
        body = new QWidget;
    }
    Message = new QLabel(message, body);
    Message->setWordWrap(waitForClose);
    Button = waitForClose ? NewButton(body, "btnClose", "Close") : NewButton(body, "btnAbort", "Abort");
    Button->setEnabled(!waitForClose);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(Message, waitForClose ? 1 : 0);
    bodyLayout->addWidget(NewButtonRow(body, {Button}, true));
    if (waitForClose) {
        ScrollBox1->setWidget(body);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(ScrollBox1);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(Button, &QPushButton::clicked, this, Guarded([this] { ButtonClick(); }));
}

void TProgressDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TProgressDialog::FormShow() {
    // A box hidden and shown again gets another show event, which must not start the work twice.
    if (OnShowEventPreviouslyEncountered)
        return;
    Timer1->start(300);
    OnShowEventPreviouslyEncountered = true;
}

void TProgressDialog::Timer1Timer() {
    RunWork();
    // QDialog turns close() into reject(), which lets it pass because RunWork has already lowered
    // running_.
    if (end_ == TProgressEnd::CloseWhenDone)
        close();
}

bool TProgressDialog::RunWork() {
    // RunWork can also be called directly; stopping the timer keeps a pending shot from running
    // the work again.
    Timer1->stop();
    running_ = true;
    std::string status;
    {
        THourglassGuard hourglass;
        try {
            // Without a callable the run counts as a success with an empty status.
            if (Work)
                status = Work();
            succeeded_ = true;
        } catch (...) {
            // Both calls need the exception still being handled, and running_ stays true until the
            // error has been shown.
            status = ExceptionMessageText(std::current_exception());
            ShowCurrentException();
            succeeded_ = false;
        }
    }
    running_ = false;
    const bool waitForClose = end_ == TProgressEnd::WaitForClose;
    if (waitForClose)
        Message->setText(AnsiToQString(status));
    // Clicks queued during the work are delivered while Close is still disabled, so they are
    // dropped and cannot close the box before its status is read.
    ProcessPendingEvents();
    if (waitForClose)
        Button->setEnabled(true);
    return succeeded_;
}

void TProgressDialog::ButtonClick() {
    if (end_ == TProgressEnd::WaitForClose)
        close();
    else if (OnAbort)
        OnAbort();
}

void TProgressDialog::reject() {
    // Escape and the window's close request end up here; for WaitForClose the button's enabled
    // state is itself the permission to close.
    const bool mayClose = end_ == TProgressEnd::WaitForClose ? Button->isEnabled() : !running_;
    if (mayClose)
        QDialog::reject();
}

} // namespace twk
