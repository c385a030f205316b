// The grid's text routines. Texts are UTF-8: the matcher's "?", proper-casing and FillString
// step by character; everything else works on bytes, which is safe as every separator and
// marker they look for is ASCII.
#include "grid/CellUtil.h"

#include "platform/CodePages.h"
#include "platform/LocaleInfo.h"
#include "platform/Strings.h"
#include "platform/TCanvas.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// [SECTION] Helpers

bool isBlank(char c)
{
    // Every control byte and the space count as blank; bytes of 0x80 and up, which make up UTF-8
    // multi-byte characters, never do.
    return static_cast<unsigned char>(c) <= ' ';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Bytes of the UTF-8 character that starts at lead (1 for a stray byte).
std::size_t charLength(std::string_view text, std::size_t i)
{
    std::size_t n = 1;
    // Every following continuation byte (10xxxxxx) is counted, and counting stops at the end of
    // the text, so a cut-off character never reads past it.
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// from must not be empty, because an empty one is found again at every start and the loop never
// ends. Matches are taken left to right without overlap, and the replacement is never rescanned,
// so "\n" to "\r\n" cannot loop.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t start = 0;
    for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, start)) {
        out.append(text, start, p - start);
        out += to;
        start = p + from.size();
    }
    out.append(text, start);
    text = std::move(out);
}

// Days since 1 March 0000 of a proleptic Gregorian date and back (month 1..12).
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    // January and February are counted with the year before, which puts the leap day at the end of
    // the shifted year, so the day-of-year formula needs no leap test.
    y -= m <= 2;
    // Floor division into 400-year eras of 146097 days, so years before 0 land in the right era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March within the shifted year: 1 March gives 0, and 1 January (m + 9 = 10)
    // gives (1530 + 2) / 5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    // The inverse of daysFromCivil. z must count from the same epoch, which is why callers add
    // DayZero to a TDateTime's whole days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// The epoch of TDateTime: its 0 is 30 December 1899, so makeDate(1900, 1, 1) gives 2.
const std::int64_t DayZero = daysFromCivil(1899, 12, 30);

int daysInMonth(int y, int m)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Gregorian rule: 1900 is not a leap year, but 2000 is.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

std::optional<TDateTime> makeDate(int y, int m, int d)
{
    // Out-of-range parts give no date rather than rolling over, so 31 April or 29 February 2023
    // fail.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
        return std::nullopt;
    return TDateTime(daysFromCivil(y, m, d) - DayZero);
}

// Two-digit years: above 25 in the 1900s, else in the 2000s. Years of 100 or more stand.
int fullYear(int y)
{
    // Example: 25 gives 2025 and 26 gives 1926. Negative years also stand unchanged.
    if (y >= 0 && y < 100)
        return y > 25 ? 1900 + y : 2000 + y;
    return y;
}

std::optional<int> number(std::string_view text)
{
    return TryStrToInt(text);
}

// [SECTION] One pattern

// A ">" or "<" test of a pattern with its operand read as a number and as a date once.
struct Comparison {
    bool present = false;
    bool orEqual = false;
    std::string operand;
    std::optional<double> asNumber;
    std::optional<TDateTime> asDate;

    void read(std::string_view pattern, char op)
    {
        // Only the first occurrence of op is read. A pattern without it leaves present false, and
        // CompiledPattern::matches then skips this test.
        std::size_t p = pattern.find(op);
        if (p == std::string_view::npos)
            return;
        present = true;
        ++p;
        if (p < pattern.size() && pattern[p] == '=') {
            orEqual = true;
            ++p;
        }
        while (p < pattern.size() && pattern[p] == ' ')
            ++p;
        // The operand runs to the next space, "&" or "|", or to the end of the pattern. Example:
        // ">= 10 x" sets orEqual and gives operand "10".
        const std::size_t end = pattern.find_first_of(" &|", p);
        operand = std::string(pattern.substr(p, end == std::string_view::npos ? end : end - p));
        // Both readings are done once here, so matching many cell values never reparses the
        // operand.
        asNumber = PlainTextToNumber(operand);
        asDate = StrToDateByLocale(operand);
    }

    // -1, 0, 1 for the value against the operand: as numbers, else as dates, else as texts.
    int compare(std::string_view value) const
    {
        // A numeric test needs both sides to parse as plain numbers. If the value does not, the
        // date and then the text comparisons are tried, so "abc" against ">5" is compared as text.
        if (asNumber) {
            if (const auto v = PlainTextToNumber(value))
                return *v < *asNumber ? -1 : (*v > *asNumber ? 1 : 0);
        }
        if (asDate) {
            if (const auto v = StrToDateByLocale(value))
                return *v < *asDate ? -1 : (*v > *asDate ? 1 : 0);
        }
        const int r = CompareStr(value.substr(0, 255), std::string_view(operand).substr(0, 255));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
};

// The literal part of the matcher. The result of matching the pattern from pi against the value
// from vi depends on nothing else, so each pair is worked out once: "*" cannot blow up.
class LiteralMatcher {
public:
    LiteralMatcher(std::string_view pattern, std::string_view value)
        : m_pattern(pattern)
        , m_value(value)
    {
        // The memo table holds one slot per pair of pattern and value positions, (P+1)(V+1) bytes.
        // Without a "*" the scan never branches, so no table is made.
        if (pattern.find('*') != std::string_view::npos)
            m_memo.assign((pattern.size() + 1) * (value.size() + 1), Unknown);
    }
    bool match() { return matchFrom(0, 0); }

private:
    enum : std::int8_t { Unknown = -1 };

    bool matchFrom(std::size_t pi, std::size_t vi)
    {
        if (m_memo.empty())
            return run(pi, vi);
        // Row-major index. pi and vi can each equal their size, hence the +1 in the row width.
        std::int8_t& slot = m_memo[pi * (m_value.size() + 1) + vi];
        if (slot == Unknown)
            slot = run(pi, vi) ? 1 : 0;
        return slot == 1;
    }

    bool run(std::size_t pi, std::size_t vi)
    {
        // A "!" flips the result of the rest of the pattern from here on, including whatever a
        // later "*" tries. So "!A*" matches "B" but not "AB".
        bool negate = false;
        bool matched;
        for (;;) {
            if (pi == m_pattern.size()) {
                matched = vi == m_value.size();
                break;
            }
            const char p = m_pattern[pi];
            if (p == '!') {
                negate = true;
                ++pi;
                continue;
            }
            if (p == '*') {
                while (pi < m_pattern.size() && m_pattern[pi] == '*')
                    ++pi;
                matched = false;
                // Shortest tail first: from the end of the value back to where we stand.
                for (std::size_t t = m_value.size() + 1; t-- > vi;) {
                    // Positions inside a UTF-8 character are skipped, so a star never splits one.
                    // vi itself and the value's end are always tried.
                    if (t < m_value.size() && t > vi
                        && (static_cast<unsigned char>(m_value[t]) & 0xC0) == 0x80)
                        continue;
                    // Example: "A*C" against "ABC" first tries matchFrom(2, 3), which fails, then
                    // matchFrom(2, 2), which matches "C".
                    if (matchFrom(pi, t)) {
                        matched = true;
                        break;
                    }
                }
                break;
            }
            // Every pattern byte other than "!" or "*" needs a value byte, so a value that is used
            // up fails here.
            if (vi == m_value.size()) {
                matched = false;
                break;
            }
            if (p == '?') {
                // "?" takes one whole UTF-8 character, however many bytes it has.
                vi += charLength(m_value, vi);
                ++pi;
                continue;
            }
            // Other pattern bytes must equal the value byte exactly. Any case folding was already
            // done on both texts by the callers.
            if (p != m_value[vi]) {
                matched = false;
                break;
            }
            ++pi;
            ++vi;
        }
        // The XOR applies only the "!" seen in this call. Memoised slots store this final result.
        return matched != negate;
    }

    std::string_view m_pattern;
    std::string_view m_value;
    std::vector<std::int8_t> m_memo;
};

struct CompiledPattern {
    std::string text;
    Comparison greater;
    Comparison less;

    explicit CompiledPattern(std::string pattern)
        : text(std::move(pattern))
    {
        // Both tests are read from the same text, so one pattern can hold a ">" and a "<". Passing
        // either one is enough.
        greater.read(text, '>');
        less.read(text, '<');
    }

    bool matches(std::string_view value) const
    {
        // A passing comparison matches at once; a failing one falls through to the literal
        // matcher. Example: ">5" matches "7" here, but against "3" it goes on to match ">5"
        // literally and fails.
        if (greater.present) {
            const int r = greater.compare(value);
            if (r > 0 || (greater.orEqual && r == 0))
                return true;
        }
        if (less.present) {
            const int r = less.compare(value);
            if (r < 0 || (less.orEqual && r == 0))
                return true;
        }
        return LiteralMatcher(text, value).match();
    }
};

} // namespace

// [SECTION] Conditions

struct TCompiledCondition::Part {
    char joiner; // '\0' for the first part, '&' for AND, any other for OR
    CompiledPattern pattern;
};

TCompiledCondition::TCompiledCondition(std::string_view condition, bool caseSensitive)
    : m_caseSensitive(caseSensitive)
{
    // One space before or after each joiner is dropped, so "a* | b*" becomes "a*|b*". A second
    // space on the same side stays.
    std::string text(trim(condition));
    for (const char* joiner : { " &", " ;", " ^", " |" })
        replaceAll(text, joiner, std::string_view(joiner + 1, 1));
    for (const char* joiner : { "& ", "; ", "^ ", "| " })
        replaceAll(text, joiner, std::string_view(joiner, 1));
    // The condition is upper-cased once here, and Matches upper-cases each value, so matching
    // ignores case without the matcher knowing.
    if (!caseSensitive)
        text = AnsiUpperCase(text);

    char joiner = '\0';
    std::size_t start = 0;
    for (;;) {
        // Each of "&", ";", "^" and "|" ends a part, and the character that ended it becomes the
        // next part's joiner. An empty condition still makes one part with an empty pattern, which
        // matches only an empty value.
        const std::size_t end = text.find_first_of("&;^|", start);
        // When end is npos, end - start wraps to a huge count, and substr takes the rest of the
        // text.
        m_parts.push_back({ joiner, CompiledPattern(text.substr(start, end - start)) });
        if (end == std::string::npos)
            break;
        joiner = text[end];
        start = end + 1;
    }
}

TCompiledCondition::~TCompiledCondition() = default;
TCompiledCondition::TCompiledCondition(TCompiledCondition&&) noexcept = default;
TCompiledCondition& TCompiledCondition::operator=(TCompiledCondition&&) noexcept = default;

bool TCompiledCondition::Matches(std::string_view value) const
{
    std::string upper;
    if (!m_caseSensitive) {
        upper = AnsiUpperCase(value);
        value = upper;
    }
    // No precedence: each part joins the result so far.
    bool result = false;
    // Example: "A&B|C" is (A and B) or C, while "A|B&C" is (A or B) and C. An "&" part is not
    // evaluated once the result is false, nor an "|" part once it is true.
    for (const Part& part : m_parts) {
        if (part.joiner == '\0')
            result = part.pattern.matches(value);
        else if (part.joiner == '&')
            result = result && part.pattern.matches(value);
        else
            result = result || part.pattern.matches(value);
    }
    return result;
}

bool MatchConditionList(std::string_view condition, std::string_view value, bool caseSensitive)
{
    // The condition is compiled anew on each call. To test many values, keep a TCompiledCondition
    // and call Matches.
    return TCompiledCondition(condition, caseSensitive).Matches(value);
}

bool MatchCondition(std::string_view condition, std::string_view value, bool caseSensitive)
{
    // Unlike MatchConditionList, the whole condition is one pattern here, so "&" and "|" are
    // literal bytes to the matcher.
    if (caseSensitive)
        return MatchPattern(condition, value);
    return MatchPattern(AnsiUpperCase(condition), AnsiUpperCase(value));
}

bool MatchPattern(std::string_view pattern, std::string_view value)
{
    return CompiledPattern(std::string(pattern)).matches(value);
}

std::string DateToStrByLocale(TDateTime value)
{
    // The locale's format letters (d, M, y) in the layer's own (d, m, y).
    std::string format;
    // Example: "dd/MM/yyyy" becomes "dd/mm/yyyy" and "d-MMM-yy" becomes "d-mm-yy". Every other
    // character is copied unchanged.
    const std::string& shortDate = LocaleInfo().ShortDateFormat;
    for (std::size_t i = 0; i < shortDate.size(); ++i) {
        const char c = shortDate[i];
        if (c != 'M') {
            format += c;
            continue;
        }
        std::size_t n = 1;
        while (i + n < shortDate.size() && shortDate[i + n] == 'M')
            ++n;
        format += n >= 2 ? "mm" : "m";
        // Skips the rest of the run of M's; the loop's own ++i steps past the last one.
        i += n - 1;
    }
    return FormatDateTime(format, value);
}

std::optional<TDateTime> StrToDateByLocale(std::string_view text)
{
    const TLocaleInfo& locale = LocaleInfo();
    // Both separators must be present. The third field takes all text after the second separator.
    const std::size_t s1 = text.find(locale.DateSeparator);
    if (s1 == std::string_view::npos)
        return std::nullopt;
    const std::size_t s2 = text.find(locale.DateSeparator, s1 + 1);
    if (s2 == std::string_view::npos)
        return std::nullopt;
    const auto a = number(text.substr(0, s1));
    const auto b = number(text.substr(s1 + 1, s2 - s1 - 1));
    const auto c = number(text.substr(s2 + 1));
    if (!a || !b || !c)
        return std::nullopt;
    int d, m, y;
    // Example with "/" as separator: "3/4/24" is 3 April 2024 in day-first order and 4 March 2024
    // in MDY. Any order other than MDY or YMD is read as day first.
    switch (locale.DateOrder()) {
    case TDateOrder::MDY:
        m = *a, d = *b, y = *c;
        break;
    case TDateOrder::YMD:
        y = *a, m = *b, d = *c;
        break;
    default:
        d = *a, m = *b, y = *c;
        break;
    }
    // Full validation, including negative or zero parts, happens in makeDate.
    if (d >= 32 || m >= 13)
        return std::nullopt;
    return makeDate(fullYear(y), m, d);
}

// [SECTION] Numbers and dates

int NumberKind(std::string_view text)
{
    // Results: 0 for an empty text or digits with an optional leading sign, 1 when a decimal or
    // thousand separator appears, and 2 for anything else.
    const TLocaleInfo& locale = LocaleInfo();
    bool integer = true;
    bool digit = false;
    int decimals = 0;
    std::size_t lastThousand = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digit = true;
        } else if (c == '-') {
            // A sign, so only in front of a digit: "5-3" and "2023-01" are no numbers.
            if (i != 0 || i + 1 >= text.size() || !isDigit(text[i + 1]))
                return 2;
        } else if (c == locale.DecimalSeparator) {
            integer = false;
            if (++decimals > 1)
                return 2;
        } else if (c == locale.ThousandSeparator) {
            integer = false;
            // Fewer than three bytes between two thousand separators give 2. Example: "1,23,456"
            // fails at its second comma, since 4 - 1 - 1 = 2.
            if (lastThousand != std::string_view::npos && i - lastThousand - 1 < 3)
                return 2;
            lastThousand = i;
        } else {
            return 2;
        }
    }
    // The loop never runs for an empty text, so the empty check comes here, and "" counts as an
    // integer.
    if (text.empty())
        return 0;
    if (!digit)
        return 2;
    return integer ? 0 : 1;
}

std::string NumberToPlainText(std::string_view text)
{
    const TLocaleInfo& locale = LocaleInfo();
    text = trim(text);
    // Example with "," for thousands and "." for decimals: "($1,234.50)" is negative by its
    // parentheses. It loses "(" and "$", then "1,234.50" becomes "1234.50", and copying stops at
    // ")", giving "-1234.50".
    bool negative = text.size() >= 2 && text.front() == '(' && text.back() == ')';
    const auto starts = [&](char c) {
        return isDigit(c) || c == locale.DecimalSeparator || c == locale.ThousandSeparator;
    };
    // Leading bytes are dropped until one that can start a number, but the last byte always stays.
    // A "-" among the dropped bytes marks the result negative.
    while (text.size() > 1 && !starts(text.front())) {
        if (text.front() == '-')
            negative = true;
        text.remove_prefix(1);
    }
    std::string out;
    for (char c : text) {
        if (c == locale.ThousandSeparator)
            continue;
        if (c == locale.DecimalSeparator)
            out += '.';
        else if (isDigit(c) || c == '-' || c == '.')
            out += c;
        else
            break;
    }
    return negative ? "-" + out : out;
}

namespace {

TDateTime dateStrToDate(std::string_view text, bool monthFirst)
{
    // A "/" anywhere wins over ".", and "." wins over the default "-".
    char separator = '-';
    if (text.find('/') != std::string_view::npos)
        separator = '/';
    else if (text.find('.') != std::string_view::npos)
        separator = '.';
    const std::size_t s1 = text.find(separator);
    if (s1 == std::string_view::npos)
        return 0;
    const std::size_t s2 = text.find(separator, s1 + 1);
    if (s2 == std::string_view::npos)
        return 0;
    const auto a = number(text.substr(0, s1));
    const auto b = number(text.substr(s1 + 1, s2 - s1 - 1));
    const auto y = number(text.substr(s2 + 1));
    if (!a || !b || !y)
        return 0;
    // Example: "03/04/2024" is 4 March 2024 when monthFirst, else 3 April 2024.
    const auto date = monthFirst ? makeDate(fullYear(*y), *a, *b) : makeDate(fullYear(*y), *b, *a);
    return date.value_or(0);
}

} // namespace

TDateTime DateStrToDateUS(std::string_view text)
{
    return dateStrToDate(text, true);
}

TDateTime DateStrToDateEU(std::string_view text)
{
    return dateStrToDate(text, false);
}

TDateTime DateTimeAdd(int years, int months, int days, TDateTime time, TDateTime date)
{
    // Exactly one non-zero amount picks a calendar step. Days alone are plain addition, which
    // keeps the time of day.
    const bool onlyDays = days != 0 && years == 0 && months == 0;
    const bool onlyYears = years != 0 && months == 0 && days == 0;
    const bool onlyMonths = months != 0 && years == 0 && days == 0;
    if (onlyDays)
        return date + days;
    // With two or more amounts, or none, the amounts are ignored and time is added to date.
    if (!onlyYears && !onlyMonths)
        return date + time;
    // The whole days are truncated toward zero and the time of day is kept apart in fraction, so
    // the calendar step leaves the time unchanged.
    const double whole = date < 0 ? -static_cast<double>(static_cast<std::int64_t>(-date))
                                  : static_cast<double>(static_cast<std::int64_t>(date));
    const double fraction = date - whole;
    int y, m, d;
    civilFromDays(static_cast<std::int64_t>(whole) + DayZero, y, m, d);
    if (onlyYears) {
        y += years;
    } else {
        const int zeroBased = m - 1 + months;
        // Floor division by 12. Example: January (m = 1) with months = -1 gives zeroBased = -1, so
        // the year drops by one and m becomes ((-1 % 12) + 12) % 12 + 1 = 12, December.
        y += zeroBased >= 0 ? zeroBased / 12 : -((11 - zeroBased) / 12);
        m = ((zeroBased % 12) + 12) % 12 + 1;
    }
    // 29 February or 31 April of a shorter month become the month's last day.
    d = std::min(d, daysInMonth(y, m));
    return TDateTime(daysFromCivil(y, m, d) - DayZero) + fraction;
}

std::optional<double> PlainTextToNumber(std::string_view text)
{
    text = trim(text);
    if (text.empty())
        return std::nullopt;
    std::size_t i = 0;
    // At most one sign is allowed. A "+" is stepped over again before conversion, since
    // std::from_chars rejects a leading plus.
    if (text[0] == '+' || text[0] == '-')
        ++i;
    bool digits = false;
    while (i < text.size() && isDigit(text[i]))
        ++i, digits = true;
    // Digits may stand on either side of the point or on both, so ".5" and "5." pass, but "."
    // alone does not.
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, digits = true;
    }
    if (!digits)
        return std::nullopt;
    // An exponent needs at least one digit after its optional sign, so "1e" and "1e+" give
    // nullopt.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e == text.size() || !isDigit(text[e]))
            return std::nullopt;
        while (e < text.size() && isDigit(text[e]))
            ++e;
        i = e;
    }
    // Any byte left over, such as a thousand separator or a unit, rejects the whole text. Only "."
    // is read as the decimal point.
    if (i != text.size())
        return std::nullopt;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

// [SECTION] Strings and URLs

bool ContainsURL(std::string_view text)
{
    return text.find("://") != std::string_view::npos
        || text.find("mailto:") != std::string_view::npos;
}

void RemoveURLScheme(std::string& text)
{
    if (const std::size_t p = text.find("://"); p != std::string::npos)
        text.erase(0, p + 3);
    else if (const std::size_t q = text.find("mailto:"); q != std::string::npos)
        text.erase(0, q + 7);
}

std::optional<TPoint> ParseCellRef(std::string_view text)
{
    const std::string upper = UpperCase(text);
    if (upper.size() < 4 || upper[0] != 'R')
        return std::nullopt;
    const std::size_t c = upper.find('C');
    if (c == std::string::npos)
        return std::nullopt;
    // The row lies between R and the first C, and the column is everything after it. Example:
    // "r12c3" gives x = 3, y = 12.
    const auto row = number(std::string_view(upper).substr(1, c - 1));
    const auto col = number(std::string_view(upper).substr(c + 1));
    if (!row || !col)
        return std::nullopt;
    return TPoint { *col, *row };
}

int CellTextKind(std::string_view text, bool htmlEnabled)
{
    if (text.size() <= 1)
        return 0;
    // Texts of zero or one byte were already ruled plain. The markup test comes before the others,
    // so "=<B>" gives 1 with HTML enabled and 3 without.
    if (htmlEnabled
        && (text.find("</") != std::string_view::npos || text.find("<B") != std::string_view::npos
            || text.find("<I") != std::string_view::npos))
        return 1;
    if (text.starts_with("{\\"))
        return 2;
    if (text.starts_with('='))
        return 3;
    return 0;
}

std::string ProperCaseName(std::string_view text)
{
    // The text is split into whole UTF-8 characters, so case changes act on characters and not on
    // bytes.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = charLength(text, i);
        chars.emplace_back(text.substr(i, n));
        i += n;
    }
    const std::size_t count = chars.size();
    std::string out;
    std::vector<std::size_t> starts; // where each output character begins in out
    bool wordStart = true;
    bool mcSeen = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& ch = chars[i];
        starts.push_back(out.size());
        // These five characters are kept and start a new word, so "o'neil-smith" becomes
        // "O'Neil-Smith".
        if (ch == " " || ch == "'" || ch == "," || ch == "-" || ch == ".") {
            out += ch;
            wordStart = true;
        } else if (wordStart) {
            out += AnsiUpperCase(ch);
            wordStart = false;
        } else {
            out += LowerCase(ch);
        }
        // Returns the last n output characters as bytes, or an empty view while fewer than n
        // exist. starts holds each output character's byte offset.
        const auto lastChars = [&](std::size_t n) {
            return i + 1 >= n ? std::string_view(out).substr(starts[i + 1 - n])
                              : std::string_view();
        };
        // A name starting with "Mc" capitalises the next letter, so "mcdonald" becomes "McDonald".
        if (out == "Mc")
            wordStart = true;
        // The same rule applies to the first " Mc" after a space, but later ones are left alone.
        // Example: "ann mcrae" becomes "Ann McRae".
        if (!mcSeen && lastChars(3) == " Mc") {
            mcSeen = true;
            wordStart = true;
        }
        // Within the last three characters, a trailing " I" or " II" capitalises the next letter,
        // so "henry iii" ends as "Henry III".
        if (i + 3 >= count && (lastChars(2) == " I" || lastChars(3) == " II"))
            wordStart = true;
    }
    return out;
}

void CSVQuote(std::string& text)
{
    replaceAll(text, "\r\n", "\n");
    text = '"' + text + '"';
}

std::string CollapseDoubledQuotes(char quoteChar, std::string_view text)
{
    if (text.find(quoteChar) == std::string_view::npos)
        return std::string(text);
    // The first byte is always kept. After it, each quote that directly follows a quote in the
    // input is dropped, so a""b becomes a"b and three quotes in a row become one.
    std::string out(text.substr(0, 1));
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == quoteChar && text[i - 1] == quoteChar)
            continue;
        out += text[i];
    }
    return out;
}

void LineFeedsToCRLF(std::string& text)
{
    // Every LF becomes CR LF, including one that already follows a CR, which then reads CR CR LF.
    if (text.find('\n') != std::string::npos)
        replaceAll(text, "\n", "\r\n");
}

void TildesToCRLF(std::string& text)
{
    replaceAll(text, "~", "\r\n");
}

std::string EscapedNewlinesToCR(std::string_view text)
{
    std::string out(text);
    // The two-byte sequence of a backslash and "n" becomes a single CR, not CR LF.
    replaceAll(out, "\\n", "\r");
    return out;
}

std::string GetNextLine(std::string& text, bool keepRest)
{
    // Only a CR ends a line, and an LF right after it is consumed with it. A bare LF stays inside
    // the line.
    const std::size_t cr = text.find('\r');
    std::string line;
    if (cr == std::string::npos) {
        line = std::move(text);
        text.clear();
        return line;
    }
    line = text.substr(0, cr);
    std::size_t rest = cr + 1;
    if (rest < text.size() && text[rest] == '\n')
        ++rest;
    // With keepRest false, text is emptied, just as it is when no CR is found.
    text = keepRest ? text.substr(rest) : std::string();
    return line;
}

int LineCount(std::string_view text, bool multiLine)
{
    // A single-line text counts as one line however many CRs it holds. Otherwise each CR adds one,
    // so a trailing CR counts an empty last line.
    return multiLine ? 1 + CharCount('\r', text) : 1;
}

void OemToAnsi(std::string& text)
{
    // The bytes are read as code page 437 and replaced by their UTF-8 form.
    text = CodePageToUtf8(TCodePage::Oem437, text);
}

void FillString(std::string& text, char ch)
{
    std::size_t count = 0;
    // Counts UTF-8 characters, so "é!" (three bytes) becomes two copies of ch.
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i))
        ++count;
    text.assign(count, ch);
}

int CharCount(char ch, std::string_view text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

int SubstrCount(std::string_view sub, std::string_view text)
{
    if (sub.empty())
        return 0;
    int count = 0;
    // The search resumes after each match, so only non-overlapping matches count: "aa" occurs
    // twice in "aaaa". An empty sub counts as none.
    for (std::size_t p = text.find(sub); p != std::string_view::npos;
         p = text.find(sub, p + sub.size()))
        ++count;
    return count;
}

int SubstrPosFrom(std::string_view sub, std::string_view text, int from)
{
    if (from < 1)
        from = 1;
    // from is 1-based and raised to 1 if lower. The result is the 1-based position of the first
    // match at or after from, or 0, which is also what a from past the end gives.
    const std::size_t p = text.find(sub, static_cast<std::size_t>(from - 1));
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int CharPos(char ch, std::string_view text)
{
    const std::size_t p = text.find(ch);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int CharPosEx(char ch, std::string_view text, int& pos)
{
    pos = CharPos(ch, text);
    return pos;
}

int VarPos(std::string_view sub, std::string_view text, int& pos)
{
    const std::size_t p = text.find(sub);
    pos = p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
    return pos;
}

int PosNoCase(std::string_view sub, std::string_view text)
{
    // Only text is upper-cased, so sub must already be upper case to match regardless of case.
    const std::size_t p = AnsiUpperCase(text).find(sub);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

char FirstCharInSet(std::string_view set, std::string_view text)
{
    const std::size_t p = text.find_first_of(set);
    // Returns '\0' when no byte of set occurs. The same value comes back when the first match is
    // itself a NUL byte.
    return p == std::string_view::npos ? '\0' : text[p];
}

// [SECTION] Numbers, rectangles and colours

int LimitValue(int defaultValue, int a, int b)
{
    // Example with defaultValue 10: b = 5 gives 5, a = 20 with b = 0 gives 20, and a == b gives 10
    // whatever their values. A positive b below the default is taken before a is looked at.
    if (b == a)
        return defaultValue;
    if (b > 0 && b < defaultValue)
        return b;
    if (a > defaultValue && a > 0)
        return a;
    return defaultValue;
}

bool PointInRect(const TRect& rect, int x, int y)
{
    // Both edges count, Right and Bottom included.
    return x >= rect.Left && x <= rect.Right && y >= rect.Top && y <= rect.Bottom;
}

TColor DarkenColor(TColor color)
{
    // The colour is converted to plain RGB first, so each channel can be halved, rounding down.
    // Black stays black.
    const TColor c = ColorToRGB(color);
    return RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2);
}
