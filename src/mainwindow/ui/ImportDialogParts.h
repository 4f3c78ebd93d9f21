#pragma once
// Pieces the import dialogs are built from: a word-wrapped label and a centred row of
// buttons at the foot of a dialog.
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <initializer_list>

namespace twk {

inline QLabel *WrappedLabel(const char *text, QWidget *parent) {
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}

inline void AddCentredButtons(QBoxLayout *layout, std::initializer_list<QPushButton *> buttons) {
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
}

} // namespace twk
