#pragma once
// Creating a folder of the data tree from the Create New Folder dialog: the folder list it
// shows and the decision taken when the user asks to create the typed name.
#include "core/Folders.h"
#include "core/ListFileNames.h"

#include <string>
#include <vector>

namespace twk {

class Prompt;

inline constexpr char CreateNewFolderCaption[] = "Create New Folder";

// "This folder can't be created, as" / "another folder already has this" / "name."
std::string DuplicateFolderNameMessage();

// Reads folders.txt for the dialog (the file is closed afterwards) and answers the
// existing folders in natural order. False when the dialog must close at once: the list
// cannot be read (the in-use or open-error message has been shown) or every slot is taken
// (the maximum-folders message has been shown).
bool ReadFoldersForNewFolderDialog(const std::string &dataRoot, std::vector<TFolderComboEntry> &entries,
                                   Prompt &prompt);

enum class TCreateFolderOutcome {
    Stay,  // refused or nothing to do: the dialog stays open
    Close, // created, or the dialog must close after a failure
};

// The Create button: the typed name without its trailing blanks in the first free slot of
// folders.txt, its data directory with an empty job list created when missing. On success
// defaultFolder becomes the new folder's number and defaultJob 0. A blank name only beeps;
// a name that another folder has, in any case, is refused with DuplicateFolderNameMessage.
// existing is refreshed from the list read here.
TCreateFolderOutcome CreateNewFolder(const std::string &dataRoot, const std::string &typedName,
                                     int &defaultFolder, int &defaultJob,
                                     std::vector<TFolderComboEntry> &existing, Prompt &prompt);

} // namespace twk
