/*
 * Stores which of two piece-mark schemes a job uses as one letter in a small text file, with a
 * system-wide file that stands in for jobs without their own. Reads and writes both go through the
 * safe-save layer. When a job is opened, ReadMarkScheme is called only if at least one of the two
 * files exists.
 */
#include "mainwindow/PieceMarkScheme.h"

#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"

#include <filesystem>
#include <system_error>

namespace twk {

bool ReadMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber, TFileRetryPolicy &policy) {
    std::string name = MarkSchemeFileName(dataRoot, folderNumber, jobNumber);
    std::error_code ec;
    // With the error code passed, a failed check does not throw; it counts as no job file, and the
    // default is read.
    if (!std::filesystem::is_regular_file(name, ec))
        name = DefaultMarkSchemeFileName(dataRoot);
    const std::string line = SafeReadFirstLine(name, ShortTextFileLineLimit, policy);
    // Only a capital N in first place means normal: "N" gives true, while "A", "n" and an empty
    // line give false.
    return !line.empty() && line[0] == 'N';
}

void WriteMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber, bool normalScheme,
                     bool alsoDefault) {
    const std::string text = std::string(normalScheme ? "N" : "A") + "\r\n";
    // The job's own file is written even when the default is too. Since reading prefers it, a
    // later change of the default leaves this job's scheme alone.
    SafeSaveBytes(MarkSchemeFileName(dataRoot, folderNumber, jobNumber), text);
    if (alsoDefault)
        SafeSaveBytes(DefaultMarkSchemeFileName(dataRoot), text);
}

std::string PieceMarkSchemeDefaultQuestion(bool normalChosen) {
    const std::string chosen = normalChosen ? "normal" : "alternate";
    const std::string other = normalChosen ? "alternate" : "normal";
    return "The " + chosen + " piece mark scheme has been chosen instead of the " + other + " one.  The " +
           chosen + " scheme will always be applied to this " +
           "particular job unless you later decide to change it." + DoubleLineBreak +
           "You can now specify the " + chosen + " piece mark scheme as the system-wide " +
           "default.  It would then automatically apply to any new job that is " +
           "created.  It would also apply to existing jobs for which you have not " +
           "explicitly specified that the " + other + " scheme should be used.  Would you " +
           "like for the " + chosen + " piece mark scheme to become the system-wide " + "default?";
}

} // namespace twk
