#pragma once
// The main-window tests' fixtures, each built on the one before:
// - MainWindowTest: the palette styles installed;
// - MainWindowShown: the real main window offscreen on a new system, shown, with every modal
//   dialog answered by the test;
// - MainWindowWithSampleJob: the same with the sample job JOB 7 of folder SAMPLES open.
#include "NewSystemFixture.h"
#include "core/DisplayStyles.h"
#include "core/UserSettings.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/ModuleCommands.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmMain.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "reports/Printers2.h"
#include "reports/PrintoutStartFinish.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace twk::test {

// A control of the window, found as the tests of other forms find theirs: by object name.
template <typename T = QPushButton> T *Control(const QWidget &window, const char *name) {
    T *control = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}
// The item list and its rows, the window's only ones.
inline TItemListView *ItemList(const QWidget &window) {
    return window.findChild<TItemListView *>();
}
inline TJobItemsModel *ItemModel(const QWidget &window) {
    return window.findChild<TJobItemsModel *>();
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousStyles_ = InstallDisplayStyles(std::make_unique<TPaletteStyleService>());
    }
    void TearDown() override {
        // The style reaches the whole application, not only the service.
        DisplayStyles().ActivateStyle("Windows");
        InstallDisplayStyles(std::move(previousStyles_));
    }

private:
    std::unique_ptr<TDisplayStyleService> previousStyles_;
};

class MainWindowShown : public MainWindowTest {
protected:
    // The folder SAMPLES of a new system.
    static constexpr int kSamples = 19;

    // The prompt the test scripts; a fixture may bring its own kind.
    explicit MainWindowShown(std::unique_ptr<ScriptedPrompt> scripted = std::make_unique<ScriptedPrompt>())
        : prompt(scripted.get()), previousPrompt_(InstallPrompt(std::move(scripted))) {}
    ~MainWindowShown() override { InstallPrompt(std::move(previousPrompt_)); }

    NewSystem system;
    // The printout work file and other temporary files in the test's own folder: tests of
    // the same job run side by side.
    ScopedEnv cache{"XDG_CACHE_HOME", (system.dir / "cache").string()};
    ScriptedPrompt *prompt;
    // The run's context; it outlives the window.
    TWorkstation workstation;
    TOpenJob &openJob = workstation.Job;
    TJobSlots &slots = workstation.JobSlots;
    // The print dialogs' printers: none installed; no printout printer and no renderers
    // unless a test hands its own.
    TPrinters printers;
    TPrintServices printing{printers};
    std::unique_ptr<TfrmMain> window;
    // The classes of the dialogs shown, in order.
    std::vector<std::string> shown;
    // The job of folder SAMPLES the Open Job dialog opens; none: the dialog is cancelled.
    std::string jobToOpen;

    void SetUp() override {
        MainWindowTest::SetUp();
        ModalRunner = [this](QDialog &dialog) { return Answer(dialog); };
        window = std::make_unique<TfrmMain>(workstation,
                                            std::vector<std::string>{"", system.program, system.data}, "");
        ASSERT_FALSE(window->StartUpFailed());
        Control<QTimer>(*window, "tmrOpenJobAtProgramStartup")
            ->stop(); // the tests open their jobs themselves
        WireCommands(*window);
        window->resize(1004, 766);
        window->show();
        DisplayStyles().ActivateStyle("Windows");
    }
    void TearDown() override {
        ModalRunner = nullptr;
        if (window) {
            if (window->Busy())
                window->EndBusy();
            window->close();
        }
        window.reset();
        ClearJobSlots(slots, workstation.JobLockFiles);
        MainWindowTest::TearDown();
    }

    // The modules whose commands the window gets; by default all of them.
    virtual void WireCommands(TfrmMain &main) { WireModuleCommands(main, workstation, printing); }
    // Every dialog but Open Job; its result is what the runner answers.
    virtual int AnswerDialog(QDialog &dialog) { return dialog.result(); }
    // The Open Job dialog: opens jobToOpen, or cancels.
    virtual int AnswerOpenJob(TOpenJobForm &open) {
        open.Timer1Timer();
        if (jobToOpen.empty()) {
            open.bCancelClick();
            return open.result();
        }
        return OpenJobNamed(open, jobToOpen);
    }

    // Picks the job of folder SAMPLES in the loaded dialog (typing its name) and clicks Open.
    static int OpenJobNamed(TOpenJobForm &open, const std::string &name) {
        open.cbFolders->setCurrentText("SAMPLES");
        open.cbFoldersChange();
        open.eJobName->setText(QString::fromLatin1(name.c_str()));
        open.bOpenClick();
        return open.result();
    }
    // Opens the job as the menu command does: a failure is shown.
    void OpenSampleJob(const std::string &name) {
        const std::string previous = std::exchange(jobToOpen, name);
        RunGuarded([this] { window->OpenAJob(); });
        jobToOpen = previous;
    }

    std::vector<std::string> Errors() { return prompt->Texts(PromptKind::Error); }

private:
    int Answer(QDialog &dialog) {
        shown.push_back(dialog.metaObject()->className());
        if (auto *open = qobject_cast<TOpenJobForm *>(&dialog))
            return AnswerOpenJob(*open);
        return AnswerDialog(dialog);
    }

    std::unique_ptr<Prompt> previousPrompt_;
};

class MainWindowWithSampleJob : public MainWindowShown {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowShown::SetUp());
        WriteSampleJob(system.data, kSamples, 7, "JOB 7", 3);
        OpenSampleJob("JOB 7");
        ASSERT_EQ(slots[1].Job.Index, 7);
        shown.clear();
    }
};

// Occurrences of a text in a printout.
inline std::size_t Count(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A material item with a piece mark, quantity, two sizes and a length, grade A36.
inline TMaterialItem MarkedItem(int type, const std::string &mark, int quantity, int desc1, int desc2,
                                int length) {
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = mark;
    item.Quantity = quantity;
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.ItemLength = length;
    item.GradePrefix = 'A';
    item.Grade = 36;
    return item;
}

} // namespace twk::test
