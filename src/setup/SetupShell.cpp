/*
 * Gives the setup program its display style and unpacks the user's guide from the setup folder.
 * For styles, a ready "Styles" folder is used where there is one; otherwise the style archive is
 * unpacked into a fresh temporary folder, which is removed once the style has been restored from
 * the user's saved settings. Problems with archives are shown through the prompt and reported by
 * return value instead of being raised, so a damaged archive does not by itself end the caller's
 * work.
 */
#include "setup/SetupShell.h"

#include "core/Drives.h"
#include "core/Files.h"
#include "core/Strings2.h"
#include "core/UserSettings.h"
#include "core/WindowsServices.h"
#include "core/ZipArchive.h"
#include "platform/ProgramLocation.h"
#include "platform/Prompt.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cstdlib>

namespace twk {

namespace fs = std::filesystem;

namespace {

// Reduces a style name to a form in which a file stem and a display name can be compared: "Cyan
// Dusk" and "CyanDusk" both become "cyandusk".
std::string StyleKey(std::string name) {
    RemoveAllBlanks(name);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The archive of the setup folder (found without regard to case) or its expected path.
std::string SetupArchive(const std::string &setupFolder, const std::string &name) {
    const std::string found = FindFileNameIgnoringCase(setupFolder, name);
    // The expected path is returned even when nothing was found, so that opening it fails in the
    // caller and the error message can name the archive.
    return found.empty() ? FolderAndName(setupFolder, name) : found;
}

} // namespace

std::optional<fs::path> MakePrivateWorkFolder(const std::string &prefix) {
    const std::optional<fs::path> base = PrivateTempFolder();
    if (!base)
        return std::nullopt;
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
    // holds the real folder name afterwards. Removing the folder is left to the caller.
    std::string pattern = (*base / (prefix + "XXXXXX")).string();
    // mkdtemp makes the folder 0700 under a name nobody can foresee.
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    return fs::path(pattern);
}

// Returns the offered style names that have a matching file in the folder, each once, in the order
// of the sorted file names. A folder that cannot be opened gives an empty list, since the error
// code ends the loop before its first pass.
std::vector<std::string> LoadStyleFilesFromFolder(const std::string &folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && FileNameMatchesMask(name, "*.vsf"))
            files.push_back(name);
    }
    // Directory iteration has no defined order; sorting keeps the result the same from run to run.
    std::sort(files.begin(), files.end());
    const std::vector<std::string> offered = DisplayStyles().StyleNames();
    std::vector<std::string> styles;
    for (const std::string &file : files) {
        const std::string key = StyleKey(fs::path(file).stem().string());
        for (const std::string &style : offered)
            if (StyleKey(style) == key && std::find(styles.begin(), styles.end(), style) == styles.end())
                styles.push_back(style);
    }
    return styles;
}

// The result tells whether a temporary folder was made, not whether the styles arrived: it stays
// true after a failed open or extraction, so the caller knows there is a folder to delete. On
// false the path is empty.
bool ExtractStylesToTempFolder(const std::string &setupFolder, std::string &DriveAndPathOfStyleFiles,
                               Prompt &prompt) {
    const std::optional<fs::path> folder = MakePrivateWorkFolder("TempStyles");
    DriveAndPathOfStyleFiles = folder ? folder->string() : std::string();
    if (!folder)
        return false;
    const std::string archive = SetupArchive(setupFolder, "Styles.Brk");
    std::optional<TZipReader> reader;
    try {
        reader.emplace(TZipReader::OpenFile(archive));
    } catch (...) {
        prompt.ShowError("An error occurred while opening the archive " + archive + ".");
        return true;
    }
    try {
        // Only the archive's top level: its files land in the folder itself.
        for (std::size_t i = 0; i < reader->Entries().size(); ++i) {
            const TZipEntry &entry = reader->Entries()[i];
            if (!entry.IsFolder && !entry.IsLink && entry.Name.find('/') == std::string::npos)
                reader->ExtractEntry(i, DriveAndPathOfStyleFiles);
        }
    } catch (...) {
        prompt.ShowError("An error occurred while extracting the contents of archive " + archive + ".");
    }
    // One known file stands for the whole set; its absence is only reported.
    if (FindFileNameIgnoringCase(DriveAndPathOfStyleFiles, "YellowGraphite.Vsf").empty())
        prompt.ShowError("The system was unable to copy the display style files to " +
                         DriveAndPathOfStyleFiles + "." + "\n\n" +
                         "This should not adversely affect the installation.");
    return true;
}

// Returns an empty string when no product location is registered, and callers must test for that
// before loading.
std::string UserStateInfoFileName(Prompt &prompt) {
    const std::string location = ReadProductLocationFromRegistry(kMakerName, kApplicationTitle);
    if (TrimBlanks(location).empty())
        return {};
    return PerUserFolderPath(location, WindowsUserName(prompt),
                             VolumeSerialNumber(WindowsDriveLetter(), true)) +
           "/" + kSettingsFileLeafName;
}

void ApplySetupStyles(const std::string &setupFolder, Prompt &prompt) {
    std::string styleFolder = FolderAndName(setupFolder, "Styles");
    // Set only when the folder is a temporary one, which keeps the removal at the end away from
    // the setup folder's own "Styles".
    bool extracted = false;
    if (!FolderExists(styleFolder)) {
        extracted = ExtractStylesToTempFolder(setupFolder, styleFolder, prompt);
    }
    if (!styleFolder.empty())
        LoadStyleFilesFromFolder(styleFolder);
    TSettingsList list;
    const std::string stateFile = UserStateInfoFileName(prompt);
    try {
        if (!stateFile.empty())
            LoadAppStateFile(list, stateFile);
    } catch (...) {
        // A settings file that cannot be read costs the user's style only.
        list.Clear();
    }
    RestoreAppStyle("Tarnwick", list, "Cyan Dusk");
    if (extracted) {
        std::error_code ec;
        fs::remove_all(styleFolder, ec);
    }
}

// Returns the path of the first matching entry that is really on disk after extraction, or an
// empty string once the user has been shown an error.
std::string ExtractUserGuide(const std::string &setupFolder, bool useHTML, const std::string &folder,
                             Prompt &prompt) {
    const std::string fileName = useHTML ? "UserGuide.Htm" : "UserGuide.Pdf";
    const std::string archive = SetupArchive(setupFolder, "Document.Brk");
    std::optional<TZipReader> reader;
    try {
        reader.emplace(TZipReader::OpenFile(archive));
    } catch (...) {
        prompt.ShowError("An error occurred while opening the archive " + archive + ".");
        return {};
    }
    try {
        for (std::size_t i = 0; i < reader->Entries().size(); ++i) {
            const TZipEntry &entry = reader->Entries()[i];
            if (!entry.IsFolder && !entry.IsLink && FileNameMatchesMask(entry.Name, fileName)) {
                reader->ExtractEntry(i, folder);
                const std::string path = FolderAndName(folder, entry.Name);
                if (FileExists(path))
                    return path;
            }
        }
    } catch (...) {
    }
    // Reached both when no entry matched and when extraction raised, so the silent catch above
    // still ends in a message.
    prompt.ShowError(fileName + " could not be extracted from " + archive + " to a destination of " + folder +
                     ".");
    return {};
}

std::string AcrobatReaderNotPresentMessage() {
    return std::string(
               "The installer for Adobe Acrobat Reader is not present.  This Tarnwick system was probably "
               "delivered to you via the Internet rather than on CD.  Internet-delivered systems do not "
               "include Acrobat Reader since its presence would greatly increase download times.") +
           "\n\n" + "You may download Acrobat Reader from the Internet.  Visit our Web site at " +
           "https://get.adobe.com/reader/" + ".";
}

} // namespace twk
