#pragma once
// The nesting module's commands in the main window.
namespace twk {

class TMainWindowLink;

// Nesting > Nest Material: the job is saved and checked for nestable material (and for a
// nest already made), then the nest launch dialog is shown.
void NestMaterialClick(TMainWindowLink &window);

void WireNestingCommands(TMainWindowLink &window);

} // namespace twk
