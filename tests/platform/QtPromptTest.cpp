// The program's prompt, driven offscreen: a timer answers each box as it appears.
#include "platform/ui/QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace twk;

namespace {

// Holds copies, because the box has been closed by the time the test looks at them.
struct SeenBox {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Presses `answer` on the next message box that appears and notes what it showed.
class BoxAnswerer {
public:
    // Make the answerer before asking: the prompt's call blocks in the box's own event loop, and
    // the timer fires inside that loop.
    explicit BoxAnswerer(QMessageBox::StandardButton answer) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            // Null until a box is up, so the timer simply tries again 5 ms later.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // One answerer serves one box; stopping before the click keeps a later timeout from
            // pressing a button on another.
            timer_.stop();
            seen = {box->text(), box->icon(), box->standardButtons()};
            // The box must offer this button: button() gives null for one it lacks, and then
            // nothing is pressed.
            if (QAbstractButton *button = box->button(answer))
                button->click();
        });
        timer_.start();
    }
    SeenBox seen;

private:
    // The connection ends with this timer, which is a member, so the slot cannot run with a dead
    // this.
    QTimer timer_;
};

} // namespace

TEST(QtPrompt, QuestionsAnswerWithTheButtonPressed) {
    QtPrompt prompt;
    struct Case {
        bool withCancel;
        QMessageBox::StandardButton pressed;
        PromptAnswer answer;
    } cases[] = {{false, QMessageBox::Yes, PromptAnswer::Yes},
                 {false, QMessageBox::No, PromptAnswer::No},
                 {true, QMessageBox::Yes, PromptAnswer::Yes},
                 {true, QMessageBox::No, PromptAnswer::No},
                 {true, QMessageBox::Cancel, PromptAnswer::Cancel}};
    for (const auto &c : cases) {
        // Made anew for each case, since the timer stops after its first box.
        BoxAnswerer answerer(c.pressed);
        PromptAnswer got =
            c.withCancel ? prompt.ConfirmYesNoCancel("Save the job?") : prompt.ConfirmYesNo("Save the job?");
        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(answerer.seen.text, "Save the job?");
        // Cancel may appear only on the question that can return it, so the whole set of buttons
        // is compared.
        auto expected = QMessageBox::Yes | QMessageBox::No;
        if (c.withCancel)
            expected |= QMessageBox::Cancel;
        EXPECT_EQ(answerer.seen.buttons, expected);
    }
}

TEST(QtPrompt, BoxesShowWindows1252TextsWithTheirIcon) {
    QtPrompt prompt;
    {
        // The block ends this answerer before the next one starts, so two timers do not compete
        // for a box.
        BoxAnswerer answerer(QMessageBox::Ok);
        // Byte 0x80 is the euro sign in Windows-1252; read as UTF-8 it would be invalid.
        prompt.ShowError("Price \x80 5");
        EXPECT_EQ(answerer.seen.text, QString::fromUtf8("Price \u20ac 5"));
        EXPECT_EQ(answerer.seen.icon, QMessageBox::Critical);
        EXPECT_EQ(answerer.seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    {
        BoxAnswerer answerer(QMessageBox::Ok);
        prompt.ShowWarning("Careful");
        EXPECT_EQ(answerer.seen.icon, QMessageBox::Warning);
    }
    {
        BoxAnswerer answerer(QMessageBox::Ok);
        prompt.ShowInformation("Done");
        EXPECT_EQ(answerer.seen.icon, QMessageBox::Information);
    }
}

TEST(QtPrompt, AskedAwayFromTheWindowsThreadItShowsNothingAndCannotAnswer) {
    QtPrompt prompt;
    // Each variable starts with an agreeing answer, so one that the worker failed to set would be
    // noticed.
    PromptAnswer yesNo = PromptAnswer::Yes, yesNoCancel = PromptAnswer::Yes, okCancel = PromptAnswer::Ok;
    OverwriteAnswer overwrite = OverwriteAnswer::YesToAll;
    std::thread worker([&] {
        prompt.ShowError("not shown");
        yesNo = prompt.ConfirmYesNo("Save the job?");
        yesNoCancel = prompt.ConfirmYesNoCancel("Save the job?");
        okCancel = prompt.ConfirmOkCancelWarning("Replace it?");
        overwrite = prompt.ConfirmOverwrite("Overwrite it?");
        prompt.Beep();
    });
    // No event loop runs during this join, so a prompt that passed its question to the window's
    // thread and waited would hang here. Qt widgets belong to the GUI thread, so the prompt has to
    // answer by itself, with No or Cancel.
    worker.join();
    EXPECT_EQ(yesNo, PromptAnswer::No);
    EXPECT_EQ(yesNoCancel, PromptAnswer::Cancel);
    EXPECT_EQ(okCancel, PromptAnswer::Cancel);
    EXPECT_EQ(overwrite, OverwriteAnswer::No);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Enter on a question presses its default button: Yes for ordinary questions, No for one
// whose Yes must be chosen on purpose.
TEST(QtPrompt, EnterAnswersTheQuestionsDefault) {
    QtPrompt prompt;
    for (const bool stopByDefault : {false, true}) {
        // Stays NoButton if no box was answered, which fails the check on the default below.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QTimer timer;
        timer.setInterval(5);
        // Does the work of BoxAnswerer, but presses whichever button the box itself names as
        // default. The timer is declared after defaultButton and so is destroyed first, which
        // keeps the reference valid.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            // Noted before the click, which closes the box.
            defaultButton = box->standardButton(box->defaultButton());
            box->defaultButton()->click();
        });
        timer.start();
        const PromptAnswer answer =
            stopByDefault ? prompt.ConfirmYesNoDefaultNo("Go on?") : prompt.ConfirmYesNo("Go on?");
        // Two separate checks: which button is the default, and that pressing it gives the
        // matching answer. With stopByDefault set, both must be No.
        EXPECT_EQ(defaultButton, stopByDefault ? QMessageBox::No : QMessageBox::Yes);
        EXPECT_EQ(answer, stopByDefault ? PromptAnswer::No : PromptAnswer::Yes);
    }
}
