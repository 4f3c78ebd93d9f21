#include "mainwindow/ui/FolderComboBox.h"

#include "core/Files.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"

#include <QComboBox>

namespace twk {

bool LoadFolderListIntoComboBox(QComboBox *comboBox, const std::string &dataRoot, TFolderList &folders,
                                int &selectedFolder, int &selectedJob) {
    comboBox->clear();
    TRecordFile file;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadFolderListFile(file, dataRoot, folders, used, free, false);
    if (status == kFileHeldByAnotherUser) {
        ShowFileInUseMessage("folders.txt", true, CurrentPrompt());
        return false;
    }
    if (status != kFileOpened) {
        ShowFileOpenError("folders.txt", status, true, CurrentPrompt());
        return false;
    }
    const std::vector<TFolderComboEntry> entries = FolderComboEntries(folders);
    for (const TFolderComboEntry &entry : entries)
        comboBox->addItem(AnsiToQString(entry.Name), entry.FolderNumber);
    comboBox->setCurrentIndex(FolderComboSelection(entries, selectedFolder, selectedJob));
    return true;
}

int ComboBoxSelectedObject(const QComboBox *comboBox) {
    return comboBox->currentData().toInt();
}

int ComboBoxSelectedObjectOrZero(const QComboBox *comboBox) {
    return comboBox->currentIndex() < 0 ? 0 : comboBox->currentData().toInt();
}

} // namespace twk
