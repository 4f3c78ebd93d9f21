#include "core/SystemOptions.h"

#include "core/Strings2.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace twk {

bool MiscTextInDescriptionColumn = false;
bool CustomAluminumIBeamSizes = false;

namespace {

std::map<std::string, bool> &Options() {
    static std::map<std::string, bool> options;
    return options;
}

void ApplyGlobals() {
    MiscTextInDescriptionColumn = SystemOptionEnabled(kMiscTextInDescriptionColumn);
    CustomAluminumIBeamSizes = SystemOptionEnabled(kCustomAluminumIBeamSizes);
}

} // namespace

std::filesystem::path SystemOptionsFileName(const std::filesystem::path &dataRoot) {
    return dataRoot / "Options.Ini";
}

std::map<std::string, bool> ParseSystemOptions(const std::string &text) {
    std::map<std::string, bool> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() + 1 : end + 1;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = TrimControlsAndBlanks(line.substr(0, eq));
        std::string value = TrimControlsAndBlanks(line.substr(eq + 1));
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!name.empty())
            out[name] = value == "1" || value == "true" || value == "yes" || value == "on";
    }
    return out;
}

void LoadSystemOptions(const std::filesystem::path &dataRoot) {
    std::ifstream in(SystemOptionsFileName(dataRoot), std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Options() = ParseSystemOptions(text);
    ApplyGlobals();
}

bool SystemOptionEnabled(const std::string &name) {
    auto it = Options().find(name);
    return it != Options().end() && it->second;
}

void SetSystemOption(const std::string &name, bool on) {
    Options()[name] = on;
    ApplyGlobals();
}

} // namespace twk
