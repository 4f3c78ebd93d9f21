// Whole-group layouts made as a trial's patterns: the tiling without waste, the simple
// packers' layout and a mended or corrected solution written as the best one.
#include "nesting/PlateNestingRun.h"

#include "nesting/PlateTiling.h"
#include "nesting/PlateTilingBlocks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace twk::platenesting {

// Steps per intensity of the stage that shares the pieces out among the sheets first: the
// strips after it find what more steps would.
constexpr int64_t TilingSplitStepsPerIntensity = 6000;
// Steps per intensity of the stage that shares the pieces out among strips of the sheet: its
// searches for one strip start afresh among all the pieces left, so its steps cost more than
// the other stages'.
constexpr int64_t TilingStripStepsPerIntensity = 100000;
// The last stage fills sheet after sheet across the sheets; past fifty pieces its steps per
// intensity shrink with their number, as with hundreds of pieces it tiles none that the
// strips missed, and its steps cost more.
constexpr int64_t TilingFillPieceStepsPerIntensity = 1000000;

namespace {

// TWK_TILING_TRACE set in the environment: each tiling's processor time and outcome go to
// standard error, to weigh what a tiling costs a run.
bool TilingTraced() {
    static const bool traced = std::getenv("TWK_TILING_TRACE") != nullptr;
    return traced;
}

double TilingTraceMilliseconds() {
    if (!TilingTraced())
        return 0;
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void TraceTiling(double start, bool found) {
    if (TilingTraced())
        std::fprintf(stderr, "tiling ms %.0f found %d\n", TilingTraceMilliseconds() - start, found ? 1 : 0);
}

} // namespace

bool TPlateNestingRun::TileGroupWithoutWaste(int64_t deadlineMilliseconds) {
    const std::vector<bool> barred = LongSheetsBarred();
    for (int e = 1; e <= static_cast<int>(sheets_.size()); ++e) {
        const TGroupStockSheet &sheet = sheets_[e - 1];
        if (barred[static_cast<std::size_t>(e - 1)])
            continue;
        TTilingProblem problem;
        problem.SheetWidth = sheet.Width;
        problem.SheetLength = sheet.Length;
        problem.FlipsAllowed = sheet.FlipsAllowed;
        problem.Kerf = sheet.Kerf;
        problem.Guillotine = shearing_;
        int64_t units = 0;
        for (int32_t i = first_; i <= last_; ++i)
            units += std::max(0, master_.Items[i].original_quantity);
        problem.JoinSteps = std::min(TilingJoinStepsPerIntensity,
                                     TilingJoinPairsPerIntensity / std::max<int64_t>(1, units * units)) *
                            intensity_;
        problem.StepLimit =
            std::min(TilingFillStepsPerIntensity, TilingFillPieceStepsPerIntensity / std::max<int64_t>(1, units)) *
            intensity_;
        problem.SplitSteps = TilingSplitStepsPerIntensity * intensity_;
        problem.StripSteps = TilingStripStepsPerIntensity * intensity_;
        // Cut layouts are found far less often: a shorter try keeps a miss cheap.
        if (shearing_)
            problem.StepLimit /= 4;
        bool allFit = true;
        for (int32_t i = first_; i <= last_ && allFit; ++i) {
            const master_item &item = master_.Items[i];
            if (item.original_quantity <= 0)
                continue;
            allFit = PieceFitsStockSheet(item, sheet);
            auto same =
                std::find_if(problem.Pieces.begin(), problem.Pieces.end(), [&](const TTilingPiece &p) {
                    return p.Width == item.width && p.Length == item.length;
                });
            if (same != problem.Pieces.end())
                same->Quantity += item.original_quantity;
            else
                problem.Pieces.push_back({item.width, item.length, item.original_quantity});
        }
        const int32_t count = allFit ? ExactTilingSheets(problem) : 0;
        if (count == 0 || count > sheet.Quantity || int64_t{count} * sheet.Area != groupBound_ ||
            !SidesCanFillSheets(problem))
            continue;
        const double traceStart = TilingTraceMilliseconds();
        const std::vector<TTilingSheet> tiling = TileSheetsWithoutWaste(
            problem, [&] { return link_.Aborted() || AtDeadline(deadlineMilliseconds); });
        TraceTiling(traceStart, !tiling.empty());
        if (tiling.empty() || link_.Aborted())
            return false;
        for (const TTilingSheet &tiled : tiling)
            if (tiled.Placements.size() > static_cast<std::size_t>(MaxPiecesPerSheet))
                return false;
        ResetTrial();
        j_ = 1;
        k_ = 1;
        for (const TTilingSheet &tiled : tiling) {
            PlateLayoutRecord layout = EmptyLayout(sheet);
            for (const TTilingPlacement &p : tiled.Placements) {
                layout.Pieces[layout.PieceCount++] = {0, p.XStart, p.YStart, p.XSize, p.YSize};
                layout.UnusedArea -= int64_t{p.XSize} * p.YSize;
            }
            CommitPatternToTrial(layout, e, tiled.Repeats);
        }
        const TLeftoverTotals leftovers = WriteTrialLeftovers();
        CloseTrialFile();
        KeepTrialIfBetter(leftovers);
        return true;
    }
    return false;
}

// The mended sheets become the best solution, one pattern record per sheet.
void TPlateNestingRun::WriteMendedSolution(const std::vector<TCommittedPattern> &sheets) {
    ResetTrial();
    const auto same = [](const TCommittedPattern &a, const TCommittedPattern &b) {
        if (a.Stock != b.Stock || a.Pieces.size() != b.Pieces.size())
            return false;
        for (std::size_t p = 0; p < a.Pieces.size(); ++p) {
            const PlateLayoutPiece &x = a.Pieces[p], &y = b.Pieces[p];
            if (x.XStart != y.XStart || x.YStart != y.YStart || x.XSize != y.XSize || x.YSize != y.YSize ||
                a.Matches[p].Item != b.Matches[p].Item || a.Matches[p].Turned != b.Matches[p].Turned)
                return false;
        }
        return true;
    };
    // Sheets laid alike one after the other become one pattern cut that many times.
    for (std::size_t at = 0; at < sheets.size();) {
        const TCommittedPattern &sheet = sheets[at];
        int32_t repeats = 0;
        for (; at < sheets.size() && same(sheets[at], sheet); ++at)
            repeats += sheets[at].Repeats;
        TGroupStockSheet &stock = sheets_[sheet.Stock - 1];
        PlateLayoutRecord layout = EmptyLayout(stock);
        for (const PlateLayoutPiece &p : sheet.Pieces) {
            layout.Pieces[layout.PieceCount++] = p;
            layout.UnusedArea -= int64_t{p.XSize} * p.YSize;
        }
        matches_ = sheet.Matches;
        stock.Remaining -= repeats;
        if (trial_.Sheets == 0)
            trial_.FirstStock = sheet.Stock;
        trial_.Sheets += repeats;
        trial_.Pieces += layout.PieceCount * repeats;
        if (stock.Length > stocks_.PreferredLongestStock)
            trial_.LongSheets += repeats;
        trial_.StockArea += stock.Area * repeats;
        trial_.Waste += layout.UnusedArea * repeats;
        WriteCommittedPattern(repeats, layout, sheet.Stock);
        trialPatterns_.push_back(sheet);
        trialPatterns_.back().Repeats = repeats;
    }
    trial_.Complete = AllGroupPiecesNested();
    const TLeftoverTotals leftovers = WriteTrialLeftovers();
    CloseTrialFile();
    KeepTrialIfBetter(leftovers);
}

TCommittedPattern TPlateNestingRun::PatternOfPlacements(int stock,
                                                        const std::vector<TSheetFillPlacement> &placements,
                                                        const std::vector<int32_t> &itemOf) const {
    TCommittedPattern pattern{1, stock + 1, {}, {}};
    for (const TSheetFillPlacement &p : placements) {
        const int32_t item = itemOf[static_cast<std::size_t>(p.Piece)];
        pattern.Pieces.push_back({0, p.XStart, p.YStart, p.XSize, p.YSize});
        pattern.Matches.push_back(
            {item, !(p.XSize == master_.Items[item].width && p.YSize == master_.Items[item].length)});
    }
    return pattern;
}

void TPlateNestingRun::PackBySimpleRulesFirst() {
    simpleSheets_.clear();
    simpleLeftover_ = simpleStockArea_ = PlateNoSolutionYet;
    TSimplePackProblem problem;
    std::vector<int32_t> itemOf; // of each piece
    for (int32_t i = first_; i <= last_; ++i)
        for (int32_t q = 0; q < master_.Items[i].original_quantity; ++q) {
            problem.Pieces.push_back({master_.Items[i].width, master_.Items[i].length});
            itemOf.push_back(i);
        }
    const std::vector<bool> barred = LongSheetsBarred();
    for (std::size_t e = 0; e < sheets_.size(); ++e) {
        const TGroupStockSheet &sheet = sheets_[e];
        problem.Stocks.push_back(
            {sheet.Width, sheet.Length, sheet.FlipsAllowed, barred[e] ? 0 : sheet.Quantity});
        // The packers keep one kerf for all sheets: the group's sheets share it but for a
        // stock list that says otherwise, where the packers stand aside.
        if (sheet.Kerf != sheets_.front().Kerf)
            return;
    }
    if (problem.Pieces.empty() || sheets_.empty())
        return;
    problem.Kerf = sheets_.front().Kerf;
    problem.Guillotine = shearing_;
    problem.Threads = Processors();
    problem.Bound = groupBound_;
    problem.Stop = [this] { return link_.Aborted(); };
    const TSimplePackResult packed = PackBySimpleRules(problem);
    if (link_.Aborted())
        return;
    for (const TSimplePackSheet &sheet : packed.Sheets) {
        if (sheet.Placements.size() > static_cast<std::size_t>(MaxPiecesPerSheet))
            return;
        simpleSheets_.push_back(PatternOfPlacements(sheet.Stock, sheet.Placements, itemOf));
    }
    simpleLeftover_ = packed.LeftArea;
    simpleStockArea_ = packed.StockArea;
}

} // namespace twk::platenesting
