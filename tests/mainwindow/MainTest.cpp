/*
 * Checks the decisions made around the start of the main window: whether the installation's
 * folders are usable, what suits the screen, which list font to take and what a key press means.
 * CheckProgramEnvironment returns true when the program must end, and hands back the folders and
 * the copy flag through its reference arguments. The start parameters have fixed places, and
 * WithAbsoluteStartFolders prepares them before that check. NewSystem supplies an installation on
 * disk, and the scripted prompt records the messages. The key functions only return a decision,
 * which lets them be tested as tables.
 */
#include "mainwindow/Main.h"

#include "NewSystemFixture.h"
#include "core/Version.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace twk {
namespace {

using test::NewSystem;

// Turns the message into one lasting string, so a reference to it can be returned and the tests
// compare strings.
const std::string &ShutDown() {
    static const std::string text = ShutDownMessage;
    return text;
}

TEST(MainStartupCheck, AReadySystemPassesAndSetsTheFolders) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    bool copyPending = false;
    std::string programFolder;
    std::string dataRoot;
    // The folder "/elsewhere" is that of the running program; it must have no effect when a
    // program folder is given.
    EXPECT_FALSE(CheckProgramEnvironment({"", system.program, system.data}, "/elsewhere", NoEventPump(),
                                         *prompt, programFolder, dataRoot, copyPending));
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(programFolder, system.program);
    EXPECT_EQ(dataRoot, system.data);
    EXPECT_FALSE(copyPending);

    // The slash typed after the program folder must not reach programFolder. The fourth parameter
    // raises copyPending, which the first call left false.
    EXPECT_FALSE(CheckProgramEnvironment({"m", system.program + "/", system.data, "DoBackgroundCopy"}, "",
                                         NoEventPump(), *prompt, programFolder, dataRoot, copyPending));
    EXPECT_EQ(programFolder, system.program);
    EXPECT_TRUE(copyPending);
}

// Just the second and third parameters are folders. A relative one is joined to the starting
// folder and simplified: "./" disappears and "../data" climbs one level. A closing slash stays, as
// CheckProgramEnvironment removes it. Network paths pass unchanged, so that check can still
// recognise and refuse them.
TEST(MainStartupCheck, StartFoldersTypedRelativeAreTakenFromTheStartingFolder) {
    struct Case {
        std::vector<std::string> typed;
        std::vector<std::string> meant;
    } cases[] = {
        {{"", "run/BRK", "run/BRK"}, {"", "/home/ann/twk/run/BRK", "/home/ann/twk/run/BRK"}},
        {{"m", "./run/BRK/", "../data", "DoBackgroundCopy"},
         {"m", "/home/ann/twk/run/BRK/", "/home/ann/data", "DoBackgroundCopy"}},
        // The mutex and the fourth parameter are no folders; absolute, network and empty
        // folders stay as typed.
        {{"run", "/opt/BRK", "//server/BRK", "run"}, {"run", "/opt/BRK", "//server/BRK", "run"}},
        {{"", ""}, {"", ""}},
        {{"", "BRK"}, {"", "/home/ann/twk/BRK"}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WithAbsoluteStartFolders(c.typed, "/home/ann/twk"), c.meant) << c.typed.size();

    // The start command as a user types it from the folder above the installation.
    NewSystem system;
    ScopedScriptedPrompt prompt;
    const std::filesystem::path program(system.program), data(system.data);
    // Both folder names are typed relative to one parent, so the rest makes sense only if they
    // share it.
    ASSERT_EQ(program.parent_path(), data.parent_path());
    bool copyPending = false;
    std::string programFolder;
    std::string dataRoot;
    // The conversion has to come first, because the check itself refuses a relative program
    // folder.
    EXPECT_FALSE(CheckProgramEnvironment(
        WithAbsoluteStartFolders({"", program.filename().string(), data.filename().string()},
                                 program.parent_path().string()),
        "/elsewhere", NoEventPump(), *prompt, programFolder, dataRoot, copyPending));
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(programFolder, system.program);
    EXPECT_EQ(dataRoot, system.data);
}

TEST(MainStartupCheck, ProgramFolderDefaultsToTheRunningProgramsAndTheDataRootToIt) {
    bool copyPending = false;
    std::string programFolder;
    std::string dataRoot;
    NewSystem system;
    ScopedScriptedPrompt prompt;
    // A single-folder installation: the program beside the data tree.
    test::WriteAllBytes(system.data + "/twk", "program");
    // With no parameters the running program's folder becomes the program folder, and the data
    // root falls back to the same place.
    EXPECT_FALSE(CheckProgramEnvironment({}, system.data, NoEventPump(), *prompt, programFolder, dataRoot,
                                         copyPending));
    EXPECT_EQ(programFolder, system.data);
    EXPECT_EQ(dataRoot, system.data);
    // Without the data tree beside it the program folder alone is no installation.
    EXPECT_TRUE(CheckProgramEnvironment({""}, system.program, NoEventPump(), *prompt, programFolder, dataRoot,
                                        copyPending));
}

// These folders are refused for the form of their path, and each refusal shows two boxes: the
// reason, then the shutdown message.
TEST(MainStartupCheck, FolderRuleNamesTheLocationAndEndsTheProgram) {
    bool copyPending = false;
    std::string programFolder;
    std::string dataRoot;
    struct Case {
        std::string folder;
        const char *extra; // a paragraph only this kind of folder gets
    } cases[] = {
        {"relative/BRK", nullptr},
        {"/", "The system appears to be running in a root directory rather than in a sub-folder."},
        {"//server/BRK", "Network paths (paths in the form of //server/resource) are NOT supported."},
        {"/.hidden", nullptr},
    };
    for (const Case &c : cases) {
        // A new prompt for each case, so the count of two texts below belongs to this folder
        // alone.
        ScopedScriptedPrompt prompt;
        EXPECT_TRUE(CheckProgramEnvironment({"", c.folder}, "", NoEventPump(), *prompt, programFolder,
                                            dataRoot, copyPending))
            << c.folder;
        const auto texts = prompt->AllTexts();
        // Stops the test here if the count is wrong, since both texts are indexed next.
        ASSERT_EQ(texts.size(), 2u) << c.folder;
        EXPECT_EQ(texts[0].rfind("Tarnwick must be located in a /Folder directory", 0), 0u);
        // The folder is quoted just as it was given, so the user can recognise what was typed.
        EXPECT_NE(texts[0].find("running from the following location: \r\n" + c.folder + "\r\n"),
                  std::string::npos);
        if (c.extra) {
            EXPECT_NE(texts[0].find(c.extra), std::string::npos) << c.folder;
        }
        EXPECT_NE(texts[0].find("Please refer to Section 3-7 of the User's Guide"), std::string::npos);
        EXPECT_EQ(texts[1], ShutDown());
    }
}

// The blocks share one installation, so each repairs the damage of the one before it or its own;
// otherwise a later refusal could have an earlier cause.
TEST(MainStartupCheck, MissingComponentsAreReportedForTheFolderThatLacksThem) {
    bool copyPending = false;
    std::string programFolder;
    std::string dataRoot;
    NewSystem system;
    {
        ScopedScriptedPrompt prompt;
        std::filesystem::remove(system.program + "/twk");
        EXPECT_TRUE(CheckProgramEnvironment({"", system.program, system.data}, "", NoEventPump(), *prompt,
                                            programFolder, dataRoot, copyPending));
        const auto texts = prompt->AllTexts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find("checking the following executable drive and path:\r\n" + system.program),
                  std::string::npos);
        // Put back so that the next block fails for the data folder, with the program folder in
        // order.
        test::WriteAllBytes(system.program + "/twk", "program");
    }
    {
        ScopedScriptedPrompt prompt;
        std::filesystem::remove(system.data + "/Data/Data_0052/Directry");
        EXPECT_TRUE(CheckProgramEnvironment({"", system.program, system.data}, "", NoEventPump(), *prompt,
                                            programFolder, dataRoot, copyPending));
        const auto texts = prompt->AllTexts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find("checking the following data drive and path:\r\n" + system.data),
                  std::string::npos);
        // With separate folders the text also says that the program folder passed, which tells the
        // user which of the two paths to look at.
        EXPECT_NE(texts[0].find("no errors were found when checking this executable drive and path:\r\n" +
                                system.program),
                  std::string::npos);
        EXPECT_NE(texts[0].find("The problem thus involves the data path rathe than the executable one."),
                  std::string::npos);
    }
    {
        ScopedScriptedPrompt prompt;
        // Writes back the file removed above, then replaces the version file, which must end the
        // start as well.
        test::WriteAllBytes(system.data + "/Data/Data_0052/Directry", "");
        test::WriteAllBytes(system.data + "/Ver.Txt", "160\r\nold\r\nold\r\n");
        EXPECT_TRUE(CheckProgramEnvironment({"", system.program, system.data}, "", NoEventPump(), *prompt,
                                            programFolder, dataRoot, copyPending));
    }
}

TEST(MainStartup, ResolutionAndClipboardCaptionsFollowTheScreen) {
    // Both sides must reach 1024 x 768; one pixel short on either is enough for the warning.
    EXPECT_TRUE(ResolutionNeedsWarning(1024, 767));
    EXPECT_TRUE(ResolutionNeedsWarning(1023, 768));
    EXPECT_FALSE(ResolutionNeedsWarning(1024, 768));
    // An adequate screen gives an empty text, in step with ResolutionNeedsWarning.
    EXPECT_EQ(ResolutionWarningText(1024, 768), "");
    EXPECT_EQ(ResolutionWarningText(800, 600).rfind(
                  "Your screen resolution is currently set to 800 x 600.\r\n\r\n", 0),
              0u);

    // Up to a width of 800 the words " to Clipboard" are cut out in whatever letter case, and a
    // shortcut after them stays; from 801 on the caption is unchanged.
    EXPECT_EQ(ClipboardCaptionForScreen("Cut Selected Item(s) to Clipboard", 800), "Cut Selected Item(s)");
    EXPECT_EQ(ClipboardCaptionForScreen("Copy by Piece Mark to Clipboard (F6)", 800),
              "Copy by Piece Mark (F6)");
    EXPECT_EQ(ClipboardCaptionForScreen("Copy Selected Item(s) TO CLIPBOARD", 640), "Copy Selected Item(s)");
    EXPECT_EQ(ClipboardCaptionForScreen("Cut Selected Item(s) to Clipboard", 801),
              "Cut Selected Item(s) to Clipboard");
}

TEST(MainStartup, ListFontPrefersCourierThenTheNamedFixedFaces) {
    // Starts as true so that the call can be seen to clear it.
    bool warn = true;
    EXPECT_EQ(ChooseListFontFace(true, {}, warn), "Courier New");
    EXPECT_FALSE(warn);
    // The function's own preference counts, not the order of the list: Lucida Console stands last
    // and still wins. Next comes Quick Type Mono, and then whatever fixed face there is.
    EXPECT_EQ(ChooseListFontFace(false, {"A Mono", "Quick Type Mono", "Lucida Console"}, warn),
              "Lucida Console");
    EXPECT_FALSE(warn);
    EXPECT_EQ(ChooseListFontFace(false, {"A Mono", "Quick Type Mono"}, warn), "Quick Type Mono");
    EXPECT_EQ(ChooseListFontFace(false, {"A Mono"}, warn), "A Mono");
    EXPECT_FALSE(warn);
    // With no fixed face at all, a fallback is named and the warning raised; the earlier choices
    // leave it off.
    EXPECT_EQ(ChooseListFontFace(false, {}, warn), "MS Sans Serif");
    EXPECT_TRUE(warn);
}

// A disabled function key is refused with a message, while a disabled Ctrl or Shift shortcut is
// passed on without one. Ctrl+Home and Ctrl+End are consumed in either state. Modifiers must match
// exactly, so Ctrl+Shift+C and Alt+F2 pass on.
TEST(MainKeys, KeyTable) {
    TMainKeyState none;
    TMainKeyState all;
    all.ListHasRows = true;
    all.EditEnabled = all.DeleteEnabled = all.PreviousEntryAvailable = all.CopyByPieceMarkEnabled = true;
    all.PasteEnabled = all.CopyEnabled = all.CutEnabled = true;
    // Differs from the state above just by the focus. A list that has the focus gets the arrow and
    // paging keys itself, so they are passed on instead of forwarded.
    TMainKeyState inList = all;
    inList.FocusIsListView = true;

    using A = TMainKeyAction;
    const Qt::KeyboardModifiers no = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                alt = Qt::AltModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const TMainKeyState *state;
        A action;
        // nullptr means that no message is expected; the loop compares it as an empty string.
        const char *refusal;
    } cases[] = {
        {Qt::Key_Down, no, &all, A::ForwardToList, nullptr},
        {Qt::Key_PageUp, no, &all, A::ForwardToList, nullptr},
        {Qt::Key_End, no, &inList, A::PassOn, nullptr},
        {Qt::Key_Down, no, &none, A::PassOn, nullptr},
        {Qt::Key_Down, shift, &all, A::PassOn, nullptr},
        {Qt::Key_F2, no, &all, A::EditSelectedItem, nullptr},
        {Qt::Key_F2, no, &none, A::ShowRefusal, F2RefusalMessage},
        {Qt::Key_F3, no, &all, A::DeleteSelectedItems, nullptr},
        {Qt::Key_F3, no, &none, A::ShowRefusal, F3RefusalMessage},
        {Qt::Key_F5, no, &all, A::RepeatPreviousEntry, nullptr},
        {Qt::Key_F5, no, &none, A::ShowRefusal, F5RefusalMessage},
        {Qt::Key_F6, no, &all, A::CopyByPieceMark, nullptr},
        {Qt::Key_F6, no, &none, A::ShowRefusal, F6RefusalMessage},
        {Qt::Key_F2, shift, &all, A::PassOn, nullptr},
        {Qt::Key_Insert, shift, &all, A::PasteAtInsertionPoint, nullptr},
        {Qt::Key_Insert, shift, &none, A::PassOn, nullptr},
        {Qt::Key_C, ctrl, &all, A::CopySelectedItems, nullptr},
        {Qt::Key_Insert, ctrl, &all, A::CopySelectedItems, nullptr},
        {Qt::Key_C, ctrl, &none, A::PassOn, nullptr},
        {Qt::Key_V, ctrl, &all, A::PasteAtInsertionPoint, nullptr},
        {Qt::Key_X, ctrl, &all, A::CutSelectedItems, nullptr},
        {Qt::Key_X, ctrl, &none, A::PassOn, nullptr},
        {Qt::Key_Home, ctrl, &none, A::Consume, nullptr},
        {Qt::Key_End, ctrl, &all, A::Consume, nullptr},
        {Qt::Key_C, no, &all, A::PassOn, nullptr},
        {Qt::Key_F2, alt, &all, A::PassOn, nullptr},
        {Qt::Key_C, ctrl | shift, &all, A::PassOn, nullptr},
        {Qt::Key_Insert, shift | alt, &all, A::PassOn, nullptr},
    };
    for (const Case &c : cases) {
        const TMainKeyDecision decision = DecideMainFormKey(c.key, c.mods, *c.state);
        // The hex setting stays on for the rest of the message, so the modifiers are printed in
        // hex too.
        EXPECT_EQ(decision.Action, c.action) << "key " << std::hex << c.key << " mods " << c.mods.toInt();
        EXPECT_EQ(decision.Refusal, c.refusal ? c.refusal : "") << "key " << std::hex << c.key;
    }
}

// Differs from the form's table: a disabled copy, cut or paste is consumed here instead of passed
// on, Delete works whatever the modifiers, and Ctrl+Home and Ctrl+End move within the list. They
// are consumed when the state has nothing set, whereas Ctrl+A selects all even then.
TEST(MainKeys, ListKeyTable) {
    const TListKeyState all{true, true, true, true};
    // Relies on the members' default values, which must be false for the refusals below.
    const TListKeyState none;

    using A = TListKeyAction;
    // Qt adds KeypadModifier to keys pressed on the numeric keypad, so it has to be ignored for
    // Ctrl+End there to work. Shift, Alt and Meta do count: with one of them added, a Ctrl
    // shortcut is passed on.
    const Qt::KeyboardModifiers no = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                alt = Qt::AltModifier, meta = Qt::MetaModifier, keypad = Qt::KeypadModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const TListKeyState *state;
        A action;
        const char *refusal;
    } cases[] = {
        {Qt::Key_Delete, no, &all, A::DeleteSelectedItems, nullptr},
        {Qt::Key_Delete, shift | ctrl, &all, A::DeleteSelectedItems, nullptr},
        {Qt::Key_Delete, no, &none, A::ShowRefusal, DeleteKeyRefusalMessage},
        {Qt::Key_A, ctrl, &none, A::SelectAll, nullptr},
        {Qt::Key_Home, ctrl, &all, A::GoToFirstRow, nullptr},
        {Qt::Key_End, ctrl | keypad, &all, A::GoToLastRow, nullptr},
        {Qt::Key_End, ctrl, &none, A::Consume, nullptr},
        {Qt::Key_C, ctrl, &all, A::CopySelectedItems, nullptr},
        {Qt::Key_Insert, ctrl, &all, A::CopySelectedItems, nullptr},
        {Qt::Key_Insert, ctrl, &none, A::Consume, nullptr},
        {Qt::Key_X, ctrl, &all, A::CutSelectedItems, nullptr},
        {Qt::Key_X, ctrl, &none, A::Consume, nullptr},
        {Qt::Key_V, ctrl, &all, A::PasteAtInsertionPoint, nullptr},
        {Qt::Key_V, ctrl, &none, A::Consume, nullptr},
        {Qt::Key_B, ctrl, &all, A::PassOn, nullptr},
        {Qt::Key_A, no, &all, A::PassOn, nullptr},
        {Qt::Key_Home, no, &all, A::PassOn, nullptr},
        {Qt::Key_C, ctrl | shift, &all, A::PassOn, nullptr},
        {Qt::Key_V, ctrl | alt, &all, A::PassOn, nullptr},
        {Qt::Key_A, ctrl | meta, &all, A::PassOn, nullptr},
    };
    for (const Case &c : cases) {
        const TListKeyDecision decision = DecideListKey(c.key, c.mods, *c.state);
        EXPECT_EQ(decision.Action, c.action) << "key " << std::hex << c.key << " mods " << c.mods.toInt();
        EXPECT_EQ(decision.Refusal, c.refusal ? c.refusal : "") << "key " << std::hex << c.key;
    }
}

} // namespace
} // namespace twk
