#pragma once
// The twelve user-defined texts of the open job that Alt+F1 .. Alt+F12 type into an entry
// field, the fractions that Shift+F1 .. Shift+F12 and Ctrl+F1 .. Ctrl+F5 type, and the job's
// "FK" file that keeps the texts (180 bytes: 12 slots of 15 characters, blank-padded).
//
// The key handling is written against a small typing interface so that it decides without a
// window; the entry forms pass their edit boxes through the Qt adapter
// (core/ui/FunctionKeysEditBox.h). User-interface thread only.
#include "core/Globals.h"

#include <cstdint>
#include <string>

namespace twk {

inline constexpr int FunctionKeyCount = 12;
inline constexpr int FunctionKeyTextLength = 15;
inline constexpr int FunctionKeysFileSize = FunctionKeyCount * FunctionKeyTextLength; // 180

// Text n belongs to Alt+Fn and describes the open job. Texts read from a file are exactly
// 15 characters (trailing blanks kept); defaults and edited texts are as typed (up to 15).
using TFunctionKeyTexts = IndexedArray<std::string, 1, FunctionKeyCount>;

// " 1/16" .. " 15/16" in lowest terms, always with one leading blank; "ERROR!" outside 1..15.
std::string FractionTextForSixteenths(int32_t sixteenths);

// All twelve texts empty, or the preset texts when the installation's preset mode
// (kPresetFunctionKeys of core/SystemOptions.h) is on.
void SetDefaultFunctionKeys(TFunctionKeyTexts &texts, bool preset);

// Replaces the texts by those of the job's FK file; the defaults when the file is missing
// or cannot be read whole (preset as above). A failure to open an existing file raises the
// file error.
void LoadFunctionKeys(TFunctionKeyTexts &texts, const std::string &dataRoot, int32_t folderIndex,
                      int32_t jobIndex, bool preset);
// Writes the twelve texts (at most 15 characters each, blank-padded) to the job's FK file,
// replacing it as a whole. Failures raise the file error.
void SaveFunctionKeys(const TFunctionKeyTexts &texts, const std::string &dataRoot, int32_t folderIndex,
                      int32_t jobIndex);

// The 180 bytes of the file and back (the texts' low 8 bits, blank-padded to 15).
std::string FunctionKeysFileBytes(const TFunctionKeyTexts &texts);
void FunctionKeyTextsFromFileBytes(const std::string &bytes, TFunctionKeyTexts &texts);

// ---------------------------------------------------------------------------------------
// Key handling

// Virtual-key codes of F1 and F12.
inline constexpr int32_t VK_F1 = 112;
inline constexpr int32_t VK_F12 = 123;

// Members of a shift state (combine with |); mouse buttons and the like are ignored.
enum TShiftStateFlag : unsigned {
    ssShift = 1u,
    ssAlt = 2u,
    ssCtrl = 4u,
    ssLeft = 8u,
    ssRight = 16u,
    ssMiddle = 32u
};
using TShiftState = unsigned;

// Something a text can be typed into, one character at a time, exactly as if the user had
// typed it (so the control's own filters see each character and may refuse it).
class TTextInputControl {
public:
    virtual ~TTextInputControl() = default;
    virtual void TypeCharacter(char character) = 0;
};

// Sends each character of the text, in order, to the control.
void TypeTextIntoControl(TTextInputControl &control, const std::string &text);

// The text that a key types: Alt alone text n without trailing blanks (possibly empty),
// Shift alone n sixteenths, Ctrl alone and n <= 5 n + 10 sixteenths. False when the key is
// not one of these (then it is not consumed).
bool FunctionKeyTypedText(const TFunctionKeyTexts &texts, int32_t key, TShiftState shift, std::string &text);

// The key-down handler of every entry field: types the key's text into the edit box and
// sets key to 0 (consumed); any other key is left alone.
void HandleFunctionKeyInEditBox(const TFunctionKeyTexts &texts, TTextInputControl &editBox, int32_t &key,
                                TShiftState shift);

} // namespace twk
