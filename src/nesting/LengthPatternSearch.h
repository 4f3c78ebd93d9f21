#pragma once
// The optimising core of length nesting: for one group of pieces (one section size and
// grade) and one stock list it finds cutting patterns and chooses the stocks to cut them
// from. A cutting-stock stage (nesting/LengthCuttingStock.h) answers first when the stock
// covers the pieces; an answer it proves (stock and tie-break) is written at once, else
// the combination search starts from it and only looks for what beats it, and its bounds
// end that search once they are met. Lengths are sixteenths of an inch and index the
// per-length tables directly, so no piece or stock may be longer than MaxNestLength.
//
// Every search is limited by counted work (passes, LPs, nodes) set by the intensity, so
// one input gives one answer on any machine; the host's clock only sets ceilings, and
// tests drive those minute-long ceilings with a fake one. All tables are allocated once,
// when the search object is made; the optimisation pass, which is the hot loop, allocates
// nothing and touches no file.
#include "nesting/LengthCuttingStock.h"
#include "nesting/LengthNestFiles.h" // the reasons of a non-nestable entry

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace twk {

inline constexpr int32_t MaxNestLength = 20160;            // 105'-0
inline constexpr int MaxGroupLines = 1500;                 // item lines of one group
inline constexpr int MaxVisiblePiecesPerLength = 500;      // pieces of one length seen by a pass
inline constexpr int MaxPatternPieces = 500;               // pieces of one pattern
inline constexpr int MaxGroupStocks = 250;                 // stocks of one stock list
inline constexpr int MaxNonNestableItems = 1000;           // non-nestable entries of one group
inline constexpr int NestBufferCapacity = 64536;           // entries of the trial and best buffers
inline constexpr int32_t UnlimitedStockQuantity = 32767;   // a stock quantity that never runs out
inline constexpr int32_t NoLongStockIndex = 32766;         // no stock beyond the preferred longest
inline constexpr int64_t PassTimeCapMilliseconds = 360000; // between piece counts of one pass

struct TLengthLine {
    int32_t Length = 0;       // with the end allowance
    int32_t Remaining = 0;    // pieces still to cut
    int32_t RecordNumber = 0; // of the item in the type's item file, from 1
};

struct TNonNestableItem {
    int32_t RecordNumber = 0; // 0: an emptied entry (re-admitted to a later stage)
    int32_t Quantity = 0;
    int32_t Length = 0;
    int32_t Reason = 0;
};

// What the search needs of the nesting engine and of the group's writer.
class TLengthSearchHost {
public:
    virtual ~TLengthSearchHost() = default;
    // Milliseconds of the engine's clock; only differences are used.
    virtual int64_t ElapsedMilliseconds() = 0;
    virtual bool NestAborted() = 0;
    // The end of one optimisation pass: the engine counts it and keeps its window alive.
    virtual void OptimizationPassCompleted() = 0;
    // One LP of the cutting-stock stage solved (a pricing round): the engine's window counts
    // these with the passes, so that a nest the stage answers shows what it waits for.
    virtual void CuttingStockRoundSolved() {}
    // The trial buffer is full: the engine aborts the nest with its message.
    virtual void ReportNestBufferLimit() = 0;
    // One stock of the current list (stockIndex from 1) cut in one pattern, in cutting order.
    // usedLength is the pieces plus one cut width each, at most the usable length.
    virtual void WritePattern(int stockIndex, std::span<const int32_t> recordNumbers, int32_t usedLength,
                              int32_t drop) = 0;
};

// The settings of one stage of a group.
struct TLengthStageSettings {
    int32_t CutWidth = 0;
    int32_t SafetyBuffer = 0;
    int32_t AbsoluteLongestStock = MaxNestLength;
    int32_t PreferredLongestStock = MaxNestLength;
    int32_t PreferredStock = 0; // the type's preferred stock length
    int IntensityLevel = 1;     // 1..10
    bool InHouseStocks = false; // the greedy step also tries free patterns (variant 0)
};

// Seconds of the combination search's budget at an intensity level: 60 + (I - 1) x 22.
int CombinationSearchSeconds(int intensityLevel);
// The clock's ceiling on the main selection of a stage: ten times that budget. The counted
// work decides every answer; the ceiling only ends a search the machine has stalled.
int64_t ClockCeilingMilliseconds(int intensityLevel);
// The most stocks a combination may hold for a list of stockLengths lengths.
int CombinationSearchStockLimit(int stockLengths, int intensityLevel);
// The counted work of the cutting-stock stage at an intensity level.
TCuttingStockWork CuttingStockWorkAt(int intensityLevel);
// Optimisation passes the combination search may run at an intensity level.
int64_t CombinationSearchPasses(int intensityLevel);
// How many stocks of one pattern a greedy trial may cut: 15 % of the group's pieces (the
// 85 % kept rounded down) are held back, the rest shared out by the pattern's piece
// count; at least 1, at most 32,767 and the trial quantity.
int32_t GreedyShare(int64_t piecesAtStart, int64_t piecesRemaining, int piecesInPattern,
                    int32_t trialQuantity);

class TLengthPatternSearch {
public:
    explicit TLengthPatternSearch(TLengthSearchHost &host);
    ~TLengthPatternSearch();
    TLengthPatternSearch(const TLengthPatternSearch &) = delete;
    TLengthPatternSearch &operator=(const TLengthPatternSearch &) = delete;

    // ---- The group's tables, filled by the caller before a stage.
    void ClearLines();
    // False when the line table is full (the caller reports the limit).
    bool AddLine(int32_t recordNumber, int32_t length, int32_t quantity);
    int LineCount() const { return lineCount_; }
    const TLengthLine &Line(int index) const { return lines_[index]; } // from 0
    // Longest first, keeping the order of equal lengths.
    void SortLinesLongestFirst();
    // Sets up the per-length counts and links after the lines changed.
    void PrepareLines();
    bool CountsWereCapped() const { return capped_; }

    void ClearNonNestable();
    int NonNestableCount() const { return nonNestableCount_; }
    const TNonNestableItem &NonNestable(int index) const { return nonNestable_[index]; }
    TNonNestableItem &NonNestable(int index) { return nonNestable_[index]; }
    // False (and the overflow mark set) when the table is full.
    bool AddNonNestable(int32_t recordNumber, int32_t quantity, int32_t length, int32_t reason);
    bool NonNestableOverflow() const { return nonNestableOverflow_; }

    // The current stock list, ascending full lengths; quantity 32,767 is unlimited.
    void SetStocks(std::span<const int32_t> lengths, std::span<const int32_t> quantities);
    int StockCount() const { return stockCount_; }
    int32_t StockLength(int index) const { return stockLength_[index]; } // from 1
    int32_t StockQuantity(int index) const { return stockQuantity_[index]; }
    // Drops the stocks longer than the absolute longest stock from the end (one stays).
    void RemoveStocksBeyondAbsoluteLimit();
    void SetSettings(const TLengthStageSettings &settings);
    const TLengthStageSettings &Settings() const { return settings_; }
    // Preferred-stock indexes of the current list.
    void DeterminePreferredStockIndexes();
    int FirstIndexLongerThanPreferredLongest() const { return firstLongIndex_; }
    int PreferredStockIndex() const { return preferredIndex_; }

    // ---- The search.
    // The best single pattern for a usable length: result in BestWaste/BestPieceCount/BestPiece.
    void LengthNestingOptimizationPass(int32_t usable, int variant);
    int32_t BestWaste() const { return bestWaste_; }
    int BestPieceCount() const { return bestCount_; }
    int32_t BestPiece(int i) const { return bestPiece_[i]; }

    struct TCutResult {
        int32_t Repetitions = 0;
        int32_t Waste = 0;
        int32_t Usable = 0;
        int Pieces = 0;
    };
    // Runs the pass on stock s and cuts the pattern as often as allowed; in trial mode into
    // the trial buffer (at most the trial quantity of s, or the greedy share of P pieces
    // when P > 0), otherwise through the host. The pass variant is the current one.
    TCutResult NestBestPatternOnStock(int s, bool trial, int64_t greedyPieces = 0);
    void NestOversizePieces();
    // One greedy step; true when it cut everything.
    bool ChooseNextStockGreedily(int64_t piecesAtStart);
    // True when it found and wrote a solution that cuts everything.
    bool SearchStockCombinations(int limit);
    // One combination (count per stock index, 1-based); true when an order cut everything:
    // the trial buffer then holds the patterns.
    bool TryStockOrders(std::span<const int32_t> combination);
    // The main selection of a stage: the cutting-stock stage, then the combination search
    // and the greedy steps where they can do better.
    void NestGroupIntoStocks();
    // A cutting's stock: its total length, the stocks beyond the first one longer than the
    // preferred longest stock, and the stocks of the preferred length.
    struct TFigures {
        int64_t Total = 0;
        int32_t Long = 0, Preferred = 0;
    };
    // The order of the combination search: less stock; at equal stock fewer long stocks;
    // then more preferred ones. A tie-break never outweighs stock length.
    static bool CombinationIsBetter(const TFigures &candidate, const TFigures &best);
    // True when no cutting of total length totalLength, with these counts of long and of
    // preferred stocks, can lose to another of that total by the tie-break rules.
    bool TieBreakSettled(int64_t totalLength, int32_t longStocks, int32_t preferredStocks) const;

    int64_t PiecesRemaining() const { return piecesRemaining_; }
    bool EverythingCut() const { return piecesRemaining_ == 0; }
    int32_t LongestRemainingPiece() const;
    int32_t ShortestRemainingPiece() const;
    int32_t Usable(int s) const { return stockLength_[s] - settings_.SafetyBuffer; }
    void SetPassVariant(int variant) { variant_ = variant; }
    // What the last combination search did, for tests and the benchmark.
    struct TSearchReport {
        bool Ran = false;
        bool Phase1StoppedByBudget = false;
        bool Phase2Ran = false;
        int LastKOfVariant1 = 0;
        int Kmin = 0;
        int64_t LowerBound = 0;      // of the pieces' total stock length
        bool StoppedAtBound = false; // ended by a solution at the bound with nothing to prefer
        int64_t Passes = 0;          // optimisation passes it ran
    };
    // What the cutting-stock stage of the last selection did.
    struct TCuttingStockReport {
        bool Ran = false;
        bool Complete = false; // it found a solution
        int64_t Total = 0;     // its total stock length
        int64_t LowerBound = 0;
        bool Proven = false; // its answer meets its bounds of stock and tie-break
        bool Used = false;   // its answer was written
    };
    const TCuttingStockReport &LastCuttingStock() const { return lastCuttingStock_; }
    const TSearchReport &LastSearch() const { return lastSearch_; }
    // The clock's ceiling ended a step of the last main selection before its counted work.
    bool CeilingReached() const { return ceilingReached_; }
    // Patterns of the trial buffer, for tests: the entries as described at the buffers.
    std::span<const int32_t> TrialBuffer() const { return {trial_.data(), std::size_t(trialUsed_)}; }

private:
    enum class TCutMode { Write, Trial, Dry };
    // What a search starts from: nothing, or the cutting-stock answer.
    enum class TSeed { None, Answer };

    bool Stopped();
    bool PassStopRequested(int64_t passStart);
    bool Dfs(int depth, int k, int32_t used, int lowIndex, int64_t passStart);
    void CompletePattern(int k, int32_t used);
    int32_t PatternRepetitions() const;
    bool CutPatternOnce(int s, TCutMode mode, int32_t used, int32_t drop);
    int32_t CutRepetitions(int s, TCutMode mode, int32_t limit);
    void ResetLengthTables();
    void RebuildCounts();
    void SaveRemaining(std::vector<int32_t> &to) const;
    void RestoreRemaining(const std::vector<int32_t> &from);
    int64_t RemainingTotalLength() const;
    bool MoveLinesLongerThan(int32_t usable);
    int32_t LongestUsableWithQuantity() const;
    void WriteBuffer(const std::vector<int32_t> &buffer, int used);
    void TakeSeedAsBest();
    void SearchStockSubsets(int positions, int64_t kmin, int lastK, int limit);
    void UsefulCounts(std::span<const int> positions, std::span<int32_t> useful);
    bool CombinationPhase(std::span<const int> positions, std::span<const int32_t> useful, int variant,
                          int firstK, int limit, bool &stoppedByBudget, int &lastCompletedK);
    void EnumerateFrom(int i, int remaining, int64_t prefixTotal, int64_t prefixUsable);
    void ExamineCombination();
    bool CapacityCoversPieces() const;
    TCuttingStockProblem StageProblem() const;
    TFigures BufferFigures(const std::vector<int32_t> &buffer, int used) const;
    void RunCuttingStockStage();
    void WriteCuttingStockAnswer();
    void SelectionLoop(int64_t piecesAtStart, int limit);
    bool SearchWorkSpent() const { return passesRun_ >= comboPassLimit_; }
    // True when nothing can beat a cutting of these figures: its stock meets the bound and
    // its tie-break meets the stage's bound or the arithmetic one of TieBreakSettled.
    bool Settled(const TFigures &figures, int64_t bound) const;

    TLengthSearchHost &host_;
    TLengthStageSettings settings_;
    int variant_ = 0;

    // Lines and per-length tables.
    std::vector<TLengthLine> lines_;
    int lineCount_ = 0;
    std::vector<int32_t> nextSameLength_; // per line: the next line of its length, -1 at the end
    std::vector<int32_t> count_;          // visible pieces per length (at most 500)
    std::vector<int32_t> realCount_;      // pieces per length
    std::vector<int32_t> firstLine_;      // per length: first line, -1 when none
    std::vector<int32_t> distinct_;       // the lengths of the lines, longest first
    int distinctCount_ = 0;
    bool capped_ = false;
    int64_t piecesRemaining_ = 0;

    std::vector<TNonNestableItem> nonNestable_;
    int nonNestableCount_ = 0;
    bool nonNestableOverflow_ = false;

    // Stocks, 1-based.
    std::array<int32_t, MaxGroupStocks + 1> stockLength_{};
    std::array<int32_t, MaxGroupStocks + 1> stockQuantity_{};
    std::array<int32_t, MaxGroupStocks + 1> trialQuantity_{};
    int stockCount_ = 0;
    int firstLongIndex_ = NoLongStockIndex;
    int preferredIndex_ = 0;

    // The pass: the available lengths (longest first) with their counts, the pieces
    // available at each and all shorter lengths, and the pattern in progress.
    std::vector<int32_t> passLength_, passCount_, passCumulative_, passTaken_;
    int passLengths_ = 0;
    int32_t passUsable_ = 0;
    std::vector<int32_t> depthIndex_;
    std::vector<uint8_t> depthHasComplete_, depthNextExhausted_;
    std::vector<int32_t> depthNextLength_;
    int32_t bestWaste_ = 0;
    int bestCount_ = 0;
    std::vector<int32_t> bestPiece_;
    uint32_t nodes_ = 0;
    int64_t passesRun_ = 0; // by this object, ever: the counted work of the searches
    bool passInterrupted_ = false;
    std::vector<int32_t> patternRecords_;

    // Trial and best buffers: per pattern the stock index, the record numbers, minus the
    // used length and the drop.
    std::vector<int32_t> trial_, bestBuffer_;
    int trialUsed_ = 0, bestUsed_ = 0;
    bool bufferFull_ = false;

    // Saved quantities of the lines.
    std::vector<int32_t> saveStage_, saveCandidate_, saveBest_, saveOrder_, saveSearch_;

    // The combination search in progress.
    std::vector<int> comboPositions_;
    std::vector<int32_t> comboUseful_, comboCount_, comboByStock_;
    std::vector<int> greedy_;
    std::vector<int> subset_, subsetPositions_;
    std::vector<int32_t> subsetUseful_;
    std::vector<int> allPositions_;
    std::vector<int32_t> allUseful_;
    std::vector<int> orderStocks_;
    int comboPositionCount_ = 0;
    int64_t piecesTotalLength_ = 0;
    int32_t longestPiece_ = 0;
    bool haveBest_ = false;
    int64_t bestTotal_ = 0;
    int32_t bestLong_ = 0, bestPreferred_ = 0;
    int64_t comboDeadline_ = 0;
    int64_t comboPassLimit_ = INT64_MAX;
    bool comboStop_ = false, comboStoppedByBudget_ = false;
    uint64_t combinationsSeen_ = 0;
    uint32_t enumerationNodes_ = 0;
    TSearchReport lastSearch_;

    // The cutting-stock stage and what it hands the searches.
    std::vector<int32_t> answer_; // its patterns, laid out as the trial buffer
    int answerUsed_ = 0;
    TFigures answerFigures_;
    bool haveAnswer_ = false;
    int64_t stageBound_ = 0; // a lower bound for the pieces of the next search, 0 when none
    // The stage's bound on the tie terms (long stocks weighed by tieWeight_, less the
    // preferred ones) of any cutting of those pieces within the answer's stock.
    bool stageTieBounded_ = false;
    int64_t stageTieBound_ = 0;
    int64_t tieWeight_ = 1;
    bool answerProven_ = false;
    bool ceilingReached_ = false;
    int64_t passNodes_ = 0;     // of the search of the current piece count
    int64_t budgetSpentMs_ = 0; // of the next search's budget, by the stage
    TSeed seed_ = TSeed::None;
    bool seedKept_ = false; // the last search found nothing better than its seed
    int64_t searchBound_ = 0;
    std::vector<int32_t> saveAnswer_;
    TCuttingStockReport lastCuttingStock_;
};

} // namespace twk
