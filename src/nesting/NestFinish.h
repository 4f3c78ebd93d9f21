#pragma once
// What follows a nest once its window has closed: the in-house inventory takes the stocks
// the nest used when the length module asked for it (then the list is sorted again), the
// stock lists are let go, and a nest that ended with an error has the job sorted again.
#include "nesting/NestRun.h"
#include "platform/Prompt.h"

#include <functional>

namespace twk {

// The steps, each with the window it shows; the program's come from the nest forms, tests
// put fakes here.
struct TNestFinishSteps {
    // The open job's sort, non-physically by size: before a nest of a job not yet sorted
    // and after a nest that failed.
    std::function<void()> SortJob;
    // The inventory update from the nest's stocks file; true when it ran to its end.
    std::function<bool()> UpdateInventory;
    // The in-house inventory list's sort.
    std::function<void()> SortInventory;
    // Lets go of the stock lists the nest held.
    std::function<void()> ReleaseStockLists;
};

inline constexpr const char *kInventoryUpdateFailedMessage =
    "The Inventory update operation has terminated with an error status.";

// Runs the steps the outcome calls for, in order; an update that did not run to its end is
// reported through prompt and leaves the inventory list unsorted.
void FinishNest(const TNestOutcome &outcome, const TNestFinishSteps &steps, Prompt &prompt);

} // namespace twk
