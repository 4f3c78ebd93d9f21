#pragma once
// File > Back up Folder to Archive and File > Restore Folder from Archive in the main
// window: offered only while no job is open.
namespace twk {

class TfrmMain;

void WireArchiveCommands(TfrmMain &window);
void BackUpFolderClick(TfrmMain &window);
void RestoreFolderClick(TfrmMain &window);

} // namespace twk
