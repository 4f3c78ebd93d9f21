#pragma once
// Converts a folder restored from an older release's archive to the current layouts: job
// files named by one character per job get their suffix names, the old job directory is
// rewritten, every job's item files, types-present and type-sequence files are converted,
// the settings files are converted by their owners, bar widths of old metric jobs become
// millimetres, and derived files whose layout changed are deleted.
//
// Releases and what they stored:
//   80-101 46 job slots, names by character, 20 old types, record layout A
//   102-124 52 slots, names by character, old types, layout A
//   125 52 slots, names by character, current types, layout B (no grade suffix)
//   130-141 52 slots, names by character, layout C (10-byte grade suffix)
//   142-151 9999 slots, suffix names, layout C;  152 on: current.
// Old types 16..20 are the current 17, 19, 20, 21, 22; old miscellaneous items and main
// members sit in the Mt and Hp files with Desc1 100.
//
// A job whose item files cannot be converted is not lost: its files are copied into a
// side folder (TUpgradeContext::SideFolder) and the job is taken out of the folder; the
// caller tells the user. Other failures raise out of UpgradeRestoredFolder.
#include "core/Globals.h"
#include "core/JobCommit.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

class Prompt;

struct TSetAsideJob {
    std::string JobName;
    std::string Folder; // where its files went
    bool HistoryOnly = false; // only the shipping history could not be converted
};

struct TUpgradeContext {
    // The tree being converted (a restore converts a staging tree before it goes live).
    std::string DataRoot;
    // The installation's data root, where converted settings point their default output.
    std::string LiveDataRoot;
    // Where files that cannot be converted are kept, one sub-folder per job.
    std::string SideFolder;
    std::string FolderName;
    std::vector<TSetAsideJob> SetAside; // filled by the conversion
    // The renames, deletions and folder flushes of the per-job commits.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();
};

// The whole conversion of a restored folder by the release that wrote its archive.
void UpgradeRestoredFolder(TUpgradeContext &context, int release, int folderNumber, Prompt &prompt);

void UpgradeFolderNestingAndKeyFiles(int release, const std::string &dataRoot, int folderNumber,
                                     Prompt &prompt);
void UpgradeFolderJobDirectory(int release, const std::string &dataRoot, int folderNumber, Prompt &prompt);

// 'A'..'Z', '0'..'9', then ~^&`@_!{ '}#$%()- for jobs 1..52; any other number is the
// program's own fault, reported through report, and answers 'X'.
char JobNumberToCharacterCode(int jobNumber, Prompt &report);
// The name a job file had when jobs were named by one character: the job suffix in the
// file's own name (never in its folder) replaced by the job's character.
std::string OldStyleJobFileName(const std::string &currentFileName, int jobNumber, Prompt &report);
bool IsArchiveVersionBefore130(int release);
// The job numbers that some file of the data folder is named with (a suffix "_" and four
// digits, at the end of the name or before a dot), ascending.
std::vector<int> JobNumbersWithFiles(const std::string &directory);

// The names of an old folder list or job directory: fixed records of 40 blank-padded
// characters in number order, slots records read and trimmed. A file shorter than its
// slots, or a name the current list files cannot hold, raises the damaged-file error
// naming fileName.
std::vector<std::string> ParseOldListFileBytes(std::string_view bytes, int slots, const std::string &fileName);

// Type numbers before release 125 to current ones (16 -> 17, 17..20 -> +2; up to 15 kept).
int RenumberPre125Type(int oldType);
// Item file of an old type (old 21 the Mt file, old 22 the Hp file).
std::string OldTypeItemFileName(int oldType, const std::string &dataRoot, int folderNumber, int jobNumber);

enum class TItemRecordLayout { A, B, C };
// One record of an older layout at pos (advanced past it); recordType picks the size rules
// (old numbering for layout A). The item gets materialType. A damaged record raises the
// damaged-file error naming fileName and the byte.
TMaterialItem DecodeOldItemRecord(std::string_view bytes, std::size_t &pos, const std::string &fileName,
                                  TItemRecordLayout layout, int recordType, int materialType);
// The same by layout name.
TMaterialItem ReadPre125ItemRecord(std::string_view bytes, std::size_t &pos, const std::string &fileName,
                                   int oldType);
TMaterialItem ReadVersion125ItemRecord(std::string_view bytes, std::size_t &pos, const std::string &fileName,
                                       int materialType);
TMaterialItem ReadVersion130To151ItemRecord(std::string_view bytes, std::size_t &pos, const std::string &fileName,
                                            int materialType);
// A whole old item file: the count word, then the records.
std::vector<TMaterialItem> DecodeOldItemFile(std::string_view bytes, const std::string &fileName,
                                             TItemRecordLayout layout, int recordType, int materialType);

// The items of one job by current type (4 and 7 as converted from the Hp and Mt files):
// main members (Hp, Desc1 100) become type 24 and miscellaneous items (Mt, Desc1 100) type
// 23 in the order the type sequence gives, whose bytes are renumbered; present is rebuilt
// from the sequence. A job without a sequence keeps its items in file order, type by
// type, and gets a sequence and flags built from them.
void SplitMiscAndMainMemberItems(std::map<int, std::vector<TMaterialItem>> &items, std::optional<std::string> &sequence,
                                 TTypesPresent &present, const std::string &sequenceFileName);

// The item-file conversion of one job as new file contents: the bytes to write by name and
// the names to delete. Files are read through the source (nullopt: no such file).
using TJobFileSource = std::function<std::optional<std::string>(const std::string &name)>;
struct TJobFileChanges {
    std::map<std::string, std::string> Write;
    std::vector<std::string> Delete;
};
TJobFileChanges ConvertJobItemFilesPre125(const TJobFileSource &source, const std::string &dataRoot,
                                          int folderNumber, int jobNumber);
TJobFileChanges ConvertJobItemFiles125To151(const TJobFileSource &source, const std::string &dataRoot,
                                            int folderNumber, int jobNumber, TItemRecordLayout layout);
TJobFileChanges ConvertJobWorkFilePre111(const TJobFileSource &source, const std::string &dataRoot,
                                         int folderNumber, int jobNumber);

// The per-job steps on disk (one commit per job). The item conversions set a job that
// fails aside as described above.
void UpgradeJobItemFilesPre125(TUpgradeContext &context, int folderNumber, int jobNumber, Prompt &prompt);
void UpgradeJobItemFilesVersion125(TUpgradeContext &context, int folderNumber, int jobNumber, Prompt &prompt);
void UpgradeJobItemFilesVersion130To151(TUpgradeContext &context, int folderNumber, int jobNumber,
                                        Prompt &prompt);
void UpgradeJobWorkFilePre111(const std::string &dataRoot, int folderNumber, int jobNumber,
                              TJobFileOperations &operations = ProgramJobFileOperations());

// The dimension-system letter and the flags of old types 1..20 (index 0 unused).
void ReadPre125TypesFile(const std::string &dataRoot, int folderNumber, int jobNumber, char &dimensionSystem,
                         std::array<bool, 21> &present);
// In-place conversions of the old types-present (21 bytes to 25) and type-sequence files;
// a missing file is left alone.
void UpgradePre125TypesFile(const std::string &fileName);
void UpgradePre125UnsortFile(const std::string &fileName);

// Copies every file of the job into a new sub-folder of context.SideFolder and takes the
// job out of its folder (slot cleared, files deleted); the folder it went to is recorded
// in context.SetAside.
void SetJobAside(TUpgradeContext &context, int folderNumber, int jobNumber, Prompt &prompt);

// The texts of the conversion.
std::string HistoryNotConvertedText(const std::string &jobName, const std::string &folderName,
                                    const std::string &keptIn);
std::string JobsSetAsideText(const std::string &folderName, const std::vector<TSetAsideJob> &jobs);

} // namespace twk
