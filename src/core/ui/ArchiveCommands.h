#pragma once
// File > Back up Folder to Archive and File > Restore Folder from Archive in the main
// window: offered only while no job is open.
namespace twk {

class TMainWindowLink;

void WireArchiveCommands(TMainWindowLink &window);
void BackUpFolderClick(TMainWindowLink &window);
void RestoreFolderClick(TMainWindowLink &window);

} // namespace twk
