// The plate-nesting run's files: the job's Types and item files read, the result file's
// group records and the trial and non-nestable work files written.
#include "nesting/PlateNestingRun.h"

#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/NestItemFiles.h"

#include <algorithm>

namespace twk::platenesting {

// Only sets names and binds the file objects; nothing is created yet. The work files carry the
// session tag and the job suffix, so runs with different tags can share a work folder.
void TPlateNestingRun::OpenPlateNestingFiles() {
    const std::string suffix = request_.JobFilenameSuffix().empty() ? JobNumberSuffix(request_.Job.Job.Index)
                                                                    : request_.JobFilenameSuffix();
    resultName_ =
        PlateNestResultFileName(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index);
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
    ReadTypesFile(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index, dimensionSystem,
                  types);
    metric_ = dimensionSystem == 'M';
    // present_ is indexed from 0 for type 10, while the types table uses the type number itself.
    for (int t = 10; t <= 12; ++t)
        present_[t - 10] = types[t];
}

void TPlateNestingRun::ReadPlateItemsOfType(int32_t type) {
    const std::vector<TMaterialItem> items =
        ReadItemsToNest(request_.DataRoot, request_.Job.Folder.Index, request_.Job.Job.Index, type);
    master_ = master_list_type{};
    // One extra slot, because the list is 1-based and Items[0] stays unused.
    master_.Items.resize(items.size() + 1);
    master_.num_master_items = static_cast<int32_t>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TMaterialItem &source = items[i];
        master_item &item = master_.Items[i + 1];
        // Keeps the position in the item file, which the result records refer to; sorting the
        // master list would otherwise lose it.
        item.unsorted_item_num = static_cast<int32_t>(i + 1);
        item.quantity = source.Quantity;
        item.descrip1 = source.Desc1;
        // From here on sizes are in sixteenths whichever system the job uses, so they compare
        // directly with kOneInch.
        item.width = metric_ ? MillimetresToSixteenths(source.Desc2) : source.Desc2;
        // The designation counts only for type 12 and the camber only for the other two. The field
        // that does not apply is set to 0, so a stray value in it cannot split a group.
        item.descrip3 = type == 12 ? source.Desc3 : 0;
        item.length = metric_ ? MillimetresToSixteenths(source.ItemLength) : source.ItemLength;
        item.grade_prefix = source.GradePrefix;
        item.grade = source.Grade;
        item.grade_suffix = source.GradeSuffix;
        item.camber = type == 12 ? 0 : source.Camber;
    }
}

// Writes one count word and four words per sheet, so two sheets give nine words and a group
// without stock a single 0.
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
        // The order decides which reason is reported: without stock even a tiny piece gets reason
        // 1, and a piece under one inch gets reason 2 without being tried on the sheets.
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
        // The work file is created at the first refused item. A group without any leaves the file
        // of an earlier group alone, so it may be read only when the returned count is above 0.
        if (++k == 1) {
            DeleteFileIfPresent(nonName_, true);
            SafeRewriteTypedFile(nonFile_, kWord);
        }
        std::string bytes;
        AppendWord(bytes, item.unsorted_item_num);
        AppendWord(bytes, item.quantity);
        AppendWord(bytes, reason);
        WriteLengthNestWords(nonFile_, bytes);
        // Refused pieces count as handled for the progress display. The quantity is cleared only
        // after it was written and added, and the zero keeps the item out of the search and the
        // leftovers.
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

// matches_ must already hold the matches for this very layout, in the order of its pieces.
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
        // Taken off once per piece: a pattern repeated 3 times with two pieces of one item lowers
        // that item by 6.
        item.quantity -= repeats;
    }
    WriteLengthNestWords(trialFile_, bytes);
}

TLeftoverTotals TPlateNestingRun::WriteTrialLeftovers() {
    TLeftoverTotals totals;
    // The entries are gathered apart because their count has to be written in front of them.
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
    // The best-solution file already ends with its leftover block. For a group with nothing to
    // nest, NestGroup wrote that block itself.
    if (pieces >= 1) {
        AppendWorkFileToNestFile(bestName_, result_->File());
        // Leftover pieces count as handled too, so the progress takes in the whole group even when
        // stock ran out.
        handled_ += best_.Pieces + best_.LeftoverPieces;
    }
    ShowProgress();
    std::string bytes;
    // The count is written even when it is 0, since a reader expects this word after each group's
    // leftover block.
    AppendWord(bytes, nonNestable);
    WriteResultWords(bytes);
    if (nonNestable > 0)
        AppendWorkFileToNestFile(nonName_, result_->File());
}

} // namespace twk::platenesting
