#pragma once
// The plate placement search: lays out the rectangular pieces of one plate group on one
// stock sheet and returns the best few distinct layouts it finds within a count of steps
// (with a time limit as a ceiling).
//
// A depth-first search places one piece per level. At every level the placements worth
// trying are ranked and only the level's breadth of them is tried; free rectangles for
// new pieces are found beside the edges of the pieces already placed. With shearing in
// force every placement keeps the layout cuttable by straight shear cuts.
//
// How the plate optimiser plugs in:
// - it fills a TPlatePlacementInput from its group state (the group's items in master-list
//   order, the chosen stock entry, shearing, the first-cycle flag, the intensity and the
//   number of layouts to keep: B1, B2 or 1);
// - it owns one TPlatePlacementSearch for the whole run (the object holds its working
//   lists as fixed arrays, and lists that only grow, so searches after the first few
//   allocate nothing) and calls
//   PlateNestingPlacementSearch, normal mode for the sheets of a trial, quick mode to
//   score candidate stock entries;
// - it reads Result(1 .. count) at once, best first, before the next search;
// - the engine is reached only through the plate module's TNestingEngineLink: Aborted(),
//   Clock().Milliseconds() for the run time limits, and PassCompleted() once per descend
//   step (the group's pass counter; on one thread it also keeps the window alive).
//
// Sizes are whole sixteenths of an inch, areas square sixteenths (64-bit: sums over many
// sheets pass 2^31), positions 1-based; width runs along x, length along y.
#include "nesting/NestingEngine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace twk {

inline constexpr int MaxPiecesPerSheet = 500;   // deepest level of the search
// As many sizes as the master list holds items: every size of a group is seen by the search.
inline constexpr int MaxPlacementPieceTypes = 10000;
inline constexpr int MaxPlacementCandidates = 100;
inline constexpr int MaxPlacementOptions = 10;  // per level, never more than the breadth
inline constexpr int CachedCandidateLevels = 87; // levels 1..87 keep their candidate list
inline constexpr int MaxOccupiedIntervals = 2000;
// B1 of the plate optimiser is at most 6; it is the largest number of layouts kept.
inline constexpr int MaxPatternsKept = 6;
inline constexpr int32_t NoPlacementValue = 2147483647; // an unset dimension, an empty list's lowest
// 2,400 square feet in square sixteenths: in the first cycle a layout without a piece of
// the largest area ranks as if it wasted this much more.
inline constexpr int64_t MissingLargestPiecePenalty = 88473600;

// The breadth table: how many alternatives a level may keep, by intensity 1..10.
// The searches' work is counted; their time limits, and the group's, are ceilings this many
// times the limits they are worked out as, so that on a slow or loaded machine the counts
// still end the work and the answer stays the same.
inline constexpr int64_t PlateTimeCeilingFactor = 10;
inline constexpr std::array<int, 10> PlateLevelBreadthTable = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10};

struct PlateLayoutPiece {
    int16_t PieceType = 0; // 1-based index into the search's piece types
    int32_t XStart = 0;
    int32_t YStart = 0;
    int32_t XSize = 0;
    int32_t YSize = 0;
};

// The layout of one sheet. Which item a piece stands for, and whether it lies turned, is
// decided by the optimiser when it commits the layout (it matches sizes to items).
struct PlateLayoutRecord {
    int32_t SheetWidth = 0;
    int32_t SheetLength = 0;
    int64_t SheetArea = 0;
    bool FlipsAllowed = false;
    int32_t Kerf = 0;
    int32_t PieceCount = 0;
    int64_t UnusedArea = 0; // sheet area less the placed pieces' areas
    std::array<PlateLayoutPiece, MaxPiecesPerSheet> Pieces{}; // 0 .. PieceCount - 1
    bool HoldsLargestPiece = false; // first cycle only: a piece of the largest area is on it
};

// One item of the group as the search sees it.
struct TPlatePlacementItem {
    int32_t Width = 0;
    int32_t Length = 0;
    int32_t Quantity = 0; // what is left to nest
};

struct TPlatePlacementInput {
    // The group's items from its first to its last, in master-list order (larger areas
    // first, items of one size adjacent).
    std::span<const TPlatePlacementItem> Items;
    int32_t SheetWidth = 0;
    int32_t SheetLength = 0;
    bool FlipsAllowed = false;
    int32_t Kerf = 0;
    bool Shearing = false;
    bool FirstCycle = true;
    int IntensityLevel = 5;  // 1..10
    int PatternsToKeep = 1;  // K, 1..MaxPatternsKept
    // Pieces already on the sheet (piece type 0), which the search fills around; they lead
    // every layout it returns. At most MaxPiecesPerSheet - 1 of them are taken.
    std::span<const PlateLayoutPiece> FixedPieces;
    // When above 0, each run stops after this many milliseconds instead of its seconds.
    int64_t RunMillisecondsLimit = 0;
    // When above 0, each run stops after this many descend steps instead of the count its
    // mode and intensity give.
    int64_t RunStepLimit = 0;
    // The runs of a normal-mode search may go side by side on up to this many threads; the
    // layouts found are the same for any number.
    int Threads = 1;
};

// What a search on another thread sees of the engine: its clock and abort, and a count of
// its passes, which the caller hands on to the engine afterwards.
class TSideSearchLink : public TQuietNestingEngineLink {
public:
    explicit TSideSearchLink(TNestingEngineLink &engine) : engine_(engine) {}
    TNestClock &Clock() override { return engine_.Clock(); }
    bool Aborted() override { return engine_.Aborted(); }
    void PassCompleted() override { ++Passes; }
    void NoteTimeCeilingReached() override { engine_.NoteTimeCeilingReached(); }
    uint32_t GroupPasses() override { return 0; }

    uint64_t Passes = 0;

private:
    TNestingEngineLink &engine_;
};

enum class TPlacementDirection : uint8_t { Below = 0, Above = 1, Left = 2, Right = 3 };

struct TPlacementCandidate {
    int32_t XStart = 0;
    int32_t YStart = 0;
    int32_t Width = 0;
    int32_t Length = 0;
    int64_t Area = 0;
    int32_t Score = 0;
};

struct TPlacementOption {
    int16_t Candidate = 0; // 0-based index into the level's candidate list
    int16_t PieceType = 0; // 1-based
    bool Turned = false;
    int32_t Score = 0;
};

struct TPlacementSpan {
    int32_t Line = 0;
    int32_t Start = 0;
    int32_t End = 0;
};

// About 400 KB of fixed lists: make it once per run, on the heap.
class TPlatePlacementSearch {
public:
    explicit TPlatePlacementSearch(TNestingEngineLink &link);
    ~TPlatePlacementSearch();

    // The whole search; returns the number of layouts found, 0..K, in Result(1..count).
    int PlateNestingPlacementSearch(const TPlatePlacementInput &input, bool quickMode);
    const PlateLayoutRecord &Result(int slot) const { return Results_[slot - 1]; }
    int ResultCount() const { return ResultCount_; }
    bool Aborted() const { return Aborted_; }
    // The search ended because a layout placed every piece it could see or left nothing
    // of the sheet unused: no layout can beat it.
    bool EndedComplete() const { return Complete_; }
    // In the first cycle: ranking the layouts by unused area alone would have kept other
    // layouts, or kept them in another order. When no search of a cycle says so, a later
    // cycle would only repeat it.
    bool LargestPieceRuleDecided() const { return RuleDecided_; }

    // Set-up of a search without running it: the empty layout, the smallest dimensions,
    // the piece types, T, the breadths and the base time limit. Tests call the routines
    // below on the state it leaves.
    void BeginSearch(const TPlatePlacementInput &input, bool quickMode);

    void ComputeSmallestItemDimensions();
    void BuildPieceTypeList();
    int CountPiecesForSheet();
    void SetLevelBreadths();
    int PlacementSearchTimeLimit() const;
    void BeginLevelRestarts();

    // Worked out from edge and occupancy indexes that follow the layout piece by piece
    // (pieces are placed and taken off last first), so backtracking costs little.
    void GenerateCandidateRectangles();
    void ClearCandidates();
    void SortAndMergeEdges(TPlacementSpan *edges, int &count) const;
    // The intervals that placed pieces occupy on one row (Below, Above) or column.
    int CollectOccupiedIntervals(TPlacementDirection direction, int32_t line, TPlacementSpan *intervals) const;
    void SortAndMergeIntervals(TPlacementSpan *intervals, int &count) const;
    void EvaluateCandidateRectangle(int32_t spanStart, int32_t spanEnd, int32_t line, int32_t edgeStart,
                                    int32_t edgeEnd, TPlacementDirection direction);
    bool CandidateMeetsMinimums(int32_t width, int32_t length) const;
    void ApplyKerfToCandidate(int32_t &x, int32_t &y, int32_t &width, int32_t &length) const;
    int32_t ContactScore(int32_t x, int32_t y, int32_t width, int32_t length) const;

    void RankPlacementOptions(int level);
    void InsertPlacementOption(int level, const TPlacementOption &option);
    void PlacePieceOption(int level);
    void RemoveLastPiece(int level);
    void RemoveAllPieces();

    bool ShearCutTest();

    void RecordPlatePattern();

    // State, for the optimiser's tests and the search's own.
    PlateLayoutRecord &Layout() { return Layout_; }
    const PlateLayoutRecord &Layout() const { return Layout_; }
    int CandidateCount() const { return CandidateCount_; }
    const TPlacementCandidate &Candidate(int index) const { return Candidates_[index]; }
    int LowestCandidateScore() const { return LowestScore_; }
    int OptionCount(int level) const { return OptionCount_[level]; }
    const TPlacementOption &Option(int level, int number) const { return Options_[level][number - 1]; }
    void SetCurrentOption(int level, int number) { CurrentOption_[level] = number; }
    int PieceTypeCount() const { return TypeCount_; }
    int32_t PieceTypeWidth(int type) const { return TypeWidth_[type]; }
    int32_t PieceTypeLength(int type) const { return TypeLength_[type]; }
    int32_t PieceTypeCountLeft(int type) const { return TypeLeft_[type]; }
    int64_t LargestPieceArea() const { return LargestPieceArea_; }
    int TotalPieces() const { return TotalPieces_; }
    int BaseBreadth(int level) const { return BaseBreadth_[level]; }
    int WorkingBreadth(int level) const { return WorkingBreadth_[level]; }
    void SetWorkingBreadth(int level, int breadth) { WorkingBreadth_[level] = breadth; }
    bool RestartMode() const { return RestartMode_; }
    int RestartLevels() const { return RestartLevels_; }
    bool SecondPhase() const { return SecondPhase_; }
    void SetSecondPhase(bool on) {
        SecondPhase_ = on;
        ++EdgeEpoch_; // the contact scores change
    }
    int PhaseCount() const { return PhaseCount_; }
    int RunCount() const { return RunCount_; }
    int32_t SmallestDimension() const { return D1_; }
    int32_t SecondSmallestDimension() const { return D2_; }
    int32_t SmallestWidth() const { return SmallestWidth_; }
    int32_t SmallestLength() const { return SmallestLength_; }
    int64_t SmallestArea() const { return SmallestArea_; }

private:
    // Yield, Finished, LevelEnded and Cut end a part of a split run (below): it hands out the
    // rest of its share; its level goes on; its level ends with it; it lies past the run.
    enum class TRunEnd : uint8_t { Stopped, Aborted, Complete, Yield, Finished, LevelEnded, Cut };
    TRunEnd RunDepthFirst(int64_t runLimitSeconds, bool descend = true);
    bool PlaceFirstOption(int v);
    // The runs in turn, each stopping on its stall count since the best of all runs so far.
    void RunInTurn(int limit);

    // Side by side, each run goes on a search of its own that counts its stall from its own
    // best; as a run whose stall count starts with the first layout better than every
    // earlier run's goes the same way from there, the one in turn is read back from two
    // states the side run keeps: where a stall count from its start would have stopped it,
    // and its end.
    enum class TSideRun : uint8_t { Main, Restart, SecondMain, SecondRestart };
    struct TRunState {
        bool Taken = false;
        TRunEnd End = TRunEnd::Stopped;
        int64_t Steps = 0;
        bool Restartable = false; // its end would start level restarts
        int ResultCount = 0;
        std::array<PlateLayoutRecord, MaxPatternsKept> Results{};
        std::array<std::array<int16_t, MaxPiecesPerSheet>, MaxPatternsKept> Types{};
        std::array<uint64_t, MaxPatternsKept> Signatures{};
        int ShadowCount = 0;
        std::array<int64_t, MaxPatternsKept> ShadowUnused{};
        std::array<uint64_t, MaxPatternsKept> ShadowSignatures{};
        std::array<int, MaxPatternsKept> ShadowPieces{};
    };
    void RunSideBySide(int threads);
    // A main run splits over `threads` as a quick run does (below) when there are two.
    void RunSide(const TPlatePlacementInput &input, TSideRun run, int threads);
    // The key the second phase's main run in turn has to beat, read from the first phase's
    // side runs once they are done; the lowest key when the second phase is not run.
    int64_t FirstPhaseBestKey(const TPlatePlacementSearch &main, const TPlatePlacementSearch &restart) const;
    // The state of a side run that the runs in turn take, given the best key before it.
    const TRunState &SideState(const TPlatePlacementSearch &side, int64_t best) const;
    void KeepRunState(TRunState &state, TRunEnd end) const;
    bool Restartable() const;
    // Takes a side run's layouts as if they had been recorded here, in their order.
    void AdoptSideRun(const TRunState &state);
    // A quick run, whose stall count never ends it before its step count does, split over
    // threads. A part of the run searches down its first dive and the options of the
    // deepest levels, then hands out the options left on the levels above, up to its own,
    // as units: each goes through the same steps wherever it runs, and may hand out units
    // of its own, which follow it in the run's order. Each unit logs the layouts that
    // entered its own lists and the points where the run looks at its steps; replaying the
    // logs in order gives the run's layouts, steps and end for any number of threads.
    // Threads take the first unit in order, and a unit stops once the units before it
    // surely take the run past its step count. A normal run, which also stops on its stall
    // count, is split alike: its units are taken as far as it surely goes, which a replay
    // of the units done works out again whenever no unit is left within it.
    struct TSplitUnit;
    struct TSplitBase;
    struct TSplitRun;
    bool QuickRunSplits() const;
    void RunQuickSplit(int threads, int limit);
    TRunEnd RunUnits(int threads, int64_t runLimitSeconds);
    TSplitRun &PrepareSplitRun(int64_t runLimitSeconds);
    void HandOutUnits(std::vector<std::unique_ptr<TSplitUnit>> &units, int rootLevel);
    void ExploreUnit(TSplitRun &split, TSplitUnit &unit, int64_t before,
                     std::vector<std::unique_ptr<TSplitUnit>> &handed);
    TRunEnd ReplayUnits(TSplitRun &split, const std::vector<std::unique_ptr<TSplitUnit>> &units,
                        int64_t &steps);
    // What TimeIsUp says at a point the replay passes; the run's steps are `at` there.
    bool ReplayStops(TSplitRun &split, int64_t at);
    // True when the run surely goes on past the units done so far, and then the steps it
    // surely goes to are raised.
    bool RaiseHorizon(TSplitRun &split);
    int64_t RunStepsMost() const;
    int64_t StallSteps() const;
    int64_t ResultKey(const PlateLayoutRecord &layout) const;
    // Records a layout of known types among the results: its place, -1 when not kept.
    int InsertResult(const PlateLayoutRecord &layout, const int16_t *types, uint64_t signature,
                     bool holdsLargest);
    bool TimeIsUp(int64_t runLimitSeconds);
    void CacheLevelCandidates(int level);
    void RestoreLevelCandidates(int level);
    void EnterCandidate(const TPlacementCandidate &candidate);
    bool PieceOccupies(bool row, int32_t line, int32_t from, int32_t to) const;
    bool ShearCutTestAfresh();
    bool ShearLinesOfLastPieceClear();
    // Reads the layout from LineBoxes_, as ShearCutTest fills it; height is the most steps
    // the line takes from here when it is clear.
    bool ShearLineClear(int32_t p, int32_t q, TPlacementDirection direction, int lastPiece, int depth,
                        int &height);
    bool CutsApart(int from, int to, int splitAxis);
    int32_t TouchedLength(TPlacementDirection direction, int32_t line, int32_t from, int32_t to) const;
    int PlacedPieces() const { return Layout_.PieceCount - FixedCount_; }
    bool LayoutIsFinal() const {
        return Layout_.UnusedArea <= 0 || (PlacedPieces() >= TotalPieces_ && TotalPieces_ == AllTypePieces_);
    }
    // True when the layout entered the list.
    bool ShadowRecord(int64_t unusedArea, uint64_t signature, int pieceCount);
    void FinishShadow();

    // Indexes of the layout for the candidate rectangles.
    struct TIndexedEdge {
        int32_t Line;
        int32_t Start;
        int32_t End;
        int16_t Piece;
    };
    void SyncLayoutIndex();
    void IndexPiece(int piece);
    void UnindexPiece(int piece);
    TIndexedEdge PieceEdge(int direction, const PlateLayoutPiece &p, bool &onBorder) const;
    void GenerateFromIndex();
    struct TEdgeOffers;
    void OfferFromEdge(TEdgeOffers &offers, const TPlacementSpan &edge, TPlacementDirection direction);
    // EvaluateCandidateRectangle for a span known to meet its edge and to be wide enough,
    // with the nearest piece beyond the line found in the indexes.
    void EvaluateIndexedRectangle(int32_t spanStart, int32_t spanEnd, int32_t line, TPlacementDirection direction);
    void FinishCandidate(int32_t x, int32_t y, int32_t width, int32_t length);
    void KeepOffer(const TPlacementCandidate &offer);

    // What each edge offered the candidate list for the layout of its first m pieces, and
    // the box outside which no piece changes that: the rectangles worked out from the
    // edge, widened by the kerf (at least 1, for the contact score). The layout with one
    // piece more takes an edge's offers again when the edge is the same and that piece
    // lies outside the box: a piece elsewhere on the line falls in a gap that does not
    // meet the edge or is too narrow to be worked out, and leaves such gaps so.
    struct TEdgeOffers {
        int32_t Line;
        int32_t Start;
        int32_t End;
        int32_t BoxX0;
        int32_t BoxY0;
        int32_t BoxX1;
        int32_t BoxY1;
        int32_t First; // into the level's Offers
        int32_t Count;
    };
    // The lists only grow, so a search past its first layouts allocates nothing.
    struct TLevelOffers {
        std::array<std::vector<TEdgeOffers>, 4> Edges;
        std::array<int, 4> EdgeCount{};
        std::vector<TPlacementCandidate> Offers;
        int OfferCount = 0;
        uint64_t Epoch = 0; // valid while it equals EdgeEpoch_
    };

    TNestingEngineLink &Link_;
    TPlatePlacementInput Input_{};
    bool QuickMode_ = false;
    bool Aborted_ = false;

    PlateLayoutRecord Layout_{};

    int64_t SmallestArea_ = NoPlacementValue;
    int32_t SmallestWidth_ = NoPlacementValue;
    int32_t SmallestLength_ = NoPlacementValue;
    int32_t D1_ = NoPlacementValue;
    int32_t D2_ = NoPlacementValue;

    // Piece types, 1-based.
    int TypeCount_ = 0;
    std::array<int32_t, MaxPlacementPieceTypes + 1> TypeWidth_{};
    std::array<int32_t, MaxPlacementPieceTypes + 1> TypeLength_{};
    std::array<int64_t, MaxPlacementPieceTypes + 1> TypeArea_{};
    std::array<int32_t, MaxPlacementPieceTypes + 1> TypeLeft_{};
    int64_t LargestPieceArea_ = 0;
    int TotalPieces_ = 0;
    int64_t AllTypePieces_ = 0; // the type counts' sum, before the cap of T

    // Per level, 1-based.
    std::array<int, MaxPiecesPerSheet + 1> BaseBreadth_{};
    std::array<int, MaxPiecesPerSheet + 1> WorkingBreadth_{};
    std::array<int, MaxPiecesPerSheet + 1> CurrentOption_{};
    std::array<int, MaxPiecesPerSheet + 1> OptionCount_{};
    std::array<std::array<TPlacementOption, MaxPlacementOptions>, MaxPiecesPerSheet + 1> Options_{};

    std::array<TPlacementCandidate, MaxPlacementCandidates> Candidates_{};
    int CandidateCount_ = 0;
    int32_t LowestScore_ = NoPlacementValue;
    int LowestIndex_ = -1;
    struct TCachedList {
        std::array<TPlacementCandidate, MaxPlacementCandidates> Entries;
        int Count;
        int32_t LowestScore;
        int LowestIndex;
    };
    std::array<TCachedList, CachedCandidateLevels + 1> Cache_{};

    std::array<PlateLayoutPiece, MaxPiecesPerSheet> Indexed_{};
    int IndexedCount_ = 0;
    std::array<std::array<TIndexedEdge, MaxPiecesPerSheet>, 4> EdgeIndex_{}; // by line, start
    std::array<int, 4> EdgeIndexCount_{};
    std::array<int16_t, MaxPiecesPerSheet> ByYStart_{}; // pieces by y start and by x start:
    std::array<int16_t, MaxPiecesPerSheet> ByXStart_{}; // a line's intervals in order
    std::array<int16_t, MaxPiecesPerSheet> ByYEnd_{};   // by y end and x end: the nearest
    std::array<int16_t, MaxPiecesPerSheet> ByXEnd_{};   // piece below or left of a line

    std::vector<TLevelOffers> LevelOffers_; // by the layout's piece count
    uint64_t EdgeEpoch_ = 1;
    bool Recording_ = false; // offers and boxes of the edge being worked out are kept
    TEdgeOffers *RecordingEdge_ = nullptr;
    TLevelOffers *RecordingLevel_ = nullptr;

    std::array<TPlacementSpan, MaxPiecesPerSheet> Edges_{};
    std::array<TPlacementSpan, MaxOccupiedIntervals> Intervals_{};
    struct TCutBox {
        std::array<int32_t, 2> Start, End; // along x, along y
    };
    std::array<TCutBox, MaxPiecesPerSheet> CutBoxes_{}; // pieces being split by shear cuts
    // The pieces' x starts, y starts, x ends and y ends, for following shear lines.
    std::array<std::array<int32_t, MaxPiecesPerSheet>, 4> LineBoxes_{};
    // The points a shear line has passed in this test: a point being followed that is met
    // again runs in a ring; one followed to the end is clear again within as many steps.
    struct TLinePoint {
        int32_t P = 0, Q = 0;
        uint32_t Test = 0; // the test it was met in
        uint8_t Direction = 0;
        bool Done = false;
        int16_t Height = 0;
    };
    static constexpr std::size_t LinePointSlots = 4096; // a power of two
    // The shear-cut tests' answers by the layout's hashes, the later in a slot kept.
    struct TShearAnswer {
        uint64_t First = 0, Second = 0;
        bool Known = false, Clear = false;
    };
    static constexpr std::size_t ShearAnswerSlots = std::size_t{1} << 16; // a power of two
    std::vector<TShearAnswer> ShearAnswers_;
    std::vector<TLinePoint> LinePoints_ = std::vector<TLinePoint>(LinePointSlots);
    uint32_t LineTest_ = 0;
    int LinePointsUsed_ = 0;

    std::array<PlateLayoutRecord, MaxPatternsKept> Results_{};
    int ResultCount_ = 0;
    // The piece types of each recorded layout and of the one being recorded, sorted.
    std::array<std::array<int16_t, MaxPiecesPerSheet>, MaxPatternsKept> ResultTypes_{};
    std::array<int16_t, MaxPiecesPerSheet> LayoutTypes_{};
    // The layouts that ranking by unused area alone would keep: unused area, a signature
    // of the sorted types, the piece count.
    struct TShadowEntry {
        int64_t Unused;
        uint64_t Signature;
        int Pieces;
    };
    std::array<TShadowEntry, MaxPatternsKept> Shadow_{};
    std::array<uint64_t, MaxPatternsKept> ResultSignatures_{};
    int ShadowCount_ = 0;
    bool RuleDecided_ = false;
    bool Complete_ = false;
    int FixedCount_ = 0;

    bool SecondPhase_ = false;
    int PhaseCount_ = 0;
    int RunCount_ = 0;
    bool RestartMode_ = false;
    int RestartLevels_ = 0; // L
    int RestartNumber_ = 0; // c
    int Level_ = 1;
    int64_t RunStartMilliseconds_ = 0;
    int64_t StepsSinceBetter_ = 0;
    int64_t StepsOfRun_ = 0;

    // A part of a split run hands out the rest of its share at the step back to level
    // YieldLevel_; a search working on a unit logs to it, and knows where its run stands.
    bool Yield_ = false;
    int YieldLevel_ = -1;
    TSplitUnit *Unit_ = nullptr;
    TSplitRun *Split_ = nullptr;
    bool UnitRootPlaced_ = false;
    bool UnitCut_ = false;
    int64_t UnitBound_ = 0;
    int64_t UnitBoundStep_ = 0;
    std::unique_ptr<TSplitRun> SplitRun_;

    // A side run keeps its states here; the searches and links of the side runs.
    bool SideRun_ = false;
    TRunState AtStall_, AtEnd_;
    // A side run whose state at the stall the runs in turn will take goes no further: its
    // stall state has no layout, or its best key is no lower than the earlier runs' best,
    // handed over once they are done (the highest key until then).
    int64_t StallKey_ = 0;
    std::atomic<int64_t> EarlierBest_{0};
    std::vector<std::unique_ptr<TSideSearchLink>> SideLinks_;
    std::vector<std::unique_ptr<TPlatePlacementSearch>> SideSearches_;
};

} // namespace twk
