#pragma once
// The inventory update after a length nest that took stocks from the in-house inventory:
// the stocks the nest cut come out of the inventory job and the drops it kept go back in.
// The job is read and checked whole and changed in memory (raw records are kept, so lines
// that do not change keep their bytes), then its changed files are replaced together in one
// job transaction: a damaged stocks file or an inventory whose files disagree is refused
// before anything changes, and a failure leaves the job as it was. A record that cannot be
// read (its header impossible, though its length is known) is passed over by the search and
// kept as it is; the others are updated, and the caller names it to the user.
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "platform/Prompt.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// Identical neighbouring stocks-file records merge into one entry of up to this many.
inline constexpr int32_t MaxStockEntryCount = 9000;

// Error codes of an update: a drop left out because of a full type or a full job.
inline constexpr int InventoryLimitNone = 0;
inline constexpr int InventoryLimitPerType = 1;
inline constexpr int InventoryLimitPerJob = 2;

struct TInventoryStockEntry {
    int32_t MaterialType = 0;
    int32_t UsedLength = 0; // in-house stock cut, sixteenths; 0 = the stock was bought
    int32_t DropLength = 0; // sixteenths; 0 = none
    int32_t Desc1 = 0;
    int32_t Desc2 = 0;
    int32_t Desc3 = 0;
    char GradePrefix = ' ';
    int32_t Grade = 0;
    std::string GradeSuffix; // trailing blanks removed
    int32_t Camber = 0;
    int32_t Count = 1;

    // Every field but the count.
    bool SameStock(const TInventoryStockEntry &other) const;
};

// The entries of a stocks file in file order, identical neighbours merged. Refuses, as a
// damaged file naming the byte, a file without a whole record, a partial record, a type
// that is not lineal or a negative length.
std::vector<TInventoryStockEntry> ReadStocksFile(std::string_view bytes, const std::string &fileName);
std::vector<TInventoryStockEntry> ReadStocksFile(const std::string &fileName);

// A record of the inventory that could not be read and was passed over.
struct TSkippedInventoryRecord {
    int Line = 0;           // its line in the job's list before the update
    std::string FileName;   // its item file
    std::size_t Offset = 0; // its first byte in that file
};

// The inventory job in memory: its type sequence, the present flags and, per lineal type,
// its records in list order.
class TInventoryImage {
public:
    // Reads the job's Types and Unsort files, refusing a listed type marked absent, and its
    // lineal item files through the shared reader of item files. A type whose file is
    // missing, cannot be opened, or cannot be split into the records the sequence lists (cut
    // short, zero-filled) is held: the update leaves its file and its lines as they are,
    // which report is told with the reader's message. Records that cannot be read in an
    // otherwise whole file are noted (SkippedRecords); such a file is copied aside before the
    // commit writes over it.
    TInventoryImage(std::string dataRoot, int folderNumber, int jobNumber, Prompt &report);

    // Removes the used stocks and appends the drops, entry by entry; answers the error code
    // (InventoryLimit...): a later per-job limit overrides an earlier per-type one.
    int ApplyStocksToInventory(const std::vector<TInventoryStockEntry> &entries);
    // Replaces the job's changed files together, through the operations.
    void Commit(TJobFileOperations &operations = ProgramJobFileOperations());

    const std::string &Sequence() const { return sequence_; }
    // In list order.
    const std::vector<TSkippedInventoryRecord> &SkippedRecords() const { return skipped_; }
    const std::vector<TMaterialItem> &Items(int materialType) const { return types_[materialType].Items; }

private:
    struct TTypeRecords {
        std::vector<std::string> Records; // raw bytes, list order
        std::vector<TMaterialItem> Items;
        std::vector<bool> Readable; // false: passed over, kept as it is
        bool Changed = false;
        bool Held = false;    // not updated: its file cannot be read whole
        bool Damaged = false; // copied aside before it is written over
    };

    void RemoveStocks(const TInventoryStockEntry &entry);
    void ReduceInventoryLineQuantity(int materialType, int index, int32_t pieces);
    void DeleteInventoryLine(std::size_t position, int index);
    int AppendDropToInventory(const TInventoryStockEntry &entry);
    int LineCount(int materialType) const;

    std::string dataRoot_;
    int folder_ = 0;
    int job_ = 0;
    char dimensionSystem_ = 'E';
    TTypesPresent present_{};
    std::string sequence_;
    std::array<TTypeRecords, MaterialTypeCount + 1> types_;
    bool sequenceChanged_ = false;
    bool presentChanged_ = false;
    std::vector<TSkippedInventoryRecord> skipped_;
};

// The whole update: reads the stocks file, applies it to the job, replaces the job's files
// (through the operations) and then erases the stocks file. Answers the error code; the
// records passed over go to skipped when it is given; the types held are named on report.
int UpdateInventoryJob(const std::string &stocksFileName, const std::string &dataRoot, int folderNumber,
                       int jobNumber, std::vector<TSkippedInventoryRecord> *skipped = nullptr,
                       TJobFileOperations &operations = ProgramJobFileOperations(),
                       Prompt &report = CurrentPrompt());

// The message of a type the update holds: the reader's messages, then what is left undone.
std::string InventoryTypeHeldText(int materialType, const std::vector<std::string> &readerMessages);

// The text of the one box, after the update, that names the records passed over.
std::string InventorySkippedRecordsText(const std::vector<TSkippedInventoryRecord> &skipped);

// The text of the one box that reports a left-out drop.
std::string InventoryLimitReachedText(int errorCode);

} // namespace twk
