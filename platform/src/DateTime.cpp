// Day-count dates: the civil calendar conversions, the current moment and pattern formatting.
#include "platform/DateTime.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

// When set, Now reads this clock instead of the system's; this file never deletes it, so it must
// outlive its use.
const IDateTimeClock* g_clock = nullptr;

// Day 0 of TDateTime lies this many days before 1 January 1970.
constexpr std::int64_t UnixEpochDays = 25569;

// Days since 1 January 1970 of a date in the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    // Counts the year from 1 March, so January and February belong to the year before and a leap
    // day is the last day of its year. For 1970-01-01: y=1969, era=4, yoe=369, doy=306,
    // doe=135080, and 4*146097+135080-719468 gives 0.
    y -= m <= 2;
    // Floors the division for negative years, so each era covers 400 whole years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// Inverse of daysFromCivil: 0 gives 1970-01-01, and negative counts give earlier dates.
Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out of the day of the era before dividing by 365, so the year of the era
    // stays within 0..399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 were counted in the March-based year before, so they add one back.
    return { yoe + era * 400 + (month <= 2), month, day };
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

TDateTime systemNow()
{
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    // tm_sec can be 60 during a leap second, which EncodeTime would reject, so it is held at 59.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
        + EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(ms));
}

// The parts of a day count, rounded to the millisecond. Before day 0 the date counts back
// while the time of day still runs forwards from midnight.
struct Parts {
    Civil date;
    int hour, minute, second, millisecond;
};

// A value of -1.25 gives day -1 and a quarter day, so 06:00. The clamp keeps a rounded-up fraction
// from reaching a full day, which would give hour 24.
Parts decode(TDateTime value)
{
    std::int64_t days;
    std::int64_t ms;
    if (value >= 0) {
        const std::int64_t total = std::llround(value * MSecsPerDay);
        days = total / MSecsPerDay;
        ms = total % MSecsPerDay;
    } else {
        days = std::int64_t(std::trunc(value));
        ms = std::min<std::int64_t>(
            std::llround(std::fabs(value - double(days)) * MSecsPerDay), MSecsPerDay - 1);
    }
    // Day counts are shifted to days since 1970, the base civilFromDays works from.
    Parts p { civilFromDays(days - UnixEpochDays), 0, 0, 0, 0 };
    p.millisecond = int(ms % 1000);
    p.second = int(ms / 1000 % 60);
    p.minute = int(ms / 60000 % 60);
    p.hour = int(ms / 3600000);
    return p;
}

// Pads the magnitude and puts the sign before it, so -5 with two digits gives "-05".
void appendNumber(std::string& out, std::int64_t value, int digits)
{
    std::string text = std::to_string(value < 0 ? -value : value);
    if (int(text.size()) < digits)
        text.insert(0, std::size_t(digits) - text.size(), '0');
    if (value < 0)
        out += '-';
    out += text;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

void SetDateTimeClock(const IDateTimeClock* clock)
{
    g_clock = clock;
}

TDateTime Now()
{
    return g_clock ? g_clock->Now() : systemNow();
}

TDateTime EncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > daysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode.");
    // For 1970-01-01, daysFromCivil gives 0, so the result is 25569.
    return double(daysFromCivil(year, month, day) + UnixEpochDays);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || millisecond < 0 || millisecond > 999)
        throw EConvertError("Invalid argument to time encode.");
    // The largest sum, for 23:59:59.999, is 86,399,999, which fits in an int before the division.
    return double(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / MSecsPerDay;
}

std::string FormatDateTime(std::string_view format, TDateTime value)
{
    const Parts p = decode(value);
    std::string out;
    // An "m" run right after an "h" run means minutes, as in "hh:mm". Literal text keeps the flag
    // because it skips the reset below, and any other field clears it.
    bool afterHour = false;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = format.find(c, i + 1);
            // An unclosed quote copies the rest of the format as text.
            const std::size_t stop = end == std::string_view::npos ? format.size() : end;
            out.append(format.substr(i + 1, stop - i - 1));
            i = stop == format.size() ? stop : stop + 1;
            continue;
        }
        const char letter = lower(c);
        std::size_t run = 1;
        // The run is counted without regard to case, so "Mm" is one two-letter month field.
        while (i + run < format.size() && lower(format[i + run]) == letter)
            ++run;
        const int wide = run >= 2 ? 2 : 1;
        switch (letter) {
        case 'y':
            // "y" and "yy" give the year modulo 100; three or more letters give four digits.
            if (run <= 2)
                appendNumber(out, p.date.year % 100, 2);
            else
                appendNumber(out, p.date.year, 4);
            break;
        case 'm':
            appendNumber(out, afterHour ? p.minute : p.date.month, wide);
            break;
        case 'd':
            appendNumber(out, p.date.day, wide);
            break;
        case 'h':
            appendNumber(out, p.hour, wide);
            break;
        case 'n':
            appendNumber(out, p.minute, wide);
            break;
        case 's':
            appendNumber(out, p.second, wide);
            break;
        case 'z':
            // "z" prints milliseconds as they are; two or more letters pad them to three digits,
            // so 7 becomes "007".
            appendNumber(out, p.millisecond, run >= 2 ? 3 : 1);
            break;
        default:
            // An unknown character is copied as its whole run, and the run does not clear
            // afterHour.
            out.append(format.substr(i, run));
            i += run;
            continue;
        }
        afterHour = letter == 'h';
        i += run;
    }
    return out;
}
