// A raw label job through a real CUPS scheduler: a private cupsd with its own configuration
// and local socket, one raw queue on socket://127.0.0.1:PORT, and a listener on that port.
#include "common/TempDir.h"
#include "platform/Error.h"
#include "reports/CupsPrinting.h"
#include "reports/FakePrinterSystem.h"
#include "reports/Printers2.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

extern char **environ;

namespace twk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kCupsd[] = "/usr/sbin/cupsd";
const char kSocketBackend[] = "/usr/lib/cups/backend/socket";

// A TCP listener on 127.0.0.1 that takes one connection and keeps what arrives until the
// sender closes, or the time runs out.
class OnePrinterPort {
public:
    OnePrinterPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        received = std::async(std::launch::async, [this] { return Receive(); });
    }
    ~OnePrinterPort() {
        if (fd_ >= 0) {
            shutdown(fd_, SHUT_RDWR);
            close(fd_);
        }
    }
    int port = 0;
    std::future<std::string> received;

private:
    std::string Receive() {
        timeval wait{60, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        const int connection = accept(fd_, nullptr, nullptr);
        if (connection < 0)
            return "(no connection)";
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        close(connection);
        return bytes;
    }
    int fd_ = -1;
};

// A cupsd of this test only, stopped when the test ends.
class PrivateScheduler {
public:
    explicit PrivateScheduler(const fs::path &root) : root_(root) {
        for (const char *dir : {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log"})
            fs::create_directories(root / dir);
        // The backends run as lp and read the job files under this folder (mkdtemp made it 0700).
        chmod(root.c_str(), 0755);
        socketPath = (root / "cupsd.sock").string();
        std::ofstream(root / "etc/cupsd.conf") << "Listen " << socketPath << "\n"
                                               << "LogLevel debug\nBrowsing No\nWebInterface No\n"
                                                  "DefaultAuthType None\n"
                                                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                  "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                                                  "    Allow all\n  </Limit>\n</Policy>\n";
        std::ofstream(root / "etc/cups-files.conf")
            << "ServerRoot " << (root / "etc").string() << "\nRequestRoot " << (root / "spool").string()
            << "\nTempDir " << (root / "spool/tmp").string() << "\nCacheDir " << (root / "cache").string()
            << "\nStateDir " << (root / "state").string() << "\nErrorLog " << (root / "log/error_log").string()
            << "\nAccessLog " << (root / "log/access_log").string() << "\nPageLog "
            << (root / "log/page_log").string() << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "User lp\nGroup lp\nSystemGroup root\n";
        const std::string conf = (root / "etc/cupsd.conf").string();
        const std::string files = (root / "etc/cups-files.conf").string();
        char *args[] = {const_cast<char *>(kCupsd), const_cast<char *>("-f"),    const_cast<char *>("-c"),
                        const_cast<char *>(conf.c_str()), const_cast<char *>("-s"), const_cast<char *>(files.c_str()),
                        nullptr};
        if (posix_spawn(&pid_, kCupsd, nullptr, nullptr, args, environ) != 0)
            pid_ = 0;
    }
    ~PrivateScheduler() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits for the scheduler's socket; false when it does not come up.
    bool Start() {
        for (int i = 0; i < 200 && pid_ > 0; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            if (fs::exists(socketPath)) {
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
    // Adds an enabled raw queue on that device; the scheduler's error text on failure.
    std::string AddRawQueue(const std::string &name, const std::string &deviceUri) const {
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
        ippDelete(cupsDoRequest(http, request, "/admin/"));
        const std::string error = cupsLastError() > IPP_STATUS_OK_CONFLICTING ? cupsLastErrorString() : "";
        httpClose(http);
        return error;
    }
    std::string ErrorLog() const {
        std::ifstream in(root_ / "log/error_log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string socketPath;

private:
    fs::path root_;
    pid_t pid_ = 0;
};

TEST(CupsRawJob, LabelBytesReachTheSocketQueueAsWritten) {
    if (geteuid() != 0)
        GTEST_SKIP() << "cupsd needs root to run its backends as lp";
    if (!fs::exists(kCupsd) || !fs::exists(kSocketBackend))
        GTEST_SKIP() << "cupsd or its socket backend is not installed (packages cups-daemon, cups)";
    test::TempDir dir;
    PrivateScheduler scheduler(dir.path());
    if (!scheduler.Start())
        GTEST_SKIP() << "cupsd does not start here:\n" << scheduler.ErrorLog();
    OnePrinterPort printerPort;
    ASSERT_NE(printerPort.port, 0);
    const std::string error =
        scheduler.AddRawQueue("TwkLabels", "socket://127.0.0.1:" + std::to_string(printerPort.port));
    ASSERT_EQ(error, "") << scheduler.ErrorLog();

    test::FakePrinters printers({test::FakePrinter{"TwkLabels", TDeviceMode{}, "", {}, {}, -2}});
    auto previous =
        printers.InstallRawPrintSpooler(std::make_unique<TCupsRawPrintSpooler>(scheduler.socketPath));
    printers.OpenRawPrinterJob("Piece mark labels");
    printers.WriteRawText("\x1B"
                          "E");
    printers.WriteRawLine("ABC");
    printers.CloseRawPrinterJob();
    printers.InstallRawPrintSpooler(std::move(previous));

    ASSERT_EQ(printerPort.received.wait_for(60s), std::future_status::ready) << scheduler.ErrorLog();
    EXPECT_EQ(printerPort.received.get(), "\x1B" "EABC\n\r");
}

// The scheduler of the CUPS calls that name no connection, for one test.
class ScopedCupsServer {
public:
    explicit ScopedCupsServer(const std::string &server) { cupsSetServer(server.c_str()); }
    ~ScopedCupsServer() { cupsSetServer(nullptr); }
};

// The fake list of queues, with what CUPS says of each.
class CupsDescribedPrinters : public test::FakePrinterSystem {
public:
    std::string MakeAndModel(const std::string &name) override { return CupsMakeAndModel(name); }
    bool IsRawQueue(const std::string &name) override { return CupsQueueIsRaw(name); }
};

int RunProgram(std::vector<std::string> arguments) {
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The usual set-up of a label printer on Linux, a raw queue made by lpadmin, is taken as
// the label printer, and the labels reach its device as written.
TEST(CupsRawJob, ARawQueueMadeByLpadminIsTheLabelPrinter) {
    const char lpadmin[] = "/usr/sbin/lpadmin";
    if (geteuid() != 0)
        GTEST_SKIP() << "cupsd needs root to run its backends as lp";
    if (!fs::exists(kCupsd) || !fs::exists(kSocketBackend) || !fs::exists(lpadmin))
        GTEST_SKIP() << "cupsd, its socket backend or lpadmin is not installed (packages cups-daemon, cups, "
                        "cups-client)";
    test::TempDir dir;
    PrivateScheduler scheduler(dir.path());
    if (!scheduler.Start())
        GTEST_SKIP() << "cupsd does not start here:\n" << scheduler.ErrorLog();
    OnePrinterPort printerPort;
    ASSERT_NE(printerPort.port, 0);
    ASSERT_EQ(RunProgram({lpadmin, "-h", scheduler.socketPath, "-p", "Labels", "-v",
                          "socket://127.0.0.1:" + std::to_string(printerPort.port), "-m", "raw", "-E"}),
              0)
        << scheduler.ErrorLog();
    ScopedCupsServer server(scheduler.socketPath);
    EXPECT_TRUE(CupsQueueIsRaw("Labels"));
    EXPECT_FALSE(CupsQueueIsRaw("Office Laser")) << "a queue the scheduler does not know";

    auto described = std::make_unique<CupsDescribedPrinters>();
    described->Installed = {test::PrinterNamed("Office Laser"), test::PrinterNamed("Labels")};
    described->Default = "Office Laser";
    TPrinters printers(std::move(described));
    ScriptedPrompt prompt;
    EXPECT_TRUE(printers.SelectUsablePrinter(prompt));
    EXPECT_EQ(printers.CurrentPrinterName(), "Labels");
    auto previous =
        printers.InstallRawPrintSpooler(std::make_unique<TCupsRawPrintSpooler>(scheduler.socketPath));
    printers.OpenRawPrinterJob("Piece mark labels");
    printers.WriteRawLine("B1001");
    printers.CloseRawPrinterJob();
    printers.InstallRawPrintSpooler(std::move(previous));

    ASSERT_EQ(printerPort.received.wait_for(60s), std::future_status::ready) << scheduler.ErrorLog();
    EXPECT_EQ(printerPort.received.get(), "B1001\n\r");
}

TEST(CupsRawJob, AQueueTheSchedulerDoesNotKnowStopsTheJobWithItsErrorNumber) {
    if (geteuid() != 0 || !fs::exists(kCupsd))
        GTEST_SKIP() << "cupsd is not available to root here";
    test::TempDir dir;
    PrivateScheduler scheduler(dir.path());
    if (!scheduler.Start())
        GTEST_SKIP() << "cupsd does not start here:\n" << scheduler.ErrorLog();
    test::FakePrinters printers({test::FakePrinter{"NoSuchQueue", TDeviceMode{}, "", {}, {}, -2}});
    auto previous =
        printers.InstallRawPrintSpooler(std::make_unique<TCupsRawPrintSpooler>(scheduler.socketPath));
    try {
        printers.OpenRawPrinterJob("Labels");
        ADD_FAILURE() << "the job opened";
    } catch (const TwkError &e) {
        // "Error: ", the scheduler's status number, and its text.
        EXPECT_EQ(e.message().rfind("Error: ", 0), 0u) << e.message();
        EXPECT_NE(e.message().rfind("Error: 0", 0), 0u) << e.message();
    }
    printers.InstallRawPrintSpooler(std::move(previous));
}

} // namespace
} // namespace twk
