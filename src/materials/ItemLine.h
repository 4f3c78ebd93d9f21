#pragma once
// One material item as a line of fixed columns, and as one row of a list.
//
// BuildMaterialDescription lays an item out in the display buffer: line number, piece
// mark, quantity, type code, description (the item's size text for its material type),
// length, mill mark, grade, camber, remarks, price, price unit, shop and field hours and
// sequence. Reports build it compact; the list rows, the price screen and the export
// build it full. The list-row routines fill a plain row (caption and sub-item texts) from
// the line; the main window's item model and the stock screens show those texts.
//
// BuildMaterialDescription gives back the column layout it used and the description parts
// with the line; the list-row routines give back the parts and the stock plate texts. No
// state is kept between calls.
#include "core/Globals.h"
#include "core/PriceUnit.h"
#include "materials/DisplayFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

struct StockPlateRecord;

// First and last position of a column, inclusive.
struct TItemLineColumn {
    int32_t First = 0;
    int32_t Last = 0;
};

// Where the columns of a line stand. Full layout: description 36-62 and the
// later columns 7 positions to the right of the compact ones.
struct TItemLineLayout {
    TItemLineColumn LineNumber, PieceMark, Quantity, TypeCode, Description, Length, MillMark, Grade, Camber,
        Remarks, Price, PriceUnit, ShopHours, FieldHours, Sequence;
    // The description's last position: 55 compact, 62 full.
    int32_t DescriptionEnd() const { return Description.Last; }
};

// The layout for the compact or the full line.
TItemLineLayout ItemLineLayoutFor(bool compact);

// The size texts of the item's description, one per dimension, as the description writes
// them (marks included), without the blanks that align or separate them; empty where the
// type has no such dimension. Given back by every BuildMaterialDescription call; the item entry
// form pre-fills its size fields from them (it strips " Dia.", " mm" and inch marks itself).
//   types 1-9        Part1 depth ("14", "12.05"), Part2 weight ("22", "20.7")
//   10, 11 plate     Part1 thickness ("1/2", "10 ga"), Part2 width ("48", "600 mm")
//   12 grating       Part1 bearing-bar depth, Part2 bearing-bar thickness, Part3 width
//   13 bar           Part1 width, Part2 thickness
//   14 angle         Part1 and Part2 the legs, Part3 thickness
//   15, 16 tube/HSS  Part1 face A, Part2 face B, Part3 wall
//   17 round tube    Part1 outside size, Part2 wall, as size-list texts ("1 1/2", "16G")
//   18 round HSS     Part1 outside diameter, Part2 wall, three decimals ("5.563", "0.258")
//   19 pipe          Part1 nominal size as the line writes it (full: 2 1/2" Dia., compact:
//                    2 1/2"), Part2 the strength ("Std.", "XStrong", "XXStrong", "Sch. 40")
//   20 rod, 22 bolt  Part1 diameter with inch mark and " Dia." (3/4" Dia.)
//   21 rebar         Part1 "#5", or 1/4" Plain
//   23 misc item     Part1 the description (remarks 1-24, or 1-19 with
//                    MiscTextInDescriptionColumn, trailing blanks removed), Part2 the
//                    weight of one item ("12.50"; empty when the weight is 0)
//   24 main member   Part1 the description (remarks 1-30, or 1-25, trailing blanks removed)
struct TDescriptionParts {
    std::string Part1, Part2, Part3;
};

// What a built line holds besides its text.
struct TBuiltItemLine {
    TItemLineLayout Layout;
    TDescriptionParts Parts;
};

// What one item line shows. Fields left out are blank or zero (grade prefix a blank).
struct TItemLineFields {
    bool Compact = false;
    bool InchesOnly = false;
    bool Metric = false;
    int32_t LineNumber = 0;
    int32_t MaterialType = 0;
    std::string PieceMark;
    int32_t Quantity = 0;
    int32_t Desc1 = 0, Desc2 = 0, Desc3 = 0;
    int32_t Length = 0;
    std::string MillMark;
    char GradePrefix = ' ';
    int32_t Grade = 0;
    std::string GradeSuffix;
    std::string Remarks;
    int32_t Camber = 0;
    TPriceUnitArray PriceUnits{};
    int32_t WholePrice = 0, DecimalPrice = 0;
    int32_t WholeShop = 0, DecimalShop = 0;
    int32_t WholeField = 0, DecimalField = 0;
    std::string Sequence;
    bool ShowMiscWeight = false;
    // The installation's switch of that name (misc items and main members).
    bool MiscTextInDescriptionColumn = false;
};

// Fills the buffer (all 255 positions blanked first) with one item line and gives back its
// column layout and description parts. Texts are written up to their fixed lengths (piece mark
// 19, mill mark 8, remarks 30, sequence 4); misc items hold their weight digits in remarks
// 25-30. Types 23 and 24 take their price unit from the low byte of camber, the others from
// PriceUnits. A description longer than its column runs on into the next columns.
TBuiltItemLine BuildMaterialDescription(TDisplayBuffer &buffer, const TItemLineFields &fields);

// The item's own fields (type, mark, quantity, sizes, length, grade, remarks, camber, prices
// and hours, sequence); the display choices are left at their defaults.
TItemLineFields ItemLineFieldsOf(const TMaterialItem &item);

// The same for a whole item.
TBuiltItemLine BuildMaterialDescription(TDisplayBuffer &buffer, bool compact, bool inchesOnly, bool metric,
                                        int32_t lineNumber, const TMaterialItem &item,
                                        const TPriceUnitArray &priceUnits, bool showMiscWeight,
                                        bool miscTextInDescriptionColumn);

// One row of a list: the caption and the texts of sub-items 0, 1, 2 ...
struct TListRow {
    std::string Caption;
    std::vector<std::string> SubItems;
};

// Fills a row from a job item (full layout): caption the row number; sub-items piece mark,
// quantity, type ("MISC", "MAIN" or the type code's first four characters), description,
// length, mill mark, grade, camber, remarks (a misc item's weight text, blank for a main
// member), price, price unit, shop hours, field hours, sequence. Column texts keep their
// blanks. replace false appends the sub-items to the row; true overwrites sub-items 0, 1 ...
// Gives back the description parts.
TDescriptionParts ShowMaterialItemInList(TListRow &row, bool inchesOnly, bool metric, int32_t rowNumber,
                                         const TPriceUnitArray &priceUnits, const TMaterialItem &item,
                                         bool replace, bool miscTextInDescriptionColumn);

// The values of a stock plate shown by ShowStockPlateInList, as its line writes them
// (marks such as " mm" and the inch mark kept, alignment blanks left off). The plate stock
// entry form pre-fills its fields from them.
struct TStockPlateTexts {
    std::string Thickness;    // plate thickness ("1/2", "10 ga"); grating: bearing-bar depth
    std::string Width;        // plate width ("48", "1200 mm"); grating: bearing-bar thickness
    std::string GratingWidth; // grating width ("35 15/16"); empty for plates
    std::string Camber;       // camber ("1/2"); empty when 0 and for grating
    std::string Kerf;         // cut_or_kerf ("3/16", "0", "3 mm")
};

// Fills a row from a plate-nesting stock, built as a full line without marks, remarks,
// sequence, prices or hours: caption the row number; sub-items quantity, type code (four
// characters), description, length, grade, camber, kerf (with one trailing blank) and
// "Yes" or "No" for flips. replace as for items. Gives back the stock plate texts.
TStockPlateTexts ShowStockPlateInList(TListRow &row, bool inchesOnly, bool metric, int32_t rowNumber,
                                      const StockPlateRecord &plate, bool replace);

} // namespace twk
