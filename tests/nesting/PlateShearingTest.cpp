/*
 * Checks how a set of shearing thresholds is stored, looked up, applied and edited. A set holds
 * twelve material groups, each with a minimum, a maximum and a zero-kerf flag, written as 36 lines
 * of text. The file tests start from one golden text and change a few bytes of it, so many offsets
 * below depend on its exact layout. The later tests build sets in memory and ask whether a plate
 * falls in range, whether its kerf is zero, whether two sets match and which typed entry is at
 * fault.
 */
#include "nesting/PlateShearing.h"

#include "NestingGoldens.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::kGoldenThresholds;
using test::ReadAllBytes;
using test::WriteAllBytes;

// Sets only the carbon steel range. Every other field keeps its default, a range of 0 to 0 with
// the flag on, which the text size check in the next test relies on.
TShearingThresholds CarbonRange(double minimum, double maximum) {
    TShearingThresholds t;
    t.CarbonSteelMinimumShearingThickness = minimum;
    t.CarbonSteelMaximumShearingThickness = maximum;
    return t;
}

TEST(ShearingThresholds, GoldenFileParsesAndFormatsByteForByte) {
    const std::string text = ReadAllBytes(kGoldenThresholds);
    const TShearingThresholds t = ParseShearingThresholds(text, kGoldenThresholds);
    EXPECT_EQ(t.CarbonSteelMinimumShearingThickness, 6.35);
    EXPECT_EQ(t.CarbonSteelMaximumShearingThickness, 12.7);
    EXPECT_TRUE(t.ZeroCarbonSteelKerfs);
    EXPECT_EQ(t.StainlessSteelMinimumShearingThickness, 3.175);
    EXPECT_EQ(t.StainlessSteelMaximumShearingThickness, 9.525);
    EXPECT_FALSE(t.ZeroStainlessSteelKerfs);
    EXPECT_EQ(t.AluminumMinimumShearingThickness, 0.0);
    EXPECT_EQ(t.AluminumMaximumShearingThickness, 25.4);
    EXPECT_TRUE(t.ZeroAluminumKerfs);
    EXPECT_EQ(t.FutureMaterial1MinimumShearingThickness, 0.0);
    EXPECT_TRUE(t.ZeroFutureMaterial8Kerfs);
    EXPECT_EQ(t.FutureMaterial9MinimumShearingThickness, 1.5);
    EXPECT_EQ(t.FutureMaterial9MaximumShearingThickness, 2.25);
    EXPECT_FALSE(t.ZeroFutureMaterial9Kerfs);
    // Writing the parsed set back must give the same bytes, so four decimals, CRLF line ends and
    // the order of the groups are all part of the format.
    EXPECT_EQ(FormatShearingThresholds(t), text);
}

TEST(ShearingThresholds, WrittenWithAPointWhateverTheSettings) {
    FormatSettings german = FormatSettings::US();
    german.decimalSeparator = ',';
    german.thousandSeparator = '.';
    SetFormatSettings(german);
    const std::string text = FormatShearingThresholds(CarbonRange(6.35, 1234.5));
    // The settings are not passed to the formatter, so they are shared state that would outlast
    // this test. They go back to US before the checks run.
    SetFormatSettings(FormatSettings::US());
    EXPECT_EQ(text.substr(0, 22), "6.3500\r\n1234.5000\r\n1\r\n");
    // The first group takes 8 + 11 + 3 = 22 characters. The other eleven hold defaults at 19
    // characters each.
    EXPECT_EQ(text.size(), 22u + 11 * std::string("0.0000\r\n0.0000\r\n1\r\n").size());
}

TEST(ShearingThresholds, FlagsAreTrueOnlyForExactlyOne) {
    std::string text = ReadAllBytes(kGoldenThresholds);
    for (const char *flag : {"1 ", " 1", "2", "", "01", "1\r"}) {
        std::string changed = text;
        // The maximum and its line end take 9 characters, so this offset lands on the carbon flag.
        // Each pass changes a fresh copy, leaving the text whole for the checks after the loop.
        changed.replace(changed.find("12.7000\r\n1\r\n") + 9, 1, flag);
        EXPECT_FALSE(ParseShearingThresholds(changed, "x").ZeroCarbonSteelKerfs) << flag;
    }
    // LF line ends and blanks around a number read as well.
    EXPECT_TRUE(ParseShearingThresholds(text, "x").ZeroCarbonSteelKerfs);
    std::string lf;
    for (char c : text)
        if (c != '\r')
            lf += c;
    // Both strings are six characters long, so the padded number takes the place of 6.3500 and the
    // rest of the file stays put.
    lf.replace(0, 6, " 6.35 ");
    EXPECT_EQ(ParseShearingThresholds(lf, "x").CarbonSteelMinimumShearingThickness, 6.35);
}

TEST(ShearingThresholds, AFileThatDoesNotParseIsRefusedNamingFileAndLine) {
    const std::string text = ReadAllBytes(kGoldenThresholds);
    const struct {
        std::string text;
        const char *line;
    } cases[] = {
        {"", "line 1 "},
        {"abc\r\n" + text.substr(8), "line 1 "},
        {text.substr(0, 8) + "12,7\r\n" + text.substr(17), "line 2 "},
        {text.substr(0, text.size() - 3), "line 36 "},
        {text.substr(0, text.find("3.1750")) + "nan\r\n", "line 4 "},
    };
    for (const auto &c : cases) {
        try {
            ParseShearingThresholds(c.text, "/data/ShearingThresholds.0001");
            ADD_FAILURE() << c.line;
        } catch (const TwkError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::InOut);
            EXPECT_NE(e.message().find("/data/ShearingThresholds.0001"), std::string::npos) << e.message();
            EXPECT_NE(e.message().find(c.line), std::string::npos) << e.message();
        }
    }
}

TEST(ShearingThresholds, JobFileElseDefaultElseNoShearing) {
    test::TempDir root;
    std::filesystem::create_directories(DataFolderPath(root.str(), 1));
    const std::string jobFile = ShearingThresholdsFileName(root.str(), 1, 1);
    const std::string defaultFile = DefaultShearingThresholdsFileName(root.str());
    EXPECT_EQ(defaultFile, root.str() + "/ShearingThresholds.Def");

    // The steps build on each other: with neither file present the defaults come back, then the
    // default file is found, then the job file takes precedence over it.
    const TShearingThresholds none = ReadShearingThresholds(root.str(), 1, 1);
    EXPECT_TRUE(ShearingThresholdsEqual(none, TShearingThresholds{}));
    EXPECT_EQ(none.AluminumMaximumShearingThickness, 0.0);
    EXPECT_TRUE(none.ZeroFutureMaterial9Kerfs);

    WriteAllBytes(defaultFile, ReadAllBytes(kGoldenThresholds));
    EXPECT_EQ(ReadShearingThresholds(root.str(), 1, 1).CarbonSteelMaximumShearingThickness, 12.7);

    WriteShearingThresholds(root.str(), 1, 1, CarbonRange(1, 2), false);
    EXPECT_EQ(ReadAllBytes(defaultFile), ReadAllBytes(kGoldenThresholds));
    EXPECT_EQ(ReadShearingThresholds(root.str(), 1, 1).CarbonSteelMaximumShearingThickness, 2.0);
    // With the last argument true the same bytes go to the default file too; with false, above, it
    // was left alone.
    WriteShearingThresholds(root.str(), 1, 1, CarbonRange(3, 4), true);
    EXPECT_EQ(ReadAllBytes(defaultFile), ReadAllBytes(jobFile));
    EXPECT_EQ(ReadAllBytes(jobFile).substr(0, 16), "3.0000\r\n4.0000\r\n");

    // A valid default file exists at this point, so the throw shows that a broken job file is not
    // passed over in its favour.
    WriteAllBytes(jobFile, "x\r\n");
    EXPECT_THROW(ReadShearingThresholds(root.str(), 1, 1), TwkError);
}

TEST(ShearingThresholds, WhenShearingApplies) {
    const TShearingThresholds none;
    const TShearingThresholds carbon = CarbonRange(6.35, 12.7);
    TShearingThresholds all = carbon;
    all.StainlessSteelMinimumShearingThickness = 1.0;
    all.StainlessSteelMaximumShearingThickness = 2.0;
    all.AluminumMinimumShearingThickness = 3.0;
    all.AluminumMaximumShearingThickness = 4.0;
    // Small codes count sixteenths of an inch: 4 is 6.35 mm and 9 is 14.29 mm. Gauges are 209 plus
    // the gauge number, so 219 is 10 ga. Both limits are inclusive. The last three codes are
    // refused despite very wide ranges, so the code itself must be valid.
    const struct {
        const char *what;
        int32_t type, code, grade;
        // The braces below keep the temporary sets bound to this reference alive as long as the
        // array.
        const TShearingThresholds &thresholds;
        bool applies;
    } cases[] = {
        {"defaults, 1/4 A36", mtPlate, 4, 36, none, false},
        {"defaults, 10 ga", mtPlate, 219, 36, none, false},
        {"1/4 = minimum", mtPlate, 4, 36, carbon, true},
        {"1/2 = maximum", mtCheckeredPlate, 8, 36, carbon, true},
        {"9/16 above", mtPlate, 9, 36, carbon, false},
        {"3/16 below", mtPlate, 3, 36, carbon, false},
        {"grating", mtBarGrating, 8, 36, carbon, false},
        {"gauge 3 (0.2391 in. = 6.07 mm) below", mtPlate, 209 + 3, 36, carbon, false},
        {"stainless 304: 16 ga (1.519 mm)", mtPlate, 209 + 16, 304, all, true},
        {"stainless 304 not by carbon range", mtPlate, 4, 304, carbon, false},
        {"aluminium 6061: 10 ga (3.416 mm)", mtPlate, 209 + 10, 6061, all, true},
        {"aluminium 6061: 16 ga", mtPlate, 209 + 16, 6061, all, false},
        {"code 0", mtPlate, 0, 36, CarbonRange(0, 100), false},
        {"code 248", mtPlate, 248, 36, CarbonRange(0, 100), false},
        {"code -5", mtPlate, -5, 36, CarbonRange(-100, 100), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShearingApplies(c.type, c.code, c.grade, false, c.thresholds), c.applies) << c.what;
        EXPECT_EQ(ShearingApplies(c.type, c.code, c.grade, true, c.thresholds), c.applies) << c.what;
    }
}

TEST(ShearingThresholds, ZeroKerfByClassAndNeverForGrating) {
    TShearingThresholds t;
    t.ZeroCarbonSteelKerfs = false;
    t.ZeroAluminumKerfs = true;
    t.ZeroStainlessSteelKerfs = true;
    EXPECT_FALSE(ShearingZeroKerf(mtPlate, 36, t));
    EXPECT_TRUE(ShearingZeroKerf(mtPlate, 304, t));
    EXPECT_TRUE(ShearingZeroKerf(mtCheckeredPlate, 6061, t));
    EXPECT_FALSE(ShearingZeroKerf(mtBarGrating, 304, t));
    // Default sets have their flags on, so the false here comes from the grating type alone.
    EXPECT_FALSE(ShearingZeroKerf(mtBarGrating, 36, TShearingThresholds{}));
}

TEST(ShearingThresholds, EqualWithinOneTenThousandth) {
    TShearingThresholds a = CarbonRange(6.35, 12.7), b = a;
    b.CarbonSteelMinimumShearingThickness = 6.3501;
    EXPECT_TRUE(ShearingThresholdsEqual(a, b));
    b.CarbonSteelMinimumShearingThickness = 6.3502;
    EXPECT_FALSE(ShearingThresholdsEqual(a, b));
    // Starting again from an equal copy leaves one difference per check, so a mismatch in the last
    // group or in a single flag has to be noticed by itself.
    b = a;
    b.FutureMaterial9MaximumShearingThickness = 0.0002;
    EXPECT_FALSE(ShearingThresholdsEqual(a, b));
    b = a;
    b.ZeroFutureMaterial4Kerfs = false;
    EXPECT_FALSE(ShearingThresholdsEqual(a, b));
}

TEST(ShearingThresholds, EntryChecksInOrder) {
    using Texts = std::array<std::string, ShearingEntryCount>;
    // Entries run minimum then maximum for carbon, stainless and aluminium, and the first bad one
    // is reported, with -1 for none. A minimum above its maximum is blamed on the maximum: 2
    // against 1.5 gives entry 3. Equal limits pass.
    const struct {
        Texts texts;
        int bad;
        const char *error;
    } cases[] = {
        {{" 6.35 ", "12.7", "0", "0", "0", "99.9999"}, -1, ""},
        {{"1.23456", "x", "0", "0", "0", "0"}, 0, "Decimal number contains more than 4 digits after decimal point."},
        {{"0", "100", "0", "0", "0", "0"}, 1, "Whole-number portion of decimal number exceeds maximum allowable value."},
        {{"0", "1", "abc", "0", "0", "0"}, 2, "Invalid decimal number specified."},
        {{"0", "1", "-1", "0", "0", "0"}, 2, "Invalid decimal number specified."},
        {{"0", "1", "2", "1.5", "0", "0"}, 3, "The minimum cannot be more than the maximum."},
        {{"0", "1", "1", "1", "5", ""}, 5, "Invalid decimal number specified."},
    };
    for (const auto &c : cases) {
        TShearingThresholds edited;
        // This field has no entry among the six, so its value must survive both accepted and
        // rejected input.
        edited.FutureMaterial2MaximumShearingThickness = 7.0;
        const TShearingEntryCheck check = CheckShearingThresholdEntries(c.texts, edited);
        EXPECT_EQ(check.BadEntry, c.bad) << c.texts[0];
        EXPECT_EQ(check.Error, c.error);
        EXPECT_EQ(edited.FutureMaterial2MaximumShearingThickness, 7.0);
        if (c.bad == -1) {
            EXPECT_EQ(edited.CarbonSteelMinimumShearingThickness, 6.35);
            EXPECT_EQ(edited.AluminumMaximumShearingThickness, 99.9999);
        }
    }
}

} // namespace
} // namespace twk
