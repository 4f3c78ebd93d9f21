/*
 * Decides whether start-up may go on and what a key press means, and builds the message texts that
 * go with those decisions. Start-up turns relative folder parameters into absolute ones, then
 * checks the folders in stages: first the form of the path, then the contents, then access to the
 * data tree. The first failure is shown and ends the check. The key functions work from a snapshot
 * of the window's or the list's state and hand back an action with an optional refusal text,
 * leaving the caller to carry it out. No state is kept here between calls; results travel through
 * return values and reference parameters.
 */
#include "mainwindow/Main.h"

#include "core/Drives.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Strings2.h"
#include "core/Version.h"
#include "platform/Prompt.h"

#include <filesystem>

namespace twk {

namespace {

// Compares ASCII ranges directly, so the answer does not depend on the locale and an accented
// letter or any other byte of a UTF-8 sequence is refused.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Starts in lower case because it completes a sentence begun by the caller:
// InstallationPathMessage puts it after "BRK, " in one case and after "Note that " in the other. A
// change to the opening words must read well after both.
const char *const kMountSentences =
    "you need to mount the share that holds the BRK folder on the server.  Note that you do not mount the "
    "server's BRK folder itself but, rather, the folder one level higher that contains the BRK folder.  The "
    "path will then appear to be in the required /mount/BRK format from the workstation's perspective "
    "regardless of where the BRK folder actually resides on the server.";

const char *const kComponentsSentence =
    "One or more of Tarnwick's components cannot be located or is outdated.  The program cannot run in this "
    "state.";

// The condition is placed between "only " and the final full stop, so pass a clause without a
// capital or closing punctuation, such as "after you have read that section".
std::string SupportSentence(const std::string &condition) {
    return "Please call Brennick Industries' Technical Support Department at " +
           std::string(SupportTelephoneNumber) + " only " + condition + ".";
}

// Shows the reason first and the shut-down notice second. It only reports; the caller must still
// return true to end the program.
void FailCheck(const std::string &message, bool errorBox, Prompt &prompt) {
    if (errorBox)
        prompt.ShowError(message);
    else
        prompt.ShowWarning(message);
    prompt.ShowInformation(ShutDownMessage);
}

// The folder test without its report; a failure is tried again with the report shown.
// (No rights are granted here: the data tree is shared through its group, set up by the
// setup program, and start-up never opens a folder to other users.)
bool FolderAccessPasses(const std::string &folder, TEventPump &events, Prompt &prompt) {
    // The null prompt keeps the first attempt silent, so a failure that has gone by the second
    // attempt is never shown to the user.
    if (TestFolderAccess(folder, true, nullptr, events))
        return true;
    // This second result is the one that counts: if it succeeds, start-up continues as if the
    // first attempt had passed.
    return TestFolderAccess(folder, true, &prompt, events);
}

} // namespace

std::string MutexFailureMessage(const std::string &mutexName) {
    return "Could not create mutex named \"" + mutexName + "\".";
}

// Either dimension alone is enough: 1024 x 768 gives no warning, while 1280 x 720 does because of
// its height.
bool ResolutionNeedsWarning(int width, int height) {
    return width <= 1023 || height <= 767;
}

std::string ResolutionWarningText(int width, int height) {
    if (!ResolutionNeedsWarning(width, height))
        return {};
    return "Your screen resolution is currently set to " + std::to_string(width) + " x " +
           std::to_string(height) + "." + DoubleLineBreak +
           "Tarnwick's Material Entry Screen is designed for a resolution of at least 1024 x 768.  It will "
           "work "
           "with lower resolutions, but you'll need to slide scroll bars with the mouse so that you can "
           "access all "
           "parts of the screen." +
           DoubleLineBreak +
           "If possible, please set the resolution to at least 1024 x 768.  This is done via the display "
           "settings "
           "of your desktop.";
}

std::string FontWarningText() {
    return std::string(
               "Tarnwick requires a fixed-pitch font to be able to properly align columns on its display "
               "screens and printed reports.  No such font was found on this system, so MS Sans Serif has "
               "been substituted.  This will result in misaligned columns.") +
           DoubleLineBreak +
           "Please see the Fonts subdirectory within Tarnwick's main directory.  It contains setup files for "
           "common Microsoft \"core\" fonts.  Of particular interest is the Courier New font." +
           DoubleLineBreak +
           "On Linux, installing the Liberation fonts (Debian package fonts-liberation) provides Liberation "
           "Mono, "
           "which stands in for Courier New.";
}

// The search text includes the leading space, so "Copy to Clipboard" becomes "Copy" with no blank
// left at the end. A width of exactly 800 already shortens the caption; 801 does not.
std::string ClipboardCaptionForScreen(const std::string &caption, int screenWidth) {
    if (screenWidth > 800)
        return caption;
    return StringReplaceUntilStable(caption, " to clipboard", "", rfIgnoreCase);
}

bool OperatingSystemIsSupported() {
    return true;
}

bool IsAcceptableInstallationPath(const std::string &folder) {
    // The size test must come first, since it protects the look at folder[1]. "/BRK" passes; "/"
    // is too short, "//server/x" fails on its second slash, and "/.hidden" fails on the dot.
    // Characters after the second are not examined, and the disk is not touched.
    return folder.size() >= 2 && folder[0] == '/' && IsAsciiLetterOrDigit(folder[1]);
}

// Builds the general explanation with the refused folder, adds advice for a network path or for
// the bare root, and closes with the support sentence. Any other refused path, such as a relative
// or empty one, gets only the general parts.
std::string InstallationPathMessage(const std::string &folder) {
    std::string text =
        std::string(
            "Tarnwick must be located in a /Folder directory where \"/\" represents the root of a local or "
            "network file system and \"Folder\" is any directory path below it.  Although \"BRK\" is the "
            "folder name traditionally used, other choices are also valid.") +
        DoubleLineBreak +
        "Your Tarnwick system cannot function since it is running from the following location: " + LineBreak +
        folder;
    // The two special cases exclude each other: "/" is a single character and so cannot start with
    // "//".
    if (folder.starts_with("//"))
        text += DoubleLineBreak +
                std::string("Network paths (paths in the form of //server/resource) are NOT "
                            "supported.  Supposing that Tarnwick is located in a folder named "
                            "BRK, ") +
                kMountSentences;
    else if (folder == "/")
        text += DoubleLineBreak +
                std::string(
                    "The system appears to be running in a root directory rather than in a sub-folder.  "
                    "Root directory operation is not permitted.  If this is a network, you need to mount the "
                    "drive or folder containing Tarnwick on the server.") +
                DoubleLineBreak +
                "Suppose that Tarnwick resides in a folder named BRK (the traditional choice for this "
                "application).  Note that " +
                kMountSentences;
    text += DoubleLineBreak +
            std::string(
                "Please refer to Section 3-7 of the User's Guide for complete details on this issue.  If you "
                "do not have a printed User's Guide, note that electronic versions of the book are available "
                "at the main screen of Tarnwick's Setup program; simply run the setup program, and view the "
                "User's Guide in either a PDF or HTML format.") +
            DoubleLineBreak + SupportSentence("after you have read that section");
    return text;
}

std::string ProgramComponentsMessage(const std::string &programFolder) {
    // The conversion to std::string makes sure one side of the first + is a string object; two
    // plain character pointers cannot be added.
    return kComponentsSentence + std::string(DoubleLineBreak) +
           "This error was detected while checking the following executable drive and path:" + LineBreak +
           programFolder + DoubleLineBreak +
           "You can solve this problem in most cases simply by reinstalling Tarnwick from the most recent CD "
           "you "
           "received from Brennick Industries." +
           DoubleLineBreak +
           "Important: Do NOT uninstall the system before reinstalling, as doing so would cause your "
           "existing jobs "
           "to be lost!  Intead, simply install over the existing system using the latest CD." +
           DoubleLineBreak + SupportSentence("when reinstalling Tarnwick did not solve the problem");
}

// Tells the user that the program folder had no errors, so it may only be used after that folder's
// own check has passed, as CheckProgramEnvironment does.
std::string DataComponentsMessage(const std::string &dataRoot, const std::string &programFolder) {
    return kComponentsSentence + std::string(DoubleLineBreak) +
           "This error was detected while checking the following data drive and path:" + LineBreak +
           dataRoot + DoubleLineBreak +
           "It is important to note that no errors were found when checking this executable "
           "drive and path:" +
           LineBreak + programFolder + DoubleLineBreak +
           "The problem thus involves the data path rathe than the executable one." + DoubleLineBreak +
           SupportSentence("when specifying a correct data path did not solve the problem");
}

std::vector<std::string> WithAbsoluteStartFolders(std::vector<std::string> parameters,
                                                  const std::string &currentFolder) {
    // Index 0 is the mutex name and is skipped; 1 and 2 are the program folder and the data root.
    // The size test lets a shorter list through unchanged.
    for (std::size_t index = 1; index < parameters.size() && index <= 2; ++index) {
        std::string &folder = parameters[index];
        // With a current folder of "/home/u", "../data" becomes "/home/data". The normalising
        // works on the text alone, so symbolic links are not resolved and the folder need not
        // exist.
        if (!folder.empty() && folder.front() != '/')
            folder = (std::filesystem::path(currentFolder) / folder).lexically_normal().string();
    }
    return parameters;
}

// Each stage relies on the one before it, so the order matters. The folder results are written as
// the check proceeds: after a failure dataRoot may be untouched or hold a refused path, and the
// caller should use them only when the answer is false.
bool CheckProgramEnvironment(const std::vector<std::string> &parameters,
                             const std::string &defaultProgramFolder, TEventPump &events, Prompt &prompt,
                             std::string &programFolder, std::string &dataRoot, bool &backgroundCopyPending) {
    if (!OperatingSystemIsSupported()) {
        FailCheck("Unsupported operating system detected.", true, prompt);
        return true;
    }

    // The default applies only when the parameter is absent; an empty parameter counts as given
    // and does not fall back to it.
    const std::string folder =
        WithoutTrailingSeparators(parameters.size() >= 2 ? parameters[1] : defaultProgramFolder);
    if (!IsAcceptableInstallationPath(folder)) {
        FailCheck(InstallationPathMessage(folder), false, prompt);
        return true;
    }
    programFolder = folder;

    dataRoot = parameters.size() >= 3 ? WithoutTrailingSeparators(parameters[2]) : programFolder;
    if (!IsAcceptableInstallationPath(dataRoot)) {
        FailCheck(InstallationPathMessage(dataRoot), false, prompt);
        return true;
    }
    // The match is exact, including case. The flag is only ever set here and never cleared, so the
    // caller must initialise it.
    if (parameters.size() > 3 && parameters[3] == "DoBackgroundCopy")
        backgroundCopyPending = true;

    // Compares the texts of the paths, so two spellings of one directory count as different
    // folders. One shared folder is tested once as a full release; separate folders are tested for
    // program files and for the data tree in turn.
    const bool sameFolder = dataRoot == programFolder;
    const bool programHoldsRelease =
        sameFolder ? FolderHoldsCurrentRelease(programFolder) : FolderHoldsCurrentProgramFiles(programFolder);
    if (!programHoldsRelease) {
        FailCheck(ProgramComponentsMessage(programFolder), false, prompt);
        return true;
    }
    if (!sameFolder && !FolderHoldsCurrentDataTree(dataRoot)) {
        FailCheck(DataComponentsMessage(dataRoot, programFolder), false, prompt);
        return true;
    }

    // The program files need not be writable by the user (they are not, in a shared
    // installation); the data tree must be.
    if (!FolderAccessPasses(dataRoot, events, prompt)) {
        // Only the closing notice is needed, because the second attempt in FolderAccessPasses was
        // given the prompt for its own report.
        prompt.ShowInformation(ShutDownMessage);
        return true;
    }
    return false;
}

// The decision starts as PassOn, so each path that sets nothing leaves the key to others. Meta is
// not examined: Meta with F2 is treated like F2 alone.
TMainKeyDecision DecideMainFormKey(int key, Qt::KeyboardModifiers modifiers, const TMainKeyState &state) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    TMainKeyDecision decision;
    // Once these combinations are out, exactly three cases remain: no modifier, Shift alone and
    // Ctrl alone. The branches below depend on that.
    if (alt || (ctrl && shift))
        return decision;
    const bool plain = !shift && !ctrl;
    // Used for the function keys, where an unavailable command explains itself with a refusal
    // instead of being ignored.
    auto decide = [&](bool enabled, TMainKeyAction action, const char *refusal) {
        if (enabled) {
            decision.Action = action;
        } else {
            decision.Action = TMainKeyAction::ShowRefusal;
            decision.Refusal = refusal;
        }
        return decision;
    };
    if (plain && MovesInTheList(key)) {
        // When the list already has the focus the key is passed on and reaches it normally;
        // forwarding is only for a focus elsewhere. An empty list has nowhere to move, so the key
        // stays with the focused control.
        if (state.ListHasRows && !state.FocusIsListView)
            decision.Action = TMainKeyAction::ForwardToList;
        return decision;
    }
    if (plain) {
        switch (key) {
        case Qt::Key_F2:
            return decide(state.EditEnabled, TMainKeyAction::EditSelectedItem, F2RefusalMessage);
        case Qt::Key_F3:
            return decide(state.DeleteEnabled, TMainKeyAction::DeleteSelectedItems, F3RefusalMessage);
        case Qt::Key_F5:
            return decide(state.PreviousEntryAvailable, TMainKeyAction::RepeatPreviousEntry,
                          F5RefusalMessage);
        case Qt::Key_F6:
            // Tested before the enabled state, so an unwired F6 is swallowed without showing the
            // refusal about an empty list.
            if (!state.CopyByPieceMarkWired) {
                decision.Action = TMainKeyAction::Consume;
                return decision;
            }
            return decide(state.CopyByPieceMarkEnabled, TMainKeyAction::CopyByPieceMark, F6RefusalMessage);
        default:
            return decision;
        }
    }
    if (shift && !ctrl) {
        // Shift+Insert is a second way to paste, equal to Ctrl+V below. When pasting is not
        // possible the key is passed on without a refusal.
        if (key == Qt::Key_Insert && state.PasteEnabled)
            decision.Action = TMainKeyAction::PasteAtInsertionPoint;
        return decision;
    }
    // Ctrl alone.
    switch (key) {
    case Qt::Key_C:
    case Qt::Key_Insert:
        // Unlike the function keys, a disabled copy, paste or cut leaves PassOn in place, so the
        // key can still reach another control.
        if (state.CopyEnabled)
            decision.Action = TMainKeyAction::CopySelectedItems;
        break;
    case Qt::Key_V:
        if (state.PasteEnabled)
            decision.Action = TMainKeyAction::PasteAtInsertionPoint;
        break;
    case Qt::Key_X:
        if (state.CutEnabled)
            decision.Action = TMainKeyAction::CutSelectedItems;
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Taken whatever the state, whereas DecideListKey uses the same keys to go to the first
        // and last row. The outcome therefore depends on which of the two functions is asked.
        decision.Action = TMainKeyAction::Consume;
        break;
    default:
        break;
    }
    return decision;
}

TListKeyDecision DecideListKey(int key, Qt::KeyboardModifiers modifiers, const TListKeyState &state) {
    TListKeyDecision decision;
    // Handled before the modifiers are looked at, which is why Shift+Delete or Ctrl+Delete acts
    // like Delete alone.
    if (key == Qt::Key_Delete) {
        if (state.DeleteEnabled) {
            decision.Action = TListKeyAction::DeleteSelectedItems;
        } else {
            decision.Action = TListKeyAction::ShowRefusal;
            decision.Refusal = DeleteKeyRefusalMessage;
        }
        return decision;
    }
    // Masking drops the keypad flag, so Ctrl+Home on the keypad equals Ctrl+Home. Meta stays in
    // the mask, so Ctrl+Meta+C fails the comparison below and is passed on.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (modifiers != Qt::ControlModifier)
        return decision;
    // An impossible command is consumed, not passed on as in DecideMainFormKey, so Ctrl+C with
    // nothing selected ends at the list.
    auto onlyIf = [&](bool possible, TListKeyAction action) {
        decision.Action = possible ? action : TListKeyAction::Consume;
        return decision;
    };
    switch (key) {
    case Qt::Key_A:
        // Not tied to ListHasRows, so the caller must cope with selecting all in an empty list.
        decision.Action = TListKeyAction::SelectAll;
        return decision;
    case Qt::Key_Home:
        return onlyIf(state.ListHasRows, TListKeyAction::GoToFirstRow);
    case Qt::Key_End:
        return onlyIf(state.ListHasRows, TListKeyAction::GoToLastRow);
    case Qt::Key_C:
    case Qt::Key_Insert:
        return onlyIf(state.ItemsSelected, TListKeyAction::CopySelectedItems);
    case Qt::Key_X:
        return onlyIf(state.ItemsSelected, TListKeyAction::CutSelectedItems);
    case Qt::Key_V:
        return onlyIf(state.ClipboardHasItems, TListKeyAction::PasteAtInsertionPoint);
    default:
        return decision;
    }
}

// Takes no state: the caller decides whether cut items are still waiting and the question needs to
// be asked.
std::string CutItemsExitQuestion() {
    return std::string(
               "The clipboard currently contains one or more items that were cut from the material list.  "
               "These items have not yet been pasted back into the list.  If you exit the program now, these "
               "clipboard items will not be able to retrieved.") +
           DoubleLineBreak + "Are you sure you want to exit?";
}

} // namespace twk
