#pragma once
// The main window's Nesting > Print Nested commands: "Report" and "Adhesive Labels".
#include <functional>

namespace twk {

class TMainWindowLink;
class TWorkstation;
struct TPrintServices;

// Wires the commands into the window (mainwindow/ui/ModuleCommands.h); nestMaterial is the
// nesting module's Nest Material.
void WireNestedReportCommands(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing,
                              std::function<void()> nestMaterial);

// Saves a changed job; a nested job gets its print dialog, one not nested the question
// whether to nest it now, whose Yes starts nestMaterial.
void PrintNestedClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing, bool labels,
                      const std::function<void()> &nestMaterial);
void PrintNestedReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing,
                            const std::function<void()> &nestMaterial);
void PrintNestedLabelsClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing,
                            const std::function<void()> &nestMaterial);

} // namespace twk
