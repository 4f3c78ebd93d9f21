#pragma once
// The main window's Nesting > Print Nested commands: "Report" and "Adhesive Labels".
#include <functional>

namespace twk {

class TMainWindowLink;
class TPrinters;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h); nestMaterial is the
// nesting module's Nest Material.
void WireNestedReportCommands(TMainWindowLink &window, TPrinters &printers,
                              std::function<void()> nestMaterial);

// Saves a changed job; a nested job gets its print dialog, one not nested the question
// whether to nest it now, whose Yes starts nestMaterial.
void PrintNestedClick(TMainWindowLink &window, TPrinters &printers, bool labels,
                      const std::function<void()> &nestMaterial);
void PrintNestedReportClick(TMainWindowLink &window, TPrinters &printers,
                            const std::function<void()> &nestMaterial);
void PrintNestedLabelsClick(TMainWindowLink &window, TPrinters &printers,
                            const std::function<void()> &nestMaterial);

} // namespace twk
