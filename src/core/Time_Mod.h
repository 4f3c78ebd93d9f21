#pragma once
// Unit Time_Mod: the date record that stored files keep, its conversions to and from
// text and day numbers, and clock readings in whole seconds. Nothing here changes a
// process-wide setting.
#include "core/Globals.h" // TDateRecord

#include <cstdint>
#include <string>

namespace twk {

struct FormatSettings;

// A local date and time read from the system clock (tests build their own).
struct LocalDateTime {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};
LocalDateTime CurrentLocalDateTime();

void GetTodayDateRecord(TDateRecord &record);
// Reads month/day/year with "/" between (a two-digit year by the window of the format
// settings). On a text that is not a date, error is set and the record left unchanged.
void TextToDateRecord(const std::string &text, TDateRecord &record, bool &error);
// "mm/dd/yyyy". A record that is not a real date raises TwkError (kind Conversion).
std::string DateRecordToText(const TDateRecord &record);
// The date in the settings' short date format: d and m the day and month, dd and mm with a
// leading zero, yy the year's last two digits, y, yyy and yyyy the whole year; "/" is the
// settings' date separator and every other character stands as it is. Raises like
// DateRecordToText.
std::string ShortDateText(const TDateRecord &record, const FormatSettings &settings);
// Days since 30 December 1899. Raises like DateRecordToText.
std::int32_t DateRecordToDayNumber(const TDateRecord &record);
std::int32_t DaysSinceDateRecord(const TDateRecord &record);
std::int32_t DaysSinceDateRecord(const TDateRecord &record, const LocalDateTime &now);
// Whole seconds of the time of day, rounded at 500 ms.
std::int32_t SecondsSinceMidnight();
std::int32_t SecondsSinceMidnight(const LocalDateTime &now);
std::int32_t SecondsSinceDateAndTime(std::int32_t startSeconds, const TDateRecord &startDate);
std::int32_t SecondsSinceDateAndTime(std::int32_t startSeconds, const TDateRecord &startDate,
                                     const LocalDateTime &now);

} // namespace twk
