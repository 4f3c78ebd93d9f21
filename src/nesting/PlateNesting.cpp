#include "nesting/PlateNesting.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/ParallelWork.h"
#include "nesting/PlateTiling.h"
#include "nesting/PlateValueCorrection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <thread>

namespace twk {

namespace {
constexpr std::uint16_t kWord = 2;
constexpr int32_t kOneInch = 16;
// The mending pass tries many small fills: each search gets a short run.
constexpr int64_t MendingSearchMilliseconds = 300;
// The search's work is counted in placement steps, not timed, so that the answer does not
// depend on the machine's speed or load (the time budgets stay as ceilings): the trials
// of a group, the mending pass and each of its searches get this many per intensity level.
constexpr uint32_t TrialStepsPerIntensity = 400000;
constexpr uint32_t MendingStepsPerIntensity = 100000;
constexpr int64_t MendingSearchSteps = 2000;
// A tiling that fails costs its whole work: on hundreds of pieces a few seconds at most.
constexpr int64_t TilingJoinStepsPerIntensity = 15000;
constexpr int64_t TilingColumnWorkPerIntensity = 5000000;
constexpr int64_t TilingFillStepsPerIntensity = 100000;
// Value correction pays where many sizes spread over many sheets; its work and the passes
// it may go without a better result (counted, so every machine gives the same answer) grow
// with the intensity: at most some ten seconds at 3.
constexpr int ValueCorrectionLeastSizes = 10;
constexpr int32_t ValueCorrectionLeastSheets = 4;
constexpr int64_t ValueCorrectionWorkPerIntensity = 1500000000;
constexpr int ValueCorrectionStallPassesPerIntensity = 8;
} // namespace

// ---------------------------------------------------------------------------------------
// Plain decisions

int32_t PlateGroupTimeBudget(int32_t intensityLevel, int32_t pieces) {
    int64_t b = (intensityLevel + 2) * 60;
    if (pieces > 50) {
        const int64_t step = intensityLevel < 5 ? 60 : (intensityLevel <= 7 ? 90 : 120);
        b += (pieces / 50 + (pieces % 50 > 20 ? 1 : 0)) * step;
    }
    return static_cast<int32_t>(b * 875 / 1000); // B x 0.875, truncated, in whole numbers
}

int FirstSheetAlternatives(int32_t intensityLevel) {
    return std::min(intensityLevel / 2 + 1, 6);
}
int SecondSheetAlternatives(int32_t intensityLevel) {
    return std::min(intensityLevel / 3 + 1, 4);
}

int PlatePassCount(int groupStockCount, int32_t intensityLevel) {
    return groupStockCount >= 2 && intensityLevel >= 4 ? 2 : 1;
}

int32_t PlatePassTimeLimit(int32_t budget, int32_t intensityLevel, int pass, bool firstCycle) {
    if (pass >= 2)
        return budget / 2;
    if (firstCycle)
        return budget;
    if (intensityLevel <= 5)
        return budget / 2;
    return static_cast<int32_t>(static_cast<int64_t>(budget) * intensityLevel / 10);
}

std::array<int, 10> InitLevelBreadthTable() {
    return PlateLevelBreadthTable;
}

int32_t MaxPatternRepeats(int32_t trialSheets, int j, int k) {
    if (trialSheets == 0) {
        if (j == k)
            return j == 1 ? 0 : 2;
        return 1;
    }
    if (trialSheets == 1 && k > 1)
        return 1;
    return 0;
}

namespace {

int64_t ItemArea(const master_item &item) {
    return static_cast<int64_t>(item.width) * item.length;
}

// Negative when a goes before b in the master list.
int CompareMasterItems(const master_item &a, const master_item &b) {
    auto descending = [](int64_t x, int64_t y) { return x > y ? -1 : (x < y ? 1 : 0); };
    if (int c = descending(a.descrip1, b.descrip1))
        return c;
    if (int c = descending(a.descrip3, b.descrip3))
        return c;
    if (int c = descending(a.grade, b.grade))
        return c;
    if (int c = descending(static_cast<unsigned char>(a.grade_prefix),
                           static_cast<unsigned char>(b.grade_prefix)))
        return c;
    if (int c = CompareAlphaNumeric(a.grade_suffix, b.grade_suffix, true))
        return c < 0 ? -1 : 1;
    if (int c = descending(a.camber, b.camber))
        return c;
    if (int c = descending(ItemArea(a), ItemArea(b)))
        return c;
    if (int c = descending(a.width, b.width))
        return c;
    return descending(a.length, b.length);
}

// A sheet of the stock entry with nothing on it yet.
PlateLayoutRecord EmptyLayout(const TGroupStockSheet &stock) {
    PlateLayoutRecord layout;
    layout.SheetWidth = stock.Width;
    layout.SheetLength = stock.Length;
    layout.SheetArea = stock.Area;
    layout.FlipsAllowed = stock.FlipsAllowed;
    layout.Kerf = stock.Kerf;
    layout.UnusedArea = stock.Area;
    return layout;
}

bool SameGroup(const master_item &a, const master_item &b) {
    return a.descrip1 == b.descrip1 && a.descrip3 == b.descrip3 && a.grade == b.grade &&
           a.grade_prefix == b.grade_prefix && a.grade_suffix == b.grade_suffix && a.camber == b.camber;
}

} // namespace

int64_t PlateStockAreaBound(const std::vector<TPlateAreaPiece> &pieces, const std::vector<TGroupStockSheet> &sheets) {
    if (sheets.empty())
        return PlateNoSolutionYet;
    int32_t kerf = sheets.front().Kerf;
    for (const TGroupStockSheet &sheet : sheets)
        kerf = std::min(kerf, sheet.Kerf);
    kerf = std::max(kerf, 0);
    int64_t demand = 0;
    for (const TPlateAreaPiece &piece : pieces)
        if (piece.Quantity > 0)
            demand += int64_t{piece.Quantity} * (piece.Width + kerf) * (piece.Length + kerf);
    if (demand == 0)
        return 0;
    struct TEntry {
        int64_t Cost, Capacity, Quantity;
    };
    std::vector<TEntry> entries;
    for (const TGroupStockSheet &sheet : sheets)
        if (sheet.Quantity > 0)
            entries.push_back({sheet.Area, int64_t{sheet.Width + kerf} * (sheet.Length + kerf), sheet.Quantity});
    // Cheapest area per unit of capacity first: the first entry left bounds what the rest costs.
    std::sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        return static_cast<__int128>(a.Cost) * b.Capacity < static_cast<__int128>(b.Cost) * a.Capacity;
    });
    auto ceilDiv = [](__int128 a, int64_t b) { return static_cast<int64_t>((a + b - 1) / b); };
    // The fractional cover: a bound when the exact search gives up.
    int64_t fractional = 0;
    {
        int64_t left = demand;
        __int128 cost = 0; // in units of 1 / capacity of the entry that finishes it
        for (const TEntry &e : entries) {
            const int64_t whole = std::min(e.Quantity, left / e.Capacity);
            fractional += whole * e.Cost;
            left -= whole * e.Capacity;
            if (left > 0 && whole < e.Quantity) {
                cost = static_cast<__int128>(left) * e.Cost;
                fractional += ceilDiv(cost, e.Capacity);
                left = 0;
            }
            if (left <= 0)
                break;
        }
        if (left > 0)
            return PlateNoSolutionYet;
    }
    int64_t best = std::numeric_limits<int64_t>::max() / 4;
    int64_t nodes = 0;
    constexpr int64_t NodeLimit = 200000;
    bool gaveUp = false;
    auto search = [&](auto &self, std::size_t i, int64_t left, int64_t cost) -> void {
        if (left <= 0) {
            best = std::min(best, cost);
            return;
        }
        if (i == entries.size() || gaveUp)
            return;
        if (++nodes > NodeLimit) {
            gaveUp = true;
            return;
        }
        const TEntry &e = entries[i];
        if (cost + ceilDiv(static_cast<__int128>(left) * e.Cost, e.Capacity) >= best)
            return;
        const int64_t most = std::min(e.Quantity, ceilDiv(left, e.Capacity));
        for (int64_t c = most; c >= 0; --c)
            self(self, i + 1, left - c * e.Capacity, cost + c * e.Cost);
    };
    search(search, 0, demand, 0);
    return gaveUp ? fractional : best;
}

int64_t PlateBigPieceBound(const std::vector<TPlateAreaPiece> &pieces,
                           const std::vector<TGroupStockSheet> &sheets) {
    const TGroupStockSheet *size = nullptr;
    for (const TGroupStockSheet &sheet : sheets) {
        if (sheet.Quantity <= 0)
            continue;
        if (size && (sheet.Width != size->Width || sheet.Length != size->Length || sheet.Kerf != size->Kerf ||
                     sheet.FlipsAllowed != size->FlipsAllowed))
            return 0;
        size = &sheet;
    }
    if (!size)
        return 0;
    const int64_t k = std::max(size->Kerf, 0);
    // Beyond half the sheet both ways (the kerf between two pieces counted), whichever way
    // it lies: no two such pieces share a sheet.
    const auto big = [&](int64_t w, int64_t l) {
        return 2 * (w + k) > size->Width + k && 2 * (l + k) > size->Length + k;
    };
    int64_t count = 0;
    for (const TPlateAreaPiece &p : pieces) {
        if (p.Quantity <= 0)
            continue;
        const bool straight = p.Width <= size->Width && p.Length <= size->Length;
        const bool turned = size->FlipsAllowed && p.Length <= size->Width && p.Width <= size->Length;
        if ((straight || turned) && (!straight || big(p.Width, p.Length)) &&
            (!turned || big(p.Length, p.Width)))
            count += p.Quantity;
    }
    return count * size->Area;
}

void SortPlateMasterList(master_list_type &list) {
    // Shell sort, the gap halved from count - 1: items that compare equal keep the order
    // this gives, which the result files show.
    const int32_t n = list.num_master_items;
    auto &items = list.Items;
    for (int32_t gap = n - 1; gap >= 1; gap /= 2) {
        for (int32_t i = gap + 1; i <= n; ++i) {
            for (int32_t j = i - gap; j >= 1 && CompareMasterItems(items[j], items[j + gap]) > 0; j -= gap)
                std::swap(items[j], items[j + gap]);
        }
    }
}

int32_t FindNextPlateGroup(const master_list_type &list, int32_t first) {
    int32_t last = first;
    while (last < list.num_master_items && SameGroup(list.Items[first], list.Items[last + 1]))
        ++last;
    return last;
}

std::vector<TGroupStockSheet> CollectGroupStockSheets(const TPlateNestingStocks &stocks, int32_t materialType,
                                                      const master_item &start) {
    std::vector<TGroupStockSheet> sheets;
    for (const StockPlateRecord &s : stocks.Records) {
        if (static_cast<int>(sheets.size()) == MaxGroupStockSheets)
            break;
        if (s.mattype != materialType || s.descrip1 != start.descrip1 || s.descrip3 != start.descrip3 ||
            s.grade != start.grade || s.grade_prefix != start.grade_prefix ||
            s.grade_suffix != start.grade_suffix || s.camber != start.camber)
            continue;
        TGroupStockSheet sheet;
        sheet.Quantity = s.quantity;
        sheet.Remaining = s.quantity;
        sheet.Width = s.descrip2;
        sheet.Length = s.length;
        sheet.Area = static_cast<int64_t>(s.descrip2) * s.length;
        sheet.FlipsAllowed = s.flip_indicator;
        sheet.Kerf = s.cut_or_kerf;
        sheets.push_back(sheet);
    }
    return sheets;
}

// ---------------------------------------------------------------------------------------
// The run

namespace {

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

void AppendWord(std::string &bytes, int32_t value) {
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
        ~TValueCorrectionRun() { Unwanted = true; }
        TValueCorrectionProblem Problem;
        std::atomic<bool> Unwanted{false};
        std::vector<int32_t> ItemOf; // of each piece
        TValueCorrectionResult Found;
        uint64_t Passes = 0;
        std::mutex Mutex;
        std::condition_variable Finished;
        bool Done = false;
        std::jthread Worker; // last: joined before the rest goes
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

void TPlateNestingRun::OpenPlateNestingFiles() {
    const std::string suffix =
        request_.JobFilenameSuffix().empty() ? JobNumberSuffix(request_.Job.Job.Index) : request_.JobFilenameSuffix();
    resultName_ = PlateNestResultFileName(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index);
    const std::string base = request_.NestingWorkFolder + "/" + request_.SessionTag + "_Plate-" + suffix;
    trialName_ = base + ".Wip";
    bestName_ = base + ".Bst";
    nonName_ = base + ".Non";
    trialFile_.Assign(trialName_);
    nonFile_.Assign(nonName_);
}

void TPlateNestingRun::ReadPlateTypesFile() {
    char dimensionSystem = 'E';
    TTypesPresent types;
    ReadTypesFile(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index, dimensionSystem, types);
    metric_ = dimensionSystem == 'M';
    for (int t = 10; t <= 12; ++t)
        present_[t - 10] = types[t];
}

void TPlateNestingRun::ReadPlateItemsOfType(int32_t type) {
    const std::vector<TMaterialItem> items = ReadItemFile(
        MaterialTypeFileName(type, request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index), type, nullptr);
    master_ = master_list_type{};
    master_.Items.resize(items.size() + 1);
    master_.num_master_items = static_cast<int32_t>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TMaterialItem &source = items[i];
        master_item &item = master_.Items[i + 1];
        item.unsorted_item_num = static_cast<int32_t>(i + 1);
        item.quantity = source.Quantity;
        item.descrip1 = source.Desc1;
        item.width = metric_ ? MillimetresToSixteenths(source.Desc2) : source.Desc2;
        item.descrip3 = type == 12 ? source.Desc3 : 0;
        item.length = metric_ ? MillimetresToSixteenths(source.ItemLength) : source.ItemLength;
        item.grade_prefix = source.GradePrefix;
        item.grade = source.Grade;
        item.grade_suffix = source.GradeSuffix;
        item.camber = type == 12 ? 0 : source.Camber;
    }
}

void TPlateNestingRun::Run() {
    link_.RecordNestStart();
    stocks_ = ReadPlateNestingStocks(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index);
    thresholds_ = ReadShearingThresholds(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index);
    OpenPlateNestingFiles();
    DeleteFileIfPresent(resultName_, true);
    // Written under a temporary name and put in place at the module's end (after an abort
    // too: the engine deletes an aborted result), so a failure never leaves half a file.
    result_ = std::make_unique<TSafeSaveFile>(resultName_);
    result_->Create(kWord);
    ReadPlateTypesFile();
    {
        std::string head;
        for (bool present : present_)
            AppendWord(head, present ? 1 : 0);
        WriteResultWords(head);
    }

    for (int32_t type = 10; type <= 12 && !link_.Aborted(); ++type) {
        type_ = type;
        link_.SetCurrentMaterialType(type);
        if (present_[type - 10]) {
            ReadPlateItemsOfType(type);
            handled_ = 0;
            typeTotal_ = 0;
            for (int32_t i = 1; i <= master_.num_master_items; ++i)
                typeTotal_ += master_.Items[i].quantity;
            link_.ActivateType(type, typeTotal_);
            SortPlateMasterList(master_);
            for (int32_t i = 1; i <= master_.num_master_items; ++i)
                master_.Items[i].original_quantity = master_.Items[i].quantity;
            // A type whose item file is empty writes only its end word.
            last_ = 0;
            while (last_ < master_.num_master_items && !link_.Aborted())
                NestGroup();
        }
        if (link_.Aborted())
            break;
        std::string end;
        AppendWord(end, PlateNestEndOfType);
        WriteResultWords(end);
        link_.DeactivateType(type);
    }

    result_->Commit();
    result_.reset();
    CloseTrialFile();
    DeleteFileIfPresent(trialName_, true);
    link_.FinishModule();
}

// ---------------------------------------------------------------------------------------
// A group

void TPlateNestingRun::NestGroup() {
    link_.StartGroup();
    first_ = last_ + 1;
    last_ = FindNextPlateGroup(master_, first_);
    const master_item &start = master_.Items[first_];
    shearing_ = ShearingApplies(type_, start.descrip1, start.grade, metric_, thresholds_);
    int32_t pieces = 0;
    for (int32_t i = first_; i <= last_; ++i)
        pieces += master_.Items[i].quantity;
    link_.ShowGroupCount(pieces);
    sheets_ = CollectGroupStockSheets(stocks_, type_, start);
    if (shearing_ && ShearingZeroKerf(type_, start.grade, thresholds_))
        for (TGroupStockSheet &sheet : sheets_)
            sheet.Kerf = 0;
    WriteGroupStockList();
    const int32_t nonNestable = WriteNonNestableItems();

    pieces = 0;
    for (int32_t i = first_; i <= last_; ++i)
        pieces += master_.Items[i].quantity;
    if (pieces < 1) {
        std::string empty;
        AppendWord(empty, PlateNestLeftoverBlock);
        AppendWord(empty, 0);
        WriteResultWords(empty);
    } else {
        SearchSheetSequence(pieces);
        // An abort leaves the group unfinished: its best solution may not exist yet.
        if (link_.Aborted())
            return;
    }
    WriteGroupResult(pieces, nonNestable);
    link_.EndGroup();
}

bool TPlateNestingRun::PieceFitsStockSheet(const master_item &item, const TGroupStockSheet &sheet) const {
    return (item.width <= sheet.Width && item.length <= sheet.Length) ||
           (sheet.FlipsAllowed && item.width <= sheet.Length && item.length <= sheet.Width);
}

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

bool TPlateNestingRun::TileGroupWithoutWaste(int64_t deadlineMilliseconds) {
    const std::vector<bool> barred = LongSheetsBarred();
    for (int e = 1; e <= static_cast<int>(sheets_.size()); ++e) {
        const TGroupStockSheet &sheet = sheets_[e - 1];
        if (barred[static_cast<std::size_t>(e - 1)])
            continue;
        TTilingProblem problem;
        problem.SheetWidth = sheet.Width;
        problem.SheetLength = sheet.Length;
        problem.FlipsAllowed = sheet.FlipsAllowed;
        problem.Kerf = sheet.Kerf;
        problem.Guillotine = shearing_;
        problem.JoinSteps = TilingJoinStepsPerIntensity * intensity_;
        problem.ColumnWork = TilingColumnWorkPerIntensity * intensity_;
        problem.StepLimit = TilingFillStepsPerIntensity * intensity_;
        // Cut layouts are found far less often: a shorter try keeps a miss cheap.
        if (shearing_)
            problem.StepLimit /= 4;
        bool allFit = true;
        for (int32_t i = first_; i <= last_ && allFit; ++i) {
            const master_item &item = master_.Items[i];
            if (item.original_quantity <= 0)
                continue;
            allFit = PieceFitsStockSheet(item, sheet);
            auto same = std::find_if(problem.Pieces.begin(), problem.Pieces.end(), [&](const TTilingPiece &p) {
                return p.Width == item.width && p.Length == item.length;
            });
            if (same != problem.Pieces.end())
                same->Quantity += item.original_quantity;
            else
                problem.Pieces.push_back({item.width, item.length, item.original_quantity});
        }
        const int32_t count = allFit ? ExactTilingSheets(problem) : 0;
        if (count == 0 || count > sheet.Quantity || int64_t{count} * sheet.Area != groupBound_)
            continue;
        const std::vector<TTilingSheet> tiling = TileSheetsWithoutWaste(
            problem, [&] { return link_.Aborted() || AtDeadline(deadlineMilliseconds); });
        if (tiling.empty() || link_.Aborted())
            return false;
        for (const TTilingSheet &tiled : tiling)
            if (tiled.Placements.size() > static_cast<std::size_t>(MaxPiecesPerSheet))
                return false;
        ResetTrial();
        j_ = 1;
        k_ = 1;
        for (const TTilingSheet &tiled : tiling) {
            PlateLayoutRecord layout = EmptyLayout(sheet);
            for (const TTilingPlacement &p : tiled.Placements) {
                layout.Pieces[layout.PieceCount++] = {0, p.XStart, p.YStart, p.XSize, p.YSize};
                layout.UnusedArea -= int64_t{p.XSize} * p.YSize;
            }
            CommitPatternToTrial(layout, e, tiled.Repeats);
        }
        const TLeftoverTotals leftovers = WriteTrialLeftovers();
        CloseTrialFile();
        KeepTrialIfBetter(leftovers);
        return true;
    }
    return false;
}

void TPlateNestingRun::CollectPlacementItems() {
    placementItems_.clear();
    for (int32_t i = first_; i <= last_; ++i)
        placementItems_.push_back({master_.Items[i].width, master_.Items[i].length, master_.Items[i].quantity});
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

int TPlateNestingRun::SearchSheet(int stockIndex, int keep, bool quick, std::span<const PlateLayoutPiece> fixed,
                                  int64_t runMilliseconds) {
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

int32_t TPlateNestingRun::CommitPatternToTrial(const PlateLayoutRecord &layout, int stockIndex, int32_t most) {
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
        trialPatterns_.push_back({repeats, stockIndex,
                                  std::vector<PlateLayoutPiece>(layout.Pieces.begin(),
                                                                layout.Pieces.begin() + layout.PieceCount),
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

// ---------------------------------------------------------------------------------------
// Mending the best solution

int64_t TPlateNestingRun::StockAreaOf(const std::vector<TCommittedPattern> &sheets) const {
    int64_t area = 0;
    for (const TCommittedPattern &sheet : sheets)
        area += sheets_[sheet.Stock - 1].Area * sheet.Repeats;
    return area;
}

void TPlateNestingRun::MendBestSolution(int64_t deadlineMilliseconds) {
    if (bestPatterns_.empty() || best_.LeftoverArea != 0)
        return;
    // One entry per physical sheet.
    std::vector<TCommittedPattern> sheets;
    for (const TCommittedPattern &pattern : bestPatterns_)
        for (int32_t r = 0; r < pattern.Repeats; ++r) {
            sheets.push_back(pattern);
            sheets.back().Repeats = 1;
        }
    const int64_t before = StockAreaOf(sheets);
    constexpr std::size_t MostSheetsEmptied = 3;
    bool improved = true;
    const uint32_t mendingStart = link_.GroupPasses();
    const auto workLeft = [&] {
        return link_.GroupPasses() - mendingStart <
               MendingStepsPerIntensity * static_cast<uint32_t>(intensity_);
    };
    while (improved && !link_.Aborted() && !AtDeadline(deadlineMilliseconds, workLeft()) && workLeft()) {
        improved = false;
        auto fill = [&](const TCommittedPattern &sheet) {
            int64_t used = 0;
            for (const PlateLayoutPiece &p : sheet.Pieces)
                used += int64_t{p.XSize} * p.YSize;
            return static_cast<double>(used) / static_cast<double>(sheets_[sheet.Stock - 1].Area);
        };
        std::vector<std::size_t> order(sheets.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return fill(sheets[a]) < fill(sheets[b]); });
        const std::size_t tries = std::min(MostSheetsEmptied, sheets.size());
        if (RenestSideBySide(sheets, order, tries)) {
            for (std::size_t m = 1; m <= tries; ++m) {
                TMendTwin &twin = mendTwins_[m - 1];
                // Its passes as in turn: the scores an earlier try worked out cost nothing.
                uint64_t passes = twin.Link->Passes;
                for (TScoreWorked &worked : twin.Scores) {
                    if (scoreCache_.contains(worked.Key))
                        passes -= worked.Passes;
                    else
                        scoreCache_.emplace(std::move(worked.Key), worked.Score);
                }
                for (; passes > 0; --passes)
                    link_.PassCompleted();
                if (twin.Renested && StockAreaOf(twin.Sheets) < StockAreaOf(sheets)) {
                    sheets = std::move(twin.Sheets);
                    improved = true;
                }
                if (improved || link_.Aborted() || AtDeadline(deadlineMilliseconds, workLeft()) ||
                    !workLeft())
                    break;
            }
            continue;
        }
        for (std::size_t m = 1; m <= tries && !improved; ++m) {
            std::vector<TCommittedPattern> trialSheets = sheets;
            const std::vector<std::size_t> emptied(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(m));
            if (RenestSheets(trialSheets, emptied) && StockAreaOf(trialSheets) < StockAreaOf(sheets)) {
                sheets = std::move(trialSheets);
                improved = true;
            }
            if (link_.Aborted() || AtDeadline(deadlineMilliseconds, workLeft()) || !workLeft())
                break;
        }
    }
    if (!link_.Aborted() && StockAreaOf(sheets) < before)
        WriteMendedSolution(sheets);
}

bool TPlateNestingRun::MendTwinsReady(std::size_t count) {
    while (mendTwins_.size() < count) {
        TMendTwin twin;
        twin.Link = std::make_unique<TSideSearchLink>(link_);
        twin.Placer = placer_.Clone(*twin.Link);
        if (!twin.Placer)
            return false;
        twin.Run = std::make_unique<TPlateNestingRun>(request_, *twin.Link, *twin.Placer);
        twin.Run->twinLink_ = twin.Link.get();
        mendTwins_.push_back(std::move(twin));
    }
    return true;
}

bool TPlateNestingRun::RenestSideBySide(const std::vector<TCommittedPattern> &sheets,
                                        const std::vector<std::size_t> &order, std::size_t tries) {
    const int processors = Processors();
    if (processors < 2 || tries < 2 || !MendTwinsReady(tries))
        return false;
    // The first try is always wanted: it takes the processors left over.
    const int each = std::max(1, processors / static_cast<int>(tries));
    for (std::size_t m = 1; m <= tries; ++m) {
        TPlateNestingRun &twin = *mendTwins_[m - 1].Run;
        twin.processors_ = m == 1 ? std::max(1, processors - each * (static_cast<int>(tries) - 1)) : each;
        twin.stocks_ = stocks_;
        twin.type_ = type_;
        twin.master_ = master_;
        twin.first_ = first_;
        twin.last_ = last_;
        twin.shearing_ = shearing_;
        twin.sheets_ = sheets_;
        twin.best_ = best_;
        twin.intensity_ = intensity_;
        twin.firstCycle_ = firstCycle_;
        twin.firstSheetScores_ = firstSheetScores_;
        twin.scoreCache_ = scoreCache_;
        mendTwins_[m - 1].Link->Passes = 0;
        mendTwins_[m - 1].Scores.clear();
        twin.scoresWorked_ = &mendTwins_[m - 1].Scores;
        mendTwins_[m - 1].Sheets = sheets;
        twin.grantedProcessors_.store(0);
    }
    // The tries take very different times: a try that is done shares its processors out
    // over the tries still running (the later ones, which empty more sheets, first), whose
    // later searches split over them.
    std::mutex handover;
    std::vector<std::size_t> running(tries);
    for (std::size_t m = 0; m < tries; ++m)
        running[m] = m;
    ForEachInParallel(static_cast<int>(tries), static_cast<int>(tries), [&](int i) {
        TMendTwin &twin = mendTwins_[static_cast<std::size_t>(i)];
        const std::vector<std::size_t> emptied(order.begin(), order.begin() + i + 1);
        twin.Renested = twin.Run->RenestSheets(twin.Sheets, emptied);
        const std::lock_guard lock(handover);
        std::erase(running, static_cast<std::size_t>(i));
        const int freed = twin.Run->Processors();
        for (int p = 0; p < freed && !running.empty(); ++p)
            mendTwins_[running[running.size() - 1 - static_cast<std::size_t>(p) % running.size()]]
                .Run->grantedProcessors_ += 1;
    });
    return true;
}

// Empties the sheets named, then nests their pieces beside the pieces of the other sheets
// and onto new sheets; false when some piece finds no room within less stock area than
// the best solution's.
bool TPlateNestingRun::RenestSheets(std::vector<TCommittedPattern> &sheets, const std::vector<std::size_t> &emptied) {
    for (int32_t i = first_; i <= last_; ++i)
        master_.Items[i].quantity = 0;
    std::vector<bool> gone(sheets.size(), false);
    for (std::size_t e : emptied) {
        gone[e] = true;
        for (const TPieceMatch &m : sheets[e].Matches)
            ++master_.Items[m.Item].quantity;
    }
    std::vector<TCommittedPattern> kept;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (!gone[i])
            kept.push_back(std::move(sheets[i]));
    for (TGroupStockSheet &sheet : sheets_)
        sheet.Remaining = sheet.Quantity;
    trial_ = TTrial{};
    for (const TCommittedPattern &sheet : kept) {
        --sheets_[sheet.Stock - 1].Remaining;
        trial_.StockArea += sheets_[sheet.Stock - 1].Area;
        ++trial_.Sheets;
    }
    // Takes the pieces of the search's best layout past the first `fixed` onto the sheet.
    auto take = [&](TCommittedPattern &sheet, int found, std::size_t fixed) {
        if (found == 0)
            return false;
        const PlateLayoutRecord &layout = placer_.Result(1);
        PlateLayoutRecord added;
        for (int p = static_cast<int>(fixed); p < layout.PieceCount; ++p)
            added.Pieces[added.PieceCount++] = layout.Pieces[p];
        if (added.PieceCount == 0 || !MatchPatternToItems(added))
            return false;
        for (int p = 0; p < added.PieceCount; ++p) {
            sheet.Pieces.push_back(added.Pieces[p]);
            sheet.Matches.push_back(matches_[p]);
            --master_.Items[matches_[p].Item].quantity;
        }
        return true;
    };
    // The sheets with the most unused area first.
    auto unused = [&](const TCommittedPattern &sheet) {
        int64_t area = sheets_[sheet.Stock - 1].Area;
        for (const PlateLayoutPiece &p : sheet.Pieces)
            area -= int64_t{p.XSize} * p.YSize;
        return area;
    };
    std::vector<std::size_t> byRoom(kept.size());
    for (std::size_t i = 0; i < byRoom.size(); ++i)
        byRoom[i] = i;
    std::stable_sort(byRoom.begin(), byRoom.end(),
                     [&](std::size_t a, std::size_t b) { return unused(kept[a]) > unused(kept[b]); });
    int64_t smallest = PlateNoSolutionYet;
    for (int32_t i = first_; i <= last_; ++i)
        if (master_.Items[i].quantity > 0)
            smallest = std::min(smallest, ItemArea(master_.Items[i]));
    for (std::size_t i : byRoom) {
        TCommittedPattern &sheet = kept[i];
        if (AllGroupPiecesNested() || link_.Aborted())
            break;
        if (unused(sheet) < smallest)
            continue;
        const std::vector<PlateLayoutPiece> fixed = sheet.Pieces;
        take(sheet, SearchSheet(sheet.Stock, 1, true, fixed, MendingSearchMilliseconds), fixed.size());
    }
    int passes = 1;
    while (!AllGroupPiecesNested() && !link_.Aborted()) {
        const int n = ChooseNextStockSheet(passes, 1);
        if (n == 0 || trial_.StockArea + sheets_[n - 1].Area >= best_.StockArea)
            return false;
        TCommittedPattern sheet{1, n, {}, {}};
        if (!take(sheet, SearchSheet(n, 1, true, {}, MendingSearchMilliseconds), 0))
            return false;
        --sheets_[n - 1].Remaining;
        trial_.StockArea += sheets_[n - 1].Area;
        ++trial_.Sheets;
        kept.push_back(std::move(sheet));
    }
    if (link_.Aborted())
        return false;
    sheets = std::move(kept);
    return true;
}

// The mended sheets become the best solution, one pattern record per sheet.
void TPlateNestingRun::WriteMendedSolution(const std::vector<TCommittedPattern> &sheets) {
    ResetTrial();
    const auto same = [](const TCommittedPattern &a, const TCommittedPattern &b) {
        if (a.Stock != b.Stock || a.Pieces.size() != b.Pieces.size())
            return false;
        for (std::size_t p = 0; p < a.Pieces.size(); ++p) {
            const PlateLayoutPiece &x = a.Pieces[p], &y = b.Pieces[p];
            if (x.XStart != y.XStart || x.YStart != y.YStart || x.XSize != y.XSize || x.YSize != y.YSize ||
                a.Matches[p].Item != b.Matches[p].Item || a.Matches[p].Turned != b.Matches[p].Turned)
                return false;
        }
        return true;
    };
    // Sheets laid alike one after the other become one pattern cut that many times.
    for (std::size_t at = 0; at < sheets.size();) {
        const TCommittedPattern &sheet = sheets[at];
        int32_t repeats = 0;
        for (; at < sheets.size() && same(sheets[at], sheet); ++at)
            repeats += sheets[at].Repeats;
        TGroupStockSheet &stock = sheets_[sheet.Stock - 1];
        PlateLayoutRecord layout = EmptyLayout(stock);
        for (const PlateLayoutPiece &p : sheet.Pieces) {
            layout.Pieces[layout.PieceCount++] = p;
            layout.UnusedArea -= int64_t{p.XSize} * p.YSize;
        }
        matches_ = sheet.Matches;
        stock.Remaining -= repeats;
        if (trial_.Sheets == 0)
            trial_.FirstStock = sheet.Stock;
        trial_.Sheets += repeats;
        trial_.Pieces += layout.PieceCount * repeats;
        if (stock.Length > stocks_.PreferredLongestStock)
            trial_.LongSheets += repeats;
        trial_.StockArea += stock.Area * repeats;
        trial_.Waste += layout.UnusedArea * repeats;
        WriteCommittedPattern(repeats, layout, sheet.Stock);
        trialPatterns_.push_back(sheet);
        trialPatterns_.back().Repeats = repeats;
    }
    trial_.Complete = AllGroupPiecesNested();
    const TLeftoverTotals leftovers = WriteTrialLeftovers();
    CloseTrialFile();
    KeepTrialIfBetter(leftovers);
}

bool TPlateNestingRun::ValueCorrectionProblemOf(TValueCorrectionRun &run) const {
    TValueCorrectionProblem &problem = run.Problem;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (int32_t i = first_; i <= last_; ++i) {
        const master_item &item = master_.Items[i];
        if (item.original_quantity > 0)
            sizes.emplace_back(item.width, item.length);
        for (int32_t q = 0; q < item.original_quantity; ++q) {
            problem.Pieces.push_back({item.width, item.length});
            run.ItemOf.push_back(i);
        }
    }
    std::sort(sizes.begin(), sizes.end());
    if (std::unique(sizes.begin(), sizes.end()) - sizes.begin() < ValueCorrectionLeastSizes)
        return false;
    const std::vector<bool> barred = LongSheetsBarred();
    for (std::size_t e = 0; e < sheets_.size(); ++e) {
        const TGroupStockSheet &sheet = sheets_[e];
        problem.Stocks.push_back(
            {sheet.Width, sheet.Length, sheet.FlipsAllowed, sheet.Kerf, barred[e] ? 0 : sheet.Quantity});
    }
    problem.Guillotine = shearing_;
    problem.WorkBudget = ValueCorrectionWorkPerIntensity * intensity_;
    problem.StallPasses = ValueCorrectionStallPassesPerIntensity * intensity_;
    problem.StockAreaBound = groupBound_;
    problem.Threads = Processors();
    return true;
}

void TPlateNestingRun::StartValueCorrectionBeside() {
    valueCorrection_.reset();
    if (Processors() < 2)
        return;
    auto run = std::make_unique<TValueCorrectionRun>();
    if (!ValueCorrectionProblemOf(*run))
        return;
    // It and the trials each split over all the processors, which the system shares out.
    run->Problem.Threads = Processors();
    run->Problem.Unwanted = &run->Unwanted;
    TValueCorrectionRun &r = *run;
    r.Worker = std::jthread([&r](std::stop_token stop) {
        r.Found = NestByValueCorrection(r.Problem, [&] {
            ++r.Passes;
            return stop.stop_requested();
        });
        {
            const std::lock_guard lock(r.Mutex);
            r.Done = true;
        }
        r.Finished.notify_all();
    });
    valueCorrection_ = std::move(run);
}

void TPlateNestingRun::ImproveByValueCorrection(int64_t deadlineMilliseconds) {
    // A run beside the trials is stopped when it is not wanted; it looks at neither the
    // engine nor the clock, so the time and abort are watched from here while it finishes.
    const std::unique_ptr<TValueCorrectionRun> beside = std::move(valueCorrection_);
    if (bestPatterns_.empty() || best_.LeftoverArea != 0 || GroupAtItsBound() ||
        best_.Sheets < ValueCorrectionLeastSheets)
        return;
    TValueCorrectionRun inTurn;
    TValueCorrectionRun &run = beside ? *beside : inTurn;
    if (beside) {
        std::unique_lock lock(run.Mutex);
        while (!run.Done) {
            if (link_.Aborted() || AtDeadline(deadlineMilliseconds))
                run.Worker.request_stop();
            lock.unlock();
            link_.KeepWindowAlive();
            lock.lock();
            run.Finished.wait_for(lock, std::chrono::milliseconds(50));
        }
        lock.unlock();
        run.Worker.join();
        for (; run.Passes > 0; --run.Passes)
            link_.PassCompleted();
    } else {
        if (!ValueCorrectionProblemOf(run))
            return;
        run.Found = NestByValueCorrection(run.Problem, [&] {
            link_.PassCompleted();
            return link_.Aborted() || AtDeadline(deadlineMilliseconds);
        });
    }
    const TValueCorrectionResult &found = run.Found;
    const std::vector<int32_t> &itemOf = run.ItemOf;
    if (link_.Aborted() || found.Sheets.empty() || found.StockArea >= best_.StockArea)
        return;
    std::vector<TCommittedPattern> sheets;
    for (const TValueCorrectionSheet &sheet : found.Sheets) {
        if (sheet.Placements.size() > static_cast<std::size_t>(MaxPiecesPerSheet))
            return;
        sheets.push_back(PatternOfPlacements(sheet.Stock, sheet.Placements, itemOf));
    }
    WriteMendedSolution(sheets);
}

bool TPlateNestingRun::ScoreSideBySide(const std::vector<int> &entries, std::vector<int64_t> &scores,
                                       std::vector<uint64_t> &passes) {
    const int processors = Processors();
    const int slots = std::min(processors, static_cast<int>(entries.size()));
    if (slots < 2)
        return false;
    // The larger sheets take longer to score: they go first, and the processors left over
    // go to them, each search splitting its run over its share.
    std::vector<int> order(entries.size());
    for (std::size_t u = 0; u < order.size(); ++u)
        order[u] = static_cast<int>(u);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return sheets_[static_cast<std::size_t>(entries[static_cast<std::size_t>(a)] - 1)].Area >
               sheets_[static_cast<std::size_t>(entries[static_cast<std::size_t>(b)] - 1)].Area;
    });
    const auto threadsOf = [&](int k) {
        return k >= slots ? 1 : processors / slots + (k < processors % slots ? 1 : 0);
    };
    // When every entry has a slot, each entry keeps a search of its own from call to call,
    // whose shear-test answers are for its sheet.
    constexpr std::size_t MostOwnScorers = 8;
    const bool own = static_cast<int>(entries.size()) <= slots && sheets_.size() <= MostOwnScorers;
    const std::size_t needed = own ? sheets_.size() : static_cast<std::size_t>(slots);
    while (scorers_.size() < needed) {
        auto scoringLink = std::make_unique<TSideSearchLink>(link_);
        std::unique_ptr<TPlatePlacer> placer = placer_.Clone(*scoringLink);
        if (!placer)
            return false;
        scoringLinks_.push_back(std::move(scoringLink));
        scorers_.push_back(std::move(placer));
    }
    CollectPlacementItems();
    std::vector<char> decided(entries.size(), 0);
    ForEachInParallelOnSlots(static_cast<int>(entries.size()), slots, [&](int k, int slot) {
        const int u = order[static_cast<std::size_t>(k)];
        const int e = entries[static_cast<std::size_t>(u)];
        TPlatePlacementInput in = PlacementInput(sheets_[static_cast<std::size_t>(e - 1)], 1);
        in.Threads = threadsOf(k);
        const std::size_t s = own ? static_cast<std::size_t>(e - 1) : static_cast<std::size_t>(slot);
        TPlatePlacer &placer = *scorers_[s];
        const uint64_t before = scoringLinks_[s]->Passes;
        if (placer.PlateNestingPlacementSearch(in, true) > 0)
            scores[static_cast<std::size_t>(e)] = placer.Result(1).UnusedArea;
        passes[static_cast<std::size_t>(u)] = scoringLinks_[s]->Passes - before;
        decided[static_cast<std::size_t>(u)] = placer.LargestPieceRuleDecided() ? 1 : 0;
    });
    // The passes go to the engine as if the searches had run one after another.
    for (const auto &scoringLink : scoringLinks_) {
        for (; scoringLink->Passes > 0; --scoringLink->Passes)
            link_.PassCompleted();
    }
    for (char d : decided)
        if (firstCycle_ && d)
            ruleDecided_ = true;
    return true;
}

TCommittedPattern TPlateNestingRun::PatternOfPlacements(int stock, const std::vector<TSheetFillPlacement> &placements,
                                                        const std::vector<int32_t> &itemOf) const {
    TCommittedPattern pattern{1, stock + 1, {}, {}};
    for (const TSheetFillPlacement &p : placements) {
        const int32_t item = itemOf[static_cast<std::size_t>(p.Piece)];
        pattern.Pieces.push_back({0, p.XStart, p.YStart, p.XSize, p.YSize});
        pattern.Matches.push_back(
            {item, !(p.XSize == master_.Items[item].width && p.YSize == master_.Items[item].length)});
    }
    return pattern;
}

void TPlateNestingRun::PackBySimpleRulesFirst() {
    simpleSheets_.clear();
    simpleLeftover_ = simpleStockArea_ = PlateNoSolutionYet;
    TSimplePackProblem problem;
    std::vector<int32_t> itemOf; // of each piece
    for (int32_t i = first_; i <= last_; ++i)
        for (int32_t q = 0; q < master_.Items[i].original_quantity; ++q) {
            problem.Pieces.push_back({master_.Items[i].width, master_.Items[i].length});
            itemOf.push_back(i);
        }
    const std::vector<bool> barred = LongSheetsBarred();
    for (std::size_t e = 0; e < sheets_.size(); ++e) {
        const TGroupStockSheet &sheet = sheets_[e];
        problem.Stocks.push_back(
            {sheet.Width, sheet.Length, sheet.FlipsAllowed, barred[e] ? 0 : sheet.Quantity});
        // The packers keep one kerf for all sheets: the group's sheets share it but for a
        // stock list that says otherwise, where the packers stand aside.
        if (sheet.Kerf != sheets_.front().Kerf)
            return;
    }
    if (problem.Pieces.empty() || sheets_.empty())
        return;
    problem.Kerf = sheets_.front().Kerf;
    problem.Guillotine = shearing_;
    problem.Threads = Processors();
    problem.Bound = groupBound_;
    problem.Stop = [this] { return link_.Aborted(); };
    const TSimplePackResult packed = PackBySimpleRules(problem);
    if (link_.Aborted())
        return;
    for (const TSimplePackSheet &sheet : packed.Sheets) {
        if (sheet.Placements.size() > static_cast<std::size_t>(MaxPiecesPerSheet))
            return;
        simpleSheets_.push_back(PatternOfPlacements(sheet.Stock, sheet.Placements, itemOf));
    }
    simpleLeftover_ = packed.LeftArea;
    simpleStockArea_ = packed.StockArea;
}

// ---------------------------------------------------------------------------------------
// Writers

void TPlateNestingRun::WriteGroupStockList() {
    std::string bytes;
    AppendWord(bytes, static_cast<int32_t>(sheets_.size()));
    for (const TGroupStockSheet &sheet : sheets_) {
        AppendWord(bytes, sheet.Width);
        AppendWord(bytes, sheet.Length);
        AppendWord(bytes, sheet.FlipsAllowed ? 1 : 0);
        AppendWord(bytes, sheet.Kerf);
    }
    WriteResultWords(bytes);
}

int32_t TPlateNestingRun::WriteNonNestableItems() {
    int32_t k = 0;
    for (int32_t i = first_; i <= last_; ++i) {
        master_item &item = master_.Items[i];
        int32_t reason = 0;
        if (sheets_.empty()) {
            reason = PlateNonNestableNoStock;
        } else if (item.width < kOneInch || item.length < kOneInch) {
            reason = PlateNonNestableUnderOneInch;
        } else {
            const bool fits = std::any_of(sheets_.begin(), sheets_.end(), [&](const TGroupStockSheet &sheet) {
                return PieceFitsStockSheet(item, sheet);
            });
            if (!fits)
                reason = PlateNonNestableNoStock;
        }
        if (reason == 0)
            continue;
        if (++k == 1) {
            DeleteFileIfPresent(nonName_, true);
            SafeRewriteTypedFile(nonFile_, kWord);
        }
        std::string bytes;
        AppendWord(bytes, item.unsorted_item_num);
        AppendWord(bytes, item.quantity);
        AppendWord(bytes, reason);
        WriteLengthNestWords(nonFile_, bytes);
        handled_ += item.quantity;
        item.quantity = 0;
        item.original_quantity = 0;
    }
    if (k > 0) {
        SafeCloseUntypedFile(nonFile_);
        ShowProgress();
    }
    return k;
}

void TPlateNestingRun::WriteCommittedPattern(int32_t repeats, const PlateLayoutRecord &layout,
                                             int stockIndex) {
    std::string bytes;
    AppendWord(bytes, repeats);
    AppendWord(bytes, stockIndex);
    AppendWord(bytes, layout.PieceCount);
    for (int p = 0; p < layout.PieceCount; ++p) {
        master_item &item = master_.Items[matches_[p].Item];
        AppendWord(bytes, item.unsorted_item_num);
        AppendWord(bytes, matches_[p].Turned ? 1 : 0);
        AppendWord(bytes, layout.Pieces[p].XStart);
        AppendWord(bytes, layout.Pieces[p].YStart);
        item.quantity -= repeats;
    }
    WriteLengthNestWords(trialFile_, bytes);
}

TLeftoverTotals TPlateNestingRun::WriteTrialLeftovers() {
    TLeftoverTotals totals;
    std::string entries;
    for (int32_t i = first_; i <= last_; ++i) {
        const master_item &item = master_.Items[i];
        if (item.quantity <= 0)
            continue;
        ++totals.Items;
        totals.Pieces += item.quantity;
        totals.Area += item.quantity * ItemArea(item);
        AppendWord(entries, item.unsorted_item_num);
        AppendWord(entries, item.quantity);
        AppendWord(entries, PlateLeftoverNoStockLeft);
    }
    std::string bytes;
    AppendWord(bytes, PlateNestLeftoverBlock);
    AppendWord(bytes, totals.Items);
    WriteLengthNestWords(trialFile_, bytes + entries);
    return totals;
}

void TPlateNestingRun::WriteGroupResult(int32_t pieces, int32_t nonNestable) {
    if (pieces >= 1) {
        AppendWorkFileToNestFile(bestName_, result_->File());
        handled_ += best_.Pieces + best_.LeftoverPieces;
    }
    ShowProgress();
    std::string bytes;
    AppendWord(bytes, nonNestable);
    WriteResultWords(bytes);
    if (nonNestable > 0)
        AppendWorkFileToNestFile(nonName_, result_->File());
}

} // namespace

void NestPlates(const TNestRequest &request, TNestingEngineLink &link, TPlatePlacer &placer) {
    TPlateNestingRun run(request, link, placer);
    run.Run();
}

void NestPlates(const TNestRequest &request, TNestingEngineLink &link) {
    TPlatePlacementSearchPlacer placer(link);
    NestPlates(request, link, placer);
}

} // namespace twk
