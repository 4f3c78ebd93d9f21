#include "core/ZipArchive.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "platform/Error.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace twk {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void RaiseZipError(const std::string &archiveName, const std::string &detail) {
    RaiseInOutError("The archive " + archiveName + " could not be used: " + detail);
}

std::string ZipErrorText(zip_error_t *error) {
    const char *text = zip_error_strerror(error);
    return text ? text : "unknown error";
}

std::string ArchiveErrorText(zip_t *za) { return ZipErrorText(zip_get_error(za)); }

struct TCallbackState {
    TZipProgress *progress = nullptr;
};

void ProgressCallback(zip_t *, double fraction, void *ud) {
    auto *state = static_cast<TCallbackState *>(ud);
    if (state->progress)
        state->progress->Progress(fraction);
}

int CancelCallback(zip_t *, void *ud) {
    auto *state = static_cast<TCallbackState *>(ud);
    return state->progress && state->progress->StopRequested() ? 1 : 0;
}

// Every regular file below the folder, links and other kinds left out, sorted so that the
// archive's order does not depend on the file system.
std::vector<fs::path> FilesBelow(const fs::path &folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    if (ec)
        RaiseInOutError("The folder " + folder.string() + " could not be read: " + ec.message(), ec.value());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            RaiseInOutError("The folder " + folder.string() + " could not be read: " + ec.message(),
                            ec.value());
        const fs::file_status status = it->symlink_status(ec);
        if (!ec && fs::is_regular_file(status))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void SyncFileByName(const std::string &name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        RaiseInOutError("The archive " + name + " could not be opened: " + std::strerror(errno), errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        RaiseInOutError("The archive " + name + " could not be written out: " + std::strerror(error), error);
}

bool IsDriveLetter(const std::string &part) {
    return part.size() >= 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

} // namespace

std::string EmptyZipArchiveBytes() {
    // The end-of-central-directory record alone: signature, then 18 zero bytes.
    return std::string("PK\x05\x06", 4) + std::string(18, '\0');
}

void CreateZipFromFolder(const std::string &archiveName, const std::string &baseFolder,
                         const TZipCreateOptions &options, TZipProgress *progress) {
    std::vector<fs::path> files;
    for (const fs::path &file : FilesBelow(baseFolder)) {
        const std::string base = file.filename().string();
        const bool excluded = std::any_of(options.ExclusionMasks.begin(), options.ExclusionMasks.end(),
                                          [&](const std::string &mask) { return FileNameMatchesMask(base, mask); });
        if (!excluded && fs::absolute(file) != fs::absolute(archiveName))
            files.push_back(file);
    }
    if (files.empty()) {
        if (progress && progress->StopRequested())
            RaiseZipError(archiveName, "the backup was stopped.");
        SafeSaveBytes(archiveName, EmptyZipArchiveBytes());
        if (progress)
            progress->Progress(1.0);
        return;
    }

    const std::string temporary = NewTemporaryNameFor(archiveName);
    struct TCleanup {
        std::string name;
        bool keep = false;
        ~TCleanup() {
            if (!keep)
                ::unlink(name.c_str());
            ReleaseTemporaryName(name);
        }
    } cleanup{temporary};

    int errorCode = 0;
    zip_t *za = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const std::string text = ZipErrorText(&error);
        zip_error_fini(&error);
        RaiseZipError(archiveName, text);
    }
    try {
        const int level = std::clamp(options.CompressionLevel, 0, 9);
        for (const fs::path &file : files) {
            std::string name = options.RelativeNames ? file.lexically_relative(baseFolder).generic_string()
                                                     : file.generic_string();
            while (!name.empty() && name.front() == '/')
                name.erase(0, 1);
            zip_source_t *source = zip_source_file(za, file.c_str(), 0, -1);
            if (!source)
                RaiseZipError(archiveName, file.string() + ": " + ArchiveErrorText(za));
            const zip_flags_t encoding = options.Utf8Names ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
            const zip_int64_t index = zip_file_add(za, name.c_str(), source, encoding);
            if (index < 0) {
                zip_source_free(source);
                RaiseZipError(archiveName, file.string() + ": " + ArchiveErrorText(za));
            }
            const zip_int32_t method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
            if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), method,
                                         static_cast<zip_uint32_t>(level)) != 0)
                RaiseZipError(archiveName, ArchiveErrorText(za));
            // The permission bits travel with the file, so a program stays executable.
            struct stat st;
            if (::stat(file.c_str(), &st) == 0 &&
                zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFREG | (st.st_mode & 0777)) << 16) != 0)
                RaiseZipError(archiveName, ArchiveErrorText(za));
        }
    } catch (...) {
        zip_discard(za);
        throw;
    }
    TCallbackState state{progress};
    zip_register_progress_callback_with_state(za, 0.01, ProgressCallback, nullptr, &state);
    zip_register_cancel_callback_with_state(za, CancelCallback, nullptr, &state);
    if (zip_close(za) != 0) {
        const std::string text = ArchiveErrorText(za);
        zip_discard(za);
        RaiseZipError(archiveName, text);
    }
    SyncFileByName(temporary);
    RenameFileVerified(temporary, archiveName, true);
    cleanup.keep = true;
}

// ---------------------------------------------------------------------------------------

std::vector<std::string> SafeZipEntryParts(const std::string &entryName) {
    std::string name = entryName;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return {};
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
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
    return pi != p.end();
}

struct TZipReader::TImpl {
    zip_t *za = nullptr;
    std::string bytes; // the buffer of an archive opened from bytes
    ~TImpl() {
        if (za)
            zip_discard(za);
    }
};

TZipReader::TZipReader(std::unique_ptr<TImpl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}
TZipReader::TZipReader(TZipReader &&) noexcept = default;
TZipReader &TZipReader::operator=(TZipReader &&) noexcept = default;
TZipReader::~TZipReader() = default;

TZipReader TZipReader::OpenFile(const std::string &archiveName) {
    int errorCode = 0;
    zip_t *za = zip_open(archiveName.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const std::string text = ZipErrorText(&error);
        zip_error_fini(&error);
        RaiseZipError(archiveName, text);
    }
    auto impl = std::make_unique<TImpl>();
    impl->za = za;
    TZipReader reader(std::move(impl), archiveName);
    reader.Load();
    return reader;
}

TZipReader TZipReader::OpenBytes(std::string bytes, const std::string &name) {
    auto impl = std::make_unique<TImpl>();
    impl->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &error);
    if (source)
        impl->za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!impl->za) {
        const std::string text = ZipErrorText(&error);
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

void TZipReader::Load() {
    const zip_int64_t count = zip_get_num_entries(impl_->za, 0);
    if (count < 0)
        RaiseZipError(name_, ArchiveErrorText(impl_->za));
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(impl_->za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name)
            RaiseZipError(name_, "entry " + std::to_string(i + 1) + ": " + ArchiveErrorText(impl_->za));
        TZipEntry entry;
        entry.Name = st.name;
        entry.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        entry.IsFolder = !entry.Name.empty() && (entry.Name.back() == '/' || entry.Name.back() == '\\');
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(impl_->za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            entry.IsLink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
            entry.IsExecutable = ((attributes >> 16) & S_IXUSR) != 0;
        }
        entries_.push_back(std::move(entry));
    }
}

void TZipReader::CheckNames() const {
    for (const TZipEntry &entry : entries_) {
        if (entry.IsLink)
            RaiseZipError(name_, "the entry " + entry.Name + " is a link.");
        if (SafeZipEntryParts(entry.Name).empty())
            RaiseZipError(name_, "the entry " + entry.Name + " names a place outside the archive's folder.");
    }
}

void TZipReader::Test(TZipProgress *progress) {
    CheckNames();
    std::uint64_t total = 0;
    for (const TZipEntry &entry : entries_)
        total += entry.Size;
    std::uint64_t done = 0;
    std::vector<char> buffer(1 << 16);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].IsFolder)
            continue;
        if (progress && progress->StopRequested())
            RaiseZipError(name_, "the test was stopped.");
        std::uint64_t read = 0;
        StreamEntry(i, [&](const char *, std::size_t n) {
            read += n;
            done += n;
            if (progress && total > 0)
                progress->Progress(static_cast<double>(done) / static_cast<double>(total));
        });
        if (read != entries_[i].Size)
            RaiseZipError(name_, "the entry " + entries_[i].Name + " is damaged: its size does not match.");
    }
    if (progress)
        progress->Progress(1.0);
}

void TZipReader::StreamEntry(std::size_t index, const std::function<void(const char *, std::size_t)> &sink) {
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> zf(zip_fopen_index(impl_->za, index, 0), zip_fclose);
    if (!zf)
        RaiseZipError(name_, "the entry " + entries_[index].Name + " is damaged: " + ArchiveErrorText(impl_->za));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buffer.data(), buffer.size());
        if (n < 0)
            RaiseZipError(name_, "the entry " + entries_[index].Name + " is damaged: " +
                                     ZipErrorText(zip_file_get_error(zf.get())));
        if (n == 0)
            return;
        sink(buffer.data(), static_cast<std::size_t>(n));
    }
}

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
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return;
        if (!S_ISLNK(st.st_mode))
            RaiseZipError(archiveName, "the file " + path.string() + " stands where a folder belongs.");
        if (::unlink(path.c_str()) != 0)
            RaiseInOutError("The link " + path.string() + " could not be removed: " + std::strerror(errno), errno);
    }
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        RaiseInOutError("Could not create the directory " + path.string(), errno);
}

// The caller's own folder is taken as it stands (it may be reached through a link).
void MakeTargetFolder(const std::string &folder) {
    if (!FolderExists(folder))
        ForceDirectoriesVerified(folder);
}

} // namespace

void TZipReader::Extract(std::size_t index, const std::string &folder, const TZipOverwriteQuestion &ask,
                         std::uint64_t &done, std::uint64_t total, TZipProgress *progress) {
    const TZipEntry &entry = entries_.at(index);
    if (entry.IsLink)
        RaiseZipError(name_, "the entry " + entry.Name + " is a link.");
    const std::vector<std::string> parts = SafeZipEntryParts(entry.Name);
    if (parts.empty())
        RaiseZipError(name_, "the entry " + entry.Name + " names a place outside the archive's folder.");
    fs::path path(folder);
    const std::size_t folderParts = entry.IsFolder ? parts.size() : parts.size() - 1;
    for (std::size_t p = 0; p < folderParts; ++p) {
        path /= parts[p];
        MakeRealFolder(name_, path);
    }
    if (entry.IsFolder)
        return;
    path /= parts.back();
    if (!PathIsInsideFolder(path.string(), folder))
        RaiseZipError(name_, "the entry " + entry.Name + " names a place outside the archive's folder.");

    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            RaiseZipError(name_, "the folder " + path.string() + " stands where the file " + entry.Name + " belongs.");
        if (!S_ISLNK(st.st_mode) && ask && !ask(path.string()))
            return;
        // Removing the entry replaces a link (never followed) and a read-only file alike.
        if (::unlink(path.c_str()) != 0)
            RaiseInOutError("The file " + path.string() + " could not be replaced: " + std::strerror(errno), errno);
    }

    // A program is never writable by group or others, whatever the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          entry.IsExecutable ? 0755 : 0666);
    if (fd < 0)
        RaiseInOutError("The file " + path.string() + " could not be created: " + std::strerror(errno), errno);
    bool fdOpen = true;
    try {
        StreamEntry(index, [&](const char *p, std::size_t left) {
            const std::size_t chunk = left;
            while (left > 0) {
                const ssize_t w = ::write(fd, p, left);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    RaiseInOutError("The file " + path.string() + " could not be written: " + std::strerror(errno),
                                    errno);
                p += w;
                left -= static_cast<std::size_t>(w);
            }
            done += chunk;
            if (progress && total > 0)
                progress->Progress(static_cast<double>(done) / static_cast<double>(total));
        });
        fdOpen = false;
        if (::close(fd) != 0)
            RaiseInOutError("The file " + path.string() + " could not be written: " + std::strerror(errno), errno);
    } catch (...) {
        if (fdOpen)
            ::close(fd);
        ::unlink(path.c_str());
        throw;
    }
    zip_stat_t zs;
    zip_stat_init(&zs);
    if (zip_stat_index(impl_->za, index, 0, &zs) == 0 && (zs.valid & ZIP_STAT_MTIME)) {
        struct timespec times[2] = {{zs.mtime, 0}, {zs.mtime, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

void TZipReader::ExtractAll(const std::string &folder, const TZipOverwriteQuestion &ask, TZipProgress *progress) {
    CheckNames();
    MakeTargetFolder(folder);
    std::uint64_t total = 0;
    for (const TZipEntry &entry : entries_)
        total += entry.Size;
    std::uint64_t done = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (progress && progress->StopRequested())
            RaiseZipError(name_, "the extraction was stopped.");
        Extract(i, folder, ask, done, total, progress);
    }
    if (progress)
        progress->Progress(1.0);
}

void TZipReader::ExtractEntry(std::size_t index, const std::string &folder, const TZipOverwriteQuestion &ask) {
    MakeTargetFolder(folder);
    std::uint64_t done = 0;
    Extract(index, folder, ask, done, 0, nullptr);
}

} // namespace twk
