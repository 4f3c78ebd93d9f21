/*
 * Turns the text of Options.Ini into a map of names to texts and answers switches and texts from
 * that map. Loading reads the file up to a size bound, parses it and hands the map over in one
 * piece. The setters end in TakeUpNamedOptions, which copies the named options into the public
 * members, so the map is the source and the members are copies of it. Values stay texts in the map
 * and are judged as on or off only when a switch is asked for.
 */
#include "core/SystemOptions.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace twk {

namespace {

bool IsOn(std::string value) {
    // The lambda takes an unsigned char because tolower is undefined for the negative values that
    // bytes above 127 give where char is signed.
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

} // namespace

std::filesystem::path SystemOptionsFileName(const std::filesystem::path &dataRoot) {
    return dataRoot / "Options.Ini";
}

std::map<std::string, std::string> ParseSystemOptionTexts(const std::string &text) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    // The bound is inclusive: a last line without a line feed sets pos to size + 1, which ends the
    // loop. A text that ends in a line feed yields one more, empty line, which has no "=" and is
    // skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() + 1 : end + 1;
        // Only the first "=" splits the line, so "A=b=c" gives the name "A" and the value "b=c".
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = TrimControlsAndBlanks(line.substr(0, eq));
        if (!name.empty())
            out[name] = TrimControlsAndBlanks(line.substr(eq + 1));
    }
    return out;
}

std::map<std::string, bool> ParseSystemOptions(const std::string &text) {
    std::map<std::string, bool> out;
    for (const auto &[name, value] : ParseSystemOptionTexts(text))
        out[name] = IsOn(value);
    return out;
}

TSystemOptions LoadSystemOptions(const std::filesystem::path &dataRoot, Prompt &prompt) {
    const std::string name = SystemOptionsFileName(dataRoot).string();
    std::ifstream in(name, std::ios::binary);
    std::string text;
    if (in) {
        // Read one byte past the bound to tell a damaged file, which is reported and leaves
        // every switch off, from a full one.
        text.resize(static_cast<std::size_t>(SettingsFileByteLimit) + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file shorter than the buffer ends the read in a failed state, which is normal here;
        // gcount tells how many bytes really arrived.
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (text.size() > static_cast<std::size_t>(SettingsFileByteLimit)) {
            // Emptied before the report, so the parse below gets no lines. The error is raised
            // only to build its message and is caught at once, so loading goes on with the
            // defaults.
            text.clear();
            try {
                RaiseDamagedFileError(name, "The file is longer than " + std::to_string(SettingsFileByteLimit) +
                                                " bytes.");
            } catch (const TwkError &error) {
                prompt.ShowError(error.message());
            }
        }
    }
    TSystemOptions options;
    options.SetSystemOptionTexts(ParseSystemOptionTexts(text));
    return options;
}

bool TSystemOptions::SystemOptionEnabled(const std::string &name) const {
    auto it = options_.find(name);
    // Looking up with find instead of the index operator keeps the method const and adds no empty
    // entry for an unknown name.
    return it != options_.end() && IsOn(it->second);
}

std::string TSystemOptions::SystemOptionText(const std::string &name) const {
    auto it = options_.find(name);
    return it != options_.end() ? it->second : std::string();
}

void TSystemOptions::SetSystemOption(const std::string &name, bool on) {
    SetSystemOptionText(name, on ? "1" : "0");
}

void TSystemOptions::SetSystemOptionText(const std::string &name, const std::string &value) {
    options_[name] = value;
    TakeUpNamedOptions();
}

void TSystemOptions::SetSystemOptionTexts(std::map<std::string, std::string> texts) {
    options_ = std::move(texts);
    TakeUpNamedOptions();
}

void TSystemOptions::TakeUpNamedOptions() {
    // Each member is assigned even when its name is missing from the map, so replacing the map
    // leaves no value of the former one behind.
    MiscTextInDescriptionColumn = SystemOptionEnabled(kMiscTextInDescriptionColumn);
    CustomAluminumIBeamSizes = SystemOptionEnabled(kCustomAluminumIBeamSizes);
    CompanyInformation.CompanyName = SystemOptionText(kCompanyName);
    CompanyInformation.CompanyAddress = SystemOptionText(kCompanyAddress);
    CompanyInformation.CompanyCityStateZip = SystemOptionText(kCompanyCityStateZip);
    CompanyInformation.CompanyPhone = SystemOptionText(kCompanyPhone);
    CompanyInformation.CompanyFax = SystemOptionText(kCompanyFax);
}

} // namespace twk
