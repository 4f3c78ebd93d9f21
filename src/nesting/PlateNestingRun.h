#pragma once

// The plate-nesting run shared by its parts: the group's search state, its trials and
// best solution, and the work each stage may spend. Only the module's own files include it.

#include "nesting/PlateNesting.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/PlateValueCorrection.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <span>

namespace twk::platenesting {

inline constexpr std::uint16_t kWord = 2;
inline constexpr int32_t kOneInch = 16;
// The mending pass tries many small fills: each search gets a short run.
inline constexpr int64_t MendingSearchMilliseconds = 300;
// The search's work is counted in placement steps, not timed, so that the answer does not
// depend on the machine's speed or load (the time budgets stay as ceilings): the trials
// of a group, the mending pass and each of its searches get this many per intensity level.
inline constexpr uint32_t TrialStepsPerIntensity = 400000;
inline constexpr uint32_t MendingStepsPerIntensity = 100000;
inline constexpr int64_t MendingSearchSteps = 2000;
// A tiling that fails costs its whole work, so each stage gets only what the tilings it
// finds take. The join search weighs every pair of blocks left at each step: its steps
// shrink with the square of the pieces, so that hundreds of pieces cost no more than a few
// dozen do.
inline constexpr int64_t TilingJoinStepsPerIntensity = 15000;
inline constexpr int64_t TilingJoinPairsPerIntensity = 4000000;
inline constexpr int64_t TilingFillStepsPerIntensity = 20000;
// Value correction pays where many sizes spread over many sheets; its work and the passes
// it may go without a better result (counted, so every machine gives the same answer) grow
// with the intensity: at most some ten seconds at 3.
inline constexpr int ValueCorrectionLeastSizes = 10;
inline constexpr int32_t ValueCorrectionLeastSheets = 4;
inline constexpr int64_t ValueCorrectionWorkPerIntensity = 1500000000;
inline constexpr int ValueCorrectionStallPassesPerIntensity = 8;

inline int64_t ItemArea(const master_item &item) {
    return static_cast<int64_t>(item.width) * item.length;
}

// A sheet of the stock entry with nothing on it yet.
inline PlateLayoutRecord EmptyLayout(const TGroupStockSheet &stock) {
    PlateLayoutRecord layout;
    layout.SheetWidth = stock.Width;
    layout.SheetLength = stock.Length;
    layout.SheetArea = stock.Area;
    layout.FlipsAllowed = stock.FlipsAllowed;
    layout.Kerf = stock.Kerf;
    layout.UnusedArea = stock.Area;
    return layout;
}

struct TTrial {
    int32_t Sheets = 0;
    int32_t Pieces = 0;
    int64_t StockArea = 0;
    int64_t Waste = 0;
    int32_t LongSheets = 0;
    int FirstStock = 0;
    bool Complete = false;
    bool Stopped = false;
};

struct TBestSolution {
    int64_t LeftoverArea = PlateNoSolutionYet;
    int64_t Waste = PlateNoSolutionYet;
    int64_t LongSheets = PlateNoSolutionYet;
    int64_t StockArea = PlateNoSolutionYet;
    int32_t Sheets = 0;
    int32_t Pieces = 0;
    int32_t LeftoverPieces = 0;
    int FirstStock = 0;
};

struct TLeftoverTotals {
    int32_t Items = 0;
    int32_t Pieces = 0;
    int64_t Area = 0;
};

// A placed piece's item and whether it lies turned.
struct TPieceMatch {
    int32_t Item = 0; // master-list index
    bool Turned = false;
};

// A committed pattern as the trial work file holds it, kept for mending the best solution.
struct TCommittedPattern {
    int32_t Repeats = 0;
    int Stock = 0;
    std::vector<PlateLayoutPiece> Pieces;
    std::vector<TPieceMatch> Matches;
};

inline void AppendWord(std::string &bytes, int32_t value) {
    AppendSmallIntWord(bytes, value);
}

class TPlateNestingRun {
public:
    TPlateNestingRun(const TNestRequest &request, TNestingEngineLink &link, TPlatePlacer &placer)
        : request_(request), link_(link), placer_(placer) {}
    ~TPlateNestingRun() {
        trialFile_.Abandon();
        nonFile_.Abandon();
        if (!trialName_.empty())
            DeleteFileIfExists(trialName_, true);
    }

    void Run();

private:
    // Files
    void OpenPlateNestingFiles();
    void WriteResultWords(const std::string &bytes) { WriteLengthNestWords(result_->File(), bytes); }
    void WriteGroupStockList();
    int32_t WriteNonNestableItems();
    void WriteCommittedPattern(int32_t repeats, const PlateLayoutRecord &layout, int stockIndex);
    TLeftoverTotals WriteTrialLeftovers();
    void WriteGroupResult(int32_t pieces, int32_t nonNestable);
    void ShowProgress() { link_.ShowGauge(handled_, typeTotal_); }

    // Reading
    void ReadPlateTypesFile();
    void ReadPlateItemsOfType(int32_t type);

    // A group
    void NestGroup();
    void SearchSheetSequence(int32_t pieces);
    bool RunSheetPass(int pass, int &passes, int32_t budget, int64_t groupStart, bool &tilingTried);
    bool AddSheetToTrial(int n);
    bool StartNextAlternativeTrial();
    int ChooseNextStockSheet(int &passes, int pass);
    int SearchSheet(int stockIndex, int keep, bool quick, std::span<const PlateLayoutPiece> fixed = {},
                    int64_t runMilliseconds = 0);
    // The group's pieces as the placement search takes them, and its input for one sheet.
    void CollectPlacementItems();
    TPlatePlacementInput PlacementInput(const TGroupStockSheet &sheet, int keep) const;
    // The least stock area the pieces left can take on the sheets left.
    int64_t RemainingStockAreaBound() const;
    bool GroupAtItsBound() const { return best_.LeftoverArea == 0 && best_.StockArea <= groupBound_; }
    bool BetterYield(int entry, int64_t unused, int other, int64_t otherUnused) const;
    // The mending pass: the worst-filled sheets of the best solution emptied, their pieces
    // nested again beside the pieces of the other sheets and then onto new sheets; kept
    // when it takes less stock area.
    void MendBestSolution(int64_t deadlineMilliseconds);
    bool RenestSheets(std::vector<TCommittedPattern> &sheets, const std::vector<std::size_t> &emptied);
    // The mending pass's tries (the worst one, two or three sheets emptied) go side by side
    // on twins of the run, each with a placer, a state and a score cache of its own; the
    // first try in turn that takes less stock area wins, as in turn. A twin keeps the scores
    // it works out with their passes, so that the engine is told the passes of the tries in
    // turn, where a later try finds the earlier tries' scores in the cache.
    struct TScoreWorked {
        std::vector<int32_t> Key;
        int64_t Score = 0;
        uint64_t Passes = 0;
    };
    struct TMendTwin {
        std::unique_ptr<TSideSearchLink> Link;
        std::unique_ptr<TPlatePlacer> Placer;
        std::unique_ptr<TPlateNestingRun> Run;
        std::vector<TScoreWorked> Scores;
        std::vector<TCommittedPattern> Sheets;
        bool Renested = false;
    };
    // False when the placer has no twin.
    bool MendTwinsReady(std::size_t count);
    // The tries side by side; false when they run in turn.
    bool RenestSideBySide(const std::vector<TCommittedPattern> &sheets, const std::vector<std::size_t> &order,
                          std::size_t tries);
    void WriteMendedSolution(const std::vector<TCommittedPattern> &sheets);
    // Sequential value correction over the whole group, kept when it takes less stock area.
    // It needs only the group, so with processors to spare it starts beside the trials.
    struct TValueCorrectionRun {
        // Gone unused: the run beside ends at its next sheet, not its next pass.
        ~TValueCorrectionRun() {
            Unwanted = true;
            Stop = true;
        }
        TValueCorrectionProblem Problem;
        std::atomic<bool> Unwanted{false};
        std::atomic<bool> Stop{false}; // at its next pass
        std::vector<int32_t> ItemOf;   // of each piece
        TValueCorrectionResult Found;
        uint64_t Passes = 0;
        std::mutex Mutex;
        std::condition_variable Finished;
        bool Done = false;
        TWorkerThread Worker; // last: joined before the rest goes
    };
    bool ValueCorrectionProblemOf(TValueCorrectionRun &run) const;
    void StartValueCorrectionBeside();
    void ImproveByValueCorrection(int64_t deadlineMilliseconds);
    // One sheet of a whole-group packing (stock index from 0, pieces by their item in
    // itemOf) as a pattern of the trial work file.
    TCommittedPattern PatternOfPlacements(int stock, const std::vector<TSheetFillPlacement> &placements,
                                          const std::vector<int32_t> &itemOf) const;
    // The best of the simple packers' rules over the group's stock, as whole sheets.
    void PackBySimpleRulesFirst();
    // The stock area beyond which a trial cannot win.
    int64_t StockAreaToBeat() const {
        return simpleLeftover_ == 0 ? std::min(best_.StockArea, simpleStockArea_) : best_.StockArea;
    }
    int64_t StockAreaOf(const std::vector<TCommittedPattern> &sheets) const;
    bool MatchPatternToItems(const PlateLayoutRecord &layout);
    int32_t PatternRepeatCount(const PlateLayoutRecord &layout, int32_t bound, int stockIndex);
    // Answers the sheets added; at most `most` of them when that is above 0.
    int32_t CommitPatternToTrial(const PlateLayoutRecord &layout, int stockIndex, int32_t most = 0);
    // A group whose pieces fill whole sheets of one entry exactly, and whose first trial
    // takes more, is tiled: no layout takes less stock. True when it replaced the trial.
    bool TileGroupWithoutWaste(int64_t deadlineMilliseconds);
    // Of each of the group's sheets, whether it stays unused because it is beyond the shop
    // limit while shorter sheets exist and no piece of the group needs a long one.
    std::vector<bool> LongSheetsBarred() const;
    void KeepTrialIfBetter(const TLeftoverTotals &leftovers);
    void ResetTrial();
    void CloseTrialFile() {
        if (trialFile_.IsOpen())
            SafeCloseUntypedFile(trialFile_);
    }
    bool PieceFitsStockSheet(const master_item &item, const TGroupStockSheet &sheet) const;
    bool AllGroupPiecesNested() const;
    // Scores the stock entries with searches side by side on the processors the nest was
    // given; false when it has one or the placer has no twin (then they run in turn).
    bool ScoreSideBySide(const std::vector<int> &entries, std::vector<int64_t> &scores,
                         std::vector<uint64_t> &passes);
    // The processors the nest was given: the work that splits is shared out over them.
    int Processors() const {
        return processors_ > 0 ? processors_ + grantedProcessors_.load(std::memory_order_relaxed)
                               : std::max(1, request_.NumThreads);
    }
    bool TrialWorkSpent() {
        return link_.GroupPasses() - groupPassesStart_ >
               TrialStepsPerIntensity * static_cast<uint32_t>(intensity_);
    }
    int32_t SecondsSince(int64_t startMilliseconds) {
        return static_cast<int32_t>((link_.Clock().Milliseconds() - startMilliseconds) / 1000);
    }
    // The time limits are ceilings far above the counted work: one that stops a step while
    // its work is left is told to the engine.
    bool AtDeadline(int64_t deadlineMilliseconds, bool workLeft = true) {
        const bool at = link_.Clock().Milliseconds() >= deadlineMilliseconds;
        if (at && workLeft)
            link_.NoteTimeCeilingReached();
        return at;
    }
    bool PassTimeUp(int64_t passStart, int32_t limit, bool atLimit) {
        const int32_t seconds = SecondsSince(passStart);
        const bool up = atLimit ? seconds >= limit : seconds > limit;
        if (up && !TrialWorkSpent())
            link_.NoteTimeCeilingReached();
        return up;
    }

    const TNestRequest &request_;
    TNestingEngineLink &link_;
    TPlatePlacer &placer_;

    TPlateNestingStocks stocks_;
    TShearingThresholds thresholds_;
    bool metric_ = false;
    std::array<bool, 3> present_{};

    std::string resultName_, trialName_, bestName_, nonName_;
    std::unique_ptr<TSafeSaveFile> result_;
    TRecordFile trialFile_;
    TRecordFile nonFile_;

    int32_t type_ = 0;
    master_list_type master_;
    int32_t handled_ = 0;
    int32_t typeTotal_ = 0;

    // The group
    int32_t first_ = 0, last_ = 0;
    bool shearing_ = false;
    std::vector<TGroupStockSheet> sheets_;
    std::vector<TPlatePlacementItem> placementItems_;
    std::vector<TPieceMatch> matches_;
    TTrial trial_;
    TBestSolution best_;
    bool firstCycle_ = true;
    int j_ = 1, k_ = 1;
    std::array<PlateLayoutRecord, MaxPatternsKept> firstAlternatives_{};
    std::array<PlateLayoutRecord, MaxPatternsKept> secondAlternatives_{};
    int firstCount_ = 0, secondCount_ = 0, firstStock_ = 0, secondStock_ = 0;
    std::vector<int64_t> firstSheetScores_;
    std::map<std::vector<int32_t>, int64_t> scoreCache_; // of the group's scoring searches
    std::vector<std::unique_ptr<TSideSearchLink>> scoringLinks_;
    std::vector<std::unique_ptr<TPlatePlacer>> scorers_; // one per slot of ScoreSideBySide
    int64_t groupBound_ = PlateNoSolutionYet;
    int32_t intensity_ = 1;    // the search's, up to the request's
    bool ruleDecided_ = false; // by some search of the first cycle
    std::vector<TCommittedPattern> trialPatterns_, bestPatterns_;
    std::vector<TCommittedPattern> simpleSheets_;
    int64_t simpleLeftover_ = PlateNoSolutionYet, simpleStockArea_ = PlateNoSolutionYet;
    uint32_t groupPassesStart_ = 0;
    std::vector<TMendTwin> mendTwins_;
    // A twin's share of the processors, its link and the scores it works out.
    int processors_ = 0;
    // Those a twin takes over from the twins that finished before it; read as each search
    // starts.
    std::atomic<int> grantedProcessors_{0};
    TSideSearchLink *twinLink_ = nullptr;
    std::vector<TScoreWorked> *scoresWorked_ = nullptr;
    std::unique_ptr<TValueCorrectionRun> valueCorrection_; // last: stopped and joined first
};

} // namespace twk::platenesting
