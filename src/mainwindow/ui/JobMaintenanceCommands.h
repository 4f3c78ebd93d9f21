#pragma once
// File > Copy Job, Rename, Delete, Merge Job and Extract Sequences in the main window.
namespace twk {

class TMainWindowLink;

void CopyJobClick(TMainWindowLink &window);
void MergeJobClick(TMainWindowLink &window);
void ExtractSequencesClick(TMainWindowLink &window);
void RenameFolderClick(TMainWindowLink &window);
void RenameJobClick(TMainWindowLink &window);
void DeleteFolderClick(TMainWindowLink &window);
void DeleteJobClick(TMainWindowLink &window);

void WireJobMaintenanceCommands(TMainWindowLink &window);

} // namespace twk
