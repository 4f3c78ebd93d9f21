/*
 * Builds the texts of desktop entries and saves them in the user's XDG folders. Both shortcut
 * functions get their text from DesktopEntryText, which quotes the command line and escapes the
 * other values, and pass it to SaveEntry, which makes the folder, saves the text and sets the file
 * mode. A start-menu shortcut in a sub-folder also calls SaveSubMenu, and the category added to
 * its entry must match the one the merged menu includes, or the sub-menu does not pick it up.
 * Exceptions end in the two shortcut functions, so the caller carries on without the shortcut.
 */
#include "setup/Shortcuts.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "core/Version.h"
#include "platform/SpecialFolders.h"

#include <cstdlib>
#include <sys/stat.h>

namespace twk {

namespace fs = std::filesystem;

namespace {

// The variable counts only when it holds an absolute path; when it is unset, empty or relative,
// the fallback below the home folder is used, as the XDG base directory rules ask.
fs::path XdgFolder(const char *variable, const char *fallbackBelowHome) {
    const char *value = std::getenv(variable);
    if (value && *value == '/')
        return fs::path(value);
    return SpecialFolderLocation(SpecialFolder::Home, false) / fallbackBelowHome;
}

// Values of string keys: '\' and the control characters the format escapes.
std::string EscapeDesktopString(const std::string &text) {
    std::string result;
    for (char c : text) {
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += c;
        }
    }
    return result;
}

std::string EscapeXml(const std::string &text) {
    std::string result;
    for (char c : text) {
        // One pass over the source text, so the '&' of an entity just written is not escaped
        // again: "A&B" becomes "A&amp;B".
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// The mode is set after the save, so it depends neither on the umask nor on the mode of an earlier
// entry of that name.
void SaveEntry(const fs::path &file, const std::string &text, mode_t mode) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    SafeSaveBytes(file.string(), text);
    ::chmod(file.c_str(), mode);
}

// The sub-menu: a folder of entries, its ".directory" file and a merged menu naming it.
void SaveSubMenu(const std::string &subFolder) {
    // The id names the ".directory" file and the menu file and, after "X-", the category;
    // CreateStartMenuShortcut spells the same prefix itself, so a change here must be made there
    // too.
    const std::string id = "tarnwick-" + subFolder;
    SaveEntry(DesktopDirectoriesFolder() / (id + ".directory"),
              "[Desktop Entry]\nType=Directory\nName=" + EscapeDesktopString(subFolder) + "\n", 0644);
    SaveEntry(MergedMenusFolder() / (id + ".menu"),
              "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
              "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
                  EscapeXml(subFolder) + "</Name>\n    <Directory>" + EscapeXml(id) +
                  ".directory</Directory>\n    <Include>\n      <Category>X-" + EscapeXml(id) +
                  "</Category>\n    </Include>\n  </Menu>\n</Menu>\n",
              0644);
}

} // namespace

void CreateInstallationShortcuts(const std::string &target, const std::string &shortcutName, bool startMenu,
                                 bool desktop) {
    const std::string program = FolderAndName(target, MainProgramFileName());
    if (startMenu) {
        CreateStartMenuShortcut(program, "", "Tarnwick", shortcutName, true, false);
        CreateStartMenuShortcut(FolderAndName(target, UninstallProgramFileName), "", "Tarnwick", "Uninstall", true,
                                false);
    }
    if (desktop)
        CreateDesktopShortcut(program, "", shortcutName, false);
}

fs::path ApplicationsFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "applications";
}
fs::path DesktopFolder() {
    return SpecialFolderLocation(SpecialFolder::Desktop, false);
}
fs::path MergedMenusFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / "menus" / "applications-merged";
}
fs::path DesktopDirectoriesFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "desktop-directories";
}

std::string QuoteDesktopExecArgument(const std::string &argument) {
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted = argument;
    // An empty argument is quoted as well, since without the quotes it would vanish from the
    // command line.
    if (argument.empty() || argument.find_first_of(kReserved) != std::string::npos) {
        quoted = "\"";
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    // The second level runs over the finished quoting, including the backslashes it added: a$b
    // becomes "a\$b" and then "a\\$b", and one backslash in the argument ends as four. A '%' alone
    // does not cause quoting, so 100% becomes 100%%.
    std::string result;
    for (char c : quoted) {
        if (c == '\\')
            result += "\\\\";
        else if (c == '%')
            result += "%%";
        else
            result += c;
    }
    return result;
}

std::string DesktopEntryFileName(const std::string &linkName) {
    return linkName + ".desktop";
}

std::string DesktopEntryText(const std::string &target, const std::string &arguments,
                             const std::string &linkName) {
    std::string exec = QuoteDesktopExecArgument(target);
    if (!arguments.empty())
        exec += " " + QuoteDesktopExecArgument(arguments);
    const std::string folder = fs::path(target).parent_path().string();
    // Exec already carries both levels of escaping and must not pass through EscapeDesktopString,
    // which would double its backslashes again. TryExec is a plain path, not a command line, so it
    // gets the string escapes alone.
    return "[Desktop Entry]\nType=Application\nName=" + EscapeDesktopString(linkName) + "\nExec=" + exec +
           "\nTryExec=" + EscapeDesktopString(target) + "\nPath=" + EscapeDesktopString(folder) +
           "\nTerminal=false\n";
}

void CreateDesktopShortcut(const std::string &target, const std::string &arguments,
                           const std::string &linkName, bool allUsers) {
    (void)allUsers;
    try {
        const fs::path desktop = DesktopFolder();
        // With an empty folder the entry's path would be relative and the file would land in the
        // current folder.
        if (desktop.empty())
            return;
        // Desktops start only entries marked executable.
        SaveEntry(desktop / DesktopEntryFileName(linkName), DesktopEntryText(target, arguments, linkName),
                  0755);
    } catch (...) {
    }
}

void CreateStartMenuShortcut(const std::string &target, const std::string &arguments,
                             const std::string &subFolder, const std::string &linkName, bool underPrograms,
                             bool allUsers) {
    (void)underPrograms; // the applications folder is the menu's "Programs"
    (void)allUsers;
    try {
        fs::path folder = ApplicationsFolder();
        std::string text = DesktopEntryText(target, arguments, linkName);
        if (!subFolder.empty()) {
            folder /= subFolder;
            // Categories is a list key, hence the closing semicolon.
            text += "Categories=X-tarnwick-" + EscapeDesktopString(subFolder) + ";\n";
            SaveSubMenu(subFolder);
        }
        SaveEntry(folder / DesktopEntryFileName(linkName), text, 0644);
    } catch (...) {
    }
}

} // namespace twk
