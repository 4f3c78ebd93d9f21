// Pasting 10,000 clipboard lines at once without review into an open job, through the
// main window offscreen: every line goes through the invisible entry form's checks and
// into the list, as Paste does. Target: under 10 s.
#include "ScratchFolder.h"
#include "core/DisplayStyles.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/ui/TfrmChoosePasteMethod.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/DataExchangeCommands.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"
#include "mainwindow/ui/TfrmMain.h"
#include "materials/JobInMemory.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"
#include "platform/ui/GuardedApplication.h"
#include "setup/NewSystemData.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace twk;

namespace {

// The job list and the types file are both written under this folder number, while Answer reaches
// the folder by its name, SAMPLES. The two must mean the same folder, or BENCH is not found.
constexpr int kFolder = 19;
// Not a constant, because the first command line argument can replace it. The exit status is
// checked against it as well.
int kPasted = 10000;

// Binary mode keeps the \r\n line ends byte for byte. The temporary stream closes at the end of
// the statement, so the file is complete when the function returns.
void WriteFile(const std::string &name, const std::string &bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// A data tree as a new system lays it down, with one empty job "BENCH" in folder 19.
void LayDownSystem(const std::string &program, const std::string &data) {
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(data + "/TWKUsers");
    WriteFile(program + "/twk", "program");
    WriteFile(program + "/Ver.Txt", "161\r\n1.61.0\r\nDecember 1, 2025\r\n");
    WriteFile(data + "/Ver.Txt", "161\r\n1.61.0\r\nDecember 1, 2025\r\n");
    TSilentInstallationProgress progress;
    ScriptedPrompt prompt;
    CreateInitialData(program, data, progress, prompt, [](const std::string &, const std::string &target) {
        WriteFile(target + "/MkScheme.Tmp", "N\r\n");
    });
    // Jobs are indexed from 1; slot, Index and the number given to WriteEmptyTypesFile must agree
    // on job 1.
    TJobList jobs;
    jobs[1].Name = "BENCH";
    jobs[1].Index = 1;
    TRecordFile file;
    if (WriteJobDirectoryFile(file, jobs, data, kFolder, false, true) != kFileOpened) {
        std::fprintf(stderr, "cannot write the job list\n");
        std::exit(1);
    }
    WriteEmptyTypesFile(data, kFolder, 1, 'E');
}

// Stands in for the user whenever a dialog is to run modally, once main has put it in ModalRunner.
// It recognises the dialog by its class, fills it in, presses its button and returns the dialog's
// own result, so a refused entry comes back as refused. A dialog it does not know is named on
// stderr and rejected, which keeps the run from waiting for input.
int Answer(QDialog &dialog) {
    if (auto *open = qobject_cast<TOpenJobForm *>(&dialog)) {
        // The timer and change handlers are called directly, so the folder is chosen and handled
        // before the job name is typed and Open is pressed.
        open->Timer1Timer();
        open->cbFolders->setCurrentText("SAMPLES");
        open->cbFoldersChange();
        open->eJobName->setText("BENCH");
        open->bOpenClick();
        return open->result();
    }
    if (auto *entry = qobject_cast<TfrmEnterEditMaterialItem *>(&dialog)) {
        entry->show();
        entry->Edit(TEntryControl::PieceMark)->setText("B1");
        entry->Edit(TEntryControl::BeamChannelDepth)->setText("14");
        entry->Edit(TEntryControl::BeamChannelWeight)->setText("22");
        entry->Edit(TEntryControl::Length)->setText("10'-0");
        entry->btnOkClick();
        return entry->result();
    }
    if (auto *choose = qobject_cast<TfrmChoosePasteMethod *>(&dialog)) {
        choose->show();
        // The choice must be set before OK is clicked, since the click closes the dialog with
        // whatever is checked.
        choose->rbPasteAllAtOnceWithoutReview->setChecked(true);
        choose->btnOk->click();
        return choose->result();
    }
    std::fprintf(stderr, "unexpected dialog %s\n", dialog.metaObject()->className());
    return QDialog::Rejected;
}

} // namespace

int main(int argc, char **argv) {
    // Qt reads the platform name when the application object is built, so this has to come first.
    // A platform already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    GuardedApplication app(argc, argv);
    if (argc > 1)
        kPasted = std::atoi(argv[1]); // a smaller count to try quickly
    SetFormatSettings(FormatSettings::US());
    SetRetryPauses(0, 0);
    ScopedScriptedPrompt prompt;
    bench::ScratchFolder scratch;
    const std::string program = scratch.path + "/program";
    const std::string data = scratch.path + "/data";
    LayDownSystem(program, data);
    // Sends the user's INI settings into the scratch folder before the window is created, so the
    // run neither reads nor changes the real ones.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(scratch.path + "/config"));
    auto previousStyles = InstallDisplayStyles(std::make_unique<TPaletteStyleService>());

    // Must be in place before OpenAJob and the button clicks below, which bring up the dialogs it
    // answers.
    ModalRunner = Answer;
    TWorkstation workstation;
    auto window = std::make_unique<TfrmMain>(workstation, std::vector<std::string>{"", program, data}, "");
    if (window->StartUpFailed()) {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    WireDataExchangeCommands(*window, workstation);
    // Stopped so that the start-up timer does not open a job as well; OpenAJob is called
    // explicitly below.
    window->findChild<QTimer *>("tmrOpenJobAtProgramStartup")->stop();
    window->resize(1004, 766);
    window->show();
    window->OpenAJob();
    // One line entered through the form, cut, then the clipboard filled with copies of it.
    window->findChild<QRadioButton *>("rbAddToEndOfList")->click();
    // The click returns only after Answer has filled in the entry form, so the item count can be
    // tested straight away.
    window->findChild<QPushButton *>("btnInsertWShape")->click();
    if (workstation.Job.JobItemCount != 1) {
        std::fprintf(stderr, "the line was not entered\n");
        return 1;
    }
    QItemSelectionModel *selection = window->findChild<TItemListView *>()->selectionModel();
    const QModelIndex first = window->findChild<TJobItemsModel *>()->index(0, 0);
    selection->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate makes the row current without disturbing the selection just made.
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    // Brings the buttons in line with the selection before the cut, because click() does nothing
    // on a disabled button.
    window->UpdateGUIBasedOnListViewSelection();
    window->findChild<QPushButton *>("btnCutSelectedItemsToClipboard")->click();
    if (workstation.Job.JobItemCount != 0 || window->WindowState().Clipboard.ClipboardItemCount != 1) {
        std::fprintf(stderr, "the line was not cut\n");
        return 1;
    }
    // Item 1 is the line just cut, so copying starts at 2. Each copy gets its own mark, B2, B3 and
    // so on, up to kPasted.
    for (int k = 2; k <= kPasted; ++k) {
        window->WindowState().Clipboard.ClipboardItems[k] = window->WindowState().Clipboard.ClipboardItems[1];
        window->WindowState().Clipboard.ClipboardItems[k].PieceMark = "B" + std::to_string(k);
    }
    window->WindowState().Clipboard.ClipboardItemCount = kPasted;

    // Only the paste click is timed, including the choice of paste method made by Answer; building
    // the clipboard is left out.
    const auto start = std::chrono::steady_clock::now();
    window->findChild<QPushButton *>("btnPasteAtInsertionPoint")->click();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("pasted %d lines at once in %.2f s (target under 10 s)\n", workstation.Job.JobItemCount,
                seconds);

    ModalRunner = nullptr;
    if (window->Busy())
        window->EndBusy();
    window->close();
    // The window goes while the workstation it was built on still exists, and before the display
    // styles it ran with are replaced.
    window.reset();
    InstallDisplayStyles(std::move(previousStyles));
    // Success means every line arrived in the job; the time is only printed and does not affect
    // the exit status.
    return workstation.Job.JobItemCount == kPasted ? 0 : 1;
}
