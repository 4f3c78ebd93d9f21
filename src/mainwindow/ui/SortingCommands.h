#pragma once
// Sorting > Sort Material in the main window.
namespace twk {

class TMainWindowLink;

void WireSortingCommands(TMainWindowLink &window);

} // namespace twk
