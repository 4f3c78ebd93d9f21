/*
 * Checks the dialogs that set a job's default grades and default sequence, together with the
 * preset, parsing and padding functions under them. The fixture creates a data tree with one job
 * and keeps the US grades in three parallel lists, which Open hands to a grades dialog before
 * showing it. The tests then change rows or text, press OK or Cancel, and compare three things:
 * the values held by the dialog, the questions and errors recorded by the scripted prompt, and the
 * files on disk. Grades have a job file and a system-wide file, while the sequence has a job file
 * only.
 */
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/Version.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/SetDefaultSequenceDialog.h"
#include "mainwindow/ui/TfrmSetDefaultGrades.h"
#include "mainwindow/ui/TfrmSetDefaultSequence.h"
#include "nesting/SetDefaultGradesDialog.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;

// An open job 1/3 in a data tree of its own, with US grades handed to the dialog.
class DefaultsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.AddJob(1, 3, "JOB 3");
        test::JobTree::Name(slots, 1, 1, 3);
        // Types run from 1 to 23. Only the last one is parsed with the flag set; its preset text
        // is empty, which no other type may have.
        for (int type = 1; type <= 23; ++type) {
            int error = 0;
            ParseGradeText(GradePresetText(TGradePreset::USDefaults, type), type == 23, prefixes[type],
                           grades[type], suffixes[type], error);
        }
    }

    // The paths are worked out by the program's own functions. The tests use them mostly to see
    // from a file's presence what a dialog has written.
    std::string JobGrades() const { return GradesFileName(tree.Root(), 1, 3); }
    std::string SystemGrades() const { return DefaultGradesFileName(tree.Root()); }
    std::string JobSequence() const { return SequenceFileName(tree.Root(), 1, 3); }

    // The dialog shown with the US grades.
    void Open(TfrmSetDefaultGrades &form) {
        form.default_grade_prefix = prefixes;
        form.default_grade = grades;
        form.default_grade_suffix = suffixes;
        form.show();
    }
    // Changes one row as if the user had typed it. Only the rows change, so the dialog still has
    // the old grades to compare with. Types count from 1 and rows from 0, hence the - 1.
    static void SetRow(TfrmSetDefaultGrades &form, int type, const std::string &value) {
        std::vector<std::string> rows = form.RowValues();
        rows[static_cast<std::size_t>(type - 1)] = value;
        form.SetRowValues(rows);
    }

    test::JobTree tree;
    TJobSlots slots; // 1: the open job
    // The three lists are indexed by type and belong together: A572-50 is kept as a prefix letter,
    // the number 572 and the suffix -50.
    TDefaultGradePrefixList prefixes;
    TDefaultGradeList grades;
    TDefaultGradeSuffixList suffixes;
};

TEST(DefaultGradePresets, RowsOfTheThreePresets) {
    // One material type with the grade text expected from each preset; an empty text means the
    // type has no default grade.
    struct Case {
        int type;
        const char *multiCert, *us, *canadian;
    };
    const Case cases[] = {{mtW, "A992", "A36", "44W"},
                          {mtCheckeredPlate, "A992", "A36", "44W"},
                          {mtBarGrating, "A569", "A569", "A569"},
                          {mtAngle, "A992", "A36", "44W"},
                          {mtHSS, "A500", "A500", "50W"},
                          {mtRoundTube, "A513", "A513", "50W"},
                          {mtRoundHSS, "A500", "A500", "50W"},
                          {mtPipe, "A53", "A53", "A53"},
                          {mtRod, "A992", "A36", "44W"},
                          {mtRebar, "A615", "A615", "G60"},
                          {mtShopBolt, "A325", "A325", "A325"},
                          {mtMiscItem, "", "", ""}};
    for (const Case &c : cases) {
        EXPECT_EQ(GradePresetText(TGradePreset::MultiCertDefaults, c.type), c.multiCert) << c.type;
        EXPECT_EQ(GradePresetText(TGradePreset::USDefaults, c.type), c.us) << c.type;
        EXPECT_EQ(GradePresetText(TGradePreset::CanadianDefaults, c.type), c.canadian) << c.type;
    }
    EXPECT_EQ(GradePresetRows(TGradePreset::USDefaults).size(), 23u);
}

TEST_F(DefaultsDialogTest, GradeRowsParseBackAndTheFirstInvalidOneIsNamed) {
    // Turning the parsed grades back into text must give the rows they came from, or an untouched
    // dialog would count as changed.
    std::vector<std::string> rows = DefaultGradeRows(prefixes, grades, suffixes);
    EXPECT_EQ(rows[0], "A36");
    EXPECT_EQ(rows[22], "");
    EXPECT_FALSE(GradesWereChanged(rows, prefixes, grades, suffixes));

    // Parsing goes into copies, so the fixture's lists remain the unchanged side of the
    // comparison.
    TDefaultGradePrefixList p = prefixes;
    TDefaultGradeList g = grades;
    TDefaultGradeSuffixList s = suffixes;
    int badRow = -1;
    // Row 1 is type 2, so the result is looked up at index 2 of each list.
    rows[1] = "A992";
    EXPECT_TRUE(GradesWereChanged(rows, prefixes, grades, suffixes));
    ASSERT_TRUE(ParseDefaultGradeRows(rows, p, g, s, badRow));
    EXPECT_EQ(p[2], 'A');
    EXPECT_EQ(g[2], 992);
    EXPECT_EQ(g[23], 0); // an empty misc-item grade is valid

    rows[0] = ""; // an empty W-shape grade is not
    // Row 4 is invalid as well. The reported row must still be 0, the first bad one.
    rows[4] = "XYZ";
    EXPECT_FALSE(ParseDefaultGradeRows(rows, p, g, s, badRow));
    EXPECT_EQ(badRow, 0);
    EXPECT_EQ(g[2], 992); // nothing taken over
    EXPECT_EQ(
        InvalidDefaultGradeMessage("XYZ", mtWT),
        "The grade of XYZ that you have specified for WT Shapes is invalid.\r\n\r\nGrades must be whole "
        "numbers, and they can have an optional prefix as long as that prefix is a letter A..Z.  Suffixes "
        "are not permitted.  Some examples of valid grades are A36, A325, A992, 304 and 6061.");
}

TEST_F(DefaultsDialogTest, OkWithoutChangeAsksNothingAndWritesNothing) {
    ScopedScriptedPrompt prompt;
    TfrmSetDefaultGrades form(tree.Root(), slots[1]);
    Open(form);
    ASSERT_EQ(form.ValueListEditor1->rowCount(), 23);
    EXPECT_EQ(QStringToAnsi(form.ValueListEditor1->item(0, 0)->text()), "W Shapes");
    EXPECT_EQ(QStringToAnsi(form.ValueListEditor1->item(11, 0)->text()), "Bar Grating");
    EXPECT_FALSE(form.ValueListEditor1->item(0, 0)->flags() & Qt::ItemIsEditable);
    // With rows equal to the grades handed in, OK closes the dialog and skips both the system-wide
    // question and the write.
    form.btnOkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_FALSE(fs::exists(JobGrades()));
    EXPECT_FALSE(fs::exists(SystemGrades()));
}

TEST_F(DefaultsDialogTest, CancelAfterAPresetAsksAndKeepsTheGrades) {
    ScopedScriptedPrompt prompt;
    TfrmSetDefaultGrades form(tree.Root(), slots[1]);
    Open(form);
    // The preset fills the rows only. The dialog's own grades stay at 36 for W shapes, which is
    // what lets Cancel notice the change.
    form.btnCanadianDefaults->click();
    EXPECT_EQ(form.RowValues()[0], "44W");
    // One answer for each of the two Cancel calls, used in order.
    prompt->answers = {PromptAnswer::No, PromptAnswer::Yes};
    form.btnCancelClick(); // No: stays
    EXPECT_TRUE(form.isVisible());
    form.btnCancelClick(); // Yes: discards
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
              (std::vector<std::string>(2, DiscardGradeChangesQuestion)));
    EXPECT_EQ(form.default_grade[1], 36);
    EXPECT_FALSE(fs::exists(JobGrades()));
}

TEST_F(DefaultsDialogTest, InvalidGradeStaysInTheDialog) {
    ScopedScriptedPrompt prompt;
    TfrmSetDefaultGrades form(tree.Root(), slots[1]);
    Open(form);
    // An empty grade is allowed for the misc item type only, so OK reports the W shape row, keeps
    // the dialog open and takes nothing over.
    SetRow(form, mtW, "");
    form.btnOkClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{InvalidDefaultGradeMessage("", mtW)}));
    EXPECT_EQ(form.default_grade[1], 36);
    EXPECT_FALSE(fs::exists(JobGrades()));
}

TEST_F(DefaultsDialogTest, ChangedGradesGoToTheJobAndOnYesToTheSystemFirst) {
    {
        ScopedScriptedPrompt prompt;
        // No limits the change to this job: its file is written and the system-wide one is not.
        prompt->answers = {PromptAnswer::No};
        TfrmSetDefaultGrades form(tree.Root(), slots[1]);
        Open(form);
        SetRow(form, mtPlate, "A572-50");
        form.btnOkClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
                  (std::vector<std::string>{MakeGradesSystemWideQuestion}));
        EXPECT_EQ(form.default_grade[mtPlate], 572);
        EXPECT_EQ(form.default_grade_suffix[mtPlate], "-50");
        EXPECT_TRUE(fs::exists(JobGrades()));
        EXPECT_FALSE(fs::exists(SystemGrades()));
        TDefaultGradePrefixList p;
        TDefaultGradeList g;
        TDefaultGradeSuffixList s;
        // Reads the grades back from disk. The file must hold the whole set, the unchanged 36 as
        // well as the new 572.
        LoadDefaultGrades(tree.Root(), 1, 3, p, g, s);
        EXPECT_EQ(g[mtPlate], 572);
        EXPECT_EQ(g[mtW], 36);
    }
    {
        // Yes: the system-wide file is written before the job's, so a job file that cannot be
        // written still leaves the system-wide one.
        fs::remove(JobGrades());
        // A folder in the place of the job's file makes writing that file fail.
        fs::create_directory(JobGrades());
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Yes};
        TfrmSetDefaultGrades form(tree.Root(), slots[1]);
        Open(form);
        SetRow(form, mtW, "A992");
        form.btnOk->click(); // the failure is shown, not thrown
        EXPECT_TRUE(fs::exists(SystemGrades()));
        EXPECT_FALSE(prompt->Texts(PromptKind::Error).empty());
        EXPECT_TRUE(form.isEnabled() && form.btnOk->isEnabled()); // the busy state has ended
    }
}

TEST(DefaultSequenceText, UpperCaseTrimmedAndPadded) {
    // The blanks are trimmed first, then the text is put in upper case and filled up to four
    // characters: " b2 " becomes "b2", "B2" and "B2  ".
    EXPECT_EQ(DefaultSequenceFromText(" b2 "), "B2  ");
    EXPECT_EQ(DefaultSequenceFromText(""), "    ");
    EXPECT_EQ(DefaultSequenceFromText("abcd"), "ABCD");
    // The byte E9 is a small e with an acute accent in the Western ANSI code page, and C9 is its
    // capital. Upper case must therefore work beyond A to Z.
    EXPECT_EQ(DefaultSequenceFromText("\xE9t"), "\xC9T  ");
}

// Four dialogs run one after the other on the same job, and each block starts from the file the
// one before it left.
TEST_F(DefaultsDialogTest, SequenceDialogStoresAsTheOptionSays) {
    ScopedScriptedPrompt prompt;
    {
        TfrmSetDefaultSequence form(tree.Root(), slots[1]);
        form.default_sequence = "A1  ";
        form.show();
        // The padding is for storage only; the user sees the sequence without its trailing blanks.
        EXPECT_EQ(QStringToAnsi(form.edtDefaultSequence->text()), "A1");
        EXPECT_TRUE(form.rbPersistentSequence->isChecked());
        EXPECT_EQ(form.edtDefaultSequence->maxLength(), 4);
        form.edtDefaultSequence->setText(" b2 ");
        form.btnOkClick();
        EXPECT_EQ(form.default_sequence, "B2  ");
        // With the persistent option, the same padded text ends up in the dialog's value and in
        // the job's file.
        EXPECT_EQ(ReadDefaultSequence(tree.Root(), 1, 3), "B2  ");
    }
    {
        // Cancel changes nothing.
        TfrmSetDefaultSequence form(tree.Root(), slots[1]);
        form.default_sequence = "B2  ";
        form.show();
        form.edtDefaultSequence->setText("ZZ");
        form.btnCancel->click();
        EXPECT_EQ(form.default_sequence, "B2  ");
        EXPECT_EQ(ReadDefaultSequence(tree.Root(), 1, 3), "B2  ");
    }
    {
        // Temporary: the sequence is kept in memory only, the job's file goes.
        TfrmSetDefaultSequence form(tree.Root(), slots[1]);
        form.show();
        // The job's file still holds B2 from the first dialog, so its absence after OK means it
        // was deleted.
        form.edtDefaultSequence->setText("c3");
        form.rbTemporarySequence->setChecked(true);
        form.btnOkClick();
        EXPECT_EQ(form.default_sequence, "C3  ");
        EXPECT_FALSE(fs::exists(JobSequence()));
    }
    {
        // An empty persistent sequence deletes the file.
        WriteDefaultSequence(tree.Root(), 1, 3, "D4");
        // Makes sure there is a file to delete, since the final check would pass without one.
        ASSERT_TRUE(fs::exists(JobSequence()));
        TfrmSetDefaultSequence form(tree.Root(), slots[1]);
        form.default_sequence = "D4  ";
        form.show();
        form.edtDefaultSequence->clear();
        form.btnOkClick();
        // No sequence is still four characters long: four blanks, not an empty string.
        EXPECT_EQ(form.default_sequence, "    ");
        EXPECT_FALSE(fs::exists(JobSequence()));
    }
    // None of the four dialogs asked a question or reported an error, not even when the job's file
    // was deleted.
    EXPECT_TRUE(prompt->records.empty());
}

} // namespace
} // namespace twk
