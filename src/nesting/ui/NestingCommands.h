#pragma once
// The nesting module's commands in the main window.
namespace twk {

class TMainWindowLink;

// Nesting > Nest Material, whose last step shows the nest launch dialog.
void WireNestingCommands(TMainWindowLink &window);

} // namespace twk
