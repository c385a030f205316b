/*
 * Checks the platform basics. Checked arithmetic and narrowing throw EIntOverflow or ERangeError
 * instead of wrapping, and the exception classes carry a message, a help context and their base
 * classes. Assert, EnumSet bit arithmetic and the rectangle and colour helpers are checked too.
 * Each test stands alone, with no shared state.
 */
#include "platform/Checked.h"

#include <climits>
#include <gtest/gtest.h>

TEST(Checked, ArithmeticRaisesInsteadOfWrapping)
{
    EXPECT_EQ(CheckedAdd(INT32_MAX - 1, 1), INT32_MAX);
    EXPECT_THROW(CheckedAdd(INT32_MAX, 1), EIntOverflow);
    EXPECT_THROW(CheckedSub(INT32_MIN, 1), EIntOverflow);
    // 300 * 300 is 90000, past the 32767 an int16 can hold, so even a product of a small type is
    // checked.
    EXPECT_THROW(CheckedMul(std::int16_t(300), std::int16_t(300)), EIntOverflow);
    // For unsigned types a result below zero counts as an overflow, while 5 - 5 landing exactly on
    // zero does not.
    EXPECT_THROW(CheckedSub(std::uint32_t(0), std::uint32_t(1)), EIntOverflow);
    EXPECT_EQ(CheckedSub(std::uint32_t(5), std::uint32_t(5)), 0u);
}

TEST(Checked, NarrowingRaisesRangeError)
{
    EXPECT_EQ(RangeChecked<std::int16_t>(-32768), -32768);
    EXPECT_EQ(RangeChecked<std::uint16_t>(65535u), 65535);
    EXPECT_THROW(RangeChecked<std::int16_t>(32768), ERangeError);
    EXPECT_THROW(RangeChecked<std::uint16_t>(-1), ERangeError);
    EXPECT_THROW(RangeChecked<std::uint16_t>(std::size_t(65536)), ERangeError);
    try {
        // An index equal to the count is already outside, since valid indexes run from 0 to count
        // - 1.
        CheckIndex(3, 3);
        FAIL();
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), "Range check error");
    }
    EXPECT_NO_THROW(CheckIndex(2, 3));
    EXPECT_THROW(CheckIndex(-1, 3), ERangeError);
}

TEST(Exceptions, CarryMessageHelpContextAndHierarchy)
{
    EFCreateError e("Cannot create file \"x\".", 7);
    EXPECT_STREQ(e.what(), "Cannot create file \"x\".");
    EXPECT_EQ(e.HelpContext(), 7);
    EXPECT_NE(dynamic_cast<const EFOpenError*>(&e), nullptr);
    EXPECT_NE(dynamic_cast<const EStreamError*>(&e), nullptr);
    EXPECT_THROW(Assert(false, "Tree is not empty."), EAssertionFailed);
    EXPECT_NO_THROW(Assert(true, "unused"));
}

#include "platform/EnumSet.h"
#include "platform/Types.h"

namespace {
enum TOption { toA, toB, toC = 40 };
}

TEST(EnumSet, SetArithmetic)
{
    EnumSet<TOption> s { toA, toC };
    EXPECT_TRUE(s.Contains(toC));
    EXPECT_FALSE(s.Contains(toB));
    EXPECT_EQ(s - EnumSet<TOption> { toA }, EnumSet<TOption> { toC });
    // Each enumerator sets the bit of its value: toA sets bit 0, toB bit 1 and toC bit 40, hence
    // (1 << 40) | 3.
    EXPECT_EQ((s + EnumSet<TOption> { toB }).Bits(), (1ull << 40) | 3);
    EXPECT_TRUE(s.ContainsAll({ toA }));
    EXPECT_FALSE(s.ContainsAny({ toB }));
    EXPECT_TRUE(EnumSet<TOption>().Empty());
}

TEST(Types, RectanglesAndColours)
{
    EXPECT_EQ(IntersectRect(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)), Rect(5, 5, 10, 10));
    // Rectangles that meet only at x = 10 share no area, because the right edge lies outside, as
    // the Contains check on (2, 1) also shows.
    EXPECT_TRUE(IntersectRect(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)).IsEmpty());
    EXPECT_TRUE(Rect(0, 0, 2, 2).Contains({ 1, 1 }));
    EXPECT_FALSE(Rect(0, 0, 2, 2).Contains({ 2, 1 }));
    // Red is the lowest byte, so RGB(1, 2, 3) packs to 0x030201.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(clHighlight, 0xFF00000Du);
    EXPECT_TRUE(IsSystemColor(clWindow));
    EXPECT_FALSE(IsSystemColor(clWhite));
}
