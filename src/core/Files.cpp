// The retrying operations of unit Files, the holder tests, the opens that wait for a
// holder with their messages, and the time-of-day names.
#include "core/Files.h"

#include "core/FilesInternal.h"
#include "core/Strings2.h"
#include "core/Time_Mod.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace twk {

namespace {

// The system error code of the exception being handled; 0 when it carries none.
int CurrentErrorCode() {
    // Rethrowing sorts the exception by type, so this must run inside a catch block: with no
    // exception being handled, a bare throw ends the program. The callers here keep to that:
    // Retry, SafeBlockWrite and PlainCauseOfCurrentException.
    try {
        throw;
    } catch (const TwkError &e) {
        return e.systemErrorCode();
    } catch (const std::system_error &e) {
        return e.code().value();
    } catch (...) {
        return 0;
    }
}

// Runs op until it succeeds; after the last failed attempt, or at once when no wait can
// mend the failure, raises the exception being handled again with failureText() passed
// with its cause in plain words (RaiseDescribed). A name that the file system's cache may answer
// wrongly is looked up afresh before the next attempt.
template <typename Op, typename Text>
void Retry(TFileRetryPolicy &policy, RetryPauseKind pause, const std::string &name, Op &&op,
           Text &&failureText) {
    // One course serves the whole loop, because GoOn remembers between attempts whether the name
    // has already been looked up afresh.
    TRetryCourse course(name);
    for (int attempt = 1;; ++attempt) {
        bool pauseFirst = true;
        try {
            op();
            return;
        } catch (...) {
            // The attempt limit is tested first, so the last failure costs no further name lookup.
            // An exception that carries no system code comes through as 0, which RetryCanHelp does
            // not refuse, so it is tried again after a pause. RaiseDescribed does not return, so
            // the lines below the handler run just for failures that may be retried.
            if (attempt >= kRetryAttempts || !course.GoOn(CurrentErrorCode(), pauseFirst))
                RaiseDescribed(failureText());
        }
        if (pauseFirst)
            policy.Pause(pause);
    }
}

// "The file <name> could not be <what>." — the command in plain words, never the routine's name.
std::string Described(const char *what, const std::string &name) {
    return "The file " + name + " could not be " + what + ".";
}

std::string DescribedFolder(const char *what, const std::string &name) {
    return "The folder " + name + " could not be " + what + ".";
}

// The kind of the entry a name bears, asked of the file server rather than a network file
// system client's cache (another workstation may have replaced or removed it): false when
// there is none. A name whose cached file the server no longer knows is asked again, now
// looked up afresh.
bool FreshEntryMode(int dirFd, const std::string &entry, bool followLinks, mode_t &mode) {
    // AT_STATX_FORCE_SYNC makes a network client ask its server. Without followLinks a symbolic
    // link is reported as the link itself, so a link whose target is gone still counts as an
    // entry.
    const int flags = AT_STATX_FORCE_SYNC | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
    // Two looks at most. ESTALE or ENOENT on the first may come from an outdated cache entry that
    // this very look has made the client drop, so the second can find the entry that has taken its
    // place. Another error, such as a refused permission, ends the search at once and gives false
    // too: false means "not seen", not "proved absent".
    for (int look = 0; look < 2; ++look) {
        struct statx info {};
        if (::statx(dirFd, entry.c_str(), flags, STATX_TYPE, &info) == 0) {
            // Just the file type was asked for (STATX_TYPE), so callers may test mode with the
            // S_IS macros but must not read permission bits from it.
            mode = info.stx_mode;
            return true;
        }
        if (errno != ESTALE && errno != ENOENT)
            return false;
    }
    return false;
}

bool EntryExistsAt(int dirFd, const std::string &entry) {
    mode_t mode = 0;
    return FreshEntryMode(dirFd, entry, false, mode);
}

} // namespace

// ------------------------------------------------------------------ failures and waits

bool RetryCanHelp(int systemErrorCode, bool networkFileSystem) {
    // Codes listed here describe a state that a short wait does not change, such as a full disk or
    // a refused permission. A code that is not listed counts as worth another try, and so does 0,
    // the code of a failure without a system error. A missing name depends on the file system: on
    // a network the answer may come from an old cache.
    switch (systemErrorCode) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case ENAMETOOLONG:
    case EFBIG:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case EACCES: // another user's hold shows as "busy", never as a refused permission
    case EPERM:
        return false;
    case ENOENT:
        return networkFileSystem;
    default:
        return true;
    }
}

// Tells from the type number that statfs gives whether names may be answered from a client's
// cache. FUSE counts as a network as a whole, since the type number does not tell a remote mount
// from a local one. The number 0, which FileSystemTypeOf gives when it learns nothing, falls to
// the default and counts as local.
bool IsNetworkFileSystemType(unsigned long type) {
    switch (type) {
    case FUSE_SUPER_MAGIC:
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case CEPH_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case V9FS_MAGIC:
    case CODA_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// Climbs from the name towards the root until statfs answers, so that a file not yet made, or just
// removed, is judged by the nearest folder that exists. With /srv/data/new.txt missing, the second
// round asks about /srv/data. When the climb ends without an answer the result is 0.
unsigned long FileSystemTypeOf(const std::string &name) {
    std::filesystem::path path(name);
    for (;;) {
        struct statfs info {};
        if (::statfs(path.c_str(), &info) == 0)
            return static_cast<unsigned long>(info.f_type);
        // Stops at the root, whose parent is itself, and at the empty path that a relative name
        // ends in; without this test the loop would not end.
        if (!path.has_relative_path() || path == path.parent_path())
            return 0;
        path = path.parent_path();
    }
}

bool OnNetworkFileSystem(const std::string &name) {
    return IsNetworkFileSystemType(FileSystemTypeOf(name));
}

// A look at each part of the name that must ask the file server, not the client's cache:
// where the server no longer knows the file that the cache gives for a name, the client
// drops it, and the next use of the name looks it up afresh.
void RefreshNameLookup(const std::string &name) noexcept {
    // The steps come outermost first, because a lookup below a folder whose own cached handle is
    // outdated would fail again. The results are dropped on purpose: the calls are made for their
    // effect on the client's cache, and the caller's next attempt shows whether that helped.
    for (const std::string &step : NameLookupSteps(name)) {
        struct statx fresh {};
        ::statx(AT_FDCWD, step.c_str(), AT_STATX_FORCE_SYNC | AT_SYMLINK_NOFOLLOW, STATX_INO, &fresh);
    }
}

// Gives the absolute name's leading parts, shortest first: /a/b/c gives /a, /a/b and /a/b/c. A
// relative or empty name gives no steps, so RefreshNameLookup then does nothing.
std::vector<std::string> NameLookupSteps(const std::string &name) {
    std::vector<std::string> steps;
    if (name.empty() || name[0] != '/')
        return steps;
    std::size_t at = 1;
    while (at <= name.size()) {
        std::size_t end = name.find('/', at);
        if (end == std::string::npos)
            end = name.size();
        // Two slashes in a row, or one at the end, leave an empty part here; it is passed over, so
        // /a//b gives /a and /a//b.
        if (end > at)
            steps.push_back(name.substr(0, end));
        at = end + 1;
    }
    return steps;
}

// Gives a whole sentence for the codes a user can act on, and an empty string for the others.
// Callers take the empty string as the sign to fall back on the exception's own message or on
// strerror, so a new case here also changes which text they show.
std::string PlainFailureWords(int systemErrorCode) {
    switch (systemErrorCode) {
    case ENOSPC:
        return "The disk that holds this file is full. Make room on it, then try again.";
    case EDQUOT:
        return "Your share of the disk that holds this file is used up. Make room on it or ask for a larger "
               "share, then try again.";
    case EROFS:
        return "The disk that holds this file can only be read: nothing can be written to it.";
    case ENAMETOOLONG:
        return "The name of this file is longer than its disk allows.";
    case EFBIG:
        return "The file would grow larger than its disk allows.";
    case ENOENT:
        return "The file, or the folder that should hold it, does not exist.";
    case ENOTDIR:
        return "A part of the file's path that should be a folder is not one.";
    case ENOTCONN:
        return "The connection to the file server that holds this file was lost. Wait until the server is "
               "back on the network, then try again.";
    case ECONNABORTED:
        return "The file server that holds this file broke off the connection. Wait until the server is "
               "back, "
               "then try again.";
    case EHOSTDOWN:
        return "The file server that holds this file cannot be reached: it is switched off or off the "
               "network.";
    case EIO:
        return "The disk or the file server that holds this file reported a fault while the file was read or "
               "written.";
    case ESTALE:
        return "The network file system kept losing track of this file while another workstation changed it.";
    case kHeldByAnotherUserCode:
        return "Another user or program kept the file in use the whole time.";
    case EACCES:
    case EPERM:
        return "You are not allowed to use this file or its folder.";
    default:
        return {};
    }
}

// Decides after a failed attempt whether another is worth making, and sets pause to say whether to
// wait before it. Call it once for each failure, since it changes lookedUp_. ENOENT and ESTALE may
// both come from an outdated cache; other codes are left to RetryCanHelp.
bool TRetryCourse::GoOn(int systemErrorCode, bool &pause) {
    pause = true;
    if (systemErrorCode == ENOENT) {
        if (!OnNetworkFileSystem(name_))
            return false;
    } else if (systemErrorCode != ESTALE) {
        // ENOENT was dealt with above, so the network flag passed here has no bearing on the
        // answer.
        return RetryCanHelp(systemErrorCode, false);
    }
    RefreshNameLookup(name_);
    // The first fresh lookup may already have mended the name, so the next attempt follows without
    // a wait. If the name fails the same way again, the lookup was not enough, and this and later
    // rounds pause. Two ESTALE failures in a row thus give pause false, then true.
    pause = lookedUp_;
    lookedUp_ = true;
    return true;
}

// ------------------------------------------------------------------------ shared helpers

std::string PlainCauseOfCurrentException() {
    // Looks for the cause in three steps: the plain words for the code, then the exception's own
    // text, then a stock sentence. Like CurrentErrorCode it rethrows, so it may be called just
    // while an exception is being handled.
    const int code = CurrentErrorCode();
    std::string words = PlainFailureWords(code);
    if (!words.empty())
        return words;
    try {
        throw;
    } catch (const TwkError &e) {
        words = e.message();
    } catch (const std::system_error &e) {
        words = std::strerror(e.code().value());
    } catch (const std::exception &e) {
        words = e.what();
    } catch (...) {
    }
    if (words.empty())
        return "The system gave no reason.";
    // The text is shown as a sentence of its own under the description. Messages from strerror or
    // what() often lack the full stop, while those of TwkError may already have it.
    if (words.back() != '.')
        words += '.';
    return words;
}

// Replaces the text of the exception being handled but keeps what callers test. A TwkError is
// changed in place and thrown on, so its kind and code stay; a std::system_error becomes a
// TwkError with the same code; anything else becomes one of the General kind.
[[noreturn]] void RaiseDescribed(const std::string &text) {
    // The cause must be read before the message is replaced below, because it may be the very
    // message that setMessage overwrites.
    std::string message = text + DoubleLineBreak + PlainCauseOfCurrentException();
    try {
        throw;
    } catch (TwkError &e) {
        e.setMessage(std::move(message));
        throw;
    } catch (const std::system_error &e) {
        throw TwkError(std::move(message), ErrorKind::InOut, e.code().value());
    } catch (...) {
        throw TwkError(std::move(message), ErrorKind::General);
    }
}

// True for whatever is not a folder: a regular file, a device, or a symbolic link even when its
// target is gone. FileExists differs: it follows the link and accepts just a regular file.
bool FileExistsNoFollow(const std::string &name) {
    mode_t mode = 0;
    return FreshEntryMode(AT_FDCWD, name, false, mode) && !S_ISDIR(mode);
}

bool AnyEntryExists(const std::string &name) {
    mode_t mode = 0;
    return FreshEntryMode(AT_FDCWD, name, false, mode);
}

// A removal or rename by name is visible at once to this host, also on NFS; the wait
// after it is bounded all the same (about five seconds).
bool WaitUntil(const std::function<bool()> &condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more look after the last sleep, so that a condition which came true during that sleep
    // still counts.
    return condition();
}

// Adds a slash just when the folder does not end in one: "/a" and "/a/" with "b" both give "/a/b".
// An empty folder gives "/b", a name in the root.
std::string JoinPath(const std::string &folder, const std::string &name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Removes entry as seen from the folder descriptor dirFd, while displayName goes into the messages
// and into the retry course, which looks it up by path. So displayName must be a name that reaches
// the same file, not just a label.
void DeleteFileVerifiedAt(int dirFd, const std::string &entry, const std::string &displayName,
                          bool clearReadOnly, TFileRetryPolicy &policy) {
    // Remembered so that a later "not there" can be read rightly. If the file was there at the
    // start and is gone now, someone else removed it and the goal is reached; if it was not there,
    // the same answer is an error. Folders are left out, since unlinkat without AT_REMOVEDIR does
    // not remove them.
    const bool existedAtStart = [&] {
        struct stat st {};
        return fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode);
    }();
    TRetryCourse course(displayName);
    for (int counter = 0;;) {
        // A code other than 0 from the policy stands in for the result of the system call, which
        // is then not made. The other operations that call BeforeFileCall keep to the same rule.
        int code = policy.BeforeFileCall(FileCall::Delete);
        if (code == 0 && unlinkat(dirFd, entry.c_str(), 0) != 0)
            code = errno;
        const bool removed = code == 0;
        bool done = removed || (existedAtStart && !EntryExistsAt(dirFd, entry));
        if (done)
            break;
        ++counter;
        bool pause = true;
        if (counter >= kRetryAttempts || !course.GoOn(code, pause)) {
            // The state is looked at once more so that the message tells the user whether the file
            // is still there or was missing.
            if (EntryExistsAt(dirFd, entry))
                RaiseInOutError("Could not delete the file " + displayName +
                                ", and it has been verified that it does still exist.");
            RaiseInOutError("Could not delete the file " + displayName + " as it does not exist.");
        }
        // Tried once, after the first failure. The look does not follow links and asks for a
        // regular file, because fchmodat with flags 0 would follow a link and change its target.
        // Where the owner's write bit could be added, the next attempt follows at once, as
        // something has changed.
        if (counter == 1 && clearReadOnly) {
            struct stat st {};
            if (fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                (st.st_mode & S_IWUSR) == 0 &&
                fchmodat(dirFd, entry.c_str(), (st.st_mode & 07777) | S_IWUSR, 0) == 0)
                pause = false;
        }
        if (pause)
            policy.Pause(RetryPauseKind::Long);
    }
    // Success of the call is not taken as the end: callers may go on to make a file of the same
    // name, so the function returns just when the entry can no longer be seen, or raises after
    // WaitUntil gives up.
    if (!WaitUntil([&] { return !EntryExistsAt(dirFd, entry); }))
        RaiseInOutError("Could not delete the file " + displayName +
                        ", and it has been verified that it does still exist.");
}

// Works like DeleteFileVerifiedAt, for a folder that must be empty: a folder that was there at the
// start and has gone since counts as removed.
void RemoveDirectoryVerifiedAt(int dirFd, const std::string &entry, const std::string &displayName,
                               TFileRetryPolicy &policy) {
    auto folderExists = [&] {
        struct stat st {};
        return fstatat(dirFd, entry.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
    };
    const bool existedAtStart = folderExists();
    TRetryCourse course(displayName);
    for (int counter = 0;;) {
        int code = policy.BeforeFileCall(FileCall::Delete);
        if (code == 0 && unlinkat(dirFd, entry.c_str(), AT_REMOVEDIR) != 0)
            code = errno;
        const bool removed = code == 0;
        bool done = removed || (existedAtStart && !folderExists());
        if (done)
            break;
        ++counter;
        // A folder that still holds entries may be emptied by its other user meanwhile.
        bool pause = true;
        // ENOTEMPTY skips GoOn, so pause keeps its value true and each such round waits the long
        // pause. After the last attempt the error is raised even so; nothing inside the folder is
        // deleted here.
        if (counter >= kRetryAttempts || (code != ENOTEMPTY && !course.GoOn(code, pause))) {
            if (folderExists())
                RaiseInOutError("Could not remove the directory " + displayName +
                                ", and it has been verified that it does still exist.");
            RaiseInOutError("Could not remove the directory " + displayName + " as it does not exist.");
        }
        if (pause)
            policy.Pause(RetryPauseKind::Long);
    }
    if (!WaitUntil([&] { return !folderExists(); }))
        RaiseInOutError("Could not remove the directory " + displayName +
                        ", and it has been verified that it does still exist.");
}

// Gives back an open descriptor that the caller owns and must close. O_DIRECTORY makes the open
// fail for something that is not a folder, and O_CLOEXEC keeps the descriptor from programs
// started later. Without followLastLink a symbolic link as the last part of the name is refused,
// and as ENOTDIR and ELOOP are not retried, that refusal comes without a wait.
int OpenFolderVerified(const std::string &folder, bool followLastLink, TFileRetryPolicy &policy) {
    int fd = -1;
    Retry(
        policy, RetryPauseKind::Short, folder,
        [&] {
            if (int code = policy.BeforeFileCall(FileCall::Open))
                RaiseSystemFileError(code);
            int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLastLink ? 0 : O_NOFOLLOW);
            fd = open(folder.c_str(), flags);
            if (fd < 0)
                RaiseSystemFileError(errno);
        },
        [&] { return DescribedFolder("opened", folder); });
    return fd;
}

// ----------------------------------------------------------------------------- pauses

void RetryPause(RetryPauseKind kind) {
    ProgramFileRetryPolicy().Pause(kind);
}

// Brackets the wait with the display's begin and end calls. The display is optional: without one
// the pause is a plain wait.
void TFileRetryPolicy::Pause(RetryPauseKind kind) {
    TRetryWaitDisplay *display = GetRetryWaitDisplay();
    if (display)
        display->WaitBegins();
    Wait(kind);
    if (display)
        display->WaitEnds();
}

void TFileRetryPolicy::Wait(RetryPauseKind kind) {
    TRetryWaitDisplay *display = GetRetryWaitDisplay();
    RetryPauses pauses = GetRetryPauses();
    // The lengths are read from the settings at each wait, so a changed setting takes effect from
    // the next pause on.
    const int ms = kind == RetryPauseKind::Short ? pauses.shortPauseMs : pauses.longPauseMs;
    // The window repaints now and then while it waits.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Sleeps in slices of at most 50 ms towards a fixed end, so the time spent letting events
    // through is part of the pause and does not lengthen it. A pause of 120 ms sleeps about 50, 50
    // and 20 ms. With a pause of 0 the events are let through once and the loop ends.
    for (;;) {
        if (display)
            display->LetEventsThrough();
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            break;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(50)));
    }
}

// The place where a policy can step in before a system call. 0 means "make the call"; another
// value is taken by the callers as the errno of a call that failed, and the call is left out. This
// one lets everything pass.
int TFileRetryPolicy::BeforeFileCall(FileCall) {
    return 0;
}

int TFileRetryPolicy::BeforeOpen(const std::string &) {
    return BeforeFileCall(FileCall::Open);
}

// One policy for the whole program, made at the first call; a function's static object is built
// once even if several threads arrive together. Callers get a reference and do not own it.
TFileRetryPolicy &ProgramFileRetryPolicy() {
    static TFileRetryPolicy policy;
    return policy;
}

// ---------------------------------------------------------------------------- wrappers

void SafeResetTypedFile(TRecordFile &file, std::uint16_t recordSize, FileOpenMode mode) {
    // Name() is handed to Retry for fresh lookups, while ShownName() goes into the message. The
    // message is built in a lambda, so it costs nothing unless the operation fails for good. The
    // wrappers that follow keep to this split.
    Retry(
        file.Policy(), RetryPauseKind::Short, file.Name(), [&] { file.Reset(recordSize, mode); },
        [&] { return Described("opened for reading", file.ShownName()); });
}

// Text files have the same pattern without a record size or an open mode.
void SafeResetTextFile(TTextFile &file) {
    Retry(
        file.Policy(), RetryPauseKind::Short, file.Name(), [&] { file.Reset(); },
        [&] { return Described("opened for reading", file.ShownName()); });
}

void SafeRewriteTypedFile(TRecordFile &file, std::uint16_t recordSize, FileOpenMode mode) {
    Retry(
        file.Policy(), RetryPauseKind::Short, file.Name(), [&] { file.Rewrite(recordSize, mode); },
        [&] { return Described("opened for writing", file.ShownName()); });
}

void SafeRewriteTextFile(TTextFile &file) {
    Retry(
        file.Policy(), RetryPauseKind::Short, file.Name(), [&] { file.Rewrite(); },
        [&] { return Described("opened for writing", file.ShownName()); });
}

void SafeAppendTextFile(TTextFile &file) {
    Retry(
        file.Policy(), RetryPauseKind::Short, file.Name(), [&] { file.Append(); },
        [&] { return Described("opened for adding to it", file.ShownName()); });
}

// A close is retried with the long pause, unlike the opens above with their short one. If it fails
// for good the exception goes out and the file is not abandoned here; callers that must let go of
// it use CloseFileQuietly or Abandon.
void SafeCloseUntypedFile(TRecordFile &file) {
    Retry(
        file.Policy(), RetryPauseKind::Long, file.Name(), [&] { file.Close(); },
        [&] { return Described("closed", file.ShownName()); });
}

// Gives the group of a shared folder access to an entry just made in it, undoing what the
// process's umask took away. It works on the open descriptor, so the entry examined is the one
// changed. Failures are passed over: the entry itself has been made, and sharing it is an extra.
void ShareNewEntryWithFolderGroup(int fd, const std::string &name) noexcept {
    std::string path = name;
    // Trailing slashes must go first: parent_path() of "/a/b/" is "/a/b", the entry itself, and
    // the wrong folder would be asked. The root keeps its single slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::string parent = std::filesystem::path(path).parent_path().string();
    struct stat folder {};
    // A folder counts as shared when it has the set-group-ID bit or is writable by its group;
    // either is enough. An empty parent means a bare name, which lies in the current folder.
    if (::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0 ||
        (folder.st_mode & (S_ISGID | S_IWGRP)) == 0)
        return;
    struct stat entry {};
    // An entry that belongs to another user is left alone, for example a folder that someone else
    // made first.
    if (::fstat(fd, &entry) != 0 || entry.st_uid != ::geteuid())
        return;
    // Bits are added and none removed. A file of mode 0644 becomes 0664. A folder of mode 0755
    // also gets search permission and inherits the parent's set-group-ID bit, so under a parent
    // that has it the result is 02775, and entries made inside it take the same group.
    mode_t wanted = (entry.st_mode & 07777) | S_IRGRP | S_IWGRP;
    if (S_ISDIR(entry.st_mode))
        wanted |= S_IXGRP | (folder.st_mode & S_ISGID);
    if (wanted != (entry.st_mode & 07777))
        ::fchmod(fd, wanted);
}

void ShareNewFolderWithFolderGroup(const std::string &folder) noexcept {
    // O_NOFOLLOW keeps a link that took the folder's name from leading the change of mode to
    // another folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    ShareNewEntryWithFolderGroup(fd, folder);
    ::close(fd);
}

void SafeSyncFile(TRecordFile &file) {
    Retry(
        file.Policy(), RetryPauseKind::Short, file.Name(), [&] { file.Sync(); },
        [&] { return Described("written", file.ShownName()); });
}

// Puts the sentence of the larger operation in front of the error being handled, so call it from a
// catch block. Just TwkErrors of the InOut kind get it; other kinds, and exceptions of other
// types, go on unchanged.
void RaiseNamingOperation(const std::string &operationSentence) {
    const std::string lead = operationSentence + DoubleLineBreak;
    try {
        throw;
    } catch (TwkError &e) {
        // rfind with position 0 tests whether the message begins with the lead. Nested handlers
        // that name the same operation therefore add the sentence once.
        if (e.kind() == ErrorKind::InOut && e.message().rfind(lead, 0) != 0)
            e.setMessage(lead + e.message());
        throw;
    } catch (const std::system_error &e) {
        throw TwkError(lead + e.what(), ErrorKind::InOut, e.code().value());
    }
}

void SafeCloseTextFile(TTextFile &file) {
    Retry(
        file.Policy(), RetryPauseKind::Long, file.Name(), [&] { file.Close(); },
        [&] { return Described("closed", file.ShownName()); });
}

// Opens, reads and closes with retries, and gives an empty string for an empty file. On a failure
// the file is closed quietly first, so the caller sees the original error and not one from the
// clean-up.
std::string SafeReadFirstLine(const std::string &name, std::size_t maxLength, TFileRetryPolicy &policy) {
    TTextFile file(name, policy);
    SafeResetTextFile(file);
    std::string line;
    try {
        if (!file.Eof())
            line = file.ReadLine(maxLength);
    } catch (...) {
        CloseTextFileQuietly(file);
        throw;
    }
    try {
        SafeCloseTextFile(file);
    } catch (...) {
        CloseTextFileQuietly(file);
        throw;
    }
    return line;
}

// Opened with a record size of 1, so sizes and counts are bytes. maxBytes must fit into 32 bits,
// because the length is narrowed to that width for SafeBlockRead.
std::string ReadWholeFileWithRetry(const std::string &name, std::int64_t maxBytes, TFileRetryPolicy &policy) {
    TRecordFile file(name, policy);
    SafeResetTypedFile(file, 1, kOpenReadShared);
    std::string bytes;
    try {
        const std::int64_t size = file.FileSize();
        // Tested before the buffer is sized, so a damaged or foreign file of huge length cannot
        // make the program claim that much memory.
        if (size > maxBytes)
            RaiseDamagedFileError(name, "The file is " + std::to_string(size) +
                                            " bytes long; its format allows at most " +
                                            std::to_string(maxBytes) + ".");
        bytes.resize(static_cast<std::size_t>(size));
        if (!bytes.empty())
            SafeBlockRead(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
    SafeCloseUntypedFile(file);
    return bytes;
}

void RaiseDamagedFileError(const std::string &fileName, const std::string &detail) {
    // Raised and caught at once so that the error has the kind and code RaiseInOutError gives it,
    // while its text is replaced by one that names the file. The detail should be a full sentence,
    // as it ends the message.
    try {
        RaiseInOutError(detail);
    } catch (TwkError &error) {
        error.setMessage(Described("read", fileName) + DoubleLineBreak + "It is damaged: " + detail);
        throw;
    }
}

// Retries a short read, which can happen while another user is still writing the file. An
// exception from the reads in this loop goes straight to the caller. count, got and the file
// position are all in records.
void SafeBlockRead(TRecordFile &file, void *buffer, std::uint32_t count) {
    for (int counter = 0;;) {
        std::uint32_t got = file.BlockRead(buffer, count); // errors pass out unchanged
        if (got == count)
            return;
        ++counter;
        if (counter < kRetryAttempts)
            file.Policy().Pause(RetryPauseKind::Short);
        // A short read has moved the position on by got, so it is set back before the block is
        // read again. If 3 of 10 records came from position 20, the position is 23 and goes back
        // to 20. Without this the next try would put later records at the buffer's start.
        if (got > 0)
            SafeSeek(file, file.FilePos() - got);
        if (counter >= kRetryAttempts)
            break;
    }
    // After kRetryAttempts short reads comes one last try, now without forgiveness: a short count
    // is turned into an error, and it or a failure of the read itself is described with the file's
    // name.
    try {
        if (file.BlockRead(buffer, count) != count)
            throw TwkError("The file ends before the bytes that were to be read.", ErrorKind::InOut);
    } catch (...) {
        RaiseDescribed(Described("read", file.ShownName()));
    }
}

void SafeBlockWrite(TRecordFile &file, const void *buffer, std::uint32_t count) {
    // A failed write may have moved the position by an unknown amount, so the start is kept, and
    // the whole block is written again from there. Without the seek back, a repeated write would
    // leave part of the block twice in the file.
    const std::int64_t start = file.FilePos();
    for (int counter = 0;;) {
        try {
            if (file.BlockWrite(buffer, count) != count)
                RaiseInOutError("Fewer bytes were written than were to be written.");
            return;
        } catch (...) {
            ++counter;
            if (counter >= kRetryAttempts || !RetryCanHelp(CurrentErrorCode(), false))
                RaiseDescribed(Described("written", file.ShownName()));
        }
        file.Policy().Pause(RetryPauseKind::Short);
        SafeSeek(file, start);
    }
}

void SafeSeek(TRecordFile &file, std::int64_t record) {
    Retry(
        file.Policy(), RetryPauseKind::Long, file.Name(), [&] { file.Seek(record); },
        [&] { return Described("read or written at the place wanted", file.ShownName()); });
}

void SafeTruncate(TRecordFile &file) {
    Retry(
        file.Policy(), RetryPauseKind::Long, file.Name(), [&] { file.Truncate(); },
        [&] { return Described("shortened", file.ShownName()); });
}

// name is looked up after file.Erase() and must be the name the file was assigned. The error
// raised when it can still be seen carries no cause, since no call has failed.
void EraseFileVerified(TRecordFile &file, const std::string &name) {
    Retry(
        file.Policy(), RetryPauseKind::Long, file.Name(), [&] { file.Erase(); },
        [&] { return Described("deleted", file.ShownName()); });
    if (!WaitUntil([&] { return !AnyEntryExists(name); }))
        throw TwkError(Described("deleted", file.ShownName()), ErrorKind::InOut);
}

void DeleteFileVerified(const std::string &name, bool clearReadOnly, TFileRetryPolicy &policy) {
    DeleteFileVerifiedAt(AT_FDCWD, name, name, clearReadOnly, policy);
}

void RenameFileVerified(const std::string &oldName, const std::string &newName, bool deleteExistingTarget,
                        TFileRetryPolicy &policy) {
    // With the flag set the target is replaced in one step (rename over it), so that no
    // moment passes without a file of the new name; without it an existing target makes
    // the rename fail.
    const bool replace = deleteExistingTarget && FileExistsNoFollow(newName);
    Retry(
        policy, RetryPauseKind::Short, oldName,
        [&] {
            int code = policy.BeforeFileCall(FileCall::Rename);
            if (replace) {
                if (code == 0 && rename(oldName.c_str(), newName.c_str()) != 0)
                    code = errno;
                if (code != 0)
                    RaiseSystemFileError(code);
                return;
            }
            // RENAME_NOREPLACE lets the kernel test for the target and rename in one step. EEXIST
            // is not among the codes RetryCanHelp refuses, so a target that goes away during the
            // pauses still lets the rename through.
            if (code == 0 &&
                renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
                return;
            if (code == 0)
                code = errno;
            // EINVAL and ENOSYS say that the flag is not supported here, not that the rename is
            // impossible; other codes are real failures. A plain rename would replace the target
            // silently, so its presence must be tested by hand first.
            if (code != EINVAL && code != ENOSYS)
                RaiseSystemFileError(code);
            // File systems without the no-replace flag.
            if (AnyEntryExists(newName))
                RaiseSystemFileError(EEXIST);
            if (rename(oldName.c_str(), newName.c_str()) != 0)
                RaiseSystemFileError(errno);
        },
        [&] { return "The file " + oldName + " could not be renamed to " + newName + "."; });
    if (!WaitUntil([&] { return AnyEntryExists(newName); })) {
        // Say why the new name cannot be seen: a server that went away, or a name that is
        // simply not there.
        struct statx look {};
        const int code = ::statx(AT_FDCWD, newName.c_str(), AT_STATX_FORCE_SYNC | AT_SYMLINK_NOFOLLOW,
                                 STATX_TYPE, &look) == 0
                             ? 0
                             : errno;
        std::string words = PlainFailureWords(code);
        // Codes without plain words get the system's text with a full stop added. Code 0 means
        // that this last look did find the name after the wait had given up, which needs a
        // sentence of its own.
        if (words.empty())
            words = code == 0
                        ? std::string("The file was renamed, but its new name could not be seen afterwards.")
                        : std::string(std::strerror(code)) + ".";
        throw TwkError("The file " + oldName + " could not be renamed to " + newName + "." + DoubleLineBreak +
                           words,
                       ErrorKind::InOut, code);
    }
}

// Each attempt calls CopyFileByStreams again with both names. The fresh lookups and the test for a
// network file system are made for the source, not for the target.
void CopyFileWithMessage(const std::string &sourceName, const std::string &targetName,
                         TFileRetryPolicy &policy) {
    Retry(
        policy, RetryPauseKind::Long, sourceName, [&] { CopyFileByStreams(sourceName, targetName); },
        [&] {
            return "An error occurred while attempting to copy " + sourceName + " to " + targetName + ".";
        });
}

// Makes one folder, whose parent must exist. A folder that is already there is a failure (EEXIST),
// unlike in ForceDirectoriesVerified.
void CreateDirectoryVerified(const std::string &folder, TFileRetryPolicy &policy) {
    Retry(
        policy, RetryPauseKind::Short, folder,
        [&] {
            if (int code = policy.BeforeFileCall(FileCall::MakeFolder))
                RaiseSystemFileError(code);
            if (mkdir(folder.c_str(), 0777) != 0)
                RaiseSystemFileError(errno);
            // Cannot throw, so a folder that was made does not send Retry round again, where mkdir
            // would meet its own folder and fail with EEXIST.
            ShareNewFolderWithFolderGroup(folder);
        },
        [&] { return DescribedFolder("created", folder); });
    // A server may show a new folder late, so it is looked for up to kRetryAttempts times with a
    // pause between looks and none after the last. A policy code other than 0 counts as "not
    // seen".
    for (int check = 1; check <= kRetryAttempts; ++check) {
        if (policy.BeforeFileCall(FileCall::ReadAttributes) == 0 && FolderExists(folder))
            return;
        if (check < kRetryAttempts)
            policy.Pause(RetryPauseKind::Short);
    }
    RaiseInOutError("Folder " + folder +
                    " was successfully created, but for some reason it now cannot be "
                    "detected.");
}

// Makes the folder and its missing parents, and succeeds when the folder is there already. An
// empty name makes nothing and ends in the error.
void ForceDirectoriesVerified(const std::string &folder, TFileRetryPolicy &policy) {
    TRetryCourse course(folder);
    for (int counter = 0;;) {
        std::error_code ec;
        if (int code = policy.BeforeFileCall(FileCall::MakeFolder)) {
            ec.assign(code, std::generic_category());
        } else if (!folder.empty()) {
            // The folders made here, outermost first, are shared like every new folder.
            std::vector<std::string> made;
            // Notes which folders are missing before they are made, since afterwards new and old
            // ones look alike. With /a present and /a/b/c wanted, the list is /a/b, /a/b/c. The
            // inner test ends the climb at the root, whose parent is itself.
            for (std::filesystem::path step(folder); !step.empty() && !FolderExists(step.string());
                 step = step.parent_path()) {
                made.insert(made.begin(), step.string());
                if (step == step.parent_path())
                    break;
            }
            std::filesystem::create_directories(folder, ec);
            // Done before the result is looked at. If just some of the folders could be made, the
            // next attempt finds them present, leaves them out of its list and would not share
            // them.
            for (const std::string &step : made)
                ShareNewFolderWithFolderGroup(step);
            if (!ec && FolderExists(folder))
                return;
        }
        ++counter;
        bool pause = true;
        // With no error code the folder was made but cannot be seen yet; GoOn is then skipped and
        // the long pause follows.
        if (counter >= kRetryAttempts || (ec && !course.GoOn(ec.value(), pause)))
            RaiseInOutError("Could not create the directory " + folder, ec.value());
        if (pause)
            policy.Pause(RetryPauseKind::Long);
    }
}

void RemoveDirectoryVerified(const std::string &folder, TFileRetryPolicy &policy) {
    RemoveDirectoryVerifiedAt(AT_FDCWD, folder, folder, policy);
}

// Proves that the folder can be opened, following a link in the last place, and closes it again.
// The working directory of the process stays as it was.
void ChangeDirectoryVerified(const std::string &folder, TFileRetryPolicy &policy) {
    close(OpenFolderVerified(folder, true, policy));
}

namespace {
// Expresses the mode and name of an entry in DOS attribute bits. The outcome is in errorCode: a
// result of 0 bits comes with an error, because a success has faDirectory or faArchive set.
std::uint32_t AttributesOf(const std::string &name, int &errorCode, TFileRetryPolicy &policy) {
    errorCode = policy.BeforeFileCall(FileCall::ReadAttributes);
    if (errorCode != 0)
        return 0;
    struct stat st {};
    // The entry that a link leads to is asked first; lstat is the fallback for a link whose target
    // is gone, so that such a link still has attributes. If both fail, errno is that of lstat.
    if (stat(name.c_str(), &st) != 0 && lstat(name.c_str(), &st) != 0) {
        errorCode = errno;
        return 0;
    }
    errorCode = 0;
    std::uint32_t bits = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
    // Read-only means that the owner's write bit is missing, whoever runs the program. A file .cfg
    // of mode 0444 gets faArchive, faReadOnly and faHidden. The names "." and ".." begin with a
    // dot but are not hidden.
    if ((st.st_mode & S_IWUSR) == 0)
        bits |= faReadOnly;
    std::string base = std::filesystem::path(name).filename().string();
    if (base.size() > 1 && base[0] == '.' && base != "..")
        bits |= faHidden;
    return bits;
}
} // namespace

std::uint32_t GetFileAttributesVerified(const std::string &name, TFileRetryPolicy &policy) {
    TRetryCourse course(name);
    for (int counter = 0;;) {
        int code = 0;
        std::uint32_t bits = AttributesOf(name, code, policy);
        if (code == 0)
            return bits;
        ++counter;
        bool pause = true;
        if (counter >= kRetryAttempts || !course.GoOn(code, pause))
            RaiseInOutError("Could not get file attributes of " + name, code);
        if (pause)
            policy.Pause(RetryPauseKind::Long);
    }
}

// Clears bits and does not set any. Reading the current bits first has its own retries and raises
// its own error, so a missing file is reported from there.
void SetFileAttributesVerified(const std::string &name, std::uint32_t bitsToClear, TFileRetryPolicy &policy) {
    const std::uint32_t current = GetFileAttributesVerified(name, policy);
    const std::uint32_t wanted = current & ~bitsToClear;
    if (wanted == current)
        return;
    // Only the read-only bit stands for something that can be changed here.
    if ((current & faReadOnly) == 0 || (wanted & faReadOnly) != 0)
        return;
    TRetryCourse course(name);
    for (int counter = 0;;) {
        struct stat st {};
        int code = policy.BeforeFileCall(FileCall::WriteAttributes);
        // The mode is read anew in each attempt, so a change made by someone else during a pause
        // is not undone. Just the owner's write bit is added, the counterpart of the test in
        // AttributesOf.
        if (code == 0 &&
            (stat(name.c_str(), &st) != 0 || chmod(name.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0))
            code = errno;
        if (code == 0)
            return;
        ++counter;
        bool pause = true;
        if (counter >= kRetryAttempts || !course.GoOn(code, pause))
            RaiseInOutError("Could not set file attribute(s) for " + name, code);
        if (pause)
            policy.Pause(RetryPauseKind::Long);
    }
}

// Gives the file's local modification time as a DOS date and time, or -1 on failure; no exception
// is raised for a failed look. From 2044 on the year fills the top bit (64 << 25) and valid
// results are negative, so compare with -1 and do not test for values below 0.
std::int32_t FileAgeWithRetry(const std::string &name, TFileRetryPolicy &policy) {
    TRetryCourse course(name);
    for (int attempt = 1;; ++attempt) {
        struct stat st {};
        int code = policy.BeforeFileCall(FileCall::ReadAttributes);
        if (code == 0 && stat(name.c_str(), &st) != 0)
            code = errno;
        if (code == 0 && S_ISDIR(st.st_mode))
            code = EISDIR; // a folder has no file date, and waiting gives it none
        if (code == 0) {
            struct tm local {};
            time_t seconds = st.st_mtim.tv_sec;
            if (!localtime_r(&seconds, &local))
                return -1;
            int year = local.tm_year + 1900;
            if (year < 1980 || year > 2107)
                return -1; // no DOS date for it
            // From the top: 7 bits of year since 1980, 4 of month, 5 of day, 5 of hour, 6 of
            // minute and 5 of half seconds. 15 March 2024, 14:30:20 packs 44, 3, 15, 14, 30 and 10
            // into 0x586F73CA. An odd second is rounded down.
            std::uint32_t packed = std::uint32_t(year - 1980) << 25 | std::uint32_t(local.tm_mon + 1) << 21 |
                                   std::uint32_t(local.tm_mday) << 16 | std::uint32_t(local.tm_hour) << 11 |
                                   std::uint32_t(local.tm_min) << 5 | std::uint32_t(local.tm_sec / 2);
            return static_cast<std::int32_t>(packed);
        }
        bool pause = true;
        if (attempt >= kRetryAttempts || !course.GoOn(code, pause))
            return -1;
        if (pause)
            policy.Pause(RetryPauseKind::Short);
    }
}

int FileSetDateWithRetry(const std::string &name, std::int32_t dosDateTime, TFileRetryPolicy &policy) {
    // Made unsigned first, so that shifting a date from 2044 on does not bring copies of the sign
    // bit into the year.
    const auto packed = static_cast<std::uint32_t>(dosDateTime);
    struct tm local {};
    local.tm_year = int(packed >> 25) + 1980 - 1900;
    local.tm_mon = int((packed >> 21) & 0x0F) - 1;
    local.tm_mday = int((packed >> 16) & 0x1F);
    local.tm_hour = int((packed >> 11) & 0x1F);
    local.tm_min = int((packed >> 5) & 0x3F);
    local.tm_sec = int(packed & 0x1F) * 2;
    // Leaves it to mktime to find out whether daylight saving time held at that moment.
    local.tm_isdst = -1;
    // The bit fields can hold values that are no date, such as month 0 or 15 or hour 31. The -1
    // that FileAgeWithRetry gives on failure is refused here too, as its month field is 15. A day
    // beyond the end of a shorter month passes and mktime carries it over: 31 April becomes 1 May.
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 59)
        return EINVAL;
    const time_t when = mktime(&local);
    if (when == time_t(-1))
        return EINVAL;
    int code = 0;
    TRetryCourse course(name);
    for (int attempt = 1;; ++attempt) {
        // The first entry is the access time, left as it is by UTIME_OMIT; the second is the
        // modification time. Failures come back as an errno value, not as an exception.
        const struct timespec times[] = {{0, UTIME_OMIT}, {when, 0}};
        code = policy.BeforeFileCall(FileCall::WriteAttributes);
        if (code == 0 && utimensat(AT_FDCWD, name.c_str(), times, 0) != 0)
            code = errno;
        if (code == 0)
            return 0;
        bool pause = true;
        if (attempt >= kRetryAttempts || !course.GoOn(code, pause))
            return code;
        if (pause)
            policy.Pause(RetryPauseKind::Short);
    }
}

// For clean-up while another error is on its way: nothing is thrown that could take its place. If
// the close fails, Abandon lets go of the file without a further try.
void CloseFileQuietly(TRecordFile &file) noexcept {
    try {
        file.Close();
    } catch (...) {
        file.Abandon();
    }
}

void CloseTextFileQuietly(TTextFile &file) noexcept {
    try {
        file.Close();
    } catch (...) {
        file.Abandon();
    }
}

// For clean-up where a file left behind is tolerable: errors are dropped. The test does not follow
// links, so a link without a target is removed as well.
void DeleteFileIfExists(const std::string &name, bool clearReadOnly, TFileRetryPolicy &policy) noexcept {
    try {
        if (FileExistsNoFollow(name))
            DeleteFileVerified(name, clearReadOnly, policy);
    } catch (...) {
    }
}

// Unlike DeleteFileIfExists it lets errors out, and it acts just where the name leads to a regular
// file. If the name is a link to one, the link is removed and not its target.
void DeleteFileIfPresent(const std::string &name, bool clearReadOnly, TFileRetryPolicy &policy) {
    if (FileExists(name))
        DeleteFileVerified(name, clearReadOnly, policy);
}

bool FileExists(const std::string &name) {
    mode_t mode = 0;
    return FreshEntryMode(AT_FDCWD, name, true, mode) && S_ISREG(mode);
}

bool FolderExists(const std::string &folder) {
    mode_t mode = 0;
    return !folder.empty() && FreshEntryMode(AT_FDCWD, folder, true, mode) && S_ISDIR(mode);
}

// ------------------------------------------------------------------------- holder tests

namespace {

// Failed is kept apart from Held so that WaitForHolder waits for a holder but does not waste
// pauses on a file that cannot be opened for another reason.
enum class Holder { Free, Held, Failed };

// One unretried open as a file of 128-byte records. A failure other than a conflict with
// another open is not a holder: the caller reports it as a failed open.
Holder TestHolder(const std::string &name, FileOpenMode mode, const char *routine, TFileRetryPolicy &policy) {
    // A missing file has no holder, which lets CreateFileExclusiveWithRetry use the same test
    // before the file exists.
    if (!FileExistsNoFollow(name))
        return Holder::Free;
    TRecordFile file(name, policy);
    try {
        file.Reset(128, mode);
    } catch (const TwkError &e) {
        return IsHeldByAnotherUser(e) ? Holder::Held : Holder::Failed;
    } catch (...) {
        return Holder::Failed;
    }
    try {
        SafeCloseUntypedFile(file);
    } catch (...) {
        // The test's own open must not stay behind, or it would itself hold the file against
        // others and against the open that follows. So after a full round of retried closes comes
        // a long pause and a second round, and then the file is abandoned and the error raised.
        policy.Pause(RetryPauseKind::Long);
        try {
            SafeCloseUntypedFile(file);
        } catch (...) {
            file.Abandon();
            RaiseInOutError("A test file " + name + " was successfully opened by the \"" + routine +
                            "\" function, but it subsequently could not be closed.");
        }
    }
    return Holder::Free;
}

// Tests by opening the file for reading with no sharing. The quoted routine name is used just in
// the message about a test file that could not be closed.
Holder TestSomeSharing(const std::string &name, TFileRetryPolicy &policy) {
    return TestHolder(name, kOpenReadExclusive, "FileIsLockedInSomeSharingMode", policy);
}

Holder TestShareExclusive(const std::string &name, TFileRetryPolicy &policy) {
    return TestHolder(name, kOpenReadShared, "FileIsLockedInShareExclusiveMode", policy);
}

// Repeats the test while it answers Held, with a long pause after each such answer; Free and
// Failed come back at once. An exception from the test, raised when its file cannot be closed,
// goes out to the caller.
template <typename Test> Holder WaitForHolder(const std::string &name, Test test, TFileRetryPolicy &policy) {
    for (int check = 1; check <= kRetryAttempts; ++check) {
        Holder state = test(name, policy);
        if (state != Holder::Held)
            return state;
        policy.Pause(RetryPauseKind::Long);
    }
    return Holder::Held;
}

// For states other than Free, which the callers have sorted out before; Free would come out as a
// failed open.
FileOpenStatus StatusOf(Holder state) {
    return state == Holder::Held ? kFileHeldByAnotherUser : kFileOpenFailed;
}

// Another user who took the file between the holder test and the open still holds it: the
// in-use status, never a failed open.
FileOpenStatus FailedOpenStatus(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TwkError &e) {
        return IsHeldByAnotherUser(e) ? kFileHeldByAnotherUser : kFileOpenFailed;
    } catch (...) {
        return kFileOpenFailed;
    }
}

} // namespace

bool FileIsLockedInSomeSharingMode(const std::string &name, TFileRetryPolicy &policy) {
    return TestSomeSharing(name, policy) == Holder::Held;
}

bool FileIsLockedInShareExclusiveMode(const std::string &name, TFileRetryPolicy &policy) {
    return TestShareExclusive(name, policy) == Holder::Held;
}

// Reports by status, not by exception, once the file has passed the holder test. The holder test
// lies outside the try block, so a test file that cannot be closed is raised as an error. On
// success the caller owns an open file at record 0; on a failure in the try block it has been
// abandoned.
FileOpenStatus OpenExistingFileWithRetry(const std::string &name, std::uint16_t recordSize,
                                         TRecordFile &file) {
    if (!FileExistsNoFollow(name))
        return kFileNotFound;
    // The test closes its file again before the real open, so another user can slip in between.
    // That is why the open below is retried as well and its failure is sorted by FailedOpenStatus.
    if (Holder state = WaitForHolder(name, TestShareExclusive, file.Policy()); state != Holder::Free)
        return StatusOf(state);
    try {
        file.Assign(name);
        SafeResetTypedFile(file, recordSize, kOpenReadDenyWrite);
        SafeSeek(file, 0);
        return kFileOpened;
    } catch (...) {
        file.Abandon();
        return FailedOpenStatus(std::current_exception());
    }
}

FileOpenStatus OpenFileExclusiveWithRetry(const std::string &name, std::uint16_t recordSize,
                                          bool positionAtEnd, bool readOnly, TRecordFile &file) {
    if (!FileExistsNoFollow(name))
        return kFileNotFound;
    if (Holder state = WaitForHolder(name, TestSomeSharing, file.Policy()); state != Holder::Free)
        return StatusOf(state);
    try {
        file.Assign(name);
        SafeResetTypedFile(file, recordSize, readOnly ? kOpenReadExclusive : kOpenReadWriteExclusive);
        // FileSize() as the target is the place just after the last record, so the next write adds
        // to the file.
        SafeSeek(file, positionAtEnd ? file.FileSize() : 0);
        return kFileOpened;
    } catch (...) {
        file.Abandon();
        return FailedOpenStatus(std::current_exception());
    }
}

// Makes an empty file in place of one that may exist; the old contents are lost. A file held by
// another user is waited for first, and if it stays held nothing is deleted.
FileOpenStatus CreateFileExclusiveWithRetry(const std::string &name, std::uint16_t recordSize,
                                            TRecordFile &file) {
    if (Holder state = WaitForHolder(name, TestSomeSharing, file.Policy()); state != Holder::Free)
        return StatusOf(state);
    try {
        file.Assign(name);
        if (FileExistsNoFollow(name))
            DeleteFileVerified(name, true, file.Policy());
        // Rewrite makes the file in the default mode, so it is closed and opened again to hold it
        // exclusively. This call is not retried, so its failure ends the attempt at once. Someone
        // who takes the file between the close and the reopening shows up as the in-use status.
        file.Rewrite(recordSize, kDefaultOpenMode);
        SafeCloseUntypedFile(file);
        SafeResetTypedFile(file, recordSize, kOpenReadWriteExclusive);
        SafeSeek(file, file.FileSize());
        return kFileOpened;
    } catch (...) {
        file.Abandon();
        return FailedOpenStatus(std::current_exception());
    }
}

// ----------------------------------------------------------------------------- messages

void ShowFileOpenError(const std::string &name, int status, bool beep, Prompt &prompt) {
    if (beep)
        prompt.Beep();
    // status is a plain int, so values outside FileOpenStatus can arrive; they get the general
    // sentence of the default case.
    std::string text = "An error occurred when trying to open the file " + name + "." + DoubleLineBreak;
    switch (status) {
    case kFileNotFound:
        text += "The file was not found.";
        break;
    case kFileOpenFailed:
        text += "The exact nature of the error could not be determined, but improper "
                "file attributes or insufficient user permissions can sometimes cause "
                "such errors.";
        break;
    case kFileHeldByAnotherUser:
        text += "The file is currently being accessed by another user or application.";
        break;
    default:
        text += "The nature of the error could not be determined.";
        break;
    }
    text += LineBreak;
    prompt.Beep();
    prompt.ShowError(text);
}

void ShowFileInUseMessage(const std::string &name, bool beep, Prompt &prompt) {
    if (beep)
        prompt.Beep();
    prompt.ShowError("The File " + name + " is being accessed by another user." + DoubleLineBreak +
                     "Please wait, and try again.");
}

void ShowFileNotFoundMessage(const std::string &name, bool beep, Prompt &prompt) {
    if (beep)
        prompt.Beep();
    prompt.ShowError("The following file could not be found:" + std::string(LineBreak) + name);
}

// --------------------------------------------------------------------- time-of-day names

std::string TimeOfDayDigits() {
    LocalDateTime now = CurrentLocalDateTime();
    return TimeOfDayDigits(now.Hour, now.Minute, now.Second, now.Millisecond);
}

// The numbers are joined without leading zeros, so the length varies: hour 9, minute 5 and second
// 7 begin the result with 957. Two moments can share the same digits, which is why the two
// UniqueTimeStamp functions look for the name before they give it out.
std::string TimeOfDayDigits(int hour, int minute, int second, int millisecond) {
    return std::to_string(hour) + std::to_string(minute) + std::to_string(second) +
           std::to_string(millisecond / 100) + std::to_string(millisecond % 10);
}

std::string MakeSessionTag() {
    return MakeSessionTag(TimeOfDayDigits(), static_cast<long>(::getpid()));
}

// The process number keeps apart two programs on one machine that start at the same moment: digits
// 95713 and process 4321 give 95713_4321.
std::string MakeSessionTag(const std::string &timeOfDayDigits, long processId) {
    return timeOfDayDigits + "_" + std::to_string(processId);
}

// Tries the name for the present moment and waits a millisecond while it is taken, until the clock
// gives a free one. The name is not reserved, so the caller should create the file soon and be
// ready for it to exist by then. extension is appended as it is and must bring its own dot.
std::string UniqueTimeStampFileName(const std::string &folder, const std::string &extension) {
    for (;;) {
        std::string name = JoinPath(folder, TimeOfDayDigits() + extension);
        if (!AnyEntryExists(name))
            return name;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string UniqueTimeStampFolderName(const std::string &parentFolder) {
    for (;;) {
        std::string name = JoinPath(parentFolder, TimeOfDayDigits());
        // An entry of either kind, file or folder, blocks the name, since a folder could not be
        // made beside a file of the same name.
        if (!AnyEntryExists(name))
            return name;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace twk
