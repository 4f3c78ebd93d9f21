#pragma once
// Shortcuts to the installed program: desktop entries of the freedesktop.org menu system.
// A start-menu shortcut goes into the user's applications folder, in a sub-folder that a
// merged menu file shows as a sub-menu; a desktop shortcut goes onto the user's desktop.
// An entry of the same name is replaced in place. Failures are not reported.
#include <filesystem>
#include <string>

namespace twk {

// The program the "Uninstall" shortcut starts: the remove program the installation unpacks.
inline constexpr char UninstallProgramFileName[] = "Remove";

// One argument quoted for the Exec key: quoted when it holds a reserved character, with
// '"', '`', '$' and '\' escaped inside the quotes, then every '\' doubled for the string
// value and every '%' doubled for the field codes.
std::string QuoteDesktopExecArgument(const std::string &argument);
// The text of a desktop entry starting target with arguments (one argument, may be empty)
// in the target's folder.
std::string DesktopEntryText(const std::string &target, const std::string &arguments,
                             const std::string &linkName);
// The file name of a link: its name with ".desktop".
std::string DesktopEntryFileName(const std::string &linkName);

// allUsers is offered by the design only; an entry for every user would need the
// administrator's folders, so entries always go to the current user.
void CreateDesktopShortcut(const std::string &target, const std::string &arguments,
                           const std::string &linkName, bool allUsers);
void CreateStartMenuShortcut(const std::string &target, const std::string &arguments,
                             const std::string &subFolder, const std::string &linkName, bool underPrograms,
                             bool allUsers);

// The installer's shortcuts to the installation in target: the program and its Uninstall
// entry in the "Tarnwick" sub-menu, and the program on the desktop.
void CreateInstallationShortcuts(const std::string &target, const std::string &shortcutName, bool startMenu,
                                 bool desktop);

// The folders used (tests point the XDG variables at a temporary home).
std::filesystem::path ApplicationsFolder();
std::filesystem::path DesktopFolder();
std::filesystem::path MergedMenusFolder();
std::filesystem::path DesktopDirectoriesFolder();

} // namespace twk
