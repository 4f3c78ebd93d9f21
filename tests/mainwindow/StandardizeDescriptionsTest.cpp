// The order of bar and plate descriptions over a job's lines, and the result messages.
#include "mainwindow/StandardizeDescriptions.h"

#include <gtest/gtest.h>
#include <memory>

namespace twk {
namespace {

class Standardize : public ::testing::Test {
protected:
    std::unique_ptr<TMaterialList> items = std::make_unique<TMaterialList>();
    // Number of lines in use, and so also the index of the last one added.
    int count = 0;

    void Add(int type, int desc1, int desc2) {
        TMaterialItem &item = (*items)[++count];
        item.MaterialType = type;
        item.Quantity = 1;
        item.Desc1 = desc1;
        item.Desc2 = desc2;
        item.ItemLength = 192;
        item.GradePrefix = 'A';
        item.Grade = 36;
    }
    std::pair<int, int> Sizes(int k) const { return {(*items)[k].Desc1, (*items)[k].Desc2}; }
};

TEST_F(Standardize, BarsWidthFirst) {
    Add(mtBar, 8, 64);   // 1/2 x 4
    Add(mtBar, 64, 8);   // already 4 x 1/2
    Add(mtBar, 32, 219); // 10 gauge
    Add(mtBar, 8, 8);
    Add(mtPlate, 8, 64); // another type
    TStandardizeCounts counts = StandardizeDescriptions(*items, count, mtBar, true, false);
    EXPECT_EQ(counts.Standardized, 1);
    EXPECT_EQ(counts.Ambiguous, 1);
    EXPECT_EQ(counts.SizeRestricted, 0);
    EXPECT_EQ(counts.Invalid, 0);
    EXPECT_EQ(Sizes(1), std::make_pair(64, 8));
    EXPECT_EQ(Sizes(3), std::make_pair(32, 219));
    EXPECT_EQ(Sizes(5), std::make_pair(8, 64));

    // A second run finds nothing left to swap, but the ambiguous line is counted again because it
    // was never changed.
    counts = StandardizeDescriptions(*items, count, mtBar, true, false);
    EXPECT_EQ(counts.Standardized, 0);
    EXPECT_EQ(counts.Ambiguous, 1);
}

// With thickness wanted first, 256 x 8 would need 256 in the second field and is refused as size
// restricted, 247 x 8 is ambiguous, and 64 x 8 becomes 8 x 64.
TEST_F(Standardize, BarsThicknessFirstAreSizeRestrictedAboveAGaugeCode) {
    Add(mtBar, 256, 8); // 16 x 1/2
    Add(mtBar, 247, 8); // a gauge code in the width field: ambiguous too
    Add(mtBar, 64, 8);
    const TStandardizeCounts counts = StandardizeDescriptions(*items, count, mtBar, false, false);
    EXPECT_EQ(counts.SizeRestricted, 1);
    EXPECT_EQ(counts.Ambiguous, 1);
    EXPECT_EQ(counts.Standardized, 1);
    EXPECT_EQ(Sizes(1), std::make_pair(256, 8));
    EXPECT_EQ(Sizes(3), std::make_pair(8, 64));
}

TEST_F(Standardize, PlatesAndCheckeredPlatesKeepTheirOrder) {
    Add(mtPlate, 192, 8);          // 12 x 1/2
    Add(mtPlate, 8, 384);          // 1/2 x 24
    Add(mtCheckeredPlate, 192, 8); // not looked at
    TStandardizeCounts counts = StandardizeDescriptions(*items, count, mtPlate, false, false);
    EXPECT_EQ(counts.Standardized, 1);
    EXPECT_EQ(Sizes(1), std::make_pair(8, 192));
    EXPECT_EQ(Sizes(3), std::make_pair(192, 8));
    counts = StandardizeDescriptions(*items, count, mtPlate, true, false);
    EXPECT_EQ(counts.Standardized, 1);
    EXPECT_EQ(counts.SizeRestricted, 1);
    EXPECT_EQ(Sizes(1), std::make_pair(192, 8));
    EXPECT_EQ(Sizes(2), std::make_pair(8, 384));
    EXPECT_EQ(Sizes(3), std::make_pair(192, 8));
}

// The same 8 x 192 plate swaps without trouble in grade 36 in the test above, so the grade decides
// here. The refused line must keep its old order.
TEST_F(Standardize, ASwapToASizeWithoutWeightIsInvalid) {
    Add(mtPlate, 8, 192);
    (*items)[1].Grade = 6061; // aluminium plate has no 12 in thickness
    const TStandardizeCounts counts = StandardizeDescriptions(*items, count, mtPlate, true, false);
    EXPECT_EQ(counts.Invalid, 1);
    EXPECT_EQ(counts.Standardized, 0);
    EXPECT_EQ(Sizes(1), std::make_pair(8, 192));
}

// The braces give the counts in the order standardized, ambiguous, size restricted, invalid.
TEST(StandardizeMessages, BarAndPlateTexts) {
    EXPECT_EQ(StandardizeResultMessage(mtBar, {1, 0, 0, 0}), "One Bar description was standardized.");
    EXPECT_EQ(StandardizeResultMessage(mtPlate, {4, 0, 0, 0}),
              "4 Plates needed their descriptions standardized.");
    EXPECT_EQ(StandardizeResultMessage(mtBar, {0, 0, 0, 0}), "No Bar descriptions needed standardized.");
    // The opening sentence depends on the other counts too: with no swap and no problem nothing
    // "needed" it, with no swap but some problem none "were able to be". Counts of one take the
    // singular wording.
    EXPECT_EQ(
        StandardizeResultMessage(mtBar, {0, 1, 1, 1}),
        "No Bar descriptions were able to be standardized."
        "\r\n\r\nThere was one Bar for which no decision could be made as to whether the description fields "
        "should be reversed.  This was an ambiguous case that resulted from the manner in which Tarnwick "
        "encodes gauge thicknesses."
        "\r\n\r\nThere was one Bar for which the thickness and width could not be swapped due to size "
        "restrictions.  No swap is ever made if doing so would cause internal limits on the maximum Bar "
        "thickness and/or maximum Bar width to be exceeded."
        "\r\n\r\nThere was one Bar for which the thickness and width could not be swapped because doing so "
        "would result in an invalid Bar size.");
    // Plural wording for 2, 3, 2 and 5. Plates differ from bars in more than the noun: the limit
    // names thickness alone, and the last paragraph ends in "item size".
    EXPECT_EQ(
        StandardizeResultMessage(mtPlate, {2, 3, 2, 5}),
        "2 Plates needed their descriptions standardized."
        "\r\n\r\nThere were 3 Plates for which no decision could be made as to whether their description "
        "fields should be reversed.  These were ambiguous cases that resulted from the manner in which "
        "Tarnwick encodes gauge thicknesses."
        "\r\n\r\nThere were 2 Plates for which the thickness and width could not be swapped due to size "
        "restrictions.  No swap is ever made if doing so would cause internal limits on the maximum Plate "
        "thickness to be exceeded."
        "\r\n\r\nThere were 5 Plates for which the thickness and width could not be swapped because doing so "
        "would result in an invalid item size.");
    EXPECT_EQ(
        StandardizeMetricJobMessage(mtBar),
        "This job is in a metric format.  Bar descriptions cannot be standardized for metric jobs.  This is "
        "because metric jobs use English/Imperial Bar thicknesses but have metric widths.  This dimension "
        "system incompatibility renders the function useless.");
    EXPECT_EQ(
        StandardizeEffectText(mtBar),
        "Clicking the Standardize button below will cause the descriptions of all Bars in this job to "
        "conform "
        "to the chosen order.  While this does not automatically affect future Bars entered or imported into "
        "this job, it does convert any Bars that already exist.");
    EXPECT_EQ(StandardizeNoLinesMessage(mtPlate),
              "Plate descriptions cannot be standardized since this job does not yet contain any Plates. ");
}

} // namespace
} // namespace twk
