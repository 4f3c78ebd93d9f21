#pragma once
// The data files of one job, in its folder's data directory and all named with the job
// suffix: the per-type item files and their records, the type-sequence file "Unsort" that
// restores the list order, the types-present file, the item totals, the default sequence
// and the default grades. ReadUnsortedItemRecord and WriteUnsortedItemRecord are the only
// code that parses or writes an item record.
//
// Binary layouts: item files and default grades hold integers big-endian in one or two
// bytes (each the low 8 or 16 bits of the value); the totals file four-byte little-endian
// integers; texts are Windows-1252 bytes.
#include "core/Files.h"
#include "core/Globals.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

class Prompt;

// The whole of a job's file, opened for reading with others allowed to read (retried); a
// file past the largest a job's file can be is refused as damaged.
inline constexpr std::int64_t JobFileByteLimit = std::int64_t{64} << 20;
std::string ReadWholeJobFile(const std::string &fileName);

// ---------------------------------------------------------------------------------------
// File names (from the data root, the folder number and the job number unless said).

std::string SequenceFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
std::string TypesFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// Item file of a type: the type's file code and the suffix (Ww_0001). Raises (kind Range)
// for a type outside 1..24.
std::string MaterialTypeFileName(int materialType, const std::string &dataRoot, int folderNumber,
                                 int jobNumber);
// Sorted index file of a type: "S" before the suffix (WwS_0001).
std::string SortedTypeFileName(int materialType, const std::string &dataRoot, int folderNumber,
                               int jobNumber);
std::string UnsortFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
std::string UnsortFileNameFor(const std::string &dataDirectory, const std::string &jobSuffix);
std::string ItemQuantityFileName(const std::string &dataDirectory, const std::string &jobSuffix);
std::string GradesFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
std::string DefaultGradesFileName(const std::string &dataRoot);
// The job files whose owners name no builder of their own; the nesting engine, the
// function keys and the job file set all use these.
std::string LengthNestResultFileName(const std::string &dataRoot, int folderNumber, int jobNumber); // Linnest
std::string PlateNestResultFileName(const std::string &dataRoot, int folderNumber,
                                    int jobNumber);                                             // Plates .Nst
std::string FunctionKeysFileName(const std::string &dataRoot, int folderNumber, int jobNumber); // FK
// The settings and history files each module keeps per job.
// The folder's data directory, "/ExtdEst." and the job suffix. It ends with the suffix,
// so the upgrade can derive the older release's name from it.
std::string ExtendedEstimatingFilePath(const std::string &dataRoot, int folderNumber, int jobNumber);
// The job's production-control history: the folder's data directory, "/Shipped" and the
// job suffix (no extension).
std::string ShippedHistoryFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// The job's piece-mark scheme file: the folder's data directory, "/MkScheme." and the suffix.
std::string MarkSchemeFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// The system-wide default scheme: the data root and "/MkScheme.Def".
std::string DefaultMarkSchemeFileName(const std::string &dataRoot);
// The folder's data directory, "/BuyList", the job suffix and ".Def" (BuyList_0012.Def).
std::string BuyListOptionsFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// The folder's data directory, "/LenVals." and the job suffix (LenVals._0012). It ends with
// the suffix, so the upgrade can derive the older releases' names from it.
std::string LengthNestingValuesFilePath(const std::string &dataRoot, int folderNumber, int jobNumber);
// The job's file: the folder's data directory, "/PlatVals." and the job suffix.
std::string PlateNestingValuesFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// The folder's data directory, "/ShearingThresholds." and the job suffix.
std::string ShearingThresholdsFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// The folder's data directory, "/PrntInfo." and the job suffix. It ends with the suffix,
// so the upgrade can derive the older release's name from it.
std::string PrintInfoFileName(const std::string &dataRoot, int folderNumber, int jobNumber);

// ---------------------------------------------------------------------------------------
// Types-present file: the dimension-system letter ('E' feet and inches, 'I' inches only,
// 'M' metric), then '1' or '0' for each material type 1..24.

inline constexpr int TypesFileSize = 25;

void ReadTypesFile(const std::string &dataRoot, int folderNumber, int jobNumber, char &dimensionSystem,
                   TTypesPresent &typesPresent, TFileRetryPolicy &policy = ProgramFileRetryPolicy());
char ReadDimensionSystemIndicator(const std::string &dataRoot, int folderNumber, int jobNumber);
// The 25 bytes of the file.
std::string EncodeTypesFile(char dimensionSystem, const TTypesPresent &typesPresent);
// Refuses, as a damaged types-present file, a job whose type sequence holds a line of a
// type that the file marks absent: a reader that trusted it would drop those lines.
void CheckTypesAgainstSequence(const std::string &typesFileName, const TTypesPresent &typesPresent,
                               const std::string &types);
// Replaces the file as a whole.
void WriteTypesFile(const std::string &dataRoot, int folderNumber, int jobNumber, char dimensionSystem,
                    const TTypesPresent &typesPresent);
void WriteEmptyTypesFile(const std::string &dataRoot, int folderNumber, int jobNumber, char dimensionSystem);

// ---------------------------------------------------------------------------------------
// Field readers and writers on an open file of one-byte records (the word forms on files
// of two-byte records, one 16-bit little-endian word per character).

void WriteByte(TRecordFile &file, int32_t value);
void WriteCharByte(TRecordFile &file, char value);
void WriteBigEndianWord(TRecordFile &file, int32_t value);
// The text's first n bytes (blank-padded when it is shorter); nothing when n is 0.
void WriteAnsiText(TRecordFile &file, const std::string &text, int n);
void WriteFixedAnsiString4(TRecordFile &file, const std::string &text);
void WriteFixedAnsiString12B(TRecordFile &file, const std::string &text);
void WriteFixedAnsiString12(TRecordFile &file, const std::string &text); // word form

int32_t ReadByte(TRecordFile &file);
int16_t ReadByteToSmallInt(TRecordFile &file);
int32_t ReadBigEndianWord(TRecordFile &file);
int32_t ReadBigEndianWordToInteger(TRecordFile &file);
// n bytes as a text; empty when n is 0 or less.
std::string ReadPieceMarkText(TRecordFile &file, int n);
std::string ReadMillMarkText(TRecordFile &file, int n);
// n bytes into the fixed array, the rest blank; bytes beyond the array are read and dropped.
void ReadFixedChars19(TRecordFile &file, int n, piece_mark_type &chars);
std::string ReadFixedAnsiString4(TRecordFile &file);  // blanks removed at both ends
std::string ReadFixedAnsiString12(TRecordFile &file); // trailing blanks removed
std::string ReadFixedString12(TRecordFile &file);     // word forms, trailing blanks removed

// Signed 16-bit little-endian words, the unit of the nesting, printout and index files.
// The low 16 bits of a value are stored.
void AppendSmallIntWord(std::string &bytes, int32_t value);

// Reads words from a file's bytes, so readers take a buffer and tests and fuzzers feed
// bytes directly. Past the end it raises the damaged-file error naming the file and the
// byte where the missing word starts.
class TWordReader {
public:
    TWordReader(std::string_view bytes, std::string fileName);
    // The reader keeps a view: a temporary buffer would be gone before the first read.
    TWordReader(std::string &&bytes, std::string fileName) = delete;
    int16_t Next();
    bool AtEnd() const { return pos_ + 2 > bytes_.size(); }
    std::size_t WordsLeft() const { return (bytes_.size() - pos_) / 2; }
    std::size_t ByteOffset() const { return pos_; }
    const std::string &FileName() const { return fileName_; }

private:
    std::string_view bytes_;
    std::string fileName_;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------
// Item records. An item file is a big-endian count word, then the records in list order.

struct TItemRecordHeader {
    int PieceMarkLength = 0;
    int MillMarkLength = 0;
    int RemarksLength = 0;
    int QuantityWidth = 0; // 1 or 2 bytes
};

// The extra size bytes of a type's records (the second byte of a two-byte Desc1 and all
// bytes of Desc2, Desc3 and Camber); 0 outside 1..24.
int ItemRecordDimensionBytes(int materialType);
// The widths in bytes of a type's size fields and camber (0 when the record has none).
struct TItemRecordFieldBytes {
    int Desc1 = 0;
    int Desc2 = 0;
    int Desc3 = 0;
    int Camber = 0;
};
TItemRecordFieldBytes ItemRecordFieldBytes(int materialType);
// 31 + the text lengths + the quantity width + the type's extra size bytes.
int ItemRecordSize(int materialType, const TItemRecordHeader &header);
void ReadItemRecordHeader(TRecordFile &file, int &pieceMarkLength, int &millMarkLength, int &remarksLength,
                          int &quantityWidth);
// The longest texts the header bytes can describe (the entry limits are 19, 8 and 30).
inline constexpr int MaxRecordPieceMarkLength = 25;
inline constexpr int MaxRecordMillMarkLength = 9;
inline constexpr int MaxRecordRemarksLength = 99;
// True when a header is consistent with the record layout: texts the header bytes can
// describe and a quantity of one or two bytes. Records written elsewhere may hold texts
// longer than the entry limits; they are read whole.
bool ItemRecordHeaderIsValid(const TItemRecordHeader &header);

// Reads the record at the file's position into item; answers its size in bytes.
// A record that does not fit in the rest of the file or whose header is impossible is
// damaged, found at once (never by waiting on a short read):
// - no report: raises a file error naming the file and the byte where the record starts;
// - otherwise: shows one message on report, makes item the "*** DATA READ ERROR! ***"
//   placeholder and answers 0. The file is damaged from there on: the caller stops reading it.
int ReadUnsortedItemRecord(Prompt *report, TRecordFile &file, int materialType, TMaterialItem &item);
// The same, but a record that cannot be read is not shown: its message goes to errorText.
int ReadUnsortedItemRecordOrPlaceholder(TRecordFile &file, int materialType, TMaterialItem &item,
                                        std::string &errorText);
// The same for a file of fileSize bytes that nobody writes while it is read.
int ReadUnsortedItemRecordOrPlaceholder(TRecordFile &file, std::int64_t fileSize, int materialType,
                                        TMaterialItem &item, std::string &errorText);
// The message of an item record that cannot be read, naming its type and the piece mark
// as far as it was read.
std::string ItemReadErrorText(int materialType, const std::string &pieceMarkSoFar);
// Renames a damaged file to its name + ".Damaged" (a number added when that is taken), in
// one attempt, so that nothing is ever written over it; answers the new name, or empty when
// it could not be renamed (it then stays as it was).
std::string SetDamagedFileAside(const std::string &fileName);
// The header bytes of a record as ReadItemRecordHeader reads them.
TItemRecordHeader ItemRecordHeaderOf(unsigned char first, unsigned char second);
// The record's bytes (header included) as ReadUnsortedItemRecord reads them; false, item
// untouched, when the header is impossible or describes another length than the record's.
bool DecodeItemRecord(const std::string &record, int materialType, TMaterialItem &item);
// Appends the item's record. Texts longer than their limits (19, 8, 30) are cut there, so
// the record header always describes the record; numbers keep their low 8 or 16 bits.
void WriteUnsortedItemRecord(TRecordFile &file, int materialType, const TMaterialItem &item);
// The record's bytes as WriteUnsortedItemRecord writes them.
std::string EncodeUnsortedItemRecord(int materialType, const TMaterialItem &item);

// Opens item file t of the job, reads the count word and closes the file.
int ItemFileRecordCount(int materialType, const std::string &dataRoot, int folderNumber, int jobNumber,
                        TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// Opens, for reading in order, the item file of a type that the job lists, and reads its
// record count. A missing file or one that ends inside its count is a damaged job: refused
// at once, without the retry layer's waits, which are for files that another user holds.
int OpenListedItemFile(TRecordFile &file);

// A whole item file: the count (checked against the capacity of a job's list), then the
// records. A damaged record ends the reading as ReadUnsortedItemRecord says; with a report
// the items read so far and the placeholder are answered.
std::vector<TMaterialItem> ReadItemFile(const std::string &fileName, int materialType, Prompt *report,
                                        TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// The bytes of an item file holding these items.
std::string EncodeItemFile(int materialType, std::span<const TMaterialItem> items);
// Replaces an item file as a whole with these items (a temporary file renamed over it).
void WriteItemFile(const std::string &fileName, int materialType, std::span<const TMaterialItem> items);
// The same for the lines of that type among lines 1..lineCount of a job's list, in list
// order (saving a job writes each type's file this way, without copying the lines).
void WriteItemFileFromList(const std::string &fileName, int materialType, const TMaterialList &list,
                           int lineCount);

// ---------------------------------------------------------------------------------------
// Type-sequence file: one byte per line of the job, the line's material type.

std::string ReadUnsortFile(const std::string &dataRoot, int folderNumber, int jobNumber,
                           TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// The type-sequence text checked against what a job can hold (at most 15,000 lines, each
// byte a material type): a damaged file is refused with the file error. Empty when the job
// has no type-sequence file.
std::string ReadCheckedTypeSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                                    TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// Replaces the file as a whole; an empty string gives an empty file.
void WriteUnsortFile(const std::string &dataRoot, int folderNumber, int jobNumber, const std::string &types);

// Item totals: the total quantity of types 1..23, four bytes each, least significant first.
using TItemQuantityTotals = IndexedArray<int32_t, 1, 23>;
std::string EncodeItemQuantityFile(const TItemQuantityTotals &totals);
void WriteItemQuantityFile(const std::string &dataDirectory, const std::string &jobSuffix,
                           const TItemQuantityTotals &totals);
void ReadItemQuantityFile(const std::string &dataDirectory, const std::string &jobSuffix,
                          TItemQuantityTotals &totals);

// ---------------------------------------------------------------------------------------
// Default sequence: one line of four characters, present only while the sequence is not
// blank.

void WriteDefaultSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                          const std::string &sequence);
// Four characters, blank-padded; four blanks when the job has none.
std::string ReadDefaultSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                                TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// ---------------------------------------------------------------------------------------
// Default grades: 23 records of prefix byte, grade word (big-endian) and 12-byte suffix,
// per job ("Grades" + suffix + ".Def") or for the whole system ("Grades.Def").

inline constexpr int DefaultGradeTypes = 23;
inline constexpr int DefaultGradeRecordSize = 15;

// The 345 bytes of a default-grades file.
std::string EncodeDefaultGrades(const TDefaultGradePrefixList &prefixes, const TDefaultGradeList &grades,
                                const TDefaultGradeSuffixList &suffixes);
void WriteDefaultGrades(const std::string &dataRoot, int folderNumber, int jobNumber, bool systemWide,
                        const TDefaultGradePrefixList &prefixes, const TDefaultGradeList &grades,
                        const TDefaultGradeSuffixList &suffixes);
// found is false (and the lists unchanged) when the file does not exist.
void ReadDefaultGradesFile(const std::string &dataRoot, int folderNumber, int jobNumber, bool systemWide,
                           TDefaultGradePrefixList &prefixes, TDefaultGradeList &grades,
                           TDefaultGradeSuffixList &suffixes, bool &found);
void BuiltInDefaultGrades(TDefaultGradePrefixList &prefixes, TDefaultGradeList &grades,
                          TDefaultGradeSuffixList &suffixes);
// The job's file, else the system's Grades.Def, else the built-in grades.
void LoadDefaultGrades(const std::string &dataRoot, int folderNumber, int jobNumber,
                       TDefaultGradePrefixList &prefixes, TDefaultGradeList &grades,
                       TDefaultGradeSuffixList &suffixes);

} // namespace twk
