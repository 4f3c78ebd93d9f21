/*
 * Answers Windows-style questions about the system, its folders and its user from Linux sources,
 * and starts programs and documents. LaunchProgram chooses between two routes, which differ in how
 * they check the program and word their errors. Both hide the form if asked, start the program
 * through Run and turn a failed start into a message followed by an exception. A wait for a
 * program's exit polls and lets events through, so the calling thread must be one on which the
 * given event pump may run.
 */
#include "core/WindowsServices.h"

#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/FileAssociations.h"
#include "platform/Launch.h"
#include "platform/Prompt.h"
#include "platform/SpecialFolders.h"
#include "platform/UserAccount.h"
#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/utsname.h>
#include <thread>

namespace twk {

// Filled once during static initialization, before main. Static objects in other source files
// cannot count on it being ready, since the order between files is not fixed.
const TWindowsVersionInfo WindowsVersionInfo = ReadWindowsVersion();

namespace {

// Reads a decimal number at s[pos], moving pos past it.
uint32_t ReadNumber(const std::string &s, size_t &pos) {
    uint32_t v = 0;
    // Stopping once v reaches 100000000 keeps the result at or below 999999999, so it cannot
    // overflow 32 bits. With no digit at pos the result is 0 and pos stays put. The cast is needed
    // because isdigit is undefined for negative char values.
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && v < 100000000u)
        v = v * 10 + static_cast<uint32_t>(s[pos++] - '0');
    return v;
}

// Expects the bare folder number; the caller masks off the flag bits first. No value means that
// there is no counterpart here, which SpecialFolderPath turns into an error.
std::optional<SpecialFolder> FolderOfCsidl(int csidl) {
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return SpecialFolder::Desktop;
    case CSIDL_PROGRAMS:
        return SpecialFolder::Applications;
    case CSIDL_PERSONAL:
        return SpecialFolder::Documents;
    case CSIDL_MYMUSIC:
        return SpecialFolder::Music;
    case CSIDL_MYVIDEO:
        return SpecialFolder::Videos;
    case CSIDL_FONTS:
        return SpecialFolder::Fonts;
    case CSIDL_APPDATA:
        return SpecialFolder::AppData;
    case CSIDL_LOCAL_APPDATA:
        return SpecialFolder::LocalAppData;
    case CSIDL_INTERNET_CACHE:
        return SpecialFolder::Cache;
    case CSIDL_MYPICTURES:
        return SpecialFolder::Pictures;
    case CSIDL_PROFILE:
        return SpecialFolder::Home;
    default:
        return std::nullopt;
    }
}

std::string CsidlText(int csidl) {
    char hex[16];
    // Cut to 16 bits so that the text has four hex digits: 5 gives "5 (hex 0005)".
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(csidl) & 0xFFFFu);
    return std::to_string(csidl) + " (hex " + hex + ")";
}

// Hides the form for the life of the guard when asked, and shows it again on every path.
class HiddenForm {
public:
    // A null form or a false hide makes the guard do nothing. The direct connection runs the slot
    // at once in the calling thread, so this must be the form's own thread. The form must outlive
    // the guard, even while events are let through during a wait.
    HiddenForm(QObject *form, bool hide) : form_(hide ? form : nullptr) {
        if (form_)
            QMetaObject::invokeMethod(form_, "hide", Qt::DirectConnection);
    }
    ~HiddenForm() {
        if (form_)
            QMetaObject::invokeMethod(form_, "show", Qt::DirectConnection);
    }
    HiddenForm(const HiddenForm &) = delete;
    HiddenForm &operator=(const HiddenForm &) = delete;

private:
    QObject *form_;
};

[[noreturn]] void ReportLaunchFailure(const char *firstSentence, const std::string &program, int code,
                                      Prompt &prompt) {
    // Shown before the throw, while the caller's HiddenForm still exists, so a hidden form returns
    // only after ShowError has returned.
    prompt.ShowError(std::string(firstSentence) + std::to_string(code) + "." + DoubleLineBreak +
                     "This occurred when trying to invoke the following application: " + program + ".");
    throw TwkError(SystemErrorText(code), ErrorKind::General, code);
}

// Starts the program; answers its exit code when waited for, else kNotWaitedExitCode.
// Answers the errno of a failed start through error.
int Run(const std::string &program, const std::vector<std::string> &arguments,
        const std::string &workingFolder, bool waitForExit, int &error, TEventPump &events) {
    error = 0;
    // A detached program is not followed: only a failure to start it is reported, and its exit
    // code is never known.
    if (!waitForExit) {
        error = StartDetachedProgram(program, arguments, workingFolder);
        return kNotWaitedExitCode;
    }
    ChildProcess child = ChildProcess::Start(program, arguments, workingFolder);
    if (!child.Started()) {
        error = child.error();
        return kNotWaitedExitCode;
    }
    for (;;) {
        // Tests whether there is an answer, not its value, so exit code 0 ends the wait as well.
        if (auto code = child.PollExit())
            return *code;
        // Without this test the wait would hold up the program's own end until the child exits.
        // Error stays 0, so the caller does not treat it as a failed launch.
        if (QCoreApplication::closingDown())
            return kNotWaitedExitCode; // the child is collected in the background
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Keeps the windows alive during the wait; each round sleeps 50 ms first, so an exit is
        // noticed with about that delay.
        events.LetEventsThrough();
    }
}

} // namespace

// ---- Version ------------------------------------------------------------------------

TWindowsVersionInfo QueryWindowsVersion() {
    TWindowsVersionInfo info;
    // Set before uname is asked, so it holds even when that fails. This kind is neither of the two
    // NT kinds LaunchUsesShell looks for.
    info.OsKind = kOsKindOther;
    struct utsname names {};
    if (::uname(&names) != 0)
        return info;
    std::string release = names.release;
    size_t pos = 0;
    // Reads up to three numbers separated by dots and ignores the rest: "6.8.0-45-generic" gives
    // 6, 8 and 0. A part that is missing keeps its default.
    info.MajorVersion = ReadNumber(release, pos);
    if (pos < release.size() && release[pos] == '.') {
        ++pos;
        info.MinorVersion = ReadNumber(release, pos);
    }
    if (pos < release.size() && release[pos] == '.') {
        ++pos;
        // Build has 16 bits, so larger numbers wrap: 65537 would be stored as 1.
        info.Build = static_cast<uint16_t>(ReadNumber(release, pos) & 0xFFFFu);
    }
    info.ServicePack = std::string(names.version).substr(0, 128);
    return info;
}

TWindowsVersionInfo ReadWindowsVersion() {
    return QueryWindowsVersion();
}

bool IsWow64() {
    struct utsname names {};
    if (::uname(&names) != 0)
        return false;
    std::string machine = names.machine;
    // Judges by the machine name the kernel reports, not by how this program was built. "x86_64"
    // and "aarch64" contain "64"; "s390x" is a 64-bit machine whose name does not, so it is
    // compared separately.
    return machine.find("64") != std::string::npos || machine == "s390x";
}

// ---- Folders and names --------------------------------------------------------------

std::string WindowsFolder() {
    return "/";
}

std::string WindowsTempFolder() {
    auto folder = PrivateRuntimeTempFolder();
    // Failure is reported as the text "ERROR", not by an exception; callers must compare before
    // using the result as a path.
    return folder ? folder->string() : "ERROR";
}

std::string UserTempFolder() {
    auto folder = PrivateTempFolder();
    return folder ? folder->string() : "ERROR";
}

std::string SpecialFolderPath(int csidl, bool create) {
    // Creation can be asked for in two ways, by the parameter or by the flag within csidl; either
    // is enough.
    bool makeIt = create || (csidl & CSIDL_FLAG_CREATE) != 0;
    auto which = FolderOfCsidl(csidl & 0xFF);
    // The low byte selects the folder and the create flag is the one extra bit accepted. Any other
    // bit raises the same error as an unknown folder rather than being ignored.
    if (!which || (csidl & ~(0xFF | CSIDL_FLAG_CREATE)) != 0)
        throw TwkError("The ShGetFolderPath function could not determine the special Windows folder "
                       "corresponding to CSIDL constant " +
                       CsidlText(csidl) + ".");
    std::string path = TrimBlanks(SpecialFolderLocation(*which, makeIt).string());
    // Removes a closing slash so that callers can append names, but leaves the root "/" whole.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        throw TwkError("The ShGetFolderPath function succeeded for the special Windows folder corresponding "
                       "to CSIDL constant " +
                       CsidlText(csidl) + " , but it returned a blank string as the result.");
    return path;
}

std::string WindowsUserName(Prompt &prompt) {
    auto name = CurrentUserName();
    // No name and an empty name are told apart only by the message shown; the caller gets "ERROR"
    // for both.
    if (!name) {
        prompt.ShowError(
            "WindowsUserName was unable to fetch a valid result due to trouble in determining the "
            "CSIDL_PROFILE folder.");
        return "ERROR";
    }
    if (name->empty()) {
        prompt.ShowError("WindowsUserName was unable to fetch a valid result.");
        return "ERROR";
    }
    return *name;
}

std::string WindowsDriveLetter() {
    // The result is a mount point, not a letter, and is empty when no mount is found.
    auto mount = MountHolding(WindowsFolder());
    return mount ? mount->mountPoint.string() : std::string();
}

std::string ShortPathName(const std::string &path) {
    std::error_code ec;
    // The path comes back unchanged if it exists and empty if not. The link itself is examined,
    // not what it points to, so a dangling symbolic link counts as existing.
    if (path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return {};
    return path;
}

std::string AssociatedExecutable(const std::string &extension) {
    return AssociatedProgram(extension, DesktopSearchFolders::Standard()).string();
}

// ---- System state -------------------------------------------------------------------

bool UserIsAdministrator() {
    return EffectiveUserIsAdministrator();
}

// ---- Programs -----------------------------------------------------------------------

std::string SystemErrorText(int code) {
    // Expects an errno value, which strerror puts into words: 2 gives the code and, on the next
    // line, the text for a missing file.
    return "System Error.  Code: " + std::to_string(code) + "." + LineBreak + std::strerror(code);
}

bool LaunchUsesShell(const std::string &program, bool elevate, const TWindowsVersionInfo &version) {
    const std::string upper = AsciiUpperCase(program);
    // Matches ".LNK" anywhere in the path, in either case, so "/opt/tool.lnk.old" matches too.
    if (upper.find(".LNK") != std::string::npos)
        return true;
    bool nt = version.OsKind == kOsKindWindowsNT || version.OsKind == kOsKindWindowsNT64;
    // Elevation matters only for NT versions below 6, as later ones take the shell route
    // regardless. For kinds other than NT, the name alone decides.
    return nt && (version.MajorVersion >= 6 || elevate);
}

int LaunchProgram(const std::string &program, const std::vector<std::string> &arguments,
                  const std::string &workingFolder, int showCommand, bool elevate, bool waitUntilIdle,
                  bool waitForExit, QObject *form, bool hideForm, TEventPump &events, Prompt &prompt) {
    std::error_code ec;
    // An existing file that may not be executed is taken for a document. A missing file is not, so
    // unless its path holds ".LNK" or the version calls for the shell, it goes to the second route
    // and fails there with ENOENT.
    bool document = std::filesystem::is_regular_file(program, ec) && !IsExecutableFile(program);
    if (document || LaunchUsesShell(program, elevate, WindowsVersionInfo))
        return LaunchWithShellExecute(program, arguments, workingFolder, showCommand, elevate, waitUntilIdle,
                                      waitForExit, form, hideForm, events, prompt);
    return LaunchWithCreateProcess(program, arguments, workingFolder, showCommand, waitUntilIdle, waitForExit,
                                   form, hideForm, events, prompt);
}

int LaunchWithShellExecute(const std::string &program, const std::vector<std::string> &arguments,
                           const std::string &workingFolder, int /*showCommand*/, bool /*elevate*/,
                           bool /*waitUntilIdle*/, bool waitForExit, QObject *form, bool hideForm,
                           TEventPump &events, Prompt &prompt) {
    // Created first, so the form returns on every way out, including a throw. When the exit is
    // waited for, the form stays hidden until then; otherwise only while the program is started.
    HiddenForm hidden(form, hideForm);
    std::error_code ec;
    // Tested again because this function can be called without going through LaunchProgram.
    // Documents return at once even when waitForExit is set.
    if (std::filesystem::is_regular_file(program, ec) && !IsExecutableFile(program)) {
        // A document: the desktop's program for its type shows it; nothing to wait for.
        if (!OpenDocument(program))
            ReportLaunchFailure("ShellExecute encountered the following error: ", program, EOPNOTSUPP,
                                prompt);
        return kNotWaitedExitCode;
    }
    int error = 0;
    int code = Run(program, arguments, workingFolder, waitForExit, error, events);
    // Error concerns the start alone. A program that ran and ended with a non-zero code is no
    // launch failure; its code is returned.
    if (error != 0)
        ReportLaunchFailure("ShellExecute encountered the following error: ", program, error, prompt);
    return code;
}

int LaunchWithCreateProcess(const std::string &program, const std::vector<std::string> &arguments,
                            const std::string &workingFolder, int /*showCommand*/, bool /*waitUntilIdle*/,
                            bool waitForExit, QObject *form, bool hideForm, TEventPump &events,
                            Prompt &prompt) {
    HiddenForm hidden(form, hideForm);
    int error = 0;
    int code = kNotWaitedExitCode;
    // Only the given path is checked, with no search through PATH: a bare name such as "tool" is
    // looked for in the current directory. If it is not there, ENOENT is reported without trying
    // to start anything.
    std::string shortName = ShortPathName(program);
    if (shortName.empty())
        error = ENOENT;
    else
        code = Run(shortName, arguments, workingFolder, waitForExit, error, events);
    if (error != 0)
        ReportLaunchFailure("Create Process encountered the following error: ", program, error, prompt);
    return code;
}

} // namespace twk
