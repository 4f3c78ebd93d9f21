#pragma once
// The main window's commands of the list printouts: Material List > Print Unsorted Report,
// Sorting > Print Sorted > Report and Adhesive Labels, Estimating > Print Estimating
// Report > Unsorted and Sorted. Each saves a changed job and shows its print dialog.
namespace twk {

class TMainWindowLink;
class TPrinters;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireListReportCommands(TMainWindowLink &window, TPrinters &printers);

void PrintUnsortedReportClick(TMainWindowLink &window, TPrinters &printers);
void PrintSortedReportClick(TMainWindowLink &window, TPrinters &printers);
void PrintSortedLabelsClick(TMainWindowLink &window, TPrinters &printers);
void UnsortedEstimatingClick(TMainWindowLink &window, TPrinters &printers);
void SortedEstimatingClick(TMainWindowLink &window, TPrinters &printers);

} // namespace twk
