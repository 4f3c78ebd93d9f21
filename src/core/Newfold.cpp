#include "core/Newfold.h"

#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/Strings2.h"
#include "platform/Prompt.h"

namespace twk {

std::string DuplicateFolderNameMessage() {
    return std::string("This folder can't be created, as") + LineBreak + "another folder already has this" +
           LineBreak + "name.";
}

namespace {

void ShowFolderListFailure(FileOpenStatus status) {
    if (status == kFileHeldByAnotherUser)
        ShowFileInUseMessage(FolderListShownName, true);
    else
        ShowFileOpenError(FolderListShownName, status, true);
}

} // namespace

bool ReadFoldersForNewFolderDialog(const std::string &dataRoot, std::vector<TFolderComboEntry> &entries) {
    entries.clear();
    TRecordFile file;
    TFolderList folders;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadFolderListFile(file, dataRoot, folders, used, free, false);
    CloseFileQuietly(file);
    if (status != kFileOpened) {
        ShowFolderListFailure(status);
        return false;
    }
    if (free == 0) {
        ShowMaximumFoldersMessage();
        return false;
    }
    entries = FolderComboEntries(folders);
    return true;
}

TCreateFolderOutcome CreateNewFolder(const std::string &dataRoot, const std::string &typedName,
                                     int &defaultFolder, int &defaultJob,
                                     std::vector<TFolderComboEntry> &existing) {
    const std::string name = TrimTrailingBlanks(typedName);
    if (name.empty()) {
        WarningBeep();
        return TCreateFolderOutcome::Stay;
    }
    if (!NameFitsListFile(name)) {
        WarningBeep();
        ShowErrorBox(NameHoldsSlotTerminatorMessage(true));
        return TCreateFolderOutcome::Stay;
    }

    TRecordFile file;
    TFolderList folders;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadFolderListFile(file, dataRoot, folders, used, free, true);
    if (status != kFileOpened) {
        CloseFileQuietly(file);
        ShowFolderListFailure(status);
        return status == kFileHeldByAnotherUser ? TCreateFolderOutcome::Stay : TCreateFolderOutcome::Close;
    }
    existing = FolderComboEntries(folders);

    int freeSlot = 0;
    for (int slot = TFolderList::FirstIndex; slot <= TFolderList::LastIndex; ++slot) {
        const std::string &slotName = folders[slot].Name;
        if (slotName.empty()) {
            if (freeSlot == 0)
                freeSlot = slot;
        } else if (CompareAlphaNumeric(slotName, name, false) == 0) {
            SafeCloseUntypedFile(file);
            WarningBeep();
            ShowErrorBox(DuplicateFolderNameMessage());
            return TCreateFolderOutcome::Stay;
        }
    }
    if (freeSlot == 0) {
        SafeCloseUntypedFile(file);
        ShowMaximumFoldersMessage();
        return TCreateFolderOutcome::Close;
    }

    // The name is recorded only once its folder stands.
    if (!FolderExists(DataFolderPath(dataRoot, freeSlot)) && !CreateJobFolder(dataRoot, freeSlot)) {
        SafeCloseUntypedFile(file);
        return TCreateFolderOutcome::Close;
    }
    folders[freeSlot].Name = name;
    folders[freeSlot].Index = freeSlot;
    folders[freeSlot].WorkingDirectory = DataFolderPath(dataRoot, freeSlot);
    const FileOpenStatus written = WriteFolderListFile(file, folders, dataRoot, true, true);
    if (written != kFileOpened) {
        CloseFileQuietly(file);
        ShowFolderListFailure(written);
        return TCreateFolderOutcome::Close;
    }
    defaultFolder = freeSlot;
    defaultJob = 0;
    return TCreateFolderOutcome::Close;
}

} // namespace twk
