#pragma once
// The main window's commands of the list printouts: Material List > Print Unsorted Report,
// Sorting > Print Sorted > Report and Adhesive Labels, Estimating > Print Estimating
// Report > Unsorted and Sorted. Each saves a changed job and shows its print dialog.
namespace twk {

class TfrmMain;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireListReportCommands(TfrmMain &window);

void PrintUnsortedReportClick(TfrmMain &window);
void PrintSortedReportClick(TfrmMain &window);
void PrintSortedLabelsClick(TfrmMain &window);
void UnsortedEstimatingClick(TfrmMain &window);
void SortedEstimatingClick(TfrmMain &window);

} // namespace twk
