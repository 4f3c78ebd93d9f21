/*
 * Searches for cutting patterns that divide a group's pieces among stock bars, as counted work
 * with the clock only as a far ceiling. Lines, stocks and settings must be in place and the length
 * tables built before NestGroupIntoStocks runs. That selection asks the cutting-stock solver for
 * an answer, lets the combination search try to beat it, and falls back on greedy steps. These
 * searches fill one bar at a time with the optimisation pass, whose result lies in shared
 * best-pattern members. Trial cuts lower the lines' remaining counts and are rolled back from
 * saved copies; accepted cuttings reach the host as patterns.
 */
#include "nesting/LengthPatternSearch.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace twk {

namespace {

// Ends a chain of lines and marks a length that has no line; line numbers start at 0, so 0 cannot
// serve.
constexpr int32_t NoLine = -1;
// How often the pass looks at the clock and the abort flag inside the search of one
// piece count, in placed pieces (a power of two).
constexpr uint32_t PassCheckMask = 4095;
// Caps the number of stock bars in one combination, whatever limit the caller passes to
// CombinationPhase.
constexpr int MaxSearchPieces = 30000;
// Nodes of the search of one piece count in a pass: its counted work. The pass's clock cap
// lies far beyond what they take.
constexpr int64_t PassNodeLimit = int64_t(1) << 27;
// The clock's ceilings are this many times the combination search's budget in seconds:
// far above what the counted work takes on a loaded machine, so that they decide nothing.
constexpr int64_t ClockCeilingFactor = 10;

} // namespace

// Level 1 gives 60 seconds and level 10 gives 60 + 9 x 22 = 258. The level is used as it comes,
// without the clamping of the work limits below.
int CombinationSearchSeconds(int intensityLevel) {
    return 60 + (intensityLevel - 1) * 22;
}

// The most stock bars a combination may hold, which falls as more stock lengths multiply the
// combinations. With 6 lengths at level 5 it is 31 bars, with 4 lengths 61.
int CombinationSearchStockLimit(int stockLengths, int intensityLevel) {
    switch (stockLengths) {
    case 4:
        return intensityLevel + 56;
    case 5:
        return intensityLevel + 28;
    case 6:
        return intensityLevel + 26;
    case 7:
        return intensityLevel + 24;
    case 8:
        return intensityLevel + 22;
    case 9:
        return intensityLevel + 20;
    default:
        // Below four lengths the index sentinel doubles as the limit, and MaxSearchPieces and the
        // piece count still bound the search.
        return stockLengths >= 10 ? intensityLevel + 15 : NoLongStockIndex;
    }
}

// In milliseconds: 600000 at level 1. The product is formed in 64 bits.
int64_t ClockCeilingMilliseconds(int intensityLevel) {
    return int64_t(CombinationSearchSeconds(intensityLevel)) * 1000 * ClockCeilingFactor;
}

// Scales the solver's work limits with the level, which is first held to 1..10 so that no limit
// becomes zero or negative.
TCuttingStockWork CuttingStockWorkAt(int intensityLevel) {
    const int level = std::clamp(intensityLevel, 1, 10);
    TCuttingStockWork work;
    work.PricingRounds = 1000 + 500 * int64_t(level);
    work.DiveNodes = 150 * int64_t(level);
    work.DiveOfferNodes = 150;
    work.TieDiveNodes = 10 * int64_t(level);
    // Multiplied before it is divided, so level 1 gives 3 nodes; dividing first would give 0 for
    // levels 1 and 2.
    work.TieQuickDiveNodes = 10 * int64_t(level) / 3;
    work.TieDiveOfferNodes = 10;
    work.ExactFillNodes = 150000 * int64_t(level);
    work.DiveWork = 200000 * int64_t(level);
    work.TieWork = 50000 * int64_t(level);
    work.TieRounds = 100 * int64_t(level);
    work.MipNodes = 200 * level;
    work.MipIterations = 5000 * int64_t(level);
    work.TieMipIterations = 5000 * int64_t(level);
    work.TieMipStall = 1500 * int64_t(level);
    work.TieSwapWork = 2000000 * int64_t(level);
    return work;
}

// The search's budget counted in optimisation passes, so that the same input stops at the same
// place on a fast or a slow machine.
int64_t CombinationSearchPasses(int intensityLevel) {
    return 1000 * int64_t(std::clamp(intensityLevel, 1, 10));
}

int32_t GreedyShare(int64_t piecesAtStart, int64_t piecesRemaining, int piecesInPattern,
                    int32_t trialQuantity) {
    // "Pieces remaining less 15 % of the group's pieces, the 85 % kept rounded down" is
    // read as: hold back P - floor(0.85 x P) of the P pieces the selection started with,
    // and share the rest out by the pattern's piece count.
    const int64_t heldBack = piecesAtStart - piecesAtStart * 85 / 100;
    // With 100 pieces at the start, 15 are held back; with all 100 remaining and 4 pieces in the
    // pattern, the share is 85 / 4 = 21 repetitions. An empty pattern avoids the division and
    // takes 1.
    int64_t share = piecesInPattern > 0 ? (piecesRemaining - heldBack) / piecesInPattern : 1;
    // Once the remaining pieces fall to the held-back number the share is zero or negative; at
    // least one repetition keeps the selection moving.
    share = std::max<int64_t>(share, 1);
    share = std::min<int64_t>(share, UnlimitedStockQuantity);
    // Comes last, so the stock at hand overrules the minimum of one, and a stock with nothing left
    // gives 0.
    share = std::min<int64_t>(share, trialQuantity);
    return int32_t(share);
}

// The work arrays get their largest size once, so the searches do not allocate them again and
// again. The tables indexed by length run to MaxNestLength inclusive, and stock arrays have one
// spare entry because stocks are numbered from 1.
TLengthPatternSearch::TLengthPatternSearch(TLengthSearchHost &host)
    : host_(host), lines_(MaxGroupLines), nextSameLength_(MaxGroupLines, NoLine),
      count_(MaxNestLength + 1, 0), realCount_(MaxNestLength + 1, 0), firstLine_(MaxNestLength + 1, NoLine),
      distinct_(MaxGroupLines, 0), nonNestable_(MaxNonNestableItems), passLength_(MaxGroupLines),
      passCount_(MaxGroupLines), passCumulative_(MaxGroupLines), passTaken_(MaxGroupLines, 0),
      depthIndex_(MaxPatternPieces + 1), depthHasComplete_(MaxPatternPieces + 1),
      depthNextExhausted_(MaxPatternPieces + 1), depthNextLength_(MaxPatternPieces + 1),
      bestPiece_(MaxPatternPieces + 1), patternRecords_(MaxPatternPieces + 1), trial_(NestBufferCapacity),
      bestBuffer_(NestBufferCapacity), saveStage_(MaxGroupLines), saveCandidate_(MaxGroupLines),
      saveBest_(MaxGroupLines), saveOrder_(MaxGroupLines), saveSearch_(MaxGroupLines),
      comboPositions_(MaxGroupStocks + 1), comboUseful_(MaxGroupStocks + 1), comboCount_(MaxGroupStocks + 1),
      comboByStock_(MaxGroupStocks + 1), greedy_(MaxPatternPieces + 1), subset_(MaxGroupStocks + 1),
      subsetPositions_(MaxGroupStocks + 1), subsetUseful_(MaxGroupStocks + 1),
      allPositions_(MaxGroupStocks + 1), allUseful_(MaxGroupStocks + 1), orderStocks_(MaxGroupStocks + 1),
      saveAnswer_(MaxGroupLines) {}

TLengthPatternSearch::~TLengthPatternSearch() = default;

// ---------------------------------------------------------------------------------------
// Tables

void TLengthPatternSearch::ResetLengthTables() {
    // Only the lengths listed in distinct_ are cleared, not the whole tables. This needs the old
    // list and its count, so the count is reset afterwards.
    for (int i = 0; i < distinctCount_; ++i) {
        const int32_t length = distinct_[i];
        count_[length] = 0;
        realCount_[length] = 0;
        firstLine_[length] = NoLine;
    }
    distinctCount_ = 0;
    capped_ = false;
    piecesRemaining_ = 0;
}

// The tables go first, while distinct_ still names the entries that the old lines filled.
void TLengthPatternSearch::ClearLines() {
    ResetLengthTables();
    lineCount_ = 0;
}

// Only stores the line; the length tables do not know it until PrepareLines runs. False means the
// group is full and the line was not taken.
bool TLengthPatternSearch::AddLine(int32_t recordNumber, int32_t length, int32_t quantity) {
    if (lineCount_ >= MaxGroupLines)
        return false;
    lines_[lineCount_++] = TLengthLine{length, quantity, recordNumber};
    return true;
}

// Stable, so lines of one length keep the order they were added in, which is also the order their
// pieces are cut in. It must run before PrepareLines, as the chains hold line positions that a
// sort would make stale.
void TLengthPatternSearch::SortLinesLongestFirst() {
    std::stable_sort(lines_.begin(), lines_.begin() + lineCount_,
                     [](const TLengthLine &a, const TLengthLine &b) { return a.Length > b.Length; });
}

// Builds the chain of lines per length, the list of distinct lengths from longest to shortest, and
// the counts. Each length indexes the tables directly, so it must lie within 0..MaxNestLength.
void TLengthPatternSearch::PrepareLines() {
    ResetLengthTables();
    // Chain the lines of each length in line order, walking backwards.
    for (int i = lineCount_ - 1; i >= 0; --i) {
        const int32_t length = lines_[i].Length;
        if (firstLine_[length] == NoLine)
            distinct_[distinctCount_++] = length;
        // Each line is put at the head of its chain; going backwards through the lines therefore
        // leaves the earliest line in front.
        nextSameLength_[i] = firstLine_[length];
        firstLine_[length] = i;
    }
    std::sort(distinct_.begin(), distinct_.begin() + distinctCount_, std::greater<int32_t>());
    RebuildCounts();
    for (int i = 0; i < distinctCount_; ++i)
        if (realCount_[distinct_[i]] > MaxVisiblePiecesPerLength)
            capped_ = true;
}

// Derives the counts per length and the total from the lines' Remaining, which is the one true
// source. Code that changes Remaining directly has to call this before the next pass.
void TLengthPatternSearch::RebuildCounts() {
    piecesRemaining_ = 0;
    for (int i = 0; i < distinctCount_; ++i) {
        const int32_t length = distinct_[i];
        int32_t pieces = 0;
        for (int32_t j = firstLine_[length]; j != NoLine; j = nextSameLength_[j])
            pieces += lines_[j].Remaining;
        realCount_[length] = pieces;
        // The pass sees at most MaxVisiblePiecesPerLength pieces of a length; realCount_ keeps the
        // full number for totals and bounds.
        count_[length] = std::min(pieces, MaxVisiblePiecesPerLength);
        piecesRemaining_ += pieces;
    }
}

void TLengthPatternSearch::SaveRemaining(std::vector<int32_t> &to) const {
    for (int i = 0; i < lineCount_; ++i)
        to[i] = lines_[i].Remaining;
}

// Rolls the pieces back to a saved state and brings the counts in line with it. Each search level
// has its own save vector, so an inner rollback does not overwrite the state an outer one still
// needs.
void TLengthPatternSearch::RestoreRemaining(const std::vector<int32_t> &from) {
    for (int i = 0; i < lineCount_; ++i)
        lines_[i].Remaining = from[i];
    RebuildCounts();
}

int64_t TLengthPatternSearch::RemainingTotalLength() const {
    int64_t total = 0;
    for (int i = 0; i < distinctCount_; ++i)
        total += int64_t(distinct_[i]) * realCount_[distinct_[i]];
    return total;
}

// Relies on distinct_ running from longest to shortest, and answers 0 when everything is cut.
int32_t TLengthPatternSearch::LongestRemainingPiece() const {
    for (int i = 0; i < distinctCount_; ++i)
        if (realCount_[distinct_[i]] > 0)
            return distinct_[i];
    return 0;
}

int32_t TLengthPatternSearch::ShortestRemainingPiece() const {
    for (int i = distinctCount_ - 1; i >= 0; --i)
        if (realCount_[distinct_[i]] > 0)
            return distinct_[i];
    return 0;
}

void TLengthPatternSearch::ClearNonNestable() {
    nonNestableCount_ = 0;
    nonNestableOverflow_ = false;
}

// A full list raises the overflow flag as well as answering false; the selection loops read the
// flag and stop, since the caller may have ignored the answer.
bool TLengthPatternSearch::AddNonNestable(int32_t recordNumber, int32_t quantity, int32_t length,
                                          int32_t reason) {
    if (nonNestableCount_ >= MaxNonNestableItems) {
        nonNestableOverflow_ = true;
        return false;
    }
    nonNestable_[nonNestableCount_++] = TNonNestableItem{recordNumber, quantity, length, reason};
    return true;
}

// Copies the caller's lists, which count from 0, into arrays that count from 1, so that 0 can mean
// no stock. Stocks must come shortest first: the limit, the preferred indexes and the combination
// bounds all rely on it. There must be a quantity for each length.
void TLengthPatternSearch::SetStocks(std::span<const int32_t> lengths, std::span<const int32_t> quantities) {
    stockCount_ = int(std::min<std::size_t>(lengths.size(), MaxGroupStocks));
    for (int s = 1; s <= stockCount_; ++s) {
        stockLength_[s] = lengths[s - 1];
        stockQuantity_[s] = quantities[s - 1];
        trialQuantity_[s] = 0;
    }
}

// Drops stocks from the long end and stops at the first that is within the limit. One stock always
// stays, even if it is itself beyond the limit.
void TLengthPatternSearch::RemoveStocksBeyondAbsoluteLimit() {
    while (stockCount_ > 1 && stockLength_[stockCount_] > settings_.AbsoluteLongestStock)
        --stockCount_;
}

void TLengthPatternSearch::SetSettings(const TLengthStageSettings &settings) {
    settings_ = settings;
}

// Must follow SetStocks and SetSettings. With stocks 240, 480 and 720, a preferred longest of 480
// and a preferred stock of 500, the first long index is 3 and the preferred index 2. Without a
// match they are NoLongStockIndex and 0.
void TLengthPatternSearch::DeterminePreferredStockIndexes() {
    firstLongIndex_ = NoLongStockIndex;
    preferredIndex_ = 0;
    for (int s = 1; s <= stockCount_; ++s) {
        if (stockLength_[s] > settings_.PreferredLongestStock && firstLongIndex_ == NoLongStockIndex)
            firstLongIndex_ = s;
        if (stockLength_[s] <= settings_.PreferredStock)
            preferredIndex_ = s;
    }
}

// A full trial buffer ends the work in the same way as an abort by the user.
bool TLengthPatternSearch::Stopped() {
    return bufferFull_ || host_.NestAborted();
}

// ---------------------------------------------------------------------------------------
// The optimisation pass

bool TLengthPatternSearch::PassStopRequested(int64_t passStart) {
    // The abort flag and the counted nodes are asked before the clock, so that ceilingReached_ is
    // set only when time itself ended the pass.
    if (host_.NestAborted() || passNodes_ >= PassNodeLimit)
        return true;
    if (host_.ElapsedMilliseconds() - passStart < PassTimeCapMilliseconds)
        return false;
    ceilingReached_ = true;
    return true;
}

// Finds the pattern with the least waste on one bar and leaves it in bestPiece_, bestCount_ and
// bestWaste_; a count of 0 means nothing fits. The variant says how many leading pieces are taken
// from the longest-first filling: 0 leaves the search free, 1 insists on the longest piece. With
// usable 100, kerf 2 and pieces 60, 30, 30, 20, 20, 20, variant 1 ends with 60 + 30 and waste 8,
// variant 0 with 30 + 20 + 20 + 20 and waste 4.
void TLengthPatternSearch::LengthNestingOptimizationPass(int32_t usable, int variant) {
    ++passesRun_;
    const int64_t passStart = host_.ElapsedMilliseconds();
    passInterrupted_ = false;
    bestWaste_ = INT32_MAX;
    bestCount_ = 0;
    passUsable_ = usable;
    const int32_t kerf = settings_.CutWidth;

    int m = 0;
    for (int i = 0; i < distinctCount_; ++i) {
        const int32_t length = distinct_[i];
        // Lengths that are used up or too long for this bar are left out, so the search works on a
        // compact list that is still longest first.
        if (count_[length] > 0 && length <= usable) {
            passLength_[m] = length;
            passCount_[m] = count_[length];
            passTaken_[m] = 0;
            ++m;
        }
    }
    passLengths_ = m;
    int32_t cumulative = 0;
    // Pieces available from this length down to the shortest; the search uses it to see at once
    // that too few are left.
    for (int i = m - 1; i >= 0; --i) {
        cumulative += passCount_[i];
        passCumulative_[i] = cumulative;
    }

    if (m > 0 && !host_.NestAborted()) {
        // Longest first: the start count k0 and the leading pieces a variant fixes.
        int k0 = 0;
        int32_t used = 0;
        for (int i = 0; i < m && k0 < MaxPatternPieces; ++i)
            for (int32_t a = 0; a < passCount_[i] && k0 < MaxPatternPieces; ++a) {
                // A kerf lies between two pieces, so the first piece on the bar adds none.
                const int32_t next = k0 == 0 ? passLength_[i] : used + kerf + passLength_[i];
                if (next > usable)
                    break;
                used = next;
                greedy_[k0++] = i;
            }
        const int fixed = std::min(variant, k0);

        // Upper bound: the fixed pieces, then the shortest pieces while they fit.
        int n = 0;
        // In the example at variant 0 the shortest pieces give 20, 42, 64 and then 96, so no
        // pattern of more than 4 pieces can fit.
        used = 0;
        for (int d = 0; d < fixed; ++d) {
            const int i = greedy_[d];
            used = n == 0 ? passLength_[i] : used + kerf + passLength_[i];
            // The leading pieces are booked as taken so that the filling below does not count them
            // twice; they are released again before the search starts.
            ++passTaken_[i];
            ++n;
        }
        bool full = false;
        for (int i = m - 1; i >= 0 && !full; --i)
            for (int32_t a = passTaken_[i]; a < passCount_[i]; ++a) {
                const int32_t next = n == 0 ? passLength_[i] : used + kerf + passLength_[i];
                if (next > usable || n >= MaxPatternPieces) {
                    full = true;
                    break;
                }
                used = next;
                ++n;
            }
        for (int d = 0; d < fixed; ++d)
            --passTaken_[greedy_[d]];
        // The count never falls below k0, so the longest-first filling's own piece count is always
        // tried.
        n = std::max(std::min(n, MaxPatternPieces), k0);

        // Piece counts go upwards and only a strictly smaller waste replaces the best, so of
        // patterns with equal waste the one with fewer pieces stays.
        for (int k = std::max(k0, 1); k <= n; ++k) {
            // The node limit applies to each piece count anew.
            passNodes_ = 0;
            used = 0;
            for (int d = 0; d < fixed; ++d) {
                const int i = greedy_[d];
                depthIndex_[d] = i;
                ++passTaken_[i];
                used = d == 0 ? passLength_[i] : used + kerf + passLength_[i];
            }
            if (fixed == k)
                CompletePattern(k, used);
            else
                Dfs(fixed, k, used, fixed == 0 ? 0 : greedy_[fixed - 1], passStart);
            for (int d = 0; d < fixed; ++d)
                --passTaken_[greedy_[d]];
            // A pattern without waste cannot be beaten by a longer one. The stop test also catches
            // a limit or an abort between two piece counts.
            if (bestWaste_ == 0 || passInterrupted_ || PassStopRequested(passStart))
                break;
        }
    }
    // Reported for each pass, including those where nothing fitted.
    host_.OptimizationPassCompleted();
}

// Depth-first search over patterns of exactly k pieces, non-increasing in length.
// Answers true when the search is to end (a pattern without waste, or interrupted).
bool TLengthPatternSearch::Dfs(int depth, int k, int32_t used, int lowIndex, int64_t passStart) {
    const int32_t kerf = settings_.CutWidth;
    // Room for the next piece once its kerf is taken off. The first piece has no kerf before it.
    const int32_t capacity = depth == 0 ? passUsable_ : passUsable_ - used - kerf;
    if (capacity <= 0)
        return false;
    // The first length, at or after lowIndex, not longer than the capacity.
    int lo = lowIndex, hi = passLengths_;
    // Halving works because passLength_ falls strictly; if no length fits, lo ends at
    // passLengths_.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (passLength_[mid] > capacity)
            lo = mid + 1;
        else
            hi = mid;
    }
    int i = lo;
    if (depth == k - 1) {
        // Only the longest piece that fits can give this prefix its least waste.
        while (i < passLengths_ && passCount_[i] <= passTaken_[i])
            ++i;
        if (i == passLengths_)
            return false;
        // The piece is booked before CompletePattern, which reads passTaken_ to see whether a
        // length is exhausted.
        depthIndex_[depth] = i;
        ++passTaken_[i];
        CompletePattern(k, depth == 0 ? passLength_[i] : used + kerf + passLength_[i]);
        --passTaken_[i];
        return bestWaste_ == 0;
    }
    const int toPlace = k - depth;
    depthHasComplete_[depth] = 0;
    for (; i < passLengths_; ++i) {
        if (passCount_[i] <= passTaken_[i])
            continue;
        // Patterns never go back to a longer piece, so only this length and the shorter ones can
        // fill the remaining places. Further along there are fewer still, hence the break.
        if (passCumulative_[i] - passTaken_[i] < toPlace)
            break;
        const int32_t length = passLength_[i];
        // Prunes by the last pattern completed beneath the previous length here: lengths shorter
        // than the piece that followed in it are not tried, nor is that length itself if the
        // pattern used up all its pieces.
        if (depthHasComplete_[depth]) {
            if (length < depthNextLength_[depth])
                break;
            if (length == depthNextLength_[depth] && depthNextExhausted_[depth])
                continue;
        }
        ++passNodes_;
        // nodes_ runs on across passes, so many short passes together also reach the check after
        // 4096 placed pieces.
        if ((++nodes_ & PassCheckMask) == 0 && PassStopRequested(passStart)) {
            passInterrupted_ = true;
            return true;
        }
        depthIndex_[depth] = i;
        ++passTaken_[i];
        // Cleared before each descent, so the pruning above looks at the latest branch only and
        // not at an earlier one.
        depthHasComplete_[depth] = 0;
        const bool stop = Dfs(depth + 1, k, depth == 0 ? length : used + kerf + length, i, passStart);
        --passTaken_[i];
        if (stop)
            return true;
    }
    return false;
}

// Notes for each depth which piece followed it, for the pruning in Dfs, and keeps the pattern if
// it wastes less than the best. It expects the pattern's pieces to be booked in passTaken_.
void TLengthPatternSearch::CompletePattern(int k, int32_t used) {
    for (int d = 0; d + 1 < k; ++d) {
        const int next = depthIndex_[d + 1];
        depthHasComplete_[d] = 1;
        depthNextLength_[d] = passLength_[next];
        depthNextExhausted_[d] = passCount_[next] <= passTaken_[next];
    }
    const int32_t waste = passUsable_ - used;
    if (waste < bestWaste_) {
        bestWaste_ = waste;
        bestCount_ = k;
        for (int d = 0; d < k; ++d)
            bestPiece_[d] = passLength_[depthIndex_[d]];
    }
}

// ---------------------------------------------------------------------------------------
// Cutting patterns

int32_t TLengthPatternSearch::PatternRepetitions() const {
    // How often the best pattern can be cut from the visible pieces. Equal lengths stand side by
    // side in it, so each run is one length: 7 pieces at 3 per pattern allow 2 repetitions, and
    // the scarcest length decides.
    int32_t repetitions = UnlimitedStockQuantity;
    for (int p = 0; p < bestCount_;) {
        const int32_t length = bestPiece_[p];
        int occurrences = 0;
        while (p < bestCount_ && bestPiece_[p] == length) {
            ++occurrences;
            ++p;
        }
        repetitions = std::min(repetitions, count_[length] / occurrences);
    }
    return repetitions;
}

// Takes the pieces of one pattern off the lines and, by mode, records them in the trial buffer,
// sends them to the host, or does neither for a dry count. Counts are lowered along with the
// lines, so no rebuild is needed.
bool TLengthPatternSearch::CutPatternOnce(int s, TCutMode mode, int32_t used, int32_t drop) {
    // Tested before a piece is taken, so a full buffer leaves the lines untouched. A record needs
    // its pieces plus three numbers.
    if (mode == TCutMode::Trial && trialUsed_ + bestCount_ + 3 > NestBufferCapacity) {
        bufferFull_ = true;
        host_.ReportNestBufferLimit();
        return false;
    }
    for (int p = 0; p < bestCount_; ++p) {
        const int32_t length = bestPiece_[p];
        int32_t j = firstLine_[length];
        // The repetitions were limited by the counts, so a line with pieces left is sure to turn
        // up before the chain ends.
        while (lines_[j].Remaining == 0)
            j = nextSameLength_[j];
        --lines_[j].Remaining;
        --count_[length];
        --realCount_[length];
        --piecesRemaining_;
        patternRecords_[p] = lines_[j].RecordNumber;
    }
    if (mode == TCutMode::Trial) {
        // Layout of a record: stock, record numbers, negated used length, drop. Stock 2 with
        // records 7, 7 and 9, used 404 and drop 76 reads 2, 7, 7, 9, -404, 76. The first number
        // that is not positive ends the pieces, so record numbers must be above 0.
        trial_[trialUsed_++] = s;
        for (int p = 0; p < bestCount_; ++p)
            trial_[trialUsed_++] = patternRecords_[p];
        trial_[trialUsed_++] = -used;
        trial_[trialUsed_++] = drop;
    } else if (mode == TCutMode::Write) {
        host_.WritePattern(s, std::span<const int32_t>(patternRecords_.data(), std::size_t(bestCount_)), used,
                           drop);
        // Only written patterns use up stock; trial ones do so when WriteBuffer writes them out.
        if (stockQuantity_[s] != UnlimitedStockQuantity)
            --stockQuantity_[s];
    }
    return true;
}

// Cuts the best pattern up to the limit and answers how many bars that took. It reads the result
// members of the last pass, so no other pass may come between.
int32_t TLengthPatternSearch::CutRepetitions(int s, TCutMode mode, int32_t limit) {
    const int32_t usable = Usable(s);
    // The kerf after the last piece counts as used unless the bar ends first. With usable and
    // stock length 480, kerf 2 and two pieces of 200, the waste is 78, the used length 404 and the
    // drop 76.
    const int32_t used = std::min(usable, usable - bestWaste_ + settings_.CutWidth);
    const int32_t drop = stockLength_[s] - used;
    int32_t total = 0;
    while (total < limit) {
        // With 1200 pieces of a length, one per bar, the rounds cut 500, 500 and 200, as each
        // rebuild brings more pieces into view.
        const int32_t repetitions = std::min(PatternRepetitions(), limit - total);
        if (repetitions <= 0)
            break;
        for (int32_t r = 0; r < repetitions; ++r) {
            if (!CutPatternOnce(s, mode, used, drop))
                return total;
            ++total;
        }
        if (!capped_)
            break;
        // More pieces of a length beyond the visible 500 come into view.
        RebuildCounts();
    }
    return total;
}

TLengthPatternSearch::TCutResult TLengthPatternSearch::NestBestPatternOnStock(int s, bool trial,
                                                                              int64_t greedyPieces) {
    TCutResult result;
    result.Usable = Usable(s);
    LengthNestingOptimizationPass(result.Usable, variant_);
    result.Waste = bestWaste_;
    result.Pieces = bestCount_;
    // A pass cut short by a stop may hold a poor pattern, so nothing is cut from it.
    if (bestCount_ == 0 || Stopped())
        return result;
    if (!trial) {
        result.Repetitions = CutRepetitions(s, TCutMode::Write, stockQuantity_[s]);
    } else {
        // A trial is held to the quantity its caller granted; a start count above 0 holds it
        // further to the greedy share.
        int32_t limit = trialQuantity_[s];
        if (greedyPieces > 0)
            limit = GreedyShare(greedyPieces, piecesRemaining_, bestCount_, limit);
        result.Repetitions = CutRepetitions(s, TCutMode::Trial, limit);
    }
    return result;
}

// Sends recorded patterns to the host in order and takes their bars from the stock. The lines are
// not touched, so the caller has to bring Remaining to the state after these cuts.
void TLengthPatternSearch::WriteBuffer(const std::vector<int32_t> &buffer, int used) {
    int pos = 0;
    while (pos < used) {
        const int s = buffer[pos++];
        const int first = pos;
        while (buffer[pos] > 0)
            ++pos;
        host_.WritePattern(s, std::span<const int32_t>(buffer.data() + first, std::size_t(pos - first)),
                           -buffer[pos], buffer[pos + 1]);
        pos += 2;
        if (stockQuantity_[s] != UnlimitedStockQuantity)
            --stockQuantity_[s];
    }
}

// Hands the pieces that no longer fit to the non-nestable list. When the list is full the line
// stays as it is, and lines moved before it still count.
bool TLengthPatternSearch::MoveLinesLongerThan(int32_t usable) {
    bool moved = false;
    for (int i = 0; i < lineCount_; ++i) {
        TLengthLine &line = lines_[i];
        if (line.Remaining > 0 && line.Length > usable) {
            if (!AddNonNestable(line.RecordNumber, line.Remaining, line.Length, NonNestableTooLong))
                break;
            line.Remaining = 0;
            moved = true;
        }
    }
    if (moved)
        RebuildCounts();
    return moved;
}

// Answers 0 when no stock is left; MoveLinesLongerThan then takes all remaining pieces.
int32_t TLengthPatternSearch::LongestUsableWithQuantity() const {
    for (int s = stockCount_; s >= 1; --s)
        if (stockQuantity_[s] > 0)
            return Usable(s);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Pieces beyond the shop's longest stock

void TLengthPatternSearch::NestOversizePieces() {
    // Cuts the pieces that need a stock beyond the absolute limit, until the longest piece left
    // fits a normal stock. The index b is the longest stock within the limit, 0 if there is none.
    if (EverythingCut())
        return;
    int b = 0;
    for (int s = 1; s <= stockCount_; ++s)
        if (stockLength_[s] <= settings_.AbsoluteLongestStock)
            b = s;
    if (b > 0 && Usable(b) >= LongestRemainingPiece())
        return;
    while (!Stopped()) {
        // The longest piece that can still be cut: from the longest stock beyond the limit that
        // has bars left, or else from stock b.
        int32_t c = b > 0 ? Usable(b) : 0;
        for (int s = stockCount_; s >= 1 && stockLength_[s] > settings_.AbsoluteLongestStock; --s)
            if (stockQuantity_[s] > 0) {
                c = Usable(s);
                break;
            }
        // A round either moves lines out or cuts, never both, so the cut always works on pieces
        // that were found to fit.
        if (!MoveLinesLongerThan(c) && !nonNestableOverflow_ && !EverythingCut()) {
            const int32_t longest = LongestRemainingPiece();
            int shortest = 0;
            for (int s = 1; s <= stockCount_ && shortest == 0; ++s)
                if (stockQuantity_[s] > 0 && Usable(s) >= longest)
                    shortest = s;
            if (shortest == 0)
                break;
            // With one leading piece fixed, the pattern is bound to hold the longest piece, which
            // is the one that needs this stock.
            variant_ = 1;
            NestBestPatternOnStock(shortest, false);
        }
        if (EverythingCut() || nonNestableOverflow_ || c < settings_.AbsoluteLongestStock ||
            (b > 0 && Usable(b) >= LongestRemainingPiece()))
            break;
    }
}

// ---------------------------------------------------------------------------------------
// The greedy step

bool TLengthPatternSearch::ChooseNextStockGreedily(int64_t piecesAtStart) {
    // Tries the best pattern on each stock from the same state, then writes the winner. True means
    // everything is cut; false covers progress, a stop and no fitting stock alike, so the caller
    // looks at the state itself.
    SaveRemaining(saveCandidate_);
    int bestStock = 0;
    double bestYield = 0.0, bestScore = 0.0;
    // In-house stocks get a second sweep in which the pattern need not start with the longest
    // piece; its winner must beat that of the first.
    const int sweeps = settings_.InHouseStocks ? 2 : 1;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        variant_ = sweep == 0 ? 1 : 0;
        const int32_t longest = LongestRemainingPiece();
        for (int s = 1; s <= stockCount_; ++s) {
            // Stocks that cannot take the longest piece are passed over in both sweeps, so long
            // pieces are not put off until no stock for them is left.
            if (stockQuantity_[s] <= 0 || Usable(s) < longest)
                continue;
            trialUsed_ = 0;
            trialQuantity_[s] = stockQuantity_[s];
            const TCutResult cut = NestBestPatternOnStock(s, true, piecesAtStart);
            if (Stopped()) {
                RestoreRemaining(saveCandidate_);
                return false;
            }
            if (cut.Repetitions > 0) {
                // The score adds a little for the length cut in all: 432 used on 10 bars adds
                // 0.0003375, enough to decide only between close yields.
                const double yield = 1.0 - double(cut.Waste) / double(cut.Usable);
                const double score =
                    yield + 7.8125e-8 * double(cut.Usable - cut.Waste) * double(cut.Repetitions);
                bool replace;
                // A long stock, or one above the preferred when that one leads, must have a
                // clearly higher yield. The preferred stock already wins on a practical tie, and
                // the others compare scores.
                if (s >= firstLongIndex_ ||
                    (s > preferredIndex_ && bestStock != 0 && bestStock == preferredIndex_))
                    replace = yield > bestYield + 5e-7;
                else if (s == preferredIndex_)
                    replace = yield > bestYield || std::fabs(yield - bestYield) <= 5e-6;
                else
                    replace = score > bestScore;
                if (replace) {
                    bestStock = s;
                    bestYield = yield;
                    bestScore = score;
                    std::copy(trial_.begin(), trial_.begin() + trialUsed_, bestBuffer_.begin());
                    bestUsed_ = trialUsed_;
                    SaveRemaining(saveBest_);
                }
            }
            RestoreRemaining(saveCandidate_);
        }
    }
    if (bestStock == 0)
        return false;
    // The lines jump to the state saved after the winning trial, which matches what the buffer is
    // about to write.
    RestoreRemaining(saveBest_);
    WriteBuffer(bestBuffer_, bestUsed_);
    return EverythingCut();
}

// ---------------------------------------------------------------------------------------
// The combination search

void TLengthPatternSearch::UsefulCounts(std::span<const int> positions, std::span<int32_t> useful) {
    // Finds for each stock how many bars can be cut with patterns that really need its length, as
    // a ceiling for the enumeration. Each stock starts from the full set of pieces, and nothing is
    // written. Positions must run shortest first.
    SaveRemaining(saveCandidate_);
    for (std::size_t idx = 0; idx < positions.size(); ++idx) {
        const int s = positions[idx];
        const int32_t shorter = idx > 0 ? Usable(positions[idx - 1]) : -1;
        RestoreRemaining(saveCandidate_);
        int32_t count = 0;
        const int32_t quantity = stockQuantity_[s];
        while (count < quantity && !EverythingCut() && !Stopped()) {
            LengthNestingOptimizationPass(Usable(s), 0);
            // A pattern that would also fit the next shorter stock is no reason for this one. With
            // usable lengths 240 and 480, a best pattern of 230 on the longer ends its count.
            if (bestCount_ == 0 || Usable(s) - bestWaste_ <= shorter)
                break;
            const int32_t repetitions = CutRepetitions(s, TCutMode::Dry, quantity - count);
            if (repetitions == 0)
                break;
            count += repetitions;
        }
        useful[idx] = count;
    }
    RestoreRemaining(saveCandidate_);
}

// Tests whether a combination, indexed by stock number, can hold all pieces, cutting its stocks in
// one order after another. On success the trial buffer holds the cutting; the pieces are put back
// in either case.
bool TLengthPatternSearch::TryStockOrders(std::span<const int32_t> combination) {
    int stocks = 0;
    for (int s = 1; s <= stockCount_; ++s)
        if (combination[s] > 0)
            orderStocks_[stocks++] = s;
    if (stocks == 0)
        return false;
    SaveRemaining(saveOrder_);
    // Level 5 tries at most 275 orders. The stocks start in ascending order, which is the first
    // permutation, so stepping through them misses none within that limit.
    const int64_t orders = int64_t(settings_.IntensityLevel) * settings_.IntensityLevel + 250;
    for (int64_t order = 0; order < orders && !SearchWorkSpent(); ++order) {
        trialUsed_ = 0;
        int64_t capacityLeft = 0;
        for (int o = 0; o < stocks; ++o)
            capacityLeft += int64_t(combination[orderStocks_[o]]) * Usable(orderStocks_[o]);
        bool failed = false;
        for (int o = 0; o < stocks && !failed && !EverythingCut(); ++o) {
            const int s = orderStocks_[o];
            trialQuantity_[s] = combination[s];
            // The pattern is sought anew after each cut, since the pieces left have changed. With
            // leading pieces fixed, an order also fails once the current stock cannot take the
            // longest piece.
            while (trialQuantity_[s] > 0 && !EverythingCut()) {
                // Pieces longer in total than the stocks left cannot all be cut.
                if (RemainingTotalLength() > capacityLeft ||
                    (variant_ > 0 && Usable(s) < LongestRemainingPiece())) {
                    failed = true;
                    break;
                }
                const TCutResult cut = NestBestPatternOnStock(s, true);
                if (Stopped()) {
                    RestoreRemaining(saveOrder_);
                    return false;
                }
                if (cut.Repetitions == 0)
                    break;
                trialQuantity_[s] -= cut.Repetitions;
                capacityLeft -= int64_t(cut.Repetitions) * Usable(s);
            }
            // Bars of this stock that took no pattern are lost to this order, so their room no
            // longer counts.
            capacityLeft -= int64_t(trialQuantity_[s]) * Usable(s);
        }
        const bool success = EverythingCut();
        RestoreRemaining(saveOrder_);
        if (success)
            return true;
        if (!std::next_permutation(orderStocks_.begin(), orderStocks_.begin() + stocks))
            break;
    }
    return false;
}

// Tests one complete combination, cheap checks first, and tries to cut it only if it could replace
// the best. The searches end through comboStop_, which the enumeration reads on its way back up.
void TLengthPatternSearch::ExamineCombination() {
    ++combinationsSeen_;
    if (SearchWorkSpent()) {
        comboStop_ = comboStoppedByBudget_ = true;
        return;
    }
    // The clock and the abort flag are asked at every third combination, as most are turned away
    // by the sums below.
    if (combinationsSeen_ % 3 == 0) {
        if (host_.ElapsedMilliseconds() >= comboDeadline_) {
            comboStop_ = comboStoppedByBudget_ = ceilingReached_ = true;
            return;
        }
        if (Stopped()) {
            comboStop_ = true;
            return;
        }
    }
    int64_t total = 0, usable = 0;
    int32_t longCount = 0, preferredCount = 0;
    int longest = -1, secondLongest = -1;
    for (int i = 0; i < comboPositionCount_; ++i) {
        const int32_t c = comboCount_[i];
        if (c == 0)
            continue;
        const int s = comboPositions_[i];
        total += int64_t(c) * stockLength_[s];
        usable += int64_t(c) * Usable(s);
        if (s > firstLongIndex_)
            longCount += c;
        if (s == preferredIndex_)
            preferredCount += c;
        secondLongest = longest;
        longest = i;
    }
    // Turned away: too little room for the pieces, a total below the proven bound, or one longer
    // than the best. An equal total goes on, since long and preferred stocks may still decide.
    if (longest < 0 || usable < piecesTotalLength_ || total < searchBound_ ||
        (haveBest_ && total > bestTotal_))
        return;
    const int longStock = comboPositions_[longest];
    const int32_t longUsable = Usable(longStock);
    if (longUsable < longestPiece_)
        return;
    // The pieces that fit no shorter stock of the combination need enough of the longest.
    const int32_t shorterUsable = secondLongest >= 0 ? Usable(comboPositions_[secondLongest]) : -1;
    const int32_t kerf = settings_.CutWidth;
    for (int i = 0; i < distinctCount_ && distinct_[i] > shorterUsable; ++i) {
        const int32_t length = distinct_[i];
        if (realCount_[length] == 0)
            continue;
        // Usable 480, kerf 2 and length 150 give 482 / 152 = 3 pieces per bar, so 10 such pieces
        // need 4 of the longest bars. The added kerf makes up for the last piece, which needs
        // none.
        const int32_t perStock = (longUsable + kerf) / (length + kerf);
        if (perStock > 0 && (realCount_[length] + perStock - 1) / perStock > comboCount_[longest])
            return;
    }
    const bool better = !haveBest_ || CombinationIsBetter({total, longCount, preferredCount},
                                                          {bestTotal_, bestLong_, bestPreferred_});
    if (!better)
        return;
    // Zeroed first, because stocks that are not in this phase's positions keep the counts of an
    // earlier one otherwise.
    std::fill(comboByStock_.begin(), comboByStock_.begin() + stockCount_ + 1, 0);
    for (int i = 0; i < comboPositionCount_; ++i)
        comboByStock_[comboPositions_[i]] = comboCount_[i];
    if (TryStockOrders(std::span<const int32_t>(comboByStock_.data(), std::size_t(stockCount_ + 1)))) {
        haveBest_ = true;
        // These figures must belong to the cutting copied below, as later combinations are
        // compared with them alone.
        bestTotal_ = total;
        bestLong_ = longCount;
        bestPreferred_ = preferredCount;
        std::copy(trial_.begin(), trial_.begin() + trialUsed_, bestBuffer_.begin());
        bestUsed_ = trialUsed_;
        seedKept_ = false;
        if (Settled({total, longCount, preferredCount}, searchBound_)) {
            comboStop_ = true;
            lastSearch_.StoppedAtBound = true;
        } else if (host_.ElapsedMilliseconds() >= comboDeadline_) {
            comboStop_ = comboStoppedByBudget_ = ceilingReached_ = true;
        }
    }
    if (Stopped())
        comboStop_ = true;
}

// Shares the remaining bars among the stocks from position i on, most of the shorter stock first.
// For 3 bars of 240 and 480 the totals come as 720, 960, 1200 and 1440. The prefix sums cover the
// positions already decided.
void TLengthPatternSearch::EnumerateFrom(int i, int remaining, int64_t prefixTotal, int64_t prefixUsable) {
    if (comboStop_)
        return;
    const int last = comboPositionCount_ - 1;
    // The last position has no choice but to take what is left, and fails if that is above its
    // useful count.
    if (i == last) {
        if (remaining > comboUseful_[i])
            return;
        comboCount_[i] = remaining;
        ExamineCombination();
        comboCount_[i] = 0;
        return;
    }
    // Long stretches of pruned combinations look at the clock and the abort flag too.
    if (SearchWorkSpent() || ((++enumerationNodes_ & PassCheckMask) == 0 &&
                              (host_.ElapsedMilliseconds() >= comboDeadline_ || Stopped()))) {
        comboStop_ = true;
        comboStoppedByBudget_ = !Stopped();
        ceilingReached_ = ceilingReached_ || (!SearchWorkSpent() && !Stopped());
        return;
    }
    int64_t capacityAfter = 0;
    for (int j = i + 1; j <= last; ++j)
        capacityAfter += comboUseful_[j];
    for (int32_t c = std::min<int32_t>(comboUseful_[i], remaining); c >= 0 && !comboStop_; --c) {
        // A smaller count here leaves even more for the later stocks, so the first rest that is
        // too large ends the loop.
        const int rest = remaining - c;
        if (rest > capacityAfter)
            break;
        const int s = comboPositions_[i];
        const int64_t total = prefixTotal + int64_t(c) * stockLength_[s];
        const int64_t usable = prefixUsable + int64_t(c) * Usable(s);
        // Combinations longer than the best or too short for the pieces are never
        // examined: skip them whole. Fewer short stocks only make the least total larger.
        int64_t least = 0, most = 0, mostTotal = 0;
        // The rest is laid on the shortest later stocks for the least total, then on the longest
        // for the most room. For 2 bars of 240 or 480 these are 480 and 960, if the useful counts
        // allow.
        int left = rest;
        for (int j = i + 1; j <= last && left > 0; ++j) {
            const int take = std::min<int>(left, comboUseful_[j]);
            least += int64_t(take) * stockLength_[comboPositions_[j]];
            left -= take;
        }
        left = rest;
        for (int j = last; j > i && left > 0; --j) {
            const int take = std::min<int>(left, comboUseful_[j]);
            most += int64_t(take) * Usable(comboPositions_[j]);
            mostTotal += int64_t(take) * stockLength_[comboPositions_[j]];
            left -= take;
        }
        if (haveBest_ && total + least > bestTotal_)
            break;
        // Too short for the pieces, or below the bound that no cutting beats.
        if (usable + most < piecesTotalLength_ || total + mostTotal < searchBound_)
            continue;
        comboCount_[i] = c;
        EnumerateFrom(i + 1, rest, total, usable);
        comboCount_[i] = 0;
    }
}

// Runs the combinations of one variant by rising number of bars. True means the search is over, by
// budget, abort or a settled answer; lastCompletedK names the last count that was searched to its
// end.
bool TLengthPatternSearch::CombinationPhase(std::span<const int> positions, std::span<const int32_t> useful,
                                            int variant, int firstK, int limit, bool &stoppedByBudget,
                                            int &lastCompletedK) {
    variant_ = variant;
    comboPositionCount_ = int(positions.size());
    for (int i = 0; i < comboPositionCount_; ++i) {
        comboPositions_[i] = positions[i];
        comboUseful_[i] = useful[i];
        comboCount_[i] = 0;
    }
    if (comboPositionCount_ == 0)
        return false;
    // Each bar holds at least one piece, so more bars than pieces make no sense.
    const int64_t maxK = std::min<int64_t>({piecesRemaining_, MaxSearchPieces, limit});
    for (int k = firstK; k <= maxK; ++k) {
        // The first combination of k takes the shortest stocks first: the least total.
        int64_t firstTotal = 0;
        int left = k;
        for (int i = 0; i < comboPositionCount_ && left > 0; ++i) {
            const int take = std::min<int>(left, comboUseful_[i]);
            firstTotal += int64_t(take) * stockLength_[comboPositions_[i]];
            left -= take;
        }
        // The least total only grows with the number of bars, so once it passes the best, higher
        // counts can be dropped too.
        if (left > 0 || (haveBest_ && firstTotal > bestTotal_))
            break;
        comboStop_ = false;
        EnumerateFrom(0, k, 0, 0);
        if (comboStop_) {
            stoppedByBudget = comboStoppedByBudget_;
            return true;
        }
        lastCompletedK = k;
    }
    return false;
}

// Looks for the shortest total stock that holds all remaining pieces. True means the cutting is
// written and the lines are empty; false means nothing was written, and the caller goes on with
// the pieces it had.
bool TLengthPatternSearch::SearchStockCombinations(int limit) {
    lastSearch_ = TSearchReport{};
    lastSearch_.Ran = true;
    seedKept_ = false;
    longestPiece_ = LongestRemainingPiece();
    piecesTotalLength_ = RemainingTotalLength();
    int positions = 0;
    for (int s = 1; s <= stockCount_; ++s)
        if (stockQuantity_[s] > 0)
            allPositions_[positions++] = s;
    if (positions == 0 || piecesTotalLength_ == 0)
        return false;
    const int32_t longestUsable = Usable(allPositions_[positions - 1]);
    if (longestUsable <= 0)
        return false;
    // Rounded up and without kerfs, so it can only be too low: pieces of 5000 in all on usable 480
    // need at least 11 bars.
    const int64_t kmin = (piecesTotalLength_ + longestUsable - 1) / longestUsable;
    lastSearch_.Kmin = int(std::min<int64_t>(kmin, INT_MAX));
    if (kmin > limit)
        return false;

    SaveRemaining(saveSearch_);
    // No cutting needs less than the material bound, nor less than what the stage proved
    // for these pieces.
    searchBound_ = std::max<int64_t>(stageBound_, MaterialLowerBound(StageProblem()));
    lastSearch_.LowerBound = searchBound_;
    TakeSeedAsBest();
    comboStoppedByBudget_ = false;
    combinationsSeen_ = 0;
    // The time the cutting-stock stage took comes off the ceiling. It is then set to zero, so a
    // later search in the same selection has the ceiling to itself.
    comboDeadline_ =
        host_.ElapsedMilliseconds() + ClockCeilingMilliseconds(settings_.IntensityLevel) - budgetSpentMs_;
    budgetSpentMs_ = 0;
    const int64_t passesAtStart = passesRun_;
    const int64_t passBudget = CombinationSearchPasses(settings_.IntensityLevel);
    comboPassLimit_ = passesAtStart + passBudget;
    // Without a way to improve on the seed, the useful counts and all phases are skipped and the
    // seed is written below.
    if (haveBest_ && Settled({bestTotal_, bestLong_, bestPreferred_}, searchBound_)) {
        lastSearch_.StoppedAtBound = true;
        comboDeadline_ = host_.ElapsedMilliseconds(); // nothing can beat the seed
    }

    if (!lastSearch_.StoppedAtBound)
        UsefulCounts(std::span<const int>(allPositions_.data(), std::size_t(positions)),
                     std::span<int32_t>(allUseful_.data(), std::size_t(positions)));
    int used = lastSearch_.StoppedAtBound ? 0 : positions;
    // The enumeration puts all remaining bars on the last position, so long stocks without use are
    // cut off the end.
    while (used > 0 && allUseful_[used - 1] == 0)
        --used;

    bool stoppedByBudget = false;
    int lastK = 0;
    // The variant that insists on the longest piece goes first, and the others share its best and
    // what is left of the budget. Only its last finished count is kept, as the second phase uses
    // the same variant.
    for (const int variant : {1, 0, 2, 3}) {
        if (lastSearch_.StoppedAtBound)
            break;
        int completed = 0;
        const bool stopped = CombinationPhase(std::span<const int>(allPositions_.data(), std::size_t(used)),
                                              std::span<const int32_t>(allUseful_.data(), std::size_t(used)),
                                              variant, int(kmin), limit, stoppedByBudget, completed);
        if (variant == 1)
            lastK = completed;
        if (stopped)
            break;
    }
    lastSearch_.Phase1StoppedByBudget = stoppedByBudget;
    lastSearch_.LastKOfVariant1 = lastK;

    if (stoppedByBudget && haveBest_ && settings_.IntensityLevel >= 5 && positions >= 2 && !Stopped()) {
        // Three eighths of the first budget, counted from the passes made so far: 1875 passes at
        // level 5.
        comboPassLimit_ = passesRun_ + passBudget * 3 / 8;
        SearchStockSubsets(positions, kmin, lastK, limit);
    }
    comboPassLimit_ = INT64_MAX;
    lastSearch_.Passes = passesRun_ - passesAtStart;

    // The trials leave the lines in no state to rely on, so the pieces are restored before the
    // answer is either written or given up.
    RestoreRemaining(saveSearch_);
    if (!haveBest_ || Stopped() || (seedKept_ && bestUsed_ == 0))
        return false;
    WriteBuffer(bestBuffer_, bestUsed_);
    // The best cutting holds all pieces, so the lines are emptied without going through its
    // records.
    for (int i = 0; i < lineCount_; ++i)
        lines_[i].Remaining = 0;
    RebuildCounts();
    return true;
}

// The best so far starts as the seed the caller left: a whole answer or only its figures.
void TLengthPatternSearch::TakeSeedAsBest() {
    haveBest_ = false;
    bestUsed_ = 0;
    seedKept_ = false;
    if (seed_ == TSeed::Answer && haveAnswer_) {
        haveBest_ = seedKept_ = true;
        bestTotal_ = answerFigures_.Total;
        bestLong_ = answerFigures_.Long;
        bestPreferred_ = answerFigures_.Preferred;
        std::copy(answer_.begin(), answer_.begin() + answerUsed_, bestBuffer_.begin());
        bestUsed_ = answerUsed_;
    }
    // A seed serves one search only; a later one works on other pieces and must not find it.
    seed_ = TSeed::None;
}

// With the budget spent and a best in hand, the second phase tries the stock lengths a subset
// at a time, on a share of the budget of its own.
void TLengthPatternSearch::SearchStockSubsets(int positions, int64_t kmin, int lastK, int limit) {
    // Fewer stock lengths leave fewer combinations for each number of bars, so counts the first
    // phase did not finish come into reach. It starts after the last count that phase completed.
    lastSearch_.Phase2Ran = true;
    comboStoppedByBudget_ = false;
    comboDeadline_ = host_.ElapsedMilliseconds() + ClockCeilingMilliseconds(settings_.IntensityLevel) * 3 / 8;
    // Every subset of the stock lengths, smaller sizes first, in lexicographic order.
    bool stop = false;
    // The full set is left out, as the first phase worked on it.
    for (int size = 1; size < positions && !stop; ++size) {
        for (int i = 0; i < size; ++i)
            subset_[i] = i;
        while (!stop) {
            for (int i = 0; i < size; ++i)
                subsetPositions_[i] = allPositions_[subset_[i]];
            // Useful counts depend on the next shorter stock of the set, so each subset needs its
            // own.
            UsefulCounts(std::span<const int>(subsetPositions_.data(), std::size_t(size)),
                         std::span<int32_t>(subsetUseful_.data(), std::size_t(size)));
            int subsetUsed = size;
            while (subsetUsed > 0 && subsetUseful_[subsetUsed - 1] == 0)
                --subsetUsed;
            bool budget = false;
            int completed = 0;
            stop = CombinationPhase(std::span<const int>(subsetPositions_.data(), std::size_t(subsetUsed)),
                                    std::span<const int32_t>(subsetUseful_.data(), std::size_t(subsetUsed)),
                                    1, std::max<int>(int(kmin), lastK + 1), limit, budget, completed);
            if (!stop && SearchWorkSpent())
                stop = true;
            if (!stop && host_.ElapsedMilliseconds() >= comboDeadline_)
                stop = ceilingReached_ = true;
            // Next subset of this size.
            int j = size - 1;
            // Finds the last place that can still move up. For 2 of 4 stocks the order is 01, 02,
            // 03, 12, 13, 23; after 03 the second place is at its end, so the first moves and the
            // second follows it.
            while (j >= 0 && subset_[j] == positions - size + j)
                --j;
            if (j < 0)
                break;
            ++subset_[j];
            for (int t = j + 1; t < size; ++t)
                subset_[t] = subset_[t - 1] + 1;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The cutting-stock stage

bool TLengthPatternSearch::CapacityCoversPieces() const {
    // Compares plain lengths without kerfs, so true does not promise a cutting, while false proves
    // that the stock cannot hold all pieces. Stocks too short for the shortest piece add nothing.
    const int64_t total = RemainingTotalLength();
    const int32_t shortest = ShortestRemainingPiece();
    int64_t capacity = 0;
    for (int s = 1; s <= stockCount_ && capacity < total; ++s)
        if (Usable(s) >= shortest)
            capacity += int64_t(stockQuantity_[s]) * Usable(s);
    return capacity >= total;
}

// The remaining pieces by length and the current stocks, stock s as index s - 1. A long
// stock's tie term outweighs every preferred one a cutting can hold (no more than its
// pieces), so the least sum of tie terms is the fewest long stocks, then the most
// preferred ones.
TCuttingStockProblem TLengthPatternSearch::StageProblem() const {
    // The solver counts stocks from 0. With 20 pieces a long stock weighs 21, so one long and 20
    // preferred stocks still come to 1, above a cutting with neither.
    TCuttingStockProblem problem;
    problem.Kerf = settings_.CutWidth;
    for (int i = 0; i < distinctCount_; ++i)
        if (realCount_[distinct_[i]] > 0)
            problem.Pieces.push_back({distinct_[i], realCount_[distinct_[i]]});
    for (int s = 1; s <= stockCount_; ++s) {
        TCuttingStockStock stock{stockLength_[s], Usable(s), stockQuantity_[s], 0};
        if (s > firstLongIndex_)
            stock.Tie = int32_t(std::min<int64_t>(piecesRemaining_ + 1, INT32_MAX));
        else if (s == preferredIndex_)
            stock.Tie = -1;
        problem.Stocks.push_back(stock);
    }
    return problem;
}

// Tells whether figures are proven best: the total must have reached the bound, and then the tie
// terms must be settled by the solver's bound or by counting preferred stocks.
bool TLengthPatternSearch::Settled(const TFigures &figures, int64_t bound) const {
    if (figures.Total > bound)
        return false;
    if (stageTieBounded_ && int64_t(figures.Long) * tieWeight_ - figures.Preferred <= stageTieBound_)
        return true;
    return TieBreakSettled(figures.Total, figures.Long, figures.Preferred);
}

// For a total that is already least: no long stocks may be used, and as many preferred ones as any
// choice of stocks with that total could have. Without a preferred stock the first condition is
// enough.
bool TLengthPatternSearch::TieBreakSettled(int64_t totalLength, int32_t longStocks,
                                           int32_t preferredStocks) const {
    if (longStocks > 0)
        return false;
    if (preferredIndex_ < 1 || preferredIndex_ > stockCount_)
        return true;
    TCuttingStockProblem stocks;
    std::vector<bool> excluded;
    for (int s = 1; s <= stockCount_; ++s) {
        stocks.Stocks.push_back({stockLength_[s], Usable(s), stockQuantity_[s], 0});
        excluded.push_back(s > firstLongIndex_);
    }
    const int64_t most = MostStocksOfLengthAtTotal(stocks, preferredIndex_ - 1, excluded, totalLength);
    return most >= 0 && preferredStocks >= most;
}

// Adds up total length, long and preferred stocks from records laid out as in the trial buffer,
// stepping over the pieces and the two closing numbers.
TLengthPatternSearch::TFigures TLengthPatternSearch::BufferFigures(const std::vector<int32_t> &buffer,
                                                                   int used) const {
    TFigures figures;
    for (int pos = 0; pos < used;) {
        const int s = buffer[std::size_t(pos++)];
        while (buffer[std::size_t(pos)] > 0)
            ++pos;
        pos += 2;
        figures.Total += stockLength_[s];
        if (s > firstLongIndex_)
            ++figures.Long;
        if (s == preferredIndex_)
            ++figures.Preferred;
    }
    return figures;
}

// Shorter total first, then fewer long stocks, then more preferred ones. Equal figures answer
// false, so the earlier find stays.
bool TLengthPatternSearch::CombinationIsBetter(const TFigures &a, const TFigures &b) {
    if (a.Total != b.Total)
        return a.Total < b.Total;
    if (a.Long != b.Long)
        return a.Long < b.Long;
    return a.Preferred > b.Preferred;
}

// Lets the solver cut the remaining pieces and turns its patterns into records. A complete answer
// is kept for the caller to write, a partial one is written at once. The bounds stay valid until
// the pieces change.
void TLengthPatternSearch::RunCuttingStockStage() {
    lastCuttingStock_ = TCuttingStockReport{};
    lastCuttingStock_.Ran = true;
    haveAnswer_ = false;
    answerProven_ = false;
    const TCuttingStockProblem problem = StageProblem();
    const int64_t start = host_.ElapsedMilliseconds();
    const TCuttingStockClock clock{[this] { return host_.ElapsedMilliseconds(); },
                                   [this] { return host_.NestAborted(); },
                                   [this] { host_.CuttingStockRoundSolved(); }};
    // One clock ceiling holds the stage and the search together.
    const int64_t ceiling = ClockCeilingMilliseconds(settings_.IntensityLevel);
    const TCuttingStockResult result =
        SolveCuttingStock(problem, CuttingStockWorkAt(settings_.IntensityLevel), ceiling, clock);
    ceilingReached_ = ceilingReached_ || result.CeilingReached;
    budgetSpentMs_ = std::max<int64_t>(0, host_.ElapsedMilliseconds() - start);
    // Both values are lower bounds on the stock length, so the larger one is the stronger and
    // still holds.
    stageBound_ = std::max<int64_t>(MaterialLowerBound(problem), result.Bound);
    tieWeight_ = std::min<int64_t>(piecesRemaining_ + 1, INT32_MAX);
    stageTieBounded_ = result.TieBounded;
    stageTieBound_ = result.TieBound;
    lastCuttingStock_.LowerBound = stageBound_;
    if (!(result.Complete || result.Partial) || Stopped())
        return;

    // Its patterns as records of the item lines, laid out as the trial buffer.
    if (answer_.size() < std::size_t(NestBufferCapacity))
        answer_.resize(std::size_t(NestBufferCapacity));
    SaveRemaining(saveAnswer_);
    answerUsed_ = 0;
    const int32_t kerf = settings_.CutWidth;
    for (const TCuttingStockPattern &pattern : result.Patterns) {
        const int s = pattern.Stock + 1;
        for (int32_t r = 0; r < pattern.Repetitions; ++r) {
            // An answer too large for the buffer is dropped and the pieces are put back;
            // haveAnswer_ stays false, so the selection goes on without it, though the bound still
            // serves.
            if (answerUsed_ + int(pattern.Pieces.size()) + 3 > NestBufferCapacity) {
                RestoreRemaining(saveAnswer_);
                return;
            }
            answer_[std::size_t(answerUsed_++)] = s;
            int64_t sum = 0;
            for (const int piece : pattern.Pieces) {
                // The pattern names a length by its place in the problem; the records take its
                // pieces from the earliest line that has some left. The counts are not kept in
                // step here and are rebuilt afterwards.
                const int32_t length = problem.Pieces[std::size_t(piece)].Length;
                int32_t j = firstLine_[length];
                while (lines_[j].Remaining == 0)
                    j = nextSameLength_[j];
                --lines_[j].Remaining;
                answer_[std::size_t(answerUsed_++)] = lines_[j].RecordNumber;
                sum += length + kerf;
            }
            // A kerf was added after each piece, also the last, which may reach past the bar's
            // end. This matches the used length that CutRepetitions computes.
            const int32_t used = int32_t(std::min<int64_t>(Usable(s), sum));
            answer_[std::size_t(answerUsed_++)] = -used;
            answer_[std::size_t(answerUsed_++)] = stockLength_[s] - used;
        }
    }
    if (result.Partial) {
        // The stock cannot hold every piece: its bars are cut at once and the pieces they
        // leave go to the greedy steps, which leave out what no stock left can take.
        lastCuttingStock_.Used = true;
        RebuildCounts();
        WriteBuffer(answer_, answerUsed_);
        stageBound_ = 0;
        stageTieBounded_ = false;
        return;
    }
    // The answer is only held so far, so its pieces go back for the search that may beat it.
    RestoreRemaining(saveAnswer_);
    haveAnswer_ = true;
    answerFigures_ = BufferFigures(answer_, answerUsed_);
    answerProven_ = Settled(answerFigures_, stageBound_);
    lastCuttingStock_.Complete = true;
    lastCuttingStock_.Total = answerFigures_.Total;
    lastCuttingStock_.Proven = answerProven_;
}

// Requires a complete answer, since all lines are set to empty whatever the records hold.
void TLengthPatternSearch::WriteCuttingStockAnswer() {
    lastCuttingStock_.Used = true;
    WriteBuffer(answer_, answerUsed_);
    for (int i = 0; i < lineCount_; ++i)
        lines_[i].Remaining = 0;
    RebuildCounts();
}

// The selection of the Part's rules: the combination search while the stock covers the
// pieces, else one greedy step, until everything is cut or nothing fits.
void TLengthPatternSearch::SelectionLoop(int64_t piecesAtStart, int limit) {
    // Each round starts with whatever the greedy step before it left, so the combination search is
    // offered again on the smaller rest.
    while (!EverythingCut() && !Stopped()) {
        SaveRemaining(saveStage_);
        if (CapacityCoversPieces()) {
            if (SearchStockCombinations(limit))
                return;
            RestoreRemaining(saveStage_);
        }
        // Cleared before the greedy step, as a bound proven for more pieces would be too high for
        // the next search and turn away good combinations.
        stageBound_ = 0; // the pieces change
        stageTieBounded_ = false;
        if (Stopped())
            return;
        if (ChooseNextStockGreedily(piecesAtStart))
            return;
        // Makes the loop end: afterwards the longest piece left fits a stock that has bars, and
        // with no stock left all pieces move out.
        MoveLinesLongerThan(LongestUsableWithQuantity());
        if (EverythingCut() || nonNestableOverflow_)
            return;
    }
}

// ---------------------------------------------------------------------------------------
// The main selection of a stage

void TLengthPatternSearch::NestGroupIntoStocks() {
    // The greedy share is measured against this number throughout, so it is taken before the first
    // cut.
    const int64_t piecesAtStart = piecesRemaining_;
    const int limit = CombinationSearchStockLimit(stockCount_, settings_.IntensityLevel);
    lastCuttingStock_ = TCuttingStockReport{};
    lastSearch_ = TSearchReport{};
    haveAnswer_ = false;
    stageBound_ = 0;
    stageTieBounded_ = false;
    budgetSpentMs_ = 0;
    seed_ = TSeed::None;
    ceilingReached_ = false;
    if (EverythingCut() || Stopped())
        return;
    if (CapacityCoversPieces()) {
        RunCuttingStockStage();
        if (Stopped())
            return;
    }
    // No answer means the stock was short, the solver found none, or a partial one has been
    // written; the loop deals with the pieces that are left.
    if (!haveAnswer_) {
        SelectionLoop(piecesAtStart, limit);
        return;
    }
    if (answerProven_) {
        WriteCuttingStockAnswer(); // nothing can beat it
        return;
    }
    // The search starts from the answer and keeps it unless a combination beats it; where
    // the stocks are too many for the search, the answer stands.
    SaveRemaining(saveStage_);
    seed_ = TSeed::Answer;
    const bool searched = SearchStockCombinations(limit);
    seed_ = TSeed::None;
    if (searched) {
        // The search writes the seed itself when no combination beats it, so this records which of
        // the two was written.
        lastCuttingStock_.Used = seedKept_;
        return;
    }
    RestoreRemaining(saveStage_);
    if (Stopped())
        return;
    WriteCuttingStockAnswer();
}

} // namespace twk
