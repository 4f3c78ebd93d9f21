#pragma once
// The decisions of the "Set Default Material Grade" dialog (mainwindow/ui/TfrmSetDefaultGrades.h):
// the grade texts of its 23 rows (material types 1..23), the three presets, the test for a
// change, reading the rows back and storing the grades.
#include "core/Globals.h"

#include <string>
#include <vector>

namespace twk {

inline constexpr int DefaultGradeRowCount = 23;

// The grade as a row shows it: prefix letter, number and suffix, no leading blank.
std::string DefaultGradeText(char prefix, int32_t grade, const std::string &suffix);
// The 23 rows of the lists, row i-1 for material type i.
std::vector<std::string> DefaultGradeRows(const TDefaultGradePrefixList &prefixes,
                                          const TDefaultGradeList &grades,
                                          const TDefaultGradeSuffixList &suffixes);

enum class TGradePreset { MultiCertDefaults, USDefaults, CanadianDefaults };
// The preset's grade text of material type 1..23.
std::string GradePresetText(TGradePreset preset, int materialType);
std::vector<std::string> GradePresetRows(TGradePreset preset);

// True when some row differs from the formatted grade of its type in the lists.
bool GradesWereChanged(const std::vector<std::string> &rows, const TDefaultGradePrefixList &prefixes,
                       const TDefaultGradeList &grades, const TDefaultGradeSuffixList &suffixes);

// "The grade of <value> that you have specified for <type> is invalid." and the rule.
std::string InvalidDefaultGradeMessage(const std::string &value, int materialType);
inline constexpr char MakeGradesSystemWideQuestion[] =
    "One or more default grades have been changed.  These changes will of course automatically become "
    "defaults for this particular job, but you have the option to also make them system-wide defaults for "
    "all other jobs that do not already have job-specific grades set up.\r\n\r\nDo you want to make these "
    "new defaults apply to all jobs for which you have not already defined specific grades?";
inline constexpr char DiscardGradeChangesQuestion[] =
    "Changes have been made to the grades.  If you cancel now, the changes will be lost.  Are you sure you "
    "want to cancel?\r\n\r\nClick Yes to cancel this dialog and discard changes, or click No remain in this "
    "dialog.";

// Reads the rows (empty allowed only for misc items) into the lists. At the first invalid
// row the answer is false, badRow is its 0-based index and the lists are unchanged.
bool ParseDefaultGradeRows(const std::vector<std::string> &rows, TDefaultGradePrefixList &prefixes,
                           TDefaultGradeList &grades, TDefaultGradeSuffixList &suffixes, int &badRow);

// Writes the job's grades file, and first the system-wide one when asked.
void StoreDefaultGrades(const std::string &dataRoot, int folderNumber, int jobNumber, bool alsoSystemWide,
                        const TDefaultGradePrefixList &prefixes, const TDefaultGradeList &grades,
                        const TDefaultGradeSuffixList &suffixes);

} // namespace twk
