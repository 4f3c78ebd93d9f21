#include "nesting/PlatePlacementSearch.h"

#include "core/Math2.h"
#include "nesting/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <limits>
#include <mutex>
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
constexpr int64_t QuickRunStepsPerIntensitySquared = 2500;
// A quick run shorter than this goes on one thread: the units would cost more to hand out
// than they save.
constexpr int64_t QuickSplitLeastSteps = 5000;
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
// A split normal run that may end at its stall state looks at its units done after every
// so many.
constexpr int UnitsBetweenLooks = 128;
// The contact score counts a side on the sheet border as more than fully touched.
constexpr double BorderContact = 1.2;
// A shear line is followed from piece to piece; a layout that is not a shear-cut pattern
// can send it round in a ring, so a longer chain than the sheet can hold is a failure.
constexpr int MaxShearLineSteps = 4 * MaxPiecesPerSheet;

int32_t PieceXEnd(const PlateLayoutPiece &p) {
    return p.XStart + p.XSize - 1;
}
int32_t PieceYEnd(const PlateLayoutPiece &p) {
    return p.YStart + p.YSize - 1;
}
bool Meets(int32_t aFrom, int32_t aTo, int32_t bFrom, int32_t bTo) {
    return aFrom <= bTo && bFrom <= aTo;
}
// Edges are sorted by line and start, intervals by start (their line is the same).
bool SpanBefore(const TPlacementSpan &a, const TPlacementSpan &b) {
    return a.Line != b.Line ? a.Line < b.Line : a.Start < b.Start;
}
void ShellSortSpans(TPlacementSpan *spans, int count) {
    for (int gap = count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < count; ++i) {
            const TPlacementSpan moving = spans[i];
            int j = i;
            for (; j >= gap && SpanBefore(moving, spans[j - gap]); j -= gap)
                spans[j] = spans[j - gap];
            spans[j] = moving;
        }
}
// Joins spans of one line where the next starts right after the previous one ends.
void MergeAdjacentSpans(TPlacementSpan *spans, int &count) {
    if (count == 0)
        return;
    int kept = 0;
    for (int i = 1; i < count; ++i) {
        if (spans[i].Line == spans[kept].Line && spans[i].Start == spans[kept].End + 1)
            spans[kept].End = spans[i].End;
        else
            spans[++kept] = spans[i];
    }
    count = kept + 1;
}

} // namespace

struct TPlatePlacementSearch::TSplitUnit {
    enum class TEventKind : uint8_t { Check, Stop, Insert, Shadow };
    enum class TState : uint8_t { Waiting, Running, Done };
    struct TEvent {
        int64_t Step = 0;
        int32_t Record = -1; // into Records: Insert, Shadow
        TEventKind Kind = TEventKind::Check;
    };
    struct TRecord {
        int64_t Unused = 0;
        uint64_t Signature = 0;
        int32_t Pieces = 0;
        int32_t First = 0; // into Placed and Types
        bool HoldsLargest = false;
    };
    // Option Option of level Level, below the path of the search that handed it out.
    int Level = 0;
    int Option = 0;
    std::shared_ptr<const TSplitBase> Base;
    TState State = TState::Waiting; // under the run's lock
    // 0 while unknown; 1 when its option is on the sheet; 2 when its level ends with it
    // (its option failed the shear test), so the units after it on its level never run.
    std::atomic<int> Root{0};
    std::atomic<int64_t> Progress{0}; // its own steps so far
    TRunEnd End = TRunEnd::Cut;
    int64_t Steps = 0;
    std::vector<TEvent> Events;
    std::vector<TRecord> Records;
    std::vector<PlateLayoutPiece> Placed;
    std::vector<int16_t> Types;
    // Yield: the rest of its share, deepest level first; they follow it in the run's order.
    std::vector<std::unique_ptr<TSplitUnit>> Units;
};

// What the units a search hands out share: its pieces and its levels' options.
struct TPlatePlacementSearch::TSplitBase {
    struct TLevel {
        std::array<TPlacementOption, MaxPlacementOptions> Options{};
        int OptionCount = 0;
        int Breadth = 0;
        TCachedList Candidates{};
    };
    std::vector<PlateLayoutPiece> Path; // the fixed pieces and those of the levels above
    std::vector<TLevel> Levels;         // by level, from the one above the root's
    int FirstLevel = 1;
    const TLevel &Level(int v) const { return Levels[static_cast<std::size_t>(v - FirstLevel)]; }
};

struct TPlatePlacementSearch::TSplitRun {
    TPlatePlacementInput Input;
    int64_t Most = 0;
    int64_t DiveSteps = 0; // of the part the calling search made
    int64_t RunStartMilliseconds = 0;
    int64_t RunLimitSeconds = 0;
    std::vector<std::unique_ptr<TSplitUnit>> Units; // handed out by the calling search
    std::mutex Mutex;
    std::condition_variable Changed;
    int Running = 0;
    PlateLayoutRecord Scratch; // for the replay
    bool Quick = true; // the units' mode and phase
    bool SecondPhase = false;
    // A normal run's stall count (0 for a quick run: its steps alone end it) and, in the
    // replay, the step of its last better layout so far and whether it has left the first
    // option of level 1 (it can no longer start level restarts).
    int64_t Stall = 0;
    int64_t DiveBetter = 0;
    bool DiveLeftFirstOption = false;
    int64_t Better = 0;
    bool LeftFirstOption = false;
    // Units are taken while the steps surely before them are within this: the run goes
    // at least that far.
    int64_t Horizon = 0;
    bool Over = false;
    std::atomic<bool> Ended{false}; // among the units done: the units running are cut
    int DoneSinceLook = 0;
    bool Interim = false;   // a replay of the units done so far: it stops at the first
    bool Unfinished = false; // one not done, and says so here

    // Walks the units in the run's order, summing the steps that surely come before: a
    // unit's own steps count when the units before it on its level placed their options
    // and the unit that handed it out surely runs. Stops at `target`, or with `waiting` at
    // the first unit no thread has taken. Past a unit that ends the run if the run gets to
    // it, nothing is wanted: no unit is waiting there, and a target lies beyond the run.
    bool Walk(const std::vector<std::unique_ptr<TSplitUnit>> &units, bool sure, int64_t &steps,
              const TSplitUnit *target, TSplitUnit **waiting) const {
        int level = -1;
        bool levelSure = sure;
        bool levelOver = false;
        for (const auto &unit : units) {
            if (unit->Level != level) {
                level = unit->Level;
                levelSure = sure;
                levelOver = false;
            }
            if (levelOver)
                continue;
            if (unit.get() == target)
                return true;
            if (unit->State == TSplitUnit::TState::Waiting) {
                if (waiting != nullptr) {
                    *waiting = unit.get();
                    return true;
                }
                levelSure = false;
                continue;
            }
            if (unit->State == TSplitUnit::TState::Done && unit->End != TRunEnd::Yield &&
                unit->End != TRunEnd::Finished && unit->End != TRunEnd::LevelEnded) {
                if (waiting == nullptr)
                    steps = std::numeric_limits<int64_t>::max() / 2;
                return true;
            }
            const int root = unit->Root.load(std::memory_order_acquire);
            if (levelSure && root != 0)
                steps += unit->Progress.load(std::memory_order_relaxed);
            levelOver = root == 2;
            if (unit->State == TSplitUnit::TState::Done && unit->End == TRunEnd::Yield &&
                Walk(unit->Units, levelSure && root == 1, steps, target, waiting))
                return true;
            levelSure = levelSure && root == 1;
        }
        return false;
    }
    int64_t LowerBound(const TSplitUnit &unit) const {
        int64_t steps = DiveSteps;
        Walk(Units, true, steps, &unit, nullptr);
        return steps;
    }
};

TPlatePlacementSearch::TPlatePlacementSearch(TNestingEngineLink &link)
    : Link_(link), LevelOffers_(MaxPiecesPerSheet + 1) {}

TPlatePlacementSearch::~TPlatePlacementSearch() = default;

void TPlatePlacementSearch::BeginSearch(const TPlatePlacementInput &input, bool quickMode) {
    Input_ = input;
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
    FixedCount_ = static_cast<int>(std::min<std::size_t>(input.FixedPieces.size(), MaxPiecesPerSheet - 1));
    for (int i = 0; i < FixedCount_; ++i) {
        PlateLayoutPiece piece = input.FixedPieces[i];
        piece.PieceType = 0;
        Layout_.Pieces[Layout_.PieceCount++] = piece;
        Layout_.UnusedArea -= int64_t{piece.XSize} * piece.YSize;
    }
    IndexedCount_ = 0;
    EdgeIndexCount_.fill(0);
    ++EdgeEpoch_;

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

void TPlatePlacementSearch::ComputeSmallestItemDimensions() {
    SmallestArea_ = NoPlacementValue;
    SmallestWidth_ = NoPlacementValue;
    SmallestLength_ = NoPlacementValue;
    D1_ = NoPlacementValue;
    D2_ = NoPlacementValue;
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
            cap = std::min<int64_t>(Layout_.SheetArea / TypeArea_[TypeCount_], 32767);
            count = item.Quantity;
        }
        TypeLeft_[TypeCount_] = static_cast<int32_t>(std::min(count, cap));
    }
    if (Input_.FirstCycle)
        for (int t = 1; t <= TypeCount_; ++t)
            if (TypeLeft_[t] > 0)
                LargestPieceArea_ = std::max(LargestPieceArea_, TypeArea_[t]);
}

int TPlatePlacementSearch::CountPiecesForSheet() {
    int64_t total = 0;
    for (int t = 1; t <= TypeCount_; ++t)
        total += TypeLeft_[t];
    AllTypePieces_ = total;
    return static_cast<int>(std::min<int64_t>(total, MaxPiecesPerSheet));
}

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
    const int64_t sum = Input_.IntensityLevel + 9 + TotalPieces_ / 10 + Layout_.SheetArea / TimeLimitAreaStep;
    return static_cast<int>(sum * 875 / 1000);
}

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
    if (!Aborted_)
        RemoveAllPieces();
    FinishShadow();
    return ResultCount_;
}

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
            RemoveAllPieces();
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

int64_t TPlatePlacementSearch::StallSteps() const {
    return StallStepsPerIntensitySquared * int64_t{Input_.IntensityLevel} * Input_.IntensityLevel;
}

bool TPlatePlacementSearch::QuickRunSplits() const {
    // The stall count never passes the step count: the steps alone say where the run ends.
    const int64_t most = RunStepsMost();
    return QuickMode_ && Input_.Threads >= 2 && TotalPieces_ > 0 && most >= QuickSplitLeastSteps &&
           most < StallSteps();
}

void TPlatePlacementSearch::RunQuickSplit(int threads, int limit) {
    // What RunInTurn does for a quick run, which has one run and one phase; the levels'
    // breadths are as BeginSearch set them.
    RestartMode_ = false;
    Level_ = 1;
    RunStartMilliseconds_ = Link_.Clock().Milliseconds();
    StepsSinceBetter_ = 0;
    StepsOfRun_ = 0;
    ++RunCount_;
    Yield_ = true;
    YieldLevel_ = -1;
    TRunEnd end = RunDepthFirst(limit);
    Yield_ = false;
    if (end == TRunEnd::Yield)
        end = RunUnits(threads, limit);
    if (end == TRunEnd::Aborted) {
        Aborted_ = true;
        return;
    }
    if (end == TRunEnd::Complete)
        Complete_ = true;
    ++PhaseCount_;
}

void TPlatePlacementSearch::HandOutUnits(std::vector<std::unique_ptr<TSplitUnit>> &units, int rootLevel) {
    // At the step back to level Level_: the levels below it are done, and it and the
    // levels up to the root's have their options after the first left.
    const int top = Level_;
    auto base = std::make_shared<TSplitBase>();
    base->Path.assign(Layout_.Pieces.begin(), Layout_.Pieces.begin() + FixedCount_ + top - 1);
    base->FirstLevel = rootLevel + 1;
    base->Levels.resize(static_cast<std::size_t>(std::max(top - rootLevel, 0)));
    units.clear();
    for (int v = top; v > rootLevel; --v) {
        TSplitBase::TLevel &level = base->Levels[static_cast<std::size_t>(v - base->FirstLevel)];
        level.Options = Options_[v];
        level.OptionCount = OptionCount_[v];
        level.Breadth = WorkingBreadth_[v];
        const int options = std::min(level.Breadth, level.OptionCount);
        if (options > CurrentOption_[v] && v <= CachedCandidateLevels)
            level.Candidates = Cache_[v];
        for (int j = CurrentOption_[v] + 1; j <= options; ++j) {
            units.push_back(std::make_unique<TSplitUnit>());
            units.back()->Level = v;
            units.back()->Option = j;
            units.back()->Base = base;
        }
    }
}

TPlatePlacementSearch::TRunEnd TPlatePlacementSearch::RunUnits(int threads, int64_t runLimitSeconds) {
    if (!SplitRun_)
        SplitRun_ = std::make_unique<TSplitRun>();
    TSplitRun &split = *SplitRun_;
    split.Input = Input_;
    split.Input.Threads = 1;
    split.Most = RunStepsMost();
    split.DiveSteps = StepsOfRun_;
    split.RunStartMilliseconds = RunStartMilliseconds_;
    split.RunLimitSeconds = runLimitSeconds;
    split.Running = 0;
    split.Quick = QuickMode_;
    split.SecondPhase = SecondPhase_;
    split.Stall = QuickMode_ ? 0 : StallSteps();
    split.DiveBetter = StepsOfRun_ - StepsSinceBetter_;
    split.DiveLeftFirstOption = CurrentOption_[1] != 1;
    // No stall can end the run before its last better layout's stall count is spent.
    split.Horizon = split.Stall > 0 ? std::min(split.Most, split.DiveBetter + split.Stall) : split.Most;
    split.Over = false;
    split.Ended.store(false);
    split.DoneSinceLook = 0;
    split.Interim = false;
    PlateLayoutRecord &scratch = split.Scratch;
    scratch.SheetWidth = Layout_.SheetWidth;
    scratch.SheetLength = Layout_.SheetLength;
    scratch.SheetArea = Layout_.SheetArea;
    scratch.FlipsAllowed = Layout_.FlipsAllowed;
    scratch.Kerf = Layout_.Kerf;
    HandOutUnits(split.Units, 0);
    while (SideSearches_.size() < static_cast<std::size_t>(threads)) {
        SideLinks_.push_back(std::make_unique<TSideSearchLink>(Link_));
        SideSearches_.push_back(std::make_unique<TPlatePlacementSearch>(*SideLinks_.back()));
    }
    ForEachInParallelOnSlots(threads, threads, [&](int, int slot) {
        TPlatePlacementSearch &search = *SideSearches_[static_cast<std::size_t>(slot)];
        bool begun = false;
        std::unique_lock lock(split.Mutex);
        for (;;) {
            // The first unit in order that no thread has taken, unless the run is surely
            // past its steps by then; units in hand may hand out more.
            TSplitUnit *unit = nullptr;
            int64_t before = split.DiveSteps;
            split.Walk(split.Units, true, before, nullptr, &unit);
            if (unit != nullptr && before <= split.Horizon && !split.Over) {
                unit->State = TSplitUnit::TState::Running;
                ++split.Running;
                lock.unlock();
                if (!begun) {
                    search.BeginSearch(split.Input, split.Quick);
                    if (split.SecondPhase)
                        search.SetSecondPhase(true);
                    begun = true;
                }
                std::vector<std::unique_ptr<TSplitUnit>> handed;
                search.ExploreUnit(split, *unit, before, handed);
                lock.lock();
                unit->Units = std::move(handed);
                unit->State = TSplitUnit::TState::Done;
                --split.Running;
                // Once the earlier runs' best is known, a second-phase run may end at its
                // stall count: the units done are looked at now and then, not only once
                // all units within the horizon are.
                if (split.Stall > 0 && !split.Over && ++split.DoneSinceLook >= UnitsBetweenLooks &&
                    EarlierBest_.load(std::memory_order_relaxed) != std::numeric_limits<int64_t>::max()) {
                    split.DoneSinceLook = 0;
                    if (!RaiseHorizon(split)) {
                        split.Over = true;
                        split.Ended.store(true, std::memory_order_relaxed);
                    }
                }
                split.Changed.notify_all();
                continue;
            }
            if (split.Running == 0) {
                const int64_t horizon = split.Horizon;
                if (unit != nullptr && !split.Over && split.Stall > 0 && RaiseHorizon(split) &&
                    split.Horizon > horizon) {
                    split.Changed.notify_all();
                    continue;
                }
                split.Over = true;
                break;
            }
            split.Changed.wait(lock);
        }
        split.Changed.notify_all();
    });
    int64_t steps = split.DiveSteps;
    TRunEnd end = TRunEnd::Aborted;
    if (!Link_.Aborted()) {
        split.Better = split.DiveBetter;
        split.LeftFirstOption = split.DiveLeftFirstOption;
        end = ReplayUnits(split, split.Units, steps);
        // Every level's options are done: the run has run out of options on level 1.
        if (end == TRunEnd::Finished) {
            end = TRunEnd::Stopped;
            split.LeftFirstOption = true;
        }
        // Where Restartable looks: level 1's option at the run's end.
        if (split.Stall > 0)
            CurrentOption_[1] = split.LeftFirstOption ? 2 : 1;
    }
    StepsOfRun_ = steps;
    // The passes go to the engine as if the run had been made here.
    for (int64_t i = split.DiveSteps; i < steps; ++i)
        Link_.PassCompleted();
    return end;
}

void TPlatePlacementSearch::ExploreUnit(TSplitRun &split, TSplitUnit &unit, int64_t before,
                                        std::vector<std::unique_ptr<TSplitUnit>> &handed) {
    const TSplitBase &base = *unit.Base;
    const TSplitBase::TLevel &level = base.Level(unit.Level);
    const int v = unit.Level;
    RemoveAllPieces();
    for (int i = FixedCount_; i < FixedCount_ + v - 1; ++i) {
        const PlateLayoutPiece &piece = base.Path[static_cast<std::size_t>(i)];
        Layout_.Pieces[Layout_.PieceCount++] = piece;
        Layout_.UnusedArea -= TypeArea_[piece.PieceType];
        --TypeLeft_[piece.PieceType];
        CurrentOption_[i - FixedCount_ + 1] = 1;
    }
    Options_[v] = level.Options;
    OptionCount_[v] = level.OptionCount;
    WorkingBreadth_[v] = level.Breadth;
    if (v <= CachedCandidateLevels)
        Cache_[v] = level.Candidates;
    CurrentOption_[v] = unit.Option - 1;
    Level_ = v;
    ResultCount_ = 0;
    ShadowCount_ = 0;
    StepsOfRun_ = 0;
    StepsSinceBetter_ = 0;
    RunStartMilliseconds_ = split.RunStartMilliseconds;
    Unit_ = &unit;
    Split_ = &split;
    Yield_ = true;
    YieldLevel_ = -1;
    UnitRootPlaced_ = false;
    UnitCut_ = false;
    UnitBound_ = before;
    UnitBoundStep_ = 0;
    const TRunEnd end = RunDepthFirst(split.RunLimitSeconds, false);
    Yield_ = false;
    unit.End = UnitCut_ ? TRunEnd::Cut : end;
    unit.Steps = StepsOfRun_;
    unit.Progress.store(StepsOfRun_, std::memory_order_relaxed);
    if (unit.Root.load(std::memory_order_relaxed) == 0) // ended before its option was placed
        unit.Root.store(2, std::memory_order_release);
    if (end == TRunEnd::Yield)
        HandOutUnits(handed, v);
    Unit_ = nullptr;
    Split_ = nullptr;
}

TPlatePlacementSearch::TRunEnd
TPlatePlacementSearch::ReplayUnits(TSplitRun &split, const std::vector<std::unique_ptr<TSplitUnit>> &units,
                                   int64_t &steps) {
    using TKind = TSplitUnit::TEventKind;
    for (std::size_t u = 0; u < units.size();) {
        const int v = units[u]->Level;
        bool levelEnded = false;
        for (; u < units.size() && units[u]->Level == v; ++u) {
            const TSplitUnit &unit = *units[u];
            if (levelEnded)
                continue;
            // A unit no thread took lies past the run's end, which a check before it has
            // found; ending there is the safe answer all the same.
            if (unit.State != TSplitUnit::TState::Done) {
                split.Unfinished = split.Interim;
                return TRunEnd::Stopped;
            }
            if (v == 1)
                split.LeftFirstOption = true;
            for (const TSplitUnit::TEvent &event : unit.Events) {
                if ((event.Kind == TKind::Check && ReplayStops(split, steps + event.Step)) ||
                    event.Kind == TKind::Stop) {
                    steps += event.Step;
                    return TRunEnd::Stopped;
                }
                if (event.Kind == TKind::Check)
                    continue;
                const TSplitUnit::TRecord &record = unit.Records[static_cast<std::size_t>(event.Record)];
                if (event.Kind == TKind::Shadow) {
                    ShadowRecord(record.Unused, record.Signature, record.Pieces);
                    continue;
                }
                split.Scratch.PieceCount = record.Pieces;
                split.Scratch.UnusedArea = record.Unused;
                std::copy_n(unit.Placed.begin() + record.First, record.Pieces, split.Scratch.Pieces.begin());
                if (InsertResult(split.Scratch, unit.Types.data() + record.First, record.Signature,
                                 record.HoldsLargest) == 0)
                    split.Better = steps + event.Step;
            }
            steps += unit.Steps;
            TRunEnd end = unit.End;
            if (end == TRunEnd::Yield)
                end = ReplayUnits(split, unit.Units, steps);
            if (end == TRunEnd::LevelEnded)
                levelEnded = true;
            else if (end != TRunEnd::Finished)
                return end == TRunEnd::Complete || end == TRunEnd::Aborted ? end : TRunEnd::Stopped;
        }
        // The level has no option left: the run goes up a level and looks at its steps.
        if (v == 1)
            split.LeftFirstOption = true;
        if (v == 1 || ReplayStops(split, steps))
            return TRunEnd::Stopped;
    }
    return TRunEnd::Finished;
}

bool TPlatePlacementSearch::ReplayStops(TSplitRun &split, int64_t at) {
    if (split.Stall > 0) {
        // As TimeIsUp has it for a side run, with the stall counted from the last better
        // layout the replay has met.
        if (SideRun_ && !AtStall_.Taken && at > split.Stall) {
            StepsOfRun_ = at;
            CurrentOption_[1] = split.LeftFirstOption ? 2 : 1; // where Restartable looks
            KeepRunState(AtStall_, TRunEnd::Stopped);
            StallKey_ =
                AtStall_.ResultCount > 0 ? ResultKey(AtStall_.Results[0]) : std::numeric_limits<int64_t>::max();
        }
        if (SideRun_ && AtStall_.Taken && StallKey_ >= EarlierBest_.load(std::memory_order_relaxed))
            return true;
        if (at - split.Better > split.Stall)
            return true;
    }
    return at > split.Most;
}

bool TPlatePlacementSearch::RaiseHorizon(TSplitRun &split) {
    // The replay at the end starts from the lists the calling part left: they are kept.
    struct TKept {
        std::array<PlateLayoutRecord, MaxPatternsKept> Results;
        std::array<std::array<int16_t, MaxPiecesPerSheet>, MaxPatternsKept> Types;
        std::array<uint64_t, MaxPatternsKept> Signatures;
        std::array<TShadowEntry, MaxPatternsKept> Shadow;
        int ResultCount, ShadowCount;
        bool StallTaken;
        int64_t StallKey, Steps;
        int FirstOption;
    };
    auto kept = std::make_unique<TKept>(TKept{Results_, ResultTypes_, ResultSignatures_, Shadow_, ResultCount_,
                                              ShadowCount_, AtStall_.Taken, StallKey_, StepsOfRun_,
                                              CurrentOption_[1]});
    int64_t steps = split.DiveSteps;
    split.Better = split.DiveBetter;
    split.LeftFirstOption = split.DiveLeftFirstOption;
    split.Interim = true;
    split.Unfinished = false;
    ReplayUnits(split, split.Units, steps);
    split.Interim = false;
    Results_ = kept->Results;
    ResultTypes_ = kept->Types;
    ResultSignatures_ = kept->Signatures;
    Shadow_ = kept->Shadow;
    ResultCount_ = kept->ResultCount;
    ShadowCount_ = kept->ShadowCount;
    AtStall_.Taken = kept->StallTaken;
    StallKey_ = kept->StallKey;
    StepsOfRun_ = kept->Steps;
    CurrentOption_[1] = kept->FirstOption;
    if (!split.Unfinished)
        return false; // it ends among the units done
    // It reaches the first unit not done, and goes on until its stall count is spent.
    split.Horizon = std::max(split.Horizon, std::min(split.Most, std::max(split.Better + split.Stall, steps)));
    return true;
}

void TPlatePlacementSearch::RunSideBySide(int threads) {
    std::vector<TSideRun> runs = {TSideRun::Main, TSideRun::SecondMain, TSideRun::Restart};
    if (Input_.IntensityLevel >= 7)
        runs.push_back(TSideRun::SecondRestart);
    while (SideSearches_.size() < runs.size()) {
        SideLinks_.push_back(std::make_unique<TSideSearchLink>(Link_));
        SideSearches_.push_back(std::make_unique<TPlatePlacementSearch>(*SideLinks_.back()));
    }
    TPlatePlacementInput input = Input_;
    input.Threads = 1;
    const auto sideOf = [&](TSideRun run) -> TPlatePlacementSearch & {
        return *SideSearches_[static_cast<std::size_t>(std::find(runs.begin(), runs.end(), run) - runs.begin())];
    };
    for (const auto &side : SideSearches_)
        side->EarlierBest_.store(std::numeric_limits<int64_t>::max());
    // The second phase's main run learns what it has to beat once the first phase is done.
    std::atomic<int> firstPhaseDone{0};
    ForEachInParallel(static_cast<int>(runs.size()), threads, [&](int i) {
        SideSearches_[static_cast<std::size_t>(i)]->RunSide(input, runs[static_cast<std::size_t>(i)], threads);
        const TSideRun run = runs[static_cast<std::size_t>(i)];
        if ((run == TSideRun::Main || run == TSideRun::Restart) &&
            firstPhaseDone.fetch_add(1, std::memory_order_acq_rel) == 1)
            sideOf(TSideRun::SecondMain)
                .EarlierBest_.store(FirstPhaseBestKey(sideOf(TSideRun::Main), sideOf(TSideRun::Restart)));
    });

    // The runs in turn, as RunInTurn has them.
    int64_t steps = 0;
    auto adopt = [&](TSideRun run) -> const TRunState & {
        const int64_t best = ResultCount_ > 0 ? ResultKey(Results_[0]) : std::numeric_limits<int64_t>::max();
        const TRunState &state = SideState(sideOf(run), best);
        AdoptSideRun(state);
        steps += state.Steps;
        ++RunCount_;
        if (state.End == TRunEnd::Aborted)
            Aborted_ = true;
        if (state.End == TRunEnd::Complete)
            Complete_ = true;
        return state;
    };
    [&] {
        const TRunState &main = adopt(TSideRun::Main);
        if (main.End == TRunEnd::Aborted)
            return;
        if (main.End == TRunEnd::Stopped && main.Restartable &&
            adopt(TSideRun::Restart).End == TRunEnd::Aborted)
            return;
        ++PhaseCount_;
        if (Complete_)
            return;
        SetSecondPhase(true);
        const TRunState &second = adopt(TSideRun::SecondMain);
        if (second.End == TRunEnd::Aborted)
            return;
        if (second.End == TRunEnd::Stopped && second.Restartable &&
            adopt(TSideRun::SecondRestart).End == TRunEnd::Aborted)
            return;
        ++PhaseCount_;
    }();
    // The passes go to the engine as if the runs had been made here.
    for (int64_t i = 0; i < steps; ++i)
        Link_.PassCompleted();
}

const TPlatePlacementSearch::TRunState &TPlatePlacementSearch::SideState(const TPlatePlacementSearch &side,
                                                                         int64_t best) const {
    const TRunState &stall = side.AtStall_;
    // Without a layout better than the earlier runs' by then, the stall count from its
    // start stops the run in turn there.
    const bool stopsAtStall = stall.Taken && (stall.ResultCount == 0 || ResultKey(stall.Results[0]) >= best);
    return stopsAtStall ? stall : side.AtEnd_;
}

int64_t TPlatePlacementSearch::FirstPhaseBestKey(const TPlatePlacementSearch &main,
                                                 const TPlatePlacementSearch &restart) const {
    // As RunSideBySide adopts them: the best key of the layouts taken is the lowest first.
    constexpr int64_t NotRun = std::numeric_limits<int64_t>::min();
    int64_t best = std::numeric_limits<int64_t>::max();
    const auto take = [&](const TRunState &state) {
        if (state.ResultCount > 0)
            best = std::min(best, ResultKey(state.Results[0]));
        return state.End == TRunEnd::Aborted || state.End == TRunEnd::Complete;
    };
    const TRunState &first = SideState(main, best);
    if (take(first))
        return NotRun;
    if (first.End == TRunEnd::Stopped && first.Restartable && take(SideState(restart, best)))
        return NotRun;
    return best;
}

void TPlatePlacementSearch::RunSide(const TPlatePlacementInput &input, TSideRun run, int threads) {
    BeginSearch(input, false);
    SideRun_ = true;
    AtStall_.Taken = false;
    AtEnd_.Taken = false;
    const int limit = PlacementSearchTimeLimit();
    if (run == TSideRun::Restart || run == TSideRun::SecondRestart) {
        RestartMode_ = true;
        RestartNumber_ = 1;
        for (int v = 1; v <= TotalPieces_; ++v)
            WorkingBreadth_[v] = v == 1 ? BaseBreadth_[v] : 1;
    }
    if (run == TSideRun::SecondMain || run == TSideRun::SecondRestart)
        SetSecondPhase(true);
    const int runLimit = SecondPhase_ || (RestartMode_ && Input_.IntensityLevel <= 4) ? limit / 2 : limit;
    Level_ = 1;
    RunStartMilliseconds_ = Link_.Clock().Milliseconds();
    StepsSinceBetter_ = 0;
    StepsOfRun_ = 0;
    // The main runs are the longest by far: they split over the processors the nest has.
    const bool split = (run == TSideRun::Main || run == TSideRun::SecondMain) && threads >= 2 && TotalPieces_ > 0;
    Yield_ = split;
    YieldLevel_ = -1;
    TRunEnd end = RunDepthFirst(runLimit);
    Yield_ = false;
    if (end == TRunEnd::Yield)
        end = RunUnits(threads, runLimit);
    KeepRunState(AtEnd_, end);
    SideRun_ = false;
}

bool TPlatePlacementSearch::Restartable() const {
    const int needed = SecondPhase_ ? 7 : 3;
    return !QuickMode_ && Input_.IntensityLevel >= needed && TotalPieces_ >= 1 && CurrentOption_[1] == 1;
}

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

void TPlatePlacementSearch::AdoptSideRun(const TRunState &state) {
    for (int r = 0; r < state.ResultCount; ++r)
        InsertResult(state.Results[r], state.Types[r].data(), state.Signatures[r],
                     state.Results[r].HoldsLargestPiece);
    for (int r = 0; r < state.ShadowCount; ++r)
        ShadowRecord(state.ShadowUnused[r], state.ShadowSignatures[r], state.ShadowPieces[r]);
}

bool TPlatePlacementSearch::TimeIsUp(int64_t runLimitSeconds) {
    const int64_t stall = StallSteps();
    const int64_t most = RunStepsMost();
    if (Unit_ != nullptr) {
        std::vector<TSplitUnit::TEvent> &events = Unit_->Events;
        if (events.empty() || events.back().Kind != TSplitUnit::TEventKind::Check ||
            events.back().Step != StepsOfRun_)
            events.push_back({StepsOfRun_, -1, TSplitUnit::TEventKind::Check});
        Unit_->Progress.store(StepsOfRun_, std::memory_order_relaxed);
        if (StepsOfRun_ - UnitBoundStep_ >= UnitBoundEverySteps) {
            UnitBoundStep_ = StepsOfRun_;
            const std::lock_guard lock(Split_->Mutex);
            UnitBound_ = Split_->LowerBound(*Unit_);
        }
        if (UnitBound_ + StepsOfRun_ > most || Split_->Ended.load(std::memory_order_relaxed)) {
            UnitCut_ = true;
            return true;
        }
    }
    if (SideRun_ && !AtStall_.Taken && StepsOfRun_ > stall) {
        KeepRunState(AtStall_, TRunEnd::Stopped);
        StallKey_ = AtStall_.ResultCount > 0 ? ResultKey(AtStall_.Results[0]) : std::numeric_limits<int64_t>::max();
    }
    if (SideRun_ && AtStall_.Taken && StallKey_ >= EarlierBest_.load(std::memory_order_relaxed))
        return true;
    if (StepsSinceBetter_ > stall && Unit_ == nullptr)
        return true;
    if (StepsOfRun_ > most)
        return true;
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

TPlatePlacementSearch::TRunEnd TPlatePlacementSearch::RunDepthFirst(int64_t runLimitSeconds, bool descend) {
    int &v = Level_;
    for (;;) {
        if (descend) {
            Link_.PassCompleted();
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
            if (deadEnd && v == 1)
                return TRunEnd::Stopped;
            if (!deadEnd && v < TotalPieces_) {
                ++v;
                continue;
            }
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
            if (YieldLevel_ < 0)
                YieldLevel_ = v - SplitLevelsInPlace;
            if ((v <= YieldLevel_ && StepsOfRun_ >= SplitStepsLeast) || StepsOfRun_ >= SplitStepsInPlace)
                return TRunEnd::Yield;
        }
        if (unitRoot && UnitRootPlaced_)
            return TRunEnd::Finished;
        RemoveLastPiece(v);
        ++CurrentOption_[v];
        bool exhausted = CurrentOption_[v] > WorkingBreadth_[v] || CurrentOption_[v] > OptionCount_[v];
        if (!exhausted) {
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

// ---- candidate rectangles

void TPlatePlacementSearch::ClearCandidates() {
    CandidateCount_ = 0;
    LowestScore_ = NoPlacementValue;
    LowestIndex_ = -1;
}

void TPlatePlacementSearch::GenerateCandidateRectangles() {
    ClearCandidates();
    if (Layout_.PieceCount == 0) {
        Candidates_[0] = {1, 1, Layout_.SheetWidth, Layout_.SheetLength, Layout_.SheetArea, 1};
        CandidateCount_ = 1;
        LowestScore_ = 1;
        LowestIndex_ = 0;
        return;
    }
    SyncLayoutIndex();
    GenerateFromIndex();
}

namespace {
bool EdgeBefore(int32_t lineA, int32_t startA, int32_t lineB, int32_t startB) {
    return lineA != lineB ? lineA < lineB : startA < startB;
}
bool SamePlace(const PlateLayoutPiece &a, const PlateLayoutPiece &b) {
    return a.XStart == b.XStart && a.YStart == b.YStart && a.XSize == b.XSize && a.YSize == b.YSize;
}
} // namespace

TPlatePlacementSearch::TIndexedEdge TPlatePlacementSearch::PieceEdge(int direction, const PlateLayoutPiece &p,
                                                                     bool &onBorder) const {
    switch (static_cast<TPlacementDirection>(direction)) {
    case TPlacementDirection::Below:
        onBorder = p.YStart == 1;
        return {p.YStart - 1, p.XStart, PieceXEnd(p), 0};
    case TPlacementDirection::Above:
        onBorder = PieceYEnd(p) >= Layout_.SheetLength;
        return {PieceYEnd(p) + 1, p.XStart, PieceXEnd(p), 0};
    case TPlacementDirection::Left:
        onBorder = p.XStart == 1;
        return {p.XStart - 1, p.YStart, PieceYEnd(p), 0};
    case TPlacementDirection::Right:
        break;
    }
    onBorder = PieceXEnd(p) >= Layout_.SheetWidth;
    return {PieceXEnd(p) + 1, p.YStart, PieceYEnd(p), 0};
}

// The indexes hold pieces 0 .. IndexedCount_ - 1 as they were when indexed. Pieces come
// and go last first, so the layout and the indexes agree up to the first piece that moved;
// the indexes drop what follows it and take the layout's pieces from there.
void TPlatePlacementSearch::SyncLayoutIndex() {
    const int n = Layout_.PieceCount;
    int same = 0;
    while (same < IndexedCount_ && same < n && SamePlace(Indexed_[same], Layout_.Pieces[same]))
        ++same;
    for (int m = same + 1; m <= IndexedCount_; ++m)
        LevelOffers_[m].Epoch = 0;
    while (IndexedCount_ > same)
        UnindexPiece(--IndexedCount_);
    while (IndexedCount_ < n)
        IndexPiece(IndexedCount_++);
}

void TPlatePlacementSearch::IndexPiece(int piece) {
    const PlateLayoutPiece &p = Layout_.Pieces[piece];
    Indexed_[piece] = p;
    for (int d = 0; d < 4; ++d) {
        bool onBorder = false;
        TIndexedEdge edge = PieceEdge(d, p, onBorder);
        if (onBorder)
            continue;
        edge.Piece = static_cast<int16_t>(piece);
        auto &list = EdgeIndex_[d];
        int &count = EdgeIndexCount_[d];
        int at = count;
        while (at > 0 && EdgeBefore(edge.Line, edge.Start, list[at - 1].Line, list[at - 1].Start)) {
            list[at] = list[at - 1];
            --at;
        }
        list[at] = edge;
        ++count;
    }
    auto insertBy = [&](std::array<int16_t, MaxPiecesPerSheet> &order, auto key) {
        int at = piece; // the indexes hold pieces 0 .. piece - 1
        while (at > 0 && key(Indexed_[order[at - 1]]) > key(p)) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = static_cast<int16_t>(piece);
    };
    insertBy(ByYStart_, [](const PlateLayoutPiece &q) { return q.YStart; });
    insertBy(ByXStart_, [](const PlateLayoutPiece &q) { return q.XStart; });
    insertBy(ByYEnd_, [](const PlateLayoutPiece &q) { return PieceYEnd(q); });
    insertBy(ByXEnd_, [](const PlateLayoutPiece &q) { return PieceXEnd(q); });
}

void TPlatePlacementSearch::UnindexPiece(int piece) {
    for (int d = 0; d < 4; ++d) {
        auto &list = EdgeIndex_[d];
        int &count = EdgeIndexCount_[d];
        for (int i = count - 1; i >= 0; --i)
            if (list[i].Piece == piece) {
                std::copy(list.begin() + i + 1, list.begin() + count, list.begin() + i);
                --count;
                break;
            }
    }
    for (auto *order : {&ByYStart_, &ByXStart_, &ByYEnd_, &ByXEnd_}) {
        const auto end = order->begin() + piece + 1; // pieces 0 .. piece are in it
        const auto at = std::find(order->begin(), end, static_cast<int16_t>(piece));
        std::copy(at + 1, end, at);
    }
}

// The edges of each direction come sorted and unmerged from the index, in the order the
// candidates are offered. Most edges offer what they offered one piece before; the others
// take their line's occupied intervals from the pieces ordered along the line.
void TPlatePlacementSearch::GenerateFromIndex() {
    const int n = IndexedCount_;
    TLevelOffers &level = LevelOffers_[n];
    level.OfferCount = 0;
    RecordingLevel_ = &level;
    const TLevelOffers *parent = LevelOffers_[n - 1].Epoch == EdgeEpoch_ ? &LevelOffers_[n - 1] : nullptr;
    const PlateLayoutPiece &added = Indexed_[n - 1];
    for (int d = 0; d < 4; ++d) {
        const auto direction = static_cast<TPlacementDirection>(d);
        const auto &list = EdgeIndex_[d];
        const int edges = EdgeIndexCount_[d];
        std::vector<TEdgeOffers> &kept = level.Edges[d];
        int &keptCount = level.EdgeCount[d];
        keptCount = 0;
        const TEdgeOffers *before = parent ? parent->Edges[d].data() : nullptr;
        const int beforeCount = parent ? parent->EdgeCount[d] : 0;
        int was = 0;
        for (int e = 0; e < edges;) {
            TPlacementSpan edge{list[e].Line, list[e].Start, list[e].End};
            for (++e; e < edges && list[e].Line == edge.Line && list[e].Start == edge.End + 1; ++e)
                edge.End = list[e].End;
            const int32_t line = edge.Line;
            // Filled in place: a record built aside and copied in whole is read back
            // before its fields' stores have landed, which stalls every edge.
            if (keptCount == static_cast<int>(kept.size()))
                kept.resize(std::max<std::size_t>(64, 2 * kept.size()));
            TEdgeOffers &offers = kept[keptCount++];
            offers.Line = line;
            offers.Start = edge.Start;
            offers.End = edge.End;
            offers.First = level.OfferCount;
            if (before) {
                while (was < beforeCount && EdgeBefore(before[was].Line, before[was].Start, line, edge.Start))
                    ++was;
                if (was < beforeCount) {
                    const TEdgeOffers &old = before[was];
                    const bool sameEdge = old.Line == line && old.Start == edge.Start && old.End == edge.End;
                    const bool inBox = added.XStart <= old.BoxX1 && old.BoxX0 <= PieceXEnd(added) &&
                                       added.YStart <= old.BoxY1 && old.BoxY0 <= PieceYEnd(added);
                    if (sameEdge && !inBox) {
                        offers.BoxX0 = old.BoxX0, offers.BoxY0 = old.BoxY0;
                        offers.BoxX1 = old.BoxX1, offers.BoxY1 = old.BoxY1;
                        offers.Count = old.Count;
                        for (int i = 0; i < old.Count; ++i)
                            KeepOffer(parent->Offers[old.First + i]);
                        continue;
                    }
                }
            }
            OfferFromEdge(offers, edge, direction);
        }
    }
    level.Epoch = EdgeEpoch_;
}

// The offers of an edge worked out afresh, from the gaps between the pieces across its line.
void TPlatePlacementSearch::OfferFromEdge(TEdgeOffers &offers, const TPlacementSpan &edge,
                                          TPlacementDirection direction) {
    const int n = IndexedCount_;
    const bool alongX = direction == TPlacementDirection::Below || direction == TPlacementDirection::Above;
    const int32_t extentEnd = alongX ? Layout_.SheetWidth : Layout_.SheetLength;
    const bool edgeSpanAllowed = direction != TPlacementDirection::Above;
    const auto &along = alongX ? ByXStart_ : ByYStart_;
    auto acrossStart = [alongX](const PlateLayoutPiece &p) { return alongX ? p.YStart : p.XStart; };
    auto acrossEnd = [alongX](const PlateLayoutPiece &p) { return alongX ? PieceYEnd(p) : PieceXEnd(p); };
    auto alongStart = [alongX](const PlateLayoutPiece &p) { return alongX ? p.XStart : p.YStart; };
    auto alongEnd = [alongX](const PlateLayoutPiece &p) { return alongX ? PieceXEnd(p) : PieceYEnd(p); };
    const int32_t line = edge.Line;
    const int32_t reach = std::max(Layout_.Kerf, 1);
    offers.BoxX0 = 1, offers.BoxY0 = 1; // empty
    offers.BoxX1 = 0, offers.BoxY1 = 0;
    offers.Count = 0;
    Recording_ = true;
    RecordingEdge_ = &offers;
    // The pieces across the line, in the order of their start along it.
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const PlateLayoutPiece &p = Indexed_[along[i]];
        if (acrossStart(p) <= line && line <= acrossEnd(p))
            Intervals_[count++] = {line, alongStart(p), alongEnd(p)};
    }
    // Pieces across one line do not overlap along it, so the intervals come sorted
    // by start and by end; touching ones leave an empty gap, which is passed over
    // as the merged list would not have it. Only spans that meet the edge and hold
    // the smallest dimension can give a candidate.
    auto evaluate = [&](int32_t s, int32_t t) {
        if (s <= edge.End && edge.Start <= t && t - s + 1 >= D1_)
            EvaluateIndexedRectangle(s, t, line, direction);
    };
    if (count == 0) {
        if (edgeSpanAllowed)
            evaluate(edge.Start, edge.End);
        evaluate(1, extentEnd);
    } else {
        // The gaps meeting the edge: from the one after the last interval ending
        // before it, to the one before the first interval starting after it.
        const TPlacementSpan *intervals = Intervals_.data();
        const int first = static_cast<int>(
            std::partition_point(intervals, intervals + count,
                                 [&](const TPlacementSpan &i) { return i.End < edge.Start; }) -
            intervals);
        for (int i = std::max(first - 1, 0); i + 1 < count && intervals[i].End < edge.End; ++i)
            evaluate(intervals[i].End + 1, intervals[i + 1].Start - 1);
        const bool free = first == count || intervals[first].Start > edge.End;
        if (edgeSpanAllowed && free)
            evaluate(edge.Start, edge.End);
        if (intervals[0].Start > 1)
            evaluate(1, intervals[0].Start - 1);
        if (intervals[count - 1].End < extentEnd)
            evaluate(intervals[count - 1].End + 1, extentEnd);
    }
    Recording_ = false;
    if (offers.BoxX0 <= offers.BoxX1) {
        offers.BoxX0 -= reach, offers.BoxY0 -= reach;
        offers.BoxX1 += reach, offers.BoxY1 += reach;
    }
}

void TPlatePlacementSearch::SortAndMergeEdges(TPlacementSpan *edges, int &count) const {
    ShellSortSpans(edges, count);
    MergeAdjacentSpans(edges, count);
}

int TPlatePlacementSearch::CollectOccupiedIntervals(TPlacementDirection direction, int32_t line,
                                                    TPlacementSpan *intervals) const {
    const bool alongX = direction == TPlacementDirection::Below || direction == TPlacementDirection::Above;
    int count = 0;
    for (int i = 0; i < Layout_.PieceCount && count < MaxOccupiedIntervals; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        if (alongX && p.YStart <= line && line <= PieceYEnd(p))
            intervals[count++] = {line, p.XStart, PieceXEnd(p)};
        else if (!alongX && p.XStart <= line && line <= PieceXEnd(p))
            intervals[count++] = {line, p.YStart, PieceYEnd(p)};
    }
    return count;
}

void TPlatePlacementSearch::SortAndMergeIntervals(TPlacementSpan *intervals, int &count) const {
    ShellSortSpans(intervals, count);
    MergeAdjacentSpans(intervals, count);
}

bool TPlatePlacementSearch::CandidateMeetsMinimums(int32_t width, int32_t length) const {
    if (width < D1_ || length < D1_ || (width < D2_ && length < D2_))
        return false;
    if (!Layout_.FlipsAllowed && (width < SmallestWidth_ || length < SmallestLength_))
        return false;
    return int64_t{width} * length >= SmallestArea_;
}

void TPlatePlacementSearch::EvaluateCandidateRectangle(int32_t s, int32_t t, int32_t line, int32_t edgeStart,
                                                       int32_t edgeEnd, TPlacementDirection direction) {
    if (!Meets(s, t, edgeStart, edgeEnd) || t - s + 1 < D1_)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    switch (direction) {
    case TPlacementDirection::Below: {
        int32_t bound = 0;
        for (int i = 0; i < Layout_.PieceCount; ++i) {
            const PlateLayoutPiece &p = Layout_.Pieces[i];
            if (PieceYEnd(p) < line && Meets(p.XStart, PieceXEnd(p), s, t))
                bound = std::max(bound, PieceYEnd(p));
        }
        x = s, w = t - s + 1, y = bound + 1, h = line - bound;
        break;
    }
    case TPlacementDirection::Above: {
        int32_t bound = Layout_.SheetLength + 1;
        for (int i = 0; i < Layout_.PieceCount; ++i) {
            const PlateLayoutPiece &p = Layout_.Pieces[i];
            if (p.YStart > line && Meets(p.XStart, PieceXEnd(p), s, t))
                bound = std::min(bound, p.YStart);
        }
        x = s, w = t - s + 1, y = line, h = bound - line;
        break;
    }
    case TPlacementDirection::Left: {
        int32_t bound = 0;
        for (int i = 0; i < Layout_.PieceCount; ++i) {
            const PlateLayoutPiece &p = Layout_.Pieces[i];
            if (PieceXEnd(p) < line && Meets(p.YStart, PieceYEnd(p), s, t))
                bound = std::max(bound, PieceXEnd(p));
        }
        y = s, h = t - s + 1, x = bound + 1, w = line - bound;
        break;
    }
    case TPlacementDirection::Right: {
        int32_t bound = Layout_.SheetWidth + 1;
        for (int i = 0; i < Layout_.PieceCount; ++i) {
            const PlateLayoutPiece &p = Layout_.Pieces[i];
            if (p.XStart > line && Meets(p.YStart, PieceYEnd(p), s, t))
                bound = std::min(bound, p.XStart);
        }
        y = s, h = t - s + 1, x = line, w = bound - line;
        break;
    }
    }
    FinishCandidate(x, y, w, h);
}

void TPlatePlacementSearch::FinishCandidate(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (Recording_) {
        TEdgeOffers &edge = *RecordingEdge_;
        if (edge.BoxX0 > edge.BoxX1) {
            edge.BoxX0 = x, edge.BoxY0 = y;
            edge.BoxX1 = x + w - 1, edge.BoxY1 = y + h - 1;
        } else {
            edge.BoxX0 = std::min(edge.BoxX0, x), edge.BoxY0 = std::min(edge.BoxY0, y);
            edge.BoxX1 = std::max(edge.BoxX1, x + w - 1), edge.BoxY1 = std::max(edge.BoxY1, y + h - 1);
        }
    }
    if (!CandidateMeetsMinimums(w, h))
        return;
    if (Layout_.Kerf >= 1) {
        ApplyKerfToCandidate(x, y, w, h);
        if (!CandidateMeetsMinimums(w, h))
            return;
    }
    const int32_t score = SecondPhase_ ? ContactScore(x, y, w, h) : 0;
    const TPlacementCandidate offer{x, y, w, h, int64_t{w} * h, score};
    if (!Recording_) {
        EnterCandidate(offer);
        return;
    }
    ++RecordingEdge_->Count;
    KeepOffer(offer);
}

void TPlatePlacementSearch::KeepOffer(const TPlacementCandidate &offer) {
    TLevelOffers &level = *RecordingLevel_;
    if (level.OfferCount == static_cast<int>(level.Offers.size()))
        level.Offers.resize(std::max<std::size_t>(64, 2 * level.Offers.size()));
    level.Offers[level.OfferCount++] = offer;
    EnterCandidate(offer);
}

// The nearest piece beyond the line is the first one met in the index of the side it
// lies on, walking away from the line.
void TPlatePlacementSearch::EvaluateIndexedRectangle(int32_t s, int32_t t, int32_t line,
                                                     TPlacementDirection direction) {
    const int n = IndexedCount_;
    const PlateLayoutPiece *pieces = Indexed_.data();
    switch (direction) {
    case TPlacementDirection::Below: {
        int i = static_cast<int>(std::partition_point(ByYEnd_.begin(), ByYEnd_.begin() + n,
                                                      [&](int16_t q) { return PieceYEnd(pieces[q]) < line; }) -
                                 ByYEnd_.begin());
        int32_t bound = 0;
        while (--i >= 0) {
            const PlateLayoutPiece &p = pieces[ByYEnd_[i]];
            if (p.XStart <= t && s <= PieceXEnd(p)) {
                bound = PieceYEnd(p);
                break;
            }
        }
        FinishCandidate(s, bound + 1, t - s + 1, line - bound);
        return;
    }
    case TPlacementDirection::Above: {
        int i = static_cast<int>(std::partition_point(ByYStart_.begin(), ByYStart_.begin() + n,
                                                      [&](int16_t q) { return pieces[q].YStart <= line; }) -
                                 ByYStart_.begin());
        int32_t bound = Layout_.SheetLength + 1;
        for (; i < n; ++i) {
            const PlateLayoutPiece &p = pieces[ByYStart_[i]];
            if (p.XStart <= t && s <= PieceXEnd(p)) {
                bound = p.YStart;
                break;
            }
        }
        FinishCandidate(s, line, t - s + 1, bound - line);
        return;
    }
    case TPlacementDirection::Left: {
        int i = static_cast<int>(std::partition_point(ByXEnd_.begin(), ByXEnd_.begin() + n,
                                                      [&](int16_t q) { return PieceXEnd(pieces[q]) < line; }) -
                                 ByXEnd_.begin());
        int32_t bound = 0;
        while (--i >= 0) {
            const PlateLayoutPiece &p = pieces[ByXEnd_[i]];
            if (p.YStart <= t && s <= PieceYEnd(p)) {
                bound = PieceXEnd(p);
                break;
            }
        }
        FinishCandidate(bound + 1, s, line - bound, t - s + 1);
        return;
    }
    case TPlacementDirection::Right:
        break;
    }
    int i = static_cast<int>(std::partition_point(ByXStart_.begin(), ByXStart_.begin() + n,
                                                  [&](int16_t q) { return pieces[q].XStart <= line; }) -
                             ByXStart_.begin());
    int32_t bound = Layout_.SheetWidth + 1;
    for (; i < n; ++i) {
        const PlateLayoutPiece &p = pieces[ByXStart_[i]];
        if (p.YStart <= t && s <= PieceYEnd(p)) {
            bound = p.XStart;
            break;
        }
    }
    FinishCandidate(line, s, bound - line, t - s + 1);
}

int32_t TPlatePlacementSearch::TouchedLength(TPlacementDirection direction, int32_t line, int32_t from,
                                             int32_t to) const {
    const bool alongX = direction == TPlacementDirection::Below || direction == TPlacementDirection::Above;
    int32_t touched = 0;
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        int32_t a = 0;
        int32_t b = -1;
        if (alongX && p.YStart <= line && line <= PieceYEnd(p))
            a = p.XStart, b = PieceXEnd(p);
        else if (!alongX && p.XStart <= line && line <= PieceXEnd(p))
            a = p.YStart, b = PieceYEnd(p);
        const int32_t lo = std::max(a, from);
        const int32_t hi = std::min(b, to);
        if (lo <= hi)
            touched += hi - lo + 1;
    }
    return touched;
}

int32_t TPlatePlacementSearch::ContactScore(int32_t x, int32_t y, int32_t w, int32_t h) const {
    double value = static_cast<double>(w) / Layout_.SheetWidth + static_cast<double>(h) / Layout_.SheetLength +
                   2.0 * (static_cast<double>(w) * h) / static_cast<double>(Layout_.SheetArea);
    auto side = [&](TPlacementDirection direction, int32_t line, int32_t from, int32_t to, int32_t lineEnd) {
        if (line < 1 || line > lineEnd)
            return BorderContact;
        return static_cast<double>(TouchedLength(direction, line, from, to)) / (to - from + 1);
    };
    value += side(TPlacementDirection::Below, y - 1, x, x + w - 1, Layout_.SheetLength);
    value += side(TPlacementDirection::Above, y + h, x, x + w - 1, Layout_.SheetLength);
    value += side(TPlacementDirection::Left, x - 1, y, y + h - 1, Layout_.SheetWidth);
    value += side(TPlacementDirection::Right, x + w, y, y + h - 1, Layout_.SheetWidth);
    return static_cast<int32_t>(RoundHalfToEven(value * 10) / 3);
}

void TPlatePlacementSearch::EnterCandidate(const TPlacementCandidate &c) {
    for (int i = 0; i < CandidateCount_; ++i) {
        const TPlacementCandidate &listed = Candidates_[i];
        const bool sameSize = (listed.Width == c.Width && listed.Length == c.Length) ||
                              (listed.Width == c.Length && listed.Length == c.Width);
        if (sameSize && std::abs(listed.Score - c.Score) <= 1)
            return;
    }
    int placedAt = CandidateCount_;
    if (CandidateCount_ < MaxPlacementCandidates) {
        Candidates_[CandidateCount_++] = c;
    } else {
        if (c.Score <= LowestScore_)
            return;
        placedAt = LowestIndex_;
        Candidates_[placedAt] = c;
        LowestScore_ = NoPlacementValue;
        LowestIndex_ = -1;
        for (int i = 0; i < CandidateCount_; ++i)
            if (i != placedAt && Candidates_[i].Score < LowestScore_) {
                LowestScore_ = Candidates_[i].Score;
                LowestIndex_ = i;
            }
    }
    if (c.Score < LowestScore_) {
        LowestScore_ = c.Score;
        LowestIndex_ = placedAt;
    }
}

// Some placed piece covers cells from..to of the row (or the column) line.
bool TPlatePlacementSearch::PieceOccupies(bool row, int32_t line, int32_t from, int32_t to) const {
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        const bool onLine = row ? p.YStart <= line && line <= PieceYEnd(p) : p.XStart <= line && line <= PieceXEnd(p);
        if (onLine && (row ? Meets(p.XStart, PieceXEnd(p), from, to) : Meets(p.YStart, PieceYEnd(p), from, to)))
            return true;
    }
    return false;
}

void TPlatePlacementSearch::ApplyKerfToCandidate(int32_t &x, int32_t &y, int32_t &w, int32_t &h) const {
    const int32_t k = Layout_.Kerf;
    for (int32_t i = 1; i <= std::min(k, y - 1); ++i)
        if (PieceOccupies(true, y - i, x, x + w - 1)) {
            const int32_t shift = std::min(k - i + 1, h - 1);
            y += shift;
            h -= shift;
            break;
        }
    for (int32_t i = 1; i <= std::min(k, x - 1); ++i)
        if (PieceOccupies(false, x - i, y, y + h - 1)) {
            const int32_t shift = std::min(k - i + 1, w - 1);
            x += shift;
            w -= shift;
            break;
        }
    for (int32_t i = 1; i <= k && y + h - 1 + i <= Layout_.SheetLength; ++i)
        if (PieceOccupies(true, y + h - 1 + i, x, x + w - 1)) {
            h -= std::min(k - i + 1, h - 1);
            break;
        }
    for (int32_t i = 1; i <= k && x + w - 1 + i <= Layout_.SheetWidth; ++i)
        if (PieceOccupies(false, x + w - 1 + i, y, y + h - 1)) {
            w -= std::min(k - i + 1, w - 1);
            break;
        }
    // The sides see only pieces beside the rectangle. A piece off one of its corners,
    // closer than the kerf both across and along, would touch a piece placed in that
    // corner: the rectangle gives up the rows that keep it the kerf away.
    int32_t below = 0;
    int32_t above = 0;
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        const bool offCorner = (PieceXEnd(p) < x && x - PieceXEnd(p) - 1 < k) ||
                               (p.XStart > x + w - 1 && p.XStart - (x + w - 1) - 1 < k);
        if (!offCorner)
            continue;
        if (PieceYEnd(p) < y && y - PieceYEnd(p) - 1 < k)
            below = std::max(below, k - (y - PieceYEnd(p) - 1));
        if (p.YStart > y + h - 1 && p.YStart - (y + h - 1) - 1 < k)
            above = std::max(above, k - (p.YStart - (y + h - 1) - 1));
    }
    below = std::min(below, h - 1);
    y += below;
    h -= below;
    h -= std::min(above, h - 1);
}

// ---- options and the layout

void TPlatePlacementSearch::RankPlacementOptions(int level) {
    OptionCount_[level] = 0;
    for (int c = 0; c < CandidateCount_; ++c) {
        const TPlacementCandidate &cand = Candidates_[c];
        const double cw = cand.Width;
        const double cl = cand.Length;
        const double ca = static_cast<double>(cand.Area);
        for (int t = TypeCount_; t >= 1; --t) {
            if (TypeArea_[t] > cand.Area)
                break;
            if (TypeLeft_[t] == 0)
                continue;
            const int32_t pw = TypeWidth_[t];
            const int32_t pl = TypeLength_[t];
            const double pa = static_cast<double>(TypeArea_[t]);
            if (pw <= cand.Width && pl <= cand.Length) {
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
    const int last = std::min(count, breadth - 1); // the slot that is given up or newly used
    for (int i = last; i > at; --i)
        list[i] = list[i - 1];
    list[at] = option;
    count = last + 1;
}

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

void TPlatePlacementSearch::RemoveLastPiece(int level) {
    if (Layout_.PieceCount < FixedCount_ + level)
        return; // already off: its placement failed the shear test
    const PlateLayoutPiece &piece = Layout_.Pieces[FixedCount_ + level - 1];
    ++TypeLeft_[piece.PieceType];
    Layout_.UnusedArea += TypeArea_[piece.PieceType];
    Layout_.PieceCount = FixedCount_ + level - 1;
}

void TPlatePlacementSearch::RemoveAllPieces() {
    for (int v = PlacedPieces(); v >= 1; --v)
        RemoveLastPiece(v);
}

// ---- shear cuts

bool TPlatePlacementSearch::ShearCutTest() {
    if (!Input_.Shearing || Layout_.PieceCount < 3)
        return true;
    // The searches of a sheet test the same layouts again and again (each run starts down
    // the ways the last one took), so the answers are kept under two independent hashes of
    // the sheet, the kerf and the pieces in order.
    uint64_t first = 0x9E3779B97F4A7C15u ^ static_cast<uint32_t>(Layout_.Kerf);
    uint64_t second = (static_cast<uint64_t>(static_cast<uint32_t>(Layout_.SheetWidth)) << 32) |
                      static_cast<uint32_t>(Layout_.SheetLength);
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        const uint64_t place = (static_cast<uint64_t>(static_cast<uint32_t>(p.XStart)) << 32) |
                               static_cast<uint32_t>(p.YStart);
        const uint64_t size = (static_cast<uint64_t>(static_cast<uint32_t>(p.XSize)) << 32) |
                              static_cast<uint32_t>(p.YSize);
        first = ((first ^ place) * 0xFF51AFD7ED558CCDu ^ size) * 0xC4CEB9FE1A85EC53u;
        first ^= first >> 29;
        second = std::rotl((second + place) * 0x94D049BB133111EBu, 31) ^ size;
        second *= 0xBF58476D1CE4E5B9u;
    }
    if (ShearAnswers_.empty())
        ShearAnswers_.resize(ShearAnswerSlots);
    TShearAnswer &kept = ShearAnswers_[first & (ShearAnswerSlots - 1)];
    if (kept.Known && kept.First == first && kept.Second == second)
        return kept.Clear;
    const bool clear = ShearCutTestAfresh();
    kept = {first, second, true, clear};
    return clear;
}

bool TPlatePlacementSearch::ShearCutTestAfresh() {
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        LineBoxes_[0][i] = p.XStart;
        LineBoxes_[1][i] = p.YStart;
        LineBoxes_[2][i] = PieceXEnd(p);
        LineBoxes_[3][i] = PieceYEnd(p);
    }
    if (!ShearLinesOfLastPieceClear())
        return false;
    // The edge lines are followed as lines, without the kerf's width: where the gaps
    // beside a line are offset by less than the kerf, or the lines run in a ring, they
    // pass a layout that no sequence of kerf-wide cuts right across can split. The whole
    // layout is therefore split cut by cut as well.
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        CutBoxes_[i] = {{p.XStart, p.YStart}, {PieceXEnd(p), PieceYEnd(p)}};
    }
    return CutsApart(0, Layout_.PieceCount, -1);
}

// Splits boxes from..to-1 of CutBoxes_ by every cut right across them (along x, else
// along y) through a gap of at least the kerf, then each part again; a subset of a
// shear-cut layout is one too, so the first cut found is as good as any. A part split off
// along an axis has no cut left along it, so it is tried along the other one only.
bool TPlatePlacementSearch::CutsApart(int from, int to, int splitAxis) {
    if (to - from <= 1)
        return true;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == splitAxis)
            continue;
        const auto first = CutBoxes_.begin() + from;
        std::sort(first, CutBoxes_.begin() + to,
                  [axis](const TCutBox &a, const TCutBox &b) { return a.Start[axis] < b.Start[axis]; });
        bool cut = false;
        int32_t reach = CutBoxes_[from].End[axis];
        for (int i = from + 1; i < to && !cut; ++i) {
            cut = CutBoxes_[i].Start[axis] - reach - 1 >= Layout_.Kerf;
            reach = std::max(reach, CutBoxes_[i].End[axis]);
        }
        if (!cut)
            continue;
        // Splitting a part only reorders that part: the rest keeps its order.
        int partFrom = from;
        reach = CutBoxes_[from].End[axis];
        for (int i = from + 1; i <= to; ++i) {
            if (i < to && CutBoxes_[i].Start[axis] - reach - 1 < Layout_.Kerf) {
                reach = std::max(reach, CutBoxes_[i].End[axis]);
                continue;
            }
            if (!CutsApart(partFrom, i, axis))
                return false;
            if (i < to) {
                partFrom = i;
                reach = CutBoxes_[i].End[axis];
            }
        }
        return true;
    }
    return false;
}

bool TPlatePlacementSearch::ShearLinesOfLastPieceClear() {
    const int last = Layout_.PieceCount - 1;
    const PlateLayoutPiece &p = Layout_.Pieces[last];
    const int32_t xs = p.XStart;
    const int32_t xe = PieceXEnd(p);
    const int32_t ys = p.YStart;
    const int32_t ye = PieceYEnd(p);
    using D = TPlacementDirection;
    if (++LineTest_ == 0) { // the stamps wrapped: none may look current
        for (TLinePoint &point : LinePoints_)
            point.Test = 0;
        LineTest_ = 1;
    }
    LinePointsUsed_ = 0;
    int h = 0;
    return ShearLineClear(xs, ys, D::Below, last, 0, h) && ShearLineClear(xs, ys, D::Left, last, 0, h) &&
           ShearLineClear(xs, ye, D::Above, last, 0, h) && ShearLineClear(xs, ye, D::Left, last, 0, h) &&
           ShearLineClear(xe, ys, D::Below, last, 0, h) && ShearLineClear(xe, ys, D::Right, last, 0, h) &&
           ShearLineClear(xe, ye, D::Above, last, 0, h) && ShearLineClear(xe, ye, D::Right, last, 0, h);
}

bool TPlatePlacementSearch::ShearLineClear(int32_t p, int32_t q, TPlacementDirection direction, int lastPiece,
                                           int depth, int &height) {
    height = 0;
    if (depth > MaxShearLineSteps)
        return false;
    using D = TPlacementDirection;
    const bool atBorder = direction == D::Below   ? q < 2
                          : direction == D::Above ? q >= Layout_.SheetLength
                          : direction == D::Left  ? p < 2
                                                  : p >= Layout_.SheetWidth;
    if (atBorder)
        return true;
    // A line's way from a point does not depend on how it got there, and one point not
    // clear fails the whole test, so a point is followed once per test. Met again while it
    // is being followed, the line runs in a ring that only the step limit would end.
    TLinePoint *point = nullptr;
    if (LinePointsUsed_ < static_cast<int>(LinePointSlots / 2)) {
        const auto d = static_cast<uint8_t>(direction);
        std::size_t slot = (static_cast<uint32_t>(p) * 0x9E3779B1u ^ static_cast<uint32_t>(q) * 0x85EBCA77u ^ d) &
                           (LinePointSlots - 1);
        while (LinePoints_[slot].Test == LineTest_ &&
               (LinePoints_[slot].P != p || LinePoints_[slot].Q != q || LinePoints_[slot].Direction != d))
            slot = (slot + 1) & (LinePointSlots - 1);
        point = &LinePoints_[slot];
        if (point->Test == LineTest_) {
            if (!point->Done)
                return false;
            height = point->Height;
            return depth + height <= MaxShearLineSteps;
        }
        *point = TLinePoint{p, q, LineTest_, d, false, 0};
        ++LinePointsUsed_;
    }
    const int32_t *xs = LineBoxes_[0].data();
    const int32_t *ys = LineBoxes_[1].data();
    const int32_t *xe = LineBoxes_[2].data();
    const int32_t *ye = LineBoxes_[3].data();
    // The nearest piece across the line's way, scanned without branches: the pieces
    // before the last piece, then the last piece (the layout's last) alone: it is met only
    // when strictly nearer than those, as a scan that keeps the first nearest would find.
    constexpr int32_t None = std::numeric_limits<int32_t>::min();
    auto nearest = [&](auto across, auto distance) {
        int32_t before = None;
        for (int i = 0; i < lastPiece; ++i)
            before = std::max(before, across(i) ? distance(i) : None);
        const int32_t last = across(lastPiece) ? distance(lastPiece) : None;
        return std::pair{last != None && last > before, std::max(before, last)};
    };
    std::pair<bool, int32_t> hit{false, None};
    switch (direction) {
    case D::Below:
        hit = nearest([&](int i) { return ye[i] < q && xs[i] < p && p < xe[i]; }, [&](int i) { return ye[i]; });
        break;
    case D::Above:
        hit = nearest([&](int i) { return ys[i] > q && xs[i] < p && p < xe[i]; }, [&](int i) { return -ys[i]; });
        break;
    case D::Left:
        hit = nearest([&](int i) { return xe[i] < p && ys[i] < q && q < ye[i]; }, [&](int i) { return xe[i]; });
        break;
    case D::Right:
        hit = nearest([&](int i) { return xs[i] > p && ys[i] < q && q < ye[i]; }, [&](int i) { return -xs[i]; });
        break;
    }
    if (hit.first)
        return false;
    if (hit.second == None) {
        if (point != nullptr)
            point->Done = true;
        return true;
    }
    const int32_t best = direction == D::Above || direction == D::Right ? -hit.second : hit.second;
    int first = 0, second = 0;
    const bool clear =
        direction == D::Below || direction == D::Above
            ? ShearLineClear(p, best, D::Left, lastPiece, depth + 1, first) &&
                  ShearLineClear(p, best, D::Right, lastPiece, depth + 1, second)
            : ShearLineClear(best, q, D::Below, lastPiece, depth + 1, first) &&
                  ShearLineClear(best, q, D::Above, lastPiece, depth + 1, second);
    if (!clear)
        return false;
    height = 1 + std::max(first, second);
    if (point != nullptr) {
        point->Done = true;
        point->Height = static_cast<int16_t>(height);
    }
    return true;
}

// ---- results

void TPlatePlacementSearch::RecordPlatePattern() {
    const int n = Layout_.PieceCount;
    for (int i = 0; i < n; ++i)
        LayoutTypes_[i] = Layout_.Pieces[i].PieceType;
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
        unit.Events.push_back({StepsOfRun_, static_cast<int32_t>(unit.Records.size()), kind});
        unit.Records.push_back({Layout_.UnusedArea, signature, n, first, holdsLargest});
    };
    if (Input_.FirstCycle && LargestPieceArea_ > 0 && ShadowRecord(Layout_.UnusedArea, signature, n) &&
        Unit_ != nullptr)
        log(TSplitUnit::TEventKind::Shadow, false);
    bool holdsLargest = false;
    if (Input_.FirstCycle)
        for (int i = FixedCount_; i < n && !holdsLargest; ++i)
            holdsLargest = TypeArea_[Layout_.Pieces[i].PieceType] == LargestPieceArea_;
    const int at = InsertResult(Layout_, LayoutTypes_.data(), signature, holdsLargest);
    if (at == 0)
        StepsSinceBetter_ = 0;
    if (at >= 0 && Unit_ != nullptr)
        log(TSplitUnit::TEventKind::Insert, holdsLargest);
}

int64_t TPlatePlacementSearch::ResultKey(const PlateLayoutRecord &layout) const {
    return layout.UnusedArea +
           (Input_.FirstCycle && !layout.HoldsLargestPiece ? MissingLargestPiecePenalty : 0);
}

int TPlatePlacementSearch::InsertResult(const PlateLayoutRecord &layout, const int16_t *types,
                                        uint64_t signature, bool holdsLargest) {
    const int n = layout.PieceCount;
    for (int r = 0; r < ResultCount_; ++r) {
        const PlateLayoutRecord &recorded = Results_[r];
        if (recorded.PieceCount == n && recorded.UnusedArea == layout.UnusedArea &&
            std::equal(types, types + n, ResultTypes_[r].begin()))
            return -1;
    }
    const int64_t ownKey =
        layout.UnusedArea + (Input_.FirstCycle && !holdsLargest ? MissingLargestPiecePenalty : 0);
    int at = 0;
    while (at < ResultCount_ && ResultKey(Results_[at]) <= ownKey)
        ++at;
    const int keep = Input_.PatternsToKeep;
    if (at >= keep)
        return -1;
    const int last = std::min(ResultCount_, keep - 1);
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

void TPlatePlacementSearch::FinishShadow() {
    RuleDecided_ = false;
    if (!Input_.FirstCycle || LargestPieceArea_ == 0)
        return;
    RuleDecided_ = ShadowCount_ != ResultCount_;
    for (int r = 0; r < ResultCount_ && !RuleDecided_; ++r)
        RuleDecided_ = Shadow_[r].Unused != Results_[r].UnusedArea || Shadow_[r].Signature != ResultSignatures_[r] ||
                       Shadow_[r].Pieces != Results_[r].PieceCount;
}

} // namespace twk
