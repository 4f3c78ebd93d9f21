#include "app/ProgramBody.h"

#include "app/ui/FontConfigWarmUp.h"
#include "app/ui/ImageFormatWarmUp.h"
#include "app/ui/PaintFillThreads.h"
#include "core/DisplayStyles.h"
#include "core/LargeBlocks.h"
#include "core/Version.h"
#include "core/Workstation.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/ModuleCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "platform/Error.h"
#include "platform/ExceptionGuard.h"
#include "platform/ShareMode.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/ProgramStyle.h"
#include "platform/ui/QtEventPump.h"
#include "platform/ui/QtPrompt.h"
#include "reports/CupsPrinting.h"
#include "reports/ui/QtPrinterSystem.h"
#include "reports/ui/TQtPrintoutPrinter.h"
#include "reports/ui/TQtPrintoutRenderers.h"
#include "setup/SetupDecisions.h"
#include "setup/Uninstall.h"
#include "setup/ui/TfrmShell.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace twk {

// twk [mutex [program-folder [data-root [DoBackgroundCopy]]]]
int RunMainProgram(int argc, char **argv) {
    // Each thread is joined when its object goes.
    const std::jthread fonts(ReadFontConfiguration);
    GuardedApplication app(argc, argv);
    KeepPaintFillsOnOneWorker();
    const std::jthread images(LoadImageFormatPlugins);
    const std::jthread windowFonts(ResolveMainWindowFonts);
    QApplication::setApplicationName(ApplicationTitle);
    // No display name: Qt would append it to every window's caption, and the captions are
    // given exactly.
    QApplication::setStyle(MakeProgramStyle());
    InstallPrompt(std::make_unique<QtPrompt>());
    SetRetryWaitDisplay(&QtRetryWaitDisplay());
    InstallPaletteStyles();
    // The run's printers: every print dialog chooses among them, and the printer and the
    // label output print on the one chosen.
    TPrinters printers(std::make_unique<TQtPrinterSystem>(), std::make_unique<TCupsRawPrintSpooler>());
    TQtPrintoutPrinter printoutPrinter(printers);
    TQtPrintoutRenderers printoutRenderers(printers);
    TPrintServices printServices{printers, &printoutPrinter, &printoutRenderers};

    // While the program runs nobody may replace its program file, on this workstation or
    // another: the installer then finds the system in use.
    ShareModeFile programBody;
    try {
        programBody.open(QCoreApplication::applicationFilePath().toStdString(), FileAccess::Read,
                         FileSharing::Read, ShareOpenDisposition::OpenExisting);
    } catch (const TwkError &) {
        // A program file that cannot be opened cannot be held; the program runs all the same.
    }

    // Qt has taken its own options out of argv; what is left are the program's parameters.
    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i)
        parameters.emplace_back(argv[i]);
    // Folders typed relative to where the program was started; nothing later changes the
    // current folder.
    parameters = WithAbsoluteStartFolders(std::move(parameters), std::filesystem::current_path().string());
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();

    // The run's one context: the open job and what goes with it, handed to the window.
    auto workstation = std::make_unique<TWorkstation>();
    // The job's lines are backed by memory while the window is built, so that reading the
    // job does not wait while the system clears it.
    const std::jthread jobLines(PrefaultLargeBlock, workstation->Job.JobMaterialList.ReserveAll());
    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>(*workstation, parameters, programFolder);
    } catch (...) {
        ShowExceptionMessage(std::current_exception());
        StopBackgroundProgramCopy(workstation->BackgroundProgramCopy);
        return 1;
    }
    if (frmMain->StartUpFailed()) {
        frmMain->close(); // closes without being shown; the settings are not written
        StopBackgroundProgramCopy(workstation->BackgroundProgramCopy);
        return 1;
    }
    WireModuleCommands(*frmMain, *workstation, printServices);
    frmMain->show();
    const int exitCode = app.exec();
    // The background program copy never outlives the program.
    StopBackgroundProgramCopy(workstation->BackgroundProgramCopy);
    return exitCode;
}

// setuptwk [setup-folder second-folder]
int RunSetupProgram(int argc, char **argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Setup for Tarnwick");
    QApplication::setStyle(MakeProgramStyle());
    InstallPrompt(std::make_unique<QtPrompt>());
    SetRetryWaitDisplay(&QtRetryWaitDisplay());
    InstallPaletteStyles();

    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i)
        parameters.emplace_back(argv[i]);
    // The remove program hands its question and its report over to these boxes.
    if (parameters == std::vector<std::string>{UninstallArgument}) {
        UninstallPrograms(QCoreApplication::applicationDirPath().toStdString(), CurrentPrompt());
        return 0;
    }
    TfrmShell frmShell(parameters, QCoreApplication::applicationDirPath().toStdString());
    frmShell.show();
    const int exitCode = app.exec();
    return exitCode;
}

} // namespace twk
