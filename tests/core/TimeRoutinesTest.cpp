/*
 * Checks elapsed-time texts, arithmetic on moments and the delay routine. A moment is a double
 * counted in days from midnight of 1899-12-30, so noon of that day is 0.5. Fixed dates are used
 * where possible; the checks that read the real clock allow some slack.
 */
#include "core/TimeRoutines.h"

#include <gtest/gtest.h>

#include <chrono>

namespace twk {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Skipping drops leading zero units only: 3600 seconds keep "0 Minutes" and "0 Seconds" after the
// hour, while 5 seconds lose both larger units.
TEST(TimeRoutinesTest, FormatElapsedTime) {
    struct Case {
        int seconds;
        bool skip, lines;
        const char *expected;
    };
    const Case cases[] = {
        {3725, false, false, "1 Hour, 2 Minutes, 5 Seconds"},
        {65, true, false, "1 Minute, 5 Seconds"},
        {5, true, false, "5 Seconds"},
        {1, true, false, "1 Second"},
        {0, false, false, "0 Hours, 0 Minutes, 0 Seconds"},
        {3600, true, true, "1 Hour\r\n0 Minutes\r\n0 Seconds"},
        {7261, true, true, "2 Hours\r\n1 Minute\r\n1 Second"},
        {60, true, false, "1 Minute, 0 Seconds"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatElapsedTime(c.seconds, c.skip, c.lines), c.expected) << c.seconds;
}

TEST(TimeRoutinesTest, ElapsedTimeAndSecondsSince) {
    const double now = LocalDateTimeToMoment({2018, 6, 21, 10, 30, 0, 0});
    // Rounding up starts above three quarters of a second, not at half: 2.75 gives 2 and 2.76
    // gives 3.
    EXPECT_EQ(SecondsSince(now - 2.75 * kSecond, now), 2);
    EXPECT_EQ(SecondsSince(now - 2.76 * kSecond, now), 3);

    std::int32_t days;
    std::uint16_t h, m, s, ms;
    const double start = LocalDateTimeToMoment({2018, 6, 19, 9, 0, 0, 0});
    ElapsedTimeSince(start, now, days, h, m, s, ms);
    EXPECT_EQ(days, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 30);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(ms, 0);
    EXPECT_EQ(SecondsSince(start, now), 2 * 86400 + 5400);

    EXPECT_DOUBLE_EQ(LocalDateTimeToMoment({1899, 12, 30, 12, 0, 0, 0}), 0.5);
    // The clock is read twice, hence the tolerance.
    EXPECT_NEAR(CurrentMoment(), LocalDateTimeToMoment(CurrentLocalDateTime()), 2 * kSecond);
}

TEST(TimeRoutinesTest, DelayMillisecondsWaitsAtLeastThatLong) {
    const auto start = std::chrono::steady_clock::now();
    DelayMilliseconds(30);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

} // namespace
} // namespace twk
