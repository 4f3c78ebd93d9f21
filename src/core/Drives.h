#pragma once
// Places on disk: whether a path lies on a network file system, whether the user can
// really create, delete and open files in a folder (found by trying it), a volume's serial
// number, and whether a path is a local folder usable for work files. A "drive" is the
// mount point that holds a path; network drives are mounts of network file-system types.
#include "platform/EventPump.h"

#include <array>
#include <string>

namespace twk {

class Prompt;

// The eight steps of the folder test, in report order.
enum TFolderTestStep {
    ftCreateSubfolder,
    ftDeleteSubfolder,
    ftCreateFileInSubfolder,
    ftDeleteFileInSubfolder,
    ftOpenExistingFileInSubfolder,
    ftCreateFileAtTopLevel,
    ftDeleteFileAtTopLevel,
    ftOpenExistingFileAtTopLevel,
    ftStepCount
};

// 0 not run, 1 success, 2 failure.
inline constexpr int kFolderTestNotRun = 0;
inline constexpr int kFolderTestSuccess = 1;
inline constexpr int kFolderTestFailure = 2;

using TFolderTestStates = std::array<int, ftStepCount>;

// True for a path on a mount of a network file-system type (nfs, cifs, sshfs ...); false
// for a relative path or one whose mount cannot be found.
bool IsNetworkDrive(const std::string &path);

// Tries each step in the folder (a new subfolder with a file in it, and with
// testTopLevel a file in the folder itself); true when no step failed. A failure is shown
// through report (nothing is shown when it is null) with a summary of the steps. Events are
// let through between the steps. Nothing raises.
bool TestFolderAccess(const std::string &folder, bool testTopLevel, Prompt *report, TEventPump &events);
// The same, handing back each step's state.
bool TestFolderAccess(const std::string &folder, bool testTopLevel, Prompt *report, TFolderTestStates &states,
                      TEventPump &events);
// The text of the failure report.
std::string FolderAccessReportText(const std::string &folder, const TFolderTestStates &states);

// The serial number of the volume that holds the path: 8 upper-case hexadecimal digits, or
// an unsigned decimal number; "00000000" or "0" when the volume cannot be read.
std::string VolumeSerialNumber(const std::string &drive, bool asHexadecimal);

// An absolute path on a local (not network) file system whose folder passes the folder
// test, top level included (events are let through between its steps).
bool IsUsableLocalPath(const std::string &path, TEventPump &events);

} // namespace twk
