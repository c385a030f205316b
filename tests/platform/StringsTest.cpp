/*
 * Tests the free string helpers: UTF-8 and UTF-16 conversion with replacement of bad input,
 * ASCII-only case mapping and comparison, and 32-bit integer parsing and formatting. It also tests
 * ShortenMiddle, which fits a text into a room by replacing its middle with an ellipsis. The local
 * units helper decides the width of each character, both for ShortenMiddle and for checking its
 * output. A property test then runs ShortenMiddle over a long mixed path at many room sizes.
 */
#include "platform/Strings.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

TEST(Strings, Utf8AndUtf16RoundTrip)
{
    const std::string samples[] = { "", "plain", "Åsa ölü", "日本語", "emoji 😀 here" };
    for (const std::string& s : samples) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
    }
    // A character above the 16-bit range becomes a surrogate pair, that is, two code units.
    EXPECT_EQ(Utf8ToUtf16("😀"), std::u16string(u"\xD83D\xDE00"));
}

TEST(Strings, MalformedInputBecomesReplacementCharacters)
{
    struct Case {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        { "a\xFF"
          "b",
            u"a\xFFFD"
            u"b" },
        { "\xC3", u"\xFFFD" }, // cut sequence at the end
        { "\xC0\xAF", u"\xFFFD\xFFFD" }, // overlong encoding
        { "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD" }, // encoded surrogate
    };
    // Each case expects one replacement character per rejected byte: one for the cut sequence, two
    // for the overlong form and three for the encoded surrogate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected);
    }
    // In the other direction, a lone high surrogate between two letters becomes the three UTF-8
    // bytes of the replacement character.
    EXPECT_EQ(Utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
}

TEST(Strings, CaseRulesAreAsciiOnly)
{
    // Only a to z change case; bytes above 127 pass through, so non-ASCII letters keep their case.
    EXPECT_EQ(UpperCase("abc-xyz åé"), "ABC-XYZ åé");
    EXPECT_EQ(LowerCase("ABC"), "abc");
    EXPECT_EQ(UpperCase(u"abc\x00E5"), u"ABC\x00E5");
    EXPECT_TRUE(SameText("Photo.JPG", "photo.jpg"));
    EXPECT_FALSE(SameText("photo", "photos"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    // The texts are equal up to the length of the shorter one once B matches b, so the longer text
    // sorts after.
    EXPECT_GT(CompareText("b\xE9", "B"), 0);
    EXPECT_GT(CompareStr("\xE9", "z"), 0); // bytes compare unsigned
}

TEST(Strings, IntegerTexts)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        { "0", 0 },
        { "-17", -17 },
        { "+5", 5 },
        { "  42", 42 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "2147483648", std::nullopt },
        { "", std::nullopt },
        { "-", std::nullopt },
        { "12a", std::nullopt },
        { "42 ", std::nullopt },
        { "99999999999999999999", std::nullopt },
    };
    // Leading blanks and a plus sign are accepted; trailing blanks and any other stray character
    // are not. Values outside the signed 32-bit range give nullopt rather than wrapping. The
    // lowest value is written as -2147483647 - 1 because 2147483648 does not fit in a 32-bit int,
    // so a negated literal would have a wider type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryStrToInt(c.text), c.value);
    }
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToWideStr(305), u"305");
    // StrToInt throws EConvertError with a message quoting the text; FAIL catches the case where
    // it returns instead.
    try {
        StrToInt("x1");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x1' is not a valid integer value.");
    }
}

namespace {

// One unit a character, two for the wide CJK ones, none for combining marks and joiners: enough
// to tell where a cut fell.
int units(std::string_view text)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        // On success, the loop relies on DecodeUtf8 to move i past the character. On failure it
        // steps one byte itself, so each byte that cannot be decoded counts as one unit.
        const std::optional<char32_t> cp = DecodeUtf8(text, i);
        if (!cp)
            ++i;
        // Marks from U+0300 to U+036F and the zero-width joiner add nothing; code points from
        // U+3000 up to U+9FFF add two.
        if (!cp || ((*cp < 0x0300 || *cp > 0x036F) && *cp != 0x200D))
            width += cp && *cp >= 0x3000 && *cp < 0xA000 ? 2 : 1;
    }
    return width;
}

} // namespace

TEST(Strings, ShortenMiddleKeepsHeadAndTailAndCutsBetweenCharacters)
{
    struct Case {
        const char* name;
        std::string text;
        int room;
        std::string expected;
    };
    // The ellipsis costs one unit. At room 12 the 11 units left split 6 to the head and 5 to the
    // tail. At room 6 the 5 left split 3 and 2, with the odd unit going to the head. At room 9 the
    // 8 left take two wide characters on each side. In the emoji case, the woman, joiner and girl
    // form one 2-unit piece, too big for the head's 2 units after the a, so only a and c fit.
    const Case cases[] = {
        { "fits", "/photos/a.jpg", 13, "/photos/a.jpg" },
        { "one too long", "/photos/a.jpg", 12, "/photo\u2026a.jpg" },
        { "odd pieces go to the head", "abcdefghij", 6, "abc\u2026ij" },
        { "two-byte characters", "\u00c5\u00c4\u00d6\u00e5\u00e4\u00f6", 4,
            "\u00c5\u00c4\u2026\u00f6" },
        { "wide characters", "\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e", 9,
            "\u65e5\u672c\u2026\u672c\u8a9e" },
        { "a combining mark stays with its letter", "e\u0301e\u0301e\u0301e\u0301", 3,
            "e\u0301\u2026e\u0301" },
        { "a joined emoji is one piece", "a\U0001F469\u200D\U0001F467bc", 4, "a\u2026c" },
        { "a byte that is no UTF-8 is one piece",
            "ab\xFF"
            "cd\xFE",
            4, "ab\u2026\xFE" },
        { "no room", "abc", 0, "\u2026" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortenMiddle(c.text, c.room, units), c.expected);
    }
}

TEST(Strings, ShortenMiddleFitsEveryRoomWithWholeCharacters)
{
    // A path past the system's limit, of one-, two-, three- and four-byte characters.
    std::string path;
    // Repeats the segment until the path passes 5000 bytes, mixing one- to four-byte characters, a
    // combining mark and wide characters.
    while (path.size() < 5000)
        path += "/Fotos \u00e5r 2004/\u65e5\u672c\u8a9e/\U0001F600 e\u0301t\u00e9";
    // Steps of 37 spread the checks across the whole range without testing every room.
    for (int room = 1; room < units(path); room += 37) {
        SCOPED_TRACE(room);
        const std::string shown = ShortenMiddle(path, room, units);
        EXPECT_LE(units(shown), room);
        // At most two units may go unused, as when the next piece is a wide character or a joined
        // cluster.
        EXPECT_GT(units(shown), room - 3) << "as much as fits";
        // A cut inside a character would not survive the round trip, because bad bytes turn into
        // replacement characters.
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(shown)), shown) << "whole characters only";
        const std::size_t mark = shown.find("\u2026");
        ASSERT_NE(mark, std::string::npos);
        // The ellipsis is three bytes in UTF-8, hence mark + 3.
        const std::string head = shown.substr(0, mark), tail = shown.substr(mark + 3);
        EXPECT_EQ(path.compare(0, head.size(), head), 0);
        EXPECT_EQ(path.compare(path.size() - tail.size(), tail.size(), tail), 0);
        // rfind with a start of 0 looks only at position 0, so this checks that the tail does not
        // begin with the combining mark.
        EXPECT_NE(tail.rfind("\u0301", 0), 0u) << "no tail starts with a lone mark";
    }
}
