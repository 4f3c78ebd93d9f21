/*
 * Puts the two size values of a job's bar or plate lines into one chosen order where it can, and
 * builds the texts shown around that step. StandardizeDescriptions changes the list in memory and
 * returns how many lines it swapped or had to leave, and why; saving and the job's change count
 * are left to the caller. Those counts then go to StandardizeResultMessage, which turns them into
 * one message. The other text functions depend on the material type alone and treat anything but
 * mtBar as plates.
 */
#include "mainwindow/StandardizeDescriptions.h"

#include "core/Strings2.h"
#include "materials/Gages.h"
#include "materials/ItemWeighability.h"

#include <algorithm>

namespace twk {
namespace {

// Serves twice: as the top of the gauge range and as the largest value that a swap may move.
constexpr int32_t kLastGaugeCode = GaugeCodeBase + MaxGaugeNumber;

// Both ends are included, so GaugeCodeBase itself already counts as a gauge.
bool IsGaugeCode(int32_t value) {
    return value >= GaugeCodeBase && value <= kLastGaugeCode;
}

// Any type other than mtBar reads as "Plate", so callers should pass mtBar or mtPlate.
std::string Noun(int materialType) {
    return materialType == mtBar ? "Bar" : "Plate";
}

// "There was one Bar" or "There were 3 Bars".
std::string ThereWere(int count, const std::string &noun) {
    return count == 1 ? "There was one " + noun : "There were " + std::to_string(count) + " " + noun + "s";
}

} // namespace

// Lines are numbered from 1, so items[0] is never touched and an itemCount of 0 returns empty
// counts. A line of the wanted type raises at most one count; a line already in order raises none
// unless it holds a gauge code.
TStandardizeCounts StandardizeDescriptions(TMaterialList &items, int itemCount, int materialType,
                                           bool largerFirst, bool metric) {
    TStandardizeCounts counts;
    for (int k = 1; k <= itemCount; ++k) {
        TMaterialItem &item = items[k];
        if (item.MaterialType != materialType)
            continue;
        const int32_t a = item.Desc1;
        const int32_t b = item.Desc2;
        // A gauge code is not a dimension, so comparing it with one does not tell which field is
        // the thickness. This test comes before the order test, so such a line counts as ambiguous
        // even if it already looks right.
        if (IsGaugeCode(a) || IsGaugeCode(b)) {
            ++counts.Ambiguous;
            continue;
        }
        // Only lines in the opposite order go on. With largerFirst, 1 and 4 go on because 1 < 4,
        // while 4 and 1 are skipped; equal values are skipped in both directions.
        if (!(largerFirst ? a < b : b < a))
            continue;
        // The smaller value becomes the thickness, whose field holds no more than a gauge code.
        if (std::max(a, b) > kLastGaugeCode) {
            // Testing the larger of the two values bounds both fields, whichever way the swap
            // goes. The line keeps its old order.
            ++counts.SizeRestricted;
            continue;
        }
        // The swap is tried on a copy, so a refused size leaves the job's own line untouched.
        TMaterialItem swapped = item;
        std::swap(swapped.Desc1, swapped.Desc2);
        // Bars and plates: no rolled shape, so the custom aluminium sizes do not matter.
        if (!ItemWeightComputable(swapped, metric, false)) {
            ++counts.Invalid;
            continue;
        }
        // Exchanges just these two fields; nothing else in the line is changed here.
        std::swap(item.Desc1, item.Desc2);
        ++counts.Standardized;
    }
    return counts;
}

// Builds an opening sentence from the counts, then adds one paragraph for each reason that left
// lines unswapped. For bars with Standardized 3 and Ambiguous 1, it gives "3 Bars needed their
// descriptions standardized." followed by the paragraph on the one ambiguous Bar.
std::string StandardizeResultMessage(int materialType, const TStandardizeCounts &counts) {
    const std::string noun = Noun(materialType);
    std::string text;
    if (counts.Standardized == 1)
        text = "One " + noun + " description was standardized.";
    else if (counts.Standardized > 1)
        text = std::to_string(counts.Standardized) + " " + noun + "s needed their descriptions standardized.";
    else if (counts.Ambiguous > 0 || counts.SizeRestricted > 0)
        text = "No " + noun + " descriptions were able to be standardized.";
    else
        text = "No " + noun + " descriptions needed standardized.";

    if (counts.Ambiguous > 0) {
        text += DoubleLineBreak;
        // Written out for both numbers instead of using ThereWere, because the end of the sentence
        // changes too ("This was" against "These were").
        if (counts.Ambiguous == 1)
            text += "There was one " + noun + " for which no decision could be made as to whether " +
                    "the description fields should be reversed.  This was an ambiguous case";
        else
            text += "There were " + std::to_string(counts.Ambiguous) + " " + noun +
                    "s for which no decision could be made as to whether " +
                    "their description fields should be reversed.  These were ambiguous cases";
        // Completes either sentence above, which is why both stop without a full stop. The
        // std::string is needed because two literals cannot be joined with +.
        text +=
            std::string(" that resulted from the manner in which Tarnwick ") + "encodes gauge thicknesses.";
    }
    if (counts.SizeRestricted > 0) {
        text += DoubleLineBreak + ThereWere(counts.SizeRestricted, noun) +
                " for which the thickness and width could not be swapped due to size " +
                "restrictions.  No swap is ever made if doing so would cause internal " +
                (materialType == mtBar
                     ? "limits on the maximum Bar thickness and/or maximum Bar width to be exceeded."
                     : "limits on the maximum Plate thickness to be exceeded.");
    }
    if (counts.Invalid > 0) {
        text += DoubleLineBreak + ThereWere(counts.Invalid, noun) +
                " for which the thickness and width could not be swapped because doing so " +
                (materialType == mtBar ? "would result in an invalid Bar size."
                                       : "would result in an invalid item size.");
    }
    return text;
}

// Shown instead of the dialog, so the command ends before any line is looked at.
std::string StandardizeMetricJobMessage(int materialType) {
    const std::string noun = Noun(materialType);
    return "This job is in a metric format.  " + noun +
           " descriptions cannot be standardized for metric jobs.  " +
           "This is because metric jobs use English/Imperial " + noun +
           " thicknesses but have metric widths.  This dimension system incompatibility renders the function "
           "useless.";
}

std::string StandardizeNoLinesMessage(int materialType) {
    const std::string noun = Noun(materialType);
    return noun + " descriptions cannot be standardized since this job does not yet contain any " + noun +
           "s. ";
}

// Bars and plates get separate texts because their usual orders are opposite: width first for
// bars, thickness first for plates. The explanation and the examples are therefore turned round,
// not just the noun.
std::string StandardizeInstructionsText(int materialType) {
    if (materialType == mtBar)
        return std::string("Bars are usually described with the width before the thickness (4 x 1/2, for "
                           "example).  Tarnwick follows this nomenclature, and it helps the size checks made "
                           "when Bars are entered or imported.") +
               DoubleLineBreak +
               "Some companies describe Bars the way Plates are described, with the thickness first (1/2 x "
               "4).  "
               "This is technically incorrect, but it is common." +
               DoubleLineBreak +
               "Weights and areas come out right in either order.  But when both orders are used in one job, "
               "identical Bars are sorted and nested apart, as though they were different items." +
               DoubleLineBreak + "You can choose the desired order below:";
    return std::string(
               "Plates and Checkered Plates are usually described with the thickness before the width "
               "(1/2 x 24, for example).  Tarnwick follows this nomenclature, and it helps the size "
               "checks made when Plates are entered or imported.") +
           DoubleLineBreak +
           "Some CAD systems describe Plates with the width first (24 x 1/2).  This is technically "
           "incorrect, "
           "but it is occasionally met." +
           DoubleLineBreak +
           "Weights and areas come out right in either order.  But when both orders are used in one job, "
           "identical Plates are sorted and nested apart, as though they were different items." +
           DoubleLineBreak + "You can choose the desired order below:";
}

// This choice corresponds to largerFirst being true in StandardizeDescriptions; only the example
// differs between the types.
std::string LargerFirstCaption(int materialType) {
    return materialType == mtBar ? "Width before Thickness (larger dimension first, as in 4 x 1/2)"
                                 : "Width before Thickness (larger dimension first, as in 24 x 1/2)";
}

// The counterpart for largerFirst being false.
std::string SmallerFirstCaption(int materialType) {
    return materialType == mtBar ? "Thickness before Width (smaller dimension first, as in 1/2 x 4)"
                                 : "Thickness before Width (smaller dimension first, as in 1/2 x 24)";
}

// The wording names the button, so it has to stay in step with StandardizeButtonCaption.
std::string StandardizeEffectText(int materialType) {
    const std::string nouns = Noun(materialType) + "s";
    return "Clicking the Standardize button below will cause the descriptions of all " + nouns +
           " in this job to conform to the chosen order.  While this does not automatically affect future " +
           nouns + " entered or imported into this job, it does convert any " + nouns +
           " that already exist.";
}

} // namespace twk
