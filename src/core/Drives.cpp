/*
 * Finds out what a folder allows by really creating, opening and deleting things in it, and
 * answers questions about the volume behind a path. The folder test makes a uniquely named
 * subfolder, runs the file steps inside it, removes it, and on request repeats the file steps in
 * the folder itself. Each step writes its result into a shared array of states, from which both
 * the verdict and the failure report are made. A step that was never reached stays "not run" and
 * does not count as a failure.
 */
#include "core/Drives.h"

#include "core/Files.h"
#include "core/Globals.h"
#include "core/Strings2.h"
#include "core/WindowsServices.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"
#include "platform/Volumes.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace twk {
namespace {

namespace fs = std::filesystem;

// Indexed by TFolderTestStep, so the lines must keep the order of that enum.
const char *const kStepLines[ftStepCount] = {
    "     Create new subfolder: ",
    "     Delete subfolder: ",
    "     Create new file within subfolder: ",
    "     Delete file within subfolder: ",
    "     Open existing file within subfolder for Read/Write access: ",
    "     Create new file at top level of path: ",
    "     Delete file at top level of path: ",
    "     Open existing file at top level of path for Read/Write access: ",
};

// The pause between the test's own attempts: 300 ms in the program, scaled with the
// process-wide retry setting (so tests, which set it to 0, never wait).
void FolderTestPause() {
    // Integer arithmetic: a short pause of 1000 ms gives 300 ms here, and anything below 4 ms
    // gives 0, which skips the sleep.
    const int ms = GetRetryPauses().shortPauseMs * 3 / 10;
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Program files are never opened for writing by the test: their extensions on Windows,
// and files that anybody may execute here.
bool IsProgramFile(const fs::directory_entry &entry) {
    // Upper-casing first lets "setup.exe" and "SETUP.EXE" match alike.
    const std::string extension = AsciiUpperCase(entry.path().extension().string());
    if (extension == ".DLL" || extension == ".EXE" || extension == ".PIF")
        return true;
    std::error_code ec;
    const fs::perms perms = entry.status(ec).permissions();
    // When the permissions cannot be read the file counts as no program file, so the test still
    // tries to open it.
    return !ec && (perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) !=
                      fs::perms::none;
}

// Creates a test file in the folder, closes it and deletes it.
void CreateAndDeleteTestFile(const std::string &folder, int &createState, int &deleteState) {
    const std::string name = UniqueTimeStampFileName(folder, ".Tmp");
    TRecordFile file(name);
    try {
        file.Rewrite(128);
    } catch (...) {
        // Only the creation is marked as failed; deleteState keeps the value it came with, since
        // there is no file to delete.
        createState = kFolderTestFailure;
        return;
    }
    createState = kFolderTestSuccess;
    bool closed = false;
    // A close that fails can leave the file open, which is what makes another attempt possible.
    // Three attempts have two pauses between them, none after the last.
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        try {
            file.Close();
            closed = true;
        } catch (...) {
            if (attempt < 2)
                FolderTestPause();
        }
    }
    if (!closed) {
        file.Abandon();
        return;
    }
    deleteState = kFolderTestFailure;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code ec;
        fs::remove(name, ec);
        // Judged by whether the entry is still there, not by what remove answered, so a file that
        // has vanished some other way counts as deleted.
        if (!AnyEntryExists(name)) {
            deleteState = kFolderTestSuccess;
            break;
        }
        if (attempt < 2)
            FolderTestPause();
    }
}

// Opens an existing file of the folder for reading and writing; the first that opens ends
// the search.
void OpenAnExistingFile(const std::string &folder, int &state) {
    std::error_code ec;
    // An empty folder name stands for the current directory. A folder that cannot be listed sets
    // ec, and the loop then never starts.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry &entry = *it;
        std::error_code typeError;
        // Entries whose type cannot be read, and names starting with a dot, are passed over
        // without touching the state.
        if (!entry.is_regular_file(typeError) || entry.path().filename().string().starts_with(".") ||
            IsProgramFile(entry))
            continue;
        TRecordFile file(entry.path().string());
        try {
            file.Reset(128, kDefaultOpenMode);
        } catch (...) {
            // Provisional: a later file that opens turns this into success. With three candidates
            // of which only the third opens, the step succeeds; with no candidates at all it stays
            // "not run".
            state = kFolderTestFailure;
            continue;
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                file.Close();
                break;
            } catch (...) {
                if (attempt < 2)
                    FolderTestPause();
            }
        }
        // Releases the descriptor should all three closes have failed; trouble with closing does
        // not count against the open step.
        file.Abandon();
        state = kFolderTestSuccess;
        return;
    }
}

void TestFilesIn(const std::string &folder, int &createState, int &deleteState, int &openState,
                 TEventPump &events) {
    CreateAndDeleteTestFile(folder, createState, deleteState);
    events.LetEventsThrough();
    // Opening is tried only where a file could be created, so after a failed creation the report
    // does not list an open step.
    if (createState == kFolderTestSuccess)
        OpenAnExistingFile(folder, openState);
}

} // namespace

bool IsNetworkDrive(const std::string &path) {
    if (path.empty() || path.front() != '/')
        return false;
    const auto mount = MountHolding(fs::path(path));
    return mount && mount->network;
}

std::string FolderAccessReportText(const std::string &folder, const TFolderTestStates &states) {
    std::string text = std::string("A test-write to the following folder failed:") + LineBreak + folder +
                       DoubleLineBreak +
                       "Hardware failure is a remote possibility, but the problem is most " +
                       "likely that you do not full access rights to that location." + DoubleLineBreak +
                       "Here is a summary of the test results:" + LineBreak;
    for (int step = 0; step < ftStepCount; ++step) {
        // Steps that were not reached are left out, so the summary lists only what was actually
        // tried.
        if (states[step] == kFolderTestNotRun)
            continue;
        text += kStepLines[step];
        text += states[step] == kFolderTestSuccess ? "Success." : "Failure.";
        text += LineBreak;
    }
    text += std::string(LineBreak) + "Tarnwick's built-in User's Guide is available in " +
            "the program's Help Menu once the system is installed or at its Setup screen before " +
            "installation.  Full coverage of network permissions issues is presented " +
            "in Section 3-7 of that book.  Please refer to Section 3-7, " +
            "and contact your network administrator for assistance.  If, and only if, " +
            "your administrator is unable to resolve the problem, contact Brennick " +
            "Industries' Technical Support Department at " + SupportTelephoneNumber + ".";
    return text;
}

bool TestFolderAccess(const std::string &folder, bool testTopLevel, Prompt *report, TFolderTestStates &states,
                      TEventPump &events) {
    std::string path = folder;
    // Takes off one trailing separator, so "/work/" becomes "/work"; the length check keeps the
    // root "/" from becoming empty.
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    // Must come before any step: the other overload passes an array that has not been initialised,
    // and a caller may reuse one from an earlier test.
    states.fill(kFolderTestNotRun);

    const std::string subfolder = UniqueTimeStampFolderName(path);
    std::error_code ec;
    // create_directory answers false without an error when the folder already exists, and that
    // counts as a failure too.
    states[ftCreateSubfolder] =
        fs::create_directory(subfolder, ec) && !ec ? kFolderTestSuccess : kFolderTestFailure;
    if (states[ftCreateSubfolder] == kFolderTestSuccess) {
        TestFilesIn(subfolder, states[ftCreateFileInSubfolder], states[ftDeleteFileInSubfolder],
                    states[ftOpenExistingFileInSubfolder], events);
        states[ftDeleteSubfolder] = kFolderTestFailure;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::error_code removeError;
            // Removes only an empty directory, so a test file left behind inside makes this step
            // fail as well.
            if (fs::remove(subfolder, removeError) && !removeError) {
                states[ftDeleteSubfolder] = kFolderTestSuccess;
                break;
            }
            if (attempt < 2)
                FolderTestPause();
        }
    }
    // Runs even when the subfolder could not be made, so the report can show both places.
    if (testTopLevel) {
        events.LetEventsThrough();
        TestFilesIn(path, states[ftCreateFileAtTopLevel], states[ftDeleteFileAtTopLevel],
                    states[ftOpenExistingFileAtTopLevel], events);
    }
    const bool passed =
        std::none_of(states.begin(), states.end(), [](int s) { return s == kFolderTestFailure; });
    if (!passed && report) {
        report->Beep();
        report->ShowError(FolderAccessReportText(path, states));
    }
    return passed;
}

bool TestFolderAccess(const std::string &folder, bool testTopLevel, Prompt *report, TEventPump &events) {
    TFolderTestStates states;
    return TestFolderAccess(folder, testTopLevel, report, states, events);
}

std::string VolumeSerialNumber(const std::string &drive, bool asHexadecimal) {
    // Linux shows no critical-error box for an empty drive: nothing to suppress.
    const auto serial = VolumeSerialNumberOf(fs::path(drive.empty() ? std::string("/") : drive));
    const uint32_t value = serial.value_or(0);
    return asHexadecimal ? FormatVolumeSerialHex(value) : std::to_string(value);
}

bool IsUsableLocalPath(const std::string &path, TEventPump &events) {
    if (path.empty() || path.front() != '/')
        return false;
    // Comes before the folder test so that no test files are ever written to a network mount.
    if (IsNetworkDrive(path))
        return false;
    return TestFolderAccess(path, true, nullptr, events);
}

} // namespace twk
