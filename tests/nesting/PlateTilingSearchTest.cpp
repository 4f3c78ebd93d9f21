#include "nesting/PlateTilingSearch.h"

#include "TilingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace twk {
namespace {

using test::ExpectTilingSound;
using test::PiecesOfEachSheet;
using test::SheetsIn;

// Two 100 x 160 sheets cut with a 2 kerf; grown by it, a sheet is 102 x 162:
//   A: a 32 wide column (32 x 102 below 32 x 60) beside a 70 wide one (70 x 45 below a
//      117 long part cut at 41 into 41 and 29);
//   B: a 50 wide column (50 x 102 below 50 x 60) beside a 52 wide one (52 x 80, 52 x 82).
// The 102 long pieces are as long as the sheet is wide, so joining takes them for strips
// across the sheet and never joins them to the pieces above them; and A's 60 side meets
// B's by chance.
TTilingProblem TwoSheetsWithPiecesAsLongAsTheSheetIsWide() {
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 160;
    problem.Kerf = 2;
    problem.FlipsAllowed = true;
    problem.StepLimit = 0;
    problem.Pieces = {{100, 30, 1}, {30, 58, 1}, {68, 43, 1}, {39, 115, 1}, {115, 27, 1}, // A: 0-4
                      {48, 100, 1}, {58, 48, 1}, {50, 78, 1}, {80, 50, 1}};               // B: 5-8
    return problem;
}

// Each sheet the search offers is taken, and the search runs again on the pieces left, as the
// stages that use it do; `tally` counts the steps of all the runs.
std::vector<TTilingSheet> SheetsTakenOneByOne(const TTilingProblem &problem, int64_t steps, int64_t &tally) {
    std::vector<TTilingSheet> sheets;
    TTilingProblem left = problem;
    for (bool taken = true; taken;) {
        TSheetOffers offers;
        offers.Tally = &tally;
        offers.TallyLimit = INT64_MAX;
        std::vector<TTilingPlacement> sheet;
        offers.Offer = [&](const std::vector<TTilingPlacement> &placements) {
            sheet = placements;
            return true;
        };
        taken = OfferSheetsBySearch(
            left, steps, 1 << 19, [] { return false; }, offers);
        if (taken) {
            for (const TTilingPlacement &placement : sheet)
                --left.Pieces[std::size_t(placement.Piece)].Quantity;
            sheets.push_back({sheet, 1});
        }
    }
    return sheets;
}

TEST(PlateTilingSearch, PiecesAsLongAsTheSheetIsWideAreJoinedInsideAColumn) {
    TTilingProblem problem = TwoSheetsWithPiecesAsLongAsTheSheetIsWide();
    EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return false; }).empty());

    int64_t tally = 0;
    const std::vector<TTilingSheet> sheets = SheetsTakenOneByOne(problem, 10000, tally);
    ASSERT_EQ(SheetsIn(sheets), 2);
    ExpectTilingSound(problem, sheets);
    for (const TTilingSheet &sheet : sheets)
        EXPECT_TRUE(SplitsByGuillotineCuts(sheet.Placements, problem.Kerf));
    EXPECT_EQ(PiecesOfEachSheet(sheets), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}, {5, 6, 7, 8}}));
}

TEST(PlateTilingSearch, StopsWithinItsStepsOrWhenAskedTo) {
    const TTilingProblem problem = TwoSheetsWithPiecesAsLongAsTheSheetIsWide();
    // Every sheet offered is refused, so the search goes on until it may not.
    bool offered = false;
    const auto search = [&offered](const TTilingProblem &p, int64_t steps, int64_t limit,
                                   const std::function<bool()> &stop, int64_t &tally) {
        TSheetOffers offers;
        offers.Tally = &tally;
        offers.TallyLimit = limit;
        offers.Offer = [&offered](const std::vector<TTilingPlacement> &) {
            offered = true;
            return false;
        };
        return OfferSheetsBySearch(p, steps, 1000, stop, offers);
    };
    // Its own steps: the one that finds them spent is counted too.
    int64_t tally = 0;
    EXPECT_FALSE(search(problem, 3, INT64_MAX, {}, tally));
    EXPECT_GE(tally, 3);
    EXPECT_LE(tally, 4);
    tally = 0;
    EXPECT_FALSE(search(problem, 0, INT64_MAX, {}, tally));
    EXPECT_EQ(tally, 0);
    // The count it shares: it gives up at the first step past the limit.
    tally = 0;
    EXPECT_FALSE(search(problem, 1000000, 3, {}, tally));
    EXPECT_EQ(tally, 4);

    // Eight 2 x 9 pieces have the area of a 12 x 12 sheet but no way to fill it: a row of
    // 12 takes 2s only, so every piece would lie 9 along y, and 9s never make 12. Nothing is
    // offered, and the search ends with its steps.
    TTilingProblem none;
    none.SheetWidth = 12;
    none.SheetLength = 12;
    none.FlipsAllowed = true;
    none.Pieces = {{2, 9, 8}};
    tally = 0;
    offered = false;
    EXPECT_FALSE(search(none, 5000, INT64_MAX, {}, tally));
    EXPECT_FALSE(offered);
    EXPECT_GT(tally, 0);
    EXPECT_LE(tally, 5001);

    // A stop asked for ends the search at its next look.
    tally = 0;
    EXPECT_FALSE(search(
        problem, 100000, INT64_MAX, [] { return true; }, tally));
    EXPECT_LE(tally, 256);
}

// A dive takes first the block with the fewest partners. When every join of it makes sides no
// other block has, it shares its side with them by chance, and joined it leaves a strip it
// belongs to, or one it does not, short: no strip is ever built unless it is set aside. Kerf 2,
// sizes grown by it:
// - a 1152 x 2304 sheet: a strip as long as the sheet, 613 deep, of a 613 x 1751 piece beside a
//   492 x 555 piece over a row of five 121 wide slices (86, 101, 207, 103 and 58 long); one more
//   piece shares a side with one slice only (727 x 103: its only partner), or with two (101 x 58);
// - a 1697 x 2304 sheet: a strip as wide as the sheet, 215 deep, of a 972 x 215 piece beside a
//   727 x 103 piece over a row of two 112 wide slices (441 and 286 long). The 727 x 103 piece's
//   only partner is a 500 x 103 piece; every other piece has three partners or more (four
//   500 long, three 441 long, three 286 long). Set aside, the 727 x 103 piece is joined only
//   when it counts the row, once built, as its partner: the row has no other. The slices lie
//   along the row, or turned, so that it meets the 727 side crosswise.
TEST(PlateTilingSearch, ADiveSetsAsideABlockWhoseEveryJoinMakesSidesNoBlockHas) {
    const std::vector<TTilingPiece> strip = {{611, 1749, 1}, {490, 553, 1}, {119, 84, 1}, {119, 99, 1},
                                             {119, 205, 1},  {119, 101, 1}, {119, 56, 1}};
    const std::vector<TTilingPiece> extras = {{498, 101, 1}, {498, 298, 1}, {498, 348, 1}, {498, 398, 1},
                                              {498, 448, 1}, {439, 208, 1}, {439, 258, 1}, {439, 308, 1},
                                              {284, 218, 1}, {284, 268, 1}, {284, 318, 1}};
    struct TCase {
        int32_t width;
        std::vector<TTilingPiece> pieces;
        std::vector<int> taken;
    };
    std::vector<TCase> cases = {
        {1152, strip, {0, 1, 2, 3, 4, 5, 6}},
        {1152, strip, {0, 1, 2, 3, 4, 5, 6}},
        {1697, {{970, 213, 1}, {725, 101, 1}, {439, 110, 1}, {284, 110, 1}}, {0, 1, 2, 3}},
        {1697, {{970, 213, 1}, {725, 101, 1}, {110, 439, 1}, {110, 284, 1}}, {0, 1, 2, 3}}};
    cases[0].pieces.push_back({725, 101, 1});
    cases[1].pieces.push_back({99, 56, 1});
    for (std::size_t c = 2; c < cases.size(); ++c)
        cases[c].pieces.insert(cases[c].pieces.end(), extras.begin(), extras.end());
    for (std::size_t c = 0; c < cases.size(); ++c) {
        TTilingProblem problem;
        problem.SheetWidth = cases[c].width;
        problem.SheetLength = 2304;
        problem.Kerf = 2;
        problem.FlipsAllowed = true;
        problem.Pieces = cases[c].pieces;
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            int64_t tally = 0;
            TSheetOffers offers;
            offers.Tally = &tally;
            offers.TallyLimit = INT64_MAX;
            offers.Strips = true;
            offers.Seed = seed;
            std::vector<int> pieces;
            offers.Offer = [&pieces](const std::vector<TTilingPlacement> &placements) {
                for (const TTilingPlacement &placement : placements)
                    pieces.push_back(placement.Piece);
                return true;
            };
            ASSERT_TRUE(OfferSheetsBySearch(
                problem, 20000, 1 << 13, [] { return false; }, offers))
                << "case " << c << ", seed " << seed;
            std::sort(pieces.begin(), pieces.end());
            EXPECT_EQ(pieces, cases[c].taken) << "case " << c << ", seed " << seed;
            EXPECT_LE(tally, 3000) << "case " << c << ", seed " << seed;
        }
    }
}

} // namespace
} // namespace twk
