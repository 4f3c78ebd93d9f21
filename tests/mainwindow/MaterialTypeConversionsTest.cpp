// Plates to bars and back, TS to HSS and back, over a job's lines, and their messages.
#include "mainwindow/MaterialTypeConversions.h"

#include <gtest/gtest.h>
#include <memory>

namespace twk {
namespace {

// Builds a line of quantity 1. What Desc1 and Desc2 hold depends on the type: a plate has its
// thickness first and then its width, a bar its width first and then its thickness. Inch sizes are
// in sixteenths, so 65 is 4 1/16 in and 96 is 6 in; the metric test passes whole millimetres
// instead.
TMaterialItem Line(int type, int desc1, int desc2, int length, char prefix = 'A', int grade = 36,
                   int desc3 = 0) {
    TMaterialItem item;
    item.MaterialType = type;
    item.Quantity = 1;
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.Desc3 = desc3;
    item.ItemLength = length;
    item.GradePrefix = prefix;
    item.Grade = grade;
    return item;
}

// Holds what a conversion works on: the job's lines, how many there are, and the number of lines
// of each material type. The conversions change the list and the type counts in place, so a test
// can run several in a row, each starting from what the last one left.
class Conversions : public ::testing::Test {
protected:
    // Lines are numbered from 1, as in a job; Add raises the count before it stores, so the first
    // line goes to index 1.
    std::unique_ptr<TMaterialList> items = std::make_unique<TMaterialList>();
    int count = 0;
    // Must agree with the list: a conversion moves its lines from one type's count to the other's
    // and stops when the receiving type is full. AFullTypeReceivesNoMoreLines sets these counts by
    // hand to reach that limit.
    TMaterialLineCount lines{};

    void Add(const TMaterialItem &item) {
        (*items)[++count] = item;
        // Without this the counts checked after a conversion, such as no plates and one bar, would
        // not add up.
        ++lines[item.MaterialType];
    }
    TMaterialItem &At(int k) { return (*items)[k]; }
    // Converts plates whose width is at most the threshold. The direction is left at the default
    // of the choices, which is plates to bars. With check on, a plate must also give a listed bar
    // width; swap lets its length serve as the width when that makes one. The selected rows count
    // only when onlySelected is set.
    TConversionOutcome PlatesToBars(int threshold, bool check, bool swap, const TBarWidthModes &modes = {},
                                    const std::vector<int> &selected = {}, bool onlySelected = false) {
        TPlateAndBarConversionChoices choices;
        choices.ThresholdWidth = threshold;
        choices.CheckBarsForValidSizes = check;
        choices.SwapLengthAndWidthToMakeValidBarSize = swap;
        choices.OnlyConvertSelectedItems = onlySelected;
        return ConvertPlatesAndBars(*items, count, lines, selected, choices, modes);
    }
    // The way back: takes bars whose width is at least the threshold. A threshold of 1, that is
    // 1/16 in, therefore reaches the bars of whatever width these tests make.
    TConversionOutcome BarsToPlates(int threshold) {
        TPlateAndBarConversionChoices choices;
        choices.ConvertingPlatesToBars = false;
        choices.ThresholdWidth = threshold;
        return ConvertPlatesAndBars(*items, count, lines, {}, choices, {});
    }
};

// Found and Converted are separate answers: a plate can meet the threshold and still be held back
// by the check of bar sizes.
TEST_F(Conversions, APlateBecomesABarOfACommonWidthByTakingItsLength) {
    // 3/8 in thick, 4 1/16 in wide, 6 in long.
    Add(Line(mtPlate, 6, 65, 96));
    // The width of 65 is within 192, so the plate counts as found, but 4 1/16 in is no common bar
    // width and without the swap the line stays as it is.
    TConversionOutcome outcome = PlatesToBars(192, true, false);
    EXPECT_EQ(outcome.Converted, 0);
    EXPECT_TRUE(outcome.Found);
    EXPECT_EQ(At(1).MaterialType, mtPlate);

    // With the swap the length of 96 becomes the width, a common 6 in, and the old width of 65
    // becomes the length. The bar then stores 96, 6 where the plate had 6, 65.
    outcome = PlatesToBars(192, true, true);
    EXPECT_EQ(outcome.Converted, 1);
    EXPECT_EQ(At(1).MaterialType, mtBar);
    EXPECT_EQ(At(1).Desc1, 96); // 6 in wide
    EXPECT_EQ(At(1).Desc2, 6);  // 3/8 in thick
    EXPECT_EQ(At(1).ItemLength, 65);
    // The converted line has left the plate count and joined the bar count; the total stays 1.
    EXPECT_EQ(lines[mtPlate], 0);
    EXPECT_EQ(lines[mtBar], 1);
}

// A width equal to the threshold converts in both directions: at 170 the plate 170 wide becomes a
// bar while the one 171 wide stays, and at 170 that bar becomes a plate again.
TEST_F(Conversions, TheThresholdIsInclusiveBothWays) {
    Add(Line(mtPlate, 8, 170, 400)); // 10 5/8 in: no common width
    Add(Line(mtPlate, 8, 171, 400));
    // The size check is off, so the uncommon width of 10 5/8 in does not hold the plate back and
    // the threshold alone decides.
    EXPECT_EQ(PlatesToBars(170, false, false).Converted, 1);
    EXPECT_EQ(At(1).MaterialType, mtBar);
    EXPECT_EQ(At(2).MaterialType, mtPlate);
    EXPECT_EQ(BarsToPlates(170).Converted, 1);
    EXPECT_EQ(At(1).MaterialType, mtPlate);
    // Going back puts the thickness first again: the bar's 170, 8 returns to the plate's 8, 170.
    EXPECT_EQ(At(1).Desc1, 8);
    EXPECT_EQ(At(1).Desc2, 170);
    EXPECT_EQ(BarsToPlates(171).Converted, 0);
}

TEST_F(Conversions, AWidthNoRowListsStaysAPlateWhateverItsThickness) {
    // The thicknesses mix fractions of an inch with gauge codes, so that neither kind of row can
    // let the width of 170 through.
    for (int thickness : {2, 4, 6, 8, 16, 219, 225})
        Add(Line(mtPlate, thickness, 170, 400));
    // Nothing converts in any round, so the same seven plates serve for the three modes. The
    // threshold of 384 is 24 in, well above 170, which is why they are still reported as found.
    for (const TBarWidthModes modes :
         {TBarWidthModes{}, TBarWidthModes{true, false}, TBarWidthModes{false, true}}) {
        const TConversionOutcome outcome = PlatesToBars(384, true, false, modes);
        EXPECT_EQ(outcome.Converted, 0);
        EXPECT_TRUE(outcome.Found);
    }
}

// The same width of 2 in is accepted or refused by the thickness, the grade and the two mode flags
// together. The lines are not reset between the calls, so each result depends on the ones before.
TEST_F(Conversions, GaugeAndGradeRowsFollowTheModes) {
    Add(Line(mtPlate, 225, 32, 96, 'A', 36)); // 16 gauge, 2 in wide
    Add(Line(mtPlate, 2, 32, 96, 'A', 572));  // 1/8 in A572, 2 in wide
    // With the first flag alone the gauge plate converts and the 1/8 in A572 plate does not.
    EXPECT_EQ(PlatesToBars(192, true, false, {true, false}).Converted, 1);
    EXPECT_EQ(At(1).MaterialType, mtBar);
    EXPECT_EQ(At(2).MaterialType, mtPlate);
    // The count is 1 because the first line is already a bar and is passed over; the second flag
    // alone lets the A572 plate through.
    EXPECT_EQ(PlatesToBars(192, true, false, {false, true}).Converted, 1);
    EXPECT_EQ(At(2).MaterialType, mtBar);
    // Both bars are 32 wide, above the threshold of 1, so both become plates again and the last
    // call starts from two plates.
    EXPECT_EQ(BarsToPlates(1).Converted, 2);
    // With neither flag set both plates convert in one call, so the first flag is what kept the
    // A572 plate back earlier.
    EXPECT_EQ(PlatesToBars(192, true, false, {}).Converted, 2);
}

// A type holds at most 10000 lines. A conversion that would exceed this leaves the remaining lines
// unchanged instead of failing.
TEST_F(Conversions, AFullTypeReceivesNoMoreLines) {
    Add(Line(mtPlate, 6, 96, 96));
    Add(Line(mtPlate, 6, 96, 96));
    // Leaves room for exactly one more bar: the first plate takes the count to 10000 and the
    // second, though it meets the same conditions, stays a plate.
    lines[mtBar] = 9999;
    EXPECT_EQ(PlatesToBars(192, false, false).Converted, 1);
    EXPECT_EQ(At(1).MaterialType, mtBar);
    EXPECT_EQ(At(2).MaterialType, mtPlate);
    EXPECT_EQ(lines[mtBar], 10000);
    // Fills the plate type by its count alone. The bar is wide enough for the threshold of 1 but
    // has nowhere to go, so it stays a bar.
    lines[mtPlate] = 10000;
    EXPECT_EQ(BarsToPlates(1).Converted, 0);
    EXPECT_EQ(At(1).MaterialType, mtBar);
}

TEST_F(Conversions, TheScopeCanBeTheSelectedRows) {
    Add(Line(mtPlate, 6, 96, 96));
    Add(Line(mtW, 14, 22, 96));
    Add(Line(mtPlate, 6, 96, 96));
    EXPECT_EQ(PlatesToBars(192, false, false, {}, {1, 2}, true).Converted, 1);
    EXPECT_EQ(At(1).MaterialType, mtPlate);
    EXPECT_EQ(At(2).MaterialType, mtW);
    EXPECT_EQ(At(3).MaterialType, mtBar);
}

// In a metric job the width field and the threshold are both whole millimetres, so 102 is compared
// with 305 directly, without a change to sixteenths.
TEST_F(Conversions, MetricWidthsAreComparedInMillimetres) {
    Add(Line(mtPlate, 8, 102, 300)); // 102 mm is 4 in
    TPlateAndBarConversionChoices choices;
    choices.MetricJob = true;
    choices.ThresholdWidth = 305;
    EXPECT_EQ(ConvertPlatesAndBars(*items, count, lines, {}, choices, {}).Converted, 1);
    // The fields change places as in an inch job, and their values are not converted.
    EXPECT_EQ(At(1).Desc1, 102);
    EXPECT_EQ(At(1).Desc2, 8);
}

// The third size is the wall, in sixteenths like the sides: 4 is 1/4 in. The tubes with listed
// walls change type, the one with a wall of 17 stays, and the round HSS line takes no part in
// either direction.
TEST_F(Conversions, TSBecomesHSSOnlyForHssSizesAndRoundHssIsNeverTouched) {
    Add(Line(mtTube, 64, 64, 240, 'A', 500, 4));  // 4 x 4 x 1/4: an HSS size
    Add(Line(mtTube, 64, 64, 240, 'A', 500, 3));  // 4 x 4 x 3/16
    Add(Line(mtTube, 64, 64, 240, 'A', 500, 17)); // a wall no HSS has
    Add(Line(mtRoundHSS, 64, 4, 240, 'A', 500));
    TTSAndHSSConversionChoices choices;
    EXPECT_EQ(ConvertTSAndHSS(*items, count, lines, {}, choices).Converted, 2);
    EXPECT_EQ(At(1).MaterialType, mtHSS);
    EXPECT_EQ(At(2).MaterialType, mtHSS);
    EXPECT_EQ(At(3).MaterialType, mtTube);
    EXPECT_EQ(lines[mtHSS], 2);

    // Both HSS lines go back to TS. With the tube that never changed this makes three tubes, and
    // the round HSS line is still what it was.
    choices.ConvertingTSToHSS = false;
    EXPECT_EQ(ConvertTSAndHSS(*items, count, lines, {}, choices).Converted, 2);
    EXPECT_EQ(At(4).MaterialType, mtRoundHSS);
    EXPECT_EQ(lines[mtTube], 3);
    EXPECT_EQ(At(1).Desc3, 4); // nothing but the type changes

    choices.ConvertingTSToHSS = true;
    // Without the size check the tube with the unlisted wall converts too, so the result is 3
    // instead of 2.
    choices.CheckHSSForValidSizes = false;
    EXPECT_EQ(ConvertTSAndHSS(*items, count, lines, {}, choices).Converted, 3);
}

// The arguments are the two sides, the wall and the grade. A size that passes in grade 500 is
// refused in grade 6061, so both the dimensions and the grade must fit.
TEST(HssSizes, OnlyCarbonSteelHssSizesAreValid) {
    EXPECT_TRUE(IsValidSquareRectHssSize(64, 64, 4, 500));
    // 6 x 4 x 1/2 in: the sides need not be equal.
    EXPECT_TRUE(IsValidSquareRectHssSize(96, 64, 8, 500));
    EXPECT_FALSE(IsValidSquareRectHssSize(64, 64, 17, 500));
    EXPECT_FALSE(IsValidSquareRectHssSize(64, 64, 4, 6061)); // aluminium
    EXPECT_FALSE(IsValidSquareRectHssSize(64, 64, 300, 500));
}

// The wording follows the number converted first: one takes the singular, several take the plural
// with "each of them", and none takes a text that depends on whether plates met the threshold.
TEST(ConversionMessages, PlatesToBars) {
    TPlateAndBarConversionChoices choices;
    choices.ThresholdWidth = 192;
    // The found flag separates the two texts for no conversions: true says that some met the
    // threshold but the size check held them back, false says that none met it. The selection flag
    // replaces "in the material list" with "within the current item selection".
    struct Case {
        int converted;
        bool found, check, selection;
        const char *text;
    };
    const std::string constrained = "condition that only commonly-available Bar sizes were to be generated.";
    const Case cases[] = {
        {1, true, true, false,
         "One Plate was converted to a Bar, as it was found in the material list to meet the condition of "
         "having "
         "the Width field less than or equal to the specified threshold of 12\".  The Plate-to-Bar "
         "conversion was "
         "further constrained by the condition that only commonly-available Bar sizes were to be generated."},
        {3, true, false, true,
         "3 Plates were converted to Bars, as each of them was found within the current item selection to "
         "meet "
         "the condition of having the Width field less than or equal to the specified threshold of 12\"."},
        {0, true, true, false,
         "No Plates were converted to Bars.  Some were found in the material list to meet the condition of "
         "having "
         "the Width field less than or equal to the specified threshold of 12\", but the Plate-to-Bar "
         "conversion "
         "was further constrained by the condition that only commonly-available Bar sizes were to be "
         "generated."},
        {0, false, true, false,
         "No Plates were converted to Bars, as none were found in the material list to meet the condition of "
         "having the Width field less than or equal to the specified threshold of 12\".  The Plate-to-Bar "
         "conversion was further constrained by the condition that only commonly-available Bar sizes were to "
         "be "
         "generated."},
        {0, false, false, false,
         "No Plates were converted to Bars, as none were found in the material list to meet the condition of "
         "having the Width field less than or equal to the specified threshold of 12\"."},
    };
    for (const Case &c : cases) {
        choices.CheckBarsForValidSizes = c.check;
        choices.OnlyConvertSelectedItems = c.selection;
        EXPECT_EQ(PlateAndBarConversionMessage(choices, {c.converted, c.found}), c.text);
    }
    // The smallest threshold, one sixteenth, is written with a leading zero: 0 1/16". The empty
    // outcome stands for nothing converted and nothing found.
    choices.ThresholdWidth = 1;
    choices.CheckBarsForValidSizes = false;
    choices.OnlyConvertSelectedItems = false;
    EXPECT_EQ(
        PlateAndBarConversionMessage(choices, {}),
        "No Plates were converted to Bars, as none were found in the material list to meet the condition "
        "of having the Width field less than or equal to the specified threshold of 0 1/16\".");
    // The same number field is now read as millimetres, so 305 is printed as it is and not as
    // sixteenths.
    choices.MetricJob = true;
    choices.ThresholdWidth = 305;
    EXPECT_EQ(PlateAndBarConversionMessage(choices, {2, true}),
              "2 Plates were converted to Bars, as each of them was found in the material list to meet the "
              "condition of having the Width field less than or equal to the specified threshold of 305 "
              "millimeters.");
}

// This direction speaks of widths greater than or equal to the threshold. 193 sixteenths are 12 x
// 16 + 1, hence 12 1/16".
TEST(ConversionMessages, BarsToPlates) {
    TPlateAndBarConversionChoices choices;
    choices.ConvertingPlatesToBars = false;
    choices.ThresholdWidth = 193;
    EXPECT_EQ(
        PlateAndBarConversionMessage(choices, {}),
        "No Bars were converted to Plates, as none were found in the material list to meet the condition "
        "of having the Width field greater than or equal to the specified threshold of 12 1/16\".");
    // The outcome says not found although one bar was converted; once the number is above zero the
    // text follows the number and the flag has no effect.
    choices.OnlyConvertSelectedItems = true;
    EXPECT_EQ(
        PlateAndBarConversionMessage(choices, {1, false}),
        "One Bar was converted to a Plate, as it was found within the current item selection to meet the "
        "condition of having the Width field greater than or equal to the specified threshold of 12 1/16\".");
    choices.MetricJob = true;
    choices.ThresholdWidth = 306;
    EXPECT_EQ(
        PlateAndBarConversionMessage(choices, {4, false}),
        "4 Bars were converted to Plates, as each of them was found within the current item selection to "
        "meet the condition of having the Width field greater than or equal to the specified threshold of "
        "306 millimeters.");
}

// The note about round HSS belongs to the HSS to TS direction and follows the sentence there for
// none, one and several; the TS to HSS texts end without it.
TEST(ConversionMessages, TSAndHSS) {
    TTSAndHSSConversionChoices choices;
    EXPECT_EQ(TSAndHSSConversionMessage(choices, 1),
              "One TS item was converted to HSS in the material list.");
    choices.OnlyConvertSelectedItems = true;
    EXPECT_EQ(TSAndHSSConversionMessage(choices, 5),
              "5 TS items were converted to HSS within the current item selection.");
    choices.ConvertingTSToHSS = false;
    choices.OnlyConvertSelectedItems = false;
    const std::string roundHss =
        "\r\n\r\nBear in mind that Round HSS items are in no way affected by this function.  "
        "Only Square/Rectangular HSS items can be converted to TS.";
    EXPECT_EQ(TSAndHSSConversionMessage(choices, 0),
              "No HSS items were converted to TS in the material list." + roundHss);
    EXPECT_EQ(TSAndHSSConversionMessage(choices, 1),
              "One HSS item was converted to TS in the material list." + roundHss);
    EXPECT_EQ(TSAndHSSConversionMessage(choices, 2),
              "2 HSS items were converted to TS in the material list." + roundHss);
}

// The dialog's lists and default positions must fit together, since a default is an index from 0
// into the list of widths.
TEST(ConversionDialogTexts, ThresholdListsAndScope) {
    const std::vector<std::string> inches = ThresholdWidthTexts(false);
    // 24 in at 16 steps to the inch make 384 entries. Entry k stands for k + 1 sixteenths: entry
    // 15 is 16 sixteenths, or 1 in, and entry 191 is 12 in.
    ASSERT_EQ(inches.size(), 384u);
    EXPECT_EQ(inches.front(), "0 1/16");
    EXPECT_EQ(inches[15], "1");
    EXPECT_EQ(inches[191], "12");
    EXPECT_EQ(inches[192], "12 1/16");
    EXPECT_EQ(inches.back(), "24");
    const std::vector<std::string> mm = ThresholdWidthTexts(true);
    // The metric list runs from 1 to 609 mm, the last whole millimetre within 24 in (609.6 mm).
    ASSERT_EQ(mm.size(), 609u);
    EXPECT_EQ(mm.front(), "1");
    EXPECT_EQ(mm.back(), "609");
    // The arguments are metric and plates to bars. The defaults are 12" for plates and 12 1/16"
    // for bars, in metric 305 and 306 mm, so with both inclusive thresholds left alone no width
    // falls under both directions.
    EXPECT_EQ(DefaultThresholdPosition(false, true), 191);
    EXPECT_EQ(DefaultThresholdPosition(false, false), 192);
    EXPECT_EQ(DefaultThresholdPosition(true, true), 304);
    EXPECT_EQ(DefaultThresholdPosition(true, false), 305);
    // One selected row is not taken as a wish to limit the conversion; two are.
    EXPECT_FALSE(ScopePreselectedToSelection(1));
    EXPECT_TRUE(ScopePreselectedToSelection(2));
    // The second argument says that the dialog also has a threshold, which gives the opening "In
    // addition to specifying a threshold width"; TS and HSS have none and start with "You can
    // limit".
    EXPECT_EQ(
        ConversionScopeText("Bars", true),
        "In addition to specifying a threshold width, you can further limit the scope of the conversion by "
        "restricting it to just to Bars within the list of currently-selected items at the Material Entry "
        "Screen.  Since any non-Bar items will be completely ignored during the conversion and will be left "
        "unchanged, you are free to include items of other material types (beams, angles, etc.) in that "
        "selection.");
    EXPECT_EQ(
        ConversionScopeText("TS", false),
        "You can limit the scope of the conversion by restricting it to just to TS within the list of "
        "currently-selected items at the Material Entry Screen.  Since any non-TS items will be completely "
        "ignored during the conversion and will be left unchanged, you are free to include items of other "
        "material types (beams, angles, etc.) in that selection.");
    EXPECT_NE(ConversionScopeText("Plates", true).find("to just to Plates within"), std::string::npos);
    // The text needs the singular as well: Plates gives non-Plate and Bars non-Bar, while TS stays
    // TS.
    EXPECT_NE(ConversionScopeText("Plates", true).find("Since any non-Plate items"), std::string::npos);
    // Here the direction comes first and metric second, the reverse of DefaultThresholdPosition:
    // false, true asks for bars to plates in millimetres.
    EXPECT_EQ(
        ThresholdDescriptionText(false, true),
        "Only Bars with widths greater than or equal to a specified threshold width will be affected by the "
        "conversion.  Please use the drop-down list below to select the desired value in whole millimeters "
        "(no decimals permitted).");
}

} // namespace
} // namespace twk
