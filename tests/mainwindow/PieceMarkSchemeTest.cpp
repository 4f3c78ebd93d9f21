/*
 * Drives the piece mark scheme dialog by calling its button handlers directly, against scheme
 * files in a temporary data root. A test creates the dialog, sets a radio button, calls OK or
 * Cancel, then compares the caller's flag and the bytes on disk. The constructor overwrites the
 * flag passed to it with the scheme it reads, and OK writes the job's file and asks whether the
 * default should follow. Scheme files hold one letter and CR LF, N for normal and A for alternate.
 * Prompt answers have to be queued before the handler that asks for them runs.
 */
#include "mainwindow/ui/TfrmPieceMarkScheme.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "estimating/Shipping.h"
#include "mainwindow/PieceMarkScheme.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

// An open job (folder 1, job 1) in a data root whose default scheme is normal.
class PieceMarkSchemeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(dir_.str(), 1));
        // Only the default gets a file here. The job's own file is absent, so a dialog starts from
        // the default unless a test writes JobFile() first.
        WriteAllBytes(DefaultMarkSchemeFileName(dir_.str()), "N\r\n");
        job_.Folder.Index = 1;
        job_.Job.Index = 1;
    }
    std::string JobFile() const { return MarkSchemeFileName(dir_.str(), 1, 1); }

    test::TempDir dir_;
    TFolderAndJobCombo job_;
    // The open job's scheme that the dialog reads and sets.
    bool normal_mark_scheme = true;
};

TEST_F(PieceMarkSchemeDialog, OkWithoutAChangeStillAsksAndWritesTheJobsFile) {
    ScopedScriptedPrompt prompt;
    // Starts opposite to the N on disk, so the expectation after creation can only hold if the
    // constructor set the flag.
    normal_mark_scheme = false;
    TfrmPieceMarkScheme dialog(dir_.str(), job_, normal_mark_scheme);
    EXPECT_TRUE(normal_mark_scheme); // read from the default at creation
    EXPECT_TRUE(dialog.rbNormalPieceMarkScheme->isChecked());
    prompt->answers = {PromptAnswer::No};
    dialog.btnOkClick();
    ASSERT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo)[0], PieceMarkSchemeDefaultQuestion(true));
    EXPECT_EQ(ReadAllBytes(JobFile()), "N\r\n");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PieceMarkSchemeDialog, AlternateGoesToTheJobAndToTheDefaultOnlyOnYes) {
    // No has to come before Yes: the Yes pass turns the default file to A, and a No pass after it
    // would no longer find N there.
    for (const bool yes : {false, true}) {
        ScopedScriptedPrompt prompt;
        TfrmPieceMarkScheme dialog(dir_.str(), job_, normal_mark_scheme);
        dialog.rbAlternatePieceMarkScheme->setChecked(true);
        prompt->answers = {yes ? PromptAnswer::Yes : PromptAnswer::No};
        dialog.btnOkClick();
        EXPECT_FALSE(normal_mark_scheme);
        EXPECT_EQ(ReadAllBytes(JobFile()), "A\r\n");
        EXPECT_EQ(ReadAllBytes(DefaultMarkSchemeFileName(dir_.str())), yes ? "A\r\n" : "N\r\n");
        // Otherwise the second pass would start from this job's A instead of the default.
        std::filesystem::remove(JobFile());
    }
}

TEST_F(PieceMarkSchemeDialog, CancelKeepsTheSchemeReadAndWritesNothing) {
    WriteAllBytes(JobFile(), "A\r\n");
    ScopedScriptedPrompt prompt;
    TfrmPieceMarkScheme dialog(dir_.str(), job_, normal_mark_scheme);
    // The job's A wins over the N in the default file.
    EXPECT_FALSE(normal_mark_scheme);
    EXPECT_TRUE(dialog.rbAlternatePieceMarkScheme->isChecked());
    dialog.rbNormalPieceMarkScheme->setChecked(true);
    dialog.btnCancelClick();
    EXPECT_FALSE(normal_mark_scheme);
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(ReadAllBytes(JobFile()), "A\r\n");
}

TEST_F(PieceMarkSchemeDialog, ClickingADescriptionSelectsItsScheme) {
    TfrmPieceMarkScheme dialog(dir_.str(), job_, normal_mark_scheme);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.lblAlternatePieceMarkScheme, &press);
    EXPECT_TRUE(dialog.rbAlternatePieceMarkScheme->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Specify Piece Mark Scheme for Currently-Open Job");
}

TEST(PieceMarkSchemeQuestion, NamesTheChosenAndTheOtherScheme) {
    const std::string text = PieceMarkSchemeDefaultQuestion(false);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the text
    // starts with this passage.
    EXPECT_EQ(text.rfind(
                  "The alternate piece mark scheme has been chosen instead of the normal one.  The alternate "
                  "scheme will always be applied to this particular job unless you later decide to change it."
                  "\r\n\r\nYou can now specify the alternate piece mark scheme as the system-wide default.",
                  0),
              0u);
    EXPECT_NE(text.find("explicitly specified that the normal scheme should be used.  Would you like for the "
                        "alternate piece mark scheme to become the system-wide default?"),
              std::string::npos);
}

} // namespace
} // namespace twk
