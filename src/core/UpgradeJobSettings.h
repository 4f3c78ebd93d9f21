#pragma once
// Conversions of the three per-job settings files whose layout changed between releases:
// the length-nesting values, the plate-nesting values and the default grades. The restore
// of an older archive calls them for every job by the release that wrote it; the setup
// program's upgrade calls the same. Each leaves a missing file missing and writes the
// current layout through the current encoders, replacing the file only when complete.
//
// The bytes forms take an old file's bytes and answer the current file's bytes; a damaged
// file raises the damaged-file error naming fileName.
#include <string>
#include <string_view>

namespace twk {

inline constexpr int OldLengthNestingValuesFileSize = 235;

// Releases 80-124: 16 lineal groups (old types 1-9, 13-19) become 18 (types 1-9, 13-21).
std::string ConvertLengthNestingValuesPre125(std::string_view bytes, const std::string &fileName);
// Releases 80-125 (pre126 true) or 130-151: the stock plates in the current layout.
std::string ConvertPlateNestingValues(std::string_view bytes, const std::string &fileName, bool pre126);
// Releases 80-125: 21 records (up to 124) or 23 of prefix and grade.
std::string ConvertDefaultGradesPre126(int release, std::string_view bytes, const std::string &fileName);
// Releases 130-151: 23 records with a 10-byte suffix.
std::string ConvertDefaultGrades130To151(std::string_view bytes, const std::string &fileName);

// The in-place conversions of one file. Failures pass on, except for the plate-nesting
// values: a file that cannot be read is removed quietly (the job then falls back to the
// system's stock plates), while a failed write keeps the old file.
void UpgradeJobNestingFilePre125(const std::string &fileName);
void UpgradeJobPlateNestingFilePre126(const std::string &fileName);
void UpgradeJobPlateNestingFile130To151(const std::string &fileName);
void UpgradeJobSettingsFilePre126(int release, const std::string &fileName);
void UpgradeJobSettingsFile130To151(const std::string &fileName);

} // namespace twk
