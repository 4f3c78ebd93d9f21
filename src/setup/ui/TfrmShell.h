#pragma once
// "Setup for Tarnwick and Related Components": the setup program's main window. It
// settles the setup folders from the command line, shows the user's display style and
// offers the installation form and the user's guide. It never starts the main program.
#include "setup/ui/TfrmInstallTWK.h"

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QMenuBar;
class QPushButton;

namespace twk {

class TfrmShell : public QMainWindow {
    Q_OBJECT

public:
    // parameters: the command line without the program; defaultFolder: the setup folder
    // when they do not name two folders (the program's own folder).
    TfrmShell(const std::vector<std::string> &parameters, const std::string &defaultFolder,
              TDriveScanServices scanServices = {});
    ~TfrmShell() override;

    QMenuBar *mnuMainMenu = nullptr;
    QGroupBox *grpbxTarnwickSetup = nullptr;
    QPushButton *btnInstallTWK = nullptr;
    QGroupBox *grpbxProgramDocumentation = nullptr;
    QPushButton *btnInstallAcrobatReader = nullptr;
    QPushButton *btnViewPDF = nullptr;
    QPushButton *btnViewHTML = nullptr;
    QMenu *mnuitmFileMenu = nullptr;
    QAction *mnuitmInstallTWK = nullptr;
    QAction *mnuitmInstallAcrobatReader = nullptr;
    QAction *mnuitmExit = nullptr;
    QMenu *mnuitmHelpMenu = nullptr;
    QAction *mnuitmViewHTML = nullptr;
    QAction *mnuitmViewPDF = nullptr;

    // Opens an extracted guide (the default browser or PDF viewer); tests replace it.
    std::function<void(const std::string &document, bool useHTML)> OpenDocument;
    // Shows the installation form modally; tests replace it.
    std::function<void()> ShowInstallationForm;
    // Where the setup archives are, from the command line; fixed for the run.
    TSetupFolders Folders;

    void ExtractStylesToTempFolder(std::string &DriveAndPathOfStyleFiles);
    void EnableUserInterface();
    void DisableUserInterface();
    void ViewInstructions(bool UseHTML);

    void btnInstallTWKClick();
    void btnInstallAcrobatReaderClick();
    void btnViewHTMLClick() { ViewInstructions(true); }
    void btnViewPDFClick() { ViewInstructions(false); }
    void btnExitClick() { close(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const std::vector<std::string> &parameters, const std::string &defaultFolder);
    void FormClose();

    bool OnShowEventPreviouslyEncountered = false;
    TDriveScanServices scanServices_;
    // The private folder the guide was unpacked into; removed when the shell closes.
    std::string guideFolder_;
};

} // namespace twk
