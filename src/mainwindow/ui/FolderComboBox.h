#pragma once
// The folder list in a combo box: names in natural order, each entry storing its folder
// number (item data), the way every folder chooser of the program shows it.
#include "core/Folders.h"

#include <string>

class QComboBox;

namespace twk {

// Empties the box and reads folders.txt into folders (slot order); when it cannot be read
// shows the in-use or open error for "folders.txt" and answers false. Otherwise lists the
// non-empty names sorted and selects the entry of selectedFolder (see FolderComboSelection).
bool LoadFolderListIntoComboBox(QComboBox *comboBox, const std::string &dataRoot, TFolderList &folders,
                                int &selectedFolder, int &selectedJob);
// The same for a chooser that needs only the box.
bool LoadFolderListIntoComboBox(QComboBox *comboBox, const std::string &dataRoot, int &selectedFolder,
                                int &selectedJob);
// The number stored with the selected entry; callers call it only with a selection.
int ComboBoxSelectedObject(const QComboBox *comboBox);
// The same, 0 when no entry is selected.
int ComboBoxSelectedObjectOrZero(const QComboBox *comboBox);

} // namespace twk
