/*
 * Starts the main window on a fresh folder tree, runs its start-up steps by hand and closes it,
 * checking what it shows, stores and refuses on the way. DialogScript answers the modal dialogs
 * and a scripted prompt answers the messages, so both must exist before the window, whose
 * constructor already uses them. TWorkstation carries the settings, the job and the retry policy,
 * and outlives the window that works on it. Most tests stop the zero-interval start-up timer at
 * once, because any turn of the event loop would otherwise run it.
 */
#include "mainwindow/ui/TfrmMain.h"

#include "MainWindowFixture.h"
#include "core/DisplayStyles.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/RetryTestSupport.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TTitleScreen.h"
#include "mainwindow/ui/TfrmInformationOpenJobRequiredToAccessMostFunctions.h"
#include "mainwindow/ui/TfrmStyleEntireApplication.h"
#include "materials/JobInMemory.h"
#include "platform/NamedMutex.h"
#include "platform/ProgramLocation.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace twk {
namespace {

using test::Control;
using test::ItemList;
using test::ItemModel;

using test::NewSystem;

// Answers the window's dialogs and records which were shown.
struct DialogScript {
    // Class names with their namespace, as Qt's meta object gives them, in the order shown.
    std::vector<std::string> shown;
    // The title screen's version and release date joined by a bar; empty if that screen was not
    // shown.
    std::string titleVersion;
    // Whether the style chooser is left by its OK button or by Cancel.
    bool styleOk = true;
    bool checkDoNotShowAgain = false;
    // The style to pick in the chooser; empty keeps the one it offers.
    std::string chooseStyle;

    DialogScript() {
        // Takes the place of running each dialog: the hook acts on its controls and returns at
        // once. It holds a pointer to this object, so the script must stay where it is while the
        // hook is set. An Open Job dialog is accepted with no job picked, so none is opened.
        ModalRunner = [this](QDialog &dialog) {
            shown.push_back(dialog.metaObject()->className());
            if (auto *title = qobject_cast<TTitleScreen *>(&dialog))
                titleVersion = title->lblVersion->text().toStdString() + "|" +
                               title->lblReleaseDate->text().toStdString();
            if (auto *style = qobject_cast<TfrmStyleEntireApplication *>(&dialog)) {
                // Called by hand, since no event loop runs the dialog's timer, and before the
                // style and the box are set so that it cannot overwrite them.
                style->Timer1Timer();
                if (!chooseStyle.empty())
                    style->cbxVclStyles->setCurrentText(QString::fromStdString(chooseStyle));
                // Set before the button is clicked, because the click is what acts on the choices.
                style->cbDoNotAutomaticallyShowAgain->setChecked(checkDoNotShowAgain);
                if (styleOk)
                    style->btnOkClick();
                else
                    style->btnCancelClick();
            }
            return static_cast<int>(QDialog::Accepted);
        };
    }
    // Unhooks the script, as the hook would otherwise point to a destroyed object in the next
    // test.
    ~DialogScript() { ModalRunner = nullptr; }
};

class MainWindow : public test::MainWindowTest {};

TEST_F(MainWindow, StartsWithNoJobAndEndsWritingTheSettings) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    TWorkstation workstation;
    // The parameters are the name of the program mutex, the program folder and the data folder, in
    // that order.
    auto window = std::make_unique<TfrmMain>(workstation,
                                             std::vector<std::string>{"", system.program, system.data}, "");
    ASSERT_FALSE(window->StartUpFailed());
    EXPECT_EQ(window->windowTitle().toStdString(), "Tarnwick   <no job open>");
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"twk::TTitleScreen"});
    EXPECT_EQ(dialogs.titleVersion, "64-bit Version 1.61.0|Released December 1, 2025");
    EXPECT_EQ(DisplayStyles().ActiveStyleName(), "Cyan Dusk"); // the title screen's style

    // The per-user folder and its settings file name.
    const std::string &userFolder = workstation.Settings.UserSettingsFolder;
    // rfind from position 0 can match only at the start, so a result of 0 means the path begins
    // with this text. The tests use it for message prefixes too.
    EXPECT_EQ(userFolder.rfind(system.data + "/TWKUsers/", 0), 0u);
    EXPECT_TRUE(FolderExists(userFolder));
    // Exactly read, write and search for the owner and nothing for others, since the folder holds
    // one user's settings.
    EXPECT_EQ(std::filesystem::status(userFolder).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(workstation.Settings.SettingsFileName, userFolder + "/StateInfo.Ini");
    EXPECT_EQ(workstation.Settings.DefaultReportPrinterSettingsFileName, userFolder + "/DefReprt.Rec");

    // No job: controls disabled, menus on except the job-dependent and item-count items.
    EXPECT_FALSE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_FALSE(Control(*window, "btnDefineGrades")->isEnabled());
    EXPECT_TRUE(window->MenuItem("OpenJob")->isEnabled());
    EXPECT_TRUE(window->MenuItem("StyleEntireApp")->isEnabled());
    EXPECT_FALSE(window->MenuItem("RenameFolder")->isEnabled()); // its module is not wired
    EXPECT_FALSE(window->MenuItem("CloseCurrentJob")->isEnabled());
    EXPECT_FALSE(window->MenuItem("SpecifyPieceMarkScheme")->isEnabled());
    EXPECT_FALSE(window->MenuItem("SortMaterial")->isEnabled());
    EXPECT_FALSE(window->MenuItem("ApplyPrices")->isEnabled());
    // The window is not shown yet, so isVisible would be false for every child. isVisibleTo asks
    // whether the button would appear once the window does.
    EXPECT_FALSE(Control(*window, "btnUndoLastOperation")->isVisibleTo(window.get()));
    EXPECT_EQ(window->MenuItem("OpenJob")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // The timer is armed but has not fired: an interval of 0 means the first turn of the event
    // loop. The test calls its handler itself further down.
    EXPECT_TRUE(Control<QTimer>(*window, "tmrOpenJobAtProgramStartup")->isActive());
    EXPECT_EQ(Control<QTimer>(*window, "tmrOpenJobAtProgramStartup")->interval(), 0);

    window->show();
    // Checked after show(), by which time the program's folder has been stored.
    EXPECT_EQ(ReadProductLocationFromRegistry("Brennick Industries, Inc.", "Tarnwick"), system.program);

    // The start-up timer: style chooser (no style stored), no job opened, the notice, then
    // the screen warning of the 800-pixel-wide test screen.
    window->tmrOpenJobAtProgramStartupTimer();
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{"twk::TTitleScreen", "twk::TfrmStyleEntireApplication", "twk::TOpenJobForm",
                                        "twk::TfrmInformationOpenJobRequiredToAccessMostFunctions"}));
    EXPECT_FALSE(workstation.SessionTag.empty());
    EXPECT_TRUE(AppStyleIsStored("Tarnwick", workstation.Settings.SettingsList));
    // The chooser was left with its box unchecked, so the setting stays false although a style has
    // now been stored.
    EXPECT_FALSE(ReadBooleanSetting("frmMain", "DoNotPopUpStyleChooserAutomatically", workstation.Settings.SettingsList));
    const auto errors = prompt->Texts(PromptKind::Error);
    ASSERT_FALSE(errors.empty());
    // Only the width is compared, as the rest of the message depends on the test screen.
    EXPECT_EQ(errors.back().rfind("Your screen resolution is currently set to 800 x ", 0), 0u);

    EXPECT_TRUE(window->close());
    // Read after the close, which writes the settings. The lines end in a carriage return and a
    // line feed, whatever the platform's own habit.
    const std::string stored = test::ReadAllBytes(workstation.Settings.SettingsFileName);
    EXPECT_NE(stored.find("frmMain-Boolean-HideNoOpenJobInformationDialog=False\r\n"), std::string::npos);
    EXPECT_NE(stored.find("frmMain-Width="), std::string::npos);
    EXPECT_NE(stored.find("Tarnwick-AppStyle=Cyan Dusk\r\n"), std::string::npos);
}

// A full disk under the settings file: the quit answers at once, naming the settings file
// (not the temporary it is written under) and saying in plain words what happened.
TEST_F(MainWindow, QuittingOnAFullDiskAnswersAtOnceNamingTheSettingsFile) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    test::PauseCounter pauses;
    TWorkstation workstation;
    auto window = std::make_unique<TfrmMain>(workstation,
                                             std::vector<std::string>{"", system.program, system.data}, "");
    ASSERT_FALSE(window->StartUpFailed());
    const std::string settingsFile = workstation.Settings.SettingsFileName;
    // Start-up has already written this file, which gives a known content to compare with after
    // the failed write.
    const std::string before = test::ReadAllBytes(settingsFile);
    std::chrono::steady_clock::duration elapsed{};
    {
        // Put in place only now, so that start-up's own writes go through and just the quit meets
        // the full disk.
        workstation.FileRetryPolicy = &pauses;
        // Only writes fail, so the old file can still be read. With 1000 failures on hand, a loop
        // of retries would run into more of them and show up in the pause counts.
        pauses.Fail(ENOSPC, 1000, test::PauseCounter::Into::WritesOnly);
        const auto start = std::chrono::steady_clock::now();
        // The window closes even though its settings could not be saved; a full disk must not trap
        // the user in the program.
        EXPECT_TRUE(window->close());
        elapsed = std::chrono::steady_clock::now() - start;
    }
    // Waiting does not free a disk, so this error is reported with no retry pause, short or long.
    EXPECT_EQ(pauses.shortPauses + pauses.longPauses, 0);
    EXPECT_LT(elapsed, std::chrono::seconds(1));
    const auto errors = prompt->Texts(PromptKind::Error);
    ASSERT_FALSE(errors.empty());
    const std::string &text = errors.back();
    EXPECT_EQ(text.rfind("The file " + settingsFile + " could not be closed.\r\n\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n\r\nThe disk that holds this file is full. Make room on it, then try again."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(".tmp"), std::string::npos) << text;
    // The old settings stay as they were, and no temporary is left beside them.
    EXPECT_EQ(test::ReadAllBytes(settingsFile), before);
    for (const auto &entry :
         std::filesystem::directory_iterator(std::filesystem::path(settingsFile).parent_path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

TEST_F(MainWindow, StyleChooserStaysAwayOnceSettled) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    dialogs.checkDoNotShowAgain = true; // no change, box checked: nothing stored but the box
    TWorkstation workstation;
    TfrmMain window(workstation, {"", system.program, system.data}, "");
    // The first run shows the chooser and checks its box. The style is not changed, so none is
    // stored.
    window.tmrOpenJobAtProgramStartupTimer();
    EXPECT_FALSE(AppStyleIsStored("Tarnwick", workstation.Settings.SettingsList));
    EXPECT_TRUE(ReadBooleanSetting("frmMain", "DoNotPopUpStyleChooserAutomatically", workstation.Settings.SettingsList));

    // On the second run the box alone has to keep the chooser away, since there is still no stored
    // style to do it.
    dialogs.shown.clear();
    window.tmrOpenJobAtProgramStartupTimer();
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{
                                 "twk::TOpenJobForm", "twk::TfrmInformationOpenJobRequiredToAccessMostFunctions"}));
    window.close();
}

// The program folder is stored where the setup program finds it; a start from the same
// folder leaves the file as it is (its write waits for the disk), a start from elsewhere
// stores the new folder.
TEST_F(MainWindow, ProgramLocationIsStoredOnlyWhenItChanged) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    const std::filesystem::path file = LocationSettingsFile();
    // The inode number identifies the file itself: a file written anew and renamed into place gets
    // another one, even if its content and time are the same.
    const auto inodeOf = [](const std::filesystem::path &path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        return status.st_ino;
    };
    // One whole run of the program from the given folder. The workstation is local, so nothing in
    // memory carries over and the next run knows only what is on disk.
    const auto start = [&](const std::string &program) {
        TWorkstation workstation;
        TfrmMain window(workstation, {"", program, system.data}, "");
        Control<QTimer>(window, "tmrOpenJobAtProgramStartup")->stop(); // no start-up job dialogs
        window.show();
        window.close();
    };
    start(system.program);
    EXPECT_EQ(ReadProductLocationFromRegistry("Brennick Industries, Inc.", "Tarnwick"), system.program);
    // Taken after the first run, which creates the file; the second must leave both time and inode
    // unchanged.
    const auto written = std::filesystem::last_write_time(file);
    const ino_t inode = inodeOf(file);

    start(system.program);
    EXPECT_EQ(inodeOf(file), inode); // a rewrite replaces the file
    EXPECT_EQ(std::filesystem::last_write_time(file), written);

    const std::string moved = system.dir.str() + "/moved";
    // A full copy, so that the new location passes the start-up checks as a real program folder.
    std::filesystem::copy(system.program, moved, std::filesystem::copy_options::recursive);
    start(moved);
    EXPECT_EQ(ReadProductLocationFromRegistry("Brennick Industries, Inc.", "Tarnwick"), moved);
}

// The title screen's picture is painted for a screen that is shown, not for one answered
// before it appears.
TEST_F(MainWindow, TitlePictureIsPaintedWhenTheScreenShows) {
    NewSystem system;
    TSettingsList settings;
    TTitleScreen title(settings, system.program);
    // The label has its final size before there is a picture, so the layout does not shift when
    // show() paints it.
    EXPECT_TRUE(title.imgPicture->pixmap().isNull());
    EXPECT_EQ(title.imgPicture->size(), QSize(128, 128));
    title.show();
    EXPECT_EQ(title.imgPicture->pixmap().size(), QSize(128, 128));
    EXPECT_EQ(title.imgPicture->size(), QSize(128, 128));
    title.close();
}

TEST_F(MainWindow, FailedCheckClosesWithoutWritingSettings) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    TWorkstation workstation;
    // A program folder that is not an absolute path fails the start-up check.
    TfrmMain window(workstation, {"", "relative", system.data}, "");
    Control<QTimer>(window, "tmrOpenJobAtProgramStartup")->stop(); // no start-up job dialogs mid-test
    EXPECT_TRUE(window.StartUpFailed());
    // The check comes before the title screen, so a failed start shows messages but no dialog.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(prompt->AllTexts().back(), "The program will now be shut down.");
    EXPECT_TRUE(window.close());
    // With no file name set there is nowhere to write, so the close leaves no settings behind.
    EXPECT_TRUE(workstation.Settings.SettingsFileName.empty());
}

TEST_F(MainWindow, ClosingIsRefusedWhileBusyAndAsksAboutCutLines) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    TWorkstation workstation;
    TfrmMain window(workstation, {"", system.program, system.data}, "");
    Control<QTimer>(window, "tmrOpenJobAtProgramStartup")->stop(); // no start-up job dialogs mid-test
    window.show();
    // Set by hand to stand for a save in progress; the close must be refused while it lasts.
    window.WindowState().MainFormBusyFlags.WriteJob = true;
    EXPECT_FALSE(window.close());
    // The busy refusal comes first: the user is not asked about leaving when leaving is not
    // possible.
    EXPECT_TRUE(prompt->records.empty() || prompt->Texts(PromptKind::ConfirmYesNo).empty());
    window.WindowState().MainFormBusyFlags.WriteJob = false;

    window.WindowState().Clipboard.ClipboardHoldsCutItems = true;
    // No keeps the window open, and the question must have been asked exactly once. The same close
    // is then tried again with Yes.
    prompt->answers = {PromptAnswer::No};
    EXPECT_FALSE(window.close());
    ASSERT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo)[0], CutItemsExitQuestion());
    prompt->answers = {PromptAnswer::Yes};
    EXPECT_TRUE(window.close());
    window.WindowState().Clipboard.ClipboardHoldsCutItems = false;
}

TEST_F(MainWindow, KeysReachTheListAndTheButtonCommands) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    TWorkstation workstation;
    // The same job the window shows, so the lines filled in here are the ones it lists.
    TOpenJob &openJob = workstation.Job;
    TfrmMain window(workstation, {"", system.program, system.data}, "");
    Control<QTimer>(window, "tmrOpenJobAtProgramStartup")->stop(); // no start-up job dialogs mid-test
    window.show();
    // Job lines count from 1, while the model's rows count from 0.
    for (int line = 1; line <= 3; ++line) {
        openJob.JobMaterialList[line] = TMaterialItem();
        openJob.JobMaterialList[line].MaterialType = mtMiscItem;
        openJob.JobMaterialList[line].Quantity = line;
        openJob.JobMaterialList[line].PieceMark = "M" + std::to_string(line);
    }
    openJob.JobItemCount = 3;
    // No job was read from disk, so the model has to be told its row count by hand, in step with
    // JobItemCount. The two calls after it turn on the menus and controls as an opened job would.
    ItemModel(window)->SetRowCount(3);
    window.EnableJobDependentMenuItems(true);
    window.EndBusy();
    ASSERT_TRUE(Control(window, "btnSelectAllItems")->isEnabled());

    // Down while a button has the focus: the list takes the focus and moves.
    ItemList(window)->setCurrentIndex(ItemModel(window)->index(0, 0));
    Control(window, "btnSetSequence")->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Sent to the button and not to the list, because the window has to pass the key on: the focus
    // moves and the same key press takes row 0 to row 1.
    QCoreApplication::sendEvent(Control(window, "btnSetSequence"), &down);
    EXPECT_EQ(window.focusWidget(), ItemList(window));
    EXPECT_EQ(ItemList(window)->currentIndex().row(), 1);

    // F2 with the edit button disabled (two lines selected): the refusal.
    Control(window, "btnEditSelectedItem")->setEnabled(false);
    // True means the key was dealt with, and a refusal counts as that. A plain A, below, gives
    // false and is left to the focused widget.
    EXPECT_TRUE(window.FormKeyDown(Qt::Key_F2, Qt::NoModifier));
    EXPECT_EQ(prompt->Texts(PromptKind::Error).back(), F2RefusalMessage);
    // F2 with it enabled runs the button's command.
    int edits = 0;
    // Counts real clicks, which shows that F2 goes through the button and so runs whatever is
    // connected to it.
    QObject::connect(Control(window, "btnEditSelectedItem"), &QPushButton::clicked, [&] { ++edits; });
    Control(window, "btnEditSelectedItem")->setEnabled(true);
    EXPECT_TRUE(window.FormKeyDown(Qt::Key_F2, Qt::NoModifier));
    EXPECT_EQ(edits, 1);
    EXPECT_FALSE(window.FormKeyDown(Qt::Key_A, Qt::NoModifier));

    // Job and model are emptied together, so the list never asks for lines the job no longer has.
    openJob.JobItemCount = 0;
    ItemModel(window)->SetRowCount(0);
    window.close();
}

TEST_F(MainWindow, MutexHeldElsewhereIsTriedFiveTimesThenReported) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    // The process number keeps test runs at the same time from blocking each other's mutex.
    const std::string name = "twk-h9-test-" + std::to_string(::getpid());
    // The holder keeps the mutex until its standard input ends.
    QProcess holder;
    // A separate process holds the mutex, as a second copy of the program would. It gets the
    // folder as well as the name, so both sides use the same lock.
    holder.start(
        QString::fromStdString(test::TestToolPath("twk_hold_mutex")),
        {QString::fromStdString(NamedMutex::DefaultFolder().string()), QString::fromStdString(name)});
    ASSERT_TRUE(holder.waitForStarted(10000));
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    // The window must not be built before this line arrives, or it could take the mutex first.
    ASSERT_EQ(holder.readLine().trimmed().toStdString(), "held");

    {
        test::PauseCounter pauses;
        TWorkstation workstation;
        // Set before the window is built, because the constructor is what tries for the mutex. The
        // counter takes the place of the real waits and counts them.
        workstation.FileRetryPolicy = &pauses;
        TfrmMain window(workstation, {name, system.program, system.data}, "");
        Control<QTimer>(window, "tmrOpenJobAtProgramStartup")->stop(); // no start-up job dialogs mid-test
        const int longPauses = pauses.longPauses;
        // One long pause for each of the five tries. The count is taken before the close, so
        // nothing done while quitting can add to it.
        EXPECT_EQ(longPauses, 5);
        EXPECT_FALSE(window.HoldsProgramMutex());
        EXPECT_EQ(prompt->Texts(PromptKind::Error).front(), "Could not create mutex named \"" + name + "\".");
        EXPECT_FALSE(window.StartUpFailed()); // start-up goes on
        window.close();
    }
    // Ends the holder's standard input, on which it lets go and exits. Waiting for the exit makes
    // sure the mutex is free for the second half.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(holder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(holder.exitCode(), 0);

    // Free: held while the window lives, released when it closes.
    prompt->records.clear();
    TWorkstation workstation;
    TfrmMain window(workstation, {name, system.program, system.data}, "");
    Control<QTimer>(window, "tmrOpenJobAtProgramStartup")->stop(); // no start-up job dialogs mid-test
    EXPECT_TRUE(window.HoldsProgramMutex());
    // A second object in the same process is refused too, so it can test whether the window has
    // the mutex.
    NamedMutex second;
    EXPECT_FALSE(second.Create(name));
    window.close();
    // The window object still exists here, so it is the close that released the mutex and not the
    // destructor.
    EXPECT_TRUE(second.Create(name));
}

TEST_F(MainWindow, NoMutexWithoutParameters) {
    NewSystem system;
    ScopedScriptedPrompt prompt;
    DialogScript dialogs;
    // Puts a file named twk into the folder that is handed over below as the third argument.
    test::WriteAllBytes(system.data + "/twk", "program");
    TWorkstation workstation;
    // An empty parameter list names no folders and no mutex, so the third argument is the only
    // location given. Start-up must succeed with that and simply do without a mutex.
    TfrmMain window(workstation, {}, system.data);
    Control<QTimer>(window, "tmrOpenJobAtProgramStartup")->stop(); // no start-up job dialogs mid-test
    EXPECT_FALSE(window.StartUpFailed());
    EXPECT_TRUE(window.ProgramMutexName().empty());
    EXPECT_FALSE(window.HoldsProgramMutex());
    window.close();
}

} // namespace
} // namespace twk
