#pragma once
// The decisions of the function-key editor that need no window: its rows, the change test
// and the texts that a confirmed edit gives. The dialog is mainwindow/ui/TfrmFKeysGUI.h.
#include "core/FunctionKeys.h"

#include <string>
#include <vector>

namespace twk {

// The value of a row whose key has no text.
inline constexpr char NoValueAssignedText[] = "(no value assigned)";

inline constexpr char SaveFunctionKeyChangesQuestion[] =
    "Changes have been made to the function keys.  Do you want to save these changes?";
inline constexpr char DiscardFunctionKeyChangesQuestion[] =
    "Changes have been made to the function key values.  If you cancel now, the changes will be lost.  "
    "Are you sure you want to cancel?\n\nClick Yes to cancel this dialog and discard changes, or click No "
    "remain in this dialog.";

// "Alt-F1" .. "Alt-F12".
std::vector<std::string> FunctionKeyRowKeys();
// Each text without trailing blanks, or "(no value assigned)" when that leaves nothing.
std::vector<std::string> FunctionKeyRowValues(const IndexedArray<std::string, 1, FunctionKeyCount> &texts);
// True at the first row (of those given) whose value differs from its text, trailing blanks
// ignored; "(no value assigned)" equals an empty text.
bool FunctionKeysWereChanged(const IndexedArray<std::string, 1, FunctionKeyCount> &texts,
                             const std::vector<std::string> &values);
// The texts the rows give: each value as it is, "(no value assigned)" the empty text.
void FunctionKeyTextsFromRows(const std::vector<std::string> &values,
                              IndexedArray<std::string, 1, FunctionKeyCount> &texts);

} // namespace twk
