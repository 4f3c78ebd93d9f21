/*
 * Checks date parsing, date texts, day numbers and the clock arithmetic built on them. Most clock
 * routines are given a fixed time made by At, which keeps their results exact; the last check
 * reads the real clock.
 */
#include "core/Time_Mod.h"

#include "core/Globals.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return LocalDateTime{y, mo, d, h, mi, s, ms};
}

TEST(Time_ModTest, TextToDateRecord) {
    struct Case {
        const char *text;
        bool error;
        TDateRecord expected;
    };
    // Two-digit years turn over between 79 and 80: 79 becomes 2079 and 80 becomes 1980.
    const Case cases[] = {
        {"6/21/2018", false, {2018, 6, 21}},
        {"06/21/2018", false, {2018, 6, 21}},
        {" 6/21/2018 ", false, {2018, 6, 21}},
        {"6/21/79", false, {2079, 6, 21}},
        {"6/21/80", false, {1980, 6, 21}},
        {"2/29/2000", false, {2000, 2, 29}},
        {"21/6/2018", true, {}},
        {"", true, {}},
        {"2/29/2019", true, {}},
        {"6-21-2018", true, {}},
        {"6/21", true, {}},
        {"6/21/2018x", true, {}},
    };
    for (const Case &c : cases) {
        // The record starts with recognisable values and the flag with the opposite of what is
        // expected. The parser must therefore set the flag every time, and leave the record
        // untouched when it reports an error.
        TDateRecord record{1, 2, 3};
        bool error = !c.error;
        TextToDateRecord(c.text, record, error);
        EXPECT_EQ(error, c.error) << c.text;
        const TDateRecord wanted = c.error ? TDateRecord{1, 2, 3} : c.expected;
        EXPECT_EQ(record, wanted) << c.text;
    }
}

TEST(Time_ModTest, DateTextsAndDayNumbersChangeNoSetting) {
    const FormatSettings before = GetFormatSettings();
    EXPECT_EQ(DateRecordToText({2018, 6, 21}), "06/21/2018");
    EXPECT_EQ(DateRecordToText({987, 12, 1}), "12/01/0987");
    EXPECT_EQ(GetFormatSettings().shortDateFormat, before.shortDateFormat);
    EXPECT_EQ(GetFormatSettings().dateSeparator, before.dateSeparator);

    EXPECT_EQ(DateRecordToDayNumber({1899, 12, 30}), 0);
    // Day 0 is 1899-12-30, so two days later is 2.
    EXPECT_EQ(DateRecordToDayNumber({1900, 1, 1}), 2);
    EXPECT_EQ(DateRecordToDayNumber({2018, 6, 21}), 43272);
    for (TDateRecord bad : {TDateRecord{2018, 0, 1}, TDateRecord{2018, 13, 1}, TDateRecord{2019, 2, 29},
                            TDateRecord{0, 1, 1}}) {
        EXPECT_THROW(DateRecordToText(bad), TwkError);
        try {
            DateRecordToDayNumber(bad);
            // Reached only if nothing was thrown; the try block is used because the kind of the
            // error is checked too.
            ADD_FAILURE();
        } catch (const TwkError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::Conversion);
        }
    }
}

TEST(Time_ModTest, ClockReadings) {
    // 3600 + 120 + 3 is 3723; 499 ms round down and 500 ms round up.
    EXPECT_EQ(SecondsSinceMidnight(At(2018, 6, 21, 1, 2, 3, 499)), 3723);
    EXPECT_EQ(SecondsSinceMidnight(At(2018, 6, 21, 1, 2, 3, 500)), 3724);
    EXPECT_EQ(DaysSinceDateRecord({2018, 6, 1}, At(2018, 6, 21)), 20);

    const LocalDateTime now = At(2018, 6, 21, 0, 1, 40); // 100 s into the day
    EXPECT_EQ(SecondsSinceDateAndTime(50, {2018, 6, 21}, now), 50);
    // 400 s were left of the day before, plus 100 s of today.
    EXPECT_EQ(SecondsSinceDateAndTime(86000, {2018, 6, 20}, now), 500);
    // A later start date counts as no days, which leaves 100 - 200.
    EXPECT_EQ(SecondsSinceDateAndTime(200, {2018, 6, 25}, now), -100); // a start after today
    EXPECT_EQ(SecondsSinceDateAndTime(0, {2018, 6, 19}, now), 2 * 86400 + 100);

    // Read again if midnight passes between the two readings.
    TDateRecord today;
    LocalDateTime clock;
    do {
        GetTodayDateRecord(today);
        clock = CurrentLocalDateTime();
    } while (clock.Day != today.Day);
    EXPECT_EQ(today.Year, clock.Year);
    EXPECT_EQ(DaysSinceDateRecord(today), 0);
}

} // namespace
} // namespace twk
