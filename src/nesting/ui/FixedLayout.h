#pragma once
// Controls at fixed places, as the nesting dialogs lay them out: a fixed-size dialog whose
// controls sit in one borderless scroll box.
#include <QFrame>
#include <QScrollArea>
#include <QWidget>

namespace twk {

template <typename T> T *Place(QWidget *parent, const char *name, int x, int y, int w, int h) {
    auto *control = new T(parent);
    control->setObjectName(name);
    control->setGeometry(x, y, w, h);
    return control;
}

// The dialog's scroll box over its whole client area; answers the widget the controls go in.
inline QWidget *FixedScrollBox(QWidget *dialog, QScrollArea *&scrollBox, int width, int height) {
    scrollBox = Place<QScrollArea>(dialog, "ScrollBox1", 0, 0, width, height);
    scrollBox->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setFixedSize(width, height);
    scrollBox->setWidget(content);
    return content;
}

} // namespace twk
