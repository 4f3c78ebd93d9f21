/*
 * Turns default material grades into the row texts of a dialog and back, and stores them. The
 * lists are indexed by material type from 1 and the rows from 0, so type t sits in row t-1
 * throughout. Rows come either from the stored lists or from a preset. An edited set of rows is
 * compared with the lists as text, then parsed into them, and the lists are what gets written to
 * disk.
 */
#include "nesting/SetDefaultGradesDialog.h"

#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"

namespace twk {

std::string DefaultGradeText(char prefix, int32_t grade, const std::string &suffix) {
    return FormatGrade(true, prefix, grade, suffix);
}

std::vector<std::string> DefaultGradeRows(const TDefaultGradePrefixList &prefixes,
                                          const TDefaultGradeList &grades,
                                          const TDefaultGradeSuffixList &suffixes) {
    std::vector<std::string> rows;
    rows.reserve(DefaultGradeRowCount);
    // The loop starts at 1 because the lists are indexed by type; type 1 becomes rows[0] and type
    // 23 becomes rows[22].
    for (int type = 1; type <= DefaultGradeRowCount; ++type)
        rows.push_back(DefaultGradeText(prefixes[type], grades[type], suffixes[type]));
    return rows;
}

// The preset's enum value is used directly as a column number, so the order of TGradePreset must
// match the order of the texts given to pick. For example, CanadianDefaults is 2, which makes a
// tube "50W" and a type handled by the default case "44W".
std::string GradePresetText(TGradePreset preset, int materialType) {
    const int column = static_cast<int>(preset);
    auto pick = [column](const char *multiCert, const char *us, const char *canadian) {
        const char *texts[] = {multiCert, us, canadian};
        return std::string(texts[column]);
    };
    switch (materialType) {
    case mtBarGrating:
        return "A569";
    case mtTube:
    case mtHSS:
    case mtRoundHSS:
        return pick("A500", "A500", "50W");
    case mtRoundTube:
        return pick("A513", "A513", "50W");
    case mtPipe:
        return "A53";
    case mtRebar:
        return pick("A615", "A615", "G60");
    case mtShopBolt:
        return "A325";
    case mtMiscItem:
        // A misc item has no preset grade. The empty text is accepted when the rows are parsed,
        // since that is the one type allowed to be blank.
        return {};
    default:
        // 1..11, 13, 14, 20
        return pick("A992", "A36", "44W");
    }
}

std::vector<std::string> GradePresetRows(TGradePreset preset) {
    std::vector<std::string> rows;
    for (int type = 1; type <= DefaultGradeRowCount; ++type)
        rows.push_back(GradePresetText(preset, type));
    return rows;
}

// Compares the formatted texts, not parsed grades, so a row that is merely written differently
// from DefaultGradeText's form counts as a change.
bool GradesWereChanged(const std::vector<std::string> &rows, const TDefaultGradePrefixList &prefixes,
                       const TDefaultGradeList &grades, const TDefaultGradeSuffixList &suffixes) {
    for (int type = 1; type <= DefaultGradeRowCount; ++type) {
        const std::size_t row = static_cast<std::size_t>(type - 1);
        // A row missing from a short vector reads as empty instead of being indexed past the end.
        const std::string value = row < rows.size() ? rows[row] : std::string();
        if (value != DefaultGradeText(prefixes[type], grades[type], suffixes[type]))
            return true;
    }
    return false;
}

std::string InvalidDefaultGradeMessage(const std::string &value, int materialType) {
    return "The grade of " + value + " that you have specified for " +
           MaterialTypeDescription(materialType, true, true, false) +
           " is invalid.\r\n\r\nGrades must be whole numbers, and they can have an optional prefix as long "
           "as that prefix is a letter A..Z.  Suffixes are not permitted.  Some examples of valid grades "
           "are A36, A325, A992, 304 and 6061.";
}

bool ParseDefaultGradeRows(const std::vector<std::string> &rows, TDefaultGradePrefixList &prefixes,
                           TDefaultGradeList &grades, TDefaultGradeSuffixList &suffixes, int &badRow) {
    // Parsing goes into local lists, which are copied out only after the last row has passed, so a
    // failure halfway leaves the caller's lists as they were.
    TDefaultGradePrefixList newPrefixes;
    TDefaultGradeList newGrades;
    TDefaultGradeSuffixList newSuffixes;
    // Stays -1 on success; a bad grade for type 5 sets it to 4, the row's index.
    badRow = -1;
    for (int type = 1; type <= DefaultGradeRowCount; ++type) {
        const std::size_t row = static_cast<std::size_t>(type - 1);
        const std::string value = row < rows.size() ? rows[row] : std::string();
        char prefix = ' ';
        int32_t grade = 0;
        std::string suffix;
        int32_t error = 0;
        // The second argument is true only for misc items, the type whose row may be left empty.
        ParseGradeText(value, type == mtMiscItem, prefix, grade, suffix, error);
        if (error > 0) {
            badRow = type - 1;
            return false;
        }
        newPrefixes[type] = prefix;
        newGrades[type] = grade;
        newSuffixes[type] = suffix;
    }
    prefixes = newPrefixes;
    grades = newGrades;
    suffixes = newSuffixes;
    return true;
}

void StoreDefaultGrades(const std::string &dataRoot, int folderNumber, int jobNumber, bool alsoSystemWide,
                        const TDefaultGradePrefixList &prefixes, const TDefaultGradeList &grades,
                        const TDefaultGradeSuffixList &suffixes) {
    // The flag after the job number selects the system-wide file. The job's own file is written in
    // either case, so the job keeps these grades whatever the user chose for other jobs.
    if (alsoSystemWide)
        WriteDefaultGrades(dataRoot, folderNumber, jobNumber, true, prefixes, grades, suffixes);
    WriteDefaultGrades(dataRoot, folderNumber, jobNumber, false, prefixes, grades, suffixes);
}

} // namespace twk
