#include "platform/ui/BorderIcons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace twk {
namespace {

// A dialog whose controls exist before its title-bar buttons are set still goes back from
// a maximised state, and setting them twice keeps one watcher.
TEST(BorderIcons, AWindowWithControlsIsHeldOutOfTheMaximisedState) {
    QDialog dialog;
    new QLabel("Stock List:", &dialog);
    SetBorderIcons(&dialog, TBorderIcons::Close);
    SetBorderIcons(&dialog, TBorderIcons::Close);
    EXPECT_EQ(dialog.findChildren<QObject *>("twkNormalStateKeeper", Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    dialog.show();
    dialog.setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.windowState() & Qt::WindowMaximized);
}

} // namespace
} // namespace twk
