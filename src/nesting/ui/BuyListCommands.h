#pragma once
// Nesting (and Estimating) > Build Buy List from Nested Summary.
namespace twk {

class TMainWindowLink;

void WireBuyListCommands(TMainWindowLink &window);

// The command: refuses a job that is not nested (offering to nest it), has the user create
// the buy-list job, copies the nested job's settings into it, shows TfrmBuyListGenerator,
// then sorts the buy list and offers to open it. The window's busy state ends on every path.
void BuildBuyListfromNestedSummary1Click(TMainWindowLink &window);
void BuildBuyListfromNestedSummary2Click(TMainWindowLink &window);

} // namespace twk
