/*
 * Checks that the style dialog applies a style as soon as it is picked, that Cancel undoes this,
 * and that the caller learns whether to save. The active style is state shared by the whole
 * application, so the fixture swaps in its own style service and starts from "Sky" before a dialog
 * is built. The last test covers a separate information box, which needs no style set up.
 */
#include "mainwindow/ui/TfrmInformationOpenJobRequiredToAccessMostFunctions.h"
#include "mainwindow/ui/TfrmStyleEntireApplication.h"
#include "mainwindow/ui/TItemListView.h"

#include "core/DisplayStyles.h"
#include "core/UserSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace twk {
namespace {

// Keeps the style service that was installed before, so that later tests get it back unchanged.
class StyleDialog : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = InstallDisplayStyles(std::make_unique<TPaletteStyleService>());
        DisplayStyles().ActivateStyle("Sky");
    }
    void TearDown() override {
        // The style is reset while the fixture's service is still installed; after the next line
        // the call would reach the previous service instead.
        DisplayStyles().ActivateStyle("Windows");
        InstallDisplayStyles(std::move(previous_));
    }
    std::unique_ptr<TDisplayStyleService> previous_;
};

TEST_F(StyleDialog, ListsTheStylesSortedAndPreviewsAChoiceAtOnce) {
    TfrmStyleEntireApplication dialog;
    EXPECT_EQ(dialog.cbxVclStyles->currentText(), "Sky");
    // The strict comparison also rules out a name that is listed twice.
    for (int i = 1; i < dialog.cbxVclStyles->count(); ++i)
        EXPECT_LT(dialog.cbxVclStyles->itemText(i - 1), dialog.cbxVclStyles->itemText(i));
    EXPECT_GE(dialog.cbxVclStyles->findText("Cyan Dusk"), 0);
    EXPECT_GE(dialog.cbxVclStyles->findText("Windows"), 0);

    // Choosing the entry is enough: the style and the application palette change without OK.
    dialog.cbxVclStyles->setCurrentText("Ruby Graphite");
    EXPECT_EQ(DisplayStyles().ActiveStyleName(), "Ruby Graphite");
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight),
              DisplayStylePalette("Ruby Graphite")->color(QPalette::Highlight));
}

TEST_F(StyleDialog, CancelReturnsToTheStyleOfOpeningAndOkKeepsTheLastTried) {
    {
        TfrmStyleEntireApplication dialog;
        // Several styles are tried, so that returning to the one before the last would not pass
        // for returning to the one at opening.
        for (const char *name : {"Silver", "Cyan Night", "Golden Graphite"})
            dialog.cbxVclStyles->setCurrentText(name);
        dialog.btnCancelClick();
        EXPECT_EQ(DisplayStyles().ActiveStyleName(), "Sky");
        EXPECT_FALSE(dialog.CallerNeedsToSaveStyle);
    }
    {
        TfrmStyleEntireApplication dialog;
        for (const char *name : {"Silver", "Cyan Night"})
            dialog.cbxVclStyles->setCurrentText(name);
        dialog.btnOkClick();
        EXPECT_EQ(DisplayStyles().ActiveStyleName(), "Cyan Night");
        EXPECT_TRUE(dialog.CallerNeedsToSaveStyle);
    }
}

// The item list's selection colours follow the styles tried and come back with Cancel.
TEST_F(StyleDialog, CancelLeavesNoTriedStylesSelectionColourInTheList) {
    // The list exists before the first style is tried, so it goes through the changes just as the
    // main window's list would.
    TItemListView list;
    TfrmStyleEntireApplication dialog;
    for (const char *name : {"Ruby Graphite", "Golden Graphite"})
        dialog.cbxVclStyles->setCurrentText(name);
    dialog.btnCancelClick();
    const QColor sky = DisplayStylePalette("Sky")->color(QPalette::Highlight);
    // If both styles had the same highlight, a leftover colour would go unnoticed and the check
    // below would prove nothing.
    ASSERT_NE(sky, DisplayStylePalette("Golden Graphite")->color(QPalette::Highlight));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        EXPECT_EQ(list.palette().color(group, QPalette::Highlight), sky) << group;
}

// With the style left alone, OK asks for a save in one case out of three: the dialog came up by
// itself and the box against showing it again is not ticked.
TEST_F(StyleDialog, WhatTheCallerSavesWithoutAChange) {
    struct Case {
        bool automatic;
        bool boxChecked;
        bool save;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case &c : cases) {
        TfrmStyleEntireApplication dialog;
        dialog.CalledAutomatically = c.automatic;
        dialog.show();
        EXPECT_TRUE(dialog.Timer1->isActive());
        EXPECT_EQ(dialog.Timer1->interval(), 300);
        // Calls the timer's handler directly instead of waiting 300 ms; the check box's visibility
        // is tested after it.
        dialog.Timer1Timer();
        EXPECT_EQ(dialog.cbDoNotAutomaticallyShowAgain->isVisible(), c.automatic);
        dialog.cbDoNotAutomaticallyShowAgain->setChecked(c.boxChecked);
        dialog.btnOkClick();
        EXPECT_EQ(dialog.CallerNeedsToSaveStyle, c.save) << c.automatic << c.boxChecked;
    }
}

TEST_F(StyleDialog, IntroductionNamesTheDefaultStyle) {
    TfrmStyleEntireApplication dialog;
    dialog.show();
    const QString text = dialog.lblIntroduction->text();
    EXPECT_TRUE(text.contains(
        QString::fromUtf8("Tarnwick uses \u201CCyan Dusk\u201D unless you have chosen another style.")));
    EXPECT_EQ(text.count("\n\n"), 4); // five paragraphs
    EXPECT_EQ(dialog.windowTitle(), "Set the Entire Application's Display Style");
}

TEST(InformationBox, ShowsTheCallersMessageFirst) {
    TfrmInformationOpenJobRequiredToAccessMostFunctions box;
    // Set before show(), as the label is read right afterwards and must begin with this text and a
    // blank line.
    box.UserMessage = "You have chosen to not open a job.";
    box.show();
    EXPECT_EQ(box.windowTitle(), "Information");
    EXPECT_TRUE(
        box.lblInfo->text().startsWith("You have chosen to not open a job.\n\nThe material entry screen"));
    EXPECT_TRUE(box.lblInfo->text().endsWith("choose the job you wish to work with."));
    EXPECT_EQ(box.cbHideDialogInFuture->text(), "Do not show this message again");
}

} // namespace
} // namespace twk
