#pragma once
// The installation's system-wide options: name=value lines in "Options.Ini" in the data
// root, read once at start. A missing file, name or unreadable value means off.
#include <filesystem>
#include <map>
#include <string>

namespace twk {

// Names (also the keys in Options.Ini).
inline constexpr const char *kMiscTextInDescriptionColumn = "MiscTextInDescriptionColumn";
inline constexpr const char *kCustomAluminumIBeamSizes = "CustomAluminumIBeamSizes";

// Misc items show their text in the description column of the item line.
extern bool MiscTextInDescriptionColumn;
// Aluminium I-beams use the custom size table.
extern bool CustomAluminumIBeamSizes;

std::filesystem::path SystemOptionsFileName(const std::filesystem::path &dataRoot);

// Parses the file's text; a value is on when it reads 1, true, yes or on (any case).
std::map<std::string, bool> ParseSystemOptions(const std::string &text);
// Reads Options.Ini from the data root and sets the globals above (and keeps every
// option for SystemOptionEnabled). A missing or unreadable file leaves everything off.
void LoadSystemOptions(const std::filesystem::path &dataRoot);
bool SystemOptionEnabled(const std::string &name);
// Tests and tools set an option directly.
void SetSystemOption(const std::string &name, bool on);

} // namespace twk
