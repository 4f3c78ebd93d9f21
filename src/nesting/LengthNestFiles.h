#pragma once
// The files of a length nest: the work folder, the per-stock-length work files and the
// stocks file of one run, named with the run's SessionTag, and the job's result file
// ("Linnest" + job suffix). All are files of signed 16-bit little-endian words; lengths
// are sixteenths of an inch.
//
// Result file: the word 1; per lineal type present, ascending: the type head (type, cut
// width, milling and squaring clearances, safety buffer, and for types 1..9 the nest-camber
// word); per group the group head (N, then the N stock lengths: list A ascending, then
// list B ascending), the pattern records (stock index 1..N, source, the pieces' record
// numbers, minus the used length, the drop), 34536, the non-nestable entries (M, then
// record number, quantity, reason each); per type 35536.
#include "core/Files.h"
#include "core/SafeSave.h"
#include "nesting/LengthNestResultReader.h"
#include "platform/EventPump.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace twk {

// Where the optimisers put their work files for a job directory: the directory itself
// when it is a usable local path; else the user's temp folder when usable; else the
// second private temp folder when usable; else the job directory after all. Events are let
// through during the folder tests.
std::string ChooseNestingWorkFolder(const std::string &folder, TEventPump &events);
// The same with the usability test given, so a test can stand in for a network mount.
using TUsableFolderTest = std::function<bool(const std::string &folder)>;
std::string ChooseNestingWorkFolder(const std::string &folder, const TUsableFolderTest &isUsable);

// folder/<SessionTag>_Stocks.<job suffix> (95307_1234_Stocks._0012).
std::string BuildStocksFileName(const std::string &folder, const std::string &sessionTag,
                                const std::string &jobSuffix);
// folder/<SessionTag>_<stock length in sixteenths>, no extension (95307_1234_3840).
std::string SectionWorkFileName(const std::string &folder, const std::string &sessionTag, int32_t stockLength);

// ---------------------------------------------------------------------------------------
// Records

inline constexpr int32_t LengthNestFileHead = 1;
// Written as unsigned words.
inline constexpr int32_t LengthNestEndOfPatterns = static_cast<uint16_t>(LengthNestEndOfPatternsWord);
inline constexpr int32_t LengthNestEndOfType = static_cast<uint16_t>(LengthNestEndOfTypeWord);

// Where a pattern's stock comes from.
inline constexpr int32_t PatternSourceStandardOrSupplier = 1;
inline constexpr int32_t PatternSourceInHouse = 2;
// Why an item was not nested.
inline constexpr int32_t NonNestableCambered = 1;
inline constexpr int32_t NonNestableTooLong = 2; // longer than every usable stock, or no stock left

struct TLengthNestTypeHead {
    int32_t MaterialType = 0;
    int32_t CutWidth = 0;
    int32_t MillingClearance = 0;
    int32_t SquaringClearance = 0;
    int32_t SafetyBuffer = 0;
    bool NestCamber = false; // written for types 1..9 only
};

// One stock cut in one pattern; a pattern cut n times is n records.
struct TLengthNestPattern {
    int32_t StockLength = 0; // chooses the work file; not itself written
    int32_t StockIndex = 0;  // 1..N into the group's stock list
    int32_t Source = PatternSourceStandardOrSupplier;
    std::vector<int32_t> Pieces; // record numbers (from 1) in the type's item file
    int32_t UsedLength = 0;      // pieces plus their cut widths; written negated
    int32_t Drop = 0;            // stock length - used length
};

struct TNonNestableEntry {
    int32_t RecordNumber = 0;
    int32_t Quantity = 0;
    int32_t Reason = NonNestableTooLong;
};

// The words of each part, appended to a buffer.
void AppendLengthNestTypeHead(std::string &bytes, const TLengthNestTypeHead &head);
void AppendLengthNestGroupHead(std::string &bytes, std::span<const int32_t> stockLengths);
void AppendLengthNestPattern(std::string &bytes, const TLengthNestPattern &pattern);
// 34536, then the non-nestable entries.
void AppendLengthNestGroupEnd(std::string &bytes, std::span<const TNonNestableEntry> nonNestable);
// 35536.
void AppendLengthNestTypeEnd(std::string &bytes);
// The bytes (whole words) at the open file's position.
void WriteLengthNestWords(TRecordFile &file, const std::string &bytes);

// ---------------------------------------------------------------------------------------
// Work files of one group

// Copies the rest of the work file to the end of the open result file, closes it and
// deletes it (a failed delete is ignored).
void AppendWorkFileToNestFile(const std::string &workFileName, TRecordFile &nestFile);

// The work files of the group being cut, one per stock length, in the work folder. One is
// open at a time; the destructor closes and deletes what is left without raising (an
// aborted nest).
class TSectionWorkFiles {
public:
    TSectionWorkFiles(std::string workFolder, std::string sessionTag);
    ~TSectionWorkFiles();
    TSectionWorkFiles(const TSectionWorkFiles &) = delete;
    TSectionWorkFiles &operator=(const TSectionWorkFiles &) = delete;

    // The work file of the stock length, open at its end. A length new to the group goes
    // into the ascending list; a leftover file of its name is deleted (errors ignored) and
    // the file created empty.
    TRecordFile &OpenSectionWorkFile(int32_t stockLength);
    // The pattern record into the work file of its stock length.
    void WritePattern(const TLengthNestPattern &pattern);
    // Every work file of the group, in ascending stock length, to the end of the result
    // file; each is deleted after it is copied. The group's list starts empty again.
    void AppendToNestFile(TRecordFile &nestFile);
    // The stock lengths that have a work file, ascending.
    const std::vector<int32_t> &StockLengths() const noexcept { return lengths_; }

private:
    void CloseCurrent();

    std::string folder_;
    std::string sessionTag_;
    std::vector<int32_t> lengths_;
    TRecordFile current_;
    int32_t currentLength_ = -1;
};

// ---------------------------------------------------------------------------------------
// The job's result file

// The result file of one run. Starting deletes the job's result (found without regard to
// case) and writes the word 1 to a new file under a temporary name; Finish renames it into
// place, so readers never see a half-written nest. Not finished (an abort, an error), the
// new file is thrown away and the job has no result file. The deletion and the rename each
// check the job's lock first: a lock another user holds now raises, and that user's result
// stays.
class TLengthNestResultFile {
public:
    TLengthNestResultFile(const std::string &dataRoot, int folderNumber, int jobNumber);
    TRecordFile &File() { return save_->File(); }
    void Write(const std::string &bytes) { WriteLengthNestWords(File(), bytes); }
    void Finish();

private:
    std::unique_ptr<TSafeSaveFile> save_;
};

// The job's result file, whatever the case of its name ("linnest_0012" from a tree made
// elsewhere); empty when the job has none.
std::string FindLengthNestResultFile(const std::string &dataRoot, int folderNumber, int jobNumber);

// ---------------------------------------------------------------------------------------
// Stocks file: in-house stocks used and drops to add back, for the inventory update

inline constexpr int LengthNestStocksRecordWords = 21;

struct TLengthNestStocksRecord {
    int32_t MaterialType = 0;
    int32_t InHouseStockLength = 0; // 0 in a record that only adds a supplier drop
    int32_t DropLength = 0;         // 0 = none
    int32_t Desc1 = 0;
    int32_t Desc2 = 0;
    int32_t Desc3 = 0;
    char GradePrefix = ' ';
    int32_t Grade = 0;
    std::string GradeSuffix; // 12 characters, one per word, cut at 12 and blank-padded
    int32_t Camber = 0;
};

void AppendLengthNestStocksRecord(std::string &bytes, const TLengthNestStocksRecord &record);
// The first record of a run deletes a leftover file and creates it; later ones append.
// The file is closed after each record.
void WriteLengthNestStocksRecord(const std::string &stocksFileName, bool firstOfRun,
                                 const TLengthNestStocksRecord &record);

} // namespace twk
