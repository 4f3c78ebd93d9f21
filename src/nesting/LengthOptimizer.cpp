/*
 * Cuts a job's lineal items from stock lengths and writes the result file, type by type and group
 * by group. Run loads the settings and opens the files, NestType gathers the stocks and walks the
 * sorted items, NestGroup collects neighbouring items that may share stock, and NestStage passes
 * them to the pattern search. The search calls back into the same object, so WritePattern depends
 * on the stage fields NestStage has set. Patterns wait in work files until their group is
 * finished. Limits are reported through the link, and the loops stop when it says aborted.
 */
#include "nesting/LengthOptimizer.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "nesting/EndPreparation.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/LengthPatternSearch.h"
#include "nesting/NestItemFiles.h"
#include "nesting/NestMod1.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace twk {

namespace {

const std::string CancelRequest = "\r\n\r\nClick cancel to abort the nest...";

bool IsLinealType(int t) { return t >= 1 && t <= 21 && (t < 10 || t > 12); }
bool IsBeamOrChannel(int t) { return t >= 1 && t <= 9; }

struct TStock {
    int32_t Length = 0;
    int32_t Quantity = 0;
};

// What an inventory stock must share with a group to be cut for it. A group takes its key from the
// first item read.
struct TGroupKey {
    int32_t Desc1 = 0, Desc2 = 0, Desc3 = 0;
    char GradePrefix = ' ';
    int32_t Grade = 0;
    std::string GradeSuffix;
    int32_t Camber = 0;
};

// The whole file as bytes (the sorted copies are small).
std::string ReadFileBytes(const std::string &name) {
    TRecordFile file(name);
    SafeResetTypedFile(file, 1, kOpenReadShared);
    std::string bytes(std::size_t(file.FileSize()), '\0');
    if (!bytes.empty())
        SafeBlockRead(file, bytes.data(), uint32_t(bytes.size()));
    file.Close();
    return bytes;
}

// Equal neighbours become one stock; the quantities are added, at most 32,767.
void MergeEqualLengths(std::vector<TStock> &stocks) {
    // Only neighbours are compared, so callers sort by length first. Two lots of 30,000 and 5,000
    // become 32,767, and an unlimited stock stays unlimited.
    std::vector<TStock> merged;
    for (const TStock &stock : stocks) {
        if (!merged.empty() && merged.back().Length == stock.Length)
            merged.back().Quantity = std::min(merged.back().Quantity + stock.Quantity, UnlimitedStockQuantity);
        else
            merged.push_back(stock);
    }
    stocks.swap(merged);
}

class TLengthNestingRun : public TLengthSearchHost {
public:
    // The request and the link are kept by reference and must outlive the run. The search receives
    // this object before the fields declared after it are constructed.
    TLengthNestingRun(const TNestRequest &request, TNestingEngineLink &host)
        : request_(request), host_(host), search_(std::make_unique<TLengthPatternSearch>(*this)) {}

    bool Run();

private:
    // The search's host: the engine's clock and abort flag, and the group's writer.
    int64_t ElapsedMilliseconds() override { return host_.Clock().Milliseconds(); }
    bool NestAborted() override { return host_.Aborted(); }
    void OptimizationPassCompleted() override { host_.PassCompleted(); }
    void CuttingStockRoundSolved() override { host_.PassCompleted(); }
    // The qualifier is needed: inside the class the bare name means this method, which takes no
    // argument.
    void ReportNestBufferLimit() override { twk::ReportNestBufferLimit(host_); }
    void WritePattern(int stockIndex, std::span<const int32_t> recordNumbers, int32_t usedLength,
                      int32_t drop) override;

    bool Aborted() { return host_.Aborted(); }
    void NestType(int t);
    bool ReadInventoryStocksForType(int t, const TFolderAndJobCombo &list, std::vector<TStock> &stocks);
    bool StandardStocksOfType(int t, std::vector<TStock> &stocks);
    bool MatchingStocks(const std::vector<TStock> &all, const std::vector<TGroupKey> &keys, std::vector<TStock> &out);
    bool NextSortedEntry(TWordReader &reader, int32_t &record, int32_t &quantity);
    bool SameGroup(int t, const TMaterialItem &item) const;
    bool BuildGroupStocks(int t);
    void NestGroup(int t, TWordReader &reader);
    void ReadmitForListB(int32_t buffer);
    void NestStage(int t, int stage);
    void WriteStocksRecord(int32_t stockLength, int32_t drop);

    const TNestRequest &request_;
    TNestingEngineLink &host_;
    std::unique_ptr<TLengthPatternSearch> search_;
    std::unique_ptr<TLengthNestResultFile> result_;
    std::unique_ptr<TSectionWorkFiles> workFiles_;

    TLengthNestingValues values_{};
    bool metric_ = false;
    TItemQuantityTotals totals_{};
    // Counts over the whole run, not per type. Zero makes the next record start a new stocks file,
    // and a count above zero lets Run ask for the inventory update.
    int stocksRecords_ = 0;

    // The current type.
    int type_ = 0;
    // Pieces cut plus pieces listed as non-nestable, for the gauge; it starts again with each
    // type.
    int32_t nestedForType_ = 0;
    std::vector<TMaterialItem> items_;
    std::string sortedFileName_;
    // These lists run in parallel with the key lists below: the stock at position i has the key at
    // position i, so both must be filled and cleared together.
    std::vector<TStock> inHouseStocks_, supplierStocks_;
    std::vector<TGroupKey> inHouseKeys_, supplierKeys_;
    // A read item that belongs to the next group.
    bool pending_ = false;
    // Filled when NestGroup reads one entry too many; NextSortedEntry hands it out before it reads
    // on.
    int32_t pendingRecord_ = 0, pendingQuantity_ = 0;

    // The current group and stage.
    TGroupKey key_;
    std::vector<TStock> listA_, listB_;
    // Points at list A or list B for the running stage. WritePattern looks up stock indexes in it,
    // so that list must not change while the search runs.
    const std::vector<TStock> *current_ = nullptr;
    int stockIndexOffset_ = 0;
    int32_t source_ = PatternSourceStandardOrSupplier;
    int stage_ = 1;
    bool sortLines_ = false;
};

// ---------------------------------------------------------------------------------------

bool TLengthNestingRun::Run() {
    host_.RecordNestStart();
    const TFolderAndJobCombo &job = request_.Job;
    ReadLengthNestingValues(request_.DataRoot, job.Folder.Index, job.Job.Index, values_, host_.UserPrompt());
    char dimensionSystem = 'E';
    TTypesPresent present{};
    ReadTypesFile(request_.DataRoot, job.Folder.Index, job.Job.Index, dimensionSystem, present);
    metric_ = dimensionSystem == 'M';
    ReadItemQuantityFile(DataFolderPath(request_.DataRoot, job.Folder.Index), job.Job.FilenameSuffix, totals_);

    // Starting the new result deletes the job's old one. The settings are read before this, so an
    // error raised there leaves the old result in place.
    result_ = std::make_unique<TLengthNestResultFile>(request_.DataRoot, job.Folder.Index, job.Job.Index);
    workFiles_ = std::make_unique<TSectionWorkFiles>(request_.NestingWorkFolder, request_.SessionTag);
    for (int t = 1; t <= 21 && !Aborted(); ++t) {
        if (!IsLinealType(t) || !present[t])
            continue;
        host_.SetCurrentMaterialType(t);
        NestType(t);
    }
    // After an abort inside a group this deletes the work files not yet appended. After a complete
    // run the list is already empty.
    workFiles_.reset();
    if (Aborted()) {
        result_.reset(); // the new result file is thrown away
        return false;
    }
    result_->Finish();
    result_.reset();
    host_.FinishModule();
    return request_.RemoveInHouseStocks && stocksRecords_ > 0;
}

void TLengthNestingRun::NestType(int t) {
    type_ = t;
    host_.ActivateType(t, totals_[t]);
    nestedForType_ = 0;
    inHouseStocks_.clear();
    supplierStocks_.clear();
    inHouseKeys_.clear();
    supplierKeys_.clear();
    const TInventorySource source = request_.InventorySource;
    // Turns false when a limit has been reported. The type then gets no head, groups or end mark,
    // but DeactivateType is still called to match ActivateType.
    bool ok = true;
    switch (source) {
    case TInventorySource::StandardStocks:
        break;
    case TInventorySource::InHouseInventory:
    case TInventorySource::InHouseInventoryThenStandardStocks:
        ok = ReadInventoryStocksForType(t, request_.StockList, inHouseStocks_);
        break;
    case TInventorySource::SupplierStock:
        ok = ReadInventoryStocksForType(t, request_.StockList, supplierStocks_);
        break;
    case TInventorySource::InHouseInventoryThenSupplierStock:
        // The meaning of StockList depends on the source: here it is the in-house list and
        // SupplierList is the supplier's, while for SupplierStock alone StockList holds the
        // supplier stocks.
        ok = ReadInventoryStocksForType(t, request_.SupplierList, supplierStocks_) &&
             ReadInventoryStocksForType(t, request_.StockList, inHouseStocks_);
        break;
    }
    if (ok && (source == TInventorySource::StandardStocks ||
               source == TInventorySource::InHouseInventoryThenStandardStocks)) {
        // Standard lengths are checked before the type head is written, and only for sources that
        // use them.
        for (int slot = 1; slot <= LengthNestingStockSlots; ++slot)
            if (values_.StockLengths[t][slot] > MaxNestLength) {
                host_.ReportLimit(StandardStockTooLongText(t));
                ok = false;
                break;
            }
    }
    if (ok) {
        const TFolderAndJobCombo &job = request_.Job;
        // items_ keeps the order of the item file, because record numbers index it. The sorted
        // copy holds just those numbers and decides which items become neighbours and so form a
        // group.
        items_ = ReadItemsToNest(request_.DataRoot, job.Folder.Index, job.Job.Index, t);
        sortedFileName_ = SortedTypeFileName(t, request_.DataRoot, job.Folder.Index, job.Job.Index);
        const std::string sorted = ReadFileBytes(sortedFileName_);
        TWordReader reader(sorted, sortedFileName_);
        // An entry parked by an aborted group would refer to another type's items, so it is
        // dropped here.
        pending_ = false;

        TLengthNestTypeHead head;
        head.MaterialType = t;
        head.CutWidth = values_.CutWidth[t];
        head.MillingClearance = values_.MillingClearance[t];
        head.SquaringClearance = values_.SquaringClearance[t];
        head.SafetyBuffer = values_.SafetyBuffer[t];
        head.NestCamber = values_.NestCamber[t];
        std::string bytes;
        AppendLengthNestTypeHead(bytes, head);
        result_->Write(bytes);

        // The parked entry is tested as well as the reader: when the last entry starts a group of
        // its own, reading it has already brought the reader to the end, and without this test the
        // item would be lost.
        while ((pending_ || !reader.AtEnd()) && !Aborted())
            NestGroup(t, reader);
        if (!Aborted()) {
            bytes.clear();
            AppendLengthNestTypeEnd(bytes);
            result_->Write(bytes);
        }
    }
    host_.DeactivateType(t);
}

bool TLengthNestingRun::ReadInventoryStocksForType(int t, const TFolderAndJobCombo &list, std::vector<TStock> &stocks) {
    // The address of the target list selects the matching key list, so callers must pass one of
    // the two member lists, not a copy.
    std::vector<TGroupKey> &keys = &stocks == &inHouseStocks_ ? inHouseKeys_ : supplierKeys_;
    const std::string name = MaterialTypeFileName(t, request_.DataRoot, list.Folder.Index, list.Job.Index);
    // A list without a file for this type simply has no stocks of it; that is not an error.
    if (!FileExists(name))
        return true;
    for (const TMaterialItem &item : ReadItemsToNest(request_.DataRoot, list.Folder.Index, list.Job.Index, t)) {
        if (item.ItemLength > MaxNestLength) {
            ReportInventoryStockTooLong(host_);
            return false;
        }
        stocks.push_back({item.ItemLength, item.Quantity});
        keys.push_back({item.Desc1, item.Desc2, item.Desc3, item.GradePrefix, item.Grade, item.GradeSuffix,
                        item.Camber});
    }
    return true;
}

// The type's standard lengths, ascending, each unlimited. Unused slots (0) are dropped
// wherever they stand, so a zero between lengths never becomes a stock.
bool TLengthNestingRun::StandardStocksOfType(int t, std::vector<TStock> &stocks) {
    stocks.clear();
    for (int slot = 1; slot <= LengthNestingStockSlots; ++slot)
        if (values_.StockLengths[t][slot] > 0)
            stocks.push_back({values_.StockLengths[t][slot], UnlimitedStockQuantity});
    // Merging joins neighbours only, so sorting comes first: slots of 40', 20' and 40' become 20'
    // and 40'. Later code also takes the last entry as the longest.
    std::stable_sort(stocks.begin(), stocks.end(), [](const TStock &a, const TStock &b) { return a.Length < b.Length; });
    MergeEqualLengths(stocks);
    return true;
}

bool TLengthNestingRun::MatchingStocks(const std::vector<TStock> &all, const std::vector<TGroupKey> &keys,
                                       std::vector<TStock> &out) {
    out.clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TGroupKey &k = keys[i];
        // Empty stocks are passed over. Desc3 and Camber are compared by their low byte alone,
        // unlike in SameGroup, which compares whole values.
        if (all[i].Quantity > 0 && k.Desc1 == key_.Desc1 && k.Desc2 == key_.Desc2 &&
            (k.Desc3 & 0xFF) == (key_.Desc3 & 0xFF) && k.GradePrefix == key_.GradePrefix && k.Grade == key_.Grade &&
            k.GradeSuffix == key_.GradeSuffix && (k.Camber & 0xFF) == (key_.Camber & 0xFF)) {
            // The limit counts matching entries before equal lengths are merged, so many entries
            // of one length can reach it too.
            if (int(out.size()) >= MaxGroupStocks) {
                ReportLengthNestingLimit(host_, TLengthNestingLimit::TooManyInventoryStocks);
                return false;
            }
            out.push_back(all[i]);
        }
    }
    std::vector<int32_t> lengths, quantities;
    for (const TStock &stock : out) {
        lengths.push_back(stock.Length);
        quantities.push_back(stock.Quantity);
    }
    // Lengths and quantities are sorted together so that a quantity stays with its length;
    // MergeEqualLengths needs equal lengths side by side.
    SortStockLengthsWithQuantities(int(out.size()), lengths, quantities);
    std::vector<TStock> sorted;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        sorted.push_back({lengths[i], quantities[i]});
    MergeEqualLengths(sorted);
    out.clear();
    // A stock no longer than the safety buffer has nothing left to cut: with a buffer of 12, a
    // stock of 12 is dropped and one of 13 stays.
    const int32_t buffer = values_.SafetyBuffer[type_];
    for (const TStock &stock : sorted) // each has some: the entries of none were passed over
        if (stock.Length > buffer)
            out.push_back(stock);
    return true;
}

// List A serves the first stage and list B the second; sources with one stage leave B empty. False
// means that a limit was reported and the group must not be nested.
bool TLengthNestingRun::BuildGroupStocks(int t) {
    listA_.clear();
    listB_.clear();
    switch (request_.InventorySource) {
    case TInventorySource::StandardStocks:
        return StandardStocksOfType(t, listA_);
    case TInventorySource::InHouseInventory:
        return MatchingStocks(inHouseStocks_, inHouseKeys_, listA_);
    case TInventorySource::SupplierStock:
        return MatchingStocks(supplierStocks_, supplierKeys_, listA_);
    case TInventorySource::InHouseInventoryThenSupplierStock:
        return MatchingStocks(supplierStocks_, supplierKeys_, listB_) &&
               MatchingStocks(inHouseStocks_, inHouseKeys_, listA_);
    case TInventorySource::InHouseInventoryThenStandardStocks:
        return StandardStocksOfType(t, listB_) && MatchingStocks(inHouseStocks_, inHouseKeys_, listA_);
    }
    return true;
}

// The next entry of the sorted copy: a record number, or minus one followed by the
// quantity to use. An entry that does not fit the item file is a damaged sorted copy.
bool TLengthNestingRun::NextSortedEntry(TWordReader &reader, int32_t &record, int32_t &quantity) {
    if (pending_) {
        pending_ = false;
        record = pendingRecord_;
        quantity = pendingQuantity_;
        return true;
    }
    if (reader.AtEnd())
        return false;
    // Taken before the read, as the offset moves with it and the errors below must name where the
    // entry starts.
    const std::size_t at = reader.ByteOffset();
    const int32_t entry = reader.Next();
    // The words -5, 3 mean three pieces of item 5; the word 5 alone means item 5 with the quantity
    // in its item record.
    record = entry < 0 ? -entry : entry;
    if (record < 1 || record > int32_t(items_.size()))
        RaiseDamagedFileError(sortedFileName_, "The entry at byte " + std::to_string(at) + " names item " +
                                                   std::to_string(record) + " of " + std::to_string(items_.size()) +
                                                   ".");
    if (entry < 0) {
        quantity = reader.Next();
        if (quantity < 0)
            RaiseDamagedFileError(sortedFileName_,
                                  "The quantity at byte " + std::to_string(at + 2) + " is below 0.");
    } else {
        quantity = items_[std::size_t(record - 1)].Quantity;
    }
    return true;
}

bool TLengthNestingRun::SameGroup(int t, const TMaterialItem &item) const {
    if (item.Desc1 != key_.Desc1)
        return false;
    // Types 20 and 21 may differ in Desc2 and still share stock, and Desc3 separates groups only
    // for types 14 to 16.
    if (t != 20 && t != 21 && item.Desc2 != key_.Desc2)
        return false;
    if ((t == 14 || t == 15 || t == 16) && item.Desc3 != key_.Desc3)
        return false;
    if (item.GradePrefix != key_.GradePrefix || item.Grade != key_.Grade || item.GradeSuffix != key_.GradeSuffix)
        return false;
    // Camber separates groups only for types 1 to 9, and there only when inventory stocks are
    // involved or cambered pieces aren't nested. With standard stocks and NestCamber on, straight
    // and cambered pieces share bars.
    const bool compareCamber = IsBeamOrChannel(t) && (request_.InventorySource != TInventorySource::StandardStocks ||
                                                      !values_.NestCamber[t]);
    return !compareCamber || item.Camber == key_.Camber;
}

void TLengthNestingRun::NestGroup(int t, TWordReader &reader) {
    TLengthPatternSearch &search = *search_;
    search.ClearNonNestable();
    search.ClearLines();
    const bool twoStages = request_.InventorySource == TInventorySource::InHouseInventoryThenSupplierStock ||
                           request_.InventorySource == TInventorySource::InHouseInventoryThenStandardStocks;
    host_.StartGroup();

    // Read the group.
    bool first = true, tooManyLines = false;
    sortLines_ = false;
    int32_t groupCount = 0;
    int32_t longestA = 0;
    int32_t record = 0, quantity = 0;
    const int32_t buffer = values_.SafetyBuffer[t];
    // The read stands last in the condition, so no further entry is consumed once a limit has been
    // reached.
    while (!tooManyLines && !search.NonNestableOverflow() && NextSortedEntry(reader, record, quantity)) {
        const TMaterialItem &item = items_[std::size_t(record - 1)];
        // The first item fixes the key and the stocks before its own length is judged, because
        // that test needs the longest stock of list A.
        if (first) {
            key_ = {item.Desc1, item.Desc2, item.Desc3, item.GradePrefix, item.Grade, item.GradeSuffix, item.Camber};
            if (!BuildGroupStocks(t))
                return;
            // The list is ascending, so its last entry is the longest. With 3840 and a buffer of
            // 12 a piece of 3828 is still taken and one of 3829 is not. An empty list gives 0,
            // which turns away pieces of any length.
            longestA = listA_.empty() ? 0 : listA_.back().Length;
            first = false;
        } else if (!SameGroup(t, item)) {
            // This item opens the next group. It is parked because the reader has already moved
            // past it.
            pending_ = true;
            pendingRecord_ = record;
            pendingQuantity_ = quantity;
            break;
        }
        groupCount += quantity;
        int32_t length = metric_ ? MillimetresToSixteenths(item.ItemLength) : item.ItemLength;
        // Cambered pieces are set aside before the end allowance is added, with a reason that
        // keeps them out of the second stage too.
        if (IsBeamOrChannel(t) && item.Camber > 0 && !values_.NestCamber[t]) {
            search.AddNonNestable(record, quantity, length, NonNestableCambered);
            continue;
        }
        bool allowance = false;
        AddEndPreparationAllowance(item.Remarks, allowance, length, values_.MillingClearance[t],
                                   values_.SquaringClearance[t]);
        // The allowance alters the piece's length, so the order of the sorted copy can't be relied
        // on and NestStage must sort the lines.
        if (allowance)
            sortLines_ = true;
        // A piece of no length fits no count of pieces per bar, so the searches can't take it.
        if (length <= 0 || int64_t(length) + buffer > longestA || length > MaxNestLength)
            search.AddNonNestable(record, quantity, length, NonNestableTooLong);
        else if (!search.AddLine(record, length, quantity))
            tooManyLines = true;
    }
    // Looks at the camber of the group's first item, the one the key was taken from.
    if (key_.Camber >= 1)
        sortLines_ = true;
    host_.ShowGroupCount(groupCount);
    if (tooManyLines) {
        ReportLengthNestingLimit(host_, TLengthNestingLimit::TooManyLines);
        return;
    }
    if (search.NonNestableOverflow()) {
        ReportLengthNestingLimit(host_, TLengthNestingLimit::TooManyNonNestable);
        return;
    }

    // The group head: list A, then list B.
    std::vector<int32_t> lengths;
    // The order A, then B must agree with stockIndexOffset_: with three stocks in A, the second
    // stock of B is number 5 in the result file.
    for (const TStock &stock : listA_)
        lengths.push_back(stock.Length);
    for (const TStock &stock : listB_)
        lengths.push_back(stock.Length);
    std::string bytes;
    AppendLengthNestGroupHead(bytes, lengths);
    result_->Write(bytes);

    for (int stage = 1; stage <= (twoStages ? 2 : 1) && !Aborted(); ++stage) {
        if (stage == 2)
            ReadmitForListB(buffer);
        NestStage(t, stage);
    }
    if (Aborted())
        return;

    host_.EndGroup();
    // The head is already in the result file, so the patterns can follow it now; they must be
    // copied before the group's end is written.
    workFiles_->AppendToNestFile(result_->File());
    std::vector<TNonNestableEntry> entries;
    for (int i = 0; i < search.NonNestableCount(); ++i) {
        const TNonNestableItem &entry = search.NonNestable(i);
        // ReadmitForListB sets the record number to 0 when it moves a piece to the second stage,
        // so such an entry is no longer reported here.
        if (entry.RecordNumber == 0)
            continue;
        entries.push_back({entry.RecordNumber, entry.Quantity, entry.Reason});
        nestedForType_ += entry.Quantity;
        host_.ShowGauge(nestedForType_, totals_[t]);
    }
    bytes.clear();
    AppendLengthNestGroupEnd(bytes, entries);
    result_->Write(bytes);
}

// Pieces too long for list A that fit list B come back for the second stage; cambered
// ones stay out.
void TLengthNestingRun::ReadmitForListB(int32_t buffer) {
    TLengthPatternSearch &search = *search_;
    search.ClearLines();
    // The same length test as for list A, with the buffer taken off the stock instead of added to
    // the piece. An empty list B gives 0, which no piece passes.
    const int32_t longestB = listB_.empty() ? 0 : listB_.back().Length - buffer;
    for (int i = 0; i < search.NonNestableCount(); ++i) {
        // Held by reference, so that clearing the record number marks the entry in the search's
        // own list.
        TNonNestableItem &entry = search.NonNestable(i);
        if (entry.RecordNumber != 0 && entry.Reason == NonNestableTooLong && entry.Length > 0 &&
            entry.Length <= longestB) {
            search.AddLine(entry.RecordNumber, entry.Length, entry.Quantity);
            entry.RecordNumber = 0;
        }
    }
}

void TLengthNestingRun::NestStage(int t, int stage) {
    TLengthPatternSearch &search = *search_;
    // These fields are set before the search starts, because it calls WritePattern while it runs.
    stage_ = stage;
    const bool inHouseFirst = request_.InventorySource == TInventorySource::InHouseInventory ||
                              request_.InventorySource == TInventorySource::InHouseInventoryThenSupplierStock ||
                              request_.InventorySource == TInventorySource::InHouseInventoryThenStandardStocks;
    current_ = stage == 1 ? &listA_ : &listB_;
    stockIndexOffset_ = stage == 1 ? 0 : int(listA_.size());
    // Only the first stage can cut in-house stock; what list B supplies is marked as standard or
    // supplier stock.
    source_ = stage == 1 && inHouseFirst ? PatternSourceInHouse : PatternSourceStandardOrSupplier;
    if (search.LineCount() == 0)
        return;
    if (sortLines_)
        search.SortLinesLongestFirst();
    search.PrepareLines();

    TLengthStageSettings settings;
    settings.CutWidth = values_.CutWidth[t];
    settings.SafetyBuffer = values_.SafetyBuffer[t];
    settings.AbsoluteLongestStock = values_.AbsoluteLongestStock;
    settings.PreferredLongestStock = values_.PreferredLongestStock;
    settings.PreferredStock = values_.PreferredStock[t];
    settings.IntensityLevel = request_.IntensityLevel;
    settings.InHouseStocks = source_ == PatternSourceInHouse;
    search.SetSettings(settings);
    std::vector<int32_t> lengths, quantities;
    for (const TStock &stock : *current_) {
        lengths.push_back(stock.Length);
        quantities.push_back(stock.Quantity);
    }
    // The stocks go in with the order of the current list, because WritePattern uses the search's
    // stock index to find the length there.
    search.SetStocks(lengths, quantities);

    search.NestOversizePieces();
    if (search.NonNestableOverflow()) {
        ReportLengthNestingLimit(host_, TLengthNestingLimit::TooManyNonNestable);
        return;
    }
    if (search.EverythingCut() || Aborted())
        return;
    // WritePattern goes on looking up indexes in the full list after this call, so the stocks that
    // remain must keep their numbers.
    search.RemoveStocksBeyondAbsoluteLimit();
    // A preferred stock above the preferred limit is replaced by the longest stock within it. With
    // a limit of 7680 and stocks of 3840, 5760 and 9600, a preference for 9600 becomes 5760. If no
    // stock is within the limit, the first one is used.
    if (settings.PreferredStock > settings.PreferredLongestStock) {
        int32_t preferred = search.StockLength(1);
        for (int s = 1; s <= search.StockCount(); ++s)
            if (search.StockLength(s) <= settings.PreferredLongestStock)
                preferred = search.StockLength(s);
        settings.PreferredStock = preferred;
        search.SetSettings(settings);
    }
    search.DeterminePreferredStockIndexes();
    search.NestGroupIntoStocks();
    // Reaching the time ceiling is only noted: the patterns already written stay in the nest and
    // the run goes on.
    if (search.CeilingReached())
        host_.NoteTimeCeilingReached();
    if (search.NonNestableOverflow())
        ReportLengthNestingLimit(host_, TLengthNestingLimit::TooManyNonNestable);
}

void TLengthNestingRun::WritePattern(int stockIndex, std::span<const int32_t> recordNumbers, int32_t usedLength,
                                     int32_t drop) {
    // Stock indexes from the search start at 1 and count within the stage's own list. The offset
    // added below turns them into positions in the group's joined list.
    const int32_t stockLength = (*current_)[std::size_t(stockIndex - 1)].Length;
    TLengthNestPattern pattern;
    pattern.StockLength = stockLength;
    pattern.StockIndex = stockIndexOffset_ + stockIndex;
    pattern.Source = source_;
    pattern.Pieces.assign(recordNumbers.begin(), recordNumbers.end());
    pattern.UsedLength = usedLength;
    pattern.Drop = drop;
    workFiles_->WritePattern(pattern);
    // One call stands for one bar, so the gauge advances by the pieces on it.
    nestedForType_ += int32_t(recordNumbers.size());
    host_.ShowGauge(nestedForType_, totals_[type_]);
    WriteStocksRecord(stockLength, drop);
}

// In-house stocks taken, and the drops that go back, for the inventory update. A stock of
// the second stage counts as a supplier stock, whichever source it came from.
void TLengthNestingRun::WriteStocksRecord(int32_t stockLength, int32_t drop) {
    if (!request_.RemoveInHouseStocks)
        return;
    const TInventoryAddBackMode mode = request_.InventoryAddBackMode;
    // The limit is in feet and the drop in sixteenths: with a minimum of 5 feet, 960 is long
    // enough and 959 is not.
    const bool dropLongEnough = drop >= request_.MinDropLengthToAddBackInFeet * SixteenthsPerFoot;
    TLengthNestStocksRecord record;
    if (source_ == PatternSourceInHouse) {
        // An in-house bar is recorded even when its drop is too short or drops aren't kept,
        // because the bar itself must leave the inventory.
        record.InHouseStockLength = stockLength;
        record.DropLength = dropLongEnough && mode != TInventoryAddBackMode::NoDrops ? drop : 0;
    } else if (stage_ == 2 && mode == TInventoryAddBackMode::InHouseAndSupplierDrops) {
        record.DropLength = dropLongEnough ? drop : 0;
    } else {
        return;
    }
    // Reached with both at 0 when a second-stage drop is too short: there is nothing to take out
    // or add back.
    if (record.InHouseStockLength == 0 && record.DropLength == 0)
        return;
    record.MaterialType = type_;
    record.Desc1 = key_.Desc1;
    record.Desc2 = key_.Desc2;
    record.Desc3 = key_.Desc3;
    record.GradePrefix = key_.GradePrefix;
    record.Grade = key_.Grade;
    record.GradeSuffix = key_.GradeSuffix;
    record.Camber = key_.Camber;
    // The count is raised after the write, so the first record is the one that replaces a leftover
    // file.
    WriteLengthNestStocksRecord(request_.StocksFileName, stocksRecords_ == 0, record);
    ++stocksRecords_;
}

} // namespace

// ---------------------------------------------------------------------------------------

std::string LengthNestingLimitText(TLengthNestingLimit limit) {
    switch (limit) {
    case TLengthNestingLimit::TooManyLines:
        return "The maximum number of items per section size has been exceeded so the nest must be aborted." +
               CancelRequest;
    case TLengthNestingLimit::TooManyNonNestable:
        return "The maximum number of non-nestable items per material types has been exceeded, so the nest must "
               "be aborted." +
               CancelRequest;
    case TLengthNestingLimit::TooManyInventoryStocks:
        return "Too many inventory stocks exist for the section size being nested, so the nest must be aborted." +
               CancelRequest;
    }
    return {};
}

// The 105'-0 here and in StandardStockTooLongText is fixed text, not derived from MaxNestLength,
// so a change of that constant must be carried into both messages.
std::string InventoryStockTooLongText() {
    return "An inventory stock length longer than 105'-0 was found.  This exceeds the maximum inventory stock the "
           "system can handle, so the nest must be aborted." +
           CancelRequest;
}

std::string NestBufferLimitText() {
    return "The internal memory buffer used to process the nest has reached its limit of 64536 items.  The total "
           "number of items in a job is NOT a factor concerning this 64536-item limit.  Rather, the limit was "
           "reached due to the large number of items of a particular section size and material grade being "
           "nested together.\r\n\r\nYou can work around this problem by reducing the number of items of the "
           "offending section size and grade." +
           CancelRequest;
}

std::string StandardStockTooLongText(int materialType) {
    return "A standard stock length longer than 105'-0 was found for " +
           MaterialTypeDescription(materialType, true, true, false) +
           ".  This exceeds the maximum stock the system can handle, so the nest must be aborted." + CancelRequest;
}

void ReportLengthNestingLimit(TNestingEngineLink &host, TLengthNestingLimit limit) {
    host.ReportLimit(LengthNestingLimitText(limit));
}

void ReportInventoryStockTooLong(TNestingEngineLink &host) {
    host.ReportLimit(InventoryStockTooLongText());
}

void ReportNestBufferLimit(TNestingEngineLink &host) {
    host.ReportLimit(NestBufferLimitText());
}

// The whole run: file errors raise (the engine reports them and aborts); limits abort
// through the link.
bool NestLengths(const TNestRequest &request, TNestingEngineLink &link) {
    // The run lives on the stack, so when a file error raises, its members are destroyed: the
    // unfinished result is thrown away and leftover work files are deleted.
    TLengthNestingRun run(request, link);
    return run.Run();
}

} // namespace twk
