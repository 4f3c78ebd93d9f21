#pragma once
// The main window's Nesting > Print Nested commands: "Report" and "Adhesive Labels".
namespace twk {

class TMainWindowLink;
class TPrinters;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireNestedReportCommands(TMainWindowLink &window, TPrinters &printers);

// Saves a changed job; a nested job gets its print dialog, one not nested the question
// whether to nest it now, whose Yes starts Nest Material.
void PrintNestedClick(TMainWindowLink &window, TPrinters &printers, bool labels);
void PrintNestedReportClick(TMainWindowLink &window, TPrinters &printers);
void PrintNestedLabelsClick(TMainWindowLink &window, TPrinters &printers);

} // namespace twk
