#pragma once
// Changing the material type of the open job's lines in bulk: plates into bars and back,
// TS into square/rectangular HSS and back. The rules work on the job's lines as given
// (the open job's in the program); the main window shows the dialogs
// (mainwindow/ui/TfrmPlateAndBarConversionGUI.h, TfrmTSAndHSSConversionGUI.h), saves the
// changed types and shows the message built here.
#include "core/Globals.h"
#include "mainwindow/CommonBarWidths.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// ---------------------------------------------------------------------------------------
// Plates and bars

struct TPlateAndBarConversionChoices {
    bool ConvertingPlatesToBars = true;
    bool MetricJob = false;
    // Sixteenths, or whole millimetres in a metric job.
    int32_t ThresholdWidth = 0;
    bool OnlyConvertSelectedItems = false;
    bool CheckBarsForValidSizes = true;
    bool SwapLengthAndWidthToMakeValidBarSize = true;
};

struct TConversionOutcome {
    int Converted = 0;
    // A plate within the threshold was met (plates to bars only).
    bool Found = false;
};

// selectedRows: the list's selected rows (line k is row k - 1), looked at only when the
// choices limit the scope to them. Converts the eligible lines of items[1..itemCount] in
// place (type changed, the two size fields exchanged; a swap for a common bar width also
// exchanges width and length) and keeps lineCount in step. A type that holds 10,000 lines
// receives no more.
TConversionOutcome ConvertPlatesAndBars(TMaterialList &items, int itemCount, TMaterialLineCount &lineCount,
                                        const std::vector<int> &selectedRows,
                                        const TPlateAndBarConversionChoices &choices,
                                        const TBarWidthModes &modes);
std::string PlateAndBarConversionMessage(const TPlateAndBarConversionChoices &choices,
                                         const TConversionOutcome &outcome);

// The threshold list of the dialog: "0 1/16" to "24" (sixteenths 1..384) or "1" to "609"
// (millimetres); the chosen position + 1 is the threshold.
std::vector<std::string> ThresholdWidthTexts(bool metric);
// The position preselected: 12 inches or 305 mm for plates to bars, one step more for bars
// to plates.
int DefaultThresholdPosition(bool metric, bool convertingPlatesToBars);

// ---------------------------------------------------------------------------------------
// TS and square/rectangular HSS

struct TTSAndHSSConversionChoices {
    bool ConvertingTSToHSS = true;
    bool OnlyConvertSelectedItems = false;
    bool CheckHSSForValidSizes = true;
};

// True when the size and wall (codes as stored) are a square/rectangular HSS size in a
// carbon-steel grade.
bool IsValidSquareRectHssSize(int32_t size1, int32_t size2, int32_t wall, int32_t gradeNumber);

// Round HSS are another type and never touched; nothing but the type changes.
TConversionOutcome ConvertTSAndHSS(TMaterialList &items, int itemCount, TMaterialLineCount &lineCount,
                                   const std::vector<int> &selectedRows,
                                   const TTSAndHSSConversionChoices &choices);
std::string TSAndHSSConversionMessage(const TTSAndHSSConversionChoices &choices, int converted);

// ---------------------------------------------------------------------------------------
// Dialog texts

inline constexpr char ConvertPlatesToBarsCaption[] = "Convert Plates to Bars";
inline constexpr char ConvertBarsToPlatesCaption[] = "Convert Bars to Plates";
inline constexpr char ConvertTSToHSSCaption[] = "Convert TS to HSS";
inline constexpr char ConvertHSSToTSCaption[] = "Convert HSS to TS";
inline constexpr char ValidityCheckGroupCaption[] = "Bar Size Validity Check";
inline constexpr char ScopeGroupCaption[] = "Conversion Scope";
inline constexpr char ThresholdGroupCaption[] = "Threshold Width";
inline constexpr char ThresholdWidthLabel[] = "Threshold Width:";
inline constexpr char LimitScopeToSelectionCaption[] = "Limit conversion scope to just the selected items";
inline constexpr char BroadenScopeCaption[] =
    "Broaden the conversion scope to include all items regardless of selection";
inline constexpr char CheckBarsForValidSizesCaption[] =
    "Convert Plate to Bar only for commonly-available Bar widths";
inline constexpr char SwapLengthAndWidthCaption[] = "Swap Length and Width to Make Valid Bar Size";
inline constexpr char CheckHSSForValidSizesCaption[] = "Convert TS to HSS only for actual HSS sizes";
inline constexpr char BeginConversionCaption[] = "Begin Conversion";

std::string PlateAndBarIntroductionText(bool convertingPlatesToBars);
std::string ThresholdDescriptionText(bool convertingPlatesToBars, bool metric);
// "millimeters" or "inches".
std::string ThresholdUnitText(bool metric);
// typeName: "Plates", "Bars", "TS" or "HSS"; the TS/HSS text has no threshold to mention.
std::string ConversionScopeText(const std::string &typeName, bool afterThreshold);
std::string BarSizeValidityText();
std::string HssSizeValidityText();
// Limit the scope to the selection when 2 or more rows are selected.
bool ScopePreselectedToSelection(int selCount);

} // namespace twk
