/*
 * Builds the setup window and sends each button and its matching menu item to one shared handler.
 * The handlers work through two replaceable hooks, OpenDocument and ShowInstallationForm, and read
 * the setup folders that FormCreate settles at the end of construction. The interface is locked
 * while the installation form is up. Guides are unpacked into one private folder, made at the
 * first viewing, reused by later ones and removed when the window closes.
 */
#include "setup/ui/TfrmShell.h"

#include "core/Files.h"
#include "core/WindowsServices.h"
#include "core/ui/GUI.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "setup/SetupDecisions.h"
#include "setup/SetupShell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <filesystem>

namespace twk {

namespace {

QLabel *WrappedLabel(const char *text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmShell::TfrmShell(const std::vector<std::string> &parameters, const std::string &defaultFolder,
                     TDriveScanServices scanServices)
    : scanServices_(std::move(scanServices)) {
    setObjectName("frmShell");
    setWindowTitle("Setup for Tarnwick and Related Components");
    // The centring at the end of the constructor works from half this size. On an available area
    // of 1920 by 1040 at the origin, Qt's centre is (959, 519), so the window moves to (959 - 315,
    // 519 - 332) = (644, 187).
    resize(630, 664);
    QFont font("MS Sans Serif");
    font.setPixelSize(13);
    setFont(font);

    mnuMainMenu = menuBar();
    mnuMainMenu->setObjectName("mnuMainMenu");
    mnuitmFileMenu = mnuMainMenu->addMenu("&File");
    mnuitmFileMenu->setObjectName("mnuitmFileMenu");
    mnuitmInstallTWK = mnuitmFileMenu->addAction("Install Tarnwick");
    mnuitmInstallTWK->setObjectName("mnuitmInstallTWK");
    mnuitmInstallAcrobatReader = mnuitmFileMenu->addAction("Install Adobe Acrobat Reader");
    mnuitmInstallAcrobatReader->setObjectName("mnuitmInstallAcrobatReader");
    mnuitmFileMenu->addSeparator();
    mnuitmExit = mnuitmFileMenu->addAction("E&xit");
    mnuitmExit->setObjectName("mnuitmExit");
    mnuitmHelpMenu = mnuMainMenu->addMenu("&Help");
    mnuitmHelpMenu->setObjectName("mnuitmHelpMenu");
    mnuitmViewHTML = mnuitmHelpMenu->addAction("View User's Guide in HTML Format");
    mnuitmViewHTML->setObjectName("mnuitmViewHTML");
    mnuitmViewPDF = mnuitmHelpMenu->addAction("View User's Guide in PDF Format");
    mnuitmViewPDF->setObjectName("mnuitmViewPDF");

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *notice =
        WrappedLabel("Brennick Industries' software is digitally signed, so that you can be sure that it "
                     "comes from its maker unaltered.",
                     central);
    notice->setObjectName("lblSignedNotice");

    grpbxTarnwickSetup = new QGroupBox("Tarnwick", central);
    grpbxTarnwickSetup->setObjectName("grpbxTarnwickSetup");
    btnInstallTWK = new QPushButton("Install Tarnwick", grpbxTarnwickSetup);
    btnInstallTWK->setObjectName("btnInstallTWK");
    auto *setupLayout = new QVBoxLayout(grpbxTarnwickSetup);
    setupLayout->addWidget(WrappedLabel(
        "The main application is Tarnwick.  Click the button below to install it.", grpbxTarnwickSetup));
    setupLayout->addWidget(btnInstallTWK);

    grpbxProgramDocumentation = new QGroupBox("Program Documentation", central);
    grpbxProgramDocumentation->setObjectName("grpbxProgramDocumentation");
    btnInstallAcrobatReader = new QPushButton("Install Acrobat Reader", grpbxProgramDocumentation);
    btnInstallAcrobatReader->setObjectName("btnInstallAcrobatReader");
    btnViewPDF = new QPushButton("View User's Guide (PDF)", grpbxProgramDocumentation);
    btnViewPDF->setObjectName("btnViewPDF");
    btnViewHTML = new QPushButton("View User's Guide (HTML)", grpbxProgramDocumentation);
    btnViewHTML->setObjectName("btnViewHTML");
    auto *docLayout = new QVBoxLayout(grpbxProgramDocumentation);
    docLayout->addWidget(
        WrappedLabel("Tarnwick has documentation available in its Help menu.  Two formats are "
                     "provided: HTML (HyperText Markup Language) and PDF (Portable Document Format).",
                     grpbxProgramDocumentation));
    docLayout->addWidget(
        WrappedLabel("Your default Web browser (Internet Explorer, Firefox, etc.) is used to view "
                     "the HTML version.",
                     grpbxProgramDocumentation));
    docLayout->addWidget(
        WrappedLabel("Acrobat Reader by Adobe is required to view the PDF  version.  Click the "
                     "\"Install Acrobat Reader\" button if the latest version of  Acrobat is not "
                     "already loaded on your PC.",
                     grpbxProgramDocumentation));
    docLayout->addWidget(btnInstallAcrobatReader);
    docLayout->addWidget(btnViewPDF);
    docLayout->addWidget(btnViewHTML);

    auto *layout = new QVBoxLayout(central);
    layout->addWidget(notice);
    layout->addWidget(grpbxTarnwickSetup);
    layout->addWidget(grpbxProgramDocumentation);
    layout->addStretch();

    connect(btnInstallTWK, &QPushButton::clicked, this, Guarded([this] { btnInstallTWKClick(); }));
    connect(mnuitmInstallTWK, &QAction::triggered, this, Guarded([this] { btnInstallTWKClick(); }));
    connect(btnInstallAcrobatReader, &QPushButton::clicked, this,
            Guarded([this] { btnInstallAcrobatReaderClick(); }));
    connect(mnuitmInstallAcrobatReader, &QAction::triggered, this,
            Guarded([this] { btnInstallAcrobatReaderClick(); }));
    connect(btnViewHTML, &QPushButton::clicked, this, Guarded([this] { btnViewHTMLClick(); }));
    connect(mnuitmViewHTML, &QAction::triggered, this, Guarded([this] { btnViewHTMLClick(); }));
    connect(btnViewPDF, &QPushButton::clicked, this, Guarded([this] { btnViewPDFClick(); }));
    connect(mnuitmViewPDF, &QAction::triggered, this, Guarded([this] { btnViewPDFClick(); }));
    connect(mnuitmExit, &QAction::triggered, this, Guarded([this] { btnExitClick(); }));

    // The handlers look the hooks up at each click, so one replaced after construction takes
    // effect from the next click on.
    OpenDocument = [this](const std::string &document, bool useHTML) {
        if (useHTML)
            ShowHtmlDocument(document, this, false, CurrentPrompt());
        else
            ShowPdfDocument(document, this, false, CurrentPrompt());
    };
    // Each call builds a new form on the stack, and exec returns only when it is closed, so no
    // choices carry over from one showing to the next. Capturing this rather than a copy of
    // Folders lets the form receive the folders that FormCreate settles below.
    ShowInstallationForm = [this] {
        TfrmInstallTWK form(this, scanServices_, Folders);
        form.exec();
    };
    RunGuarded([&] { FormCreate(parameters, defaultFolder); });
    // Centred on the screen: a window manager would otherwise leave it at the top-left corner.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Covers a shell destroyed without a close event. After a normal close guideFolder_ is already
// empty and the call does nothing.
TfrmShell::~TfrmShell() {
    FormClose();
}

void TfrmShell::FormCreate(const std::vector<std::string> &parameters, const std::string &defaultFolder) {
    OnShowEventPreviouslyEncountered = false;
    // Must come before the styles are applied, because that step reads Folders.SetupFolder.
    CheckSetupDirectoryParameters(parameters, defaultFolder, Folders.SetupFolder, Folders.SecondSetupFolder,
                                  CurrentPrompt());
    ApplySetupStyles(Folders.SetupFolder, CurrentPrompt());
}

void TfrmShell::ExtractStylesToTempFolder(std::string &DriveAndPathOfStyleFiles) {
    // The twk:: prefix is needed: inside the class the member of the same name hides the free
    // function, and the unqualified call would not compile with three arguments.
    twk::ExtractStylesToTempFolder(Folders.SetupFolder, DriveAndPathOfStyleFiles, CurrentPrompt());
}

// Exit is not in the list below; it goes out of reach because the File menu that holds it is
// disabled. EnableUserInterface names the same items, so a control added to one list belongs in
// the other as well, or it would stay disabled after the first installation form.
void TfrmShell::DisableUserInterface() {
    SetScreenCursor(crHourGlass);
    for (QAction *item : {mnuitmFileMenu->menuAction(), mnuitmInstallTWK, mnuitmInstallAcrobatReader,
                          mnuitmHelpMenu->menuAction(), mnuitmViewHTML, mnuitmViewPDF})
        item->setEnabled(false);
    for (QPushButton *button : {btnInstallTWK, btnInstallAcrobatReader, btnViewPDF, btnViewHTML})
        button->setEnabled(false);
}

// Enables everything outright instead of restoring an earlier state, so calls do not nest: one
// call here undoes any number of DisableUserInterface calls.
void TfrmShell::EnableUserInterface() {
    for (QAction *item : {mnuitmFileMenu->menuAction(), mnuitmInstallTWK, mnuitmInstallAcrobatReader,
                          mnuitmHelpMenu->menuAction(), mnuitmViewHTML, mnuitmViewPDF})
        item->setEnabled(true);
    for (QPushButton *button : {btnInstallTWK, btnInstallAcrobatReader, btnViewPDF, btnViewHTML})
        button->setEnabled(true);
    SetScreenCursor(crDefault);
}

void TfrmShell::btnInstallTWKClick() {
    DisableUserInterface();
    // Declared before the form is shown, so the controls and the cursor come back on every way
    // out, including an exception thrown by the hook.
    const TScopeExit enable([this] { EnableUserInterface(); });
    ShowInstallationForm();
}

void TfrmShell::btnInstallAcrobatReaderClick() {
    // No distribution of this system carries an installer for a PDF viewer.
    ShowErrorBox(AcrobatReaderNotPresentMessage());
}

// Unpacks the guide in the chosen format and hands its path to OpenDocument. The private folder is
// made only when guideFolder_ is empty, so viewing the HTML guide and then the PDF puts both in
// the same folder.
void TfrmShell::ViewInstructions(bool UseHTML) {
    if (guideFolder_.empty()) {
        const std::optional<std::filesystem::path> folder = MakePrivateWorkFolder("TempGuide");
        // On failure guideFolder_ stays empty, so the next click tries to make the folder again.
        // With UseHTML true the message starts with "UserGuide.Htm could not be extracted from".
        if (!folder) {
            ShowErrorBox(std::string(UseHTML ? "UserGuide.Htm" : "UserGuide.Pdf") +
                         " could not be extracted from " + FolderAndName(Folders.SetupFolder, "Document.Brk") +
                         " to a destination of " + UserTempFolder() + ".");
            return;
        }
        guideFolder_ = folder->string();
    }
    const std::string document =
        ExtractUserGuide(Folders.SetupFolder, UseHTML, guideFolder_, CurrentPrompt());
    // An empty path means there is no guide to open. The folder is kept all the same, and a later
    // click extracts into it again.
    if (!document.empty())
        OpenDocument(document, UseHTML);
}

// Can be called repeatedly: the first call clears guideFolder_, and later ones return at once. The
// early return also keeps remove_all from being given an empty path.
void TfrmShell::FormClose() {
    if (guideFolder_.empty())
        return;
    // The error_code overload reports a file system failure in ec instead of throwing, which
    // matters because the destructor calls this too. The result is ignored, so a file that cannot
    // be deleted does not stop the window from closing.
    std::error_code ec;
    std::filesystem::remove_all(guideFolder_, ec);
    // Forgetting the path makes a later ViewInstructions create a new folder instead of extracting
    // into a removed one.
    guideFolder_.clear();
}

// The guide goes as soon as the window closes, since the shell object itself may live on for some
// time afterwards.
void TfrmShell::closeEvent(QCloseEvent *event) {
    FormClose();
    QMainWindow::closeEvent(event);
}

} // namespace twk
