// A raw label job through a real CUPS scheduler: a private cupsd with its own configuration
// and local socket, one raw queue on socket://127.0.0.1:PORT, and a listener on that port.
#include "common/TempDir.h"
#include "platform/Error.h"
#include "reports/CupsPrinting.h"
#include "reports/FakePrinterSystem.h"
#include "reports/Printers2.h"
#include "reports/PrivateCups.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

// RunProgram passes this to posix_spawn, so lpadmin runs with the test's own environment. POSIX
// leaves the declaration to the program, and it has to stand outside the namespace to name the C
// library's variable.
extern char **environ;

namespace twk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::kCupsd;
using test::kSocketBackend;
using test::PrinterPort;
using test::PrivateScheduler;

TEST(CupsRawJob, LabelBytesReachTheSocketQueueAsWritten) {
    if (geteuid() != 0)
        GTEST_SKIP() << "cupsd needs root to run its backends as lp";
    if (!fs::exists(kCupsd) || !fs::exists(kSocketBackend))
        GTEST_SKIP() << "cupsd or its socket backend is not installed (packages cups-daemon, cups)";
    test::TempDir dir;
    // Locals are destroyed in reverse order, so the scheduler goes before the folder that holds
    // its configuration and socket. Keep dir declared first.
    PrivateScheduler scheduler(dir.path());
    if (!scheduler.Start())
        GTEST_SKIP() << "cupsd does not start here:\n" << scheduler.ErrorLog();
    // The listener has to exist before the queue is added, because its port number becomes part of
    // the queue's device URI.
    PrinterPort printerPort;
    ASSERT_NE(printerPort.port, 0);
    // AddRawQueue reports failure as text; an empty string means the queue was made.
    const std::string error =
        scheduler.AddRawQueue("TwkLabels", "socket://127.0.0.1:" + std::to_string(printerPort.port));
    ASSERT_EQ(error, "") << scheduler.ErrorLog();

    // This list gives the printer layer a current printer by name. The bytes go through the CUPS
    // spooler installed below, so the name must match the queue added above.
    test::FakePrinters printers({test::FakePrinter{"TwkLabels", TDeviceMode{}, "", {}, {}, -2}});
    // Installing a spooler hands back the one it replaces, which is kept here and put back after
    // the job is closed.
    auto previous =
        printers.InstallRawPrintSpooler(std::make_unique<TCupsRawPrintSpooler>(scheduler.socketPath));
    printers.OpenRawPrinterJob("Piece mark labels");
    // The literal is split because a hex escape takes as many hex digits as follow it: "\x1BE"
    // would be read as one character, not as escape followed by E.
    printers.WriteRawText("\x1B"
                          "E");
    printers.WriteRawLine("ABC");
    printers.CloseRawPrinterJob();
    printers.InstallRawPrintSpooler(std::move(previous));

    // WriteRawText adds nothing to its bytes, while WriteRawLine ends the line with "\n\r", line
    // feed first. The two writes therefore arrive as one job: escape, "EABC", line feed, carriage
    // return.
    EXPECT_EQ(printerPort.WaitForJob(0, 60s), "\x1B"
                                          "EABC\n\r");
}

// The scheduler of the CUPS calls that name no connection, for one test.
class ScopedCupsServer {
public:
    // libcups keeps this server name for each thread, so the queries that depend on it must run on
    // the thread that built this object.
    explicit ScopedCupsServer(const std::string &server) { cupsSetServer(server.c_str()); }
    // Null sends libcups back to its default server, so later tests do not ask a scheduler that
    // has gone.
    ~ScopedCupsServer() { cupsSetServer(nullptr); }
};

// The fake list of queues, with what CUPS says of each.
class CupsDescribedPrinters : public test::FakePrinterSystem {
public:
    // These two answers come from the scheduler, while names, device modes and paper bins still
    // come from the lists in memory. A queue must be known on both sides to be seen as an
    // installed raw queue.
    std::string MakeAndModel(const std::string &name) override { return CupsMakeAndModel(name); }
    bool IsRawQueue(const std::string &name) override { return CupsQueueIsRaw(name); }
};

// Runs a program, waits for it and returns its exit status, or -1 if it could not be started or
// did not exit normally. The first argument must be a path, since posix_spawn does not search
// PATH. The arguments are taken by value because argv needs writable characters.
int RunProgram(std::vector<std::string> arguments) {
    std::vector<char *> argv;
    // The loop variable must be a reference: argv keeps pointers into these strings, and pointers
    // into copies would dangle. The vector must not change until the spawn call is done.
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    // The argument array ends with a null pointer, which is how the new program finds its end.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status has a meaning only if the program exited by itself; one ended by a signal
    // counts as -1.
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
    PrinterPort printerPort;
    ASSERT_NE(printerPort.port, 0);
    // The -h option points lpadmin at the private socket instead of the machine's own scheduler.
    // "-m raw" makes a queue without a driver, and -E after -p enables the queue and lets it
    // accept jobs; before -p it would ask for encryption instead.
    ASSERT_EQ(RunProgram({lpadmin, "-h", scheduler.socketPath, "-p", "Labels", "-v",
                          "socket://127.0.0.1:" + std::to_string(printerPort.port), "-m", "raw", "-E"}),
              0)
        << scheduler.ErrorLog();
    // Needed before the CupsQueueIsRaw calls, which take a queue name and no connection. Being
    // declared after the scheduler, it is undone before the scheduler is destroyed.
    ScopedCupsServer server(scheduler.socketPath);
    EXPECT_TRUE(CupsQueueIsRaw("Labels"));
    EXPECT_FALSE(CupsQueueIsRaw("Office Laser")) << "a queue the scheduler does not know";

    auto described = std::make_unique<CupsDescribedPrinters>();
    // "Labels" is neither first in the list nor the default, so choosing it cannot be the result
    // of list order or of the default printer.
    described->Installed = {test::PrinterNamed("Office Laser"), test::PrinterNamed("Labels")};
    described->Default = "Office Laser";
    TPrinters printers(std::move(described));
    ScriptedPrompt prompt;
    EXPECT_TRUE(printers.SelectUsablePrinter(prompt));
    EXPECT_EQ(printers.CurrentPrinterName(), "Labels");
    // The spooler is replaced after the selection, so the job opened below goes to the printer
    // that SelectUsablePrinter made current.
    auto previous =
        printers.InstallRawPrintSpooler(std::make_unique<TCupsRawPrintSpooler>(scheduler.socketPath));
    printers.OpenRawPrinterJob("Piece mark labels");
    printers.WriteRawLine("B1001");
    printers.CloseRawPrinterJob();
    printers.InstallRawPrintSpooler(std::move(previous));

    EXPECT_EQ(printerPort.WaitForJob(0, 60s), "B1001\n\r") << scheduler.ErrorLog();
}

TEST(CupsRawJob, AQueueTheSchedulerDoesNotKnowStopsTheJobWithItsErrorNumber) {
    // The socket backend is not required here, because the job is refused before any device comes
    // into play.
    if (geteuid() != 0 || !fs::exists(kCupsd))
        GTEST_SKIP() << "cupsd is not available to root here";
    test::TempDir dir;
    PrivateScheduler scheduler(dir.path());
    if (!scheduler.Start())
        GTEST_SKIP() << "cupsd does not start here:\n" << scheduler.ErrorLog();
    // The printer layer finds this name in its list, so the refusal has to come from the scheduler
    // when the job is opened.
    test::FakePrinters printers({test::FakePrinter{"NoSuchQueue", TDeviceMode{}, "", {}, {}, -2}});
    auto previous =
        printers.InstallRawPrintSpooler(std::make_unique<TCupsRawPrintSpooler>(scheduler.socketPath));
    try {
        printers.OpenRawPrinterJob("Labels");
        // Reached when opening raises no error; without it the test would pass with nothing
        // checked.
        ADD_FAILURE() << "the job opened";
    } catch (const TwkError &e) {
        // "Error: ", the scheduler's status number, and its text.
        EXPECT_EQ(e.message().rfind("Error: ", 0), 0u) << e.message();
        // rfind with position 0 is a prefix test: it gives 0 on a match and npos otherwise. This
        // line rejects a message whose number starts with 0, as it would if no status had been
        // filled in.
        EXPECT_NE(e.message().rfind("Error: 0", 0), 0u) << e.message();
    }
    printers.InstallRawPrintSpooler(std::move(previous));
}

// A private scheduler with one raw queue, "TwkLabels", on the test's printer port.
class RawQueue : public ::testing::Test {
protected:
    // A skip or a fatal failure in SetUp keeps the test body from running, so the tests may use
    // the scheduler without checking that it holds a value.
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "cupsd needs root to run its backends as lp";
        if (!fs::exists(kCupsd) || !fs::exists(kSocketBackend))
            GTEST_SKIP() << "cupsd or its socket backend is not installed (packages cups-daemon, cups)";
        // Built after the checks, so a skipped test on a machine without cupsd does not create a
        // scheduler.
        scheduler.emplace(dir.path());
        if (!scheduler->Start())
            GTEST_SKIP() << "cupsd does not start here:\n" << scheduler->ErrorLog();
        ASSERT_NE(port.port, 0);
        ASSERT_EQ(scheduler->AddRawQueue("TwkLabels", "socket://127.0.0.1:" + std::to_string(port.port)), "")
            << scheduler->ErrorLog();
    }

    // Members are destroyed from the last to the first: the port, the scheduler, then the folder.
    // The folder must stay above the scheduler that works in it.
    test::TempDir dir;
    std::optional<PrivateScheduler> scheduler;
    PrinterPort port;
};

// The aborted job is cancelled at the scheduler; the next job is the first the device gets.
TEST_F(RawQueue, AnAbortedJobNeverReachesTheDevice) {
    test::FakePrinters printers({test::FakePrinter{"TwkLabels", TDeviceMode{}, "", {}, {}, -2}});
    auto previous =
        printers.InstallRawPrintSpooler(std::make_unique<TCupsRawPrintSpooler>(scheduler->socketPath));
    printers.OpenRawPrinterJob("Piece mark labels");
    printers.WriteRawLine("HALF A LABEL");
    printers.AbortRawPrinterJob();
    // The abort has to leave no job open, since the next job is opened on the same printers
    // object.
    EXPECT_FALSE(printers.RawPrinterJobOpen());
    printers.OpenRawPrinterJob("Piece mark labels");
    printers.WriteRawLine("WHOLE");
    printers.CloseRawPrinterJob();
    printers.InstallRawPrintSpooler(std::move(previous));

    // Index 0 is the first job the device got. Had the aborted one gone out, "HALF A LABEL" would
    // be found here.
    EXPECT_EQ(port.WaitForJob(0, 60s), "WHOLE\n\r");
    // The scheduler calls the job finished a moment after its device took the bytes.
    const auto until = std::chrono::steady_clock::now() + 30s;
    // Reading the counts at once could miss the second job. The deadline keeps a stuck job from
    // hanging the test; the counts below then fail instead.
    while (scheduler->ActiveJobs("TwkLabels") > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    const PrivateScheduler::TFinished finished = scheduler->FinishedJobs("TwkLabels");
    // The cancelled job counts as finished but not as completed: two jobs finished, one completed.
    EXPECT_EQ(finished.Jobs, 2);
    EXPECT_EQ(finished.Completed, 1);
}

// A spool file handed to the queue: whole, withdrawn by a stop before it starts or while
// its bytes go, and refused by a queue the scheduler does not know.
TEST_F(RawQueue, ASpoolFileReachesTheDeviceWholeOrNotAtAll) {
    // The numbered lines make a lost, repeated or reordered piece show up in the comparison. At
    // 200,000 bytes or more the file exceeds three blocks of 64 KiB (196,608 bytes), so it cannot
    // go out in one piece.
    std::string bytes = "%PDF-1.4\n";
    for (int i = 0; bytes.size() < 200000; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    const std::string file = (dir / "spool.pdf").string();
    test::WriteAllBytes(file, bytes);
    const TSpooledPrintJob job{"TwkLabels", file, "BRK TWK", {{"copies", "1"}}};
    TCupsPrintFileSpooler spooler(scheduler->socketPath);
    std::string error;

    // The callback answers whether to stop. A stop is not a failure, so Submit returns true
    // although nothing was printed.
    EXPECT_TRUE(spooler.Submit(job, [] { return true; }, error));
    EXPECT_EQ(scheduler->FinishedJobs("TwkLabels").Jobs, 0) << "no job is made";
    EXPECT_EQ(scheduler->ActiveJobs("TwkLabels"), 0);

    // Stopped once the first 64 KiB went.
    int asked = 0;
    // The first two questions are answered false and the third true (3 > 2). A final count of 3
    // also shows that Submit does not ask again once told to stop.
    EXPECT_TRUE(spooler.Submit(job, [&] { return ++asked > 2; }, error));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(scheduler->ActiveJobs("TwkLabels"), 0);
    EXPECT_EQ(scheduler->FinishedJobs("TwkLabels").Completed, 0);

    EXPECT_TRUE(spooler.Submit(job, [] { return false; }, error)) << error;
    // This job is at index 0, which shows that neither of the stopped ones reached the device.
    EXPECT_EQ(port.WaitForJob(0, 60s), bytes);
    EXPECT_EQ(error, "");

    const TSpooledPrintJob unknown{"NoSuchQueue", file, "BRK TWK", {}};
    EXPECT_FALSE(spooler.Submit(unknown, [] { return false; }, error));
    EXPECT_NE(error, "");
    // This file was not created, so the error is about reading it and names its path, though the
    // queue itself is good.
    const TSpooledPrintJob unreadable{"TwkLabels", (dir / "gone.pdf").string(), "BRK TWK", {}};
    EXPECT_FALSE(spooler.Submit(unreadable, [] { return false; }, error));
    EXPECT_EQ(error, "The printout's spool file " + unreadable.File + " cannot be read.");
    EXPECT_EQ(port.Jobs(), 1u);
}

// Options are compared as ordered lists, so their order counts too. The collation option appears
// with more than one copy: one collated copy yields none, three yield "copies" and the collated
// handling. Automatic sides become long-edge or short-edge depending on the fourth value, which
// leaves an explicit choice of sides alone. Extra options follow the derived ones.
TEST(CupsJobOptions, ThePrinterSettingsAsCupsOptions) {
    using TSides = TPrintJobSettings::TSides;
    using TOptions = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        TPrintJobSettings settings;
        TOptions options;
    } cases[] = {
        {{}, {}},
        {{1, true, "Letter", false, TSides::Unset, false, {}}, {{"media", "Letter"}}},
        {{3, true, "", false, TSides::Unset, false, {}},
         {{"copies", "3"}, {"multiple-document-handling", "separate-documents-collated-copies"}}},
        {{2, false, "", false, TSides::Unset, false, {}},
         {{"copies", "2"}, {"multiple-document-handling", "separate-documents-uncollated-copies"}}},
        {{1, false, "", true, TSides::OneSided, false, {}}, {{"sides", "one-sided"}}},
        {{1, false, "", true, TSides::LongEdge, false, {}}, {{"sides", "two-sided-long-edge"}}},
        {{1, false, "", false, TSides::ShortEdge, false, {}}, {{"sides", "two-sided-short-edge"}}},
        {{1, false, "", false, TSides::Automatic, false, {}}, {{"sides", "two-sided-long-edge"}}},
        {{1, false, "", true, TSides::Automatic, false, {}}, {{"sides", "two-sided-short-edge"}}},
        {{1, false, "", false, TSides::Unset, true, {{"page-set", "odd"}}},
         {{"print-color-mode", "monochrome"}, {"page-set", "odd"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CupsJobOptions(c.settings), c.options) << c.settings.Copies << " " << c.settings.Media;
}

} // namespace
} // namespace twk
