#pragma once
// Whether a window colour is a dark one: the display styles choose their dark shades by it
// and the program's style outlines what those shades would hide, so the two must agree.
#include <QColor>

namespace twk {

inline bool IsDarkWindow(const QColor &window) {
    return window.lightness() < 128;
}

} // namespace twk
