// How long the window stops answering when the user clicks Print while the print server
// answers slowly: a private cupsd with an ordinary queue (generic PDF driver, file device)
// behind a TCP relay that holds each of the server's answers for a while (2 s unless the
// first argument gives other seconds), CUPS_SERVER pointed at the relay, the program's own
// printers, printout printer and renderers over it. The Nested Report dialog of a small
// plate nest prints to a text file (its form, which waits for the user, left out) and to the
// queue (the system print dialog answered OK); a timer on the window's thread notes its
// longest gap from the click until the printout has finished. Needs root (cupsd runs its
// backends as lp); never run by CTest.
#include "../tests/reports/PrivateCups.h"
#include "NestedPlateJob.h"
#include "ScratchFolder.h"
#include "UiStall.h"
#include "core/Folders.h"
#include "core/UserSettings.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"
#include "reports/CupsPrinting.h"
#include "reports/PrintDialogDestination.h"
#include "reports/Printers2.h"
#include "reports/ui/QtPrinterSystem.h"
#include "reports/ui/TNestedReportForm.h"
#include "reports/ui/TQtPrintoutPrinter.h"
#include "reports/ui/TQtPrintoutRenderers.h"

#include <QApplication>
#include <QComboBox>

#include <poll.h>
#include <sys/un.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace twk;

namespace {

// Listens on a loopback port; every connection is relayed to the scheduler's local socket,
// each answer held back `delay` after the request it follows.
class SlowRelay {
public:
    SlowRelay(std::string socketPath, std::chrono::milliseconds delay)
        : socketPath_(std::move(socketPath)), delay_(delay) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            listen(fd_, 16) != 0 || getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        listener_ = std::thread([this] { Listen(); });
    }
    ~SlowRelay() {
        stop_ = true;
        if (fd_ >= 0)
            shutdown(fd_, SHUT_RDWR);
        if (listener_.joinable())
            listener_.join();
        for (std::thread &relay : relays_)
            relay.join();
        if (fd_ >= 0)
            close(fd_);
    }
    SlowRelay(const SlowRelay &) = delete;
    SlowRelay &operator=(const SlowRelay &) = delete;

    int port = 0;
    std::atomic<int> answers{0};

private:
    void Listen() {
        for (;;) {
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            socketPath_.copy(address.sun_path, sizeof address.sun_path - 1);
            if (server < 0 || connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                close(client);
                if (server >= 0)
                    close(server);
                continue;
            }
            relays_.emplace_back([this, client, server] { Relay(client, server); });
        }
    }
    void Relay(int client, int server) {
        bool asked = false;
        char buffer[65536];
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!stop_) {
            if (poll(fds, 2, 100) <= 0)
                continue;
            if (fds[0].revents) {
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0 || write(server, buffer, static_cast<std::size_t>(n)) != n)
                    break;
                asked = true;
            }
            if (fds[1].revents) {
                const ssize_t n = read(server, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                if (asked) {
                    std::this_thread::sleep_for(delay_);
                    ++answers;
                    asked = false;
                }
                if (write(client, buffer, static_cast<std::size_t>(n)) != n)
                    break;
            }
        }
        close(client);
        close(server);
    }

    std::string socketPath_;
    std::chrono::milliseconds delay_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread listener_;
    std::vector<std::thread> relays_;
};

// The dialog with the system print dialog answered OK, as the user leaves it.
class BenchNestedReportForm : public TNestedReportForm {
public:
    using TNestedReportForm::TNestedReportForm;

protected:
    bool ExecutePrintDialog(std::string &, bool &) override { return true; }
};

// The program's renderers; the text file's form, which waits for the user, is left out.
class BenchRenderers : public TQtPrintoutRenderers {
public:
    using TQtPrintoutRenderers::TQtPrintoutRenderers;
    bool RenderToTextFile(const std::string &, const std::string &, bool) override { return true; }
};

struct Figures {
    double click = 0; // the click itself, until it returned to the event loop
    double stall = 0; // the longest gap from the click to the printout's end
    double whole = 0; // from the click to the printout's end
};

Figures PrintOnce(BenchNestedReportForm &form, int destination) {
    form.SetDestinationIndex(destination);
    const auto start = bench::Clock::now();
    form.btnPrintClick();
    Figures figures;
    figures.click = bench::SecondsBetween(start, bench::Clock::now());
    figures.stall = std::max(figures.click, bench::LongestStallWhile([&] { return form.PrintoutRunning(); }));
    figures.whole = bench::SecondsBetween(start, bench::Clock::now());
    return figures;
}

} // namespace

int main(int argc, char **argv) {
    const double delaySeconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    if (geteuid() != 0) {
        std::fprintf(stderr, "cupsd needs root to run its backends as lp\n");
        return 2;
    }
    bench::ScratchFolder scratch;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(name, scratch.path.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    test::PrivateScheduler scheduler(scratch.path + "/cups");
    if (!scheduler.Start()) {
        std::fprintf(stderr, "cupsd does not start\n");
        return 2;
    }
    const std::string error =
        scheduler.AddQueue("Office", "file:" + (scheduler.OutFolder() / "office.pdf").string(),
                           "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
    if (!error.empty()) {
        std::fprintf(stderr, "the queue cannot be added: %s\n", error.c_str());
        return 2;
    }
    SlowRelay relay(scheduler.socketPath, std::chrono::milliseconds(static_cast<int>(delaySeconds * 1000)));
    const std::string server = "127.0.0.1:" + std::to_string(relay.port);
    setenv("CUPS_SERVER", server.c_str(), 1);
    cupsSetServer(server.c_str());

    QApplication app(argc, argv);
    SetFormatSettings(FormatSettings::US());
    SetRetryPauses(0, 0);
    ScopedScriptedPrompt prompt;

    std::filesystem::create_directories(DataFolderPath(scratch.path, 1));
    std::filesystem::create_directories(scratch.path + "/user");
    bench::WriteNestedPlateJob(scratch.path, 2, 768, 7680, 2);
    TFolderAndJobCombo job;
    job.Folder.Index = 1;
    job.Folder.WorkingDirectory = DataFolderPath(scratch.path, 1);
    job.Job.Index = 1;
    job.Job.FilenameSuffix = "_0001";
    job.Job.Name = "BENCH";
    TUserSettings user;
    user.UserSettingsFolder = scratch.path + "/user";
    user.DefaultReportPrinterSettingsFileName = scratch.path + "/user/DefReprt.Rec";
    user.DefaultLabelPrinterSettingsFileName = scratch.path + "/user/DefLabel.Rec";

    std::printf("each answer of the print server held %.1f s\n", delaySeconds);
    const auto setUp = bench::Clock::now();
    TPrinters printers{std::make_unique<TQtPrinterSystem>(), std::make_unique<TCupsRawPrintSpooler>()};
    TQtPrintoutPrinter printer{printers};
    BenchRenderers renderers{printers};
    TPrintServices printing{printers, &printer, &renderers};
    BenchNestedReportForm form(printing, user, scratch.path, job);
    form.SessionTag = "1";
    form.show();
    const int office = form.cbPrinters->findText("Office");
    if (office < 0) {
        std::fprintf(stderr, "the dialog does not list the queue\n");
        return 2;
    }
    form.cbPrinters->setCurrentIndex(office);
    form.cbPrintersChange();
    std::printf("  the dialog and its printer set up in %.1f s (%d answers)\n",
                bench::SecondsBetween(setUp, bench::Clock::now()), relay.answers.load());

    int status = 0;
    for (const auto &[name, destination] : {std::pair<const char *, int>{"text file", kDestinationTextFile},
                                            {"printer", kDestinationPrinter}}) {
        const int before = relay.answers.load();
        const Figures figures = PrintOnce(form, destination);
        std::printf("  to the %-9s: the click returned after %6.3f s, longest stall of the window %6.3f s, "
                    "printout finished after %5.1f s (%d answers)\n",
                    name, figures.click, figures.stall, figures.whole, relay.answers.load() - before);
        if (form.isVisible())
            status = 1; // the printout did not finish
        form.show();
    }
    return status;
}
