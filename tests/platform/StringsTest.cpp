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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected);
    }
    EXPECT_EQ(Utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
}

TEST(Strings, CaseRulesAreAsciiOnly)
{
    EXPECT_EQ(UpperCase("abc-xyz åé"), "ABC-XYZ åé");
    EXPECT_EQ(LowerCase("ABC"), "abc");
    EXPECT_EQ(UpperCase(u"abc\x00E5"), u"ABC\x00E5");
    EXPECT_TRUE(SameText("Photo.JPG", "photo.jpg"));
    EXPECT_FALSE(SameText("photo", "photos"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryStrToInt(c.text), c.value);
    }
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToWideStr(305), u"305");
    try {
        StrToInt("x1");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x1' is not a valid integer value.");
    }
}
