#pragma once
// Opens an installed system's data to the users who share it: the folder's group (chosen
// by the administrator who made the folder) gets read and write rights on the data tree
// ("Data", "TWKUsers", "Backups" and the data files of the root), through setgid folders,
// group permission bits and, below the root, a default access list that new files and
// folders inherit.
// Program files and the other folders keep their modes; nothing becomes writable by
// others, and names beginning with a full stop are never visited.
#include <string>

namespace twk {

// True for the root's files that belong to the programs rather than to the data.
bool IsProgramFileName(const std::string &name);

// Grants the group of the folder (for a file path: of its folder) access to the data tree
// below it; a file path grants that file alone. Blanks and a trailing separator are
// trimmed. False for a blank or missing path and at the first object that could not be
// changed (the objects done so far stay changed). Links are never followed.
bool GrantFolderTreeAccess(const std::string &folder);

// What the office must do when GrantFolderTreeAccess could not open the tree to its group.
std::string FolderTreeAccessAdvice(const std::string &folder);

// The Linux meaning of the NT platform test: access lists exist here.
bool IsWindowsNTPlatform();

} // namespace twk
