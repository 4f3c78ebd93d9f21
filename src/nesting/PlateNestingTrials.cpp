// A group's search: the intensities and passes, each trial's sheets one after another, the
// alternatives of its first two sheets, and the layouts committed to a trial as patterns.
#include "nesting/PlateNestingRun.h"

#include <algorithm>
#include <limits>

namespace twk::platenesting {

bool TPlateNestingRun::AllGroupPiecesNested() const {
    for (int32_t i = first_; i <= last_; ++i)
        if (master_.Items[i].quantity > 0)
            return false;
    return true;
}

void TPlateNestingRun::SearchSheetSequence(int32_t pieces) {
    const int32_t top = request_.IntensityLevel;
    const int32_t budget = static_cast<int32_t>(PlateGroupTimeBudget(top, pieces) * PlateTimeCeilingFactor);
    best_ = TBestSolution{};
    bestPatterns_.clear();
    const int64_t groupStart = link_.Clock().Milliseconds();
    {
        std::vector<TPlateAreaPiece> area;
        for (int32_t i = first_; i <= last_; ++i)
            area.push_back({master_.Items[i].width, master_.Items[i].length, master_.Items[i].quantity});
        groupBound_ = PlateStockAreaBound(area, sheets_);
        groupBound_ = std::max(groupBound_, PlateBigPieceBound(area, sheets_));
    }

    intensity_ = top;
    PackBySimpleRulesFirst();
    // No search can take less than the bound the packers already meet.
    if (simpleLeftover_ == 0 && simpleStockArea_ <= groupBound_ && placer_.PackersMayEndTheGroup()) {
        WriteMendedSolution(simpleSheets_);
        return;
    }
    StartValueCorrectionBeside();

    // The trials and the mending of every lower intensity run first and the best of all is
    // kept, so a higher intensity never ends on more stock than a lower one. The tiling and
    // the value correction find at a higher intensity what they find at a lower one: they
    // run once, at the intensity asked for.
    bool atBound = false;
    for (int32_t level = 1; level <= top && !atBound && !link_.Aborted(); ++level) {
        intensity_ = level;
        int passes = PlatePassCount(static_cast<int>(sheets_.size()), level);
        firstCycle_ = true;
        ruleDecided_ = false;
        firstSheetScores_.assign(sheets_.size() + 1, PlateNoSolutionYet);
        scoreCache_.clear();
        groupPassesStart_ = link_.GroupPasses();
        bool tilingTried = level < top;
        while (!atBound) {
            for (int pass = 1; pass <= passes && !link_.Aborted() && !atBound && !TrialWorkSpent(); ++pass)
                atBound = RunSheetPass(pass, passes, budget, groupStart, tilingTried);
            // A later cycle differs from the first only where the largest-piece rule decided.
            if (atBound || link_.Aborted() || best_.Waste == 0 || !firstCycle_ || !ruleDecided_ ||
                TrialWorkSpent())
                break;
            firstCycle_ = false;
        }
        // Trials that could not beat the simple packers stop early, maybe before the tiling.
        if (!atBound && !tilingTried && !link_.Aborted())
            atBound = TileGroupWithoutWaste(groupStart + int64_t{budget} * 1000 / 4) && GroupAtItsBound();
        if (!atBound && !link_.Aborted() &&
            (simpleLeftover_ < best_.LeftoverArea ||
             (simpleLeftover_ == best_.LeftoverArea && simpleStockArea_ < best_.StockArea)))
            WriteMendedSolution(simpleSheets_);
        if (!atBound && !link_.Aborted())
            MendBestSolution(groupStart + int64_t{budget} * 1000);
        atBound = atBound || GroupAtItsBound();
    }
    if (!atBound && !link_.Aborted())
        ImproveByValueCorrection(groupStart + int64_t{budget} * 1000);
    valueCorrection_.reset();
}

// One pass: trials that start from each kept alternative of the first two sheets in turn.
// True when the group reached its bound.
bool TPlateNestingRun::RunSheetPass(int pass, int &passes, int32_t budget, int64_t groupStart,
                                    bool &tilingTried) {
    const int32_t limit = PlatePassTimeLimit(budget, intensity_, pass, firstCycle_);
    const int64_t passStart = link_.Clock().Milliseconds();
    j_ = 1;
    k_ = 1;
    ResetTrial();
    while (true) {
        int n = 0;
        if (!trial_.Complete) {
            n = ChooseNextStockSheet(passes, pass);
            if (link_.Aborted()) {
                CloseTrialFile();
                return false;
            }
            if (n == 0)
                trial_.Complete = true;
        }
        if (trial_.Complete)
            trial_.Stopped = true;
        else if (trial_.StockArea + sheets_[n - 1].Area > StockAreaToBeat())
            trial_.Stopped = true;
        else if (trial_.Sheets > 0 && (best_.LeftoverArea == 0 || simpleLeftover_ == 0) &&
                 trial_.StockArea + RemainingStockAreaBound() > StockAreaToBeat())
            trial_.Stopped = true; // the pieces left need more than the best leaves room for

        if (!trial_.Stopped && !AddSheetToTrial(n)) {
            CloseTrialFile();
            return false;
        }
        if ((j_ > 1 || k_ > 1) && (PassTimeUp(passStart, limit, false) || TrialWorkSpent()))
            trial_.Stopped = true;
        // A first trial beyond the work of the group gives way to the simple packers' layout.
        if (simpleLeftover_ == 0 && TrialWorkSpent())
            trial_.Stopped = true;

        if (trial_.Complete && trial_.Stopped) {
            const TLeftoverTotals leftovers = WriteTrialLeftovers();
            CloseTrialFile();
            KeepTrialIfBetter(leftovers);
            // Nothing left over on the least stock area the pieces can take.
            if (GroupAtItsBound())
                return true;
            // A first trial that misses the bound of pieces that fill whole sheets: the
            // tiling is tried once.
            if (!tilingTried) {
                tilingTried = true;
                if (TileGroupWithoutWaste(groupStart + int64_t{budget} * 1000 / 4))
                    return GroupAtItsBound();
            }
        } else if (trial_.Stopped) {
            CloseTrialFile();
        }

        if (!trial_.Stopped)
            continue;
        if (trial_.Sheets <= 1 || PassTimeUp(passStart, limit, true) || TrialWorkSpent() ||
            !StartNextAlternativeTrial())
            return false;
    }
}

// The next sheet of the trial, searched with as many alternatives kept as its place in the
// trial asks; false when the search was aborted.
bool TPlateNestingRun::AddSheetToTrial(int n) {
    const int b1 = FirstSheetAlternatives(intensity_);
    const int b2 = SecondSheetAlternatives(intensity_);
    const int keep = trial_.Sheets == 0 ? b1 : (trial_.Sheets == 1 ? b2 : 1);
    const int found = SearchSheet(n, keep, false);
    if (link_.Aborted())
        return false;
    if (trial_.Sheets == 0) {
        firstCount_ = found;
        firstStock_ = n;
        for (int p = 1; p <= found; ++p)
            firstAlternatives_[p - 1] = placer_.Result(p);
        secondCount_ = 0;
    } else if (trial_.Sheets == 1) {
        secondCount_ = found;
        secondStock_ = n;
        for (int p = 1; p <= found; ++p)
            secondAlternatives_[p - 1] = placer_.Result(p);
    }
    // A sheet that takes nothing would be chosen again and again: the trial ends there with
    // what is left, so the group always gets a solution.
    if (found == 0 || CommitPatternToTrial(placer_.Result(1), n) == 0)
        trial_.Complete = true;
    return true;
}

// A new trial from the next pair of kept first and second sheets; false when every pair
// has been tried.
bool TPlateNestingRun::StartNextAlternativeTrial() {
    const int b1 = FirstSheetAlternatives(intensity_);
    const int b2 = SecondSheetAlternatives(intensity_);
    ResetTrial();
    ++k_;
    if (k_ <= b2 && k_ <= secondCount_) {
        CommitPatternToTrial(firstAlternatives_[j_ - 1], firstStock_);
        CommitPatternToTrial(secondAlternatives_[k_ - 1], secondStock_);
        return true;
    }
    ++j_;
    k_ = 1;
    if (j_ > b1 || j_ > firstCount_) {
        CloseTrialFile();
        return false;
    }
    CommitPatternToTrial(firstAlternatives_[j_ - 1], firstStock_);
    return true;
}

bool TPlateNestingRun::MatchPatternToItems(const PlateLayoutRecord &layout) {
    matches_.assign(layout.PieceCount, TPieceMatch{});
    bool matched = true;
    for (int p = 0; p < layout.PieceCount && matched; ++p) {
        const PlateLayoutPiece &piece = layout.Pieces[p];
        const int64_t area = static_cast<int64_t>(piece.XSize) * piece.YSize;
        int32_t found = 0;
        bool turned = false;
        for (int pass = 0; pass < 2 && found == 0; ++pass) {
            const int32_t w = pass == 0 ? piece.XSize : piece.YSize;
            const int32_t l = pass == 0 ? piece.YSize : piece.XSize;
            for (int32_t i = first_; i <= last_ && ItemArea(master_.Items[i]) >= area; ++i) {
                const master_item &item = master_.Items[i];
                if (item.width == w && item.length == l && item.quantity > 0 &&
                    (found == 0 || item.quantity > master_.Items[found].quantity))
                    found = i;
            }
            turned = pass == 1;
        }
        if (found == 0) {
            matched = false;
            break;
        }
        matches_[p] = {found, turned};
        --master_.Items[found].quantity;
    }
    for (const TPieceMatch &m : matches_)
        if (m.Item != 0)
            ++master_.Items[m.Item].quantity;
    return matched;
}

int32_t TPlateNestingRun::PatternRepeatCount(const PlateLayoutRecord &layout, int32_t bound, int stockIndex) {
    int32_t repeats = std::numeric_limits<int32_t>::max();
    for (int p = 0; p < layout.PieceCount; ++p) {
        const int32_t item = matches_[p].Item;
        int32_t occurrences = 0;
        for (int q = 0; q < layout.PieceCount; ++q)
            occurrences += matches_[q].Item == item ? 1 : 0;
        repeats = std::min(repeats, master_.Items[item].quantity / occurrences);
    }
    if (bound > 0)
        repeats = std::min(repeats, bound);
    return std::min(repeats, sheets_[stockIndex - 1].Remaining);
}

int32_t TPlateNestingRun::CommitPatternToTrial(const PlateLayoutRecord &layout, int stockIndex,
                                               int32_t most) {
    if (link_.Aborted())
        return 0;
    TGroupStockSheet &sheet = sheets_[stockIndex - 1];
    int32_t total = 0;
    for (;;) {
        int32_t bound = MaxPatternRepeats(trial_.Sheets, j_, k_);
        if (most > 0)
            bound = bound > 0 ? std::min(bound, most) : most;
        if ((bound > 0 && total >= bound) || sheet.Remaining == 0 || layout.PieceCount == 0)
            break;
        if (!MatchPatternToItems(layout))
            break;
        const int32_t repeats = PatternRepeatCount(layout, bound > 0 ? bound - total : 0, stockIndex);
        if (repeats < 1)
            break;
        sheet.Remaining -= repeats;
        if (trial_.Sheets == 0)
            trial_.FirstStock = stockIndex;
        trial_.Sheets += repeats;
        trial_.Pieces += layout.PieceCount * repeats;
        if (sheet.Length > stocks_.PreferredLongestStock)
            trial_.LongSheets += repeats;
        trial_.StockArea += sheet.Area * repeats;
        trial_.Waste += layout.UnusedArea * repeats;
        WriteCommittedPattern(repeats, layout, stockIndex);
        trialPatterns_.push_back(
            {repeats, stockIndex,
             std::vector<PlateLayoutPiece>(layout.Pieces.begin(), layout.Pieces.begin() + layout.PieceCount),
             matches_});
        total += repeats;
    }
    trial_.Complete = AllGroupPiecesNested();
    return total;
}

void TPlateNestingRun::KeepTrialIfBetter(const TLeftoverTotals &leftovers) {
    const bool better = leftovers.Area < best_.LeftoverArea ||
                        (leftovers.Area == best_.LeftoverArea &&
                         (trial_.Waste < best_.Waste ||
                          (trial_.Waste == best_.Waste && trial_.LongSheets < best_.LongSheets)));
    if (!better)
        return;
    best_.LeftoverArea = leftovers.Area;
    best_.Waste = trial_.Waste;
    best_.LongSheets = trial_.LongSheets;
    best_.StockArea = trial_.StockArea;
    best_.Sheets = trial_.Sheets;
    best_.Pieces = trial_.Pieces;
    best_.LeftoverPieces = leftovers.Pieces;
    best_.FirstStock = trial_.FirstStock;
    bestPatterns_ = trialPatterns_;
    RenameFileVerified(trialName_, bestName_, true);
}

void TPlateNestingRun::ResetTrial() {
    CloseTrialFile();
    DeleteFileIfPresent(trialName_, true);
    SafeRewriteTypedFile(trialFile_, kWord);
    trial_ = TTrial{};
    trialPatterns_.clear();
    for (TGroupStockSheet &sheet : sheets_)
        sheet.Remaining = sheet.Quantity;
    for (int32_t i = first_; i <= last_; ++i)
        master_.Items[i].quantity = master_.Items[i].original_quantity;
}

} // namespace twk::platenesting
