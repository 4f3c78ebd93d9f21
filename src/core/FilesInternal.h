#pragma once
// Pieces shared by the source files of unit Files; not for other units.
#include "core/Files.h"

#include <functional>
#include <string>
#include <utility>

namespace twk {

inline constexpr int kRetryAttempts = 18;

// Called inside a catch handler: raises the exception being handled again with the text,
// a double line break and its cause as its message (PlainCauseOfCurrentException).
[[noreturn]] void RaiseDescribed(const std::string &text);
// The cause of the exception being handled in plain words: PlainFailureWords of its system
// error code where there are some, else its own message ending in a full stop.
std::string PlainCauseOfCurrentException();

// An entry of that name that is not a folder (a symbolic link counts as a file).
bool FileExistsNoFollow(const std::string &name);
// Tests the condition until it holds, for a few seconds at most; its last answer.
bool WaitUntil(const std::function<bool()> &condition);
// The course of one retrying operation on a name, failure after failure.
class TRetryCourse {
public:
    explicit TRetryCourse(std::string name) : name_(std::move(name)) {}
    // False when no wait can mend the failure: it is answered at once. Otherwise true,
    // with the name looked up afresh where a network file system's cache may have answered
    // (a stale handle, a missing name); pause is false the first time, when that fresh
    // lookup is what the next attempt waits for.
    bool GoOn(int systemErrorCode, bool &pause);

private:
    std::string name_;
    bool lookedUp_ = false;
};
std::string JoinPath(const std::string &folder, const std::string &name);

// DeleteFileVerified and RemoveDirectoryVerified on an entry of an open folder (dirFd,
// or AT_FDCWD for a path); displayName is the name their texts give.
void DeleteFileVerifiedAt(int dirFd, const std::string &entry, const std::string &displayName,
                          bool clearReadOnly, TFileRetryPolicy &policy);
void RemoveDirectoryVerifiedAt(int dirFd, const std::string &entry, const std::string &displayName,
                               TFileRetryPolicy &policy);
// Opens a folder by the retry template of ChangeDirectoryVerified (and its text).
int OpenFolderVerified(const std::string &folder, bool followLastLink, TFileRetryPolicy &policy);

// True for the statfs type of a network file system, whose client may answer from a cache.
bool IsNetworkFileSystemType(unsigned long type);
// The statfs type of the file system of the name, or of the nearest folder of its path that
// exists; 0 when none does.
unsigned long FileSystemTypeOf(const std::string &name);
// Whether an entry of an open folder, of the type (d_type) its listing gave, is a real folder
// and not a link to one; an entry of unknown type is looked up.
bool ListedEntryIsFolder(int dirFd, const char *name, unsigned char type);

} // namespace twk
