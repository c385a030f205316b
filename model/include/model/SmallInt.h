// The program's one reading of a whole number as the attribute dialog, the value grids and the
// query editor take it: an optional "+" or "-", then one or more decimal digits ("007" is 7),
// nothing else and no blanks. Number values are 16 bits, so the reading tells a text that is no
// whole number apart from one outside -32768..32767.
#pragma once

#include <cstdint>
#include <string_view>

enum class SmallIntStatus { Ok, NotANumber, OutOfRange };

struct SmallIntReading {
    SmallIntStatus Status = SmallIntStatus::NotANumber;
    // The value when Status is Ok, else 0.
    std::int16_t Value = 0;
};

// OutOfRange for a whole number outside -32768..32767, however many digits it has.
SmallIntReading ReadSmallInt(std::string_view text) noexcept;

// The value of text. Raises EConvertError ("'<text>' is not a valid integer value.") for a text
// that is no whole number and ERangeError ("Range check error") for one outside the range.
std::int16_t StrToSmallInt(std::string_view text);
