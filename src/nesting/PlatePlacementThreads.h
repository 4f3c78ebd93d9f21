#pragma once

// The plate placement search's state for a run split over threads: the units of work it
// hands out, what they share, and the run that replays their events in order.

#include "nesting/PlatePlacementSearch.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace twk {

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

} // namespace twk
