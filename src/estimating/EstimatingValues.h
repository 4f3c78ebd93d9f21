#pragma once
// Extended estimating values: the costs of an estimate that belong to no one item (paint
// and primer coats, cleaning, fillet welds and electrodes, labour, shipping), their job and
// default files, the coating and weld arithmetic of the cost summary, and the checks of the
// dialog that edits them.
//
// A job's values are "ExtdEst." + job suffix in its data folder; a job without that file
// uses "ExtdEst.Def" in the data root, and without either every value is 0 and every coat
// unused. Both files are 51 CR LF lines of plain text, real numbers with two decimals and
// a point whatever the regional settings.
#include "core/Globals.h"
#include "core/Jobs.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace twk {

inline constexpr int MaxCoats = 5;
inline constexpr int FilletWeldSizeCount = 9;
inline constexpr int MaxCoatNameLength = 30;
// The name of an unused coat.
inline constexpr char UnusedCoatName[] = "N/A";

struct coating_record {
    double one_gallon_yield = 0; // square feet covered by one gallon
    double one_gallon_cost = 0;
    double percent_overspray = 0;
    double sq_ft_per_hour = 0; // application rate
    std::string name = UnusedCoatName;

    bool operator==(const coating_record &) const = default;
};

using coating_record_list = IndexedArray<coating_record, 1, MaxCoats>;
using lineal_rod_feet_array = IndexedArray<double, 1, FilletWeldSizeCount>;
using rod_cost_array = IndexedArray<double, 1, FilletWeldSizeCount>;

struct extended_estimating_record {
    int32_t coats = 0; // the active coats are 1..coats
    coating_record_list coat_info;
    double prep_cost_per_sq_ft_steel = 0;
    double prep_cost_per_sq_ft_aluminum = 0; // stainless steel has none
    int32_t welding_rod_metal = 0;           // 1 steel or stainless, 3 aluminium, 0 never set
    lineal_rod_feet_array lineal_rod_feet{}; // decimal feet of fillet weld per size
    rod_cost_array rod_cost{};               // electrode cost per pound per size
    double shipping_cost_per_cwt = 0;
    double shop_labor_cost = 0;
    double field_labor_cost = 0;
    double spraying_labor_cost = 0;

    bool operator==(const extended_estimating_record &) const = default;
};

// ---- Files -----------------------------------------------------------------------------

// The data root and "/ExtdEst.Def".
std::string DefaultExtendedEstimatingFilePath(const std::string &dataRoot);

// coats 0, every number 0, every coat "N/A", welding_rod_metal 0.
void ClearExtendedEstimatingValues(extended_estimating_record &values);

// The 51 lines of the file.
std::string ExtendedEstimatingValuesBytes(const extended_estimating_record &values);
// The file's bytes into values (fileName only names it in errors). Each number line is read
// from its first word, the rest of the line ignored; a coat name is its whole line. A missing
// line, a word that is not a number, or coats outside 0..5 raise a Conversion error naming
// the file and the line; values is then left cleared.
void ParseExtendedEstimatingValues(std::string_view bytes, const std::string &fileName,
                                   extended_estimating_record &values);
// The job's file, else the default file, else cleared values. One attempt at reading;
// failures raise.
void ReadExtendedEstimatingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                                  extended_estimating_record &values);
// Replaces the job's file and then, with saveAsDefault, the default file, each through a
// temporary file so a failure keeps the old one. Failures raise.
void WriteExtendedEstimatingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                                   const extended_estimating_record &values, bool saveAsDefault);

// True when any value differs, exactly (a NaN always differs); coat names that are blank
// count as "N/A".
bool ExtendedEstimatingValuesDiffer(const extended_estimating_record &a, const extended_estimating_record &b);

// ---- Arithmetic of the cost summary ------------------------------------------------------

// Whole gallons for area square feet: area x (1 + overspray / 100) / yield x coats, rounded
// up unless the excess is 0.01 gallon or less. A yield of 0 or less needs no gallons.
int32_t GallonsOfCoatingNeeded(double area, double yield, int32_t coats, double overspray);

// Fillet weld sizes 1..9: leg sizes 2, 3, 4, 5, 6, 8, 10, 12 and 16 sixteenths (0 for
// another index), and their five-character texts ("1/8  " .. "1    "; another index
// leaves text as it is).
int32_t FilletWeldSizeSixteenths(int sizeIndex);
void FilletWeldSizeText(int sizeIndex, std::string &text);
// Weld metal in pounds per lineal foot: steel for metal code 1, aluminium for any other
// code (0 included). 0 for an index outside 1..9.
double FilletWeldMetalPoundsPerFoot(int32_t metalCode, int sizeIndex);

// ---- The dialog's values -----------------------------------------------------------------

// The texts of the dialog's controls, as shown and as typed.
struct TEstimatingValuesTexts {
    std::string SprayLabor;
    // Rows 1..5 of each coat's list: name, cost per gallon, coverage, rate, overspray.
    IndexedArray<IndexedArray<std::string, 1, 5>, 1, MaxCoats> Coats;
    IndexedArray<std::string, 1, FilletWeldSizeCount> FilletWelds;    // lineal feet
    IndexedArray<std::string, 1, FilletWeldSizeCount> ElectrodeCosts; // per pound
    bool AluminumElectrodes = false;
    bool SteelElectrodes = true;
    std::string SteelCleaningPrepCost;
    std::string AluminumCleaningPrepCost;
    std::string ShopLabor;
    std::string FieldLabor;
    std::string ShippingCost;
};

// The coat list rows.
enum TCoatRow : int { crName = 1, crCostPerGallon, crCoverage, crApplicationRate, crOverspray };

// Where an entry error is: the control to show and focus, and the row of a list (1-based).
enum class TEstimatingValuesControl : uint8_t {
    None,
    SprayLabor,
    Coat, // Coat gives the coat (1..5), Row the list row
    FilletWelds,
    ElectrodeCosts,
    SteelCleaningPrepCost,
    AluminumCleaningPrepCost,
    ShopLabor,
    FieldLabor,
    ShippingCost,
};

struct TEstimatingValuesError {
    int Code = 0; // 0: no error
    TEstimatingValuesControl Control = TEstimatingValuesControl::None;
    int Coat = 0;
    int Row = 0;
};

// The list keys: the fillet sizes without blanks followed by an inch mark (1/8" .. 1").
std::string FilletWeldSizeKey(int sizeIndex);
// "$1,250.00" and "1,250.00" by the format settings, so that they parse back.
std::string EstimatingCurrencyText(double value);
std::string EstimatingNumberText(double value);

// The controls' texts for the values; blank coat names show as "N/A".
TEstimatingValuesTexts EstimatingValuesToTexts(const extended_estimating_record &values);
// The texts into newValues, stopping at the first entry error. Every text is trimmed, a
// cost loses one leading "$", and numbers go through ParseAmountWithTwoDecimals. Unused
// coats keep their numbers from oldValues. A coat in use needs a coverage and a rate above
// 0.00, and no coat in use may follow an unused one.
TEstimatingValuesError TransferEstimatingValuesTexts(const TEstimatingValuesTexts &texts,
                                                     const extended_estimating_record &oldValues,
                                                     extended_estimating_record &newValues);
// The text of an error code; the dialog shows "Error: " before a known one.
std::string EstimatingValuesErrorText(int code);
// What the dialog shows for an error: "Error: " + the text for a known code, else the text.
std::string EstimatingValuesErrorMessage(int code);

inline constexpr char SaveEstimatingValuesAsDefaultsQuestion[] =
    "Changes were just made to the extended estimating values.\r\n\r\n"
    "If you choose to save the new values as defaults, they will automatically "
    "apply to any new jobs you create from this point forward.  Existing jobs "
    "for which you've already set up job-specific extended estimating values will "
    "not be affected.\r\n\r\n"
    "Whether or not you save the values as the new defaults, they will be "
    "saved with this particular job.\r\n\r\n"
    "Do you want to save the changes as the new default values?";
inline constexpr char CancelEstimatingValuesQuestion[] =
    "If you've made changes any changes to the extended estimating values, those changes will be lost by "
    "canceling now.  Are you sure you want to cancel?";

} // namespace twk
