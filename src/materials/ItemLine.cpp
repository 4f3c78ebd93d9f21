/*
 * Turns an item into one line of text at fixed positions, and cuts such a line into the texts of a
 * list row. The item's values are gathered in a TItemLineFields; the line builder blanks the
 * buffer, writes the columns from left to right and leaves the size text to a switch on the
 * material family. The form helpers share one convention: wp is the next free position and moves
 * past what they write. Each dimension's text is read back from the buffer as soon as it is
 * written. The list routines then read columns by the layout that the builder returns.
 */
#include "materials/ItemLine.h"

#include "core/MaterialItemHelpers.h"
#include "core/PlateStockList.h"
#include "core/Strings2.h"
#include "materials/SizeLookup.h"
#include "platform/FormatSettings.h"

namespace twk {

namespace {

// Writes at most width characters of text at a position (a fixed-length field).
void WriteFixed(TDisplayBuffer &buffer, int32_t position, const std::string &text, std::size_t width) {
    // A text shorter than the field ends the loop early, and the positions after it keep what they
    // held.
    for (std::size_t i = 0; i < width && i < text.size(); ++i)
        buffer.Put(position + static_cast<int32_t>(i), text[i]);
}

// The text a form wrote between two write positions, alignment blanks left off.
std::string Written(const TDisplayBuffer &buffer, int32_t from, int32_t to) {
    // The write position already stands one past the last character, hence to - 1.
    return TrimBlanks(buffer.Text(from, to - 1));
}

// Takes sixteenths and writes no inch mark: 768 comes out as 48. The last flag is the one
// DiameterForm sets to get the mark.
void InchesForm(TDisplayBuffer &buffer, int32_t &wp, int32_t value) {
    FormatInchesSixteenthsOnDisplay(buffer, wp, value, false, false);
}

void SizeOrGaugeForm(TDisplayBuffer &buffer, int32_t &wp, int32_t value) {
    FormatSizeOrGaugeOnDisplay(buffer, wp, value, false, false);
}

// Nothing is converted here: the stored value is already whole millimetres when metric and
// sixteenths otherwise, so the flag must match the job the item belongs to.
void InchesOrMmForm(TDisplayBuffer &buffer, int32_t &wp, int32_t value, bool metric) {
    if (metric) {
        FORMAT_LONGINT_ON_DISPLAY(buffer, wp, value, false, 0);
        AppendTextOnDisplay(buffer, wp, " mm");
    } else {
        InchesForm(buffer, wp, value);
    }
}

// Takes sixteenths: 12 gives 3/4" Dia. with the inch mark.
void DiameterForm(TDisplayBuffer &buffer, int32_t &wp, int32_t value) {
    FormatInchesSixteenthsOnDisplay(buffer, wp, value, false, true);
    AppendTextOnDisplay(buffer, wp, " Dia.");
}

// One lookup yields both the list's text and the size in inches; asDecimal picks the inches with
// three decimals in place of the text.
void SizeListForm(TDisplayBuffer &buffer, int32_t &wp, int32_t code, bool gaugesAllowed, bool asDecimal) {
    std::string text;
    double inches = 0;
    bool found = false;
    LookupSizeListEntry(text, code, inches, false, gaugesAllowed ? WireGauges : NoGauges, found);
    AppendTextOnDisplay(buffer, wp, asDecimal ? FormatFixed(inches, 3) : text);
}

// Writes a decimal without trailing zeros and, when the fraction is 0, without a point. twoDigit
// says the fraction counts hundredths, so a value below 10 needs a leading zero: 12 and 5 give
// 12.05, while 20 and 7 in tenths give 20.7.
void DecimalForm(TDisplayBuffer &buffer, int32_t &wp, int32_t whole, int32_t fraction, bool twoDigit) {
    FORMAT_LONGINT_ON_DISPLAY(buffer, wp, whole, false, 0);
    if (fraction > 0) {
        buffer.Put(wp++, '.');
        // This test must come before the zeros are stripped: 50 hundredths shrink to 5 below, and
        // testing afterwards would turn .5 into .05.
        if (fraction < 10 && twoDigit)
            buffer.Put(wp++, '0');
        // Ends because the fraction is above 0 here; with 0 it would never stop.
        while (fraction % 10 == 0)
            fraction /= 10;
        FORMAT_LONGINT_ON_DISPLAY(buffer, wp, fraction, false, 0);
    }
}

// Leaves the write position blank, writes "x" after it and moves 3 on: " x ".
void BySeparator(TDisplayBuffer &buffer, int32_t &wp) {
    // Only the x is written, so the blanks on both sides depend on the buffer having been cleared
    // before the line was begun.
    buffer.Put(wp + 1, 'x');
    wp += 3;
}

// Whole part, a point, a "0" below 10 and the hundredths: prices and hours.
void WholeAndHundredths(TDisplayBuffer &buffer, int32_t wp, int32_t whole, int32_t hundredths,
                        TFieldWidth width) {
    // wp is a copy, so the caller's position stays put. A whole part of 4 positions, the point and
    // two digits fill the 7 positions of the price column; a whole part of 2 fills the 5 of an
    // hours column. Trailing zeros stay, unlike in DecimalForm.
    FORMAT_LONGINT_ON_DISPLAY(buffer, wp, whole, true, width);
    buffer.Put(wp++, '.');
    if (hundredths < 10)
        buffer.Put(wp++, '0');
    FORMAT_LONGINT_ON_DISPLAY(buffer, wp, hundredths, false, 0);
}

bool IsX(char c) {
    return c == 'x' || c == 'X';
}

// Removes blanks next to an "x" separator, from the right, until the description ends
// before limit or no such blank is left.
void SqueezeDescription(TDisplayBuffer &buffer, int32_t &wp, int32_t limit) {
    // The description starts at 36 in both layouts, so the choice of the compact one makes no
    // difference here.
    const int32_t start = ItemLineLayoutFor(true).Description.First;
    while (wp > limit) {
        int32_t blank = 0;
        // The search runs from the right, so "4 x 3" becomes "4 x3" and then "4x3". Blanks inside
        // a size, as in 1 1/2, touch no x and are kept.
        for (int32_t p = wp; p >= start && blank == 0; --p)
            if (buffer[p] == ' ' && (IsX(buffer[p - 1]) || IsX(buffer[p + 1])))
                blank = p;
        if (blank == 0)
            return;
        // Closes the gap by moving the rest of the text one position left. Each pass shortens the
        // description by exactly one, so with wp at 54 and a limit of 51 it takes three passes.
        for (int32_t p = blank; p < wp; ++p)
            buffer.Put(p, buffer[p + 1]);
        buffer.Put(wp, ' ');
        --wp;
    }
}

// Writes one dimension with a form and keeps its text as a description part.
template <typename Form> std::string Dimension(TDisplayBuffer &buffer, int32_t &wp, Form form) {
    // The form must advance this same wp, since the part is whatever stands between the old and
    // the new position.
    const int32_t from = wp;
    form();
    return Written(buffer, from, wp);
}

// Writes the size text for the type's family and leaves wp after it, which the caller needs for
// squeezing and for adding the grating type. What desc1 to desc3 mean changes with the family.
// Parts a family does not set stay empty, and a type without a family writes nothing.
void WriteDescription(TDisplayBuffer &buffer, int32_t &wp, bool compact, bool metric, int32_t type,
                      int32_t desc1, int32_t desc2, int32_t desc3, const std::string &remarks,
                      bool inDescriptionColumn, TDescriptionParts &parts) {
    auto &b = buffer;
    using F = TMaterialFamily;
    switch (MaterialFamily(type)) {
    case F::RolledShape: {
        // The depth is in hundredths of an inch: 1205 splits into 12 and 5 and is written as
        // 12.05.
        parts.Part1 = Dimension(b, wp, [&] { DecimalForm(b, wp, desc1 / 100, desc1 % 100, true); });
        // Leaves one more blank before the separator than the other families have; squeezing can
        // take it out again.
        ++wp;
        BySeparator(b, wp);
        if (type == mtW || type == mtWT) {
            // W and WT weights are in tenths, so 220 is 22 pounds; the other rolled shapes keep
            // hundredths.
            parts.Part2 = Dimension(b, wp, [&] { DecimalForm(b, wp, desc2 / 10, desc2 % 10, false); });
        } else {
            int32_t fraction = desc2 % 100;
            // ST 3 x 8.625 and ST 2.5 x 7.375: the weight codes keep only two decimals.
            if (type == mtST && desc2 == 862 && desc1 == 300)
                fraction = 625;
            else if (type == mtST && desc2 == 737 && desc1 == 250)
                fraction = 375;
            parts.Part2 = Dimension(b, wp, [&] { DecimalForm(b, wp, desc2 / 100, fraction, true); });
        }
        break;
    }
    case F::Plate:
        parts.Part1 = Dimension(b, wp, [&] { SizeOrGaugeForm(b, wp, desc1); });
        BySeparator(b, wp);
        parts.Part2 = Dimension(b, wp, [&] { InchesOrMmForm(b, wp, desc2, metric); });
        break;
    case F::BarGrating:
        // Desc1 packs two size codes as depth * 100 + thickness: 2003 holds depth code 20 and
        // thickness code 3.
        parts.Part1 = Dimension(b, wp, [&] { SizeOrGaugeForm(b, wp, desc1 / 100); });
        BySeparator(b, wp);
        parts.Part2 = Dimension(b, wp, [&] { SizeOrGaugeForm(b, wp, desc1 % 100); });
        BySeparator(b, wp);
        parts.Part3 = Dimension(b, wp, [&] { InchesOrMmForm(b, wp, desc2, metric); });
        break;
    case F::Bar:
        // A bar has its width in desc1 and its thickness in desc2, the reverse of a plate, so the
        // metric form goes with the first dimension here.
        parts.Part1 = Dimension(b, wp, [&] { InchesOrMmForm(b, wp, desc1, metric); });
        BySeparator(b, wp);
        parts.Part2 = Dimension(b, wp, [&] { SizeOrGaugeForm(b, wp, desc2); });
        break;
    case F::Angle:
    case F::RectangularTube:
        parts.Part1 = Dimension(b, wp, [&] { InchesForm(b, wp, desc1); });
        BySeparator(b, wp);
        parts.Part2 = Dimension(b, wp, [&] { InchesForm(b, wp, desc2); });
        BySeparator(b, wp);
        parts.Part3 = Dimension(b, wp, [&] { SizeOrGaugeForm(b, wp, desc3); });
        break;
    case F::RoundTube: {
        const bool hss = type == mtRoundHSS;
        // Gauges are allowed only for the wall of a round tube. A round HSS has both sizes written
        // as decimal inches.
        parts.Part1 = Dimension(b, wp, [&] { SizeListForm(b, wp, desc1, false, hss); });
        BySeparator(b, wp);
        parts.Part2 = Dimension(b, wp, [&] { SizeListForm(b, wp, desc2, !hss, hss); });
        break;
    }
    case F::Pipe:
        parts.Part1 = Dimension(b, wp, [&] {
            // The compact line drops " Dia." to save room but keeps the inch mark.
            if (compact)
                FormatInchesSixteenthsOnDisplay(b, wp, desc1, false, true);
            else
                DiameterForm(b, wp, desc1);
        });
        ++wp;
        parts.Part2 = Dimension(b, wp, [&] {
            // Codes 1 to 3 are strength names and larger ones are schedule numbers, so 40 gives
            // "Sch. 40". With 0 nothing is written and the part is empty.
            if (desc2 == 1) {
                AppendTextOnDisplay(b, wp, "Std.");
            } else if (desc2 == 2) {
                AppendTextOnDisplay(b, wp, "XStrong");
            } else if (desc2 == 3) {
                AppendTextOnDisplay(b, wp, "XXStrong");
            } else if (desc2 > 3) {
                AppendTextOnDisplay(b, wp, "Sch. ");
                FORMAT_LONGINT_ON_DISPLAY(b, wp, desc2, false, 0);
            }
        });
        break;
    case F::Rod:
    case F::ShopBolt:
        parts.Part1 = Dimension(b, wp, [&] { DiameterForm(b, wp, desc1); });
        break;
    case F::Rebar:
        parts.Part1 = Dimension(b, wp, [&] {
            // The size is in sixteenths and a bar number counts eighths, hence the halving: 10
            // gives #5. Size 4 would be #2 but is named as plain bar.
            if (desc1 == 4) {
                AppendTextOnDisplay(b, wp, "1/4\" Plain");
            } else {
                buffer.Put(wp++, '#');
                FORMAT_LONGINT_ON_DISPLAY(b, wp, desc1 / 2, false, 0);
            }
        });
        break;
    case F::MiscItem:
    case F::MainMember: {
        // Starting 5 positions further right costs 5 characters, so the text ends at the same
        // position either way: a misc item's 24 from 31 and its 19 from 36 both end at 54.
        const std::size_t length =
            (type == mtMiscItem ? MiscItemDescriptionLength : MainMemberDescriptionLength) -
            (inDescriptionColumn ? 5 : 0);
        const std::string text = remarks.substr(0, std::min(length, remarks.size()));
        wp = inDescriptionColumn ? 36 : 31;
        WriteFixed(buffer, wp, text, length);
        // Moves on by the whole field, not by the length of the text, so wp is the same for short
        // and long remarks.
        wp += static_cast<int32_t>(length);
        parts.Part1 = TrimTrailingBlanks(text);
        break;
    }
    case F::None:
        break;
    }
}

} // namespace

TItemLineLayout ItemLineLayoutFor(bool compact) {
    // The full layout widens only the description, from 20 to 27 positions; whatever stands after
    // it moves by the same 7. A new column must add d too if it lies right of the description.
    const int32_t d = compact ? 0 : 7;
    TItemLineLayout layout;
    layout.LineNumber = {1, 3};
    layout.PieceMark = {5, 23};
    layout.Quantity = {25, 29};
    layout.TypeCode = {31, 35};
    layout.Description = {36, 55 + d};
    layout.Length = {57 + d, 69 + d};
    layout.MillMark = {71 + d, 78 + d};
    layout.Grade = {80 + d, 96 + d};
    layout.Camber = {98 + d, 105 + d};
    layout.Remarks = {108 + d, 137 + d};
    layout.Price = {139 + d, 145 + d};
    layout.PriceUnit = {147 + d, 151 + d};
    layout.ShopHours = {153 + d, 157 + d};
    layout.FieldHours = {159 + d, 163 + d};
    layout.Sequence = {165 + d, 168 + d};
    return layout;
}

// Order matters here: the description is written and squeezed before the columns to its right, so
// where it is too long their text lands on top of it. The layout in the result is the one used for
// writing, and readers of the buffer should take positions from it.
TBuiltItemLine BuildMaterialDescription(TDisplayBuffer &buffer, const TItemLineFields &f) {
    TBuiltItemLine built{ItemLineLayoutFor(f.Compact), {}};
    const TItemLineLayout &layout = built.Layout;
    TDescriptionParts &parts = built.Parts;
    // Columns that get no text for a type must read as blanks, and a reused buffer would otherwise
    // show parts of its previous line.
    buffer.Clear();
    const bool described = IsDescriptionType(f.MaterialType);

    int32_t wp = layout.LineNumber.First;
    FORMAT_LONGINT_ON_DISPLAY(buffer, wp, f.LineNumber, true, 2);
    buffer.Put(wp, ')');
    WriteFixed(buffer, layout.PieceMark.First, f.PieceMark, PieceMarkLength);
    wp = layout.Quantity.First;
    FORMAT_LONGINT_ON_DISPLAY(buffer, wp, f.Quantity, true, 5);
    // Described types have no code in the line because their text may itself begin at position 31,
    // the first of this column.
    if (!described)
        WriteFixed(buffer, layout.TypeCode.First, MaterialTypeCode(f.MaterialType), 5);

    wp = layout.Description.First;
    WriteDescription(buffer, wp, f.Compact, f.Metric, f.MaterialType, f.Desc1, f.Desc2, f.Desc3, f.Remarks,
                     f.MiscTextInDescriptionColumn, parts);

    const int32_t descriptionEnd = layout.DescriptionEnd();
    if (f.MaterialType == mtBarGrating) {
        // Squeezes harder than for other types, to make room for the grating type: in the compact
        // line wp has to come down to 51. The parts were read earlier and keep their text.
        if (f.Compact)
            SqueezeDescription(buffer, wp, descriptionEnd - 4);
        // Needs five positions: one blank and four for the type text. With wp at 51 and the column
        // ending at 55 it just fits; from 52 on the type is left out.
        if (wp < descriptionEnd && descriptionEnd - wp + 1 >= 5) {
            std::string text;
            int32_t code = f.Desc3;
            double bearing = 0, cross = 0;
            bool found = false;
            LookupGratingType(text, code, false, bearing, cross, found);
            ++wp;
            AppendTextOnDisplay(buffer, wp, text);
        }
    }
    // Described text is free text, so a blank beside an x in it may belong to the wording and must
    // stay. A main member's wp of 61 would otherwise trigger the squeeze in a compact line.
    if (f.Compact && !described)
        SqueezeDescription(buffer, wp, descriptionEnd);

    wp = layout.Length.First;
    FormatLengthOnDisplay(buffer, wp, f.MaterialType, f.Length, f.InchesOnly, f.Metric, 3, 4, 5);

    WriteFixed(buffer, layout.MillMark.First, f.MillMark, MillMarkLength);
    if (f.MaterialType != mtMainMember)
        WriteFixed(buffer, layout.Grade.First, FormatGrade(true, f.GradePrefix, f.Grade, f.GradeSuffix),
                   DisplayBufferLength);

    // Only these types show a camber. For misc items and main members the same field carries the
    // price unit, which must not appear as a size.
    if (f.MaterialType >= mtW && f.MaterialType <= mtCheckeredPlate && f.Camber > 0) {
        wp = layout.Camber.First;
        if (f.Camber < 16)
            wp += 3;
        else if (f.Camber < 160)
            wp += 1;
        InchesForm(buffer, wp, f.Camber);
    }

    if (f.MaterialType == mtMiscItem) {
        int32_t whole = 0, hundredths = 0;
        double weight = 0;
        ReadMiscWeightDigits(ToRemarksType(f.Remarks), whole, hundredths, weight);
        if (weight > 0) {
            // The weight is formatted apart from the line because Part2 is given back even when
            // ShowMiscWeight is off and the remarks column stays blank.
            TDisplayBuffer scratch;
            int32_t end = 1;
            FormatRealOnDisplay(scratch, end, weight, 1, 2);
            parts.Part2 = scratch.Line(end);
            if (f.ShowMiscWeight)
                WriteFixed(buffer, layout.Remarks.First, parts.Part2 + " LBS. PER 1 ITEM",
                           DisplayBufferLength);
        }
    } else if (f.MaterialType != mtMainMember) {
        WriteFixed(buffer, layout.Remarks.First, f.Remarks, RemarksLength);
    }

    // The type is checked before it is used as an index into PriceUnits; one outside the valid
    // types gets puError. For described types the mask drops the higher bits of camber, so 259
    // gives unit 3.
    const TPriceUnitInteger unit = described ? static_cast<TPriceUnitInteger>(f.Camber & 0xFF)
                                   : IsValidMaterialType(f.MaterialType) ? f.PriceUnits[f.MaterialType]
                                                                         : puError;
    WholeAndHundredths(buffer, layout.Price.First, f.WholePrice, f.DecimalPrice, 4);
    WriteFixed(buffer, layout.PriceUnit.First, PriceUnitName(unit, false, true), 5);
    if (f.MaterialType != mtMainMember) {
        WholeAndHundredths(buffer, layout.ShopHours.First, f.WholeShop, f.DecimalShop, 2);
        WholeAndHundredths(buffer, layout.FieldHours.First, f.WholeField, f.DecimalField, 2);
    }
    WriteFixed(buffer, layout.Sequence.First, f.Sequence, SequenceLength);
    return built;
}

// PriceUnits is not part of the item, so a caller that wants the unit of an ordinary type shown
// must set it afterwards.
TItemLineFields ItemLineFieldsOf(const TMaterialItem &item) {
    TItemLineFields fields;
    fields.MaterialType = item.MaterialType;
    fields.PieceMark = item.PieceMark;
    fields.Quantity = item.Quantity;
    fields.Desc1 = item.Desc1;
    fields.Desc2 = item.Desc2;
    fields.Desc3 = item.Desc3;
    fields.Length = item.ItemLength;
    fields.MillMark = item.MillMark;
    fields.GradePrefix = item.GradePrefix;
    fields.Grade = item.Grade;
    fields.GradeSuffix = item.GradeSuffix;
    fields.Remarks = item.Remarks;
    fields.Camber = item.Camber;
    fields.WholePrice = item.WholePrice;
    fields.DecimalPrice = item.DecimalPrice;
    fields.WholeShop = item.WholeShop;
    fields.DecimalShop = item.DecimalShop;
    fields.WholeField = item.WholeField;
    fields.DecimalField = item.DecimalField;
    fields.Sequence = item.Sequence;
    return fields;
}

TBuiltItemLine BuildMaterialDescription(TDisplayBuffer &buffer, bool compact, bool inchesOnly, bool metric,
                                        int32_t lineNumber, const TMaterialItem &item,
                                        const TPriceUnitArray &priceUnits, bool showMiscWeight,
                                        bool miscTextInDescriptionColumn) {
    TItemLineFields fields = ItemLineFieldsOf(item);
    fields.Compact = compact;
    fields.InchesOnly = inchesOnly;
    fields.Metric = metric;
    fields.LineNumber = lineNumber;
    fields.PriceUnits = priceUnits;
    fields.ShowMiscWeight = showMiscWeight;
    fields.MiscTextInDescriptionColumn = miscTextInDescriptionColumn;
    return BuildMaterialDescription(buffer, fields);
}

namespace {

// Adds the sub-items to the row, or overwrites its sub-items 0, 1 ... with them.
void FillRow(TListRow &row, int32_t rowNumber, std::vector<std::string> subItems, bool replace) {
    row.Caption = std::to_string(rowNumber);
    if (!replace) {
        row.SubItems.insert(row.SubItems.end(), subItems.begin(), subItems.end());
        return;
    }
    // The row grows if needed but never shrinks, so sub-items beyond the new ones keep their old
    // texts.
    if (row.SubItems.size() < subItems.size())
        row.SubItems.resize(subItems.size());
    for (std::size_t i = 0; i < subItems.size(); ++i)
        row.SubItems[i] = std::move(subItems[i]);
}

std::string ColumnText(const TDisplayBuffer &buffer, const TItemLineColumn &column) {
    return buffer.Text(column.First, column.Last);
}

} // namespace

TDescriptionParts ShowMaterialItemInList(TListRow &row, bool inchesOnly, bool metric, int32_t rowNumber,
                                         const TPriceUnitArray &priceUnits, const TMaterialItem &item,
                                         bool replace, bool miscTextInDescriptionColumn) {
    // Cuts or pads the remarks to 30 characters, so that positions 25-30, where a misc item keeps
    // its weight digits, exist even for a short text.
    std::string remarks = item.Remarks.substr(0, std::min<std::size_t>(RemarksLength, item.Remarks.size()));
    remarks.resize(RemarksLength, ' ');
    TDisplayBuffer buffer;
    // The list shows the mark, mill mark and sequence in columns of their own.
    TItemLineFields fields = ItemLineFieldsOf(item);
    fields.PieceMark.clear();
    fields.MillMark.clear();
    fields.Sequence.clear();
    fields.InchesOnly = inchesOnly;
    fields.Metric = metric;
    // Any number would do: the line number column is not read for the row, whose caption takes
    // rowNumber.
    fields.LineNumber = 1;
    fields.Remarks = remarks;
    fields.PriceUnits = priceUnits;
    fields.ShowMiscWeight = true;
    fields.MiscTextInDescriptionColumn = miscTextInDescriptionColumn;
    TBuiltItemLine built = BuildMaterialDescription(buffer, fields);
    const TItemLineLayout &layout = built.Layout;
    const bool described = IsDescriptionType(item.MaterialType);
    std::string type = item.MaterialType == mtMiscItem ? "MISC"
                       : item.MaterialType == mtMainMember
                           ? "MAIN"
                           : buffer.Text(layout.TypeCode.First, layout.TypeCode.Last - 1);
    // Described text is read from the type code column on, since it may start there; with the
    // switch on, it starts at 36 and the sub-item has five leading blanks. The grade is formatted
    // from the item, so a main member's grade shows here although its line leaves it out.
    FillRow(
        row, rowNumber,
        {item.PieceMark, std::to_string(item.Quantity), type,
         buffer.Text(described ? layout.TypeCode.First : layout.Description.First, layout.DescriptionEnd()),
         ColumnText(buffer, layout.Length), item.MillMark,
         FormatGrade(true, item.GradePrefix, item.Grade, item.GradeSuffix), ColumnText(buffer, layout.Camber),
         ColumnText(buffer, layout.Remarks), ColumnText(buffer, layout.Price),
         ColumnText(buffer, layout.PriceUnit), ColumnText(buffer, layout.ShopHours),
         ColumnText(buffer, layout.FieldHours), item.Sequence},
        replace);
    return std::move(built.Parts);
}

TStockPlateTexts ShowStockPlateInList(TListRow &row, bool inchesOnly, bool metric, int32_t rowNumber,
                                      const StockPlateRecord &plate, bool replace) {
    const int32_t materialType = plate.mattype, quantity = plate.quantity, descrip1 = plate.descrip1,
                  descrip2 = plate.descrip2, descrip3 = plate.descrip3, length = plate.length,
                  grade = plate.grade, camber = plate.camber, cutOrKerf = plate.cut_or_kerf;
    const char gradePrefix = plate.grade_prefix;
    const std::string &gradeSuffix = plate.grade_suffix;
    const bool flipIndicator = plate.flip_indicator;
    TPriceUnitArray units;
    // The row has no price column, so the unit only fills the line and is the same for all types.
    units.Fill(puEach);
    TDisplayBuffer buffer;
    TItemLineFields fields;
    fields.InchesOnly = inchesOnly;
    fields.Metric = metric;
    fields.LineNumber = rowNumber;
    fields.MaterialType = materialType;
    fields.Quantity = quantity;
    fields.Desc1 = descrip1;
    fields.Desc2 = descrip2;
    fields.Desc3 = descrip3;
    fields.Length = length;
    fields.GradePrefix = gradePrefix;
    fields.Grade = grade;
    fields.GradeSuffix = gradeSuffix;
    fields.Camber = camber;
    fields.PriceUnits = units;
    const TBuiltItemLine built = BuildMaterialDescription(buffer, fields);
    const TItemLineLayout &layout = built.Layout;

    // The line has no column for the kerf, so it is written in a buffer of its own.
    TDisplayBuffer kerfBuffer;
    int32_t end = 1;
    InchesOrMmForm(kerfBuffer, end, cutOrKerf, metric);
    const std::string kerf = kerfBuffer.Text(1, end);

    const TDescriptionParts &parts = built.Parts;
    const std::string camberText = ColumnText(buffer, layout.Camber);

    FillRow(row, rowNumber,
            {std::to_string(quantity), buffer.Text(layout.TypeCode.First, layout.TypeCode.Last - 1),
             buffer.Text(layout.Description.First, layout.DescriptionEnd()),
             ColumnText(buffer, layout.Length), FormatGrade(true, gradePrefix, grade, gradeSuffix),
             camberText, kerf, flipIndicator ? "Yes" : "No"},
            replace);
    // The row's texts keep their blanks for display, while the camber and kerf given back are
    // trimmed for use in entry fields.
    return {parts.Part1, parts.Part2, parts.Part3, TrimBlanks(camberText), TrimBlanks(kerf)};
}

} // namespace twk
