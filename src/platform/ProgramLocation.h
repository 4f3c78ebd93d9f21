#pragma once
// The value `Location` that tells the setup program where an installation lives. It is
// kept per user in an INI file under the user's config folder, in a folder named after
// the maker with a file named after the application ("Brennick Industries, Inc." /
// "Tarnwick.ini").
#include <filesystem>
#include <string>

namespace twk {

inline constexpr const char *kMakerName = "Brennick Industries, Inc.";
inline constexpr const char *kApplicationTitle = "Tarnwick";

// The INI file that holds the value for a maker and application.
std::filesystem::path LocationSettingsFile(const std::string &maker = kMakerName,
                                           const std::string &application = kApplicationTitle);
// The stored value; empty when it or its file is missing.
std::filesystem::path ReadLocationValue(const std::string &maker = kMakerName,
                                        const std::string &application = kApplicationTitle);
// Stores the value; false when the file cannot be written.
bool WriteLocationValue(const std::filesystem::path &location, const std::string &maker = kMakerName,
                        const std::string &application = kApplicationTitle);

} // namespace twk
