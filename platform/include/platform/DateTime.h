// Dates and times as day counts (TDateTime), the current local moment through a replaceable
// source, and formatting by pattern. Calendar names, locales and time zones are not covered.
#pragma once

#include <string>
#include <string_view>

// Days since 30 December 1899 00:00, local time; the fraction is the time of day.
using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = HoursPerDay * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;

// A source of the current local date and time. Tests install one that moves only when they
// move it, together with the millisecond clock.
class IDateTimeClock {
public:
    virtual ~IDateTimeClock() = default;
    virtual TDateTime Now() const = 0;
};

// Makes clock the source of Now (nullptr restores the system's clock). The clock must outlive
// its use; main thread only.
void SetDateTimeClock(const IDateTimeClock* clock);

// The current local date and time, to the millisecond.
TDateTime Now();

// Raises EConvertError for a date or time that does not exist (month 13, 31 April, 24:00).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);

// Writes value by format, where these letters stand for its parts:
//   yyyy / yy   year, four digits / last two      h / hh   hour (0-23), leading zero with hh
//   m / mm      month (minutes right after h)     n / nn   minute
//   d / dd      day                               s / ss   second
//   z / zzz     millisecond
// Text in single or double quotes, and every other character, is copied as it stands. The
// value is rounded to the millisecond first.
std::string FormatDateTime(std::string_view format, TDateTime value);
