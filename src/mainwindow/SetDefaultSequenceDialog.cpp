#include "mainwindow/SetDefaultSequenceDialog.h"

#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/Strings2.h"

namespace twk {

std::string DefaultSequenceFromText(const std::string &typed) {
    std::string text = AnsiUpperCase(TrimBlanks(typed));
    if (text.size() > static_cast<std::size_t>(SequenceLength))
        text.resize(static_cast<std::size_t>(SequenceLength));
    PadRight(text, SequenceLength);
    return text;
}

void StoreDefaultSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                          const std::string &sequence, bool persistent) {
    // A sequence for this session only leaves no file, as a blank one does.
    WriteDefaultSequence(dataRoot, folderNumber, jobNumber, persistent ? sequence : std::string());
}

} // namespace twk
