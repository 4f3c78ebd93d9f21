/*
 * Tells which release of the program a folder holds and keeps a local copy of the program files
 * for a network installation. The folder checks find names without regard to case and then read
 * the version file, comparing its number with CurrentRelease. The copy runs on a worker thread: it
 * picks a usable local folder, translates the design's file names through ProgramFileNames, copies
 * each file and then sets the dates. The owner and the worker share one atomic stop flag, which
 * the copy looks at between files, between attempts and during pauses. Starting and stopping take
 * the same lock, so they cannot overlap.
 */
#include "core/Version.h"

#include "core/Drives.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Strings2.h"
#include "core/WindowsServices.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/RetrySettings.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace twk {

// Searched from the top, and the first match wins. Two design names may share a Linux name:
// "TWK.Exe" and "TWK64.Exe" both give "twk".
const std::vector<TProgramFileName> ProgramFileNames = {
    {"TWK.Exe", "twk"}, {"SetupTWK.Exe", "setuptwk"}, {"TWK64.Exe", "twk"},
    {"TWK32.Exe", ""},  {"libeay32.Dll", ""},         {"ssleay32.Dll", ""},
    {"Remove.Exe", "Remove"}, // the uninstaller: program files and shortcuts, never data
};

// Each name needs an entry in ProgramFileNames with a Linux name to be copied. As the table
// stands, this list yields nothing and the 64-bit list yields just "twk".
const std::vector<std::string> ProgramFiles32 = {"TWK32.Exe", "libeay32.Dll", "ssleay32.Dll"};
const std::vector<std::string> ProgramFiles64 = {"TWK64.Exe", "libeay32.Dll", "ssleay32.Dll"};

namespace {

namespace fs = std::filesystem;

// A relative path of several names, each found without regard to case.
std::string FindPathNoCase(const std::string &folder, const std::vector<std::string> &names) {
    std::string path = folder;
    // Each path found becomes the folder searched for the next name, so one missing level ends the
    // search with an empty result.
    for (const std::string &name : names) {
        path = FindFileNameIgnoringCase(path, name);
        if (path.empty())
            return {};
    }
    return path;
}

bool HoldsJobDirectory(const std::string &folder, int folderNumber) {
    // The names below the root as the folder-list unit spells them, each found without
    // regard to case (trees made on Windows spell them as they please).
    const fs::path root = "/root";
    // The root is a placeholder that is cut off again by text alone: "/root/A/B" becomes "A/B",
    // which gives the names "A" and "B" to look for below the real folder.
    const fs::path spelled =
        fs::path(JobDirectoryFileName(root.string(), folderNumber)).lexically_relative(root);
    std::vector<std::string> names;
    for (const fs::path &part : spelled)
        names.push_back(part.string());
    const std::string path = FindPathNoCase(folder, names);
    std::error_code ec;
    // The error_code form answers false for an unreadable path instead of throwing.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool HoldsMainProgram(const std::string &folder) {
    const std::string path = FindFileNameIgnoringCase(folder, MainProgramFileName());
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// A missing folder or version file leaves release at 0, which differs from CurrentRelease and so
// gives false. Exceptions other than TwkError pass through to the caller.
bool NamesCurrentRelease(const std::string &folder) {
    int32_t release = 0;
    std::string version, date;
    try {
        IdentifyInstalledRelease(folder, release, version, date);
    } catch (const TwkError &) {
        return false; // a damaged version file is no installation of the current release
    }
    return release == CurrentRelease;
}

// A null flag means that the caller cannot stop the work, so the answer is false.
bool StopRequested(const std::atomic<bool> *stop) {
    return stop && stop->load();
}

// A pause that ends early when a stop is asked for.
void PauseUnlessStopped(int milliseconds, const std::atomic<bool> *stop) {
    // The steady clock keeps the pause's length independent of changes to the system time.
    // Sleeping in slices of 20 ms means a stop is noticed after about one slice, not after the
    // whole pause.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!StopRequested(stop) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Program files must run from the copy, and nobody else may change them.
void GiveProgramPermissions(const std::string &source, const std::string &target) {
    std::error_code ec;
    const fs::perms perms = fs::status(source, ec).permissions();
    if (ec)
        return;
    // Takes the source's mode without write access for group and others: 0775 becomes 0755. A
    // failure here is ignored, and the copy keeps the mode it had.
    fs::permissions(target, perms & ~(fs::perms::group_write | fs::perms::others_write), ec);
}

// One file, retried as the design's copy is (18 attempts, the long pause between). With a
// stop flag the copy goes to a temporary name and is renamed over the target, so a copy
// the program runs from is replaced rather than written into, and nothing half-written is
// ever left under the target's name.
void CopyOneProgramFile(const std::string &source, const std::string &target, const std::atomic<bool> *stop) {
    // Without a flag the copy is written straight to the target, and the attempts counted below do
    // not apply.
    if (!stop) {
        CopyFileWithMessage(source, target);
        GiveProgramPermissions(source, target);
        return;
    }
    // The temporary file lies beside the target, so the rename stays within one file system, where
    // it replaces the target in a single step.
    const std::string temporary = target + ".part";
    for (int attempt = 1;; ++attempt) {
        if (StopRequested(stop))
            return;
        try {
            CopyFileByStreams(source, temporary);
            // Set before the rename, so the new file already has its mode when it appears under
            // the target's name.
            GiveProgramPermissions(source, temporary);
            std::error_code ec;
            fs::rename(temporary, target, ec);
            if (ec)
                RaiseInOutError("The file " + temporary + " could not be renamed to " + target + ".",
                                ec.value());
            return;
        } catch (const TwkError &) {
            std::error_code ec;
            fs::remove(temporary, ec);
            // Attempts 1 to 17 are each followed by a pause; the 18th failure raises instead, with
            // a message naming both files in place of the last error's own text.
            if (attempt >= 18)
                throw TwkError("An error occurred while attempting to copy " + source + " to " + target + ".",
                               ErrorKind::InOut);
            PauseUnlessStopped(GetRetryPauses().longPauseMs, stop);
        }
    }
}

// Keeps the order of the design names, leaving out those with no Linux name and those whose Linux
// name is already listed, so no file is copied twice.
std::vector<std::string> LinuxNames(const std::vector<std::string> &designNames) {
    std::vector<std::string> names;
    for (const std::string &design : designNames) {
        const std::string name = LinuxProgramFileName(design);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

} // namespace

// An unknown name and a name with an empty entry give the same empty result, so a caller cannot
// tell them apart.
std::string LinuxProgramFileName(const std::string &designName) {
    for (const TProgramFileName &entry : ProgramFileNames)
        if (FileNameMatchesMask(designName, entry.DesignName))
            return entry.LinuxName;
    return {};
}

std::string MainProgramFileName() {
    return LinuxProgramFileName("TWK.Exe");
}

std::string SetupProgramFileName() {
    return LinuxProgramFileName("SetupTWK.Exe");
}

void IdentifyInstalledRelease(const std::string &folder, int32_t &NumericVer, std::string &CompleteVer,
                              std::string &ReleaseDate, TFileRetryPolicy &policy) {
    // Cleared first, so the early returns below report release 0 and no texts, whatever the caller
    // passed in.
    NumericVer = 0;
    CompleteVer.clear();
    ReleaseDate.clear();
    if (!FolderExists(folder))
        return;
    const std::string versionFile = FindFileNameIgnoringCase(folder, VersionFileName);
    std::error_code ec;
    if (versionFile.empty() || !fs::is_regular_file(versionFile, ec))
        return;
    TTextFile file(versionFile, policy);
    SafeResetTextFile(file);
    try {
        // A line missing at the end of the file counts as empty. Blanks around the number are
        // dropped before it is parsed, while the other two lines are kept as read.
        const std::string first = file.Eof() ? std::string() : file.ReadLine(ShortTextFileLineLimit);
        const std::string second = file.Eof() ? std::string() : file.ReadLine(ShortTextFileLineLimit);
        const std::string third = file.Eof() ? std::string() : file.ReadLine(ShortTextFileLineLimit);
        const auto release = TryParseInt32(TrimBlanks(first));
        if (!release)
            throw TwkError("'" + first + "' is not a valid integer value", ErrorKind::Conversion);
        // Assigned once the number has parsed, so a conversion error leaves the cleared results in
        // place.
        NumericVer = *release;
        CompleteVer = second;
        ReleaseDate = third;
    } catch (...) {
        CloseTextFileQuietly(file);
        throw;
    }
    // Outside the try block, so an error raised by this close does not lead to a second close in
    // the handler.
    SafeCloseTextFile(file);
}

bool FolderHoldsCurrentProgramFiles(const std::string &folder) {
    // The version file is opened only when the main program was found.
    return HoldsMainProgram(folder) && NamesCurrentRelease(folder);
}

bool FolderHoldsCurrentDataTree(const std::string &folder) {
    return HoldsJobDirectory(folder, 1) && HoldsJobDirectory(folder, 52) && NamesCurrentRelease(folder);
}

bool FolderHoldsCurrentRelease(const std::string &folder) {
    return HoldsMainProgram(folder) && HoldsJobDirectory(folder, 1) && HoldsJobDirectory(folder, 52) &&
           NamesCurrentRelease(folder);
}

void CopyProgramFilesFromShadowFolder(const std::string &sourceFolder, const std::string &targetFolder,
                                      const std::atomic<bool> *stop) {
    const std::pair<const char *, const std::vector<std::string> *> groups[] = {{"TWK32", &ProgramFiles32},
                                                                                {"TWK64", &ProgramFiles64}};
    for (const auto &[subfolder, files] : groups) {
        const std::vector<std::string> names = LinuxNames(*files);
        // Skipped before the target is made, so a group without Linux files leaves no empty
        // folder.
        if (names.empty())
            continue;
        const std::string target = FolderAndName(targetFolder, subfolder);
        if (!FolderExists(target))
            ForceDirectoriesVerified(target);
        for (const std::string &name : names) {
            if (StopRequested(stop))
                return;
            CopyOneProgramFile(FolderAndName(FolderAndName(sourceFolder, subfolder), name),
                               FolderAndName(target, name), stop);
        }
    }
    // Dates are set in a second pass over both groups. A stop or an error during the first pass
    // therefore leaves the files already copied with the time of copying.
    for (const auto &[subfolder, files] : groups) {
        for (const std::string &name : LinuxNames(*files)) {
            if (StopRequested(stop))
                return;
            const std::string source = FolderAndName(FolderAndName(sourceFolder, subfolder), name);
            std::error_code ec;
            if (!fs::is_regular_file(source, ec))
                continue;
            const int32_t age = FileAgeWithRetry(source);
            // An age of -1 means no date could be had from the source; the copy then keeps its
            // own.
            if (age != -1)
                FileSetDateWithRetry(FolderAndName(FolderAndName(targetFolder, subfolder), name), age);
        }
    }
}

void BackgroundCopyProgramFilesFromNetworkToTempLocal(const std::string &programFolder,
                                                      const std::atomic<bool> *stop) {
    try {
        std::string shadow = programFolder;
        // Trailing slashes go before the name is added: "/net/twk//" becomes "/net/twk/Shadow".
        // The size test keeps a lone "/" from being emptied.
        while (shadow.size() > 1 && shadow.back() == '/')
            shadow.pop_back();
        shadow += "/Shadow";
        // A worker runs the copy: there are no window events of its own to let through.
        std::string local = UserTempFolder();
        // "ERROR" is the folder functions' failure text, so it must be ruled out before the value
        // is used as a path.
        bool validLocalLocation = local != "ERROR" && IsUsableLocalPath(local, NoEventPump());
        if (!validLocalLocation && !StopRequested(stop)) {
            local = WindowsTempFolder();
            validLocalLocation = local != "ERROR" && IsUsableLocalPath(local, NoEventPump());
        }
        if (validLocalLocation && !StopRequested(stop))
            CopyProgramFilesFromShadowFolder(shadow, local, stop);
    } catch (...) {
        // The copy is a convenience: a failure ends it and nobody is told.
    }
}

TBackgroundProgramCopy::~TBackgroundProgramCopy() {
    StopBackgroundProgramCopy(*this);
}

void StartBackgroundProgramCopy(TBackgroundProgramCopy &copy, const std::string &programFolder) {
    std::lock_guard<std::mutex> guard(copy.lock);
    if (copy.worker.Running())
        return;
    // Ends the previous, no longer running worker before it is started again. The flag is cleared
    // next because an earlier stop leaves it set, and the new copy would otherwise end at once.
    copy.worker.Finish();
    copy.stop = false;
    // The folder name is captured by value because the caller's string may be gone while the
    // worker runs. The structure is captured by reference and must outlive the worker, which its
    // destructor sees to.
    copy.worker.Start([programFolder, &copy] {
        BackgroundCopyProgramFilesFromNetworkToTempLocal(programFolder, &copy.stop);
    });
}

void StopBackgroundProgramCopy(TBackgroundProgramCopy &copy) {
    std::lock_guard<std::mutex> guard(copy.lock);
    // Set before the wait, or Finish would last until the whole copy was done. The lock is held
    // meanwhile, so a start from another thread waits too; the worker itself does not take this
    // lock.
    copy.stop = true;
    copy.worker.Finish();
}

bool BackgroundProgramCopyRunning(const TBackgroundProgramCopy &copy) {
    // Read without the lock, so it does not block while a stop is waiting. The answer may be out
    // of date as soon as it is given.
    return copy.worker.Running();
}

} // namespace twk
