#pragma once
// The main window's Nesting > Print Nested commands: "Report" and "Adhesive Labels".
namespace twk {

class TMainWindowLink;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h).
void WireNestedReportCommands(TMainWindowLink &window);

// Saves a changed job; a nested job gets its print dialog, one not nested the question
// whether to nest it now, whose Yes starts Nest Material.
void PrintNestedClick(TMainWindowLink &window, bool labels);
void PrintNestedReportClick(TMainWindowLink &window);
void PrintNestedLabelsClick(TMainWindowLink &window);

} // namespace twk
