// Queries: criterion lines joined by AND/OR, evaluated strictly left to right against one file.
// In every comparison A is the query's value and B the file's, and each relation reads "B op A".
#pragma once

#include "platform/TObject.h"
#include "platform/TStringList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TAttribute;
class TFileInfo;

class TQueryLine : public TObject {
public:
    std::int32_t FileInfoIndex = 0; // 0 attribute, 1 "File Name", 2 "Path"
    TAttribute* Attribute = nullptr; // not owned
    std::string Operator;
    std::string Value;
    bool BoolValue = false;
    std::int16_t NumberValue = 0;
    std::string Connective; // joins this line to the next one
};

class TQuery : public TObject {
public:
    // One entry per criterion: empty text, the owned TQueryLine as object.
    TStringList Lines { true };
    // Search-in paths: captions from the top level down, each followed by a tab.
    TStringList SearchIn;

    TQueryLine& Line(int index) const;
    // Appends a line owned by the query and returns it.
    TQueryLine& AddLine();
};

// The operator texts, in the order the query editor offers them.
inline constexpr const char* QueryOperators[] = { "=", "<>", ">", ">=", "<", "<=", "contains",
    "does not contain", "starts with", "ends with" };

bool CompareBooleans(bool a, bool b, std::string_view op);
bool CompareIntegers(std::int16_t a, std::int16_t b, std::string_view op);
bool CompareValues(std::string_view a, std::string_view b, std::string_view op);

// The integer reading of a query or file text (ReadSmallInt, model/SmallInt.h): the value, or
// none for a text that is no whole number or lies outside -32768..32767.
std::optional<std::int16_t> ParseQueryInteger(std::string_view text) noexcept;

// A query prepared for a run: each line's operator, connective and value are read once, so that
// matching many files costs no parsing, upper-casing or allocation per file. Matches gives the
// same result and raises the same errors, in the same order, as the line-by-line rules. The
// query and its attributes must not change while the matcher is in use.
class TQueryMatcher {
public:
    explicit TQueryMatcher(const TQuery& query);
    bool Matches(const TFileInfo& f) const;

    // An error Matches raises for every file, whatever its values: Line is the index of the
    // query line that holds the fault (for a bad connective, the line it follows).
    struct LineError {
        int Line;
        std::string Message;
    };
    // The first such error in the order Matches meets them, so a run can report it before it
    // looks at any file; none when every line can be matched.
    std::optional<LineError> FirstError() const;

    enum class Op : std::uint8_t {
        Eq,
        Ne,
        Gt,
        Ge,
        Lt,
        Le,
        Contains,
        NotContains,
        StartsWith,
        EndsWith,
        Unknown
    };
    enum class Source : std::uint8_t {
        FileNamePart,
        PathPart,
        UnknownInfo,
        Text,
        YesNo,
        Number,
        Invalid
    };

private:
    struct PreparedLine {
        Source source;
        Op op;
        bool combineOr; // the pending connective is "OR" (else "AND")
        bool boolValue;
        std::int16_t numberValue;
        std::optional<std::int16_t> valueAsInteger;
        std::int32_t index;
        std::string upperValue;
        std::string numberText;
        std::string compareError; // raised when the line is compared
        std::string combineError; // raised when the line is combined
    };
    static bool compareText(const PreparedLine& line, std::string_view fileValue);

    std::vector<PreparedLine> m_lines;
};

// Whether F matches the query. A query with no lines matches every file.
bool FileMatchesQuery(const TQuery& query, const TFileInfo& f);
