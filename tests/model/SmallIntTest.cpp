// The whole-number reading the dialogs and grids share: which texts are numbers, and which of
// the rest are numbers outside the 16-bit range.
#include "model/SmallInt.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using enum SmallIntStatus;

TEST(SmallInt, TellsNoNumberFromOutOfRange)
{
    const struct Case {
        const char* text;
        SmallIntStatus status;
        std::int16_t value;
    } cases[] = {
        { "0", Ok, 0 },
        { "-0", Ok, 0 },
        { "007", Ok, 7 },
        { "+12", Ok, 12 },
        { "32767", Ok, 32767 },
        { "-32768", Ok, -32768 },
        { "000000000000000000001", Ok, 1 },
        { "32768", OutOfRange, 0 },
        { "-32769", OutOfRange, 0 },
        { "40000", OutOfRange, 0 },
        { "99999999999999999999999", OutOfRange, 0 },
        { "", NotANumber, 0 },
        { "+", NotANumber, 0 },
        { "-", NotANumber, 0 },
        { " 1", NotANumber, 0 },
        { "1 ", NotANumber, 0 },
        { "abc", NotANumber, 0 },
        { "1e3", NotANumber, 0 },
        { "0x10", NotANumber, 0 },
        { "--1", NotANumber, 0 },
        { "3.5", NotANumber, 0 },
        // Digits past the range decide nothing: a bad character later still makes it no number.
        { "99999999x", NotANumber, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SmallIntReading reading = ReadSmallInt(c.text);
        EXPECT_EQ(reading.Status, c.status);
        EXPECT_EQ(reading.Value, c.value);
    }
}

TEST(SmallInt, StrToSmallIntRaisesTheErrorOfEachKind)
{
    EXPECT_EQ(StrToSmallInt("-5"), -5);
    try {
        StrToSmallInt("abc");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value.");
    }
    try {
        StrToSmallInt("40000");
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
}

} // namespace
