#pragma once
// The folder chooser behind BrowseForFolder (core/Files.h): a Qt folder dialog.

namespace twk {

// Both programs call this once at start.
void InstallFolderPicker();

} // namespace twk
