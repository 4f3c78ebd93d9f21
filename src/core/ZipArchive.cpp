/*
 * Packs a folder into a zip archive, and lists, tests, reads and extracts existing ones. Creation
 * gathers the files, then writes a temporary file either through zlib directly or through libzip,
 * and renames it over the archive once it is whole. A reader compares the declared entry count
 * with a limit before libzip parses the directory, then loads the entry list, whose positions are
 * libzip's own indexes. Testing and extracting check the declared sizes first, then stream each
 * entry through one shared routine that holds it to its declared size. Failures are raised as
 * errors.
 */
#include "core/ZipArchive.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "platform/Error.h"
#include "platform/ScopeExit.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace twk {

namespace fs = std::filesystem;

namespace {

// systemErrorCode: the errno behind it, where there is one, so that callers can say the cause.
[[noreturn]] void RaiseZipError(const std::string &archiveName, const std::string &detail,
                                int systemErrorCode = 0) {
    RaiseInOutError("The archive " + archiveName + " could not be used: " + detail, systemErrorCode);
}

// The text belongs to the error object, so it is copied into a string before the caller finalises
// or discards that object.
std::string ZipErrorText(zip_error_t *error) {
    const char *text = zip_error_strerror(error);
    return text ? text : "unknown error";
}

std::string ArchiveErrorText(zip_t *za) { return ZipErrorText(zip_get_error(za)); }

// The bytes of the entries once extracted.
std::uint64_t TotalSize(const std::vector<TZipEntry> &entries) {
    std::uint64_t total = 0;
    for (const TZipEntry &entry : entries)
        total += entry.Size;
    return total;
}

// libzip's open of the file, raising the archive's error when it fails.
zip_t *OpenZip(const std::string &file, int flags, const std::string &archiveName) {
    // errno is cleared first, so that a value left by an earlier call is not taken for the cause.
    // Only two libzip codes yield a system error: a missing file becomes ENOENT, and a failed open
    // takes errno. Other codes, such as a damaged directory, pass 0.
    int errorCode = 0;
    errno = 0;
    zip_t *za = zip_open(file.c_str(), flags, &errorCode);
    if (!za) {
        const int systemError = errorCode == ZIP_ER_NOENT ? ENOENT : errorCode == ZIP_ER_OPEN ? errno : 0;
        // With no archive handle there is nothing to ask for the error, so a temporary error
        // object is built from the code. It must be finalised before the raise, which does not
        // return; the text is already a copy by then.
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const std::string text = ZipErrorText(&error);
        zip_error_fini(&error);
        RaiseZipError(archiveName, text, systemError);
    }
    return za;
}

// What libzip hands back to both callbacks as their user pointer. It must stay alive until
// zip_close returns, because the callbacks run inside that call.
struct TCallbackState {
    TZipProgress *progress = nullptr;
};

void ProgressCallback(zip_t *, double fraction, void *ud) {
    auto *state = static_cast<TCallbackState *>(ud);
    if (state->progress)
        state->progress->Progress(fraction);
}

// A result other than 0 makes libzip abandon zip_close, which then fails and is reported like
// another write error. Without a progress object the archive cannot be stopped.
int CancelCallback(zip_t *, void *ud) {
    auto *state = static_cast<TCallbackState *>(ud);
    return state->progress && state->progress->StopRequested() ? 1 : 0;
}

// Every regular file below the folder, links and other kinds left out, sorted so that the
// archive's order does not depend on the file system.
std::vector<fs::path> FilesBelow(const fs::path &folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The iterator does not descend into linked folders, so a link that points back up the tree
    // cannot make the walk endless.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    if (ec)
        RaiseInOutError("The folder " + folder.string() + " could not be read: " + ec.message(), ec.value());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            RaiseInOutError("The folder " + folder.string() + " could not be read: " + ec.message(),
                            ec.value());
        // symlink_status looks at the entry itself. The plain status would follow a link and
        // report its target as a regular file.
        const fs::file_status status = it->symlink_status(ec);
        if (!ec && fs::is_regular_file(status))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Forces an archive that libzip wrote and closed onto the disk. No descriptor is left from that
// write, so the file is opened again by name; fsync works on the file, not on the descriptor that
// wrote it.
void SyncFileByName(const std::string &name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        RaiseInOutError("The archive " + name + " could not be opened: " + std::strerror(errno), errno);
    const int rc = ::fsync(fd);
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        RaiseInOutError("The archive " + name + " could not be written out: " + std::strerror(error), error);
}

// True for a part such as "C:" or "c:file", false for "1:" or "ab:c". The length is tested first,
// so an empty or one-character part is not read past its end.
bool IsDriveLetter(const std::string &part) {
    return part.size() >= 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// The archive written directly through zlib, one compressor reset for every entry: libzip
// sets up a fresh compressor (and clears its tables) for each entry, about a millisecond a
// file. The bytes are those libzip writes for the same files (local headers, deflate
// streams of the same level and memory, central directory), so it is used only where that
// holds: names in ASCII, levels 3 to 7 (no speed flags), at most 65,535 entries and well
// under 4 GiB (no Zip64).
struct TFastEntry {
    fs::path File;
    std::string Name;
};

// Gathers small writes into pieces of about 1 MiB and keeps count of the archive offset. A flush
// empties the whole buffer and happens only between two Puts, so the bytes of one Put are either
// all in the buffer or all in the file. Patch depends on that.
class TArchiveOutput {
public:
    TArchiveOutput(int fd, std::string archiveName) : fd_(fd), archiveName_(std::move(archiveName)) {
        // The buffer holds less than 1 MiB before a Put, and the deflate pieces are 64 KiB at
        // most, so with this reserve such a Put does not reallocate.
        buffer_.reserve(kFlushSize + (1 << 16));
    }
    // The place the next byte will take in the archive: the bytes already in the file plus those
    // waiting. With 1,048,600 flushed and 400 buffered it is 1,049,000.
    std::uint64_t Offset() const { return flushed_ + buffer_.size(); }
    void Put(const char *data, std::size_t size) {
        buffer_.append(data, size);
        if (buffer_.size() >= kFlushSize)
            Flush();
    }
    void Put(const std::string &bytes) { Put(bytes.data(), bytes.size()); }
    // Bytes already put, written again at their place.
    void Patch(std::uint64_t at, const std::string &bytes) {
        // Still in memory: the place within the buffer is the offset less what was flushed. The
        // patched range must lie within one earlier Put, or the copy could run past the buffer's
        // end.
        if (at >= flushed_) {
            std::memcpy(buffer_.data() + (at - flushed_), bytes.data(), bytes.size());
            return;
        }
        // pwrite leaves the descriptor's position alone, so the next Flush still appends at the
        // end.
        if (::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(bytes.size()))
            RaiseInOutError("The archive " + archiveName_ + " could not be written: " + std::strerror(errno), errno);
    }
    void Flush() {
        std::size_t done = 0;
        // write may take fewer bytes than offered, so the rest is offered again from where it
        // stopped; an interrupted call is simply repeated. The flushed count grows only after all
        // bytes are out.
        while (done < buffer_.size()) {
            const ssize_t w = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                RaiseInOutError("The archive " + archiveName_ + " could not be written: " + std::strerror(errno),
                                errno);
            done += static_cast<std::size_t>(w);
        }
        flushed_ += buffer_.size();
        buffer_.clear();
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 20;
    int fd_;
    std::string archiveName_;
    std::string buffer_;
    std::uint64_t flushed_ = 0;
};

// Zip numbers are stored low byte first whatever the machine's order: 0x1234 goes out as 34 12.
void Put16(std::string &out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 0x04034b50 goes out as 50 4B 03 04, the "PK" signature of a local header.
void Put32(std::string &out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The DOS date and time of a file time as libzip gives them (local time, years before
// 1980 taken as 1980).
void DosDateAndTime(std::time_t time, std::uint32_t &dosTime, std::uint32_t &dosDate) {
    struct tm local {};
    localtime_r(&time, &local);
    if (local.tm_year < 80)
        local.tm_year = 80;
    // The date packs years since 1980, month and day: 15 March 2024 gives (44 << 9) + (3 << 5) +
    // 15 = 22,639. The time packs hours, minutes and half seconds: 13:45:31 gives (13 << 11) + (45
    // << 5) + 15 = 28,079. Odd seconds are rounded down by one.
    dosDate = static_cast<std::uint32_t>(((local.tm_year + 1900 - 1980) << 9) + ((local.tm_mon + 1) << 5) +
                                         local.tm_mday);
    dosTime = static_cast<std::uint32_t>((local.tm_hour << 11) + (local.tm_min << 5) + (local.tm_sec >> 1));
}

// Decides between the two writers before anything is written. A file whose size cannot be read
// sends the whole archive to libzip. The sizes are only an estimate, since files may grow
// afterwards; WriteEntry and Finish check the real ones.
bool FastWriterFits(const std::vector<TFastEntry> &entries, int level) {
    if (level < 3 || level > 7 || entries.size() > 0xFFFF)
        return false;
    std::uint64_t total = 0;
    for (const TFastEntry &entry : entries) {
        for (const char c : entry.Name)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(entry.File, ec);
        if (ec)
            return false;
        // The name is stored twice, in the local header and in the central directory. Their fixed
        // parts take 30 and 46 bytes, so 1,024 leaves ample room.
        total += size + entry.Name.size() * 2 + 1024;
    }
    // Room for deflate's worst-case growth of incompressible data.
    return total + total / 64 < 0xF0000000u;
}

// What the headers need to know about one entry's data, gathered while it is streamed. The
// checksum starts from zlib's initial value, so an empty file gets a correct one too.
struct TFastEntrySums {
    std::uint32_t Crc = crc32(0, nullptr, 0);
    std::uint64_t Size = 0;
    std::uint64_t PackedSize = 0;
};

// Puts each entry's local header and deflate stream into the archive and gathers the central
// directory, with one compressor and one pair of buffers for all of them.
class TFastArchiveWriter {
public:
    TFastArchiveWriter(int fd, const std::string &archiveName, z_stream &stream, TZipProgress *progress,
                       std::uint64_t totalBytes)
        : archiveName_(archiveName), stream_(stream), out_(fd, archiveName), progress_(progress),
          totalBytes_(totalBytes) {}
    void WriteEntry(const TFastEntry &entry);
    // The central directory and the record that ends the archive, all flushed.
    void Finish(std::size_t entryCount);

private:
    // Writes the header with zeros for the checksum and sizes, which are not known before the data
    // has been read; WriteEntry patches them in.
    void PutLocalHeader(const std::string &name, std::uint32_t dosTime, std::uint32_t dosDate);
    TFastEntrySums DeflateFile(int in, const fs::path &file);
    void ReportProgress(std::uint64_t bytes);
    void PutCentralEntry(const std::string &name, const std::string &sizes, std::uint32_t dosTime,
                         std::uint32_t dosDate, mode_t mode, std::uint64_t at);

    const std::string &archiveName_;
    // Borrowed, as is the archive name: WriteFastArchive sets the compressor up and ends it, and
    // both must outlive the writer.
    z_stream &stream_;
    TArchiveOutput out_;
    // The central directory grows in memory, one record for each entry, because it must follow all
    // the entries' data.
    std::string central_;
    std::vector<char> input_ = std::vector<char>(1 << 16);
    std::vector<char> packed_ = std::vector<char>(1 << 16);
    TZipProgress *progress_;
    std::uint64_t totalBytes_;
    std::uint64_t doneBytes_ = 0;
    double reported_ = 0.0;
};

void TFastArchiveWriter::WriteEntry(const TFastEntry &entry) {
    // A file that was replaced by a link since the folder was listed fails here instead of being
    // followed.
    const int in = ::open(entry.File.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        RaiseZipError(archiveName_, entry.File.string() + ": " + std::strerror(errno), errno);
    struct stat st {};
    std::uint32_t dosTime = 0;
    std::uint32_t dosDate = 0;
    TFastEntrySums sums;
    // Taken before the header is put: the central directory must point at the header's first byte,
    // and the patch below counts from it.
    const std::uint64_t at = out_.Offset();
    try {
        // Asked of the open descriptor, so the time and the mode belong to the very file that is
        // read, even if its name is given to another meanwhile.
        if (::fstat(in, &st) != 0)
            RaiseZipError(archiveName_, entry.File.string() + ": " + std::strerror(errno), errno);
        DosDateAndTime(st.st_mtime, dosTime, dosDate);
        PutLocalHeader(entry.Name, dosTime, dosDate);
        // Makes this entry's stream independent of the one before while keeping the compressor's
        // memory. Without it the second entry would start on a finished stream.
        if (deflateReset(&stream_) != Z_OK)
            RaiseZipError(archiveName_, "the compressor failed.");
        sums = DeflateFile(in, entry.File);
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
    // The header fields are 32 bits wide, and the files may have grown since FastWriterFits added
    // them up. Raising leaves only the temporary file spoilt, which the caller deletes.
    if (sums.Size > 0xFFFFFFFFu || sums.PackedSize > 0xFFFFFFFFu || at > 0xFFFFFFFFu)
        RaiseZipError(archiveName_, entry.File.string() + " grew past what the archive can hold.");
    std::string sizes;
    Put32(sizes, sums.Crc);
    Put32(sizes, static_cast<std::uint32_t>(sums.PackedSize));
    Put32(sizes, static_cast<std::uint32_t>(sums.Size));
    // The checksum field begins after the signature (4 bytes) and five 16-bit fields: 4 + 5 * 2 =
    // 14. The same 12 bytes, checksum, packed size and plain size, then go into the central
    // record, so the two cannot differ.
    out_.Patch(at + 14, sizes);
    PutCentralEntry(entry.Name, sizes, dosTime, dosDate, st.st_mode, at);
}

void TFastArchiveWriter::PutLocalHeader(const std::string &name, std::uint32_t dosTime,
                                        std::uint32_t dosDate) {
    std::string header;
    Put32(header, 0x04034b50);
    Put16(header, 20);
    Put16(header, 0);
    Put16(header, Z_DEFLATED);
    Put16(header, dosTime);
    Put16(header, dosDate);
    Put32(header, 0); // CRC and sizes, written once known
    Put32(header, 0);
    Put32(header, 0);
    Put16(header, static_cast<std::uint32_t>(name.size()));
    Put16(header, 0);
    header += name;
    // Put in one call so that the header stays in one piece; Patch relies on its three number
    // fields not being split between file and buffer.
    out_.Put(header);
}

// Reads to the end of the file, feeding every block to the checksum and the compressor. The read
// that returns 0 bytes is still passed on, with Z_FINISH, to close the stream. A file of 100,000
// bytes typically takes reads of 65,536, 34,464 and 0; an empty file goes straight to the finish.
TFastEntrySums TFastArchiveWriter::DeflateFile(int in, const fs::path &file) {
    TFastEntrySums sums;
    for (;;) {
        const ssize_t n = ::read(in, input_.data(), input_.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            RaiseZipError(archiveName_, file.string() + ": " + std::strerror(errno), errno);
        sums.Crc = crc32(sums.Crc, reinterpret_cast<const Bytef *>(input_.data()), static_cast<uInt>(n));
        sums.Size += static_cast<std::uint64_t>(n);
        stream_.next_in = reinterpret_cast<Bytef *>(input_.data());
        stream_.avail_in = static_cast<uInt>(n);
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        // A full output buffer means more may be waiting, so deflate is called again with a fresh
        // one; the next read may overwrite the input only after it is used up. At the finish the
        // loop also runs until the stream's end is reported.
        do {
            stream_.next_out = reinterpret_cast<Bytef *>(packed_.data());
            stream_.avail_out = static_cast<uInt>(packed_.size());
            rc = deflate(&stream_, flush);
            // Only this result is fatal. A call that finds nothing left to do answers Z_BUF_ERROR,
            // which is harmless here and ends the loop through the empty output.
            if (rc == Z_STREAM_ERROR)
                RaiseZipError(archiveName_, "the compressor failed.");
            const std::size_t got = packed_.size() - stream_.avail_out;
            out_.Put(packed_.data(), got);
            sums.PackedSize += got;
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        ReportProgress(static_cast<std::uint64_t>(n));
        if (n == 0)
            break;
    }
    return sums;
}

// Reported in steps of a hundredth, as libzip reports.
void TFastArchiveWriter::ReportProgress(std::uint64_t bytes) {
    doneBytes_ += bytes;
    // Capped at 1 because files may grow after they were added up; a total of 0 reports nothing
    // here. With 10,000,000 bytes in all, the first block of 65,536 makes 0.0066 and stays silent,
    // while the second makes 0.0131 and is reported.
    const double fraction =
        totalBytes_ > 0 ? std::min(1.0, static_cast<double>(doneBytes_) / static_cast<double>(totalBytes_))
                        : 0.0;
    if (progress_ && fraction >= reported_ + 0.01) {
        reported_ = fraction;
        progress_->Progress(fraction);
    }
}

// Appends one directory record to the memory copy; nothing reaches the file before Finish. The
// mode stands in the upper 16 bits of the external attributes: a regular file with mode 0755 gives
// 0x81ED0000.
void TFastArchiveWriter::PutCentralEntry(const std::string &name, const std::string &sizes,
                                         std::uint32_t dosTime, std::uint32_t dosDate, mode_t mode,
                                         std::uint64_t at) {
    Put32(central_, 0x02014b50);
    Put16(central_, 0x033F); // made by Unix, version 6.3
    Put16(central_, 20);
    Put16(central_, 0);
    Put16(central_, Z_DEFLATED);
    Put16(central_, dosTime);
    Put16(central_, dosDate);
    central_ += sizes;
    Put16(central_, static_cast<std::uint32_t>(name.size()));
    Put16(central_, 0); // extra field
    Put16(central_, 0); // comment
    Put16(central_, 0); // disk
    Put16(central_, 0); // internal attributes
    // The permission bits travel with the file, so a program stays executable.
    Put32(central_, static_cast<std::uint32_t>(S_IFREG | (mode & 0777)) << 16);
    Put32(central_, static_cast<std::uint32_t>(at));
    central_ += name;
}

void TFastArchiveWriter::Finish(std::size_t entryCount) {
    // The directory starts where the last entry's data ends. The check comes before the directory
    // is put, since both its offset and its size must fit 32-bit fields.
    const std::uint64_t centralOffset = out_.Offset();
    if (centralOffset + central_.size() > 0xFFFFFFFFu)
        RaiseZipError(archiveName_, "the files grew past what the archive can hold.");
    out_.Put(central_);
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    // The count is written twice, for this disk and for the whole archive, which are the same in
    // an archive of one part. FastWriterFits has kept it within 16 bits.
    Put16(end, static_cast<std::uint32_t>(entryCount));
    Put16(end, static_cast<std::uint32_t>(entryCount));
    Put32(end, static_cast<std::uint32_t>(central_.size()));
    Put32(end, static_cast<std::uint32_t>(centralOffset));
    Put16(end, 0);
    out_.Put(end);
    // Whatever is still buffered goes out here; the destructor does not flush, so an archive
    // without this call would be cut short.
    out_.Flush();
}

// Writes the whole archive into the temporary file and brings it to the disk; giving it its final
// name is left to the caller. Errors name the archive the user asked for, not the temporary file.
void WriteFastArchive(const std::string &temporary, const std::string &archiveName,
                      const std::vector<TFastEntry> &entries, int level, TZipProgress *progress) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        RaiseZipError(archiveName, std::strerror(errno), errno);
    z_stream stream{};
    // The negative window size asks for a raw deflate stream without zlib's own header and
    // checksum, which is what a zip entry holds. Until the cleanup below exists, a failure has to
    // close the file itself.
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        ::close(fd);
        RaiseZipError(archiveName, "the compressor could not be set up.");
    }
    // The cleanup runs on every way out, including a raise from the writer, and ends the
    // compressor in each case.
    int openFd = fd; // -1 once closed on the way to success
    const TScopeExit cleanup([&openFd, &stream] {
        deflateEnd(&stream);
        if (openFd >= 0)
            ::close(openFd);
    });

    std::uint64_t totalBytes = 0;
    for (const TFastEntry &entry : entries) {
        std::error_code ec;
        totalBytes += fs::file_size(entry.File, ec);
    }
    TFastArchiveWriter writer(fd, archiveName, stream, progress, totalBytes);
    for (const TFastEntry &entry : entries) {
        // Asked between files only, so a stop waits until the current file is finished.
        if (progress && progress->StopRequested())
            RaiseZipError(archiveName, "the backup was stopped.");
        writer.WriteEntry(entry);
    }
    writer.Finish(entries.size());
    if (progress)
        progress->Progress(1.0);
    // The data must be on the disk before the caller renames the file over the old archive;
    // otherwise a crash could leave the final name on an incomplete file.
    if (::fsync(fd) != 0)
        RaiseZipError(archiveName, std::strerror(errno), errno);
    // Cleared before close, because a failed close must not be followed by a second one in the
    // cleanup: the number may already belong to another file.
    openFd = -1;
    if (::close(fd) != 0)
        RaiseZipError(archiveName, std::strerror(errno), errno);
}

} // namespace

std::string EmptyZipArchiveBytes() {
    // The end-of-central-directory record alone: signature, then 18 zero bytes.
    return std::string("PK\x05\x06", 4) + std::string(18, '\0');
}

// Replaces the archive only when the new one is complete, so a failure or a stop keeps the old
// one. Masks are matched against the bare file name, not its path, so a mask applies at every
// depth.
void CreateZipFromFolder(const std::string &archiveName, const std::string &baseFolder,
                         const TZipCreateOptions &options, TZipProgress *progress) {
    std::vector<TFastEntry> files;
    for (const fs::path &file : FilesBelow(baseFolder)) {
        const std::string base = file.filename().string();
        const bool excluded = std::any_of(options.ExclusionMasks.begin(), options.ExclusionMasks.end(),
                                          [&](const std::string &mask) { return FileNameMatchesMask(base, mask); });
        // The archive may lie in the very folder it packs; it must not take in its own older copy.
        // The temporary file is not met here, because it is made after the folder was listed.
        if (excluded || fs::absolute(file) == fs::absolute(archiveName))
            continue;
        std::string name =
            options.RelativeNames ? file.lexically_relative(baseFolder).generic_string() : file.generic_string();
        // Absolute names lose their leading separators, as the reader refuses names that begin
        // with one: "/home/a/b.txt" is stored as "home/a/b.txt".
        while (!name.empty() && name.front() == '/')
            name.erase(0, 1);
        files.push_back({file, std::move(name)});
    }
    // libzip removes an archive that has no entries instead of writing it, so the empty one is
    // saved from fixed bytes.
    if (files.empty()) {
        if (progress && progress->StopRequested())
            RaiseZipError(archiveName, "the backup was stopped.");
        SafeSaveBytes(archiveName, EmptyZipArchiveBytes());
        if (progress)
            progress->Progress(1.0);
        return;
    }

    const std::string temporary = NewTemporaryNameFor(archiveName);
    // Set only after the rename. Until then the cleanup deletes the unfinished file; the reserved
    // name is given back in either case.
    bool keep = false;
    const TScopeExit cleanup([&temporary, &keep] {
        if (!keep)
            ::unlink(temporary.c_str());
        ReleaseTemporaryName(temporary);
    });

    // Levels outside the range are pulled in: 12 becomes 9. Level 6 can take the direct writer,
    // while 0 (store) and 9 go through libzip.
    const int level = std::clamp(options.CompressionLevel, 0, 9);
    if (!options.Utf8Names && FastWriterFits(files, level)) {
        WriteFastArchive(temporary, archiveName, files, level, progress);
        RenameFileVerified(temporary, archiveName, true);
        keep = true;
        return;
    }
    zip_t *za = OpenZip(temporary, ZIP_CREATE | ZIP_TRUNCATE, archiveName);
    // libzip only notes the files here; it reads and compresses them in zip_close. The loop is
    // therefore quick, and progress and stop requests matter only at the close.
    try {
        for (const TFastEntry &entry : files) {
            const fs::path &file = entry.File;
            const std::string &name = entry.Name;
            zip_source_t *source = zip_source_file(za, file.c_str(), 0, -1);
            if (!source)
                RaiseZipError(archiveName, file.string() + ": " + ArchiveErrorText(za));
            // A name is the file system's bytes: flagged as UTF-8 when it is, stored as it is
            // otherwise (declaring such a name the DOS code page makes the library refuse it).
            const zip_flags_t encoding = options.Utf8Names ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_GUESS;
            const zip_int64_t index = zip_file_add(za, name.c_str(), source, encoding);
            if (index < 0) {
                // Once zip_file_add succeeds the archive owns the source. Only after a failure
                // must it be freed here, and freeing it in the other case would release it twice.
                zip_source_free(source);
                RaiseZipError(archiveName, file.string() + ": " + ArchiveErrorText(za));
            }
            const zip_int32_t method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
            if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), method,
                                         static_cast<zip_uint32_t>(level)) != 0)
                RaiseZipError(archiveName, ArchiveErrorText(za));
            // The permission bits travel with the file, so a program stays executable.
            struct stat st;
            // When the file cannot be examined the attributes are left at libzip's default; a file
            // that is really gone shows up as an error in zip_close.
            if (::stat(file.c_str(), &st) == 0 &&
                zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFREG | (st.st_mode & 0777)) << 16) != 0)
                RaiseZipError(archiveName, ArchiveErrorText(za));
        }
    } catch (...) {
        // Drops the archive without writing it and frees the sources it took over.
        zip_discard(za);
        throw;
    }
    TCallbackState state{progress};
    zip_register_progress_callback_with_state(za, 0.01, ProgressCallback, nullptr, &state);
    zip_register_cancel_callback_with_state(za, CancelCallback, nullptr, &state);
    // A failed close leaves the archive open, so it still has to be discarded. The text is taken
    // before that, because the error lives in the archive.
    if (zip_close(za) != 0) {
        const std::string text = ArchiveErrorText(za);
        zip_discard(za);
        RaiseZipError(archiveName, text);
    }
    SyncFileByName(temporary);
    RenameFileVerified(temporary, archiveName, true);
    keep = true;
}

// ---------------------------------------------------------------------------------------

std::vector<std::string> SafeZipEntryParts(const std::string &entryName) {
    std::string name = entryName;
    // Backslashes count as separators, so "..\x" is recognised as a step upwards here, where the
    // system itself would see one odd file name.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return {};
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Without a further separator the part runs to the end of the name; start then becomes one
        // more than the length and ends the loop. A trailing separator yields a last, empty part,
        // which is skipped.
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return {};
        if (IsDriveLetter(part))
            return {};
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// Compares the paths part by part, so "/data/ab" is not taken to lie in "/data/a", as a comparison
// of text would have it. The folder itself does not count as inside. Only the text is looked at:
// links are not resolved, which is why Extract makes sure of each folder on the way as well.
bool PathIsInsideFolder(const std::string &path, const std::string &folder) {
    const fs::path p = fs::absolute(path).lexically_normal();
    const fs::path f = fs::absolute(folder).lexically_normal();
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi) {
        if (fi->empty() && std::next(fi) == f.end())
            break; // a trailing separator
        if (pi == p.end() || *pi != *fi)
            return false;
        ++pi;
    }
    // Something must be left after the folder's own parts.
    return pi != p.end();
}

// Progress in steps of a hundredth: a form pumps its events on every report, which for
// archives of many small files would cost more than the files.
class TZipReader::TProgressSteps {
public:
    explicit TProgressSteps(TZipProgress *progress) : progress_(progress) {}
    void Report(std::uint64_t done, std::uint64_t total) {
        // A total of 0 would divide by zero; ExtractEntry passes 0 because it reports nothing.
        if (!progress_ || total == 0)
            return;
        const double fraction = static_cast<double>(done) / static_cast<double>(total);
        if (fraction >= last_ + 0.01) {
            last_ = fraction;
            progress_->Progress(fraction);
        }
    }

private:
    TZipProgress *progress_;
    // Below zero, so that the first report gets through even at a fraction of 0.
    double last_ = -1.0;
};

// The open archive and the memory it may read from. The destructor's body runs before the members
// go, so the archive is discarded while its bytes still exist. A reader that was refused for its
// entry count has no archive here.
struct TZipReader::TImpl {
    zip_t *za = nullptr;
    std::string bytes; // the buffer of an archive opened from bytes
    ~TImpl() {
        if (za)
            zip_discard(za);
    }
};

TZipReader::TZipReader(std::unique_ptr<TImpl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}
// Moving a reader passes on the pointer only, so the buffer keeps its address and libzip's pointer
// into it stays valid. These members are defined here because destroying the pointer needs the
// complete TImpl.
TZipReader::TZipReader(TZipReader &&) noexcept = default;
TZipReader &TZipReader::operator=(TZipReader &&) noexcept = default;
TZipReader::~TZipReader() = default;

namespace {

// Reads a number stored low byte first, starting from its highest byte: 34 12 gives 0x1234, or
// 4,660. The caller must make sure that the range lies within the bytes.
std::uint64_t LittleEndian(const std::string &bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The entry count the end record declares (the Zip64 record's when it defers to one), from
// the archive's last bytes, read as read(offset, length) answers them; 0 when not found.
// The library reads the whole central directory when it opens an archive, which for a
// hostile count takes long enough to look like a hang.
std::uint64_t DeclaredEntryCount(std::uint64_t size,
                                 const std::function<std::string(std::uint64_t, std::size_t)> &read) {
    // The end record has 22 bytes and may be followed by a comment of up to 65,535, so the last
    // 65,557 bytes are enough to find it.
    const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, 22 + 0xFFFF));
    const std::string tail = read(size - tailSize, tailSize);
    const std::size_t end = tail.rfind(std::string("PK\x05\x06", 4));
    // All 22 bytes must be there before the field at offset 10 is read.
    if (end == std::string::npos || end + 22 > tail.size())
        return 0;
    std::uint64_t count = LittleEndian(tail, end + 10, 2);
    // 0xFFFF is the sign that the real count may stand in a Zip64 record. Its locator takes the 20
    // bytes just before the end record; without one the number is taken as it is.
    if (count != 0xFFFF || end < 20 || tail.compare(end - 20, 4, std::string("PK\x06\x07", 4)) != 0)
        return count;
    // The locator holds the record's offset at byte 8, and the count fills bytes 32 to 39 of the
    // record, hence 40 bytes. The offset is the archive's own claim: one past the end reads as
    // empty, and the 16-bit count stands.
    const std::string record = read(LittleEndian(tail, end - 20 + 8, 8), 40);
    if (record.size() == 40 && record.compare(0, 4, std::string("PK\x06\x06", 4)) == 0)
        count = LittleEndian(record, 32, 8);
    return count;
}

std::uint64_t DeclaredEntryCountOfFile(const std::string &archiveName) {
    // A file that cannot be opened counts as 0 entries, so the caller goes on to libzip's open,
    // which raises the error with its cause.
    std::ifstream in(archiveName, std::ios::binary);
    if (!in.seekg(0, std::ios::end))
        return 0;
    const auto size = static_cast<std::uint64_t>(in.tellg());
    return DeclaredEntryCount(size, [&in, size](std::uint64_t offset, std::size_t length) {
        std::string bytes;
        if (offset >= size || !in.seekg(static_cast<std::streamoff>(offset)))
            return bytes;
        // Cut to what the file holds from that offset, so a false offset cannot ask for more
        // memory than the length wanted; after the read it is cut again to what arrived.
        bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, size - offset)));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    });
}

std::uint64_t DeclaredEntryCountOfBytes(const std::string &bytes) {
    return DeclaredEntryCount(bytes.size(), [&bytes](std::uint64_t offset, std::size_t length) {
        return offset >= bytes.size() ? std::string()
                                      : bytes.substr(static_cast<std::size_t>(offset), length);
    });
}

} // namespace

TZipReader TZipReader::OpenFile(const std::string &archiveName) {
    // An archive that declares too many entries still gives a reader, without an archive or
    // entries but with the count kept. It does not raise here: ExpansionLimitFault gives the
    // reason, and testing or extracting raises it.
    if (const std::uint64_t declared = DeclaredEntryCountOfFile(archiveName);
        declared > TZipExpansionLimits{}.MaxEntries) {
        TZipReader refused(std::make_unique<TImpl>(), archiveName);
        refused.unreadEntries_ = declared;
        return refused;
    }
    zip_t *za = OpenZip(archiveName, ZIP_RDONLY | ZIP_CHECKCONS, archiveName);
    auto impl = std::make_unique<TImpl>();
    // The handle is given to its owner at once, so a raise in Load closes the archive.
    impl->za = za;
    TZipReader reader(std::move(impl), archiveName);
    reader.Load();
    return reader;
}

TZipReader TZipReader::OpenBytes(std::string bytes, const std::string &name) {
    if (const std::uint64_t declared = DeclaredEntryCountOfBytes(bytes);
        declared > TZipExpansionLimits{}.MaxEntries) {
        TZipReader refused(std::make_unique<TImpl>(), name);
        refused.unreadEntries_ = declared;
        return refused;
    }
    auto impl = std::make_unique<TImpl>();
    // The bytes must be in their final place before the source is made, because libzip keeps a
    // pointer to them and does not copy.
    impl->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &error);
    if (source)
        impl->za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!impl->za) {
        const std::string text = ZipErrorText(&error);
        // An open that succeeds takes the source over; after a failure it is still ours to free.
        // The text is copied before the error object is finalised.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        RaiseZipError(name, text);
    }
    zip_error_fini(&error);
    TZipReader reader(std::move(impl), name);
    reader.Load();
    return reader;
}

// Fills the list in libzip's order, so that a position in entries_ is also the index given to
// libzip. Skipping or sorting entries here would make the other methods read the wrong data.
void TZipReader::Load() {
    const zip_int64_t count = zip_get_num_entries(impl_->za, 0);
    if (count < 0)
        RaiseZipError(name_, ArchiveErrorText(impl_->za));
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Raw names are asked for, so the bytes come as they are stored, without conversion.
        if (zip_stat_index(impl_->za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name)
            RaiseZipError(name_, "entry " + std::to_string(i + 1) + ": " + ArchiveErrorText(impl_->za));
        TZipEntry entry;
        entry.Name = st.name;
        // A size the archive does not state counts as 0; StreamEntry then refuses the entry as
        // soon as it yields a byte.
        entry.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        entry.PackedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        entry.IsFolder = !entry.Name.empty() && (entry.Name.back() == '/' || entry.Name.back() == '\\');
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // The upper 16 bits hold a Unix mode only when the entry says it was made on Unix. For
        // others both flags stay as they are by default.
        if (zip_file_get_external_attributes(impl_->za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            entry.IsLink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
            entry.IsExecutable = ((attributes >> 16) & S_IXUSR) != 0;
        }
        entries_.push_back(std::move(entry));
    }
}

namespace {

std::string GroupedNumber(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right, so places not yet reached do not shift: "1234567" gets a comma at 4,
    // then at 1, and becomes "1,234,567". Three digits or fewer stay as they are.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

} // namespace

// Judges the archive by its declared numbers alone, before anything is unpacked, and answers the
// reason for a refusal or an empty text. StreamEntry later holds the entries to these same sizes.
std::string TZipReader::ExpansionLimitFault(const TZipExpansionLimits &limits) const {
    std::uint64_t total = 0;
    std::uint64_t packed = 0;
    for (const TZipEntry &entry : entries_) {
        // Saturating: declared sizes are the archive's word and may be hostile.
        total = total + entry.Size < total ? UINT64_MAX : total + entry.Size;
        packed = packed + entry.PackedSize < packed ? UINT64_MAX : packed + entry.PackedSize;
    }
    const std::string refused = "The archive " + name_ + " was refused: ";
    // Comes first, because such a reader has no entries and would pass the checks below. The bound
    // named is the smaller of the caller's and the default, as the default is what stopped the
    // opening.
    if (unreadEntries_ > 0) {
        const std::uint64_t bound = std::min(limits.MaxEntries, TZipExpansionLimits{}.MaxEntries);
        return refused + "it holds " + GroupedNumber(unreadEntries_) + " entries, more than the " +
               GroupedNumber(bound) + " allowed.";
    }
    if (entries_.size() > limits.MaxEntries)
        return refused + "it holds " + GroupedNumber(entries_.size()) + " entries, more than the " +
               GroupedNumber(limits.MaxEntries) + " allowed.";
    if (total > limits.MaxTotalSize)
        return refused + "its entries would expand to " + GroupedNumber(total) + " bytes, more than the " +
               GroupedNumber(limits.MaxTotalSize) + " allowed.";
    // Small archives may have a high ratio, so it counts only above RatioFreeSize. A packed size
    // of 0 is taken as 1 to avoid dividing by zero. The division drops the fraction: with a limit
    // of 100, a ratio of 100.9 still passes.
    if (total > limits.RatioFreeSize && total / std::max<std::uint64_t>(packed, 1) > limits.MaxRatio)
        return refused + "its entries would expand to " + GroupedNumber(total / std::max<std::uint64_t>(packed, 1)) +
               " times their packed size, more than the " + GroupedNumber(limits.MaxRatio) + " times allowed.";
    return {};
}

// Uses the default limits.
void TZipReader::CheckLimits() const {
    const std::string fault = ExpansionLimitFault();
    if (!fault.empty())
        RaiseInOutError(fault);
}

void TZipReader::RaiseDamage(const std::string &detail) {
    // Noted before the raise, so that a caller who catches the error can tell a damaged archive
    // from a stop, a refused size or a failed write, which do not set it.
    damageFound_ = true;
    RaiseZipError(name_, detail);
}

// Looks at all names before the first entry is read or written, so one bad name at the end of an
// archive stops ExtractAll before it has created anything.
void TZipReader::CheckNames() {
    for (const TZipEntry &entry : entries_) {
        if (entry.IsLink)
            RaiseDamage("the entry " + entry.Name + " is a link.");
        if (SafeZipEntryParts(entry.Name).empty())
            RaiseDamage("the entry " + entry.Name + " names a place outside the archive's folder.");
    }
}

// Unpacks each file entry and throws the bytes away; libzip compares the checksum when an entry is
// read to its end. The limits must come first: they also turn away a reader that has no archive
// behind it.
void TZipReader::Test(TZipProgress *progress) {
    CheckLimits();
    CheckNames();
    const std::uint64_t total = TotalSize(entries_);
    std::uint64_t done = 0;
    TProgressSteps steps(progress);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].IsFolder)
            continue;
        if (progress && progress->StopRequested())
            RaiseZipError(name_, "the test was stopped.");
        std::uint64_t read = 0;
        StreamEntry(i, [&](const char *, std::size_t n) {
            read += n;
            done += n;
            steps.Report(done, total);
        });
        // StreamEntry catches an entry that yields too much; this catches one that ends early.
        if (read != entries_[i].Size)
            RaiseDamage("the entry " + entries_[i].Name + " is damaged: its size does not match.");
    }
    if (progress)
        progress->Progress(1.0);
}

// The one way entry data is read: Test, ReadEntry and Extract differ only in their sink, which
// gets pieces of up to 65,536 bytes, valid only during the call. The sink may raise; the entry is
// closed all the same.
void TZipReader::StreamEntry(std::size_t index, const std::function<void(const char *, std::size_t)> &sink) {
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> zf(zip_fopen_index(impl_->za, index, 0), zip_fclose);
    if (!zf)
        RaiseDamage("the entry " + entries_[index].Name + " is damaged: " + ArchiveErrorText(impl_->za));
    std::vector<char> buffer(1 << 16);
    std::uint64_t left = entries_[index].Size;
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buffer.data(), buffer.size());
        if (n < 0)
            RaiseDamage("the entry " + entries_[index].Name + " is damaged: " +
                        ZipErrorText(zip_file_get_error(zf.get())));
        if (n == 0)
            return;
        // The limits were checked on the declared sizes, so no entry may yield more.
        if (static_cast<std::uint64_t>(n) > left)
            RaiseDamage("the entry " + entries_[index].Name + " is damaged: its size does not match.");
        left -= static_cast<std::uint64_t>(n);
        sink(buffer.data(), static_cast<std::size_t>(n));
    }
}

// Holds the whole entry in memory. An index past the end raises a range error before libzip is
// asked.
std::string TZipReader::ReadEntry(std::size_t index) {
    if (index >= entries_.size())
        throw TwkError("Zip entry " + std::to_string(index) + " is outside the archive.", ErrorKind::Range);
    std::string bytes;
    StreamEntry(index, [&](const char *data, std::size_t n) { bytes.append(data, n); });
    return bytes;
}

namespace {

// Makes path a real folder: a link in its place is removed (never followed), a missing
// folder created; a file in its place raises.
void MakeRealFolder(const std::string &archiveName, const fs::path &path) {
    struct stat st;
    // lstat looks at the name itself. With stat, a link to a folder would pass as a folder, and
    // later files would land wherever it points.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return;
        if (!S_ISLNK(st.st_mode))
            RaiseZipError(archiveName, "the file " + path.string() + " stands where a folder belongs.");
        if (::unlink(path.c_str()) != 0)
            RaiseInOutError("The link " + path.string() + " could not be removed: " + std::strerror(errno), errno);
    }
    // A folder that appeared since the check is accepted.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        RaiseInOutError("Could not create the directory " + path.string(), errno);
}

// The caller's own folder is taken as it stands (it may be reached through a link).
void MakeTargetFolder(const std::string &folder) {
    if (!FolderExists(folder))
        ForceDirectoriesVerified(folder);
}

} // namespace

// Writes one entry below the folder. Nothing stands at the target: it is created directly and
// deleted again on failure. Something does: the data goes to a temporary file that is renamed over
// it at the end. The count in done is carried from entry to entry by ExtractAll.
void TZipReader::Extract(std::size_t index, const std::string &folder, const TZipOverwriteQuestion &ask,
                         std::uint64_t &done, std::uint64_t total, TProgressSteps &steps) {
    const TZipEntry &entry = entries_.at(index);
    if (entry.IsLink)
        RaiseDamage("the entry " + entry.Name + " is a link.");
    const std::vector<std::string> parts = SafeZipEntryParts(entry.Name);
    if (parts.empty())
        RaiseDamage("the entry " + entry.Name + " names a place outside the archive's folder.");
    fs::path path(folder);
    // For "docs/a.txt" only "docs" is a folder to make; for the folder entry "docs/" all parts
    // are.
    const std::size_t folderParts = entry.IsFolder ? parts.size() : parts.size() - 1;
    for (std::size_t p = 0; p < folderParts; ++p) {
        path /= parts[p];
        MakeRealFolder(name_, path);
    }
    if (entry.IsFolder)
        return;
    path /= parts.back();
    if (!PathIsInsideFolder(path.string(), folder))
        RaiseDamage("the entry " + entry.Name + " names a place outside the archive's folder.");

    const std::string target = path.string();
    // A program is never writable by group or others, whatever the umask.
    const mode_t mode = entry.IsExecutable ? 0755 : 0666;
    // O_EXCL makes the open fail on anything that already bears the name, a link included, so an
    // existing file is not overwritten by accident.
    constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // Most entries land where nothing stands: the exclusive create is the test.
    int fd = ::open(target.c_str(), kCreateFlags, mode);
    bool replacing = false;
    std::string written = target;
    struct stat st;
    if (fd < 0 && errno == EEXIST && ::lstat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            RaiseZipError(name_,
                          "the folder " + target + " stands where the file " + entry.Name + " belongs.");
        // A link is replaced without a question, and so is a file when no question was given. A
        // refusal skips the entry without an error; its bytes are not added to the progress.
        if (!S_ISLNK(st.st_mode) && ask && !ask(target))
            return;
        // The new file takes the old one's place (a link's too, never followed) only once
        // it is whole, so a failure keeps the old file.
        replacing = true;
        written = NewTemporaryNameFor(target);
        fd = ::open(written.c_str(), kCreateFlags, mode);
    }
    if (fd < 0) {
        // Releasing the name may change errno, so it is kept first.
        const int error = errno;
        if (replacing)
            ReleaseTemporaryName(written);
        RaiseInOutError("The file " + target + " could not be created: " + std::strerror(error), error);
    }
    // Tells the handler below whether the descriptor is still its to close.
    bool fdOpen = true;
    try {
        std::uint64_t read = 0;
        StreamEntry(index, [&](const char *p, std::size_t left) {
            // The write loop counts left down to 0, so the size of the piece is kept for the
            // progress.
            const std::size_t chunk = left;
            read += chunk;
            while (left > 0) {
                const ssize_t w = ::write(fd, p, left);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    RaiseInOutError("The file " + target + " could not be written: " + std::strerror(errno),
                                    errno);
                p += w;
                left -= static_cast<std::size_t>(w);
            }
            done += chunk;
            steps.Report(done, total);
        });
        if (read != entry.Size)
            RaiseDamage("the entry " + entry.Name + " is damaged: its size does not match.");
        // After the last write, which would set the time anew, and while the descriptor is still
        // open.
        SetEntryTime(index, fd);
        // Cleared before the close, so that a failed close is not repeated in the handler.
        fdOpen = false;
        if (::close(fd) != 0)
            RaiseInOutError("The file " + target + " could not be written: " + std::strerror(errno), errno);
        // The rename swaps the file in one step, and replaces a link itself, not what it points
        // to. Until here the old file is untouched.
        if (replacing && ::rename(written.c_str(), target.c_str()) != 0)
            RaiseInOutError("The file " + target + " could not be replaced: " + std::strerror(errno), errno);
    } catch (...) {
        if (fdOpen)
            ::close(fd);
        ::unlink(written.c_str());
        if (replacing)
            ReleaseTemporaryName(written);
        throw;
    }
    if (replacing)
        ReleaseTemporaryName(written);
}

void TZipReader::SetEntryTime(std::size_t index, int fd) {
    zip_stat_t zs;
    zip_stat_init(&zs);
    // An entry without a time keeps the time at which it was extracted. The stored one is used for
    // both the access and the modification time.
    if (zip_stat_index(impl_->za, index, 0, &zs) == 0 && (zs.valid & ZIP_STAT_MTIME)) {
        struct timespec times[2] = {{zs.mtime, 0}, {zs.mtime, 0}};
        ::futimens(fd, times);
    }
}

// The checks come before the target folder is made, so a refused archive leaves no trace. A stop
// or an error later on keeps the entries already extracted.
void TZipReader::ExtractAll(const std::string &folder, const TZipOverwriteQuestion &ask, TZipProgress *progress) {
    CheckLimits();
    CheckNames();
    MakeTargetFolder(folder);
    const std::uint64_t total = TotalSize(entries_);
    std::uint64_t done = 0;
    TProgressSteps steps(progress);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (progress && progress->StopRequested())
            RaiseZipError(name_, "the extraction was stopped.");
        Extract(i, folder, ask, done, total, steps);
    }
    // Reported outright, because skipped files and archives of empty files do not bring the
    // fraction to 1.
    if (progress)
        progress->Progress(1.0);
}

// The names of the other entries are not looked at, so one usable file can be taken from an
// archive that ExtractAll would refuse; Extract checks this entry's own name.
void TZipReader::ExtractEntry(std::size_t index, const std::string &folder, const TZipOverwriteQuestion &ask) {
    CheckLimits();
    MakeTargetFolder(folder);
    std::uint64_t done = 0;
    TProgressSteps steps(nullptr);
    Extract(index, folder, ask, done, 0, steps);
}

} // namespace twk
