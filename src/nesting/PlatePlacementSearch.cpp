/*
 * Searches, depth first, for layouts of rectangular pieces that leave little of one sheet unused.
 * Each level places one piece: the free rectangles are paired with the piece types that fit, the
 * pairs are ranked, and the best few are tried in turn. The levels share one layout, one count of
 * pieces left and one candidate list, so pieces must come off in the reverse of the order they
 * went on. Where a dive ends, its layout is offered to a short sorted result list. Runs end on
 * step counts first and on the clock as a ceiling, and at higher intensities a search makes
 * several runs that add to the same results.
 */
#include "nesting/PlatePlacementSearch.h"

#include "core/Math2.h"
#include "nesting/PlatePlacementThreads.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace twk {
namespace {

// 32 square feet in square sixteenths: the time limit grows a second per such area.
constexpr int64_t TimeLimitAreaStep = 1179648;
constexpr int QuickModeSeconds = 4;
// A run that has gone this many descend steps per squared intensity level without a
// better layout gives up: most of a run's time otherwise comes after its final best.
constexpr int64_t StallStepsPerIntensitySquared = 4000;
// A run ends after this many descend steps per squared intensity level in all (a scoring
// run after fewer), so that its answer does not depend on the machine's speed or load; the
// time limits stay as ceilings.
constexpr int64_t RunStepsPerIntensitySquared = 16000;
// At intensity 5 the squared level is 25, so a normal run may take 400,000 steps and a quick run
// 62,500.
constexpr int64_t QuickRunStepsPerIntensitySquared = 2500;
// A unit works out again how far the units before it surely take the run every so many
// of its steps.
constexpr int64_t UnitBoundEverySteps = 256;
// A part of a split run searches the options of this many levels above the bottom of its
// first dive itself (some 40 steps at breadth 6) before it hands out the rest.
constexpr int SplitLevelsInPlace = 2;
// ... and hands out the rest at the first step back after this many steps of its own: a
// later dive from those levels may go far deeper than the first and hold most of the run.
constexpr int64_t SplitStepsInPlace = 512;
// A part this short costs more to hand out than it saves: it goes on first.
constexpr int64_t SplitStepsLeast = 64;

} // namespace

TPlatePlacementSearch::TPlatePlacementSearch(TNestingEngineLink &link)
    : Link_(link), LevelOffers_(MaxPiecesPerSheet + 1) {}

TPlatePlacementSearch::~TPlatePlacementSearch() = default;

void TPlatePlacementSearch::BeginSearch(const TPlatePlacementInput &input, bool quickMode) {
    Input_ = input;
    // The lower bound of 1 keeps the last slot, PatternsToKeep - 1, a valid index in the result
    // lists, and the range 1 to 10 for the intensity keeps the lookup in the breadth table within
    // its rows.
    Input_.PatternsToKeep = std::clamp(input.PatternsToKeep, 1, MaxPatternsKept);
    Input_.IntensityLevel = std::clamp(input.IntensityLevel, 1, 10);
    QuickMode_ = quickMode;
    Aborted_ = false;

    Layout_.SheetWidth = input.SheetWidth;
    Layout_.SheetLength = input.SheetLength;
    Layout_.SheetArea = int64_t{input.SheetWidth} * input.SheetLength;
    Layout_.FlipsAllowed = input.FlipsAllowed;
    Layout_.Kerf = input.Kerf;
    Layout_.PieceCount = 0;
    Layout_.UnusedArea = Layout_.SheetArea;
    Layout_.HoldsLargestPiece = false;
    // At least one slot of the piece array stays free for the search. The fixed pieces take the
    // first slots, so the piece of level v sits at index FixedCount_ + v - 1.
    FixedCount_ = static_cast<int>(std::min<std::size_t>(input.FixedPieces.size(), MaxPiecesPerSheet - 1));
    for (int i = 0; i < FixedCount_; ++i) {
        PlateLayoutPiece piece = input.FixedPieces[i];
        // Type 0 marks a fixed piece. Searched types count from 1, so a fixed piece has no entry
        // in the type tables and must not reach code that looks one up.
        piece.PieceType = 0;
        Layout_.Pieces[Layout_.PieceCount++] = piece;
        Layout_.UnusedArea -= int64_t{piece.XSize} * piece.YSize;
    }
    IndexedCount_ = 0;
    EdgeIndexCount_.fill(0);
    ++EdgeEpoch_;

    // The order of these calls matters: the type list needs the sheet size and flip rule set
    // above, the piece count needs the type list, and the breadths need the piece count.
    ComputeSmallestItemDimensions();
    BuildPieceTypeList();
    TotalPieces_ = std::min(CountPiecesForSheet(), MaxPiecesPerSheet - FixedCount_);
    SetLevelBreadths();
    ResultCount_ = 0;
    ShadowCount_ = 0;
    RuleDecided_ = false;
    Complete_ = false;
    SecondPhase_ = false;
    PhaseCount_ = 0;
    RunCount_ = 0;
    RestartMode_ = false;
    RestartLevels_ = 0;
    RestartNumber_ = 0;
    Level_ = 1;
    CandidateCount_ = 0;
    LowestScore_ = NoPlacementValue;
    LowestIndex_ = -1;
}

// Takes the minima over every item with a quantity left, whether or not it fits the sheet. With no
// such item they all stay at NoPlacementValue.
void TPlatePlacementSearch::ComputeSmallestItemDimensions() {
    SmallestArea_ = NoPlacementValue;
    SmallestWidth_ = NoPlacementValue;
    SmallestLength_ = NoPlacementValue;
    D1_ = NoPlacementValue;
    D2_ = NoPlacementValue;
    // Keeps the two smallest sides seen so far. Sides 12, 30, 8 and 20 leave 8 and 12: the 8
    // pushes the 12 down to second place. An equal side counts again, so a lone 10 by 10 item
    // gives 10 and 10.
    auto takeDimension = [this](int32_t value) {
        if (value < D1_) {
            D2_ = D1_;
            D1_ = value;
        } else if (value < D2_) {
            D2_ = value;
        }
    };
    for (const TPlatePlacementItem &item : Input_.Items) {
        if (item.Quantity <= 0)
            continue;
        SmallestArea_ = std::min(SmallestArea_, int64_t{item.Width} * item.Length);
        SmallestWidth_ = std::min(SmallestWidth_, item.Width);
        SmallestLength_ = std::min(SmallestLength_, item.Length);
        takeDimension(item.Width);
        takeDimension(item.Length);
    }
}

// Turns the items into types numbered from 1, joining only neighbours of the same size. The items
// must come in falling order of area, because RankPlacementOptions walks the types from the last
// one back and stops at the first that is too large.
void TPlatePlacementSearch::BuildPieceTypeList() {
    TypeCount_ = 0;
    LargestPieceArea_ = 0;
    const int32_t sheetW = Layout_.SheetWidth;
    const int32_t sheetL = Layout_.SheetLength;
    int64_t cap = 0; // of the last type, from the item that opened it
    int64_t count = 0;
    for (const TPlatePlacementItem &item : Input_.Items) {
        if (item.Quantity <= 0)
            continue;
        const bool asIs = item.Width <= sheetW && item.Length <= sheetL;
        // A square turned is the same piece, so turning it cannot make it fit.
        const bool turned =
            Layout_.FlipsAllowed && item.Width != item.Length && item.Width <= sheetL && item.Length <= sheetW;
        if (!asIs && !turned)
            continue;
        if (TypeCount_ > 0 && item.Width == TypeWidth_[TypeCount_] && item.Length == TypeLength_[TypeCount_]) {
            count += item.Quantity;
        } else {
            if (TypeCount_ == MaxPlacementPieceTypes)
                break;
            ++TypeCount_;
            TypeWidth_[TypeCount_] = item.Width;
            TypeLength_[TypeCount_] = item.Length;
            TypeArea_[TypeCount_] = int64_t{item.Width} * item.Length;
            // No more pieces than the areas allow can ever lie on the sheet. A 48 by 96 sheet
            // (4608) and a 20 by 30 piece (600) give a cap of 7, so neighbouring items of 5 and 4
            // pieces make a count of 9 but leave 7 to place. The uncapped count is carried on so
            // that later neighbours still add up rightly.
            cap = std::min<int64_t>(Layout_.SheetArea / TypeArea_[TypeCount_], 32767);
            count = item.Quantity;
        }
        TypeLeft_[TypeCount_] = static_cast<int32_t>(std::min(count, cap));
    }
    // Outside the first cycle the area stays 0, which also turns off the shadow list in
    // RecordPlatePattern and FinishShadow.
    if (Input_.FirstCycle)
        for (int t = 1; t <= TypeCount_; ++t)
            if (TypeLeft_[t] > 0)
                LargestPieceArea_ = std::max(LargestPieceArea_, TypeArea_[t]);
}

int TPlatePlacementSearch::CountPiecesForSheet() {
    int64_t total = 0;
    for (int t = 1; t <= TypeCount_; ++t)
        total += TypeLeft_[t];
    // The full total is kept before the return value is cut to what a sheet can hold.
    AllTypePieces_ = total;
    return static_cast<int>(std::min<int64_t>(total, MaxPiecesPerSheet));
}

// BaseBreadth_ keeps the normal number of options per level, while WorkingBreadth_ is the copy
// that restart runs narrow. Neither exceeds the number of pieces to place.
void TPlatePlacementSearch::SetLevelBreadths() {
    const int breadth = std::min(TotalPieces_, PlateLevelBreadthTable[Input_.IntensityLevel - 1]);
    for (int v = 1; v <= TotalPieces_; ++v) {
        BaseBreadth_[v] = breadth;
        WorkingBreadth_[v] = breadth;
    }
}

int TPlatePlacementSearch::PlacementSearchTimeLimit() const {
    if (QuickMode_)
        return QuickModeSeconds;
    // At intensity 5 with 40 pieces on a sheet of 768 by 1536 sixteenths, the sum is 5 + 9 + 4 + 1
    // = 19, and 19 * 875 / 1000 gives 16 seconds.
    const int64_t sum = Input_.IntensityLevel + 9 + TotalPieces_ / 10 + Layout_.SheetArea / TimeLimitAreaStep;
    return static_cast<int>(sum * 875 / 1000);
}

// Prepares restarts after a stopped run by counting the unbroken row of top levels still on their
// first option, whose other options the run never reached. It reads Level_ and CurrentOption_ as
// that run left them, so it must come before the next run. If level 1 has already moved on, the
// count is 0 and RunInTurn starts no restart.
void TPlatePlacementSearch::BeginLevelRestarts() {
    const int needed = SecondPhase_ ? 7 : 3;
    if (QuickMode_ || Input_.IntensityLevel < needed)
        return;
    RestartMode_ = true;
    RestartLevels_ = 0;
    for (int v = 1; v <= Level_ && v <= TotalPieces_ && CurrentOption_[v] == 1; ++v)
        ++RestartLevels_;
    RestartNumber_ = 0;
}

int TPlatePlacementSearch::PlateNestingPlacementSearch(const TPlatePlacementInput &input, bool quickMode) {
    BeginSearch(input, quickMode);
    if (FixedCount_ > 0 && TotalPieces_ == 0)
        return 0; // no room left for a level
    // Only a normal search at intensity 3 and above runs more than once.
    if (!QuickMode_ && Input_.IntensityLevel >= 3 && Input_.Threads >= 2 && TotalPieces_ > 0)
        RunSideBySide(Input_.Threads);
    else if (QuickRunSplits())
        RunQuickSplit(Input_.Threads, PlacementSearchTimeLimit());
    else
        RunInTurn(PlacementSearchTimeLimit());
    // After an abort the pieces stay on the layout; the next BeginSearch sets the layout and the
    // type counts afresh.
    if (!Aborted_)
        RemoveAllPieces();
    FinishShadow();
    return ResultCount_;
}

// Makes the runs one after another, all adding to the same result lists. At intensity 5, if no run
// completes and level 1 is still on its first option, there are three: a normal run, a restart
// that widens level 1 alone, and a normal run of the second phase. At intensity 1 or 2, and in
// quick mode, there is just one.
void TPlatePlacementSearch::RunInTurn(int limit) {
    // Of the restart runs that BeginLevelRestarts prepares (one per level 1..L, each
    // widening that level alone) only the first is run: the phase then ends. This keeps a
    // sheet within the time the optimiser's budgets allow for it.
    constexpr int RestartRunsPerPhase = 1;
    for (;;) {
        RestartMode_ = false;
        for (int v = 1; v <= TotalPieces_; ++v)
            WorkingBreadth_[v] = BaseBreadth_[v];
        for (;;) {
            int runLimit = limit;
            if (SecondPhase_ || (RestartMode_ && Input_.IntensityLevel <= 4))
                runLimit = limit / 2;
            Level_ = 1;
            RunStartMilliseconds_ = Link_.Clock().Milliseconds();
            StepsSinceBetter_ = 0;
            StepsOfRun_ = 0;
            ++RunCount_;
            const TRunEnd end = RunDepthFirst(runLimit);
            if (end == TRunEnd::Aborted) {
                Aborted_ = true;
                return;
            }
            // A complete run leaves nothing for a restart or the second phase to improve, so
            // Complete_ ends the outer loop as well.
            if (end == TRunEnd::Complete) {
                Complete_ = true;
                break;
            }
            if (!RestartMode_) {
                BeginLevelRestarts();
                if (!RestartMode_)
                    break;
            }
            ++RestartNumber_;
            if (RestartNumber_ > std::min(RestartLevels_, RestartRunsPerPhase))
                break;
            // A stopped run leaves its pieces on the sheet. They must go before the next run,
            // which starts again at level 1 with only the fixed pieces in place.
            RemoveAllPieces();
            // Every level but the chosen one follows its best option alone, so the run spends its
            // steps on the alternatives of that one level.
            for (int v = 1; v <= TotalPieces_; ++v)
                WorkingBreadth_[v] = v == RestartNumber_ ? BaseBreadth_[v] : 1;
        }
        ++PhaseCount_;
        if (Complete_ || QuickMode_ || Input_.IntensityLevel <= 2 || SecondPhase_)
            break;
        SetSecondPhase(true);
        RemoveAllPieces();
    }
}

int64_t TPlatePlacementSearch::RunStepsMost() const {
    const int64_t squared = int64_t{Input_.IntensityLevel} * Input_.IntensityLevel;
    return Input_.RunStepLimit > 0 ? Input_.RunStepLimit
           : QuickMode_            ? QuickRunStepsPerIntensitySquared * squared
                                   : RunStepsPerIntensitySquared * squared;
}

// At intensity 5 this is 100,000 steps. A quick run reaches its total of 62,500 before that,
// unless RunStepLimit sets a higher total.
int64_t TPlatePlacementSearch::StallSteps() const {
    return StallStepsPerIntensitySquared * int64_t{Input_.IntensityLevel} * Input_.IntensityLevel;
}

// Holds under the same conditions in which BeginLevelRestarts would find at least one level to
// restart, without changing any state.
bool TPlatePlacementSearch::Restartable() const {
    const int needed = SecondPhase_ ? 7 : 3;
    return !QuickMode_ && Input_.IntensityLevel >= needed && TotalPieces_ >= 1 && CurrentOption_[1] == 1;
}

// Takes a snapshot of the result and shadow lists, from which AdoptSideRun can add them to another
// search. Only the first PieceCount pieces and types of each result are copied, so entries past
// that count in the snapshot mean nothing.
void TPlatePlacementSearch::KeepRunState(TRunState &state, TRunEnd end) const {
    state.Taken = true;
    state.End = end;
    state.Steps = StepsOfRun_;
    state.Restartable = end == TRunEnd::Stopped && Restartable();
    state.ResultCount = ResultCount_;
    for (int r = 0; r < ResultCount_; ++r) {
        const PlateLayoutRecord &result = Results_[r];
        PlateLayoutRecord &kept = state.Results[r];
        kept.SheetWidth = result.SheetWidth;
        kept.SheetLength = result.SheetLength;
        kept.SheetArea = result.SheetArea;
        kept.FlipsAllowed = result.FlipsAllowed;
        kept.Kerf = result.Kerf;
        kept.PieceCount = result.PieceCount;
        kept.UnusedArea = result.UnusedArea;
        kept.HoldsLargestPiece = result.HoldsLargestPiece;
        std::copy_n(result.Pieces.begin(), result.PieceCount, kept.Pieces.begin());
        std::copy_n(ResultTypes_[r].begin(), result.PieceCount, state.Types[r].begin());
        state.Signatures[r] = ResultSignatures_[r];
    }
    state.ShadowCount = ShadowCount_;
    for (int r = 0; r < ShadowCount_; ++r) {
        state.ShadowUnused[r] = Shadow_[r].Unused;
        state.ShadowSignatures[r] = Shadow_[r].Signature;
        state.ShadowPieces[r] = Shadow_[r].Pieces;
    }
}

// Offers the kept layouts in their ranked order through the usual insertion. Duplicates of layouts
// already listed fall away and ties go behind them, as if this run had come after the ones already
// adopted.
void TPlatePlacementSearch::AdoptSideRun(const TRunState &state) {
    for (int r = 0; r < state.ResultCount; ++r)
        InsertResult(state.Results[r], state.Types[r].data(), state.Signatures[r],
                     state.Results[r].HoldsLargestPiece);
    for (int r = 0; r < state.ShadowCount; ++r)
        ShadowRecord(state.ShadowUnused[r], state.ShadowSignatures[r], state.ShadowPieces[r]);
}

// Decides after a recorded layout or a step back whether the run must stop. The step tests come
// before the clock, so a run that ends on steps does so at the same point on a slow or a busy
// machine.
bool TPlatePlacementSearch::TimeIsUp(int64_t runLimitSeconds) {
    const int64_t stall = StallSteps();
    const int64_t most = RunStepsMost();
    if (Unit_ != nullptr) {
        std::vector<TSplitUnit::TEvent> &events = Unit_->Events;
        // Several steps back in a row can arrive here with the same step count; they share one
        // Check event.
        if (events.empty() || events.back().Kind != TSplitUnit::TEventKind::Check ||
            events.back().Step != StepsOfRun_)
            events.push_back({StepsOfRun_, -1, TSplitUnit::TEventKind::Check});
        Unit_->Progress.store(StepsOfRun_, std::memory_order_relaxed);
        // The bound is worked out under the split's lock, so it is refreshed only every 256 steps
        // and the old value serves in between.
        if (StepsOfRun_ - UnitBoundStep_ >= UnitBoundEverySteps) {
            UnitBoundStep_ = StepsOfRun_;
            const std::lock_guard lock(Split_->Mutex);
            UnitBound_ = Split_->LowerBound(*Unit_);
        }
        // Once the steps surely taken by the units before this one, plus its own, pass the run's
        // total, the rest of this unit lies beyond the end of the run.
        if (UnitBound_ + StepsOfRun_ > most || Split_->Ended.load(std::memory_order_relaxed)) {
            UnitCut_ = true;
            return true;
        }
    }
    // A run in turn would start with the earlier runs' layouts already in its list. If one of them
    // were as good as anything found here, no layout would have come first and the stall limit
    // would have struck at this very step. The state is therefore kept now, and the run goes on
    // only while its best key is below EarlierBest_. With no result the key is the largest value,
    // so the run stops.
    if (SideRun_ && !AtStall_.Taken && StepsOfRun_ > stall) {
        KeepRunState(AtStall_, TRunEnd::Stopped);
        StallKey_ = AtStall_.ResultCount > 0 ? ResultKey(AtStall_.Results[0]) : std::numeric_limits<int64_t>::max();
    }
    if (SideRun_ && AtStall_.Taken && StallKey_ >= EarlierBest_.load(std::memory_order_relaxed))
        return true;
    // A unit skips this test, as its count since a better layout covers only its own steps.
    if (StepsSinceBetter_ > stall && Unit_ == nullptr)
        return true;
    if (StepsOfRun_ > most)
        return true;
    // Without a millisecond limit the time is compared in whole seconds: if the limit times the
    // factor is 32, a run of 32,999 milliseconds is not yet late and one of 33,000 is.
    const int64_t elapsed = Link_.Clock().Milliseconds() - RunStartMilliseconds_;
    const bool late = Input_.RunMillisecondsLimit > 0
                          ? elapsed > Input_.RunMillisecondsLimit * PlateTimeCeilingFactor
                          : elapsed / 1000 > runLimitSeconds * PlateTimeCeilingFactor;
    if (late && Unit_ != nullptr)
        Unit_->Events.push_back({StepsOfRun_, -1, TSplitUnit::TEventKind::Stop});
    if (late)
        Link_.NoteTimeCeilingReached();
    return late;
}

// Alternates between two moves: with descend set it places the first option of level v and goes
// deeper, otherwise it takes the piece of level v off and tries the next option there. Every end
// leaves Level_, the options and the layout as they stand, for the caller to read or clear.
TPlatePlacementSearch::TRunEnd TPlatePlacementSearch::RunDepthFirst(int64_t runLimitSeconds, bool descend) {
    int &v = Level_;
    for (;;) {
        if (descend) {
            const bool deadEnd = !PlaceFirstOption(v);
            if (deadEnd && v == 1)
                return TRunEnd::Stopped;
            if (!deadEnd && v < TotalPieces_) {
                ++v;
                continue;
            }
            // At a dead end nothing was placed on level v, so the layout recorded next holds the
            // pieces down to level v - 1, and that is the level whose next option is due.
            if (deadEnd)
                --v;
            RecordPlatePattern();
            if (Link_.Aborted())
                return TRunEnd::Aborted;
            if (LayoutIsFinal())
                return TRunEnd::Complete;
            if (TimeIsUp(runLimitSeconds))
                return TRunEnd::Stopped;
            descend = false;
            continue;
        }

        // A unit ends where its run comes back to the level it started on.
        const int rootLevel = Unit_ != nullptr ? Unit_->Level : 0;
        const bool unitRoot = Unit_ != nullptr && v == rootLevel;
        // A split run's part hands out the rest of its share a few levels above the bottom
        // of its first dive: the deepest levels' options are soon done where they are.
        if (Yield_ && v > rootLevel) {
            // The first step back sets the mark. If it comes at level 9, the mark is 7: the part
            // yields once it is back at level 7 with at least 64 steps done, or at any level below
            // its root after 512.
            if (YieldLevel_ < 0)
                YieldLevel_ = v - SplitLevelsInPlace;
            if ((v <= YieldLevel_ && StepsOfRun_ >= SplitStepsLeast) || StepsOfRun_ >= SplitStepsInPlace)
                return TRunEnd::Yield;
        }
        // A unit owns a single option of its root level, so coming back after placing it means its
        // share is done.
        if (unitRoot && UnitRootPlaced_)
            return TRunEnd::Finished;
        RemoveLastPiece(v);
        ++CurrentOption_[v];
        bool exhausted = CurrentOption_[v] > WorkingBreadth_[v] || CurrentOption_[v] > OptionCount_[v];
        if (!exhausted) {
            // The options name their candidates by index, so Candidates_ must again be the list
            // they were ranked from. Deeper levels have overwritten it since; it is copied back
            // for the upper levels and generated anew for the rest, which is why the piece had to
            // come off first.
            if (v <= CachedCandidateLevels)
                RestoreLevelCandidates(v);
            else
                GenerateCandidateRectangles();
            PlacePieceOption(v);
            bool shearFailed = false;
            if (Input_.Shearing && !ShearCutTest()) {
                RemoveLastPiece(v);
                shearFailed = true;
            }
            if (unitRoot) {
                UnitRootPlaced_ = true;
                // The release store lets a thread that reads the value with acquire see everything
                // written before it; 1 means the root option was placed, 2 that it failed the
                // shear test.
                Unit_->Root.store(shearFailed ? 2 : 1, std::memory_order_release);
            }
            if (shearFailed || v == TotalPieces_) {
                RecordPlatePattern();
                if (Link_.Aborted())
                    return TRunEnd::Aborted;
                if (LayoutIsFinal())
                    return TRunEnd::Complete;
                if (TimeIsUp(runLimitSeconds))
                    return TRunEnd::Stopped;
                // An option that fails the shear test ends its level even if lower ranked ones
                // remain. The shorter layout without it has just been recorded.
                exhausted = shearFailed;
                if (!exhausted)
                    continue; // the next option of the deepest level
            } else {
                ++v;
                descend = true;
                continue;
            }
        }
        // Level v has no option left: its piece is already off the sheet.
        if (unitRoot)
            return TRunEnd::LevelEnded;
        if (v == 1)
            return TRunEnd::Stopped;
        --v;
        if (Link_.Aborted())
            return TRunEnd::Aborted;
        if (TimeIsUp(runLimitSeconds))
            return TRunEnd::Stopped;
        // The piece of level v is taken off by the next advance step. A level whose
        // last option failed the shear test has one piece fewer on the sheet already.
    }
}

// A step down: the level's options ranked and its first placed; false at a dead end
// (no option, or the first fails the shear test), with nothing placed.
bool TPlatePlacementSearch::PlaceFirstOption(int v) {
    Link_.PassCompleted();
    // Only a step down counts towards the limits; trying the next option of the deepest level does
    // not.
    ++StepsSinceBetter_;
    ++StepsOfRun_;
    CurrentOption_[v] = 1;
    OptionCount_[v] = 0;
    GenerateCandidateRectangles();
    if (v <= CachedCandidateLevels)
        CacheLevelCandidates(v);
    bool deadEnd = CandidateCount_ == 0;
    if (!deadEnd) {
        RankPlacementOptions(v);
        deadEnd = OptionCount_[v] == 0;
    }
    if (!deadEnd) {
        PlacePieceOption(v);
        if (Input_.Shearing && !ShearCutTest()) {
            RemoveLastPiece(v);
            deadEnd = true;
        }
    }
    return !deadEnd;
}

void TPlatePlacementSearch::CacheLevelCandidates(int level) {
    TCachedList &cached = Cache_[level];
    std::copy_n(Candidates_.begin(), CandidateCount_, cached.Entries.begin());
    cached.Count = CandidateCount_;
    cached.LowestScore = LowestScore_;
    cached.LowestIndex = LowestIndex_;
}

void TPlatePlacementSearch::RestoreLevelCandidates(int level) {
    const TCachedList &cached = Cache_[level];
    std::copy_n(cached.Entries.begin(), cached.Count, Candidates_.begin());
    CandidateCount_ = cached.Count;
    LowestScore_ = cached.LowestScore;
    LowestIndex_ = cached.LowestIndex;
}

// ---- options and the layout

void TPlatePlacementSearch::RankPlacementOptions(int level) {
    OptionCount_[level] = 0;
    for (int c = 0; c < CandidateCount_; ++c) {
        const TPlacementCandidate &cand = Candidates_[c];
        const double cw = cand.Width;
        const double cl = cand.Length;
        const double ca = static_cast<double>(cand.Area);
        // The last type is the smallest, so the first one larger than the candidate ends the loop:
        // all those before it are larger still or equal.
        for (int t = TypeCount_; t >= 1; --t) {
            if (TypeArea_[t] > cand.Area)
                break;
            if (TypeLeft_[t] == 0)
                continue;
            const int32_t pw = TypeWidth_[t];
            const int32_t pl = TypeLength_[t];
            const double pa = static_cast<double>(TypeArea_[t]);
            if (pw <= cand.Width && pl <= cand.Length) {
                // The score adds how far the piece fills the length, the width and the area, up to
                // 90 for an exact fit. A 20 by 40 piece in a 40 by 80 candidate gets (0.5 + 0.5 +
                // 0.25) * 30 = 37.5, rounded to 38; turned it gets (0.25 + 1 + 0.25) * 30 = 45 and
                // ranks higher, as both add the same candidate score.
                const auto score = RoundHalfToEven((pl / cl + pw / cw + pa / ca) * 30) + cand.Score;
                InsertPlacementOption(level, {static_cast<int16_t>(c), static_cast<int16_t>(t), false,
                                              static_cast<int32_t>(score)});
            }
            if (pw != pl && Layout_.FlipsAllowed && pw <= cand.Length && pl <= cand.Width) {
                const auto score = RoundHalfToEven((pw / cl + pl / cw + pa / ca) * 30) + cand.Score;
                InsertPlacementOption(level, {static_cast<int16_t>(c), static_cast<int16_t>(t), true,
                                              static_cast<int32_t>(score)});
            }
        }
    }
}

// Keeps the list in falling order of score and no longer than the level's breadth. Of equal scores
// the earlier one stays ahead.
void TPlatePlacementSearch::InsertPlacementOption(int level, const TPlacementOption &option) {
    auto &list = Options_[level];
    int &count = OptionCount_[level];
    const int breadth = std::min(WorkingBreadth_[level], MaxPlacementOptions);
    int at = 0;
    while (at < count && list[at].Score >= option.Score)
        ++at;
    if (at == count) {
        if (count < breadth)
            list[count++] = option;
        return;
    }
    // With breadth 3 and scores 90, 60 and 50, a new 70 goes to index 1; last is 2, so 60 moves
    // there and 50 is dropped.
    const int last = std::min(count, breadth - 1); // the slot that is given up or newly used
    for (int i = last; i > at; --i)
        list[i] = list[i - 1];
    list[at] = option;
    count = last + 1;
}

// Relies on Candidates_ holding this level's list and on the pieces of all deeper levels being off
// the sheet.
void TPlatePlacementSearch::PlacePieceOption(int level) {
    const TPlacementOption &option = Options_[level][CurrentOption_[level] - 1];
    const TPlacementCandidate &cand = Candidates_[option.Candidate];
    const int t = option.PieceType;
    PlateLayoutPiece &piece = Layout_.Pieces[Layout_.PieceCount++];
    piece.PieceType = static_cast<int16_t>(t);
    piece.XStart = cand.XStart;
    piece.YStart = cand.YStart;
    piece.XSize = option.Turned ? TypeLength_[t] : TypeWidth_[t];
    piece.YSize = option.Turned ? TypeWidth_[t] : TypeLength_[t];
    Layout_.UnusedArea -= TypeArea_[t];
    --TypeLeft_[t];
}

// Undoes PlacePieceOption. Only this level's own piece goes back to the counts, so deeper pieces
// must have come off before.
void TPlatePlacementSearch::RemoveLastPiece(int level) {
    if (Layout_.PieceCount < FixedCount_ + level)
        return; // already off: its placement failed the shear test
    const PlateLayoutPiece &piece = Layout_.Pieces[FixedCount_ + level - 1];
    ++TypeLeft_[piece.PieceType];
    Layout_.UnusedArea += TypeArea_[piece.PieceType];
    Layout_.PieceCount = FixedCount_ + level - 1;
}

void TPlatePlacementSearch::RemoveAllPieces() {
    // Deepest first: taking off level 1 at once would cut the piece count to the fixed pieces and
    // never give the others back to TypeLeft_ and UnusedArea.
    for (int v = PlacedPieces(); v >= 1; --v)
        RemoveLastPiece(v);
}

// ---- results

void TPlatePlacementSearch::RecordPlatePattern() {
    const int n = Layout_.PieceCount;
    for (int i = 0; i < n; ++i)
        LayoutTypes_[i] = Layout_.Pieces[i].PieceType;
    // Sorting makes the signature depend on which pieces are used, not on the order they were
    // placed in: types 3, 1, 3 and 3, 3, 1 both become 1, 3, 3.
    std::sort(LayoutTypes_.begin(), LayoutTypes_.begin() + n);
    uint64_t signature = 1469598103934665603ull;
    for (int i = 0; i < n; ++i)
        signature = (signature ^ static_cast<uint16_t>(LayoutTypes_[i])) * 1099511628211ull;
    // A unit logs what entered its own lists, with the layout as it is now.
    auto log = [&](TSplitUnit::TEventKind kind, bool holdsLargest) {
        TSplitUnit &unit = *Unit_;
        const auto first = static_cast<int32_t>(unit.Placed.size());
        if (kind == TSplitUnit::TEventKind::Insert) {
            unit.Placed.insert(unit.Placed.end(), Layout_.Pieces.begin(), Layout_.Pieces.begin() + n);
            unit.Types.insert(unit.Types.end(), LayoutTypes_.begin(), LayoutTypes_.begin() + n);
        }
        // The event refers to its record by index, so it takes the size of Records before the
        // record is added.
        unit.Events.push_back({StepsOfRun_, static_cast<int32_t>(unit.Records.size()), kind});
        unit.Records.push_back({Layout_.UnusedArea, signature, n, first, holdsLargest});
    };
    if (Input_.FirstCycle && LargestPieceArea_ > 0 && ShadowRecord(Layout_.UnusedArea, signature, n) &&
        Unit_ != nullptr)
        log(TSplitUnit::TEventKind::Shadow, false);
    bool holdsLargest = false;
    // Starts after the fixed pieces, whose type 0 has no area of its own. Areas are compared, so
    // any type as large as the largest counts.
    if (Input_.FirstCycle)
        for (int i = FixedCount_; i < n && !holdsLargest; ++i)
            holdsLargest = TypeArea_[Layout_.Pieces[i].PieceType] == LargestPieceArea_;
    const int at = InsertResult(Layout_, LayoutTypes_.data(), signature, holdsLargest);
    if (at == 0)
        StepsSinceBetter_ = 0;
    if (at >= 0 && Unit_ != nullptr)
        log(TSplitUnit::TEventKind::Insert, holdsLargest);
}

// The rank of a layout, lower being better. In the first cycle a layout without a largest piece
// carries a penalty on top of its unused area.
int64_t TPlatePlacementSearch::ResultKey(const PlateLayoutRecord &layout) const {
    return layout.UnusedArea +
           (Input_.FirstCycle && !layout.HoldsLargestPiece ? MissingLargestPiecePenalty : 0);
}

// Returns the slot the layout took, or -1 if it is a duplicate or ranks behind a full list.
// Layouts with the same pieces and unused area count as duplicates even if the pieces lie
// elsewhere, so the first one found stays.
int TPlatePlacementSearch::InsertResult(const PlateLayoutRecord &layout, const int16_t *types,
                                        uint64_t signature, bool holdsLargest) {
    const int n = layout.PieceCount;
    for (int r = 0; r < ResultCount_; ++r) {
        const PlateLayoutRecord &recorded = Results_[r];
        if (recorded.PieceCount == n && recorded.UnusedArea == layout.UnusedArea &&
            std::equal(types, types + n, ResultTypes_[r].begin()))
            return -1;
    }
    // Uses the argument instead of ResultKey, because the flag in the live layout is not kept up
    // during the search.
    const int64_t ownKey =
        layout.UnusedArea + (Input_.FirstCycle && !holdsLargest ? MissingLargestPiecePenalty : 0);
    int at = 0;
    // Ties go behind what is already listed, so slot 0 changes only for a strictly better key;
    // that is what restarts the stall count in RecordPlatePattern.
    while (at < ResultCount_ && ResultKey(Results_[at]) <= ownKey)
        ++at;
    const int keep = Input_.PatternsToKeep;
    if (at >= keep)
        return -1;
    const int last = std::min(ResultCount_, keep - 1);
    // The three arrays run in parallel and must shift together, or a result would be compared by
    // another's types or signature.
    for (int i = last; i > at; --i) {
        Results_[i] = Results_[i - 1];
        ResultTypes_[i] = ResultTypes_[i - 1];
        ResultSignatures_[i] = ResultSignatures_[i - 1];
    }
    PlateLayoutRecord &slot = Results_[at];
    slot.SheetWidth = layout.SheetWidth;
    slot.SheetLength = layout.SheetLength;
    slot.SheetArea = layout.SheetArea;
    slot.FlipsAllowed = layout.FlipsAllowed;
    slot.Kerf = layout.Kerf;
    slot.PieceCount = n;
    slot.UnusedArea = layout.UnusedArea;
    std::copy_n(layout.Pieces.begin(), n, slot.Pieces.begin());
    slot.HoldsLargestPiece = holdsLargest;
    std::copy_n(types, n, ResultTypes_[at].begin());
    ResultSignatures_[at] = signature;
    ResultCount_ = last + 1;
    return at;
}

// What the result list would hold if the layouts were ranked by unused area alone, as
// they are after the first cycle.
bool TPlatePlacementSearch::ShadowRecord(int64_t unusedArea, uint64_t signature, int pieceCount) {
    for (int r = 0; r < ShadowCount_; ++r)
        if (Shadow_[r].Pieces == pieceCount && Shadow_[r].Unused == unusedArea && Shadow_[r].Signature == signature)
            return false;
    int at = 0;
    while (at < ShadowCount_ && Shadow_[at].Unused <= unusedArea)
        ++at;
    const int keep = Input_.PatternsToKeep;
    if (at >= keep)
        return false;
    const int last = std::min(ShadowCount_, keep - 1);
    for (int i = last; i > at; --i)
        Shadow_[i] = Shadow_[i - 1];
    Shadow_[at] = {unusedArea, signature, pieceCount};
    ShadowCount_ = last + 1;
    return true;
}

// Finds out whether the penalty for a missing largest piece changed the results: any difference in
// length or in a position of the two lists sets RuleDecided_. If the penalty outweighs 100, a
// layout with 300 unused but no largest piece leads the shadow list, while one with 400 that holds
// it leads the results.
void TPlatePlacementSearch::FinishShadow() {
    RuleDecided_ = false;
    if (!Input_.FirstCycle || LargestPieceArea_ == 0)
        return;
    RuleDecided_ = ShadowCount_ != ResultCount_;
    // The loop is entered only when both lists have the same length, so r is valid in each.
    for (int r = 0; r < ResultCount_ && !RuleDecided_; ++r)
        RuleDecided_ = Shadow_[r].Unused != Results_[r].UnusedArea || Shadow_[r].Signature != ResultSignatures_[r] ||
                       Shadow_[r].Pieces != Results_[r].PieceCount;
}

} // namespace twk
