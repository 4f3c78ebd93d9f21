/*
 * Settings travel from the file's bytes through ParseSettingsFileBytes into the lines of a
 * TSettingsList, and back through SettingsFileBytes when SaveAppStateFile is called. The typed
 * functions in between build a key, usually from FormPrefix, and go through Value and SetValue, so
 * they change memory only. Window placement is computed from plain numbers without touching a
 * window. The display-style functions share one process-wide service, which InstallDisplayStyles
 * can exchange. The last functions store the program's location and build the per-user folder's
 * name and path.
 */
#include "core/UserSettings.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "core/WindowsServices.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramLocation.h"

#include <QString>
#include <algorithm>
#include <filesystem>

namespace twk {

namespace {

// Compares only the first aLength characters of a, so the name part of a line can be tested
// without copying it. aLength must not exceed a.size(). The length test keeps a name from matching
// a longer one that starts with it.
bool EqualNoCase(const std::string &a, std::size_t aLength, const std::string &b) {
    if (aLength != b.size())
        return false;
    for (std::size_t i = 0; i < aLength; ++i)
        if (AnsiUpperCaseChar(static_cast<unsigned char>(a[i])) !=
            AnsiUpperCaseChar(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Removes one separator at most, and leaves a path that consists of a single separator as it is.
std::string WithoutTrailingSeparator(const std::string &path) {
    if (!path.empty() && (path.back() == '/' || path.back() == '\\') && path.size() > 1)
        return path.substr(0, path.size() - 1);
    return path;
}

// Until the user interface installs its styles: the plain style only.
class PlainStyleService : public TDisplayStyleService {
public:
    std::vector<std::string> StyleNames() const override { return {"Windows"}; }
    std::string ActiveStyleName() const override { return "Windows"; }
    bool ActivateStyle(const std::string &name) override { return name == "Windows"; }
};

// Answers a reference to the pointer itself so that InstallDisplayStyles can swap it. The service
// is created on the first call, so the slot is filled even when it is used during start-up of
// other static objects.
std::unique_ptr<TDisplayStyleService> &StyleServiceSlot() {
    static std::unique_ptr<TDisplayStyleService> service = std::make_unique<PlainStyleService>();
    return service;
}

} // namespace

// Bytes are compared as unsigned after folding, so letters above 127 sort after the ASCII ones.
// When one string is the beginning of the other, the shorter comes first: "ab" is below "ABC".
int CompareTextNoCase(const std::string &a, const std::string &b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = AnsiUpperCaseChar(static_cast<unsigned char>(a[i]));
        const unsigned char y = AnsiUpperCaseChar(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// ---- TSettingsList ------------------------------------------------------------------

int TSettingsList::IndexOfName(const std::string &name) const {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const std::string &line = Lines[i];
        const auto separator = line.find('=');
        // A line without "=" has no name and is passed over, though it stays in the list and is
        // saved again. With duplicate names the first line hides the later ones, for reading and
        // for SetValue alike.
        if (separator != std::string::npos && EqualNoCase(line, separator, name))
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> TSettingsList::Value(const std::string &name) const {
    const int index = IndexOfName(name);
    if (index < 0)
        return std::nullopt;
    const std::string &line = Lines[static_cast<std::size_t>(index)];
    // IndexOfName has already proved that the line has an "=". Only the first one separates, so
    // "k=a=b" gives "a=b", and "k=" gives an empty value, which differs from none.
    return line.substr(line.find('=') + 1);
}

void TSettingsList::SetValue(const std::string &name, const std::string &value) {
    const int index = IndexOfName(name);
    // The whole line is replaced, so the name takes the spelling of this call. A name must not
    // contain "=", or later lookups would miss it; a line break in the value would split the line
    // at the next load.
    if (index >= 0)
        Lines[static_cast<std::size_t>(index)] = name + "=" + value;
    else
        Lines.push_back(name + "=" + value);
}

void TSettingsList::Sort() {
    // The comparison covers the value as well as the name. Indexes obtained from IndexOfName
    // before sorting no longer hold afterwards.
    std::stable_sort(Lines.begin(), Lines.end(),
                     [](const std::string &a, const std::string &b) { return CompareTextNoCase(a, b) < 0; });
}

std::string FormPrefix(const std::string &formName) {
    return formName.empty() ? std::string(kNotFormSpecificPrefix) : formName;
}

// ---- The file -----------------------------------------------------------------------

std::vector<std::string> ParseSettingsFileBytes(const std::string &bytes) {
    std::string text;
    auto startsWith = [&](const char *mark, std::size_t n) {
        return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
    };
    // The three-byte mark is skipped before decoding; left in, it would become part of the first
    // line's name.
    if (startsWith("\xEF\xBB\xBF", 3)) {
        text = QStringToAnsi(QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3)));
    } else if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) {
        // FF FE means that the low byte comes first: 41 00 is then U+0041. After FE FF the same
        // character is stored as 00 41.
        const bool little = bytes[0] == '\xFF';
        QString decoded;
        // The condition i + 1 < size leaves out an odd last byte instead of reading past the end.
        // Surrogate pairs survive, because QString holds UTF-16 units too.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
            decoded.append(QChar(static_cast<char16_t>(hi << 8 | lo)));
        }
        text = QStringToAnsi(decoded);
    } else {
        text = bytes;
    }
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            // Consumes the LF of a CR LF pair, which would otherwise add an empty line after each
            // line. Real empty lines are kept: "a", LF, LF, "b" gives three lines.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current.push_back(c);
        }
    }
    // Keeps a last line that has no line break. A file that ends in a break gets no extra empty
    // line.
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

std::string SettingsFileBytes(const TSettingsList &list) {
    std::string bytes;
    for (const std::string &line : list.Lines) {
        bytes += line;
        // The last line gets a break too, which the parser does not turn into another line, so
        // saving and loading do not make the list grow.
        bytes += LineBreak;
    }
    return bytes;
}

void LoadAppStateFile(TSettingsList &list, const std::string &fileName) {
    if (!FileExists(fileName))
        return;
    TRecordFile file(fileName);
    file.Reset(1, kOpenReadShared);
    // Checked before the buffer is allocated, so an oversized file cannot claim memory for its
    // whole length.
    if (file.FileSize() > SettingsFileByteLimit) {
        file.Close();
        RaiseDamagedFileError(fileName, "The file is longer than " + std::to_string(SettingsFileByteLimit) +
                                            " bytes.");
    }
    std::string bytes(static_cast<std::size_t>(file.FileSize()), '\0');
    const std::uint32_t read =
        bytes.empty() ? 0 : file.BlockRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file.Close();
    // Cuts the buffer to what was really read; after a short read the rest would still be NUL
    // characters and end up in the last line.
    bytes.resize(read);
    // The list is assigned last, so a failure above leaves its old content in place. On success
    // all its earlier lines are replaced, and an empty file empties it.
    list.Lines = ParseSettingsFileBytes(bytes);
}

void SaveAppStateFile(TSettingsList &list, const std::string &fileName, TFileRetryPolicy &policy) {
    // Sorts the caller's own list, which stays sorted even when the write then fails.
    list.Sort();
    SafeSaveBytes(fileName, SettingsFileBytes(list), policy);
}

// ---- Typed values -------------------------------------------------------------------

void SaveBooleanSetting(const std::string &formName, const std::string &name, bool value,
                        TSettingsList &list) {
    // With no form name and the option X the key is "(NotForm-Specific)-Boolean-X".
    // ReadBooleanSetting must build the same key and expects exactly these two spellings.
    list.SetValue(FormPrefix(formName) + "-Boolean-" + name, value ? "True" : "False");
}

bool ReadBooleanSetting(const std::string &formName, const std::string &name, const TSettingsList &list) {
    const auto value = list.Value(FormPrefix(formName) + "-Boolean-" + name);
    // The key is found in any letter case, but the value is not: "true" reads as false, as does a
    // missing key.
    return value && *value == "True";
}

void SaveFileNameSetting(const std::string &formName, const std::string &name, const std::string &fileName,
                         TSettingsList &list) {
    list.SetValue(FormPrefix(formName) + "-FileName-" + name, WithoutTrailingSeparator(fileName));
}

std::string ReadFileNameSetting(const std::string &formName, const std::string &name,
                                const std::string &defaultFileName, const TSettingsList &list) {
    const auto value = list.Value(FormPrefix(formName) + "-FileName-" + name);
    // Existence is tested at each read and the list is not changed, so a stored name on a drive
    // that is away for now works again later. The default is returned untested.
    return value && FileExists(*value) ? *value : defaultFileName;
}

void SavePathSetting(const std::string &formName, const std::string &name, const std::string &folder,
                     TSettingsList &list) {
    list.SetValue(FormPrefix(formName) + "-Path-" + name, WithoutTrailingSeparator(folder));
}

std::string ReadPathSetting(const std::string &formName, const std::string &name,
                            const std::string &defaultFolder, const TSettingsList &list) {
    const auto value = list.Value(FormPrefix(formName) + "-Path-" + name);
    return value && FolderExists(*value) ? *value : defaultFolder;
}

std::optional<int> ReadIntegerValue(const TSettingsList &list, const std::string &key) {
    const auto value = list.Value(key);
    if (!value)
        return std::nullopt;
    return TryParseInt32(TrimBlanks(*value));
}

// Accepts a long long, but ReadIntegerValue answers an int: 3000000000 can be stored and cannot
// come back through it.
void SaveIntegerValue(TSettingsList &list, const std::string &key, long long value) {
    list.SetValue(key, std::to_string(value));
}

// ---- Placement ----------------------------------------------------------------------

TStoredPlacement ReadStoredPlacement(const std::string &formName, const TSettingsList &list) {
    // These five keys have to match the ones StorePlacement writes. Each value is read on its own,
    // so one bad entry does not discard the others.
    const std::string prefix = FormPrefix(formName);
    TStoredPlacement stored;
    stored.Left = ReadIntegerValue(list, prefix + "-UpperLeftXCoord");
    stored.Top = ReadIntegerValue(list, prefix + "-UpperLeftYCoord");
    stored.Width = ReadIntegerValue(list, prefix + "-Width");
    stored.Height = ReadIntegerValue(list, prefix + "-Height");
    stored.WindowState = ReadIntegerValue(list, prefix + "-WindowState");
    return stored;
}

void StorePlacement(const std::string &formName, const TPlacementRect &bounds, TStoredWindowState state,
                    TSettingsList &list) {
    const std::string prefix = FormPrefix(formName);
    SaveIntegerValue(list, prefix + "-UpperLeftXCoord", bounds.Left);
    SaveIntegerValue(list, prefix + "-UpperLeftYCoord", bounds.Top);
    SaveIntegerValue(list, prefix + "-Width", bounds.Width);
    SaveIntegerValue(list, prefix + "-Height", bounds.Height);
    SaveIntegerValue(list, prefix + "-WindowState", static_cast<int>(state));
}

TRestoredPlacement ComputeRestoredPlacement(const TStoredPlacement &stored, const TPlacementRect &current,
                                            const TPlacementRect &screen, const TPlacementRect &workArea,
                                            const TPlacementRect *mainForm,
                                            const TPlacementRestoreOptions &options) {
    TRestoredPlacement result;
    TPlacementRect &r = result.Bounds;
    // Starts from the current bounds, so whatever is not stored, not wanted or out of range keeps
    // its present value.
    r = current;
    if (options.RestoreSize) {
        // Width and height are judged separately, and against the whole screen, not the work area.
        // The size has to be settled first, because centring and clamping below use it.
        if (stored.Width && *stored.Width > 0 && *stored.Width <= screen.Width)
            r.Width = *stored.Width;
        if (stored.Height && *stored.Height > 0 && *stored.Height <= screen.Height)
            r.Height = *stored.Height;
    }
    // Stored values can be anything a hand or a damaged file put there: the sums are done in
    // 64 bits and clamped, so every value gives a window on the work area.
    std::int64_t left = r.Left, top = r.Top;
    if (stored.Left)
        left = *stored.Left;
    else if (options.CentreWhenMissing && mainForm)
        left = std::int64_t{mainForm->Left} + mainForm->Width / 2 - r.Width / 2;
    if (stored.Top)
        top = *stored.Top;
    else if (options.CentreWhenMissing && mainForm)
        top = std::int64_t{mainForm->Top} + mainForm->Height / 2 - r.Height / 2;

    // Fully visible on the work area (the top-left corner wins when the form is larger).
    const std::int64_t right = std::int64_t{workArea.Left} + workArea.Width;
    const std::int64_t bottom = std::int64_t{workArea.Top} + workArea.Height;
    // The far edge is corrected before the near one, and the order matters. On a work area from 0
    // to 1000, a form 300 wide at 900 moves to 700; one 1200 wide moves to -200 and then back to
    // 0, so its top-left corner stays visible.
    if (left + r.Width > right)
        left = right - r.Width;
    if (left < workArea.Left)
        left = workArea.Left;
    if (top + r.Height > bottom)
        top = bottom - r.Height;
    if (top < workArea.Top)
        top = workArea.Top;
    r.Left = static_cast<int>(left);
    r.Top = static_cast<int>(top);

    if (stored.WindowState) {
        switch (*stored.WindowState) {
        case 1:
            result.State =
                options.AllowMinimised ? TStoredWindowState::Minimized : TStoredWindowState::Normal;
            break;
        case 2:
            result.State =
                options.AllowMaximised ? TStoredWindowState::Maximized : TStoredWindowState::Normal;
            break;
        // Covers 0 and any number that is no known state, such as 7.
        default:
            result.State = TStoredWindowState::Normal;
            break;
        }
    } else if (options.MaximiseWhenMissing) {
        result.State = TStoredWindowState::Maximized;
    }
    return result;
}

// ---- Styles -------------------------------------------------------------------------

TDisplayStyleService &DisplayStyles() {
    return *StyleServiceSlot();
}

std::unique_ptr<TDisplayStyleService> InstallDisplayStyles(std::unique_ptr<TDisplayStyleService> service) {
    // A null argument brings back the plain service, so DisplayStyles never dereferences null.
    if (!service)
        service = std::make_unique<PlainStyleService>();
    // After the swap, service holds the previous one, whose ownership goes to the caller. Ignoring
    // the result destroys it; keeping it allows it to be installed again.
    std::swap(StyleServiceSlot(), service);
    return service;
}

std::string AppStyleKey(const std::string &prefix) {
    return prefix + "-AppStyle";
}

bool AppStyleIsStored(const std::string &prefix, const TSettingsList &list) {
    return list.HasName(AppStyleKey(prefix));
}

void SaveAppStyle(const std::string &prefix, TSettingsList &list) {
    list.SetValue(AppStyleKey(prefix), DisplayStyles().ActiveStyleName());
}

void RestoreAppStyle(const std::string &prefix, const TSettingsList &list, const std::string &defaultStyle) {
    // The default applies only when the line is missing. A line with an empty value counts as
    // stored, and the next test then returns without changing the style.
    const std::string name = list.Value(AppStyleKey(prefix)).value_or(defaultStyle);
    TDisplayStyleService &styles = DisplayStyles();
    if (name.empty() || name == styles.ActiveStyleName())
        return;
    const TWindowsVersionInfo &version = WindowsVersionInfo;
    // Matches version 6.0 alone, on either NT kind; 6.1 and later take the requested name.
    const bool windowsSixZero =
        (version.OsKind == kOsKindWindowsNT || version.OsKind == kOsKindWindowsNT64) &&
        version.MajorVersion == 6 && version.MinorVersion == 0;
    // The result is not used: by the service's contract, a name it does not offer leaves the
    // active style in place.
    styles.ActivateStyle(windowsSixZero ? std::string("Windows") : name);
}

// ---- Location -----------------------------------------------------------------------

void WriteProgramLocationToRegistry(const std::string &maker, const std::string &title,
                                    const std::string &value) {
    // The value comes first here, before maker and title, unlike in this function's own
    // parameters. The message names the settings file concerned, so the user can see which one
    // could not be written.
    if (!WriteLocationValue(value, maker, title))
        RaiseInOutError("The value Location could not be written to the following file: " +
                        LocationSettingsFile(maker, title).string());
}

std::string ReadProductLocationFromRegistry(const std::string &maker, const std::string &title) {
    return ReadLocationValue(maker, title).string();
}

std::string PerUserFolderName(const std::string &userName, const std::string &volumeSerialHex) {
    // Works on a copy, because RemoveAllBlanks changes its argument in place.
    std::string name = userName;
    RemoveAllBlanks(name);
    // Only the user name is made valid; the serial number is appended as passed. Names that differ
    // only in blanks, such as "a b" and "ab", give the same folder on one volume.
    return MakeValidFileName(name, true) + "_" + volumeSerialHex;
}

std::string PerUserFolderPath(const std::string &dataRoot, const std::string &userName,
                              const std::string &volumeSerialHex) {
    // Separators at the end of the root are dropped so that exactly one joins the parts. This only
    // builds the path and creates no folder.
    return WithoutTrailingSeparators(dataRoot) + "/TWKUsers/" + PerUserFolderName(userName, volumeSerialHex);
}

} // namespace twk
