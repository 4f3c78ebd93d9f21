#pragma once
// Copying the lines of the open job (JobSlots 1) whose sequences the user chose into a new
// job (JobSlots 2, locked by the caller), in their list order. The open job is never changed,
// not even a damaged item file of it.
#include "core/Globals.h"
#include "core/JobCommit.h"

#include <string>
#include <vector>

namespace twk {

class Prompt;

// The key of a line without a sequence.
inline constexpr char BlankSequenceKey[] = "  (Blank Sequence)";

// A line's sequence in capitals (Windows-1252 rules), trailing blanks removed; the blank key
// for an empty one.
std::string SequenceKey(const std::string &sequence);

// Adds the job's distinct sequence keys to list, in order of first appearance by type.
// The item files are read as core/JobItemFiles.h says: a missing one gives no lines, and a
// damaged record is reported on report and counts as the placeholder line (blank sequence).
void ListJobSequences(const std::string &dataRoot, const TFolderAndJobCombo &job,
                      std::vector<std::string> &list, Prompt &report,
                      TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// Copies the lines of JobSlots 1 whose keys are among keys into JobSlots 2's job: its item,
// type-sequence and types files (its dimension letter kept) are written in one commit, so a
// failure leaves it as it was. Answers the number of lines copied; with none nothing is
// written. Missing and damaged item files are taken as ListJobSequences takes them.
int ExtractSequencesToJob(const std::string &dataRoot, const TFolderAndJobCombo &source,
                          const TFolderAndJobCombo &receiver, const std::vector<std::string> &keys,
                          Prompt &report, TJobFileOperations &operations = ProgramJobFileOperations(),
                          TFileRetryPolicy &policy = ProgramFileRetryPolicy());

} // namespace twk
