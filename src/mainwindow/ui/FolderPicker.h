#pragma once
// The folder chooser the programs hand to BrowseForFolder (core/Files.h): a Qt folder dialog.
#include <string>

class QObject;

namespace twk {

bool PickFolder(const std::string &caption, const std::string &rootFolder, const std::string &startFolder,
                QObject *owner, std::string &chosen);

} // namespace twk
