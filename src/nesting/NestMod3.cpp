/*
 * Loads and saves the list of stock plates for a job, and provides the operations that edit the
 * list. Reading takes the job's file or, when that is missing, the default one, pulls it in as raw
 * bytes and has them decoded. Writing encodes the list and replaces the job's file, then the
 * default file if asked. Progress and the event pump are passed down through each step, and an
 * exception ends the progress before it goes on to the caller. The editing functions work in
 * memory; sorting must come before merging, because merging compares neighbours.
 */
#include "nesting/NestMod3.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "core/PriceUnit.h"
#include "platform/Error.h"

#include <algorithm>
#include <utility>

namespace twk {

std::string DefaultPlateNestingValuesFileName(const std::string &dataRoot) { return dataRoot + "/Nestvals.Plt"; }

namespace {

// The most one record may hold after a merge; MergeDuplicateStockPlates leaves anything above it
// in the next record.
constexpr int32_t MaxMergedQuantity = 32767;

// Closes a progress that ran to its end. Reports move the bar in steps, so with 45 records it may
// stand at 40; setting the maximum first shows it full.
void EndProgress(TStockListProgress &progress, TEventPump &events, int maximum) {
    progress.SetPosition(maximum);
    progress.End();
    events.LetEventsThrough();
}

// Reads the file whole (at most the words a list of MaxStockPlates can take), opened as the
// retrying reset opens it.
std::string ReadStockFileBytes(const std::string &fileName) {
    TRecordFile file(fileName);
    // Opened with a record size of 2 bytes, so FileSize and the block read below count words, not
    // bytes. This stands before the try block: a failed open leaves nothing here to close.
    SafeResetTypedFile(file, 2);
    std::string bytes;
    try {
        // The cap keeps an oversized file from deciding how much memory is taken; whatever lies
        // past it is not read.
        const std::int64_t words = std::min<std::int64_t>(
            file.FileSize(), 1 + std::int64_t{StockPlateRecordWords} * MaxStockPlates + 2);
        bytes.resize(static_cast<std::size_t>(words) * 2);
        // An empty file skips the read and gives an empty string, which goes to the decoder like
        // any other content.
        if (words > 0)
            SafeBlockRead(file, bytes.data(), static_cast<std::uint32_t>(words));
        SafeCloseUntypedFile(file);
    } catch (...) {
        // The quiet close is for a file left open by a failed read, and lets the first exception
        // be the one the caller sees.
        CloseFileQuietly(file);
        throw;
    }
    return bytes;
}

TPlateNestingStocks ReadStocks(const std::string &dataRoot, int folderNumber, int jobNumber,
                               TStockListProgress *progress, TEventPump &events) {
    std::string name = PlateNestingValuesFileName(dataRoot, folderNumber, jobNumber);
    // The default stands in for a missing file only. A job file that exists but fails to open or
    // decode raises its error, and name tells the decoder which file the bytes came from.
    if (!FileExists(name))
        name = DefaultPlateNestingValuesFileName(dataRoot);
    return DecodePlateNestingStocks(ReadStockFileBytes(name), name, progress, events);
}

std::string EncodeWithProgress(const TPlateNestingStocks &stocks, TStockListProgress &progress,
                               TEventPump &events, int &count) {
    // The count belongs to the caller and is not reset, so a second file carries the bar on: with
    // 30 records the first call reports 1 to 30 and the second 31 to 60.
    for (std::size_t i = 0; i < stocks.Records.size(); ++i)
        ReportStockListRecord(&progress, events, ++count);
    return EncodePlateNestingStocks(stocks);
}

// Waits, as the retrying exclusive create does, until no other user holds the file.
void WaitUntilNotHeld(const std::string &name) {
    TRecordFile file;
    // The open is a test: on success the file is closed again at once, so that the save that
    // follows does not meet this handle.
    const FileOpenStatus status = OpenFileExclusiveWithRetry(name, 2, false, true, file);
    if (status == kFileOpened) {
        SafeCloseUntypedFile(file);
        return;
    }
    // A default file that does not exist yet cannot be held by anyone, and the save will create
    // it.
    if (status == kFileNotFound)
        return;
    RaiseInOutError("An error occurred when trying to open the file " + name + "." + DoubleLineBreak +
                    (status == kFileHeldByAnotherUser
                         ? "The file is currently being accessed by another user or application."
                         : "The nature of the error could not be determined."));
}

} // namespace

TPlateNestingStocks ReadPlateNestingStocks(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return ReadStocks(dataRoot, folderNumber, jobNumber, nullptr, NoEventPump());
}

TPlateNestingStocks ReadPlateNestingStocksWithProgress(const std::string &dataRoot, int folderNumber,
                                                       int jobNumber, TStockListProgress &progress,
                                                       TEventPump &events) {
    progress.Begin("Reading Plate-Nesting Parameters.  Progress:");
    events.LetEventsThrough();
    TPlateNestingStocks stocks;
    try {
        stocks = ReadStocks(dataRoot, folderNumber, jobNumber, &progress, events);
    } catch (...) {
        // Ends the progress here because EndProgress is reached only on success.
        progress.End();
        throw;
    }
    EndProgress(progress, events, static_cast<int>(stocks.Records.size()));
    return stocks;
}

void WritePlateNestingStocks(const std::string &dataRoot, int folderNumber, int jobNumber,
                             const TPlateNestingStocks &stocks, bool alsoAsDefault,
                             TStockListProgress &progress, TEventPump &events) {
    const int n = static_cast<int>(stocks.Records.size());
    // Two files mean two passes over the records: 40 records with the default give a range of 80,
    // and the bar stands at 40 once the job's file is written.
    const int maximum = alsoAsDefault ? 2 * n : n;
    progress.Begin("Writing Plate-Nesting Parameters.  Progress:");
    progress.SetRange(maximum);
    events.LetEventsThrough();
    try {
        int count = 0;
        SafeSaveBytes(PlateNestingValuesFileName(dataRoot, folderNumber, jobNumber),
                      EncodeWithProgress(stocks, progress, events, count));
        progress.SetPosition(maximum / 2);
        if (alsoAsDefault) {
            const std::string name = DefaultPlateNestingValuesFileName(dataRoot);
            // Comes after the job's file has been saved, so a default file that stays held raises
            // an error but does not undo the job's save.
            WaitUntilNotHeld(name);
            SafeSaveBytes(name, EncodeWithProgress(stocks, progress, events, count));
        }
    } catch (...) {
        progress.End();
        throw;
    }
    EndProgress(progress, events, maximum);
}

void InitStockPlateRecord(StockPlateRecord &record, const TDefaultGradePrefixList &prefixes,
                          const TDefaultGradeList &grades, const TDefaultGradeSuffixList &suffixes) {
    // The type is the one input taken from the record; it has to be kept aside because the next
    // line resets every field.
    const int32_t type = record.mattype;
    record = StockPlateRecord{};
    record.mattype = type;
    record.quantity = 1;
    // A type outside the list's index range keeps the blank record's grade fields, since indexing
    // the default lists with it would go out of bounds.
    if (type >= TDefaultGradeList::FirstIndex && type <= TDefaultGradeList::LastIndex) {
        record.grade_prefix = prefixes[type];
        record.grade = grades[type];
        record.grade_suffix = suffixes[type];
    }
}

// Compares each field exactly, without tolerance. MergeDuplicateStockPlates passes true for
// ignoreQuantity, so that plates differing in number alone count as the same.
bool StockPlatesEqual(const StockPlateRecord &a, const StockPlateRecord &b, bool ignoreQuantity) {
    return a.mattype == b.mattype && a.descrip1 == b.descrip1 && a.descrip2 == b.descrip2 &&
           a.descrip3 == b.descrip3 && a.length == b.length && a.grade_prefix == b.grade_prefix &&
           a.grade == b.grade && a.grade_suffix == b.grade_suffix && a.camber == b.camber &&
           a.cut_or_kerf == b.cut_or_kerf && a.flip_indicator == b.flip_indicator &&
           (ignoreQuantity || a.quantity == b.quantity);
}

TMaterialItem StockPlateToMaterialItem(const StockPlateRecord &record, const TDefaultGradePrefixList &prefixes,
                                       const TDefaultGradeList &grades,
                                       const TDefaultGradeSuffixList &suffixes) {
    TMaterialItem item;
    // The type is set before the initialisation and the record's own values after it, so that they
    // replace whatever defaults the call put in. The kerf and flip fields are not carried over to
    // the item.
    item.MaterialType = record.mattype;
    InitNewMaterialItem(item, ToSequenceType("    "), prefixes, grades, suffixes, TPriceUnitArray{});
    item.Quantity = record.quantity;
    item.Desc1 = record.descrip1;
    item.Desc2 = record.descrip2;
    item.Desc3 = record.descrip3;
    item.ItemLength = record.length;
    item.GradePrefix = record.grade_prefix;
    item.Grade = record.grade;
    item.GradeSuffix = record.grade_suffix;
    item.Camber = record.camber;
    return item;
}

namespace {

// Negative when a comes first in list order.
int CompareStockPlates(const StockPlateRecord &a, const StockPlateRecord &b) {
    // Gives -1, 0 or 1 in rising order; passing b before a turns a key round. For descrip1 of 1 in
    // a and 2 in b, up(2, 1) is 1, so a comes after the larger b.
    auto up = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (int c = up(a.mattype, b.mattype))
        return c;
    if (int c = up(b.descrip1, a.descrip1))
        return c;
    if (int c = up(b.grade, a.grade))
        return c;
    // Compared as unsigned so that characters above 127 sort after the plain ones, whether or not
    // char is signed.
    if (int c = up(static_cast<unsigned char>(a.grade_prefix), static_cast<unsigned char>(b.grade_prefix)))
        return c;
    // Suffixes that differ but compare as equal, as with letter case alone, do not decide the
    // order; the next keys do.
    if (a.grade_suffix != b.grade_suffix)
        if (int c = CompareAlphaNumeric(a.grade_suffix, b.grade_suffix, false))
            return c < 0 ? -1 : 1;
    if (int c = up(b.camber, a.camber))
        return c;
    if (int c = up(b.descrip3, a.descrip3))
        return c;
    if (int c = up(b.descrip2, a.descrip2))
        return c;
    if (int c = up(b.length, a.length))
        return c;
    if (int c = up(b.cut_or_kerf, a.cut_or_kerf))
        return c;
    return up(b.flip_indicator, a.flip_indicator);
}

} // namespace

void SortStockPlates(std::span<StockPlateRecord> records) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(records.size());
    // A shell sort: the gap starts at n - 1 and halves down to 1, so 10 records use gaps 9, 4, 2
    // and 1. The last pass is a plain insertion sort, which settles the order. With no record or
    // one the loop does not run. The indexes are signed because j drops below zero.
    for (std::ptrdiff_t gap = n - 1; gap >= 1; gap /= 2)
        for (std::ptrdiff_t i = gap; i < n; ++i)
            for (std::ptrdiff_t j = i - gap; j >= 0 && CompareStockPlates(records[j], records[j + gap]) > 0;
                 j -= gap)
                std::swap(records[j], records[j + gap]);
}

void MergeDuplicateStockPlates(std::vector<StockPlateRecord> &records) {
    std::size_t i = 0;
    // Written as i + 1 < size, because size - 1 would wrap round on an empty list.
    while (i + 1 < records.size()) {
        StockPlateRecord &a = records[i];
        StockPlateRecord &b = records[i + 1];
        if (!StockPlatesEqual(a, b, true)) {
            ++i;
            continue;
        }
        // Added in 64 bits, so that two large quantities cannot overflow before the test.
        const std::int64_t sum = std::int64_t{a.quantity} + b.quantity;
        if (sum <= MaxMergedQuantity) {
            a.quantity = static_cast<int32_t>(sum);
            // The index stays put, so the grown record is compared with its new neighbour next.
            // The erase invalidates a and b, which are taken afresh on each turn.
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            // Three equal plates of 20,000 first become 32,767 and 7,233; moving on, the 7,233
            // takes in the last 20,000 and ends as 27,233.
            a.quantity = MaxMergedQuantity;
            b.quantity = static_cast<int32_t>(sum - MaxMergedQuantity);
            ++i;
        }
    }
}

} // namespace twk
