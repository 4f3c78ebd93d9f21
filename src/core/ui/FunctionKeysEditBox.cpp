/*
 * Translates Qt key events into the virtual-key codes and shift flags of the core function-key
 * code, and types that code's text back into a widget as key events. HandleFunctionKeyInEditBox
 * joins the two directions: the key goes in translated, and the characters come back through
 * TWidgetTextInput.
 */
#include "core/ui/FunctionKeysEditBox.h"

#include "platform/Ansi.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace twk {

int32_t VirtualKeyFromQtKey(int qtKey) {
    // Qt numbers F1 to F12 consecutively, so the offset carries over: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Insert:
        return 45;
    default:
        return 0;
    }
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

void TWidgetTextInput::TypeCharacter(char character) {
    if (control_ == nullptr)
        return;
    const QString text = AnsiToQString(std::string(1, character));
    // Key code 0 leaves the text as the only content. sendEvent delivers at once, so characters
    // arrive in order.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control_, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control_, &release);
}

void TypeTextIntoControl(QWidget *control, const std::string &text) {
    TWidgetTextInput input(control);
    TypeTextIntoControl(input, text);
}

bool HandleFunctionKeyInEditBox(const TFunctionKeyTexts &texts, QWidget *editBox, const QKeyEvent *event) {
    int32_t key = VirtualKeyFromQtKey(event->key());
    if (key < VK_F1 || key > VK_F12)
        return false;
    TWidgetTextInput input(editBox);
    HandleFunctionKeyInEditBox(texts, input, key, ShiftStateFromQt(event->modifiers()));
    // The key was F1 to F12 going in, so zero here means the call above cleared it as consumed.
    return key == 0;
}

} // namespace twk
