/*
 * Drives the plate nesting run and holds the plain arithmetic beside it: time budgets, search
 * widths, the master list order and lower bounds on stock area. Run reads the stocks and each
 * present type's items, sorts them so that a group lies side by side, and calls NestGroup until
 * last_ reaches the end of the list. NestGroup collects the group's sheets, writes the stock
 * block, sets aside the pieces that cannot be nested, searches and appends the outcome. These
 * steps share first_, last_, sheets_ and the quantities in master_, so their order matters.
 */
#include "nesting/PlateNesting.h"

#include "core/Files.h"
#include "core/JobCommit.h"
#include "core/Strings2.h"
#include "nesting/PlateNestingRun.h"

#include <algorithm>
#include <limits>

namespace twk {

// ---------------------------------------------------------------------------------------
// Plain decisions

int32_t PlateGroupTimeBudget(int32_t intensityLevel, int32_t pieces) {
    // Level 5 with 120 pieces: b starts at 420; 120 / 50 gives 2 steps and the remainder of 20 is
    // not above 20, so 2 x 90 makes 600, and the return gives 525.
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
    // With a budget of 600, level 5 gets 300 and level 8 gets 480; level 10 keeps the whole
    // budget.
    if (intensityLevel <= 5)
        return budget / 2;
    return static_cast<int32_t>(static_cast<int64_t>(budget) * intensityLevel / 10);
}

std::array<int, 10> InitLevelBreadthTable() {
    return PlateLevelBreadthTable;
}

// The 0 returned here means unbounded, so a caller must test for it before using the result as a
// limit. The second sheet is held to one repeat only when k is above 1, and from the third sheet
// on there is no bound.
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

using platenesting::ItemArea;

// Negative when a goes before b in the master list.
int CompareMasterItems(const master_item &a, const master_item &b) {
    // Larger values go first, hence -1 when x is the greater.
    auto descending = [](int64_t x, int64_t y) { return x > y ? -1 : (x < y ? 1 : 0); };
    if (int c = descending(a.descrip1, b.descrip1))
        return c;
    if (int c = descending(a.descrip3, b.descrip3))
        return c;
    if (int c = descending(a.grade, b.grade))
        return c;
    // Compared as unsigned, so that a prefix above 127 sorts the same whether or not plain char is
    // signed.
    if (int c = descending(static_cast<unsigned char>(a.grade_prefix),
                           static_cast<unsigned char>(b.grade_prefix)))
        return c;
    if (int c = CompareAlphaNumeric(a.grade_suffix, b.grade_suffix, true))
        return c < 0 ? -1 : 1;
    if (int c = descending(a.camber, b.camber))
        return c;
    // From here on the keys only order items inside a group: big pieces first, and for equal areas
    // the wider one.
    if (int c = descending(ItemArea(a), ItemArea(b)))
        return c;
    if (int c = descending(a.width, b.width))
        return c;
    return descending(a.length, b.length);
}

// Tests the same fields that CompareMasterItems looks at before area. FindNextPlateGroup checks
// neighbours only, so a field added here must also be compared ahead of area there, or a group
// would be split up.
bool SameGroup(const master_item &a, const master_item &b) {
    return a.descrip1 == b.descrip1 && a.descrip3 == b.descrip3 && a.grade == b.grade &&
           a.grade_prefix == b.grade_prefix && a.grade_suffix == b.grade_suffix && a.camber == b.camber;
}

} // namespace

int64_t PlateStockAreaBound(const std::vector<TPlateAreaPiece> &pieces,
                            const std::vector<TGroupStockSheet> &sheets) {
    if (sheets.empty())
        return PlateNoSolutionYet;
    // The smallest kerf keeps this a lower bound when sheets differ. Growing the sheet by one kerf
    // as well accounts for the last piece needing none after it: three pieces 32 wide with kerf 2
    // take 3 x 32 + 2 x 2 = 100, and likewise 3 x 34 = 102 = 100 + 2.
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
            entries.push_back(
                {sheet.Area, int64_t{sheet.Width + kerf} * (sheet.Length + kerf), sheet.Quantity});
    // Cheapest area per unit of capacity first: the first entry left bounds what the rest costs.
    std::sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        // Cross-multiplied in 128 bits, which compares the two ratios exactly without division or
        // overflow.
        return static_cast<__int128>(a.Cost) * b.Capacity < static_cast<__int128>(b.Cost) * a.Capacity;
    });
    // Rounding up keeps the bound valid because stock areas are whole numbers.
    auto ceilDiv = [](__int128 a, int64_t b) { return static_cast<int64_t>((a + b - 1) / b); };
    // The fractional cover: a bound when the exact search gives up.
    int64_t fractional = 0;
    {
        int64_t left = demand;
        __int128 cost = 0; // in units of 1 / capacity of the entry that finishes it
        for (const TEntry &e : entries) {
            // For a demand of 250 and five sheets of capacity 100 and cost 90, two whole sheets
            // cost 180 and the remaining 50 costs 45, so the fractional cover is 225. The exact
            // search below needs three whole sheets and gives 270.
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
    // Branch and bound over how many sheets of each entry to take. The stock is known to cover the
    // demand by now, so the first descent, which takes as many as possible of each entry, already
    // reaches a cover and sets best.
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
        // No later entry is cheaper per unit of capacity than this one, so pricing all that is
        // left at its rate cannot overestimate; a branch that cannot beat best is dropped.
        if (cost + ceilDiv(static_cast<__int128>(left) * e.Cost, e.Capacity) >= best)
            return;
        const int64_t most = std::min(e.Quantity, ceilDiv(left, e.Capacity));
        for (int64_t c = most; c >= 0; --c)
            self(self, i + 1, left - c * e.Capacity, cost + c * e.Cost);
    };
    search(search, 0, demand, 0);
    // After giving up, best may lie above the true minimum and would no longer be a bound, so the
    // weaker fractional value is returned.
    return gaveUp ? fractional : best;
}

int64_t PlateBigPieceBound(const std::vector<TPlateAreaPiece> &pieces,
                           const std::vector<TGroupStockSheet> &sheets) {
    const TGroupStockSheet *size = nullptr;
    for (const TGroupStockSheet &sheet : sheets) {
        if (sheet.Quantity <= 0)
            continue;
        // Entries that are used up were skipped above, so they do not count as a second size. The
        // 0 returned for mixed sizes is simply a bound that excludes nothing.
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
        // This is 2w + k > sheet width, rearranged. On a sheet 100 wide with kerf 2, two pieces of
        // 49 just fit (98 + 2), and 2 x 51 = 102 is not above 102; a piece of 50 gives 104 and
        // counts as big.
        return 2 * (w + k) > size->Width + k && 2 * (l + k) > size->Length + k;
    };
    int64_t count = 0;
    for (const TPlateAreaPiece &p : pieces) {
        if (p.Quantity <= 0)
            continue;
        const bool straight = p.Width <= size->Width && p.Length <= size->Length;
        const bool turned = size->FlipsAllowed && p.Length <= size->Width && p.Width <= size->Length;
        // A piece counts only if it is big in every direction in which it fits; if one allowed
        // direction leaves room for a second such piece, it proves nothing. A piece that fits
        // neither way is left out.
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
    // Eight items give gaps of 7, 3 and 1. The last round is a plain insertion sort, which
    // completes the order whatever the earlier gaps did; with fewer than two items no round runs.
    for (int32_t gap = n - 1; gap >= 1; gap /= 2) {
        for (int32_t i = gap + 1; i <= n; ++i) {
            for (int32_t j = i - gap; j >= 1 && CompareMasterItems(items[j], items[j + gap]) > 0; j -= gap)
                std::swap(items[j], items[j + gap]);
        }
    }
}

// Needs a sorted list and a valid 1-based first. Each following item is compared with the first
// one, and a group of one returns first itself.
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
        // The position in this list plus one is the stock index that the patterns store, so list
        // order must be kept and nothing removed later.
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

namespace platenesting {

void TPlateNestingRun::Run() {
    link_.RecordNestStart();
    stocks_ = ReadPlateNestingStocks(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index);
    thresholds_ =
        ReadShearingThresholds(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index);
    OpenPlateNestingFiles();
    // The job's lock is checked again when the new result is put in place (TSafeSaveFile).
    CheckJobLockOfFile(resultName_);
    DeleteFileIfPresent(resultName_, true);
    // Written under a temporary name and put in place at the module's end (after an abort
    // too: the engine deletes an aborted result), so a failure never leaves half a file.
    result_ = std::make_unique<TSafeSaveFile>(resultName_);
    result_->Create(kWord);
    // Has to come before the header words and the item files: it fills present_ and also metric_,
    // which decides how item sizes are converted.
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
            // Counted before any group is nested, because WriteNonNestableItems and the patterns
            // reduce the quantities.
            for (int32_t i = 1; i <= master_.num_master_items; ++i)
                typeTotal_ += master_.Items[i].quantity;
            link_.ActivateType(type, typeTotal_);
            SortPlateMasterList(master_);
            for (int32_t i = 1; i <= master_.num_master_items; ++i)
                master_.Items[i].original_quantity = master_.Items[i].quantity;
            // A type whose item file is empty writes only its end word.
            last_ = 0;
            // NestGroup moves last_ to the end of the group it handled, which is at least one item
            // further, so the loop ends.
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
    // The trial file is closed before it is deleted, since an open file cannot be removed on every
    // platform.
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
    // Done before WriteGroupStockList, so that the kerf in the stock block is the one the group is
    // nested with.
    if (shearing_ && ShearingZeroKerf(type_, start.grade, thresholds_))
        for (TGroupStockSheet &sheet : sheets_)
            sheet.Kerf = 0;
    WriteGroupStockList();
    const int32_t nonNestable = WriteNonNestableItems();

    // Counted again because WriteNonNestableItems has set the quantities of refused items to zero;
    // only the rest goes to the search.
    pieces = 0;
    for (int32_t i = first_; i <= last_; ++i)
        pieces += master_.Items[i].quantity;
    if (pieces < 1) {
        // With nothing to search there is no best-solution file to append, so the empty leftover
        // block is written here and WriteGroupResult adds only the non-nestable part.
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

} // namespace platenesting

void NestPlates(const TNestRequest &request, TNestingEngineLink &link, TPlatePlacer &placer) {
    platenesting::TPlateNestingRun run(request, link, placer);
    run.Run();
}

void NestPlates(const TNestRequest &request, TNestingEngineLink &link) {
    TPlatePlacementSearchPlacer placer(link);
    NestPlates(request, link, placer);
}

} // namespace twk
