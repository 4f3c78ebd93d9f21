#pragma once
// The one commit point of every rewrite of several files of one job (the save, the
// physical sort, merge, extraction, conversions, upgrades, restore, the copy of a job). A
// reader finds the job whole, old or new, after a kill or a failure at any moment:
//
//   TJobFileTransaction tx(DataFolderPath(root, folder), JobNumberSuffix(job));
//   WriteBigEndianWord(tx.Replace(itemFileName, 1), count);  // written under a temporary name
//   tx.ReplaceWithBytes(UnsortFileName(root, folder, job), types);
//   tx.Delete(SortedTypeFileName(t, root, folder, job));
//   tx.Commit();
//
// Commit makes every new file durable, then writes the journal (Job_nnnn.Jnl in the data
// directory: the job's suffix and every rename and deletion), makes it durable and renames
// it into place: that rename is the commit. Then the renames and deletions run, the
// journal goes and the directory is made durable. A transaction that never reaches the
// commit leaves the job's files as they were and removes its temporary files; one that
// fails after it raises, and whoever next takes the job's lock (or starts a transaction on
// it) rolls the journal forward.
//
// The caller holds the job's lock for the whole transaction; the transaction makes sure
// it still does when it starts and at the commit (CheckJobLockBeforeWrite), and a lock
// that another user holds now refuses the rewrite with nothing written. Every name is a
// file of the job in its folder's data directory.
#include "core/Files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace twk {

// The renames, deletions and directory flushes of the commit, handed to each transaction so
// that tests can fail each one in turn. The program's own raise after the retries of unit
// Files.
class TJobFileOperations {
public:
    virtual ~TJobFileOperations() = default;
    // Renames from over to (an existing file of that name is replaced in one step).
    virtual void Rename(const std::string &from, const std::string &to);
    // Deletes the file when it exists.
    virtual void Delete(const std::string &name);
    // Makes the folder's entries (renames, deletions) durable.
    virtual void SyncFolder(const std::string &folder);
    // The retry policy of the new files and the journal.
    virtual TFileRetryPolicy &FilePolicy();
};

// The program's own operations (they hold no state).
TJobFileOperations &ProgramJobFileOperations();

// Job_nnnn.Jnl in the data directory.
std::string JobJournalFileName(const std::string &dataDirectory, const std::string &jobSuffix);

// Finishes what an interrupted rewrite of the job left: rolls a leftover journal forward
// and removes the job's temporary files that no rewrite of this process is writing. Run
// by whoever takes the job's lock. A journal that names files outside the job, or is not
// a journal of this job, is refused as a damaged file (the job's files stay as they are).
void RecoverJobFiles(const std::string &dataDirectory, const std::string &jobSuffix,
                     TJobFileOperations &operations = ProgramJobFileOperations());

// The same check for one file changed outside a transaction, just before it changes (a
// rename into place, a deletion): where the file is one of a job whose lock this process
// holds (in the lock's folder, its name carrying the job's suffix), makes sure the lock
// still holds (CheckJobLockBeforeWrite); any other file is left to the caller.
void CheckJobLockOfFile(const std::string &fileName, TFileRetryPolicy &policy = ProgramFileRetryPolicy());

class TJobFileTransaction {
public:
    // Recovers the job first (RecoverJobFiles); every rename, deletion and flush of the
    // recovery and the commit goes through operations.
    TJobFileTransaction(std::string dataDirectory, std::string jobSuffix,
                        TJobFileOperations &operations = ProgramJobFileOperations());
    // Not committed: every temporary file is removed; the job's files are untouched.
    ~TJobFileTransaction();
    TJobFileTransaction(const TJobFileTransaction &) = delete;
    TJobFileTransaction &operator=(const TJobFileTransaction &) = delete;

    // A new file that replaces targetName at the commit: answers it open for writing with
    // records of that size, under a temporary name. A second call for the same target
    // starts that file again; an earlier Delete of it is dropped.
    TRecordFile &Replace(const std::string &targetName, std::uint16_t recordSize);
    // The same with the whole content at once.
    void ReplaceWithBytes(const std::string &targetName, const std::string &bytes);
    // targetName is deleted at the commit when it exists (an earlier Replace is dropped).
    void Delete(const std::string &targetName);

    // targetName was read damaged: should this transaction replace or delete it, a
    // byte-identical copy is kept beside it first (KeepDamagedItemFileCopy), after the lock
    // check and before the commit; a copy that cannot be made refuses the commit with
    // nothing changed.
    void KeepCopyIfWrittenOver(const std::string &targetName);
    // targetName cannot be read now: a Replace or Delete of it raises, so that nothing is
    // written over what cannot be read.
    void LeaveUntouched(const std::string &targetName);

    // Commits; raises on failure (see above). Afterwards the transaction is spent.
    void Commit();

private:
    struct TStep;
    TStep &StepFor(const std::string &targetName);
    void Discard() noexcept;

    std::string folder_;
    std::string suffix_;
    TJobFileOperations &operations_;
    std::vector<std::unique_ptr<TStep>> steps_;
    std::vector<std::string> damaged_;
    std::vector<std::string> untouchable_;
    bool committed_ = false;
};

} // namespace twk
