#pragma once
// A job's files treated as one set: which derived nesting and sorting files it has,
// deleting groups of its files or the whole job, copying its files and settings files to
// another job, and creating a folder's data directory with its empty job directory.
// Missing files are skipped; a failing delete raises (files handled before it stay
// handled).
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"

#include <string>
#include <vector>

namespace twk {

class Prompt;

// 2 when the length or plate nest result exists; otherwise 1 when the item totals file
// exists; otherwise 0.
int JobNestingFilesStatus(const std::string &dataRoot, int folderNumber, int jobNumber);

// Item files of types 1..24, the types-present file, the type-sequence file.
void DeleteItemFiles(const std::string &dataRoot, int folderNumber, int jobNumber);
// The names of those groups (the sorted index files of types 1..23 and the totals file;
// the two nest results), for a rewrite that deletes them in its commit.
std::vector<std::string> SortedTypeFileNames(const std::string &dataRoot, int folderNumber, int jobNumber);
std::vector<std::string> NestingResultFileNames(const std::string &dataRoot, int folderNumber, int jobNumber);
// Sorted index files of types 1..23, the item totals file.
void DeleteSortedTypeFiles(const std::string &dataRoot, int folderNumber, int jobNumber);
// The length nest result, the plate nest result.
void DeleteNestingResultFiles(const std::string &dataRoot, int folderNumber, int jobNumber);
// Length- and plate-nesting values, default grades, function keys, printout settings,
// shearing thresholds, extended estimating values, default sequence, piece-mark scheme,
// shipping history, buy-list options.
void DeleteJobSettingsFiles(const std::string &dataRoot, int folderNumber, int jobNumber);

// Empties the job's slot in the folder's job list, writes the list (directoryFile is the
// Directry file, held when alreadyOpen), then deletes the job's item, sorted, nest-result
// and settings files. Answers the status of the list write; the files are deleted only
// when it is 0.
FileOpenStatus DeleteJobFiles(TRecordFile &directoryFile, const std::string &dataRoot, int folderNumber,
                              TJobList &jobs, int jobNumber, bool alreadyOpen, bool closeAfter);

// For each type the item file and its sorted index file; the totals, both nest results,
// the types-present and type-sequence files; the shipping history when asked; then the
// settings files. An existing destination is replaced. The copies replace the
// destination's files in one job commit (the caller holds the destination's lock): a
// failure or a kill before the commit leaves the destination as it was.
void CopyJobFiles(const std::string &dataRoot, int sourceFolder, int sourceJob, int destinationFolder,
                  int destinationJob, bool copyShippingHistory,
                  TJobFileOperations &operations = ProgramJobFileOperations());
// After a CopyJobFiles into a job made to receive it failed: when the copy never reached
// its commit, the job leaves its folder's list with its files (its lock stays with the
// caller) and the answer is true. A committed copy (its journal is there to be finished)
// and a job list that cannot be read or written (its status has been shown) stay.
bool RemoveJobOfFailedCopy(const std::string &dataRoot, int folderNumber, int jobNumber, Prompt &prompt);
// Default sequence, function keys, printout settings, default grades, piece-mark scheme,
// shearing thresholds, extended estimating values, buy-list options, length- and
// plate-nesting values (never the shipping history).
void CopyJobSettingsFiles(const std::string &dataRoot, int sourceFolder, int sourceJob, int destinationFolder,
                          int destinationJob);

// Creates the folder's data directory when it does not exist, then its empty job list.
// Answers false when the job list could not be created (its open error has been shown);
// other failures are shown and raised.
bool CreateJobFolder(const std::string &dataRoot, int folderNumber, Prompt &prompt);
// Writes the job list of 9999 empty slots; answers its status.
FileOpenStatus CreateDirectoryFile(const std::string &dataRoot, int folderNumber);

} // namespace twk
