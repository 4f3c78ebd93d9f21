/*
 * Checks that the free prompt functions use the scripted prompt, and that text converts between
 * Windows-1252 bytes and QString. A character the code page lacks becomes '?'.
 */
#include "platform/Ansi.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

using namespace twk;

TEST(Prompt, ScriptedPromptRecordsTextsAndAnswersFromItsList) {
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::Cancel};
    ShowErrorBox("bad");
    EXPECT_TRUE(AskYesNo("sure?"));
    EXPECT_EQ(AskYesNoCancel("really?"), PromptAnswer::Cancel);
    EXPECT_FALSE(AskYesNo("again?")); // list exhausted: No
    WarningBeep();
    EXPECT_EQ(prompt->AllTexts(), (std::vector<std::string>{"bad", "sure?", "really?", "again?"}));
    EXPECT_EQ(prompt->BeepCount(), 1);
}

TEST(Ansi, Windows1252RoundTrip) {
    std::string all;
    // Includes the five bytes that Windows-1252 leaves undefined, such as 0x81; they too must
    // survive the round trip.
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(QStringToAnsi(AnsiToQString(all)), all);
    // Byte 0x80 is the euro sign here, but a control character in Latin-1.
    EXPECT_EQ(AnsiToQString("\x80\xe9"), QString::fromUtf8("\u20ac\u00e9"));
    EXPECT_EQ(QStringToAnsi(QString::fromUtf8("\u4e2d")), "?");
    // A pair of surrogates is one character; a lone surrogate is still one '?'.
    EXPECT_EQ(QStringToAnsi(QString::fromUtf8("A\U0001F600B")), "A?B");
    EXPECT_EQ(QStringToAnsi(QString::fromUtf16(u"A\xD83D" u"B")), "A?B");
}
