#include "platform/ShareMode.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each open holds shared OFD locks on one reserved byte per access it has (read, write)
// and one per access it denies to others (deny-read, deny-write). An open conflicts with
// another when its access meets the other's denial or its denial meets the other's
// access. OFD locks belong to the open file description, so they conflict between opens
// in one process as between processes and workstations (NFS), survive other
// descriptors of the file being closed, and vanish with a dying process.
//
// The check runs under a short lock on a fifth byte: exclusive for descriptors opened
// for writing, shared for read-only ones (a read-only descriptor cannot take an
// exclusive lock). To stay sound while two read-only opens check at once, an open takes
// its own locks before it checks, and backs out on a conflict: of two conflicting opens
// the later check always sees the earlier one's locks.

namespace twk {
namespace {

// Far past any real data; positive in a 64-bit off_t and within NFS lock ranges.
constexpr off_t kLockBase = off_t(1) << 62;
constexpr off_t kReadAccessByte = kLockBase + 0;
constexpr off_t kWriteAccessByte = kLockBase + 1;
constexpr off_t kDenyReadByte = kLockBase + 2;
constexpr off_t kDenyWriteByte = kLockBase + 3;
constexpr off_t kCheckByte = kLockBase + 4;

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

// A lock of the given type on the one byte at offset.
struct flock ByteLock(short type, off_t offset) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    lock.l_pid = 0;
    return lock;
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

// 1 when another open description holds a lock on the byte, 0 when none, -errno.
int OtherHoldsByte(int fd, off_t offset) {
    struct flock lock = ByteLock(F_WRLCK, offset);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return -errno;
    return lock.l_type == F_UNLCK ? 0 : 1;
}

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
    : fd_(other.fd_), access_(other.access_), sharing_(other.sharing_) {
    other.fd_ = -1;
}

ShareModeFile &ShareModeFile::operator=(ShareModeFile &&other) noexcept {
    if (this != &other) {
        closeQuietly();
        fd_ = other.fd_;
        access_ = other.access_;
        sharing_ = other.sharing_;
        other.fd_ = -1;
    }
    return *this;
}

void ShareModeFile::open(const std::filesystem::path &name, FileAccess access, FileSharing sharing,
                         ShareOpenDisposition disposition) {
    closeQuietly();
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

    auto fail = [fd](int code) {
        ::close(fd); // drops every lock of this description
        if (code == 0)
            RaiseHeld();
        RaiseSystemFileError(code);
    };

    const bool writable = HasWrite(access);
    if (int rc = SetLock(fd, writable ? F_WRLCK : F_RDLCK, kCheckByte, true))
        fail(rc);

    const off_t mine[] = {HasRead(access) ? kReadAccessByte : -1, HasWrite(access) ? kWriteAccessByte : -1,
                          DeniesRead(sharing) ? kDenyReadByte : -1,
                          DeniesWrite(sharing) ? kDenyWriteByte : -1};
    for (off_t offset : mine)
        if (offset >= 0)
            if (int rc = SetLock(fd, F_RDLCK, offset, false))
                fail(rc);

    // My access against the others' denials, my denials against the others' access.
    const off_t against[] = {HasRead(access) ? kDenyReadByte : -1, HasWrite(access) ? kDenyWriteByte : -1,
                             DeniesRead(sharing) ? kReadAccessByte : -1,
                             DeniesWrite(sharing) ? kWriteAccessByte : -1};
    for (off_t offset : against) {
        if (offset < 0)
            continue;
        int held = OtherHoldsByte(fd, offset);
        if (held < 0)
            fail(-held);
        if (held > 0)
            fail(0);
    }

    if (int rc = SetLock(fd, F_UNLCK, kCheckByte, false))
        fail(rc);

    if (disposition == ShareOpenDisposition::CreateOrTruncate) {
        int rc;
        do
            rc = ftruncate(fd, 0);
        while (rc != 0 && errno == EINTR);
        if (rc != 0)
            fail(errno);
    }

    fd_ = fd;
    access_ = access;
    sharing_ = sharing;
}

void ShareModeFile::close() {
    if (fd_ < 0)
        return;
    int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error; never retry it.
    if (::close(fd) != 0 && errno != EINTR)
        RaiseSystemFileError(errno);
}

void ShareModeFile::closeQuietly() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace twk
