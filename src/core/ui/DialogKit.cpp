#include "core/ui/DialogKit.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace twk {

QPushButton *NewButton(QWidget *parent, const char *name, const QString &caption, bool autoDefault) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (!autoDefault)
        button->setAutoDefault(false);
    return button;
}

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QGroupBox *NewGroup(QWidget *parent, const char *name, const QString &caption) {
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    return group;
}

void StackInColumn(QWidget *container, std::initializer_list<QWidget *> controls) {
    auto *column = new QVBoxLayout(container);
    for (QWidget *control : controls)
        column->addWidget(control);
}

void OpenAtDesignedSize(QWidget *form, int width, int height) {
    const QSize contents = form->sizeHint();
    form->setMinimumSize(contents);
    form->resize(contents.expandedTo(QSize(width, height)));
}

namespace {

QSize TextSize(const QString &text, const QFont &font) {
    QString lines = text;
    lines.remove(QLatin1Char('\r'));
    return QFontMetrics(font).boundingRect(QRect(), Qt::AlignLeft | Qt::TextExpandTabs, lines).size();
}

// One step smaller, in the unit the font was given in.
bool ShrinkFont(QFont &font, const QFont &designed) {
    if (designed.pixelSize() > 0) {
        if (font.pixelSize() * 10 <= designed.pixelSize() * 7)
            return false;
        font.setPixelSize(font.pixelSize() - 1);
    } else {
        if (font.pointSizeF() * 10 <= designed.pointSizeF() * 7)
            return false;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    return true;
}

} // namespace

void FitTextToLabel(QLabel *label) {
    static const char designedFont[] = "twkDesignedFont";
    if (!label->property(designedFont).isValid())
        label->setProperty(designedFont, label->font());
    const QFont designed = label->property(designedFont).value<QFont>();
    const QSize room = label->contentsRect().size();
    const QString text = label->text();
    QFont font = designed;
    // Too tall: a smaller size, as little as it takes (lines cannot be added to or moved).
    while (TextSize(text, font).height() > room.height() && ShrinkFont(font, designed)) {
    }
    // Too wide: narrower letters. Hinting keeps the narrowing from being exactly proportional,
    // so it steps down until the widest line fits.
    const int wide = TextSize(text, font).width();
    if (wide > room.width() && room.width() > 0) {
        int stretch = std::max(50, room.width() * 100 / wide);
        font.setStretch(stretch);
        while (stretch > 50 && TextSize(text, font).width() > room.width())
            font.setStretch(--stretch);
    }
    label->setFont(font);
}

QDialogButtonBox *NewButtonRow(QWidget *parent, std::initializer_list<QPushButton *> buttons, bool centred) {
    auto *row = new QDialogButtonBox(Qt::Horizontal, parent);
    row->setCenterButtons(centred);
    // Moving into the box puts a button last in the tab order; it goes back where it was.
    QWidget *before = buttons.size() ? (*buttons.begin())->previousInFocusChain() : nullptr;
    // One role for all: the box keeps the buttons of one role in the order they came.
    for (QPushButton *button : buttons) {
        row->addButton(button, QDialogButtonBox::ActionRole);
        if (before && before != button)
            QWidget::setTabOrder(before, button);
        before = button;
    }
    return row;
}

} // namespace twk
