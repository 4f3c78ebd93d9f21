/*
 * Drives the physical-sort dialog through its own widgets and checks which method starts selected,
 * how the warning for a method ends, and what Yes, No and Cancel lead to. The form is given a
 * runner that stores the requested choice in the fixture, so no job has to exist. The scripted
 * prompt has to be in place, with its answer, before the sort button is clicked, because the
 * question is asked and answered inside that click.
 */
#include "mainwindow/SortingOptions.h"
#include "mainwindow/ui/TfrmSortingOptions.h"

#include "platform/Ansi.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace twk {
namespace {

// The dialog with a runner that records the sorts instead of running the engine.
class SortingOptionsTest : public ::testing::Test {
protected:
    // The lambda keeps a pointer to the fixture, so a form holding it must not outlive the test;
    // the forms here are locals for that reason.
    TPhysicalSortRunner Recorder() {
        return [this](TPhysicalSortChoice choice) { sorts.push_back(choice); };
    }

    std::vector<TPhysicalSortChoice> sorts;
};

TEST_F(SortingOptionsTest, FormShowsTheExplanationWithTheFirstMethodSelected) {
    TfrmSortingOptions form(true);
    form.SortRunner = Recorder();
    form.show();
    EXPECT_EQ(form.windowTitle(), "Physical Sorting Options");
    EXPECT_EQ(form.ItemIndex(), 0);
    EXPECT_EQ(form.rdgrpSortingMethodButtons->buttons().size(), 3);
    EXPECT_EQ(form.rdgrpSortingMethodButtons->button(2)->text(), "By material type and size");
    const std::string text = QStringToAnsi(form.lblInstructions->text());
    // rfind with position 0 can match at the start alone, which makes this a starts-with test.
    EXPECT_EQ(text.rfind("Harmless, \"non-physical\" sorting by size", 0), 0u);
    EXPECT_NE(text.find("\n\nYou have chosen a \"physical\" sort"), std::string::npos);
}

TEST_F(SortingOptionsTest, EachMethodRunsItsSortAfterYes) {
    const TPhysicalSortChoice choices[] = {TPhysicalSortChoice::ByMajorMarkOnly,
                                           TPhysicalSortChoice::ByAnyPieceMark, TPhysicalSortChoice::BySize};
    const char *endings[] = {"Do you still want to physically sort this job by major piece mark?",
                             "Do you still want to physically sort this job by piece mark?",
                             "Do you still want to physically sort this job by size?"};
    // A fresh prompt and form per pass leave one question to examine, while the fixture's list
    // grows over the three passes.
    for (int item = 0; item < 3; ++item) {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Yes};
        TfrmSortingOptions form(true);
        form.SortRunner = Recorder();
        form.show();
        form.SetItemIndex(item);
        form.btnSort->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        const std::vector<std::string> questions = prompt->Texts(PromptKind::ConfirmYesNo);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].rfind("Warning!\r\n\r\n", 0), 0u);
        EXPECT_NE(questions[0].find("\r\n\r\nPlease note that Sorted Reports are available"),
                  std::string::npos);
        EXPECT_TRUE(questions[0].ends_with(std::string("\r\n\r\n") + endings[item])) << item;
        // Counts records of all kinds, so an extra message after the question would fail here.
        EXPECT_EQ(prompt->records.size(), 1u);
    }
    // Compares order as well as content: item 0 must give the major mark sort, item 1 the piece
    // mark sort and item 2 the size sort.
    EXPECT_EQ(sorts, (std::vector<TPhysicalSortChoice>(std::begin(choices), std::end(choices))));
    EXPECT_NE(PhysicalSortQuestion(TPhysicalSortChoice::BySize)
                  .find("Any items of the \"Main Member\" material type will be stripped from the job"),
              std::string::npos);
}

TEST_F(SortingOptionsTest, NoClosesWithoutSortingAndCancelSaysSo) {
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::No};
        TfrmSortingOptions form(true);
        form.SortRunner = Recorder();
        form.show();
        form.btnSort->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(prompt->Texts(PromptKind::Information).empty());
    }
    {
        // No answer is scripted, since Cancel informs without asking.
        ScopedScriptedPrompt prompt;
        TfrmSortingOptions form(true);
        form.SortRunner = Recorder();
        form.show();
        form.btnCancel->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(
            prompt->Texts(PromptKind::Information),
            (std::vector<std::string>{"Operation canceled; the job has not been sorted or changed in any "
                                      "way."}));
    }
    EXPECT_TRUE(sorts.empty());
}

} // namespace
} // namespace twk
