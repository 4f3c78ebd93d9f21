#pragma once
// The real main window offscreen on a new system, with the sample job JOB 7 of folder
// SAMPLES open and every module's commands wired. Once the job is open, every modal dialog
// goes to the test's AnswerDialog.
#include "NewSystemFixture.h"
#include "core/DisplayStyles.h"
#include "core/UserSettings.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/Main.h"
#include "mainwindow/WindowState.h"
#include "mainwindow/ui/ModuleCommands.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmMain.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace twk::test {

class MainWindowWithSampleJob : public ::testing::Test {
protected:
    static constexpr int kSamples = 19;

    NewSystem system;
    // The printout work file and other temporary files in the test's own folder: tests of
    // the same job run side by side.
    ScopedEnv cache{"XDG_CACHE_HOME", (system.dir / "cache").string()};
    ScopedScriptedPrompt prompt;
    // The run's context; it outlives the window.
    TWorkstation workstation;
    TOpenJob &openJob = workstation.Job;
    std::unique_ptr<TfrmMain> window;
    // The classes of the dialogs shown since the job was opened.
    std::vector<std::string> shown;

    void SetUp() override {
        previousStyles_ = InstallDisplayStyles(std::make_unique<TPaletteStyleService>());
        ResetWindowState();
        WriteSampleJob(system.data, kSamples, 7, "JOB 7", 3);
        ModalRunner = [this](QDialog &dialog) { return Answer(dialog); };
        window = std::make_unique<TfrmMain>(workstation,
                                            std::vector<std::string>{"", system.program, system.data}, "");
        ASSERT_FALSE(window->AbortApp);
        window->tmrOpenJobAtProgramStartup->stop();
        WireModuleCommands(*window);
        window->show();
        openingSampleJob_ = true;
        RunGuarded([this] { window->OpenAJob(); });
        openingSampleJob_ = false;
        ASSERT_EQ(JobSlots[1].Job.Index, 7);
        shown.clear();
    }
    void TearDown() override {
        ModalRunner = nullptr;
        if (window)
            window->close();
        window.reset();
        ClearJobSlots();
        InstallDisplayStyles(std::move(previousStyles_));
    }

    // Each dialog once the job is open; its result is what the runner answers.
    virtual int AnswerDialog(QDialog &dialog) { return dialog.result(); }

    // Picks the job in folder SAMPLES (typing its name) and clicks the dialog's button.
    static int OpenJobNamed(TOpenJobForm &open, const std::string &name) {
        open.Timer1Timer();
        open.cbFolders->setCurrentText("SAMPLES");
        open.cbFoldersChange();
        open.eJobName->setText(QString::fromLatin1(name.c_str()));
        open.bOpenClick();
        return open.result();
    }

    std::vector<std::string> Errors() { return prompt->Texts(PromptKind::Error); }

private:
    int Answer(QDialog &dialog) {
        shown.push_back(dialog.metaObject()->className());
        if (openingSampleJob_) {
            if (auto *open = qobject_cast<TOpenJobForm *>(&dialog))
                return OpenJobNamed(*open, "JOB 7");
            return dialog.result();
        }
        return AnswerDialog(dialog);
    }

    std::unique_ptr<TDisplayStyleService> previousStyles_;
    bool openingSampleJob_ = false;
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
