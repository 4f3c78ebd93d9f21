// Start-up of the main program to a usable window with a job of 15,000 lines, beside a bare
// Qt window, each in a fresh process started by this one. "twk": the program's own start
// (application with the paint fills' pool of one worker, with the font configuration, the
// main window's fonts, the image-format plugins and the job's line memory made ready beside
// it; styles, printers, the main window and its modules, the title screen and the Open Job
// dialog answered at once) until the job is open, its list shown and the window no longer
// busy. "bare": a QApplication and an empty window, maximised as the program's is, until it
// has been painted. Both end once the display server has taken their last frame. Each
// reports the time from its start to the usable window and the longest stall of its
// window's thread (a 1 ms timer's longest gap); the medians of five runs are printed.
// Targets: twk within 1.7x bare, no stall over 0.1 s.
#include "ScratchFolder.h"
#include "UiStall.h"
#include "app/ui/FontConfigWarmUp.h"
#include "app/ui/ImageFormatWarmUp.h"
#include "app/ui/PaintFillThreads.h"
#include "core/DisplayStyles.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/LargeBlocks.h"
#include "core/Workstation.h"
#include "mainwindow/ui/ModuleCommands.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmMain.h"
#include "materials/JobInMemory.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ProgramStyle.h"
#include "reports/CupsPrinting.h"
#include "reports/Printers2.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/ui/QtPrinterSystem.h"
#include "reports/ui/TQtPrintoutPrinter.h"
#include "reports/ui/TQtPrintoutRenderers.h"
#include "setup/NewSystemData.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace twk;

namespace {

namespace fs = std::filesystem;

constexpr int kLines = MaxMaterialItems;
constexpr int kSamples = 19;
constexpr int kRuns = 5;

int64_t MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

TMaterialItem MixedItem(int line) {
    const int type = 1 + line % MaterialTypeCount;
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = "B" + std::to_string(line);
    item.Quantity = 1 + line % 40;
    item.Desc1 = IsDescriptionType(type) ? 100 : 4 + line % 24;
    item.Desc2 = type >= mtRod ? 0 : 8 + line % 16;
    item.Desc3 = (type == mtBarGrating || type == mtAngle || type == mtTube || type == mtHSS) ? 4 : 0;
    item.ItemLength = 192 * (1 + line % 40) + line % 16;
    item.GradePrefix = 'A';
    item.Grade = 36;
    if (line % 3 == 0)
        item.MillMark = "HT" + std::to_string(line % 100);
    item.Camber = IsDescriptionType(type) ? 1 : 0;
    item.Remarks = IsDescriptionType(type) ? "BASE PLATE ASSEMBLY " + std::to_string(line % 97) : "GALV";
    item.Sequence = std::to_string(1 + line % 9);
    item.WholePrice = line % 500;
    return item;
}

// A new system (as the setup program makes it) with the job "BIG" of 15,000 lines in the
// folder SAMPLES.
void MakeSystem(const std::string &dir) {
    const std::string program = dir + "/program";
    const std::string data = dir + "/data";
    fs::create_directories(program);
    fs::create_directories(data + "/TWKUsers");
    std::ofstream(program + "/twk") << "program";
    for (const std::string &folder : {program, data})
        std::ofstream(folder + "/Ver.Txt", std::ios::binary) << "161\r\n1.61.0\r\nDecember 1, 2025\r\n";
    TSilentInstallationProgress progress;
    ScriptedPrompt prompt;
    CreateInitialData(program, data, progress, prompt, [](const std::string &, const std::string &target) {
        std::ofstream(target + "/MkScheme.Tmp", std::ios::binary) << "N\r\n";
    });
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    ReadJobDirectoryFile(file, data, kSamples, jobs, used, free, true);
    jobs[2].Name = "BIG";
    WriteJobDirectoryFile(file, jobs, data, kSamples, true, true);
    TFolderAndJobCombo job;
    job.Folder.Index = kSamples;
    job.Job.Index = 2;
    job.Job.FilenameSuffix = JobNumberSuffix(2);
    TOpenJob openJob;
    for (int k = 1; k <= kLines; ++k)
        openJob.JobMaterialList[k] = MixedItem(k);
    openJob.JobItemCount = kLines;
    openJob.SetDimensionSystem('E');
    WriteJob(data, job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
}

// The longest gap between two turns of the window's thread's 1 ms timer, from its start.
class TStallProbe : public QObject {
public:
    TStallProbe() {
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, this, [this] { Look(); });
        tick_.start();
    }
    void Look() {
        const int64_t now = MonotonicMicroseconds();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    double LongestMs() const { return double(longest_) / 1000.0; }

private:
    QTimer tick_;
    int64_t last_ = MonotonicMicroseconds();
    int64_t longest_ = 0;
};

// Waits until the display server has handled every request sent so far, the frame just
// flushed included, so that both windows are measured until their pixels are on the screen
// (on X one round trip; nothing to wait for offscreen). libxcb is loaded with the xcb
// platform plugin; its two calls are looked up there so that no X headers are needed.
void WaitForDisplay() {
#if QT_CONFIG(xcb)
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    struct TCookie {
        unsigned int sequence;
    };
    using TRequest = TCookie (*)(xcb_connection_t *);
    using TReply = void *(*)(xcb_connection_t *, TCookie, void **);
    static void *library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    static auto request =
        library ? reinterpret_cast<TRequest>(dlsym(library, "xcb_get_input_focus")) : nullptr;
    static auto reply =
        library ? reinterpret_cast<TReply>(dlsym(library, "xcb_get_input_focus_reply")) : nullptr;
    if (request && reply)
        std::free(reply(x11->connection(), request(x11->connection()), nullptr));
#endif
}

// Prints "usable-ms stall-ms" on stdout.
void Report(int64_t startedAt, const TStallProbe &probe) {
    std::printf("%.3f %.3f\n", double(MonotonicMicroseconds() - startedAt) / 1000.0, probe.LongestMs());
    std::fflush(stdout);
}

class TPaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// With TWK_BENCH_PHASES set, each child names on stderr the time each of its steps took,
// the first counted from its spawn.
class TPhases {
public:
    explicit TPhases(int64_t startedAt) : mark_(startedAt) {}
    void operator()(const char *name) {
        const int64_t now = MonotonicMicroseconds();
        const int64_t processor = ThreadProcessorMicroseconds();
        if (on_)
            std::fprintf(stderr, "%s %.1f ms (processor %.1f ms)\n", name, double(now - mark_) / 1000.0,
                         double(processor - processorMark_) / 1000.0);
        mark_ = now;
        processorMark_ = processor;
    }

private:
    static int64_t ThreadProcessorMicroseconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }
    bool on_ = std::getenv("TWK_BENCH_PHASES") != nullptr;
    int64_t mark_;
    int64_t processorMark_ = ThreadProcessorMicroseconds();
};

// With TWK_BENCH_PHASES set, the events that took a while are named on stderr, indented by
// their nesting: every paint, and any other event of 0.3 ms or more (an event loop run inside
// a handler, as a modal step's, nests its events in it).
class TTimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        if (!on_)
            return QApplication::notify(receiver, event);
        ++depth_;
        const int64_t started = MonotonicMicroseconds();
        const bool done = QApplication::notify(receiver, event);
        const int64_t took = MonotonicMicroseconds() - started;
        --depth_;
        if (event->type() == QEvent::Paint || took >= 300) {
            const QObject *parent = receiver->parent();
            std::fprintf(stderr, "  %*sevent %d to %s \"%s\" in %s %.2f ms\n", 2 * depth_, "",
                         int(event->type()), receiver->metaObject()->className(),
                         qPrintable(receiver->objectName()), parent ? parent->metaObject()->className() : "-",
                         double(took) / 1000.0);
        }
        return done;
    }

private:
    bool on_ = std::getenv("TWK_BENCH_PHASES") != nullptr;
    int depth_ = 0;
};

int RunBare(int argc, char **argv, int64_t startedAt) {
    TPhases phase(startedAt);
    TTimedApplication app(argc, argv);
    phase("bare: process start, application");
    TStallProbe probe;
    QWidget window;
    window.resize(1004, 766);
    TPaintWatch watch;
    window.installEventFilter(&watch);
    // The program's main window opens maximised when no placement is stored, as in every
    // run here; shown the same way, the bare window covers as many pixels.
    window.showMaximized();
    QTimer done;
    done.setInterval(1);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!watch.painted)
            return;
        WaitForDisplay();
        phase("bare: shown and painted");
        probe.Look();
        Report(startedAt, probe);
        app.quit();
    });
    done.start();
    return app.exec();
}

int RunProgram(int argc, char **argv, int64_t startedAt, const std::string &dir) {
    TPhases phase(startedAt);
    const std::jthread fonts(ReadFontConfiguration);
    TTimedApplication app(argc, argv);
    KeepPaintFillsOnOneWorker();
    const std::jthread images(LoadImageFormatPlugins);
    const std::jthread windowFonts(ResolveMainWindowFonts);
    phase("process start, application");
    TStallProbe probe;
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setStyle(MakeProgramStyle());
    SetFormatSettings(FormatSettings::US());
    SetRetryPauses(0, 0);
    InstallPrompt(std::make_unique<ScriptedPrompt>());
    InstallPaletteStyles();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir + "/config"));
    TPrinters printers(std::make_unique<TQtPrinterSystem>(), std::make_unique<TCupsRawPrintSpooler>());
    TQtPrintoutPrinter printoutPrinter(printers);
    TQtPrintoutRenderers printoutRenderers(printers);
    TPrintServices printServices{printers, &printoutPrinter, &printoutRenderers};

    // The title screen and the style chooser closed at once; Open Job opens "BIG".
    ModalRunner = [&phase](QDialog &dialog) {
        if (auto *open = qobject_cast<TOpenJobForm *>(&dialog)) {
            phase("  Open Job built");
            open->Timer1Timer();
            phase("  Open Job lists");
            open->cbFolders->setCurrentText("SAMPLES");
            open->cbFoldersChange();
            phase("  Open Job folder chosen");
            open->eJobName->setText("BIG");
            open->bOpenClick();
            phase("  Open Job answered");
            return open->result();
        }
        return 0;
    };
    phase("styles, printers");
    auto workstation = std::make_unique<TWorkstation>();
    const std::jthread jobLines(PrefaultLargeBlock, workstation->Job.JobMaterialList.ReserveAll());
    auto window = std::make_unique<TfrmMain>(
        *workstation, std::vector<std::string>{"", dir + "/program", dir + "/data"}, dir + "/program");
    if (window->StartUpFailed())
        return 2;
    phase("main window");
    WireModuleCommands(*window, *workstation, printServices);
    phase("modules");
    window->resize(1004, 766);
    window->show();
    phase("show");
    QTimer done;
    done.setInterval(1);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (workstation->JobSlots[1].Folder.Index == 0 || window->Busy())
            return;
        WaitForDisplay();
        phase("until the job is open");
        probe.Look();
        Report(startedAt, probe);
        ModalRunner = nullptr;
        app.quit();
    });
    done.start();
    // The process ends here: its job lock falls away with it.
    const int code = app.exec();
    std::fflush(stdout);
    std::_Exit(code);
}

struct TFigures {
    double UsableMs = 0;
    double StallMs = 0;
};

// One fresh process of this program in the given role.
bool RunChild(const std::string &role, const std::string &dir, TFigures &figures) {
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string started = std::to_string(MonotonicMicroseconds());
    std::vector<std::string> args{"/proc/self/exe", "--child", role, started, dir};
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int rc = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return std::sscanf(out.c_str(), "%lf %lf", &figures.UsableMs, &figures.StallMs) == 2 &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    // The display when there is one: offscreen, the window gets a small screen and paints
    // once more than on a desktop. Offscreen only where nothing else could run.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        const int64_t startedAt = std::atoll(argv[3]);
        int childArgc = 1;
        return std::strcmp(argv[2], "bare") == 0 ? RunBare(childArgc, argv, startedAt)
                                                 : RunProgram(childArgc, argv, startedAt, argv[4]);
    }
    bench::ScratchFolder scratch;
    setenv("HOME", scratch.path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.path + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratch.path + "/cache").c_str(), 1);
    {
        // The system is written by a process of its own, so that this one starts no thread
        // before it starts the children.
        const pid_t writer = ::fork();
        if (writer == 0) {
            MakeSystem(scratch.path);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
    }
    std::vector<double> bareUsable, bareStall, twkUsable, twkStall;
    for (int run = 0; run < kRuns; ++run) {
        TFigures bare, program;
        if (!RunChild("bare", scratch.path, bare) || !RunChild("twk", scratch.path, program)) {
            std::fprintf(stderr, "a start-up failed\n");
            return 1;
        }
        bareUsable.push_back(bare.UsableMs);
        bareStall.push_back(bare.StallMs);
        twkUsable.push_back(program.UsableMs);
        twkStall.push_back(program.StallMs);
    }
    std::printf("bare window: usable after %.1f ms, longest stall %.1f ms (medians of %d)\n",
                Median(bareUsable), Median(bareStall), kRuns);
    std::printf(
        "twk with a job of %d lines: usable after %.1f ms, longest stall %.1f ms; %.2fx the bare window\n",
        kLines, Median(twkUsable), Median(twkStall), Median(twkUsable) / Median(bareUsable));
    return 0;
}
