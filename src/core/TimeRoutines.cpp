/*
 * Measures time between moments held as doubles, where the whole part counts days and the fraction
 * is the time of day. The forms without a nowMoment read the system clock and pass on to the forms
 * that take one, so the arithmetic stands in one place. SecondsSince builds on the split that
 * ElapsedTimeSince makes.
 */
#include "core/TimeRoutines.h"

#include "core/Strings2.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace twk {
namespace {
constexpr double kMillisecondsPerDay = 86400000.0;
}

double LocalDateTimeToMoment(const LocalDateTime &dateTime) {
    TDateRecord date{std::uint16_t(dateTime.Year), std::uint16_t(dateTime.Month),
                     std::uint16_t(dateTime.Day)};
    // 06:00 gives 21600000 ms, which is 0.25 of a day. A date that does not exist raises an error
    // in the conversion below.
    const double ms = dateTime.Hour * 3600000.0 + dateTime.Minute * 60000.0 + dateTime.Second * 1000.0 +
                      dateTime.Millisecond;
    return DateRecordToDayNumber(date) + ms / kMillisecondsPerDay;
}

double MomentNow(const TMomentClock &clock) {
    return clock ? clock() : CurrentMoment();
}

double CurrentMoment() {
    return LocalDateTimeToMoment(CurrentLocalDateTime());
}

void ElapsedTimeSince(double startMoment, std::int32_t &days, std::uint16_t &hours, std::uint16_t &minutes,
                      std::uint16_t &seconds, std::uint16_t &milliseconds) {
    ElapsedTimeSince(startMoment, CurrentMoment(), days, hours, minutes, seconds, milliseconds);
}

void ElapsedTimeSince(double startMoment, double nowMoment, std::int32_t &days, std::uint16_t &hours,
                      std::uint16_t &minutes, std::uint16_t &seconds, std::uint16_t &milliseconds) {
    const double elapsed = nowMoment - startMoment;
    double whole = std::trunc(elapsed);
    // The day count carries the sign and the time parts have none: -1.25 gives -1 day and 6 hours.
    long long ms = std::llround(std::fabs(elapsed - whole) * kMillisecondsPerDay);
    // Without this carry a fraction such as 0.999999999999 would be reported as 24 hours.
    if (ms >= 86400000LL) { // the fraction rounded up to a whole day
        ms -= 86400000LL;
        whole += elapsed < 0 ? -1 : 1;
    }
    days = std::int32_t(whole);
    hours = std::uint16_t(ms / 3600000);
    // 3725000 ms give 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds.
    minutes = std::uint16_t(ms / 60000 % 60);
    seconds = std::uint16_t(ms / 1000 % 60);
    milliseconds = std::uint16_t(ms % 1000);
}

std::int32_t SecondsSince(double startMoment) {
    return SecondsSince(startMoment, CurrentMoment());
}

std::int32_t SecondsSince(double startMoment, double nowMoment) {
    std::int32_t days;
    std::uint16_t h, m, s, ms;
    ElapsedTimeSince(startMoment, nowMoment, days, h, m, s, ms);
    // The two moments must lie less than 24855 days apart for this 32-bit sum to hold.
    return days * 86400 + h * 3600 + m * 60 + s + (ms > 750 ? 1 : 0);
}

std::string FormatElapsedTime(std::int32_t seconds, bool skipZeroLeadingParts, bool onePartPerLine) {
    const std::int32_t h = seconds / 3600;
    const std::int32_t m = seconds % 3600 / 60;
    const std::int32_t s = seconds % 60;
    const std::string separator = onePartPerLine ? std::string(LineBreak) : std::string(", ");
    std::string text;
    bool hoursWritten = false;
    if (!(h <= 0 && skipZeroLeadingParts)) {
        text += std::to_string(h) + (h == 1 ? " Hour" : " Hours") + separator;
        hoursWritten = true;
    }
    // Zero minutes stay once hours are written: 3605 gives "1 Hour, 0 Minutes, 5 Seconds", while 5
    // gives just "5 Seconds" when zero parts are skipped.
    if (m > 0 || !skipZeroLeadingParts || hoursWritten)
        text += std::to_string(m) + " Minute" + (m == 1 ? "" : "s") + separator;
    text += std::to_string(s) + " Second" + (s == 1 ? "" : "s");
    return text;
}

// Sleeps rather than spinning: the pause is short, and nothing waits on this thread.
void DelayMilliseconds(std::int32_t milliseconds) {
    // The steady clock does not jump when the system time is set, so the wait keeps its length.
    const auto start = std::chrono::steady_clock::now();
    const auto wanted = std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
    for (;;) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed > wanted)
            return;
        // The extra 100 microseconds carry the next check past its strict comparison; if the sleep
        // ends early, the loop sleeps again for the rest.
        std::this_thread::sleep_for(wanted - elapsed + std::chrono::microseconds(100));
    }
}

} // namespace twk
