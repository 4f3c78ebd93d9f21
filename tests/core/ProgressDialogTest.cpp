// The kit's progress box, driven directly: what Abort, Escape and Close do while the work
// runs and after it, and how an error ends it.
#include "core/ui/ProgressDialog.h"

#include "platform/Error.h"
#include "platform/Prompt.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twk {
namespace {

// Timer1Timer runs the work before it returns, so the clicks are made from inside Work, and the
// checks after it see the finished box.
TEST(ProgressDialog, AbortReachesTheWorkEscapeWaitsAndTheBoxClosesItselfAfter) {
    ScopedScriptedPrompt prompt;
    TProgressDialog box(nullptr, "Printing", "Please wait", TProgressEnd::CloseWhenDone);
    int aborts = 0;
    std::vector<bool> visibleDuringWork;
    box.OnAbort = [&] { ++aborts; };
    box.Work = [&] {
        // Abort only calls OnAbort; the work goes on to its own end and still counts as succeeded.
        box.Button->click();
        // Closing is refused while the work runs, so the box must still be visible on the next
        // line.
        box.reject();
        visibleDuringWork.push_back(box.isVisible() && box.Running());
        return std::string("ignored");
    };
    EXPECT_EQ(box.Button->text(), "Abort");
    EXPECT_TRUE(box.Button->isEnabled());
    box.show();
    box.Timer1Timer();
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(visibleDuringWork, std::vector<bool>{true});
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.Succeeded());
    // A box that closes itself does not show the text that Work returned.
    EXPECT_EQ(box.Message->text(), "Please wait");
    EXPECT_TRUE(prompt->AllTexts().empty());
}

TEST(ProgressDialog, AnErrorIsShownAndBecomesTheStatusThenOnlyCloseCloses) {
    ScopedScriptedPrompt prompt;
    TProgressDialog box(nullptr, "Print To Text File", "Please wait", TProgressEnd::WaitForClose);
    box.Work = []() -> std::string { throw TwkError("The disk is full."); };
    box.show();
    // With WaitForClose the button stays disabled until the work has ended, and reject has no
    // effect before that either.
    EXPECT_FALSE(box.Button->isEnabled());
    box.reject();
    EXPECT_TRUE(box.isVisible());

    box.Timer1Timer();
    // The exception does not leave Timer1Timer: its message goes to the prompt and into the box,
    // which stays open until the button is clicked.
    EXPECT_FALSE(box.Succeeded());
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{"The disk is full."});
    EXPECT_EQ(box.Message->text(), "The disk is full.");
    EXPECT_TRUE(box.isVisible());
    ASSERT_TRUE(box.Button->isEnabled());
    box.Button->click();
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace twk
