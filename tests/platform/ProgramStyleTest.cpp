// The program's style keeps check boxes and menu separators visible on a dark palette.
#include "platform/ui/ProgramStyle.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace twk {
namespace {

// The dark default's window, text and list colours.
QPalette DarkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor("#263640"));
    palette.setColor(QPalette::WindowText, QColor("#e0f4f8"));
    palette.setColor(QPalette::Base, QColor("#1b2830"));
    palette.setColor(QPalette::Text, QColor("#e0f4f8"));
    palette.setColor(QPalette::Button, QColor("#30505c"));
    return palette;
}

int Lightness(const QImage &image, QPoint at) {
    return image.pixelColor(at).lightness();
}

TEST(ProgramStyle, UncheckedBoxAndMenuSeparatorStandOutOnADarkWindow) {
    const std::unique_ptr<QStyle> style(MakeProgramStyle());
    const int window = QColor("#263640").lightness(); // 50

    QCheckBox box("Do not show this message again");
    box.setStyle(style.get());
    box.setPalette(DarkPalette());
    box.resize(box.sizeHint());
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    const QImage boxImage = box.grab().toImage();
    // The top edge of the box, halfway along.
    EXPECT_GT(Lightness(boxImage, {indicator.center().x(), indicator.top()}), window + 40);

    QMenu menu;
    menu.setStyle(style.get());
    menu.setPalette(DarkPalette());
    menu.addAction("Open Job...");
    QAction *separator = menu.addSeparator();
    menu.addAction("Exit");
    menu.resize(menu.sizeHint());
    const QImage menuImage = menu.grab().toImage();
    const QRect line = menu.actionGeometry(separator);
    const QPoint middle = line.center();
    int brightest = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        brightest = std::max(brightest, Lightness(menuImage, {middle.x(), y}));
    // Beside the line, left of where it starts, is the menu's own colour.
    EXPECT_GT(brightest, Lightness(menuImage, {1, middle.y()}) + 25);
}

} // namespace
} // namespace twk
