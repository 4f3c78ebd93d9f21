// The kit's progress box, driven directly: what Abort, Escape and Close do while the work
// runs and after it, and how an error ends it.
#include "reports/ui/ProgressDialog.h"

#include "common/EventsWhile.h"

#include "platform/Error.h"
#include "platform/Prompt.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace twk {
namespace {

// The work runs on the box's worker; the window's events go on until it has ended.
void WaitForTheWork(TProgressDialog &box) {
    test::ProcessEventsWhile([&] { return box.Running(); });
}

TEST(ProgressDialog, AbortReachesTheWorkEscapeWaitsAndTheBoxClosesItselfAfter) {
    ScopedScriptedPrompt prompt;
    TProgressDialog box(nullptr, "Printing", "Please wait", TProgressEnd::CloseWhenDone);
    std::atomic<int> aborts = 0;
    std::vector<bool> visibleDuringWork;
    box.OnAbort = [&] { ++aborts; };
    box.Work = [&] {
        while (aborts == 0) // the work goes on until Abort reaches it
            std::this_thread::yield();
        return std::string("ignored");
    };
    EXPECT_EQ(box.Button->text(), "Abort");
    EXPECT_TRUE(box.Button->isEnabled());
    box.show();
    box.reject(); // before the work starts, too: the printout is not dropped
    EXPECT_TRUE(box.isVisible());
    box.Timer1Timer();
    box.reject();
    visibleDuringWork.push_back(box.isVisible() && box.Running());
    box.Button->click();
    WaitForTheWork(box);
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(visibleDuringWork, std::vector<bool>{true});
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.Succeeded());
    EXPECT_EQ(box.Message->text(), "Please wait");
    EXPECT_TRUE(prompt->AllTexts().empty());
}

TEST(ProgressDialog, AnErrorIsShownAndBecomesTheStatusThenOnlyCloseCloses) {
    ScopedScriptedPrompt prompt;
    TProgressDialog box(nullptr, "Print To Text File", "Please wait", TProgressEnd::WaitForClose);
    box.Work = []() -> std::string { throw TwkError("The disk is full."); };
    box.show();
    EXPECT_FALSE(box.Button->isEnabled());
    box.reject();
    EXPECT_TRUE(box.isVisible());

    box.Timer1Timer();
    WaitForTheWork(box);
    EXPECT_FALSE(box.Succeeded());
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{"The disk is full."});
    EXPECT_EQ(box.Message->text(), "The disk is full.");
    EXPECT_TRUE(box.isVisible());
    ASSERT_TRUE(box.Button->isEnabled());
    box.Button->click();
    EXPECT_FALSE(box.isVisible());
}

TEST(ProgressDialog, PagesPostedFromTheWorkShowUnderTheMessage) {
    ScopedScriptedPrompt prompt;
    TProgressDialog box(nullptr, "Create PDF", "Please wait", TProgressEnd::CloseWhenDone);
    box.Work = [&] {
        box.PostPageProgress(412, 1500);
        return std::string();
    };
    box.show();
    EXPECT_FALSE(box.lblProgress->isVisible());
    box.Timer1Timer();
    WaitForTheWork(box);
    EXPECT_EQ(box.lblProgress->text(), "page 412 of 1,500");
    EXPECT_EQ(TProgressDialog::PageProgressText(7, 0), "page 7");
}

} // namespace
} // namespace twk
