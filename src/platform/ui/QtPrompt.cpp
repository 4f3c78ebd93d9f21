#include "platform/ui/QtPrompt.h"

#include "platform/Ansi.h"

#include <QApplication>
#include <QMessageBox>

namespace twk {
namespace {

QWidget *ActiveParent() { return QApplication::activeWindow(); }

QString Caption() { return QApplication::applicationDisplayName(); }

} // namespace

void QtPrompt::ShowError(const std::string &text) {
    QMessageBox::critical(ActiveParent(), Caption(), AnsiToQString(text));
}

void QtPrompt::ShowInformation(const std::string &text) {
    QMessageBox::information(ActiveParent(), Caption(), AnsiToQString(text));
}

void QtPrompt::ShowWarning(const std::string &text) {
    QMessageBox::warning(ActiveParent(), Caption(), AnsiToQString(text));
}

PromptAnswer QtPrompt::ConfirmYesNo(const std::string &text) {
    auto r = QMessageBox::question(ActiveParent(), Caption(), AnsiToQString(text),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return r == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
}

PromptAnswer QtPrompt::ConfirmYesNoCancel(const std::string &text) {
    auto r = QMessageBox::question(ActiveParent(), Caption(), AnsiToQString(text),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                   QMessageBox::Yes);
    if (r == QMessageBox::Yes)
        return PromptAnswer::Yes;
    if (r == QMessageBox::No)
        return PromptAnswer::No;
    return PromptAnswer::Cancel;
}

void QtPrompt::Beep() { QApplication::beep(); }

} // namespace twk
