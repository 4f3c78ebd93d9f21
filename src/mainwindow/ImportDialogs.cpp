/*
 * Holds the parts of the import dialogs that work without a window. An import file name is checked
 * before the import, a name is made for a summary file that is generated for a text editor, and
 * the summary's lines are saved as one text. The rest builds messages and asks before a generated
 * file is deleted; boxes go through the Prompt that the caller passes in.
 */
#include "mainwindow/ImportDialogs.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <filesystem>

namespace twk {

bool CheckImportFileName(const std::string &fileName, Prompt &prompt) {
    // The order of the tests matters: the lock test needs a file that exists, and the first test
    // that fails shows its message and ends the check, so the user sees one reason at a time.
    if (fileName.empty()) {
        prompt.ShowError("You must specify a file name.");
        return false;
    }
    if (!FileExists(fileName)) {
        ShowFileNotFoundMessage(fileName, false, prompt);
        return false;
    }
    if (FileIsLockedInSomeSharingMode(fileName)) {
        ShowFileInUseMessage(fileName, false, prompt);
        return false;
    }
    return true;
}

std::string StandardizationExplanation() {
    return "Plate and Checkered Plate descriptions are normally expressed as thickness x width such that the "
           "thickness is the smaller of the dimensions.  That convention is applied nearly universally; there are "
           "few cases in which a width x thickness format is used for Plates and Checkered Plates.\r\n\r\n"
           "Standard nomenclature for Bar descriptions places the width before the thickness.  That is, the smaller "
           "dimension is to be last, and the format is width x thickness.  Although the reverse format of thickness "
           "x width is also commonly encountered, width x thickness is the technically-correct Bar format.\r\n\r\n"
           "During import, descriptions of Plates, Checkered Plates and Bars can be automatically checked for "
           "standard description order, and that order can be reversed if necessary.  Whether automatic checking "
           "and reversal occurs depends on the options you choose below:";
}

std::string GeneratedSummaryFileName(const std::string &dataRoot, const std::string &importFileName,
                                     const std::string &dateTimeText) {
    std::string name = std::filesystem::path(importFileName).stem().string() + " Import Summary " + dateTimeText;
    // The replacements run over the whole name before the folder is put in front. A slash would
    // otherwise act as a folder separator, and Windows allows no colon in a file name; a time of
    // 10:15 becomes "10 15".
    std::replace(name.begin(), name.end(), '/', '-');
    std::replace(name.begin(), name.end(), ':', ' ');
    return FolderAndName(dataRoot, name + ".Txt");
}

bool HasTxtExtension(const std::string &fileName) {
    // Compared in upper case, so ".txt" passes as well. Only the last extension counts:
    // "a.txt.bak" fails.
    return AsciiUpperCase(std::filesystem::path(fileName).extension().string()) == ".TXT";
}

std::string SummaryNotSavedForEditorMessage(const std::string &fileName) {
    return "A file error prevented the import summary from being saved to " + fileName +
           ".  It thus cannot be opened with a text editor.";
}

std::string SummaryNotSavedMessage(const std::string &fileName) {
    return "A file error prevented the import summary from being saved to " + fileName + ".";
}

std::string DeleteGeneratedSummaryAfterSaveQuestion(const std::string &oldName, const std::string &newName) {
    return "The file " + oldName +
           " was automatically generated so that the summary could be opened in a text editor.  Now that you have "
           "saved the summary as " +
           newName + ", the auto-generated file is probably not needed.  Would you like to delete " + oldName +
           " at this time?";
}

std::string DeleteGeneratedSummaryOnCloseQuestion(const std::string &generatedName) {
    return "The file " + generatedName +
           " was automatically generated so that the summary could be opened in a text editor.  Would you like to "
           "delete the file at this time?";
}

void SaveSummaryLines(const std::string &fileName, const std::vector<std::string> &lines) {
    std::string bytes;
    // The last line gets its CR LF too, and an empty list gives an empty file.
    for (const std::string &line : lines)
        bytes += line + "\r\n";
    SafeSaveBytes(fileName, bytes);
}

void AskToDeleteFile(const std::string &question, const std::string &fileName, Prompt &prompt) {
    // Any answer other than Yes keeps the file.
    if (prompt.ConfirmYesNo(question) != PromptAnswer::Yes)
        return;
    try {
        DeleteFileVerified(fileName, false);
    } catch (const std::exception &) {
    }
}

} // namespace twk
