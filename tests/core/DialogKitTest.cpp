/*
 * Checks that FitTextToLabel makes text fit a label by changing only the label's font, narrowing
 * it for a long line and shrinking it for many lines. The tests fix a label at 340 by 80 with a
 * 13-pixel font, set its text, fit it, then measure the text as drawn in the font the label ends
 * up with.
 */
#include "core/ui/DialogKit.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <gtest/gtest.h>

namespace twk {
namespace {

QSize DrawnTextSize(const QLabel &label) {
    QString text = label.text();
    // Lines break at the line feed alone, so the carriage returns are dropped to keep them out of
    // the measured size.
    text.remove('\r');
    return QFontMetrics(label.font()).boundingRect(QRect(), Qt::AlignLeft | Qt::TextExpandTabs, text).size();
}

bool Narrowed(const QFont &font) {
    // AnyStretch is 0, below Unstretched (100), so without the first test a font with no stretch
    // set would count as narrowed.
    return font.stretch() != QFont::AnyStretch && font.stretch() < QFont::Unstretched;
}

const QString kLongLine = "The shear must pass all the way through the stock plate on each ";

QLabel *FixedLabel(QLabel &label, int width, int height) {
    QFont font("Tahoma");
    font.setPixelSize(13);
    label.setFont(font);
    label.setFixedSize(width, height);
    return &label;
}

TEST(DialogKit, FitTextToLabelChangesOnlyTheFontOfTextThatDoesNotFit) {
    struct Case {
        QString Text;
        bool Narrowed;
        bool Smaller;
    };
    // Six lines in a height of 80 leave about 13 pixels a line, so those cases must shrink;
    // kLongLine is too wide for 340, so those must narrow.
    const Case cases[] = {
        {"Short\r\nlines", false, false},
        {"", false, false},
        {"Short\r\n" + kLongLine + "\r\ncut.", true, false},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6", false, true},
        {kLongLine + "\r\n2\r\n3\r\n4\r\n5\r\n6", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        QLabel label;
        FitTextToLabel(FixedLabel(label, 340, 80));
        label.setText(c.Text);
        FitTextToLabel(&label);
        EXPECT_EQ(Narrowed(label.font()), c.Narrowed);
        EXPECT_EQ(label.font().pixelSize() < 13, c.Smaller);
        EXPECT_LE(DrawnTextSize(label).width(), 340);
        EXPECT_LE(DrawnTextSize(label).height(), 80);
        EXPECT_EQ(label.font().family(), "Tahoma");
        EXPECT_EQ(label.size(), QSize(340, 80));
    }
}

TEST(DialogKit, FitTextToLabelGoesBackToTheDesignedFontForAShorterText) {
    QLabel label;
    FixedLabel(label, 340, 80);
    label.setText(kLongLine + "\r\n2\r\n3\r\n4\r\n5\r\n6");
    FitTextToLabel(&label);
    ASSERT_TRUE(Narrowed(label.font()));
    // Both changes must be in place here, or the second fit would have nothing to undo.
    ASSERT_LT(label.font().pixelSize(), 13);
    label.setText("cut.");
    FitTextToLabel(&label);
    EXPECT_FALSE(Narrowed(label.font()));
    EXPECT_EQ(label.font().pixelSize(), 13);
}

} // namespace
} // namespace twk
