#pragma once
// Pieces shared by the source files of unit Files; not for other units.
#include <functional>
#include <string>

namespace twk {

inline constexpr int kRetryAttempts = 18;

// Called inside a catch handler: raises the exception being handled again with the
// text passed through DescribeCurrentException as its message.
[[noreturn]] void RaiseDescribed(const std::string &text);

// An entry of that name that is not a folder (a symbolic link counts as a file).
bool FileExistsNoFollow(const std::string &name);
// Tests the condition until it holds, for a few seconds at most; its last answer.
bool WaitUntil(const std::function<bool()> &condition);
// RetryCanHelp for a failure on that name (a missing entry counts as passing only on a
// network file system).
bool RetryCanHelpWith(int systemErrorCode, const std::string &name);
// True when the failure may come from a cached lookup of the name (a stale handle, or a
// missing entry on a network file system): the next attempt looks it up afresh.
bool NeedsFreshLookup(int systemErrorCode, const std::string &name);
std::string JoinPath(const std::string &folder, const std::string &name);

// DeleteFileVerified and RemoveDirectoryVerified on an entry of an open folder (dirFd,
// or AT_FDCWD for a path); displayName is the name their texts give.
void DeleteFileVerifiedAt(int dirFd, const std::string &entry, const std::string &displayName,
                          bool clearReadOnly);
void RemoveDirectoryVerifiedAt(int dirFd, const std::string &entry, const std::string &displayName);
// Opens a folder by the retry template of ChangeDirectoryVerified (and its text).
int OpenFolderVerified(const std::string &folder, bool followLastLink);

} // namespace twk
