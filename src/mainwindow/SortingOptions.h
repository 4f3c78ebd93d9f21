#pragma once
// The decisions of the "Physical Sorting Options" dialog (mainwindow/ui/TfrmSortingOptions.h):
// its texts, the warning for each physical sorting method, and the sort each one runs.
#include "platform/Prompt.h"

#include <functional>
#include <string>

namespace twk {

inline constexpr char SortingOptionsCaption[] = "Physical Sorting Options";
inline constexpr char SortingMethodGroupCaption[] = "Physical Sorting Method";

// The items of the method group, in order.
enum class TPhysicalSortChoice { ByMajorMarkOnly = 0, ByAnyPieceMark = 1, BySize = 2 };
inline constexpr int PhysicalSortChoiceCount = 3;
const char *PhysicalSortChoiceCaption(int item);

// The explanation shown above the methods.
std::string SortingInstructionsText();
// The warning asked before the method's sort (Yes, No).
std::string PhysicalSortQuestion(TPhysicalSortChoice choice);
inline constexpr char SortCanceledMessage[] =
    "Operation canceled; the job has not been sorted or changed in any way.";

// Runs the sort of the open job that the choice names.
using TPhysicalSortRunner = std::function<void(TPhysicalSortChoice)>;

// Asks the choice's warning; Yes runs the sort. Answers whether it ran.
bool ConfirmAndRunPhysicalSort(TPhysicalSortChoice choice, const TPhysicalSortRunner &runSort,
                               Prompt &prompt);

} // namespace twk
