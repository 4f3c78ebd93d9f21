#pragma once
// The small modal box in which a long piece of work runs: a message over one centred
// button. The work starts 300 ms after the box first shows, so the box is drawn before it,
// and runs once under the hourglass; an exception that ends it is shown, and Succeeded then
// answers false. The work is a callable; its answer is a status text (Windows-1252).
//
// Two endings:
// - CloseWhenDone: the button is Abort and calls OnAbort, which sets what the work checks;
//   Escape does nothing while the work runs; the box closes itself when the work ends.
// - WaitForClose: the button is Close, disabled until the work ends; then the message
//   shows the work's status or the error's text, and only Close closes the box.
#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace twk {

enum class TProgressEnd { CloseWhenDone, WaitForClose };

class TProgressDialog : public QDialog {
    Q_OBJECT

public:
    TProgressDialog(QWidget *owner, const QString &caption, const QString &message, TProgressEnd end);

    std::function<std::string()> Work;
    std::function<void()> OnAbort;

    QScrollArea *ScrollBox1 = nullptr; // only when the box waits for Close
    QLabel *Message = nullptr;
    QPushButton *Button = nullptr; // "btnAbort" or "btnClose"
    QTimer *Timer1 = nullptr;

    bool Succeeded() const { return succeeded_; }
    bool Running() const { return running_; }

    void FormShow();
    // Runs the work, then ends as the box's ending says.
    void Timer1Timer();
    // Runs the work once; false when an error (shown) stopped it.
    bool RunWork();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ButtonClick();

    TProgressEnd end_;
    bool OnShowEventPreviouslyEncountered = false;
    bool running_ = false;
    bool succeeded_ = true;
};

} // namespace twk
