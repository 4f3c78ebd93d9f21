/*
 * Converts the entered texts and list selections into a TMaterialItem and stops at the first
 * problem with a numeric code, 0 meaning accepted. CheckMaterialItemEntry drives it: it sets the
 * material type, lets TransferGUIDataToMaterialItem reset and fill the record, then checks weight,
 * main member mark and shipped marks, each step running only while the code is still 0.
 * TransferFields reads the common fields and passes on to one function per material family, so the
 * meaning of Desc1, Desc2, Desc3 and Camber depends on the type. After an error the record may be
 * partly filled.
 */
#include "materials/EnterEditMaterialItemTransfer.h"

#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "core/PriceUnit.h"
#include "core/Strings2.h"
#include "materials/FeetInchesSixteenths.h"
#include "materials/Gages.h"
#include "materials/ItemWeighability.h"
#include "materials/SizeLookup.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace twk {

namespace {

using C = TEntryControl;

bool HasPeriod(const std::string &text) {
    return text.find('.') != std::string::npos;
}

bool EndsWithInchMark(const std::string &text) {
    return !text.empty() && text.back() == '"';
}

// Reads an amount with two decimals into whole and hundredths; the three failures give the
// three codes.
int32_t ReadAmount(const std::string &text, int32_t maximumWhole, int32_t invalidCode, int32_t tooLargeCode,
                   int32_t decimalsCode, int32_t &whole, int32_t &hundredths) {
    // Cleared first, so an empty text reads as a zero amount and not as an error.
    whole = 0;
    hundredths = 0;
    if (text.empty())
        return 0;
    bool invalid = false, tooLarge = false, tooManyDecimals = false;
    double value = 0;
    ParseAmountWithTwoDecimals(text, maximumWhole, invalid, tooLarge, tooManyDecimals, value, whole,
                               hundredths);
    // If the parser sets several flags, an invalid text takes precedence over a too large one, and
    // that over too many decimals.
    if (invalid)
        return invalidCode;
    if (tooLarge)
        return tooLargeCode;
    if (tooManyDecimals)
        return decimalsCode;
    return 0;
}

// Camber of shapes and plates: empty is none; 16 inches or more is too much.
int32_t ReadCamber(const std::string &text, int32_t &camber) {
    camber = 0;
    if (text.empty())
        return 0;
    bool error = false;
    ReadInchesText(text, camber, error);
    if (error)
        return 2;
    // The value is in sixteenths: 16 inches * 16 = 256, so 255, or 15 15/16 inches, is the largest
    // camber accepted.
    if (camber >= 256)
        return 102;
    return 0;
}

int32_t ReadThickness(const std::string &text, int32_t &code) {
    bool invalid = false, tooLarge = false;
    ParseThicknessText(text, code, invalid, tooLarge);
    if (invalid)
        return 7;
    if (tooLarge)
        return 107;
    return 0;
}

// Plate and grating widths: millimetres in a metric job, else feet or inches with inches
// by default.
int32_t ReadWidth(const std::string &text, bool metric, int32_t invalidCode, int32_t zeroCode,
                  int32_t tooLargeCode, int32_t &width) {
    bool error = false;
    if (metric)
        ParseMetricDimension(text, true, width, error);
    else
        ReadFeetOrInchesText(text, true, width, error);
    if (error)
        return invalidCode;
    if (width == 0)
        return zeroCode;
    // The same number limits both systems: 9999 mm in a metric job, otherwise 9999 sixteenths,
    // which is 624 15/16 inches or just over 52 feet.
    if (width > 9999)
        return tooLargeCode;
    return 0;
}

// Two inches texts with the larger first in both the values and the texts.
int32_t ReadPairLargerFirst(std::string &firstText, std::string &secondText, int32_t invalidCode,
                            int32_t &larger, int32_t &smaller, bool &exchange) {
    bool error1 = false, error2 = false;
    ReadInchesText(TrimBlanks(firstText), larger, error1);
    if (error1)
        return invalidCode;
    ReadInchesText(TrimBlanks(secondText), smaller, error2);
    if (error2)
        return invalidCode;
    // Only reports that the second value is larger. The caller does the swapping, and equal values
    // need none.
    exchange = larger < smaller;
    return 0;
}

int32_t TransferLength(const std::string &text, int32_t type, const TEntryJobSettings &job, int32_t &length) {
    length = 0;
    // The caller has trimmed the text, so blanks alone count as empty. A misc item may go without
    // a length and keeps 0.
    if (text.empty())
        return type == mtMiscItem ? 0 : 104;
    bool error = false;
    // A shop bolt's length is read in feet and inches or in inches even in a metric job.
    if (job.MetricJob && type != mtShopBolt)
        ParseMetricDimension(text, true, length, error);
    else
        ReadFeetOrInchesText(text, job.InchesJob, length, error);
    if (error)
        return 104;
    if (length >= (job.MetricJob ? MetricLengthLimit : LengthLimitSixteenths))
        return 51;
    // An entered zero has its own code, separate from the 104 given for a missing or unreadable
    // length; for a misc item it is accepted.
    if (length == 0 && type != mtMiscItem)
        return 4;
    return 0;
}

int32_t TransferShape(TMaterialItemEntryFields &fields, int32_t type, TMaterialItem &item) {
    bool invalid = false, tooLarge = false, tooManyDecimals = false;
    double value = 0;
    int32_t whole = 0, hundredths = 0;
    ParseAmountWithTwoDecimals(TrimBlanks(fields.Text(C::BeamChannelDepth)), 99, invalid, tooLarge,
                               tooManyDecimals, value, whole, hundredths);
    if (invalid || tooLarge || tooManyDecimals)
        return 5;
    // The depth is kept in hundredths: 12.5 gives 12 * 100 + 50 = 1250.
    item.Desc1 = whole * 100 + hundredths;

    // The too large answer is not tested for the weight; the 32-bit check further down bounds it
    // instead.
    ParseAmountWithTwoDecimals(TrimBlanks(fields.Text(C::BeamChannelWeight)), 0, invalid, tooLarge,
                               tooManyDecimals, value, whole, hundredths);
    if (invalid || tooManyDecimals)
        return 5;
    // Types mtW and mtWT keep the weight in tenths, the other shapes in hundredths: 26.5 becomes
    // 265 or 2650. A second decimal such as 26.55 is refused for the first two, since tenths could
    // not hold it.
    const bool tenths = type == mtW || type == mtWT;
    if (tenths && hundredths % 10 != 0)
        return 5;
    // No table weight comes near the 32-bit range; such a text is no known size.
    const int64_t weight = tenths ? int64_t{whole} * 10 + hundredths / 10 : int64_t{whole} * 100 + hundredths;
    if (weight > std::numeric_limits<int32_t>::max())
        return 5;
    item.Desc2 = static_cast<int32_t>(weight);
    return ReadCamber(TrimBlanks(fields.Text(C::Camber)), item.Camber);
}

int32_t TransferPlate(TMaterialItemEntryFields &fields, const TEntryJobSettings &job, TMaterialItem &item) {
    // A code of 0 converts to false, so the chain goes on until a reader fails. For plates Desc1
    // is the thickness and Desc2 the width.
    if (int32_t code = ReadThickness(TrimBlanks(fields.Text(C::Thickness)), item.Desc1))
        return code;
    if (int32_t code = ReadWidth(TrimBlanks(fields.Text(C::Width)), job.MetricJob, 400, 401, 402, item.Desc2))
        return code;
    return ReadCamber(TrimBlanks(fields.Text(C::Camber)), item.Camber);
}

int32_t TransferGrating(TMaterialItemEntryFields &fields, const TEntryJobSettings &job, TMaterialItem &item) {
    int32_t depth = 0, thickness = 0;
    bool error = false;
    ReadInchesText(TrimBlanks(fields.Text(C::BearingBarDepthHeight)), depth, error);
    if (error)
        return 445;
    ReadInchesText(TrimBlanks(fields.Text(C::BearingBarWidthThickness)), thickness, error);
    if (error)
        return 446;
    // Packs two sizes in sixteenths into one number: a bar 1 1/4 inches deep and 3/16 thick gives
    // 20 * 100 + 3 = 2003. Code that takes Desc1 apart relies on this factor of 100.
    item.Desc1 = depth * 100 + thickness;
    if (int32_t code =
            ReadWidth(TrimBlanks(fields.Text(C::GratingWidth)), job.MetricJob, 447, 448, 449, item.Desc2))
        return code;
    const TDropDownList &mesh = fields.List(C::MeshType);
    if (mesh.SelectionIsBeyondStandard())
        return 444;
    // A copy is handed over because the selected text belongs to the list and SelectedText()
    // returns it by value; with nothing selected it is empty.
    std::string text = mesh.SelectedText();
    int32_t code = 0;
    double bearing = 0, cross = 0;
    bool found = false;
    LookupGratingType(text, code, true, bearing, cross, found);
    item.Desc3 = code;
    return 0;
}

int32_t TransferBar(TMaterialItemEntryFields &fields, const TEntryJobSettings &job, TMaterialItem &item) {
    // The order is the reverse of a plate's: the width goes to Desc1 and the thickness to Desc2.
    const std::string text = TrimBlanks(fields.Text(C::Width));
    bool error = false;
    if (job.MetricJob)
        ParseMetricDimension(text, true, item.Desc1, error);
    else
        ReadInchesText(text, item.Desc1, error);
    if (error)
        return 400;
    if (item.Desc1 == 0)
        return 409;
    // The first refused values: 384 sixteenths, which is 24 inches, and 609 in a metric job still
    // pass.
    if (item.Desc1 >= (job.MetricJob ? 610 : 385))
        return 11;
    return ReadThickness(TrimBlanks(fields.Text(C::Thickness)), item.Desc2);
}

// Angles (legs), tubes and HSS (faces).
int32_t TransferLegsOrFaces(TMaterialItemEntryFields &fields, C first, C second, int32_t invalidCode,
                            TMaterialItem &item) {
    bool exchange = false;
    if (int32_t code = ReadPairLargerFirst(fields.Text(first), fields.Text(second), invalidCode, item.Desc1,
                                           item.Desc2, exchange))
        return code;
    if (int32_t code = ReadThickness(TrimBlanks(fields.Text(C::Thickness)), item.Desc3))
        return code;
    // Swapped after the thickness has been read, so a failure there leaves the texts as typed.
    // Legs of 3 and 4 inches give 48 and 64, which become 64 and 48; the texts change places too,
    // so that form and record agree.
    if (exchange) {
        std::swap(item.Desc1, item.Desc2);
        std::swap(fields.Text(first), fields.Text(second));
    }
    return 0;
}

int32_t LookupSize(const std::string &text, uint8_t gauges, int32_t notFoundCode, int32_t &code) {
    // The lookup works on a copy, so the caller's text stays unchanged. Its inches result is not
    // passed on; the list code is what the record stores.
    std::string work = text;
    double inches = 0;
    bool found = false;
    LookupSizeListEntry(work, code, inches, true, gauges, found);
    return found ? 0 : notFoundCode;
}

int32_t TransferRoundTube(TMaterialItemEntryFields &fields, bool hss, TMaterialItem &item) {
    // Round HSS and other round tubes differ in their error codes and in the wall lookup, where
    // WireGauges applies to the non-HSS kind alone. Both look up the diameter with NoGauges.
    if (int32_t code =
            LookupSize(TrimBlanks(fields.Text(C::TubeDiameter)), NoGauges, hss ? 475 : 473, item.Desc1))
        return code;
    return LookupSize(TrimBlanks(fields.Text(C::TubeWall)), hss ? NoGauges : WireGauges, hss ? 476 : 474,
                      item.Desc2);
}

int32_t TransferPipe(TMaterialItemEntryFields &fields, TMaterialItem &item) {
    bool error = false;
    ReadInchesText(TrimBlanks(fields.Text(C::PipeDiameter)), item.Desc1, error);
    if (error)
        return 478;
    // 1152 sixteenths, or 72 inches, is the largest diameter accepted.
    if (item.Desc1 >= 1153)
        return 479;
    const TDropDownList &strength = fields.List(C::PipeStrength);
    if (strength.SelectionIsBeyondStandard())
        return 480;
    const std::string text = strength.SelectedText();
    const std::string schedule = "Sch. ";
    // "Sch. 40" is stored as 40, the number after the prefix. An empty text is fine here: the
    // comparison just fails and the position branch is taken.
    if (text.compare(0, schedule.size(), schedule) == 0) {
        std::optional<int> number = TryParseInt32(text.substr(schedule.size()));
        if (!number)
            return 480;
        item.Desc2 = *number;
    } else {
        // "Standard" and the two extra strong entries give 1, 2 and 3; no selection gives 0.
        item.Desc2 = strength.ItemIndex + 1;
    }
    return 0;
}

int32_t TransferRod(TMaterialItemEntryFields &fields, TMaterialItem &item) {
    bool error = false;
    ReadInchesText(TrimBlanks(fields.Text(C::RodDiameter)), item.Desc1, error);
    if (error)
        return 485;
    // 255 sixteenths is 15 15/16 inches, so a rod must stay below 16 inches.
    if (item.Desc1 > 255)
        return 16;
    return 0;
}

int32_t TransferRebar(TMaterialItemEntryFields &fields, TMaterialItem &item) {
    const TDropDownList &size = fields.List(C::RebarSize);
    if (size.SelectionIsBeyondStandard())
        return 490;
    // The first entry is the plain 1/4 inch bar, 4 sixteenths; its text has no '#' number to read.
    if (size.ItemIndex == 0) {
        item.Desc1 = 4;
        return 0;
    }
    const std::string text = size.SelectedText();
    // The empty test must come first, because substr(1) throws on an empty string. Having no
    // selection therefore ends in 490.
    std::optional<int> number = text.empty() ? std::nullopt : TryParseInt32(text.substr(1));
    if (!number)
        return 490;
    // A bar number counts eighths of an inch, so doubling gives sixteenths: "#5" becomes 10, which
    // is 5/8 inch.
    item.Desc1 = *number * 2;
    return 0;
}

int32_t TransferBolt(TMaterialItemEntryFields &fields, TMaterialItem &item) {
    const TDropDownList &diameter = fields.List(C::BoltDiameter);
    if (diameter.SelectionIsBeyondStandard())
        return 495;
    bool error = false;
    ReadInchesText(diameter.SelectedText(), item.Desc1, error);
    if (error)
        return 495;
    // Accepts up to 48 sixteenths, or 3 inches; the largest standard entry, 1 1/2 inches, comes to
    // 24.
    if (item.Desc1 >= 49)
        return 496;
    return 0;
}

int32_t TransferPriceUnit(TMaterialItemEntryFields &fields, TMaterialItem &item) {
    const TDropDownList &unit = fields.List(C::PriceUnit);
    if (unit.SelectionIsBeyondStandard())
        return 500;
    // For misc items and main members Camber holds the price unit, not a camber. "Each" is stored
    // as 1, "Foot" as 5, and no selection as 0.
    item.Camber = unit.ItemIndex + 1;
    return 0;
}

int32_t TransferMiscItem(TMaterialItemEntryFields &fields, TMaterialItem &item) {
    // The description is stored in Remarks, which is why TransferFields leaves the Remarks control
    // unread for description types.
    item.Remarks = TrimBlanks(fields.Text(C::MiscItemDescription));
    if (item.Remarks.empty())
        return 501;
    if (item.Remarks.size() > static_cast<std::size_t>(MiscItemDescriptionLength))
        return 304;
    int32_t whole = 0, hundredths = 0;
    if (int32_t code =
            ReadAmount(TrimBlanks(fields.Text(C::MiscWeight)), 9999, 52, 251, 252, whole, hundredths))
        return code;
    // The weight is put into Remarks with the description, so this must follow the length check,
    // which measures the description alone.
    StoreMiscWeightDigits(item.Remarks, whole, hundredths);
    return TransferPriceUnit(fields, item);
}

int32_t TransferMainMember(TMaterialItemEntryFields &fields, TMaterialItem &item) {
    item.Remarks = TrimBlanks(fields.Text(C::MainMemberDescription));
    if (item.Remarks.empty())
        return 502;
    if (item.Remarks.size() > static_cast<std::size_t>(MainMemberDescriptionLength))
        return 305;
    return TransferPriceUnit(fields, item);
}

int32_t TransferQuantity(const std::string &text, int32_t &quantity) {
    // Read as a floating number, so "12.0" passes as 12 and a fraction can be reported by its own
    // code.
    std::optional<double> value = TryParseFloat(text);
    if (!value)
        return 103;
    if (*value < 0)
        return 204;
    const double whole = std::trunc(*value);
    // Tested before zero, so 0.5 is reported as a fraction (205) and not as a zero quantity (3).
    // The small tolerance lets tiny rounding remainders through.
    if (*value - whole > 0.000001)
        return 205;
    if (whole == 0)
        return 3;
    // Compared while still a double, so a huge number is refused before the cast to 32 bits.
    if (whole > MaxItemQuantity)
        return 203;
    quantity = static_cast<int32_t>(whole);
    return 0;
}

int32_t TransferFields(TMaterialItemEntryFields &fields, const TEntryJobSettings &job, TMaterialItem &item) {
    const int32_t type = item.MaterialType;
    const bool mainMember = type == mtMainMember;
    const bool described = IsDescriptionType(type);

    // The order of the checks decides which code is reported when several fields are wrong. The
    // mark keeps its case, because MainMemberPieceMarkError later distinguishes capitals from
    // small letters; the sequence, in contrast, is upper-cased.
    item.PieceMark = TrimBlanks(fields.Text(C::PieceMark));
    if (item.PieceMark.size() > static_cast<std::size_t>(PieceMarkLength))
        return 300;
    if (!mainMember) {
        item.MillMark = TrimBlanks(fields.Text(C::MillMark));
        if (item.MillMark.size() > static_cast<std::size_t>(MillMarkLength))
            return 301;
    }
    item.Sequence = AsciiUpperCase(TrimBlanks(fields.Text(C::Sequence)));
    if (item.Sequence.size() > static_cast<std::size_t>(SequenceLength))
        return 302;
    if (int32_t code = TransferQuantity(TrimBlanks(fields.Text(C::Quantity)), item.Quantity))
        return code;
    if (int32_t code = ReadAmount(TrimBlanks(fields.Text(C::Price)), 9999, 150, 151, 152, item.WholePrice,
                                  item.DecimalPrice))
        return code;
    // A main member has no length, grade or hours read; those members keep what
    // InitNewMaterialItem gave them.
    if (!mainMember) {
        if (int32_t code = TransferLength(TrimBlanks(fields.Text(C::Length)), type, job, item.ItemLength))
            return code;
        int32_t gradeError = 0;
        ParseGradeText(TrimBlanks(fields.Text(C::Grade)), type == mtMiscItem, item.GradePrefix, item.Grade,
                       item.GradeSuffix, gradeError);
        // Whatever the parser's own grade error is, the caller sees this single code.
        if (gradeError != 0)
            return InvalidGradeErrorCode;
        if (int32_t code = ReadAmount(TrimBlanks(fields.Text(C::ShopHours)), 99, 160, 161, 162,
                                      item.WholeShop, item.DecimalShop))
            return code;
        if (int32_t code = ReadAmount(TrimBlanks(fields.Text(C::FieldHours)), 99, 170, 171, 172,
                                      item.WholeField, item.DecimalField))
            return code;
    }
    if (!described) {
        item.Remarks = TrimBlanks(fields.Text(C::Remarks));
        if (item.Remarks.size() > static_cast<std::size_t>(RemarksLength))
            return 303;
    }

    using F = TMaterialFamily;
    switch (MaterialFamily(type)) {
    case F::RolledShape:
        return TransferShape(fields, type, item);
    case F::Plate:
        return TransferPlate(fields, job, item);
    case F::BarGrating:
        return TransferGrating(fields, job, item);
    case F::Bar:
        return TransferBar(fields, job, item);
    case F::Angle:
        return TransferLegsOrFaces(fields, C::Leg1, C::Leg2, 425, item);
    case F::RectangularTube:
        return TransferLegsOrFaces(fields, C::FaceA, C::FaceB, type == mtTube ? 450 : 451, item);
    case F::RoundTube:
        return TransferRoundTube(fields, type == mtRoundHSS, item);
    case F::Pipe:
        return TransferPipe(fields, item);
    case F::Rod:
        return TransferRod(fields, item);
    case F::Rebar:
        return TransferRebar(fields, item);
    case F::ShopBolt:
        return TransferBolt(fields, item);
    case F::MiscItem:
        return TransferMiscItem(fields, item);
    case F::MainMember:
        return TransferMainMember(fields, item);
    case F::None:
        // A type of this family has no size fields to read and passes on the common fields alone.
        break;
    }
    return 0;
}

} // namespace

bool LengthTextIsFeetInches(const std::string &text, bool inchesByDefault) {
    // A single character can't carry both a digit and a mark, so the default decides: "5" is
    // inches in an inches job and feet otherwise.
    if (text.size() <= 1)
        return !inchesByDefault;
    if (inchesByDefault) {
        if (EndsWithInchMark(text))
            return false;
        if (CountCharInString('\'', text) == 1)
            return true;
        // With one dash and one blank, the dash must come first for feet: "5-6 1/2" is 5 feet 6
        // 1/2 inches, while "2 1-2" goes to the inches parser.
        if (CountCharInString('-', text) == 1 && CountCharInString(' ', text) == 1)
            return text.find('-') < text.find(' ');
        return false;
    }
    // When feet are the default, a closing inch mark without any foot mark is what makes a text
    // inches: 66" is inches, while 66 and 5'6" are feet.
    return !(EndsWithInchMark(text) && CountCharInString('\'', text) == 0);
}

void ReadInchesText(const std::string &text, int32_t &sixteenths, bool &error) {
    // The period picks the parser, so 10.5 and 10 1/2 both come to 168 sixteenths.
    if (HasPeriod(text))
        ParseDecimalInchesText(text, sixteenths, error);
    else
        ParseInchesAndFractionText(text, sixteenths, error);
}

void ReadFeetOrInchesText(const std::string &text, bool inchesByDefault, int32_t &sixteenths, bool &error) {
    // The unit is settled before the period is looked at. With feet as default, 5.5 is decimal
    // feet (1056 sixteenths), but 5.5" is decimal inches (88).
    if (!LengthTextIsFeetInches(text, inchesByDefault))
        ReadInchesText(text, sixteenths, error);
    else if (HasPeriod(text))
        ParseDecimalFeetText(text, sixteenths, error);
    else
        ParseFeetInchesText(text, sixteenths, error);
}

void TransferGUIDataToMaterialItem(TMaterialItemEntryFields &fields, const TEntryJobSettings &job,
                                   TMaterialItem &itemInfo, int32_t &error) {
    error = 0;
    // The material type set by the caller has to survive this reset, because TransferFields reads
    // it from the record to choose its path.
    InitNewMaterialItem(itemInfo, job.DefaultSequence, job.DefaultGradePrefix, job.DefaultGrade,
                        job.DefaultGradeSuffix, job.PriceUnit);
    error = TransferFields(fields, job, itemInfo);
}

// Returns a position counted from 1, with 0 for not found, so callers subtract 1 before indexing.
// If a mark occurs twice, the first position is returned.
int ShippedMarkIndex(const TEntryOkContext &context, const std::string &mark) {
    if (context.ShippedMarks == nullptr)
        return 0;
    const std::string sought = TrimTrailingBlanks(mark);
    // The smaller of the stated count and the real size is used, so a count that is too high can't
    // read past the end; a negative one leaves the loop unentered.
    const int count = std::min<int>(context.ShippedMarkCount, static_cast<int>(context.ShippedMarks->size()));
    for (int k = 1; k <= count; ++k)
        if (TrimTrailingBlanks((*context.ShippedMarks)[static_cast<std::size_t>(k - 1)]) == sought)
            return k;
    return 0;
}

int32_t MainMemberPieceMarkError(const std::string &pieceMark, bool normalScheme) {
    const std::string mark = TrimBlanks(pieceMark);
    if (mark.empty())
        return 8;
    if (IsMajorPieceMark(mark, normalScheme))
        return 0;
    if (!normalScheme)
        return 99;
    // Not major under the normal scheme: no capital letter, or a small one beside it.
    const bool upper = std::any_of(mark.begin(), mark.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // Of two marks refused above, "b12" has no capital and gives 9, while "Bb12" has one and gives
    // 10.
    return upper ? 10 : 9;
}

int32_t ProductionControlHistoryError(const TMaterialItem &item, const TEntryOkContext &context) {
    // Without shipped marks there is no history to conflict with, so the item passes in any usage
    // mode.
    if (context.ShippedMarkCount <= 0 || context.ShippedMarks == nullptr)
        return 0;
    const int index = ShippedMarkIndex(context, item.PieceMark);
    if (context.UsageMode == TEnterEditImportMode::EditExistingItem) {
        if (TrimTrailingBlanks(item.PieceMark) != TrimTrailingBlanks(context.MarkBeforeEditing)) {
            // The old mark is tested first: renaming a shipped item gives 13 even if the new mark
            // is shipped too. Taking over another item's shipped mark gives 98.
            if (ShippedMarkIndex(context, context.MarkBeforeEditing) > 0)
                return 13;
            return index > 0 ? 98 : 0;
        }
        const std::vector<int32_t> *shipped = context.ShippedQuantities;
        // With the mark unchanged, the quantity may not fall below what was shipped: with 5
        // shipped, 4 gives 14 and 5 passes. A missing or shorter quantity list skips this test
        // instead of reading past its end.
        if (index > 0 && shipped != nullptr && static_cast<std::size_t>(index) <= shipped->size() &&
            item.Quantity < (*shipped)[static_cast<std::size_t>(index - 1)])
            return 14;
        return 0;
    }
    // Outside editing, the item counts as an addition, and any mark already shipped is refused.
    return index > 0 ? 12 : 0;
}

TEntryOkOutcome CheckMaterialItemEntry(TMaterialItemEntryFields &fields, const TEntryJobSettings &job,
                                       const TEntryOkContext &context) {
    TEntryOkOutcome outcome;
    // Must be set before the transfer, which picks the fields to read by this type.
    outcome.Item.MaterialType = context.MaterialType;
    int32_t error = 0;
    TransferGUIDataToMaterialItem(fields, job, outcome.Item, error);
    // Runs on the filled record, so it needs a transfer without error. It shares code 5 with
    // unreadable shape sizes.
    if (error == 0 && !ItemWeightComputable(outcome.Item, job.MetricJob, job.CustomAluminumIBeamSizes))
        error = 5;
    if (error == 0 && context.MaterialType == mtMainMember)
        error = MainMemberPieceMarkError(outcome.Item.PieceMark, context.NormalMarkScheme);
    if (error == 0)
        error = ProductionControlHistoryError(outcome.Item, context);
    outcome.ErrorCode = error;
    // Set for an accepted import line whose mark and quantity both equal the watched ones, in the
    // mode that deletes on matching quantities. An empty watched mark turns this off; otherwise an
    // item without a piece mark could match it. The deletion is left to the caller.
    outcome.MarkPreviousItemForDeletion =
        error == 0 && context.UsageMode == TEnterEditImportMode::ImportExternalItem &&
        !context.RedundantMajorPieceMarkToWatchFor.empty() &&
        TrimBlanks(outcome.Item.PieceMark) == TrimBlanks(context.RedundantMajorPieceMarkToWatchFor) &&
        outcome.Item.Quantity == context.RedundantMajorMarkQuantityToWatchFor &&
        context.SDS2MajorMarkCorrectionMode == TSDS2MajorMarkCorrectionMode::DeleteMajorMarkIfQuantitiesMatch;
    return outcome;
}

} // namespace twk
