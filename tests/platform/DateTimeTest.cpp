// Day-count dates: the calendar behind them, formatting by pattern, and the replaceable source
// of the current moment.
#include "platform/DateTime.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

} // namespace

TEST(DateTime, DayCountsFollowTheCalendar)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(1970, 1, 1), 25569.0);
    EXPECT_EQ(EncodeDate(2000, 3, 1) - EncodeDate(2000, 2, 28), 2.0) << "2000 is a leap year";
    EXPECT_EQ(EncodeDate(1900, 3, 1) - EncodeDate(1900, 2, 28), 1.0) << "1900 is not";
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);

    const struct {
        int y, m, d;
    } badDates[] = { { 2023, 2, 29 }, { 2024, 4, 31 }, { 2024, 13, 1 }, { 2024, 0, 1 },
        { 2024, 1, 0 }, { 0, 1, 1 } };
    for (const auto& b : badDates) {
        SCOPED_TRACE(testing::Message() << b.y << "-" << b.m << "-" << b.d);
        EXPECT_THROW(EncodeDate(b.y, b.m, b.d), EConvertError);
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateTime, FormatsByPattern)
{
    const TDateTime t = at(2024, 3, 4, 9, 5, 7, 250);
    const struct {
        const char* format;
        TDateTime value;
        const char* text;
    } cases[] = {
        { "hh:nn:ss", t, "09:05:07" },
        { "h:n:s.z", t, "9:5:7.250" },
        { "HH:NN:SS", t, "09:05:07" },
        { "hh:nn:ss.zzz", at(2024, 3, 4, 0, 0, 0, 5), "00:00:00.005" },
        { "yyyy-mm-dd", t, "2024-03-04" },
        { "d/m/yy", t, "4/3/24" },
        // m right after an hour is the minute.
        { "dd.mm.yyyy hh:mm", t, "04.03.2024 09:05" },
        { "'at' hh", t, "at 09" },
        { "\"hh\" hh", t, "hh 09" },
        { "hh:nn:ss", at(2024, 3, 4, 23, 59, 59, 999), "23:59:59" },
        // Rounded to the millisecond first, so a hair before midnight is midnight of the next day.
        { "yyyy-mm-dd hh:nn:ss.zzz", at(2024, 3, 4, 23, 59, 59, 999) + 0.0006 / SecsPerDay,
            "2024-03-05 00:00:00.000" },
        { "yyyy-mm-dd", at(2024, 2, 29), "2024-02-29" },
        { "yyyy-mm-dd hh:nn", 0.0, "1899-12-30 00:00" },
        // Before day 0 the date counts back, the time of day still forwards.
        { "yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00" },
        { "hh:nn:ss", 1.5 / SecsPerDay, "00:00:01" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(c.format, c.value), c.text);
    }
}

TEST(DateTime, NowComesFromTheInstalledClock)
{
    struct Fixed : IDateTimeClock {
        TDateTime Now() const override { return value; }
        TDateTime value = 0;
    } fixed;
    fixed.value = at(2031, 7, 1, 18, 30);
    SetDateTimeClock(&fixed);
    EXPECT_EQ(Now(), fixed.value);
    fixed.value += 1.0 / HoursPerDay;
    EXPECT_EQ(FormatDateTime("hh:nn", Now()), "19:30");
    SetDateTimeClock(nullptr);
    // The system's clock again: some time this century.
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
    EXPECT_LT(Now(), EncodeDate(2100, 1, 1));
}
