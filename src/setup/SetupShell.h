#pragma once
// What the setup program's shell does apart from its window: the display styles of the
// distribution and the user's own style, and the user's guide. Whatever it unpacks goes
// into a private folder of its own (mode 0700), removed again when it is no longer needed.
#include "platform/Prompt.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace twk {

// A new, empty private folder below the user's private temporary folder; none when it
// cannot be made.
std::optional<std::filesystem::path> MakePrivateWorkFolder(const std::string &prefix);

// The offered display styles that the folder's style files ("*.vsf") name, in file-name
// order. Styles are drawn by the program itself, so a file counts as valid when it names
// an offered style (blanks and case ignored).
std::vector<std::string> LoadStyleFilesFromFolder(const std::string &folder);

// Unpacks setupFolder/Styles.Brk into a new private folder returned through the
// parameter; false (empty parameter) when no folder could be made. Archive failures and
// a missing "YellowGraphite.Vsf" are shown; the start goes on.
bool ExtractStylesToTempFolder(const std::string &setupFolder, std::string &DriveAndPathOfStyleFiles,
                               Prompt &prompt);

// The user's settings file of the installed system named by the stored location:
// location/TWKUsers/<user folder>/StateInfo.Ini; empty when no location is stored.
std::string UserStateInfoFileName(Prompt &prompt);

// The styles of the distribution (its "Styles" folder, or "Styles.Brk" unpacked and
// removed again) and the style the user chose in the main program ("Cyan Dusk" when none).
void ApplySetupStyles(const std::string &setupFolder, Prompt &prompt);

// "UserGuide.Htm" or "UserGuide.Pdf" from setupFolder/Document.Brk into folder; the
// document's path, or empty after its error box.
std::string ExtractUserGuide(const std::string &setupFolder, bool useHTML, const std::string &folder,
                             Prompt &prompt);

// Shown by the Acrobat command: this distribution brings no PDF viewer installer.
std::string AcrobatReaderNotPresentMessage();

} // namespace twk
