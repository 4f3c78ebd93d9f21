/*
 * Checks the two nested type choosers directly on a settings object, without showing them. The
 * boxes are filled from the settings on construction, OK writes them back and Cancel drops them,
 * so the tests can read the result from the same object.
 */
#include "core/PrintoutSettings.h"
#include "reports/ui/TSelectNestedTypesToPrintOnLabels.h"
#include "reports/ui/TSelectNestedTypesToPrintOnReport.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace twk {
namespace {

class NestedTypeChoosers : public ::testing::Test {
protected:
    void SetUp() override {
        for (int type = 1; type <= 23; ++type)
            info.NestedReportTypesToPrint[type] = true;
        // One type off and the summaries flag on, so a chooser that ignored the settings would
        // show.
        info.NestedReportTypesToPrint[14] = false;
        info.NestedReportPrintSummariesForExcludedTypes = true;
    }

    TPrintoutInfo info;
};

TEST_F(NestedTypeChoosers, SelectAllAndDeselectAllLeaveTheSummariesBoxAndOkStoresEveryBox) {
    TSelectNestedTypesToPrintOnReport chooser(info);
    EXPECT_EQ(chooser.windowTitle(), "Select Material Types to Print on Nested Report");
    // Box 13 is type 14, the one switched off in SetUp.
    EXPECT_EQ(chooser.TypeBoxes[13]->objectName(), "cbAngles");
    EXPECT_FALSE(chooser.TypeBoxes[13]->isChecked());
    EXPECT_TRUE(chooser.cbPrintSummariesForExludedTypes->isChecked());
    chooser.bDeselectAllClick();
    EXPECT_TRUE(chooser.cbPrintSummariesForExludedTypes->isChecked());
    // Cleared before selecting all, so that a wrong change would show for either button: ticked
    // before deselect, clear before select.
    chooser.cbPrintSummariesForExludedTypes->setChecked(false);
    chooser.bSelectAllClick();
    EXPECT_FALSE(chooser.cbPrintSummariesForExludedTypes->isChecked());
    chooser.TypeBoxes[0]->setChecked(false);
    chooser.bOkClick();
    EXPECT_FALSE(info.NestedReportTypesToPrint[1]);
    EXPECT_TRUE(info.NestedReportTypesToPrint[14]);
    EXPECT_TRUE(info.NestedReportTypesToPrint[22]); // beyond the boxes: untouched
    EXPECT_FALSE(info.NestedReportPrintSummariesForExcludedTypes);
}

TEST_F(NestedTypeChoosers, CancelStoresNothingAndTheLabelsChooserHasNoSummariesGroup) {
    TSelectNestedTypesToPrintOnLabels chooser(info);
    EXPECT_EQ(chooser.windowTitle(), "Select Material Types to Print on Nested Labels");
    EXPECT_EQ(chooser.findChild<QCheckBox *>("cbPrintSummariesForExludedTypes"), nullptr);
    // Would switch type 14 on if Cancel stored the boxes.
    chooser.bSelectAllClick();
    chooser.Button1Click();
    EXPECT_FALSE(info.NestedReportTypesToPrint[14]);
}

} // namespace
} // namespace twk
