#pragma once
// The checks of the plate stock entry form: its field texts in, a stock record and an item
// error code out (texts in core/ItemMessages.h), and the texts a stock puts on the form.
// Lengths and widths are feet, inches and sixteenths. Runs without a window.
#include "nesting/NestMod3.h"

#include <cstdint>
#include <string>

namespace twk {

// The form's field texts as typed. MeshType is the chosen designation, empty for none.
struct TPlateStockEntryTexts {
    std::string Quantity, Length, Grade;
    std::string Thickness, Width;                                             // plate, checkered plate
    std::string BearingBarDepth, BearingBarThickness, MeshType, GratingWidth; // bar grating
    std::string Camber;                                                       // plate, checkered plate
    std::string Kerf;
    bool AllowFlips = false;
};

struct TDefaultGrades {
    TDefaultGradePrefixList Prefixes{};
    TDefaultGradeList Grades{};
    TDefaultGradeSuffixList Suffixes{};
};

inline constexpr int32_t MaxStockPlateQuantity = 9999;
inline constexpr int32_t StockPlateLengthLimit = 32640; // 170 feet
inline constexpr int32_t StockPlateWidthLimit = 10000;
inline constexpr int32_t StockPlateCamberLimit = 255;
inline constexpr int32_t StockPlateKerfLimit = 49;
// A grating without a mesh designation.
inline constexpr int32_t InvalidMeshTypeError = 444;

// Fills itemInfo, a new stock of materialType with the default grades, from the texts;
// error 0 or the code of the first failed check. A quantity error gives way to a length
// that cannot be read (104).
void TransferGUIDataToStockPlate(const TPlateStockEntryTexts &texts, int32_t materialType,
                                 const TDefaultGrades &defaults, StockPlateRecord &itemInfo, int32_t &error);

// Everything OK decides: the transfer and then that the stock's weight can be computed (5).
int32_t CheckPlateStockEntry(const TPlateStockEntryTexts &texts, int32_t materialType,
                             const TDefaultGrades &defaults, StockPlateRecord &accepted);

// A camber that is not empty, "0" or 0" with flips allowed is unusual: OK asks first.
bool CamberWithFlipsNeedsQuestion(const std::string &camberText, bool allowFlips);
std::string CamberWithFlipsQuestion();

// "Enter New Stock Plate", "Edit Stock Bar Grating".
std::string PlateStockEntryCaption(TEnterEditImportMode mode, int32_t materialType);
// The texts the form starts with: the stock's values when editing or when it has a size
// (descrip1 above 0), else a new blank stock's (quantity and grade only). A new blank
// plate allows flips; checkered plate and grating do not.
TPlateStockEntryTexts PlateStockEntryTextsFor(const StockPlateRecord &stock, TEnterEditImportMode mode);

} // namespace twk
