#pragma once
// The main window's commands of the list printouts: Material List > Print Unsorted Report,
// Sorting > Print Sorted > Report and Adhesive Labels, Estimating > Print Estimating
// Report > Unsorted and Sorted. Each saves a changed job and shows its print dialog.
namespace twk {

class TMainWindowLink;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireListReportCommands(TMainWindowLink &window);

void PrintUnsortedReportClick(TMainWindowLink &window);
void PrintSortedReportClick(TMainWindowLink &window);
void PrintSortedLabelsClick(TMainWindowLink &window);
void UnsortedEstimatingClick(TMainWindowLink &window);
void SortedEstimatingClick(TMainWindowLink &window);

} // namespace twk
