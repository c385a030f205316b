/*
 * Checks the grid's text helpers against fixed inputs: locale separators and date order, case
 * handling of UTF-8 text, the condition language used to match cells, number and date reading,
 * date arithmetic, assorted string, URL and geometry routines, and the integer and sort-index
 * lists. Tests that depend on the locale set one of two prepared locales through ScopedLocale,
 * which clears it again when the scope ends, so each case is read under a known locale. Most tests
 * are tables of cases, with SCOPED_TRACE naming the input that failed.
 */
#include "grid/CellUtil.h"

#include "grid/TIntList.h"
#include "platform/Exceptions.h"
#include "platform/LocaleInfo.h"

#include <gtest/gtest.h>

namespace {

// The two locales the rules are read under: "." decimals with month first, and "," decimals
// with "." between thousands and the parts of a date.
const TLocaleInfo UsLocale = MakeLocaleInfo(".", ",", "M/d/yyyy", ":");
const TLocaleInfo GermanLocale = MakeLocaleInfo(",", ".", "dd.MM.yyyy", ":");

// A pointer to the given info is installed and reset to null on exit; every use here passes a
// file-level constant.
class ScopedLocale {
public:
    explicit ScopedLocale(const TLocaleInfo& info) { SetLocaleInfo(&info); }
    ~ScopedLocale() { SetLocaleInfo(nullptr); }
};

// Short form of EncodeDate for the expected values.
TDateTime date(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

TEST(LocaleInfoTest, SeparatorsAreSingleAsciiCharacters)
{
    struct Case {
        const char *decimal, *group, *format;
        char decimalSep, thousandSep, dateSep;
        TDateOrder order;
    };
    // Multi-byte marks do not come through as they are: the group marks of the second and third
    // cases become a plain space, and where neither mark is plain ASCII the defaults '.' and ','
    // appear. A format with no day or month gives '/' and day-month-year order.
    const Case cases[] = {
        { ".", ",", "M/d/yy", '.', ',', '/', TDateOrder::MDY },
        { ",", "\xC2\xA0", "dd.MM.yyyy", ',', ' ', '.', TDateOrder::DMY }, // no-break space
        { ",", "\xE2\x80\xAF", "yyyy-MM-dd", ',', ' ', '-', TDateOrder::YMD }, // narrow one
        { "\xD9\xAB", "\xD9\xAC", "d MMM yyyy", '.', ',', '/', TDateOrder::DMY }, // Arabic marks
        { ".", "", "yyyy", '.', ',', '/', TDateOrder::DMY }, // no date order at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const TLocaleInfo info = MakeLocaleInfo(c.decimal, c.group, c.format, ":");
        EXPECT_EQ(info.DecimalSeparator, c.decimalSep);
        EXPECT_EQ(info.ThousandSeparator, c.thousandSep);
        EXPECT_EQ(info.DateSeparator, c.dateSep);
        EXPECT_EQ(info.DateOrder(), c.order);
    }
}

TEST(LocaleInfoTest, UpperCasingAndComparingDecodeUtf8)
{
    // Upper-casing works on whole characters, so accented ones change too, while a byte that
    // starts no valid character is copied unchanged.
    EXPECT_EQ(AnsiUpperCase("\xC3\xA9t\xC3\xA9 abc"), "\xC3\x89T\xC3\x89 ABC");
    EXPECT_EQ(AnsiUpperCase("a\xFF"
                            "b"),
        "A\xFF"
        "B")
        << "a malformed byte stays";
    // Text comparison ignores case for accented characters as well; the case-sensitive compare is
    // only checked for a nonzero result.
    EXPECT_EQ(AnsiCompareText("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"), 0);
    EXPECT_NE(AnsiCompareStr("abc", "abd"), 0);
}

// Every case runs twice, through the one-shot matcher and through a compiled condition, and both
// must give the expected answer.
TEST(ConditionTest, MatchConditionList)
{
    struct Case {
        const char* condition;
        const char* value;
        bool caseSensitive;
        bool expected;
    };
    // Plain text must match whole; '*' and '?' are wildcards, '!' negates, comparisons read
    // numbers, dates under the locale, or else texts, and '|' and '&' combine left to right: for
    // "a|b&c" and value "a", "a|b" holds but "&c" fails, so the answer is false.
    const Case cases[] = {
        { "", "", true, true },
        { "", "a", true, false },
        { "abc", "abc", true, true },
        { "abc", "abcd", true, false },
        { "a*", "abc", true, true },
        { "a*", "ABC", false, true },
        { "a*", "ABC", true, false },
        { "*c", "abc", true, true },
        { "a*c*e", "abcde", true, true },
        { "a?c", "abc", true, true },
        { "a?c", "ac", true, false },
        { "?b",
            "\xC3\xA9"
            "b",
            true, true }, // "?" takes a whole character
        { "\xC3\xA9*", "\xC3\x89T\xC3\x89", false, true },
        { "!abc", "abd", true, true },
        { "!abc", "abc", true, false },
        { "> 5", "10", true, true },
        { ">5", "10", true, true }, // numerically, not as texts
        { ">5", "4", true, false },
        { ">=5", "5", true, true },
        { "<5", "10", true, false },
        { "<=5.5", "5.5", true, true },
        { ">5", "abc", true, true }, // as texts: "5" sorts before "abc"
        { "<b", "a", true, true },
        { ">1/2/2003", "12/31/2003", true, true }, // as dates
        { ">1/2/2003", "12/31/2002", true, false },
        { "a*|b*", "bcd", true, true },
        { "a* | b*", "bcd", true, true },
        { "a*&*z", "abz", true, true },
        { "a*&*z", "abc", true, false },
        { "a|b&c", "a", true, false }, // no precedence: (a OR b) AND c
        { "a|b&c*", "c", true, false },
        { ">3&<7", "5", true, true },
        { ">3&<7", "8", true, false },
        { "a;b^c", "c", true, true },
    };
    // Under this locale "1/2/2003" reads as a month-first date.
    ScopedLocale locale(UsLocale);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.condition << " / " << c.value);
        EXPECT_EQ(MatchConditionList(c.condition, c.value, c.caseSensitive), c.expected);
        EXPECT_EQ(TCompiledCondition(c.condition, c.caseSensitive).Matches(c.value), c.expected);
    }
}

// The value has no 'b', so the first pattern cannot match; the test only needs it to return after
// trying twelve stars over 400 characters, while the second pattern ends in a star and matches.
TEST(ConditionTest, ManyStarsFinishOnALongValue)
{
    const std::string value(400, 'a');
    EXPECT_FALSE(MatchPattern("*a*a*a*a*a*a*a*a*a*a*a*a*b", value));
    EXPECT_TRUE(MatchPattern("*a*a*a*a*a*a*a*a*a*a*a*a*", value));
}

// The same condition reads as a date only where the locale's separator and order make it one.
TEST(ConditionTest, DatesAndNumbersFollowTheLocale)
{
    struct Case {
        const TLocaleInfo* locale;
        const char* condition;
        const char* value;
        bool expected;
    };
    const Case cases[] = {
        { &GermanLocale, ">01.02.2003", "31.12.2003", true },
        { &GermanLocale, "<01.02.2003", "31.12.2003", false },
        { &UsLocale, ">01.02.2003", "31.12.2003", true }, // no dates here: compared as texts
        { &UsLocale, "<01.02.2003", "31.12.2003", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.condition << " / " << c.value);
        ScopedLocale locale(*c.locale);
        EXPECT_EQ(MatchConditionList(c.condition, c.value, true), c.expected);
    }

    ScopedLocale german(GermanLocale);
    // Under day-first order a two-digit year 99 gives 1999, 29 February 2003 does not exist, and a
    // month-first date with slashes is rejected.
    EXPECT_EQ(StrToDateByLocale("31.12.99"), date(1999, 12, 31));
    EXPECT_EQ(StrToDateByLocale("29.02.2003"), std::nullopt);
    EXPECT_EQ(StrToDateByLocale("12/31/1999"), std::nullopt);
    ScopedLocale us(UsLocale);
    EXPECT_EQ(StrToDateByLocale("12/31/1999"), date(1999, 12, 31));
    // Month 13 is rejected under month-first order.
    EXPECT_EQ(StrToDateByLocale("13/1/1999"), std::nullopt);
}

TEST(NumberTextTest, NumberKindAndPlainText)
{
    struct Case {
        const TLocaleInfo* locale;
        const char* text;
        int kind;
        const char* plain;
    };
    // Kind 0 for the empty text and plain integers, 1 for texts like "1,234.5" that read as
    // numbers with the locale's marks, 2 for the rest; the plain form drops group marks and
    // symbols, writes decimals with '.', and turns brackets into a minus, while German "1.5" gives
    // "15" since '.' is its group mark.
    const Case cases[] = {
        { &UsLocale, "", 0, "" },
        { &UsLocale, "123", 0, "123" },
        { &UsLocale, "-123", 0, "-123" },
        { &UsLocale, "5-3", 2, "5-3" },
        { &UsLocale, "2023-01", 2, "2023-01" },
        { &UsLocale, "-", 2, "-" },
        { &UsLocale, "--5", 2, "-5" },
        { &UsLocale, "1,234.5", 1, "1234.5" },
        { &UsLocale, "1,234,567", 1, "1234567" },
        { &UsLocale, "1,2,3", 2, "123" },
        { &UsLocale, "1.2.3", 2, "1.2.3" },
        { &UsLocale, ".", 2, "." },
        { &UsLocale, "(1,234.50)", 2, "-1234.50" },
        { &UsLocale, "$ 12.5 USD", 2, "12.5" },
        { &UsLocale, "abc", 2, "" },
        { &GermanLocale, "1.234,5", 1, "1234.5" },
        { &GermanLocale, "1,5", 1, "1.5" },
        { &GermanLocale, "1.5", 1, "15" },
        { &GermanLocale, "1,2,3", 2, "1.2.3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedLocale locale(*c.locale);
        EXPECT_EQ(NumberKind(c.text), c.kind);
        EXPECT_EQ(NumberToPlainText(c.text), c.plain);
    }
}

TEST(NumberTextTest, DateReaders)
{
    struct Case {
        const char* text;
        TDateTime us;
        TDateTime eu;
    };
    // Zero means no date. Two-digit years up to 25 land in the 2000s and from 26 in the 1900s; the
    // US reader takes month first and the EU reader day first, so "12/31/99" fails as day-first
    // with month 31.
    const Case cases[] = {
        { "12/31/99", date(1999, 12, 31), 0 },
        { "1-2-03", date(2003, 1, 2), date(2003, 2, 1) },
        { "1.2.03", date(2003, 1, 2), date(2003, 2, 1) },
        { "1/2/25", date(2025, 1, 2), date(2025, 2, 1) },
        { "1/2/26", date(1926, 1, 2), date(1926, 2, 1) },
        { "1/2/1999", date(1999, 1, 2), date(1999, 2, 1) }, // years of 100 or more as written
        { "2/30/2003", 0, 0 }, // no such day either way round
        { "13/13/2003", 0, 0 },
        { "1/2", 0, 0 },
        { "a/2/2003", 0, 0 },
        { "", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateStrToDateUS(c.text), c.us);
        EXPECT_EQ(DateStrToDateEU(c.text), c.eu);
    }
}

TEST(NumberTextTest, DateTimeAdd)
{
    // The base is 31 January 2004 plus a quarter day. Adding months keeps the time and moves a day
    // past the month's end back to its last day: one month gives 29 February of leap year 2004,
    // thirteen give 28 February 2005. With a time of 0.5 the result is the base plus that time,
    // and the year and month given beside it leave no mark.
    const TDateTime base = date(2004, 1, 31) + 0.25;
    EXPECT_EQ(DateTimeAdd(0, 0, 3, 0, base), base + 3);
    EXPECT_EQ(DateTimeAdd(1, 0, 0, 0, base), date(2005, 1, 31) + 0.25);
    EXPECT_EQ(DateTimeAdd(0, 1, 0, 0, base), date(2004, 2, 29) + 0.25);
    EXPECT_EQ(DateTimeAdd(0, 13, 0, 0, base), date(2005, 2, 28) + 0.25);
    EXPECT_EQ(DateTimeAdd(0, -1, 0, 0, base), date(2003, 12, 31) + 0.25);
    EXPECT_EQ(DateTimeAdd(0, -13, 0, 0, base), date(2002, 12, 31) + 0.25);
    EXPECT_EQ(DateTimeAdd(1, 1, 0, 0.5, base), base + 0.5);
}

TEST(TextRoutinesTest, ProperCaseName)
{
    // A "Mc" prefix takes a capital after it, Roman numerals become upper case, letters after an
    // apostrophe, hyphen or space start upper case, and upper-case input is lowered first.
    const std::pair<const char*, const char*> cases[] = {
        { "mcdonald", "McDonald" },
        { "john mcdonald", "John McDonald" },
        { "henry iii", "Henry III" },
        { "henry ii", "Henry II" },
        { "o'neil", "O'Neil" },
        { "JEAN-LUC PICARD", "Jean-Luc Picard" },
        { "\xC3\xA9lodie d'arc", "\xC3\x89lodie D'Arc" },
        { "", "" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ProperCaseName(text), expected) << text;
}

TEST(TextRoutinesTest, LineBreaksAndQuotes)
{
    std::string text = "a\r\nb";
    // CSV quoting wraps the text in double quotes and turns the CR LF pair into a single LF.
    CSVQuote(text);
    EXPECT_EQ(text, "\"a\nb\"");
    EXPECT_EQ(CollapseDoubledQuotes('"', "\"say \"\"hi\"\"\""), "\"say \"hi\"");
    EXPECT_EQ(CollapseDoubledQuotes('"', "plain"), "plain");
    text = "a\nb\n";
    LineFeedsToCRLF(text);
    EXPECT_EQ(text, "a\r\nb\r\n");
    text = "a~b";
    TildesToCRLF(text);
    EXPECT_EQ(text, "a\r\nb");
    EXPECT_EQ(EscapedNewlinesToCR("a\\nb"), "a\rb");
    // With true each CR starts a new line, giving 3; with false the text counts as one line.
    EXPECT_EQ(LineCount("a\rb\rc", true), 3);
    EXPECT_EQ(LineCount("a\rb\rc", false), 1);

    text = "one\r\ntwo\rthree";
    // GetNextLine returns the text up to the first break and removes that line and its break from
    // the text; with true a CR LF pair counts as one break.
    EXPECT_EQ(GetNextLine(text, true), "one");
    EXPECT_EQ(text, "two\rthree");
    EXPECT_EQ(GetNextLine(text, false), "two");
    EXPECT_EQ(text, "");
    // A text with no break is returned whole and leaves the text empty.
    text = "last";
    EXPECT_EQ(GetNextLine(text, true), "last");
    EXPECT_EQ(text, "");
}

TEST(TextRoutinesTest, SmallHelpers)
{
    // A URL is found only with a scheme; a bare host name does not count.
    EXPECT_TRUE(ContainsURL("see http://x.org"));
    EXPECT_TRUE(ContainsURL("mailto:me@x.org"));
    EXPECT_FALSE(ContainsURL("x.org"));
    std::string url = "http://x.org/a";
    RemoveURLScheme(url);
    EXPECT_EQ(url, "x.org/a");
    url = "mailto:me@x.org";
    RemoveURLScheme(url);
    EXPECT_EQ(url, "me@x.org");

    // The reference is read in either case as row then column and returned as (column, row); a
    // missing number or another letter gives nothing.
    EXPECT_EQ(ParseCellRef("r12c3"), (TPoint { 3, 12 }));
    EXPECT_EQ(ParseCellRef("R1C"), std::nullopt);
    EXPECT_EQ(ParseCellRef("X1C2"), std::nullopt);

    // Kinds: 1 for markup, 2 for RTF, 3 for a formula after '=', while a lone '=' is plain; with
    // false the markup is not recognised.
    const std::pair<const char*, int> kinds[]
        = { { "<b>x</b>", 1 }, { "{\\rtf1}", 2 }, { "=A1", 3 }, { "=", 0 }, { "plain", 0 } };
    for (const auto& [t, kind] : kinds)
        EXPECT_EQ(CellTextKind(t, true), kind) << t;
    EXPECT_EQ(CellTextKind("<b>x</b>", false), 0);

    // When the lower and upper bounds are equal the value comes back unchanged; otherwise it is
    // clamped into them, so 10 with 3 and 5 gives 5.
    EXPECT_EQ(LimitValue(10, 3, 3), 10);
    EXPECT_EQ(LimitValue(10, 3, 5), 5);
    EXPECT_EQ(LimitValue(10, 12, 20), 12);
    EXPECT_EQ(LimitValue(10, 3, 20), 10);
    // The rectangle's right and bottom edges count as inside.
    EXPECT_TRUE(PointInRect(Rect(0, 0, 10, 10), 10, 10));
    EXPECT_FALSE(PointInRect(Rect(0, 0, 10, 10), 11, 5));
    // Each channel is halved and rounded down: 51 becomes 25.
    EXPECT_EQ(DarkenColor(RGB(200, 100, 51)), RGB(100, 50, 25));

    std::string oem = "\x80\xE1";
    OemToAnsi(oem);
    EXPECT_EQ(oem, "\xC3\x87\xC3\x9F");
    std::string fill = "\xC3\xA9t\xC3\xA9";
    // One '*' replaces each character, not each byte.
    FillString(fill, '*');
    EXPECT_EQ(fill, "***");

    int pos = -1;
    // Positions are 1-based and the found one is also stored in pos; a search from 3 finds the
    // second 'b' at 4, and counting does not overlap, so "aaaaa" holds "aa" twice.
    EXPECT_EQ(CharPosEx('b', "abcb", pos), 2);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(VarPos("cb", "abcb", pos), 3);
    EXPECT_EQ(SubstrPosFrom("b", "abcb", 3), 4);
    EXPECT_EQ(SubstrCount("aa", "aaaaa"), 2);
    EXPECT_EQ(CharCount('a', "banana"), 3);
    EXPECT_EQ(PosNoCase("NA", "banana"), 3);
    EXPECT_EQ(FirstCharInSet("xyz", "abzy"), 'z');
    EXPECT_EQ(FirstCharInSet("xyz", "ab"), '\0');
}

TEST(IntListTest, ItemsEventsAndCommaText)
{
    // The constructor's two values come back on every change, checked through their sum 15; three
    // adds, one SetItems and one Delete give five calls.
    TIntList list(7, 8);
    int changes = 0;
    list.OnChange = [&](TIntList& sender, int a, int b) {
        EXPECT_EQ(&sender, &list);
        EXPECT_EQ(a + b, 15);
        ++changes;
    };
    EXPECT_EQ(list.CommaText(), "");
    list.Add(1);
    list.Add(2);
    list.Add(3);
    list.SetItems(0, -1);
    list.Delete(1);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(list.CommaText(), "-1,3");
    // Deleting past the end raises ERangeError.
    EXPECT_THROW(list.Delete(5), ERangeError);

    list.SetCommaText("4,5,6");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(2), 6);
    // A comma text holding a non-number raises EConvertError and keeps the old items.
    EXPECT_THROW(list.SetCommaText("1,x"), EConvertError);
    EXPECT_EQ(list.CommaText(), "4,5,6") << "a failed write leaves the list";
}

TEST(IntListTest, SortIndexList)
{
    // Column 3 added with false is stored with the top bit set, which Descending reports;
    // ToggleSortDirection flips that bit, and for a column not in the list it adds nothing.
    TSortIndexList list;
    list.AddSortColumn(2, true);
    list.AddSortColumn(3, false);
    EXPECT_EQ(std::uint32_t(list.Items(1)), 0x80000003u);
    EXPECT_EQ(list.FindSortColumn(3), 1);
    EXPECT_EQ(list.FindSortColumn(4), -1);
    list.ToggleSortDirection(3);
    EXPECT_EQ(list.Items(1), 3);
    list.ToggleSortDirection(3);
    EXPECT_TRUE(TSortIndexList::Descending(list.Items(1)));
    EXPECT_EQ(TSortIndexList::ColumnOf(list.Items(1)), 3);
    list.ToggleSortDirection(9);
    EXPECT_EQ(list.Count(), 2);
}

} // namespace
