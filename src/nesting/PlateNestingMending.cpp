// The mending pass over the best solution: its worst-filled sheets emptied and their pieces
// nested again.
#include "nesting/PlateNestingRun.h"

#include <algorithm>

namespace twk::platenesting {

// ---------------------------------------------------------------------------------------
// Mending the best solution

int64_t TPlateNestingRun::StockAreaOf(const std::vector<TCommittedPattern> &sheets) const {
    // Stock is 1-based, hence the - 1. A pattern repeated 3 times on a sheet of area 1000 adds
    // 3000.
    int64_t area = 0;
    for (const TCommittedPattern &sheet : sheets)
        area += sheets_[sheet.Stock - 1].Area * sheet.Repeats;
    return area;
}

void TPlateNestingRun::MendBestSolution(int64_t deadlineMilliseconds) {
    // Solutions are compared by stock area alone below, which is fair only when all pieces are
    // placed; a solution with leftovers is therefore not mended.
    if (bestPatterns_.empty() || best_.LeftoverArea != 0)
        return;
    // One entry per physical sheet.
    std::vector<TCommittedPattern> sheets;
    for (const TCommittedPattern &pattern : bestPatterns_)
        for (int32_t r = 0; r < pattern.Repeats; ++r) {
            // A pattern repeated 4 times becomes four entries, so that one of its sheets can be
            // emptied while the others stay.
            sheets.push_back(pattern);
            sheets.back().Repeats = 1;
        }
    const int64_t before = StockAreaOf(sheets);
    constexpr std::size_t MostSheetsEmptied = 3;
    bool improved = true;
    const uint32_t mendingStart = link_.GroupPasses();
    const auto workLeft = [&] {
        return link_.GroupPasses() - mendingStart <
               MendingStepsPerIntensity * static_cast<uint32_t>(intensity_);
    };
    // Another round starts only after one that saved stock, so the loop ends at the first round
    // without a gain even if work is left.
    while (improved && !link_.Aborted() && !AtDeadline(deadlineMilliseconds, workLeft()) && workLeft()) {
        improved = false;
        auto fill = [&](const TCommittedPattern &sheet) {
            int64_t used = 0;
            for (const PlateLayoutPiece &p : sheet.Pieces)
                used += int64_t{p.XSize} * p.YSize;
            return static_cast<double>(used) / static_cast<double>(sheets_[sheet.Stock - 1].Area);
        };
        std::vector<std::size_t> order(sheets.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Worst-filled sheets first. The stable sort keeps equally filled sheets in list order, so
        // the same solution gives the same tries.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return fill(sheets[a]) < fill(sheets[b]); });
        const std::size_t tries = std::min(MostSheetsEmptied, sheets.size());
        if (RenestSideBySide(sheets, order, tries)) {
            // The tries are taken over in order and the first gain ends the round, just as in the
            // loop further down that runs them in turn.
            for (std::size_t m = 1; m <= tries; ++m) {
                TMendTwin &twin = mendTwins_[m - 1];
                // Its passes as in turn: the scores an earlier try worked out cost nothing.
                uint64_t passes = twin.Link->Passes;
                for (TScoreWorked &worked : twin.Scores) {
                    // A score already in the cache would have cost no passes when run in turn. If
                    // a try made 40 passes and 15 of them went into such a score, 25 are charged.
                    if (scoreCache_.contains(worked.Key))
                        passes -= worked.Passes;
                    else
                        scoreCache_.emplace(std::move(worked.Key), worked.Score);
                }
                for (; passes > 0; --passes)
                    link_.PassCompleted();
                if (twin.Renested && StockAreaOf(twin.Sheets) < StockAreaOf(sheets)) {
                    sheets = std::move(twin.Sheets);
                    improved = true;
                }
                if (improved || link_.Aborted() || AtDeadline(deadlineMilliseconds, workLeft()) ||
                    !workLeft())
                    break;
            }
            continue;
        }
        for (std::size_t m = 1; m <= tries && !improved; ++m) {
            // Works on a copy because RenestSheets moves the kept sheets out of its argument and
            // leaves it unusable when it fails.
            std::vector<TCommittedPattern> trialSheets = sheets;
            // Try m empties the m worst-filled sheets together: first one, then two, then three.
            const std::vector<std::size_t> emptied(order.begin(),
                                                   order.begin() + static_cast<std::ptrdiff_t>(m));
            if (RenestSheets(trialSheets, emptied) && StockAreaOf(trialSheets) < StockAreaOf(sheets)) {
                sheets = std::move(trialSheets);
                improved = true;
            }
            if (link_.Aborted() || AtDeadline(deadlineMilliseconds, workLeft()) || !workLeft())
                break;
        }
    }
    // Only a real saving is written; otherwise, and after an abort, the best solution stays as it
    // was.
    if (!link_.Aborted() && StockAreaOf(sheets) < before)
        WriteMendedSolution(sheets);
}

// Empties the sheets named, then nests their pieces beside the pieces of the other sheets
// and onto new sheets; false when some piece finds no room within less stock area than
// the best solution's.
bool TPlateNestingRun::RenestSheets(std::vector<TCommittedPattern> &sheets,
                                    const std::vector<std::size_t> &emptied) {
    // From here the quantities count only the pieces still to be placed, which is what
    // AllGroupPiecesNested and MatchPatternToItems work from. The pieces on kept sheets are not in
    // them.
    for (int32_t i = first_; i <= last_; ++i)
        master_.Items[i].quantity = 0;
    std::vector<bool> gone(sheets.size(), false);
    for (std::size_t e : emptied) {
        gone[e] = true;
        // Adds one per match, which is right only because the caller passes one entry per physical
        // sheet with Repeats at 1.
        for (const TPieceMatch &m : sheets[e].Matches)
            ++master_.Items[m.Item].quantity;
    }
    std::vector<TCommittedPattern> kept;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (!gone[i])
            kept.push_back(std::move(sheets[i]));
    // Stock is first restored in full and then reduced by the kept sheets, so the sheets just
    // emptied are available again.
    for (TGroupStockSheet &sheet : sheets_)
        sheet.Remaining = sheet.Quantity;
    trial_ = TTrial{};
    for (const TCommittedPattern &sheet : kept) {
        --sheets_[sheet.Stock - 1].Remaining;
        trial_.StockArea += sheets_[sheet.Stock - 1].Area;
        ++trial_.Sheets;
    }
    // Takes the pieces of the search's best layout past the first `fixed` onto the sheet.
    auto take = [&](TCommittedPattern &sheet, int found, std::size_t fixed) {
        if (found == 0)
            return false;
        const PlateLayoutRecord &layout = placer_.Result(1);
        PlateLayoutRecord added;
        // Relies on the layout listing the fixed pieces first, in the number given; only those
        // after them are new and need an item.
        for (int p = static_cast<int>(fixed); p < layout.PieceCount; ++p)
            added.Pieces[added.PieceCount++] = layout.Pieces[p];
        if (added.PieceCount == 0 || !MatchPatternToItems(added))
            return false;
        for (int p = 0; p < added.PieceCount; ++p) {
            // Pieces and Matches grow together, since entry p of one belongs to entry p of the
            // other.
            sheet.Pieces.push_back(added.Pieces[p]);
            sheet.Matches.push_back(matches_[p]);
            --master_.Items[matches_[p].Item].quantity;
        }
        return true;
    };
    // The sheets with the most unused area first.
    auto unused = [&](const TCommittedPattern &sheet) {
        int64_t area = sheets_[sheet.Stock - 1].Area;
        for (const PlateLayoutPiece &p : sheet.Pieces)
            area -= int64_t{p.XSize} * p.YSize;
        return area;
    };
    std::vector<std::size_t> byRoom(kept.size());
    for (std::size_t i = 0; i < byRoom.size(); ++i)
        byRoom[i] = i;
    std::stable_sort(byRoom.begin(), byRoom.end(),
                     [&](std::size_t a, std::size_t b) { return unused(kept[a]) > unused(kept[b]); });
    // Worked out once: placing pieces can only remove candidates, so this stays a valid lower
    // limit for whatever is left.
    int64_t smallest = PlateNoSolutionYet;
    for (int32_t i = first_; i <= last_; ++i)
        if (master_.Items[i].quantity > 0)
            smallest = std::min(smallest, ItemArea(master_.Items[i]));
    for (std::size_t i : byRoom) {
        TCommittedPattern &sheet = kept[i];
        if (AllGroupPiecesNested() || link_.Aborted())
            break;
        // With 500 of unused area and a smallest piece of 600 nothing can fit, so the search is
        // spared.
        if (unused(sheet) < smallest)
            continue;
        // A copy is needed because take appends to sheet.Pieces, while fixed must keep the old
        // pieces and their number. Finding no room here is no failure; the pieces go on to the
        // next sheet.
        const std::vector<PlateLayoutPiece> fixed = sheet.Pieces;
        take(sheet, SearchSheet(sheet.Stock, 1, true, fixed, MendingSearchMilliseconds), fixed.size());
    }
    int passes = 1;
    while (!AllGroupPiecesNested() && !link_.Aborted()) {
        const int n = ChooseNextStockSheet(passes, 1);
        // Equal area is no gain: with 2000 in use and a best of 3000, another sheet of 1000
        // already ends the try.
        if (n == 0 || trial_.StockArea + sheets_[n - 1].Area >= best_.StockArea)
            return false;
        TCommittedPattern sheet{1, n, {}, {}};
        // A new sheet must take at least one piece. Without this check a sheet that stays empty
        // would leave the loop with no progress.
        if (!take(sheet, SearchSheet(n, 1, true, {}, MendingSearchMilliseconds), 0))
            return false;
        --sheets_[n - 1].Remaining;
        trial_.StockArea += sheets_[n - 1].Area;
        ++trial_.Sheets;
        kept.push_back(std::move(sheet));
    }
    // An abort can leave the loops with pieces still unplaced, so such a result must not be handed
    // back as a full solution.
    if (link_.Aborted())
        return false;
    sheets = std::move(kept);
    return true;
}

} // namespace twk::platenesting
