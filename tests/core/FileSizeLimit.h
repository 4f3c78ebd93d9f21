#pragma once
// A file-size limit while it lives: the system writes fewer bytes than asked, and a write
// past the limit fails (EFBIG) instead of raising SIGXFSZ.
#include <sys/resource.h>

#include <csignal>

namespace twk::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        Set(bytes);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    void Set(rlim_t bytes) {
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    void Lift() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace twk::test
