// The file objects of unit Files: binary files of fixed-size records and text files,
// both buffered, both opened through the share-mode opens.
#include "core/Files.h"
#include "platform/Error.h"
#include "platform/FileIdentity.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace twk {
namespace {

// Shared by both classes: the size of one read-ahead, and the amount from which record transfers
// bypass the buffer and text output is flushed.
constexpr std::size_t kBufferCapacity = 64 * 1024;

// Reads up to length bytes at offset; stops early only at the end of the file.
std::size_t ReadAt(int fd, unsigned char *out, std::size_t length, std::int64_t offset) {
    std::size_t done = 0;
    while (done < length) {
        // Reads at an explicit offset and leaves the descriptor's own position alone; the objects
        // keep their position in pos_. One call may return fewer bytes than asked for, hence the
        // loop.
        ssize_t n = pread(fd, out + done, length - done, static_cast<off_t>(offset + std::int64_t(done)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseSystemFileError(errno);
        }
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

// Writes length bytes at offset. A failure after some bytes were written answers the
// number written (a short write); a failure before any raises.
std::size_t WriteAt(TFileRetryPolicy &policy, int fd, const unsigned char *data, std::size_t length,
                    std::int64_t offset) {
    // The policy is asked once per call, before a single byte is written; a nonzero code is raised
    // just like an error from the system.
    if (int code = policy.BeforeFileCall(FileCall::Write))
        RaiseSystemFileError(code);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = pwrite(fd, data + done, length - done, static_cast<off_t>(offset + std::int64_t(done)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Reports the bytes already written instead of raising, so the caller can move past
            // them. If 10000 of 65536 bytes went out, the answer is 10000, and an error that
            // persists is raised by the next call.
            if (done > 0)
                break;
            RaiseSystemFileError(errno);
        }
        if (n == 0) {
            if (done > 0)
                break;
            // A write of nothing without an error is turned into "no space", so the answer for a
            // nonzero length is at least 1 and the flush loops cannot spin forever.
            RaiseSystemFileError(ENOSPC);
        }
        done += std::size_t(n);
    }
    return done;
}

std::int64_t DescriptorSize(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        RaiseSystemFileError(errno);
    return st.st_size;
}

// Also used when a file is open but in the wrong direction, such as a read from a file opened only
// for writing.
[[noreturn]] void RaiseNotOpen() {
    RaiseSystemFileError(EBADF);
}

} // namespace

// ----------------------------------------------------------------------------- TRecordFile

TRecordFile::~TRecordFile() {
    if (IsOpen()) {
        // A destructor must not let an exception out, so a failed flush is lost here. Call Close
        // first where the outcome matters.
        try {
            flushWrites();
        } catch (...) {
        }
        Abandon();
    }
}

TRecordFile::TRecordFile(TRecordFile &&other) noexcept
    : name_(std::move(other.name_)), shownName_(std::move(other.shownName_)), policy_(other.policy_),
      file_(std::move(other.file_)), recordSize_(other.recordSize_), mode_(other.mode_), pos_(other.pos_),
      buffer_(std::move(other.buffer_)), bufferStart_(other.bufferStart_), bufferLength_(other.bufferLength_),
      bufferDirty_(other.bufferDirty_) {
    // Leaves the source with nothing pending, so that its destructor cannot write the moved data a
    // second time.
    other.bufferLength_ = 0;
    other.bufferDirty_ = false;
}

TRecordFile &TRecordFile::operator=(TRecordFile &&other) noexcept {
    if (this != &other) {
        // Runs while this object still has its own policy and descriptor, so that its pending
        // writes go to its old file.
        Assign(std::string()); // closes this one
        name_ = std::move(other.name_);
        shownName_ = std::move(other.shownName_);
        policy_ = other.policy_;
        file_ = std::move(other.file_);
        recordSize_ = other.recordSize_;
        mode_ = other.mode_;
        pos_ = other.pos_;
        buffer_ = std::move(other.buffer_);
        bufferStart_ = other.bufferStart_;
        bufferLength_ = other.bufferLength_;
        bufferDirty_ = other.bufferDirty_;
        other.bufferLength_ = 0;
        other.bufferDirty_ = false;
    }
    return *this;
}

// Gives the object a new name, closing an open file first. Errors from the last flush are
// swallowed; only Close reports them.
void TRecordFile::Assign(const std::string &name) {
    if (IsOpen()) {
        try {
            flushWrites();
        } catch (...) {
        }
        Abandon();
    }
    name_ = name;
    shownName_.clear();
}

void TRecordFile::requireOpen() const {
    if (!IsOpen())
        RaiseNotOpen();
}

void TRecordFile::openFile(std::uint16_t recordSize, FileOpenMode mode, ShareOpenDisposition disposition) {
    // If this close raises, the old file stays open under its old settings and nothing new is
    // opened.
    if (IsOpen())
        Close();
    // Positions and counts are divided by the record size later, so zero has to be refused here.
    if (recordSize == 0)
        RaiseSystemFileError(EINVAL);
    if (int code = policy_->BeforeOpen(name_))
        RaiseSystemFileError(code);
    file_.open(name_, mode.access, mode.sharing, disposition);
    if (disposition == ShareOpenDisposition::CreateOrTruncate)
        ShareNewEntryWithFolderGroup(file_.descriptor(), name_);
    // The position and buffer are reset only after the open has succeeded.
    recordSize_ = recordSize;
    mode_ = mode;
    pos_ = 0;
    bufferStart_ = 0;
    bufferLength_ = 0;
    bufferDirty_ = false;
}

void TRecordFile::Reset(std::uint16_t recordSize, FileOpenMode mode) {
    openFile(recordSize, mode, ShareOpenDisposition::OpenExisting);
}

void TRecordFile::Rewrite(std::uint16_t recordSize, FileOpenMode mode) {
    // Takes only the sharing from mode: access is always read and write, so records can be read
    // back after a Rewrite.
    openFile(recordSize, FileOpenMode{FileAccess::ReadWrite, mode.sharing},
             ShareOpenDisposition::CreateOrTruncate);
}

void TRecordFile::flushWrites() {
    if (!bufferDirty_)
        return;
    // What is written leaves the buffer; on a failure the rest stays for a retry.
    while (bufferLength_ > 0) {
        // Answers at least 1 or raises, so the loop makes progress each time round.
        std::size_t written =
            WriteAt(*policy_, file_.descriptor(), buffer_.data(), bufferLength_, bufferStart_);
        // Moves the unwritten rest to the front; the ranges can overlap, which rules out memcpy.
        // With 40 of 100 bytes written, 60 remain and bufferStart_ rises by 40, so the buffer
        // still matches its place in the file.
        std::memmove(buffer_.data(), buffer_.data() + written, bufferLength_ - written);
        bufferStart_ += std::int64_t(written);
        bufferLength_ -= written;
    }
    bufferDirty_ = false;
}

// Reads up to count records at the current position and answers how many whole ones it got; fewer
// than asked means the end of the file was reached.
std::uint32_t TRecordFile::BlockRead(void *buffer, std::uint32_t count) {
    requireOpen();
    if (mode_.access == FileAccess::Write)
        RaiseNotOpen();
    if (count == 0)
        return 0;
    if (int code = policy_->BeforeFileCall(FileCall::Read))
        RaiseSystemFileError(code);
    // Pending writes must reach the file first, or the reads below would return the old contents.
    flushWrites();
    auto *out = static_cast<unsigned char *>(buffer);
    const std::size_t wanted = std::size_t(count) * recordSize_;
    std::size_t done = 0;
    while (done < wanted) {
        // Serves what the buffer covers. A Seek does not drop the buffer, so going back a little
        // costs no new read.
        if (bufferLength_ > 0 && pos_ >= bufferStart_ && pos_ < bufferStart_ + std::int64_t(bufferLength_)) {
            std::size_t offset = std::size_t(pos_ - bufferStart_);
            std::size_t n = std::min(wanted - done, bufferLength_ - offset);
            std::memcpy(out + done, buffer_.data() + offset, n);
            done += n;
            pos_ += std::int64_t(n);
            continue;
        }
        std::size_t remaining = wanted - done;
        // A large remainder goes straight to the caller's memory. ReadAt stops short only at the
        // end of the file, so one call is enough.
        if (remaining >= kBufferCapacity) {
            std::size_t n = ReadAt(file_.descriptor(), out + done, remaining, pos_);
            done += n;
            pos_ += std::int64_t(n);
            break;
        }
        if (buffer_.size() < kBufferCapacity)
            buffer_.resize(kBufferCapacity);
        // Marks the buffer empty before it is overwritten; if the read raises halfway, its mixed
        // contents are not taken for valid data.
        bufferLength_ = 0;
        std::size_t n = ReadAt(file_.descriptor(), buffer_.data(), kBufferCapacity, pos_);
        bufferStart_ = pos_;
        bufferLength_ = n;
        if (n == 0)
            break;
    }
    // Only whole records count; a partial record at the end is left unread.
    std::size_t partial = done % recordSize_;
    // With records of 128 bytes and 300 bytes left, 2 records are answered and the position steps
    // back by 44, to the start of the partial record.
    pos_ -= std::int64_t(partial);
    return std::uint32_t(done / recordSize_);
}

// Small writes are only gathered in the buffer, so success here does not mean the data is in the
// file; a failure may surface at a later write, read, Sync or Close.
std::uint32_t TRecordFile::BlockWrite(const void *buffer, std::uint32_t count) {
    requireOpen();
    if (mode_.access == FileAccess::Read)
        RaiseNotOpen();
    if (count == 0)
        return 0;
    const auto *data = static_cast<const unsigned char *>(buffer);
    const std::size_t bytes = std::size_t(count) * recordSize_;
    if (!bufferDirty_)
        bufferLength_ = 0; // read-ahead data would go stale
    const std::int64_t bufferEnd = bufferStart_ + std::int64_t(bufferLength_);
    // Joins the pending data only when the new bytes overlap it or follow directly, since a gap
    // would be written as garbage.
    if (bufferDirty_ && pos_ >= bufferStart_ && pos_ <= bufferEnd &&
        std::size_t(pos_ - bufferStart_) + bytes <= kBufferCapacity) {
        std::size_t offset = std::size_t(pos_ - bufferStart_);
        std::memcpy(buffer_.data() + offset, data, bytes);
        // Overwriting in the middle must not shorten the pending data. With 256 bytes pending from
        // offset 1000, writing 128 at 1128 leaves 256, while writing them at 1256 gives 384.
        bufferLength_ = std::max(bufferLength_, offset + bytes);
        pos_ += std::int64_t(bytes);
        return count;
    }
    flushWrites();
    if (bytes >= kBufferCapacity) {
        std::size_t written = WriteAt(*policy_, file_.descriptor(), data, bytes, pos_);
        // Only whole records count after a short write: 250 bytes with a record size of 100 answer
        // 2 and move the position by 200, so a retry rewrites the third record from its start.
        std::size_t whole = written / recordSize_ * recordSize_;
        pos_ += std::int64_t(whole);
        return std::uint32_t(written / recordSize_);
    }
    if (buffer_.size() < kBufferCapacity)
        buffer_.resize(kBufferCapacity);
    std::memcpy(buffer_.data(), data, bytes);
    bufferStart_ = pos_;
    bufferLength_ = bytes;
    // Set only once start and length describe the new data, because flushWrites relies on both.
    bufferDirty_ = true;
    pos_ += std::int64_t(bytes);
    return count;
}

void TRecordFile::Seek(std::int64_t record) {
    requireOpen();
    if (record < 0)
        RaiseSystemFileError(EINVAL);
    // Only moves the position, without touching the file or checking its end; a later write past
    // the end makes the file longer.
    pos_ = record * recordSize_;
}

std::int64_t TRecordFile::FilePos() const {
    requireOpen();
    return pos_ / recordSize_;
}

std::int64_t TRecordFile::FileSize() const {
    requireOpen();
    std::int64_t size = DescriptorSize(file_.descriptor());
    // Pending writes may reach beyond what the system knows of, so the larger end counts. A
    // partial record at the end is dropped by the division.
    if (bufferDirty_)
        size = std::max(size, bufferStart_ + std::int64_t(bufferLength_));
    return size / recordSize_;
}

bool TRecordFile::Eof() const {
    // Compares whole records, so a trailing partial record already counts as the end, in line with
    // BlockRead. The size is asked of the system on each call.
    return FilePos() >= FileSize();
}

void TRecordFile::Truncate() {
    requireOpen();
    if (mode_.access == FileAccess::Read)
        RaiseNotOpen();
    // Pending bytes beyond the cut would lengthen the file again if they were written after it.
    flushWrites();
    // Read-ahead data may lie past the new end and must not be served any more.
    bufferLength_ = 0;
    int rc;
    do
        rc = ftruncate(file_.descriptor(), static_cast<off_t>(pos_));
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        RaiseSystemFileError(errno);
}

void TRecordFile::Close() {
    requireOpen();
    // A refusal by the policy comes before the flush, so the file stays open with its buffer
    // intact and Close can be called again.
    if (int code = policy_->BeforeFileCall(FileCall::Close))
        RaiseSystemFileError(code);
    flushWrites(); // on failure the file stays open, so a retry writes the rest
    bufferLength_ = 0;
    file_.close();
}

void TRecordFile::Sync() {
    requireOpen();
    flushWrites();
    // Flushing only hands the data to the system; this waits until it has reached the storage
    // device.
    if (::fdatasync(file_.descriptor()) != 0)
        RaiseSystemFileError(errno);
}

// Closes without writing, so pending data is discarded. The name is kept, and the file can then be
// erased or opened again.
void TRecordFile::Abandon() noexcept {
    file_.closeQuietly();
    bufferLength_ = 0;
    bufferDirty_ = false;
}

void TRecordFile::Erase() {
    // The file must be closed first; an open one is refused with "busy" and stays untouched.
    if (IsOpen())
        RaiseSystemFileError(EBUSY);
    if (int code = policy_->BeforeFileCall(FileCall::Delete))
        RaiseSystemFileError(code);
    if (unlink(name_.c_str()) != 0)
        RaiseSystemFileError(errno);
}

// ------------------------------------------------------------------------------- TTextFile

TTextFile::~TTextFile() {
    Assign(std::string()); // closes it, what was written flushed quietly
}

TTextFile::TTextFile(TTextFile &&other) noexcept
    : name_(std::move(other.name_)), policy_(other.policy_), file_(std::move(other.file_)),
      writing_(other.writing_), pos_(other.pos_), buffer_(std::move(other.buffer_)),
      bufferPos_(other.bufferPos_), endReached_(other.endReached_) {
    // A moved-from string has unspecified contents, so it is cleared to leave the source with no
    // text to flush.
    other.buffer_.clear();
    other.bufferPos_ = 0;
}

TTextFile &TTextFile::operator=(TTextFile &&other) noexcept {
    if (this != &other) {
        Assign(std::string()); // closes this one
        name_ = std::move(other.name_);
        policy_ = other.policy_;
        file_ = std::move(other.file_);
        writing_ = other.writing_;
        pos_ = other.pos_;
        buffer_ = std::move(other.buffer_);
        bufferPos_ = other.bufferPos_;
        endReached_ = other.endReached_;
        other.buffer_.clear();
        other.bufferPos_ = 0;
    }
    return *this;
}

void TTextFile::Assign(const std::string &name) {
    if (IsOpen()) {
        try {
            // When reading, the buffer holds read-ahead text, which must not be written back.
            if (writing_)
                Flush();
        } catch (...) {
        }
        Abandon();
    }
    name_ = name;
}

void TTextFile::requireOpen() const {
    if (!IsOpen())
        RaiseNotOpen();
}

// Readers keep writers out; writers let others read.
void TTextFile::open(FileAccess access, ShareOpenDisposition disposition, bool atEnd) {
    if (IsOpen())
        Close();
    if (int code = policy_->BeforeOpen(name_))
        RaiseSystemFileError(code);
    file_.open(name_, access, FileSharing::Read, disposition);
    if (disposition == ShareOpenDisposition::CreateOrTruncate)
        ShareNewEntryWithFolderGroup(file_.descriptor(), name_);
    writing_ = access != FileAccess::Read;
    buffer_.clear();
    bufferPos_ = 0;
    endReached_ = false;
    pos_ = 0;
    if (atEnd) {
        // Appending starts at the present size. If that cannot be read, the file is closed again
        // so that a failed open does not leave the object open.
        try {
            pos_ = DescriptorSize(file_.descriptor());
        } catch (...) {
            file_.closeQuietly();
            throw;
        }
    }
}

void TTextFile::Reset() {
    open(FileAccess::Read, ShareOpenDisposition::OpenExisting, false);
}
void TTextFile::Rewrite() {
    open(FileAccess::Write, ShareOpenDisposition::CreateOrTruncate, false);
}
// Needs an existing file; unlike Rewrite it does not create one.
void TTextFile::Append() {
    open(FileAccess::Write, ShareOpenDisposition::OpenExisting, true);
}

void TTextFile::Close() {
    requireOpen();
    if (int code = policy_->BeforeFileCall(FileCall::Close))
        RaiseSystemFileError(code);
    if (writing_)
        Flush(); // on failure the file stays open, so a retry writes the rest
    buffer_.clear();
    bufferPos_ = 0;
    file_.close();
}

void TTextFile::Abandon() noexcept {
    file_.closeQuietly();
    buffer_.clear();
    bufferPos_ = 0;
}

// Reads one more block behind the unread text and answers whether anything came. Once the end has
// been seen it stays so until the next open, even if the file grows.
bool TTextFile::fill() {
    if (endReached_)
        return false;
    // Drops the consumed text, which shifts the rest: indexes into the buffer taken before this
    // call are no longer valid.
    buffer_.erase(0, bufferPos_);
    bufferPos_ = 0;
    std::size_t old = buffer_.size();
    buffer_.resize(old + kBufferCapacity);
    std::size_t n = ReadAt(file_.descriptor(), reinterpret_cast<unsigned char *>(buffer_.data()) + old,
                           kBufferCapacity, pos_);
    buffer_.resize(old + n);
    pos_ += std::int64_t(n);
    if (n == 0)
        endReached_ = true;
    return n > 0;
}

bool TTextFile::Eof() {
    requireOpen();
    if (writing_)
        RaiseNotOpen();
    // May read a block to find out, which is why this is not a const method.
    return bufferPos_ >= buffer_.size() && !fill();
}

std::string TTextFile::ReadLine() {
    return ReadLine(std::string::npos);
}

// Accepts CR, LF or CR LF as the end of a line and returns the text without it. At the end of the
// file it returns an empty string, just as for a blank line, so callers need Eof to tell them
// apart.
std::string TTextFile::ReadLine(std::size_t maxLength) {
    requireOpen();
    if (writing_)
        RaiseNotOpen();
    std::string line;
    for (;;) {
        // A last line without a line break is returned as it stands.
        if (bufferPos_ >= buffer_.size() && !fill())
            return line;
        std::size_t end = buffer_.find_first_of("\r\n", bufferPos_);
        const std::size_t taken = (end == std::string::npos ? buffer_.size() : end) - bufferPos_;
        // The subtraction cannot wrap, because each piece added so far passed this same test. With
        // a limit of 10 and 7 characters held, a piece of 4 exceeds the remaining 3 and raises.
        if (taken > maxLength - line.size())
            RaiseInOutError("A line of the following file is longer than " + std::to_string(maxLength) +
                            " characters, so the file is damaged: " + name_);
        if (end == std::string::npos) {
            line.append(buffer_, bufferPos_, std::string::npos);
            bufferPos_ = buffer_.size();
            continue;
        }
        line.append(buffer_, bufferPos_, end - bufferPos_);
        bufferPos_ = end + 1;
        if (buffer_[end] == '\r') {
            // The CR may be the last character in the buffer with its LF still in the file;
            // without this the LF would appear as an extra blank line. From here on only
            // bufferPos_ is used, since fill makes end invalid.
            if (bufferPos_ >= buffer_.size())
                fill();
            if (bufferPos_ < buffer_.size() && buffer_[bufferPos_] == '\n')
                ++bufferPos_;
        }
        return line;
    }
}

void TTextFile::Write(const std::string &text) {
    requireOpen();
    if (!writing_)
        RaiseNotOpen();
    buffer_ += text;
    // If this flush raises, the text is already in the buffer, so a retry belongs to Flush or
    // Close; repeating Write would add the text twice.
    if (buffer_.size() >= kBufferCapacity)
        Flush();
}

void TTextFile::WriteLine(const std::string &text) {
    Write(text);
    // Always ends lines with CR LF, whatever the platform.
    Write("\r\n");
}

void TTextFile::Flush() {
    requireOpen();
    if (!writing_ || buffer_.empty())
        return;
    // What is written leaves the buffer; on a failure the rest stays for a retry.
    while (!buffer_.empty()) {
        std::size_t written =
            WriteAt(*policy_, file_.descriptor(), reinterpret_cast<const unsigned char *>(buffer_.data()),
                    buffer_.size(), pos_);
        // Position and buffer move together after each write, so a retry after an error continues
        // exactly where the last one stopped.
        pos_ += std::int64_t(written);
        buffer_.erase(0, written);
    }
}

} // namespace twk
