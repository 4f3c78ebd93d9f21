/*
 * Feeds remark strings to AddEndPreparationAllowance and checks the length and the flag it leaves.
 * The table cases start from a length of 1000 with the flag false. A separate test starts with the
 * flag true, since that is how an untouched flag can be told from a cleared one.
 */
#include "nesting/EndPreparation.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace twk;

namespace {

struct AllowanceCase {
    const char *remarks;
    int32_t expectedLength; // from 1000 with milling 10 and squaring 3
    bool added;
};

void PrintTo(const AllowanceCase &c, std::ostream *os) { *os << '"' << c.remarks << '"'; }

class EndPreparationAllowance : public ::testing::TestWithParam<AllowanceCase> {};

TEST_P(EndPreparationAllowance, AddsTheEndsTheRemarksAskFor) {
    const AllowanceCase &c = GetParam();
    bool added = false;
    int32_t length = 1000;
    AddEndPreparationAllowance(c.remarks, added, length, 10, 3);
    EXPECT_EQ(length, c.expectedLength) << c.remarks;
    EXPECT_EQ(added, c.added) << c.remarks;
}

// Milling and squaring add up separately, but two counts of one kind do not: "M2E SQ1E" gives 1000
// + 2*10 + 1*3 = 1023, while "M2E M1E" stays at 1020. "ITEM 2 EACH" counts as milling because M, 2
// and E follow one another across the blanks.
INSTANTIATE_TEST_SUITE_P(
    Remarks, EndPreparationAllowance,
    ::testing::Values(AllowanceCase{"MILL TWO ENDS", 1020, true}, AllowanceCase{"SQUARE ONE END", 1003, true},
                      AllowanceCase{"M2E SQ1E", 1023, true}, AllowanceCase{"mill 1 end", 1010, true},
                      AllowanceCase{"M-1-E", 1010, true}, AllowanceCase{"M 1 E", 1010, true},
                      AllowanceCase{"M1E", 1010, true}, AllowanceCase{"M2E M1E", 1020, true},
                      AllowanceCase{"SQ2E SQ1E", 1006, true}, AllowanceCase{"SQUARE TWO ENDS", 1006, true},
                      AllowanceCase{"MILL BOTH ENDS", 1000, false}, AllowanceCase{"ITEM 2 EACH", 1020, true},
                      AllowanceCase{"", 1000, false}, AllowanceCase{" -/. ", 1000, false},
                      AllowanceCase{"FIELD WELD", 1000, false}));

TEST(EndPreparationAllowanceFlag, LeftAloneWithoutAMatchAndSetWithZeroClearances) {
    bool added = true;
    int32_t length = 500;
    AddEndPreparationAllowance("NO PREP", added, length, 10, 3);
    EXPECT_TRUE(added); // untouched, not cleared
    EXPECT_EQ(length, 500);

    // With zero clearances the length cannot show a match, so the flag alone has to.
    added = false;
    AddEndPreparationAllowance("MILL TWO ENDS", added, length, 0, 0);
    EXPECT_TRUE(added);
    EXPECT_EQ(length, 500);
}

} // namespace
