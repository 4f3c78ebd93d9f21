#pragma once
// The main window's decisions that need no window: the start-up check of the program and
// data folders, the name of the per-user folder, the deferred warnings, the busy flags of
// the list commands and the key table of the window. The window itself is
// TfrmMain in mainwindow/ui/.
#include "core/DisplayStyles.h"
#include "core/Globals.h"
#include "core/ListEditing.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"

#include <Qt>
#include <string>
#include <vector>

namespace twk {

inline constexpr char ApplicationTitle[] = "Tarnwick";
inline constexpr char NoJobOpenCaption[] = "Tarnwick   <no job open>";

// ---- Busy flags ---------------------------------------------------------------------

// One flag per operation of the main window that may be running; each sets its flag on
// entry and clears it on exit (TBusyFlagGuard). While any is set, list commands, closing
// and the status refresh of cut and delete are held back.
struct TMainFormBusyFlags {
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool Insert = false;
    bool Edit = false;
    bool Delete = false;
    bool WriteJob = false;
    bool Any() const { return Cut || Copy || Paste || Insert || Edit || Delete || WriteJob; }
};

// ---- The window's state ---------------------------------------------------------------

// Lines on the program's clipboard (entries 1..ClipboardItemCount of ClipboardItems, in list
// order), and whether they were cut from the list (and not yet pasted back). They survive
// Open Job and Close Current Job. (The clipboard's decisions are in core/ProgramClipboard.h.)
struct TProgramClipboard {
    TMaterialList ClipboardItems;
    int ClipboardItemCount = 0;
    bool ClipboardHoldsCutItems = false;
};

// What the main window keeps from one command to the next; the window owns it and hands
// the parts to the units that read or change them.
struct TMainWindowState {
    TMainFormBusyFlags MainFormBusyFlags;
    TProgramClipboard Clipboard;
    // The last item entered or edited in this run.
    TMaterialItem PreviousEntry;
    bool PreviousEntryAvailable = false;
    // Start-up warnings shown once the window is on screen.
    std::string DeferredResolutionWarning;
    bool DeferredResolutionWarningPending = false;
    std::string DeferredFontWarning;
    bool DeferredFontWarningPending = false;
    // The last text typed into the copy-by-piece-mark box in this run.
    std::string LastPieceMarkTyped;
    // Set while the window hands a key on to the list, so the key is not taken for the
    // window again (where the focus move has not happened yet, that would loop for ever).
    bool ForwardingKeyToList = false;
};

// The per-user folder and the default printer settings files in it are fixed when the
// main window starts: UserSettingsFolder and its neighbours in the user's settings
// (core/UserSettings.h).

// ---- Start-up texts -----------------------------------------------------------------

std::string MutexFailureMessage(const std::string &mutexName);
// Empty when the screen is at least 1024 x 768.
std::string ResolutionWarningText(int width, int height);
bool ResolutionNeedsWarning(int width, int height);
std::string FontWarningText();

// A clipboard button's caption on a screen of that width: " to Clipboard" (any case) is
// dropped on a screen of 800 pixels or less.
std::string ClipboardCaptionForScreen(const std::string &caption, int screenWidth);

// ---- The start-up check -------------------------------------------------------------

// The operating-system check: Linux is supported.
bool OperatingSystemIsSupported();
// "/Folder": an absolute path whose first name begins with a letter or a digit.
bool IsAcceptableInstallationPath(const std::string &folder);
std::string InstallationPathMessage(const std::string &folder);
std::string ProgramComponentsMessage(const std::string &programFolder);
std::string DataComponentsMessage(const std::string &dataRoot, const std::string &programFolder);
inline constexpr char ShutDownMessage[] = "The program will now be shut down.";

// The command line's program folder and data root (the second and third parameters) made
// absolute against currentFolder, the folder the program was started from, as a user types
// them relative to it; the rest, an empty folder and an absolute one stay as given.
std::vector<std::string> WithAbsoluteStartFolders(std::vector<std::string> parameters,
                                                  const std::string &currentFolder);

// Checks the command line's folders (parameters without the program name: mutex, program
// folder, data root, "DoBackgroundCopy") and the installation; sets programFolder and
// dataRoot, and backgroundCopyPending on "DoBackgroundCopy". The program folder defaults to
// defaultProgramFolder (the folder of the running program), the data root to the program
// folder. Every failure is shown, then "The program will now be shut down.", and the
// answer is true: the program must end. Events are let through during the folder test.
bool CheckProgramEnvironment(const std::vector<std::string> &parameters,
                             const std::string &defaultProgramFolder, TEventPump &events, Prompt &prompt,
                             std::string &programFolder, std::string &dataRoot, bool &backgroundCopyPending);

// ---- Keys ---------------------------------------------------------------------------

enum class TMainKeyAction {
    PassOn,              // not the window's key
    Consume,             // consumed, nothing done
    ForwardToList,       // the list takes the focus and gets the key
    EditSelectedItem,    // F2
    DeleteSelectedItems, // F3
    RepeatPreviousEntry, // F5
    CopyByPieceMark,     // F6
    PasteAtInsertionPoint,
    CopySelectedItems,
    CutSelectedItems,
    ShowRefusal, // consumed, with the refusal text
};

struct TMainKeyState {
    bool ListHasRows = false;
    bool FocusIsListView = false;
    bool EditEnabled = false;
    bool DeleteEnabled = false;
    bool PreviousEntryAvailable = false;
    bool CopyByPieceMarkEnabled = false;
    // Until the clipboard commands are wired, F6 is taken and does nothing.
    bool CopyByPieceMarkWired = true;
    bool PasteEnabled = false;
    bool CopyEnabled = false;
    bool CutEnabled = false;
};

struct TMainKeyDecision {
    TMainKeyAction Action = TMainKeyAction::PassOn;
    std::string Refusal; // the error box of ShowRefusal
};

inline constexpr char F2RefusalMessage[] =
    "Sorry...the F2 shortcut for editing an item only applies when a single material list item is selected.  "
    "Select exactly one list item, and try again.";
inline constexpr char F3RefusalMessage[] =
    "Sorry...the F3 shortcut for deleting items only applies when one or more material list items are "
    "selected.  Make a list selection, and try again.";
inline constexpr char F5RefusalMessage[] = "Sorry...no item has been entered or edited in this session.  "
                                           "Thus, the Repeat Previous Entry function is "
                                           "not yet available.";
inline constexpr char F6RefusalMessage[] = "Sorry...the material list does not contain any items.  Thus, the "
                                           "Copy by Piece Mark to Clipboard function "
                                           "is not yet available.";

// What the window does with a key pressed with these modifiers.
TMainKeyDecision DecideMainFormKey(int key, Qt::KeyboardModifiers modifiers, const TMainKeyState &state);

// The list's own keys: Delete (with any modifiers) and Ctrl alone with A, Home, End, C,
// Insert, X and V.
enum class TListKeyAction {
    PassOn,  // not the list's key
    Consume, // consumed, nothing done
    SelectAll,
    GoToFirstRow,
    GoToLastRow,
    DeleteSelectedItems,
    CopySelectedItems,
    CutSelectedItems,
    PasteAtInsertionPoint,
    ShowRefusal, // consumed, with the refusal text
};

struct TListKeyState {
    bool ListHasRows = false;
    bool ItemsSelected = false;
    bool DeleteEnabled = false;
    bool ClipboardHasItems = false;
};

struct TListKeyDecision {
    TListKeyAction Action = TListKeyAction::PassOn;
    std::string Refusal; // the error box of ShowRefusal
};

inline constexpr char DeleteKeyRefusalMessage[] = "Sorry...the Delete key shortcut for deleting items only "
                                                  "applies when one or more material list items are "
                                                  "selected.  Make a list selection, and try again.";

// What the list does with a key pressed with these modifiers (the keypad flag ignored).
TListKeyDecision DecideListKey(int key, Qt::KeyboardModifiers modifiers, const TListKeyState &state);

// ---- Closing ------------------------------------------------------------------------

std::string CutItemsExitQuestion();

} // namespace twk
