#pragma once
// What a form's label shows, as a core string.
#include <QLabel>

#include <string>

namespace twk::test {

inline std::string Text(const QLabel *label) {
    return label->text().toStdString();
}

} // namespace twk::test
