// Writes the setup folder of this release from the built programs:
//
//   twk_make_setup <program-folder> <setup-folder>
//
// The program folder holds the built "twk" and "setuptwk"; the setup folder gets
// "setuptwk", "Ver.Txt" and the ".Brk" archives that the installation worker reads.
#include "app/tools/ConsoleSetup.h"
#include "setup/SetupPackage.h"

#include <QGuiApplication>
#include <cstdlib>
#include <exception>
#include <memory>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program-folder> <setup-folder>\n", argv[0]);
        return 2;
    }
    // The user's guide is typeset without a screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    twk::InstallPrompt(std::make_unique<twk::TConsolePrompt>());
    try {
        twk::TSetupPackageInput input;
        input.ProgramFolder = argv[1];
        input.SetupFolder = argv[2];
        input.FontFiles = twk::InstalledReportFontFiles();
        twk::WriteSetupFolder(input, twk::CurrentPrompt());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    std::printf("twk_make_setup: setup folder written to %s\n", argv[2]);
    return 0;
}
