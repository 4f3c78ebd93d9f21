#pragma once
// The shared records of the data model, the material-type table, the enumerations used
// across modules and the program-wide state of the open job and its companion jobs.
// Core strings hold Windows-1252 bytes, so a design "Char" is one byte here.
#include "core/LargeBlocks.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace twk {

class Prompt;

// ---------------------------------------------------------------------------------------
// Arrays indexed First..Last, as the stored layouts and every caller count them. Access is
// checked: an index outside the bounds raises a range error rather than touching memory.
template <typename T, int First, int Last> class IndexedArray {
    static_assert(Last >= First);

public:
    static constexpr int FirstIndex = First;
    static constexpr int LastIndex = Last;
    static constexpr int Count = Last - First + 1;

    T &operator[](int index) { return items_[Offset(index)]; }
    const T &operator[](int index) const { return items_[Offset(index)]; }
    void Fill(const T &value) { items_.fill(value); }
    T *begin() { return items_.data(); }
    T *end() { return items_.data() + Count; }
    const T *begin() const { return items_.data(); }
    const T *end() const { return items_.data() + Count; }
    bool operator==(const IndexedArray &) const = default;

private:
    static std::size_t Offset(int index) {
        if (index < First || index > Last)
            throw TwkError("Index " + std::to_string(index) + " is outside " + std::to_string(First) + ".." +
                               std::to_string(Last) + ".",
                           ErrorKind::Range);
        return static_cast<std::size_t>(index - First);
    }
    std::array<T, Count> items_{};
};

// ---------------------------------------------------------------------------------------
// Material types.

inline constexpr int MaterialTypeCount = 24;

enum MaterialTypeNumber : int32_t {
    mtW = 1,
    mtS = 2,
    mtM = 3,
    mtHP = 4,
    mtWT = 5,
    mtST = 6,
    mtMT = 7,
    mtC = 8,
    mtMC = 9,
    mtPlate = 10,
    mtCheckeredPlate = 11,
    mtBarGrating = 12,
    mtBar = 13,
    mtAngle = 14,
    mtTube = 15,
    mtHSS = 16,
    mtRoundTube = 17,
    mtRoundHSS = 18,
    mtPipe = 19,
    mtRod = 20,
    mtRebar = 21,
    mtShopBolt = 22,
    mtMiscItem = 23,
    mtMainMember = 24,
};

struct TMaterialTypeInfo {
    const char *Code;      // five characters, blank-padded ("W    ")
    const char *LongName;  // "Checkered Plate"
    const char *ShortName; // "Chk Plate"
    bool PluralAddsS;      // "W Shapes", but "Bar Grating"
    const char *FileCode;  // two letters naming the type's item file ("Ww")
};

// Element n-1 describes material type n.
extern const std::array<TMaterialTypeInfo, MaterialTypeCount> MaterialTypeTable;

inline bool IsValidMaterialType(int type) {
    return type >= 1 && type <= MaterialTypeCount;
}
// 1..9.
inline bool IsRolledShapeType(int type) {
    return type >= mtW && type <= mtMC;
}
// 10..12, the types of plate nesting.
inline bool IsPlateNestingType(int type) {
    return type >= mtPlate && type <= mtBarGrating;
}
// 1..21 apart from 10..12, the types of length nesting.
inline bool IsLinealType(int type) {
    return type >= mtW && type <= mtRebar && !IsPlateNestingType(type);
}
// 23 and 24 carry a description and a price unit instead of sizes.
inline bool IsDescriptionType(int type) {
    return type == mtMiscItem || type == mtMainMember;
}
// The two-letter file code of a type; empty outside 1..24.
std::string MaterialTypeFileCode(int type);

// The types that share their size fields and their description form. The types of one family
// differ at most in their tables and in a size list or message code.
enum class TMaterialFamily {
    None,        // outside 1..24
    RolledShape, // W, S, M, HP, WT, ST, MT, C, MC: depth and weight
    Plate,       // plate, checkered plate
    BarGrating,
    Bar,
    Angle,
    RectangularTube, // tube, HSS
    RoundTube,       // round tube, round HSS
    Pipe,
    Rod,
    Rebar,
    ShopBolt,
    MiscItem,
    MainMember,
};
TMaterialFamily MaterialFamily(int type);

// ---------------------------------------------------------------------------------------
// Limits of the item fields.

inline constexpr int MaxMaterialItems = 15000; // lines of one job
inline constexpr int MaxItemsPerMaterialType = 10000;
inline constexpr int PieceMarkLength = 19;
inline constexpr int MillMarkLength = 8;
inline constexpr int RemarksLength = 30;
inline constexpr int SequenceLength = 4;
inline constexpr int GradeSuffixLength = 12;
inline constexpr int MaxGradeNumber = 9999;
inline constexpr int MiscItemDescriptionLength = 24;   // 19 with MiscTextInDescriptionColumn
inline constexpr int MainMemberDescriptionLength = 30; // 25 with MiscTextInDescriptionColumn
// The prefix letter stored for the grade prefix printed "AR".
inline constexpr char ARGradePrefix = '^';

// The maker's support telephone number, quoted in the messages that ask the user to call.
inline constexpr char SupportTelephoneNumber[] = "(503) 555-0142";

// ---------------------------------------------------------------------------------------
// Records.

// One line of a bill of material.
struct TMaterialItem {
    int32_t MaterialType = 0;
    std::string PieceMark;
    int32_t Quantity = 0;
    int32_t Desc1 = 0;
    int32_t Desc2 = 0;
    int32_t Desc3 = 0;
    int32_t ItemLength = 0; // sixteenths (whole millimetres in a metric job, bolts excepted)
    char GradePrefix = ' '; // blank, 'A'..'Z' or '^' (printed "AR")
    int32_t Grade = 0;
    std::string GradeSuffix;
    int32_t Camber = 0; // types 23 and 24: the item's price unit
    std::string MillMark;
    std::string Remarks; // types 23 and 24: the description (misc items: weight in 25..30)
    std::string Sequence;
    int32_t WholePrice = 0;
    int32_t DecimalPrice = 0;
    int32_t WholeShop = 0;
    int32_t DecimalShop = 0;
    int32_t WholeField = 0;
    int32_t DecimalField = 0;
};

// The items of one job in list order, 1..15,000 (also the clipboard, the inventory, the
// master price list and the buy list). Kept on the heap: a local list is large. Every
// element is an empty item until it is first written; the elements are made only up to the
// highest one written, in room taken once for all of them, so a reference to an element
// stays good while the list lives (a list that nobody fills costs nothing at start-up).
class TMaterialList {
public:
    static constexpr int FirstIndex = 1;
    static constexpr int LastIndex = MaxMaterialItems;
    static constexpr int Count = MaxMaterialItems;

    TMaterialList() = default;
    TMaterialList(const TMaterialList &other) { *this = other; }
    TMaterialList &operator=(const TMaterialList &other);
    TMaterialList(TMaterialList &&) noexcept = default;
    TMaterialList &operator=(TMaterialList &&) noexcept = default;

    TMaterialItem &operator[](int index) {
        const std::size_t at = Offset(index);
        if (at >= items_.size())
            Extend(at + 1);
        return items_[at];
    }
    const TMaterialItem &operator[](int index) const {
        const std::size_t at = Offset(index);
        return at < items_.size() ? items_[at] : EmptyItem();
    }
    // Every element back to an empty item.
    void Clear();
    // Takes the room for every element now (no element is made); answers that room, for
    // PrefaultLargeBlock.
    TLargeBlockRange ReserveAll();

private:
    static std::size_t Offset(int index);
    static const TMaterialItem &EmptyItem();
    void Extend(std::size_t size);
    // A full list is 3.5 MB, all of it written while a job is read.
    std::vector<TMaterialItem, TLargeBlockAllocator<TMaterialItem>> items_;
};

using TMaterialLineCount = IndexedArray<int32_t, 1, MaterialTypeCount>;
using TTypesPresent = IndexedArray<bool, 1, MaterialTypeCount>;

enum class TEnterEditImportMode : uint8_t { AddNewItem, EditExistingItem, ImportExternalItem };

struct TFolder {
    std::string Name;
    int32_t Index = 0; // folder number 1..9999; 0: no folder
    std::string WorkingDirectory;
};

struct TJob {
    std::string Name;
    int32_t Index = 0;          // job number 1..9999; 0: no job
    std::string FilenameSuffix; // "_" and the job number in four digits
};

struct TFolderAndJobCombo {
    TFolder Folder;
    TJob Job;
};

enum class TPriceConfirmationMode : uint8_t { Never, OncePerSession, Always };

enum class TTypesToNest : uint8_t { LinealOnly, PlateOnly, LinealAndPlate };

enum class TInventorySource : uint8_t {
    StandardStocks,
    InHouseInventory,
    SupplierStock,
    InHouseInventoryThenSupplierStock,
    InHouseInventoryThenStandardStocks,
};

enum class TInventoryAddBackMode : uint8_t { NoDrops, InHouseDropsOnly, InHouseAndSupplierDrops };

enum class TExportDelimitingMethod : uint8_t {
    TabDelimitedNoEncapsulator,
    TildeDelimitedNoEncapsulator,
    CommaDelimitedQuoteEncapsulatorWithQuoteDoubling,
    CommaDelimitedQuoteEncapsulatorWithoutQuoteDoubling,
    CommaDelimitedQuoteEncapsulatorWithoutQuoteDoublingStripDelimiterAndEncapsulator,
    CommaDelimitedNoEncapsulatorStripDelimiter,
    SemicolonDelimitedNoEncapsulatorStripDelimiter,
};

// Element n is the default grade of material type n; main members have none.
using TDefaultGradePrefixList = IndexedArray<char, 1, 23>;
using TDefaultGradeList = IndexedArray<int32_t, 1, 23>;
using TDefaultGradeSuffixList = IndexedArray<std::string, 1, 23>;

// Fixed-length, blank-padded forms used in fixed records.
using piece_mark_type = std::array<char, PieceMarkLength>;
using remarks_type = std::array<char, RemarksLength>;
using sequence_type = std::array<char, SequenceLength>;

// The text blank-padded (or cut) to the fixed length.
template <std::size_t N> std::array<char, N> ToFixedText(const std::string &text) {
    std::array<char, N> fixed;
    fixed.fill(' ');
    for (std::size_t i = 0; i < N && i < text.size(); ++i)
        fixed[i] = text[i];
    return fixed;
}
inline piece_mark_type ToPieceMarkType(const std::string &text) {
    return ToFixedText<PieceMarkLength>(text);
}
inline remarks_type ToRemarksType(const std::string &text) {
    return ToFixedText<RemarksLength>(text);
}
inline sequence_type ToSequenceType(const std::string &text) {
    return ToFixedText<SequenceLength>(text);
}
// All characters of a fixed text, trailing blanks kept.
template <std::size_t N> std::string FixedTextToString(const std::array<char, N> &fixed) {
    return std::string(fixed.data(), N);
}

enum class TSDS2MajorMarkCorrectionMode : uint8_t {
    NotYetDecided,
    DeleteMajorMarkIfQuantitiesMatch,
    ConvertMarkOfActualMarkToLowerCase,
    DoNothing,
};

// A date as stored in the shipping history, printout settings and nesting results.
struct TDateRecord {
    uint16_t Year = 0;
    uint16_t Month = 0;
    uint16_t Day = 0;
    bool operator==(const TDateRecord &) const = default;
};

// ---------------------------------------------------------------------------------------
// The run's settings and jobs.

// 1: the open job; 2: the second job of an operation (copy target, extracted sequences,
// buy list, the stock job of nesting); 3: the supplier-stock job when nesting draws on
// in-house inventory first. The main window's "JobCombos"; the workstation holds them.
using TJobSlots = IndexedArray<TFolderAndJobCombo, 1, 3>;

// Number and date formats from the settings in force, which stay as they are for the run:
// the report one unchanged, the date one "m/dd/yyyy" with "/", and the short-year one with
// every "yyyy" (then "yyy") made "yy".
struct TFormatRecords {
    FormatSettings ReportFormatSettings;
    FormatSettings DateFormatSettings;
    FormatSettings ShortYearFormatSettings;
};
TFormatRecords MakeFormatRecords(const FormatSettings &current);

// The short-year form of a short date format ("M/d/yyyy" gives "M/d/yy").
std::string ShortYearDateFormat(const std::string &shortDateFormat);

// ---------------------------------------------------------------------------------------
// Routines.

// True when every field of A equals that of B (strings exactly, trailing blanks count);
// Quantity is left out when ignoreQuantity is set.
bool MaterialItemsEqual(const TMaterialItem &a, const TMaterialItem &b, bool ignoreQuantity);

// The text of the notice that list colours follow only the default display style.
std::string ListColourNoticeText(const std::string &styleName);
// Shows that notice in an information box.
void ShowListColourNotice(const std::string &styleName, Prompt &prompt);

} // namespace twk
