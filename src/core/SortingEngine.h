#pragma once
// The sorting engine: puts the lines of a job, or of a list kept as a job (the in-house
// inventory, a master price list, a buy list), into size or piece-mark order, folds
// duplicate lines together and leaves the result in the job's files.
//
// - Non-physical (by size): the item files stay as they are; beside each item file of
//   types 1..23 a sorted index file of 16-bit little-endian words lists the type's records
//   in size order (p: record p with its own quantity; -p, q: record p standing for itself
//   and the duplicates folded into it, with the combined quantity q). The item totals file
//   is written too.
// - Physical: the item files and the type-sequence file are rewritten in the new order
//   (by size, by major piece mark with the detail lines travelling with their major mark,
//   or by every piece mark), and the index files then follow that order.
//
// The run reads the job once through the shared reader of its item files (JobItemFiles.h)
// and sorts everything before it replaces a file, and each sort replaces its files in one
// commit (TJobFileTransaction), so a read failure, a stop or a kill leaves the job whole, as
// it was or sorted. A record that cannot be read is sorted as its placeholder line; a type
// whose file is missing is left out; a damaged file is copied aside before a physical sort
// writes over it. A job whose types-present file marks a type absent that its type sequence
// holds is refused as damaged, never sorted, and a physical sort of a job with an item file
// that cannot be opened is refused before anything changes.
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "core/JobItemFiles.h"
#include "platform/EventPump.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace twk {

class Prompt;

enum class TSortingMethod : uint8_t {
    NonPhysicallyBySize,
    PhysicallyBySize,
    PhysicallyByMajorMarkOnly,
    PhysicallyByAnyPieceMark,
};

// One entry of the piece-mark sort. OriginalMaterialListPosition is the line's 1-based
// place in the list before sorting; 0 marks an entry folded into the next one.
struct TInfoToSortRecord {
    std::string PieceMark;
    int32_t OriginalMaterialListPosition = 0;
};

// What a long sort asks of whoever runs it, once per sort pass; the events it is handed
// are let through at the same moments.
class TSortingCallbacks {
public:
    virtual ~TSortingCallbacks() = default;
    // True stops the run at once, with TSortingStopped. Asked between sort passes, never
    // while files are being replaced: a stopped sort has changed none of its files (a
    // piece-mark sort that had finished keeps its new order).
    virtual bool AbortRequested() { return false; }
};

// Raised when AbortRequested answered true.
class TSortingStopped : public TwkError {
public:
    TSortingStopped() : TwkError("The sort was stopped.") {}
};

// True when A belongs after B in the size order of the material type.
bool ItemSortsAfter(int materialType, const TMaterialItem &a, const TMaterialItem &b);

// Folds equal neighbours of the piece-mark order. lines[p - 1] points to line p of the job;
// the entries are in sorted order. Answers true when any two lines were combined.
bool CombineDuplicatePieceMarkItems(std::span<TMaterialItem *const> lines,
                                    std::vector<TInfoToSortRecord> &entries);

// Folds duplicates of one type's records in size order: positions[i] belongs to
// records[i] (1-based places in the item file); a folded record's position becomes 0 and
// the record that took it in gets its position negated and the summed quantity.
void CombineDuplicateSizeItems(int materialType, std::vector<TMaterialItem> &records,
                               std::vector<int16_t> &positions);

// Rewrites the job's order by piece mark (method PhysicallyByMajorMarkOnly or
// PhysicallyByAnyPieceMark) from its lines as read; the major marks are those of the job's
// piece-mark scheme. read then holds what the files hold. Answers false when a major-mark
// sort was refused because the first line is a detail line (the refusal has been shown; no
// file was changed).
bool SortJobByPieceMark(const std::string &dataRoot, int folderNumber, int jobNumber, TSortingMethod method,
                        bool normalMarkScheme, const TTypesPresent &typesPresent, TJobItems &read,
                        TSortingCallbacks &callbacks, TEventPump &events, Prompt &prompt,
                        TJobFileOperations &operations = ProgramJobFileOperations());

// Sorts the lines as read of every type present by size (method NonPhysicallyBySize or
// PhysicallyBySize) and writes the index files and the item totals; the physical sort also
// rewrites the item files, the type-sequence file and the types-present file, and drops the
// main members.
void SortListBySize(const std::string &dataRoot, int folderNumber, int jobNumber, TSortingMethod method,
                    char dimensionSystem, const TTypesPresent &typesPresent, const TJobItems &read,
                    TSortingCallbacks &callbacks, TEventPump &events,
                    TJobFileOperations &operations = ProgramJobFileOperations());

// The whole run on one job: its derived files deleted, the piece-mark sort when asked
// (always followed by a non-physical size sort), the size sort, and the confirmation
// message of a completed physical sort when reportPhysicalSort is set (a refused major-mark
// sort confirms nothing). normalMarkScheme is the job's piece-mark scheme, which only the
// major-mark sort reads. Failures raise.
void SortJobMaterial(const std::string &dataRoot, int folderNumber, int jobNumber, TSortingMethod method,
                     bool normalMarkScheme, bool reportPhysicalSort, TSortingCallbacks &callbacks,
                     TEventPump &events, Prompt &prompt,
                     TJobFileOperations &operations = ProgramJobFileOperations());

// Texts.
// The confirmation of a completed physical sort; empty for the non-physical one.
std::string PhysicalSortCompletedMessage(TSortingMethod method);
// The refusal of a physical sort of a job whose item file cannot be opened.
std::string SortRefusedForUnreadableFileMessage(const std::string &fileName);
// The refusal of a major-mark sort whose job begins with a detail line.
std::string MajorMarkSortRefusedMessage();
// The error status of the run, by the list that was sorted (tested in this order).
std::string SortingErrorStatusMessage(bool inventoryList, bool masterPriceList, bool buyList);

} // namespace twk
