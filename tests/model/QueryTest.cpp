/*
 * Tests the query comparisons and the matching built on them. Tables pin down CompareBooleans,
 * CompareIntegers and CompareValues, with the query's value first and the file's second, and
 * ParseQueryInteger by the texts it accepts as 16-bit integers. QueryFixture builds a TQuery line
 * by line over one file and three attributes. FileMatchesQuery folds the line results left to
 * right through each line's connective. TQueryMatcher prepares a query once: FirstError reports
 * the error matching would throw, and Matches must agree with a fold of the public comparisons.
 */
#include "model/Query.h"

#include "model/Attributes.h"
#include "model/FileInfo.h"
#include "platform/Exceptions.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// Returns the message of the Exception that f throws, or an empty string when it throws none;
// other exception types pass through.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

} // namespace

TEST(Query, CompareBooleansTable)
{
    // Only = and <> ever hold for booleans: in these rows every ordering and text operator is
    // false, even true <= true.
    struct Case {
        bool a, b;
        const char* op;
        bool result;
    } cases[] = {
        { true, true, "=", true },
        { true, false, "=", false },
        { true, false, "<>", true },
        { false, false, "<>", false },
        { false, true, ">", false },
        { false, true, ">=", false },
        { true, false, "<", false },
        { true, true, "<=", false },
        { true, true, "contains", false },
        { true, true, "does not contain", false },
        { true, true, "starts with", false },
        { true, true, "ends with", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(CompareBooleans(c.a, c.b, c.op), c.result);
    }
    // An operator outside the known names raises an Exception that names it.
    EXPECT_EQ(errorOf([] { CompareBooleans(true, true, "=="); }),
        "Unknown operation == while comparing booleans for query.");
}

TEST(Query, CompareIntegersTable)
{
    // a is the query's value, b the file's: each row reads "b op a".
    struct Case {
        std::int16_t a, b;
        const char* op;
        bool result;
    } cases[] = {
        { 5, 5, "=", true },
        { 5, -5, "=", false },
        { 5, -5, "<>", true },
        { -3, -2, ">", true },
        { -2, -2, ">", false },
        { -2, -2, ">=", true },
        { 0, -32768, "<", true },
        { 32767, 32767, "<=", true },
        { 5, 15, "contains", true },
        { 5, -5, "contains", true },
        { 5, 50, "contains", true },
        { 5, 4, "contains", false },
        { 5, 15, "does not contain", false },
        { 2, 23, "does not contain", false },
        { 7, 23, "does not contain", true },
        { -1, -12, "starts with", true },
        { -1, 1, "starts with", false },
        { 12, 1, "starts with", false },
        { 2, -12, "ends with", true },
        { 12, 2, "ends with", false },
        { -32768, -32768, "ends with", true },
    };
    // Text operators work on the decimal text with its sign. 15, -5 and 50 all contain 5, and 23
    // contains 2. -12 starts with -1, but 1 does not, since the sign is part of the text. -32768
    // ends with itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.b) + " " + c.op + " " + std::to_string(c.a));
        EXPECT_EQ(CompareIntegers(c.a, c.b, c.op), c.result);
    }
    EXPECT_EQ(errorOf([] { CompareIntegers(1, 1, "like"); }),
        "Unknown operation like while comparing integers for query.");
}

TEST(Query, CompareValuesTable)
{
    // Values that both read as 16-bit integers compare as numbers, and all others as text in which
    // only ASCII letters fold. So 10 > 9 holds as numbers, while 10a is text and sorts before 9
    // because 1 is below 9.
    struct Case {
        const char* a;
        const char* b;
        const char* op;
        bool result;
    } cases[] = {
        { "Abc", "aBC", "=", true }, { "abc", "abd", "<>", true }, { "abc", "ABC", "<>", false },
        { "9", "10", ">", true }, // both numbers
        { "9", "10a", ">", false }, // text: "1" sorts before "9"
        { "007", "7", "=", true }, { "+5", "5", "=", true }, { "-0", "0", "=", true },
        { "40000", "40000", "=", true }, // outside 16 bits: compared as text
        { "32767", "32767", "=", true }, { "-32768", "-32768", ">=", true },
        { "5", " 5", "=", false }, // a blank makes it text
        { "a", "b", ">", true }, { "abc", "ab", "<", true }, { "ab", "ab", "<=", true },
        { "b", "a", ">=", false }, { "z", "\xE9", ">", true }, // bytes compare unsigned
        { "", "anything", "contains", false }, { "", "anything", "does not contain", true },
        { "", "anything", "starts with", true }, { "", "anything", "ends with", true },
        { "TO", "photo", "contains", true }, { "x", "photo", "does not contain", true },
        { "PH", "photo", "starts with", true }, { "photos", "photo", "starts with", false },
        { "OTO", "photo", "ends with", true }, { "5", "15", "contains", true },
        { "05", "150", "starts with", false }, // numbers: "5" does not start "150"
        { "05", "50", "starts with", true }, { "é", "É", "=", false }, // only ASCII letters fold
    };
    // An empty query value is contained in no text, yet every text starts and ends with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.b) + " " + c.op + " " + c.a);
        EXPECT_EQ(CompareValues(c.a, c.b, c.op), c.result);
    }
    // Even two numbers end with the strings message: the integer attempt's error is swallowed.
    EXPECT_EQ(errorOf([] { CompareValues("1", "2", "~"); }),
        "Unknown operation ~ while comparing strings for query.");
    // Operator names are matched exactly, so CONTAINS is unknown.
    EXPECT_EQ(errorOf([] { CompareValues("a", "b", "CONTAINS"); }),
        "Unknown operation CONTAINS while comparing strings for query.");
}

TEST(Query, IntegerReadingOfTexts)
{
    struct Case {
        const char* text;
        std::optional<std::int16_t> value;
    } cases[] = {
        { "0", 0 },
        { "007", 7 },
        { "-007", -7 },
        { "+12", 12 },
        { "32767", 32767 },
        { "-32768", -32768 },
        { "32768", std::nullopt },
        { "-32769", std::nullopt },
        { "000000000000000000001", 1 },
        { "99999999999999999999", std::nullopt },
        { "", std::nullopt },
        { "-", std::nullopt },
        { "+", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "0x10", std::nullopt },
        { "$10", std::nullopt },
        { "1e3", std::nullopt },
        { "--1", std::nullopt },
    };
    // Accepted texts have at most one sign, decimal digits with any number of leading zeros, and a
    // value from -32768 to 32767. Blanks, a second sign, hex, $ and exponents are refused, as are
    // values out of range however many digits they have.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseQueryInteger(c.text), c.value);
    }
}

namespace {

// A library of three attributes, one per type, and queries over it.
struct QueryFixture : ::testing::Test {
    // One attribute per type, each at index 0, so each reads the first element of the matching
    // array in file.
    TAttribute text, yesNo, number;
    TFileInfo file { "/photos/summer/beach.jpg" };
    TQuery query;

    QueryFixture()
    {
        text.Name = "Place", text.AttrType = atText, text.Index = 0;
        yesNo.Name = "Printed", yesNo.AttrType = atYesNo, yesNo.Index = 0;
        number.Name = "Rating", number.AttrType = atNumber, number.Index = 0;
        file.TextValues = { "Beach" };
        // A Yes/No byte of 2, as a library file may hold: it is Yes like 1.
        file.BoolValues = { 2 };
        file.NumberValues = { 4 };
    }

    // Appends a line through AddLine and sets its attribute, operator and connective; tests fill
    // in the value on the returned line.
    TQueryLine& add(TAttribute* attribute, const char* op, const char* connective)
    {
        TQueryLine& line = query.AddLine();
        line.Attribute = attribute;
        line.Operator = op;
        line.Connective = connective;
        return line;
    }
    // A line that is true or false for the fixture's file.
    TQueryLine& addOutcome(bool outcome, const char* connective)
    {
        // The file's number is 4, so = 4 holds and <> 4 fails, which gives a line of known
        // outcome.
        TQueryLine& line = add(&number, outcome ? "=" : "<>", connective);
        line.NumberValue = 4;
        return line;
    }
};

} // namespace

TEST_F(QueryFixture, ConnectivesFoldLeftToRightWithoutPrecedence)
{
    struct Case {
        std::vector<bool> outcomes;
        std::vector<const char*> connectives;
        bool result;
    } cases[] = {
        { {}, {}, true }, // no lines: every file matches
        { { true }, { "OR" }, true }, // the first line still starts from true AND m1
        { { false }, { "OR" }, false },
        { { false, true, true }, { "OR", "AND", "" }, true }, // ((t and f) or t) and t
        { { true, true, false }, { "OR", "AND", "" }, false }, // (t or t) and f: no precedence
        { { false, false, true }, { "AND", "OR", "" }, true },
        { { true, false }, { "AND", "XOR" }, false }, // the last connective is never used
    };
    // The fold starts from true with AND pending, and each line's connective joins it to the next
    // line. For outcomes false, true, true with OR, AND: true AND false = false, false OR true =
    // true, true AND true = true.
    for (const Case& c : cases) {
        // Clearing between cases keeps earlier cases' lines out of the query.
        query.Lines.Clear();
        for (std::size_t i = 0; i < c.outcomes.size(); ++i)
            addOutcome(c.outcomes[i], c.connectives[i]);
        EXPECT_EQ(FileMatchesQuery(query, file), c.result);
    }
}

TEST_F(QueryFixture, EachLineComparesItsSource)
{
    // Place matches Beach ignoring case, the Yes/No byte 2 counts as true, and Rating 4 is >= 3.
    add(&text, "=", "AND").Value = "beach";
    add(&yesNo, "=", "AND").BoolValue = true;
    add(&number, ">=", "AND").NumberValue = 3;
    // Lines without an attribute read the slot given by FileInfoIndex: slot 1 ends in H.JPG and
    // slot 2 equals /PHOTOS/SUMMER/, both ignoring case.
    TQueryLine& name = add(nullptr, "ends with", "AND");
    name.FileInfoIndex = 1;
    name.Value = "H.JPG";
    TQueryLine& path = add(nullptr, "=", "AND");
    path.FileInfoIndex = 2;
    path.Value = "/PHOTOS/SUMMER/";
    EXPECT_TRUE(FileMatchesQuery(query, file));
    // Slot 3 compared by = with unknown still holds, so the query keeps matching.
    TQueryLine& unknown = add(nullptr, "=", "AND");
    unknown.FileInfoIndex = 3;
    unknown.Value = "unknown";
    EXPECT_TRUE(FileMatchesQuery(query, file));
    add(&yesNo, ">", "AND").BoolValue = false; // Yes/No with ">" is false for every file
    EXPECT_FALSE(FileMatchesQuery(query, file));
}

TEST_F(QueryFixture, ErrorsComeInEvaluationOrder)
{
    TAttribute mood;
    mood.Name = "Mood", mood.AttrType = 9;
    add(&text, "=", "NAND").Value = "Beach";
    addOutcome(true, "AND");
    // The first line's comparison holds; joining it to the second line then raises the error for
    // the NAND connective.
    EXPECT_EQ(errorOf([&] { FileMatchesQuery(query, file); }),
        "Unknown query line boolean NAND while running query.");

    query.Lines.Clear();
    // Type 9 matches no attribute type and is reported with the attribute's name.
    add(&mood, "=", "AND");
    EXPECT_EQ(errorOf([&] { FileMatchesQuery(query, file); }),
        "Unknown type for attribute Mood while running query.");

    // A slot outside the file's array is found before the operator is judged.
    query.Lines.Clear();
    TAttribute second = text;
    second.Index = 1;
    // Index 1 is past the file's single text, so ERangeError comes before the unknown ~ is judged.
    add(&second, "~", "AND");
    EXPECT_THROW(FileMatchesQuery(query, file), ERangeError);

    query.Lines.Clear();
    // The same unknown operator names integers or strings according to the attribute's type.
    add(&number, "~", "AND");
    EXPECT_EQ(errorOf([&] { FileMatchesQuery(query, file); }),
        "Unknown operation ~ while comparing integers for query.");
    query.Lines.Clear();
    add(&text, "~", "AND");
    EXPECT_EQ(errorOf([&] { FileMatchesQuery(query, file); }),
        "Unknown operation ~ while comparing strings for query.");

    query.Lines.Clear();
    // A line with neither an attribute nor a slot must raise some error; its wording is not fixed
    // here.
    add(nullptr, "=", "AND");
    EXPECT_NE(errorOf([&] { FileMatchesQuery(query, file); }), "");
}

// What a run checks before it looks at any file: the first error matching would raise, with the
// line that holds the fault. A bad connective belongs to the line it ends; a line is compared
// before it is joined to the one above, so its own fault comes before that connective's.
TEST_F(QueryFixture, FirstErrorIsWhatMatchingRaisesWithItsLine)
{
    TAttribute mood;
    mood.Name = "Mood", mood.AttrType = 9;
    struct Case {
        const char* name;
        std::function<void()> build;
        int line; // -1: no error
    } cases[] = {
        { "clean",
            [&] {
                addOutcome(true, "OR");
                addOutcome(false, "");
            },
            -1 },
        { "trailing connective unused", [&] { addOutcome(true, "XOR"); }, -1 },
        { "operator on the second line",
            [&] {
                addOutcome(true, "AND");
                add(&text, "~", "AND");
                add(&number, "~", "");
            },
            1 },
        { "connective of the first line",
            [&] {
                addOutcome(true, "NAND");
                addOutcome(true, "");
            },
            0 },
        { "empty connective in the middle",
            [&] {
                addOutcome(true, "AND");
                addOutcome(true, "");
                addOutcome(true, "");
            },
            1 },
        { "own fault before the next connective",
            [&] {
                add(&mood, "=", "NAND");
                addOutcome(true, "");
            },
            0 },
        { "the next line's fault before the connective that leads to it",
            [&] {
                addOutcome(true, "NAND");
                add(nullptr, "=", "");
            },
            1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query.Lines.Clear();
        c.build();
        // FirstError checks the query without any file; when it is set, Line is the zero-based
        // index of the faulty line and Message is what FileMatchesQuery throws.
        const auto error = TQueryMatcher(query).FirstError();
        if (c.line < 0) {
            EXPECT_FALSE(error.has_value());
            // A query with no first error must also match without throwing.
            EXPECT_NO_THROW(FileMatchesQuery(query, file));
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Line, c.line);
        EXPECT_EQ(error->Message, errorOf([&] { FileMatchesQuery(query, file); }));
    }
}

// The prepared matcher must agree with the line-by-line rules built from the public
// comparisons, on random queries over random files.
TEST_F(QueryFixture, PreparedMatcherAgreesWithTheLineByLineRules)
{
    // Seed 7 keeps the 300 random rounds the same in every run.
    std::mt19937 rng(7);
    const char* texts[] = { "", "7", "007", "-12", "beach", "BEACH", "be", "40000", "x1", "Sea" };
    const char* connectives[] = { "AND", "OR" };
    // The reference applies the public comparisons line by line with the same fold: result starts
    // true, pending starts AND, and any connective other than AND acts as OR. That is enough here,
    // since only AND and OR are drawn.
    auto reference = [&](const TFileInfo& f) {
        bool result = true;
        std::string pending = "AND";
        for (int i = 0; i < query.Lines.Count(); ++i) {
            const TQueryLine& l = query.Line(i);
            bool m;
            if (l.FileInfoIndex > 0)
                m = CompareValues(l.Value, f.GetInfoValue(l.FileInfoIndex), l.Operator);
            else if (l.Attribute->AttrType == atText)
                m = CompareValues(l.Value, f.TextValues[0], l.Operator);
            else if (l.Attribute->AttrType == atYesNo)
                m = CompareBooleans(l.BoolValue, f.BoolValues[0], l.Operator);
            else
                m = CompareIntegers(l.NumberValue, f.NumberValues[0], l.Operator);
            result = pending == "AND" ? (result && m) : (result || m);
            pending = l.Connective;
        }
        return result;
    };
    for (int round = 0; round < 300; ++round) {
        query.Lines.Clear();
        for (unsigned n = 1 + rng() % 4; n > 0; --n) {
            // Two of the five draws give no attribute, so slot lines with FileInfoIndex 1 to 3 are
            // as common as attribute lines.
            TAttribute* attributes[] = { &text, &yesNo, &number, nullptr, nullptr };
            TAttribute* a = attributes[rng() % 5];
            // Any of the ten QueryOperators can be drawn, text operators on numbers included.
            TQueryLine& l = add(a, QueryOperators[rng() % 10], connectives[rng() % 2]);
            l.FileInfoIndex = a ? 0 : int(1 + rng() % 3);
            // The texts mix plain and padded numbers, a value beyond 16 bits, and letters in both
            // cases, so both numeric and text comparisons occur.
            l.Value = texts[rng() % 10];
            l.BoolValue = rng() % 2;
            l.NumberValue = std::int16_t(int(rng() % 41) - 20);
        }
        // The matcher is prepared once per query and reused for ten files.
        TQueryMatcher matcher(query);
        for (int k = 0; k < 10; ++k) {
            TFileInfo f(std::string("/dir") + texts[rng() % 10] + "/" + texts[rng() % 10] + ".jpg");
            f.TextValues = { texts[rng() % 10] };
            // Yes/No bytes from 0 to 2 include the stored 2 that must count as true.
            f.BoolValues = { static_cast<std::uint8_t>(rng() % 3) };
            f.NumberValues = { std::int16_t(int(rng() % 41) - 20) };
            ASSERT_EQ(matcher.Matches(f), reference(f)) << "round " << round;
        }
    }
}
