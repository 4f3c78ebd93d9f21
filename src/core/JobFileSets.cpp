/*
 * Deletes and copies the files that belong to one numbered job, working from names built out of
 * the data root, folder and job number. Copying a whole job stages the existing source files in
 * one transaction and commits at the end, while copying only the settings writes straight to the
 * destination. Deleting a job writes the folder's job list first and touches the files only when
 * that write succeeded. The helpers in the unnamed namespace skip files that do not exist, and the
 * deletes check the job lock before they remove anything.
 */
#include "core/JobFileSets.h"

#include "core/Files.h"
#include "core/JobCommit.h"
#include "core/Jobs.h"
#include "platform/Prompt.h"

#include <vector>

namespace twk {

namespace {

// The names are all of one job.
void DeleteAllPresent(const std::vector<std::string> &names) {
    // One check covers the whole list because its names share a job, and it comes before the first
    // delete so that a failed check leaves the files in place. An empty list has no front() to
    // check.
    if (!names.empty())
        CheckJobLockOfFile(names.front());
    for (const std::string &name : names)
        DeleteFileIfPresent(name, true);
}

void CopyIfPresent(const std::string &source, const std::string &destination) {
    if (FileExists(source)) {
        // The destination is what gets written, so its job's lock is the one checked. A missing
        // source never gets here and leaves an existing destination as it is.
        CheckJobLockOfFile(destination);
        CopyFileWithMessage(source, destination);
    }
}

// The source's bytes as the new content of the destination, written under the
// transaction's temporary name; the destination itself changes only at the commit.
void StageCopy(TJobFileTransaction &tx, const std::string &source, const std::string &destination) {
    TRecordFile from(source);
    // A record size of 1 treats the file as a plain run of bytes, so the copy works whatever the
    // record layout of the file is.
    SafeResetTypedFile(from, 1, kOpenReadShared);
    try {
        CopyRemainingBytes(from, tx.Replace(destination, 1));
        SafeCloseUntypedFile(from);
    } catch (...) {
        // The source is closed here and the error goes on to the caller. The partly written
        // content belongs to the transaction, which must then not be committed.
        CloseFileQuietly(from);
        throw;
    }
}

// A missing source stages nothing, so a file the destination already has under that name is
// neither replaced nor deleted by the commit.
void StageCopyIfPresent(TJobFileTransaction &tx, const std::string &source, const std::string &destination) {
    if (FileExists(source))
        StageCopy(tx, source, destination);
}

// Nest results may come from trees made elsewhere with their names in any case.
bool NestResultExists(const std::string &name) { return !FindExistingFileIgnoringCase(name).empty(); }

void DeleteNestResult(const std::string &name) {
    CheckJobLockOfFile(name);
    // Where file names are case-sensitive, spellings such as A1 and a1 can stand side by side, so
    // the search is repeated until it finds none. A delete that fails raises, which keeps the loop
    // from finding the same file for ever.
    for (std::string found = FindExistingFileIgnoringCase(name); !found.empty();
         found = FindExistingFileIgnoringCase(name))
        DeleteFileVerified(found, true);
}

void StageNestResultCopyIfPresent(TJobFileTransaction &tx, const std::string &source,
                                  const std::string &destination) {
    // The source is taken in whatever case it has, but the copy gets the destination name exactly
    // as built.
    const std::string found = FindExistingFileIgnoringCase(source);
    if (!found.empty())
        StageCopy(tx, found, destination);
}

// The settings files of a job in the order they are copied.
std::vector<std::string> SettingsFilesInCopyOrder(const std::string &root, int folder, int job) {
    // Position pairs the files: the copying methods build this list once for the source and once
    // for the destination and copy entry i to entry i. The order and length must therefore not
    // depend on the job or on which files exist.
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
    // The nest results are tested first, so a job that has both a nest result and the totals file
    // answers 2, not 1.
    if (NestResultExists(LengthNestResultFileName(dataRoot, folderNumber, jobNumber)) ||
        NestResultExists(PlateNestResultFileName(dataRoot, folderNumber, jobNumber)))
        return 2;
    if (FileExists(ItemQuantityFileName(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber))))
        return 1;
    return 0;
}

void DeleteItemFiles(const std::string &dataRoot, int folderNumber, int jobNumber) {
    // Any name of the job serves for the lock check. The types-present and type-sequence files go
    // last, so a delete that raises on an item file leaves both of them in place.
    CheckJobLockOfFile(TypesFileName(dataRoot, folderNumber, jobNumber));
    for (int t = 1; t <= MaterialTypeCount; ++t)
        DeleteFileIfPresent(MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber), true);
    DeleteFileIfPresent(TypesFileName(dataRoot, folderNumber, jobNumber), true);
    DeleteFileIfPresent(UnsortFileName(dataRoot, folderNumber, jobNumber), true);
}

// Builds names without looking at the disk, so the list has the same entries for a job that was
// never sorted. DeleteSortedTypeFiles skips the missing ones.
std::vector<std::string> SortedTypeFileNames(const std::string &dataRoot, int folderNumber, int jobNumber) {
    std::vector<std::string> names;
    for (int t = 1; t <= 23; ++t)
        names.push_back(SortedTypeFileName(t, dataRoot, folderNumber, jobNumber));
    names.push_back(ItemQuantityFileName(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber)));
    return names;
}

std::vector<std::string> NestingResultFileNames(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return {LengthNestResultFileName(dataRoot, folderNumber, jobNumber),
            PlateNestResultFileName(dataRoot, folderNumber, jobNumber)};
}

void DeleteSortedTypeFiles(const std::string &dataRoot, int folderNumber, int jobNumber) {
    DeleteAllPresent(SortedTypeFileNames(dataRoot, folderNumber, jobNumber));
}

void DeleteNestingResultFiles(const std::string &dataRoot, int folderNumber, int jobNumber) {
    // DeleteAllPresent would miss a nest result whose name differs in case, so each name goes
    // through DeleteNestResult, which also checks the lock for itself.
    for (const std::string &name : NestingResultFileNames(dataRoot, folderNumber, jobNumber))
        DeleteNestResult(name);
}

void DeleteJobSettingsFiles(const std::string &dataRoot, int folderNumber, int jobNumber) {
    std::vector<std::string> names = SettingsFilesInCopyOrder(dataRoot, folderNumber, jobNumber);
    // The production-control history goes with the job; a copy takes it only when asked.
    names.push_back(ShippedHistoryFileName(dataRoot, folderNumber, jobNumber));
    DeleteAllPresent(names);
}

FileOpenStatus DeleteJobFiles(TRecordFile &directoryFile, const std::string &dataRoot, int folderNumber,
                              TJobList &jobs, int jobNumber, bool alreadyOpen, bool closeAfter) {
    // The caller's list is changed in place and keeps the empty name even when the write below
    // does not succeed.
    jobs[jobNumber].Name.clear();
    const FileOpenStatus status =
        WriteJobDirectoryFile(directoryFile, jobs, dataRoot, folderNumber, alreadyOpen, closeAfter);
    // The list has to be on disk before any file goes. If a later delete raises, the job is
    // already unlisted and only leftover files remain, instead of a listed job with files missing.
    if (status != kFileOpened)
        return status;
    DeleteItemFiles(dataRoot, folderNumber, jobNumber);
    DeleteSortedTypeFiles(dataRoot, folderNumber, jobNumber);
    DeleteNestingResultFiles(dataRoot, folderNumber, jobNumber);
    DeleteJobSettingsFiles(dataRoot, folderNumber, jobNumber);
    return kFileOpened;
}

void CopyJobFiles(const std::string &dataRoot, int sourceFolder, int sourceJob, int destinationFolder,
                  int destinationJob, bool copyShippingHistory, TJobFileOperations &operations) try {
    const std::string &root = dataRoot;
    const int sf = sourceFolder;
    const int sj = sourceJob;
    const int df = destinationFolder;
    const int dj = destinationJob;
    // The copy becomes the destination's files in one commit: a failure or a kill on the
    // way leaves the destination as it was, never a job with some of its files.
    TJobFileTransaction tx(DataFolderPath(root, df), JobNumberSuffix(dj), operations);
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        StageCopyIfPresent(tx, MaterialTypeFileName(t, root, sf, sj), MaterialTypeFileName(t, root, df, dj));
        StageCopyIfPresent(tx, SortedTypeFileName(t, root, sf, sj), SortedTypeFileName(t, root, df, dj));
    }
    StageCopyIfPresent(tx, ItemQuantityFileName(DataFolderPath(root, sf), JobNumberSuffix(sj)),
                       ItemQuantityFileName(DataFolderPath(root, df), JobNumberSuffix(dj)));
    StageNestResultCopyIfPresent(tx, LengthNestResultFileName(root, sf, sj),
                                 LengthNestResultFileName(root, df, dj));
    StageNestResultCopyIfPresent(tx, PlateNestResultFileName(root, sf, sj),
                                 PlateNestResultFileName(root, df, dj));
    StageCopyIfPresent(tx, TypesFileName(root, sf, sj), TypesFileName(root, df, dj));
    StageCopyIfPresent(tx, UnsortFileName(root, sf, sj), UnsortFileName(root, df, dj));
    if (copyShippingHistory)
        StageCopyIfPresent(tx, ShippedHistoryFileName(root, sf, sj), ShippedHistoryFileName(root, df, dj));
    const std::vector<std::string> sources = SettingsFilesInCopyOrder(root, sf, sj);
    const std::vector<std::string> destinations = SettingsFilesInCopyOrder(root, df, dj);
    for (std::size_t i = 0; i < sources.size(); ++i)
        StageCopyIfPresent(tx, sources[i], destinations[i]);
    tx.Commit();
} catch (...) {
    // The locals of a function try block are destroyed before its handler runs, so the transaction
    // is already gone when the error goes on under this message.
    RaiseNamingOperation("The job could not be copied.");
}

bool RemoveJobOfFailedCopy(const std::string &dataRoot, int folderNumber, int jobNumber, Prompt &prompt) {
    const std::string directory = DataFolderPath(dataRoot, folderNumber);
    // This test has to come before the deletes: with a journal there, the commit still has files
    // to put in place.
    if (AnyEntryExists(JobJournalFileName(directory, JobNumberSuffix(jobNumber))))
        return false;
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    // The list file stays open between this read and the rewrite, which is why DeleteJobFiles is
    // told that it is already open and that it has to close it.
    FileOpenStatus status = ReadJobDirectoryFile(file, dataRoot, folderNumber, jobs, used, free, true);
    if (status == kFileOpened)
        status = DeleteJobFiles(file, dataRoot, folderNumber, jobs, jobNumber, true, true);
    // Covers both a failed read and a failed rewrite, since status holds whichever came last.
    // After a failed rewrite DeleteJobFiles has deleted no file.
    if (status != kFileOpened) {
        CloseFileQuietly(file);
        ShowFileOpenError("Directry", status, true, prompt);
        return false;
    }
    return true;
}

void CopyJobSettingsFiles(const std::string &dataRoot, int sourceFolder, int sourceJob, int destinationFolder,
                          int destinationJob) {
    const std::vector<std::string> sources = SettingsFilesInCopyOrder(dataRoot, sourceFolder, sourceJob);
    const std::vector<std::string> destinations =
        SettingsFilesInCopyOrder(dataRoot, destinationFolder, destinationJob);
    // There is no transaction here: each file is replaced as its turn comes, so a copy that raises
    // leaves the earlier settings files already copied.
    for (std::size_t i = 0; i < sources.size(); ++i)
        CopyIfPresent(sources[i], destinations[i]);
}

bool CreateJobFolder(const std::string &dataRoot, int folderNumber, Prompt &prompt) {
    const std::string directory = DataFolderPath(dataRoot, folderNumber);
    // An existing directory is accepted, but the job list below is written in either case.
    if (!FolderExists(directory)) {
        try {
            CreateDirectoryVerified(directory);
        } catch (...) {
            prompt.ShowError("Could not create directory " + directory + ".");
            throw;
        }
    }
    FileOpenStatus status = kFileOpened;
    try {
        status = CreateDirectoryFile(dataRoot, folderNumber);
    } catch (...) {
        prompt.ShowError(
            "The " + directory +
            " folder was successfully created, but an attempt to create the initial directory file within " +
            directory + " failed.");
        throw;
    }
    // Failures arrive in two ways: an exception is shown and raised again above, while a status
    // other than kFileOpened is shown here and becomes the answer false.
    if (status != kFileOpened) {
        ShowFileOpenError("Directry", status, true, prompt);
        return false;
    }
    return true;
}

FileOpenStatus CreateDirectoryFile(const std::string &dataRoot, int folderNumber) {
    TJobList jobs;
    // Slots are numbered from 1, and each gets its index and file suffix now. The name is left
    // empty, which is what marks a slot as free, as in DeleteJobFiles.
    for (int i = 1; i <= MaxJobsPerFolder; ++i) {
        jobs[i].Index = i;
        jobs[i].FilenameSuffix = JobNumberSuffix(i);
    }
    TRecordFile file;
    return WriteJobDirectoryFile(file, jobs, dataRoot, folderNumber, false, true);
}

} // namespace twk
