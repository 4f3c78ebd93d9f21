/*
 * Turns function-key presses into typed text and keeps the twelve editable texts in a fixed-size
 * file per job. On a key press, the handler asks FunctionKeyTypedText for a text and, if there is
 * one, feeds it to the control and clears the key. Loading reads the whole block and cuts it into
 * slots, falling back to the defaults when reading fails; saving builds the same block in memory
 * and hands it over in one piece.
 */
#include "core/FunctionKeys.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Error.h"

namespace twk {

namespace {

// Counted from 0, so text n is element n - 1. An entry longer than 15 characters would lose its
// end when saved.
const char *const kPresetTexts[FunctionKeyCount] = {
    "Zinced",         "M1E",    "M2E",    "Threaded Rod", "Verify Length", "Verify Width", "Rolled", "Formed",
    "Sleeve Anchors", "K-Bolt", "90 Ell", "Headed Stud",
};

} // namespace

std::string FractionTextForSixteenths(int32_t sixteenths) {
    // Element 0 only fills the place, so that the number of sixteenths is itself the index: 6
    // gives " 3/8".
    static const char *const kTexts[16] = {"",     " 1/16",  " 1/8", " 3/16", " 1/4", " 5/16",
                                           " 3/8", " 7/16",  " 1/2", " 9/16", " 5/8", " 11/16",
                                           " 3/4", " 13/16", " 7/8", " 15/16"};
    if (sixteenths < 1 || sixteenths > 15)
        return "ERROR!";
    return kTexts[sixteenths];
}

void SetDefaultFunctionKeys(TFunctionKeyTexts &texts, bool preset) {
    for (int n = 1; n <= FunctionKeyCount; ++n)
        texts[n] = preset ? kPresetTexts[n - 1] : "";
}

std::string FunctionKeysFileBytes(const TFunctionKeyTexts &texts) {
    std::string bytes;
    bytes.reserve(FunctionKeysFileSize);
    for (int n = 1; n <= FunctionKeyCount; ++n) {
        // Cutting and then padding makes each slot exactly 15 bytes, which keeps later slots in
        // place: "M1E" gains 12 blanks, a text of 20 characters loses 5.
        std::string slot = texts[n].substr(0, FunctionKeyTextLength);
        slot.resize(FunctionKeyTextLength, ' ');
        bytes += slot;
    }
    return bytes;
}

void FunctionKeyTextsFromFileBytes(const std::string &bytes, TFunctionKeyTexts &texts) {
    // Checked before the first assignment, so a refused block leaves the texts untouched. Bytes
    // after the first 180 are ignored.
    if (bytes.size() < static_cast<std::size_t>(FunctionKeysFileSize))
        throw TwkError("The function-key file holds fewer than 180 bytes.", ErrorKind::InOut);
    for (int n = 1; n <= FunctionKeyCount; ++n)
        texts[n] =
            bytes.substr(static_cast<std::size_t>((n - 1) * FunctionKeyTextLength), FunctionKeyTextLength);
}

void LoadFunctionKeys(TFunctionKeyTexts &texts, const std::string &dataRoot, int32_t folderIndex,
                      int32_t jobIndex, bool preset) {
    const std::string name = FunctionKeysFileName(dataRoot, folderIndex, jobIndex);
    if (!FileExists(name)) {
        SetDefaultFunctionKeys(texts, preset);
        return;
    }
    TRecordFile file(name);
    // Opened outside the try block, so that a failure to open reaches the caller instead of
    // turning into defaults.
    SafeResetTypedFile(file, 1, kOpenReadShared);
    try {
        // A short file would only wear out the read's retries before failing: refuse it at once.
        if (file.FileSize() < FunctionKeysFileSize)
            throw TwkError("The function-key file " + name + " holds fewer than 180 bytes.",
                           ErrorKind::InOut);
        std::string bytes(FunctionKeysFileSize, ' ');
        SafeBlockRead(file, bytes.data(), FunctionKeysFileSize);
        TFunctionKeyTexts read;
        FunctionKeyTextsFromFileBytes(bytes, read);
        texts = read;
        SafeCloseUntypedFile(file);
    } catch (const TwkError &) {
        CloseFileQuietly(file);
        SetDefaultFunctionKeys(texts, preset);
    }
}

void SaveFunctionKeys(const TFunctionKeyTexts &texts, const std::string &dataRoot, int32_t folderIndex,
                      int32_t jobIndex) {
    SafeSaveBytes(FunctionKeysFileName(dataRoot, folderIndex, jobIndex), FunctionKeysFileBytes(texts));
}

void TypeTextIntoControl(TTextInputControl &control, const std::string &text) {
    for (char c : text)
        control.TypeCharacter(c);
}

bool FunctionKeyTypedText(const TFunctionKeyTexts &texts, int32_t key, TShiftState shift, std::string &text) {
    text.clear();
    if (key < VK_F1 || key > VK_F12)
        return false;
    // F1 (112) gives 1 and F12 (123) gives 12.
    const int n = key - (VK_F1 - 1);
    const bool withShift = (shift & ssShift) != 0;
    const bool withAlt = (shift & ssAlt) != 0;
    const bool withCtrl = (shift & ssCtrl) != 0;
    // Mouse-button bits are not counted, but two modifiers together, such as Ctrl+Alt, leave the
    // key alone.
    const int held = int(withShift) + int(withAlt) + int(withCtrl);
    if (held != 1)
        return false;
    // An empty text still answers true, so the key is consumed although nothing is typed.
    if (withAlt) {
        text = TrimTrailingBlanks(texts[n]);
        return true;
    }
    if (withShift) {
        text = FractionTextForSixteenths(n);
        return true;
    }
    // Ctrl+F1 gives 11 sixteenths and Ctrl+F5 gives 15; F6 would ask for 16, outside the table.
    if (n <= 5) {
        text = FractionTextForSixteenths(n + 10);
        return true;
    }
    return false;
}

void HandleFunctionKeyInEditBox(const TFunctionKeyTexts &texts, TTextInputControl &editBox, int32_t &key,
                                TShiftState shift) {
    std::string text;
    if (!FunctionKeyTypedText(texts, key, shift, text))
        return;
    TypeTextIntoControl(editBox, text);
    key = 0;
}

} // namespace twk
