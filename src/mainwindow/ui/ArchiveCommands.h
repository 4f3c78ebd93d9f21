#pragma once
// File > Back up Folder to Archive and File > Restore Folder from Archive in the main
// window: offered only while no job is open.
namespace twk {

class TMainWindowLink;
class TWorkstation;

void WireArchiveCommands(TMainWindowLink &window, TWorkstation &session);
void BackUpFolderClick(TMainWindowLink &window, TWorkstation &session);
void RestoreFolderClick(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
