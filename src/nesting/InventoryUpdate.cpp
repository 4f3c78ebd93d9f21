/*
 * Takes the stock lengths a length nest used out of the inventory job and adds the drops left over
 * from them. UpdateInventoryJob reads the stocks file into entries, loads the inventory into a
 * TInventoryImage, applies the entries there and commits the changed files together before it
 * deletes the stocks file. Within the image, the k-th byte of type t in sequence_ belongs to
 * record k of types_[t], and Records, Items and Readable run in parallel. An insertion or deletion
 * must therefore change all four together.
 */
#include "nesting/InventoryUpdate.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "nesting/LengthNestFiles.h"

#include <algorithm>
#include <utility>

namespace twk {

namespace {

constexpr std::size_t StocksRecordBytes = 2 * LengthNestStocksRecordWords;
// A stocks file holds one record per stock cut: far fewer than this.
constexpr std::int64_t StocksFileByteLimit = std::int64_t{64} << 20;
constexpr std::int64_t ItemFileByteLimit = std::int64_t{16} << 20;

// Masking before the widening keeps a negative word in 0..255: -1 gives 255, not -1.
int LowByte(int16_t word) {
    return static_cast<unsigned char>(word & 0xFF);
}

std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A line with quantity 0 or less never matches, so a match always lets RemoveStocks make progress.
// The item's suffix is trimmed here because ReadStocksFile has already trimmed the entry's.
bool Matches(const TMaterialItem &item, const TInventoryStockEntry &entry) {
    return item.Quantity >= 1 && item.Desc1 == entry.Desc1 && item.Desc2 == entry.Desc2 &&
           item.Desc3 == entry.Desc3 && item.ItemLength == entry.UsedLength &&
           item.GradePrefix == entry.GradePrefix && item.Grade == entry.Grade &&
           TrimmedRight(item.GradeSuffix) == entry.GradeSuffix && item.Camber == entry.Camber;
}

// The records of an item file, split by the lengths their headers give (a header that is
// impossible still gives one); the count word must match and every record must lie within
// the file. Answers each record's first byte in offsets.
std::vector<std::string> SplitItemRecords(const std::string &bytes, int materialType,
                                          const std::string &fileName, std::vector<std::size_t> &offsets) {
    if (bytes.size() < 2)
        RaiseDamagedFileError(fileName, "The file ends inside its item count.");
    // The count is stored high byte first: bytes 1 and 44 give 300. The unsigned casts keep bytes
    // above 127 from turning negative.
    const int count = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    std::vector<std::string> records;
    std::size_t at = 2;
    for (int i = 0; i < count; ++i) {
        // Both header bytes must lie within the file before they are read, since the record's size
        // is worked out from them.
        if (at + 2 > bytes.size())
            RaiseDamagedFileError(fileName, "Record " + std::to_string(i + 1) + " at byte " + std::to_string(at) +
                                                " is missing.");
        const TItemRecordHeader header = ItemRecordHeaderOf(static_cast<unsigned char>(bytes[at]),
                                                            static_cast<unsigned char>(bytes[at + 1]));
        const auto size = static_cast<std::size_t>(ItemRecordSize(materialType, header));
        if (at + size > bytes.size())
            RaiseDamagedFileError(fileName,
                                  "The record at byte " + std::to_string(at) + " runs past the file's end.");
        records.push_back(bytes.substr(at, size));
        // Offsets stay in step with the records, so a record that later fails to decode can be
        // reported by its place in the file.
        offsets.push_back(at);
        at += size;
    }
    return records;
}

} // namespace

// Compares every field that ReadStocksFile fills from a record and leaves out Count, so that like
// records can be merged into one entry.
bool TInventoryStockEntry::SameStock(const TInventoryStockEntry &o) const {
    return MaterialType == o.MaterialType && UsedLength == o.UsedLength && DropLength == o.DropLength &&
           Desc1 == o.Desc1 && Desc2 == o.Desc2 && Desc3 == o.Desc3 && GradePrefix == o.GradePrefix &&
           Grade == o.Grade && GradeSuffix == o.GradeSuffix && Camber == o.Camber;
}

std::vector<TInventoryStockEntry> ReadStocksFile(std::string_view bytes, const std::string &fileName) {
    // Zero bytes would pass the remainder test below as a whole number of records, so an empty
    // file is refused on its own.
    if (bytes.empty())
        RaiseDamagedFileError(fileName, "The file holds no record.");
    // The division rounds down, so a file of two whole records and five more bytes names the byte
    // just after the second record.
    if (bytes.size() % StocksRecordBytes != 0)
        RaiseDamagedFileError(fileName, "The record at byte " +
                                            std::to_string(bytes.size() / StocksRecordBytes * StocksRecordBytes) +
                                            " is cut short.");
    TWordReader in(bytes, fileName);
    std::vector<TInventoryStockEntry> entries;
    while (!in.AtEnd()) {
        const std::size_t at = in.ByteOffset();
        TInventoryStockEntry e;
        // The words are taken strictly in file order, and these reads must add up to one record,
        // or the following ones would start at the wrong word.
        e.MaterialType = LowByte(in.Next());
        e.UsedLength = in.Next();
        e.DropLength = in.Next();
        e.Desc1 = in.Next();
        e.Desc2 = in.Next();
        e.Desc3 = LowByte(in.Next());
        e.GradePrefix = static_cast<char>(LowByte(in.Next()));
        e.Grade = in.Next();
        // The suffix takes twelve words, one character in the low byte of each. Its padding spaces
        // are cut so that it compares equal to a trimmed item suffix.
        std::string suffix;
        for (int i = 0; i < 12; ++i)
            suffix += static_cast<char>(LowByte(in.Next()));
        e.GradeSuffix = TrimmedRight(std::move(suffix));
        e.Camber = LowByte(in.Next());
        // The type is checked here because it later indexes types_, whose records are loaded for
        // lineal types. Zero lengths pass: a used length of 0 removes nothing and a drop length of
        // 0 adds nothing.
        if (!IsLinealType(e.MaterialType) || e.UsedLength < 0 || e.DropLength < 0)
            RaiseDamagedFileError(fileName, "The record at byte " + std::to_string(at) + " is impossible.");
        // Only neighbouring records are merged, which keeps the file's order: A, A, B, A becomes
        // three entries. An entry already at MaxStockEntryCount is closed and a like record starts
        // a new one.
        if (!entries.empty() && entries.back().Count < MaxStockEntryCount && entries.back().SameStock(e))
            ++entries.back().Count;
        else
            entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<TInventoryStockEntry> ReadStocksFile(const std::string &fileName) {
    const std::string bytes = ReadWholeFileWithRetry(fileName, StocksFileByteLimit);
    return ReadStocksFile(bytes, fileName);
}

// Loads the lineal types the job holds; the others keep empty record lists, which is what
// AppendDropToInventory starts from when a drop brings in a new type. A type that cannot be loaded
// in full is held and reported, and the rest still load.
TInventoryImage::TInventoryImage(std::string dataRoot, int folderNumber, int jobNumber, Prompt &report)
    : dataRoot_(std::move(dataRoot)), folder_(folderNumber), job_(jobNumber) {
    ReadTypesFile(dataRoot_, folder_, job_, dimensionSystem_, present_);
    // The sequence must be in place before the loop below, because LineCount counts the lines of a
    // type in it.
    sequence_ = ReadCheckedTypeSequence(dataRoot_, folder_, job_);
    CheckTypesAgainstSequence(TypesFileName(dataRoot_, folder_, job_), present_, sequence_);
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        if (!IsLinealType(t) || !present_[t])
            continue;
        const std::string name = MaterialTypeFileName(t, dataRoot_, folder_, job_);
        TTypeRecords &type = types_[t];
        // The reader's messages are collected rather than shown, so that they can be joined into
        // one text if the type is held.
        ScriptedPrompt said;
        const TJobTypeItems read = ReadJobTypeItems(name, t, LineCount(t), said);
        type.Damaged = read.Damaged;
        type.Held = read.LeftOut;
        std::vector<std::size_t> offsets;
        if (!type.Held) {
            // The raw records keep the bytes of a record that cannot be read; a file that
            // cannot be split into the lines listed is held.
            try {
                type.Records = SplitItemRecords(ReadWholeFileWithRetry(name, ItemFileByteLimit), t, name, offsets);
                type.Held = static_cast<int>(type.Records.size()) != LineCount(t);
            } catch (const TwkError &) {
                type.Held = true;
            }
        }
        // A held type keeps no records and is never marked changed: ApplyStocksToInventory passes
        // over its entries and Commit leaves its file alone.
        if (type.Held) {
            type.Records.clear();
            std::vector<std::string> messages;
            for (const PromptRecord &record : said.records)
                messages.push_back(record.text);
            if (messages.empty())
                messages.push_back("The item file " + name + " holds another number of items than the inventory "
                                   "lists.");
            report.ShowError(InventoryTypeHeldText(t, messages));
            continue;
        }
        type.Items.resize(type.Records.size());
        type.Readable.resize(type.Records.size());
        std::size_t index = 0;
        for (std::size_t position = 0; position < sequence_.size(); ++position) {
            if (static_cast<unsigned char>(sequence_[position]) != t)
                continue;
            type.Readable[index] = DecodeItemRecord(type.Records[index], t, type.Items[index]);
            // An unreadable record stays in Records with its original bytes, so Commit writes it
            // back unchanged if the type's file is rewritten.
            if (!type.Readable[index])
                skipped_.push_back({static_cast<int>(position) + 1, name, offsets[index]});
            ++index;
        }
    }
    // Records were gathered type by type; sorting by line puts them in the order of the inventory
    // list.
    std::sort(
        skipped_.begin(), skipped_.end(),
        [](const TSkippedInventoryRecord &a, const TSkippedInventoryRecord &b) { return a.Line < b.Line; });
}

int TInventoryImage::LineCount(int materialType) const {
    int count = 0;
    for (const char c : sequence_)
        count += static_cast<unsigned char>(c) == materialType;
    return count;
}

// Each entry's stocks are removed before its drop is added, so a line freed by the removal can
// make room for the drop. A refused drop does not stop the run: later entries are still applied,
// and the last limit met is the one answered.
int TInventoryImage::ApplyStocksToInventory(const std::vector<TInventoryStockEntry> &entries) {
    int errorCode = InventoryLimitNone;
    for (const TInventoryStockEntry &entry : entries) {
        if (types_[entry.MaterialType].Held)
            continue;
        if (entry.UsedLength > 0)
            RemoveStocks(entry);
        if (entry.DropLength > 0) {
            const int code = AppendDropToInventory(entry);
            if (code != InventoryLimitNone)
                errorCode = code;
        }
    }
    return errorCode;
}

// Works the count down over as many matching lines as it takes. For a count of 5 and matching
// lines of 2 and 4 pieces, the first line is deleted, 3 remain, and the second line is reduced to
// 1. The search restarts from the top each time because a deletion shifts the positions and
// indexes after it.
void TInventoryImage::RemoveStocks(const TInventoryStockEntry &entry) {
    const int t = entry.MaterialType;
    TTypeRecords &type = types_[t];
    int32_t remaining = entry.Count;
    while (remaining > 0) {
        // Stocks are taken in list order; a stock with no matching line left ends here.
        std::size_t position = 0;
        int index = 0;
        bool found = false;
        for (; position < sequence_.size(); ++position) {
            if (static_cast<unsigned char>(sequence_[position]) != t)
                continue;
            // A record that cannot be read never matches: it is passed over.
            if (type.Readable[static_cast<std::size_t>(index)] &&
                Matches(type.Items[static_cast<std::size_t>(index)], entry)) {
                found = true;
                break;
            }
            ++index;
        }
        if (!found)
            return;
        const int32_t quantity = type.Items[static_cast<std::size_t>(index)].Quantity;
        // The test is strict, so a line used up exactly is deleted rather than left with quantity
        // 0.
        if (remaining < quantity) {
            ReduceInventoryLineQuantity(t, index, remaining);
            return;
        }
        remaining -= quantity;
        DeleteInventoryLine(position, index);
    }
}

// The index counts records of this type, not lines of the job. The caller must pass fewer pieces
// than the line holds. The raw record is encoded again because Commit writes Records, not Items.
void TInventoryImage::ReduceInventoryLineQuantity(int materialType, int index, int32_t pieces) {
    TTypeRecords &type = types_[materialType];
    TMaterialItem &item = type.Items[static_cast<std::size_t>(index)];
    item.Quantity -= pieces;
    type.Records[static_cast<std::size_t>(index)] = EncodeUnsortedItemRecord(materialType, item);
    type.Changed = true;
}

// The position in the sequence and the index within the type must name the same line. The type is
// read from the sequence first, since the byte is erased further down.
void TInventoryImage::DeleteInventoryLine(std::size_t position, int index) {
    const int t = static_cast<unsigned char>(sequence_[position]);
    TTypeRecords &type = types_[t];
    type.Records.erase(type.Records.begin() + index);
    type.Items.erase(type.Items.begin() + index);
    type.Readable.erase(type.Readable.begin() + index);
    type.Changed = true;
    sequence_.erase(position, 1);
    sequenceChanged_ = true;
    // With its last record gone the type is no longer present; Commit then deletes its item file
    // and rewrites the types file.
    if (type.Records.empty()) {
        present_[t] = false;
        presentChanged_ = true;
    }
}

// A whole entry becomes one line whose quantity is its count, so a run of like drops uses up one
// line of the limits.
int TInventoryImage::AppendDropToInventory(const TInventoryStockEntry &entry) {
    const int t = entry.MaterialType;
    TTypeRecords &type = types_[t];
    int code = InventoryLimitNone;
    if (static_cast<int>(type.Records.size()) >= MaxItemsPerMaterialType)
        code = InventoryLimitPerType;
    // When both limits are reached the limit per job is the one answered. Both are tested before
    // any change, so a refused drop leaves the image as it was.
    if (static_cast<int>(sequence_.size()) >= MaxMaterialItems)
        code = InventoryLimitPerJob;
    if (code != InventoryLimitNone)
        return code;
    TMaterialItem drop;
    drop.MaterialType = t;
    drop.Quantity = entry.Count;
    drop.ItemLength = entry.DropLength;
    // The description is the stocks-file line's, whatever the search read last.
    drop.Desc1 = entry.Desc1;
    drop.Desc2 = entry.Desc2;
    drop.Desc3 = entry.Desc3;
    drop.GradePrefix = entry.GradePrefix;
    drop.Grade = entry.Grade;
    drop.GradeSuffix = entry.GradeSuffix;
    drop.Camber = entry.Camber;
    // Encoding comes before the move on the next line, which empties the drop's strings.
    type.Records.push_back(EncodeUnsortedItemRecord(t, drop));
    type.Items.push_back(std::move(drop));
    type.Readable.push_back(true);
    type.Changed = true;
    // The type byte goes to the end of the sequence just as the record went to the end of its
    // type, which keeps lines and records paired.
    sequence_ += static_cast<char>(t);
    sequenceChanged_ = true;
    if (!present_[t]) {
        present_[t] = true;
        presentChanged_ = true;
    }
    return InventoryLimitNone;
}

// Prepares the files that changed in one transaction and commits them together, so the item files,
// the sequence and the types file stay in agreement.
void TInventoryImage::Commit(TJobFileOperations &operations) {
    TJobFileTransaction tx(DataFolderPath(dataRoot_, folder_), JobNumberSuffix(job_), operations);
    bool any = false;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const TTypeRecords &type = types_[t];
        if (!type.Changed)
            continue;
        any = true;
        const std::string name = MaterialTypeFileName(t, dataRoot_, folder_, job_);
        // A type whose reading found damage has its old file registered for a kept copy before the
        // replacement is prepared.
        if (type.Damaged)
            tx.KeepCopyIfWrittenOver(name);
        if (type.Records.empty()) {
            tx.Delete(name);
            continue;
        }
        std::string bytes;
        // The count is written high byte first, as SplitItemRecords reads it. The limit on lines
        // per type keeps new drops from pushing it past 16 bits.
        const auto count = static_cast<std::uint16_t>(type.Records.size());
        bytes += static_cast<char>(count >> 8);
        bytes += static_cast<char>(count & 0xFF);
        for (const std::string &record : type.Records)
            bytes += record;
        tx.ReplaceWithBytes(name, bytes);
    }
    if (sequenceChanged_) {
        any = true;
        const std::string name = UnsortFileName(dataRoot_, folder_, job_);
        // An inventory without lines has no sequence file, so the file is deleted rather than
        // written empty.
        if (sequence_.empty())
            tx.Delete(name);
        else
            tx.ReplaceWithBytes(name, sequence_);
    }
    if (presentChanged_) {
        any = true;
        tx.ReplaceWithBytes(TypesFileName(dataRoot_, folder_, job_), EncodeTypesFile(dimensionSystem_, present_));
    }
    // When no stock matched and no drop was added, nothing was prepared and the job's files are
    // not touched.
    if (any)
        tx.Commit();
}

// The stocks file is deleted only after the commit: an error raised earlier leaves it in place, so
// the stocks it lists are not lost. Reaching a limit raises nothing; it is told through the
// answer. The skipped list may be null when the caller does not want it.
int UpdateInventoryJob(const std::string &stocksFileName, const std::string &dataRoot, int folderNumber,
                       int jobNumber, std::vector<TSkippedInventoryRecord> *skipped,
                       TJobFileOperations &operations, Prompt &report) {
    const std::vector<TInventoryStockEntry> entries = ReadStocksFile(stocksFileName);
    TInventoryImage image(dataRoot, folderNumber, jobNumber, report);
    const int errorCode = image.ApplyStocksToInventory(entries);
    image.Commit(operations);
    DeleteFileVerified(stocksFileName, false);
    if (skipped)
        *skipped = image.SkippedRecords();
    return errorCode;
}

// Puts the reader's messages first, each followed by a blank line, then says what the update left
// undone for the type.
std::string InventoryTypeHeldText(int materialType, const std::vector<std::string> &readerMessages) {
    std::string text;
    for (const std::string &message : readerMessages)
        text += message + DoubleLineBreak;
    return text + "The inventory update has left the inventory's " +
           MaterialTypeDescription(materialType, true, true, false) +
           " as they are: the stocks the nest took of them are still listed, and their drops have not been "
           "added.";
}

std::string InventorySkippedRecordsText(const std::vector<TSkippedInventoryRecord> &skipped) {
    std::string text = skipped.size() == 1
                           ? "One damaged record of the inventory could not be read, so the update "
                             "passed over it:"
                           : std::to_string(skipped.size()) +
                                 " damaged records of the inventory could not be read, so the "
                                 "update passed over them:";
    text += "\n";
    // Line is the 1-based place in the whole inventory list, while the offset counts bytes from
    // the start of that type's item file.
    for (const TSkippedInventoryRecord &record : skipped)
        text += "\nLine " + std::to_string(record.Line) + ": the record at byte " +
                std::to_string(record.Offset) + " of " + record.FileName;
    text += "\n\nEvery other line of the inventory has been updated.";
    return text;
}

// Any code other than InventoryLimitPerType gives the text for the limit per job, so callers
// should ask for this text only after a limit was answered.
std::string InventoryLimitReachedText(int errorCode) {
    std::string text = "One or more items scheduled for insertion into the inventory file could not be inserted.";
    text += "\n\n";
    text += "The reason for this is that the inventory file already contained the ";
    text += "limit of ";
    if (errorCode == InventoryLimitPerType)
        text += std::to_string(MaxItemsPerMaterialType) + " items per any one material type.";
    else
        text += std::to_string(MaxMaterialItems) + " items per any one job.";
    text += "\n\n";
    text += "Inserting new items would have exceeded this limit, so the items were ";
    text += "omitted.";
    return text;
}

} // namespace twk
