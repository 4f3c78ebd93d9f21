#pragma once
// Keys of the material item entry form that mean something of their own: Insert presses
// OK, and in the five drop-down lists Enter and Tab move to the next field (Shift+Tab to the
// previous one) instead of dropping the list down. The form feeds its key events here and
// carries out the answer.
#include "core/FunctionKeys.h"

#include <cstdint>

namespace twk {

inline constexpr int32_t VK_TAB = 9;
inline constexpr int32_t VK_RETURN = 13;
inline constexpr int32_t VK_INSERT = 45;

// Insert with none of Shift, Alt and Ctrl.
bool KeyPressesOk(int32_t key, TShiftState shift);

enum class TFocusMove { None, Next, Previous };

// The three flags of the drop-down lists' Enter and Tab handling, and whether their lists
// drop down by themselves while the user types.
class TDropDownKeyState {
public:
    // Every key-down the form sees: remembers whether Shift is held.
    void FormKeyDown(TShiftState shift) { shiftHeld_ = (shift & ssShift) != 0; }
    // Entering a list: no automatic drop-down, Enter flag cleared.
    void ListEntered();
    // Key-down in a list: Tab becomes Enter.
    void ListKeyDown(int32_t &key);
    // Key-press in a list (character '\r' or '\t'): what the focus does. A Tab character
    // becomes Enter.
    TFocusMove ListKeyPress(char &character);

    bool EnterFlag() const { return enterFlag_; }
    bool TabFlag() const { return tabFlag_; }
    bool ShiftHeld() const { return shiftHeld_; }
    bool AutoDropDown() const { return autoDropDown_; }

private:
    bool enterFlag_ = false;
    bool tabFlag_ = false;
    bool shiftHeld_ = false;
    bool autoDropDown_ = true;
};

} // namespace twk
