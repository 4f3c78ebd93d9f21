/*
 * Checks how material items and stock plates are laid out as fixed-width text lines and as list
 * rows. BuildMaterialDescription fills a display buffer with 1-based positions and returns the
 * column layout together with the description parts. The list functions put similar texts into a
 * row's sub-items and return the separate parts or texts. Much of what is tested depends on the
 * material type, which decides how the size numbers are read, and on the compact, inches-only and
 * metric switches. Blanks matter throughout, since most texts must sit at exact positions.
 */
#include "materials/ItemLine.h"
#include "core/PlateStockList.h"
#include "core/SystemOptions.h"

#include <gtest/gtest.h>

using namespace twk;

namespace {

TPriceUnitArray PriceUnits(TPriceUnitInteger unit = puCWT) {
    TPriceUnitArray units;
    units.Fill(unit);
    return units;
}

// Lengths are in sixteenths of an inch unless the job is metric. The default of 1032 is 64 1/2 in,
// shown as 5'- 4 1/2.
TMaterialItem Item(int32_t type, int32_t desc1, int32_t desc2 = 0, int32_t desc3 = 0, int32_t length = 1032) {
    TMaterialItem item;
    item.MaterialType = type;
    item.Quantity = 1;
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.Desc3 = desc3;
    item.ItemLength = length;
    return item;
}

// Remarks of a misc item: the description padded to 24 and six weight digits.
std::string MiscRemarks(const std::string &description, const std::string &digits) {
    // The digits must start right after character 24, so shorter descriptions are padded and
    // longer ones cut. The last two digits are decimals: "001250" reads as 12.50.
    std::string remarks = description;
    remarks.resize(24, ' ');
    return remarks + digits;
}

struct Line {
    TDisplayBuffer buffer;
    TBuiltItemLine built;
    std::string Column(const TItemLineColumn &column) const { return buffer.Text(column.First, column.Last); }
    // Positions first..last with trailing blanks removed.
    std::string Trimmed(int32_t first, int32_t last) const {
        // On an all-blank range find_last_not_of returns npos, and npos + 1 wraps to 0, so the
        // whole text is erased and an empty string is returned.
        std::string text = buffer.Text(first, last);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
};

// Builds item number 1 with CWT as the price unit for each type, so a test only names the switches
// it is about.
Line Build(const TMaterialItem &item, bool compact, bool inchesOnly = false, bool metric = false,
           bool showMiscWeight = true, bool miscTextInDescriptionColumn = false) {
    Line line;
    line.built = BuildMaterialDescription(line.buffer, compact, inchesOnly, metric, 1, item, PriceUnits(),
                                          showMiscWeight, miscTextInDescriptionColumn);
    return line;
}

// A line of blanks with texts placed at 1-based positions.
struct Expected {
    std::string text = std::string(DisplayBufferLength, ' ');
    Expected &At(int position, const std::string &s) {
        // Replaces as many characters as the text has, which keeps the line at its full length as
        // long as the text ends inside the buffer. A later text overwrites an earlier one at the
        // same place.
        text.replace(static_cast<std::size_t>(position - 1), s.size(), s);
        return *this;
    }
};

class ItemLineTest : public ::testing::Test {};

} // namespace

TEST_F(ItemLineTest, FullAndCompactLinesOfAWShape) {
    TMaterialItem item = Item(mtW, 1400, 220);
    item.PieceMark = "B12";
    item.Quantity = 3;
    item.MillMark = "HEAT1";
    item.GradePrefix = 'A';
    item.Grade = 572;
    item.GradeSuffix = "-50";
    item.Remarks = "FIELD BOLT";
    // Cambers count sixteenths, so 40 prints as 2 1/2. The whole and decimal parts of prices and
    // hours are separate numbers, and a decimal part of 5 means .05, not .50.
    item.Camber = 40;
    item.WholePrice = 12;
    item.DecimalPrice = 5;
    item.WholeShop = 1;
    item.DecimalShop = 50;
    item.DecimalField = 5;
    item.Sequence = "S1";

    Line full;
    full.built =
        BuildMaterialDescription(full.buffer, false, false, false, 7, item, PriceUnits(), true, false);
    Expected f;
    f.At(1, " 7)").At(5, "B12").At(25, "    3").At(31, "W").At(36, "14  x 22").At(64, "  5'- 4 1/2");
    f.At(78, "HEAT1").At(87, "A572-50").At(106, "2 1/2").At(115, "FIELD BOLT").At(146, "  12.05");
    f.At(154, "CWT").At(160, " 1.50").At(166, " 0.05").At(172, "S1");
    // The entire line is compared, blanks included, so a stray character between columns fails as
    // well as a misplaced one.
    EXPECT_EQ(full.buffer.Text(1, 255), f.text);
    EXPECT_EQ(full.built.Layout.DescriptionEnd(), 62);

    Line compact;
    compact.built =
        BuildMaterialDescription(compact.buffer, true, false, false, 7, item, PriceUnits(), true, false);
    Expected c;
    // The columns before the description stay where they are. The description ends at 55 instead
    // of 62, so the columns after it move left by 7: the length from 64 to 57, the sequence from
    // 172 to 165.
    c.At(1, " 7)").At(5, "B12").At(25, "    3").At(31, "W").At(36, "14  x 22").At(57, "  5'- 4 1/2");
    c.At(71, "HEAT1").At(80, "A572-50").At(99, "2 1/2").At(108, "FIELD BOLT").At(139, "  12.05");
    c.At(147, "CWT").At(153, " 1.50").At(159, " 0.05").At(165, "S1");
    EXPECT_EQ(compact.buffer.Text(1, 255), c.text);
    EXPECT_EQ(compact.built.Layout.DescriptionEnd(), 55);
}

// One item of every type in each dimension system: the description and the length column.
TEST_F(ItemLineTest, EveryTypeInEveryDimensionSystem) {
    struct Case {
        TMaterialItem item;
        const char *description; // from position 36 (31 for types 23 and 24), full layout
    };
    // The scale of the size numbers depends on the type. The second number of W and WT is in
    // tenths (220 is 22, 225 is 22.5), but in hundredths for the other shapes (3180 is 31.8). Two
    // decimals cannot hold 8.625, so ST stores 862 and gets the third digit back on display.
    // Plates, bars and angles use sixteenths, with 209 and up for gauges: 221 is 12 ga.
    const Case cases[] = {
        {Item(mtW, 1400, 220), "14  x 22"},
        {Item(mtS, 1200, 3180), "12  x 31.8"},
        {Item(mtM, 1000, 900), "10  x 9"},
        {Item(mtHP, 1400, 7300), "14  x 73"},
        {Item(mtWT, 700, 225), "7  x 22.5"},
        {Item(mtST, 300, 862), "3  x 8.625"},
        {Item(mtMT, 600, 580), "6  x 5.8"},
        {Item(mtC, 1205, 2070), "12.05  x 20.7"},
        {Item(mtMC, 1200, 3100), "12  x 31"},
        {Item(mtPlate, 8, 96), "1/2 x 6"},
        {Item(mtCheckeredPlate, 219, 48), "10 ga x 3"},
        {Item(mtBarGrating, 1603, 192, 5), "1 x 3/16 x 12 19W4"},
        {Item(mtBar, 48, 4), "3 x 1/4"},
        {Item(mtAngle, 64, 48, 6), "4 x 3 x 3/8"},
        {Item(mtTube, 96, 64, 221), "6 x 4 x 12 ga"},
        {Item(mtHSS, 128, 128, 8), "8 x 8 x 1/2"},
        {Item(mtRoundTube, 1605, 26), "1 1/2 x 16G"},
        {Item(mtRoundHSS, 2273, 405), "5.563 x 0.258"},
        {Item(mtPipe, 40, 40), "2 1/2\" Dia. Sch. 40"},
        {Item(mtRod, 12), "3/4\" Dia."},
        {Item(mtRebar, 10), "#5"},
        {Item(mtShopBolt, 12, 0, 0, 40), "3/4\" Dia."},
        {Item(mtMiscItem, 100, 100, 0, 0), "ANCHOR PLATE"},
        {Item(mtMainMember, 100, 100, 0, 0), "TRUSS T1"},
    };
    for (const Case &c : cases) {
        for (int system = 0; system < 3; ++system) {
            // System 0 is feet and inches, 1 is inches only and 2 is metric.
            const bool inchesOnly = system == 1;
            const bool metric = system == 2;
            // Works on a copy, so that the metric sizes set below do not carry over into another
            // pass.
            TMaterialItem item = c.item;
            if (item.MaterialType == mtMiscItem)
                item.Remarks = MiscRemarks("ANCHOR PLATE", "000000");
            if (item.MaterialType == mtMainMember)
                item.Remarks = "TRUSS T1";
            // Metric jobs keep widths and lengths in millimetres (bolt lengths excepted).
            if (metric && item.MaterialType != mtShopBolt && item.ItemLength > 0)
                item.ItemLength = 1638;
            std::string description = c.description;
            // In a metric job only the width is in millimetres. Thicknesses, gauges and bearing
            // bar sizes keep their inch codes, which gives mixed texts such as "1/2 x 150 mm". For
            // a bar the width is Desc1, for these other types Desc2.
            if (metric && item.MaterialType == mtPlate) {
                item.Desc2 = 150;
                description = "1/2 x 150 mm";
            } else if (metric && item.MaterialType == mtCheckeredPlate) {
                item.Desc2 = 600;
                description = "10 ga x 600 mm";
            } else if (metric && item.MaterialType == mtBarGrating) {
                item.Desc2 = 900;
                description = "1 x 3/16 x 900 mm 19W4";
            } else if (metric && item.MaterialType == mtBar) {
                item.Desc1 = 75;
                description = "75 mm x 3/4";
                item.Desc2 = 12;
            }
            const Line line = Build(item, false, inchesOnly, metric);
            // Types 23 and 24 print no type code, so their description starts in the type column
            // at 31 rather than at 36.
            const int32_t first = IsDescriptionType(item.MaterialType) ? 31 : 36;
            EXPECT_EQ(line.Trimmed(first, 62), description) << item.MaterialType << " system " << system;

            std::string length;
            // A length of 0 leaves the column blank. Bolts keep sixteenths even in a metric job,
            // so 40 still prints as 2 1/2 in there, while the other items show 1638 mm, which is
            // 64.5 x 25.4 rounded down.
            if (item.ItemLength == 0)
                length = "";
            else if (item.MaterialType == mtShopBolt)
                length = inchesOnly ? "   2 1/2\"" : "  0'- 2 1/2";
            else
                length = metric ? " 1638 mm" : inchesOnly ? "  64 1/2\"" : "  5'- 4 1/2";
            EXPECT_EQ(line.Trimmed(64, 76), length) << item.MaterialType << " system " << system;
            const std::string typeCode = line.buffer.Text(31, 35);
            if (!IsDescriptionType(item.MaterialType)) {
                // Material types count from 1 and the table from 0, hence the - 1. The code is
                // compared over five positions, so its trailing blanks count.
                EXPECT_EQ(typeCode, MaterialTypeTable[static_cast<std::size_t>(item.MaterialType - 1)].Code);
            }
        }
    }
}

TEST_F(ItemLineTest, DescriptionFormsOfTheParts) {
    struct Case {
        TMaterialItem item;
        bool compact;
        const char *description;
    };
    // The compact description has 20 positions, 36 to 55. "4 1/2 x 3 1/2 x 15/16" takes 21, so the
    // blanks around the last x go, leaving 19. The grating with width 575 loses them around both,
    // and its type 7S2 is not shown in either layout; at width 384 the type stays. Compact pipe
    // texts drop "Dia.". A pipe's second number is 1 for Std., 2 for XStrong, 3 for XXStrong, 0
    // for no text, or a schedule such as 40.
    const Case cases[] = {
        {Item(mtC, 1205, 2070), false, "12.05  x 20.7"},
        {Item(mtWT, 1000, 225), false, "10  x 22.5"},
        {Item(mtST, 250, 737), false, "2.5  x 7.375"},
        {Item(mtST, 300, 863), false, "3  x 8.63"},
        {Item(mtS, 305, 1005), false, "3.05  x 10.05"},
        {Item(mtPipe, 40, 40), true, "2 1/2\" Sch. 40"},
        {Item(mtPipe, 40, 2), false, "2 1/2\" Dia. XStrong"},
        {Item(mtPipe, 64, 1), false, "4\" Dia. Std."},
        {Item(mtPipe, 64, 3), false, "4\" Dia. XXStrong"},
        {Item(mtPipe, 64, 0), false, "4\" Dia."},
        {Item(mtRebar, 4), false, "1/4\" Plain"},
        {Item(mtRoundTube, 1, 0), false, "BAD VALUE! x"},
        {Item(mtRoundHSS, 1605, 9999), false, "1.500 x 0.000"},
        {Item(mtBarGrating, 2003, 575, 113), false, "1 1/4 x 3/16 x 35 15/16"},
        {Item(mtBarGrating, 2003, 575, 113), true, "1 1/4x3/16x35 15/16"},
        {Item(mtBarGrating, 2003, 384, 113), true, "1 1/4 x 3/16x24 7S2"},
        {Item(mtAngle, 72, 56, 15), true, "4 1/2 x 3 1/2x15/16"},
        {Item(mtAngle, 72, 56, 15), false, "4 1/2 x 3 1/2 x 15/16"},
    };
    for (const Case &c : cases) {
        const Line line = Build(c.item, c.compact);
        EXPECT_EQ(line.Trimmed(36, c.compact ? 55 : 62), c.description) << c.description;
    }
}

TEST_F(ItemLineTest, CamberSitsNearTheColumnEnd) {
    // Pairs of camber and the position of its first character. The texts end together at 110: 12
    // is "3/4" from 108, 40 is "2 1/2" from 106 and 200 is "12 1/2" from 105. A start of 0 means
    // the column stays blank.
    const std::pair<int32_t, int32_t> cases[] = {{12, 108}, {40, 106}, {200, 105}, {0, 0}};
    for (const auto &[camber, start] : cases) {
        TMaterialItem item = Item(mtW, 1200, 260);
        item.Camber = camber;
        const Line line = Build(item, false);
        if (start == 0) {
            EXPECT_EQ(line.Trimmed(105, 112), "");
        } else {
            EXPECT_NE(line.buffer[start], ' ') << camber;
            EXPECT_EQ(line.buffer[start - 1], ' ') << camber;
        }
    }
    // Only types 1 to 11 show a camber.
    TMaterialItem bar = Item(mtBar, 48, 4);
    bar.Camber = 40;
    EXPECT_EQ(Build(bar, false).Trimmed(105, 112), "");
}

TEST_F(ItemLineTest, MiscItemsAndMainMembers) {
    TMaterialItem misc = Item(mtMiscItem, 100, 100, 0, 0);
    misc.Remarks = MiscRemarks("ANCHOR PLATE", "001250");
    // For misc items and main members the Camber field holds the price unit instead of a camber;
    // other types take their unit from the price unit array.
    misc.Camber = puLb;
    misc.WholeShop = 2;
    Line line = Build(misc, false);
    EXPECT_EQ(line.Trimmed(31, 62), "ANCHOR PLATE");
    EXPECT_EQ(line.Trimmed(115, 144), "12.50 LBS. PER 1 ITEM");
    EXPECT_EQ(line.Column(line.built.Layout.PriceUnit), "Lb.  ");
    EXPECT_EQ(line.Column(line.built.Layout.ShopHours), " 2.00");
    EXPECT_EQ(line.built.Parts.Part1, "ANCHOR PLATE");
    EXPECT_EQ(line.built.Parts.Part2, "12.50");
    EXPECT_EQ(Build(misc, false, false, false, false).Trimmed(115, 144), "") << "weight not asked for";

    // A weight of zero prints no weight text at all and leaves Part2 empty, rather than showing
    // 0.00.
    misc.Remarks = MiscRemarks("ANCHOR PLATE", "000000");
    line = Build(misc, false);
    EXPECT_EQ(line.Trimmed(115, 144), "");
    EXPECT_EQ(line.built.Parts.Part2, "");

    // A description of 24 characters reaches position 54 and no further.
    misc.Remarks = MiscRemarks("ABCDEFGHIJKLMNOPQRSTUVWX", "000100");
    EXPECT_EQ(Build(misc, false).Trimmed(31, 62), "ABCDEFGHIJKLMNOPQRSTUVWX");

    TMaterialItem main = Item(mtMainMember, 100, 100, 0, 0);
    main.Remarks = "123456789012345678901234567890";
    main.Camber = puEach;
    main.GradePrefix = 'A';
    main.Grade = 36;
    main.WholeShop = 5;
    line = Build(main, false);
    EXPECT_EQ(line.Trimmed(31, 62), "123456789012345678901234567890");
    // The price column starts at 146 and is 7 wide, so a right-aligned 0.00 begins at 149, which
    // is 62 blanks after 87. The grade and shop hours set above must not show, although a misc
    // item does print its hours.
    EXPECT_EQ(line.Trimmed(87, 175), std::string(62, ' ') + "0.00 Each")
        << "from the grade on: price and unit";
    EXPECT_EQ(line.Trimmed(87, 144), "") << "no grade, no remarks for a main member";
    EXPECT_EQ(line.Trimmed(160, 170), "") << "no hours for a main member";
    EXPECT_EQ(line.Column(line.built.Layout.PriceUnit), "Each ");

    // With this switch the text starts at 36, behind a blank type column, but still ends where it
    // did before. It therefore loses its last five characters: 24 become 19 for a misc item and 30
    // become 25 for a main member. Part1 is cut in the same way.
    const bool inDescriptionColumn = true;
    misc.Remarks = MiscRemarks("ABCDEFGHIJKLMNOPQRSTUVWX", "000100");
    line = Build(misc, false, false, false, true, inDescriptionColumn);
    EXPECT_EQ(line.Trimmed(31, 62), "     ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(line.built.Parts.Part1, "ABCDEFGHIJKLMNOPQRS");
    line = Build(main, false, false, false, true, inDescriptionColumn);
    EXPECT_EQ(line.Trimmed(31, 62), "     1234567890123456789012345");
}

TEST_F(ItemLineTest, PriceUnitsComeFromTheTypeOrTheCamber) {
    TPriceUnitArray units = PriceUnits(puCWT);
    // The price unit array is indexed by the material type itself, without the - 1 that
    // MaterialTypeTable needs.
    units[mtPlate] = puSqFt;
    Line line;
    line.built = BuildMaterialDescription(line.buffer, false, false, false, 1, Item(mtPlate, 8, 96), units,
                                          true, false);
    EXPECT_EQ(line.Column(line.built.Layout.PriceUnit), "Sq Ft");
    TMaterialItem misc = Item(mtMiscItem, 100, 100, 0, 0);
    misc.Remarks = MiscRemarks("X", "000000");
    // 9 is no known price unit, so the column must say "Error" and must not fall back to the unit
    // of the type.
    misc.Camber = 9;
    line.built = BuildMaterialDescription(line.buffer, false, false, false, 1, misc, units, true, false);
    EXPECT_EQ(line.Column(line.built.Layout.PriceUnit), "Error");
}

TEST_F(ItemLineTest, DescriptionPartsForTheEntryForm) {
    struct Case {
        TMaterialItem item;
        bool metric;
        const char *part1;
        const char *part2;
        const char *part3;
    };
    // The parts are the sizes without the separators between them. Units and words stay with their
    // part, as in "600 mm" or "2 1/2\" Dia.", and parts a type does not use are empty. For a
    // grating the three parts are bar depth, bar thickness and panel width; the grating type is
    // not among them.
    const Case cases[] = {
        {Item(mtW, 1400, 220), false, "14", "22", ""},
        {Item(mtC, 1205, 2070), false, "12.05", "20.7", ""},
        {Item(mtPlate, 219, 600), true, "10 ga", "600 mm", ""},
        {Item(mtBarGrating, 2003, 575, 5), false, "1 1/4", "3/16", "35 15/16"},
        {Item(mtBar, 75, 8), true, "75 mm", "1/2", ""},
        {Item(mtAngle, 64, 48, 6), false, "4", "3", "3/8"},
        {Item(mtHSS, 96, 64, 4), false, "6", "4", "1/4"},
        {Item(mtRoundTube, 1605, 26), false, "1 1/2", "16G", ""},
        {Item(mtRoundHSS, 2273, 405), false, "5.563", "0.258", ""},
        {Item(mtPipe, 40, 40), false, "2 1/2\" Dia.", "Sch. 40", ""},
        {Item(mtRod, 20), false, "1 1/4\" Dia.", "", ""},
        {Item(mtRebar, 4), false, "1/4\" Plain", "", ""},
        {Item(mtShopBolt, 12), false, "3/4\" Dia.", "", ""},
    };
    for (const Case &c : cases) {
        TListRow row;
        const TDescriptionParts parts =
            ShowMaterialItemInList(row, false, c.metric, 1, PriceUnits(), c.item, false, false);
        EXPECT_EQ(parts.Part1, c.part1) << c.item.MaterialType;
        EXPECT_EQ(parts.Part2, c.part2) << c.item.MaterialType;
        EXPECT_EQ(parts.Part3, c.part3) << c.item.MaterialType;
    }
}

TEST_F(ItemLineTest, ItemRowSubItems) {
    TMaterialItem item = Item(mtW, 1400, 220);
    item.PieceMark = "B12";
    item.Quantity = 3;
    item.MillMark = "HEAT1";
    // A blank prefix must not leave a gap in front of the grade, which is expected as "350W".
    item.GradePrefix = ' ';
    item.Grade = 350;
    item.GradeSuffix = "W";
    item.Remarks = "FIELD BOLT";
    item.Camber = 12;
    item.WholePrice = 12;
    item.DecimalPrice = 5;
    item.Sequence = "S1";
    TListRow row;
    ShowMaterialItemInList(row, false, false, 42, PriceUnits(), item, false, false);
    EXPECT_EQ(row.Caption, "42");
    // Piece mark, quantity, mill mark, grade and sequence come without padding. The other texts
    // keep the full width of their column, so the description has 27 characters, the length 13 and
    // the remarks 30.
    const std::vector<std::string> expected = {"B12",
                                               "3",
                                               "W   ",
                                               "14  x 22                   ",
                                               "  5'- 4 1/2  ",
                                               "HEAT1",
                                               "350W",
                                               "   3/4  ",
                                               "FIELD BOLT                    ",
                                               "  12.05",
                                               "CWT  ",
                                               " 0.00",
                                               " 0.00",
                                               "S1"};
    EXPECT_EQ(row.SubItems, expected);

    // Replace overwrites the sub-items of an existing row; add appends to it.
    item.Quantity = 4;
    // The flag after the item selects replacing. Adding to a row that is already filled does not
    // clear it, so the 14 sub-items become 28 further down.
    ShowMaterialItemInList(row, false, false, 43, PriceUnits(), item, true, false);
    EXPECT_EQ(row.Caption, "43");
    ASSERT_EQ(row.SubItems.size(), 14u);
    EXPECT_EQ(row.SubItems[1], "4");
    ShowMaterialItemInList(row, false, false, 43, PriceUnits(), item, false, false);
    EXPECT_EQ(row.SubItems.size(), 28u);

    TMaterialItem misc = Item(mtMiscItem, 100, 100, 0, 0);
    misc.Remarks = MiscRemarks("ANCHOR PLATE", "001250");
    misc.Camber = puLb;
    TListRow miscRow;
    ShowMaterialItemInList(miscRow, false, false, 1, PriceUnits(), misc, false, false);
    ASSERT_EQ(miscRow.SubItems.size(), 14u);
    // A list row does name these types, as MISC and MAIN, although the text line has no type code
    // for them. Their description fills positions 31 to 62, so it is 32 wide: 12 characters and 20
    // blanks here.
    EXPECT_EQ(miscRow.SubItems[2], "MISC");
    EXPECT_EQ(miscRow.SubItems[3], "ANCHOR PLATE" + std::string(20, ' '));
    EXPECT_EQ(miscRow.SubItems[8], "12.50 LBS. PER 1 ITEM         ");
    EXPECT_EQ(miscRow.SubItems[4], std::string(13, ' '));

    TMaterialItem main = Item(mtMainMember, 100, 100, 0, 0);
    main.Remarks = "TRUSS T1"; // shorter than 30: blank-filled before the line is built
    main.Camber = puEach;
    TListRow mainRow;
    ShowMaterialItemInList(mainRow, false, false, 1, PriceUnits(), main, false, false);
    EXPECT_EQ(mainRow.SubItems[2], "MAIN");
    EXPECT_EQ(mainRow.SubItems[3], "TRUSS T1" + std::string(24, ' '));
    EXPECT_EQ(mainRow.SubItems[6], "");
    EXPECT_EQ(mainRow.SubItems[8], std::string(30, ' '));
    EXPECT_EQ(mainRow.SubItems[11], std::string(5, ' '));
}

namespace {

// Five A36 plates of 1/2 x 48 in by 8 ft. Sizes, camber and kerf are in sixteenths, so the kerf of
// 3 is 3/16 in; the tests below change only the fields they need.
StockPlateRecord Stock() {
    StockPlateRecord r;
    r.mattype = mtPlate;
    r.quantity = 5;
    r.descrip1 = 8;
    r.descrip2 = 48 * 16;
    r.length = 96 * 16;
    r.grade_prefix = 'A';
    r.grade = 36;
    r.camber = 8;
    r.cut_or_kerf = 3;
    r.flip_indicator = true;
    return r;
}

} // namespace

TEST_F(ItemLineTest, StockPlateRowsAndTexts) {
    StockPlateRecord plate = Stock();
    TListRow row;
    const TStockPlateTexts texts = ShowStockPlateInList(row, false, false, 3, plate, false);
    EXPECT_EQ(row.Caption, "3");
    // A stock row has 8 sub-items, without the marks, remarks, prices and hours of a material
    // item.
    const std::vector<std::string> expected = {
        "5", "PL  ", "1/2 x 48                   ", "  8'- 0      ", "A36", "   1/2  ", "3/16 ", "Yes"};
    EXPECT_EQ(row.SubItems, expected);
    EXPECT_EQ(texts.Thickness, "1/2");
    EXPECT_EQ(texts.Width, "48");
    EXPECT_EQ(texts.GratingWidth, "");
    EXPECT_EQ(texts.Camber, "1/2");
    EXPECT_EQ(texts.Kerf, "3/16");

    StockPlateRecord grating = Stock();
    grating.mattype = mtBarGrating;
    grating.descrip1 = 2003;
    grating.descrip2 = 575;
    grating.descrip3 = 113;
    grating.camber = 0;
    grating.cut_or_kerf = 0;
    grating.flip_indicator = false;
    // Replaces the plate's row, so the count must stay at 8.
    const TStockPlateTexts gratingTexts = ShowStockPlateInList(row, false, false, 4, grating, true);
    ASSERT_EQ(row.SubItems.size(), 8u);
    EXPECT_EQ(row.SubItems[1], "BG  ");
    EXPECT_EQ(row.SubItems[2], "1 1/4 x 3/16 x 35 15/16    ");
    EXPECT_EQ(row.SubItems[5], std::string(8, ' '));
    EXPECT_EQ(row.SubItems[6], "0 ");
    EXPECT_EQ(row.SubItems[7], "No");
    // For a grating, Thickness and Width hold the depth and thickness of the bearing bar, and the
    // panel width moves to GratingWidth. For a plate, Width is the plate's own width and
    // GratingWidth is empty.
    EXPECT_EQ(gratingTexts.Thickness, "1 1/4");
    EXPECT_EQ(gratingTexts.Width, "3/16");
    EXPECT_EQ(gratingTexts.GratingWidth, "35 15/16");
    // A camber of 0 gives an empty text, but a kerf of 0 is still shown as "0".
    EXPECT_EQ(gratingTexts.Camber, "");
    EXPECT_EQ(gratingTexts.Kerf, "0");

    StockPlateRecord metric = Stock();
    metric.descrip1 = 219;
    metric.descrip2 = 1200;
    metric.length = 6000;
    const TStockPlateTexts metricTexts = ShowStockPlateInList(row, false, true, 5, metric, true);
    EXPECT_EQ(row.SubItems[2], "10 ga x 1200 mm            ");
    EXPECT_EQ(row.SubItems[3], " 6000 mm     ");
    // In a metric job the same kerf number 3 is read as millimetres, not sixteenths. The thickness
    // code keeps its meaning, so 219 is still 10 ga.
    EXPECT_EQ(row.SubItems[6], "3 mm ");
    EXPECT_EQ(metricTexts.Width, "1200 mm");
}
