/*
 * Reads a job's item file whole for a nest, or raises a single file error. The reader is given a
 * scripted prompt, so its messages are collected there and joined into the error's text.
 */
#include "nesting/NestItemFiles.h"

#include "core/Files.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace twk {

std::string NestItemFileMessage(const std::vector<std::string> &readerMessages) {
    std::string text = "The material cannot be nested: an item file it needs cannot be read whole.";
    for (const std::string &message : readerMessages)
        text += DoubleLineBreak + message;
    return text + DoubleLineBreak + "Nothing has been nested, and the file has been left as it is.";
}

std::vector<TMaterialItem> ReadItemsToNest(const std::string &dataRoot, int folderNumber, int jobNumber,
                                           int materialType) {
    const std::string name = MaterialTypeFileName(materialType, dataRoot, folderNumber, jobNumber);
    const std::string sequence = ReadCheckedTypeSequence(dataRoot, folderNumber, jobNumber);
    // The sequence is searched for the type number as one character, so each match is one listed
    // line.
    const int listed = static_cast<int>(std::count(sequence.begin(), sequence.end(), static_cast<char>(materialType)));
    int counted = 0;
    if (FileExists(name)) {
        try {
            counted = ItemFileRecordCount(materialType, dataRoot, folderNumber, jobNumber);
        } catch (const TwkError &) {
            // The reader below says what is wrong with the file.
        }
    }
    ScriptedPrompt said;
    // With 7 lines listed and a count word of 5, the reader is asked for 7; when the count could
    // not be read it stays 0 and the listing decides.
    const TJobTypeItems read = ReadJobTypeItems(name, materialType, std::max(listed, counted), said);
    if (read.LeftOut || read.Damaged) {
        std::vector<std::string> messages;
        for (const PromptRecord &record : said.records)
            messages.push_back(record.text);
        throw TwkError(NestItemFileMessage(messages), ErrorKind::InOut);
    }
    return read.Items;
}

} // namespace twk
