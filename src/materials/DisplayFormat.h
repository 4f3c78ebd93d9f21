#pragma once
// Formatting into a display buffer: numbers, money amounts, fractions, sizes, gauges and
// lengths appended at a moving write position. The item line builds every column with
// these; printout writers and value screens call them one by one.
//
// The caller blank-fills the buffer before use. The routines never write blanks to align:
// they skip positions, so the blank fill is what aligns the text. Every routine writes at
// the write position and leaves it just after what it wrote. A negative number (an
// over-shipment's remaining quantity) prints with its "-" directly before the digits, the
// sign counting in the width: -5 in width 3 gives " -5", -2.5 in width 6 with 2 decimals
// " -2.50", and as money in width 7 " $-2.50".
#include <array>
#include <cstdint>
#include <string>

namespace twk {

class Prompt;

inline constexpr int DisplayBufferLength = 255;

// 255 characters, positions 1 to 255. A write outside them is dropped (the write
// position still moves), so a long text never runs past the buffer.
class TDisplayBuffer {
public:
    TDisplayBuffer() { Clear(); }
    // Every position back to a blank.
    void Clear() { chars_.fill(' '); }
    char operator[](int position) const { return Valid(position) ? chars_[position - 1] : ' '; }
    void Put(int position, char c) {
        if (Valid(position))
            chars_[position - 1] = c;
    }
    // Positions first to last inclusive (clipped to 1..255); empty when last < first.
    std::string Text(int first, int last) const;
    // Positions 1 to writePosition - 1: the line written so far.
    std::string Line(int writePosition) const { return Text(1, writePosition - 1); }

private:
    static bool Valid(int position) { return position >= 1 && position <= DisplayBufferLength; }
    std::array<char, DisplayBufferLength> chars_;
};

// Appends text at the write position.
void AppendTextOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, const std::string &text);

// A field width of the number routines that the compiler has checked: 0 to 12 positions,
// the most a number may take. Every width the program passes is one of these, so a wider
// field is a fault the build refuses.
class TFieldWidth {
public:
    consteval TFieldWidth(int width) : value_(width) {
        if (width < 0 || width > 12)
            throw "a number field is 0 to 12 positions wide"; // not a constant: the build fails
    }
    constexpr int Value() const { return value_; }

private:
    int value_;
};

// The decimal digits of the value, without leading zeros ("0" for zero). With rightAlign
// the write position first moves on by the positions the digits leave free in a field of
// the given width.
void FORMAT_LONGINT_ON_DISPLAY(TDisplayBuffer &buffer, int32_t &writePosition, int32_t value, bool rightAlign,
                               TFieldWidth width);
// The same for a width known only when it runs: one above 12 is the caller's fault,
// reported through report, and counts as 12.
void FORMAT_LONGINT_ON_DISPLAY(TDisplayBuffer &buffer, int32_t &writePosition, int32_t value, bool rightAlign,
                               int width, Prompt &report);

// The value rounded to the given decimals (at most 9): the whole part right-aligned in
// width - decimals - 1, a point (also for 0 decimals), then the decimals. 0.125 with 2
// decimals gives "0.13"; 5 with 0 decimals gives "5.".
void FormatRealOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, double value, TFieldWidth width,
                         int decimals);
// The same for a width known only when it runs: a whole part wider than 12 is reported
// through report and counts as 12.
void FormatRealOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, double value, int width,
                         int decimals, Prompt &report);

// Blank-fills the whole buffer, writes the value as FormatRealOnDisplay does and puts a
// dollar sign in the blank just before the first written character.
void FormatMoneyOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, double value, TFieldWidth width,
                          int decimals);
void FormatMoneyOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, double value, int width,
                          int decimals, Prompt &report);

// The fraction of 1 to 15 sixteenths in lowest terms ("1/16", "1/8" ... "15/16"). Any other
// value writes nothing.
void AppendSixteenthsFraction(TDisplayBuffer &buffer, int32_t &writePosition, int32_t sixteenths);

// Inches and sixteenths: the whole inches (when forceWhole, when not 0, or when the value
// is 0), a blank and the fraction when there is one, and the inch mark when asked.
// 24 gives "1 1/2", 8 gives "1/2", 16 gives "1", 8 with forceWhole gives "0 1/2".
void FormatInchesSixteenthsOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, int32_t sixteenths,
                                     bool forceWhole, bool inchMark);

// The same text as a string.
std::string InchesSixteenthsToText(int32_t sixteenths, bool forceWhole, bool inchMark);

// A thickness code 209..247 as the gauge ("10 ga" for 219); any other value in inches.
void FormatSizeOrGaugeOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, int32_t value,
                                bool forceWhole, bool inchMark);

// A length column. Nothing for 0 or less. Metric job (not a shop bolt): millimetres
// right-aligned in mmWidth and " mm". Inches-only job: whole inches right-aligned in
// inchWidth (only when above 0), a blank, the fraction when there is one, and the inch
// mark. Otherwise feet right-aligned in feetWidth, "'-", inches right-aligned in 2, and a
// blank and the fraction when there is one: 1032 with feetWidth 3 gives "  5'- 4 1/2".
// Shop bolt lengths are always sixteenths, also in a metric job.
void FormatLengthOnDisplay(TDisplayBuffer &buffer, int32_t &writePosition, int32_t materialType,
                           int32_t length, bool inchesOnly, bool metric, TFieldWidth feetWidth,
                           TFieldWidth inchWidth, TFieldWidth mmWidth);

} // namespace twk
