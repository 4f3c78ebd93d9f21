#include "platform/ShareMode.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Each open holds shared OFD locks on one byte per access it has (read, write) and one
// per access it denies to others (deny-read, deny-write), each byte in that role's own
// range at a slot the open picks at random. An open conflicts with another when its access
// meets the other's denial or its denial meets the other's access. OFD locks belong to the
// open file description, so they conflict between opens in one process as between
// processes and workstations (NFS, SMB), survive other descriptors of the file being
// closed, and vanish with a dying process.
//
// An open asks about a role's range on both sides of its own slot and never about its own
// lock: an SMB client asks the server by trying the lock through the same handle, and the
// server counts the handle's own shared lock as a conflict.
//
// The check runs under a short lock on a byte of its own: exclusive for descriptors opened
// for writing, shared for read-only ones (a read-only descriptor cannot take an exclusive
// lock). To stay sound while two read-only opens check at once, an open takes its own
// locks before it checks, and backs out on a conflict: of two conflicting opens the later
// check always sees the earlier one's locks.
//
// The kernel's SMB client gives a new open the server handle of an open the same user
// already has of that file (same flags), and closing either open, or unlocking through it,
// drops every lock taken through that handle: a refused open would free its winner. So the
// opens of one file within a process are decided here between themselves before any
// descriptor is opened (a conflict there opens nothing), and whenever one of them lets go of
// its locks the others take theirs again, all under one mutex per file.

namespace twk {
namespace {

// Far past any real data; positive in a 64-bit off_t and within NFS and SMB lock ranges.
// Two opens picking one slot of 2^58 would miss each other: far too rare to matter.
constexpr off_t kLockBase = off_t(1) << 62;
constexpr off_t kRoleRange = off_t(1) << 58;
constexpr off_t kReadAccessRange = kLockBase + 1 * kRoleRange;
constexpr off_t kWriteAccessRange = kLockBase + 2 * kRoleRange;
constexpr off_t kDenyReadRange = kLockBase + 3 * kRoleRange;
constexpr off_t kDenyWriteRange = kLockBase + 4 * kRoleRange;
constexpr off_t kCheckByte = kLockBase + 5 * kRoleRange;
// The single bytes of each role that earlier builds held and tested, held still so that
// they see this build's opens; never tested here.
constexpr off_t kLegacyReadAccessByte = kLockBase + 0;
constexpr off_t kLegacyWriteAccessByte = kLockBase + 1;
constexpr off_t kLegacyDenyReadByte = kLockBase + 2;
constexpr off_t kLegacyDenyWriteByte = kLockBase + 3;
// What TakeSharingLocks answers when another open conflicts (never an errno).
constexpr int kConflict = -1;

// A slot inside every role's range, away from both ends.
off_t PickSlot() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return 1 + static_cast<off_t>(random() % static_cast<std::uint64_t>(kRoleRange - 2));
}

bool HasRead(FileAccess a) {
    return a != FileAccess::Write;
}
bool HasWrite(FileAccess a) {
    return a != FileAccess::Read;
}
bool DeniesRead(FileSharing s) {
    return s == FileSharing::None || s == FileSharing::Write;
}
bool DeniesWrite(FileSharing s) {
    return s == FileSharing::None || s == FileSharing::Read;
}

// A lock of the given type on length bytes from offset.
struct flock RangeLock(short type, off_t offset, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    lock.l_pid = 0;
    return lock;
}

struct flock ByteLock(short type, off_t offset) {
    return RangeLock(type, offset, 1);
}

int SetLock(int fd, short type, off_t offset, bool wait) {
    struct flock lock = ByteLock(type, offset);
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// 1 when an open description holds a lock in the range, 0 when none, -errno.
int AnyHoldsRange(int fd, off_t offset, off_t length) {
    struct flock lock = RangeLock(F_WRLCK, offset, length);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return -errno;
    return lock.l_type == F_UNLCK ? 0 : 1;
}

// 1 when another open holds a lock in the role's range, 0 when none, -errno; the slot is
// this open's own, and is left out.
int OtherHoldsRole(int fd, off_t range, off_t slot) {
    const int below = AnyHoldsRange(fd, range, slot);
    if (below != 0)
        return below;
    return AnyHoldsRange(fd, range + slot + 1, kRoleRange - slot - 1);
}

// Takes (or takes again) one open's locks at its slot and checks the others' against
// them: 0, kConflict when another open's access or denial meets this one's, else errno.
int TakeSharingLocks(int fd, FileAccess access, FileSharing sharing, off_t slot) {
    if (int rc = SetLock(fd, HasWrite(access) ? F_WRLCK : F_RDLCK, kCheckByte, true))
        return rc;
    int answer = 0;
    const off_t mine[] = {
        HasRead(access) ? kReadAccessRange + slot : -1,   HasWrite(access) ? kWriteAccessRange + slot : -1,
        DeniesRead(sharing) ? kDenyReadRange + slot : -1, DeniesWrite(sharing) ? kDenyWriteRange + slot : -1,
        HasRead(access) ? kLegacyReadAccessByte : -1,     HasWrite(access) ? kLegacyWriteAccessByte : -1,
        DeniesRead(sharing) ? kLegacyDenyReadByte : -1,   DeniesWrite(sharing) ? kLegacyDenyWriteByte : -1};
    // Only an exclusive lock keeps a shared one out: an SMB client tests a range by holding
    // it exclusively at the server for a moment. A held file, asked again later.
    for (off_t offset : mine) {
        if (offset < 0)
            continue;
        if (int rc = SetLock(fd, F_RDLCK, offset, false)) {
            answer = rc == EAGAIN || rc == EACCES ? kConflict : rc;
            break;
        }
    }
    // My access against the others' denials, my denials against the others' access.
    const off_t against[] = {HasRead(access) ? kDenyReadRange : -1, HasWrite(access) ? kDenyWriteRange : -1,
                             DeniesRead(sharing) ? kReadAccessRange : -1,
                             DeniesWrite(sharing) ? kWriteAccessRange : -1};
    for (off_t range : against) {
        if (answer != 0)
            break;
        if (range < 0)
            continue;
        const int held = OtherHoldsRole(fd, range, slot);
        if (held != 0)
            answer = held < 0 ? -held : kConflict;
    }
    if (int rc = SetLock(fd, F_UNLCK, kCheckByte, false); rc != 0 && answer == 0)
        answer = rc;
    return answer;
}

bool Conflict(FileAccess access, FileSharing sharing, FileAccess otherAccess, FileSharing otherSharing) {
    return (HasRead(access) && DeniesRead(otherSharing)) || (HasWrite(access) && DeniesWrite(otherSharing)) ||
           (DeniesRead(sharing) && HasRead(otherAccess)) || (DeniesWrite(sharing) && HasWrite(otherAccess));
}

void ReleaseSharingLocks(int fd) {
    struct flock all = RangeLock(F_UNLCK, kLockBase, kCheckByte - kLockBase);
    ::fcntl(fd, F_OFD_SETLK, &all);
}

// This process's opens of one file.
struct TOpensOfFile {
    struct TOpen {
        int Descriptor;
        FileAccess Access;
        FileSharing Sharing;
        off_t Slot;
        bool Lost; // its locks went to another open when taken again for it
    };
    std::mutex Mutex;
    std::vector<TOpen> Opens;

    bool ConflictsWith(FileAccess access, FileSharing sharing) const {
        for (const TOpen &open : Opens)
            if (!open.Lost && Conflict(access, sharing, open.Access, open.Sharing))
                return true;
        return false;
    }
    TOpen *Find(int fd) {
        for (TOpen &open : Opens)
            if (open.Descriptor == fd)
                return &open;
        return nullptr;
    }
    // After one open let go of its locks: the others take theirs again. One that loses to
    // another open lets go too (as a refused open would), which may drop the rest again.
    void TakeOthersAgain() {
        for (std::size_t round = 0; round <= Opens.size(); ++round) {
            bool letGo = false;
            for (TOpen &open : Opens) {
                if (open.Lost)
                    continue;
                if (TakeSharingLocks(open.Descriptor, open.Access, open.Sharing, open.Slot) == kConflict) {
                    ReleaseSharingLocks(open.Descriptor);
                    open.Lost = true;
                    letGo = true;
                }
            }
            if (!letGo)
                return;
        }
    }
};

using TFileKey = std::pair<dev_t, ino_t>;

class TOpenTable {
public:
    std::shared_ptr<TOpensOfFile> Of(TFileKey key) {
        const std::lock_guard lock(mutex_);
        std::shared_ptr<TOpensOfFile> &entry = files_[key];
        if (!entry)
            entry = std::make_shared<TOpensOfFile>();
        return entry;
    }
    // Drops the caller's share of the entry (not locked by the caller), and the entry once
    // nobody else uses it and no open is left.
    void Done(TFileKey key, std::shared_ptr<TOpensOfFile> &entry) {
        const std::lock_guard lock(mutex_);
        auto it = files_.find(key);
        if (it != files_.end() && it->second == entry && entry.use_count() == 2 && entry->Opens.empty())
            files_.erase(it);
        entry.reset();
    }

private:
    std::mutex mutex_;
    std::map<TFileKey, std::shared_ptr<TOpensOfFile>> files_;
};

// Never destroyed: a file object in static storage may close after it would have been.
TOpenTable &OpenTable() {
    static TOpenTable *table = new TOpenTable;
    return *table;
}

// One file's entry, locked while this lives.
class TOpensLock {
public:
    explicit TOpensLock(TFileKey key) : key_(key), entry_(OpenTable().Of(key)), lock_(entry_->Mutex) {}
    ~TOpensLock() {
        lock_.unlock();
        OpenTable().Done(key_, entry_);
    }
    TOpensLock(const TOpensLock &) = delete;
    TOpensLock &operator=(const TOpensLock &) = delete;
    TOpensOfFile &operator*() const { return *entry_; }
    TOpensOfFile *operator->() const { return entry_.get(); }

private:
    TFileKey key_;
    std::shared_ptr<TOpensOfFile> entry_;
    std::unique_lock<std::mutex> lock_;
};

[[noreturn]] void RaiseHeld() {
    throw TwkError("The process cannot access the file because it is being used by another process.",
                   ErrorKind::InOut, kHeldByAnotherUserCode);
}

} // namespace

void RaiseSystemFileError(int errorCode) {
    char buffer[256];
    const char *text = strerror_r(errorCode, buffer, sizeof buffer);
    throw TwkError(text ? std::string(text) : std::string("System error ") + std::to_string(errorCode),
                   ErrorKind::InOut, errorCode);
}

bool IsHeldByAnotherUser(const TwkError &error) noexcept {
    return error.kind() == ErrorKind::InOut && error.systemErrorCode() == kHeldByAnotherUserCode;
}

ShareModeFile::~ShareModeFile() {
    closeQuietly();
}

ShareModeFile::ShareModeFile(ShareModeFile &&other) noexcept
    : fd_(other.fd_), access_(other.access_), sharing_(other.sharing_), slot_(other.slot_),
      device_(other.device_), inode_(other.inode_) {
    other.fd_ = -1;
}

ShareModeFile &ShareModeFile::operator=(ShareModeFile &&other) noexcept {
    if (this != &other) {
        closeQuietly();
        fd_ = other.fd_;
        access_ = other.access_;
        sharing_ = other.sharing_;
        slot_ = other.slot_;
        device_ = other.device_;
        inode_ = other.inode_;
        other.fd_ = -1;
    }
    return *this;
}

void ShareModeFile::open(const std::filesystem::path &name, FileAccess access, FileSharing sharing,
                         ShareOpenDisposition disposition) {
    closeQuietly();
    // Decided within the process first: a descriptor opened only to be refused could share
    // the holder's handle, and closing it would drop the holder's locks.
    std::optional<TOpensLock> opens;
    struct stat named {};
    if (::stat(name.c_str(), &named) == 0 && S_ISREG(named.st_mode)) {
        opens.emplace(TFileKey{named.st_dev, named.st_ino});
        if ((*opens)->ConflictsWith(access, sharing))
            RaiseHeld();
    }

    // A shared lock needs a descriptor open for reading, so write-only opens read and
    // write underneath; the callers' file objects refuse to read from them.
    int flags = O_CLOEXEC | (access == FileAccess::Read ? O_RDONLY : O_RDWR);
    if (disposition == ShareOpenDisposition::CreateOrTruncate)
        flags |= O_CREAT; // emptied only once the open is granted
    int fd;
    do
        fd = ::open(name.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        RaiseSystemFileError(errno);

    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        RaiseSystemFileError(code);
    }

    auto fail = [fd, &opens](int code) {
        ::close(fd); // drops every lock of this description
        (*opens)->TakeOthersAgain();
        if (code == 0)
            RaiseHeld();
        RaiseSystemFileError(code);
    };

    // Created, or replaced under its name, since it was looked at.
    const TFileKey key{st.st_dev, st.st_ino};
    if (!opens || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
        opens.reset();
        opens.emplace(key);
        if ((*opens)->ConflictsWith(access, sharing))
            fail(0);
    }

    const off_t slot = PickSlot();
    if (int rc = TakeSharingLocks(fd, access, sharing, slot))
        fail(rc == kConflict ? 0 : rc);

    if (disposition == ShareOpenDisposition::CreateOrTruncate) {
        int rc;
        do
            rc = ftruncate(fd, 0);
        while (rc != 0 && errno == EINTR);
        if (rc != 0)
            fail(errno);
    }

    (*opens)->Opens.push_back({fd, access, sharing, slot, false});
    fd_ = fd;
    access_ = access;
    sharing_ = sharing;
    slot_ = slot;
    device_ = key.first;
    inode_ = key.second;
}

int ShareModeFile::takeLocksAgain() noexcept {
    if (fd_ < 0)
        return EBADF;
    TOpensLock opens({device_, inode_});
    TOpensOfFile::TOpen *mine = opens->Find(fd_);
    const int rc = TakeSharingLocks(fd_, access_, sharing_, slot_);
    if (mine)
        mine->Lost = rc == kConflict;
    if (rc != kConflict)
        return rc;
    // Lost to another open: what was taken again goes, as a refused open's would.
    ReleaseSharingLocks(fd_);
    opens->TakeOthersAgain();
    return kHeldByAnotherUserCode;
}

int ShareModeFile::closeDescriptor() noexcept {
    const int fd = fd_;
    fd_ = -1;
    TOpensLock opens({device_, inode_});
    std::erase_if(opens->Opens, [fd](const TOpensOfFile::TOpen &open) { return open.Descriptor == fd; });
    // Linux releases the descriptor even when close reports an error; never retry it.
    const int rc = ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    opens->TakeOthersAgain();
    return rc;
}

void ShareModeFile::close() {
    if (fd_ < 0)
        return;
    if (int rc = closeDescriptor())
        RaiseSystemFileError(rc);
}

void ShareModeFile::closeQuietly() noexcept {
    if (fd_ >= 0)
        closeDescriptor();
}

} // namespace twk
