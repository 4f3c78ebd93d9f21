#pragma once
// A CUPS scheduler of the test's own: a private cupsd with its configuration, spool and
// local socket in the test's folder (no system configuration read or touched), and the
// TCP listener that plays the printer behind a raw queue on socket://127.0.0.1:PORT.
// cupsd runs its backends as lp, so it needs root.
#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace twk::test {

inline constexpr char kCupsd[] = "/usr/sbin/cupsd";
inline constexpr char kSocketBackend[] = "/usr/lib/cups/backend/socket";

// A printer port that takes one connection after another, for as long as it lives: each
// connection's bytes, complete once the sender closed it.
class PrinterPort {
public:
    PrinterPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            listen(fd_, 4) != 0 || getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        listener_ = std::thread([this] { Listen(); });
    }
    ~PrinterPort() {
        if (fd_ >= 0)
            shutdown(fd_, SHUT_RDWR);
        if (listener_.joinable())
            listener_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    PrinterPort(const PrinterPort &) = delete;
    PrinterPort &operator=(const PrinterPort &) = delete;

    int port = 0;

    // The jobs received whole so far.
    std::size_t Jobs() {
        const std::lock_guard lock(mutex_);
        return jobs_.size();
    }
    // Waits (at most the timeout) until `count` jobs have arrived whole; the index-th one's
    // bytes, or empty.
    std::string WaitForJob(std::size_t index, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, timeout, [&] { return jobs_.size() > index; });
        return jobs_.size() > index ? jobs_[index] : std::string();
    }

private:
    void Listen() {
        for (;;) {
            const int connection = accept(fd_, nullptr, nullptr);
            if (connection < 0)
                return;
            timeval wait{30, 0};
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            std::string bytes;
            char buffer[65536];
            for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;)
                bytes.append(buffer, static_cast<std::size_t>(n));
            close(connection);
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(bytes));
            arrived_.notify_all();
        }
    }

    int fd_ = -1;
    std::thread listener_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> jobs_;
};

// A cupsd of this test only, stopped when the object goes.
class PrivateScheduler {
public:
    explicit PrivateScheduler(const std::filesystem::path &root) : root_(root) {
        namespace fs = std::filesystem;
        for (const char *dir : {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log", "out"})
            fs::create_directories(root / dir);
        // The backends run as lp and read the job files under this folder (mkdtemp made it 0700).
        chmod(root.c_str(), 0755);
        socketPath = (root / "cupsd.sock").string();
        std::ofstream(root / "etc/cupsd.conf")
            << "Listen " << socketPath << "\n"
            << "LogLevel debug\nBrowsing No\nWebInterface No\n"
               "DefaultAuthType None\nPreserveJobFiles No\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
               "    Allow all\n  </Limit>\n</Policy>\n";
        // FileDevice: the ordinary queue prints into a file of the test's folder.
        std::ofstream(root / "etc/cups-files.conf")
            << "ServerRoot " << (root / "etc").string() << "\nRequestRoot " << (root / "spool").string()
            << "\nTempDir " << (root / "spool/tmp").string() << "\nCacheDir " << (root / "cache").string()
            << "\nStateDir " << (root / "state").string() << "\nErrorLog "
            << (root / "log/error_log").string() << "\nAccessLog " << (root / "log/access_log").string()
            << "\nPageLog " << (root / "log/page_log").string()
            << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "User lp\nGroup lp\nSystemGroup root\nFileDevice Yes\n";
        const std::string conf = (root / "etc/cupsd.conf").string();
        const std::string files = (root / "etc/cups-files.conf").string();
        char *args[] = {const_cast<char *>(kCupsd),
                        const_cast<char *>("-f"),
                        const_cast<char *>("-c"),
                        const_cast<char *>(conf.c_str()),
                        const_cast<char *>("-s"),
                        const_cast<char *>(files.c_str()),
                        nullptr};
        // The scheduler ends with the test program's thread that started it, also when the
        // program crashes (what these tests are there to catch) or is killed.
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
                _exit(127);
            execve(kCupsd, args, environ);
            _exit(127);
        }
        if (pid_ < 0)
            pid_ = 0;
    }
    ~PrivateScheduler() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateScheduler(const PrivateScheduler &) = delete;
    PrivateScheduler &operator=(const PrivateScheduler &) = delete;

    // Waits for the scheduler's socket; false when it does not come up.
    bool Start() {
        using namespace std::chrono_literals;
        for (int i = 0; i < 200 && pid_ > 0; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            if (std::filesystem::exists(socketPath)) {
                if (http_t *http = Connect()) {
                    httpClose(http);
                    return true;
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    http_t *Connect() const {
        return httpConnect2(socketPath.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000,
                            nullptr);
    }
    // Adds an enabled queue on that device, raw or with the driver of that PPD file; the
    // scheduler's error text on failure.
    std::string AddQueue(const std::string &name, const std::string &deviceUri,
                         const std::string &ppd = {}) const {
        http_t *http = Connect();
        if (!http)
            return "no connection";
        ipp_t *request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        const std::string uri = "ipp://localhost/printers/" + name;
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "root");
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, deviceUri.c_str());
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippDelete(ppd.empty() ? cupsDoRequest(http, request, "/admin/")
                              : cupsDoFileRequest(http, request, "/admin/", ppd.c_str()));
        const std::string error = cupsLastError() > IPP_STATUS_OK_CONFLICTING ? cupsLastErrorString() : "";
        httpClose(http);
        return error;
    }
    std::string AddRawQueue(const std::string &name, const std::string &deviceUri) const {
        return AddQueue(name, deviceUri);
    }
    // The queue's jobs the scheduler has finished (completed, cancelled or aborted), and
    // how many of them completed.
    struct TFinished {
        int Jobs = 0;
        int Completed = 0;
    };
    TFinished FinishedJobs(const std::string &name) const {
        TFinished finished;
        http_t *http = Connect();
        if (!http)
            return finished;
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
        const std::string uri = "ipp://localhost/printers/" + name;
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "job-state");
        if (ipp_t *response = cupsDoRequest(http, request, "/")) {
            for (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM); a;
                 a = ippFindNextAttribute(response, "job-state", IPP_TAG_ENUM)) {
                ++finished.Jobs;
                if (ippGetInteger(a, 0) == IPP_JSTATE_COMPLETED)
                    ++finished.Completed;
            }
            ippDelete(response);
        }
        httpClose(http);
        return finished;
    }
    // Jobs of the queue not yet finished.
    int ActiveJobs(const std::string &name) const {
        cups_job_t *jobs = nullptr;
        http_t *http = Connect();
        if (!http)
            return -1;
        const int count = cupsGetJobs2(http, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(count, jobs);
        httpClose(http);
        return count;
    }
    std::string ErrorLog() const {
        std::ifstream in(root_ / "log/error_log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path OutFolder() const { return root_ / "out"; }
    std::string socketPath;

private:
    std::filesystem::path root_;
    pid_t pid_ = 0;
};

} // namespace twk::test
