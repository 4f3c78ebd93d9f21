/*
 * Rewrites several files of one job as a single step, using a journal that can be replayed. New
 * contents collect in temporary files, one step per target, until Commit syncs them and renames a
 * journal listing all renames and deletions into place. RollForward then carries the list out and
 * removes the journal; RecoverJobFiles runs the same function on a journal left by an interrupted
 * run. The order of syncs and renames is what makes this work: whatever a journal names must be on
 * disk before the journal is, and the journal must outlast the steps it lists.
 */
#include "core/JobCommit.h"

#include "core/Folders.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace twk {

namespace {

// ParseJournal compares the heading and the end line exactly, so changing either text makes
// journals already on disk count as damaged.
constexpr const char *kJournalHeading = "Tarnwick job journal";
constexpr const char *kJournalEnd = "END";

std::string BaseName(const std::string &name) {
    return std::filesystem::path(name).filename().string();
}

// Gives folders one spelling for comparison: "data/./jobs/" becomes "data/jobs". The work is on
// the text alone, without looking at the disk, and the size test keeps the root "/" from becoming
// empty.
std::string Normal(const std::string &folder) {
    std::string normal = std::filesystem::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// Normal as the transaction's own folder is, so that "folder/./name" is in that folder.
std::string FolderOf(const std::string &name) {
    return Normal(std::filesystem::path(name).parent_path().string());
}

// A plain file name of the job: no folder part, and the job suffix ending the name or
// followed by a dot (Ww_0001, Plates_0001.Nst, Sequence._0001, Job_0001.Jnl). "." and ".."
// never hold a suffix.
bool NameOfJob(const std::string &name, const std::string &suffix) {
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // Looks at every occurrence, because an early one may be part of a longer number: for _0001,
    // "A_00012_0001.dat" fails at the first hit, which is followed by 2, and passes at the second,
    // which is followed by a dot.
    for (std::size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at + 1)) {
        const std::size_t after = at + suffix.size();
        if (after == name.size() || name[after] == '.')
            return true;
    }
    return false;
}

// Judges a temporary file by the target name it was made for, so the rule for job names is kept in
// one place.
bool TemporaryOfJob(const std::string &name, const std::string &suffix) {
    return NameOfJob(TargetOfTemporaryName(name), suffix); // empty for no temporary name
}

// One line of the journal. A deletion uses Target only and leaves Temporary empty.
struct TJournalEntry {
    bool Rename = false;
    std::string Temporary; // base names
    std::string Target;
};

// The layout is heading, suffix, one tab-separated line per step, then the end line. The end line
// comes last so that a journal cut short can be told from a whole one.
std::string BuildJournal(const std::string &suffix, const std::vector<TJournalEntry> &entries) {
    std::string text = std::string(kJournalHeading) + LineBreak + suffix + LineBreak;
    for (const TJournalEntry &entry : entries) {
        if (entry.Rename)
            text += "R\t" + entry.Temporary + "\t" + entry.Target + LineBreak;
        else
            text += "D\t" + entry.Target + LineBreak;
    }
    return text + kJournalEnd + LineBreak;
}

// Splits at line feeds and drops a carriage return before them, so both kinds of line ending read
// alike. A final line feed adds no empty line, which lets ParseJournal expect the end line at the
// back.
std::vector<std::string> JournalLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<TJournalEntry> ParseJournal(const std::string &journalName, const std::string &text,
                                        const std::string &suffix) {
    const std::vector<std::string> lines = JournalLines(text);
    // Three lines are the least a journal can have: heading, suffix and end line, with no steps
    // between them.
    if (lines.size() < 3 || lines[0] != kJournalHeading || lines[1] != suffix || lines.back() != kJournalEnd)
        RaiseDamagedFileError(journalName, "The file is not a complete journal of the job " + suffix + ".");
    std::vector<TJournalEntry> entries;
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::string &line = lines[i];
        TJournalEntry entry;
        // Searching from index 2 skips the tab after the R. In "R", tab, "A", tab, "B" the second
        // tab is at 3, so Temporary is the one character from 2 and Target starts at 4.
        const std::size_t tab = line.find('\t', 2);
        if (line.rfind("R\t", 0) == 0 && tab != std::string::npos) {
            entry.Rename = true;
            entry.Temporary = line.substr(2, tab - 2);
            entry.Target = line.substr(tab + 1);
        } else if (line.rfind("D\t", 0) == 0) {
            entry.Target = line.substr(2);
        } else {
            RaiseDamagedFileError(journalName,
                                  "Line " + std::to_string(i + 1) + " is not a step of a journal.");
        }
        // A journal only ever moves and removes the job's own files.
        if (!NameOfJob(entry.Target, suffix) || (entry.Rename && !TemporaryOfJob(entry.Temporary, suffix)))
            RaiseDamagedFileError(journalName, "Line " + std::to_string(i + 1) +
                                                   " names a file that is not one of the job " + suffix +
                                                   ".");
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Reads a whole file into a string. Record size 1 lets the file's size serve directly as the byte
// count for the buffer and the read.
std::string ReadSmallFile(const std::string &name) {
    TRecordFile file(name);
    SafeResetTypedFile(file, 1, kOpenReadShared);
    std::string bytes;
    try {
        const std::int64_t size = file.FileSize();
        // Checked before the buffer is allocated and before the size is narrowed to 32 bits.
        if (size > 16 * 1024 * 1024)
            RaiseDamagedFileError(name, "The file is far larger than a journal.");
        bytes.resize(static_cast<std::size_t>(size));
        if (size > 0)
            SafeBlockRead(file, bytes.data(), static_cast<std::uint32_t>(size));
        SafeCloseUntypedFile(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
    return bytes;
}

// The steps of a committed journal; each may already have been done.
void RollForward(const std::string &folder, const std::string &journalName,
                 const std::vector<TJournalEntry> &entries, TJobFileOperations &operations) {
    for (const TJournalEntry &entry : entries) {
        const std::string target = FolderAndName(folder, entry.Target);
        if (entry.Rename) {
            const std::string temporary = FolderAndName(folder, entry.Temporary);
            // A temporary that is gone means its rename was done by an earlier run. After a kill
            // between two renames, the replay skips the first and does the second.
            if (AnyEntryExists(temporary))
                operations.Rename(temporary, target);
        } else {
            operations.Delete(target);
        }
    }
    // The renames and deletions must be durable before the journal goes; otherwise a power loss
    // could keep the journal's removal and lose some of the steps it listed.
    operations.SyncFolder(folder);
    operations.Delete(journalName);
    operations.SyncFolder(folder);
}

// Writes, syncs and closes a file in one go, for the journal's temporary. The sync comes before
// the close so that the bytes are on disk by the time the caller renames the file into place.
void WriteDurableFile(const std::string &name, const std::string &shownName, const std::string &bytes,
                      TFileRetryPolicy &policy) {
    TRecordFile file(name, policy);
    file.ShowAs(shownName);
    SafeRewriteTypedFile(file, 1, kOpenReadWriteExclusive);
    try {
        SafeBlockWrite(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        SafeSyncFile(file);
        SafeCloseUntypedFile(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// File operations

void TJobFileOperations::Rename(const std::string &from, const std::string &to) {
    RenameFileVerified(from, to, true);
}

// A missing file is no error here, which lets RollForward repeat a deletion that was already done.
void TJobFileOperations::Delete(const std::string &name) {
    if (AnyEntryExists(name))
        DeleteFileVerified(name, true);
}

void TJobFileOperations::SyncFolder(const std::string &folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseInOutError("Could not open the folder " + folder + " to make its changes durable.", errno);
    const int result = ::fsync(fd);
    // Saved at once, because the close that follows may change errno.
    const int code = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; their renames are durable as they stand.
    if (result != 0 && code != EINVAL && code != EROFS)
        RaiseInOutError("Could not make the changes of the folder " + folder + " durable.", code);
}

TFileRetryPolicy &TJobFileOperations::FilePolicy() {
    return ProgramFileRetryPolicy();
}

TJobFileOperations &ProgramJobFileOperations() {
    static TJobFileOperations operations;
    return operations;
}

std::string JobJournalFileName(const std::string &dataDirectory, const std::string &jobSuffix) {
    return FolderAndName(dataDirectory, "Job" + jobSuffix + ".Jnl");
}

// The journal is dealt with before the sweep, since the temporaries it names hold the new contents
// of a committed job and would otherwise be deleted as orphans. A journal that is refused raises,
// so the sweep is not reached and those temporaries stay.
void RecoverJobFiles(const std::string &dataDirectory, const std::string &jobSuffix,
                     TJobFileOperations &operations) {
    const std::string journalName = JobJournalFileName(dataDirectory, jobSuffix);
    if (AnyEntryExists(journalName))
        RollForward(dataDirectory, journalName,
                    ParseJournal(journalName, ReadSmallFile(journalName), jobSuffix), operations);

    std::error_code ec;
    // Names are gathered first and deleted after the loop, so the folder does not change while it
    // is being read. An error while listing ends the loop without raising.
    std::vector<std::string> orphans;
    for (std::filesystem::directory_iterator it(dataDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (TemporaryOfJob(name, jobSuffix) && !TemporaryNameInUse(it->path().string()))
            orphans.push_back(it->path().string());
    }
    for (const std::string &orphan : orphans)
        DeleteFileIfExists(orphan, true);
}

void CheckJobLockOfFile(const std::string &fileName, TFileRetryPolicy &policy) {
    // Every "_digits" that ends the name or comes before a dot may be the job's suffix; the
    // check passes over a job whose lock this process does not hold.
    const std::string name = BaseName(fileName);
    // For "Plates_0001.Nst" at is 6 and end stops at 11, on the dot, so "_0001" is checked. An
    // underscore without digits, or with digits followed by another character, is passed over.
    for (std::size_t at = name.find('_'); at != std::string::npos; at = name.find('_', at + 1)) {
        std::size_t end = at + 1;
        while (end < name.size() && name[end] >= '0' && name[end] <= '9')
            ++end;
        if (end > at + 1 && (end == name.size() || name[end] == '.'))
            CheckJobLockBeforeWrite(FolderOf(fileName), name.substr(at, end - at), policy);
    }
}

// ---------------------------------------------------------------------------------------
// Transaction

struct TJobFileTransaction::TStep {
    std::string Target;
    // Never true while Temporary is set: Replace clears it and Delete drops the temporary first. A
    // step with neither adds nothing to the journal.
    bool Remove = false;
    std::string Temporary; // empty while no new file is written
    TRecordFile File;

    // Gives up the new file and its name. Clearing Temporary at the end makes a second call do
    // nothing, so Discard can run after a failed Commit and again in the destructor.
    void DropTemporary() noexcept {
        if (Temporary.empty())
            return;
        File.Abandon();
        ::unlink(Temporary.c_str());
        ReleaseTemporaryName(Temporary);
        Temporary.clear();
    }
};

// The lock is checked before recovery because recovery already renames and deletes files. If
// either raises, no temporary of this transaction exists yet, so nothing needs cleaning up.
TJobFileTransaction::TJobFileTransaction(std::string dataDirectory, std::string jobSuffix,
                                         TJobFileOperations &operations)
    : folder_(Normal(dataDirectory)), suffix_(std::move(jobSuffix)), operations_(operations) {
    // A lock lost meanwhile may be another user's now: then even the recovery is theirs.
    CheckJobLockBeforeWrite(folder_, suffix_);
    RecoverJobFiles(folder_, suffix_, operations_);
}

// After the commit the temporaries belong to the journal, even if rolling it forward failed, so
// they must not be removed here.
TJobFileTransaction::~TJobFileTransaction() {
    if (!committed_)
        Discard();
}

void TJobFileTransaction::Discard() noexcept {
    for (auto &step : steps_)
        step->DropTemporary();
}

// The gate that both Replace and Delete pass through: it refuses a spent transaction, a file
// outside the job or its folder, and a file marked by LeaveUntouched, then finds or adds the
// target's step. Targets are matched as spelled, so calls about one file should pass the same
// string.
TJobFileTransaction::TStep &TJobFileTransaction::StepFor(const std::string &targetName) {
    if (committed_)
        throw TwkError("The rewrite of the job " + suffix_ + " has already been committed.",
                       ErrorKind::General);
    if (FolderOf(targetName) != folder_ || !NameOfJob(BaseName(targetName), suffix_))
        throw TwkError("The file " + targetName + " is not one of the job " + suffix_ + " in " + folder_ +
                           ".",
                       ErrorKind::Range);
    if (std::find(untouchable_.begin(), untouchable_.end(), targetName) != untouchable_.end())
        throw TwkError("The file " + targetName +
                           " cannot be read now, so nothing may write over it or delete it.",
                       ErrorKind::InOut);
    for (auto &step : steps_)
        if (step->Target == targetName)
            return *step;
    // Steps are held by pointer, so the references to a step's file that Replace hands out stay
    // valid while the vector grows.
    steps_.push_back(std::make_unique<TStep>());
    steps_.back()->Target = targetName;
    return *steps_.back();
}

// The caller writes to the returned file and leaves it open, since Commit syncs and closes it. The
// reference serves until the same target is replaced again or deleted.
TRecordFile &TJobFileTransaction::Replace(const std::string &targetName, std::uint16_t recordSize) {
    TStep &step = StepFor(targetName);
    step.DropTemporary();
    step.Remove = false;
    // Recorded in the step before the file is created, so that a failure in opening it still
    // leaves DropTemporary a name to release.
    step.Temporary = NewTemporaryNameFor(targetName);
    step.File = TRecordFile(step.Temporary, operations_.FilePolicy());
    step.File.ShowAs(targetName); // the user knows the file, not its temporary
    SafeRewriteTypedFile(step.File, recordSize, kOpenReadWriteExclusive);
    return step.File;
}

void TJobFileTransaction::ReplaceWithBytes(const std::string &targetName, const std::string &bytes) {
    TRecordFile &file = Replace(targetName, 1);
    // Empty content needs no write: Replace has already created the file, and the commit puts an
    // empty one in place.
    if (!bytes.empty())
        SafeBlockWrite(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Touches nothing but this transaction's own temporary; the target stays on disk until the journal
// is rolled forward.
void TJobFileTransaction::Delete(const std::string &targetName) {
    TStep &step = StepFor(targetName);
    step.DropTemporary();
    step.Remove = true;
}

// A name is listed once however often it is reported, so Commit makes one copy of it.
void TJobFileTransaction::KeepCopyIfWrittenOver(const std::string &targetName) {
    if (std::find(damaged_.begin(), damaged_.end(), targetName) == damaged_.end())
        damaged_.push_back(targetName);
}

// StepFor reads this list, so the mark takes effect for calls made after it.
void TJobFileTransaction::LeaveUntouched(const std::string &targetName) {
    untouchable_.push_back(targetName);
}

// Everything up to the journal's rename can still be undone; everything after it can only be
// carried forward. Recovery in the constructor has removed any earlier journal, so one found after
// a failed rename is this commit's own.
void TJobFileTransaction::Commit() {
    if (committed_)
        throw TwkError("The rewrite of the job " + suffix_ + " has already been committed.",
                       ErrorKind::General);
    std::vector<TJournalEntry> entries;
    const std::string journalName = JobJournalFileName(folder_, suffix_);
    const std::string journalTemporary = NewTemporaryNameFor(journalName);
    try {
        CheckJobLockBeforeWrite(folder_, suffix_);
        // A copy is made only where a step really replaces or deletes the file and the file
        // exists. This comes before the journal, so a failed copy still leaves the job as it was.
        for (const std::string &name : damaged_)
            for (auto &step : steps_)
                if (step->Target == name && (step->Remove || !step->Temporary.empty()) &&
                    AnyEntryExists(name))
                    KeepDamagedItemFileCopy(name, operations_.FilePolicy());
        for (auto &step : steps_) {
            if (!step->Temporary.empty()) {
                // Each new file is synced before the journal that names it is written; otherwise a
                // replay after a power loss could move an incomplete file over a good one.
                SafeSyncFile(step->File);
                SafeCloseUntypedFile(step->File);
                entries.push_back({true, BaseName(step->Temporary), BaseName(step->Target)});
            } else if (step->Remove) {
                entries.push_back({false, {}, BaseName(step->Target)});
            }
        }
        WriteDurableFile(journalTemporary, journalName, BuildJournal(suffix_, entries),
                         operations_.FilePolicy());
        operations_.Rename(journalTemporary, journalName);
    } catch (...) {
        // A rename that failed after all leaves the journal in place: the job is committed.
        if (!AnyEntryExists(journalName)) {
            ::unlink(journalTemporary.c_str());
            ReleaseTemporaryName(journalTemporary);
            Discard();
            throw;
        }
    }
    // Set before the calls below, which may raise, so that the destructor keeps the temporaries
    // the journal still needs.
    committed_ = true;
    ReleaseTemporaryName(journalTemporary);
    for (auto &step : steps_)
        if (!step->Temporary.empty())
            ReleaseTemporaryName(step->Temporary);
    // Makes the journal's own rename durable before the first target changes. Without it a power
    // loss could leave some targets new and no journal to finish the rest.
    operations_.SyncFolder(folder_);
    // Works from the entries in memory; the journal is read back only in recovery. If this raises,
    // the journal stays for the next holder of the lock.
    RollForward(folder_, journalName, entries, operations_);
}

} // namespace twk
