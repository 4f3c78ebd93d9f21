#pragma once
// Sorting > Sort Material in the main window.
namespace twk {

class TMainWindowLink;
class TWorkstation;

void WireSortingCommands(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
