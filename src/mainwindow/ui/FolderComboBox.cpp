/*
 * Reads the folder list from disk into a combo box whose entries carry folder numbers. Both
 * loaders take the same path: clear the box, read, report a failure, then fill and select. They
 * differ in that one hands the full folder list back and the other reads only names into a local.
 * After a failed read the box stays empty and neither selection variable is touched.
 */
#include "mainwindow/ui/FolderComboBox.h"

#include "core/Files.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"

#include <QComboBox>

namespace twk {

namespace {

bool FolderListRead(FileOpenStatus status) {
    // This status is tested first because the general test below would also catch it and show the
    // wrong message.
    if (status == kFileHeldByAnotherUser) {
        ShowFileInUseMessage("folders.txt", true, CurrentPrompt());
        return false;
    }
    if (status != kFileOpened) {
        ShowFileOpenError("folders.txt", status, true, CurrentPrompt());
        return false;
    }
    return true;
}

void FillFolderComboBox(QComboBox *comboBox, const std::vector<TFolderComboEntry> &entries,
                        int &selectedFolder, int &selectedJob) {
    for (const TFolderComboEntry &entry : entries)
        comboBox->addItem(AnsiToQString(entry.Name), entry.FolderNumber);
    // The selection is an index into entries, which matches the box's rows only because the
    // callers cleared the box first.
    comboBox->setCurrentIndex(FolderComboSelection(entries, selectedFolder, selectedJob));
}

} // namespace

bool LoadFolderListIntoComboBox(QComboBox *comboBox, const std::string &dataRoot, TFolderList &folders,
                                int &selectedFolder, int &selectedJob) {
    comboBox->clear();
    TRecordFile file;
    int used = 0;
    int free = 0;
    if (!FolderListRead(ReadFolderListFile(file, dataRoot, folders, used, free, false)))
        return false;
    FillFolderComboBox(comboBox, FolderComboEntries(folders), selectedFolder, selectedJob);
    return true;
}

bool LoadFolderListIntoComboBox(QComboBox *comboBox, const std::string &dataRoot, int &selectedFolder,
                                int &selectedJob) {
    comboBox->clear();
    TRecordFile file;
    std::vector<std::string> names;
    if (!FolderListRead(ReadFolderListNames(file, dataRoot, names, false)))
        return false;
    FillFolderComboBox(comboBox, FolderComboEntries(names), selectedFolder, selectedJob);
    return true;
}

int ComboBoxSelectedObject(const QComboBox *comboBox) {
    return comboBox->currentData().toInt();
}

int ComboBoxSelectedObjectOrZero(const QComboBox *comboBox) {
    return comboBox->currentIndex() < 0 ? 0 : comboBox->currentData().toInt();
}

} // namespace twk
