/*
 * Converts an older installation's data in place and then unpacks the primary archive into the
 * system folder. UpgradeExistingData fixes the order: for versions 80 to 141 the folder data,
 * folder list, job directories and file names are brought to the current layout first, because the
 * per-job conversions find their jobs through them. UpgradeJobFiles then runs the conversions
 * whose version range fits, sharing a TUpgradeRun with the folder list, the jobs set aside and a
 * cache of job names that must be dropped when a job leaves its folder. Many failures are shown
 * and passed over; the result is false only when the archive cannot be unpacked.
 */
#include "setup/UpgradeExistingData.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "core/SafeSave.h"
#include "core/ShippingHistory.h"
#include "core/Strings2.h"
#include "core/UpgradeDataStructures.h"
#include "core/UpgradeJobSettings.h"
#include "materials/PriceUnits.h"
#include "nesting/NestMod1.h"
#include "nesting/NestMod3.h"
#include "platform/Error.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"
#include "setup/Installation.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>

namespace twk {

namespace {

// ConvertEstimatingDefaultsBytes uses fixed offsets that hold for this size alone.
constexpr int kOldEstimatingDefaultsSize = 22;
// Loops over the old layout visit 52 folders for each version, even where OldSlots gives 46.
constexpr int kOldLayoutFolders = 52;

// N: folders and jobs per folder of the old layout.
int OldSlots(int installedVersion) { return installedVersion > 101 ? 52 : 46; }

std::string FolderText(int number) { return "Folder #" + std::to_string(number) + "..."; }

// The first of base, base + "2", base + "3"... that names nothing yet.
std::string FreeName(const std::string &base, const std::string &separator) {
    // The base name is tried bare and numbering starts at 2: with an empty separator "TWKUsersOld"
    // is followed by "TWKUsersOld2". Nothing is created here, so the name stays free only until
    // someone takes it.
    std::string name = base;
    for (int n = 2; AnyEntryExists(name); ++n)
        name = base + separator + std::to_string(n);
    return name;
}

// The old folder list, spelled as the tree spells it, never the current "folders.txt".
std::string OldFolderListFileName(const std::string &systemFolder) {
    // The exact spelling wins. A match that differs in case is refused when it is the current
    // list, which would otherwise be parsed in the old format. When nothing fits, the exact name
    // comes back although no such file exists, so callers test it with FileExists.
    const std::string exact = FolderAndName(systemFolder, "Folders.Txt");
    if (FileExists(exact))
        return exact;
    const std::string found = FindFileNameIgnoringCase(systemFolder, "Folders.Txt");
    if (!found.empty() && found != FolderListFileName(systemFolder))
        return found;
    return exact;
}

// The gauge of the long loops, updated only as often as a tree of 9,999 folders of 9,999
// jobs can afford.
class TLoopGauge {
public:
    explicit TLoopGauge(TInstallationProgress &progress) : progress_(progress) {}

    // Loops over folders and jobs 1 to 52.
    void Small(int folder, int job) {
        // The folder is not reduced by one, so the count runs a folder ahead: folder 1, job 1
        // gives 53 of 2704, or 1 percent, and folder 52, job 52 gives 2756, which Show caps at
        // 100.
        Show(static_cast<int64_t>(folder) * 52 + job, 2704);
    }
    // Loops over folders and jobs 1 to 9,999.
    void Large(int folder, int job) {
        if (job == 1 || job % 5 == 0 || job == ListSlotCount)
            Show(static_cast<int64_t>(folder) * ListSlotCount + job, 99980001);
    }
    // Runs after a folder whether or not its jobs could be read, so the gauge also moves past
    // unreadable folders.
    void LargeFolderDone(int folder) {
        if (folder == 1 || folder % 5 == 0 || folder == ListSlotCount)
            Show(static_cast<int64_t>(folder) * ListSlotCount + ListSlotCount, 99980001);
    }

private:
    void Show(int64_t done, int64_t total) {
        // The product needs 64 bits: the last folder and job give 99,990,000, and a hundred times
        // that no longer fits into 32.
        const int percent = static_cast<int>(std::min<int64_t>(100, done * 100 / total));
        if (percent != last_) {
            last_ = percent;
            progress_.UpdateTaskGauge(percent);
        }
    }
    TInstallationProgress &progress_;
    // No percentage equals -1, so the first call updates the gauge even at 0.
    int last_ = -1;
};

// What the per-job steps share: the folder list read after the old layout was converted
// and where jobs and histories are kept when they cannot be converted.
struct TUpgradeRun {
    // The installed version, which selects the converters and the loops.
    int Version;
    std::string System;
    TInstallationProgress &Progress;
    Prompt &UserPrompt;
    TFolderList Folders;
    // The loops set FolderName before a folder's steps run, and SetAside collects the jobs and
    // histories that were moved out.
    TUpgradeContext Context;
    // The names of jobs 1 to 52 by folder, read once for all the loops over the old
    // layout and read again after a job left the folder.
    std::map<int, std::vector<std::string>> OldLayoutJobNames;
};

// Reads a folder's job directory; a failure is shown and answers false.
bool ReadJobs(const TUpgradeRun &run, int folder, TJobList &jobs) {
    TRecordFile file;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadJobDirectoryFile(file, run.System, folder, jobs, used, free, false);
    if (status == kFileOpened)
        return true;
    ShowFileOpenError("Directry", status, true, run.UserPrompt);
    return false;
}

using TJobStep = std::function<void(int folder, int job, const std::string &jobName)>;

// The names of a folder's jobs 1 to 52 (index 0 unused); false after the failure was shown.
bool OldLayoutJobNames(TUpgradeRun &run, int folder, std::vector<std::string> &names) {
    // A failed read stores nothing, so the next loop reads the folder again and shows the failure
    // again.
    auto it = run.OldLayoutJobNames.find(folder);
    if (it == run.OldLayoutJobNames.end()) {
        TJobList jobs;
        if (!ReadJobs(run, folder, jobs))
            return false;
        // One entry more than there are jobs, so that the job number itself is the index.
        std::vector<std::string> read(53);
        for (int job = 1; job <= 52; ++job)
            read[static_cast<std::size_t>(job)] = jobs[job].Name;
        it = run.OldLayoutJobNames.emplace(folder, std::move(read)).first;
    }
    // The caller gets a copy, because a step may erase this folder's cache entry while the loop is
    // still walking through the names.
    names = it->second;
    return true;
}

// Folders 1 to 52 and their named jobs 1 to 52, or (namedOnly false) every job 1 to 52 that
// has files, named or not.
void ForOldLayoutJobs(TUpgradeRun &run, const std::string &statusStart, bool namedOnly, const TJobStep &step) {
    run.Progress.ActivateTaskGauge("This Task:");
    TLoopGauge gauge(run.Progress);
    for (int folder = 1; folder <= kOldLayoutFolders; ++folder) {
        run.Progress.SetStatus(statusStart + FolderText(folder));
        std::vector<std::string> names(53);
        if (namedOnly && !OldLayoutJobNames(run, folder, names)) {
            // The whole folder is skipped, and the gauge moves to where its last job would have
            // put it.
            gauge.Small(folder, 52);
            continue;
        }
        // Without namedOnly the files on disk decide and the job directory is not read. Numbers
        // above 52 are dropped, as they lie outside both this table and the old layout.
        std::vector<bool> hasFiles(53, false);
        if (!namedOnly)
            for (const int job : JobNumbersWithFiles(DataFolderPath(run.System, folder)))
                if (job <= 52)
                    hasFiles[static_cast<std::size_t>(job)] = true;
        run.Context.FolderName = run.Folders[folder].Name;
        for (int job = 1; job <= 52; ++job) {
            // When namedOnly is false the names were never filled, so the step receives an empty
            // job name.
            const std::string &name = names[static_cast<std::size_t>(job)];
            if (namedOnly ? !name.empty() : hasFiles[static_cast<std::size_t>(job)])
                step(folder, job, name);
            gauge.Small(folder, job);
        }
    }
    run.Progress.DeactivateTaskGauge();
}

// Every named folder 1 to 9,999 and its named jobs.
void ForNamedJobs(TUpgradeRun &run, const std::string &statusStart, const TJobStep &step) {
    run.Progress.ActivateTaskGauge("This Task:");
    TLoopGauge gauge(run.Progress);
    for (int folder = 1; folder <= ListSlotCount; ++folder) {
        if (run.Folders[folder].Name.empty())
            continue;
        run.Progress.SetStatus(statusStart + FolderText(folder));
        // Read from disk for each folder in each loop and not cached, so a loop sees the directory
        // as the loop before it left it.
        TJobList jobs;
        if (ReadJobs(run, folder, jobs)) {
            run.Context.FolderName = run.Folders[folder].Name;
            for (int job = 1; job <= MaxJobsPerFolder; ++job) {
                if (!jobs[job].Name.empty())
                    step(folder, job, jobs[job].Name);
                gauge.Large(folder, job);
            }
        }
        gauge.LargeFolderDone(folder);
    }
    run.Progress.DeactivateTaskGauge();
}

// The jobs an item conversion took out of their folder, with where their files went.
void ShowJobsTakenOut(const TUpgradeRun &run, std::size_t before) {
    std::string list;
    // Entries from "before" onwards were added by the conversion that just ran. Those marked
    // HistoryOnly are left out, because their job stayed in its folder.
    for (std::size_t i = before; i < run.Context.SetAside.size(); ++i)
        if (!run.Context.SetAside[i].HistoryOnly)
            list += std::string(LineBreak) + "\"" + run.Context.SetAside[i].JobName + "\" in folder \"" +
                    run.Context.FolderName + "\": " + run.Context.SetAside[i].Folder;
    if (!list.empty())
        run.UserPrompt.ShowError(
            "The following jobs could not be converted because they contained corrupted data, so they "
            "were deleted.  Their files were kept as they were:" +
            list);
}

// Exactly one converter runs. The last branch takes every version above 125, which is right only
// because UpgradeJobFiles calls this for 80 to 125 and 130 to 151 and for no others.
void ConvertItemFiles(TUpgradeRun &run, int folder, int job) {
    const std::size_t before = run.Context.SetAside.size();
    if (run.Version <= 124)
        UpgradeJobItemFilesPre125(run.Context, folder, job, run.UserPrompt);
    else if (run.Version == 125)
        UpgradeJobItemFilesVersion125(run.Context, folder, job, run.UserPrompt);
    else
        UpgradeJobItemFilesVersion130To151(run.Context, folder, job, run.UserPrompt);
    // A grown list means that a job was taken out, so the cached names no longer match the folder.
    // Dropping them makes the next loop read the directory again.
    if (run.Context.SetAside.size() != before)
        run.OldLayoutJobNames.erase(folder);
    ShowJobsTakenOut(run, before);
}

void ConvertShippingHistory(TUpgradeRun &run, int folder, int job, const std::string &jobName) {
    const std::string history = ShippedHistoryFileName(run.System, folder, job);
    if (!FileExists(history))
        return;
    // The converter deletes a history it cannot read: keep its bytes first.
    const std::string saved = ReadWholeJobFile(history);
    if (ConvertShippedHistoryFile(history, DataFolderPath(run.System, folder), job, run.Version))
        return;
    // The saved bytes get a folder of their own, named after the job and numbered when the name is
    // taken, so histories of jobs with the same name in different folders do not overwrite each
    // other.
    const std::string kept =
        FreeName(FolderAndName(run.Context.SideFolder, MakeValidFileName(jobName + " history", true)), " ");
    ForceDirectoriesVerified(kept);
    SafeSaveBytes(FolderAndName(kept, std::filesystem::path(history).filename().string()), saved);
    // The job itself stays in its folder, so the entry is marked as a history only and the cached
    // job names remain valid.
    run.Context.SetAside.push_back({jobName, kept, true});
    run.UserPrompt.ShowError("An error occurred while updating the Production-Control history for job " +
                             jobName + " in folder " + run.Folders[folder].Name + "." + DoubleLineBreak +
                             "Since the job's history contained corrupted data, " +
                             "that history was deleted, but the job was retained.  The " +
                             "job should now function properly in the upgrade but will " +
                             "lack its shipping history." + "  A copy of the history was kept in " + kept +
                             ".");
}

// The code after the try block is reached only through a TwkError; other exceptions pass on to the
// caller.
void ConvertMetricBarWidths(TUpgradeRun &run, int folder, int job, const std::string &jobName) {
    try {
        UpgradeJobWorkFilePre111(run.System, folder, job);
        return;
    } catch (const TwkError &) {
    }
    // Must come before the message, which takes the place of the kept files from the last entry of
    // SetAside.
    SetJobAside(run.Context, folder, job, run.UserPrompt);
    run.OldLayoutJobNames.erase(folder);
    run.UserPrompt.ShowError(
        "An error occurred while converting bar widths from sixteenths to millimeters for job " + jobName +
        " in folder " + run.Folders[folder].Name + "." + DoubleLineBreak +
        "Since the job contained corrupted data, it was automatically " +
        "deleted.  The upgrade should now function properly." + "  Its files were kept in " +
        run.Context.SetAside.back().Folder + ".");
}

// One settings file of every job and the system-wide one, in the layout of the releases
// up to 125 (folders and jobs 1 to 52) or of 130 to 151 (every named one).
void ConvertSettingsFiles(TUpgradeRun &run, const std::string &jobsStatus, const std::string &systemStatus,
                          std::string (*jobFile)(const std::string &, int, int), const std::string &systemFile,
                          const std::function<void(const std::string &)> &convert) {
    // The job files and the system-wide file go through the same conversion; they differ only in
    // how the path is found, so the job name is not needed.
    const auto step = [&](int folder, int job, const std::string &) { convert(jobFile(run.System, folder, job)); };
    if (run.Version <= 125)
        ForOldLayoutJobs(run, jobsStatus, true, step);
    else
        ForNamedJobs(run, jobsStatus, step);
    run.Progress.SetStatus(systemStatus);
    convert(systemFile);
}

// Steps 3 to 10: the per-job conversions by version range.
void UpgradeJobFiles(TUpgradeRun &run) {
    // Each block tests its own version range, while the overall gauge moves on whether or not the
    // block ran. Version 125, for instance, gets the shipping histories, material files and both
    // settings files, but not the printout info, length-nesting or bar-width conversions.
    const int v = run.Version;
    const std::string &system = run.System;

    if (v >= 80 && v <= 123)
        ForOldLayoutJobs(run, "Updating printout info files for jobs in ", true,
                         [&](int folder, int job, const std::string &) {
                             UpgradePrintInfoFile(system, folder, job, system, run.UserPrompt);
                         });
    run.Progress.SetOverall(6);

    // This range ends at 150, one version before the material and settings conversions. It walks
    // all named folders even for the old layout, where slots beyond the old count have no name and
    // are passed over.
    if (v >= 80 && v <= 150)
        ForNamedJobs(run, "Updating Shipping Histories for all jobs in ",
                     [&](int folder, int job, const std::string &jobName) { ConvertShippingHistory(run, folder, job, jobName); });
    run.Progress.SetOverall(7);

    const auto items = [&](int folder, int job, const std::string &) { ConvertItemFiles(run, folder, job); };
    if (v >= 80 && v <= 125)
        ForOldLayoutJobs(run, "Updating material files for jobs in ", true, items);
    else if (v >= 130 && v <= 151)
        ForNamedJobs(run, "Updating material files for jobs in ", items);
    run.Progress.SetOverall(8);

    // Besides the job files there is one system-wide file in the same format, which has to be
    // converted as well so that it matches them.
    if (v >= 80 && v <= 124) {
        ForOldLayoutJobs(run, "Updating length-nesting values for jobs in ", true,
                         [&](int folder, int job, const std::string &) {
                             UpgradeJobNestingFilePre125(LengthNestingValuesFilePath(system, folder, job));
                         });
        run.Progress.SetStatus("Updating system-wide length-nesting values file...");
        UpgradeJobNestingFilePre125(DefaultLengthNestingValuesFileName(system));
    }
    run.Progress.SetOverall(9);

    // Versions 126 to 129 and those above 151 lie in neither range, so both kinds of settings
    // files stay as they are.
    const bool settingsRange = (v >= 80 && v <= 125) || (v >= 130 && v <= 151);
    if (settingsRange)
        ConvertSettingsFiles(run, "Updating plate-nesting values for jobs in ",
                             "Updating system-wide plate-nesting values file...", PlateNestingValuesFileName,
                             DefaultPlateNestingValuesFileName(system), [v](const std::string &name) {
                                 // The split at 125 must agree with the one in
                                 // ConvertSettingsFiles, which chooses the loop by the same limit.
                                 if (v <= 125)
                                     UpgradeJobPlateNestingFilePre126(name);
                                 else
                                     UpgradeJobPlateNestingFile130To151(name);
                             });
    run.Progress.SetOverall(10);

    if (settingsRange)
        ConvertSettingsFiles(run, "Updating default material grade files for jobs in ",
                             "Updating system-wide default grades file...", GradesFileName,
                             DefaultGradesFileName(system), [v](const std::string &name) {
                                 if (v <= 125)
                                     UpgradeJobSettingsFilePre126(v, name);
                                 else
                                     UpgradeJobSettingsFile130To151(name);
                             });
    run.Progress.SetOverall(11);

    if (v >= 80 && v <= 110) {
        run.Progress.SetStatus("Converting metric bar widths to mm...");
        ForOldLayoutJobs(run, "Converting metric bar widths in ", true,
                         [&](int folder, int job, const std::string &jobName) { ConvertMetricBarWidths(run, folder, job, jobName); });
    }
    run.Progress.SetOverall(12);

    // Sorted and nested results are deleted instead of converted. The loop goes by files and not
    // by names, so results left behind by unnamed jobs are removed too.
    if (IsArchiveVersionBefore130(v))
        ForOldLayoutJobs(run, "Resetting sorted and nested status of existing jobs in ", false,
                         [&](int folder, int job, const std::string &) {
                             DeleteSortedTypeFiles(system, folder, job);
                             DeleteNestingResultFiles(system, folder, job);
                         });
    run.Progress.SetOverall(13);
}

} // namespace

std::string OldSortDataFileName(const std::string &systemFolder, int folderNumber, Prompt &report) {
    return FolderAndName(systemFolder,
                         std::string("SortDat") + JobNumberToCharacterCode(folderNumber, report));
}

// Version 111 gives "Backups/Data_Old_Version_111". The originals of the old layout and the jobs
// set aside later both go below this folder.
std::string OldDataBackupFolder(const std::string &systemFolder, int installedVersion) {
    return FolderAndName(FolderAndName(systemFolder, "Backups"), "Data_Old_Version_" + std::to_string(installedVersion));
}

std::string ConvertEstimatingDefaultsBytes(std::string_view bytes, const std::string &fileName) {
    // The size is checked before any offset is used. This also refuses a file that was already
    // converted, which has 24 bytes, so a second run cannot shift its values again.
    if (bytes.size() != kOldEstimatingDefaultsSize)
        RaiseDamagedFileError(fileName, "The old price-unit file holds " + std::to_string(bytes.size()) +
                                            " bytes instead of 22.");
    // The 22 bytes become 24: bytes 0 to 14 stay, byte 14 is repeated as byte 15, the old byte 15
    // fills 16 and 17, and the old bytes 16 to 21 move to 18 to 23.
    std::string converted(bytes.substr(0, 15));
    converted += bytes[14];
    converted += bytes[15];
    converted += bytes[15];
    converted += bytes.substr(16, 6);
    return converted;
}

// Reading, converting and writing each have their own try block, so that the message names the
// stage that failed. After a failure in one of the first two, nothing is written.
void UpgradeEstimatingDefaultsFile(const std::string &systemFolder, Prompt &prompt) {
    const std::string path = EstimatingDefaultsFileName(systemFolder);
    std::string bytes;
    try {
        if (!FileExists(path))
            RaiseInOutError("The file " + path + " could not be found.");
        bytes = ReadWholeFileWithRetry(path, 1024);
    } catch (const TwkError &) {
        prompt.ShowError("Some problem occurred in opening the stream to read & write the following file: " +
                         std::string(DoubleLineBreak) + path);
        return;
    }
    std::string converted;
    try {
        converted = ConvertEstimatingDefaultsBytes(bytes, path);
    } catch (const TwkError &) {
        prompt.ShowError("A stream was successfully opened for the " + path +
                         " file, but a problem was encounted while reading from it.");
        return;
    }
    try {
        SafeSaveBytes(path, converted);
    } catch (const TwkError &) {
        prompt.ShowError("A stream was successfully opened for the " + path +
                         " file, and data was read from the file, but a problem was encounted " +
                         "while writing to it.");
    }
}

void MoveOldFolderDataIntoDataTree(int installedVersion, const std::string &systemFolder,
                                   TInstallationProgress &progress, Prompt &prompt) {
    const std::string dataFolder = FolderAndName(systemFolder, "Data");
    if (!FolderExists(dataFolder))
        CreateDirectoryVerified(dataFolder);
    const std::string backup = OldDataBackupFolder(systemFolder, installedVersion);
    ForceDirectoriesVerified(backup);

    // The list is only copied; the original has to stay in place, because UpgradeFolderListFile
    // reads it in the next step.
    const std::string oldList = OldFolderListFileName(systemFolder);
    if (FileExists(oldList))
        CopyFileWithRetries(systemFolder, backup, std::filesystem::path(oldList).filename().string(), true,
                            prompt);

    const int slots = OldSlots(installedVersion);
    for (int folder = 1; folder <= kOldLayoutFolders; ++folder) {
        // Made for all 52 folders, also for 47 to 52 when the old version had only 46, since the
        // later loops read a job directory in each of them.
        CreateJobFolder(systemFolder, folder, prompt);
        if (folder <= slots) {
            std::string oldFolder = OldSortDataFileName(systemFolder, folder, prompt);
            // The folder may be spelled in another case on disk; the spelling found is then used
            // for the source and for the name of its backup.
            const std::string found =
                FindFileNameIgnoringCase(systemFolder, std::filesystem::path(oldFolder).filename().string());
            if (!found.empty())
                oldFolder = found;
            const std::string newFolder = DataFolderPath(systemFolder, folder);
            if (FolderExists(oldFolder)) {
                // The old folder is deleted only after both copies succeeded, first into the Data
                // tree and then into the backup. If the backup copy fails, the old folder remains
                // where it is.
                if (CopyFolderTree(oldFolder, newFolder, "*.*", true, NoEventPump(), prompt)) {
                    const std::string kept =
                        FolderAndName(backup, std::filesystem::path(oldFolder).filename().string());
                    if (!FolderExists(kept))
                        CreateDirectoryVerified(kept);
                    if (CopyFolderTree(oldFolder, kept, "*.*", true, NoEventPump(), prompt)) {
                        try {
                            // A failed deletion is passed over, because the data is by then in
                            // both new places.
                            DeleteFolderTree(oldFolder, NoEventPump());
                        } catch (const TwkError &) {
                        }
                    }
                } else {
                    prompt.ShowError("An error occurred in copying the files from " + oldFolder + "to " +
                                     newFolder + ".");
                }
            }
        }
        progress.UpdateTaskGauge(folder * 100 / kOldLayoutFolders);
    }
}

void UpgradeFolderListFile(int installedVersion, const std::string &systemFolder,
                           TInstallationProgress &progress, Prompt &prompt) {
    const int slots = OldSlots(installedVersion);
    const std::string oldList = OldFolderListFileName(systemFolder);
    std::vector<std::string> names;
    try {
        if (!FileExists(oldList))
            RaiseInOutError("The file " + oldList + " could not be found.");
        // The loop below reads one name for each old slot, so the parser has to deliver that many.
        names = ParseOldListFileBytes(ReadWholeFileWithRetry(oldList, int64_t{slots} * 40 + 4096), slots, oldList);
    } catch (const TwkError &error) {
        // Leaving here writes no new list, so an unreadable old list does not turn into a list of
        // nameless folders.
        prompt.ShowError(error.what());
        return;
    }
    progress.UpdateTaskGauge(40);
    TFolderList folders;
    // All 9,999 slots get their number and directory, but only the first 46 or 52 get a name.
    // Slots count from 1 and the parsed names from 0, so folder 1 takes names[0].
    for (int slot = 1; slot <= ListSlotCount; ++slot) {
        folders[slot].Index = slot;
        folders[slot].WorkingDirectory = DataFolderPath(systemFolder, slot);
        if (slot <= slots)
            folders[slot].Name = names[static_cast<std::size_t>(slot - 1)];
    }
    progress.UpdateTaskGauge(75);
    TRecordFile file;
    const FileOpenStatus status = WriteFolderListFile(file, folders, systemFolder, false, true);
    progress.UpdateTaskGauge(95);
    if (status != kFileOpened)
        ShowFileOpenError(FolderListFileName(systemFolder), status, true, prompt);
    progress.UpdateTaskGauge(100);
}

void UpgradeJobDirectoryFiles(int installedVersion, const std::string &systemFolder,
                              TInstallationProgress &progress, Prompt &prompt) {
    const int slots = OldSlots(installedVersion);
    for (int folder = 1; folder <= slots; ++folder) {
        const std::string name = JobDirectoryFileName(systemFolder, folder);
        try {
            // A folder whose old directory never came over still holds the empty directory
            // of the current layout (its slots end in the byte 255): nothing to convert.
            const std::string bytes = FileExists(name) ? ReadWholeJobFile(name) : std::string();
            // A missing file counts as empty and holds no terminator, so it goes to the converter
            // as well. An exception is shown for its own folder and the loop goes on with the
            // next.
            if (bytes.find(ListSlotTerminator) == std::string::npos)
                UpgradeFolderJobDirectory(installedVersion, systemFolder, folder, prompt);
        } catch (const TwkError &error) {
            prompt.ShowError(error.what());
        }
        progress.UpdateTaskGauge(folder * 100 / slots);
    }
}

void RenameJobFilesToCurrentNames(int installedVersion, const std::string &systemFolder,
                                  TInstallationProgress &progress, Prompt &prompt) {
    const int slots = OldSlots(installedVersion);
    for (int folder = 1; folder <= slots; ++folder) {
        // The loop covers just the folders that the old version had; the others received no old
        // files to rename.
        UpgradeFolderNestingAndKeyFiles(installedVersion, systemFolder, folder, prompt);
        progress.UpdateTaskGauge(folder * 100 / slots);
    }
}

bool UpgradeExistingData(int installedVersion, const std::string &sourceFolder,
                         const std::string &systemFolder, TInstallationProgress &progress, Prompt &prompt) {
    const int v = installedVersion;
    if (v >= 80 && v <= 141) {
        // The order matters: the job directories are converted inside the Data tree that the first
        // step fills. The last number is the overall position shown once the step is done.
        const struct {
            const char *status;
            void (*step)(int, const std::string &, TInstallationProgress &, Prompt &);
            int overall;
        } steps[] = {
            {"Reorganizing data into the new system's format...", MoveOldFolderDataIntoDataTree, 2},
            {"Upgrading Folders.Txt to new file structure...", UpgradeFolderListFile, 3},
            {"Upgrading job directory files to new format...", UpgradeJobDirectoryFiles, 4},
            {"Renaming files to comply with new format...", RenameJobFilesToCurrentNames, 5},
        };
        for (const auto &step : steps) {
            progress.SetStatus(step.status);
            progress.ActivateTaskGauge("This Task:");
            step.step(v, systemFolder, progress, prompt);
            progress.DeactivateTaskGauge();
            progress.SetOverall(step.overall);
        }
    }
    // Versions outside 80 to 141 skip the four steps, and this puts the overall gauge where those
    // steps would have left it.
    progress.SetOverall(5);

    // The list, the context and the name cache start empty; the list is filled below, after
    // UpgradeFolderListFile had its chance to write the new file.
    TUpgradeRun run{v, systemFolder, progress, prompt, {}, {}, {}};
    // Both roots name the system folder, because the conversion works directly on the live data.
    run.Context.DataRoot = systemFolder;
    run.Context.LiveDataRoot = systemFolder;
    // This only sets the path. The folder is made by the first step for versions up to 141, so
    // code that writes below it creates what it needs, as ConvertShippingHistory does.
    run.Context.SideFolder = OldDataBackupFolder(systemFolder, v);
    TRecordFile file;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadFolderListFile(file, systemFolder, run.Folders, used, free, false);
    // Without a folder list all per-job conversions are skipped, but the price units, the user
    // folders and the archive are still handled.
    if (status == kFileOpened)
        UpgradeJobFiles(run);
    else
        ShowFileOpenError("folders.txt", status, true, prompt);

    if (v >= 80 && v <= 124) {
        progress.SetStatus("Updating estimating price units file...");
        UpgradeEstimatingDefaultsFile(systemFolder, prompt);
    }
    progress.SetOverall(14);

    const std::string users = FolderAndName(systemFolder, "TWKUsers");
    if (v >= 80 && v <= 123 && FolderExists(users)) {
        // An earlier upgrade's settings stay where they are; these go beside them.
        RenameDirectoryVerified(users, FreeName(FolderAndName(systemFolder, "TWKUsersOld"), ""));
        // The old folder has been renamed by now, so the name is free and the users' settings
        // start out empty.
        CreateDirectoryVerified(users);
    }
    progress.SetOverall(15);
    progress.SetOverall(16);

    // Unpacked after the conversions, so that they work on the files of the old installation and
    // not on those the archive brings.
    if (!ExtractPrimaryArchive(sourceFolder, systemFolder, progress, prompt))
        return false;

    // Placed after the early return, so the mark scheme is copied only when the archive was
    // unpacked.
    if (v >= 80 && v <= 91)
        CopyFileWithMessage(FolderAndName(systemFolder, "MkScheme.Tmp"), DefaultMarkSchemeFileName(systemFolder));
    return true;
}

} // namespace twk
