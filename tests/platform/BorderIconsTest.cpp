#include "platform/ui/BorderIcons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace twk {
namespace {

// A dialog whose controls exist before its title-bar buttons are set still goes back from
// a minimised or maximised state, and setting them twice keeps one watcher.
TEST(BorderIcons, AWindowWithControlsIsHeldOutOfTheMinimisedAndMaximisedStates) {
    QDialog dialog;
    new QLabel("Stock List:", &dialog);
    SetBorderIcons(&dialog, TBorderIcons::Close);
    SetBorderIcons(&dialog, TBorderIcons::Close);
    EXPECT_EQ(dialog.findChildren<QObject *>("twkNormalStateKeeper", Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    dialog.show();
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        dialog.setWindowState(state);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.windowState(), Qt::WindowNoState) << state;
    }
}

// A modal dialog minimised (alone, or with its owner as Openbox does) comes back with its
// owner, and so does an owner minimised under it; a modeless dialog stays down with its
// minimised owner.
TEST(BorderIcons, AModalDialogAndItsOwnerComeBackFromMinimised) {
    QWidget owner;
    owner.show();
    QDialog dialog(&owner);
    SetBorderIcons(&dialog, TBorderIcons::Close);
    dialog.setModal(true);
    dialog.show();
    const struct {
        const char *name;
        bool ownerDown, dialogDown;
    } cases[] = {{"dialog", false, true}, {"both", true, true}, {"owner", true, false}};
    for (const auto &c : cases) {
        if (c.ownerDown)
            owner.setWindowState(Qt::WindowMinimized);
        if (c.dialogDown)
            dialog.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.windowState(), Qt::WindowNoState) << c.name;
        EXPECT_EQ(dialog.windowState(), Qt::WindowNoState) << c.name;
    }
    dialog.hide();
    QDialog modeless(&owner);
    SetBorderIcons(&modeless, TBorderIcons::Close);
    modeless.show();
    owner.setWindowState(Qt::WindowMinimized);
    modeless.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.windowState(), Qt::WindowMinimized);
    EXPECT_EQ(modeless.windowState(), Qt::WindowMinimized);
}

// The program minimising itself (until a long nest ends) stays down; a question asked
// meanwhile brings it back, and a later minimise by the user is undone again.
TEST(BorderIcons, TheProgramMinimisedOnItsOwnStaysDownUntilAQuestionIsAsked) {
    QWidget owner;
    owner.show();
    QDialog dialog(&owner);
    SetBorderIcons(&dialog, TBorderIcons::None);
    dialog.setModal(true);
    dialog.show();
    MinimiseProgramWindows();
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.isMinimized());
    EXPECT_TRUE(dialog.isMinimized());

    QDialog question(&dialog);
    SetBorderIcons(&question, TBorderIcons::Close);
    question.setModal(true);
    question.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(owner.isMinimized());
    EXPECT_FALSE(dialog.isMinimized());
    question.hide();

    dialog.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isMinimized());
}

// A maximised main window comes back maximised, when the nest ends and when a question
// brings it back, even where the window system reported it minimised alone meanwhile.
TEST(BorderIcons, TheProgramComesBackAsItWas) {
    for (const bool byQuestion : {false, true}) {
        QWidget owner;
        owner.showMaximized();
        QDialog dialog(&owner);
        SetBorderIcons(&dialog, TBorderIcons::None);
        dialog.setModal(true);
        dialog.show();
        MinimiseProgramWindows();
        owner.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        ASSERT_TRUE(owner.isMinimized()) << byQuestion;
        if (byQuestion) {
            QDialog question(&dialog);
            SetBorderIcons(&question, TBorderIcons::Close);
            question.setModal(true);
            question.show();
            QCoreApplication::processEvents();
            question.hide();
        }
        RestoreProgramWindows();
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.windowState(), Qt::WindowMaximized) << byQuestion;
        EXPECT_EQ(dialog.windowState(), Qt::WindowNoState) << byQuestion;
    }
}

} // namespace
} // namespace twk
