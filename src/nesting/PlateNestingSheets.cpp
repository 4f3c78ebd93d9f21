// The stock and the sheet: which entries a group may use, the search of one sheet, and the
// choice of the next sheet of a trial by the share of its area a layout leaves unused.
#include "nesting/PlateNestingRun.h"

#include <algorithm>

namespace twk::platenesting {

bool TPlateNestingRun::PieceFitsStockSheet(const master_item &item, const TGroupStockSheet &sheet) const {
    return (item.width <= sheet.Width && item.length <= sheet.Length) ||
           (sheet.FlipsAllowed && item.width <= sheet.Length && item.length <= sheet.Width);
}

int64_t TPlateNestingRun::RemainingStockAreaBound() const {
    std::vector<TPlateAreaPiece> pieces;
    for (int32_t i = first_; i <= last_; ++i)
        if (master_.Items[i].quantity > 0)
            pieces.push_back({master_.Items[i].width, master_.Items[i].length, master_.Items[i].quantity});
    std::vector<TGroupStockSheet> left = sheets_;
    for (TGroupStockSheet &sheet : left)
        sheet.Quantity = sheet.Remaining;
    return PlateStockAreaBound(pieces, left);
}

std::vector<bool> TPlateNestingRun::LongSheetsBarred() const {
    // Sheets beyond the shop limit only for pieces beyond it, as when sheets are chosen.
    const int32_t longest = stocks_.AbsoluteLongestStock;
    bool someShort = false, itemLong = false;
    for (const TGroupStockSheet &sheet : sheets_)
        someShort = someShort || sheet.Length <= longest;
    for (int32_t i = first_; i <= last_; ++i)
        itemLong = itemLong || (master_.Items[i].original_quantity > 0 &&
                                (master_.Items[i].width > longest || master_.Items[i].length > longest));
    std::vector<bool> barred;
    for (const TGroupStockSheet &sheet : sheets_)
        barred.push_back((sheet.Width > longest || sheet.Length > longest) && someShort && !itemLong);
    return barred;
}

void TPlateNestingRun::CollectPlacementItems() {
    placementItems_.clear();
    for (int32_t i = first_; i <= last_; ++i)
        placementItems_.push_back(
            {master_.Items[i].width, master_.Items[i].length, master_.Items[i].quantity});
}

TPlatePlacementInput TPlateNestingRun::PlacementInput(const TGroupStockSheet &sheet, int keep) const {
    TPlatePlacementInput in;
    in.Items = placementItems_;
    in.SheetWidth = sheet.Width;
    in.SheetLength = sheet.Length;
    in.FlipsAllowed = sheet.FlipsAllowed;
    in.Kerf = sheet.Kerf;
    in.Shearing = shearing_;
    in.FirstCycle = firstCycle_;
    in.IntensityLevel = intensity_;
    in.PatternsToKeep = keep;
    in.Threads = Processors();
    return in;
}

int TPlateNestingRun::SearchSheet(int stockIndex, int keep, bool quick,
                                  std::span<const PlateLayoutPiece> fixed, int64_t runMilliseconds) {
    CollectPlacementItems();
    TPlatePlacementInput in = PlacementInput(sheets_[stockIndex - 1], keep);
    in.FixedPieces = fixed;
    in.RunMillisecondsLimit = runMilliseconds;
    if (runMilliseconds > 0)
        in.RunStepLimit = MendingSearchSteps;
    const int found = placer_.PlateNestingPlacementSearch(in, quick);
    if (firstCycle_ && placer_.LargestPieceRuleDecided())
        ruleDecided_ = true;
    return found;
}

// The entry whose layout leaves the smaller share of its area unused; on equal shares the
// larger entry, then the lower index. An entry without a layout is worse than any other.
bool TPlateNestingRun::BetterYield(int entry, int64_t unused, int other, int64_t otherUnused) const {
    if (other == 0)
        return true;
    if (unused == PlateNoSolutionYet || otherUnused == PlateNoSolutionYet)
        return unused != PlateNoSolutionYet ||
               (otherUnused == PlateNoSolutionYet && sheets_[entry - 1].Area > sheets_[other - 1].Area);
    const __int128 mine = static_cast<__int128>(unused) * sheets_[other - 1].Area;
    const __int128 theirs = static_cast<__int128>(otherUnused) * sheets_[entry - 1].Area;
    if (mine != theirs)
        return mine < theirs;
    return sheets_[entry - 1].Area > sheets_[other - 1].Area;
}

int TPlateNestingRun::ChooseNextStockSheet(int &passes, int pass) {
    const int count = static_cast<int>(sheets_.size());
    std::vector<int> usable;
    for (int e = 1; e <= count; ++e) {
        const TGroupStockSheet &sheet = sheets_[e - 1];
        if (sheet.Remaining == 0)
            continue;
        if (!usable.empty() && trial_.StockArea + sheet.Area > best_.StockArea)
            continue;
        bool fits = false;
        for (int32_t i = first_; i <= last_ && !fits; ++i)
            fits = master_.Items[i].quantity > 0 && PieceFitsStockSheet(master_.Items[i], sheet);
        if (fits)
            usable.push_back(e);
    }
    if (usable.empty())
        return 0;
    if (usable.size() == 1) {
        if (trial_.Sheets == 0 && pass == 1)
            passes = 1;
        return usable.front();
    }

    const int32_t longest = stocks_.AbsoluteLongestStock;
    bool someLong = false, someShort = false, itemLong = false;
    for (int e : usable)
        (sheets_[e - 1].Length > longest ? someLong : someShort) = true;
    for (int32_t i = first_; i <= last_; ++i)
        if (master_.Items[i].quantity > 0 &&
            (master_.Items[i].width > longest || master_.Items[i].length > longest))
            itemLong = true;
    if (someLong && someShort && !itemLong)
        std::erase_if(
            usable, [&](int e) { return sheets_[e - 1].Width > longest || sheets_[e - 1].Length > longest; });

    const bool firstSheet = trial_.Sheets == 0;
    std::vector<int64_t> scores(count + 1, PlateNoSolutionYet);
    if (pass == 2 && firstSheet) {
        for (int e : usable)
            scores[e] = firstSheetScores_[e];
    } else {
        // A scoring search depends on the entry, the pieces left and the cycle alone:
        // trials that come back to the same pieces left reuse its score.
        std::vector<int> unknown;
        std::vector<std::vector<int32_t>> keys;
        for (int e : usable) {
            std::vector<int32_t> key{e, firstCycle_ ? 1 : 0};
            for (int32_t i = first_; i <= last_; ++i)
                key.push_back(master_.Items[i].quantity);
            const auto known = scoreCache_.find(key);
            if (known != scoreCache_.end()) {
                scores[e] = known->second;
            } else {
                unknown.push_back(e);
                keys.push_back(std::move(key));
            }
        }
        std::vector<uint64_t> passes(unknown.size(), 0);
        if (!ScoreSideBySide(unknown, scores, passes)) {
            for (std::size_t u = 0; u < unknown.size(); ++u) {
                const int e = unknown[u];
                const uint64_t before = twinLink_ ? twinLink_->Passes : 0;
                const int found = SearchSheet(e, 1, true);
                if (link_.Aborted())
                    return 0;
                if (found > 0)
                    scores[e] = placer_.Result(1).UnusedArea;
                passes[u] = twinLink_ ? twinLink_->Passes - before : 0;
            }
        }
        if (link_.Aborted())
            return 0;
        for (std::size_t u = 0; u < unknown.size(); ++u) {
            if (scoresWorked_)
                scoresWorked_->push_back({keys[u], scores[unknown[u]], passes[u]});
            scoreCache_.emplace(std::move(keys[u]), scores[unknown[u]]);
        }
        if (firstSheet && pass == 1)
            firstSheetScores_ = scores;
    }
    // Entries are weighed by the share of their area a layout leaves unused, in every pass:
    // by the unused area alone the smallest sheet would win again and again.
    int chosen = 0;
    for (int e : usable) {
        if (pass == 2 && firstSheet && e == best_.FirstStock)
            continue;
        if (BetterYield(e, scores[e], chosen, chosen == 0 ? 0 : scores[chosen]))
            chosen = e;
    }
    return chosen;
}

} // namespace twk::platenesting
