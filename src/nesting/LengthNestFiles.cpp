/*
 * Builds the word records of a length nesting run and moves them from temporary files into the
 * job's result file. The Append functions for heads, patterns and ends only add words to a byte
 * string; WriteLengthNestWords puts such a string into an open file. TSectionWorkFiles gathers
 * patterns in one work file per stock length, with at most one open at a time, and later joins
 * them onto a nest file. TLengthNestResultFile writes through a TSafeSaveFile, so Finish must be
 * called to commit the result. The stocks file is separate and grows by one record per call.
 */
#include "nesting/LengthNestFiles.h"

#include "core/Drives.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "core/Jobs.h"
#include "core/WindowsServices.h"
#include "platform/Error.h"

#include <algorithm>

namespace twk {

namespace {

// The record size in bytes given at each open here, so block writes count words and not bytes.
constexpr std::uint16_t kWordSize = 2;

// Types 1..9 (beams and channels) carry the nest-camber word in their head.
constexpr int kLastCamberType = 9;

} // namespace

std::string ChooseNestingWorkFolder(const std::string &folder, TEventPump &events) {
    return ChooseNestingWorkFolder(
        folder, [&events](const std::string &path) { return IsUsableLocalPath(path, events); });
}

// The order is the given folder, the user's temporary folder, then that of Windows. When none
// passes the test the given folder comes back all the same, so a caller can't take the result as
// proof that it is usable.
std::string ChooseNestingWorkFolder(const std::string &folder, const TUsableFolderTest &isUsable) {
    if (isUsable(folder))
        return folder;
    const std::string userTemp = UserTempFolder();
    if (userTemp != "ERROR" && isUsable(userTemp))
        return userTemp;
    const std::string secondTemp = WindowsTempFolder();
    if (secondTemp != "ERROR" && isUsable(secondTemp))
        return secondTemp;
    return folder;
}

std::string BuildStocksFileName(const std::string &folder, const std::string &sessionTag,
                                const std::string &jobSuffix) {
    return FolderAndName(folder, sessionTag + "_Stocks." + jobSuffix);
}

// The name follows from folder, tag and length alone: writing, joining and deleting each build it
// anew and must pass the same three values.
std::string SectionWorkFileName(const std::string &folder, const std::string &sessionTag, int32_t stockLength) {
    return FolderAndName(folder, sessionTag + "_" + std::to_string(stockLength));
}

// ------------------------------------------------------------------------------- records

void AppendLengthNestTypeHead(std::string &bytes, const TLengthNestTypeHead &head) {
    AppendSmallIntWord(bytes, head.MaterialType);
    AppendSmallIntWord(bytes, head.CutWidth);
    AppendSmallIntWord(bytes, head.MillingClearance);
    AppendSmallIntWord(bytes, head.SquaringClearance);
    AppendSmallIntWord(bytes, head.SafetyBuffer);
    // The head's length depends on the type: type 9 gives six words, type 10 only five. A reader
    // has to look at the first word to know whether the sixth is there.
    if (head.MaterialType >= 1 && head.MaterialType <= kLastCamberType)
        AppendSmallIntWord(bytes, head.NestCamber ? 1 : 0);
}

void AppendLengthNestGroupHead(std::string &bytes, std::span<const int32_t> stockLengths) {
    AppendSmallIntWord(bytes, static_cast<int32_t>(stockLengths.size()));
    for (const int32_t length : stockLengths)
        AppendSmallIntWord(bytes, length);
}

void AppendLengthNestPattern(std::string &bytes, const TLengthNestPattern &pattern) {
    // A reader ends the pieces at the first negative word: a record needs a piece and a
    // used length above zero, or it would be read as something else.
    if (pattern.Pieces.empty() || pattern.UsedLength <= 0)
        throw TwkError("A cutting pattern without pieces or used length cannot be stored.", ErrorKind::Range);
    AppendSmallIntWord(bytes, pattern.StockIndex);
    AppendSmallIntWord(bytes, pattern.Source);
    for (const int32_t piece : pattern.Pieces)
        AppendSmallIntWord(bytes, piece);
    // The negated length both ends the pieces and carries a value. Stock index 1, source 0, pieces
    // 3 and 7, used length 240 and drop 12 become 1, 0, 3, 7, -240, 12.
    AppendSmallIntWord(bytes, -pattern.UsedLength);
    AppendSmallIntWord(bytes, pattern.Drop);
}

void AppendLengthNestGroupEnd(std::string &bytes, std::span<const TNonNestableEntry> nonNestable) {
    AppendSmallIntWord(bytes, LengthNestEndOfPatterns);
    AppendSmallIntWord(bytes, static_cast<int32_t>(nonNestable.size()));
    for (const TNonNestableEntry &entry : nonNestable) {
        AppendSmallIntWord(bytes, entry.RecordNumber);
        AppendSmallIntWord(bytes, entry.Quantity);
        AppendSmallIntWord(bytes, entry.Reason);
    }
}

void AppendLengthNestTypeEnd(std::string &bytes) { AppendSmallIntWord(bytes, LengthNestEndOfType); }

void WriteLengthNestWords(TRecordFile &file, const std::string &bytes) {
    // An empty string writes nothing, and the division counts whole words only.
    if (bytes.size() >= kWordSize)
        SafeBlockWrite(file, bytes.data(), static_cast<std::uint32_t>(bytes.size() / kWordSize));
}

// ---------------------------------------------------------------------------- work files

void AppendWorkFileToNestFile(const std::string &workFileName, TRecordFile &nestFile) {
    TRecordFile work(workFileName);
    SafeResetTypedFile(work, kWordSize);
    CopyRemainingWords(work, nestFile);
    // Closed before the deletion below, which works on the same file by its name.
    SafeCloseUntypedFile(work);
    try {
        DeleteFileVerified(workFileName, true);
    } catch (const TwkError &) {
        try {
            EraseFileVerified(work, workFileName);
        } catch (const TwkError &) {
            // A work file left behind costs nothing but space; the nest goes on.
        }
    }
}

TSectionWorkFiles::TSectionWorkFiles(std::string workFolder, std::string sessionTag)
    : folder_(std::move(workFolder)), sessionTag_(std::move(sessionTag)) {}

TSectionWorkFiles::~TSectionWorkFiles() {
    // The open file is let go first, as its name is among those deleted next. Lengths already
    // joined to a nest file have left the list.
    current_.Abandon();
    for (const int32_t length : lengths_)
        DeleteFileIfExists(SectionWorkFileName(folder_, sessionTag_, length), true);
}

void TSectionWorkFiles::CloseCurrent() {
    if (current_.IsOpen())
        SafeCloseUntypedFile(current_);
    // No file is current from here on, so an open that fails below can't leave the old length
    // standing.
    currentLength_ = -1;
}

// Returns the work file placed for appending. Asking for the same length again reuses the open
// file; another length closes it first, so a reference kept from an earlier call then writes to
// the new file.
TRecordFile &TSectionWorkFiles::OpenSectionWorkFile(int32_t stockLength) {
    if (current_.IsOpen() && currentLength_ == stockLength)
        return current_;
    CloseCurrent();
    const std::string name = SectionWorkFileName(folder_, sessionTag_, stockLength);
    current_.Assign(name);
    // The list stays sorted and without duplicates; a length found in it already has a file from
    // this object, which is extended and not rewritten.
    const auto at = std::lower_bound(lengths_.begin(), lengths_.end(), stockLength);
    if (at != lengths_.end() && *at == stockLength) {
        SafeResetTypedFile(current_, kWordSize);
        SafeSeek(current_, current_.FileSize());
    } else {
        // Listed before the file is created, so the destructor also clears up after a creation
        // that fails halfway.
        lengths_.insert(at, stockLength);
        DeleteFileIfExists(name, true);
        SafeRewriteTypedFile(current_, kWordSize);
    }
    currentLength_ = stockLength;
    return current_;
}

void TSectionWorkFiles::WritePattern(const TLengthNestPattern &pattern) {
    std::string bytes;
    // Built in full before any file is opened: a pattern that is refused leaves no partial record
    // and creates no work file.
    AppendLengthNestPattern(bytes, pattern);
    WriteLengthNestWords(OpenSectionWorkFile(pattern.StockLength), bytes);
}

// Joins the work files in rising stock length, whatever order the patterns came in. A length
// leaves the list only after its file is copied, so after an error the destructor still deletes
// the remaining ones.
void TSectionWorkFiles::AppendToNestFile(TRecordFile &nestFile) {
    CloseCurrent();
    while (!lengths_.empty()) {
        AppendWorkFileToNestFile(SectionWorkFileName(folder_, sessionTag_, lengths_.front()), nestFile);
        lengths_.erase(lengths_.begin());
    }
}

// --------------------------------------------------------------------------- result file

std::string FindLengthNestResultFile(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return FindExistingFileIgnoringCase(LengthNestResultFileName(dataRoot, folderNumber, jobNumber));
}

TLengthNestResultFile::TLengthNestResultFile(const std::string &dataRoot, int folderNumber, int jobNumber) {
    // The job's lock is checked again when the new result is put in place (TSafeSaveFile).
    CheckJobLockOfFile(LengthNestResultFileName(dataRoot, folderNumber, jobNumber));
    // Repeated because the lookup ignores case: several files whose names differ only in case may
    // match.
    for (std::string old = FindLengthNestResultFile(dataRoot, folderNumber, jobNumber); !old.empty();
         old = FindLengthNestResultFile(dataRoot, folderNumber, jobNumber))
        DeleteFileVerified(old, true);
    save_ = std::make_unique<TSafeSaveFile>(LengthNestResultFileName(dataRoot, folderNumber, jobNumber));
    save_->Create(kWordSize);
    std::string head;
    AppendSmallIntWord(head, LengthNestFileHead);
    Write(head);
}

void TLengthNestResultFile::Finish() { save_->Commit(); }

// --------------------------------------------------------------------------- stocks file

void AppendLengthNestStocksRecord(std::string &bytes, const TLengthNestStocksRecord &record) {
    AppendSmallIntWord(bytes, record.MaterialType);
    AppendSmallIntWord(bytes, record.InHouseStockLength);
    AppendSmallIntWord(bytes, record.DropLength);
    AppendSmallIntWord(bytes, record.Desc1);
    AppendSmallIntWord(bytes, record.Desc2);
    AppendSmallIntWord(bytes, record.Desc3);
    // Through unsigned char, so a character above 127 doesn't become a negative word.
    AppendSmallIntWord(bytes, static_cast<unsigned char>(record.GradePrefix));
    AppendSmallIntWord(bytes, record.Grade);
    // Cut or filled with blanks to 12 characters, one word each, which keeps every record at 21
    // words: "HS" is stored as H, S and ten blanks.
    std::string suffix = record.GradeSuffix.substr(0, 12);
    suffix.resize(12, ' ');
    for (const char c : suffix)
        AppendSmallIntWord(bytes, static_cast<unsigned char>(c));
    AppendSmallIntWord(bytes, record.Camber);
}

void WriteLengthNestStocksRecord(const std::string &stocksFileName, bool firstOfRun,
                                 const TLengthNestStocksRecord &record) {
    std::string bytes;
    AppendLengthNestStocksRecord(bytes, record);
    TRecordFile file(stocksFileName);
    // The first record of a run replaces an earlier file; later ones need that file to exist and
    // go to its end.
    if (firstOfRun) {
        DeleteFileIfPresent(stocksFileName, true);
        SafeRewriteTypedFile(file, kWordSize);
    } else {
        SafeResetTypedFile(file, kWordSize);
        SafeSeek(file, file.FileSize());
    }
    WriteLengthNestWords(file, bytes);
    SafeCloseUntypedFile(file);
}

} // namespace twk
