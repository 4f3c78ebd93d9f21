#include "core/TimeRoutines.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace twk {
double CurrentMoment() { return 0; }
double LocalDateTimeToMoment(const LocalDateTime &dateTime) { return 0; }
void ElapsedTimeSince(double startMoment, std::int32_t &days, std::uint16_t &hours, std::uint16_t &minutes,
                      std::uint16_t &seconds, std::uint16_t &milliseconds) {}
void ElapsedTimeSince(double startMoment, double nowMoment, std::int32_t &days, std::uint16_t &hours,
                      std::uint16_t &minutes, std::uint16_t &seconds, std::uint16_t &milliseconds) {}
std::int32_t SecondsSince(double startMoment) { return 0; }
std::int32_t SecondsSince(double startMoment, double nowMoment) { return 0; }
std::string FormatElapsedTime(std::int32_t seconds, bool skipZeroLeadingParts, bool onePartPerLine) { return {}; }
void DelayMilliseconds(std::int32_t milliseconds) {}
} // namespace twk
