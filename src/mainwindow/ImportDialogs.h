#pragma once
// The decisions and texts of the import dialogs that need no window: the import file's
// checks, the name of the generated summary file, and the summary dialog's messages.
#include "platform/Prompt.h"

#include <string>
#include <vector>

namespace twk {

// The setting that remembers the last import file; without one no file is proposed.
inline constexpr char ImportFileNameSetting[] = "ExternalDataInterfaceImportFileName";

// Shows the refusal of an import file name and answers false: empty, missing, or held by
// another process.
bool CheckImportFileName(const std::string &fileName, Prompt &prompt);

// The three paragraphs of the standardisation label.
std::string StandardizationExplanation();

// data root + "/" + the import file's base name without extension + " Import Summary " +
// the date and time (no "/" or ":") + ".Txt".
std::string GeneratedSummaryFileName(const std::string &dataRoot, const std::string &importFileName,
                                     const std::string &dateTimeText);
bool HasTxtExtension(const std::string &fileName);

inline constexpr char SummaryNeedsTxtMessage[] =
    "Sorry...this function only works with files having an extension of .Txt.  Save the file under a new name "
    "with the proper .Txt extension, and try again.";
std::string SummaryNotSavedForEditorMessage(const std::string &fileName);
std::string SummaryNotSavedMessage(const std::string &fileName);
std::string DeleteGeneratedSummaryAfterSaveQuestion(const std::string &oldName, const std::string &newName);
std::string DeleteGeneratedSummaryOnCloseQuestion(const std::string &generatedName);

// Writes the summary's lines as a text file (CR LF), replacing it safely; raises on failure.
void SaveSummaryLines(const std::string &fileName, const std::vector<std::string> &lines);
// Asks (Yes, No) and deletes the file on Yes; a failed deletion is ignored.
void AskToDeleteFile(const std::string &question, const std::string &fileName, Prompt &prompt);

} // namespace twk
