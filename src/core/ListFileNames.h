#pragma once
// Names of the data tree's list files as their messages show them.
namespace twk {

inline constexpr char JobDirectoryShownName[] = "Directry";
inline constexpr char FolderListShownName[] = "folders.txt";

} // namespace twk
