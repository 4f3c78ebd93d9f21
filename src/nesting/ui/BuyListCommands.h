#pragma once
// Nesting (and Estimating) > Build Buy List from Nested Summary.
#include <functional>

namespace twk {

class TMainWindowLink;
class TWorkstation;

// nestMaterial: Nest Material as wired.
void WireBuyListCommands(TMainWindowLink &window, TWorkstation &session, std::function<void()> nestMaterial);

// The command: refuses a job that is not nested (offering to nest it with nestMaterial), has
// the user create the buy-list job, copies the nested job's settings into it, shows
// TfrmBuyListGenerator, then sorts the buy list and offers to open it. The window's busy state
// ends on every path.
void BuildBuyListfromNestedSummary1Click(TMainWindowLink &window, TWorkstation &session,
                                         const std::function<void()> &nestMaterial);
void BuildBuyListfromNestedSummary2Click(TMainWindowLink &window, TWorkstation &session,
                                         const std::function<void()> &nestMaterial);

} // namespace twk
