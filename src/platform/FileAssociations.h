#pragma once
// Which program the desktop opens files of a type with: the file's MIME type, the
// default application that the user's and the system's mimeapps.list files name for it
// (then the associations that mimeinfo.cache lists), and that application's program.
#include <filesystem>
#include <string>
#include <vector>

namespace twk {

struct DesktopSearchFolders {
    // Folders that may hold mimeapps.list, most important first.
    std::vector<std::filesystem::path> configFolders;
    // "applications" folders with desktop entries (and mimeapps.list, mimeinfo.cache).
    std::vector<std::filesystem::path> applicationFolders;

    // The user's and the system's folders (XDG).
    static DesktopSearchFolders Standard();
};

// The MIME type of a file-name extension ("pdf" or ".pdf"); empty when unknown.
std::string MimeTypeForExtension(const std::string &extension);
// The desktop entry of the default application for a MIME type; empty when none is
// installed.
std::filesystem::path DefaultDesktopEntry(const std::string &mimeType, const DesktopSearchFolders &folders);
// The program of a desktop entry's Exec line (looked up on PATH when it is a bare
// name); empty when the entry has none or the program is not there.
std::filesystem::path DesktopEntryProgram(const std::filesystem::path &desktopEntry);
// The program that opens files of this extension; empty when there is none.
std::filesystem::path AssociatedProgram(const std::string &extension, const DesktopSearchFolders &folders);

} // namespace twk
