// Function-key texts: the keys, the fractions and the job's FK file.
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/FunctionKeys.h"
#include "core/Jobs.h"
#include "core/SystemOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace twk {
namespace {

// Records what is typed into it.
class Recorder : public TTextInputControl {
public:
    std::string typed;
    void TypeCharacter(char c) override { typed += c; }
};

struct KeyResult {
    std::string typed;
    bool consumed;
};

// Only keys 1 to 12 make sense for fKey: F1 to F12 have consecutive codes, so 12 gives VK_F1 + 11.
// The handler takes the key by reference and sets it to 0 when it uses it, which is how consumed
// is read.
KeyResult Press(const TFunctionKeyTexts &texts, int fKey, TShiftState shift) {
    Recorder edit;
    int32_t key = VK_F1 + fKey - 1;
    HandleFunctionKeyInEditBox(texts, edit, key, shift);
    return {edit.typed, key == 0};
}

class FunctionKeys : public ::testing::Test {
protected:
    void SetUp() override { SetDefaultFunctionKeys(texts, false); }

    TFunctionKeyTexts texts;
};

TEST_F(FunctionKeys, FractionTexts) {
    // Fractions come reduced and with a leading blank, so 6 sixteenths is " 3/8".
    const char *expected[] = {" 1/16", " 1/8", " 3/16",  " 1/4", " 5/16",  " 3/8", " 7/16", " 1/2",
                              " 9/16", " 5/8", " 11/16", " 3/4", " 13/16", " 7/8", " 15/16"};
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(FractionTextForSixteenths(n), expected[n - 1]);
    EXPECT_EQ(FractionTextForSixteenths(0), "ERROR!");
    EXPECT_EQ(FractionTextForSixteenths(16), "ERROR!");
}

TEST_F(FunctionKeys, KeysTypeTextsAndFractions) {
    // Padded with blanks as a loaded text would be; the first case expects them trimmed when
    // typed.
    texts[4] = "Verify         ";
    // Shift with Fn types n sixteenths, so F12 gives 12/16 = 3/4. Ctrl adds ten, so F1 gives 11/16
    // and F5 15/16; Ctrl+F7 would be 17/16, so nothing is typed and the key is left unconsumed.
    // Two modifiers together do nothing either.
    struct {
        int fKey;
        TShiftState shift;
        const char *typed;
        bool consumed;
    } cases[] = {
        {4, ssAlt, "Verify", true},           {7, ssAlt, "", true}, // an empty text still swallows the key
        {12, ssShift, " 3/4", true},          {1, ssShift, " 1/16", true},
        {1, ssCtrl, " 11/16", true},          {2, ssCtrl, " 3/4", true},
        {5, ssCtrl, " 15/16", true},          {7, ssCtrl, "", false},
        {1, ssShift | ssCtrl, "", false},     {1, ssAlt | ssShift, "", false},
        {1, ssAlt | ssCtrl, "", false},       {1, 0, "", false},
        {1, ssShift | ssLeft, " 1/16", true}, // mouse buttons do not count
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.fKey) + " / " + std::to_string(c.shift));
        KeyResult r = Press(texts, c.fKey, c.shift);
        EXPECT_EQ(r.typed, c.typed);
        EXPECT_EQ(r.consumed, c.consumed);
    }
    // Other keys are left alone.
    Recorder edit;
    int32_t key = 65;
    HandleFunctionKeyInEditBox(texts, edit, key, ssAlt);
    EXPECT_EQ(key, 65);
    EXPECT_EQ(edit.typed, "");
}

TEST_F(FunctionKeys, DefaultsAreEmptyOrThePresetTexts) {
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(texts[n], "");
    SetDefaultFunctionKeys(texts, true);
    EXPECT_EQ(texts[1], "Zinced");
    EXPECT_EQ(texts[5], "Verify Length");
    EXPECT_EQ(texts[12], "Headed Stud");
}

class FunctionKeysFile : public FunctionKeys {
protected:
    void SetUp() override {
        FunctionKeys::SetUp();
        std::filesystem::create_directories(DataFolderPath(dir.str(), 3));
        // This only builds the path and creates no file, so a test's first load can find none.
        name = FunctionKeysFileName(dir.str(), 3, 12);
    }
    test::TempDir dir;
    std::string name;
};

TEST_F(FunctionKeysFile, SavedFileHolds180BytesAndReadsBack) {
    EXPECT_EQ(std::filesystem::path(name).filename(), "FK_0012");
    texts[1] = "Zinced";
    texts[2] = "123456789012345678"; // cut at 15
    texts[3] = "Caf\xE9";            // an 8-bit character stays one byte
    SaveFunctionKeys(texts, dir.str(), 3, 12);
    const std::string bytes = test::ReadAllBytes(name);
    // Twelve texts of 15 bytes with no separators: key n starts at (n - 1) * 15, so key 3 is at 30
    // and key 12 at 165. The size is asserted because substr throws when its start lies past the
    // end.
    ASSERT_EQ(bytes.size(), 180u);
    EXPECT_EQ(bytes.substr(0, 15), "Zinced         ");
    EXPECT_EQ(bytes.substr(15, 15), "123456789012345");
    EXPECT_EQ(bytes.substr(30, 15), "Caf\xE9           ");
    EXPECT_EQ(bytes.substr(165, 15), std::string(15, ' ')); // unassigned key: 15 blanks

    // Clears the texts so that what is checked next can only come from the file.
    SetDefaultFunctionKeys(texts, false);
    LoadFunctionKeys(texts, dir.str(), 3, 12, false);
    EXPECT_EQ(texts[1], "Zinced         "); // read texts keep their blanks
    EXPECT_EQ(texts[3], "Caf\xE9           ");
    EXPECT_EQ(texts[12], std::string(15, ' '));
    EXPECT_EQ(Press(texts, 1, ssAlt).typed, "Zinced");
    EXPECT_EQ(Press(texts, 12, ssAlt).typed, "");
}

TEST_F(FunctionKeysFile, MissingOrShortFileGivesTheDefaults) {
    // A leftover text shows that loading replaces what was there even when no file exists.
    texts[1] = "old";
    LoadFunctionKeys(texts, dir.str(), 3, 12, false);
    EXPECT_EQ(texts[1], "");

    // 100 bytes would fill six whole texts, yet key 1 still gets its default: a short file is
    // rejected as a whole, not read in part.
    test::WriteAllBytes(name, std::string(100, 'x'));
    texts[1] = "old";
    LoadFunctionKeys(texts, dir.str(), 3, 12, false);
    EXPECT_EQ(texts[1], "");

    // The short file is still there; the last argument now selects the preset texts as the
    // fallback.
    LoadFunctionKeys(texts, dir.str(), 3, 12, true);
    EXPECT_EQ(texts[1], "Zinced");
}

} // namespace
} // namespace twk
