/*
 * Reads an optional sign followed by decimal digits into a 16-bit integer. A text that is not a
 * number is kept apart from a number outside -32768..32767. StrToSmallInt turns those two outcomes
 * into a conversion error and a range error.
 */
#include "model/SmallInt.h"

#include "platform/Exceptions.h"

#include <string>

SmallIntReading ReadSmallInt(std::string_view text) noexcept
{
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    // An empty text or a lone sign is rejected, as is any non-digit in the loop below.
    if (i == text.size())
        return {};
    std::int32_t value = 0;
    bool outside = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return {};
        // Past 32768 the digits only need checking: the accumulator stays far from overflow.
        if (!outside) {
            value = value * 10 + (c - '0');
            // The accumulator may reach 32768, so "-32768" negates to -32768 and is accepted,
            // while "+32768" fails the 32767 check below.
            outside = value > 32768;
        }
    }
    if (negative)
        value = -value;
    if (outside || value > 32767)
        return { SmallIntStatus::OutOfRange, 0 };
    return { SmallIntStatus::Ok, static_cast<std::int16_t>(value) };
}

std::int16_t StrToSmallInt(std::string_view text)
{
    const SmallIntReading reading = ReadSmallInt(text);
    switch (reading.Status) {
    case SmallIntStatus::Ok:
        return reading.Value;
    case SmallIntStatus::OutOfRange:
        throw ERangeError();
    case SmallIntStatus::NotANumber:
        break;
    }
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value.");
}
