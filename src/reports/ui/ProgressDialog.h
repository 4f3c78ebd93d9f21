#pragma once
// The small modal box in which a long piece of work runs: a message over one centred
// button. The work starts 300 ms after the box first shows, so the box is drawn before it,
// and runs once under the hourglass; an exception that ends it is shown, and Succeeded then
// answers false. The work is a callable; its answer is a status text (Windows-1252).
//
// Started by the box, the work runs on a worker thread while the box's window keeps
// repainting; it must not touch a widget. It tells its pages through PostPageProgress,
// which the box shows under its message, and learns of Abort through what OnAbort sets
// (read it as an atomic). AfterWork then runs on the user-interface thread. The box is
// released only after its worker has ended.
//
// Two endings:
// - CloseWhenDone: the button is Abort and calls OnAbort, which sets what the work checks;
//   Escape does nothing until the work has ended (also in the moment before it starts, so a
//   printout is never dropped unseen); the box closes itself when the work ends.
// - WaitForClose: the button is Close, disabled until the work ends; then the message
//   shows the work's status or the error's text, and only Close closes the box.
#include "platform/WorkerThread.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace twk {

class THourglassGuard;

enum class TProgressEnd { CloseWhenDone, WaitForClose };

class TProgressDialog : public QDialog {
    Q_OBJECT

public:
    TProgressDialog(QWidget *owner, const QString &caption, const QString &message, TProgressEnd end);
    ~TProgressDialog() override;

    std::function<std::string()> Work;
    std::function<void()> OnAbort;
    // After a work that did not raise, on the user-interface thread.
    std::function<void()> AfterWork;

    QScrollArea *ScrollBox1 = nullptr; // only when the box waits for Close
    QLabel *Message = nullptr;
    QPushButton *Button = nullptr; // "btnAbort" or "btnClose"
    QTimer *Timer1 = nullptr;
    QLabel *lblProgress = nullptr; // "page 412 of 1,500", shown from the first page posted

    bool Succeeded() const { return succeeded_; }
    bool Running() const { return running_; }

    void FormShow();
    // Starts the work on its worker; when it ends, the box ends as its ending says.
    void Timer1Timer();
    // Runs the work once on the calling thread; false when an error (shown) stopped it.
    bool RunWork();
    // From any thread: the page the work is at, of how many (0: not known).
    void PostPageProgress(std::int32_t page, std::int32_t pages);
    // "page 412 of 1,500", or "page 412" when the count is not known.
    static std::string PageProgressText(std::int32_t page, std::int32_t pages);

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ButtonClick();
    void StartWork();
    void PollWork();
    // The work's answer or error shown, the box's state after it.
    void EndWork(const std::string &status, std::exception_ptr error);
    void ShowPosted();

    TProgressEnd end_;
    bool OnShowEventPreviouslyEncountered = false;
    bool running_ = false;
    bool ended_ = false;
    bool succeeded_ = true;

    QTimer *poll_ = nullptr;
    std::unique_ptr<TWorkerThread> worker_; // one for each run of the work
    std::string workerStatus_;
    std::atomic<std::int32_t> postedPage_{0};
    std::atomic<std::int32_t> postedPages_{0};
    std::int32_t shownPage_ = 0;
    std::unique_ptr<THourglassGuard> hourglass_;
};

} // namespace twk
