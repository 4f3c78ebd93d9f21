#pragma once
// The operating-system services the rest of the system asks for: the system's and the
// user's folders, the user's name, the system version, administrator rights, program
// start and the program registered for a file type. On Linux:
// - the "Windows folder" is the system's root folder "/", its drive the mount point
//   that holds it;
// - the temporary folders are private to the user (mode 0700), never the shared /tmp;
// - the version is the kernel's (OS kind "other platform");
// - administrator means effective user id 0;
// - critical-error boxes do not exist: the error mode is only remembered.
// Window activation lives in platform/ui/WindowActivation.h.
#include "platform/EventPump.h"

#include <cstdint>
#include <string>
#include <vector>

class QObject;

namespace twk {

class Prompt;

// ---- Version ------------------------------------------------------------------------

inline constexpr uint8_t kOsKindWindows9x = 0;
inline constexpr uint8_t kOsKindWindowsNT = 1;
inline constexpr uint8_t kOsKindWindowsNT64 = 2;
inline constexpr uint8_t kOsKindOther = 3;

struct TWindowsVersionInfo {
    uint8_t OsKind = kOsKindOther;
    uint32_t MajorVersion = 0;
    uint32_t MinorVersion = 0;
    uint16_t Build = 0;
    std::string ServicePack; // 128 characters at most
};

// Filled once when the program starts (ReadWindowsVersion).
extern const TWindowsVersionInfo WindowsVersionInfo;

// The kernel's version: "6.1.44-x" gives major 6, minor 1, build 44; the service pack
// is the kernel's build description. OS kind "other platform".
TWindowsVersionInfo QueryWindowsVersion();
// What WindowsVersionInfo is filled with.
TWindowsVersionInfo ReadWindowsVersion();
// A 64-bit system.
bool IsWow64();

// ---- Folders and names --------------------------------------------------------------

enum : int {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PROGRAMS = 0x0002,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_MYMUSIC = 0x000D,
    CSIDL_MYVIDEO = 0x000E,
    CSIDL_DESKTOPDIRECTORY = 0x0010,
    CSIDL_FONTS = 0x0014,
    CSIDL_APPDATA = 0x001A,
    CSIDL_LOCAL_APPDATA = 0x001C,
    CSIDL_INTERNET_CACHE = 0x0020,
    CSIDL_MYPICTURES = 0x0027,
    CSIDL_PROFILE = 0x0028,
    CSIDL_FLAG_CREATE = 0x8000,
};

// "/" (Linux has no Windows directory).
std::string WindowsFolder();
// The user's second private temporary folder (on the per-session runtime folder),
// created when missing; "ERROR" when it cannot be made.
std::string WindowsTempFolder();
// The user's private temporary folder, created when missing; "ERROR" when it cannot be made.
std::string UserTempFolder();
// The special folder of a CSIDL value (CSIDL_FLAG_CREATE may be added), trimmed, without
// a trailing separator; created when asked. Raises TwkError with the design's texts when
// the value names no folder here or the folder is blank.
std::string SpecialFolderPath(int csidl, bool create);
// The user's login name; "ERROR" after an error box when it cannot be found.
std::string WindowsUserName(Prompt &prompt);
// The mount point that holds WindowsFolder ("/"); empty when it cannot be found.
std::string WindowsDriveLetter();
// Linux has no short names: the path itself when it exists, empty otherwise.
std::string ShortPathName(const std::string &path);
// The program registered to open files of this extension ("pdf" or ".pdf"); empty when
// there is none.
std::string AssociatedExecutable(const std::string &extension);

// ---- System state -------------------------------------------------------------------

// Effective user id 0.
bool UserIsAdministrator();

// ---- Programs -----------------------------------------------------------------------

inline constexpr int kNotWaitedExitCode = -99;

// The way LaunchProgram takes by the design's rule: through the shell when the name
// contains ".LNK" (any case), or on the NT platform from major version 6 or when
// elevation is asked for.
bool LaunchUsesShell(const std::string &program, bool elevate, const TWindowsVersionInfo &version);

// Starts a program with an argument list (never a command line, never a shell), or shows
// a document (an existing file that is not a program) with the desktop's program for it.
// The form (a widget; may be null) is hidden meanwhile when hideForm is set and shown
// again afterwards, also on failure. With waitForExit it waits, letting the events through
// every 50 ms, until the program ends or the application shuts down, and answers the exit
// code; otherwise kNotWaitedExitCode. The show command, elevation and the wait until idle
// have no meaning here: a program starts as the desktop shows it, with the user's rights.
// A failure shows an error box naming the program and raises TwkError with the system
// error code.
int LaunchProgram(const std::string &program, const std::vector<std::string> &arguments,
                  const std::string &workingFolder, int showCommand, bool elevate, bool waitUntilIdle,
                  bool waitForExit, QObject *form, bool hideForm, TEventPump &events, Prompt &prompt);
// The two ways; they differ only in how a failure is worded and in that the shell way
// also shows documents.
int LaunchWithShellExecute(const std::string &program, const std::vector<std::string> &arguments,
                           const std::string &workingFolder, int showCommand, bool elevate,
                           bool waitUntilIdle, bool waitForExit, QObject *form, bool hideForm,
                           TEventPump &events, Prompt &prompt);
int LaunchWithCreateProcess(const std::string &program, const std::vector<std::string> &arguments,
                            const std::string &workingFolder, int showCommand, bool waitUntilIdle,
                            bool waitForExit, QObject *form, bool hideForm, TEventPump &events,
                            Prompt &prompt);

// The text of a raised system error: "System Error.  Code: n." and the system's description.
std::string SystemErrorText(int code);

} // namespace twk
