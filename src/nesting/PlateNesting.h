#pragma once
// The plate-nesting module: cuts the open job's plates (type 10), checkered plates (11) and
// bar grating (12) from stock sheets and writes the plate result file. It runs on the
// user-interface thread or on a worker and talks to the engine only through its
// TNestingEngineLink (nesting/NestingEngine.h).
//
// Items are nested group by group (one type, thickness, grating designation, grade and
// camber). For a group the module tries sequences of stock sheets (which sheet next, which
// layout on it, how often the layout repeats) within counted work (the time budget as a
// ceiling) and keeps the best complete one; the layout of one sheet comes from a
// TPlatePlacer. The best layout of the simple packers over the whole stock list stays a
// candidate, so no group takes more stock area than they do.
//
// Result file ("Plates" + job suffix + ".Nst"), signed 16-bit words, low byte first:
// types 10, 11, 12 present (1/0); per type its groups, then 0x82FF. A group: its stock
// block (N, then width, length, flips, kerf each); the pattern records of the best trial
// (repeats, stock index, P, then item number, turned, x start, y start per piece) and its
// leftover block (0x8300, M, then item number, quantity, 3 each), or only 0x8300, 0 when
// nothing was left to nest; then K and the non-nestable entries (item, quantity, reason).
#include "nesting/NestMod3.h"
#include "nesting/NestRequest.h"
#include "nesting/NestingEngine.h"
#include "nesting/PlateNestResultReader.h"
#include "nesting/PlatePlacementSearch.h"
#include "nesting/PlateShearing.h"
#include "nesting/PlateSimplePacking.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace twk {

// ---------------------------------------------------------------------------------------
// Records and words

inline constexpr int32_t PlateNonNestableNoStock = 1;
inline constexpr int32_t PlateNonNestableUnderOneInch = 2;
inline constexpr int32_t PlateLeftoverNoStockLeft = 3;
inline constexpr int MaxGroupStockSheets = 75;
inline constexpr int64_t PlateNoSolutionYet = 2147483647;

struct master_item {
    int32_t unsorted_item_num = 0;
    int32_t quantity = 0;
    int32_t original_quantity = 0;
    int32_t descrip1 = 0;
    int32_t width = 0;
    int32_t descrip3 = 0;
    int32_t length = 0;
    char grade_prefix = ' ';
    int32_t grade = 0;
    std::string grade_suffix;
    int32_t camber = 0;
};

// Items 1..num_master_items of the current type (Items[0] is unused).
struct master_list_type {
    int32_t num_master_items = 0;
    std::vector<master_item> Items{1};
};

struct TGroupStockSheet {
    int32_t Quantity = 0;
    int32_t Remaining = 0;
    int32_t Width = 0;
    int32_t Length = 0;
    int64_t Area = 0;
    bool FlipsAllowed = false;
    int32_t Kerf = 0;
};

// ---------------------------------------------------------------------------------------
// Plain decisions

// Seconds a group may search.
int32_t PlateGroupTimeBudget(int32_t intensityLevel, int32_t pieces);
// Alternatives kept for the first (B1) and the second sheet (B2).
int FirstSheetAlternatives(int32_t intensityLevel);
int SecondSheetAlternatives(int32_t intensityLevel);
// Passes of a cycle before the first sheet is known.
int PlatePassCount(int groupStockCount, int32_t intensityLevel);
// Seconds a pass may explore alternatives.
int32_t PlatePassTimeLimit(int32_t budget, int32_t intensityLevel, int pass, bool firstCycle);
// Levels' breadths by intensity 1..10.
std::array<int, 10> InitLevelBreadthTable();
// Repeats a pattern may have at most (0: no bound).
int32_t MaxPatternRepeats(int32_t trialSheets, int j, int k);

// The least stock area, within the entries' quantities, whose sheets can hold the pieces'
// area: each piece and sheet grown by the smallest kerf, as pieces kept that far apart
// need. No layout of the pieces uses less; PlateNoSolutionYet when the stock cannot hold
// them.
struct TPlateAreaPiece {
    int32_t Width = 0;
    int32_t Length = 0;
    int32_t Quantity = 0;
};
int64_t PlateStockAreaBound(const std::vector<TPlateAreaPiece> &pieces, const std::vector<TGroupStockSheet> &sheets);
// Of a group whose sheets are all of one size, that many sheets as pieces that each take
// more than half of a sheet both ways; 0 otherwise.
int64_t PlateBigPieceBound(const std::vector<TPlateAreaPiece> &pieces,
                           const std::vector<TGroupStockSheet> &sheets);

void SortPlateMasterList(master_list_type &list);
// The last item of the group that starts at first.
int32_t FindNextPlateGroup(const master_list_type &list, int32_t first);
// The first 75 stocks of the group's type, thickness, designation, grade and camber, in
// list order.
std::vector<TGroupStockSheet> CollectGroupStockSheets(const TPlateNestingStocks &stocks, int32_t materialType,
                                                      const master_item &start);

// ---------------------------------------------------------------------------------------
// The layout of one sheet

// The placement search as the optimiser sees it: normal mode for a trial's sheets, quick
// mode to score stock entries; results 1..count, best first, valid until the next search.
class TPlatePlacer {
public:
    virtual ~TPlatePlacer() = default;
    virtual int PlateNestingPlacementSearch(const TPlatePlacementInput &input, bool quickMode) = 0;
    virtual const PlateLayoutRecord &Result(int slot) const = 0;
    // In the first cycle, whether the rule that ranks layouts with a piece of the largest
    // area first changed what the last search kept; when no search of the first cycle says
    // so, a second cycle could only repeat it.
    virtual bool LargestPieceRuleDecided() const { return true; }
    // Another placer that searches alike and reaches the engine through `link`, for scoring
    // searches side by side on other threads; null when there is none.
    virtual std::unique_ptr<TPlatePlacer> Clone(TNestingEngineLink &) const { return nullptr; }
    // Whether the simple packers' layout, when it meets the group's bound, ends the group
    // before any search; a placer under test may want its searches all the same.
    virtual bool PackersMayEndTheGroup() const { return true; }
};

// The real search behind that interface.
class TPlatePlacementSearchPlacer : public TPlatePlacer {
public:
    explicit TPlatePlacementSearchPlacer(TNestingEngineLink &link)
        : search_(std::make_unique<TPlatePlacementSearch>(link)) {}
    int PlateNestingPlacementSearch(const TPlatePlacementInput &input, bool quickMode) override {
        return search_->PlateNestingPlacementSearch(input, quickMode);
    }
    const PlateLayoutRecord &Result(int slot) const override { return search_->Result(slot); }
    bool LargestPieceRuleDecided() const override { return search_->LargestPieceRuleDecided(); }
    std::unique_ptr<TPlatePlacer> Clone(TNestingEngineLink &link) const override {
        return std::make_unique<TPlatePlacementSearchPlacer>(link);
    }

private:
    std::unique_ptr<TPlatePlacementSearch> search_;
};

// ---------------------------------------------------------------------------------------
// The run

// One run of the module with the real placement search. Its closing labels are shown
// after an abort too. File failures raise. The job's files (stock list, thresholds, Types,
// items, result) are the request's job's; the work files go to its NestingWorkFolder and
// carry the request's SessionTag.
void NestPlates(const TNestRequest &request, TNestingEngineLink &link);
// The same with another placement (tests).
void NestPlates(const TNestRequest &request, TNestingEngineLink &link, TPlatePlacer &placer);

} // namespace twk
