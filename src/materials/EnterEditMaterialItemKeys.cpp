/*
 * Turns Tab and Enter presses in a drop-down list into focus moves, using flags carried from one
 * key press to the next.
 */
#include "materials/EnterEditMaterialItemKeys.h"

namespace twk {

bool KeyPressesOk(int32_t key, TShiftState shift) {
    return key == VK_INSERT && (shift & (ssShift | ssAlt | ssCtrl)) == 0;
}

void TDropDownKeyState::ListEntered() {
    autoDropDown_ = false;
    enterFlag_ = false;
}

void TDropDownKeyState::ListKeyDown(int32_t &key) {
    if (key == VK_TAB)
        key = VK_RETURN;
}

TFocusMove TDropDownKeyState::ListKeyPress(char &character) {
    if (character == '\t') {
        character = '\r';
        autoDropDown_ = false;
        tabFlag_ = true;
        return TFocusMove::None;
    }
    if (character != '\r')
        return TFocusMove::None;
    // The Tab press itself returned None; the move comes with the following '\r', which uses up
    // tabFlag_.
    if (tabFlag_) {
        tabFlag_ = false;
        return shiftHeld_ ? TFocusMove::Previous : TFocusMove::Next;
    }
    // Alternates: after ListEntered the first Enter moves on, and a second without re-entering
    // returns None.
    enterFlag_ = !enterFlag_;
    if (!enterFlag_)
        return TFocusMove::None;
    autoDropDown_ = false;
    return TFocusMove::Next;
}

} // namespace twk
