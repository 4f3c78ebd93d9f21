#include "mainwindow/SetDefaultSequenceDialog.h"

#include "core/Files.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/Strings2.h"

#include <filesystem>

namespace twk {

namespace {

// Upper case of a Windows-1252 letter.
char AnsiUpper(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<char>(u - 32);
    switch (u) {
    case 0x9A: // s caron
    case 0x9C: // oe
    case 0x9E: // z caron
        return static_cast<char>(u - 16);
    case 0xFF: // y diaeresis
        return static_cast<char>(0x9F);
    default:
        return c;
    }
}

} // namespace

std::string DefaultSequenceFromText(const std::string &typed) {
    std::string text = TrimBlanks(typed);
    for (char &c : text)
        c = AnsiUpper(c);
    if (text.size() > static_cast<std::size_t>(SequenceLength))
        text.resize(static_cast<std::size_t>(SequenceLength));
    PadRight(text, SequenceLength);
    return text;
}

void StoreDefaultSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                          const std::string &sequence, bool persistent) {
    if (persistent) {
        WriteDefaultSequence(dataRoot, folderNumber, jobNumber, sequence);
        return;
    }
    const std::string name = SequenceFileName(dataRoot, folderNumber, jobNumber);
    std::error_code error;
    if (std::filesystem::exists(name, error))
        DeleteFileVerified(name, true);
}

} // namespace twk
