/*
 * Paints over what the Fusion base style has drawn. Each override lets the base draw first and
 * then, when the option's palette is dark, adds a translucent line in the text colour: an outline
 * around check box and radio button indicators, a rule across menu separators without text. With a
 * light palette the base drawing is left as it is.
 */
#include "platform/ui/ProgramStyle.h"

#include "platform/DarkWindow.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace twk {
namespace {

bool DarkPalette(const QPalette &palette) {
    return IsDarkWindow(palette.color(QPalette::Window));
}

// The text colour at part strength: light enough to see on a dark window, faint enough to
// stay an outline.
QColor Faded(const QStyleOption &option, int alpha) {
    QColor colour = option.palette.color(QPalette::WindowText);
    colour.setAlpha(alpha);
    return colour;
}

class TProgramStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style created here.
    TProgramStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (!option || !DarkPalette(option->palette) ||
            (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton))
            return;
        painter->save();
        painter->setBrush(Qt::NoBrush);
        // Of 255, an enabled indicator gets alpha 140 and a disabled one 70, so the disabled
        // outline stays fainter.
        painter->setPen(Faded(*option, option->state & State_Enabled ? 140 : 70));
        if (element == PE_IndicatorCheckBox) {
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size; without
            // the cut the right and bottom edges would fall outside the indicator.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        } else {
            painter->setRenderHint(QPainter::Antialiasing, true);
            // The half-pixel inset keeps the whole width of the smoothed pen inside the rectangle.
            painter->drawEllipse(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        painter->restore();
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        // The cast gives null for a null option or one of another type, so testing item also
        // guards the palette read below.
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item || item->menuItemType != QStyleOptionMenuItem::Separator ||
            !item->text.isEmpty() || !DarkPalette(option->palette))
            return;
        painter->save();
        painter->setPen(Faded(*option, 60));
        const int margin = 5;
        const int y = item->rect.center().y();
        painter->drawLine(item->rect.left() + margin, y, item->rect.right() - margin, y);
        painter->restore();
    }
};

} // namespace

QStyle *MakeProgramStyle() {
    return new TProgramStyle;
}

} // namespace twk
