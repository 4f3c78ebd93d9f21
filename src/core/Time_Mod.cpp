/*
 * Converts dates between records, texts and day numbers, and takes differences in days and
 * seconds. IsRealDate is the common gate: parsing answers false for a date that does not exist,
 * while the conversions from a record raise an error. The counts that depend on the present time
 * come in pairs, one reading the clock and passing the reading to the other, which does the
 * arithmetic.
 */
#include "core/Time_Mod.h"

#include "core/Globals.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace twk {
namespace {

using namespace std::chrono;

// Day numbers count from here, so 1 January 1900 is day 2 and earlier dates are negative.
constexpr sys_days kDayZero = sys_days{year{1899} / December / 30};

bool IsRealDate(int y, int m, int d) {
    if (y < 1 || y > 9999)
        return false;
    year_month_day ymd{year{y}, month{unsigned(m)}, day{unsigned(d)}};
    // ok() knows month lengths and leap years. The plain range checks are needed as well, because
    // the chrono month and day types hold only small values and a number above 255 would not be
    // kept as given.
    return m >= 1 && m <= 12 && d >= 1 && d <= 31 && ymd.ok();
}

[[noreturn]] void RaiseBadDate() {
    throw TwkError("Invalid argument to date encode", ErrorKind::Conversion);
}

std::int32_t DayNumber(int y, int m, int d) {
    if (!IsRealDate(y, m, d))
        RaiseBadDate();
    return std::int32_t((sys_days{year{y} / month{unsigned(m)} / day{unsigned(d)}} - kDayZero).count());
}

// Month, day and year in the order of the settings' short date format, separated by
// its date separator; a year of one or two digits falls in the settings' window.
bool ParseDate(const std::string &text, const FormatSettings &settings, int &y, int &m, int &d) {
    std::vector<char> order;
    // Repeated letters collapse into one entry: "yyyy-MM-dd" gives y, m, d. A format that does not
    // yield three entries falls back to month, day, year.
    for (char c : settings.shortDateFormat) {
        char lower = char(std::tolower(static_cast<unsigned char>(c)));
        if ((lower == 'm' || lower == 'd' || lower == 'y') && (order.empty() || order.back() != lower))
            order.push_back(lower);
    }
    if (order.size() != 3)
        order = {'m', 'd', 'y'};

    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::string body = text.substr(first, last - first + 1);

    // Starts with one part, and each separator opens another. Two separators in a row leave an
    // empty part, which is refused below; a blank inside the text is refused here.
    std::vector<std::string> parts(1);
    for (char c : body) {
        if (c == settings.dateSeparator)
            parts.emplace_back();
        else if (std::isdigit(static_cast<unsigned char>(c)))
            parts.back() += c;
        else
            return false;
    }
    if (parts.size() != 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string &part = parts[i];
        // The limit of four digits also keeps stoi from overflowing.
        if (part.empty() || part.size() > 4)
            return false;
        int value = std::stoi(part);
        switch (order[i]) {
        case 'm':
            m = value;
            break;
        case 'd':
            d = value;
            break;
        default:
            // The number of digits decides, not the value: "05" goes through the window, while
            // "0005" is the year 5.
            y = part.size() <= 2 ? settings.ExpandTwoDigitYear(value) : value;
            break;
        }
    }
    return IsRealDate(y, m, d);
}

} // namespace

LocalDateTime CurrentLocalDateTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    // Fills the caller's own structure, so calls from several threads share no buffer.
    localtime_r(&now.tv_sec, &local);
    LocalDateTime result;
    result.Year = local.tm_year + 1900;
    result.Month = local.tm_mon + 1;
    result.Day = local.tm_mday;
    result.Hour = local.tm_hour;
    result.Minute = local.tm_min;
    // The C library may report 60 for a leap second; it is held at 59 to keep the time of day
    // below 24 hours.
    result.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.Millisecond = int(now.tv_nsec / 1000000);
    return result;
}

void GetTodayDateRecord(TDateRecord &record) {
    LocalDateTime now = CurrentLocalDateTime();
    record = {std::uint16_t(now.Year), std::uint16_t(now.Month), std::uint16_t(now.Day)};
}

void TextToDateRecord(const std::string &text, TDateRecord &record, bool &error) {
    int y = 0, m = 0, d = 0;
    // Parses into locals first, so a failure part of the way through cannot leave a half-changed
    // record.
    error = !ParseDate(text, MakeFormatRecords(GetFormatSettings()).DateFormatSettings, y, m, d);
    if (!error)
        record = {std::uint16_t(y), std::uint16_t(m), std::uint16_t(d)};
}

std::string DateRecordToText(const TDateRecord &record) {
    if (!IsRealDate(record.Year, record.Month, record.Day))
        RaiseBadDate();
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u", unsigned(record.Month), unsigned(record.Day),
                  unsigned(record.Year));
    return text;
}

std::string ShortDateText(const TDateRecord &record, const FormatSettings &settings) {
    if (!IsRealDate(record.Year, record.Month, record.Day))
        RaiseBadDate();
    auto digits = [](unsigned value, std::size_t width) {
        std::string text = std::to_string(value);
        return text.size() < width ? std::string(width - text.size(), '0') + text : text;
    };
    const std::string &format = settings.shortDateFormat;
    std::string text;
    for (std::size_t i = 0; i < format.size();) {
        const char lower = char(std::tolower(static_cast<unsigned char>(format[i])));
        // Equal letters of either case form one run and are replaced together; any other character
        // is a run of one.
        std::size_t run = 1;
        if (lower == 'd' || lower == 'm' || lower == 'y')
            while (i + run < format.size() &&
                   std::tolower(static_cast<unsigned char>(format[i + run])) == lower)
                ++run;
        // Runs longer than two also print numbers, not names: with the format "d/mmm/yy" and "/"
        // as separator, 5 March 2024 becomes "5/03/24".
        if (lower == 'd')
            text += digits(record.Day, run >= 2 ? 2 : 1);
        else if (lower == 'm')
            text += digits(record.Month, run >= 2 ? 2 : 1);
        else if (lower == 'y')
            text += run == 2 ? digits(record.Year % 100u, 2) : digits(record.Year, 4);
        else
            text += format[i] == '/' ? settings.dateSeparator : format[i];
        i += run;
    }
    return text;
}

std::int32_t DateRecordToDayNumber(const TDateRecord &record) {
    return DayNumber(record.Year, record.Month, record.Day);
}

std::int32_t DaysSinceDateRecord(const TDateRecord &record) {
    return DaysSinceDateRecord(record, CurrentLocalDateTime());
}

std::int32_t DaysSinceDateRecord(const TDateRecord &record, const LocalDateTime &now) {
    // Only the dates count: from 23:59 on one day to 00:01 on the next is 1 day. A record later
    // than now gives a negative number.
    return DayNumber(now.Year, now.Month, now.Day) - DateRecordToDayNumber(record);
}

std::int32_t SecondsSinceMidnight() {
    return SecondsSinceMidnight(CurrentLocalDateTime());
}

std::int32_t SecondsSinceMidnight(const LocalDateTime &now) {
    // The rounding can reach the full day: 23:59:59.500 gives 86400.
    return now.Hour * 3600 + now.Minute * 60 + now.Second + (now.Millisecond >= 500 ? 1 : 0);
}

std::int32_t SecondsSinceDateAndTime(std::int32_t startSeconds, const TDateRecord &startDate) {
    return SecondsSinceDateAndTime(startSeconds, startDate, CurrentLocalDateTime());
}

std::int32_t SecondsSinceDateAndTime(std::int32_t startSeconds, const TDateRecord &startDate,
                                     const LocalDateTime &now) {
    const std::int32_t days = DaysSinceDateRecord(startDate, now);
    // On the same day, or when the start date lies ahead, only the times of day are compared, and
    // the result can be negative. Across midnight the days come in: from 82800 (23:00) to 01:00
    // the next day is 86400 + 3600 - 82800 = 7200.
    if (days <= 0)
        return SecondsSinceMidnight(now) - startSeconds;
    return days * 86400 + SecondsSinceMidnight(now) - startSeconds;
}

} // namespace twk
