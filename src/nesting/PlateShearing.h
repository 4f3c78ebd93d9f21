#pragma once
#include "core/Jobs.h"
// Shearing thresholds: per alloy class the range of plate thicknesses that is cut on a shear
// (whose layouts must then be shear-cut patterns) and whether the kerf is then taken as
// zero. The job's file, else the system default, else no shearing at all.
//
// The file is text, three CR LF lines per class in record order: minimum and maximum in
// millimetres with four decimals and a "." ("6.3500"), then "1" or "0" for zero kerfs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace twk {

// Only the first three classes are used and edited; the future ones are kept as read.
struct TShearingThresholds {
    double CarbonSteelMinimumShearingThickness = 0.0;
    double CarbonSteelMaximumShearingThickness = 0.0;
    bool ZeroCarbonSteelKerfs = true;
    double StainlessSteelMinimumShearingThickness = 0.0;
    double StainlessSteelMaximumShearingThickness = 0.0;
    bool ZeroStainlessSteelKerfs = true;
    double AluminumMinimumShearingThickness = 0.0;
    double AluminumMaximumShearingThickness = 0.0;
    bool ZeroAluminumKerfs = true;
    double FutureMaterial1MinimumShearingThickness = 0.0;
    double FutureMaterial1MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial1Kerfs = true;
    double FutureMaterial2MinimumShearingThickness = 0.0;
    double FutureMaterial2MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial2Kerfs = true;
    double FutureMaterial3MinimumShearingThickness = 0.0;
    double FutureMaterial3MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial3Kerfs = true;
    double FutureMaterial4MinimumShearingThickness = 0.0;
    double FutureMaterial4MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial4Kerfs = true;
    double FutureMaterial5MinimumShearingThickness = 0.0;
    double FutureMaterial5MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial5Kerfs = true;
    double FutureMaterial6MinimumShearingThickness = 0.0;
    double FutureMaterial6MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial6Kerfs = true;
    double FutureMaterial7MinimumShearingThickness = 0.0;
    double FutureMaterial7MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial7Kerfs = true;
    double FutureMaterial8MinimumShearingThickness = 0.0;
    double FutureMaterial8MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial8Kerfs = true;
    double FutureMaterial9MinimumShearingThickness = 0.0;
    double FutureMaterial9MaximumShearingThickness = 0.0;
    bool ZeroFutureMaterial9Kerfs = true;
};

inline constexpr int ShearingClassCount = 12;
inline constexpr int ShearingThresholdsLines = 3 * ShearingClassCount;

// The three fields of each class, in record (and file) order.
struct TShearingClassFields {
    double TShearingThresholds::*Minimum;
    double TShearingThresholds::*Maximum;
    bool TShearingThresholds::*ZeroKerfs;
};
const std::array<TShearingClassFields, ShearingClassCount> &ShearingClassFields();

// The data root and "/ShearingThresholds.Def".
std::string DefaultShearingThresholdsFileName(const std::string &dataRoot);

// The file's text. A line that is missing or holds no number where a real belongs is
// refused with an input/output error naming fileName and the line; a flag is true only
// for a line of exactly "1". Lines past the 36th are not read.
TShearingThresholds ParseShearingThresholds(std::string_view text, const std::string &fileName);
std::string FormatShearingThresholds(const TShearingThresholds &thresholds);

// The job's file when it exists, else the default file, else the defaults.
TShearingThresholds ReadShearingThresholds(const std::string &dataRoot, int folderNumber, int jobNumber);
// Replaces the job's file and, when alsoAsDefault, the default file.
void WriteShearingThresholds(const std::string &dataRoot, int folderNumber, int jobNumber,
                             const TShearingThresholds &thresholds, bool alsoAsDefault);

// True when a plate or checkered plate of this thickness code (sixteenths below 209, gauge
// code - 209 from 209 to 247) falls within its grade's range, both ends included. Bar
// grating, a code outside 1..247 and a grade of no listed class are never sheared. The
// metric flag makes no difference: the thresholds are millimetres and the code is not.
bool ShearingApplies(int32_t materialType, int32_t thicknessCode, int32_t grade, bool metric,
                     const TShearingThresholds &thresholds);
// The zero-kerf flag of the grade's class; false for bar grating and unlisted classes.
bool ShearingZeroKerf(int32_t materialType, int32_t grade, const TShearingThresholds &thresholds);
// Every real within 0.0001 of its counterpart and every flag equal.
bool ShearingThresholdsEqual(const TShearingThresholds &a, const TShearingThresholds &b);

// The thresholds dialog's six entries in the order they are checked: carbon steel minimum
// and maximum, stainless steel minimum and maximum, aluminium minimum and maximum.
inline constexpr int ShearingEntryCount = 6;
struct TShearingEntryCheck {
    int BadEntry = -1; // index of the first bad entry, -1 when all are good
    std::string Error;
};
// Each trimmed text is a decimal number of at most 99 and four decimals, and no maximum lies
// below its minimum. Good values go into edited, up to the first bad entry.
TShearingEntryCheck CheckShearingThresholdEntries(const std::array<std::string, ShearingEntryCount> &texts,
                                                  TShearingThresholds &edited);

} // namespace twk
