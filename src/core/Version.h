#pragma once
// The installation: its two folders, which release a folder holds, whether a folder is an
// installation of the current release, the program files and their names here, and the
// background copy of the program files of a network installation to a local folder.
//
// On Linux the program files and the data tree may live apart: the program folder holds
// the program files and "Ver.Txt"; the data root holds "Ver.Txt" and the data tree. A
// folder that is both (the usual single-folder installation) holds all of it.
#include "core/Files.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace twk {

inline constexpr int32_t CurrentRelease = 161;
inline constexpr char VersionFileName[] = "Ver.Txt";

// ---- Program files ------------------------------------------------------------------

// The program files the design names and what stands for each here; an empty Linux name
// means the file does not exist on this platform (the 32-bit program, the OpenSSL
// libraries).
struct TProgramFileName {
    const char *DesignName;
    const char *LinuxName;
};
extern const std::vector<TProgramFileName> ProgramFileNames;
// The Linux name of a design name (matched without regard to case); empty when the file
// does not exist here or is unknown.
std::string LinuxProgramFileName(const std::string &designName);
// The main program ("TWK.Exe") and the setup program ("SetupTWK.Exe").
std::string MainProgramFileName();
std::string SetupProgramFileName();

// The files of the shadow folder's sub-folders, by design name: into "TWK32" the 32-bit
// program and its libraries, into "TWK64" the 64-bit ones.
extern const std::vector<std::string> ProgramFiles32;
extern const std::vector<std::string> ProgramFiles64;

// ---- Releases -----------------------------------------------------------------------

// Reads the folder's "Ver.Txt" (found without regard to case): line 1 the release number,
// line 2 the version text, line 3 the release date. A missing folder, or one without the
// file, gives 0 and empty texts. A first line that is not a decimal number raises a
// conversion error; read failures raise from the retrying file layer.
void IdentifyInstalledRelease(const std::string &folder, int32_t &NumericVer, std::string &CompleteVer,
                              std::string &ReleaseDate, TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// The program part of the current release: the main program and a "Ver.Txt" naming 161.
bool FolderHoldsCurrentProgramFiles(const std::string &folder);
// The data part of the current release: the job directories of folders 1 and 52 and a
// "Ver.Txt" naming 161.
bool FolderHoldsCurrentDataTree(const std::string &folder);
// A complete installation of the current release: the main program, "Ver.Txt", the job
// directories of folders 1 and 52, and the version file names 161.
bool FolderHoldsCurrentRelease(const std::string &folder);

// ---- The local copy of the program files --------------------------------------------

// Copies the program files of the source's "TWK32" and "TWK64" sub-folders into the
// target's sub-folders of the same names (created when missing) and gives each copy its
// source's last-write time. A sub-folder none of whose files exist here is not made.
// Failures raise. With a stop flag, the copy ends quietly as soon as it is set (checked
// between files and between attempts).
void CopyProgramFilesFromShadowFolder(const std::string &sourceFolder, const std::string &targetFolder,
                                      const std::atomic<bool> *stop = nullptr);

// The background task's body: the program folder's "Shadow" folder is copied into the
// user's private temporary folder when that is a usable local folder, else into the second
// private temporary folder; when neither is usable nothing is copied. Nothing raises.
void BackgroundCopyProgramFilesFromNetworkToTempLocal(const std::string &programFolder,
                                                      const std::atomic<bool> *stop = nullptr);

// The worker that runs the copy; its owner's end stops a copy still running and waits for it.
struct TBackgroundProgramCopy {
    TBackgroundProgramCopy() = default;
    ~TBackgroundProgramCopy();
    TBackgroundProgramCopy(const TBackgroundProgramCopy &) = delete;
    TBackgroundProgramCopy &operator=(const TBackgroundProgramCopy &) = delete;

    std::mutex lock;
    std::atomic<bool> stop{false};
    TWorkerThread worker; // last: it waits for the copy before the rest goes
};

// Starts the copy on copy's worker and returns at once; a copy already running is left
// alone.
void StartBackgroundProgramCopy(TBackgroundProgramCopy &copy, const std::string &programFolder);
// At exit: asks a running copy to stop and waits for it; it never outlives the program.
void StopBackgroundProgramCopy(TBackgroundProgramCopy &copy);
// True while a copy runs.
bool BackgroundProgramCopyRunning(const TBackgroundProgramCopy &copy);

} // namespace twk
