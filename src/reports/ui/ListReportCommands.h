#pragma once
// The main window's commands of the list printouts: Material List > Print Unsorted Report,
// Sorting > Print Sorted > Report and Adhesive Labels, Estimating > Print Estimating
// Report > Unsorted and Sorted. Each saves a changed job and shows its print dialog.
namespace twk {

class TMainWindowLink;
struct TPrintServices;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireListReportCommands(TMainWindowLink &window, TPrintServices &printing);

void PrintUnsortedReportClick(TMainWindowLink &window, TPrintServices &printing);
void PrintSortedReportClick(TMainWindowLink &window, TPrintServices &printing);
void PrintSortedLabelsClick(TMainWindowLink &window, TPrintServices &printing);
void UnsortedEstimatingClick(TMainWindowLink &window, TPrintServices &printing);
void SortedEstimatingClick(TMainWindowLink &window, TPrintServices &printing);

} // namespace twk
