/*
 * Changes the material type of many job lines in one pass and builds the texts that go with it.
 * Both conversions work alike: a TLineScope picks the lines of the source type, each candidate is
 * tested against the room left in the target type and the caller's choices, and MoveLine changes
 * the type together with the line counts. The outcome then goes to the matching message function,
 * which needs the same choices that were used for the conversion, or its wording will not fit the
 * result. The remaining functions supply the dialogs' threshold lists, default positions and
 * explanatory texts. No state is kept between calls; items and lineCount belong to the caller and
 * are changed in place.
 */
#include "mainwindow/MaterialTypeConversions.h"

#include "materials/DisplayFormat.h"
#include "materials/RectangularTubeWeights.h"

namespace twk {
namespace {

// The first pair ends the current line and the second leaves an empty one, which separates two
// paragraphs of a message.
constexpr char kBlankLine[] = "\r\n\r\n";
// A type that holds this many lines takes no more.
constexpr int kFullType = MaxItemsPerMaterialType;
// 24 inches of 16 sixteenths each give 384 entries.
constexpr int kInchThresholdCount = 384; // 1/16 in to 24 in
constexpr int kMetricThresholdCount = 609;

// The lines of one source type a conversion looks at: all of them, or those of the
// selected rows.
class TLineScope {
public:
    TLineScope(const std::vector<int> &selectedRows, int itemCount, bool onlySelected, int sourceType)
        : onlySelected_(onlySelected), sourceType_(sourceType),
          selected_(static_cast<std::size_t>(itemCount) + 1, false) {
        for (int row : selectedRows)
            if (row >= 0 && row < itemCount)
                selected_[static_cast<std::size_t>(row) + 1] = true;
    }
    // The line must lie in 1..itemCount, as the index is not checked. The type is read from the
    // item at the time of the call, so a line that has already been converted no longer matches.
    bool Includes(int line, const TMaterialItem &item) const {
        return item.MaterialType == sourceType_ &&
               (!onlySelected_ || selected_[static_cast<std::size_t>(line)]);
    }

private:
    bool onlySelected_;
    int sourceType_;
    std::vector<bool> selected_;
};

// The old type's count has to be lowered before the type is overwritten. In the other order both
// changes would hit the new type, leaving its count one short and the old one too high. The sum
// over both types stays the same.
void MoveLine(TMaterialItem &item, TMaterialLineCount &lineCount, int toType) {
    --lineCount[item.MaterialType];
    ++lineCount[toType];
    item.MaterialType = toType;
}

// The stored number has a different unit in each kind of job: 192 reads as 192 millimeters in a
// metric job but stands for 192 sixteenths, or 12 inches, otherwise.
std::string ThresholdText(const TPlateAndBarConversionChoices &choices) {
    if (choices.MetricJob)
        return std::to_string(choices.ThresholdWidth) + " millimeters";
    return InchesSixteenthsToText(choices.ThresholdWidth, true, true);
}

// Shared by both endings of the plate-to-bar message. It brings its own full stop, so callers add
// none after it.
const char kBarSizeConstraint[] = "condition that only commonly-available Bar sizes were to be generated.";

} // namespace

// Lines are visited in ascending order, so when the target type is nearly full the earlier lines
// get the remaining places. A skipped line keeps its type, its sizes and its length.
TConversionOutcome ConvertPlatesAndBars(TMaterialList &items, int itemCount, TMaterialLineCount &lineCount,
                                        const std::vector<int> &selectedRows,
                                        const TPlateAndBarConversionChoices &choices,
                                        const TBarWidthModes &modes) {
    const TLineScope scope(selectedRows, itemCount, choices.OnlyConvertSelectedItems,
                           choices.ConvertingPlatesToBars ? mtPlate : mtBar);
    const int32_t threshold = choices.ThresholdWidth;
    TConversionOutcome outcome;
    for (int k = 1; k <= itemCount; ++k) {
        TMaterialItem &item = items[k];
        if (!scope.Includes(k, item))
            continue;
        if (choices.ConvertingPlatesToBars) {
            // For a plate, Desc2 is the width, and one exactly at the threshold is taken. The
            // count is tested again for every line because each move raises it. A plate turned
            // away because bars are full doesn't set Found.
            if (lineCount[mtBar] >= kFullType || item.Desc2 > threshold)
                continue;
            // Set before the size check, so the message can tell plates that were within the
            // threshold but failed the check from no such plates at all.
            outcome.Found = true;
            bool ok = true;
            if (choices.CheckBarsForValidSizes) {
                ok = IsCommonlyAvailableBarWidth(item.Desc1, item.Desc2, item.GradePrefix, item.Grade,
                                                 choices.MetricJob, modes);
                // The length is about to become the width, so it has to meet the threshold as
                // well. The swap is tried only after the plate's own width has failed.
                if (!ok && choices.SwapLengthAndWidthToMakeValidBarSize && item.ItemLength <= threshold) {
                    ok = IsCommonlyAvailableBarWidth(item.Desc1, item.ItemLength, item.GradePrefix,
                                                     item.Grade, choices.MetricJob, modes);
                    // Exchanged only once the new width has passed, so a rejected plate is left as
                    // it was. Take thickness 8, width 100 and length 64 with a threshold of 192:
                    // if 64 passes, Desc2 becomes 64 and the length 100, and the exchange at the
                    // end of the loop then gives Desc1 = 64 and Desc2 = 8.
                    if (ok)
                        std::swap(item.Desc2, item.ItemLength);
                }
            }
            if (!ok)
                continue;
            MoveLine(item, lineCount, mtBar);
        } else {
            // A bar's width is in Desc1, so the test reads the other field than for plates. The
            // threshold is inclusive here too: an item exactly that wide qualifies in both
            // directions.
            if (lineCount[mtPlate] >= kFullType || item.Desc1 < threshold)
                continue;
            MoveLine(item, lineCount, mtPlate);
        }
        // Plates keep thickness first, bars width first.
        std::swap(item.Desc1, item.Desc2);
        ++outcome.Converted;
    }
    return outcome;
}

// Builds one sentence from three parts: the count, the scope and the threshold. One, several and
// none are worded separately so that noun and verb agree.
std::string PlateAndBarConversionMessage(const TPlateAndBarConversionChoices &choices,
                                         const TConversionOutcome &outcome) {
    const int converted = outcome.Converted;
    // Both phrases begin and end with a space because they are joined between two pieces of text
    // that have none.
    const std::string scope =
        choices.OnlyConvertSelectedItems ? " within the current item selection " : " in the material list ";
    std::string text;
    if (!choices.ConvertingPlatesToBars) {
        if (converted == 1)
            text = "One Bar was converted to a Plate, as it was found";
        else if (converted > 1)
            text = std::to_string(converted) + " Bars were converted to Plates, as each of them was found";
        else
            text = "No Bars were converted to Plates, as none were found";
        return text + scope + "to meet the condition of having the Width field greater " +
               "than or equal to the specified threshold of " + ThresholdText(choices) + ".";
    }
    // True when plates met the threshold but the bar size check rejected them all. The "none were
    // found" wording would then be untrue, so this case gets its own.
    const bool constrainedToNothing = converted == 0 && outcome.Found && choices.CheckBarsForValidSizes;
    if (converted == 1)
        text = "One Plate was converted to a Bar, as it was found";
    else if (converted > 1)
        text = std::to_string(converted) + " Plates were converted to Bars, as each of them was found";
    else if (constrainedToNothing)
        text = "No Plates were converted to Bars.  Some were found";
    else
        text = "No Plates were converted to Bars, as none were found";
    text += scope + "to meet the condition of having the Width field less than " +
            "or equal to the specified threshold of " + ThresholdText(choices);
    // Returns early because the sentence goes on with "but" and ends with the constraint's own
    // full stop; the code below would close it first and state the constraint a second time.
    if (constrainedToNothing)
        return text + ", but the Plate-to-Bar conversion was further constrained by the " +
               kBarSizeConstraint;
    text += ".";
    if (choices.CheckBarsForValidSizes)
        text +=
            std::string("  The Plate-to-Bar conversion was further constrained by the ") + kBarSizeConstraint;
    return text;
}

// Entries start at 1 with no gaps, so the entry at position p stands for the threshold p + 1.
// DefaultThresholdPosition and the callers rely on that, so an extra entry at the front would
// shift every choice.
std::vector<std::string> ThresholdWidthTexts(bool metric) {
    std::vector<std::string> texts;
    if (metric) {
        for (int mm = 1; mm <= kMetricThresholdCount; ++mm)
            texts.push_back(std::to_string(mm));
    } else {
        for (int sixteenths = 1; sixteenths <= kInchThresholdCount; ++sixteenths)
            texts.push_back(InchesSixteenthsToText(sixteenths, true, false));
    }
    return texts;
}

// Works with threshold values first and subtracts 1 at the end to get a list position. Inches give
// 192 - 1 = 191 for plates to bars and 193 - 1 = 192 for bars to plates; millimeters give 304 and
// 305.
int DefaultThresholdPosition(bool metric, bool convertingPlatesToBars) {
    const int platesToBars = metric ? 305 : 12 * 16;
    return (convertingPlatesToBars ? platesToBars : platesToBars + 1) - 1;
}

// A size counts as valid when the weight lookup gives it a weight above a tiny tolerance, so there
// is no separate list of sizes to maintain here. The grade takes part in the lookup, so the same
// dimensions can be judged differently in another grade.
bool IsValidSquareRectHssSize(int32_t size1, int32_t size2, int32_t wall, int32_t gradeNumber) {
    // Must come before the cast to uint8_t, which would wrap: 256 would turn into 0 and 257 into
    // 1, and the lookup would answer for a different wall.
    if (wall < 0 || wall > 255)
        return false;
    return RectangularHssWeightPerFoot(static_cast<uint8_t>(wall), size1, size2, gradeNumber, false) >
           0.000001;
}

// Sizes stay in their fields, as no exchange is needed between these two types. Found is left
// false in both directions, so Converted is the only result to read.
TConversionOutcome ConvertTSAndHSS(TMaterialList &items, int itemCount, TMaterialLineCount &lineCount,
                                   const std::vector<int> &selectedRows,
                                   const TTSAndHSSConversionChoices &choices) {
    const TLineScope scope(selectedRows, itemCount, choices.OnlyConvertSelectedItems,
                           choices.ConvertingTSToHSS ? mtTube : mtHSS);
    const int targetType = choices.ConvertingTSToHSS ? mtHSS : mtTube;
    TConversionOutcome outcome;
    for (int k = 1; k <= itemCount; ++k) {
        TMaterialItem &item = items[k];
        if (!scope.Includes(k, item))
            continue;
        // Nothing leaves the target type during the pass, so once it is full all remaining lines
        // are skipped and keep their type.
        if (lineCount[targetType] >= kFullType)
            continue;
        // The check applies in one direction only; HSS to TS moves every line in scope while there
        // is room.
        if (choices.ConvertingTSToHSS && choices.CheckHSSForValidSizes &&
            !IsValidSquareRectHssSize(item.Desc1, item.Desc2, item.Desc3, item.Grade))
            continue;
        MoveLine(item, lineCount, targetType);
        ++outcome.Converted;
    }
    return outcome;
}

// Takes just the count, so the text says how many items changed but not why others were left
// alone.
std::string TSAndHSSConversionMessage(const TTSAndHSSConversionChoices &choices, int converted) {
    const std::string from = choices.ConvertingTSToHSS ? "TS" : "HSS";
    const std::string to = choices.ConvertingTSToHSS ? "HSS" : "TS";
    std::string text;
    if (converted == 1)
        text = "One " + from + " item was converted to " + to;
    else if (converted > 1)
        text = std::to_string(converted) + " " + from + " items were converted to " + to;
    else
        text = "No " + from + " items were converted to " + to;
    text +=
        choices.OnlyConvertSelectedItems ? " within the current item selection." : " in the material list.";
    // The reminder about round items makes sense only when HSS is the source, so TS to HSS ends
    // after the first sentence.
    if (!choices.ConvertingTSToHSS)
        text += std::string(kBlankLine) + "Bear in mind that Round HSS items are in no way affected " +
                "by this function.  Only Square/Rectangular HSS items can " + "be converted to TS.";
    return text;
}

// ---------------------------------------------------------------------------------------
// Dialog texts

std::string PlateAndBarIntroductionText(bool convertingPlatesToBars) {
    // Only the opening sentence depends on the direction; the explanation that follows is shared.
    const std::string reason =
        convertingPlatesToBars
            ? "A material list sometimes describes an item as a Plate when it is really cut from Bar stock, "
              "often because the detailer drew it from a plate."
            : "A material list sometimes describes an item as a Bar when it is really cut from Plate stock, "
              "often because it is too wide to be bought as a Bar.";
    return reason +
           "  The difference matters when the job is nested: the plate optimizer cuts Plates from sheets of "
           "stock, while the length optimizer cuts Bars from stock lengths.  An item's material type cannot "
           "be edited, but this function changes it for every item that meets the conditions below.";
}

// The inclusive wording matches the comparisons in ConvertPlatesAndBars, so the two have to change
// together.
std::string ThresholdDescriptionText(bool convertingPlatesToBars, bool metric) {
    return std::string(convertingPlatesToBars ? "Only Plates with widths less"
                                              : "Only Bars with widths greater") +
           " than or equal to a specified threshold width will be affected by the conversion.  Please use "
           "the "
           "drop-down list below to select the desired value in " +
           (metric ? "whole millimeters (no decimals permitted)." : "inches.");
}

std::string ThresholdUnitText(bool metric) {
    return metric ? "millimeters" : "inches";
}

// The type name is used twice: as given, and after "non-" in the singular. "Plates" gives
// "non-Plate items" and "Bars" gives "non-Bar items", while any other name, such as "TS", is
// repeated unchanged. The match is exact, so "plates" would stay plural.
std::string ConversionScopeText(const std::string &typeName, bool afterThreshold) {
    const std::string opening = afterThreshold
                                    ? "In addition to specifying a threshold width, you can further "
                                      "limit the scope of the conversion by restricting it to just to "
                                    : "You can limit the scope of the conversion by restricting it to "
                                      "just to ";
    return opening + typeName +
           " within the list of currently-selected items at the Material Entry Screen.  " + "Since any non-" +
           (typeName == "Plates" ? "Plate"
            : typeName == "Bars" ? "Bar"
                                 : typeName) +
           " items will be completely ignored during the conversion and will be left " +
           "unchanged, you are free to include items of other material types (beams, " +
           "angles, etc.) in that selection.";
}

std::string BarSizeValidityText() {
    return "A Plate's width is not necessarily a width in which Bars are commonly available, so converting "
           "every Plate could make Bars that cannot be bought.  The conversion can be restricted to Plates "
           "whose widths are commonly-available Bar widths.  When a Plate's width is not, but its length is "
           "(and is within the threshold), swapping its length and width makes a valid Bar size.";
}

std::string HssSizeValidityText() {
    return "Not every TS size is an HSS (Hollow Structural Section) size.  The conversion can be restricted "
           "to "
           "TS items whose size and wall are actual HSS sizes, so that no HSS item of a size that is not "
           "made "
           "is generated.";
}

// A single selected row isn't taken as a wish to limit the scope: 1 gives false and 2 gives true.
bool ScopePreselectedToSelection(int selCount) {
    return selCount >= 2;
}

} // namespace twk
