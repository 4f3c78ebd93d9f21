#include "reports/RenderDataToTextFile.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "reports/PseudoCodes.h"

namespace twk {

std::string RenderWorkFileToTextFile(const std::string &inputFile, const std::string &outputFile, bool append) {
    const bool appending = append && FileExists(outputFile);
    TTextFile input(inputFile);
    SafeResetTextFile(input);
    std::string text;
    try {
        while (!input.Eof()) {
            std::string line = input.ReadLine();
            StripPseudoCodes(line);
            text += line;
            text += "\r\n";
        }
    } catch (...) {
        CloseTextFileQuietly(input);
        throw;
    }
    CloseTextFileQuietly(input);

    if (appending) {
        TTextFile output(outputFile);
        SafeAppendTextFile(output);
        try {
            output.Write(text);
            SafeCloseTextFile(output);
        } catch (...) {
            CloseTextFileQuietly(output);
            throw;
        }
        return "The printout data has been appended to the existing " + outputFile + " file.";
    }
    SafeSaveBytes(outputFile, text);
    return "The printout data has been written to " + outputFile + ".";
}

} // namespace twk
