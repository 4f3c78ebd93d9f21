#include "core/ui/DialogKit.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
