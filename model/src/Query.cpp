// Query evaluation. The public comparison functions and the prepared matcher share one set of
// operator routines, so the two cannot drift apart.
#include "model/Query.h"

#include "model/Attributes.h"
#include "model/FileInfo.h"
#include "model/SmallInt.h"
#include "platform/Checked.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <charconv>

using Op = TQueryMatcher::Op;
using Source = TQueryMatcher::Source;

TQueryLine& TQuery::Line(int index) const
{
    // The cast relies on every object in Lines being a TQueryLine, as AddLine stores them.
    return *static_cast<TQueryLine*>(Lines.Objects(index));
}

TQueryLine& TQuery::AddLine()
{
    auto* line = new TQueryLine;
    Lines.AddObject("", line);
    return *line;
}

namespace {

Op parseOp(std::string_view op) noexcept
{
    // The i-th entry of QueryOperators maps to ops[i], so the two must stay in the same order; a
    // text matching none of the first ten gives Unknown.
    static constexpr Op ops[] = { Op::Eq, Op::Ne, Op::Gt, Op::Ge, Op::Lt, Op::Le, Op::Contains,
        Op::NotContains, Op::StartsWith, Op::EndsWith };
    for (std::size_t i = 0; i < std::size(ops); ++i) {
        if (op == QueryOperators[i])
            return ops[i];
    }
    return Op::Unknown;
}

std::string unknownOperation(std::string_view op, const char* what)
{
    return "Unknown operation " + std::string(op) + " while comparing " + what + " for query.";
}

// Decimal text of a 16-bit number into buf; returns the view of it.
std::string_view numberText(std::int16_t value, char (&buf)[8]) noexcept
{
    // Eight chars hold the longest 16-bit value, "-32768" (six chars), so to_chars always has
    // room.
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string_view(buf, static_cast<std::size_t>(end - buf));
}

bool startsWith(std::string_view b, std::string_view a) noexcept
{
    // substr clamps to b's length, so when a is longer than b the prefix simply compares unequal.
    return b.substr(0, a.size()) == a;
}
bool endsWith(std::string_view b, std::string_view a) noexcept
{
    return b.size() >= a.size() && b.substr(b.size() - a.size()) == a;
}

// Op is known. sa is the decimal text of a (precomputed by the caller).
bool compareIntegersOp(std::int16_t a, std::string_view sa, std::int16_t b, Op op) noexcept
{
    switch (op) {
    case Op::Eq:
        return b == a;
    case Op::Ne:
        return b != a;
    case Op::Gt:
        return b > a;
    case Op::Ge:
        return b >= a;
    case Op::Lt:
        return b < a;
    case Op::Le:
        return b <= a;
    default:
        break;
    }
    // The text operators work on decimal digits: with a=12 and b=-120, Contains is true because
    // "-120" holds "12", but StartsWith is false.
    char buf[8];
    std::string_view sb = numberText(b, buf);
    switch (op) {
    case Op::Contains:
        return sb.find(sa) != std::string_view::npos;
    case Op::NotContains:
        return sb.find(sa) == std::string_view::npos;
    case Op::StartsWith:
        return startsWith(sb, sa);
    case Op::EndsWith:
        return endsWith(sb, sa);
    default:
        return false;
    }
}

// Byte comparisons of b, folded to ASCII upper case on the fly, with an already upper-cased a.
bool equalsFolded(std::string_view b, std::string_view upperA, std::size_t at = 0) noexcept
{
    // Caller must ensure b has at least at + upperA.size() bytes; every caller checks lengths
    // first.
    for (std::size_t i = 0; i < upperA.size(); ++i) {
        if (UpCaseAscii(b[at + i]) != upperA[i])
            return false;
    }
    return true;
}

int compareFolded(std::string_view b, std::string_view upperA) noexcept
{
    // Folded bytes compare as unsigned, and when one text is a prefix of the other the shorter
    // sorts first: "abc" against "ABD" gives -1, "ab" against "ABC" also -1.
    std::size_t n = std::min(b.size(), upperA.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto cb = static_cast<unsigned char>(UpCaseAscii(b[i]));
        auto ca = static_cast<unsigned char>(upperA[i]);
        if (cb != ca)
            return cb < ca ? -1 : 1;
    }
    return b.size() == upperA.size() ? 0 : (b.size() < upperA.size() ? -1 : 1);
}

bool containsFolded(std::string_view b, std::string_view upperA) noexcept
{
    if (upperA.empty() || upperA.size() > b.size())
        return false;
    // Tries every start at which upperA still fits inside b.
    for (std::size_t at = 0; at + upperA.size() <= b.size(); ++at) {
        if (equalsFolded(b, upperA, at))
            return true;
    }
    return false;
}

// Op is known; an empty a is never contained but always starts and ends b.
bool compareTextsOp(std::string_view upperA, std::string_view b, Op op) noexcept
{
    switch (op) {
    case Op::Eq:
        // equalsFolded only walks upperA's length, so Eq must also require equal sizes; StartsWith
        // below uses the same walk with only b.size() >= upperA.size().
        return b.size() == upperA.size() && equalsFolded(b, upperA);
    case Op::Ne:
        return !(b.size() == upperA.size() && equalsFolded(b, upperA));
    case Op::Gt:
        return compareFolded(b, upperA) > 0;
    case Op::Ge:
        return compareFolded(b, upperA) >= 0;
    case Op::Lt:
        return compareFolded(b, upperA) < 0;
    case Op::Le:
        return compareFolded(b, upperA) <= 0;
    case Op::Contains:
        return containsFolded(b, upperA);
    case Op::NotContains:
        return !containsFolded(b, upperA);
    case Op::StartsWith:
        return b.size() >= upperA.size() && equalsFolded(b, upperA);
    case Op::EndsWith:
        return b.size() >= upperA.size() && equalsFolded(b, upperA, b.size() - upperA.size());
    default:
        return false;
    }
}

} // namespace

std::optional<std::int16_t> ParseQueryInteger(std::string_view text) noexcept
{
    // Both NotANumber and OutOfRange give nothing, so "40000" is then compared as text.
    const SmallIntReading reading = ReadSmallInt(text);
    if (reading.Status != SmallIntStatus::Ok)
        return std::nullopt;
    return reading.Value;
}

bool CompareBooleans(bool a, bool b, std::string_view op)
{
    // Only Eq and Ne apply to booleans; the other known operators return false rather than
    // throwing.
    switch (parseOp(op)) {
    case Op::Eq:
        return b == a;
    case Op::Ne:
        return b != a;
    case Op::Unknown:
        throw Exception(unknownOperation(op, "booleans"));
    default:
        return false;
    }
}

bool CompareIntegers(std::int16_t a, std::int16_t b, std::string_view op)
{
    Op o = parseOp(op);
    if (o == Op::Unknown)
        throw Exception(unknownOperation(op, "integers"));
    char buf[8];
    // The decimal text of a is made only for the four text operators of compareIntegersOp.
    return compareIntegersOp(a, numberText(a, buf), b, o);
}

bool CompareValues(std::string_view a, std::string_view b, std::string_view op)
{
    // Either way an unknown operator ends with the strings message: the integer attempt's own
    // error is swallowed before the texts are compared.
    Op o = parseOp(op);
    if (o == Op::Unknown)
        throw Exception(unknownOperation(op, "strings"));
    // b is parsed first and a only when b parsed; both must be numbers for a numeric comparison.
    // With a="9", b="10" and Gt the result is true numerically, whereas as text "10" sorts before
    // "9".
    auto bi = ParseQueryInteger(b);
    auto ai = bi ? ParseQueryInteger(a) : std::nullopt;
    if (ai && bi) {
        char buf[8];
        return compareIntegersOp(*ai, numberText(*ai, buf), *bi, o);
    }
    // a is upper-cased once here, and b is folded byte by byte during the comparison.
    return compareTextsOp(UpperCase(a), b, o);
}

// Each query line is resolved once into a PreparedLine; faults are stored as messages rather than
// thrown, so Matches can raise them at the same point in evaluation where line-by-line checking
// would.
TQueryMatcher::TQueryMatcher(const TQuery& query)
{
    m_lines.reserve(static_cast<std::size_t>(query.Lines.Count()));
    // The first line combines with AND against Matches' starting value of true, so it just takes
    // its own result.
    std::string pending = "AND";
    for (int i = 0; i < query.Lines.Count(); ++i) {
        const TQueryLine& q = query.Line(i);
        PreparedLine p {};
        p.op = parseOp(q.Operator);
        p.boolValue = q.BoolValue;
        p.numberValue = q.NumberValue;
        p.index = -1;
        if (q.FileInfoIndex > 0) {
            // FileInfoIndex 1 reads the file name, 2 the path, and any larger index compares
            // against the fixed text "Unknown".
            p.source = q.FileInfoIndex == 1 ? Source::FileNamePart
                : q.FileInfoIndex == 2      ? Source::PathPart
                                            : Source::UnknownInfo;
        } else if (!q.Attribute) {
            p.source = Source::Invalid;
            p.compareError
                = "A query line that compares an attribute has no attribute while running query.";
        } else {
            p.index = q.Attribute->Index;
            switch (q.Attribute->AttrType) {
            case atText:
                p.source = Source::Text;
                break;
            case atYesNo:
                p.source = Source::YesNo;
                break;
            case atNumber:
                p.source = Source::Number;
                break;
            default:
                p.source = Source::Invalid;
                p.compareError
                    = "Unknown type for attribute " + q.Attribute->Name + " while running query.";
                break;
            }
        }
        // An attribute fault takes precedence over an unknown operator; the message names the type
        // by source, with file-info and text lines counting as strings.
        if (p.op == Op::Unknown && p.compareError.empty()) {
            const char* what = p.source == Source::YesNo ? "booleans"
                : p.source == Source::Number             ? "integers"
                                                         : "strings";
            p.compareError = unknownOperation(q.Operator, what);
        }
        // Number lines compare against numberValue; the others keep the upper-cased value and, if
        // it reads as a 16-bit number, its decimal text for numeric comparison against numeric
        // file values.
        if (p.source == Source::Number) {
            char buf[8];
            p.numberText = std::string(numberText(p.numberValue, buf));
        } else {
            p.upperValue = UpperCase(q.Value);
            p.valueAsInteger = ParseQueryInteger(q.Value);
            if (p.valueAsInteger) {
                char buf[8];
                p.numberText = std::string(numberText(*p.valueAsInteger, buf));
            }
        }
        // A line's combination comes from the previous line's Connective, matched case-sensitively
        // as "AND" or "OR"; anything else is recorded as a fault on this line.
        if (pending == "OR")
            p.combineOr = true;
        else if (pending != "AND")
            p.combineError = "Unknown query line boolean " + pending + " while running query.";
        pending = q.Connective;
        m_lines.push_back(std::move(p));
    }
}

std::optional<TQueryMatcher::LineError> TQueryMatcher::FirstError() const
{
    // Matches compares a line, then combines it with the connective of the line before.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const PreparedLine& line = m_lines[i];
        if (!line.compareError.empty())
            return LineError { static_cast<int>(i), line.compareError };
        if (!line.combineError.empty())
            return LineError { static_cast<int>(i) - 1, line.combineError };
    }
    return std::nullopt;
}

bool TQueryMatcher::compareText(const PreparedLine& line, std::string_view fileValue)
{
    // Numeric comparison needs both the query value and the file value to read as numbers;
    // otherwise the texts are compared.
    if (line.valueAsInteger) {
        if (auto b = ParseQueryInteger(fileValue))
            return compareIntegersOp(*line.valueAsInteger, line.numberText, *b, line.op);
    }
    return compareTextsOp(line.upperValue, fileValue, line.op);
}

bool TQueryMatcher::Matches(const TFileInfo& f) const
{
    // Lines fold left with no precedence: A OR B AND C gives ((true AND A) OR B) AND C. Every line
    // is evaluated even once the result is settled, so a later line's faults still throw.
    bool result = true;
    for (const PreparedLine& line : m_lines) {
        // The value is fetched (and its slot range-checked) before the operator is judged,
        // as the line-by-line rules do.
        std::string_view text;
        switch (line.source) {
        case Source::FileNamePart:
            text = ExtractFileName(f.FileName);
            break;
        case Source::PathPart:
            text = ExtractFilePath(f.FileName);
            break;
        case Source::UnknownInfo:
            text = "Unknown";
            break;
        case Source::Text:
            CheckIndex(line.index, f.TextValues.size());
            text = f.TextValues[static_cast<std::size_t>(line.index)];
            break;
        case Source::YesNo:
            CheckIndex(line.index, f.BoolValues.size());
            break;
        case Source::Number:
            CheckIndex(line.index, f.NumberValues.size());
            break;
        case Source::Invalid:
            break;
        }
        if (!line.compareError.empty())
            throw Exception(line.compareError);

        bool m;
        switch (line.source) {
        case Source::YesNo: {
            // Any nonzero slot counts as yes; operators other than Eq and Ne never match.
            bool b = f.BoolValues[static_cast<std::size_t>(line.index)] != 0;
            m = line.op == Op::Eq   ? b == line.boolValue
                : line.op == Op::Ne ? b != line.boolValue
                                    : false;
            break;
        }
        case Source::Number:
            m = compareIntegersOp(line.numberValue, line.numberText,
                f.NumberValues[static_cast<std::size_t>(line.index)], line.op);
            break;
        default:
            m = compareText(line, text);
            break;
        }

        // Thrown only after this line's comparison, so a value-slot or compare fault on the same
        // line surfaces first.
        if (!line.combineError.empty())
            throw Exception(line.combineError);
        result = line.combineOr ? (result || m) : (result && m);
    }
    return result;
}

bool FileMatchesQuery(const TQuery& query, const TFileInfo& f)
{
    // Builds and prepares a new matcher on every call; to test many files, one TQueryMatcher can
    // be built once and its Matches called for each.
    return TQueryMatcher(query).Matches(f);
}
