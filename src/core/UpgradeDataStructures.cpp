/*
 * Brings a restored folder from an older release to the current file names and record layouts.
 * UpgradeRestoredFolder drives the work: file names and the job directory first, then each named
 * job, and at the end the nesting results. The item conversions write nothing themselves; they
 * read through a TJobFileSource and return the changes, which are committed together once the
 * whole job has been decoded. A job that cannot be decoded is copied to a side folder and taken
 * out of the folder. The list context.SetAside records this, and its growth tells the driver to
 * skip the job's remaining steps.
 */
#include "core/UpgradeDataStructures.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "core/SafeSave.h"
#include "core/ShippingHistory.h"
#include "core/Strings2.h"
#include "core/UpgradeJobSettings.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace twk {

namespace fs = std::filesystem;

namespace {

// Types before release 125 are numbered 1 to 20. An old types file therefore needs 21 bytes: a
// letter at index 0 and the flag of type t at index t.
constexpr int kOldTypes = 20;
// The old directory is a plain row of names of this fixed width, with no header; the slot number
// is the position.
constexpr int kOldDirectorySlotBytes = 40;

// The bounds are inclusive: release 101 gives 46 slots, 102 gives 52, and 142 the current maximum.
int JobSlotsOfRelease(int release) { return release <= 101 ? 46 : release <= 141 ? 52 : MaxJobsPerFolder; }

std::string BaseName(const std::string &path) { return fs::path(path).filename().string(); }

std::string LowerAscii(std::string text) {
    // Changes ASCII letters only and keeps the length, so the result does not depend on the locale
    // and a position found in it also holds in the original text.
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Every file of a job by its current name, in the order the old names are renamed.
std::vector<std::string> CurrentJobFileNames(const std::string &root, int folder, int job) {
    // The names carry their folder. Both users look up the last part and rename to the full name,
    // so a kind of file left out here would keep its old name or spelling and the later steps
    // would not find it.
    std::vector<std::string> names;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        names.push_back(MaterialTypeFileName(t, root, folder, job));
        names.push_back(SortedTypeFileName(t, root, folder, job));
    }
    const std::string directory = DataFolderPath(root, folder);
    names.push_back(ItemQuantityFileName(directory, JobNumberSuffix(job)));
    names.push_back(LengthNestResultFileName(root, folder, job));
    names.push_back(PlateNestResultFileName(root, folder, job));
    names.push_back(TypesFileName(root, folder, job));
    names.push_back(UnsortFileName(root, folder, job));
    names.push_back(ShippedHistoryFileName(root, folder, job));
    names.push_back(SequenceFileName(root, folder, job));
    names.push_back(FunctionKeysFileName(root, folder, job));
    names.push_back(PrintInfoFileName(root, folder, job));
    names.push_back(GradesFileName(root, folder, job));
    names.push_back(MarkSchemeFileName(root, folder, job));
    names.push_back(ExtendedEstimatingFilePath(root, folder, job));
    names.push_back(BuyListOptionsFileName(root, folder, job));
    names.push_back(LengthNestingValuesFilePath(root, folder, job));
    names.push_back(PlateNestingValuesFileName(root, folder, job));
    names.push_back(ShearingThresholdsFileName(root, folder, job));
    return names;
}

// The folder's entries by their names in lower case (trees made on Windows spell names as
// they please).
std::unordered_map<std::string, std::string> EntriesByLowerName(const std::string &directory) {
    std::unordered_map<std::string, std::string> entries;
    // With the error code a folder that cannot be opened gives an empty map instead of an
    // exception.
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        // Where two names differ only in case, emplace keeps the one listed first.
        auto [it, inserted] = entries.emplace(LowerAscii(name), name);
        (void)it;
        (void)inserted;
    }
    return entries;
}

// The names of a job's files spelled differently from their current names are renamed
// to them, so that every later step reads and writes the exact names.
void NormaliseJobFileNames(const std::string &root, int folder, const std::vector<int> &jobs) {
    const std::string directory = DataFolderPath(root, folder);
    auto entries = EntriesByLowerName(directory);
    for (const int job : jobs)
        for (const std::string &name : CurrentJobFileNames(root, folder, job)) {
            const std::string base = BaseName(name);
            const auto it = entries.find(LowerAscii(base));
            // A file that already has the exact name wins: on a file system that tells case apart,
            // a second spelling beside it is left alone and not renamed over it.
            if (it != entries.end() && it->second != base && !AnyEntryExists(name))
                RenameFileVerified(FolderAndName(directory, it->second), name, true);
        }
}

// For files a job cannot be converted without. Optional ones are asked of the source directly,
// where no value means missing.
std::string ReadRequired(const TJobFileSource &source, const std::string &name) {
    std::optional<std::string> bytes = source(name);
    if (!bytes)
        RaiseInOutError("The file " + name + " could not be found.");
    return std::move(*bytes);
}

// Keeps a missing file apart from an empty one: no value against an empty string. The converters
// depend on it, since a missing sequence is rebuilt in some cases while an empty one is taken as
// it is.
TJobFileSource DiskSource() {
    return [](const std::string &name) -> std::optional<std::string> {
        if (!FileExists(name))
            return std::nullopt;
        return ReadWholeJobFile(name);
    };
}

void CommitJobChanges(const std::string &root, int folder, int job, const TJobFileChanges &changes,
                      TJobFileOperations &operations) {
    // Replacements and deletions go into one transaction and are carried out by its Commit, so the
    // job's files are meant to change together.
    TJobFileTransaction tx(DataFolderPath(root, folder), JobNumberSuffix(job), operations);
    for (const auto &[name, bytes] : changes.Write)
        tx.ReplaceWithBytes(name, bytes);
    for (const std::string &name : changes.Delete)
        if (!changes.Write.contains(name))
            tx.Delete(name);
    tx.Commit();
}

std::string EncodeTypesPresent(char letter, const TTypesPresent &present) { return EncodeTypesFile(letter, present); }

// Old record size rules (layout A, old numbering).
TItemRecordFieldBytes LayoutAFieldBytes(int t) {
    // The type must be the old number. Old type 16 is 17 today; with 17 the rule would give Desc2
    // one byte instead of two, and the rest of the record would be read one byte off.
    TItemRecordFieldBytes b;
    b.Desc1 = (t <= 9 || t == 12 || t == 13 || (t >= 15 && t <= 17)) ? 2 : 1;
    b.Desc2 = (t <= 12 || t == 15 || t == 16) ? 2 : (t == 13 || t == 14 || t == 17) ? 1 : 0;
    b.Desc3 = (t == 12 || t == 14 || t == 15) ? 1 : 0;
    b.Camber = t <= 9 ? 1 : 0;
    return b;
}

std::string JobSetAsideFolder(const TUpgradeContext &context, const std::string &jobName, int job) {
    const std::string base = FolderAndName(context.SideFolder, MakeValidFileName(jobName, true));
    // The first free name is taken. For job 12 named "Bridge" the tries are "Bridge", "Bridge
    // (12)", "Bridge (12-2)", "Bridge (12-3)" and so on, so an earlier set-aside folder is not
    // written into.
    std::string folder = base;
    for (int n = 2; AnyEntryExists(folder); ++n)
        folder = base + " (" + std::to_string(job) + (n > 2 ? "-" + std::to_string(n - 1) : "") + ")";
    return folder;
}

// True for a file of the job: its name holds the job suffix, ended by the name's end or a dot.
bool IsFileOfJob(const std::string &name, const std::string &suffix) {
    const std::string lower = LowerAscii(name);
    // The suffix must come in lower case, since it is compared with the lowered name. A hit
    // followed by some other character does not settle it; the search goes on one character
    // further.
    for (std::size_t at = lower.find(suffix); at != std::string::npos; at = lower.find(suffix, at + 1)) {
        const std::size_t end = at + suffix.size();
        if (end == lower.size() || lower[end] == '.')
            return true;
    }
    return false;
}

// Copies every file of the job into a new side folder and answers the folder.
std::string CopyJobFilesAside(const TUpgradeContext &context, int folder, int job, const std::string &jobName) {
    const std::string directory = DataFolderPath(context.DataRoot, folder);
    const std::string target = JobSetAsideFolder(context, jobName, job);
    ForceDirectoriesVerified(target);
    const std::string suffix = LowerAscii(JobNumberSuffix(job));
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        // Subfolders are passed over. The files are copied, not moved, so the originals are still
        // in place if a copy fails.
        if (entry.is_regular_file(ec) && IsFileOfJob(name, suffix))
            CopyFileByStreams(entry.path().string(), FolderAndName(target, name));
    }
    return target;
}

// The job's files go aside and the job leaves the folder.
void SetJobAsideInFolder(TUpgradeContext &context, int folder, int job, Prompt &prompt) {
    TRecordFile directoryFile;
    TJobList jobs;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadJobDirectoryFile(directoryFile, context.DataRoot, folder, jobs, used, free, true);
    if (status != kFileOpened) {
        ShowFileOpenError(JobDirectoryFileName(context.DataRoot, folder), status, true, prompt);
        return;
    }
    // The name is copied now because the job list goes to DeleteJobFiles before the name is
    // recorded below.
    const std::string jobName = jobs[job].Name;
    std::string kept;
    try {
        kept = CopyJobFilesAside(context, folder, job, jobName);
    } catch (...) {
        // The directory file was to stay in use for DeleteJobFiles, so a failed copy has to close
        // it here before the error goes on to the caller.
        CloseFileQuietly(directoryFile);
        throw;
    }
    // Comes only after the copying has succeeded; the other order could lose the job's files.
    DeleteJobFiles(directoryFile, context.DataRoot, folder, jobs, job, true, true);
    // The false marks a whole job that left the folder, as against one that lost only its history.
    // JobsSetAsideText lists by this mark.
    context.SetAside.push_back({jobName, kept, false});
}

void ConvertJobItemsOrSetAside(TUpgradeContext &context, int folder, int job, Prompt &prompt,
                               const std::function<TJobFileChanges()> &convert) {
    TJobFileChanges changes;
    // Only the decoding stands inside the try. A TwkError from it means the job's own data cannot
    // be read, and the job goes aside with its files still unchanged. An error while committing
    // passes to the caller instead.
    try {
        changes = convert();
    } catch (const TwkError &) {
        SetJobAsideInFolder(context, folder, job, prompt);
        return;
    }
    CommitJobChanges(context.DataRoot, folder, job, changes, *context.JobFileOperations);
}

int32_t RoundedBarWidthMillimetres(int32_t sixteenths) {
    // Sixteenths of an inch times 1.5875, halves up.
    const int64_t scaled = static_cast<int64_t>(sixteenths) * 15875;
    // 8 sixteenths are 12.7 and give 13; 40 are 63.5 and give 64. The smaller addend in the
    // negative branch makes halves go up there too, so -40 gives -63. The product is taken in 64
    // bits because it could exceed 32.
    return static_cast<int32_t>(scaled >= 0 ? (scaled + 5000) / 10000 : -((-scaled + 4999) / 10000));
}

} // namespace

// Finds jobs by their files alone, without the job directory. A name counts when an underscore and
// four digits stand at its end or before a dot, so "x_0012.abc" gives job 12 and "x_00123" gives
// none.
std::vector<int> JobNumbersWithFiles(const std::string &directory) {
    // One mark per possible number removes duplicates, as a job has many files, and gives the
    // answer in ascending order.
    std::vector<bool> seen(MaxJobsPerFolder + 1, false);
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        for (std::size_t at = name.find('_'); at != std::string::npos; at = name.find('_', at + 1)) {
            if (at + 5 > name.size() || (at + 5 < name.size() && name[at + 5] != '.'))
                continue;
            const std::string digits = name.substr(at + 1, 4);
            // Checked before stoi, which would throw on text without digits. 0000 and numbers
            // above the maximum are dropped below.
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                const int job = std::stoi(digits);
                if (job >= 1 && job <= MaxJobsPerFolder)
                    seen[static_cast<std::size_t>(job)] = true;
            }
        }
    }
    std::vector<int> jobs;
    for (int job = 1; job <= MaxJobsPerFolder; ++job)
        if (seen[static_cast<std::size_t>(job)])
            jobs.push_back(job);
    return jobs;
}

// ---- Names ----------------------------------------------------------------------------

char JobNumberToCharacterCode(int jobNumber, Prompt &report) {
    // Sixteen characters for jobs 37 to 52, in order: 37 is "~" and 52 is "-". Before them 1 to 26
    // are "A" to "Z" and 27 to 36 are "0" to "9". The order is part of the old file names and must
    // not change.
    static constexpr char kSpecial[] = "~^&`@_!{'}#$%()-";
    if (jobNumber >= 1 && jobNumber <= 26)
        return static_cast<char>(jobNumber + 64);
    if (jobNumber >= 27 && jobNumber <= 36)
        return static_cast<char>(jobNumber + 21);
    if (jobNumber >= 37 && jobNumber <= 52)
        return kSpecial[jobNumber - 37];
    // The "X" returned here is also the code of job 24, so callers have to keep to 1 to 52.
    // UpgradeFolderNestingAndKeyFiles does so by capping its slots.
    report.ShowError("Incorrect job number passed to integer-to-character conversion module.");
    return 'X';
}

std::string OldStyleJobFileName(const std::string &currentFileName, int jobNumber, Prompt &report) {
    const fs::path path(currentFileName);
    std::string base = path.filename().string();
    const std::string suffix = JobNumberSuffix(jobNumber);
    // Searched in lower case but replaced in the original spelling; the position fits both because
    // lowering keeps the length. Only the first hit becomes the one-character code, and a name
    // without the suffix comes back unchanged.
    const std::size_t at = LowerAscii(base).find(LowerAscii(suffix));
    if (at != std::string::npos)
        base.replace(at, suffix.size(), 1, JobNumberToCharacterCode(jobNumber, report));
    return path.has_parent_path() ? (path.parent_path() / base).string() : base;
}

bool IsArchiveVersionBefore130(int release) { return release < 130; }

std::vector<std::string> ParseOldListFileBytes(std::string_view bytes, int slots, const std::string &fileName) {
    // 46 slots need 1840 bytes and 52 need 2080. A longer list is accepted and the surplus
    // ignored.
    const std::size_t needed = static_cast<std::size_t>(slots) * kOldDirectorySlotBytes;
    if (bytes.size() < needed)
        RaiseDamagedFileError(fileName, "The old list holds " + std::to_string(bytes.size()) + " bytes, fewer than the " +
                                            std::to_string(needed) + " of its " + std::to_string(slots) + " slots.");
    std::vector<std::string> names;
    for (int i = 0; i < slots; ++i) {
        // A slot of blanks becomes an empty name, which the later steps take as a slot without a
        // job.
        std::string name = TrimBlanks(std::string(
            bytes.substr(static_cast<std::size_t>(i) * kOldDirectorySlotBytes, kOldDirectorySlotBytes)));
        // Refused here, before the list is rewritten, because the current directory file cannot
        // take such a name.
        if (!NameFitsListFile(name))
            RaiseDamagedFileError(fileName, "The name of slot " + std::to_string(i + 1) + " holds the byte 255.");
        names.push_back(std::move(name));
    }
    return names;
}

int RenumberPre125Type(int oldType) {
    // 1 to 15 keep their numbers, 16 becomes 17, and 17 to 20 become 19 to 22. Today's 16 and 18
    // thus have no old counterpart, and 23 and 24 arise only when items of 7 and 4 are split.
    if (oldType <= 15)
        return oldType;
    return oldType == 16 ? 17 : oldType + 2;
}

std::string OldTypeItemFileName(int oldType, const std::string &dataRoot, int folderNumber, int jobNumber) {
    // 21 and 22 would renumber to 23 and 24, the types split off from 7 and 4, so their items are
    // looked for in the files of 7 and 4.
    const int type = oldType == 21 ? 7 : oldType == 22 ? 4 : RenumberPre125Type(oldType);
    return MaterialTypeFileName(type, dataRoot, folderNumber, jobNumber);
}

// ---- Folder-level steps ---------------------------------------------------------------

void UpgradeFolderNestingAndKeyFiles(int release, const std::string &dataRoot, int folderNumber,
                                     Prompt &prompt) {
    const std::string directory = DataFolderPath(dataRoot, folderNumber);
    auto entries = EntriesByLowerName(directory);
    // Only 52 one-character codes exist, so the cap holds whatever the release allows.
    const int slots = std::min(JobSlotsOfRelease(release), 52);
    for (int job = 1; job <= slots; ++job)
        for (const std::string &name : CurrentJobFileNames(dataRoot, folderNumber, job)) {
            // The old name is derived from the current one and looked up in lower case; the rename
            // then uses the spelling really found in the folder.
            const std::string old = LowerAscii(BaseName(OldStyleJobFileName(name, job, prompt)));
            const auto it = entries.find(old);
            if (it == entries.end())
                continue;
            RenameFileVerified(FolderAndName(directory, it->second), name, true);
            // A renamed file is gone under its old name, so its entry must not be matched again.
            entries.erase(it);
        }
}

void UpgradeFolderJobDirectory(int release, const std::string &dataRoot, int folderNumber, Prompt &prompt) {
    const std::string name = JobDirectoryFileName(dataRoot, folderNumber);
    const int slots = std::min(JobSlotsOfRelease(release), 52);
    // The old list is read and checked in full before the new directory is written under the same
    // name, so a damaged list raises while the file is still untouched.
    const std::vector<std::string> names = ParseOldListFileBytes(ReadWholeJobFile(name), slots, name);
    TJobList jobs;
    for (int i = 1; i <= MaxJobsPerFolder; ++i) {
        // Slots beyond the old release's count also get their index and suffix but stay without a
        // name, as the current directory has room for more jobs.
        jobs[i].Index = i;
        jobs[i].FilenameSuffix = JobNumberSuffix(i);
        if (i <= slots)
            jobs[i].Name = names[static_cast<std::size_t>(i - 1)];
    }
    TRecordFile file;
    const FileOpenStatus status = WriteJobDirectoryFile(file, jobs, dataRoot, folderNumber, false, true);
    if (status != kFileOpened)
        ShowFileOpenError(name, status, false, prompt);
}

// ---- Item records ---------------------------------------------------------------------

TMaterialItem DecodeOldItemRecord(std::string_view bytes, std::size_t &pos, const std::string &fileName,
                                  TItemRecordLayout layout, int recordType, int materialType) {
    // pos moves on only after a whole record has been read, so a damaged record leaves it at the
    // record's first byte. recordType chooses the field widths and materialType is what the item
    // gets; the two differ only for the old numbering of layout A.
    const std::size_t start = pos;
    // The checks below count on this call raising: the code after them reads without testing
    // again.
    const auto damaged = [&]() {
        RaiseDamagedFileError(fileName, "The item record at byte " + std::to_string(start) +
                                            " is damaged or incomplete.");
    };
    if (!IsValidMaterialType(materialType) || recordType < 1 || recordType > MaterialTypeCount)
        damaged();
    TItemRecordFieldBytes sizes;
    int suffixBytes = 0;
    // Layout A has its own widths, while B and C use the current ones apart from the camber byte.
    // C alone adds ten bytes of grade suffix.
    if (layout == TItemRecordLayout::A) {
        sizes = LayoutAFieldBytes(recordType);
    } else {
        sizes = ItemRecordFieldBytes(recordType);
        // 23 and 24 have the byte as well because their items come from types 7 and 4, which have
        // it.
        sizes.Camber = (recordType <= 9 || recordType == 23 || recordType == 24) ? 1 : 0;
        suffixBytes = layout == TItemRecordLayout::C ? 10 : 0;
    }
    // pos must not lie beyond the end, since the unsigned difference would then wrap to a huge
    // number.
    if (bytes.size() - pos < 2)
        damaged();
    const auto byteAt = [&](std::size_t at) { return static_cast<int32_t>(static_cast<unsigned char>(bytes[at])); };
    TItemRecordHeader header;
    // Two bytes pack four sizes. A first byte of 73 means a piece mark of 7 characters and a mill
    // mark of 3; a second byte of 215 means a quantity of 2 bytes and remarks of 15 characters.
    header.PieceMarkLength = byteAt(pos) / 10;
    header.MillMarkLength = byteAt(pos) % 10;
    header.RemarksLength = byteAt(pos + 1) % 100;
    header.QuantityWidth = byteAt(pos + 1) / 100;
    if (!ItemRecordHeaderIsValid(header))
        damaged();
    // The sum must name the same fields as the reads below, since this one check covers them all.
    // In layout A a type 13 record with a piece mark of 4, a one-byte quantity and no mill mark or
    // remarks takes 22 bytes plus SequenceLength.
    const std::size_t size = 2 + static_cast<std::size_t>(header.PieceMarkLength + header.QuantityWidth + sizes.Desc1 +
                                                          sizes.Desc2 + sizes.Desc3 + 2 + header.MillMarkLength +
                                                          SequenceLength + 1 + 2 + suffixBytes + sizes.Camber +
                                                          header.RemarksLength + 2 + 5);
    if (bytes.size() - pos < size)
        damaged();
    std::size_t at = pos + 2;
    const auto sized = [&](int width) {
        int32_t value = 0;
        // High byte first: the bytes 1 and 44 give 300. A width of 0 takes no byte and gives 0,
        // which is how fields a type does not have are handled.
        for (int i = 0; i < width; ++i)
            value = value * 256 + byteAt(at++);
        return value;
    };
    const auto text = [&](int n) {
        std::string t(bytes.substr(at, static_cast<std::size_t>(n)));
        at += static_cast<std::size_t>(n);
        return t;
    };
    // The statements follow the order of the fields in the file, and each read moves the shared
    // position on. Moving one of them would shift the fields after it.
    TMaterialItem item;
    item.MaterialType = materialType;
    item.PieceMark = text(header.PieceMarkLength);
    item.Quantity = sized(header.QuantityWidth);
    item.Desc1 = sized(sizes.Desc1);
    item.Desc2 = sized(sizes.Desc2);
    item.Desc3 = sized(sizes.Desc3);
    item.ItemLength = sized(2);
    item.MillMark = text(header.MillMarkLength);
    item.Sequence = TrimBlanks(text(SequenceLength));
    item.GradePrefix = static_cast<char>(byteAt(at++));
    item.Grade = sized(2);
    // Layouts A and B have a width of 0 here and get an empty suffix.
    item.GradeSuffix = TrimTrailingBlanks(text(suffixBytes));
    item.Camber = sized(sizes.Camber);
    item.Remarks = text(header.RemarksLength);
    item.WholePrice = sized(2);
    item.DecimalPrice = sized(1);
    item.WholeShop = sized(1);
    item.DecimalShop = sized(1);
    item.WholeField = sized(1);
    item.DecimalField = sized(1);
    pos = at;
    return item;
}

TMaterialItem ReadPre125ItemRecord(std::string_view bytes, std::size_t &pos, const std::string &fileName,
                                   int oldType) {
    // The old number goes in for the field widths, the renumbered one for the item that comes out.
    return DecodeOldItemRecord(bytes, pos, fileName, TItemRecordLayout::A, oldType, RenumberPre125Type(oldType));
}

TMaterialItem ReadVersion125ItemRecord(std::string_view bytes, std::size_t &pos, const std::string &fileName,
                                       int materialType) {
    return DecodeOldItemRecord(bytes, pos, fileName, TItemRecordLayout::B, materialType, materialType);
}

TMaterialItem ReadVersion130To151ItemRecord(std::string_view bytes, std::size_t &pos, const std::string &fileName,
                                            int materialType) {
    return DecodeOldItemRecord(bytes, pos, fileName, TItemRecordLayout::C, materialType, materialType);
}

std::vector<TMaterialItem> DecodeOldItemFile(std::string_view bytes, const std::string &fileName,
                                             TItemRecordLayout layout, int recordType, int materialType) {
    if (bytes.size() < 2)
        RaiseDamagedFileError(fileName, "The file has no record count.");
    // The count is stored high byte first and can claim up to 65535, so it is held against the
    // limit before memory is reserved for it.
    const int count = static_cast<unsigned char>(bytes[0]) * 256 + static_cast<unsigned char>(bytes[1]);
    if (count > MaxMaterialItems)
        RaiseDamagedFileError(fileName, "The file claims " + std::to_string(count) + " items, more than the " +
                                            std::to_string(MaxMaterialItems) + " lines a job can hold.");
    std::vector<TMaterialItem> items;
    items.reserve(static_cast<std::size_t>(count));
    // Records follow the count without gaps, and their length varies, so the start of one is known
    // only from decoding the one before. Bytes after the last counted record are not looked at.
    std::size_t pos = 2;
    for (int i = 0; i < count; ++i)
        items.push_back(DecodeOldItemRecord(bytes, pos, fileName, layout, recordType, materialType));
    return items;
}

// ---- Types and sequences --------------------------------------------------------------

void ReadPre125TypesFile(const std::string &dataRoot, int folderNumber, int jobNumber, char &dimensionSystem,
                         std::array<bool, 21> &present) {
    const std::string name = TypesFileName(dataRoot, folderNumber, jobNumber);
    const std::string bytes = ReadWholeJobFile(name);
    if (bytes.size() < 21)
        RaiseDamagedFileError(name, "The old types-present file holds fewer than 21 bytes.");
    dimensionSystem = bytes[0];
    // The array is indexed by the old type number and index 0 stays false. A flag counts as set
    // only when it is the character "1"; any other byte means absent.
    present.fill(false);
    for (int t = 1; t <= kOldTypes; ++t)
        present[static_cast<std::size_t>(t)] = bytes[static_cast<std::size_t>(t)] == '1';
}

namespace {

TTypesPresent CurrentFlagsFromPre125(const std::string &bytes) {
    TTypesPresent present;
    // Cleared first because types without an old counterpart are not touched by the loop below.
    // The bytes must number at least 21, which both callers check.
    for (int t = 1; t <= MaterialTypeCount; ++t)
        present[t] = false;
    for (int old = 1; old <= kOldTypes; ++old)
        if (bytes[static_cast<std::size_t>(old)] == '1')
            present[RenumberPre125Type(old)] = true;
    return present;
}

std::string RenumberedSequence(std::string sequence) {
    for (char &b : sequence) {
        // Each byte is the material type of one line. Numbers below 16 are the same in both
        // numberings, so 1, 16, 20 becomes 1, 17, 22. It must run only once over a sequence: a
        // second pass would turn 17 into 19.
        const int value = static_cast<unsigned char>(b);
        if (value >= 16)
            b = static_cast<char>(RenumberPre125Type(value));
    }
    return sequence;
}

} // namespace

void UpgradePre125TypesFile(const std::string &fileName) {
    if (!FileExists(fileName))
        return;
    const std::string bytes = ReadWholeJobFile(fileName);
    if (bytes.size() < 21)
        RaiseDamagedFileError(fileName, "The old types-present file holds fewer than 21 bytes.");
    // The letter at index 0 is carried over unchanged; only the flags move to their new places.
    SafeSaveBytes(fileName, EncodeTypesPresent(bytes[0], CurrentFlagsFromPre125(bytes)));
}

void UpgradePre125UnsortFile(const std::string &fileName) {
    if (!FileExists(fileName))
        return;
    const std::string bytes = ReadWholeJobFile(fileName);
    const std::string renumbered = RenumberedSequence(bytes);
    // A sequence that holds only types below 16 comes out the same, and its file is then left
    // untouched.
    if (renumbered != bytes)
        SafeSaveBytes(fileName, renumbered);
}

void SplitMiscAndMainMemberItems(std::map<int, std::vector<TMaterialItem>> &items, std::optional<std::string> &sequence,
                                 TTypesPresent &present, const std::string &sequenceFileName) {
    // The flags are built anew here, since the old ones cannot tell whether items of 4 and 7 end
    // up under 24 and 23.
    for (int t = 1; t <= MaterialTypeCount; ++t)
        present[t] = false;
    // Taken out of the map so that the four lists can be filled afresh. The index operator creates
    // missing keys, so 4, 7, 23 and 24 are present afterwards even when empty, and the caller has
    // to expect that.
    std::vector<TMaterialItem> hp = std::move(items[4]);
    std::vector<TMaterialItem> mt = std::move(items[7]);
    items[4].clear();
    items[7].clear();
    items[23].clear();
    items[24].clear();
    // A Desc1 of 100 sends an item to the special type. The chosen type is returned so that the
    // sequence byte can be rewritten to match.
    const auto place = [&](TMaterialItem item, int plainType, int specialType) {
        const int type = item.Desc1 == 100 ? specialType : plainType;
        item.MaterialType = type;
        items[type].push_back(std::move(item));
        return type;
    };
    if (sequence) {
        // The sequence does not name an item directly: the third byte 4 means the third record of
        // file 4. These counters hold the next unused record of each file. With the bytes 4, 7, 4,
        // where only the second item of file 4 has 100 and the item of 7 has not, the result is 4,
        // 7, 24.
        std::size_t nextHp = 0;
        std::size_t nextMt = 0;
        for (std::size_t i = 0; i < sequence->size(); ++i) {
            int b = static_cast<unsigned char>((*sequence)[i]);
            if (b == 4 || b == 7) {
                std::vector<TMaterialItem> &from = b == 4 ? hp : mt;
                std::size_t &next = b == 4 ? nextHp : nextMt;
                // More lines of a type than records in its file means the two do not belong
                // together, so the job is refused rather than read past the end.
                if (next >= from.size())
                    RaiseDamagedFileError(sequenceFileName, "Line " + std::to_string(i + 1) +
                                                                " names an item that its item file does not hold.");
                b = b == 4 ? place(std::move(from[next++]), 4, 24) : place(std::move(from[next++]), 7, 23);
            } else if (b >= 16) {
                // The renumbering is done here because the caller uses RenumberedSequence only for
                // jobs without a split.
                b = RenumberPre125Type(b);
            }
            // Tested after the renumbering, so a 0 or a number beyond the current types is refused
            // before it is used as an index.
            if (!IsValidMaterialType(b))
                RaiseDamagedFileError(sequenceFileName, "Line " + std::to_string(i + 1) + " holds the material type " +
                                                            std::to_string(b) + ".");
            (*sequence)[i] = static_cast<char>(b);
            present[b] = true;
        }
        return;
    }
    // No sequence to split by: every item in file order, type by type.
    for (TMaterialItem &item : hp)
        place(std::move(item), 4, 24);
    for (TMaterialItem &item : mt)
        place(std::move(item), 7, 23);
    // Builds one byte for each item, in ascending order of type: three items of type 4 and one of
    // type 13 give 4, 4, 4, 13. The flags are set in the same pass and so agree with the lists.
    std::string rebuilt;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const auto it = items.find(t);
        if (it == items.end() || it->second.empty())
            continue;
        present[t] = true;
        rebuilt.append(it->second.size(), static_cast<char>(t));
    }
    sequence = rebuilt;
}

// ---- Per-job conversions --------------------------------------------------------------

TJobFileChanges ConvertJobItemFilesPre125(const TJobFileSource &source, const std::string &dataRoot,
                                          int folderNumber, int jobNumber) {
    const std::string typesName = TypesFileName(dataRoot, folderNumber, jobNumber);
    const std::string typesBytes = ReadRequired(source, typesName);
    if (typesBytes.size() < 21)
        RaiseDamagedFileError(typesName, "The old types-present file holds fewer than 21 bytes.");
    const char letter = typesBytes[0];

    std::map<int, std::vector<TMaterialItem>> items;
    // A flagged type must have its item file, and a missing one raises an error. Files of types
    // without a flag are not read.
    for (int old = 1; old <= kOldTypes; ++old) {
        if (typesBytes[static_cast<std::size_t>(old)] != '1')
            continue;
        const std::string name = OldTypeItemFileName(old, dataRoot, folderNumber, jobNumber);
        // The list is kept under the current number, while the decoder still gets the old one for
        // the field widths.
        items[RenumberPre125Type(old)] =
            DecodeOldItemFile(ReadRequired(source, name), name, TItemRecordLayout::A, old, RenumberPre125Type(old));
    }

    TJobFileChanges changes;
    const std::string sequenceName = UnsortFileName(dataRoot, folderNumber, jobNumber);
    // Optional: without a sequence a job with items of 4 or 7 gets one built by the split, and
    // other jobs stay without.
    std::optional<std::string> sequence = source(sequenceName);
    TTypesPresent present;
    // Asked with contains because the index operator would add the keys and make each job look as
    // if it had these types.
    if (items.contains(4) || items.contains(7)) {
        SplitMiscAndMainMemberItems(items, sequence, present, sequenceName);
        // Which of the four files remain depends on the items. If those of type 4 all have a Desc1
        // of 100, file 24 is written and file 4 has to go.
        for (const int t : {4, 7, 23, 24})
            if (items[t].empty())
                changes.Delete.push_back(MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber));
    } else {
        present = CurrentFlagsFromPre125(typesBytes);
        if (sequence)
            sequence = RenumberedSequence(*sequence);
    }
    // An empty list of the four split types is left out, as its file is deleted above. For other
    // types an empty list is still written, so that a flagged type keeps its file in the new
    // layout.
    for (const auto &[type, list] : items)
        if (!list.empty() || (type != 4 && type != 7 && type != 23 && type != 24))
            changes.Write[MaterialTypeFileName(type, dataRoot, folderNumber, jobNumber)] = EncodeItemFile(type, list);
    changes.Write[typesName] = EncodeTypesPresent(letter, present);
    if (sequence)
        changes.Write[sequenceName] = *sequence;
    return changes;
}

TJobFileChanges ConvertJobItemFiles125To151(const TJobFileSource &source, const std::string &dataRoot,
                                            int folderNumber, int jobNumber, TItemRecordLayout layout) {
    const std::string typesName = TypesFileName(dataRoot, folderNumber, jobNumber);
    const std::string typesBytes = ReadRequired(source, typesName);
    if (typesBytes.size() < static_cast<std::size_t>(TypesFileSize))
        RaiseDamagedFileError(typesName, "The types-present file holds fewer than 25 bytes.");
    TJobFileChanges changes;
    // The types already have their current numbers, so only the item files of flagged types are
    // encoded anew; the types file and the sequence stay as they are.
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        if (typesBytes[static_cast<std::size_t>(t)] != '1')
            continue;
        const std::string name = MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber);
        changes.Write[name] = EncodeItemFile(t, DecodeOldItemFile(ReadRequired(source, name), name, layout, t, t));
    }
    return changes;
}

TJobFileChanges ConvertJobWorkFilePre111(const TJobFileSource &source, const std::string &dataRoot,
                                         int folderNumber, int jobNumber) {
    TJobFileChanges changes;
    const std::optional<std::string> types = source(TypesFileName(dataRoot, folderNumber, jobNumber));
    // Only jobs whose types file begins with "M" and that hold type 13 are changed. Otherwise the
    // result is empty and nothing is written.
    if (!types || types->size() < static_cast<std::size_t>(TypesFileSize) || (*types)[0] != 'M' || (*types)[13] != '1')
        return changes;
    constexpr int kBars = 13;
    const std::string name = MaterialTypeFileName(kBars, dataRoot, folderNumber, jobNumber);
    const std::string bytes = ReadRequired(source, name);
    std::vector<TMaterialItem> items =
        DecodeOldItemFile(bytes, name, TItemRecordLayout::B, kBars, kBars); // the current layout of bars
    // The widths go from sixteenths of an inch to whole millimetres, so 40 becomes 64. Nothing in
    // the item tells that this was done: a second run would scale the widths again.
    for (TMaterialItem &item : items)
        item.Desc1 = RoundedBarWidthMillimetres(item.Desc1);
    changes.Write[name] = EncodeItemFile(kBars, items);
    return changes;
}

void UpgradeJobItemFilesPre125(TUpgradeContext &context, int folderNumber, int jobNumber, Prompt &prompt) {
    // The work is handed over as a function so that reading and decoding happen inside the try of
    // ConvertJobItemsOrSetAside. The caller learns of a failure from the growth of
    // context.SetAside, not from an exception or a result.
    ConvertJobItemsOrSetAside(context, folderNumber, jobNumber, prompt, [&] {
        return ConvertJobItemFilesPre125(DiskSource(), context.DataRoot, folderNumber, jobNumber);
    });
}

void UpgradeJobItemFilesVersion125(TUpgradeContext &context, int folderNumber, int jobNumber,
                                   Prompt &prompt) {
    ConvertJobItemsOrSetAside(context, folderNumber, jobNumber, prompt, [&] {
        return ConvertJobItemFiles125To151(DiskSource(), context.DataRoot, folderNumber, jobNumber,
                                           TItemRecordLayout::B);
    });
}

void UpgradeJobItemFilesVersion130To151(TUpgradeContext &context, int folderNumber, int jobNumber,
                                        Prompt &prompt) {
    ConvertJobItemsOrSetAside(context, folderNumber, jobNumber, prompt, [&] {
        return ConvertJobItemFiles125To151(DiskSource(), context.DataRoot, folderNumber, jobNumber,
                                           TItemRecordLayout::C);
    });
}

void UpgradeJobWorkFilePre111(const std::string &dataRoot, int folderNumber, int jobNumber,
                              TJobFileOperations &operations) {
    // Unlike the other item upgrades this one does not set the job aside; an error goes up to the
    // caller.
    CommitJobChanges(dataRoot, folderNumber, jobNumber,
                     ConvertJobWorkFilePre111(DiskSource(), dataRoot, folderNumber, jobNumber), operations);
}

void SetJobAside(TUpgradeContext &context, int folderNumber, int jobNumber, Prompt &prompt) {
    SetJobAsideInFolder(context, folderNumber, jobNumber, prompt);
}

// ---- Texts ----------------------------------------------------------------------------

std::string HistoryNotConvertedText(const std::string &jobName, const std::string &folderName,
                                    const std::string &keptIn) {
    return "An error occurred while updating the Production-Control history for job " + jobName + " in folder " +
           folderName + "." + DoubleLineBreak + "Since the job's history contained corrupted data, " +
           "that history was moved to " + keptIn + ", but the job was retained.  The " +
           "restored job should function properly but will " + "lack its shipping history.";
}

std::string JobsSetAsideText(const std::string &folderName, const std::vector<TSetAsideJob> &jobs) {
    std::string text = "The following jobs of folder \"" + folderName +
                       "\" could not be converted and were NOT restored.  Their files were kept as they " +
                       "were in the archive:";
    // Jobs that lost only their history stayed in the folder and were reported one by one through
    // HistoryNotConvertedText, so they are left out. If no job qualifies, the heading alone is
    // returned.
    for (const TSetAsideJob &job : jobs)
        if (!job.HistoryOnly)
            text += std::string(LineBreak) + "\"" + job.JobName + "\" in " + job.Folder;
    return text;
}

// ---- The whole folder -----------------------------------------------------------------

void UpgradeRestoredFolder(TUpgradeContext &context, int release, int folderNumber, Prompt &prompt) {
    const std::string &root = context.DataRoot;
    const std::string directory = DataFolderPath(root, folderNumber);
    const std::string directoryName = JobDirectoryFileName(root, folderNumber);
    // Done first because the steps below open the directory file by its exact name.
    if (!AnyEntryExists(directoryName)) {
        const std::string found = FindExistingFileIgnoringCase(directoryName);
        if (!found.empty())
            RenameFileVerified(found, directoryName, true);
    }
    // Up to release 141 the names hold the one-character job code. They have to be current before
    // the steps for single jobs, which look files up by current names only.
    if (release >= 80 && release <= 141)
        UpgradeFolderNestingAndKeyFiles(release, root, folderNumber, prompt);
    const int slots = JobSlotsOfRelease(release);
    if (release >= 80 && release <= 141)
        UpgradeFolderJobDirectory(release, root, folderNumber, prompt);

    if (release >= 80 && release <= 151) {
        TRecordFile file;
        TJobList jobs;
        int used = 0;
        int free = 0;
        // Read only now, after the step above has brought the old list into the current form.
        const FileOpenStatus status = ReadJobDirectoryFile(file, root, folderNumber, jobs, used, free, false);
        if (status != kFileOpened) {
            ShowFileOpenError(directoryName, status, true, prompt);
        } else if (used > 0) {
            std::vector<int> named;
            // Slots beyond the release's count are not looked at, and a slot without a name holds
            // no job.
            for (int job = 1; job <= slots; ++job)
                if (!jobs[job].Name.empty())
                    named.push_back(job);
            NormaliseJobFileNames(root, folderNumber, named);
            for (const int job : named) {
                if (release <= 123)
                    UpgradePrintInfoFile(root, folderNumber, job, context.LiveDataRoot, prompt);
                const std::string history = ShippedHistoryFileName(root, folderNumber, job);
                if (release <= 150 && FileExists(history)) {
                    // Kept in memory before the conversion, which works on the file itself, so
                    // that the original bytes are still at hand if it fails.
                    const std::string saved = ReadWholeJobFile(history);
                    if (!ConvertShippedHistoryFile(history, directory, job, release)) {
                        // The unconvertible history is kept aside, never simply lost.
                        const std::string kept = JobSetAsideFolder(context, jobs[job].Name + " history", job);
                        ForceDirectoriesVerified(kept);
                        SafeSaveBytes(FolderAndName(kept, BaseName(history)), saved);
                        // The true marks that only the history went aside; the job's other files
                        // go on through the conversion.
                        context.SetAside.push_back({jobs[job].Name, kept, true});
                        prompt.ShowError(HistoryNotConvertedText(jobs[job].Name, context.FolderName, kept));
                    }
                }
                bool jobKept = true;
                // Counted after the history step because that step adds to the same list. Counted
                // earlier, a job that lost only its history would pass for one that was set aside.
                const std::size_t setAsideBefore = context.SetAside.size();
                if (release <= 124) {
                    UpgradeJobItemFilesPre125(context, folderNumber, job, prompt);
                    jobKept = context.SetAside.size() == setAsideBefore;
                    // This file needs converting only up to release 124, and only while the job is
                    // still in the folder.
                    if (jobKept)
                        UpgradeJobNestingFilePre125(LengthNestingValuesFilePath(root, folderNumber, job));
                } else if (release == 125) {
                    UpgradeJobItemFilesVersion125(context, folderNumber, job, prompt);
                } else {
                    UpgradeJobItemFilesVersion130To151(context, folderNumber, job, prompt);
                }
                // Repeated here for the branches of release 125 and later, which do not set the
                // flag themselves.
                jobKept = context.SetAside.size() == setAsideBefore;
                // A job that was set aside has no files left in the folder for the steps below.
                if (!jobKept)
                    continue;
                const std::string plates = PlateNestingValuesFileName(root, folderNumber, job);
                const std::string grades = GradesFileName(root, folderNumber, job);
                // Release 125 is split between the groups: its item files have a layout of their
                // own, while its plate nesting and settings files go with the earlier releases.
                if (release <= 125) {
                    UpgradeJobPlateNestingFilePre126(plates);
                    UpgradeJobSettingsFilePre126(release, grades);
                } else {
                    UpgradeJobPlateNestingFile130To151(plates);
                    UpgradeJobSettingsFile130To151(grades);
                }
                // Has to come after the item files: it reads the bars in the layout that the
                // conversion for releases before 125 has just written, and expects a types file of
                // the current size.
                if (release <= 110)
                    UpgradeJobWorkFilePre111(root, folderNumber, job, *context.JobFileOperations);
            }
        }
    }

    // Stands outside the block above, so it also runs for releases below 80 and when the directory
    // could not be read. It goes by the files present, not by the named jobs.
    if (IsArchiveVersionBefore130(release))
        for (const int job : JobNumbersWithFiles(directory)) {
            const int status = JobNestingFilesStatus(root, folderNumber, job);
            // Statuses 1 and 2 both drop the sorted files; 2 drops the nesting results as well.
            // Any other status leaves the job's files alone.
            if (status == 1 || status == 2)
                DeleteSortedTypeFiles(root, folderNumber, job);
            if (status == 2)
                DeleteNestingResultFiles(root, folderNumber, job);
        }
}

} // namespace twk
