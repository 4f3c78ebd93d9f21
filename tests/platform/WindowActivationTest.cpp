/*
 * Shows real Qt widgets and checks how a window is looked up by class and title, or by title
 * prefix, and how it is brought to the front. The lookups compare the returned pointers, so the
 * widgets on the stack must stay alive through the expectations.
 */
#include "platform/ui/WindowActivation.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

using namespace twk;

TEST(WindowActivation, FindsByClassAndTitleOrByTitlePrefix) {
    QWidget main;
    main.setWindowTitle("Tarnwick - Job 12");
    main.show();
    QDialog dialog;
    dialog.setWindowTitle("Nesting Engine");
    dialog.show();
    QWidget hidden;
    hidden.setWindowTitle("Nesting Engine");

    EXPECT_EQ(FindAndActivateWindow("QDialog", "Nesting Engine"), &dialog);
    // The plain QWidget with this title was never shown, and the visible match is a QDialog:
    // hidden windows are skipped and a base class name does not match.
    EXPECT_EQ(FindAndActivateWindow("QWidget", "Nesting Engine"), nullptr);
    EXPECT_EQ(FindAndActivateWindow("QWidget", "Tarnwick - Job 12"), &main);
    EXPECT_EQ(FindAndActivateWindow("QDialog", ""), &dialog);
    // Without a class name a title prefix is enough, in any case.
    EXPECT_EQ(FindAndActivateWindow("", "tarnwick"), &main);
    // With a class name given, the prefix in other case that sufficed above no longer matches.
    EXPECT_EQ(FindAndActivateWindow("QWidget", "tarnwick"), nullptr);
    EXPECT_EQ(FindWindowByTitlePrefix("NESTING"), &dialog);
    EXPECT_EQ(FindWindowByTitlePrefix("Nothing like it"), nullptr);
}

TEST(WindowActivation, ForegroundRestoresMinimisedWindows) {
    QWidget window;
    window.setWindowTitle("Tarnwick");
    window.showMinimized();
    ForceForegroundWindow(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(ForceForegroundWindow(nullptr));
    QWidget other;
    ForceForegroundWindowByClick(&other);
    EXPECT_TRUE(other.isVisible());
}
