// The pricing dialogs, offscreen: the options form and the wait for a typed price.
#include "estimating/ui/TApplyPricesForm.h"
#include "estimating/ui/TfrmPriceJobItems.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace twk {
namespace {

// Drives the pricing options form and the item-pricing dialog without a user, checking both the
// forms' result fields and the prices left on disk. The options form is tested by calling its
// handlers directly. The pricing dialog runs its own event loop in exec(), so a timer set up
// beforehand does the typing and clicking. The fixture builds a small job of two identical items
// in a temporary folder, and tests then remove files from it or read the items back.
TEST(ApplyPricesForm, ChoicesBecomeTheFields) {
    TApplyPricesForm form;
    EXPECT_TRUE(form.Cancel);
    form.bCancelClick();
    EXPECT_TRUE(form.Cancel);
    form.PriceConfirmationModeItems->button(2)->click();
    form.MasterPriceListUpdateItems->button(0)->click();
    form.Button1Click();
    EXPECT_FALSE(form.Cancel);
    EXPECT_EQ(form.PriceConfirmationMode, TPriceConfirmationMode::Always);
    EXPECT_FALSE(form.UpdateExistingMasterPriceListPrices);
    // A form whose options were not touched shows the preselected choices: accepting it must give
    // OncePerSession and true.
    TApplyPricesForm preselected;
    preselected.Button1Click();
    EXPECT_EQ(preselected.PriceConfirmationMode, TPriceConfirmationMode::OncePerSession);
    EXPECT_TRUE(preselected.UpdateExistingMasterPriceListPrices);
}

// Runs step after step from the event loop, each once the dialog waits for the user.
void WhenWaiting(TfrmPriceJobItems &form, std::vector<std::function<void()>> steps) {
    // The list is shared with the timer's lambda, which outlives this call.
    auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    // The form owns the timer, so ticks end with the form at the latest.
    auto *timer = new QTimer(&form);
    QObject::connect(timer, &QTimer::timeout, &form, [&form, remaining] {
        // An enabled accept button is the sign that the dialog is waiting for a price; ticks
        // before that do nothing.
        if (!remaining->empty() && form.btbtnAcceptPriceMoveToNextItem->isEnabled()) {
            // The step is copied out and removed before it runs, so a tick arriving while it is
            // still running cannot start it again.
            auto step = remaining->front();
            remaining->erase(remaining->begin());
            step();
        }
    });
    timer->start(5);
}

class PricingDialog : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(dir_.str(), 3));
        test::WriteAllBytes(dir_ / "Estimate.Def", std::string(24, '\x05'));
        TMaterialItem w;
        w.MaterialType = 1;
        w.Quantity = 1;
        w.Desc1 = 8;
        w.Desc2 = 10;
        w.ItemLength = 3840;
        w.GradePrefix = 'A';
        w.Grade = 36;
        const std::vector<TMaterialItem> items = {w, w};
        WriteItemFile(MaterialTypeFileName(1, dir_.str(), 3, 12), 1, items);
        TTypesPresent present{};
        // The array is indexed from 1 by material type; only type 1, the one with an item file, is
        // marked present.
        for (int t = 1; t <= MaterialTypeCount; ++t)
            present[t] = t == 1;
        WriteTypesFile(dir_.str(), 3, 12, 'E', present);
        WriteUnsortFile(dir_.str(), 3, 12, std::string(2, '\x01'));
        form_.Job = TPricingJob{dir_.str(), 3, 12};
    }
    std::vector<TMaterialItem> Items() const {
        // Reads from disk, so the checks see what the dialog saved and not what it holds in
        // memory.
        return ReadItemFile(MaterialTypeFileName(1, dir_.str(), 3, 12), 1, nullptr);
    }

    test::TempDir dir_;
    TfrmPriceJobItems form_;
};

TEST_F(PricingDialog, AnInvalidPriceKeepsTheItemWaiting) {
    ScopedScriptedPrompt prompt;
    WhenWaiting(form_, {[this] {
                            form_.edtPrice->setText("abc");
                            form_.btbtnAcceptPriceMoveToNextItem->click();
                            // Still waiting on the same item: type again.
                            form_.edtPrice->setText("12.50");
                            form_.btbtnAcceptPriceMoveToNextItem->click();
                        }});
    // One step has to finish the dialog: if the second, identical item asked for its own price, no
    // step would be left and exec() would not return.
    form_.exec();
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{"Error: Invalid price."});
    EXPECT_FALSE(form_.Canceled);
    EXPECT_TRUE(form_.JobWasChanged);
    for (const TMaterialItem &item : Items()) {
        // "12.50" is stored in two parts, 12 and 50, on both items.
        EXPECT_EQ(item.WholePrice, 12);
        EXPECT_EQ(item.DecimalPrice, 50);
    }
}

TEST_F(PricingDialog, CancelEndsThePricing) {
    ScopedScriptedPrompt prompt;
    WhenWaiting(form_, {[this] { form_.btbtnCancel->click(); }});
    form_.exec();
    EXPECT_TRUE(form_.Canceled);
    EXPECT_FALSE(form_.JobWasChanged);
    EXPECT_EQ(Items()[0].WholePrice, 0);
}

// (A damaged item file is no file error: its type is read by the shared reader's rules.)
TEST_F(PricingDialog, AFileErrorEndsTheDialogAsCancelled) {
    ScopedScriptedPrompt prompt;
    std::filesystem::remove(TypesFileName(dir_.str(), 3, 12));
    // No steps are queued, so the dialog has to end by itself.
    form_.exec();
    EXPECT_TRUE(form_.Canceled);
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
}

// A missing item file is no lines of its type: nothing to price, after one message.
TEST_F(PricingDialog, AMissingItemFileLeavesItsTypeUnpriced) {
    ScopedScriptedPrompt prompt;
    const std::string file = MaterialTypeFileName(1, dir_.str(), 3, 12);
    std::filesystem::remove(file);
    form_.exec();
    EXPECT_FALSE(form_.Canceled);
    EXPECT_FALSE(form_.JobWasChanged);
    // The 2 lines in the message cannot be counted from the removed item file; they come from the
    // job's remaining files.
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"The job's W Shapes cannot be shown: their item file " + file +
                                 " is missing.  The job's other lines have been opened; its 2 lines of W "
                                 "Shapes are left out."});
}

} // namespace
} // namespace twk
