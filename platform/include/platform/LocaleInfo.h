// The locale settings the grid reads (separators, the order of a short date) and the
// locale-aware case mapping and comparison of UTF-8 texts. The settings come from the system
// locale unless a test has installed its own.
#pragma once

#include <string>
#include <string_view>

enum class TDateOrder { DMY, MDY, YMD };

// Separators are single ASCII characters, as the grid's text rules step over them byte by byte.
struct TLocaleInfo {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/MM/yyyy";

    // The order of day, month and year in ShortDateFormat; day-month-year when it has none.
    TDateOrder DateOrder() const noexcept;
};

// Builds the settings from a locale's own texts: a separator that is a no-break space (any
// kind) becomes a blank, another non-ASCII one becomes the given fallback, an empty one too. The
// date separator is the first character of the short date format that is not a letter ("/" when
// there is none usable).
TLocaleInfo MakeLocaleInfo(std::string_view decimal, std::string_view group,
    std::string_view shortDateFormat, std::string_view timeSeparator);

// The settings in force: the installed ones, or else those of the system locale (read once).
const TLocaleInfo& LocaleInfo();
// Installs settings for tests (nullptr goes back to the system's). They must outlive their use;
// main thread only.
void SetLocaleInfo(const TLocaleInfo* info);

// Unicode upper-casing of UTF-8 text (malformed bytes stay as they are).
std::string AnsiUpperCase(std::string_view text);
// Unicode lower-casing of UTF-8 text (malformed bytes stay as they are).
std::string AnsiLowerCase(std::string_view text);
// The locale's comparison of two UTF-8 texts: < 0, 0 or > 0.
int AnsiCompareStr(std::string_view a, std::string_view b);
// The same without regard to case.
int AnsiCompareText(std::string_view a, std::string_view b);
