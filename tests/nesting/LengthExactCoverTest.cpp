#include "nesting/LengthExactCover.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace twk::cuttingstock {
namespace {

using TBars = std::vector<std::vector<std::pair<int, int32_t>>>;

// A 5, a 3 and a 2 on bars of 5, nothing to spare: the patterns are counted as four nodes
// (the empty start; the 5; the 3; the 3 with the 2, where the 2 alone would leave 3 to spare),
// then the search takes three (the 5, the 3 and 2, the end). Nodes decide every answer, so
// the count is the same however the patterns are kept, and a limit short of it stops there.
TEST(ExactCover, NodesAreCountedOncePerPatternAndChoice) {
    const auto cover = [] { return TExactCover({5, 3, 2}, {1, 1, 1}, 5, 0, [] { return false; }); };
    struct Case {
        int64_t PrepareLimit, SearchLimit;
        bool Prepared, Found;
        int64_t Nodes;
    };
    const Case cases[] = {
        {3, 0, false, false, 4}, // the fourth node is one too many
        {4, 6, true, false, 7},  // the patterns fit; the search's last node does not
        {4, 7, true, true, 7},
    };
    for (const Case &c : cases) {
        TExactCover exact = cover();
        const bool prepared = exact.Prepare(c.PrepareLimit);
        EXPECT_EQ(prepared, c.Prepared) << c.PrepareLimit << " " << c.SearchLimit;
        if (!prepared) {
            EXPECT_EQ(exact.Nodes(), c.Nodes);
            continue;
        }
        EXPECT_EQ(exact.Nodes(), 4);
        EXPECT_EQ(exact.Search(c.SearchLimit, {}), c.Found) << c.SearchLimit;
        EXPECT_EQ(exact.Nodes(), c.Nodes) << c.SearchLimit;
        if (c.Found) {
            EXPECT_EQ(exact.Bars(), (TBars{{{0, 1}}, {{1, 1}, {2, 1}}}));
        }
    }
}

// Three 4s and two 2s on three bars of 6, 2 to spare in all: the patterns are the 4 alone
// (2 to spare), 4 + 2 and 2 + 2 (2 to spare), in that order. Every bar holds one 4. Without
// shares the 4 alone comes first, and with it spent no more may be spared; the LP's share
// on 4 + 2 takes that twice first, and the 4 alone is what the one 4 left can still have.
TEST(ExactCover, TheSharesOrderTheChoicesAndTheWasteLeftClosesPatterns) {
    struct Case {
        TExactCover::TShares Shares;
        TBars Bars;
    };
    const std::vector<Case> cases = {
        {{}, {{{0, 1}}, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}},
        {{{{{0, 1}, {1, 1}}, 1.5}}, {{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 1}}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        TExactCover exact({4, 2}, {3, 2}, 6, 2, [] { return false; });
        ASSERT_TRUE(exact.Prepare(1000)) << k;
        EXPECT_EQ(exact.Nodes(), 5) << k;
        ASSERT_TRUE(exact.Search(1000, cases[k].Shares)) << k;
        EXPECT_EQ(exact.Bars(), cases[k].Bars) << k;
    }
}

} // namespace
} // namespace twk::cuttingstock
