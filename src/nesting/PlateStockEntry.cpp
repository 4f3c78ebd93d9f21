/*
 * Turns the typed texts of a plate or grating stock into a StockPlateRecord with an error code,
 * and a record back into texts. CheckPlateStockEntry runs the transfer first, and only a record
 * that passed every field check goes on to the weight test. The material type decides what
 * descrip1 to descrip3 hold, so reading and showing both branch on it and must stay in step. No
 * state is kept between calls; the question about camber with flips is separate and is not part of
 * the check.
 */
#include "nesting/PlateStockEntry.h"

#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "materials/EnterEditMaterialItemTransfer.h"
#include "materials/Gages.h"
#include "materials/ItemLine.h"
#include "materials/ItemWeighability.h"
#include "materials/SizeLookup.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <optional>

namespace twk {

namespace {

int32_t ReadQuantity(const std::string &text, int32_t &quantity) {
    const std::optional<double> value = TryParseFloat(text);
    if (!value)
        return 103;
    if (*value < 0)
        return 204;
    const double whole = std::trunc(*value);
    int32_t error = 0;
    // The tolerance forgives a tiny excess only: 12.0000005 is taken as 12, but 11.9999999
    // truncates to 11 and fails with 205.
    if (*value - whole > 0.000001)
        error = 205;
    else if (whole == 0)
        error = 3;
    else if (whole > MaxStockPlateQuantity)
        error = 203;
    if (error == 0)
        quantity = static_cast<int32_t>(whole);
    return error;
}

// Plate and grating widths: inches unless the text plainly holds feet.
int32_t ReadStockWidth(const std::string &text, int32_t invalidCode, int32_t zeroCode, int32_t tooLargeCode,
                       int32_t &width) {
    bool error = false;
    ReadFeetOrInchesText(text, true, width, error);
    if (error)
        return invalidCode;
    if (width == 0)
        return zeroCode;
    // The limit itself is refused: 9999 passes, 10000 does not. ReadOptionalInches differs, as it
    // accepts a value equal to its limit.
    if (width >= StockPlateWidthLimit)
        return tooLargeCode;
    return 0;
}

// An optional inches value: empty is 0.
int32_t ReadOptionalInches(const std::string &text, int32_t limit, int32_t invalidCode, int32_t tooLargeCode,
                           int32_t &value) {
    value = 0;
    if (text.empty())
        return 0;
    bool error = false;
    ReadInchesText(text, value, error);
    if (error)
        return invalidCode;
    if (value > limit)
        return tooLargeCode;
    return 0;
}

// Stops at the first failed check, so item then holds the fields read so far and defaults in the
// rest. item.mattype must be set beforehand, since it selects the fields that are read.
int32_t TransferFields(const TPlateStockEntryTexts &texts, StockPlateRecord &item) {
    int32_t error = ReadQuantity(TrimBlanks(texts.Quantity), item.quantity);

    bool lengthError = false;
    const std::string length = TrimBlanks(texts.Length);
    ReadFeetOrInchesText(length, false, item.length, lengthError);
    if (lengthError)
        return 104;
    // The quantity error is held until the length has been read, but it still comes before the
    // test for a length that is too long (51).
    if (error != 0)
        return error;
    if (item.length >= StockPlateLengthLimit)
        return 51;

    int32_t gradeError = 0;
    ParseGradeText(TrimBlanks(texts.Grade), false, item.grade_prefix, item.grade, item.grade_suffix,
                   gradeError);
    if (gradeError != 0)
        return 55;

    if (item.mattype == mtBarGrating) {
        int32_t depth = 0, thickness = 0;
        bool bad = false;
        ReadInchesText(TrimBlanks(texts.BearingBarDepth), depth, bad);
        if (bad)
            return 445;
        ReadInchesText(TrimBlanks(texts.BearingBarThickness), thickness, bad);
        if (bad)
            return 446;
        // Both bar sizes share one number: depth 32 and thickness 3 are stored as 3203.
        item.descrip1 = depth * 100 + thickness;
        if (int32_t code = ReadStockWidth(TrimBlanks(texts.GratingWidth), 447, 448, 449, item.descrip2))
            return code;
        std::string mesh = TrimBlanks(texts.MeshType);
        int32_t code = 0;
        double bearing = 0, cross = 0;
        bool found = false;
        // The true flag looks up the code from the designation; PlateStockEntryTextsFor passes
        // false for the reverse. An empty designation skips the lookup, leaves found false and so
        // ends in the mesh error.
        if (!mesh.empty())
            LookupGratingType(mesh, code, true, bearing, cross, found);
        if (!found)
            return InvalidMeshTypeError;
        item.descrip3 = code;
    } else {
        bool invalid = false, tooLarge = false;
        ParseThicknessText(TrimBlanks(texts.Thickness), item.descrip1, invalid, tooLarge);
        if (invalid)
            return 7;
        if (tooLarge)
            return 107;
        if (int32_t code = ReadStockWidth(TrimBlanks(texts.Width), 400, 401, 402, item.descrip2))
            return code;
        if (int32_t code =
                ReadOptionalInches(TrimBlanks(texts.Camber), StockPlateCamberLimit, 2, 102, item.camber))
            return code;
    }

    // ReadOptionalInches accepts its limit, hence the minus one: a kerf of 48 passes and 49 gives
    // 412.
    if (int32_t code =
            ReadOptionalInches(TrimBlanks(texts.Kerf), StockPlateKerfLimit - 1, 410, 412, item.cut_or_kerf))
        return code;
    // Flips together with a camber are not refused here; CamberWithFlipsNeedsQuestion lets the
    // caller ask about them.
    item.flip_indicator = texts.AllowFlips;
    return 0;
}

// The text without every " mm" and every inch mark, trimmed.
std::string WithoutUnitMarks(std::string text) {
    // Each search starts again from the front, so the loop ends only when no " mm" is left, even
    // one formed by an erasure.
    for (std::size_t at; (at = text.find(" mm")) != std::string::npos;)
        text.erase(at, 3);
    std::erase(text, '"');
    return TrimBlanks(text);
}

} // namespace

void TransferGUIDataToStockPlate(const TPlateStockEntryTexts &texts, int32_t materialType,
                                 const TDefaultGrades &defaults, StockPlateRecord &itemInfo, int32_t &error) {
    // The record is cleared first so that nothing from an earlier entry survives. The defaults go
    // in before the transfer, so that values read from the texts replace them.
    itemInfo = StockPlateRecord{};
    itemInfo.mattype = materialType;
    InitStockPlateRecord(itemInfo, defaults.Prefixes, defaults.Grades, defaults.Suffixes);
    error = TransferFields(texts, itemInfo);
}

// accepted is written even when a check fails, so use it only when the result is 0.
int32_t CheckPlateStockEntry(const TPlateStockEntryTexts &texts, int32_t materialType,
                             const TDefaultGrades &defaults, StockPlateRecord &accepted) {
    int32_t error = 0;
    TransferGUIDataToStockPlate(texts, materialType, defaults, accepted, error);
    if (error != 0)
        return error;
    const TMaterialItem item =
        StockPlateToMaterialItem(accepted, defaults.Prefixes, defaults.Grades, defaults.Suffixes);
    // Plates and grating: no rolled shape, so the custom aluminium sizes do not matter.
    return ItemWeightComputable(item, false, false) ? 0 : 5;
}

bool CamberWithFlipsNeedsQuestion(const std::string &camberText, bool allowFlips) {
    const std::string camber = TrimBlanks(camberText);
    // The test compares text, not a number: " 0 " is trimmed and asks nothing, while "0.0" with
    // flips allowed does ask.
    return allowFlips && !camber.empty() && camber != "0" && camber != "0\"";
}

std::string CamberWithFlipsQuestion() {
    return "The stock's Camber / M.O. field is non-zero, and you have specified that flips of rectangular "
           "items "
           "are permitted.  This is an unusual combination of parameters.  Normally, flips within a stock "
           "plate "
           "are forbidden when that stock has any Camber / M.O. whatsoever.\r\n\r\nDo you really want to "
           "continue adding this stock with these unusual parameters?";
}

std::string PlateStockEntryCaption(TEnterEditImportMode mode, int32_t materialType) {
    return std::string(mode != TEnterEditImportMode::AddNewItem ? "Edit Stock " : "Enter New Stock ") +
           MaterialTypeDescription(materialType, false, true, false);
}

TPlateStockEntryTexts PlateStockEntryTextsFor(const StockPlateRecord &stock, TEnterEditImportMode mode) {
    TPlateStockEntryTexts texts;
    texts.Quantity = std::to_string(stock.quantity);
    texts.Grade = FormatGrade(true, stock.grade_prefix, stock.grade, stock.grade_suffix);
    // Editing shows the values even when descrip1 is 0; in other modes a stock that already has a
    // size fills the form too.
    const bool withValues = mode == TEnterEditImportMode::EditExistingItem || stock.descrip1 > 0;
    if (!withValues) {
        texts.AllowFlips = stock.mattype == mtPlate;
        return texts;
    }
    // The row is a scratch list row, never displayed here. ShowStockPlateInList fills it, and the
    // length is later taken from it because the returned texts are not used for that.
    TListRow row;
    const TStockPlateTexts shown = ShowStockPlateInList(row, false, false, 1, stock, false);
    if (stock.mattype == mtBarGrating) {
        texts.BearingBarDepth = WithoutUnitMarks(shown.Thickness);
        // For grating the shown Width is the bearing bar thickness, and the width of the grating
        // has its own text.
        texts.BearingBarThickness = WithoutUnitMarks(shown.Width);
        texts.GratingWidth = WithoutUnitMarks(shown.GratingWidth);
        std::string mesh;
        int32_t code = stock.descrip3;
        double bearing = 0, cross = 0;
        bool found = false;
        LookupGratingType(mesh, code, false, bearing, cross, found);
        // A code that is not found leaves MeshType empty, which the transfer refuses until a
        // designation is chosen.
        if (found)
            texts.MeshType = mesh;
    } else {
        texts.Thickness = NormalizeGaugeText(WithoutUnitMarks(shown.Thickness));
        texts.Width = WithoutUnitMarks(shown.Width);
        texts.Camber = WithoutUnitMarks(shown.Camber);
    }
    texts.Kerf = WithoutUnitMarks(shown.Kerf);
    // The length is the sub-item at index 3, so the row needs at least four; with fewer the text
    // stays empty.
    texts.Length = row.SubItems.size() > 3 ? WithoutUnitMarks(row.SubItems[3]) : std::string();
    texts.AllowFlips = stock.flip_indicator;
    return texts;
}

} // namespace twk
