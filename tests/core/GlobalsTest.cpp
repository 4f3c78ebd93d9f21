/*
 * Checks the shared item, material type, list, text and date format helpers against literal
 * expected values. The material type tests walk the type numbers from 1 to MaterialTypeCount and
 * compare each with an expected string or array held at position type - 1, so those expectations
 * depend on the numbering order. The array tests pin bounds, lazy element creation and copying.
 * The notice test reads its text back from a scripted prompt, so no dialog has to be answered.
 */
#include "core/Globals.h"

#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace twk;

namespace {

// Gives the changed fields values that the comparison test can visibly alter: Camber is 8 and
// WholeShop is 1, so setting either to 0 is a real change. Desc3 is left at its default, which
// must not be 1 for the Desc3 case to work.
TMaterialItem SampleItem() {
    TMaterialItem item;
    item.MaterialType = mtW;
    item.PieceMark = "B12";
    item.Quantity = 4;
    item.Desc1 = 1200;
    item.Desc2 = 260;
    item.ItemLength = 2408;
    item.GradePrefix = 'A';
    item.Grade = 572;
    item.GradeSuffix = "-50";
    item.Camber = 8;
    item.MillMark = "H1";
    item.Remarks = "CUT TO FIT";
    item.Sequence = "12";
    item.WholePrice = 10;
    item.DecimalPrice = 50;
    item.WholeShop = 1;
    item.DecimalShop = 25;
    item.WholeField = 2;
    item.DecimalField = 75;
    return item;
}

} // namespace

TEST(Globals, MaterialItemsEqualComparesEveryField) {
    const TMaterialItem base = SampleItem();
    EXPECT_TRUE(MaterialItemsEqual(base, base, false));

    // Each entry alters one field. The text entries differ only in case or trailing blanks ("B12"
    // against "b12", "12" against "12  "), so a comparison that trimmed or folded case would fail.
    // Quantity is kept out because its result depends on the last argument.
    const std::vector<std::pair<const char *, std::function<void(TMaterialItem &)>>> changes = {
        {"MaterialType", [](TMaterialItem &i) { i.MaterialType = mtS; }},
        {"PieceMark", [](TMaterialItem &i) { i.PieceMark = "b12"; }},
        {"Desc1", [](TMaterialItem &i) { i.Desc1 = 1400; }},
        {"Desc2", [](TMaterialItem &i) { i.Desc2 = 300; }},
        {"Desc3", [](TMaterialItem &i) { i.Desc3 = 1; }},
        {"ItemLength", [](TMaterialItem &i) { i.ItemLength = 2409; }},
        {"GradePrefix", [](TMaterialItem &i) { i.GradePrefix = ' '; }},
        {"Grade", [](TMaterialItem &i) { i.Grade = 36; }},
        {"GradeSuffix", [](TMaterialItem &i) { i.GradeSuffix = "-50 "; }},
        {"Camber", [](TMaterialItem &i) { i.Camber = 0; }},
        {"MillMark", [](TMaterialItem &i) { i.MillMark = "h1"; }},
        {"Remarks trailing blank", [](TMaterialItem &i) { i.Remarks += ' '; }},
        {"Sequence trailing blanks", [](TMaterialItem &i) { i.Sequence = "12  "; }},
        {"WholePrice", [](TMaterialItem &i) { i.WholePrice = 11; }},
        {"DecimalPrice", [](TMaterialItem &i) { i.DecimalPrice = 51; }},
        {"WholeShop", [](TMaterialItem &i) { i.WholeShop = 0; }},
        {"DecimalShop", [](TMaterialItem &i) { i.DecimalShop = 0; }},
        {"WholeField", [](TMaterialItem &i) { i.WholeField = 0; }},
        {"DecimalField", [](TMaterialItem &i) { i.DecimalField = 0; }},
    };
    for (const auto &[name, change] : changes) {
        // A fresh copy for each entry keeps changes from piling up, which would let an earlier
        // difference hide a field that is not compared.
        TMaterialItem other = base;
        change(other);
        EXPECT_FALSE(MaterialItemsEqual(base, other, false)) << name;
        EXPECT_FALSE(MaterialItemsEqual(base, other, true)) << name;
    }

    // With quantities 4 and 5 the items differ when the last argument is false and match when it
    // is true: the flag excuses the quantity and nothing else.
    TMaterialItem moreOf = base;
    moreOf.Quantity = 5;
    EXPECT_FALSE(MaterialItemsEqual(base, moreOf, false));
    EXPECT_TRUE(MaterialItemsEqual(base, moreOf, true));
}

TEST(Globals, MaterialTypeTable) {
    // Two characters per type in type order: type 3 starts at offset 2 * (3 - 1) = 4, which gives
    // "Mm". Inserting a type in the middle shifts all the pairs after it.
    const std::string fileCodes = "WwSsMmHpWtStMtCcMcPlCpBgBbLlTtH1TrH2PpRrRbSbMiMa";
    for (int type = 1; type <= MaterialTypeCount; ++type) {
        EXPECT_EQ(MaterialTypeFileCode(type), fileCodes.substr(static_cast<std::size_t>(2 * (type - 1)), 2))
            << type;
        EXPECT_EQ(std::string(MaterialTypeTable[static_cast<std::size_t>(type - 1)].Code).size(), 5u) << type;
    }
    // Numbers just outside 1 to 24 give an empty code instead of throwing.
    EXPECT_EQ(MaterialTypeFileCode(0), "");
    EXPECT_EQ(MaterialTypeFileCode(25), "");

    // Each predicate adds 1 for a type it accepts. Totals alone would still pass if one type were
    // exchanged for another, so three lineal answers are also checked by name below.
    int rolled = 0, plate = 0, lineal = 0, described = 0;
    for (int type = 1; type <= MaterialTypeCount; ++type) {
        rolled += IsRolledShapeType(type);
        plate += IsPlateNestingType(type);
        lineal += IsLinealType(type);
        described += IsDescriptionType(type);
    }
    EXPECT_EQ(rolled, 9);
    EXPECT_EQ(plate, 3);
    EXPECT_EQ(lineal, 18);
    EXPECT_EQ(described, 2);
    EXPECT_FALSE(IsLinealType(mtPlate));
    EXPECT_FALSE(IsLinealType(mtShopBolt));
    EXPECT_TRUE(IsLinealType(mtRebar));
}

TEST(Globals, MaterialFamilies) {
    using F = TMaterialFamily;
    // Indexed by type - 1, so type 12 reads entry 11, BarGrating. Too many entries would not
    // compile, but too few would be filled silently with the enum's zero value.
    const F byType[MaterialTypeCount] = {
        F::RolledShape,     F::RolledShape, F::RolledShape, F::RolledShape, F::RolledShape,
        F::RolledShape,     F::RolledShape, F::RolledShape, F::RolledShape, F::Plate,
        F::Plate,           F::BarGrating,  F::Bar,         F::Angle,       F::RectangularTube,
        F::RectangularTube, F::RoundTube,   F::RoundTube,   F::Pipe,        F::Rod,
        F::Rebar,           F::ShopBolt,    F::MiscItem,    F::MainMember};
    for (int type = 1; type <= MaterialTypeCount; ++type)
        EXPECT_EQ(MaterialFamily(type), byType[type - 1]) << type;
    for (int outside : {-1, 0, 25})
        EXPECT_EQ(MaterialFamily(outside), F::None) << outside;
}

TEST(Globals, ArraysRefuseIndexesOutsideTheirBounds) {
    TMaterialList list;
    list[1].PieceMark = "A1";
    // The highest index is inclusive, as the list counts from 1: MaxMaterialItems is accepted,
    // while 0 and MaxMaterialItems + 1 throw.
    list[MaxMaterialItems].PieceMark = "Z9";
    EXPECT_THROW(list[0], TwkError);
    EXPECT_THROW(list[MaxMaterialItems + 1], TwkError);
    list.Clear();
    EXPECT_EQ(list[1].PieceMark, "");

    TMaterialLineCount counts;
    counts[24] = 3;
    EXPECT_EQ(counts[24], 3);
    EXPECT_THROW(counts[25], TwkError);
    TJobSlots slots;
    EXPECT_THROW(slots[0], TwkError);
    EXPECT_EQ(slots[3].Folder.Index, 0);
}

// Elements are made as far as the highest one written: the others read as empty items, a
// reference stays good while later ones are written, and a copy is element for element.
TEST(Globals, AMaterialListMakesItsElementsWhenWritten) {
    TMaterialList list;
    // Reading through a const reference selects the const access, so element 7 is read without
    // being written first. Its grade prefix must be a blank, not a zero character.
    const TMaterialList &read = list;
    EXPECT_EQ(read[7].PieceMark, "");
    EXPECT_EQ(read[7].GradePrefix, ' ');
    TMaterialItem &first = list[2];
    first.PieceMark = "B2";
    // Writing the last element makes the list grow as far as it can while a reference to element 2
    // is held; the address check shows that the growth moved nothing.
    list[MaxMaterialItems].PieceMark = "Z9";
    EXPECT_EQ(&first, &list[2]);
    EXPECT_EQ(first.PieceMark, "B2");
    EXPECT_EQ(read[3].PieceMark, "");

    TMaterialList copy;
    // Element 9000 exists in the target but was never written in the source. Assignment must reset
    // it in place: the address stays the same and "OLD" disappears.
    TMaterialItem &kept = copy[9000];
    kept.PieceMark = "OLD";
    copy = list;
    EXPECT_EQ(&kept, &copy[9000]);
    EXPECT_EQ(kept.PieceMark, "");
    EXPECT_EQ(copy[2].PieceMark, "B2");
    EXPECT_EQ(copy[MaxMaterialItems].PieceMark, "Z9");
    // Assigning from an empty list must also blank the elements beyond the source's end, or stale
    // items would survive.
    const TMaterialList shorter = TMaterialList();
    copy = shorter;
    EXPECT_EQ(copy[MaxMaterialItems].PieceMark, "");
    EXPECT_EQ(TMaterialList(list)[2].PieceMark, "B2");
}

TEST(Globals, FixedTexts) {
    // Conversion pads with blanks or cuts to the fixed width: 4 for sequences, 19 for piece marks
    // (2 characters plus 17 blanks) and 30 for remarks.
    EXPECT_EQ(FixedTextToString(ToSequenceType("12")), "12  ");
    EXPECT_EQ(FixedTextToString(ToSequenceType("ABCDE")), "ABCD");
    EXPECT_EQ(FixedTextToString(ToPieceMarkType("B1")), "B1" + std::string(17, ' '));
    EXPECT_EQ(ToRemarksType("").size(), 30u);
}

TEST(Globals, FormatRecords) {
    // A run of three, four or five y's shrinks to two, wherever it stands; the month, day and
    // separators stay as they were.
    EXPECT_EQ(ShortYearDateFormat("M/d/yyyy"), "M/d/yy");
    EXPECT_EQ(ShortYearDateFormat("yyyyy-MM-dd"), "yy-MM-dd");
    EXPECT_EQ(ShortYearDateFormat("d.M.yyy"), "d.M.yy");
    const TFormatRecords formats = MakeFormatRecords(GetFormatSettings());
    EXPECT_EQ(formats.DateFormatSettings.shortDateFormat, "m/dd/yyyy");
    EXPECT_EQ(formats.DateFormatSettings.dateSeparator, '/');
    EXPECT_EQ(formats.ShortYearFormatSettings.shortDateFormat, "m/d/yy");
    // Compared with the current settings instead of a literal, because the report format keeps
    // whatever short date format is in force.
    EXPECT_EQ(formats.ReportFormatSettings.shortDateFormat, GetFormatSettings().shortDateFormat);
}

TEST(Globals, ListColourNotice) {
    ScopedScriptedPrompt prompt;
    ShowListColourNotice("Carbon", *prompt);
    const auto texts = prompt->Texts(PromptKind::Information);
    // Stops the test here if the count is wrong, since the next check reads texts[0].
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(
        texts[0],
        "The foregound and background colors of the list can take on user-selected values only under the "
        "default display style of \"Windows.\"  If any other style is in effect, the colors implemented "
        "by the style itself will override any user-selected values.\r\n\r\n"
        "Since you currently have the display style set to \"Carbon,\" this color-changing function is "
        "not available.\r\n\r\n"
        "Most users prefer selecting a display style (as you have done) over specifying the list's "
        "colors.  If, however, you do want to choose specific foreground and background colors, simply "
        "switch the display style to \"Windows,\" and try again.");
}
