#pragma once
// Unit TimeRoutines: time elapsed since a moment, elapsed time in words, short waits.
// A moment is a local date and time as days since 30 December 1899 plus the fraction
// of the day.
#include "core/Time_Mod.h"

#include <cstdint>
#include <functional>
#include <string>

namespace twk {

double CurrentMoment();
// A clock of moments; an empty one is the time of day (tests hand their own).
using TMomentClock = std::function<double()>;
double MomentNow(const TMomentClock &clock);
double LocalDateTimeToMoment(const LocalDateTime &dateTime);

void ElapsedTimeSince(double startMoment, std::int32_t &days, std::uint16_t &hours, std::uint16_t &minutes,
                      std::uint16_t &seconds, std::uint16_t &milliseconds);
void ElapsedTimeSince(double startMoment, double nowMoment, std::int32_t &days, std::uint16_t &hours,
                      std::uint16_t &minutes, std::uint16_t &seconds, std::uint16_t &milliseconds);
// Whole seconds, rounded up when the milliseconds are above 750.
std::int32_t SecondsSince(double startMoment);
std::int32_t SecondsSince(double startMoment, double nowMoment);
// "1 Hour, 2 Minutes, 5 Seconds"; leading zero parts left out when asked; one part per
// line when asked.
std::string FormatElapsedTime(std::int32_t seconds, bool skipZeroLeadingParts, bool onePartPerLine);
// Returns after that time has passed (sleeps; does not process events).
void DelayMilliseconds(std::int32_t milliseconds);

} // namespace twk
