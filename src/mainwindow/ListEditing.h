#pragma once
// The decisions of the main window's list editing that need no window: the job's limits,
// moving lines in and out of the open job's arrays, the guard that keeps shipped piece marks
// in the job and the open job's automatic save. What the plate-stock
// list shares with it is in core/ListEditing.h.
// The window side (list rows, the entry form, the busy flags) is in
// mainwindow/ui/TfrmMainEdit.cpp.
#include "core/Globals.h"
#include "core/ListEditing.h"
#include "core/Workstation.h"
#include "platform/Prompt.h"

#include <string>
#include <vector>

namespace twk {

// ---- Limits -------------------------------------------------------------------------

enum class TLimitsError { NoLimitsError, TooManyItemsInType, TooManyItemsInJob };

inline constexpr char TooManyItemsInJobMessage[] =
    "No new items can be added.  Adding another item would cause the job to exceed the maximum of 15000 "
    "material lines per job.";
// "No further W Shapes can be added.  Adding another one would exceed ..."
std::string TooManyItemsInTypeMessage(int materialType);

// The limits of the open job (15,000 lines, 10,000 per type) for one more line of the
// item's type. A limit reached shows its error box (the job's first); nothing else changes.
TLimitsError CheckLimitsBeforeAddingNewItem(const TOpenJob &job, const TMaterialItem &ItemToCheck,
                                            Prompt &prompt);

// ---- The open job's arrays ----------------------------------------------------------

// The item becomes line p+1 (p 0-based, 0..JobItemCount); the lines from there move down;
// the counts follow. JobChangeCount is left to the caller. Raises past the job's limit.
void InsertItemIntoJobArray(TOpenJob &job, int p, const TMaterialItem &item);
// Removes line index+1 (0-based index); the lines after it move up; the counts follow.
void DeleteItemFromJobArray(TOpenJob &job, int index);
// Removes the lines (0-based, any order, no repeats) from the last to the first.
void DeleteItemsFromJobArray(TOpenJob &job, std::vector<int> indexes);

// ---- Production-control history -----------------------------------------------------

// True when the mark is a major mark under the open job's scheme and, padded to 19
// characters, equals one of the history's marks; false when the history holds none.
bool PieceMarkIsInProductionControlHistory(const TOpenJob &job, const std::string &pieceMark);
// The same for line index+1 of the open job.
bool ItemMarkIsInProductionControlHistory(const TOpenJob &job, int index);
// The marks of the lines (0-based, visited in the order given) that are in the history.
std::vector<std::string> ShippedMarksOfLines(const TOpenJob &job, const std::vector<int> &indexes);

// The guard's refusal for a delete or cut; empty when no mark was found.
std::string ShippedMarkRefusalText(const std::vector<std::string> &marks);
// The same for main members that an import made redundant.
std::string ShippedMainMemberRefusalText(const std::vector<std::string> &marks);

// ---- Automatic save -----------------------------------------------------------------

// The same for the open job at the moment now.
bool AutomaticSaveIsDue(const TOpenJob &job, double now);

} // namespace twk
