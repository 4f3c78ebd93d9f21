/*
 * Writes numbers, money, fractions, gauges and lengths into a blank-filled display buffer at a
 * write position that each routine moves on for the next. The public number routines come in pairs
 * over one shared helper: the TFieldWidth form passes no report, the plain int form passes the
 * caller's Prompt. Whole numbers end up in WriteSignedDigits, which alone handles sign and
 * alignment; real and money amounts build on it, and sizes and lengths are put together from whole
 * numbers and fraction texts.
 */
#include "materials/DisplayFormat.h"

#include "core/Globals.h"
#include "core/Math2.h"
#include "materials/FeetInchesSixteenths.h"
#include "materials/Gages.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace twk {

namespace {

// A double's whole part as an integer, held inside the 32-bit range.
int32_t WholePart(double value) {
    // The tests are negated so that NaN, which fails every comparison, returns here and never
    // reaches the cast, which is undefined for NaN and for values out of range.
    if (!(value > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(value < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

} // namespace

std::string TDisplayBuffer::Text(int first, int last) const {
    // Positions count from 1, so the clipped range first to last becomes the half-open character
    // range first - 1 to last.
    first = std::max(first, 1);
    last = std::min(last, DisplayBufferLength);
    if (last < first)
        return {};
    return std::string(chars_.data() + first - 1, chars_.data() + last);
}

void AppendTextOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, const std::string &text) {
    for (char c : text)
        buffer.Put(writePosition++, c);
}

namespace {

// The one rule for whole numbers: the digits of the magnitude without leading zeros, a
// minus sign directly before them when negative, and with rightAlign the write position
// first moved on by the positions the sign and digits leave free in the width (at most 12;
// only a width known at run time can be wider, and its caller hands in report).
void WriteSignedDigits(TDisplayBuffer &buffer, int32_t &writePosition, bool negative, long long magnitude,
                       bool rightAlign, int width, Prompt *report) {
    // A width is checked even when rightAlign is false and it has no other effect. Without a
    // report the width is still cut to 12.
    if (width > 12) {
        if (report)
            report->ShowError("A field width > 12 was passed to the FORMAT_LONGINT_ON_DISPLAY procedure.  "
                              "Display/print formatting will be affected.");
        width = 12;
    }
    const std::string digits = (negative ? "-" : "") + std::to_string(magnitude);
    if (rightAlign) {
        // One position for every k from 1 to 11 with fewer than k + 1 characters and a
        // width above k.
        for (int k = 1; k <= 11; ++k)
            if (static_cast<int>(digits.size()) <= k && width >= k + 1)
                ++writePosition;
    }
    AppendTextOnDisplay(buffer, writePosition, digits);
}

void LongIntDigits(TDisplayBuffer &buffer, int32_t &writePosition, int32_t value, bool rightAlign, int width,
                   Prompt *report) {
    // Widened before the sign is dropped, because the magnitude of the lowest 32-bit value does
    // not fit in 32 bits.
    const long long wide = value;
    WriteSignedDigits(buffer, writePosition, wide < 0, wide < 0 ? -wide : wide, rightAlign, width, report);
}

void RealDigits(TDisplayBuffer &buffer, int32_t &writePosition, double value, int width, int decimals,
                Prompt *report) {
    decimals = std::clamp(decimals, 0, 9);
    // The magnitude is rounded half up and the sign stands before its digits, so -2.5 and
    // 2.5 differ only in the sign; a value that rounds to zero has none.
    double magnitude = RoundToDecimals(std::fabs(value), decimals, false);
    const bool negative = value < 0 && magnitude > 0;
    // Adds a tenth of the last decimal place, so that the truncations below do not lose a digit to
    // binary error. With 2 decimals 0.13 becomes 0.131, and its last digit comes from 13.1 rather
    // than from something like 12.999.
    magnitude += 1.0 / std::pow(10.0, decimals + 1);
    // The point and the decimals take their share of the width first: -2.5 in width 6 with 2
    // decimals leaves 3 positions for "-2".
    WriteSignedDigits(buffer, writePosition, negative, WholePart(magnitude), true, width - decimals - 1,
                      report);
    buffer.Put(writePosition++, '.');
    double divisor = 1;
    for (int i = 0; i < decimals; ++i) {
        divisor /= 10;
        // Scales the whole magnitude up and keeps its last digit: for 2.501 the divisor 0.1 gives
        // 25 and so 5, then 0.01 gives 250 and so 0.
        const long long scaled = static_cast<long long>(magnitude / divisor);
        buffer.Put(writePosition++, static_cast<char>('0' + scaled % 10));
    }
}

void MoneyDigits(TDisplayBuffer &buffer, int32_t &writePosition, double value, int width, int decimals,
                 Prompt *report) {
    // Wipes text written earlier too, so a money amount has to be formatted before anything else
    // goes into the same buffer. The scan below also relies on it, as the first character that is
    // not blank must belong to the amount.
    buffer.Clear();
    RealDigits(buffer, writePosition, value, width, decimals, report);
    int first = 1;
    while (first < DisplayBufferLength && buffer[first] == ' ')
        ++first;
    // 12.5 in width 8 with 2 decimals, written from position 1, starts at position 4 and gets its
    // sign at 3. In width 5 it starts at position 1, where no position is left before it, and goes
    // without a sign.
    if (first > 1)
        buffer.Put(first - 1, '$');
}

} // namespace

void FORMAT_LONGINT_ON_DISPLAY(TDisplayBuffer &buffer, int32_t &writePosition, int32_t value, bool rightAlign,
                               TFieldWidth width) {
    LongIntDigits(buffer, writePosition, value, rightAlign, width.Value(), nullptr);
}

void FORMAT_LONGINT_ON_DISPLAY(TDisplayBuffer &buffer, int32_t &writePosition, int32_t value, bool rightAlign,
                               int width, Prompt &report) {
    LongIntDigits(buffer, writePosition, value, rightAlign, width, &report);
}

void FormatRealOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, double value, TFieldWidth width,
                         int decimals) {
    RealDigits(buffer, writePosition, value, width.Value(), decimals, nullptr);
}

void FormatRealOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, double value, int width,
                         int decimals, Prompt &report) {
    RealDigits(buffer, writePosition, value, width, decimals, &report);
}

void FormatMoneyOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, double value, TFieldWidth width,
                          int decimals) {
    MoneyDigits(buffer, writePosition, value, width.Value(), decimals, nullptr);
}

void FormatMoneyOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, double value, int width,
                          int decimals, Prompt &report) {
    MoneyDigits(buffer, writePosition, value, width, decimals, &report);
}

void AppendSixteenthsFraction(TDisplayBuffer &buffer, int32_t &writePosition, int32_t sixteenths) {
    if (sixteenths >= 1 && sixteenths <= 15)
        AppendTextOnDisplay(buffer, writePosition, SixteenthsToFractionText(sixteenths));
}

void FormatInchesSixteenthsOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, int32_t sixteenths,
                                     bool forceWhole, bool inchMark) {
    const int32_t whole = sixteenths / 16;
    const int32_t rest = sixteenths % 16;
    const bool writeWhole = forceWhole || whole != 0 || sixteenths == 0;
    // Width 0 has no effect here, as the number is not right-aligned.
    if (writeWhole)
        FORMAT_LONGINT_ON_DISPLAY(buffer, writePosition, whole, false, 0);
    if (rest > 0) {
        // The blank only separates the fraction from a whole number, so a fraction alone starts
        // right at the write position.
        if (writeWhole)
            ++writePosition;
        AppendSixteenthsFraction(buffer, writePosition, rest);
    }
    if (inchMark)
        buffer.Put(writePosition++, '"');
}

std::string InchesSixteenthsToText(int32_t sixteenths, bool forceWhole, bool inchMark) {
    TDisplayBuffer buffer;
    // Starts at 1, the first valid position; Line then returns everything before the final write
    // position, skipped positions included as blanks.
    int32_t position = 1;
    FormatInchesSixteenthsOnDisplay(buffer, position, sixteenths, forceWhole, inchMark);
    return buffer.Line(position);
}

void FormatSizeOrGaugeOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, int32_t value,
                                bool forceWhole, bool inchMark) {
    // Gauges share the number range with sizes, so a code in the gauge range is never shown as
    // inches: 219 gives "10 ga", not 13 11/16, while 248 lies just above the range and gives 15
    // 1/2.
    if (value >= GaugeCodeBase && value <= GaugeCodeBase + MaxGaugeNumber) {
        FORMAT_LONGINT_ON_DISPLAY(buffer, writePosition, value - GaugeCodeBase, false, 0);
        AppendTextOnDisplay(buffer, writePosition, " ga");
    } else {
        FormatInchesSixteenthsOnDisplay(buffer, writePosition, value, forceWhole, inchMark);
    }
}

void FormatLengthOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, int32_t materialType,
                           int32_t length, bool inchesOnly, bool metric, TFieldWidth feetWidth,
                           TFieldWidth inchWidth, TFieldWidth mmWidth) {
    if (length <= 0)
        return;
    // Here length is already in millimetres and is printed unconverted. The branches below take it
    // as sixteenths of an inch.
    if (metric && materialType != mtShopBolt) {
        FORMAT_LONGINT_ON_DISPLAY(buffer, writePosition, length, true, mmWidth);
        AppendTextOnDisplay(buffer, writePosition, " mm");
    } else if (inchesOnly) {
        const int32_t whole = length / 16;
        const int32_t rest = length % 16;
        // Without whole inches the inch field is not skipped either: 8 gives a blank and 1/2",
        // while 40 in inchWidth 3 gives two blanks and 2 1/2".
        if (whole > 0)
            FORMAT_LONGINT_ON_DISPLAY(buffer, writePosition, whole, true, inchWidth);
        if (rest > 0) {
            ++writePosition;
            AppendSixteenthsFraction(buffer, writePosition, rest);
        }
        buffer.Put(writePosition++, '"');
    } else {
        // A foot is 12 * 16 = 192 sixteenths. For 1032 that is 5 feet with 72 left, 72 / 16 = 4
        // inches, and 1032 % 16 = 8 sixteenths for the fraction 1/2.
        FORMAT_LONGINT_ON_DISPLAY(buffer, writePosition, length / 192, true, feetWidth);
        AppendTextOnDisplay(buffer, writePosition, "'-");
        // The remainder keeps the inches between 0 and 11, so two positions are enough and the
        // fractions line up from row to row.
        FORMAT_LONGINT_ON_DISPLAY(buffer, writePosition, (length % 192) / 16, true, 2);
        if (length % 16 > 0) {
            ++writePosition;
            AppendSixteenthsFraction(buffer, writePosition, length % 16);
        }
    }
}

} // namespace twk
