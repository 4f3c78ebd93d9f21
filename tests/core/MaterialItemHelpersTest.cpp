/*
 * Checks the helpers that fill in new material items, convert millimetres, read metric dimensions,
 * read and print grades, and name material types. Most tests run a table of inputs through one
 * helper and compare its output parameters, which are often preset to values the helper has to
 * overwrite. The item test instead starts from an item full of leftovers and compares it with a
 * freshly built one. Reading and printing of grades are also run one after the other, so a change
 * to either must keep the two in step.
 */
#include "core/MaterialItemHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace twk;

namespace {

// Default tables as InitNewMaterialItem takes them, indexed by material type. Plates get A36 and W
// shapes A572-50, so a lookup under the wrong type shows in the grade.
struct Defaults {
    TDefaultGradePrefixList prefixes;
    TDefaultGradeList grades;
    TDefaultGradeSuffixList suffixes;
    TPriceUnitArray units;
    // Each table is filled whole before single types are set; a Fill placed later would wipe out
    // those exceptions.
    Defaults() {
        prefixes.Fill('A');
        grades.Fill(36);
        suffixes.Fill("");
        prefixes[mtW] = 'A';
        grades[mtW] = 572;
        suffixes[mtW] = "-50";
        units.Fill(puCWT);
        units[mtMiscItem] = puEach;
        units[mtMainMember] = puLb;
    }
};

// An item with leftovers in its mark, sizes, remarks and prices, so that a field
// InitNewMaterialItem forgets to reset differs from the expected item.
TMaterialItem DirtyItem(int32_t type) {
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = "X";
    item.Quantity = 9;
    item.Desc1 = item.Desc2 = item.Desc3 = 7;
    item.ItemLength = 99;
    item.Camber = 5;
    item.MillMark = "M";
    item.Remarks = "R";
    item.Sequence = "S";
    item.WholePrice = item.DecimalPrice = item.WholeShop = 1;
    item.DecimalShop = item.WholeField = item.DecimalField = 1;
    return item;
}

} // namespace

TEST(MaterialItemHelpers, InitNewMaterialItem) {
    const Defaults d;
    TMaterialItem plate = DirtyItem(mtPlate);
    InitNewMaterialItem(plate, ToSequenceType(" 7A "), d.prefixes, d.grades, d.suffixes, d.units);
    // Only the fields that should be filled are set here. The rest keep the defaults of a new
    // item, which is what the leftovers must have been reset to.
    TMaterialItem expected;
    expected.MaterialType = mtPlate;
    expected.Quantity = 1;
    expected.GradePrefix = 'A';
    expected.Grade = 36;
    expected.Sequence = "7A";
    EXPECT_TRUE(MaterialItemsEqual(plate, expected, false));

    TMaterialItem beam = DirtyItem(mtW);
    InitNewMaterialItem(beam, ToSequenceType(""), d.prefixes, d.grades, d.suffixes, d.units);
    // The three parts come from three separate tables: 'A', 572 and "-50".
    EXPECT_EQ(FormatGrade(true, beam.GradePrefix, beam.Grade, beam.GradeSuffix), "A572-50");
    EXPECT_EQ(beam.Sequence, "");

    TMaterialItem misc = DirtyItem(mtMiscItem);
    InitNewMaterialItem(misc, ToSequenceType("1"), d.prefixes, d.grades, d.suffixes, d.units);
    // For miscellaneous items and main members Camber carries the price unit from the units table,
    // not a camber.
    EXPECT_EQ(misc.Camber, puEach);
    EXPECT_EQ(misc.Desc1, 100);
    EXPECT_EQ(misc.Desc2, 100);
    EXPECT_EQ(misc.Grade, 36);

    TMaterialItem main = DirtyItem(mtMainMember);
    InitNewMaterialItem(main, ToSequenceType("1"), d.prefixes, d.grades, d.suffixes, d.units);
    // Starting afresh drops the plate's 'A' and 36: unlike a miscellaneous item, a main member
    // takes no grade from the defaults, although the tables hold 36 for it.
    expected = TMaterialItem{};
    expected.MaterialType = mtMainMember;
    expected.Quantity = 1;
    expected.Desc1 = expected.Desc2 = 100;
    expected.Camber = puLb;
    expected.Sequence = "1";
    EXPECT_TRUE(MaterialItemsEqual(main, expected, false));
}

TEST(MaterialItemHelpers, MillimetresToSixteenths) {
    EXPECT_EQ(MillimetresToSixteenths(1), 1); // 0.63 rounds up
    EXPECT_EQ(MillimetresToSixteenthsReal(25.4), 16);
    EXPECT_EQ(MillimetresToSixteenths(0), 0);
    // 3048 / 25.4 is 120 inches, and 120 * 16 is 1920.
    EXPECT_EQ(MillimetresToSixteenths(3048), 1920);
    // 0.79375 * 16 / 25.4 is 0.5, and a tie goes up to 1; 0.7 mm on the next line is about 0.44
    // and goes to 0.
    EXPECT_EQ(MillimetresToSixteenthsReal(0.79375), 1); // exactly half a sixteenth
    EXPECT_EQ(MillimetresToSixteenthsReal(0.7), 0);
}

// Whole-millimetre mode rounds a fraction, so 25.5 gives 26 and 25.4 gives 25. Integer mode
// refuses both but takes "25.0", whose fraction is zero. The unit may be missing, in either case,
// with or without a point or a blank before it.
TEST(MaterialItemHelpers, MetricDimensionTexts) {
    // Marks a refusal in the table. It cannot clash with a result, because negative dimensions are
    // refused in both modes.
    constexpr int32_t kError = -1;
    struct Case {
        std::string text;
        int32_t whole;   // whole-millimetre mode
        int32_t integer; // integer mode
    };
    const std::vector<Case> cases = {
        {"25 MM.", 25, 25},        {"25 MM", 25, 25},    {"25MM.", 25, 25},       {"25mm", 25, 25},
        {"25.5 MM", 26, kError},   {"25.0", 25, 25},     {"25.4", 25, kError},    {"-3", kError, kError},
        {"-3 mm", kError, kError}, {"", kError, kError}, {"abc", kError, kError}, {"1e20", kError, kError},
    };
    for (const auto &c : cases) {
        for (bool wholeMode : {true, false}) {
            const int32_t expected = wholeMode ? c.whole : c.integer;
            // After a refusal the value must be 0, so a start of 77 shows whether the parser
            // really cleared it.
            int32_t value = 77;
            // Starts as the opposite of the expected answer, so the parser has to set the flag on
            // success as well as on failure.
            bool error = expected != kError;
            ParseMetricDimension(c.text, wholeMode, value, error);
            EXPECT_EQ(error, expected == kError) << "'" << c.text << "' whole=" << wholeMode;
            EXPECT_EQ(value, expected == kError ? 0 : expected) << "'" << c.text << "' whole=" << wholeMode;
        }
    }
    double real = 0;
    bool error = true;
    ParseMetricDimensionReal("12.345 mm", 2, real, error);
    EXPECT_FALSE(error);
    // The 2 is the number of decimals kept: 12.345 goes up to 12.35.
    EXPECT_DOUBLE_EQ(real, 12.35);
    ParseMetricDimensionReal("-1", 2, real, error);
    EXPECT_TRUE(error);
    ParseMetricDimensionReal("x", 2, real, error);
    EXPECT_TRUE(error);
}

// "AR" is stored as the single prefix '^', and a bare 36 gains the prefix 'A' while 400 or 350W
// stay blank. Without a number a letter needs something after it: "CQ" is prefix C, grade 0 and
// suffix Q, but "C" alone is refused. A hyphen before the number is accepted after "ASTM" and
// refused in plain "A-36".
TEST(MaterialItemHelpers, GradeTexts) {
    struct Case {
        std::string text;
        bool allowBlank;
        char prefix;
        int32_t grade;
        std::string suffix;
        // 0 means the text was accepted and 55 that it was refused; blank text gives one or the
        // other depending on allowBlank.
        int32_t errorCode;
    };
    const std::vector<Case> cases = {
        {"astm a-572-50", false, 'A', 572, "-50", 0},
        {"ASTM A36", false, 'A', 36, "", 0},
        {"ASTM A-36", false, 'A', 36, "", 0},
        {"AR 400", false, '^', 400, "", 0},
        {"AR400", false, '^', 400, "", 0},
        {"36", false, 'A', 36, "", 0},
        {" a36 ", false, 'A', 36, "", 0},
        {"400", false, ' ', 400, "", 0},
        {"350W", false, ' ', 350, "W", 0},
        {"304", false, ' ', 304, "", 0}, // stainless takes no prefix
        {"6061-T6", false, ' ', 6061, "-T6", 0},
        {"A36-", false, 'A', 36, "", 0},
        {"CQ", false, 'C', 0, "Q", 0},
        {"A992", false, 'A', 992, "", 0},
        {"A500 GR.B", false, 'A', 500, " GR.B", 0},
        {"C", false, 'C', 0, "", 55},
        {"Q", false, 'Q', 0, "", 55},
        {"A", false, 'A', 0, "", 55},
        {"12345", false, ' ', 0, "", 55},
        {"A-36", false, 'A', 0, "-36", 55},
        {"A36 ABCDEFGHIJKL", false, 'A', 36, " ABCDEFGHIJKL", 55}, // suffix of 13
        {"", false, ' ', 0, "", 55},
        {"   ", false, ' ', 0, "", 55},
        {"", true, ' ', 0, "", 0},
    };
    for (const auto &c : cases) {
        char prefix = '?';
        int32_t grade = -1;
        std::string suffix = "?";
        int32_t errorCode = -1;
        ParseGradeText(c.text, c.allowBlank, prefix, grade, suffix, errorCode);
        EXPECT_EQ(errorCode, c.errorCode) << "'" << c.text << "'";
        // After a refusal only the error code is compared, so the other columns of the rows with
        // 55 are not checked.
        if (c.errorCode == 0) {
            EXPECT_EQ(prefix, c.prefix) << "'" << c.text << "'";
            EXPECT_EQ(grade, c.grade) << "'" << c.text << "'";
            EXPECT_EQ(suffix, c.suffix) << "'" << c.text << "'";
        }
    }
}

// The first argument decides whether a blank prefix is dropped: true gives "350W", false " 350W".
// A zero grade is left out when it is false, giving "CQ", and printed when it is true with prefix
// 'A', giving "A0". Blanks that pad the suffix are cut.
TEST(MaterialItemHelpers, FormatGrade) {
    EXPECT_EQ(FormatGrade(true, '^', 400, ""), "AR400");
    EXPECT_EQ(FormatGrade(true, ' ', 350, "W"), "350W");
    EXPECT_EQ(FormatGrade(false, ' ', 350, "W"), " 350W");
    EXPECT_EQ(FormatGrade(false, 'A', 572, "-50         "), "A572-50");
    EXPECT_EQ(FormatGrade(false, 'C', 0, "Q"), "CQ");
    EXPECT_EQ(FormatGrade(false, ' ', 0, ""), "");
    EXPECT_EQ(FormatGrade(true, 'A', 0, ""), "A0");

    // Every grade that reads back prints as typed.
    for (const std::string text : {"A572-50", "AR400", "350W", "CQ", "A36", "400", "6061-T6"}) {
        char prefix = ' ';
        int32_t grade = 0;
        std::string suffix;
        int32_t errorCode = 0;
        ParseGradeText(text, false, prefix, grade, suffix, errorCode);
        // Only texts that parsing leaves as they are belong in this list: "36" would gain its
        // prefix and print as "A36".
        EXPECT_EQ(FormatGrade(true, prefix, grade, suffix), text);
    }
}

// The class does not follow from the hundreds alone: 304 and 316 give 300 but 306 gives 1, and 410
// gives 400 but 400 itself gives 1. Grades that are not recognised, such as 9999 and 0, fall back
// to 1.
TEST(MaterialItemHelpers, GradeMetalClass) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {6061, 3},  {1100, 3},   {8090, 3},   {304, 300}, {316, 300}, {306, 1}, {201, 200}, {276, 200},
        {410, 400}, {2205, 400}, {1049, 400}, {36, 1},    {0, 1},     {400, 1}, {572, 1},   {9999, 1},
    };
    for (const auto &[grade, metalClass] : cases)
        EXPECT_EQ(GradeMetalClass(grade), metalClass) << grade;
}

// Codes are padded with blanks to five characters, but a type outside the known range, such as 0
// or 25, gives an empty text, not five blanks. The two code functions differ for rebar.
TEST(MaterialItemHelpers, MaterialTypeCodesAndNames) {
    EXPECT_EQ(MaterialTypeCode(mtW), "W    ");
    EXPECT_EQ(MaterialTypeCode(mtRebar), "RB   ");
    EXPECT_EQ(MaterialTypeCodeRebar(mtRebar), "REBAR");
    EXPECT_EQ(MaterialTypeCodeRebar(mtPipe), "PIPE ");
    EXPECT_EQ(MaterialTypeCode(0), "");
    EXPECT_EQ(MaterialTypeCodeRebar(25), "");

    struct Case {
        int32_t type;
        bool plural;
        bool longForm;
        bool upperCase;
        std::string name;
    };
    // Some names ignore the plural flag: HSS, bar grating and rebar read the same for many as for
    // one. The long form changes the words themselves, "Chk" to "Checkered", and upper case is
    // applied to the whole name.
    const std::vector<Case> cases = {
        {mtCheckeredPlate, true, false, false, "Chk Plates"},
        {mtCheckeredPlate, false, true, false, "Checkered Plate"},
        {mtMiscItem, true, true, true, "MISCELLANEOUS ITEMS"},
        {mtHSS, true, true, false, "Square/Rectangular HSS"},
        {mtTube, true, false, false, "Sq/Rect Tubes"},
        {mtBarGrating, true, true, false, "Bar Grating"},
        {mtRebar, true, true, true, "REBAR"},
        {mtW, true, true, false, "W Shapes"},
        {mtMainMember, false, false, false, "Main Member"},
        {0, true, true, true, ""},
        {25, false, true, false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaterialTypeDescription(c.type, c.plural, c.longForm, c.upperCase), c.name) << c.type;
}
