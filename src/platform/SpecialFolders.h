#pragma once
// The user's special folders (QStandardPaths) and the private per-user folders that
// stand in for the system's temporary folders.
#include <filesystem>
#include <optional>

namespace twk {

enum class SpecialFolder {
    Home, // the user's profile folder
    Documents,
    Desktop,
    Pictures,
    Music,
    Videos,
    Downloads,
    Applications, // the user's start-menu programs (desktop entries)
    Fonts,
    AppData,      // roaming application data: the user's config folder
    LocalAppData, // local application data: the user's data folder
    Cache,
    Runtime, // private per-session folder
};

// The folder's path; empty when the platform has none. With create, a missing folder
// is made (with its parents).
std::filesystem::path SpecialFolderLocation(SpecialFolder folder, bool create);

// Makes path (and missing parents) as folders; the last one is made mode 0700 and must
// end up a real folder (not a link) owned by the effective user with no group or other
// access. False when it cannot be made so.
bool EnsurePrivateFolder(const std::filesystem::path &path);

// The user's private temporary folder (created when missing); none when it cannot be made.
std::optional<std::filesystem::path> PrivateTempFolder();
// A second private temporary folder on the per-session runtime folder, for when the
// first is not usable; none when it cannot be made.
std::optional<std::filesystem::path> PrivateRuntimeTempFolder();

} // namespace twk
