#include "nesting/PlatePlacementSearch.h"

#include "PlateLayoutValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using namespace twk;

namespace {

constexpr int32_t Inch = 16;

// The engine's test link, whose fake clock moves on by a fixed step at every pass.
class SteppingLink : public TRecordingNestingEngineLink {
public:
    SteppingLink() : TRecordingNestingEngineLink(clock) {}
    void PassCompleted() override {
        TRecordingNestingEngineLink::PassCompleted();
        clock.Advance(step);
    }
    TFakeNestClock clock;
    int64_t step = 250;
};

struct Fixture {
    SteppingLink link;
    std::unique_ptr<TPlatePlacementSearch> search = std::make_unique<TPlatePlacementSearch>(link);
    std::vector<TPlatePlacementItem> items;

    TPlatePlacementInput Input(int32_t sheetWidth, int32_t sheetLength, int intensity = 5) const {
        TPlatePlacementInput in;
        in.Items = items;
        in.SheetWidth = sheetWidth;
        in.SheetLength = sheetLength;
        in.IntensityLevel = intensity;
        return in;
    }
    // Places the current option (1 unless chosen) of the level's freshly ranked list.
    void PlaceNext(int level, int option = 1) {
        search->GenerateCandidateRectangles();
        search->RankPlacementOptions(level);
        ASSERT_GE(search->OptionCount(level), option);
        search->SetCurrentOption(level, option);
        search->PlacePieceOption(level);
    }
};

void ExpectSound(const TPlatePlacementSearch &search, const std::vector<TPlatePlacementItem> &items,
                 bool shearing) {
    for (int r = 1; r <= search.ResultCount(); ++r)
        EXPECT_EQ(test::PlateLayoutFault(search.Result(r), items, shearing), "") << "layout " << r;
}

std::vector<std::pair<int32_t, int32_t>> Positions(const PlateLayoutRecord &layout) {
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int i = 0; i < layout.PieceCount; ++i)
        at.emplace_back(layout.Pieces[i].XStart, layout.Pieces[i].YStart);
    return at;
}

TEST(PlatePlacementSearch, TimeLimitGrowsWithIntensityPiecesAndSheetArea) {
    struct Case {
        int intensity;
        int32_t pieceSide, quantity, sheetWidth, sheetLength;
        bool quick;
        int pieces, seconds;
    } cases[] = {
        {5, 12 * Inch, 40, 60 * Inch, 120 * Inch, false, 40, 16},
        {10, 6 * Inch, 600, 120 * Inch, 480 * Inch, false, 500, 70},
        // 10 + 9 + 50 + 60 sheet steps = 129; seven eighths of it, 112.875, cut to 112.
        {10, 6 * Inch, 600, 120 * Inch, 2304 * Inch, false, 500, 112},
        // 10 + 9 + 50 + 67 = 136, of which seven eighths are 119 whole.
        {10, 6 * Inch, 600, 48 * Inch, 6432 * Inch, false, 500, 119},
        {5, 12 * Inch, 40, 60 * Inch, 120 * Inch, true, 40, 4},
        {10, 6 * Inch, 600, 120 * Inch, 480 * Inch, true, 500, 4},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.items = {{c.pieceSide, c.pieceSide, c.quantity}};
        f.search->BeginSearch(f.Input(c.sheetWidth, c.sheetLength, c.intensity), c.quick);
        EXPECT_EQ(f.search->TotalPieces(), c.pieces);
        EXPECT_EQ(f.search->PlacementSearchTimeLimit(), c.seconds) << c.intensity << (c.quick ? " quick" : "");
    }
}

TEST(PlatePlacementSearch, PhasesAndRestartRunsFollowIntensityAndMode) {
    // Runs: the first run of each phase, plus restart run 1 where restarts are allowed.
    struct Case {
        int intensity;
        bool quick;
        int phases, runs;
    } cases[] = {{5, true, 1, 1},  {10, true, 1, 1}, {1, false, 1, 1}, {2, false, 1, 1},
                 {3, false, 2, 3}, {6, false, 2, 3}, {7, false, 2, 4}, {10, false, 2, 4}};
    for (const Case &c : cases)
        for (int threads : {1, 3}) {
            Fixture f;
            // Every run stops after a few leaves: on one thread on time, side by side (where
            // the runs' passes move the clock only afterwards) on its steps.
            f.link.step = 2000;
            // More than the sheet holds, so no layout ends the search by holding every piece.
            f.items = {{10 * Inch, 20 * Inch, 20}, {7 * Inch, 9 * Inch, 10}, {5 * Inch, 5 * Inch, 12}};
            TPlatePlacementInput in = f.Input(48 * Inch, 96 * Inch, c.intensity);
            in.Threads = threads;
            in.RunStepLimit = threads > 1 ? 500 : 0;
            f.search->PlateNestingPlacementSearch(in, c.quick);
            EXPECT_EQ(f.search->PhaseCount(), c.phases) << c.intensity << (c.quick ? " quick, " : ", ") << threads;
            EXPECT_EQ(f.search->RunCount(), c.runs) << c.intensity << (c.quick ? " quick, " : ", ") << threads;
            EXPECT_FALSE(f.search->Aborted()) << c.intensity << (c.quick ? " quick, " : ", ") << threads;
            ExpectSound(*f.search, f.items, false);
        }
}

// A run stopped by the clock's ceiling before its counted steps tells the engine; a run
// that ends on its steps tells nothing.
TEST(PlatePlacementSearch, ARunStoppedByTheClocksCeilingTellsTheEngine) {
    for (const int64_t step : {int64_t{0}, int64_t{1000} * 1000 * 1000}) {
        Fixture f;
        f.link.step = step;
        f.items = {{10 * Inch, 20 * Inch, 20}, {7 * Inch, 9 * Inch, 10}, {5 * Inch, 5 * Inch, 12}};
        EXPECT_GE(f.search->PlateNestingPlacementSearch(f.Input(48 * Inch, 96 * Inch, 3), false), 1);
        EXPECT_EQ(f.link.TimeCeilingReached.load(), step > 0) << step;
        EXPECT_FALSE(f.search->Aborted());
        ExpectSound(*f.search, f.items, false);
    }
}

TEST(PlatePlacementSearch, EightHalfSheetPiecesFillTheSheetFromTheCorner) {
    // 24" x 48" plates on a 48" x 96" sheet, kerf 0, no flips: four tile the sheet.
    Fixture f;
    f.items = {{384, 768, 8}};
    const int found = f.search->PlateNestingPlacementSearch(f.Input(768, 1536), false);
    ASSERT_GE(found, 1);
    const PlateLayoutRecord &best = f.search->Result(1);
    EXPECT_EQ(best.PieceCount, 4);
    EXPECT_EQ(best.UnusedArea, 0);
    auto at = Positions(best);
    EXPECT_EQ(at[0], std::make_pair(1, 1));
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 769}, {385, 1}, {385, 769}}));
    ExpectSound(*f.search, f.items, false);
    EXPECT_GT(f.link.PassesOfGroup, 0u);
}

TEST(PlatePlacementSearch, PiecesThatTileTheSheetFillItFreeAndSheared) {
    // A 48" x 96" sheet, kerf 0, no flips: two 24" x 96" strips as long as the sheet lie side
    // by side; four 24" x 48" quarters tile it under shearing too (cut in two, each half in
    // two); so do 32" x 64" and 16" x 64" below a 48" x 32" (cut at 64", the lower part at
    // 32"), which the search reaches only by going back on its first choices.
    struct Case {
        std::vector<TPlatePlacementItem> items;
        bool shearing;
        int32_t pieces;
    };
    const Case cases[] = {{{{384, 1536, 2}}, false, 2},
                          {{{384, 1536, 2}}, true, 2},
                          {{{384, 768, 4}}, true, 4},
                          {{{512, 1024, 1}, {256, 1024, 1}, {768, 512, 1}}, true, 3}};
    for (const Case &c : cases) {
        Fixture f;
        f.items = c.items;
        TPlatePlacementInput in = f.Input(768, 1536, 3);
        in.Shearing = c.shearing;
        ASSERT_GE(f.search->PlateNestingPlacementSearch(in, false), 1) << c.pieces << " " << c.shearing;
        EXPECT_EQ(f.search->Result(1).PieceCount, c.pieces) << c.pieces << " " << c.shearing;
        EXPECT_EQ(f.search->Result(1).UnusedArea, 0) << c.pieces << " " << c.shearing;
        ExpectSound(*f.search, f.items, c.shearing);
    }
}

TEST(PlatePlacementSearch, FirstPieceTakesTheWholeSheetCandidateAtTheCorner) {
    Fixture f;
    f.items = {{30 * Inch, 40 * Inch, 1}, {10 * Inch, 10 * Inch, 3}};
    f.search->BeginSearch(f.Input(60 * Inch, 120 * Inch), false);
    f.search->GenerateCandidateRectangles();
    ASSERT_EQ(f.search->CandidateCount(), 1);
    const TPlacementCandidate &c = f.search->Candidate(0);
    EXPECT_EQ(std::make_tuple(c.XStart, c.YStart, c.Width, c.Length, c.Score),
              std::make_tuple(1, 1, 60 * Inch, 120 * Inch, 1));
    f.PlaceNext(1);
    EXPECT_EQ(f.search->Layout().Pieces[0].XStart, 1);
    EXPECT_EQ(f.search->Layout().Pieces[0].YStart, 1);
}

TEST(PlatePlacementSearch, PieceFillingItsCandidateScoresNinetyPlusTheCandidate) {
    Fixture f;
    f.items = {{100, 100, 2}};
    f.search->BeginSearch(f.Input(100, 200), false);
    f.search->GenerateCandidateRectangles(); // the whole sheet, score 1
    f.search->RankPlacementOptions(1);
    ASSERT_EQ(f.search->OptionCount(1), 1);
    EXPECT_EQ(f.search->Option(1, 1).Score, 61); // (1 + 0.5 + 0.5) x 30 + 1: it fills half

    f.search->SetCurrentOption(1, 1);
    f.search->PlacePieceOption(1);
    f.search->SetSecondPhase(true);
    f.search->GenerateCandidateRectangles();
    // The free half above: 100/100 + 100/200 + 2 x 0.5, touched below (1), border on the
    // three other sides (3 x 1.2): 7.1 -> round(71) div 3 = 23.
    ASSERT_EQ(f.search->CandidateCount(), 1);
    EXPECT_EQ(f.search->Candidate(0).Score, 23);
    f.search->RankPlacementOptions(2);
    ASSERT_EQ(f.search->OptionCount(2), 1);
    EXPECT_EQ(f.search->Option(2, 1).Score, 90 + 23);

    // A 50 x 100 (of two) on the whole 100 x 200 sheet: turned, (50/200 + 100/100 + 0.25) x 30 + 1
    // = 46; upright, (100/200 + 50/100 + 0.25) x 30 = 37.5, to even 38, + 1 = 39.
    Fixture g;
    g.items = {{50, 100, 2}};
    TPlatePlacementInput in = g.Input(100, 200);
    in.FlipsAllowed = true;
    g.search->BeginSearch(in, false);
    g.search->GenerateCandidateRectangles();
    g.search->RankPlacementOptions(1);
    ASSERT_EQ(g.search->OptionCount(1), 2);
    EXPECT_EQ(std::make_pair(g.search->Option(1, 1).Turned, g.search->Option(1, 1).Score), std::make_pair(true, 46));
    EXPECT_EQ(std::make_pair(g.search->Option(1, 2).Turned, g.search->Option(1, 2).Score), std::make_pair(false, 39));
}

// A side's contact is the share of it that pieces touch, to the last row or column. A
// 100 x 100 sheet with a band over rows 1-40; a candidate two rows high on it, against the
// border on the left: w/100 + 2/100 + 2 x area/10,000 + 1 below + 1.2 left, plus the share
// the piece beside it touches; x 10, rounded, div 3.
TEST(PlatePlacementSearch, ContactCountsTheRowsAndColumnsTouchedToTheLast) {
    struct Case {
        const char *name;
        PlateLayoutPiece beside;
        int32_t x, width;
        int score;
    } cases[] = {
        // Right: only row 42 of 41-42 touched, 1/2: 3.24 -> 32 div 3.
        {"one row on the right", {1, 51, 42, 20, 20}, 1, 50, 10},
        // The same on the left, the sheet's border on the right.
        {"one row on the left", {1, 31, 42, 20, 20}, 51, 50, 10},
        // A column apart on the left touches nothing: 2.74 -> 27 div 3.
        {"a column apart on the left", {1, 30, 42, 20, 20}, 51, 50, 9},
        // Above: only column 40 of 1-40 touched, 1/40: 2.661 -> 27 div 3.
        {"one column above", {1, 40, 43, 10, 10}, 1, 40, 9},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.items = {{10, 2, 5}};
        f.search->BeginSearch(f.Input(100, 100), false);
        PlateLayoutRecord &layout = f.search->Layout();
        layout.Pieces[layout.PieceCount++] = {1, 1, 1, 100, 40};
        layout.Pieces[layout.PieceCount++] = c.beside;
        EXPECT_EQ(f.search->ContactScore(c.x, 41, c.width, 2), c.score) << c.name;
    }
}

TEST(PlatePlacementSearch, SquarePiecesAndSheetsWithoutFlipsAreNeverTurned) {
    struct Case {
        int32_t width, length;
        bool flips;
        int options;
    } cases[] = {{100, 100, true, 1}, {100, 150, false, 1}, {100, 150, true, 2}};
    for (const Case &c : cases) {
        Fixture f;
        f.items = {{c.width, c.length, 3}};
        TPlatePlacementInput in = f.Input(400, 400);
        in.FlipsAllowed = c.flips;
        f.search->BeginSearch(in, false);
        f.search->GenerateCandidateRectangles();
        f.search->RankPlacementOptions(1);
        ASSERT_EQ(f.search->OptionCount(1), c.options) << c.width << "x" << c.length;
        for (int o = 1; o <= c.options; ++o)
            EXPECT_EQ(f.search->Option(1, o).Turned, o == 2);
    }
}

TEST(PlatePlacementSearch, KerfKeepsCandidatesAwayFromPiecesButNotFromTheBorder) {
    // One 100 x 100 piece in the corner of a 400 x 400 sheet: the candidates above it and
    // right of it along its edge; the one right of it across the whole column has the size
    // of the one above, turned, and the same score, so it is dropped.
    struct Case {
        int32_t kerf;
        std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> candidates;
    } cases[] = {
        {0, {{1, 101, 400, 300}, {101, 1, 300, 100}}},
        {8, {{1, 109, 400, 292}, {109, 1, 292, 100}}},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.items = {{100, 100, 3}};
        TPlatePlacementInput in = f.Input(400, 400);
        in.Kerf = c.kerf;
        f.search->BeginSearch(in, false);
        f.PlaceNext(1);
        f.search->GenerateCandidateRectangles();
        std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> got;
        for (int i = 0; i < f.search->CandidateCount(); ++i) {
            const TPlacementCandidate &cand = f.search->Candidate(i);
            got.insert({cand.XStart, cand.YStart, cand.Width, cand.Length});
        }
        EXPECT_EQ(got, c.candidates) << "kerf " << c.kerf;
    }
}

// Walking away from an edge, a piece that starts on the last row or column of the span
// bounds the candidate: on a 100 x 100 sheet, the edge of piece A and the span it reaches,
// with piece B starting where the span ends (C only ends the span above A at x 69).
TEST(PlatePlacementSearch, APieceStartingWhereTheSpanEndsBoundsTheCandidate) {
    struct Case {
        const char *name;
        std::vector<PlateLayoutPiece> pieces;
        std::tuple<int32_t, int32_t, int32_t, int32_t> bounded;
    } cases[] = {
        {"left", {{1, 51, 1, 50, 50}, {1, 1, 50, 20, 30}}, {21, 1, 30, 50}},
        {"right", {{1, 1, 1, 50, 50}, {1, 81, 50, 20, 30}}, {51, 1, 30, 50}},
        {"below", {{1, 1, 51, 50, 50}, {1, 50, 1, 30, 20}}, {1, 21, 50, 30}},
        {"above", {{1, 1, 1, 50, 50}, {1, 70, 40, 31, 20}, {1, 69, 81, 20, 20}}, {1, 51, 69, 30}},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.items = {{10, 10, 5}};
        f.search->BeginSearch(f.Input(100, 100), false);
        PlateLayoutRecord &layout = f.search->Layout();
        for (const PlateLayoutPiece &p : c.pieces)
            layout.Pieces[layout.PieceCount++] = p;
        f.search->GenerateCandidateRectangles();
        bool listed = false;
        for (int i = 0; i < f.search->CandidateCount(); ++i) {
            const TPlacementCandidate &cand = f.search->Candidate(i);
            listed = listed || std::make_tuple(cand.XStart, cand.YStart, cand.Width, cand.Length) == c.bounded;
            for (const PlateLayoutPiece &p : c.pieces)
                EXPECT_FALSE(cand.XStart < p.XStart + p.XSize && p.XStart < cand.XStart + cand.Width &&
                             cand.YStart < p.YStart + p.YSize && p.YStart < cand.YStart + cand.Length)
                    << c.name << ": candidate at " << cand.XStart << "," << cand.YStart << " overlaps a piece";
        }
        EXPECT_TRUE(listed) << c.name;
    }
}

TEST(PlatePlacementSearch, KerfSidesAreTakenInOrderBelowLeftAboveRight) {
    // A 100 x 100 hole between four pieces; kerf 4 takes 4 from each side, in turn.
    Fixture f;
    f.items = {{100, 100, 5}};
    TPlatePlacementInput in = f.Input(300, 300);
    in.Kerf = 4;
    f.search->BeginSearch(in, false);
    PlateLayoutRecord &layout = f.search->Layout();
    const PlateLayoutPiece around[] = {{1, 101, 1, 100, 100}, {1, 1, 101, 100, 100},
                                       {1, 201, 101, 100, 100}, {1, 101, 201, 100, 100}};
    for (const PlateLayoutPiece &p : around)
        layout.Pieces[layout.PieceCount++] = p;
    int32_t x = 101, y = 101, w = 100, h = 100;
    f.search->ApplyKerfToCandidate(x, y, w, h);
    EXPECT_EQ(std::make_tuple(x, y, w, h), std::make_tuple(105, 105, 92, 92));
    // Next to the border nothing is taken on that side.
    x = 1, y = 201, w = 100, h = 100;
    f.search->ApplyKerfToCandidate(x, y, w, h);
    EXPECT_EQ(std::make_tuple(x, y, w, h), std::make_tuple(1, 205, 96, 96));
}

TEST(PlatePlacementSearch, KerfKeepsCandidatesAwayFromPiecesOffTheirCorners) {
    // Above a piece, beside a taller one that ends 3 rows above the kerf line: the sides
    // take 8 rows off below, the corner 5 more, so the taller piece is 8 rows away too.
    Fixture f;
    f.items = {{100, 100, 5}};
    TPlatePlacementInput in = f.Input(400, 400);
    in.Kerf = 8;
    f.search->BeginSearch(in, false);
    PlateLayoutRecord &layout = f.search->Layout();
    layout.Pieces[0] = {1, 1, 1, 100, 105};
    layout.Pieces[1] = {1, 101, 1, 100, 100};
    layout.PieceCount = 2;
    int32_t x = 101, y = 101, w = 300, h = 300;
    f.search->ApplyKerfToCandidate(x, y, w, h);
    EXPECT_EQ(std::make_tuple(x, y, w, h), std::make_tuple(101, 114, 300, 287));
}

TEST(PlatePlacementSearch, APieceOffACornerByTheKerfOrMoreTakesNothing) {
    // A 200 x 200 candidate at (101, 101), kerf 8, and one piece off one of its corners.
    // Only a piece closer than 8 free cells both across and along takes rows.
    struct Case {
        PlateLayoutPiece piece;
        std::tuple<int32_t, int32_t, int32_t, int32_t> candidate;
    } cases[] = {
        {{1, 1, 1, 92, 96}, {101, 101, 200, 200}},     // 8 columns left, 4 rows below
        {{1, 1, 1, 93, 96}, {101, 105, 200, 196}},     // 7 columns, 4 rows: 4 rows go
        {{1, 1, 1, 96, 92}, {101, 101, 200, 200}},     // 4 columns, 8 rows
        {{1, 308, 305, 50, 50}, {101, 101, 200, 196}}, // right 7 columns, above 4 rows
        {{1, 309, 305, 50, 50}, {101, 101, 200, 200}}, // right 8 columns
        {{1, 300, 1, 50, 96}, {101, 105, 200, 196}},   // below the last column alone: a side, 4 rows go
        {{1, 150, 1, 50, 93}, {101, 102, 200, 199}},   // below, 7 rows: a side, 1 row goes
    };
    for (const Case &c : cases) {
        Fixture f;
        f.items = {{100, 100, 5}};
        TPlatePlacementInput in = f.Input(400, 400);
        in.Kerf = 8;
        f.search->BeginSearch(in, false);
        f.search->Layout().Pieces[0] = c.piece;
        f.search->Layout().PieceCount = 1;
        int32_t x = 101, y = 101, w = 200, h = 200;
        f.search->ApplyKerfToCandidate(x, y, w, h);
        EXPECT_EQ(std::make_tuple(x, y, w, h), c.candidate) << c.piece.XStart << "," << c.piece.XSize;
    }
    // A piece taken off again stays in the layout's array past its count: it takes nothing.
    Fixture f;
    f.items = {{100, 100, 5}};
    TPlatePlacementInput in = f.Input(400, 400);
    in.Kerf = 8;
    f.search->BeginSearch(in, false);
    f.search->Layout().Pieces[0] = {1, 309, 305, 50, 50};
    f.search->Layout().Pieces[1] = {1, 1, 1, 93, 96};
    f.search->Layout().PieceCount = 1;
    int32_t x = 101, y = 101, w = 200, h = 200;
    f.search->ApplyKerfToCandidate(x, y, w, h);
    EXPECT_EQ(std::make_tuple(x, y, w, h), std::make_tuple(101, 101, 200, 200));
}

TEST(PlatePlacementSearch, CandidatesBelowTheMinimumsAreDropped) {
    Fixture f;
    f.items = {{20, 50, 1}, {30, 40, 1}}; // d1 20, d2 30, smallest area 1000
    TPlatePlacementInput in = f.Input(400, 400);
    f.search->BeginSearch(in, false);
    EXPECT_EQ(f.search->SmallestDimension(), 20);
    EXPECT_EQ(f.search->SecondSmallestDimension(), 30);
    struct Case {
        int32_t w, h;
        bool flips, meets;
    } cases[] = {{19, 100, true, false}, {25, 25, true, false}, {25, 40, true, true}, {25, 40, false, true},
                 {45, 30, true, true},   {45, 30, false, false}, {30, 34, true, true}, {20, 49, true, false}};
    for (const Case &c : cases) {
        in.FlipsAllowed = c.flips;
        f.search->BeginSearch(in, false);
        EXPECT_EQ(f.search->CandidateMeetsMinimums(c.w, c.h), c.meets) << c.w << "x" << c.h;
    }
    // Only a candidate below d2 both ways is too small: one d2 wide or long and at least d1
    // the other way holds the 30 x 20 piece, as it is or turned.
    f.items = {{30, 20, 1}, {100, 100, 1}}; // d1 20, d2 30, smallest area 600
    in = f.Input(400, 400);
    const Case d2Cases[] = {{30, 25, false, true}, {30, 20, false, true}, {25, 30, true, true},
                            {20, 30, true, true},  {29, 29, true, false}, {30, 19, true, false}};
    for (const Case &c : d2Cases) {
        in.FlipsAllowed = c.flips;
        f.search->BeginSearch(in, false);
        EXPECT_EQ(f.search->CandidateMeetsMinimums(c.w, c.h), c.meets) << c.w << "x" << c.h;
    }
}

TEST(PlatePlacementSearch, PieceTypesMergeEqualSizesAndAreCappedBySheet) {
    Fixture f;
    f.items = {{300, 500, 0}, {200, 300, 3}, {200, 300, 9}, {600, 100, 1}, {100, 200, 2}};
    TPlatePlacementInput in = f.Input(400, 600);
    f.search->BeginSearch(in, false);
    // The 300 x 500 item has none to nest, so it is no type though it fits. The 600-wide
    // item fits only turned, which this sheet does not allow.
    ASSERT_EQ(f.search->PieceTypeCount(), 2);
    EXPECT_EQ(f.search->PieceTypeCountLeft(1), 4); // 12, capped at 240,000 div 60,000
    EXPECT_EQ(f.search->PieceTypeCountLeft(2), 2);
    EXPECT_EQ(f.search->TotalPieces(), 6);
    EXPECT_EQ(f.search->LargestPieceArea(), 60000);
    in.FlipsAllowed = true;
    in.FirstCycle = false;
    f.search->BeginSearch(in, false);
    EXPECT_EQ(f.search->PieceTypeCount(), 3);
    EXPECT_EQ(f.search->LargestPieceArea(), 0);
    EXPECT_EQ(f.search->BaseBreadth(1), 7); // intensity 5, 7 pieces
    // One size alone is the largest, so every layout of it holds a largest piece.
    f.items = {{200, 300, 3}};
    f.search->BeginSearch(f.Input(400, 600), false);
    EXPECT_EQ(f.search->LargestPieceArea(), 60000);
}

TEST(PlatePlacementSearch, OptionsKeepTheBestWithinTheBreadthInScoreOrder) {
    Fixture f;
    f.items = {{100, 100, 1}};
    f.search->BeginSearch(f.Input(400, 400), false);
    f.search->SetWorkingBreadth(3, 3);
    const int scores[] = {50, 70, 50, 90, 60, 40};
    for (int s : scores)
        f.search->InsertPlacementOption(3, {0, 1, false, s});
    ASSERT_EQ(f.search->OptionCount(3), 3);
    EXPECT_EQ(f.search->Option(3, 1).Score, 90);
    EXPECT_EQ(f.search->Option(3, 2).Score, 70);
    EXPECT_EQ(f.search->Option(3, 3).Score, 60);
}

// Lays the pieces out as the search's layout, in order: the last is the piece just placed.
void Lay(Fixture &f, std::initializer_list<PlateLayoutPiece> pieces) {
    PlateLayoutRecord &layout = f.search->Layout();
    layout.PieceCount = 0;
    for (const PlateLayoutPiece &p : pieces)
        layout.Pieces[layout.PieceCount++] = p;
}

TEST(PlatePlacementSearch, ShearTestPassesSmallLayoutsAndRefusesAnEdgeLineThroughAPiece) {
    Fixture f;
    f.items = {{100, 100, 9}};
    TPlatePlacementInput in = f.Input(300, 300);
    in.Shearing = true;
    f.search->BeginSearch(in, false);
    // One or two pieces always pass.
    Lay(f, {{1, 101, 101, 100, 100}});
    EXPECT_TRUE(f.search->ShearCutTest());
    Lay(f, {{1, 1, 1, 200, 100}, {1, 150, 101, 100, 100}});
    EXPECT_TRUE(f.search->ShearCutTest());
    // A third piece whose edges line up with cuts that run through: passes.
    Lay(f, {{1, 1, 1, 200, 100}, {1, 201, 1, 100, 200}, {1, 1, 101, 100, 200}});
    EXPECT_TRUE(f.search->ShearCutTest());
    // Its left edge line at x 101 would stop inside the piece along the bottom.
    Lay(f, {{1, 1, 1, 200, 100}, {1, 201, 1, 100, 200}, {1, 101, 201, 200, 100}});
    EXPECT_FALSE(f.search->ShearCutTest());
}

// A sheet of as many pieces as one can hold, 25 x 20 squares of 10 in a grid: every line
// runs right across, so it passes.
TEST(PlatePlacementSearch, ShearTestPassesAFullSheetOfSquares) {
    Fixture f;
    f.items = {{10, 10, MaxPiecesPerSheet}};
    TPlatePlacementInput in = f.Input(250, 200);
    in.Shearing = true;
    f.search->BeginSearch(in, false);
    PlateLayoutRecord &layout = f.search->Layout();
    layout.PieceCount = 0;
    for (int32_t x = 1; x < 250; x += 10)
        for (int32_t y = 1; y < 200; y += 10)
            layout.Pieces[layout.PieceCount++] = {1, x, y, 10, 10};
    ASSERT_EQ(layout.PieceCount, MaxPiecesPerSheet);
    EXPECT_TRUE(f.search->ShearCutTest());
}

TEST(PlatePlacementSearch, ShearTestRefusesAPinwheelWhoseLinesChaseEachOtherForEver) {
    // Four pieces turning round a centre square on a 300 x 300 sheet. The down line from
    // the centre's corner (101, 101) stops on the first piece, whose line runs on to the
    // second, then the third, the fourth and the first again: it never reaches the centre
    // and never reaches an edge. The bound on the steps ends the chase, and the layout, which
    // no cut right across splits, is refused.
    Fixture f;
    f.items = {{100, 100, 5}};
    TPlatePlacementInput in = f.Input(300, 300);
    in.Shearing = true;
    f.search->BeginSearch(in, false);
    const auto pinwheel = {PlateLayoutPiece{1, 1, 1, 200, 100}, PlateLayoutPiece{1, 201, 1, 100, 200},
                           PlateLayoutPiece{1, 101, 201, 200, 100}, PlateLayoutPiece{1, 1, 101, 100, 200},
                           PlateLayoutPiece{1, 101, 101, 100, 100}};
    Lay(f, pinwheel);
    EXPECT_FALSE(f.search->ShearCutTest());

    // Cut by a torch, not sheared, it is a sound layout.
    in.Shearing = false;
    f.search->BeginSearch(in, false);
    Lay(f, pinwheel);
    EXPECT_TRUE(f.search->ShearCutTest());
}

TEST(PlatePlacementSearch, ShearTestPassesLinesThatMeetAtAPointAlreadyFollowed) {
    // On a 300 x 300 sheet: a column x 1-100 y 1-200, a band along the top y 201-300, and
    // last a square x 101-200 y 51-150. The left lines from the square's two left corners
    // both stop on the column and run up x 100 to the band, so both reach (100, 201): met a
    // second time, that point is clear as it was the first. Cuts at y 200/201 and then at x
    // 100/101 split the layout.
    Fixture f;
    f.items = {{100, 100, 1}};
    TPlatePlacementInput in = f.Input(300, 300);
    in.Shearing = true;
    f.search->BeginSearch(in, false);
    Lay(f, {{1, 1, 1, 100, 200}, {1, 1, 201, 300, 100}, {1, 101, 51, 100, 100}});
    EXPECT_TRUE(f.search->ShearCutTest());
}

TEST(PlatePlacementSearch, ShearTestPassesLinesThatMeetOneEdgeFarApart) {
    // On a 2000 x 10000 sheet, the last piece x 1001-2000 y 8001-9000. Its left line from
    // (1001, 8001) stops on a piece at x 500, runs down x 500 to a piece ending at y 3000,
    // right along y 3000 to a piece starting at x 1001, up x 1001 to a piece starting at
    // y 3905, and from (1001, 3905) left to the edge: 4096 below where it set out on the
    // same edge line, yet another point, and clear. Cuts at y 3904/3905 and 4500/4501, then
    // at x 800/801 and 500/501, split the layout.
    Fixture f;
    f.items = {{100, 100, 1}};
    TPlatePlacementInput in = f.Input(2000, 10000);
    in.Shearing = true;
    f.search->BeginSearch(in, false);
    Lay(f, {{1, 1, 7001, 500, 2000},
            {1, 301, 2001, 500, 1000},
            {1, 1001, 1, 1000, 3904},
            {1, 801, 3905, 700, 596},
            {1, 1001, 8001, 1000, 1000}});
    EXPECT_TRUE(f.search->ShearCutTest());
}

TEST(PlatePlacementSearch, ShearTestPassesALineAlongAnEdgeOfAPieceItPasses) {
    // On a 300 x 300 sheet a square, a bar beside it and last a column; the column's line
    // runs along the square's edge to the sheet's edge. Were the square taken as met, the
    // line would turn at the square, meet the bar and run along it into the column.
    const PlateLayoutPiece cases[][3] = {
        // Square x 1-100 y 1-100, bar x 51-200 y 101-150, column x 201-300 y 1-200: the left
        // line from (201, 1) runs along the square's bottom. Cuts at x 200/201, then at y
        // 100/101.
        {{1, 1, 1, 100, 100}, {1, 51, 101, 150, 50}, {1, 201, 1, 100, 200}},
        // The same turned half round: square x 201-300 y 201-300, bar x 101-250 y 151-200,
        // column x 1-100 y 101-300; the right line from (100, 300) runs along the square's
        // top. Cuts at x 100/101, then at y 200/201.
        {{1, 201, 201, 100, 100}, {1, 101, 151, 150, 50}, {1, 1, 101, 100, 200}},
    };
    for (const auto &pieces : cases) {
        Fixture f;
        f.items = {{100, 100, 1}};
        TPlatePlacementInput in = f.Input(300, 300);
        in.Shearing = true;
        f.search->BeginSearch(in, false);
        Lay(f, {pieces[0], pieces[1], pieces[2]});
        EXPECT_TRUE(f.search->ShearCutTest()) << "square at " << pieces[0].XStart;
    }
}

TEST(PlatePlacementSearch, CandidateListAtItsLimit) {
    // Rectangles 1 .. 1000 along the bottom edge of an empty 1000 x 1000 sheet, each
    // 1000 long and as wide as given, the smallest piece 10 x 10.
    Fixture f;
    f.items = {{10, 10, 1}};
    f.search->BeginSearch(f.Input(1000, 1000), false);
    auto along = [&](int32_t width, int32_t line) {
        f.search->EvaluateCandidateRectangle(1, width, line, 1, width, TPlacementDirection::Above);
    };
    auto widths = [&] {
        std::vector<int32_t> w;
        for (int i = 0; i < f.search->CandidateCount(); ++i)
            w.push_back(f.search->Candidate(i).Width);
        return w;
    };
    std::vector<int32_t> first100;
    for (int32_t w = 10; w < 110; ++w)
        first100.push_back(w);

    // First phase, every score 0: the first 100 sizes stay, the 101st is dropped.
    f.search->ClearCandidates();
    for (int32_t w = 10; w <= 110; ++w)
        along(w, 1);
    EXPECT_EQ(widths(), first100);

    // Second phase, scores (w/1000 + 1 + 2w/1000 + three borders of 1.2) x 10, rounded, / 3:
    // 15 for widths 10 .. 49, 16 above. The full width (8.8: 29) takes the place of the first
    // lowest (width 10); 10 x 999 one row up (no border below: 3.43, 11) is dropped; the
    // full width one row up (7.60: 25) takes the next lowest, width 11.
    f.search->SetSecondPhase(true);
    f.search->ClearCandidates();
    for (int32_t w = 10; w < 110; ++w)
        along(w, 1);
    EXPECT_EQ(f.search->Candidate(0).Score, 15);
    EXPECT_EQ(f.search->Candidate(99).Score, 16);
    along(1000, 1);
    along(10, 2);
    along(1000, 2);
    std::vector<int32_t> expected = first100;
    expected[0] = 1000;
    expected[1] = 1000;
    EXPECT_EQ(widths(), expected);
    EXPECT_EQ(f.search->Candidate(0).Length, 1000);
    EXPECT_EQ(f.search->Candidate(0).Score, 29);
    EXPECT_EQ(f.search->Candidate(1).Length, 999);
    EXPECT_EQ(f.search->Candidate(1).Score, 25);
}

TEST(PlatePlacementSearch, ShearTestRefusesLinesThatOnlyMeetWithinTheKerf) {
    // A layout the edge lines pass: left of x 803 the pieces end at 800 or (at the top) at
    // 802, right of it they start at 803 or 805, so no cut 2 wide runs right across.
    Fixture f;
    f.items = {{100, 100, 1}};
    TPlatePlacementInput in = f.Input(1536, 3840);
    in.Shearing = true;
    in.Kerf = 2;
    f.search->BeginSearch(in, false);
    Lay(f, {{1, 1, 1, 1360, 128},
            {1, 1363, 1, 144, 608},
            {1, 1, 131, 1152, 288},
            {1, 1, 611, 800, 752},
            {1, 1, 421, 752, 176},
            {1, 803, 611, 560, 672},
            {1, 803, 1285, 560, 784},
            {1, 1, 1365, 640, 528},
            {1, 1, 1895, 800, 272},
            {1, 803, 2071, 560, 736},
            {1, 1, 2809, 240, 928},
            {1, 1, 2169, 736, 336},
            {1, 243, 2507, 352, 704},
            {1, 243, 3213, 560, 624},
            {1, 805, 3213, 544, 624},
            {1, 805, 2809, 496, 384},
            {1, 597, 2507, 176, 688}});
    EXPECT_FALSE(f.search->ShearCutTest());
    // Without the kerf the cut at x 802/803 runs clear and the layout shears.
    f.search->Layout().Kerf = 0;
    EXPECT_TRUE(f.search->ShearCutTest());
}

TEST(PlatePlacementSearch, SameLayoutInOtherPositionsIsRecordedOnce) {
    Fixture f;
    f.items = {{100, 100, 2}, {50, 100, 2}};
    TPlatePlacementInput in = f.Input(300, 300);
    in.PatternsToKeep = 3;
    f.search->BeginSearch(in, false);
    PlateLayoutRecord &layout = f.search->Layout();
    auto record = [&](std::initializer_list<PlateLayoutPiece> pieces) {
        layout.PieceCount = 0;
        layout.UnusedArea = layout.SheetArea;
        for (const PlateLayoutPiece &p : pieces) {
            layout.Pieces[layout.PieceCount++] = p;
            layout.UnusedArea -= int64_t{p.XSize} * p.YSize;
        }
        f.search->RecordPlatePattern();
    };
    record({{1, 1, 1, 100, 100}, {2, 101, 1, 50, 100}});
    record({{2, 1, 1, 50, 100}, {1, 51, 1, 100, 100}});
    record({{1, 201, 201, 100, 100}, {2, 1, 201, 50, 100}});
    EXPECT_EQ(f.search->ResultCount(), 1);
    record({{1, 1, 1, 100, 100}, {1, 101, 1, 100, 100}}); // other pieces: a second layout
    EXPECT_EQ(f.search->ResultCount(), 2);
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(test::PlateLayoutFault(f.search->Result(r), f.items, false), "");
}

TEST(PlatePlacementSearch, FirstCycleRanksLayoutsHoldingTheLargestPieceFirst) {
    // A 20,000 x 20,000 sheet; the largest piece 1,000 x 1,000, the other 999 x 1,000.
    struct Case {
        bool firstCycle;
        int otherPieces;          // laid alone in the second layout
        bool largestFirst;        // the layout with one largest piece ranks first
    } cases[] = {
        {true, 2, true},    // the other wastes 998,000 less: not enough
        {true, 88, true},   // 86,912,000 less: still under 88,473,600
        {true, 90, false},  // 88,910,000 less
        {false, 2, false},  // later cycles: only the unused area
    };
    for (const Case &c : cases) {
        Fixture f;
        f.items = {{1000, 1000, 1}, {999, 1000, 100}};
        TPlatePlacementInput in = f.Input(20000, 20000);
        in.PatternsToKeep = 2;
        in.FirstCycle = c.firstCycle;
        f.search->BeginSearch(in, false);
        PlateLayoutRecord &layout = f.search->Layout();
        layout.PieceCount = 1;
        layout.Pieces[0] = {1, 1, 1, 1000, 1000};
        layout.UnusedArea = layout.SheetArea - 1000000;
        f.search->RecordPlatePattern();
        layout.PieceCount = 0;
        layout.UnusedArea = layout.SheetArea;
        for (int i = 0; i < c.otherPieces; ++i) {
            layout.Pieces[layout.PieceCount++] = {2, 1 + (i % 20) * 999, 1 + (i / 20) * 1000, 999, 1000};
            layout.UnusedArea -= 999000;
        }
        f.search->RecordPlatePattern();
        ASSERT_EQ(f.search->ResultCount(), 2);
        EXPECT_EQ(f.search->Result(1).PieceCount == 1, c.largestFirst) << c.otherPieces;
        EXPECT_EQ(f.search->Result(1).HoldsLargestPiece, c.firstCycle && c.largestFirst);
        for (int r = 1; r <= 2; ++r)
            EXPECT_EQ(test::PlateLayoutFault(f.search->Result(r), f.items, false), "");
    }
}

TEST(PlatePlacementSearch, NothingFitsGivesNoLayout) {
    Fixture f;
    f.items = {{900, 900, 2}};
    EXPECT_EQ(f.search->PlateNestingPlacementSearch(f.Input(800, 800), false), 0);
    EXPECT_EQ(f.search->RunCount(), 2); // each phase's first run stops at level 1
    EXPECT_EQ(f.link.PassesOfGroup, 2u);
}

TEST(PlatePlacementSearch, AbortEndsTheSearchAtTheNextLeafKeepingWhatWasRecorded) {
    Fixture f;
    f.link.PassesBeforeAbort = 3;
    f.items = {{10 * Inch, 20 * Inch, 6}, {7 * Inch, 9 * Inch, 10}};
    TPlatePlacementInput in = f.Input(48 * Inch, 96 * Inch, 10);
    in.PatternsToKeep = 3;
    const int found = f.search->PlateNestingPlacementSearch(in, false);
    EXPECT_TRUE(f.search->Aborted());
    EXPECT_EQ(found, 1);
    EXPECT_EQ(f.search->RunCount(), 1);
    // The first leaf is the deepest: every piece that fitted on the greedy way down.
    EXPECT_GT(f.link.PassesOfGroup, 3u);
    ExpectSound(*f.search, f.items, false);
}

// Every layout of full searches on mixed pieces passes the validator: free-form and
// sheared, with and without kerf and flips.
TEST(PlatePlacementSearch, EveryLayoutOfRandomSearchesIsSound) {
    uint32_t state = 12345;
    auto below = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    for (int round = 0; round < 80; ++round) {
        Fixture f;
        f.link.step = 400;
        const int sizes = 3 + below(6);
        for (int i = 0; i < sizes; ++i)
            f.items.push_back({(4 + below(30)) * Inch / 2, (4 + below(60)) * Inch / 2, 1 + below(6)});
        std::sort(f.items.begin(), f.items.end(), [](const auto &a, const auto &b) {
            return int64_t{a.Width} * a.Length > int64_t{b.Width} * b.Length;
        });
        TPlatePlacementInput in = f.Input(48 * Inch, 96 * Inch, 1 + round % 10);
        in.FlipsAllowed = round % 2 == 0;
        in.Shearing = round % 3 != 0;
        in.Kerf = round % 4 < 2 ? 0 : 1 + below(8);
        in.PatternsToKeep = 1 + round % MaxPatternsKept;
        in.FirstCycle = round % 5 != 0;
        const int found = f.search->PlateNestingPlacementSearch(in, round % 7 == 0);
        ASSERT_GE(found, 1) << "round " << round;
        for (int r = 1; r <= found; ++r)
            EXPECT_EQ(test::PlateLayoutFault(f.search->Result(r), f.items, in.Shearing), "")
                << "round " << round << " layout " << r;
        auto key = [&](int r) {
            const PlateLayoutRecord &layout = f.search->Result(r);
            const bool penalised = in.FirstCycle && !layout.HoldsLargestPiece;
            return layout.UnusedArea + (penalised ? MissingLargestPiecePenalty : 0);
        };
        for (int r = 2; r <= found; ++r)
            EXPECT_LE(key(r - 1), key(r)) << "round " << round;
    }
}

// Small pieces, over a hundred to a sheet: the search goes deeper than the levels whose
// candidates are kept, and where it turns back to the deepest of those, the next option
// goes where that level's list has it.
TEST(PlatePlacementSearch, LayoutsOfMorePiecesThanTheKeptLevelsAreSound) {
    Fixture f;
    f.link.step = 0;
    f.items = {{48, 56, 25}, {32, 56, 53}, {16, 48, 28}, {16, 24, 22}};
    TPlatePlacementInput in = f.Input(384, 384, 3);
    in.RunStepLimit = 3000;
    const int found = f.search->PlateNestingPlacementSearch(in, false);
    ASSERT_GE(found, 1);
    ExpectSound(*f.search, f.items, false);
}

// What a search found and how it went, to compare searches on one and on several threads.
struct SearchOutcome {
    std::vector<std::vector<std::tuple<int, int32_t, int32_t, int32_t, int32_t>>> layouts;
    int runs = 0, phases = 0;
    uint32_t passes = 0;
    bool complete = false, ruleDecided = false;
    bool operator==(const SearchOutcome &) const = default;
};

SearchOutcome SearchOutcomeOf(Fixture &f, const TPlatePlacementInput &in, bool quickMode) {
    SearchOutcome o;
    const int found = f.search->PlateNestingPlacementSearch(in, quickMode);
    for (int r = 1; r <= found; ++r) {
        const PlateLayoutRecord &layout = f.search->Result(r);
        o.layouts.emplace_back();
        for (int p = 0; p < layout.PieceCount; ++p) {
            const PlateLayoutPiece &piece = layout.Pieces[p];
            o.layouts.back().emplace_back(piece.PieceType, piece.XStart, piece.YStart, piece.XSize, piece.YSize);
        }
    }
    o.runs = f.search->RunCount();
    o.phases = f.search->PhaseCount();
    o.passes = f.link.PassesOfGroup;
    o.complete = f.search->EndedComplete();
    o.ruleDecided = f.search->LargestPieceRuleDecided();
    return o;
}

// Runs side by side give the layouts, runs, phases and passes of the runs in turn: mixed
// pieces where runs stop on their stall count, end complete or run out of options.
TEST(PlatePlacementSearch, RunsSideBySideFindWhatRunsInTurnFind) {
    uint32_t state = 777;
    auto below = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    for (int round = 0; round < 9; ++round) {
        std::vector<TPlatePlacementItem> items;
        const int sizes = 2 + below(5);
        for (int i = 0; i < sizes; ++i)
            items.push_back({(8 + below(24)) * Inch / 2, (8 + below(40)) * Inch / 2, 1 + below(4)});
        std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
            return int64_t{a.Width} * a.Length > int64_t{b.Width} * b.Length;
        });
        auto search = [&](int threads) {
            Fixture f;
            f.link.step = 0; // only the counted steps end a run
            f.items = items;
            TPlatePlacementInput in =
                f.Input(round % 2 == 0 ? 36 * Inch : 30 * Inch, 40 * Inch, round % 8 == 3 ? 7 : 3);
            in.FlipsAllowed = round % 3 != 0;
            in.Shearing = round % 4 == 1;
            in.PatternsToKeep = 1 + round % MaxPatternsKept;
            in.FirstCycle = round % 5 != 2;
            in.Threads = threads;
            return SearchOutcomeOf(f, in, false);
        };
        const SearchOutcome inTurn = search(1);
        for (int threads : {2, 3}) {
            const SearchOutcome sideBySide = search(threads);
            EXPECT_EQ(sideBySide.layouts, inTurn.layouts) << "round " << round << " threads " << threads;
            EXPECT_EQ(sideBySide.runs, inTurn.runs) << "round " << round;
            EXPECT_EQ(sideBySide.phases, inTurn.phases) << "round " << round;
            EXPECT_EQ(sideBySide.passes, inTurn.passes) << "round " << round;
            EXPECT_EQ(sideBySide.complete, inTurn.complete) << "round " << round;
            EXPECT_EQ(sideBySide.ruleDecided, inTurn.ruleDecided) << "round " << round;
        }
    }
}

// The optimiser keeps one search for all its sheets. After a sheet whose runs all end
// complete, the next sheet's runs side by side still find what its runs in turn find: here
// the second phase's main run beats the first phase's best before its stall count is spent,
// so it goes on past it.
TEST(PlatePlacementSearch, RunsSideBySideAfterACompleteSheetFindWhatRunsInTurnFind) {
    const std::vector<TPlatePlacementItem> filling = {{192, 192, 20}};
    const std::vector<TPlatePlacementItem> items = {{208, 224, 8}, {208, 216, 4}, {200, 96, 5}};
    auto search = [&](int threads) {
        Fixture f;
        f.link.step = 0; // only the counted steps end a run
        f.items = filling;
        TPlatePlacementInput filled = f.Input(768, 1536, 7);
        filled.Threads = threads;
        f.search->PlateNestingPlacementSearch(filled, false);
        EXPECT_TRUE(f.search->EndedComplete()) << threads;
        f.link.PassesOfGroup = 0;
        f.items = items;
        TPlatePlacementInput in = f.Input(768, 768, 3);
        in.FlipsAllowed = true;
        in.Threads = threads;
        return SearchOutcomeOf(f, in, false);
    };
    const SearchOutcome inTurn = search(1);
    for (int threads : {2, 3})
        EXPECT_TRUE(search(threads) == inTurn) << threads;
}

// A quick search split over threads gives the layouts, passes and end of the search on one
// thread: runs that stop on their step count inside a unit or end complete, with shear-cut
// failures, fixed pieces, both cycles and kept counts 1 to 6.
TEST(PlatePlacementSearch, QuickSearchesSplitOverThreadsFindWhatOneThreadFinds) {
    uint32_t state = 4242;
    auto below = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    int completeRounds = 0, stoppedRounds = 0;
    for (int round = 0; round < 12; ++round) {
        std::vector<TPlatePlacementItem> items;
        const int sizes = 3 + below(6);
        for (int i = 0; i < sizes; ++i)
            items.push_back({(4 + below(14)) * Inch / 2, (4 + below(20)) * Inch / 2, 2 + below(12)});
        std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
            return int64_t{a.Width} * a.Length > int64_t{b.Width} * b.Length;
        });
        const std::vector<PlateLayoutPiece> fixed = {{0, 1, 1, 10 * Inch, 6 * Inch}};
        auto search = [&](int threads) {
            Fixture f;
            f.link.step = 0; // only the counted steps end a run
            f.items = items;
            TPlatePlacementInput in =
                f.Input(round % 3 == 0 ? 48 * Inch : 36 * Inch, 48 * Inch, 2 + round % 2);
            in.FlipsAllowed = round % 4 != 1;
            in.Shearing = round % 3 == 1;
            in.PatternsToKeep = 1 + round % MaxPatternsKept;
            in.FirstCycle = round % 5 != 2;
            in.RunStepLimit = round % 4 == 3 ? 5000 + 397 * round : 0;
            if (round % 6 == 5)
                in.FixedPieces = fixed;
            in.Threads = threads;
            return SearchOutcomeOf(f, in, true);
        };
        const SearchOutcome inTurn = search(1);
        ++(inTurn.complete ? completeRounds : stoppedRounds);
        for (int threads : {2, 4})
            EXPECT_TRUE(search(threads) == inTurn) << "round " << round << " threads " << threads;
    }
    // The table holds both ends of a run.
    EXPECT_GT(completeRounds, 0);
    EXPECT_GT(stoppedRounds, 0);
}

TEST(PlatePlacementSearch, AQuickSearchSplitOverThreadsEndsCompleteWhereALaterPartFillsTheSheet) {
    // A 400 x 900 over a 400 x 100 beside two 600 x 500s fills the 1,000 x 1,000 sheet; the
    // 1,000 x 800 ranks first, and beside it the sheet cannot be filled, so a part the first
    // dive hands out finds the full sheet. On one thread or split over two the search ends there.
    // After the first cycle the full sheet is the best layout.
    for (const int threads : {1, 2}) {
        Fixture f;
        f.link.step = 0;
        f.items = {{1000, 800, 1}, {400, 900, 2}, {600, 500, 2}, {400, 100, 2}};
        TPlatePlacementInput in = f.Input(1000, 1000, 2);
        in.FirstCycle = false;
        in.Threads = threads;
        ASSERT_GE(f.search->PlateNestingPlacementSearch(in, true), 1) << threads;
        EXPECT_TRUE(f.search->EndedComplete()) << threads;
        EXPECT_EQ(f.search->Result(1).UnusedArea, 0) << threads;
        EXPECT_EQ(f.search->Result(1).PieceCount, 4) << threads;
        ExpectSound(*f.search, f.items, false);
    }
}

TEST(PlatePlacementSearch, SearchEndsOnceEveryPieceIsPlacedThoughTheClockNeverMoves) {
    // Twenty 12" squares on a 48" x 96" sheet (room for 32), kerf 0, intensity 10: the
    // widest breadth, both phases and restarts. The clock stands still, so only the stop
    // for a layout that holds every piece ends the search: after the first dive, one
    // descend step per piece.
    Fixture f;
    f.link.step = 0;
    f.items = {{192, 192, 20}};
    const int found = f.search->PlateNestingPlacementSearch(f.Input(768, 1536, 10), false);
    ASSERT_EQ(found, 1);
    EXPECT_TRUE(f.search->EndedComplete());
    EXPECT_EQ(f.search->RunCount(), 1);
    EXPECT_EQ(f.link.PassesOfGroup, 20u);
    EXPECT_EQ(f.search->Result(1).PieceCount, 20);
    EXPECT_EQ(f.search->Result(1).UnusedArea, 1179648 - 20 * 36864); // 442,368
    ExpectSound(*f.search, f.items, false);
}

TEST(PlatePlacementSearch, EverySizeOfALargeGroupIsSeen) {
    // Sizes at the type limit and one past it, and 500 and 501 pieces: the types stop at
    // the limit, the levels at 500; a size past the limit is simply not seen.
    struct Case {
        int sizes;
        int32_t quantity;
        int types, pieces;
    } cases[] = {
        {MaxPlacementPieceTypes, 1, MaxPlacementPieceTypes, MaxPiecesPerSheet},
        {MaxPlacementPieceTypes + 1, 1, MaxPlacementPieceTypes, MaxPiecesPerSheet},
        {200, 1, 200, 200},
        {1, 500, 1, 500},
        {1, 501, 1, 500},
    };
    for (const Case &c : cases) {
        Fixture f;
        // Distinct sizes, larger areas first: width 16, lengths falling from 16 + sizes.
        for (int i = 0; i < c.sizes; ++i)
            f.items.push_back({16, 16 + c.sizes - i, c.quantity});
        f.search->BeginSearch(f.Input(20000, 20000), false);
        EXPECT_EQ(f.search->PieceTypeCount(), c.types) << c.sizes << " sizes";
        EXPECT_EQ(f.search->TotalPieces(), c.pieces) << c.sizes << " sizes";
    }
    // Fixed pieces leave the levels the room that is left; at the limit they are cut to
    // one short of it.
    for (const int fixed : {MaxPiecesPerSheet - 1, MaxPiecesPerSheet}) {
        Fixture f;
        f.items = {{16, 16, 10}};
        std::vector<PlateLayoutPiece> pieces;
        for (int i = 0; i < fixed; ++i)
            pieces.push_back({1, 1 + 17 * (i % 100), 1 + 17 * (i / 100), 16, 16});
        TPlatePlacementInput in = f.Input(4000, 4000);
        in.FixedPieces = pieces;
        f.search->BeginSearch(in, false);
        EXPECT_EQ(f.search->Layout().PieceCount, MaxPiecesPerSheet - 1) << fixed;
        EXPECT_EQ(f.search->TotalPieces(), 1) << fixed;
    }
}

TEST(PlatePlacementSearch, FixedPiecesStayAndTheSearchFillsAroundThem) {
    // A 48" x 48" sheet with a 24" x 48" piece on its left half: two 24" squares fill the
    // right half, the fixed piece leads the layout.
    Fixture f;
    f.items = {{384, 384, 3}};
    const std::vector<PlateLayoutPiece> fixed = {{7, 1, 1, 384, 768}};
    TPlatePlacementInput in = f.Input(768, 768, 3);
    in.FixedPieces = fixed;
    const int found = f.search->PlateNestingPlacementSearch(in, true);
    ASSERT_EQ(found, 1);
    const PlateLayoutRecord &best = f.search->Result(1);
    ASSERT_EQ(best.PieceCount, 3);
    EXPECT_EQ(best.UnusedArea, 0);
    EXPECT_EQ(best.Pieces[0].PieceType, 0);
    auto at = Positions(best);
    EXPECT_EQ(at[0], std::make_pair(1, 1));
    std::sort(at.begin() + 1, at.end());
    EXPECT_EQ(at, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {385, 1}, {385, 385}}));
}

using TCandidateList = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>>;

// The search's candidates as they stand, score included.
TCandidateList CandidateList(const TPlatePlacementSearch &search) {
    TCandidateList list;
    for (int i = 0; i < search.CandidateCount(); ++i) {
        const TPlacementCandidate &c = search.Candidate(i);
        list.emplace_back(c.XStart, c.YStart, c.Width, c.Length, c.Score);
    }
    return list;
}

// A layout grown and cut back at random through the search's own steps, the same walk on
// every machine.
struct TRandomWalk {
    uint32_t state;
    int Below(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    }
    // Places a random option one level deeper; false when the layout can't grow.
    bool Grow(TPlatePlacementSearch &search, int &level) {
        if (level == search.TotalPieces() || search.CandidateCount() == 0)
            return false;
        search.RankPlacementOptions(level + 1);
        if (search.OptionCount(level + 1) == 0)
            return false;
        ++level;
        search.SetCurrentOption(level, 1 + Below(search.OptionCount(level)));
        search.PlacePieceOption(level);
        return true;
    }
};

// The candidate list as the rebuild from scratch gives it: edges of every piece, sorted
// and merged, each with the sorted and merged occupied intervals of its line.
TCandidateList RebuiltCandidates(TPlatePlacementSearch &search) {
    const PlateLayoutRecord &layout = search.Layout();
    search.ClearCandidates();
    std::vector<TPlacementSpan> edges(MaxPiecesPerSheet);
    std::vector<TPlacementSpan> intervals(MaxOccupiedIntervals);
    for (int d = 0; d < 4 && layout.PieceCount > 0; ++d) {
        const auto direction = static_cast<TPlacementDirection>(d);
        int count = 0;
        for (int i = 0; i < layout.PieceCount; ++i) {
            const PlateLayoutPiece &p = layout.Pieces[i];
            const int32_t xe = p.XStart + p.XSize - 1, ye = p.YStart + p.YSize - 1;
            if (d == 0 && p.YStart > 1)
                edges[count++] = {p.YStart - 1, p.XStart, xe};
            if (d == 1 && ye < layout.SheetLength)
                edges[count++] = {ye + 1, p.XStart, xe};
            if (d == 2 && p.XStart > 1)
                edges[count++] = {p.XStart - 1, p.YStart, ye};
            if (d == 3 && xe < layout.SheetWidth)
                edges[count++] = {xe + 1, p.YStart, ye};
        }
        search.SortAndMergeEdges(edges.data(), count);
        const int32_t extentEnd = d < 2 ? layout.SheetWidth : layout.SheetLength;
        for (int e = 0; e < count; ++e) {
            const TPlacementSpan edge = edges[e];
            int n = search.CollectOccupiedIntervals(direction, edge.Line, intervals.data());
            search.SortAndMergeIntervals(intervals.data(), n);
            auto evaluate = [&](int32_t s, int32_t t) {
                search.EvaluateCandidateRectangle(s, t, edge.Line, edge.Start, edge.End, direction);
            };
            if (n == 0) {
                if (d != 1)
                    evaluate(edge.Start, edge.End);
                evaluate(1, extentEnd);
                continue;
            }
            for (int i = 0; i + 1 < n; ++i)
                evaluate(intervals[i].End + 1, intervals[i + 1].Start - 1);
            bool free = d != 1;
            for (int i = 0; i < n && free; ++i)
                free = intervals[i].End < edge.Start || edge.End < intervals[i].Start;
            if (free)
                evaluate(edge.Start, edge.End);
            if (intervals[0].Start > 1)
                evaluate(1, intervals[0].Start - 1);
            if (intervals[n - 1].End < extentEnd)
                evaluate(intervals[n - 1].End + 1, extentEnd);
        }
    }
    return CandidateList(search);
}

TEST(PlatePlacementSearch, MaintainedCandidatesEqualTheRebuildOnRandomLayouts) {
    // Layouts grown and cut back at random through the search's own steps, in both
    // phases, with and without kerf: the same candidates in the same order.
    TRandomWalk walk{777};
    auto below = [&walk](int n) { return walk.Below(n); };
    int compared = 0;
    for (int round = 0; round < 40; ++round) {
        Fixture f;
        for (int i = 0, sizes = 2 + below(6); i < sizes; ++i)
            f.items.push_back({(4 + below(40)) * Inch / 2, (4 + below(60)) * Inch / 2, 2 + below(12)});
        std::sort(f.items.begin(), f.items.end(), [](const auto &a, const auto &b) {
            return int64_t{a.Width} * a.Length > int64_t{b.Width} * b.Length;
        });
        TPlatePlacementInput in = f.Input(48 * Inch, 96 * Inch, 10);
        in.FlipsAllowed = round % 2 == 0;
        in.Kerf = round % 3 == 0 ? 0 : 1 + below(6);
        f.search->BeginSearch(in, false);
        f.search->SetSecondPhase(round % 4 >= 2);
        int level = 0;
        for (int step = 0; step < 60; ++step) {
            f.search->GenerateCandidateRectangles();
            if (level == 0) { // the whole sheet, worked out without edges
                f.search->RankPlacementOptions(++level);
                f.search->SetCurrentOption(level, 1 + below(f.search->OptionCount(level)));
                f.search->PlacePieceOption(level);
                continue;
            }
            const TCandidateList maintained = CandidateList(*f.search);
            ASSERT_EQ(maintained, RebuiltCandidates(*f.search)) << "round " << round << " step " << step;
            ++compared;
            f.search->GenerateCandidateRectangles();
            if (level > 1 && below(4) == 0) {
                f.search->RemoveLastPiece(level--);
                continue;
            }
            if (!walk.Grow(*f.search, level))
                break;
        }
    }
    EXPECT_GT(compared, 400);
}
} // namespace

namespace {

std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> CandidateRectangles(const TPlatePlacementSearch &search) {
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> list;
    for (int i = 0; i < search.CandidateCount(); ++i) {
        const TPlacementCandidate &c = search.Candidate(i);
        list.emplace_back(c.XStart, c.YStart, c.Width, c.Length);
    }
    return list;
}

TEST(PlatePlacementSearch, EdgesFarFromTheNewPieceOfferWhatTheyOfferedBefore) {
    // A band right across a 100 x 100 sheet, rows 41..60; 20 x 20 pieces. Alone it offers
    // the free part below (above is the same size, so it is dropped). A piece in the top
    // left corner leaves the edge below the band as it was and changes the one above.
    Fixture f;
    f.items = {{20, 20, 5}};
    f.search->BeginSearch(f.Input(100, 100), false);
    PlateLayoutRecord &layout = f.search->Layout();
    layout.Pieces[layout.PieceCount++] = {1, 1, 41, 100, 20};
    using Rects = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>;
    const Rects bandAlone = {{1, 1, 100, 40}};
    f.search->GenerateCandidateRectangles();
    EXPECT_EQ(CandidateRectangles(*f.search), bandAlone);

    layout.Pieces[layout.PieceCount++] = {1, 1, 81, 20, 20};
    f.search->GenerateCandidateRectangles();
    // Below the band; under the corner piece, its edge span and the whole row; above the
    // band up to the corner piece (a size already listed); right of the corner piece, its
    // edge span and the free run of its column above the band.
    const Rects withCorner = {{1, 1, 100, 40}, {1, 61, 20, 20}, {1, 61, 100, 20}, {21, 81, 80, 20}, {21, 61, 80, 40}};
    EXPECT_EQ(CandidateRectangles(*f.search), withCorner);

    --layout.PieceCount;
    f.search->GenerateCandidateRectangles();
    EXPECT_EQ(CandidateRectangles(*f.search), bandAlone);
    layout.Pieces[layout.PieceCount++] = {1, 1, 81, 20, 20};
    f.search->GenerateCandidateRectangles();
    EXPECT_EQ(CandidateRectangles(*f.search), withCorner);
}

TEST(PlatePlacementSearch, APieceLaidElsewhereOffersWhatTheRebuildOffers) {
    // The search lays the next option of a level in place of the last piece; the new one
    // may differ from it in one coordinate or side only. A 20 x 20 piece in the top left
    // corner of a 100 x 100 sheet, the first and only piece, replaced.
    const struct {
        const char *name;
        PlateLayoutPiece laid;
    } cases[] = {
        {"along its row", {1, 31, 81, 20, 20}},
        {"along its column", {1, 1, 71, 20, 20}},
        {"wider", {2, 1, 81, 30, 20}},
        {"longer", {3, 1, 81, 20, 15}},
    };
    for (const auto &c : cases) {
        Fixture f;
        f.items = {{20, 20, 5}, {30, 20, 1}, {20, 15, 1}};
        f.search->BeginSearch(f.Input(100, 100), false);
        PlateLayoutRecord &layout = f.search->Layout();
        layout.Pieces[layout.PieceCount++] = {1, 1, 81, 20, 20};
        f.search->GenerateCandidateRectangles();
        layout.Pieces[0] = c.laid;
        f.search->GenerateCandidateRectangles();
        const TCandidateList maintained = CandidateList(*f.search);
        EXPECT_EQ(maintained, RebuiltCandidates(*f.search)) << c.name;
    }
}

TEST(PlatePlacementSearch, AOneWideColumnSeesAPieceLaidBesideIt) {
    // A 9 x 3 piece in the corner of a 10 x 10 sheet leaves the last column, one wide,
    // which a 1 x 3 piece fits. A 5 x 3 piece laid beside that column, off the edge of
    // the first, touches it: the column's contact score changes. The whole column, 1 x 10:
    // 0.1 + 1 + 0.2 for its size, 1.2 for each of three borders, 6 of its 10 rows touched
    // on its left, 5.5 in all, 55 / 3 = 18.
    Fixture f;
    f.items = {{9, 3, 1}, {5, 3, 1}, {1, 3, 2}};
    f.search->BeginSearch(f.Input(10, 10), false);
    f.search->SetSecondPhase(true);
    PlateLayoutRecord &layout = f.search->Layout();
    layout.Pieces[layout.PieceCount++] = {1, 1, 1, 9, 3};
    f.search->GenerateCandidateRectangles();
    layout.Pieces[layout.PieceCount++] = {2, 5, 6, 5, 3};
    f.search->GenerateCandidateRectangles();
    const TCandidateList maintained = CandidateList(*f.search);
    EXPECT_NE(std::find(maintained.begin(), maintained.end(), std::make_tuple(10, 1, 1, 10, 18)),
              maintained.end());
    EXPECT_EQ(maintained, RebuiltCandidates(*f.search));
}

TEST(PlatePlacementSearch, KeptOffersEqualTheRebuildAcrossPhaseChangesAndFixedPieces) {
    // Deeper layouts than the test above, on a sheet that starts with fixed pieces, grown
    // and cut back at random, the phase switched now and then: offers kept from a layout
    // one piece shorter must never outlive a change of phase or of the pieces before.
    TRandomWalk walk{2026};
    auto below = [&walk](int n) { return walk.Below(n); };
    int compared = 0;
    for (int round = 0; round < 30; ++round) {
        Fixture f;
        for (int i = 0, sizes = 2 + below(5); i < sizes; ++i)
            f.items.push_back({(2 + below(20)) * Inch, (2 + below(30)) * Inch, 5 + below(20)});
        std::sort(f.items.begin(), f.items.end(), [](const auto &a, const auto &b) {
            return int64_t{a.Width} * a.Length > int64_t{b.Width} * b.Length;
        });
        TPlatePlacementInput in = f.Input(60 * Inch, 120 * Inch, 10);
        in.FlipsAllowed = round % 2 == 1;
        in.Kerf = round % 3 == 0 ? 0 : 1 + below(4);
        const std::vector<PlateLayoutPiece> fixed = {{0, 1, 1, 10 * Inch, 30 * Inch},
                                                     {0, 40 * Inch, 50 * Inch, 12 * Inch, 12 * Inch}};
        in.FixedPieces = fixed;
        f.search->BeginSearch(in, false);
        int level = 0;
        for (int step = 0; step < 120; ++step) {
            if (below(10) == 0)
                f.search->SetSecondPhase(!f.search->SecondPhase());
            f.search->GenerateCandidateRectangles();
            const TCandidateList kept = CandidateList(*f.search);
            ASSERT_EQ(kept, RebuiltCandidates(*f.search)) << "round " << round << " step " << step;
            ++compared;
            f.search->GenerateCandidateRectangles();
            if (level > 0 && below(3) == 0) {
                f.search->RemoveLastPiece(level--);
                continue;
            }
            if (!walk.Grow(*f.search, level))
                break;
        }
    }
    EXPECT_GT(compared, 1000);
}

// Whether ranking the layouts holding the largest piece first changed what a first-cycle
// search kept. Pieces of one size rank alike either way, however many layouts are kept.
// A 1,000 x 600 piece leaves no room for a 500 x 500 one, while four of those fill the
// sheet: by unused area alone they would lead, by the rule the large piece does.
TEST(PlatePlacementSearch, TheLargestPieceRuleDecidesWhereItChangesTheLayoutsKept) {
    struct Case {
        const char *name;
        std::vector<TPlatePlacementItem> items;
        int keep;
        bool firstCycle;
        bool decided;
        bool flips = true;
    } cases[] = {
        {"one size, one kept", {{500, 500, 4}}, 1, true, false},
        {"one size, three kept", {{500, 500, 4}}, 3, true, false},
        {"one size, fewer pieces than kept", {{500, 500, 2}}, 3, true, false},
        {"one size, six kept", {{170, 130, 60}}, 6, true, false},
        // Turned, a better layout comes after a worse one and both lists move it down.
        {"turned pieces, two kept", {{600, 400, 4}}, 2, true, false},
        {"the large piece leads", {{1000, 600, 1}, {500, 500, 4}}, 1, true, true},
        {"after the first cycle", {{1000, 600, 1}, {500, 500, 4}}, 1, false, false},
        // Unturned, four 1,000 x 200 strips rank first and leave 1,000 x 200, where neither
        // the 450 x 450 nor the 500 x 395 fits. Those two side by side and two strips leave
        // the same area with as many pieces; nothing leaves less. Kept by the rule, the
        // layout with the large piece differs from the strips only in its pieces.
        {"the large piece ties", {{450, 450, 1}, {1000, 200, 4}, {500, 395, 1}}, 1, true, true, false},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.link.step = 0;
        f.items = c.items;
        TPlatePlacementInput in = f.Input(1000, 1000, 5);
        in.FlipsAllowed = c.flips;
        in.PatternsToKeep = c.keep;
        in.FirstCycle = c.firstCycle;
        ASSERT_GE(f.search->PlateNestingPlacementSearch(in, false), 1) << c.name;
        EXPECT_EQ(f.search->LargestPieceRuleDecided(), c.decided) << c.name;
    }
}

} // namespace
