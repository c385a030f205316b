/*
 * Unit tests for the CSV reader's free functions, run without any grid: CsvFirstLines splits off
 * the first two lines, DetectCsvDelimiter chooses a delimiter from them, ParseCsv turns the text
 * into a CsvTable of flat fields with row offsets and a column count, and CsvBytesToUtf8 turns the
 * raw bytes into UTF-8. Limit overruns surface as ECsvLimit, which names the DataLimits bound that
 * was crossed.
 */
#include "grid/CsvReader.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// Rows as "[a|b]" for each row, fields joined by "|".
std::string rows(const CsvTable& t)
{
    // Fields are stored flat; the fields of row r run from RowStarts[r] up to but not including
    // RowStarts[r + 1], so an empty row prints as "[]".
    std::string s;
    for (int r = 0; r < t.Rows(); ++r) {
        s += '[';
        for (std::uint32_t f = t.RowStarts[r]; f < t.RowStarts[r + 1]; ++f) {
            if (f > t.RowStarts[r])
                s += '|';
            s += t.Field(f);
        }
        s += ']';
    }
    return s;
}

TEST(CsvReaderTest, DelimiterDetection)
{
    struct Case {
        const char* name;
        const char* line1;
        const char* line2;
        char expected;
    };
    // Each case gives the first two lines and the expected choice; 0 means no candidate appeared,
    // and an empty second line still allows a choice from the first.
    const Case cases[] = {
        { "3 commas and 1 semicolon in each line", "a,b;c,d,e", "1,2,3;4,5", ',' },
        { "equal counts, the larger wins", "a;b;c,d", "1;2;3,4", ';' },
        { "equal counts tie: the earlier candidate", "a,b;c", "1,2;3", ',' },
        { "lines disagree: the most frequent", "a|b|c|d", "1|2,3", '|' },
        { "disagreeing tie keeps the earlier", "a,b,c", "1;2;3", ',' },
        { "tab", "a\tb", "1\t2", '\t' },
        { "hash", "a#b", "1#2", '#' },
        { "no candidate", "abc", "def", 0 },
        { "one line only", "a;b", "", ';' },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectCsvDelimiter(c.line1, c.line2), c.expected) << c.name;
}

TEST(CsvReaderTest, FirstLinesEndAtAnyBreak)
{
    // A lone CR ends a line just as LF or CR LF does; with no second line the second view is
    // empty.
    EXPECT_EQ(
        CsvFirstLines("a\r\nb\r\nc"), std::make_pair(std::string_view("a"), std::string_view("b")));
    EXPECT_EQ(
        CsvFirstLines("a\rb\nc"), std::make_pair(std::string_view("a"), std::string_view("b")));
    EXPECT_EQ(CsvFirstLines("a"), std::make_pair(std::string_view("a"), std::string_view()));
}

TEST(CsvReaderTest, FieldsAndQuotes)
{
    struct Case {
        const char* name;
        std::string_view text;
        bool tildes;
        const char* expected;
    };
    // Note the asymmetry: a trailing bare delimiter adds no field, but a quoted empty field after
    // it does; quotes toggle anywhere in a field, and a break inside quotes, even one left open to
    // the end, is stored as CR LF.
    const Case cases[] = {
        { "plain", "a,b\n1,2\n", false, "[a|b][1|2]" },
        { "CR LF and CR end lines", "a\r\nb\rc", false, "[a][b][c]" },
        { "empty line is an empty row", "a\n\nb", false, "[a][][b]" },
        { "empty middle field", "a,,b", false, "[a||b]" },
        { "trailing delimiter adds no field", "a,b,\nc", false, "[a|b][c]" },
        { "quoted empty last field counts", "a,\"\"", false, "[a|]" },
        { "quoted delimiter and doubled quotes", "\"x,\"\"y\"\"\",z", false, "[x,\"y\"|z]" },
        { "quote in mid field toggles", "ab\"c,d\"e,f", false, "[abc,de|f]" },
        { "text after a closing quote joins", "\"ab\"c,d", false, "[abc|d]" },
        { "unterminated quote runs to the end", "a,\"b,c\nd", false, "[a|b,c\r\nd]" },
        { "break inside quotes becomes CR LF", "\"a\nb\",c", false, "[a\r\nb|c]" },
        { "CR LF inside quotes stays one break", "\"a\r\nb\"", false, "[a\r\nb]" },
        { "tilde stays without the flag", "a~b", false, "[a~b]" },
        { "tilde is a break with the flag", "a~b,c", true, "[a\r\nb|c]" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(ParseCsv(c.text, ',', c.tildes)), c.expected) << c.name;
    // Without a delimiter each line is one field.
    EXPECT_EQ(rows(ParseCsv("a,b\n\"c\"", 0, false)), "[a,b][c]");
}

TEST(CsvReaderTest, WidestRowGivesTheColumns)
{
    // Cols is the widest row: the three fields of "b,c,d" set it, and the shorter rows do not
    // lower it.
    const CsvTable t = ParseCsv("a\nb,c,d\ne,f", ',', false);
    EXPECT_EQ(t.Rows(), 3);
    EXPECT_EQ(t.Cols, 3);
}

TEST(CsvReaderTest, TextEncodings)
{
    struct Case {
        const char* name;
        std::string_view bytes;
        bool oem;
        std::string_view expected;
    };
    // Once any byte fails as UTF-8, the whole text is converted as code page 1252, so even the
    // valid pair in the fourth case is converted byte by byte; with oem set, the conversion
    // applies without any UTF-8 check.
    const Case cases[] = {
        { "BOM dropped",
            "\xEF\xBB\xBF"
            "a\xC3\xA9",
            false, "a\xC3\xA9" },
        { "valid UTF-8 kept", "\xE2\x82\xAC", false, "\xE2\x82\xAC" },
        { "not UTF-8: 1252", "caf\xE9 \x80", false, "caf\xC3\xA9 \xE2\x82\xAC" },
        { "one bad byte makes the whole text 1252", "\xC3\xA9|\xE9", false,
            "\xC3\x83\xC2\xA9|\xC3\xA9" },
        { "OEM: 437 without a check", "\x82\xC3\xA9", true, "\xC3\xA9\xE2\x94\x9C\xE2\x8C\x90" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvBytesToUtf8(std::string(c.bytes), c.oem), c.expected) << c.name;
}

TEST(CsvReaderTest, LimitsRaise)
{
    // Cols copies of "x," make exactly Cols fields, because the trailing comma adds none; the
    // extra "x" makes Cols + 1.
    std::string wide;
    for (std::uint64_t i = 0; i < DataLimits::Cols; ++i)
        wide += "x,";
    EXPECT_NO_THROW(ParseCsv(wide, ',', false));
    wide += "x";
    try {
        ParseCsv(wide, ',', false);
        FAIL() << "one column too many was read";
    } catch (const ECsvLimit& e) {
        EXPECT_EQ(e.Limit, DataLimits::TLimit::ColCount);
    }

    // Rows + 1 line breaks make Rows + 1 empty rows; dropping one break leaves exactly Rows, which
    // still parses.
    const std::string tall(DataLimits::Rows + 1, '\n');
    try {
        ParseCsv(tall, ',', false);
        FAIL() << "one row too many was read";
    } catch (const ECsvLimit& e) {
        EXPECT_EQ(e.Limit, DataLimits::TLimit::RowCount);
    }
    EXPECT_EQ(ParseCsv(std::string_view(tall).substr(1), ',', false).Rows(), int(DataLimits::Rows));

    // The opening quote is never closed, so the whole remainder, Text + 1 characters, forms a
    // single field.
    const std::string big = "\"" + std::string(DataLimits::Text + 1, 'a');
    try {
        ParseCsv(big, ',', false);
        FAIL() << "a field over the text limit was read";
    } catch (const ECsvLimit& e) {
        EXPECT_EQ(e.Limit, DataLimits::TLimit::TextSize);
    }
}

} // namespace
