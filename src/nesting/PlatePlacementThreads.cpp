#include "nesting/PlatePlacementThreads.h"

#include "nesting/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <utility>

// The search on several threads: a quick run split into units handed out and replayed in
// order, and a normal run beside its side runs.

namespace twk {
namespace {

// A quick run shorter than this goes on one thread: the units would cost more to hand out
// than they save.
constexpr int64_t QuickSplitLeastSteps = 5000;
// A split normal run that may end at its stall state looks at its units done after every
// so many.
constexpr int UnitsBetweenLooks = 128;

} // namespace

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

// The split run's state afresh for a run from here, its first dive counted.
TPlatePlacementSearch::TSplitRun &TPlatePlacementSearch::PrepareSplitRun(int64_t runLimitSeconds) {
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
    return split;
}

TPlatePlacementSearch::TRunEnd TPlatePlacementSearch::RunUnits(int threads, int64_t runLimitSeconds) {
    TSplitRun &split = PrepareSplitRun(runLimitSeconds);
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

} // namespace twk
