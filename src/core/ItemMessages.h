#pragma once
// The one table of item error texts. Every item check (entry forms, plate stock entry,
// import, pricing) reports a numeric code; only this unit turns a code into words.
#include <cstdint>
#include <string>

namespace twk {

class Prompt;

// "Error: " and the code's text, or "Error <code> occurred.  No description of this error
// is available." for a code without one (0 included).
std::string MaterialItemErrorText(int32_t errorCode);
// Shows MaterialItemErrorText in an error box.
void ShowMaterialItemError(int32_t errorCode, Prompt &prompt);

// The message, then the advice to restart the PC and to call support, in an error box;
// with beep the warning beep comes first.
std::string RestartAdviceText(const std::string &message);
void ErrorWithRestartAdvice(const std::string &message, bool beep, Prompt &prompt);

} // namespace twk
