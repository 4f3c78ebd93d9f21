#include "mainwindow/ui/TfrmSDS2ImportOptions.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace twk {
namespace {

// The radio captions are wider than the dialog's old 640 pixels; the labels must still wrap
// where they can be read without scrolling sideways.
TEST(TfrmSDS2ImportOptions, LabelsWrapInsideTheVisibleBoxAndTheDialogStaysOnTheScreen) {
    TfrmSDS2ImportOptions dialog;
    dialog.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int screenWidth = dialog.screen()->availableGeometry().width();
    const int widestCaption = std::max({dialog.rbDeleteMainMember->sizeHint().width(),
                                        dialog.rbChangeActualItemToLowerCase->sizeHint().width(),
                                        dialog.rbDoNothing->sizeHint().width()});
    ASSERT_GT(widestCaption, 640);
    EXPECT_GT(dialog.width(), 640);
    EXPECT_LE(dialog.width(), screenWidth);
    const int visible = dialog.ScrollBox1->viewport()->width();
    for (const QLabel *label : {dialog.Label1, dialog.Label2}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_LE(label->geometry().right(), visible - 1);
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
    }
    dialog.hide();
}

} // namespace
} // namespace twk
