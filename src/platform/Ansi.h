#pragma once
// Core strings hold Windows-1252 bytes (the texts of the stored files). They become
// QString only at the widget boundary, through these two helpers.
#include <QString>
#include <string>

namespace twk {

QString AnsiToQString(const std::string &ansi);
// Characters that Windows-1252 cannot hold become '?'.
std::string QStringToAnsi(const QString &text);

} // namespace twk
