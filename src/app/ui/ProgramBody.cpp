#include "app/ProgramBody.h"

#include "platform/ui/QtPrompt.h"

#include <QApplication>
#include <QMainWindow>

namespace twk {

int RunMainProgram(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarnwick");
    QApplication::setApplicationDisplayName("Tarnwick");
    InstallPrompt(std::make_unique<QtPrompt>());
    QMainWindow window;
    window.setWindowTitle("Tarnwick");
    window.resize(900, 600);
    window.show();
    return app.exec();
}

int RunSetupProgram(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("SetupTWK");
    InstallPrompt(std::make_unique<QtPrompt>());
    QMainWindow window;
    window.setWindowTitle("Tarnwick Setup");
    window.show();
    return app.exec();
}

} // namespace twk
