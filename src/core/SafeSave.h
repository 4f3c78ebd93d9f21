#pragma once
// Replacing a stored file as a whole: the new content goes to a temporary file in the same
// folder, which is written out, closed and renamed over the original only when complete. A
// failure on the way leaves the original as it was (or still missing) and removes the
// temporary file; the rename replaces the name in one step, so no reader ever sees a
// half-written or missing file.
#include "core/Files.h"

#include <cstdint>
#include <string>

namespace twk {

// The temporary file and the rename pause by the policy.
class TSafeSaveFile {
public:
    explicit TSafeSaveFile(std::string targetName, TFileRetryPolicy &policy = ProgramFileRetryPolicy());
    // Not committed: the temporary file is closed and deleted.
    ~TSafeSaveFile();
    TSafeSaveFile(const TSafeSaveFile &) = delete;
    TSafeSaveFile &operator=(const TSafeSaveFile &) = delete;

    // Creates the empty temporary file with that record size, open for writing with no
    // sharing (retried as a Rewrite; the last failure raises).
    TRecordFile &Create(std::uint16_t recordSize);
    // The same in one attempt: false when the file cannot be created.
    bool TryCreate(std::uint16_t recordSize);
    // The temporary file, once created.
    TRecordFile &File() { return file_; }
    // Writes out and closes the temporary file, then renames it over the target with
    // RenameFileVerified (retried; the last failure raises and the target stays as it was).
    // A file of a job whose lock this process holds is put in place only while the lock
    // still holds (CheckJobLockOfFile), here and in the two commits below.
    void Commit();
    // Makes the temporary file durable and renames it over the target while still holding
    // it, then hands the open file over (bound to the target, at its end): the name never
    // bears a file that nobody holds, so a list file changes hands under one hold.
    TRecordFile CommitAndHold();
    // Writes out and closes the temporary file and gives it the target's name only when no
    // file bears that name: false (the temporary file removed) when one appeared meanwhile,
    // so a file another writer just created is never replaced. Other failures raise.
    bool CommitIfAbsent();

    const std::string &TargetName() const noexcept { return target_; }
    const std::string &TemporaryName() const noexcept { return temporary_; }

private:
    void Discard() noexcept;

    std::string target_;
    std::string temporary_;
    TRecordFile file_;
    bool created_ = false;
    bool committed_ = false;
};

// The whole file replaced by these bytes, through a TSafeSaveFile.
void SafeSaveBytes(const std::string &targetName, const std::string &bytes,
                   TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// A temporary name beside the target that no other writer uses:
// "." + the target's file name + "." + process id + "-" + counter + ".tmp". The name is
// registered as in use by this process until ReleaseTemporaryName.
std::string NewTemporaryNameFor(const std::string &targetName);
void ReleaseTemporaryName(const std::string &temporaryName);
// True while this process is still writing under that temporary name.
bool TemporaryNameInUse(const std::string &temporaryName);
// The target's file name inside a name built by NewTemporaryNameFor; empty when the file
// name is not such a temporary name.
std::string TargetOfTemporaryName(const std::string &fileName);

// Leftovers of writers that were killed: removes the temporaries beside the target that
// this process is not writing and whose writer's process no longer runs here, or that
// have not changed for OrphanStaleSeconds whoever wrote them (a process id used again).
// For callers that hold the target exclusively, as every writer of it does while its
// temporary exists: no live writer, here or on another computer of a shared tree, is then
// between its temporary and its rename. Failures are passed over.
inline constexpr int OrphanStaleSeconds = 3600;
void RemoveOrphanTemporaries(const std::string &targetName) noexcept;

} // namespace twk
