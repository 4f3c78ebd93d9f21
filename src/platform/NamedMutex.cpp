#include "platform/NamedMutex.h"

#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace twk {

NamedMutex::~NamedMutex() {
    Release();
}

NamedMutex::NamedMutex(NamedMutex &&other) noexcept : fd_(other.fd_), lastError_(other.lastError_) {
    other.fd_ = -1;
}

NamedMutex &NamedMutex::operator=(NamedMutex &&other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        lastError_ = other.lastError_;
        other.fd_ = -1;
    }
    return *this;
}

void NamedMutex::Release() {
    // Closing the only descriptor of the open file description drops its lock. The file
    // stays: removing it would let a third process lock an unlinked file.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::filesystem::path NamedMutex::DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

std::string NamedMutex::FileNameFor(const std::string &name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '%' || (i == 0 && c == '.')) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool NamedMutex::Create(const std::string &name) {
    return Create(name, DefaultFolder());
}

bool NamedMutex::Create(const std::string &name, const std::filesystem::path &folder) {
    Release();
    lastError_ = 0;
    std::string fileName = FileNameFor(name);
    if (fileName.empty() || fileName.size() > 255 || folder.empty()) {
        lastError_ = name.empty() || folder.empty() ? EINVAL : ENAMETOOLONG;
        return false;
    }
    std::filesystem::path file = folder / fileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        lastError_ = errno;
        return false;
    }
    // An open-file-description lock: two opens conflict even inside one process, as two
    // creations of one mutex name do.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        lastError_ = errno == EACCES ? EAGAIN : errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace twk
