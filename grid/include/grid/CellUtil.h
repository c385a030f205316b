// The grid's free text routines: the filter condition language, number and date recognition,
// proper-casing of names, line-break and quoting conversions, URL and cell-reference tests, and a
// few small number and colour helpers. No state; locale values come from LocaleInfo().
// Positions count from 1, as the grid's callers expect; 0 means "not found".
#pragma once

#include "platform/DateTime.h"
#include "platform/Types.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// [SECTION] Conditions

// One condition list ("a*|>10&!b") made ready once, to test many values. Matching is what
// MatchConditionList does.
class TCompiledCondition {
public:
    TCompiledCondition(std::string_view condition, bool caseSensitive);
    ~TCompiledCondition();
    TCompiledCondition(TCompiledCondition&&) noexcept;
    TCompiledCondition& operator=(TCompiledCondition&&) noexcept;
    bool Matches(std::string_view value) const;

private:
    struct Part;
    std::vector<Part> m_parts;
    bool m_caseSensitive;
};

bool MatchConditionList(std::string_view condition, std::string_view value, bool caseSensitive);
bool MatchCondition(std::string_view condition, std::string_view value, bool caseSensitive);
bool MatchPattern(std::string_view pattern, std::string_view value);
// A date in the locale's short date order and date separator; nullopt when it is none.
std::optional<TDateTime> StrToDateByLocale(std::string_view text);
// The date part of value in the locale's short date format.
std::string DateToStrByLocale(TDateTime value);

// [SECTION] Numbers and dates

// 0 integer, 1 number with separators, 2 anything else ("" is 0).
int NumberKind(std::string_view text);
std::string NumberToPlainText(std::string_view text);
// Three numbers parted by the first of "/", "." and "-" that occurs; 0 for anything else.
TDateTime DateStrToDateUS(std::string_view text);
TDateTime DateStrToDateEU(std::string_view text);
TDateTime DateTimeAdd(int years, int months, int days, TDateTime time, TDateTime date);
// Plain decimal notation with "." as the decimal point; nullopt for anything else.
std::optional<double> PlainTextToNumber(std::string_view text);

// [SECTION] Strings and URLs

bool ContainsURL(std::string_view text);
void RemoveURLScheme(std::string& text);
// The cell of an "R<row>C<col>" reference: X the column, Y the row.
std::optional<TPoint> ParseCellRef(std::string_view text);
// 0 plain, 1 HTML, 2 rich text, 3 formula.
int CellTextKind(std::string_view text, bool htmlEnabled);
std::string ProperCaseName(std::string_view text);
void CSVQuote(std::string& text);
std::string CollapseDoubledQuotes(char quoteChar, std::string_view text);
void LineFeedsToCRLF(std::string& text);
void TildesToCRLF(std::string& text);
std::string EscapedNewlinesToCR(std::string_view text);
std::string GetNextLine(std::string& text, bool keepRest);
int LineCount(std::string_view text, bool multiLine);
// DOS (code page 437) bytes to the program's text.
void OemToAnsi(std::string& text);
// Every character (not byte) of text becomes ch.
void FillString(std::string& text, char ch);

int CharCount(char ch, std::string_view text);
int SubstrCount(std::string_view sub, std::string_view text);
int SubstrPosFrom(std::string_view sub, std::string_view text, int from);
int CharPos(char ch, std::string_view text);
int CharPosEx(char ch, std::string_view text, int& pos);
int VarPos(std::string_view sub, std::string_view text, int& pos);
// Position of sub in the upper-cased text; sub must be upper case already.
int PosNoCase(std::string_view sub, std::string_view text);
// The first character of text that is in set, or '\0'.
char FirstCharInSet(std::string_view set, std::string_view text);

// [SECTION] Numbers, rectangles and colours

inline int MaxInt2(int a, int b)
{
    return a > b ? a : b;
}
inline int MinInt2(int a, int b)
{
    return a < b ? a : b;
}
int LimitValue(int defaultValue, int a, int b);
// Inclusive on all four edges.
bool PointInRect(const TRect& rect, int x, int y);
TColor DarkenColor(TColor color);
