/*
 * Maps folder kinds to Qt's writable locations and makes temporary folders that only their owner
 * may enter. A lookup returns the path Qt gives, empty for none, and at most tries to create it.
 * The private temporary folders append fixed subfolders to the cache or runtime location and pass
 * the result to EnsurePrivateFolder, whose answer decides between a path and none. Nothing is
 * cached, so each call asks Qt and the file system afresh.
 */
#include "platform/SpecialFolders.h"

#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twk {
namespace {

std::filesystem::path Writable(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location).toStdString();
}

} // namespace

std::filesystem::path SpecialFolderLocation(SpecialFolder folder, bool create) {
    std::filesystem::path path;
    switch (folder) {
    case SpecialFolder::Home:
        path = Writable(QStandardPaths::HomeLocation);
        break;
    case SpecialFolder::Documents:
        path = Writable(QStandardPaths::DocumentsLocation);
        break;
    case SpecialFolder::Desktop:
        path = Writable(QStandardPaths::DesktopLocation);
        break;
    case SpecialFolder::Pictures:
        path = Writable(QStandardPaths::PicturesLocation);
        break;
    case SpecialFolder::Music:
        path = Writable(QStandardPaths::MusicLocation);
        break;
    case SpecialFolder::Videos:
        path = Writable(QStandardPaths::MoviesLocation);
        break;
    case SpecialFolder::Downloads:
        path = Writable(QStandardPaths::DownloadLocation);
        break;
    case SpecialFolder::Applications:
        path = Writable(QStandardPaths::ApplicationsLocation);
        break;
    case SpecialFolder::Fonts:
        path = Writable(QStandardPaths::FontsLocation);
        break;
    case SpecialFolder::AppData:
        // The generic locations carry no application name, so a subfolder has to be appended, as
        // PrivateTempFolder does under the cache one.
        path = Writable(QStandardPaths::GenericConfigLocation);
        break;
    case SpecialFolder::LocalAppData:
        path = Writable(QStandardPaths::GenericDataLocation);
        break;
    case SpecialFolder::Cache:
        path = Writable(QStandardPaths::GenericCacheLocation);
        break;
    case SpecialFolder::Runtime:
        path = Writable(QStandardPaths::RuntimeLocation);
        break;
    }
    if (!path.empty() && create) {
        // An error is dropped, not thrown: a returned path does not prove that the folder exists.
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
    }
    return path;
}

bool EnsurePrivateFolder(const std::filesystem::path &path) {
    if (path.empty() || !path.is_absolute())
        return false;
    std::error_code ec;
    // A failure here is left to the mkdir below, which cannot succeed without the parent.
    if (path.has_parent_path() && path.parent_path() != path)
        std::filesystem::create_directories(path.parent_path(), ec);
    // The mode goes in with the creation, so a new folder is at no moment open to others; one that
    // already exists goes on to the checks below.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // Opened without following a link in the last place, then checked on the descriptor,
    // so a link or another user's folder planted under the name is refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    // An existing folder may be looser: 0755 & 077 is 055, so it is cut down to 0700, while 0700
    // is left alone.
    if (ok && (info.st_mode & 077) != 0)
        ok = ::fchmod(fd, info.st_mode & 0700) == 0;
    ::close(fd);
    return ok;
}

std::optional<std::filesystem::path> PrivateTempFolder() {
    std::filesystem::path cache = Writable(QStandardPaths::GenericCacheLocation);
    if (cache.empty())
        return std::nullopt;
    // Only the last folder is made private; missing ones above it get default permissions.
    std::filesystem::path folder = cache / "Tarnwick" / "Temp";
    if (!EnsurePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> PrivateRuntimeTempFolder() {
    std::filesystem::path runtime = Writable(QStandardPaths::RuntimeLocation);
    if (runtime.empty())
        return std::nullopt;
    std::filesystem::path folder = runtime / "Tarnwick" / "Temp";
    if (!EnsurePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

} // namespace twk
