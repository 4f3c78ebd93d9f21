#pragma once
// A job in a temporary data root for the nested-report bodies: its Types file, item files
// and result files, the printout settings of a report to a text file, and the work file
// the bodies leave behind.
#include "common/TempDir.h"
#include "core/Globals.h"
#include "core/PrintoutSettings.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "reports/Printout.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twk::test {

class NestedReportJob : public ::testing::Test {
protected:
    NestedReportJob();
    ~NestedReportJob() override;

    // A job in feet and inches ('E'), inches only ('I') or metric ('M').
    void WriteTypes(char dimension, const std::vector<int> &types);
    void WriteItems(int materialType, const std::vector<TMaterialItem> &items);
    void WriteLengthResult(const std::string &bytes);
    // A job of rebar #5 (feet and inches), R1 and R2 nested by the length optimiser in one
    // pattern on a 20' stock length.
    void WriteOneRebarPattern();
    void WritePlateResult(const std::string &bytes);
    // The work file the bodies wrote.
    std::string WorkFileText() const;
    bool WorkFileExists() const;
    // What the command hands a print dialog of the job after making it.
    template <typename Dialog> void HandJobTo(Dialog &dialog) const { dialog.SessionTag = tag; }

    TempDir dir;
    // The open job (job slot 1): job 7 of folder 1.
    TFolderAndJobCombo slot;
    const std::string tag = "4711";
    ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    ScopedScriptedPrompt prompt;
    // The fixed settings, and the printout the bodies write over them.
    TPrintoutInfo info;
    TPrintout printout{info, *prompt};
};

// An item of the type with the piece mark, length and remarks.
TMaterialItem NestedItem(int materialType, const std::string &mark, int desc1, int desc2, int length,
                         const std::string &remarks = {});

// The work file's text with each escape code shown as <KEYWORD> or <KEYWORD value>.
std::string ReadableCodes(const std::string &text);

// The expected text of a golden case of tests/data/reports.
inline std::string Golden(const std::string &caseName) {
    return ReadAllBytes(std::filesystem::path(TWK_TEST_DATA_DIR) / "reports" / caseName / "expected.txt");
}

// Occurrences of a text in a printout.
inline std::size_t Count(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace twk::test
