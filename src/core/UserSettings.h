#pragma once
// The per-user settings store: one list of name=value lines ("StateInfo.Ini" in the
// user's folder below TWKUsers), held in memory from start-up to exit. Forms read their
// values when they open and store them back; the list is sorted (without regard to case)
// and written once, when the main window closes. Beside it, the value `Location` tells the
// setup program where the installation lives.
//
// Key forms (F: the form's name, or "(NotForm-Specific)"):
//   F-UpperLeftXCoord, F-UpperLeftYCoord, F-Width, F-Height, F-WindowState (0 normal,
//   1 minimised, 2 maximised); F-Boolean-<option> ("True"/"False"); F-FileName-<option>;
//   F-Path-<option>; F-<list view>-<column caption>; F-<list view>-ForegroundColor;
//   F-<control>-BackgroundColor; <application title>-AppStyle.
// A value that does not parse (a hand-edited file) counts as missing.
// The widget side (placement, list layout, colours) is core/ui/FormSettings.h.
#include "core/Files.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace twk {

inline constexpr char kNotFormSpecificPrefix[] = "(NotForm-Specific)";
inline constexpr char kDefaultAppStyle[] = "Cyan Dusk";
inline constexpr char kSettingsFileLeafName[] = "StateInfo.Ini";

// Lines of name, "=" and value. Names are looked up without regard to case; the list
// keeps the order of insertion until it is sorted.
class TSettingsList {
public:
    std::vector<std::string> Lines;

    // Index of the first line whose name (the text before its first "=") equals name
    // without regard to case; -1 when none.
    int IndexOfName(const std::string &name) const;
    bool HasName(const std::string &name) const { return IndexOfName(name) >= 0; }
    // The value of the named line; none when there is no such line.
    std::optional<std::string> Value(const std::string &name) const;
    // Replaces the value of the named line, or appends a new line.
    void SetValue(const std::string &name, const std::string &value);
    // Ascending order of the whole lines, without regard to case.
    void Sort();
    void Clear() { Lines.clear(); }
    int Count() const { return static_cast<int>(Lines.size()); }
};

// Case-insensitive comparison of two core strings (Windows-1252 letters folded).
int CompareTextNoCase(const std::string &a, const std::string &b);

// The user's settings of this run: the list, the full path of its file, the per-user
// folder (data root, "TWKUsers", the user's folder) and the default printer settings files
// in it, all fixed when the main window starts; the printouts keep their per-user files in
// that folder too. The setup program has no per-user folder (empty).
struct TUserSettings {
    TSettingsList SettingsList;
    std::string SettingsFileName;
    std::string UserSettingsFolder;
    std::string DefaultReportPrinterSettingsFileName; // DefReprt.Rec
    std::string DefaultLabelPrinterSettingsFileName;  // DefLabel.Rec
};

// The prefix of a form's keys: its name, or "(NotForm-Specific)" for none.
std::string FormPrefix(const std::string &formName);

// When the file exists, its lines replace the list's content; otherwise the list stays as
// it is. Lines may end in CR LF, LF or CR; a byte-order mark (UTF-8 or UTF-16) selects
// that encoding, otherwise the bytes are Windows-1252. Read failures raise.
void LoadAppStateFile(TSettingsList &list, const std::string &fileName);
// Sorts the list and replaces the file with its lines (CR LF, Windows-1252), through a
// temporary file renamed over the old one. Failures raise.
void SaveAppStateFile(TSettingsList &list, const std::string &fileName,
                      TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// The file's bytes for a list (tests and the writer share it).
std::string SettingsFileBytes(const TSettingsList &list);
std::vector<std::string> ParseSettingsFileBytes(const std::string &bytes);

// ---- Typed values -------------------------------------------------------------------

// True only when the key exists and its value is exactly "True".
void SaveBooleanSetting(const std::string &formName, const std::string &name, bool value,
                        TSettingsList &list);
bool ReadBooleanSetting(const std::string &formName, const std::string &name, const TSettingsList &list);
// One trailing separator is removed before storing. Reading gives the stored name only
// when the key exists and that file (folder) exists; otherwise the default.
void SaveFileNameSetting(const std::string &formName, const std::string &name, const std::string &fileName,
                         TSettingsList &list);
std::string ReadFileNameSetting(const std::string &formName, const std::string &name,
                                const std::string &defaultFileName, const TSettingsList &list);
void SavePathSetting(const std::string &formName, const std::string &name, const std::string &folder,
                     TSettingsList &list);
std::string ReadPathSetting(const std::string &formName, const std::string &name,
                            const std::string &defaultFolder, const TSettingsList &list);
// A whole number stored under the key (blanks around it allowed); none when the key is
// missing or its value is not a whole number.
std::optional<int> ReadIntegerValue(const TSettingsList &list, const std::string &key);
void SaveIntegerValue(TSettingsList &list, const std::string &key, long long value);

// ---- Window placement (the computation; the widget side applies it) -----------------

struct TPlacementRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TPlacementRect &) const = default;
};

enum class TStoredWindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// What is stored for one form; a missing or unreadable value is none.
struct TStoredPlacement {
    std::optional<int> Left, Top, Width, Height, WindowState;
};
TStoredPlacement ReadStoredPlacement(const std::string &formName, const TSettingsList &list);
void StorePlacement(const std::string &formName, const TPlacementRect &bounds, TStoredWindowState state,
                    TSettingsList &list);

struct TPlacementRestoreOptions {
    bool RestoreSize = false;
    bool MaximiseWhenMissing = false;
    bool CentreWhenMissing = false;
    bool AllowMinimised = false;
    bool AllowMaximised = true;
};

struct TRestoredPlacement {
    TPlacementRect Bounds;
    std::optional<TStoredWindowState> State; // none: leave the state alone
};

// The bounds and state a form gets: a stored size is taken only when it fits the screen;
// a stored position is taken, or with CentreWhenMissing the form is centred over the main
// form; then it is moved to lie fully on its monitor's work area. A stored state is taken
// (minimised or maximised only when allowed; otherwise normal); none stored with
// MaximiseWhenMissing maximises.
TRestoredPlacement ComputeRestoredPlacement(const TStoredPlacement &stored, const TPlacementRect &current,
                                            const TPlacementRect &screen, const TPlacementRect &workArea,
                                            const TPlacementRect *mainForm,
                                            const TPlacementRestoreOptions &options);

// ---- Display styles -----------------------------------------------------------------

// The display-style service of the user interface: the styles it offers, the active one,
// and activating one by name (every window takes it at once).
class TDisplayStyleService {
public:
    virtual ~TDisplayStyleService() = default;
    virtual std::vector<std::string> StyleNames() const = 0;
    virtual std::string ActiveStyleName() const = 0;
    // False when no style of that name is offered (nothing changes then).
    virtual bool ActivateStyle(const std::string &name) = 0;
};

// The installed service; until one is installed, a service that offers "Windows" only.
TDisplayStyleService &DisplayStyles();
std::unique_ptr<TDisplayStyleService> InstallDisplayStyles(std::unique_ptr<TDisplayStyleService> service);

std::string AppStyleKey(const std::string &prefix);
bool AppStyleIsStored(const std::string &prefix, const TSettingsList &list);
// Stores the name of the active style.
void SaveAppStyle(const std::string &prefix, TSettingsList &list);
// Activates the stored style, or defaultStyle when none is stored; nothing happens for an
// empty name or the style already active. On Windows 6.0 the style "Windows" is taken
// instead (the styles there misdraw).
void RestoreAppStyle(const std::string &prefix, const TSettingsList &list, const std::string &defaultStyle);

// ---- Location -----------------------------------------------------------------------

// Stores the program folder as the value `Location` of the maker's and application's
// key; a failure raises.
void WriteProgramLocationToRegistry(const std::string &maker, const std::string &title,
                                    const std::string &value);
// The stored value; empty when there is none.
std::string ReadProductLocationFromRegistry(const std::string &maker, const std::string &title);

// The user's folder name: the user name without blanks, made safe for a file name, "_" and
// the volume serial number (8 hexadecimal digits).
std::string PerUserFolderName(const std::string &userName, const std::string &volumeSerialHex);
// The per-user folder below the data root.
std::string PerUserFolderPath(const std::string &dataRoot, const std::string &userName,
                              const std::string &volumeSerialHex);

} // namespace twk
