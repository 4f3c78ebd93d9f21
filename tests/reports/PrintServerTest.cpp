// Every printout family printed the way a user prints it: the dialog with the program's own
// printers, printout printer and renderers, the system print dialog answered OK, the
// print run, to a real print server. A private cupsd holds an ordinary queue ("Office", the
// generic PDF driver on a file: device) and a raw queue ("Labels", socket://127.0.0.1:PORT
// on a port the test listens on); what reached each is read back.
#include "HeldRendering.h"
#include "ModalDriver.h"
#include "NestedReportFixture.h"
#include "PrintoutWait.h"
#include "PrivateCups.h"
#include "RunTool.h"
#include "common/ListReportJob.h"
#include "estimating/Shipping.h"
#include "platform/ui/ModalRunner.h"
#include "reports/CupsPrinting.h"
#include "reports/PrintDialogDestination.h"
#include "reports/Printers2.h"
#include "reports/WorkFileRenderers.h"
#include "reports/ui/QtPrinterSystem.h"
#include "reports/ui/TNestedReportForm.h"
#include "reports/ui/TQtPrintoutPrinter.h"
#include "reports/ui/TQtPrintoutRenderers.h"
#include "reports/ui/TShippingTicketForm.h"
#include "reports/ui/TSortedEstimatingReportForm.h"
#include "reports/ui/TSortedLabelsForm.h"
#include "reports/ui/TSortedReportForm.h"
#include "reports/ui/TUnsortedReportForm.h"
#include "reports/ui/TfrmPreviewPrintoutText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace twk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kGenericPdfDriver[] = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr auto kJobWait = 30s;

// The scheduler and its two queues, made by the first test and kept for the rest of the
// program.
class PrintServer {
public:
    static PrintServer &Get() {
        static PrintServer server;
        return server;
    }
    // Why the tests cannot run here, or empty.
    std::string unavailable;
    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<test::PrivateScheduler> scheduler;
    std::unique_ptr<test::PrinterPort> port;
    std::string officeFile;

private:
    PrintServer() {
        if (geteuid() != 0) {
            unavailable = "cupsd needs root to run its backends as lp";
            return;
        }
        for (const char *needed : {test::kCupsd, test::kSocketBackend, kGenericPdfDriver})
            if (!fs::exists(needed)) {
                unavailable = std::string(needed) + " is not installed (packages cups, cups-filters)";
                return;
            }
        if (!test::HaveTool("pdftotext") || !test::HaveTool("pdfinfo")) {
            unavailable = "poppler-utils (pdfinfo, pdftotext) is not installed";
            return;
        }
        dir = std::make_unique<test::TempDir>();
        scheduler = std::make_unique<test::PrivateScheduler>(dir->path());
        if (!scheduler->Start()) {
            const std::string log = scheduler->ErrorLog();
            unavailable = "cupsd does not start here: " + log.substr(0, log.find('\n'));
            return;
        }
        port = std::make_unique<test::PrinterPort>();
        officeFile = (scheduler->OutFolder() / "office.pdf").string();
        std::string error = scheduler->AddQueue("Office", "file:" + officeFile, kGenericPdfDriver);
        if (error.empty())
            error = scheduler->AddQueue("Labels", "socket://127.0.0.1:" + std::to_string(port->port));
        if (!error.empty()) {
            unavailable = "the queues cannot be added: " + error;
            return;
        }
    }
};

// While a test prints, the CUPS calls of every thread (Qt's, the render workers') go to the
// private scheduler; the other tests of the program keep the user's.
class UsePrintServer {
public:
    explicit UsePrintServer(const PrintServer &server) {
        if (const char *value = std::getenv("CUPS_SERVER"))
            previous_ = value;
        setenv("CUPS_SERVER", server.scheduler->socketPath.c_str(), 1);
        cupsSetServer(server.scheduler->socketPath.c_str());
    }
    ~UsePrintServer() {
        if (previous_)
            setenv("CUPS_SERVER", previous_->c_str(), 1);
        else
            unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    UsePrintServer(const UsePrintServer &) = delete;
    UsePrintServer &operator=(const UsePrintServer &) = delete;

private:
    std::optional<std::string> previous_;
};

// What reached a queue from one printout.
struct Arrived {
    int pages = 0;
    std::string text; // pdftotext -layout
    std::string bytes;
};

int PdfPages(const std::string &file) {
    const std::string info = test::RunTool("pdfinfo", {QString::fromStdString(file)});
    std::smatch match;
    return std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(match[1]) : 0;
}

Arrived ReadPdf(const std::string &file) {
    Arrived arrived;
    // On a loaded machine the file device's PDF has been read whole only after the scheduler
    // called the job finished (its pages read as none once in a few runs): read until it holds
    // a page or the wait is over; a printout of no pages still reads as none.
    const auto until = std::chrono::steady_clock::now() + 10s;
    do {
        arrived.bytes = test::ReadAllBytes(file);
        arrived.pages = PdfPages(file);
        if (arrived.pages > 0)
            break;
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < until);
    arrived.text = test::RunTool("pdftotext", {"-layout", QString::fromStdString(file), "-"});
    return arrived;
}

// The program's printing as its body makes it, over the real printer system.
struct ProgramPrinting {
    TPrinters printers{std::make_unique<TQtPrinterSystem>(), std::make_unique<TCupsRawPrintSpooler>()};
    TQtPrintoutPrinter printer{printers};
    TQtPrintoutRenderers renderers{printers};
    TPrintServices services{printers, &printer, &renderers};
};

// The user's side of one printout to a queue.
class QueueUser {
public:
    explicit QueueUser(PrintServer &server) : server_(server) {}

    // Picks the queue in the dialog's printer box and the destination, and notes what the
    // queues hold so far.
    void Choose(TPrintDialogFrame &form, const std::string &queue, int destination = kDestinationPrinter) {
        form.show();
        const int item = form.cbPrinters->findText(QString::fromStdString(queue));
        ASSERT_GE(item, 0) << queue;
        form.cbPrinters->setCurrentIndex(item);
        form.cbPrintersChange();
        form.SetDestinationIndex(destination);
        fs::remove(server_.officeFile);
        officeBefore_ = server_.scheduler->FinishedJobs("Office").Jobs;
        for (const char *name : {"Office", "Labels"})
            completedBefore_[name] = server_.scheduler->FinishedJobs(name).Completed;
        rawBefore_ = server_.port->Jobs();
    }
    // Picks the queue, prints to the printer with the system print dialog answered OK, and
    // waits until the printout has finished.
    void Print(TPrintDialogFrame &form, const std::string &queue, int destination = kDestinationPrinter) {
        Choose(form, queue, destination);
        test::ModalDriver<QPrintDialog> answer([](QPrintDialog &dialog) { dialog.accept(); });
        // The preview's Print once it has loaded (its menu is disabled until then).
        QTimer previewPrint;
        previewPrint.setInterval(10);
        QObject::connect(&previewPrint, &QTimer::timeout, [] {
            auto *preview = qobject_cast<TfrmPreviewPrintoutText *>(QApplication::activeModalWidget());
            if (preview && preview->Print1->isEnabled())
                preview->Print1->trigger();
        });
        previewPrint.start();
        test::ClickPrint(form);
    }
    // The office queue's next job once the scheduler has finished it.
    Arrived OfficeJob() {
        const auto until = std::chrono::steady_clock::now() + kJobWait;
        test::PrivateScheduler::TFinished finished;
        while ((finished = server_.scheduler->FinishedJobs("Office")).Jobs <= officeBefore_ &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        EXPECT_EQ(finished.Jobs, officeBefore_ + 1) << server_.scheduler->ErrorLog().substr(0, 4000);
        if (finished.Jobs <= officeBefore_ || !fs::exists(server_.officeFile))
            return {};
        return ReadPdf(server_.officeFile);
    }
    // The bytes of the raw queue's next job, and its pages when it is a PDF.
    Arrived RawJob() {
        Arrived arrived;
        arrived.bytes = server_.port->WaitForJob(rawBefore_, kJobWait);
        EXPECT_FALSE(arrived.bytes.empty()) << "nothing reached the raw queue";
        if (arrived.bytes.rfind("%PDF-", 0) == 0) {
            const std::string file = (server_.dir->path() / "raw.pdf").string();
            test::WriteAllBytes(file, arrived.bytes);
            arrived.pages = PdfPages(file);
            arrived.text = test::RunTool("pdftotext", {"-layout", QString::fromStdString(file), "-"});
        }
        return arrived;
    }
    // No job of either queue completed or waits, and neither device holds anything. A print
    // is at the scheduler by the time its run has ended (the job is created before the
    // hand-over returns), so nothing needs waiting for.
    void ExpectNothingArrived() {
        for (const char *name : {"Office", "Labels"}) {
            EXPECT_EQ(server_.scheduler->FinishedJobs(name).Completed, completedBefore_[name]) << name;
            EXPECT_EQ(server_.scheduler->ActiveJobs(name), 0) << name;
        }
        EXPECT_FALSE(fs::exists(server_.officeFile));
        EXPECT_EQ(server_.port->Jobs(), rawBefore_);
    }

private:
    PrintServer &server_;
    int officeBefore_ = 0;
    std::map<std::string, int> completedBefore_;
    std::size_t rawBefore_ = 0;
};

bool Holds(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

const char *const kJob = "type=24|mark=A1|qty=1|rem=Frame A|camber=1\n"
                         "type=1|mark=a1|qty=2|d1=1200|d2=260|len=3840|price=10.00|shop=1.50\n"
                         "type=10|mark=p1|qty=4|d1=8|d2=192|len=1920|price=2.00\n"
                         "type=22|mark=|qty=3|d1=12|len=48|price=25.00\n"
                         "type=23|mark=m1|qty=1|rem=Handrail                002500|camber=1|price=99.95\n";

class PrintToQueues : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.unavailable.empty())
            GTEST_SKIP() << server.unavailable;
        serverInUse.emplace(server);
        job.WriteJob(kJob);
        WriteItemQuantityFile(DataFolderPath(job.dataRoot, 1), JobNumberSuffix(7), TItemQuantityTotals{});
    }

    PrintServer &server = PrintServer::Get();
    std::optional<UsePrintServer> serverInUse;
    test::ListReportJob job;
    ProgramPrinting program;
    QueueUser user{server};
    TSystemOptions options;
};

TEST_F(PrintToQueues, UnsortedSortedAndCostSummariesReachBothQueuesWhole) {
    struct Case {
        const char *family;
        std::function<std::unique_ptr<TPrintDialogFrame>()> make;
        int pages;
        const char *text;
    } cases[] = {
        {"unsorted",
         [&] {
             return std::make_unique<TUnsortedReportForm>(program.services, job.userSettings, job.dataRoot,
                                                          job.slot);
         },
         1, "UNSORTED LIST"},
        {"sorted",
         [&] {
             return std::make_unique<TSortedReportForm>(options, program.services, job.userSettings,
                                                        job.dataRoot, job.slot);
         },
         1, "SORTED LIST"},
        {"cost summaries",
         [&] {
             return std::make_unique<TSortedEstimatingReportForm>(program.services, job.userSettings,
                                                                  job.dataRoot, job.slot);
         },
         1, "JOB SUMMARY"},
    };
    for (const Case &c : cases) {
        for (const std::string queue : {"Office", "Labels"}) {
            std::unique_ptr<TPrintDialogFrame> form = c.make();
            job.HandJobTo(*form);
            user.Print(*form, queue);
            EXPECT_FALSE(form->isVisible()) << c.family << " " << queue;
            const Arrived arrived = queue == "Office" ? user.OfficeJob() : user.RawJob();
            EXPECT_EQ(arrived.pages, c.pages) << c.family << " " << queue << "\n" << arrived.text;
            EXPECT_TRUE(Holds(arrived.text, c.text)) << c.family << " " << queue << "\n" << arrived.text;
        }
    }
    // The raw queue is a text-only printer: the continuous-form question came once per family.
    EXPECT_EQ(job.prompt->Texts(PromptKind::Information).size(), 3u);
}

TEST_F(PrintToQueues, LabelsGoRawToTheLabelQueueAndTheOfficeQueueIsRefused) {
    {
        TSortedLabelsForm labels(program.services, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(labels);
        user.Print(labels, "Labels");
        const Arrived arrived = user.RawJob();
        // The printer set up (ESC O, ESC 2, ESC P, ESC x 1, ESC E), then a label per piece:
        // two of a1, four of p1, each mark in double width (SO ... DC4).
        EXPECT_EQ(arrived.bytes.substr(0, 15), "\x1BO\x1B"
                                               "2\x1BP\x1Bx\x01\x1B"
                                               "E\n\r\n\r");
        EXPECT_EQ(test::Count(arrived.bytes, "PIECE MARK: \x0E"
                                             "a1\x14\n\r"),
                  2u);
        EXPECT_EQ(test::Count(arrived.bytes, "PIECE MARK: \x0E"
                                             "p1\x14\n\r"),
                  4u);
        EXPECT_EQ(arrived.bytes.size(), 1079u);
        EXPECT_EQ(job.prompt->Texts(PromptKind::Information),
                  std::vector<std::string>{LabelAlignmentMessage});
    }
    TSortedLabelsForm labels(program.services, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(labels);
    user.Print(labels, "Office");
    EXPECT_EQ(job.prompt->Texts(PromptKind::Error), std::vector<std::string>{LabelPrinterRefusedMessage});
    user.ExpectNothingArrived();
}

TEST_F(PrintToQueues, ThePreviewsPrintReachesBothQueues) {
    for (const std::string queue : {"Office", "Labels"}) {
        TUnsortedReportForm form(program.services, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(form);
        user.Print(form, queue, kDestinationScreen);
        const Arrived arrived = queue == "Office" ? user.OfficeJob() : user.RawJob();
        EXPECT_EQ(arrived.pages, 1) << queue;
        EXPECT_TRUE(Holds(arrived.text, "UNSORTED LIST")) << queue << "\n" << arrived.text;
    }
}

TEST_F(PrintToQueues, TheShippingTicketReachesBothQueues) {
    auto state = std::make_unique<TShippingState>();
    TShippingState &shipping = job.HandJobTo(*state);
    shipping.num_main_marks = 1;
    shipping.shipping_ticket_info[1].major_mark = ToPieceMarkType("A1");
    shipping.num_marks_to_print = 1;
    shipping.mark_index[1] = 1;
    shipping.ticket_quantity[1] = 1;
    shipping.shipment_date = TDateRecord{2018, 6, 21};
    shipping.shipment_date_text = "6/21/2018";
    for (const std::string queue : {"Office", "Labels"}) {
        TShippingTicketForm form(shipping, program.services, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(form);
        user.Print(form, queue);
        const Arrived arrived = queue == "Office" ? user.OfficeJob() : user.RawJob();
        EXPECT_EQ(arrived.pages, 1) << queue;
        EXPECT_TRUE(Holds(arrived.text, "SHIPPING TICKET")) << queue << "\n" << arrived.text;
    }
}

// A job of 4,000 pieces, marks m1 to m4000, whose unsorted report runs to hundreds of pages.
std::string LongJob() {
    std::string text;
    for (int i = 1; i <= 4000; ++i)
        text += "type=1|mark=m" + std::to_string(i) + "|qty=1|d1=1200|d2=260|len=3840|price=10.00\n";
    return text;
}

TEST_F(PrintToQueues, AReportOfHundredsOfPagesArrivesWhole) {
    job.WriteJob(LongJob());
    for (const std::string queue : {"Office", "Labels"}) {
        TUnsortedReportForm form(program.services, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(form);
        user.Print(form, queue);
        const Arrived arrived = queue == "Office" ? user.OfficeJob() : user.RawJob();
        EXPECT_EQ(arrived.pages, 211) << queue;
        // Every page's heading, the first piece and the last.
        EXPECT_EQ(test::Count(arrived.text, "UNSORTED LIST"), 211u) << queue;
        EXPECT_TRUE(std::regex_search(arrived.text, std::regex("\\bm1\\b"))) << queue;
        EXPECT_TRUE(std::regex_search(arrived.text, std::regex("\\bm4000\\b"))) << queue;
    }
}

// Each way the user stops a print while its pages are drawn, from the dialog and from the
// preview's Print: the drawing is held as its 150th page starts until the run is stopped, so
// 149 pages have been drawn by then.
TEST_F(PrintToQueues, APrintStoppedWhileItsPagesAreDrawnReachesNeitherQueue) {
    job.WriteJob(LongJob());
    enum class Stop { Cancel, Escape, Close };
    struct Case {
        Stop stop;
        const char *queue;
        int destination;
    } cases[] = {
        {Stop::Cancel, "Office", kDestinationPrinter}, {Stop::Cancel, "Labels", kDestinationPrinter},
        {Stop::Escape, "Office", kDestinationPrinter}, {Stop::Escape, "Labels", kDestinationPrinter},
        {Stop::Close, "Office", kDestinationPrinter},  {Stop::Close, "Labels", kDestinationPrinter},
        {Stop::Cancel, "Office", kDestinationScreen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.queue) + " stop " + std::to_string(static_cast<int>(c.stop)) +
                     " destination " + std::to_string(c.destination));
        test::HeldPrinterRenderers<TQtPrintoutRenderers> renderers{program.printers};
        renderers.holdAtPage = 150;
        TPrintServices services{program.printers, &program.printer, &renderers};
        auto form = std::make_unique<TUnsortedReportForm>(services, job.userSettings, job.dataRoot, job.slot);
        job.HandJobTo(*form);
        user.Choose(*form, c.queue, c.destination);
        test::ModalDriver<QPrintDialog> answer([](QPrintDialog &dialog) { dialog.accept(); });
        test::ModalDriver<TfrmPreviewPrintoutText> previewPrint([](TfrmPreviewPrintoutText &preview) {
            test::ProcessEventsWhile([&] { return !preview.Print1->isEnabled(); });
            preview.Print1->trigger();
        });
        form->btnPrintClick();
        // The dialog's window goes on while the run's worker draws, and tells what it does.
        const std::string drawing = std::string(PrinterRenderingMessage) + "  page 150 of 211";
        test::ProcessEventsWhile(
            [&] { return form->PrintoutRunning() && form->lblProgress->text().toStdString() != drawing; });
        EXPECT_TRUE(renderers.held);
        EXPECT_EQ(form->lblProgress->text().toStdString(), drawing);
        switch (c.stop) {
        case Stop::Cancel:
            form->btnCancel->click();
            test::WaitForPrintout(*form);
            // A Cancel of the drawing is no error: the dialog has finished and closed.
            EXPECT_FALSE(form->isVisible());
            break;
        case Stop::Escape: {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &escape);
            // The command that showed the dialog ends it once it is no longer shown.
            test::ProcessEventsWhile([&] { return form->PrintoutRunning() && form->isVisible(); });
            form.reset();
            break;
        }
        case Stop::Close:
            EXPECT_FALSE(form->close()); // refused while the printout runs
            EXPECT_TRUE(form->isVisible());
            form.reset(); // as the program ends with the dialog open
            break;
        }
        EXPECT_NE(renderers.printerThread, std::this_thread::get_id());
        EXPECT_TRUE(job.prompt->Texts(PromptKind::Error).empty());
        user.ExpectNothingArrived();
    }
}

// What the system print dialog chose for the queue goes with the printout: here pages 2 to
// 3 of the 4 drawn.
TEST_F(PrintToQueues, TheSystemDialogsChoicesGoWithThePrintout) {
    program.printers.RefreshPrinters();
    const std::vector<std::string> &queues = program.printers.Printers();
    const auto office = std::find(queues.begin(), queues.end(), "Office");
    ASSERT_NE(office, queues.end());
    program.printers.ChangePrinterIndex(static_cast<int>(office - queues.begin()), nullptr);
    const int before = server.scheduler->FinishedJobs("Office").Jobs;
    fs::remove(server.officeFile);
    // The printer follows the queue chosen, as the dialog's page set-up has it.
    program.printer.MarginMetrics();
    QPrintEngine *engine = program.printer.Printer().printEngine();
    engine->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                        QStringList{"job-priority", "50", "page-ranges", "2-3"});
    QPainter *painter = program.printer.OpenJob();
    ASSERT_NE(painter, nullptr);
    for (int page = 1; page <= 4; ++page) {
        if (page > 1)
            program.printer.NewPage();
        painter->drawText(600, 600, QString("DRAWN PAGE %1").arg(page));
    }
    program.printer.EndJob();
    const auto until = std::chrono::steady_clock::now() + kJobWait;
    while (server.scheduler->FinishedJobs("Office").Jobs <= before &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    const Arrived arrived = ReadPdf(server.officeFile);
    EXPECT_EQ(arrived.pages, 2);
    EXPECT_TRUE(Holds(arrived.text, "DRAWN PAGE 2")) << arrived.text;
    EXPECT_TRUE(Holds(arrived.text, "DRAWN PAGE 3")) << arrived.text;
}

// Labels cancelled while they are sent: 100 times 16 lines have gone to the raw job by then.
TEST_F(PrintToQueues, LabelsCancelledWhileTheyAreSentReachNoPrinter) {
    job.WriteJob(LongJob());
    test::HeldPrinterRenderers<TQtPrintoutRenderers> renderers{program.printers};
    renderers.holdAtEvents = 100;
    TPrintServices services{program.printers, &program.printer, &renderers};
    TSortedLabelsForm labels(services, job.userSettings, job.dataRoot, job.slot);
    job.HandJobTo(labels);
    user.Choose(labels, "Labels");
    test::ModalDriver<QPrintDialog> answer([](QPrintDialog &dialog) { dialog.accept(); });
    labels.btnPrintClick();
    test::ProcessEventsWhile([&] { return labels.PrintoutRunning() && !renderers.held; });
    EXPECT_TRUE(renderers.held);
    labels.btnCancel->click();
    test::WaitForPrintout(labels);
    EXPECT_TRUE(job.prompt->Texts(PromptKind::Error).empty());
    user.ExpectNothingArrived();
}

// The nested report of a job nested by the length optimiser (rebar #5: one pattern).
class NestedToQueues : public test::NestedReportJob {
protected:
    void SetUp() override {
        if (!server.unavailable.empty())
            GTEST_SKIP() << server.unavailable;
        serverInUse.emplace(server);
        fs::create_directories(dir / "user");
        userSettings.UserSettingsFolder = (dir / "user").string();
        userSettings.DefaultReportPrinterSettingsFileName = (dir / "user" / "DefReprt.Rec").string();
        userSettings.DefaultLabelPrinterSettingsFileName = (dir / "user" / "DefLabel.Rec").string();
        WriteOneRebarPattern();
    }

    PrintServer &server = PrintServer::Get();
    std::optional<UsePrintServer> serverInUse;
    // The printer's spool files go to the test's folder.
    test::ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    TUserSettings userSettings;
    ProgramPrinting program;
    QueueUser user{server};
};

TEST_F(NestedToQueues, TheNestedReportReachesBothQueues) {
    for (const std::string queue : {"Office", "Labels"}) {
        TNestedReportForm form(program.services, userSettings, dir.str(), slot);
        HandJobTo(form);
        user.Print(form, queue);
        const Arrived arrived = queue == "Office" ? user.OfficeJob() : user.RawJob();
        EXPECT_EQ(arrived.pages, 1) << queue;
        EXPECT_TRUE(Holds(arrived.text, "STOCK LENGTH CUTS")) << queue << "\n" << arrived.text;
    }
}

} // namespace
} // namespace twk
