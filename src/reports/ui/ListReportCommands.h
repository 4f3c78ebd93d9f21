#pragma once
// The main window's commands of the list printouts: Material List > Print Unsorted Report,
// Sorting > Print Sorted > Report and Adhesive Labels, Estimating > Print Estimating
// Report > Unsorted and Sorted. Each saves a changed job and shows its print dialog.
namespace twk {

class TMainWindowLink;
class TWorkstation;
struct TPrintServices;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireListReportCommands(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);

void PrintUnsortedReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void PrintSortedReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void PrintSortedLabelsClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void UnsortedEstimatingClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);
void SortedEstimatingClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing);

} // namespace twk
