#include "platform/ui/QtPrompt.h"

#include "platform/Ansi.h"
#include "platform/ui/BorderIcons.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace twk {
namespace {

// The window the box belongs to: the dialog being worked in, also while the window manager
// has not yet given it back the focus (the active window is then none).
QWidget *ActiveParent() {
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// The application's name, never a display name that Qt would add to every caption.
QString Caption() { return QApplication::applicationName(); }

// Boxes belong to the user-interface thread: a worker asks through the window's hand-over
// (platform/PromptHandOver.h). Asked from any other thread, no box is shown and the answer
// is that of a prompt that cannot ask (No, Cancel).
bool OnUserInterfaceThread() {
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// A box with only OK may be closed from its title bar; a question may not, since closing
// it is no answer.
QMessageBox::StandardButton RunBox(QMessageBox::Icon icon, const std::string &text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton byDefault) {
    if (!OnUserInterfaceThread())
        return QMessageBox::NoButton;
    QMessageBox box(icon, Caption(), AnsiToQString(text), buttons, ActiveParent());
    box.setDefaultButton(byDefault);
    // Answering a box never ends the program, whatever other windows are showing.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    SetBorderIcons(&box, buttons == QMessageBox::Ok ? TBorderIcons::Close : TBorderIcons::None);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void QtPrompt::ShowError(const std::string &text) {
    RunBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompt::ShowInformation(const std::string &text) {
    RunBox(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompt::ShowWarning(const std::string &text) {
    RunBox(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

PromptAnswer QtPrompt::ConfirmYesNo(const std::string &text) {
    const auto r = RunBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return r == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
}

PromptAnswer QtPrompt::ConfirmYesNoDefaultNo(const std::string &text) {
    const auto r = RunBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return r == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
}

PromptAnswer QtPrompt::ConfirmYesNoCancel(const std::string &text) {
    const auto r = RunBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                          QMessageBox::Yes);
    if (r == QMessageBox::Yes)
        return PromptAnswer::Yes;
    if (r == QMessageBox::No)
        return PromptAnswer::No;
    return PromptAnswer::Cancel;
}

PromptAnswer QtPrompt::ConfirmOkCancelWarning(const std::string &text) {
    const auto r = RunBox(QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return r == QMessageBox::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

OverwriteAnswer QtPrompt::ConfirmOverwrite(const std::string &text) {
    const auto r = RunBox(QMessageBox::Question, text,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::YesToAll,
                          QMessageBox::No);
    switch (r) {
    case QMessageBox::Yes: return OverwriteAnswer::Yes;
    case QMessageBox::YesToAll: return OverwriteAnswer::YesToAll;
    case QMessageBox::NoToAll: return OverwriteAnswer::NoToAll;
    default: return OverwriteAnswer::No;
    }
}

void QtPrompt::Beep() {
    if (OnUserInterfaceThread())
        QApplication::beep();
}

} // namespace twk
