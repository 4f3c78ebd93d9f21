#pragma once
// File > Copy Job, Rename, Delete, Merge Job and Extract Sequences in the main window.
namespace twk {

class TMainWindowLink;
class TWorkstation;

void CopyJobClick(TMainWindowLink &window, TWorkstation &session);
void MergeJobClick(TMainWindowLink &window, TWorkstation &session);
void ExtractSequencesClick(TMainWindowLink &window, TWorkstation &session);
void RenameFolderClick(TMainWindowLink &window, TWorkstation &session);
void RenameJobClick(TMainWindowLink &window, TWorkstation &session);
void DeleteFolderClick(TMainWindowLink &window, TWorkstation &session);
void DeleteJobClick(TMainWindowLink &window, TWorkstation &session);

void WireJobMaintenanceCommands(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
