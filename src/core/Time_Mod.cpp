#include "core/Time_Mod.h"

#include "platform/Error.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace twk {
LocalDateTime CurrentLocalDateTime() { return {}; }
void GetTodayDateRecord(TDateRecord &record) {}
void TextToDateRecord(const std::string &text, TDateRecord &record, bool &error) { error = true; }
std::string DateRecordToText(const TDateRecord &record) { return {}; }
std::int32_t DateRecordToDayNumber(const TDateRecord &record) { return 0; }
std::int32_t DaysSinceDateRecord(const TDateRecord &record) { return 0; }
std::int32_t DaysSinceDateRecord(const TDateRecord &record, const LocalDateTime &now) { return 0; }
std::int32_t SecondsSinceMidnight() { return 0; }
std::int32_t SecondsSinceMidnight(const LocalDateTime &now) { return 0; }
std::int32_t SecondsSinceDateAndTime(std::int32_t startSeconds, const TDateRecord &startDate) { return 0; }
std::int32_t SecondsSinceDateAndTime(std::int32_t startSeconds, const TDateRecord &startDate,
                                     const LocalDateTime &now) { return 0; }
} // namespace twk
