#pragma once
// Opens with sharing modes. An open names the access it wants and the sharing it grants
// to other opens of the same file, and fails while another open conflicts, between
// threads, processes and workstations alike. Built on open-file-description locks on
// reserved byte offsets far past any real data (see ShareMode.cpp).
#include "platform/Error.h"

#include <cstdint>
#include <filesystem>
#include <sys/types.h>

namespace twk {

enum class FileAccess : std::uint8_t { Read = 0, Write = 1, ReadWrite = 2 };

// What an open lets other opens of the same file do.
enum class FileSharing : std::uint8_t {
    ReadWrite = 0, // others may read and write
    None = 1,      // others may do nothing
    Read = 2,      // others may only read
    Write = 3,     // others may only write
};

enum class ShareOpenDisposition {
    OpenExisting,     // the file must exist
    CreateOrTruncate, // created when missing, emptied once the open is granted
};

// errno-style code of the "held by another user" failure.
inline constexpr int kHeldByAnotherUserCode = EBUSY;

// A conflict with another open (the failure the retrying file layer waits on).
bool IsHeldByAnotherUser(const TwkError &error) noexcept;

// One open descriptor with its sharing locks. Move-only; the destructor closes quietly.
// Opens of one file within a process are decided between themselves before a descriptor is
// opened, and when one lets go of its locks the others take theirs again (see ShareMode.cpp).
class ShareModeFile {
public:
    ShareModeFile() noexcept = default;
    ~ShareModeFile();
    ShareModeFile(ShareModeFile &&other) noexcept;
    ShareModeFile &operator=(ShareModeFile &&other) noexcept;
    ShareModeFile(const ShareModeFile &) = delete;
    ShareModeFile &operator=(const ShareModeFile &) = delete;

    // Raises TwkError (kind InOut, errno as its code); a conflicting open raises the
    // error that IsHeldByAnotherUser recognises. An open file is closed first.
    void open(const std::filesystem::path &name, FileAccess access, FileSharing sharing,
              ShareOpenDisposition disposition);
    // Releases the descriptor and its locks; raises when the system reports a failed
    // close (the descriptor is gone either way).
    void close();
    // Closes and ignores any error.
    void closeQuietly() noexcept;
    // Takes this open's locks again and checks the other opens against them, as open does:
    // a no-op while they are held; taken anew where the file system dropped them (a file
    // server that restarted) and no other open conflicts. Answers 0, kHeldByAnotherUserCode
    // when another open conflicts (the locks were lost to it), or the errno of a failure.
    // On SMB an open must never test bytes it holds itself (the server counts them).
    int takeLocksAgain() noexcept;

    bool isOpen() const noexcept { return fd_ >= 0; }
    int descriptor() const noexcept { return fd_; }
    FileAccess access() const noexcept { return access_; }
    FileSharing sharing() const noexcept { return sharing_; }

private:
    // Closes the descriptor and lets the process's other opens of the file take their
    // locks again; 0 or the errno of a failed close.
    int closeDescriptor() noexcept;

    int fd_ = -1;
    FileAccess access_ = FileAccess::Read;
    FileSharing sharing_ = FileSharing::ReadWrite;
    off_t slot_ = 0;
    // The file's identity (device, inode), under which the process keeps its opens of it.
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// The TwkError of a failed system call on a file: the system's text and errno.
[[noreturn]] void RaiseSystemFileError(int errorCode);

} // namespace twk
