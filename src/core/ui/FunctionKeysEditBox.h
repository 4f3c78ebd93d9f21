#pragma once
// The Qt side of the function keys: an entry form's edit boxes pass their key events here,
// and texts are typed into a control as key presses carrying one character each, so the
// control's own filters (validators, the form's key handlers) see every character.
#include "core/FunctionKeys.h"

#include <Qt>
#include <string>

class QKeyEvent;
class QWidget;

namespace twk {

// The virtual-key code of a Qt key: F1..F12 112..123, Tab 9, Enter and Return 13,
// Insert 45; 0 for any other.
int32_t VirtualKeyFromQtKey(int qtKey);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);

// Types into a widget by sending it one key press and release per character.
class TWidgetTextInput : public TTextInputControl {
public:
    explicit TWidgetTextInput(QWidget *control) : control_(control) {}
    void TypeCharacter(char character) override;

private:
    QWidget *control_;
};

void TypeTextIntoControl(QWidget *control, const std::string &text);

// The key-down handler of an edit box: answers true when the key typed a function-key text
// or fraction and is consumed.
bool HandleFunctionKeyInEditBox(const TFunctionKeyTexts &texts, QWidget *editBox, const QKeyEvent *event);

} // namespace twk
