#include "core/JobFileSets.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "estimating/EstimatingValues.h"
#include "estimating/Shipping.h"
#include "nesting/BuyListGenerator.h"
#include "nesting/NestMod1.h"
#include "nesting/NestMod3.h"
#include "nesting/PlateShearing.h"
#include "platform/Prompt.h"
#include "reports/PrintoutSettings.h"

#include <vector>

namespace twk {

namespace {

void DeleteAllPresent(const std::vector<std::string> &names) {
    for (const std::string &name : names)
        DeleteFileIfPresent(name, true);
}

void CopyIfPresent(const std::string &source, const std::string &destination) {
    if (FileExists(source))
        CopyFileWithMessage(source, destination);
}

// Nest results may come from trees made elsewhere with their names in any case.
bool NestResultExists(const std::string &name) { return !FindExistingFileIgnoringCase(name).empty(); }

void DeleteNestResult(const std::string &name) {
    for (std::string found = FindExistingFileIgnoringCase(name); !found.empty();
         found = FindExistingFileIgnoringCase(name))
        DeleteFileVerified(found, true);
}

void CopyNestResultIfPresent(const std::string &source, const std::string &destination) {
    const std::string found = FindExistingFileIgnoringCase(source);
    if (!found.empty())
        CopyFileWithMessage(found, destination);
}

// The settings files of a job in the order they are copied.
std::vector<std::string> SettingsFilesInCopyOrder(const std::string &root, int folder, int job) {
    return {SequenceFileName(root, folder, job),
            FunctionKeysFileName(root, folder, job),
            PrintInfoFileName(root, folder, job),
            GradesFileName(root, folder, job),
            MarkSchemeFileName(root, folder, job),
            ShearingThresholdsFileName(root, folder, job),
            ExtendedEstimatingFilePath(root, folder, job),
            BuyListOptionsFileName(root, folder, job),
            LengthNestingValuesFilePath(root, folder, job),
            PlateNestingValuesFileName(root, folder, job)};
}

} // namespace

int JobNestingFilesStatus(const std::string &dataRoot, int folderNumber, int jobNumber) {
    if (NestResultExists(LengthNestResultFileName(dataRoot, folderNumber, jobNumber)) ||
        NestResultExists(PlateNestResultFileName(dataRoot, folderNumber, jobNumber)))
        return 2;
    if (FileExists(ItemQuantityFileName(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber))))
        return 1;
    return 0;
}

void DeleteItemFiles(const std::string &dataRoot, int folderNumber, int jobNumber) {
    for (int t = 1; t <= MaterialTypeCount; ++t)
        DeleteFileIfPresent(MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber), true);
    DeleteFileIfPresent(TypesFileName(dataRoot, folderNumber, jobNumber), true);
    DeleteFileIfPresent(UnsortFileName(dataRoot, folderNumber, jobNumber), true);
}

void DeleteSortedTypeFiles(const std::string &dataRoot, int folderNumber, int jobNumber) {
    for (int t = 1; t <= 23; ++t)
        DeleteFileIfPresent(SortedTypeFileName(t, dataRoot, folderNumber, jobNumber), true);
    DeleteFileIfPresent(
        ItemQuantityFileName(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber)), true);
}

void DeleteNestingResultFiles(const std::string &dataRoot, int folderNumber, int jobNumber) {
    DeleteNestResult(LengthNestResultFileName(dataRoot, folderNumber, jobNumber));
    DeleteNestResult(PlateNestResultFileName(dataRoot, folderNumber, jobNumber));
}

void DeleteJobSettingsFiles(const std::string &dataRoot, int folderNumber, int jobNumber) {
    DeleteAllPresent({LengthNestingValuesFilePath(dataRoot, folderNumber, jobNumber),
                      PlateNestingValuesFileName(dataRoot, folderNumber, jobNumber),
                      GradesFileName(dataRoot, folderNumber, jobNumber),
                      FunctionKeysFileName(dataRoot, folderNumber, jobNumber),
                      PrintInfoFileName(dataRoot, folderNumber, jobNumber),
                      ShearingThresholdsFileName(dataRoot, folderNumber, jobNumber),
                      ExtendedEstimatingFilePath(dataRoot, folderNumber, jobNumber),
                      SequenceFileName(dataRoot, folderNumber, jobNumber),
                      MarkSchemeFileName(dataRoot, folderNumber, jobNumber),
                      ShippedHistoryFileName(dataRoot, folderNumber, jobNumber),
                      BuyListOptionsFileName(dataRoot, folderNumber, jobNumber)});
}

FileOpenStatus DeleteJobFiles(TRecordFile &directoryFile, const std::string &dataRoot, int folderNumber,
                              TJobList &jobs, int jobNumber, bool alreadyOpen, bool closeAfter) {
    jobs[jobNumber].Name.clear();
    const FileOpenStatus status =
        WriteJobDirectoryFile(directoryFile, jobs, dataRoot, folderNumber, alreadyOpen, closeAfter);
    if (status != kFileOpened)
        return status;
    DeleteItemFiles(dataRoot, folderNumber, jobNumber);
    DeleteSortedTypeFiles(dataRoot, folderNumber, jobNumber);
    DeleteNestingResultFiles(dataRoot, folderNumber, jobNumber);
    DeleteJobSettingsFiles(dataRoot, folderNumber, jobNumber);
    return kFileOpened;
}

void CopyJobFiles(const std::string &dataRoot, int sourceFolder, int sourceJob, int destinationFolder,
                  int destinationJob, bool copyShippingHistory) {
    const std::string &root = dataRoot;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        CopyIfPresent(MaterialTypeFileName(t, root, sourceFolder, sourceJob),
                      MaterialTypeFileName(t, root, destinationFolder, destinationJob));
        CopyIfPresent(SortedTypeFileName(t, root, sourceFolder, sourceJob),
                      SortedTypeFileName(t, root, destinationFolder, destinationJob));
    }
    CopyIfPresent(
        ItemQuantityFileName(DataFolderPath(root, sourceFolder), JobNumberSuffix(sourceJob)),
        ItemQuantityFileName(DataFolderPath(root, destinationFolder), JobNumberSuffix(destinationJob)));
    CopyNestResultIfPresent(LengthNestResultFileName(root, sourceFolder, sourceJob),
                            LengthNestResultFileName(root, destinationFolder, destinationJob));
    CopyNestResultIfPresent(PlateNestResultFileName(root, sourceFolder, sourceJob),
                            PlateNestResultFileName(root, destinationFolder, destinationJob));
    CopyIfPresent(TypesFileName(root, sourceFolder, sourceJob),
                  TypesFileName(root, destinationFolder, destinationJob));
    CopyIfPresent(UnsortFileName(root, sourceFolder, sourceJob),
                  UnsortFileName(root, destinationFolder, destinationJob));
    if (copyShippingHistory)
        CopyIfPresent(ShippedHistoryFileName(root, sourceFolder, sourceJob),
                      ShippedHistoryFileName(root, destinationFolder, destinationJob));
    CopyJobSettingsFiles(root, sourceFolder, sourceJob, destinationFolder, destinationJob);
}

void CopyJobSettingsFiles(const std::string &dataRoot, int sourceFolder, int sourceJob, int destinationFolder,
                          int destinationJob) {
    const std::vector<std::string> sources = SettingsFilesInCopyOrder(dataRoot, sourceFolder, sourceJob);
    const std::vector<std::string> destinations =
        SettingsFilesInCopyOrder(dataRoot, destinationFolder, destinationJob);
    for (std::size_t i = 0; i < sources.size(); ++i)
        CopyIfPresent(sources[i], destinations[i]);
}

bool CreateJobFolder(const std::string &dataRoot, int folderNumber) {
    const std::string directory = DataFolderPath(dataRoot, folderNumber);
    if (!FolderExists(directory)) {
        try {
            CreateDirectoryVerified(directory);
        } catch (...) {
            ShowErrorBox("Could not create directory " + directory + ".");
            throw;
        }
    }
    FileOpenStatus status = kFileOpened;
    try {
        status = CreateDirectoryFile(dataRoot, folderNumber);
    } catch (...) {
        ShowErrorBox(
            "The " + directory +
            " folder was successfully created, but an attempt to create the initial directory file within " +
            directory + " failed.");
        throw;
    }
    if (status != kFileOpened) {
        ShowFileOpenError("Directry", status, true);
        return false;
    }
    return true;
}

FileOpenStatus CreateDirectoryFile(const std::string &dataRoot, int folderNumber) {
    TJobList jobs;
    for (int i = 1; i <= MaxJobsPerFolder; ++i) {
        jobs[i].Index = i;
        jobs[i].FilenameSuffix = JobNumberSuffix(i);
    }
    TRecordFile file;
    return WriteJobDirectoryFile(file, jobs, dataRoot, folderNumber, false, true);
}

} // namespace twk
