/*
 * Builds the names of a job's data files and converts their contents between bytes and the
 * program's values. Whole files are encoded in memory first and then handed to SafeSaveBytes,
 * while reads check the length before they take a fixed layout or an item record. The core is the
 * variable-length item record: two header bytes give its text lengths and quantity width, the
 * material type gives the widths of its dimensions, and the same four width functions serve
 * sizing, decoding and encoding, so the three stay in step. An item file is a record count
 * followed by that many records and can only be read from the front, which is why a damaged record
 * ends the reading. Words in these layouts are stored high byte first, but the quantity totals,
 * the 12-character word text and the TWordReader data are low byte first.
 */
#include "core/Jobs.h"

#include "core/Files.h"
#include "core/Excepts.h"
#include "core/FilesInternal.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/MaterialItemHelpers.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace twk {

namespace {

// ItemReadErrorText tells the user to look for this remark and PlaceholderItem writes it, so both
// must take it from here.
const char *const kDataReadErrorRemark = "*** DATA READ ERROR! ***";
// Bytes that a record has whatever its type and texts: the two header bytes, one byte of Desc1,
// the length, the sequence, the grade with its prefix and suffix, and the seven bytes of price,
// shop and field values. A field added to the record must be counted here too, or ItemRecordSize
// no longer matches what the encoder writes.
constexpr int kRecordBaseSize = 31;

// The width functions below answer something for any number, so a bad type has to be stopped here
// before it yields a plausible but wrong layout.
void RequireMaterialType(int materialType) {
    if (!IsValidMaterialType(materialType))
        throw TwkError("Material type " + std::to_string(materialType) + " is outside 1..24.",
                       ErrorKind::Range);
}

// Called before a read so that a short file is reported as damaged, with the part it ends in. The
// files checked here are opened with one-byte records, which makes sizes and positions plain byte
// counts.
void RequireBytesLeft(TRecordFile &file, std::int64_t bytes, const std::string &what) {
    if (file.FileSize() - file.FilePos() < bytes)
        RaiseDamagedFileError(file.Name(), "The file ends inside " + what + ".");
}

// Writes raw bytes to a file of one-byte records, or words to a file of two-byte records.
void WriteBytes(TRecordFile &file, const void *data, std::size_t bytes) {
    // Block counts are in records, not bytes: 24 bytes go out as 24 records of one byte or 12
    // records of two. The lower bound of 1 avoids a division by zero for a record size of 0. The
    // byte count must be a multiple of the record size, because the division drops a remainder.
    const std::uint16_t recordSize = std::max<std::uint16_t>(file.RecordSize(), 1);
    if (bytes > 0)
        SafeBlockWrite(file, data, static_cast<std::uint32_t>(bytes / recordSize));
}

// Mirrors WriteBytes: the caller gives bytes, and the count passed on is in records of the open
// file. A length of 0 reads nothing and leaves the position where it is.
void ReadBytes(TRecordFile &file, void *data, std::size_t bytes) {
    const std::uint16_t recordSize = std::max<std::uint16_t>(file.RecordSize(), 1);
    if (bytes > 0)
        SafeBlockRead(file, data, static_cast<std::uint32_t>(bytes / recordSize));
}

// A zero or negative length gives an empty text without touching the file, which is how a record
// with no piece mark passes through.
std::string ReadByteString(TRecordFile &file, int n) {
    if (n <= 0)
        return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    ReadBytes(file, text.data(), text.size());
    return text;
}

// Gives exactly width characters: longer text loses its end, shorter text is filled with blanks.
// Fixed fields depend on this, since the reader finds the next field by position alone.
std::string FixedText(const std::string &text, std::size_t width) {
    std::string fixed = text.substr(0, std::min(text.size(), width));
    fixed.resize(width, ' ');
    return fixed;
}

// All n bytes are taken from the file even when the array holds fewer, so the position ends behind
// the whole field. Characters beyond N are dropped and unused places become blanks.
template <std::size_t N> void ReadFixedChars(TRecordFile &file, int n, std::array<char, N> &chars) {
    const std::string bytes = ReadByteString(file, n);
    chars.fill(' ');
    std::copy_n(bytes.begin(), std::min(bytes.size(), N), chars.begin());
}

// Each character takes two bytes, of which only the low one is kept, so a count of 12 consumes 24
// bytes. It reads back what WriteFixedAnsiString12 writes, less the trailing blanks.
std::string ReadWordString(TRecordFile &file, int count) {
    std::string raw(static_cast<std::size_t>(count) * 2, '\0');
    ReadBytes(file, raw.data(), raw.size());
    std::string text(static_cast<std::size_t>(count), ' ');
    for (int i = 0; i < count; ++i)
        text[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(2 * i)]; // low byte first
    return TrimTrailingBlanks(text);
}

// Field layout of a record by material type.
int Desc1Bytes(int t) {
    // The four width functions define the on-disk layout per type. Type 12, for example, has 2, 2
    // and 1 bytes for its three dimensions and none for camber, while type 20 has a single byte
    // for Desc1 and nothing else. Changing a width makes item files already written unreadable, as
    // the records carry no mark of their layout.
    return (t <= 9 || t == 12 || t == 13 || (t >= 15 && t <= 19)) ? 2 : 1;
}
int Desc2Bytes(int t) {
    if (t <= 12 || (t >= 15 && t <= 18))
        return 2;
    return (t == 13 || t == 14 || t == 19) ? 1 : 0;
}
int Desc3Bytes(int t) {
    return (t == 12 || t == 14 || t == 15 || t == 16) ? 1 : 0;
}
int CamberBytes(int t) {
    return (t <= 11 || t == 23 || t == 24) ? 1 : 0;
}

// Delphi's div and mod: both truncate towards zero, then each is cut to 8 bits.
void PutWord(std::string &out, int32_t value) {
    // 300 becomes the bytes 1 and 44, which TRecordCursor::Word turns back into 1 * 256 + 44. Only
    // values from 0 to 65535 come back unchanged: -1 is stored as 0 and 255 and is read as 255.
    out += static_cast<char>(static_cast<std::uint8_t>((value / 256) & 0xFF));
    out += static_cast<char>(static_cast<std::uint8_t>((value % 256) & 0xFF));
}
void PutByte(std::string &out, int32_t value) {
    out += static_cast<char>(static_cast<std::uint8_t>(value & 0xFF));
}
// A width of 0 writes nothing, and TRecordCursor::Sized answers 0 for it without moving, so a
// dimension the type does not have is left out of the file and comes back as 0.
void PutSized(std::string &out, int32_t value, int bytes) {
    if (bytes == 2)
        PutWord(out, value);
    else if (bytes == 1)
        PutByte(out, value);
}

// Reads fields from a record's bytes.
class TRecordCursor {
public:
    // Keeps a reference to the string, which must therefore outlive the cursor. The reads of
    // single bytes do not check for the end, so the caller must first make sure that the bytes
    // cover the whole layout.
    explicit TRecordCursor(const std::string &bytes) : bytes_(bytes) {}
    int32_t Byte() { return static_cast<std::uint8_t>(bytes_[pos_++]); }
    int32_t Word() {
        // The high byte is fetched in a statement of its own because C++ does not fix the order in
        // which the two operands of an addition are evaluated; two Byte() calls in one expression
        // could swap the bytes.
        const int32_t high = Byte();
        return high * 256 + Byte();
    }
    int32_t Sized(int bytes) { return bytes == 2 ? Word() : bytes == 1 ? Byte() : 0; }
    std::string Text(int n) {
        std::string text = bytes_.substr(pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return text;
    }

private:
    const std::string &bytes_;
    std::size_t pos_ = 0;
};

// Gives an unreadable record a line that can be found in the job: it keeps as much of the piece
// mark as was read, cut to the entry limit, has small nonzero sizes and carries the remark that
// the error text names.
TMaterialItem PlaceholderItem(int materialType, const std::string &pieceMarkSoFar) {
    TMaterialItem item;
    item.MaterialType = materialType;
    item.PieceMark = TrimBlanks(pieceMarkSoFar).substr(0, PieceMarkLength);
    item.Quantity = 1;
    item.Desc1 = 10;
    item.Desc2 = 10;
    item.Desc3 = 10;
    item.ItemLength = 1;
    item.GradePrefix = ' ';
    item.Remarks = kDataReadErrorRemark;
    return item;
}

void OpenForReading(TRecordFile &file, const std::string &name, std::uint16_t recordSize) {
    file.Assign(name);
    SafeResetTypedFile(file, recordSize, kOpenReadShared);
}

// The first bytes of a file that must hold at least that many.
std::string ReadFileHead(const std::string &name, std::size_t bytes,
                         TFileRetryPolicy &policy = ProgramFileRetryPolicy()) {
    // The length is checked before anything is read, so a short file raises instead of giving a
    // partial head. Bytes beyond the requested number are ignored, which lets a caller ask for
    // just the part it needs.
    TRecordFile file(policy);
    OpenForReading(file, name, 1);
    RequireBytesLeft(file, static_cast<std::int64_t>(bytes), "its fixed layout");
    std::string head(bytes, '\0');
    ReadBytes(file, head.data(), head.size());
    SafeCloseUntypedFile(file);
    return head;
}

std::string JobFile(const std::string &dataRoot, int folderNumber, const std::string &name) {
    return DataFolderPath(dataRoot, folderNumber) + "/" + name;
}

} // namespace

std::string ItemReadErrorText(int materialType, const std::string &pieceMarkSoFar) {
    std::string text =
        std::string("An error occurred while reading an item from an unsorted material file.") +
        DoubleLineBreak + "The affected item is of this material type: " +
        MaterialTypeDescription(materialType, true, true, false);
    // The piece mark may be missing because the record broke off before it, or may be all blanks;
    // the sentence about it is then left out.
    if (!TrimBlanks(pieceMarkSoFar).empty())
        text += std::string(DoubleLineBreak) + "The item has this piece mark: " + pieceMarkSoFar;
    text += std::string(DoubleLineBreak) + "Later, look for a special item remark of \"" +
            kDataReadErrorRemark + "\", and delete that item.";
    return text;
}

// Renames the file to the first name that no entry has: .Damaged, then .Damaged2, .Damaged3 and so
// on, so that a file set aside earlier keeps its name and contents. Answers the new name, or an
// empty string when the rename failed and the file is still in place.
std::string SetDamagedFileAside(const std::string &fileName) {
    std::string aside = fileName + ".Damaged";
    for (int n = 2; AnyEntryExists(aside); ++n)
        aside = fileName + ".Damaged" + std::to_string(n);
    // One attempt, without the retries' waits: the caller decides what a file left in place
    // means.
    return std::rename(fileName.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

std::string ReadWholeJobFile(const std::string &fileName) {
    return ReadWholeFileWithRetry(fileName, JobFileByteLimit);
}

// ---------------------------------------------------------------------------------------
// File names

std::string SequenceFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    // The spellings in these name functions are the on-disk names of existing jobs. Some have a
    // dot before the job suffix and some do not, so they cannot be unified without losing sight of
    // the files already there.
    return JobFile(dataRoot, folderNumber, "Sequence." + JobNumberSuffix(jobNumber));
}

std::string TypesFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return JobFile(dataRoot, folderNumber, "Types" + JobNumberSuffix(jobNumber));
}

std::string MaterialTypeFileName(int materialType, const std::string &dataRoot, int folderNumber,
                                 int jobNumber) {
    // The check comes before the lookup of the type's file code, so an invalid type raises a range
    // error and no name is built from it.
    RequireMaterialType(materialType);
    return JobFile(dataRoot, folderNumber, MaterialTypeFileCode(materialType) + JobNumberSuffix(jobNumber));
}

std::string SortedTypeFileName(int materialType, const std::string &dataRoot, int folderNumber,
                               int jobNumber) {
    RequireMaterialType(materialType);
    // The S between the type code and the job suffix is all that keeps a sorted copy apart from
    // the unsorted file of the same type and job.
    return JobFile(dataRoot, folderNumber,
                   MaterialTypeFileCode(materialType) + "S" + JobNumberSuffix(jobNumber));
}

std::string UnsortFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return UnsortFileNameFor(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber));
}

// Takes the directory and suffix ready made, for callers that have those rather than folder and
// job numbers. UnsortFileName goes through it too, so the two ways cannot give different names.
std::string UnsortFileNameFor(const std::string &dataDirectory, const std::string &jobSuffix) {
    return dataDirectory + "/Unsort" + jobSuffix;
}

std::string ItemQuantityFileName(const std::string &dataDirectory, const std::string &jobSuffix) {
    return dataDirectory + "/ItmQuan" + jobSuffix;
}

std::string GradesFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return JobFile(dataRoot, folderNumber, "Grades" + JobNumberSuffix(jobNumber) + ".Def");
}

std::string DefaultGradesFileName(const std::string &dataRoot) {
    std::string root = dataRoot;
    // Trailing slashes are dropped so that "/data//" gives "/data/Grades.Def"; the size test
    // leaves a root that is a lone slash as it is.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root + "/Grades.Def";
}

std::string LengthNestResultFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return JobFile(dataRoot, folderNumber, "Linnest" + JobNumberSuffix(jobNumber));
}

std::string PlateNestResultFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return JobFile(dataRoot, folderNumber, "Plates" + JobNumberSuffix(jobNumber) + ".Nst");
}

std::string FunctionKeysFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return JobFile(dataRoot, folderNumber, "FK" + JobNumberSuffix(jobNumber));
}

std::string ExtendedEstimatingFilePath(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/ExtdEst." + JobNumberSuffix(jobNumber);
}

std::string ShippedHistoryFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/Shipped" + JobNumberSuffix(jobNumber);
}

std::string MarkSchemeFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/MkScheme." + JobNumberSuffix(jobNumber);
}

std::string DefaultMarkSchemeFileName(const std::string &dataRoot) {
    return dataRoot + "/MkScheme.Def";
}

std::string BuyListOptionsFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/BuyList" + JobNumberSuffix(jobNumber) + ".Def";
}

std::string LengthNestingValuesFilePath(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/LenVals." + JobNumberSuffix(jobNumber);
}

std::string PlateNestingValuesFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/PlatVals." + JobNumberSuffix(jobNumber);
}

std::string ShearingThresholdsFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/ShearingThresholds." + JobNumberSuffix(jobNumber);
}

std::string PrintInfoFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/PrntInfo." + JobNumberSuffix(jobNumber);
}

// ---------------------------------------------------------------------------------------
// Types-present file

void ReadTypesFile(const std::string &dataRoot, int folderNumber, int jobNumber, char &dimensionSystem,
                   TTypesPresent &typesPresent, TFileRetryPolicy &policy) {
    // The head is read in full before the outputs are set, so a missing or short file raises with
    // both of them unchanged. Byte 0 is the dimension system and byte t the flag of type t; any
    // flag other than the character 1 counts as absent.
    const std::string bytes =
        ReadFileHead(TypesFileName(dataRoot, folderNumber, jobNumber), TypesFileSize, policy);
    dimensionSystem = bytes[0];
    for (int t = 1; t <= MaterialTypeCount; ++t)
        typesPresent[t] = bytes[static_cast<std::size_t>(t)] == '1';
}

char ReadDimensionSystemIndicator(const std::string &dataRoot, int folderNumber, int jobNumber) {
    // Asks for one byte only, so the indicator can still be had from a types file whose flags are
    // cut short.
    return ReadFileHead(TypesFileName(dataRoot, folderNumber, jobNumber), 1)[0];
}

std::string EncodeTypesFile(char dimensionSystem, const TTypesPresent &typesPresent) {
    // Starts with every flag at 0 and sets the types present: system E with types 1 and 3 gives
    // E101 followed by zeros. The type number is the index, which is why byte 0 is free for the
    // dimension system.
    std::string bytes(TypesFileSize, '0');
    bytes[0] = dimensionSystem;
    for (int t = 1; t <= MaterialTypeCount; ++t)
        if (typesPresent[t])
            bytes[static_cast<std::size_t>(t)] = '1';
    return bytes;
}

void WriteTypesFile(const std::string &dataRoot, int folderNumber, int jobNumber, char dimensionSystem,
                    const TTypesPresent &typesPresent) {
    SafeSaveBytes(TypesFileName(dataRoot, folderNumber, jobNumber), EncodeTypesFile(dimensionSystem, typesPresent));
}

// The sequence has one byte per line, holding the type number itself. The check runs one way only:
// a line whose type is marked absent raises, but a type marked present without any line passes.
// Bytes that are no material type are skipped here; ReadCheckedTypeSequence is the one that
// refuses them.
void CheckTypesAgainstSequence(const std::string &typesFileName, const TTypesPresent &typesPresent,
                               const std::string &types) {
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Going through unsigned char keeps bytes above 127 from turning negative where char is
        // signed.
        const int t = static_cast<unsigned char>(types[i]);
        if (IsValidMaterialType(t) && !typesPresent[t])
            RaiseDamagedFileError(typesFileName, "Material type " + std::to_string(t) + " is marked absent, but line " +
                                                     std::to_string(i + 1) + " of the job is of that type.");
    }
}

void WriteEmptyTypesFile(const std::string &dataRoot, int folderNumber, int jobNumber, char dimensionSystem) {
    WriteTypesFile(dataRoot, folderNumber, jobNumber, dimensionSystem, TTypesPresent{});
}

// ---------------------------------------------------------------------------------------
// Field readers and writers

void WriteByte(TRecordFile &file, int32_t value) {
    // Only the low 8 bits are stored, so 300 is written as 44. Range checks are up to the caller.
    const char byte = static_cast<char>(static_cast<std::uint8_t>(value & 0xFF));
    WriteBytes(file, &byte, 1);
}

void WriteCharByte(TRecordFile &file, char value) {
    WriteBytes(file, &value, 1);
}

// Two bytes, high one first, as ReadBigEndianWord expects them.
void WriteBigEndianWord(TRecordFile &file, int32_t value) {
    std::string bytes;
    PutWord(bytes, value);
    WriteBytes(file, bytes.data(), 2);
}

void WriteAnsiText(TRecordFile &file, const std::string &text, int n) {
    if (n <= 0)
        return;
    // The field takes exactly n bytes whatever the length of the text, so a reader must know n
    // from the layout; nothing in the file tells it.
    const std::string bytes = FixedText(text, static_cast<std::size_t>(n));
    WriteBytes(file, bytes.data(), bytes.size());
}

void WriteFixedAnsiString4(TRecordFile &file, const std::string &text) {
    WriteAnsiText(file, text, 4);
}

// Writes 12 bytes, one for each character, unlike WriteFixedAnsiString12, which writes 24. The two
// forms are not interchangeable: ReadFixedAnsiString12 reads this one and ReadFixedString12 the
// other.
void WriteFixedAnsiString12B(TRecordFile &file, const std::string &text) {
    WriteAnsiText(file, text, 12);
}

void WriteFixedAnsiString12(TRecordFile &file, const std::string &text) {
    const std::string chars = FixedText(text, 12);
    std::string words;
    // Each character is followed by a zero byte, making it a word with the low byte first. The 12
    // characters become 24 bytes, which WriteBytes turns into 12 records on a file of two-byte
    // records.
    for (const char c : chars) {
        words += c;
        words += '\0';
    }
    WriteBytes(file, words.data(), words.size());
}

int32_t ReadByte(TRecordFile &file) {
    unsigned char byte = 0;
    ReadBytes(file, &byte, 1);
    return byte;
}

int16_t ReadByteToSmallInt(TRecordFile &file) {
    return static_cast<int16_t>(ReadByte(file));
}

int32_t ReadBigEndianWord(TRecordFile &file) {
    unsigned char bytes[2] = {0, 0};
    ReadBytes(file, bytes, 2);
    return bytes[0] * 256 + bytes[1];
}

int32_t ReadBigEndianWordToInteger(TRecordFile &file) {
    return ReadBigEndianWord(file);
}

std::string ReadPieceMarkText(TRecordFile &file, int n) {
    return ReadByteString(file, n);
}
std::string ReadMillMarkText(TRecordFile &file, int n) {
    return ReadByteString(file, n);
}

void ReadFixedChars19(TRecordFile &file, int n, piece_mark_type &chars) {
    ReadFixedChars(file, n, chars);
}

std::string ReadFixedAnsiString4(TRecordFile &file) {
    // Blanks are trimmed on both sides here, but only at the end in the two 12-character readers,
    // where leading blanks are kept as part of the text.
    return TrimBlanks(ReadByteString(file, 4));
}
std::string ReadFixedAnsiString12(TRecordFile &file) {
    return TrimTrailingBlanks(ReadByteString(file, 12));
}
std::string ReadFixedString12(TRecordFile &file) {
    return ReadWordString(file, 12);
}

// Low byte first, the opposite of PutWord: 300 becomes 44 and 1. The value is cut to 16 bits, and
// negative numbers survive the round trip through TWordReader::Next, which reads the word as
// signed.
void AppendSmallIntWord(std::string &bytes, int32_t value) {
    const auto word = static_cast<uint16_t>(value & 0xFFFF);
    bytes += static_cast<char>(word & 0xFF);
    bytes += static_cast<char>(word >> 8);
}

TWordReader::TWordReader(std::string_view bytes, std::string fileName)
    : bytes_(bytes), fileName_(std::move(fileName)) {}

int16_t TWordReader::Next() {
    // Checked on every call, so data that ends too early raises a damage error naming the file and
    // the byte, and no read goes past the end.
    if (AtEnd())
        RaiseDamagedFileError(fileName_, "The file ends inside the word at byte " + std::to_string(pos_) + ".");
    const auto lo = static_cast<unsigned char>(bytes_[pos_]);
    const auto hi = static_cast<unsigned char>(bytes_[pos_ + 1]);
    pos_ += 2;
    // The bytes are joined as an unsigned word and then taken as signed, so 255 and 255 give -1.
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

// ---------------------------------------------------------------------------------------
// Item records

int ItemRecordDimensionBytes(int materialType) {
    if (!IsValidMaterialType(materialType))
        return 0;
    // One byte of Desc1 is already in kRecordBaseSize, hence the minus 1. Type 10 gives 0 + 2 + 0
    // + 1 = 3, and type 20 gives 0.
    return Desc1Bytes(materialType) - 1 + Desc2Bytes(materialType) + Desc3Bytes(materialType) +
           CamberBytes(materialType);
}

TItemRecordFieldBytes ItemRecordFieldBytes(int materialType) {
    // Raises for an invalid type, where ItemRecordDimensionBytes answers 0.
    RequireMaterialType(materialType);
    return {Desc1Bytes(materialType), Desc2Bytes(materialType), Desc3Bytes(materialType), CamberBytes(materialType)};
}

int ItemRecordSize(int materialType, const TItemRecordHeader &header) {
    // The size of the whole record with its two header bytes. For type 10 with a piece mark of 4,
    // a one-byte quantity, no mill mark and 5 characters of remarks it is 31 + 4 + 1 + 3 + 0 + 5 =
    // 44.
    return kRecordBaseSize + header.PieceMarkLength + header.QuantityWidth +
           ItemRecordDimensionBytes(materialType) + header.MillMarkLength + header.RemarksLength;
}

void ReadItemRecordHeader(TRecordFile &file, int &pieceMarkLength, int &millMarkLength, int &remarksLength,
                          int &quantityWidth) {
    unsigned char bytes[2] = {0, 0};
    ReadBytes(file, bytes, 2);
    // Each header byte packs two numbers in decimal: 43 means a piece mark of 4 and a mill mark of
    // 3 characters, and 205 means 5 characters of remarks and a two-byte quantity. Nothing is
    // checked here, so callers follow up with ItemRecordHeaderIsValid.
    pieceMarkLength = bytes[0] / 10;
    millMarkLength = bytes[0] % 10;
    remarksLength = bytes[1] % 100;
    quantityWidth = bytes[1] / 100;
}

// For a header that comes from two bytes, the quantity width is the telling test: a second byte
// below 100 gives width 0, which the encoder never writes, so a stretch of zero bytes is not taken
// for a record.
bool ItemRecordHeaderIsValid(const TItemRecordHeader &header) {
    // The header bytes hold up to 25, 9 and 99 characters; the entry limits are the
    // writers' business, and a file written elsewhere may use the room the layout gives.
    return header.PieceMarkLength >= 0 && header.PieceMarkLength <= MaxRecordPieceMarkLength &&
           header.MillMarkLength >= 0 && header.MillMarkLength <= MaxRecordMillMarkLength &&
           header.RemarksLength >= 0 && header.RemarksLength <= MaxRecordRemarksLength &&
           (header.QuantityWidth == 1 || header.QuantityWidth == 2);
}

namespace {

// The fields after the piece mark of a record whose header is valid; body holds exactly
// the bytes the header describes.
TMaterialItem DecodeItemRecordBody(int t, const TItemRecordHeader &header, const std::string &pieceMark,
                                   const std::string &body) {
    // The cursor moves with each read, so the order of these statements is the file layout and
    // must match EncodeUnsortedItemRecord line for line. The mill mark and remarks are kept as
    // stored, since the header gives their true lengths; the sequence and grade suffix are padded
    // fields and lose their filling.
    TRecordCursor in(body);
    TMaterialItem read;
    read.MaterialType = t;
    read.PieceMark = pieceMark;
    read.Quantity = header.QuantityWidth == 1 ? in.Byte() : in.Word();
    read.Desc1 = in.Sized(Desc1Bytes(t));
    read.Desc2 = in.Sized(Desc2Bytes(t));
    read.Desc3 = in.Sized(Desc3Bytes(t));
    read.ItemLength = in.Word();
    read.MillMark = in.Text(header.MillMarkLength);
    read.Sequence = TrimBlanks(in.Text(SequenceLength));
    read.GradePrefix = static_cast<char>(in.Byte());
    read.Grade = in.Word();
    read.GradeSuffix = TrimTrailingBlanks(in.Text(GradeSuffixLength));
    read.Camber = in.Sized(CamberBytes(t));
    read.Remarks = in.Text(header.RemarksLength);
    read.WholePrice = in.Word();
    read.DecimalPrice = in.Byte();
    read.WholeShop = in.Byte();
    read.DecimalShop = in.Byte();
    read.WholeField = in.Byte();
    read.DecimalField = in.Byte();
    return read;
}

// The record reader; fileSize is the file's size in bytes, asked once by the caller. A
// record that cannot be read raises without report and errorText, else is shown on report
// or described in errorText.
int ReadItemRecordOfFile(Prompt *report, TRecordFile &file, std::int64_t fileSize, int materialType,
                         TMaterialItem &item, std::string *errorText = nullptr) {
    RequireMaterialType(materialType);
    // Kept for the messages and for working out how many bytes follow this record's start. The
    // file must stand at the first byte of a record.
    const std::int64_t start = file.FilePos();
    std::string pieceMarkSoFar;
    try {
        if (fileSize - start < 2)
            RaiseDamagedFileError(file.Name(), "The file ends inside the item record at byte " +
                                                   std::to_string(start) + ".");
        TItemRecordHeader header;
        ReadItemRecordHeader(file, header.PieceMarkLength, header.MillMarkLength, header.RemarksLength,
                             header.QuantityWidth);
        const int size = ItemRecordSize(materialType, header);
        const std::int64_t left = fileSize - start - 2;
        // The piece mark is read before the header is judged, so that even a damaged record can be
        // named in the message. If the mark does not fit in what is left, the size test below
        // fails as well.
        if (header.PieceMarkLength <= left)
            pieceMarkSoFar = ReadPieceMarkText(file, header.PieceMarkLength);
        if (!ItemRecordHeaderIsValid(header) || left < size - 2)
            RaiseDamagedFileError(file.Name(), "The item record at byte " + std::to_string(start) +
                                                   " is damaged or incomplete.");
        // What remains after the header and piece mark. The length cannot be negative, as the base
        // size alone exceeds the two header bytes and the mark's length is part of the size.
        std::string body(static_cast<std::size_t>(size - 2 - header.PieceMarkLength), '\0');
        ReadBytes(file, body.data(), body.size());
        item = DecodeItemRecordBody(materialType, header, pieceMarkSoFar, body);
        return size;
    } catch (const TwkError &) {
        // Only TwkError is turned into a placeholder; other exceptions pass through. When both a
        // text and a prompt are given, the text gets the message and nothing is shown.
        if (!report && !errorText)
            throw;
    }
    const std::string text = ItemReadErrorText(materialType, pieceMarkSoFar);
    if (errorText)
        *errorText = text;
    else
        report->ShowError(text);
    // The answer 0 means that item holds a placeholder. The position may then be anywhere inside
    // the damaged record and the start of the next one is unknown, so the caller must not go on
    // reading records.
    item = PlaceholderItem(materialType, pieceMarkSoFar);
    return 0;
}

} // namespace

int ReadUnsortedItemRecord(Prompt *report, TRecordFile &file, int materialType, TMaterialItem &item) {
    // Asks for the file size again at each record. A loop over a whole file should ask once and
    // use the overload that takes the size, as ReadItemFile does with the reader itself.
    return ReadItemRecordOfFile(report, file, file.FileSize(), materialType, item);
}

int ReadUnsortedItemRecordOrPlaceholder(TRecordFile &file, int materialType, TMaterialItem &item,
                                        std::string &errorText) {
    return ReadItemRecordOfFile(nullptr, file, file.FileSize(), materialType, item, &errorText);
}

int ReadUnsortedItemRecordOrPlaceholder(TRecordFile &file, std::int64_t fileSize, int materialType,
                                        TMaterialItem &item, std::string &errorText) {
    return ReadItemRecordOfFile(nullptr, file, fileSize, materialType, item, &errorText);
}

TItemRecordHeader ItemRecordHeaderOf(unsigned char first, unsigned char second) {
    // The same split as in ReadItemRecordHeader, for bytes already in memory; a change to the
    // packing has to be made in both and in the encoder.
    return {first / 10, first % 10, second % 100, second / 100};
}

// Decodes a record held in memory. Damage gives false with item untouched, but an invalid material
// type still raises. The record must have exactly the size its header describes, so trailing bytes
// are refused as well as missing ones.
bool DecodeItemRecord(const std::string &record, int materialType, TMaterialItem &item) {
    RequireMaterialType(materialType);
    if (record.size() < 2)
        return false;
    const TItemRecordHeader header =
        ItemRecordHeaderOf(static_cast<unsigned char>(record[0]), static_cast<unsigned char>(record[1]));
    if (!ItemRecordHeaderIsValid(header) ||
        record.size() != static_cast<std::size_t>(ItemRecordSize(materialType, header)))
        return false;
    const auto marks = static_cast<std::size_t>(header.PieceMarkLength);
    item = DecodeItemRecordBody(materialType, header, record.substr(2, marks), record.substr(2 + marks));
    return true;
}

std::string EncodeUnsortedItemRecord(int materialType, const TMaterialItem &item) {
    RequireMaterialType(materialType);
    const int t = materialType;
    // Texts are cut to the entry limits, which are narrower than what the header can describe. A
    // longer mark from a file written elsewhere is therefore shortened when its record is encoded
    // anew.
    const std::string pieceMark =
        item.PieceMark.substr(0, std::min<std::size_t>(item.PieceMark.size(), PieceMarkLength));
    const std::string millMark =
        item.MillMark.substr(0, std::min<std::size_t>(item.MillMark.size(), MillMarkLength));
    const std::string remarks =
        item.Remarks.substr(0, std::min<std::size_t>(item.Remarks.size(), RemarksLength));
    // A quantity of 255 takes one byte and 256 takes two. The width goes into the header, so the
    // reader needs no other hint.
    const int quantityWidth = item.Quantity >= 256 ? 2 : 1;

    std::string out;
    out.reserve(96);
    // A mark of 4 and a mill mark of 3 characters give 43; 5 characters of remarks with a two-byte
    // quantity give 205. Both sums must stay within 255, which leaves at most 55 characters of
    // remarks beside a two-byte quantity. Raising an entry limit past that would wrap the byte and
    // garble the record.
    PutByte(out, static_cast<int32_t>(pieceMark.size() * 10 + millMark.size()));
    PutByte(out, static_cast<int32_t>(remarks.size()) + 100 * quantityWidth);
    out += pieceMark;
    PutSized(out, item.Quantity, quantityWidth);
    PutSized(out, item.Desc1, Desc1Bytes(t));
    PutSized(out, item.Desc2, Desc2Bytes(t));
    PutSized(out, item.Desc3, Desc3Bytes(t));
    PutWord(out, item.ItemLength);
    out += millMark;
    out += FixedText(item.Sequence, SequenceLength);
    out += item.GradePrefix;
    PutWord(out, item.Grade);
    out += FixedText(item.GradeSuffix, GradeSuffixLength);
    PutSized(out, item.Camber, CamberBytes(t));
    out += remarks;
    PutWord(out, item.WholePrice);
    PutByte(out, item.DecimalPrice);
    PutByte(out, item.WholeShop);
    PutByte(out, item.DecimalShop);
    PutByte(out, item.WholeField);
    PutByte(out, item.DecimalField);
    return out;
}

void WriteUnsortedItemRecord(TRecordFile &file, int materialType, const TMaterialItem &item) {
    const std::string bytes = EncodeUnsortedItemRecord(materialType, item);
    WriteBytes(file, bytes.data(), bytes.size());
}

int ItemFileRecordCount(int materialType, const std::string &dataRoot, int folderNumber, int jobNumber,
                        TFileRetryPolicy &policy) {
    TRecordFile file(MaterialTypeFileName(materialType, dataRoot, folderNumber, jobNumber), policy);
    // Takes the count from the file's first word without reading any record, so it is what the
    // file claims and not a proof that the records are intact.
    const int count = OpenListedItemFile(file);
    SafeCloseUntypedFile(file);
    return count;
}

// On success the file is open, stands at the first record and is the caller's to close. On failure
// it raises, and a file that was opened but has no complete count is closed first.
int OpenListedItemFile(TRecordFile &file) {
    // A file that is not there gets a single attempt, since retrying would only wait for nothing;
    // an existing one may be in use for a moment and goes through the retrying open.
    if (!AnyEntryExists(file.Name())) {
        try {
            file.Reset(1, kOpenReadShared); // one attempt, for the system's own message
        } catch (...) {
            RaiseDescribed("The file " + file.Name() + " could not be opened for reading.");
        }
    } else {
        SafeResetTypedFile(file, 1, kOpenReadShared);
    }
    try {
        RequireBytesLeft(file, 2, "its record count");
        return ReadBigEndianWord(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
}

std::vector<TMaterialItem> ReadItemFile(const std::string &fileName, int materialType, Prompt *report,
                                        TFileRetryPolicy &policy) {
    // Reads every record of one type in file order. Without report a damaged record raises and no
    // items are returned. With it, the message is shown and a placeholder ends the list: a file
    // claiming 10 items with damage in the third gives 3, the last being the placeholder.
    RequireMaterialType(materialType);
    TRecordFile file(fileName, policy);
    const int count = OpenListedItemFile(file);
    std::vector<TMaterialItem> items;
    try {
        // The count is a word and could claim up to 65535 items, so it is checked before memory is
        // reserved and before the loop trusts it.
        if (count > MaxMaterialItems)
            RaiseDamagedFileError(fileName, "The file claims " + std::to_string(count) +
                                                " items, more than the " + std::to_string(MaxMaterialItems) +
                                                " lines a job can hold.");
        items.reserve(static_cast<std::size_t>(count));
        const std::int64_t fileSize = file.FileSize();
        for (int i = 0; i < count; ++i) {
            TMaterialItem item;
            const int size = ReadItemRecordOfFile(report, file, fileSize, materialType, item);
            items.push_back(std::move(item));
            if (size == 0)
                break; // the file is damaged from here on; its one message has been shown
        }
        SafeCloseUntypedFile(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
    return items;
}

namespace {

std::string EncodeItemFileOf(int materialType, std::size_t count,
                             const std::function<const TMaterialItem *(std::size_t)> &itemAt) {
    RequireMaterialType(materialType);
    // The check also keeps the count within the word that leads the file; a larger number would be
    // cut to 16 bits and the reader would stop too early.
    if (count > static_cast<std::size_t>(MaxMaterialItems))
        throw TwkError("An item file cannot hold " + std::to_string(count) + " items.", ErrorKind::Range);
    std::string bytes;
    // An estimate of 64 bytes an item that only saves reallocations; the string grows if the
    // records are longer.
    bytes.reserve(2 + count * 64);
    PutWord(bytes, static_cast<int32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        bytes += EncodeUnsortedItemRecord(materialType, *itemAt(i));
    return bytes;
}

void SaveItemFile(const std::string &fileName, int materialType, std::size_t count,
                  const std::function<const TMaterialItem *(std::size_t)> &itemAt) {
    SafeSaveBytes(fileName, EncodeItemFileOf(materialType, count, itemAt));
}

} // namespace

std::string EncodeItemFile(int materialType, std::span<const TMaterialItem> items) {
    // The items are reached through a function returning pointers, so a span and a selection from
    // a job's list share one encoder without copying items.
    return EncodeItemFileOf(materialType, items.size(), [&](std::size_t i) { return &items[i]; });
}

void WriteItemFile(const std::string &fileName, int materialType, std::span<const TMaterialItem> items) {
    SafeSaveBytes(fileName, EncodeItemFile(materialType, items));
}

void WriteItemFileFromList(const std::string &fileName, int materialType, const TMaterialList &list,
                           int lineCount) {
    if (lineCount < 0 || lineCount > MaxMaterialItems)
        throw TwkError("A job cannot hold " + std::to_string(lineCount) + " lines.", ErrorKind::Range);
    // Collects pointers to the lines of this type in list order, with the list counted from 1. The
    // list must not change until the save is done. A type with no lines still writes a file,
    // holding just a count of 0.
    std::vector<const TMaterialItem *> lines;
    for (int i = 1; i <= lineCount; ++i)
        if (list[i].MaterialType == materialType)
            lines.push_back(&list[i]);
    SaveItemFile(fileName, materialType, lines.size(), [&](std::size_t i) { return lines[i]; });
}

// ---------------------------------------------------------------------------------------
// Type-sequence and totals files

std::string ReadUnsortFile(const std::string &dataRoot, int folderNumber, int jobNumber,
                           TFileRetryPolicy &policy) {
    // One byte a line: a file longer than a job can be is damaged, and is not read in.
    return ReadWholeFileWithRetry(UnsortFileName(dataRoot, folderNumber, jobNumber), MaxMaterialItems,
                                  policy);
}

std::string ReadCheckedTypeSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                                    TFileRetryPolicy &policy) {
    const std::string name = UnsortFileName(dataRoot, folderNumber, jobNumber);
    // A missing file stands for a job without lines and gives an empty sequence, while one that
    // exists but holds a byte that is no material type, such as 0, raises. Callers can therefore
    // use each byte as a type number.
    if (!FileExists(name))
        return {};
    std::string types = ReadUnsortFile(dataRoot, folderNumber, jobNumber, policy);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int t = static_cast<unsigned char>(types[i]);
        if (!IsValidMaterialType(t))
            RaiseDamagedFileError(name, "Byte " + std::to_string(i) + " holds " + std::to_string(t) +
                                            ", which is no material type.");
    }
    return types;
}

void WriteUnsortFile(const std::string &dataRoot, int folderNumber, int jobNumber, const std::string &types) {
    SafeSaveBytes(UnsortFileName(dataRoot, folderNumber, jobNumber), types);
}

std::string EncodeItemQuantityFile(const TItemQuantityTotals &totals) {
    std::string bytes;
    for (const int32_t total : totals) {
        // Shifting an unsigned copy gives four bytes, low one first, on every platform: 300
        // becomes 44, 1, 0, 0. Negative totals keep their bit pattern and come back as they were.
        const auto value = static_cast<std::uint32_t>(total);
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(static_cast<std::uint8_t>(value >> shift));
    }
    return bytes;
}

void WriteItemQuantityFile(const std::string &dataDirectory, const std::string &jobSuffix,
                           const TItemQuantityTotals &totals) {
    SafeSaveBytes(ItemQuantityFileName(dataDirectory, jobSuffix), EncodeItemQuantityFile(totals));
}

void ReadItemQuantityFile(const std::string &dataDirectory, const std::string &jobSuffix,
                          TItemQuantityTotals &totals) {
    const std::string bytes =
        ReadFileHead(ItemQuantityFileName(dataDirectory, jobSuffix), TItemQuantityTotals::Count * 4);
    for (int t = 1; t <= TItemQuantityTotals::Count; ++t) {
        std::uint32_t value = 0;
        // Goes from the highest byte down, so that each shift makes room for the next lower one.
        // The total of type 2 lies in bytes 4 to 7, and byte 7 is taken first.
        for (int b = 3; b >= 0; --b)
            value =
                (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>((t - 1) * 4 + b)]);
        totals[t] = static_cast<int32_t>(value);
    }
}

// ---------------------------------------------------------------------------------------
// Default sequence

void WriteDefaultSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                          const std::string &sequence) {
    const std::string name = SequenceFileName(dataRoot, folderNumber, jobNumber);
    // Cut or padded before the blank test, so text that begins only after the stored width counts
    // as blank and removes the file.
    const std::string four = FixedText(sequence, SequenceLength);
    if (TrimBlanks(four).empty()) {
        // No file means a blank default sequence.
        CheckJobLockOfFile(name);
        // The lock check has to come before the delete; afterwards it could no longer protect the
        // file.
        DeleteFileIfPresent(name, true);
        return;
    }
    SafeSaveBytes(name, four + LineBreak);
}

std::string ReadDefaultSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                                TFileRetryPolicy &policy) {
    const std::string name = SequenceFileName(dataRoot, folderNumber, jobNumber);
    // The answer has the full sequence width in every case: blanks for a missing file, otherwise
    // the first line cut or padded. Callers can compare or store it without a length check.
    if (!FileExists(name))
        return std::string(SequenceLength, ' ');
    const std::string line = SafeReadFirstLine(name, ShortTextFileLineLimit, policy);
    return FixedText(line, SequenceLength);
}

// ---------------------------------------------------------------------------------------
// Default grades

std::string EncodeDefaultGrades(const TDefaultGradePrefixList &prefixes, const TDefaultGradeList &grades,
                                const TDefaultGradeSuffixList &suffixes) {
    std::string bytes;
    // Records of a prefix character, a grade word and a padded suffix follow each other with no
    // count or type number. Their order is the type, and their length must equal
    // DefaultGradeRecordSize, by which the reader steps.
    for (int t = 1; t <= DefaultGradeTypes; ++t) {
        bytes += prefixes[t];
        PutWord(bytes, grades[t]);
        bytes += FixedText(suffixes[t], GradeSuffixLength);
    }
    return bytes;
}

void WriteDefaultGrades(const std::string &dataRoot, int folderNumber, int jobNumber, bool systemWide,
                        const TDefaultGradePrefixList &prefixes, const TDefaultGradeList &grades,
                        const TDefaultGradeSuffixList &suffixes) {
    // With systemWide set, the folder and job numbers play no part in the name and the grades go
    // to the defaults at the data root.
    const std::string bytes = EncodeDefaultGrades(prefixes, grades, suffixes);
    SafeSaveBytes(systemWide ? DefaultGradesFileName(dataRoot)
                             : GradesFileName(dataRoot, folderNumber, jobNumber),
                  bytes);
}

void ReadDefaultGradesFile(const std::string &dataRoot, int folderNumber, int jobNumber, bool systemWide,
                           TDefaultGradePrefixList &prefixes, TDefaultGradeList &grades,
                           TDefaultGradeSuffixList &suffixes, bool &found) {
    const std::string name =
        systemWide ? DefaultGradesFileName(dataRoot) : GradesFileName(dataRoot, folderNumber, jobNumber);
    // A missing file is no error: found is false and the three lists keep what they held. A file
    // that exists but is too short raises, so damage is not mistaken for absence.
    found = FileExists(name);
    if (!found)
        return;
    const std::string bytes = ReadFileHead(name, DefaultGradeTypes * DefaultGradeRecordSize);
    for (int t = 1; t <= DefaultGradeTypes; ++t) {
        const std::string record =
            bytes.substr(static_cast<std::size_t>((t - 1) * DefaultGradeRecordSize), DefaultGradeRecordSize);
        // The cursor refers to record, which is why the substring is kept in a variable for as
        // long as the fields are read.
        TRecordCursor in(record);
        prefixes[t] = static_cast<char>(in.Byte());
        grades[t] = in.Word();
        suffixes[t] = TrimTrailingBlanks(in.Text(GradeSuffixLength));
    }
}

void BuiltInDefaultGrades(TDefaultGradePrefixList &prefixes, TDefaultGradeList &grades,
                          TDefaultGradeSuffixList &suffixes) {
    // Types not named in the switch get the prefix A and the grade 36, and all suffixes are
    // cleared, so nothing from an earlier load remains in the lists.
    for (int t = 1; t <= DefaultGradeTypes; ++t) {
        prefixes[t] = 'A';
        suffixes[t].clear();
        switch (t) {
        case mtBarGrating:
            grades[t] = 569;
            break;
        case mtTube:
        case mtHSS:
        case mtRoundHSS:
            grades[t] = 500;
            break;
        case mtRoundTube:
            grades[t] = 513;
            break;
        case mtPipe:
            grades[t] = 53;
            break;
        case mtRebar:
            grades[t] = 615;
            break;
        case mtShopBolt:
            grades[t] = 325;
            break;
        default:
            grades[t] = 36;
            break;
        }
    }
    // Set after the loop because the loop has already given this type A and 36; it ends with a
    // blank prefix and grade 0.
    prefixes[mtMiscItem] = ' ';
    grades[mtMiscItem] = 0;
}

void LoadDefaultGrades(const std::string &dataRoot, int folderNumber, int jobNumber,
                       TDefaultGradePrefixList &prefixes, TDefaultGradeList &grades,
                       TDefaultGradeSuffixList &suffixes) {
    bool found = false;
    // The job's own file comes first, then the system-wide one, then the built-in values, and the
    // first one found supplies all types. The sources are not mixed, and a damaged job file raises
    // instead of falling back to the next.
    ReadDefaultGradesFile(dataRoot, folderNumber, jobNumber, false, prefixes, grades, suffixes, found);
    if (!found)
        ReadDefaultGradesFile(dataRoot, folderNumber, jobNumber, true, prefixes, grades, suffixes, found);
    if (!found)
        BuiltInDefaultGrades(prefixes, grades, suffixes);
}

} // namespace twk
