/*
 * Exercises the list of key=value settings, its file form, window placement, display styles and
 * per-user paths. Most tests fill a TSettingsList by hand, call a reader or writer and compare the
 * list or the returned value; keys match in any letter case. Placement is covered in two stages,
 * parsing stored numbers into optional fields and computing bounds from such fields without a real
 * window. The style test swaps a shared service and has to put the earlier one back.
 */
#include "core/UserSettings.h"

#include "common/TempDir.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

// The key matches in any case, but the value must be exactly True; other spellings and a missing
// entry read as false.
TEST(UserSettings, BooleanReadsTrueOnlyForExactText) {
    struct Case {
        const char *line;
        bool expected;
    } cases[] = {
        {"frmMain-Boolean-X=True", true},  {"frmMain-Boolean-X=true", false},
        {"frmMain-Boolean-X=TRUE", false}, {"frmMain-Boolean-X=False", false},
        {"frmMain-Boolean-X=1", false},    {"frmMain-Boolean-Y=True", false},
        {"FRMMAIN-BOOLEAN-X=True", true},
    };
    for (const Case &c : cases) {
        TSettingsList list;
        list.Lines = {c.line};
        EXPECT_EQ(ReadBooleanSetting("frmMain", "X", list), c.expected) << c.line;
    }
}

// The replaced entry keeps its position but takes the spelling of the new key. An empty form name
// is stored under (NotForm-Specific).
TEST(UserSettings, SavingReplacesAnEntryOfAnyCaseAndAppendsNewOnes) {
    TSettingsList list;
    list.Lines = {"FRMMAIN-BOOLEAN-HIDE=True", "other"};
    SaveBooleanSetting("frmMain", "Hide", false, list);
    SaveBooleanSetting("", "Flag", true, list);
    EXPECT_EQ(list.Lines, (std::vector<std::string>{"frmMain-Boolean-Hide=False", "other",
                                                    "(NotForm-Specific)-Boolean-Flag=True"}));
    EXPECT_EQ(FormPrefix(""), "(NotForm-Specific)");
}

TEST(UserSettings, FileNamesAndPathsLoseOneTrailingSeparatorAndFallBackWhenGone) {
    TempDir dir;
    WriteAllBytes(dir / "a.txt", "x");
    TSettingsList list;
    SaveFileNameSetting("ImportData", "F", dir.str() + "/a.txt/", list);
    SavePathSetting("ExportDataForm", "P", dir.str() + "/", list);
    EXPECT_EQ(list.Value("ImportData-FileName-F"), dir.str() + "/a.txt");
    EXPECT_EQ(ReadFileNameSetting("ImportData", "F", "def", list), dir.str() + "/a.txt");
    EXPECT_EQ(ReadPathSetting("ExportDataForm", "P", "def", list), dir.str());
    // The entry is still in the list; reading falls back to the default because the file it names
    // no longer exists.
    std::filesystem::remove(dir / "a.txt");
    EXPECT_EQ(ReadFileNameSetting("ImportData", "F", "def", list), "def");
    EXPECT_EQ(ReadPathSetting("ExportDataForm", "Missing", "def", list), "def");
    // A folder is not a file, nor a file a folder.
    SaveFileNameSetting("ImportData", "F", dir.str(), list);
    EXPECT_EQ(ReadFileNameSetting("ImportData", "F", "def", list), "def");
}

TEST(UserSettings, SaveWritesSortedCaseInsensitiveLinesAndLoadReadsThemBack) {
    TempDir dir;
    const std::string file = (dir / "StateInfo.Ini").string();
    TSettingsList list;
    // The order separates the two ways of sorting: by plain character codes Tarnwick would come
    // before abd, while ignoring case puts it last.
    list.Lines = {"frmMain-Width=800", "Tarnwick-AppStyle=Cyan Dusk", "ABC=1", "abd=2",
                  "(NotForm-Specific)-X=1"};
    SaveAppStateFile(list, file);
    EXPECT_EQ(ReadAllBytes(file), "(NotForm-Specific)-X=1\r\nABC=1\r\nabd=2\r\nfrmMain-Width=800\r\n"
                                  "Tarnwick-AppStyle=Cyan Dusk\r\n");
    TSettingsList loaded;
    loaded.Lines = {"stale=1"};
    LoadAppStateFile(loaded, file);
    // Loading replaces the list, so stale=1 is gone. The two lists can be equal only because
    // saving also sorted the list it was given.
    EXPECT_EQ(loaded.Lines, list.Lines);

    // A missing file leaves the list as it is.
    LoadAppStateFile(loaded, (dir / "none.ini").string());
    EXPECT_EQ(loaded.Lines, list.Lines);
}

TEST(UserSettings, LoadTakesEveryLineEndAndAByteOrderMark) {
    EXPECT_EQ(ParseSettingsFileBytes("a=1\r\nb=2\nc=3\rd=4"),
              (std::vector<std::string>{"a=1", "b=2", "c=3", "d=4"}));
    // The UTF-8 mark is dropped, and the two bytes of the accented letter become the single byte
    // E9.
    EXPECT_EQ(ParseSettingsFileBytes("\xEF\xBB\xBFx=caf\xC3\xA9\r\n"),
              (std::vector<std::string>{"x=caf\xE9"}));
    // This is little-endian UTF-16 with its mark. The explicit length of 12 is needed because the
    // text contains zero bytes.
    EXPECT_EQ(ParseSettingsFileBytes(std::string("\xFF\xFEk\0=\0v\0\r\0\n\0", 12)),
              (std::vector<std::string>{"k=v"}));
}

TEST(UserSettings, UnreadableNumbersCountAsMissing) {
    TSettingsList list;
    // Blanks around a number are accepted, so " 40 " gives 40. Trailing letters, an empty value
    // and a word leave the field unset, which differs from storing 0.
    list.Lines = {"F-UpperLeftXCoord=12x", "F-UpperLeftYCoord= 40 ", "F-Width=", "F-HEIGHT=600",
                  "F-WindowState=two"};
    const TStoredPlacement stored = ReadStoredPlacement("F", list);
    EXPECT_FALSE(stored.Left);
    EXPECT_EQ(stored.Top, 40);
    EXPECT_FALSE(stored.Width);
    EXPECT_EQ(stored.Height, 600);
    EXPECT_FALSE(stored.WindowState);
}

TEST(UserSettings, RestoredPlacementFollowsTheRules) {
    const TPlacementRect screen{0, 0, 1280, 1024};
    const TPlacementRect work{0, 0, 1280, 1000};
    const TPlacementRect current{10, 10, 400, 300};
    const TPlacementRect mainForm{100, 100, 1000, 700};
    TPlacementRestoreOptions mainWindow;
    mainWindow.RestoreSize = true;
    mainWindow.MaximiseWhenMissing = true;

    // Too wide for the screen: the width stays, the position is taken, then moved on screen.
    TStoredPlacement wide;
    // The stored width 1300 exceeds the screen's 1280, so the current 400 is kept, while the
    // height 500 is taken. Left 1100 would put the right edge at 1500, so it moves to 1280 - 400 =
    // 880.
    wide.Left = 1100;
    wide.Top = 50;
    wide.Width = 1300;
    wide.Height = 500;
    auto placed = ComputeRestoredPlacement(wide, current, screen, work, nullptr, mainWindow);
    EXPECT_EQ(placed.Bounds, (TPlacementRect{880, 50, 400, 500}));
    EXPECT_EQ(placed.State, TStoredWindowState::Maximized); // nothing stored: maximised

    // A stored state of 1 restores as minimised only with AllowMinimised; otherwise the window
    // comes back normal, and MaximiseWhenMissing does not apply because a state was stored.
    TStoredPlacement minimised;
    minimised.WindowState = 1;
    EXPECT_EQ(ComputeRestoredPlacement(minimised, current, screen, work, nullptr, mainWindow).State,
              TStoredWindowState::Normal);
    TPlacementRestoreOptions allow;
    allow.AllowMinimised = true;
    EXPECT_EQ(ComputeRestoredPlacement(minimised, current, screen, work, nullptr, allow).State,
              TStoredWindowState::Minimized);

    // Nothing stored, centred over the main form; no maximising asked: state untouched.
    TPlacementRestoreOptions centre;
    centre.CentreWhenMissing = true;
    // The main form's centre is 100 + 500 = 600 across and 100 + 350 = 450 down. Half of 400 by
    // 300 taken off gives 400, 300.
    placed = ComputeRestoredPlacement({}, current, screen, work, &mainForm, centre);
    EXPECT_EQ(placed.Bounds, (TPlacementRect{400, 300, 400, 300}));
    EXPECT_FALSE(placed.State);
}

// Counts activations, so a test can tell a style that was activated again from one left alone.
// Setting active directly changes the style without counting.
class CountingStyles : public TDisplayStyleService {
public:
    std::string active = "Windows";
    int activations = 0;
    std::vector<std::string> StyleNames() const override { return {"Windows", "Cyan Dusk", "Sky"}; }
    std::string ActiveStyleName() const override { return active; }
    bool ActivateStyle(const std::string &name) override {
        ++activations;
        active = name;
        return true;
    }
};

TEST(UserSettings, AppStyleIsRestoredSavedAndNotActivatedTwice) {
    auto owned = std::make_unique<CountingStyles>();
    // Ownership passes to the installed service, so this pointer is good only until the previous
    // service is put back at the end.
    CountingStyles *styles = owned.get();
    auto previous = InstallDisplayStyles(std::move(owned));

    TSettingsList list;
    EXPECT_FALSE(AppStyleIsStored("Tarnwick", list));
    RestoreAppStyle("Tarnwick", list, kDefaultAppStyle);
    EXPECT_EQ(styles->active, "Cyan Dusk");
    EXPECT_EQ(styles->activations, 1);

    // The stored style wins over the default Sky. It is already active, so the count stays at 1.
    list.Lines = {"tarnwick-appstyle=Cyan Dusk"};
    EXPECT_TRUE(AppStyleIsStored("Tarnwick", list));
    RestoreAppStyle("Tarnwick", list, "Sky");
    EXPECT_EQ(styles->activations, 1); // already active

    styles->active = "Sky";
    SaveAppStyle("Tarnwick", list);
    EXPECT_EQ(list.Lines, (std::vector<std::string>{"Tarnwick-AppStyle=Sky"}));
    InstallDisplayStyles(std::move(previous));
}

TEST(UserSettings, LocationIsWrittenAndReadBack) {
    TempDir dir;
    // Sends user-scope INI settings to the temporary folder. It has to come before the first read,
    // which expects nothing stored.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.str()));
    EXPECT_EQ(ReadProductLocationFromRegistry("Brennick Industries, Inc.", "Tarnwick"), "");
    WriteProgramLocationToRegistry("Brennick Industries, Inc.", "Tarnwick", "/srv/BRK");
    EXPECT_EQ(ReadProductLocationFromRegistry("Brennick Industries, Inc.", "Tarnwick"), "/srv/BRK");
}

} // namespace
} // namespace twk


namespace twk {
namespace {

// Whatever a hand-edited or damaged settings file holds, the form lands on the work area.
TEST(UserSettings, RestoredPlacementOfExtremeStoredPositions) {
    // The work area ends at 1920 across and 30 + 1050 = 1080 down, so a 400 by 300 form can start
    // no further than 1520, 780. Its top edge limits the form to 30, not 0.
    const TPlacementRect screen{0, 0, 1920, 1080};
    const TPlacementRect work{0, 30, 1920, 1050};
    const TPlacementRect current{10, 40, 400, 300};
    const TPlacementRect mainForm{2147483000, 2147483000, 1000, 700};
    struct Case {
        std::optional<int> left, top;
        int expectedLeft, expectedTop;
    } cases[] = {
        {2147483647, 2147483647, 1520, 780},   // right and bottom edges overflow an int sum
        {-2147483647 - 1, -2147483647 - 1, 0, 30},
        {-50, 10, 0, 30},
        {100, 200, 100, 200},                  // ordinary values are kept
        {1600, 900, 1520, 780},
    };
    for (const Case &c : cases) {
        TStoredPlacement stored;
        stored.Left = c.left;
        stored.Top = c.top;
        const auto placed = ComputeRestoredPlacement(stored, current, screen, work, nullptr, {});
        EXPECT_EQ(placed.Bounds, (TPlacementRect{c.expectedLeft, c.expectedTop, 400, 300}))
            << *c.left << "," << *c.top;
    }
    // Centred over a main form stored at the far edge of the range.
    TPlacementRestoreOptions centre;
    centre.CentreWhenMissing = true;
    // Adding the main form's size to its position passes the int range, yet the result must still
    // be the last position that fits.
    EXPECT_EQ(ComputeRestoredPlacement({}, current, screen, work, &mainForm, centre).Bounds,
              (TPlacementRect{1520, 780, 400, 300}));
}

TEST(UserSettings, PerUserFolderNameIsSafeAndCarriesTheSerial) {
    // Blanks are removed, while the backslash and colon become underscores, so the name stays a
    // single path component.
    EXPECT_EQ(PerUserFolderName("John Q Public", "0A1B2C3D"), "JohnQPublic_0A1B2C3D");
    EXPECT_EQ(PerUserFolderName("dom\\user:x", "00000000"), "dom_user_x_00000000");
    EXPECT_EQ(PerUserFolderPath("/srv/BRK/", "ann", "12345678"), "/srv/BRK/TWKUsers/ann_12345678");
}

} // namespace
} // namespace twk
