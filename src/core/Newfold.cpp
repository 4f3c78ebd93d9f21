/*
 * Supplies the folder list for the dialog and creates a new folder in the first free slot of that
 * list. The two entry points read the list separately, so the second checks names and free slots
 * afresh and does not rely on what the dialog showed. Creation reads the list, checks the name
 * against it, makes the directory and then writes the list through the same file object. Each
 * refusal after a successful read must therefore close that file before returning.
 */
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

void ShowFolderListFailure(FileOpenStatus status, Prompt &prompt) {
    if (status == kFileHeldByAnotherUser)
        ShowFileInUseMessage(FolderListShownName, true, prompt);
    else
        ShowFileOpenError(FolderListShownName, status, true, prompt);
}

} // namespace

bool ReadFoldersForNewFolderDialog(const std::string &dataRoot, std::vector<TFolderComboEntry> &entries,
                                   Prompt &prompt) {
    // Cleared before anything can fail, so a false return leaves no stale entries behind.
    entries.clear();
    TRecordFile file;
    TFolderList folders;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadFolderListFile(file, dataRoot, folders, used, free, false);
    // Closed before the status is examined, so the list is not held open while the user reads a
    // message.
    CloseFileQuietly(file);
    if (status != kFileOpened) {
        ShowFolderListFailure(status, prompt);
        return false;
    }
    if (free == 0) {
        ShowMaximumFoldersMessage(prompt);
        return false;
    }
    entries = FolderComboEntries(folders);
    return true;
}

TCreateFolderOutcome CreateNewFolder(const std::string &dataRoot, const std::string &typedName,
                                     int &defaultFolder, int &defaultJob,
                                     std::vector<TFolderComboEntry> &existing, Prompt &prompt) {
    // Leading blanks are kept and become part of the stored name.
    const std::string name = TrimTrailingBlanks(typedName);
    if (name.empty()) {
        prompt.Beep();
        return TCreateFolderOutcome::Stay;
    }
    if (!NameFitsListFile(name)) {
        prompt.Beep();
        prompt.ShowError(NameHoldsSlotTerminatorMessage(true));
        return TCreateFolderOutcome::Stay;
    }

    TRecordFile file;
    TFolderList folders;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadFolderListFile(file, dataRoot, folders, used, free, true);
    if (status != kFileOpened) {
        CloseFileQuietly(file);
        ShowFolderListFailure(status, prompt);
        // A list in use elsewhere may soon be free, so the dialog stays open for another try; any
        // other failure closes it.
        return status == kFileHeldByAnotherUser ? TCreateFolderOutcome::Stay : TCreateFolderOutcome::Close;
    }
    // Filled before the name is checked, so the caller gets the current list even when the name is
    // then refused.
    existing = FolderComboEntries(folders);

    int freeSlot = 0;
    // The walk goes on after a free slot is found, because a later slot may hold the same name:
    // with slot 2 empty, slot 3 is still compared. A freeSlot of 0 means none found yet.
    for (int slot = TFolderList::FirstIndex; slot <= TFolderList::LastIndex; ++slot) {
        const std::string &slotName = folders[slot].Name;
        if (slotName.empty()) {
            if (freeSlot == 0)
                freeSlot = slot;
        } else if (CompareAlphaNumeric(slotName, name, false) == 0) {
            SafeCloseUntypedFile(file);
            prompt.Beep();
            prompt.ShowError(DuplicateFolderNameMessage());
            return TCreateFolderOutcome::Stay;
        }
    }
    if (freeSlot == 0) {
        SafeCloseUntypedFile(file);
        ShowMaximumFoldersMessage(prompt);
        return TCreateFolderOutcome::Close;
    }

    // The name is recorded only once its folder stands.
    if (!FolderExists(DataFolderPath(dataRoot, freeSlot)) && !CreateJobFolder(dataRoot, freeSlot, prompt)) {
        SafeCloseUntypedFile(file);
        return TCreateFolderOutcome::Close;
    }
    folders[freeSlot].Name = name;
    folders[freeSlot].Index = freeSlot;
    folders[freeSlot].WorkingDirectory = DataFolderPath(dataRoot, freeSlot);
    // Until this write the new entry exists only in memory. If the write fails, the directory
    // stays on disk, and a later attempt at the same slot uses it through the FolderExists test.
    const FileOpenStatus written = WriteFolderListFile(file, folders, dataRoot, true, true);
    if (written != kFileOpened) {
        CloseFileQuietly(file);
        ShowFolderListFailure(written, prompt);
        return TCreateFolderOutcome::Close;
    }
    // The caller's defaults change only here, after the list is written. Close is also returned
    // for failures, so the outcome alone does not tell that a folder was created.
    defaultFolder = freeSlot;
    defaultJob = 0;
    return TCreateFolderOutcome::Close;
}

} // namespace twk
