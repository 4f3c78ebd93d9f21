/*
 * Carries out an installation in one forward pass: it checks the setup folder, clears old program
 * files out of the target, makes or upgrades the data, extracts the archives and copies programs
 * into the TWK32, TWK64 and Shadow folders. RunInstallation drives the pass, and the extractions
 * made here go through DecompressZip, which starts from the shared overall gauge, so a gauge value
 * set by one step shapes the next. Archive failures come back as false after an error box, while
 * the file layer raises. This code undoes nothing but the renaming of a sample's job directory, so
 * the checks have to stay ahead of the first deletion.
 */
#include "setup/Installation.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Version.h"
#include "core/ZipArchive.h"
#include "platform/Error.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"
#include "setup/UpgradeExistingData.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace twk {

namespace {

// Raised inside the new-system data when the primary archive failed, so that nothing is
// built on a tree without its templates; the failure was already shown.
struct TRequiredArchiveFailed {};

// The archive's progress on the task gauge and on its share of the overall gauge.
class TArchiverOverallProgress : public TZipProgress {
public:
    // The start is the overall percentage before the extraction and the end the highest it may
    // reach. The progress object is held by reference and has to outlive this one.
    TArchiverOverallProgress(TInstallationProgress &progress, int start, int end, double ratio)
        : progress_(progress), start_(start), end_(end), ratio_(ratio) {}
    void Progress(double fraction) override {
        // Rounding to whole percents keeps the gauges quiet: 0.501 and 0.504 both give 50, and the
        // second report returns early.
        const int percent = static_cast<int>(std::lround(fraction * 100.0));
        if (percent == last_)
            return;
        last_ = percent;
        progress_.UpdateTaskGauge(percent);
        // The ratio spans one step more than the archive's share; the gauge stops at its end.
        progress_.SetOverall(std::min(end_, start_ + static_cast<int>(percent * ratio_)));
    }

private:
    TInstallationProgress &progress_;
    int start_;
    int end_;
    double ratio_;
    // Minus one lies outside 0 to 100, so the first report gets through to the gauges even when it
    // is 0.
    int last_ = -1;
};

std::string OverwriteQuestionText(const std::string &path) {
    return "The file " + path + " already exists." + "\n\n" + "Do you want to replace it?";
}

bool RequiredArchivePresent(const std::string &folder, const std::string &name) {
    return FileExists(FolderAndName(folder, name));
}

// An existing folder is left with its contents, which lets a reinstallation or an upgrade run over
// folders that are already there.
void CreateFolderWhenMissing(const std::string &folder) {
    if (!FolderExists(folder))
        CreateDirectoryVerified(folder);
}

// A copy of one file with its retries; the failure was reported on the last try.
bool CopyProgramFile(const std::string &sourceFolder, const std::string &targetFolder,
                     const std::string &designName, Prompt &prompt) {
    // The program tables hold design names such as "TWK.Exe"; the name on disk comes from the
    // translation and is the same in source and target. An empty translation counts as done, so
    // callers can loop over a whole table.
    const std::string name = LinuxProgramFileName(designName);
    if (name.empty())
        return true; // no such file on this platform
    return CopyFileWithRetries(sourceFolder, targetFolder, name, true, prompt);
}

// An archive that may be extracted: within the expansion limits and whole. The failure is
// shown and answers false.
bool ArchiveSound(const std::string &file, Prompt &prompt) {
    try {
        TZipReader reader = TZipReader::OpenFile(file);
        // The limits are asked for before Test, so an archive that exceeds them is refused without
        // being tested. An empty text means no fault.
        const std::string limitFault = reader.ExpansionLimitFault();
        if (!limitFault.empty()) {
            prompt.ShowError(limitFault);
            return false;
        }
        reader.Test();
    } catch (const TwkError &) {
        prompt.ShowError("An error occurred while opening the archive " + file + ".");
        return false;
    }
    return true;
}

// Every archive the installation would extract, and the version file, checked before
// anything of the target is touched, so that a bad one leaves the target as it was: the
// archives an installation cannot do without must be there and sound, the others must be
// sound when present. The first failure is shown.
bool SetupFilesSound(const std::string &sourceFolder, const std::string &targetFolder, bool newSystem,
                     Prompt &prompt) {
    // The required flag decides what absence means, newSystemOnly whether a row counts at all. An
    // archive that the installation extracts needs a row here, or its damage would show only after
    // the old program files were gone.
    const struct {
        const char *name;
        bool required;
        bool newSystemOnly;
    } archives[] = {{PrimaryArchiveWithoutDriveAndPath, true, false},
                    {"Two.Brk", true, false},
                    {"Document.Brk", false, false},
                    {"Styles.Brk", false, false},
                    {"OpenSSL.Brk", false, false},
                    {"Fonts.Brk", false, false},
                    {"Sample-I.Brk", true, true},
                    {"Sample-S.Brk", true, true}};
    for (const auto &archive : archives) {
        // ExtractSetupArchives leaves the samples alone in an upgrade or a reinstallation, so
        // there they may be missing or damaged without stopping anything.
        if (archive.newSystemOnly && !newSystem)
            continue;
        const std::string file = FolderAndName(sourceFolder, archive.name);
        // An absent optional archive is passed over. An absent required one goes on to
        // ArchiveSound, where opening it has to raise TwkError so that the error box appears and
        // the installation ends.
        if (!archive.required && !FileExists(file))
            continue;
        if (!ArchiveSound(file, prompt))
            return false;
    }
    // The version file is copied only after the data has been made, when finding it missing would
    // come too late, so its presence is settled here.
    if (!FileExists(FolderAndName(sourceFolder, VersionFileName))) {
        prompt.ShowError("The file " + std::string(VersionFileName) + " could not be copied from " +
                         sourceFolder + " to " + targetFolder + ".");
        return false;
    }
    return true;
}

// Data in a folder without a version file: its release is unknown, so it is neither
// upgraded nor laid over with the data of a new system.
bool HoldsUnversionedData(const std::string &targetFolder) {
    // One match is enough, and case is ignored, so a folder named "DATA" counts as well as "Data".
    for (const char *name : {"Data", "folders.txt", "SortDatA"})
        if (!FindFileNameIgnoringCase(targetFolder, name).empty())
            return true;
    return false;
}

} // namespace

bool DecompressZip(const std::string &archiveName, const std::string &sourceDriveAndPath,
                   const std::string &destinationDriveAndPath, bool allowOverwrite, bool deleteSourceArchive,
                   int overallGaugeProgressToShowAtEndOfExtraction, TInstallationProgress &progress,
                   Prompt &prompt) {
    progress.SetStatus("Decompressing " + archiveName + "...");
    progress.ActivateTaskGauge("Decompression:");
    // Read before the extraction moves the gauge, as it is the base of the archive's share. A
    // caller that wants the share to begin higher has to set the overall gauge before the call.
    const int OverallGaugeProgressAtStartOfExtraction = progress.OverallPercent();
    // From 0 to 39 the ratio is 0.40: at 50 percent the overall gauge shows 20, and at 100 percent
    // the computed 40 is cut to 39. With equal ends, as 88 and 88 for the documentation, the ratio
    // is 0.01 and the gauge stays at 88.
    const double OverallGaugeRatio =
        (overallGaugeProgressToShowAtEndOfExtraction - OverallGaugeProgressAtStartOfExtraction + 1) / 100.0;
    const std::string archiveFile = FolderAndName(sourceDriveAndPath, archiveName);

    bool extracted = false;
    // The optional doubles as the go-ahead: a check that fails empties it, and the later blocks
    // run only while it holds a reader. A failed check thus skips the extraction but still reaches
    // the gauge calls at the end.
    std::optional<TZipReader> reader;
    try {
        reader.emplace(TZipReader::OpenFile(archiveFile));
    } catch (const TwkError &) {
        prompt.ShowError("An error occurred while opening the archive " + archiveFile + ".");
    }
    // Only an archive within the limits that passed its test is extracted.
    if (reader) {
        const std::string limitFault = reader->ExpansionLimitFault();
        if (!limitFault.empty()) {
            reader.reset();
            prompt.ShowError(limitFault);
        }
    }
    if (reader) {
        try {
            // In a full run SetupFilesSound has already tested this archive. Testing again covers
            // callers that come without that check and a file that changed in between, and it
            // happens before the first write.
            reader->Test();
        } catch (const TwkError &) {
            reader.reset();
            prompt.ShowError("An error occurred while opening the archive " + archiveFile + ".");
        }
    }
    if (reader) {
        TArchiverOverallProgress archiver(progress, OverallGaugeProgressAtStartOfExtraction,
                                          overallGaugeProgressToShowAtEndOfExtraction, OverallGaugeRatio);
        // Both flags live outside the question, so an answer for all files holds for the rest of
        // this archive, while the next archive starts afresh. At most one becomes true, since
        // nothing more is asked once either is set.
        bool yesToAll = false, noToAll = false;
        TZipOverwriteQuestion ask;
        // With allowOverwrite the question stays empty and no prompt can come up. Otherwise it
        // captures local variables by reference, so it must not be used after this block.
        if (!allowOverwrite)
            ask = [&](const std::string &path) {
                // One return value serves both cases: true after Yes to All, false after No to
                // All.
                if (yesToAll || noToAll)
                    return yesToAll;
                switch (prompt.ConfirmOverwrite(OverwriteQuestionText(path))) {
                case OverwriteAnswer::Yes: return true;
                case OverwriteAnswer::No: return false;
                case OverwriteAnswer::YesToAll: yesToAll = true; return true;
                case OverwriteAnswer::NoToAll: noToAll = true; return false;
                }
                return false;
            };
        try {
            reader->ExtractAll(destinationDriveAndPath, ask, &archiver);
            // Set only when ExtractAll has come back without raising; otherwise it stays false,
            // which keeps the source archive even with deleteSourceArchive.
            extracted = true;
        } catch (const TwkError &) {
            prompt.ShowError("An error occurred while extracting the contents of archive " + archiveFile +
                             ".");
        }
        // The reader goes first, so that the archive file is not deleted below while a reader for
        // it still exists.
        reader.reset();
    }
    if (extracted && deleteSourceArchive)
        DeleteFileVerified(archiveFile, true);
    // Success and failure both come through here, so the overall gauge moves to the end of the
    // share even after an archive that could not be opened. Only the answer tells the two apart.
    progress.DeactivateTaskGauge();
    progress.SetOverall(overallGaugeProgressToShowAtEndOfExtraction);
    return extracted;
}

bool ExtractPrimaryArchive(const std::string &sourceFolder, const std::string &targetFolder,
                           TInstallationProgress &progress, Prompt &prompt) {
    return DecompressZip(PrimaryArchiveWithoutDriveAndPath, sourceFolder, targetFolder, false, false, 39,
                         progress, prompt);
}

// Works through "Two.Brk", the documentation, the optional archives and, for a new system, the
// samples, with the gauge rising to 96. The working directory follows the folder being filled and
// is back at the target whenever this returns, true or false; only a raised error can leave it
// elsewhere.
bool ExtractSetupArchives(const std::string &sourceFolder, const std::string &targetFolder, bool newSystem,
                          TInstallationProgress &progress, Prompt &prompt) {
    ChangeDirectoryVerified(targetFolder);
    if (!DecompressZip("Two.Brk", sourceFolder, targetFolder, false, false, 77, progress, prompt))
        return false;
    progress.SetOverall(79);

    const std::string documentation = FolderAndName(targetFolder, "Document");
    CreateFolderWhenMissing(documentation);
    progress.SetOverall(88);
    ChangeDirectoryVerified(documentation);
    // The answer is dropped: a documentation archive that fails shows its error box and the
    // installation goes on. Overwriting is allowed, so older documents are replaced without a
    // question.
    DecompressZip("Document.Brk", sourceFolder, documentation, true, false, 88, progress, prompt);

    // Optional archives: absent ones are skipped without a word.
    const struct {
        const char *archive;
        const char *folder;
        // This value is set even when the archive is absent, the next one only by its extraction:
        // without "Styles.Brk" the gauge goes from 89 straight to 91.
        int before;
        int after;
    } optional[] = {{"Styles.Brk", "Styles", 89, 90}, {"OpenSSL.Brk", "OpenSSL", 91, 91}, {"Fonts.Brk", "Fonts", 92, 93}};
    for (const auto &item : optional) {
        const std::string folder = FolderAndName(targetFolder, item.folder);
        const bool present = FileExists(FolderAndName(sourceFolder, item.archive));
        // The libraries' folder only exists where its archive does.
        if (present || std::string(item.folder) != "OpenSSL")
            CreateFolderWhenMissing(folder);
        progress.SetOverall(item.before);
        if (present) {
            ChangeDirectoryVerified(folder);
            // A failure is not passed on here either; the loop continues with the next archive.
            DecompressZip(item.archive, sourceFolder, folder, true, false, item.after, progress, prompt);
        }
    }
    ChangeDirectoryVerified(targetFolder);

    if (newSystem) {
        const struct {
            const char *archive;
            int folder;
            const char *status;
            int before;
            int after;
        } samples[] = {{"Sample-I.Brk", 9, "Deleting temporary directory file in Inventory folder...", 94, 95},
                       {"Sample-S.Brk", 19, "Deleting temporary directory file in Samples folder...", 95, 96}};
        for (const auto &sample : samples) {
            // A sample archive is tested before the empty job directory gives way, so a
            // damaged one leaves a usable (empty) folder.
            if (!RequiredArchivePresent(sourceFolder, sample.archive)) {
                prompt.ShowError("An error occurred while opening the archive " +
                                 FolderAndName(sourceFolder, sample.archive) + ".");
                return false;
            }
            progress.SetStatus(sample.status);
            // The folder must already exist, as the loop enters it further down without creating
            // it.
            const std::string dataFolder = DataFolderPath(targetFolder, sample.folder);
            const std::string directory = JobDirectoryFileName(targetFolder, sample.folder);
            const std::string kept = directory + ".Setup";
            // The job directory is moved aside because the extraction runs without allowOverwrite:
            // left in place, it would bring up the overwrite question if the archive holds a file
            // of that name.
            RenameFileVerified(directory, kept, true);
            progress.SetOverall(sample.before);
            ChangeDirectoryVerified(dataFolder);
            if (!DecompressZip(sample.archive, sourceFolder, dataFolder, false, false, sample.after, progress,
                               prompt)) {
                // The old file returns only when the failed extraction left no job directory of
                // its own, since the rename would otherwise meet an existing file.
                if (!FileExists(directory))
                    RenameFileVerified(kept, directory, false);
                ChangeDirectoryVerified(targetFolder);
                return false;
            }
            // Deleted only after a complete extraction; until then this file is the way back.
            DeleteFileIfPresent(kept, true);
            ChangeDirectoryVerified(targetFolder);
        }
    }
    progress.SetOverall(96);
    return true;
}

// Goes by file name alone. Since "*.Brk" is among the masks, the target must not be the setup
// folder: the archives would be deleted right after SetupFilesSound had passed them.
void RemoveOldProgramFiles(const std::string &targetFolder, TInstallationProgress &progress) {
    const auto remove = [&](std::initializer_list<std::string> masks, int gauge) {
        for (const std::string &mask : masks)
            DeleteFilesByMask(targetFolder, mask, NoEventPump());
        progress.UpdateTaskGauge(gauge);
    };
    remove({"*.Dll"}, 10);
    remove({"*.Bpl"}, 17);
    // The program files of this platform have no extension: the table names them.
    std::vector<std::string> programs;
    // An empty LinuxName marks an entry without a file here and is skipped, so that no empty mask
    // is passed on. The first character is read directly, so the pointer must not be null.
    for (const TProgramFileName &entry : ProgramFileNames)
        if (*entry.LinuxName)
            programs.push_back(entry.LinuxName);
    programs.push_back("*.Exe");
    // This has a loop of its own because the lambda takes an initializer_list, which a vector
    // filled at run time cannot supply.
    for (const std::string &mask : programs)
        DeleteFilesByMask(targetFolder, mask, NoEventPump());
    progress.UpdateTaskGauge(25);
    remove({"*.Ovr"}, 33);
    remove({"Printer*.Def"}, 36);
    remove({"*.Com"}, 40);
    remove({"*.Bat"}, 45);
    remove({"*.Pif"}, 50);
    remove({"*.Brk"}, 55);
    remove({"*.386"}, 60);
    remove({"*.Vxd"}, 65);
    remove({"*.Grp"}, 70);
    remove({"*.Hlp"}, 75);
    remove({"BBS.Txt"}, 80);
    remove({"In_Use.Dat"}, 85);
    remove({"Sample.Imp", "Sample.Dat", "Sample.Txt", "Chapter4SampleListFixedFieldWidthFormatOutdated(LegacyOnly).Brk",
            "Chapter4SampleCommaDelimitedQuoteAsTextQualifier.Csv", "StructuralExampleTabDelimitedNoTextQualifier.Txt",
            "StructuralExampleCommaDelimitedNoTextQualifier.Csv", "StructuralExampleCommaDelimitedQuoteAsTextQualifier.Csv"},
           88);
    remove({"DelimitedExampleStandard.Csv", "DelimitedExampleAlternate.Csv"}, 90);
    remove({"ExcelExampleStandard.Xls", "ExcelExampleAlternate.Xls"}, 91);
    remove({"Length.Tmp"}, 92);
    remove({"Plate.Tmp"}, 93);
    remove({"MKScheme.Tmp"}, 94);
    remove({"*.Tmp"}, 96);
    remove({"TempQ*.*"}, 100);
}

void DeleteTemporaryPrintFiles(const std::string &targetFolder) {
    // The digit is a char, so joining appends the character itself: '1' gives "Temp1qqq.Prn".
    for (char digit = '1'; digit <= '9'; ++digit)
        DeleteFileIfPresent(FolderAndName(targetFolder, std::string("Temp") + digit + "qqq.Prn"), true);
}

bool RunInstallation(int installedVersion, const std::string &sourceFolder, const std::string &targetFolder,
                     TInstallationProgress &progress, Prompt &prompt,
                     const TUpgradeExistingData &upgradeExistingData) {
    const bool reinstallation = installedVersion == CurrentRelease;
    // Anything below 80 counts as no system at all, so 79 takes the same path as 0, including the
    // test for data without a version file.
    const bool newSystem = installedVersion < 80;
    if (newSystem && HoldsUnversionedData(targetFolder)) {
        prompt.ShowError(
            "The folder " + targetFolder + " holds data but no version file (" + VersionFileName +
            "), so the release of that data cannot be told.  Nothing was installed, so that the data "
            "is not replaced by the data of a new system.");
        return false;
    }
    // This is the last exit that leaves the target as it was; the deletions begin a few lines
    // further down.
    if (!SetupFilesSound(sourceFolder, targetFolder, newSystem, prompt))
        return false;

    progress.ActivateOverallGauge("Overall Progress:");
    progress.SetOverall(0);
    progress.SetStatus("Removing old TWK systems, if any were detected...");
    progress.ActivateTaskGauge("This Task:");
    RemoveOldProgramFiles(targetFolder, progress);
    progress.DeactivateTaskGauge();

    if (newSystem) {
        try {
            // The callback returns nothing, so it reports a failed archive by throwing.
            // TRequiredArchiveFailed has no base class, so a handler for TwkError on the way up
            // lets it pass to the catch below.
            CreateInitialData(sourceFolder, targetFolder, progress, prompt,
                              [&progress, &prompt](const std::string &source, const std::string &target) {
                                  if (!ExtractPrimaryArchive(source, target, progress, prompt))
                                      throw TRequiredArchiveFailed{};
                              });
        } catch (const TRequiredArchiveFailed &) {
            return false;
        }
    } else if (reinstallation) {
        if (!ExtractPrimaryArchive(sourceFolder, targetFolder, progress, prompt))
            return false;
    } else {
        const bool upgraded =
            upgradeExistingData
                ? upgradeExistingData(installedVersion, sourceFolder, targetFolder, progress, prompt)
                : UpgradeExistingData(installedVersion, sourceFolder, targetFolder, progress, prompt);
        if (!upgraded)
            return false;
    }

    progress.SetStatus("Deleting temporary files...");
    DeleteTemporaryPrintFiles(targetFolder);
    // The step is relative, one percent on from wherever the chosen data path left the gauge.
    progress.SetOverall(progress.OverallPercent() + 1);

    progress.SetStatus("Copying version indicator file...");
    // The copy waits for the data step to succeed, so unfinished data is not labelled with the new
    // release here. From now on a later run finds the new version file even when an archive below
    // fails.
    if (!CopyFileWithRetries(sourceFolder, targetFolder, VersionFileName, true, prompt))
        return false;
    SetFileAttributesVerified(FolderAndName(targetFolder, VersionFileName), faReadOnly);
    progress.SetOverall(progress.OverallPercent() + 1);

    const std::string users = FolderAndName(targetFolder, "TWKUsers");
    if (!FolderExists(users)) {
        progress.SetStatus("Creating folder for user settings...");
        CreateDirectoryVerified(users);
        progress.SetOverall(progress.OverallPercent() + 1);
    }

    if (!ExtractSetupArchives(sourceFolder, targetFolder, newSystem, progress, prompt))
        return false;

    progress.SetStatus("Copying 32-bit .Exe and .Dll files to subfolders...");
    const std::string folder32 = FolderAndName(targetFolder, "TWK32");
    bool anything32 = false;
    // The whole table is looked through first, so that TWK32 is not created when none of its
    // programs has a name on this platform.
    for (const std::string &name : ProgramFiles32)
        anything32 = anything32 || !LinuxProgramFileName(name).empty();
    if (anything32) {
        CreateFolderWhenMissing(folder32);
        // A 32-bit program that is not in the target folder is passed over silently.
        for (const std::string &name : ProgramFiles32)
            if (FileExists(FolderAndName(targetFolder, LinuxProgramFileName(name))))
                CopyProgramFile(targetFolder, folder32, name, prompt);
    }
    progress.SetOverall(97);

    progress.SetStatus("Copying 64-bit .Exe and .Dll files to subfolders...");
    const std::string folder64 = FolderAndName(targetFolder, "TWK64");
    CreateFolderWhenMissing(folder64);
    // Unlike the 32-bit loop this one does not test for presence, so a missing program is reported
    // by the copy itself. The answer is dropped, and the installation still completes.
    for (const std::string &name : ProgramFiles64)
        CopyProgramFile(targetFolder, folder64, name, prompt);
    progress.SetOverall(98);

    progress.SetStatus("Copying .Exe and .Dll files to shadow folder...");
    const std::string shadow = FolderAndName(targetFolder, "Shadow");
    CreateFolderWhenMissing(shadow);
    // The shadow folder comes after the archives, since the program files they deliver are in the
    // target folder only by then.
    CopyProgramFilesFromShadowFolder(targetFolder, shadow);
    progress.SetOverall(99);

    // The top-level program is the main program here ("TWK.Exe" and "TWK64.Exe" are the
    // same file), so nothing is deleted.
    progress.SetStatus("Deleting temporary .Exe files...");
    progress.SetOverall(100);
    progress.DeactivateOverallGauge();
    return true;
}

} // namespace twk
