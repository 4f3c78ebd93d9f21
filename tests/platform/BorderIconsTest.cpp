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

} // namespace
} // namespace twk
