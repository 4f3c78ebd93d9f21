/*
 * Builds and runs the main window: the list of job items, the buttons around it and the menus,
 * which come from a table. Commands are attached to the table's entries by name, and
 * ApplyMenuEntryStates decides from the job, list, selection and clipboard which of them are
 * enabled. FormCreate prepares the workstation and leaves a zero-delay timer that opens a job once
 * the event loop runs. Key presses are caught by an application-wide event filter and turned into
 * button clicks. On closing, FormCloseQuery may refuse; otherwise FormClose saves the job,
 * releases the locks and stores the settings.
 */
#include "mainwindow/ui/TfrmMain.h"

#include "core/Drives.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "core/WindowsServices.h"
#include "core/ui/DialogKit.h"
#include "core/ui/FormSettings.h"
#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TTitleScreen.h"
#include "mainwindow/ui/TfrmInformationOpenJobRequiredToAccessMostFunctions.h"
#include "mainwindow/ui/TfrmStyleEntireApplication.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ProgramLocation.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PrinterFontDefault.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

namespace twk {

namespace {

// Serves as the window's object name and as the first key of its stored yes/no settings, so
// changing it would lose the answers users have already given.
const char *const kMainFormName = "frmMain";

// The text is read as Latin-1, one byte to a character, so a UTF-8 literal beyond ASCII would come
// out garbled.
QString Caption(const char *text) {
    return QString::fromLatin1(text);
}

struct TInsertButtonSpec {
    const char *Name;
    const char *Caption;
};

// The position gives the material type: entry 0 is type 1 and entry 23 is type 24.
// BuildMaterialTypeGroup takes the order of InsertButtons and the places in the grid from it, and
// expects the W shape first, so entries cannot be moved without changing that method.
const TInsertButtonSpec kInsertButtons[24] = {
    {"btnInsertWShape", "&W Shape"},
    {"btnInsertSShape", "&S Shape"},
    {"btnInsertMShape", "&M Shape"},
    {"btnInsertHPShape", "HP Shape"},
    {"btnInsertWTShape", "WT Shape"},
    {"btnInsertSTShape", "ST Shape"},
    {"btnInsertMTShape", "MT Shape"},
    {"btnInsertCShape", "&C Shape"},
    {"btnInsertMCShape", "MC Shape"},
    {"btnInsertPlate", "&Plate"},
    {"btnInsertCheckeredPlate", "Checkered Plate"},
    {"btnInsertBarGrating", "Bar &Grating"},
    {"btnInsertBar", "&Bar"},
    {"btnInsertAngle", "&Ang&le"},
    {"btnInsertSquareRectTubes", "Sq./Rect. &Tube"},
    {"btnInsertSquareRectHSS", "Sq./Rect. &HSS"},
    {"btnInsertRoundTube", "Round Tube"},
    {"btnInsertRoundHSS", "Round HSS"},
    {"btnInsertPipe", "P&ipe"},
    {"btnInsertRod", "&Rod"},
    {"btnInsertRebar", "Rebar"},
    {"btnInsertShopBolt", "Shop Bolt"},
    {"btnInsertMiscItem", "Misc. Item"},
    {"btnInsertMainMember", "Main Member"},
};

} // namespace

// Qt tries the families in the order given, so the base font's own family is the last resort.
// Apart from family and size, the properties of base are kept.
QFont MainWindowFont(const QFont &base) {
    QFont font = base;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), base.family()});
    font.setPointSize(8);
    return font;
}

TfrmMain::TfrmMain(TWorkstation &workstation, const std::vector<std::string> &parameters,
                   const std::string &defaultProgramFolder, QWidget *parent)
    : QMainWindow(parent), workstation_(workstation), job_(workstation.Job),
      settings_(workstation.Settings.SettingsList) {
    setObjectName(kMainFormName);
    // Closing the window leaves the object alive, so its owner can still use it and decides when
    // it is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The order is fixed. BuildMenus connects to ListView1, and WireMenuEntry looks up actions and
    // buttons by name and throws if an action is absent. FormCreate comes last because it sets
    // captions, states and timers on what the others have made.
    BuildControls();
    BuildMenus();
    ConnectCommands();
    FormCreate(parameters, defaultProgramFolder);
}

TfrmMain::~TfrmMain() {
    // The filter sits on the application object, which outlives the window. Taking it off first
    // keeps events sent during the teardown from reaching eventFilter.
    QApplication::instance()->removeEventFilter(this);
}

// ---------------------------------------------------------------------------------------
// Building the window

void TfrmMain::BuildControls() {
    resize(1004, 766);
    setFont(MainWindowFont(font()));
    // Has no parent until setWidget hands it to the scroll area below, which then owns it.
    auto *content = new QWidget;
    content->setObjectName("pnlContent");
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(4, 4, 4, 4);

    BuildTopPanel(content);
    contentLayout->addWidget(pnlTop);

    ListView1 = new TItemListView(content);
    ListModel = new TJobItemsModel(TJobItemsModel::OpenJobSource(job_, workstation_.SystemOptions), this);
    ListView1->setModel(ListModel);
    ListEditor.List = ListView1;
    ListEditor.SetRows(itemRows_);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    contentLayout->addWidget(ListView1, 1);

    auto *bottom = new QWidget(content);
    bottom->setObjectName("pnlBottom");
    auto *bottomLayout = new QGridLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setHorizontalSpacing(10);

    BuildInsertPositionGroup(bottom);
    bottomLayout->addWidget(grpInsertPosition, 0, 0);

    BuildMaterialTypeGroup(bottom);
    bottomLayout->addWidget(grpMaterialTypeToInsert, 0, 1);

    auto *lowerRow = new QHBoxLayout;
    lowerRow->setSpacing(10);
    BuildModifyGroup(bottom);
    lowerRow->addWidget(grpModifyExistingItems);

    BuildClipboardGroup(bottom);
    lowerRow->addWidget(grpClipboardOperations);

    BuildListInfoGroup(bottom);
    lowerRow->addWidget(grpMaterialListInfo, 1); // ends where "Material Type to Insert" ends
    // Spans both columns, so the widths of the three lower groups do not depend on the two groups
    // above.
    bottomLayout->addLayout(lowerRow, 1, 0, 1, 2);
    bottomLayout->setColumnStretch(1, 1);
    contentLayout->addWidget(bottom);

    btnDummyButtonForActivatingAccelerators =
        NewButton(content, "btnDummyButtonForActivatingAccelerators",
                  Caption("&~Dummy Button For Activating Accelerators"), false);
    btnDummyButtonForActivatingAccelerators->setVisible(false);

    scrlContent = new QScrollArea(this);
    scrlContent->setObjectName("scrlContent");
    scrlContent->setWidgetResizable(true);
    scrlContent->setFrameShape(QFrame::NoFrame);
    // Scroll bars appear when the window is smaller than the controls need.
    const int minimumWidth =
        std::max(bottom->minimumSizeHint().width(), pnlTop->minimumSizeHint().width()) + 8;
    const int minimumHeight =
        pnlTop->minimumSizeHint().height() + 160 + bottom->minimumSizeHint().height() + 16;
    // The content follows the size of the scroll area down to this minimum and is scrolled below
    // it. With a top panel 24 pixels high and a bottom 300 high, the minimum height is 24 + 160 +
    // 300 + 16 = 500.
    content->setMinimumSize(minimumWidth, minimumHeight);
    scrlContent->setWidget(content);
    setCentralWidget(scrlContent);

    tmrOpenJobAtProgramStartup = new QTimer(this);
    tmrOpenJobAtProgramStartup->setObjectName("tmrOpenJobAtProgramStartup");
    tmrOpenJobAtProgramStartup->setSingleShot(true);
    tmrActivateAccelerators = new QTimer(this);
    tmrActivateAccelerators->setObjectName("tmrActivateAccelerators");
    tmrActivateAccelerators->setSingleShot(true);
}

void TfrmMain::BuildTopPanel(QWidget *content) {
    pnlTop = new QWidget(content);
    pnlTop->setObjectName("pnlTop");
    auto *topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // Qt's default tab order follows the creation of the widgets, so they are made in the order in
    // which they are laid out below.
    btnDefineGrades = NewButton(pnlTop, "btnDefineGrades", Caption("Set Default Grades"), false);
    btnSetSequence = NewButton(pnlTop, "btnSetSequence", Caption("Set Default Sequence"), false);
    ListEditor.BuildSelectAllButton(pnlTop, false);
    lblProgressHeader = NewLabel(pnlTop, "lblProgressHeader", Caption(""));
    lblProgressHeader->setVisible(false);
    ProgressBar1 = new QProgressBar(pnlTop);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setVisible(false);
    topLayout->addWidget(btnDefineGrades);
    topLayout->addWidget(btnSetSequence);
    topLayout->addWidget(ListEditor.btnSelectAllItems);
    topLayout->addSpacing(10);
    topLayout->addWidget(lblProgressHeader);
    topLayout->addSpacing(5);
    topLayout->addWidget(ProgressBar1, 1);
    topLayout->addStretch(0);
}

void TfrmMain::BuildInsertPositionGroup(QWidget *bottom) {
    grpInsertPosition = NewGroup(bottom, "grpInsertPosition", Caption("Insert Position"));
    auto *positionLayout = new QVBoxLayout(grpInsertPosition);
    ListEditor.BuildInsertPositionChoices(grpInsertPosition);
    positionLayout->addWidget(ListEditor.rbInsertAboveCurrentSelection);
    positionLayout->addWidget(ListEditor.rbInsertBelowCurrentSelection);
    positionLayout->addWidget(ListEditor.rbAddToEndOfList);
    positionLayout->addStretch(1);
}

void TfrmMain::BuildMaterialTypeGroup(QWidget *bottom) {
    grpMaterialTypeToInsert = NewGroup(bottom, "grpMaterialTypeToInsert", Caption("Material Type to Insert"));
    auto *typeLayout = new QGridLayout(grpMaterialTypeToInsert);
    typeLayout->setSpacing(4);
    for (int type = 1; type <= 24; ++type) {
        // The type counts from 1 and the table from 0. Plate is type 10, thus index 9, and lands
        // in row 9 / 7 = 1, column 9 % 7 = 2.
        const TInsertButtonSpec &spec = kInsertButtons[type - 1];
        QPushButton *button = NewButton(grpMaterialTypeToInsert, spec.Name, Caption(spec.Caption), false);
        InsertButtons.push_back(button);
        // Rows of 7: W..MT; C..Angle; tubes..Rebar; bolts, misc, main members and Repeat.
        typeLayout->addWidget(button, (type - 1) / 7, (type - 1) % 7);
    }
    // FormCreate makes this the button that gets the focus when the window is enabled again.
    btnInsertWShape = InsertButtons[0];
    btnRepeatPreviousEntry = NewButton(grpMaterialTypeToInsert, "btnRepeatPreviousEntry",
                                       Caption("Repeat Previous Entry (F5)"), false);
    // Type 24 has index 23 and ends in row 3, column 2, so this button starts in the next free
    // cell. A longer table would run into it.
    typeLayout->addWidget(btnRepeatPreviousEntry, 3, 3, 1, 2);
}

void TfrmMain::BuildModifyGroup(QWidget *bottom) {
    grpModifyExistingItems = NewGroup(bottom, "grpModifyExistingItems", Caption("Modify Existing Items"));
    auto *modifyLayout = new QVBoxLayout(grpModifyExistingItems);
    btnEditSelectedItem =
        NewButton(grpModifyExistingItems, "btnEditSelectedItem", Caption("Edit Selected Item"), false);
    btnDeleteSelectedItems = NewButton(grpModifyExistingItems, "btnDeleteSelectedItems",
                                       Caption("Delete Selected Item(s)"), false);
    btnUndoLastOperation =
        NewButton(grpModifyExistingItems, "btnUndoLastOperation", Caption("Undo Last Operation"), false);
    btnRedoLastOperation =
        NewButton(grpModifyExistingItems, "btnRedoLastOperation", Caption("Redo Last Operation"), false);
    modifyLayout->addWidget(btnEditSelectedItem);
    modifyLayout->addWidget(btnDeleteSelectedItems);
    modifyLayout->addWidget(btnUndoLastOperation);
    modifyLayout->addWidget(btnRedoLastOperation);
}

void TfrmMain::BuildClipboardGroup(QWidget *bottom) {
    grpClipboardOperations = NewGroup(bottom, "grpClipboardOperations", Caption("Clipboard Operations"));
    auto *clipboardLayout = new QGridLayout(grpClipboardOperations);
    ListEditor.BuildClipboardButtons(grpClipboardOperations, false);
    btnCopyByPieceMarkToClipboard = NewButton(grpClipboardOperations, "btnCopyByPieceMarkToClipboard",
                                              Caption("Copy by Piece Mark to Clipboard (F6)"), false);
    // Tab goes as the buttons read: cut, copy, copy by piece mark, paste.
    QWidget::setTabOrder(ListEditor.btnCopySelectedItemsToClipboard, btnCopyByPieceMarkToClipboard);
    clipboardLayout->addWidget(ListEditor.btnCutSelectedItemsToClipboard, 0, 0);
    clipboardLayout->addWidget(ListEditor.btnCopySelectedItemsToClipboard, 0, 1);
    clipboardLayout->addWidget(btnCopyByPieceMarkToClipboard, 1, 0);
    clipboardLayout->addWidget(ListEditor.btnPasteAtInsertionPoint, 1, 1);
}

void TfrmMain::BuildListInfoGroup(QWidget *bottom) {
    grpMaterialListInfo = NewGroup(bottom, "grpMaterialListInfo", Caption("Material List Info"));
    auto *infoLayout = new QGridLayout(grpMaterialListInfo);
    infoLayout->setHorizontalSpacing(5); // each value 5 pixels right of its caption
    ListEditor.BuildListInfoLabels(grpMaterialListInfo);
    infoLayout->addWidget(ListEditor.lblLineCountCaption, 0, 0);
    infoLayout->addWidget(ListEditor.lblLineCount, 0, 1);
    infoLayout->addWidget(ListEditor.lblLineRangeInViewCaption, 1, 0);
    infoLayout->addWidget(ListEditor.lblLineRangeInView, 1, 1);
    infoLayout->addWidget(ListEditor.lblLineAtWhichNextItemWillBeInsertedCaption, 2, 0);
    infoLayout->addWidget(ListEditor.lblLineAtWhichNextItemWillBeInserted, 2, 1);
    infoLayout->setColumnStretch(1, 1);
}

void TfrmMain::BuildMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(MainMenuBarName);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(ListPopupMenuName);
    // Holds the menus made so far, by name, beginning with the list's popup menu. The table must
    // name a menu before the entries that belong to it, as menus.at throws for a parent not yet
    // met.
    std::map<std::string, QMenu *, std::less<>> menus{{ListPopupMenuName, PopupMenu1}};
    for (const TMenuEntry &entry : MainMenuEntries()) {
        // Null stands for the menu bar itself. Only entries of kind Menu or Submenu may sit
        // directly on the bar, because the separator and item cases use parent without testing it.
        QMenu *parent = std::string_view(entry.Parent) == MainMenuBarName ? nullptr : menus.at(entry.Parent);
        switch (entry.Kind) {
        case TMenuEntryKind::Separator:
            parent->addSeparator();
            break;
        case TMenuEntryKind::Menu:
        case TMenuEntryKind::Submenu: {
            QMenu *menu = parent ? parent->addMenu(Caption(entry.Caption)) : bar->addMenu(Caption(entry.Caption));
            menu->setObjectName(entry.Name);
            menu->menuAction()->setObjectName(entry.Name);
            menus[entry.Name] = menu;
            // A menu is enabled and disabled through its action, so the action is what is stored,
            // just as for a plain item.
            menuActions_[entry.Name] = menu->menuAction();
            break;
        }
        case TMenuEntryKind::Item: {
            QAction *action = parent->addAction(Caption(entry.Caption));
            action->setObjectName(entry.Name);
            // An entry without a shortcut holds an empty string, not a null pointer, as the first
            // character is read without a test. Twin follows the same rule. PortableText reads the
            // key names the same way in any user language.
            if (*entry.Shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(entry.Shortcut), QKeySequence::PortableText));
            menuActions_[entry.Name] = action;
            break;
        }
        }
    }
    // A scroll area reports the point in the coordinates of its viewport, so it is the viewport,
    // not the list, that maps it to the screen.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
}

// Gives null for an unknown name. ApplyMenuEntryStates can use the result untested, because
// BuildMenus stores an action for each table entry that is not a separator.
QAction *TfrmMain::MenuItem(std::string_view name) const {
    const auto found = menuActions_.find(name);
    return found == menuActions_.end() ? nullptr : found->second;
}

// Attaches a command to a table entry and, if the entry names a twin button that exists, to that
// button too. An unknown name, or one that belongs to a menu or separator, throws, so a misspelt
// name shows up as soon as the wiring runs. Wiring one name twice would make its command run twice
// for each click.
void TfrmMain::WireMenuEntry(std::string_view name, std::function<void()> command) {
    const TMenuEntry *entry = FindMenuEntry(name);
    QAction *action = MenuItem(name);
    if (!entry || !action || entry->Kind != TMenuEntryKind::Item)
        throw std::logic_error("The main menu has no command named " + std::string(name));
    const auto guarded = Guarded(std::move(command));
    connect(action, &QAction::triggered, this, guarded);
    if (*entry->Twin)
        if (auto *button = findChild<QPushButton *>(entry->Twin))
            connect(button, &QPushButton::clicked, this, guarded);
    // The name must be in the set before the states are worked out, or the new command would stay
    // disabled until something else triggers a recalculation.
    wiredMenuEntries_.emplace(name);
    ApplyMenuEntryStates();
}

bool TfrmMain::MenuEntryWired(std::string_view name) const {
    return wiredMenuEntries_.find(name) != wiredMenuEntries_.end();
}

// Recomputes the enabled state of the menu entries and their twin buttons from one snapshot of the
// window, so callers just change the state and call this. While MainFormGUIDisabled is set it does
// nothing, which keeps a busy window from having controls switched on under it; EnableMainFormGUI
// clears the flag and calls it again.
void TfrmMain::ApplyMenuEntryStates() {
    if (MainFormGUIDisabled)
        return;
    TMenuContext context;
    context.JobOpen = jobDependentItemsEnabled_;
    context.ItemRows = ListModel->rowCount();
    context.SelectedRows = SelectedRowCount(ListView1);
    context.ClipboardItems = State.Clipboard.ClipboardItemCount;
    context.PreviousEntryAvailable = State.PreviousEntryAvailable;
    const auto wired = [this](std::string_view name) { return MenuEntryWired(name); };
    for (const TMenuEntry &entry : MainMenuEntries()) {
        if (entry.Kind == TMenuEntryKind::Separator)
            continue;
        const bool enabled = MenuEntryEnabled(entry, context, wired);
        MenuItem(entry.Name)->setEnabled(enabled);
        // The list's buttons stay disabled with the rest of the window while no job is open.
        if (*entry.Twin)
            if (auto *button = findChild<QPushButton *>(entry.Twin))
                button->setEnabled(enabled && context.JobOpen);
    }
}

// The commands of this window. The other entries of the menu are wired by the modules that
// carry them out (ModuleCommands.h); until then they stay disabled.
void TfrmMain::ConnectCommands() {
    WireMenuEntry("ExitProg", [this] { ExitProgClick(); });
    WireMenuEntry("OpenJob", [this] { OpenJobClick(); });
    ConnectItemList();
    ConnectListEditingAndMenuCommands();
    WireMenuEntry("StyleEntireApp", [this] { StyleEntireAppClick(); });
    WireMenuEntry("pmnuStyleEntireApp", [this] { pmnuStyleEntireAppClick(); });
    connect(btnDummyButtonForActivatingAccelerators, &QPushButton::clicked, this,
            [] { ProcessPendingEvents(); });
    connect(tmrOpenJobAtProgramStartup, &QTimer::timeout, this,
            Guarded([this] { tmrOpenJobAtProgramStartupTimer(); }));
    connect(tmrActivateAccelerators, &QTimer::timeout, this,
            Guarded([this] { tmrActivateAcceleratorsTimer(); }));
}

// ---------------------------------------------------------------------------------------
// Start-up

void TfrmMain::FormCreate(const std::vector<std::string> &parameters,
                          const std::string &defaultProgramFolder) {
    // 1.
    scrlContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWindowTitle(Caption(NoJobOpenCaption));
    OnShowEventPreviouslyEncountered = false;
    tmrOpenJobAtProgramStartup->stop();
    tmrActivateAccelerators->stop();
    ButtonToFocusWhenEnablingForm = btnInsertWShape;

    // 2. and 3.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // If Qt reports no screen, 1024 by 768 is assumed, so the caption and resolution steps below
    // still have numbers to work with.
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    ShortenClipboardCaptionsForScreenWidth(screenRect.width());
    btnUndoLastOperation->setVisible(false);
    btnRedoLastOperation->setVisible(false);

    // 4.
    State.DeferredResolutionWarningPending = false;
    State.DeferredFontWarningPending = false;
    State.MainFormBusyFlags = TMainFormBusyFlags();
    QApplication::instance()->installEventFilter(this); // the window sees every key first
    job_.JobChangeCount = 0;
    job_.TimeOfLastJobSave = 0;
    SuccessfullyCreatedMutex = false;

    // 5.
    MutexName = parameters.empty() ? std::string() : parameters[0];
    // The mutex name is the first program parameter. Without one, or with an empty one, no mutex
    // is created and SuccessfullyCreatedMutex stays false.
    if (!MutexName.empty())
        CreateMutex();

    // 6.
    if (ResolutionNeedsWarning(screenRect.width(), screenRect.height())) {
        // Only prepared here, as the window is not visible yet and the system options that can
        // suppress the warning are loaded further down. The start-up timer shows it after a job
        // has been chosen.
        State.DeferredResolutionWarning = ResolutionWarningText(screenRect.width(), screenRect.height());
        State.DeferredResolutionWarningPending = true;
    }

    // 6a.
    AbortApp = CheckProgramEnvironment(parameters, defaultProgramFolder, QtEventPump(), CurrentPrompt(),
                                       workstation_.ProgramFolder, workstation_.DataRoot,
                                       workstation_.BackgroundProgramCopyPending);
    // The rest of the start-up is skipped, so the settings file has no name yet and the start-up
    // timer is not running. That is why closeEvent asks nothing and FormClose writes no settings
    // when AbortApp is set.
    if (AbortApp)
        return; // the caller closes the window without showing it
    workstation_.SystemOptions = LoadSystemOptions(workstation_.DataRoot, CurrentPrompt());

    // 7.
    std::string &userFolder = workstation_.Settings.UserSettingsFolder;
    // userFolder is a reference, so this assignment sets the workstation's own setting. The
    // settings file and both printer settings files are placed in this folder, which must
    // therefore be known before any of them.
    userFolder = PerUserFolderPath(workstation_.DataRoot, WindowsUserName(CurrentPrompt()),
                                   VolumeSerialNumber(WindowsDriveLetter(), true));
    // The permissions are set once, when the folder is made; an existing folder keeps the ones it
    // has.
    if (!FolderExists(userFolder)) {
        ForceDirectoriesVerified(userFolder);
        // The user's own settings: nobody else needs them, whatever the umask says.
        std::error_code ignored;
        // With an error code passed in, a refused change does not throw, so a file system without
        // such permissions does not stop the start.
        std::filesystem::permissions(userFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ignored);
    }
    workstation_.Settings.SettingsFileName = userFolder + "/" + kSettingsFileLeafName;
    try {
        LoadAppStateFile(settings_, workstation_.Settings.SettingsFileName);
    } catch (...) {
        // A damaged settings file costs the saved placements, not the program: it is
        // reported and written anew on exit.
        ShowExceptionMessage(std::current_exception());
    }

    // 8.
    {
        // The title screen is given the settings, so it comes after they are loaded. ShowModal
        // holds up the start until it closes, and the inner block then destroys it.
        TTitleScreen title(settings_, workstation_.ProgramFolder, this);
        ShowModal(title);
    }

    // 9. and 10.
    workstation_.Settings.DefaultReportPrinterSettingsFileName = userFolder + "/DefReprt.Rec";
    workstation_.Settings.DefaultLabelPrinterSettingsFileName = userFolder + "/DefLabel.Rec";
    // The slots in use are 1 to 3. An index of 0 means that nothing is open there, which is what
    // the start-up timer and FormClose test on slot 1.
    for (int level = 1; level <= 3; ++level) {
        workstation_.JobSlots[level].Folder.Index = 0;
        workstation_.JobSlots[level].Job.Index = 0;
    }

    // 11. and 12.
    EnableJobDependentMenuItems(false);
    EnableOrDisableControlsBasedOnItemCount();
    DisableFormControls(this, true, nullptr, crDefault);
    // Fires as soon as the event loop runs, after the program body has shown the window; the
    // timer's first step lets the window paint before any dialog opens, so a wait on top of
    // that only delayed the start.
    tmrOpenJobAtProgramStartup->setInterval(0);
    tmrOpenJobAtProgramStartup->start();

    // 13. and 14.
    ChooseListFont();
    // The widths depend on the font, so this follows ChooseListFont. FormShow later applies the
    // stored widths on top.
    for (int column = 0; column < ListModel->columnCount(); ++column)
        AutoSizeListColumn(ListView1, column);

    // 15.
    State.Clipboard.ClipboardItemCount = 0;
    State.Clipboard.ClipboardHoldsCutItems = false;
    EnterEditMaterialItemFormCreated = false;
    MainFormGUIDisabled = false;
}

// Passes each button's present caption and the screen width to ClipboardCaptionForScreen and puts
// back the answer. As the caption on the button is the input, a second run would start from text
// that may already be shortened.
void TfrmMain::ShortenClipboardCaptionsForScreenWidth(int screenWidth) {
    for (QPushButton *button : {ListEditor.btnCutSelectedItemsToClipboard, btnCopyByPieceMarkToClipboard,
                                ListEditor.btnCopySelectedItemsToClipboard})
        button->setText(AnsiToQString(ClipboardCaptionForScreen(QStringToAnsi(button->text()), screenWidth)));
}

// Makes five attempts with a long pause after each failure, the last included, and then reports
// it. A failure does not end the program: the start goes on, and FormClose later finds nothing to
// release.
void TfrmMain::CreateMutex() {
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (Mutex.Create(MutexName)) {
            SuccessfullyCreatedMutex = true;
            return;
        }
        workstation_.FileRetryPolicy->Pause(RetryPauseKind::Long);
    }
    ShowErrorBox(MutexFailureMessage(MutexName));
}

// Runs before the window is shown, so a font warning is put by for the start-up timer, like the
// one about the resolution.
void TfrmMain::ChooseListFont() {
    bool warn = false;
    ListView1->setFont(FixedPitchListFont(ListView1, warn));
    if (warn) {
        State.DeferredFontWarning = FontWarningText();
        State.DeferredFontWarningPending = true;
    }
}

void TfrmMain::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // A window gets a show event each time it is shown again. The stored placement may be applied
    // on the first one only, or it would undo what the user has moved since.
    if (!OnShowEventPreviouslyEncountered)
        RunGuarded([this] { FormShow(); });
}

void TfrmMain::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    // Set before the work begins, so neither an exception halfway nor a show event in between
    // makes it start over.
    OnShowEventPreviouslyEncountered = true;
    RestoreFormPlacement(this, settings_, true, true, false, false);
    RestoreListViewColumnWidths(this, ListView1, settings_);
    // The restore calls belong between ShowUserColours and TakeUserColoursFromPalette and cannot
    // be moved out from there. SaveAppState likewise calls ShowUserColours before it stores the
    // colours.
    ListView1->ShowUserColours();
    RestoreListViewForegroundColor(this, ListView1, settings_);
    RestoreControlBackgroundColor(this, ListView1, settings_);
    ListView1->TakeUserColoursFromPalette();
    // Storing the value waits for the disk twice (lock file and file both made durable):
    // done only when the program has moved.
    if (ReadProductLocationFromRegistry(kMakerName, ApplicationTitle) != workstation_.ProgramFolder)
        WriteProgramLocationToRegistry(kMakerName, ApplicationTitle, workstation_.ProgramFolder);
    tmrActivateAccelerators->setInterval(250);
    tmrActivateAccelerators->start();
}

void TfrmMain::tmrActivateAcceleratorsTimer() {
    // The style underlines the accelerators itself; no keystrokes need to be synthesised.
    tmrActivateAccelerators->stop();
}

// Does the part of the start-up that needs a visible window: the style chooser, the advice on the
// data tree, the choice of a job and last the warnings held back by FormCreate. Each dialog waits
// for the user, so they follow one another instead of piling up.
void TfrmMain::tmrOpenJobAtProgramStartupTimer() {
    // 1.
    tmrOpenJobAtProgramStartup->stop();
    workstation_.SessionTag = MakeSessionTag();
    State.PreviousEntryAvailable = false;
    ApplyMenuEntryStates();
    ProcessPendingEvents();

    // 2.
    if (!ReadBooleanSetting(kMainFormName, "DoNotPopUpStyleChooserAutomatically", settings_) &&
        !AppStyleIsStored(ApplicationTitle, settings_)) {
        TfrmStyleEntireApplication chooser(this);
        chooser.CalledAutomatically = true;
        ShowModal(chooser);
        // Both answers are read from the closed dialog, which still exists as a local object. The
        // wish not to be asked again is stored even if no style was picked; the style is saved
        // only if the chooser says so.
        const bool doNotShowAgain = chooser.cbDoNotAutomaticallyShowAgain->isChecked();
        const bool save = chooser.CallerNeedsToSaveStyle;
        SaveBooleanSetting(kMainFormName, "DoNotPopUpStyleChooserAutomatically", doNotShowAgain,
                           settings_);
        if (save)
            SaveAppStyle(ApplicationTitle, settings_);
    }

    // A tree this user may not change is said once, with what the office must do.
    if (const std::string advice = DataTreeSharingAdvice(workstation_.DataRoot); !advice.empty())
        ShowErrorBox(advice);

    // 3. and 4.
    OpenAJob();
    // Folder index 0 in slot 1 means that OpenAJob came back without an open job.
    if (workstation_.JobSlots[1].Folder.Index == 0)
        InformUserThatMostFunctionsAreNowDisabled("You have chosen to not open a job.");

    // 5.
    if (State.DeferredResolutionWarningPending &&
        !workstation_.SystemOptions.SystemOptionEnabled(kSuppressResolutionWarning))
        ShowErrorBox(State.DeferredResolutionWarning);
    // The system option silences the resolution warning only; a font warning is shown regardless.
    if (State.DeferredFontWarningPending)
        ShowErrorBox(State.DeferredFontWarning);
}

// OpenAJob and OpenJobClick: mainwindow/ui/TfrmMainJob.cpp.

// ---------------------------------------------------------------------------------------
// Commands of this window

void TfrmMain::ExitProgClick() {
    // Sends the window a close event, so leaving by the menu passes the same checks as the
    // window's own close button.
    close();
}

// Tests neither whether a job is open nor whether it has changed. The caller has to, as FormClose
// does.
void TfrmMain::SaveOpenJob() {
    WriteJob(TTypesToWrite::AllTypes);
}

void TfrmMain::StyleEntireAppClick() {
    pmnuStyleEntireAppClick();
}

void TfrmMain::pmnuStyleEntireAppClick() {
    const TWindowsVersionInfo &version = WindowsVersionInfo;
    // Windows Vista reports itself as version 6.0, while Windows 7 is 6.1 and goes on to the
    // chooser.
    if ((version.OsKind == kOsKindWindowsNT || version.OsKind == kOsKindWindowsNT64) &&
        version.MajorVersion == 6 && version.MinorVersion == 0) {
        ShowInformationBox(
            "Display styles are incompatible with Windows Vista.  Other Windows versions (XP, 7, "
            "8/8.1, 10) work just fine with display styles, but Vista does not.\r\n\r\nYou simply "
            "must stay with the default style of \"Windows\" while using Windows Vista.");
        return;
    }
    TfrmStyleEntireApplication chooser(this);
    // The user asked for the chooser here, so its check box about showing again is not read,
    // unlike at start-up.
    chooser.CalledAutomatically = false;
    ShowModal(chooser);
    if (chooser.CallerNeedsToSaveStyle)
        SaveAppStyle(ApplicationTitle, settings_);
}

// Does nothing once the user has ticked the box on an earlier occasion. The state of the box is
// stored after each showing, whether ticked or not.
void TfrmMain::InformUserThatMostFunctionsAreNowDisabled(const std::string &UserMessage) {
    if (ReadBooleanSetting(kMainFormName, "HideNoOpenJobInformationDialog", settings_))
        return;
    TfrmInformationOpenJobRequiredToAccessMostFunctions box(this);
    box.UserMessage = UserMessage;
    ShowModal(box);
    SaveBooleanSetting(kMainFormName, "HideNoOpenJobInformationDialog", box.cbHideDialogInFuture->isChecked(),
                       settings_);
}

// ---------------------------------------------------------------------------------------
// State of the controls

bool TfrmMain::ListHasRows() const {
    return ListView1->model() && ListView1->model()->rowCount() > 0;
}

// True for the list itself and for widgets inside it, such as its viewport.
bool TfrmMain::FocusIsInListView() const {
    // The window's own focus child, which is right even while the window is not active.
    const QWidget *focus = focusWidget();
    return focus && (focus == ListView1 || ListView1->isAncestorOf(focus));
}

void TfrmMain::EnableMainFormGUI() {
    // The rules turn some controls off again before the window paints: painted in between,
    // they would show on for a moment and the window would paint twice.
    EnableFormAfterBusy(this, crDefault, ButtonToFocusWhenEnablingForm, [this] {
        // Must be cleared first, as ApplyMenuEntryStates returns at once while the flag is set.
        MainFormGUIDisabled = false;
        // The selection, item-count, clipboard and repeat rules are those of the menu table.
        ApplyMenuEntryStates();
    });
    ProcessPendingEvents();
}

// Shows the task's text and handles pending events straight away, because the work that follows
// may keep the event loop from painting it. The bar is only allowed to shrink here; making it
// visible is left to the caller.
void TfrmMain::PrepareTaskLabelAndGauge(QLabel *TaskLabel, const std::string &TaskDescription,
                                        QProgressBar *ProgressBar) {
    TaskLabel->setText(AnsiToQString(TaskDescription));
    TaskLabel->setVisible(true);
    // The bar stands 5 pixels right of the label and reaches to 5 pixels short of the
    // window's edge: the top panel's layout keeps it there.
    ProgressBar->setMinimumWidth(0);
    ProcessPendingEvents();
}

void TfrmMain::EnableOrDisableControlsBasedOnItemCount() {
    // The number of rows is one of the inputs of the menu rules, so the general recalculation
    // covers it.
    ApplyMenuEntryStates();
}

void TfrmMain::EnableJobDependentMenuItems(bool Enable) {
    // This flag is the JobOpen of the menu rules. The controls learn that a job was opened or
    // closed only through this call.
    jobDependentItemsEnabled_ = Enable;
    ApplyMenuEntryStates();
}

// ---------------------------------------------------------------------------------------
// Keys

bool TfrmMain::eventFilter(QObject *watched, QEvent *event) {
    // Being installed on the application, the filter sees the events of all its objects, so
    // anything but a key press is passed on first. Presses sent by ForwardKeyToList are let
    // through too; otherwise they would be decided here again and could be forwarded without end.
    if (event->type() != QEvent::KeyPress || State.ForwardingKeyToList)
        return QMainWindow::eventFilter(watched, event);
    // A press that a widget leaves unhandled is offered to its parents, passing this filter each
    // time. Taking it at the focus child alone means that FormKeyDown sees it once. Dialogs have a
    // window of their own and so keep their keys.
    auto *widget = qobject_cast<QWidget *>(watched);
    // The window's own focus child rather than hasFocus(): keys sent while the window is
    // not (yet) active must be handled the same way.
    if (!widget || widget->window() != this || widget != focusWidget())
        return QMainWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Stays false if FormKeyDown throws, and the key then goes on to the control.
    bool consumed = false;
    RunGuarded([&] { consumed = FormKeyDown(key->key(), key->modifiers()); });
    return consumed;
}

// Gathers what the choice depends on, lets DecideMainFormKey choose and carries out the answer.
// The buttons' enabled states bring in the rules already applied by ApplyMenuEntryStates.
// Returning true uses the key up; false lets the focused control have it.
bool TfrmMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    TMainKeyState state;
    state.ListHasRows = ListHasRows();
    state.FocusIsListView = FocusIsInListView();
    state.EditEnabled = btnEditSelectedItem->isEnabled();
    state.DeleteEnabled = btnDeleteSelectedItems->isEnabled();
    state.PreviousEntryAvailable = State.PreviousEntryAvailable;
    state.CopyByPieceMarkEnabled = btnCopyByPieceMarkToClipboard->isEnabled();
    state.PasteEnabled = ListEditor.btnPasteAtInsertionPoint->isEnabled();
    state.CopyEnabled = ListEditor.btnCopySelectedItemsToClipboard->isEnabled();
    state.CutEnabled = ListEditor.btnCutSelectedItemsToClipboard->isEnabled();
    state.CopyByPieceMarkWired = MenuEntryWired("pmnuCopyByPieceMarkToClipboard");
    const TMainKeyDecision decision = DecideMainFormKey(key, modifiers, state);
    switch (decision.Action) {
    case TMainKeyAction::PassOn:
        return false;
    case TMainKeyAction::Consume:
        return true;
    case TMainKeyAction::ForwardToList:
        // The list gets the bare key, so a Shift or Ctrl recorded with the press is not passed
        // along.
        ForwardKeyToList(key, Qt::NoModifier);
        return true;
    // Each command is what its button does; the button's module carries it out.
    case TMainKeyAction::EditSelectedItem:
        // click does nothing on a disabled button, and otherwise emits the same signal as the
        // mouse, so the handler attached by WireMenuEntry runs.
        btnEditSelectedItem->click();
        return true;
    case TMainKeyAction::DeleteSelectedItems:
        btnDeleteSelectedItems->click();
        return true;
    case TMainKeyAction::RepeatPreviousEntry:
        btnRepeatPreviousEntry->click();
        return true;
    case TMainKeyAction::CopyByPieceMark:
        btnCopyByPieceMarkToClipboard->click();
        return true;
    case TMainKeyAction::PasteAtInsertionPoint:
        ListEditor.btnPasteAtInsertionPoint->click();
        return true;
    case TMainKeyAction::CopySelectedItems:
        ListEditor.btnCopySelectedItemsToClipboard->click();
        return true;
    case TMainKeyAction::CutSelectedItems:
        ListEditor.btnCutSelectedItemsToClipboard->click();
        return true;
    case TMainKeyAction::ShowRefusal:
        ShowErrorBox(decision.Refusal);
        return true;
    }
    // Reached only by an action without a case above; the key is then passed on.
    return false;
}

void TfrmMain::ForwardKeyToList(int key, Qt::KeyboardModifiers modifiers) {
    // Moves the focus as well, so the keys that follow go to the list directly.
    ListView1->setFocus();
    State.ForwardingKeyToList = true;
    // Clears the flag even if a handler throws. If it stayed set, eventFilter would let every
    // later key press pass and the window's shortcuts would be dead.
    const TScopeExit reset([this] { State.ForwardingKeyToList = false; });
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // sendEvent returns only when the event has been handled, so events living on the stack are
    // fine here.
    QCoreApplication::sendEvent(ListView1, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(ListView1, &release);
}

// ---------------------------------------------------------------------------------------
// Closing

bool TfrmMain::FormCloseQuery() {
    // Refuses without a message while the window is disabled or a busy flag is set, as closing
    // then would take the window away from a task still running.
    if (MainFormGUIDisabled || State.MainFormBusyFlags.Any())
        return false;
    // The question has only Yes and No, so it is answered on the first asking.
    if (State.Clipboard.ClipboardHoldsCutItems)
        return AskYesNo(CutItemsExitQuestion());
    return true;
}

void TfrmMain::closeEvent(QCloseEvent *event) {
    // A window that has closed can be sent another close event; saving and unlocking must not run
    // a second time.
    if (closed_) {
        event->accept();
        return;
    }
    // Closing has to be earned: if the question throws, this stays false and the window remains
    // open.
    bool mayClose = false;
    if (AbortApp) {
        mayClose = true;
    } else {
        RunGuarded([&] { mayClose = FormCloseQuery(); });
    }
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Set before FormClose, because that can show an error box. A close event arriving meanwhile
    // is then accepted at once instead of starting a second FormClose.
    closed_ = true;
    RunGuarded([this] { FormClose(); });
    event->accept();
}

// Stops the timers first so that no start-up step begins during the closing. The job is saved
// while its lock is still held, and the locks are released after that. Saving, each unlocking and
// storing the settings are guarded one by one, so a failure in one does not keep the next from
// running.
void TfrmMain::FormClose() {
    tmrOpenJobAtProgramStartup->stop();
    tmrActivateAccelerators->stop();
    // 1.
    ReleaseEntryForm();
    // 2. (A failed save is shown; the locks are released and the settings written all the same.)
    if (job_.JobChangeCount > 0 && workstation_.JobSlots[1].Folder.Index > 0 &&
        workstation_.JobSlots[1].Job.Index > 0)
        RunGuarded([this] { SaveOpenJob(); });
    // 3.
    for (int level = 1; level <= 3; ++level)
        RunGuarded(
            [this, level] { UnlockJob(workstation_.JobSlots[level], workstation_.JobLockFiles[level]); });
    // 4.
    if (!AbortApp)
        RunGuarded([this] { SaveAppState(); });
    // 5.
    if (SuccessfullyCreatedMutex) {
        // Comes last, when the job and the settings have been dealt with, so whoever waits for the
        // mutex does not go ahead too early.
        Mutex.Release();
        SuccessfullyCreatedMutex = false;
    }
}

// Gathers placement, column widths and colours in settings_ and writes the file at the end, so
// that it holds all of them.
void TfrmMain::SaveAppState() {
    SaveFormPlacement(this, settings_);
    SaveListViewColumnWidths(this, ListView1, settings_);
    ListView1->ShowUserColours();
    SaveListViewForegroundColor(this, ListView1, settings_);
    SaveControlBackgroundColor(this, ListView1, settings_);
    SaveAppStateFile(settings_, workstation_.Settings.SettingsFileName, *workstation_.FileRetryPolicy);
}

} // namespace twk
