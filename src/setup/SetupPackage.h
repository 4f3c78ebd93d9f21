#pragma once
// The setup folder of this release, as the installation worker reads it: the setup
// program, "Ver.Txt" and the ".Brk" archives, each packed by the zip adapter from files the
// system's own writers make (the templates of a new system's default settings, the sample
// jobs, the palettes of the display styles).
#include "platform/Prompt.h"

#include <string>
#include <vector>

namespace twk {

struct TSetupPackageInput {
    std::string ProgramFolder; // holds the built "twk" and "setuptwk"
    std::string SetupFolder;   // written (created when missing); its archives are replaced
    // Font files packed into "Fonts.Brk" (the fixed-pitch fonts the reports use).
    std::vector<std::string> FontFiles;
};

// The version file of this release: number, version text and release date, CR LF lines.
std::string CurrentVersionFileText();
// The piece-mark scheme, length-nesting and plate-nesting values a new system starts with.
std::string MarkSchemeTemplateBytes();
std::string LengthNestingTemplateBytes();
std::string PlateNestingTemplateBytes();
// The uninstaller: deletes the program files and the user's shortcuts, never data.
std::string RemoveScriptText();

// The font files of the fixed-pitch family the reports fall back on, found under the
// system's font folder.
std::vector<std::string> InstalledReportFontFiles();

// Writes the whole setup folder; failures raise. Needs a Qt application (the user's
// guide is also written as a PDF).
void WriteSetupFolder(const TSetupPackageInput &input, Prompt &prompt);

} // namespace twk
