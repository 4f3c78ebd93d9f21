/*
 * Finds the program for a file extension in three steps: the extension gives a MIME type through
 * Qt's database, the MIME type gives an installed desktop entry, and the entry's Exec line gives
 * an executable. A step that finds nothing answers an empty value, which ends the chain. The key
 * files are read anew on each lookup and nothing is kept between calls. The order of the folders
 * in DesktopSearchFolders decides which entry wins.
 */
#include "platform/FileAssociations.h"

#include "platform/Launch.h"

#include <QMimeDatabase>
#include <QStandardPaths>
#include <fstream>
#include <optional>

namespace twk {
namespace {

std::string Trim(const std::string &s) {
    // The files are read in binary mode, so a "\r" left by a CRLF line end is cut here too;
    // otherwise no section header would match.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The value of key in [section] of a desktop-style key file; none when absent.
std::optional<std::string> KeyFileValue(const std::filesystem::path &file, const std::string &section,
                                        const std::string &key) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[') {
            // Any other header ends the section, so a key of the same name elsewhere in the file
            // is not taken.
            inSection = line == "[" + section + "]";
            continue;
        }
        if (!inSection)
            continue;
        size_t eq = line.find('=');
        // Only the first "=" splits the line, so a value may contain more: "Exec=app --x=1" gives
        // "app --x=1". The first matching line wins.
        if (eq != std::string::npos && Trim(line.substr(0, eq)) == key)
            return Trim(line.substr(eq + 1));
    }
    return std::nullopt;
}

std::vector<std::string> SplitList(const std::string &value) {
    std::vector<std::string> out;
    size_t start = 0;
    // start may equal the size: "a.desktop;" has 10 characters, so the second round starts at 10,
    // finds an empty item, drops it and ends the loop with start at 11.
    while (start <= value.size()) {
        size_t end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        std::string item = Trim(value.substr(start, end - start));
        if (!item.empty())
            out.push_back(item);
        start = end + 1;
    }
    return out;
}

std::filesystem::path FindDesktopEntry(const std::string &id, const DesktopSearchFolders &folders) {
    // An id has to name a file directly in one of the folders; a slash could lead elsewhere.
    if (id.find('/') != std::string::npos)
        return {};
    for (const auto &dir : folders.applicationFolders) {
        std::error_code ec;
        auto candidate = dir / id;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}

// The first installed entry of the lists in [section] of the mimeapps.list files.
std::filesystem::path FromMimeAppsLists(const std::string &mimeType, const std::string &section,
                                        const DesktopSearchFolders &folders) {
    std::vector<std::filesystem::path> lists;
    for (const auto &dir : folders.configFolders)
        lists.push_back(dir / "mimeapps.list");
    // These come after the configuration folders, so a list found there outranks one beside the
    // desktop entries.
    for (const auto &dir : folders.applicationFolders)
        lists.push_back(dir / "mimeapps.list");
    for (const auto &list : lists) {
        auto value = KeyFileValue(list, section, mimeType);
        if (!value)
            continue;
        // An id whose entry is not installed is passed over; the search goes on with the next id,
        // then with the next list.
        for (const auto &id : SplitList(*value)) {
            auto entry = FindDesktopEntry(id, folders);
            if (!entry.empty())
                return entry;
        }
    }
    return {};
}

} // namespace

DesktopSearchFolders DesktopSearchFolders::Standard() {
    DesktopSearchFolders folders;
    for (const auto &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        folders.configFolders.emplace_back(dir.toStdString());
    for (const auto &dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        folders.applicationFolders.emplace_back(dir.toStdString());
    return folders;
}

std::string MimeTypeForExtension(const std::string &extension) {
    std::string ext = extension;
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    if (ext.empty())
        return {};
    QMimeDatabase db;
    QMimeType type = db.mimeTypeForFile("file." + QString::fromStdString(ext), QMimeDatabase::MatchExtension);
    // Qt answers its default type, application/octet-stream, for an extension it does not know;
    // that counts as unknown here.
    if (!type.isValid() || type.isDefault())
        return {};
    return type.name().toStdString();
}

std::filesystem::path DefaultDesktopEntry(const std::string &mimeType, const DesktopSearchFolders &folders) {
    if (mimeType.empty())
        return {};
    auto entry = FromMimeAppsLists(mimeType, "Default Applications", folders);
    // Added associations count only when the default sections of all the lists have led to no
    // installed entry.
    if (entry.empty())
        entry = FromMimeAppsLists(mimeType, "Added Associations", folders);
    for (const auto &dir : folders.applicationFolders) {
        // Tested at the top because entry may be set already, by the lists above or by the
        // previous folder's cache; the inner break leaves only the loop over the ids.
        if (!entry.empty())
            break;
        auto value = KeyFileValue(dir / "mimeinfo.cache", "MIME Cache", mimeType);
        if (!value)
            continue;
        for (const auto &id : SplitList(*value)) {
            entry = FindDesktopEntry(id, folders);
            if (!entry.empty())
                break;
        }
    }
    return entry;
}

std::filesystem::path DesktopEntryProgram(const std::filesystem::path &desktopEntry) {
    auto exec = KeyFileValue(desktopEntry, "Desktop Entry", "Exec");
    if (!exec || exec->empty())
        return {};
    // The first word of the Exec line, which may be quoted with backslash escapes.
    std::string program;
    const std::string &s = *exec;
    size_t i = 0;
    if (s[0] == '"') {
        for (i = 1; i < s.size() && s[i] != '"'; ++i) {
            // The backslash is dropped and the character after it taken as it stands, so an
            // escaped quote does not end the word. "/opt/my app/run" in quotes keeps its blank.
            if (s[i] == '\\' && i + 1 < s.size())
                ++i;
            program.push_back(s[i]);
        }
    } else {
        size_t end = s.find_first_of(" \t");
        program = s.substr(0, end);
    }
    if (program.empty())
        return {};
    std::filesystem::path path = program;
    // An absolute path must be executable as it stands. A relative path with a slash is refused,
    // since it would depend on the current folder, and a bare name is looked up on PATH.
    if (path.is_absolute())
        return IsExecutableFile(path) ? path : std::filesystem::path();
    if (program.find('/') != std::string::npos)
        return {};
    QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
    return found.toStdString();
}

std::filesystem::path AssociatedProgram(const std::string &extension, const DesktopSearchFolders &folders) {
    auto entry = DefaultDesktopEntry(MimeTypeForExtension(extension), folders);
    if (entry.empty())
        return {};
    return DesktopEntryProgram(entry);
}

} // namespace twk
