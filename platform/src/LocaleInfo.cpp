// Locale settings from Qt's system locale, and Unicode case mapping and comparison of UTF-8.
#include "platform/LocaleInfo.h"

#include "platform/Strings.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <array>
#include <string>

namespace {

// When set, this points to info owned by the caller of SetLocaleInfo, and it takes precedence over
// the system locale.
const TLocaleInfo* g_installed = nullptr;

bool isNoBreakSpace(std::string_view s)
{
    // U+00A0, U+2007 and U+202F, the spaces locales use between thousands.
    return s == "\xC2\xA0" || s == "\xE2\x80\x87" || s == "\xE2\x80\xAF";
}

// Only a single ASCII character is kept as it is, and the no-break spaces become ' '. Any other
// text falls back: an empty group gives the fallback, and so does a multi-byte separator.
char separatorOf(std::string_view s, char fallback)
{
    if (s.size() == 1 && static_cast<unsigned char>(s[0]) < 0x80)
        return s[0];
    if (isNoBreakSpace(s))
        return ' ';
    return fallback;
}

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isAscii(std::string_view text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TLocaleInfo readSystemLocale()
{
    const QLocale locale = QLocale::system();
    const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    QString timeSeparator = QStringLiteral(":");
    // The time separator is the first non-letter of the short time format: "HH:mm" gives ':', and
    // "H.mm" gives '.'. A format with no such character keeps ':'.
    for (QChar c : timeFormat) {
        if (!c.isLetter()) {
            timeSeparator = c;
            break;
        }
    }
    return MakeLocaleInfo(locale.decimalPoint().toStdString(),
        locale.groupSeparator().toStdString(),
        locale.dateFormat(QLocale::ShortFormat).toStdString(), timeSeparator.toStdString());
}

} // namespace

// Only the first d, m and y are used, in either case. Example: "M/d/yy" gives m=0, d=2 and y=4, so
// the order is MDY. "yyyy-MM-dd" gives YMD. Any other order, or a missing field, gives DMY.
TDateOrder TLocaleInfo::DateOrder() const noexcept
{
    std::size_t d = std::string::npos, m = std::string::npos, y = std::string::npos;
    for (std::size_t i = 0; i < ShortDateFormat.size(); ++i) {
        const char c = ShortDateFormat[i];
        if ((c == 'd' || c == 'D') && d == std::string::npos)
            d = i;
        else if ((c == 'm' || c == 'M') && m == std::string::npos)
            m = i;
        else if ((c == 'y' || c == 'Y') && y == std::string::npos)
            y = i;
    }
    if (d == std::string::npos || m == std::string::npos || y == std::string::npos)
        return TDateOrder::DMY;
    if (m < d && d < y)
        return TDateOrder::MDY;
    if (y < m && m < d)
        return TDateOrder::YMD;
    return TDateOrder::DMY;
}

TLocaleInfo MakeLocaleInfo(std::string_view decimal, std::string_view group,
    std::string_view shortDateFormat, std::string_view timeSeparator)
{
    TLocaleInfo info;
    info.DecimalSeparator = separatorOf(decimal, '.');
    // The fallback is chosen so that the two separators differ: with decimal ',' an unusable group
    // becomes '.'.
    info.ThousandSeparator = separatorOf(group, info.DecimalSeparator == ',' ? '.' : ',');
    info.TimeSeparator = separatorOf(timeSeparator, ':');
    info.ShortDateFormat = std::string(shortDateFormat);
    info.DateSeparator = '/';
    // Only the first ASCII character that is not a letter or digit decides. "dd.MM.yyyy" gives
    // '.', while "d MMM yyyy" stops at the blank and keeps '/'.
    for (char c : shortDateFormat) {
        if (static_cast<unsigned char>(c) >= 0x80 || isAsciiLetterOrDigit(c))
            continue;
        // A blank or a quote does not part the numbers of a short date.
        if (c != ' ' && c != '\'' && c != '"')
            info.DateSeparator = c;
        break;
    }
    return info;
}

const TLocaleInfo& LocaleInfo()
{
    if (g_installed)
        return *g_installed;
    // A function-local static, so the system locale is read once, on first use, and later changes
    // to it are not seen.
    static const TLocaleInfo system = readSystemLocale();
    return system;
}

void SetLocaleInfo(const TLocaleInfo* info)
{
    g_installed = info;
}

std::string AnsiUpperCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Pure ASCII takes a byte-wise path. Otherwise each decoded code point is mapped one to one by
    // QChar::toUpper.
    if (isAscii(text)) {
        for (char c : text)
            out += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        return out;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        // A malformed byte is kept as it is.
        if (std::optional<char32_t> cp = DecodeUtf8(text, i))
            AppendUtf8(out, QChar::toUpper(*cp));
        else
            out += text[i++];
    }
    return out;
}

std::string AnsiLowerCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::optional<char32_t> cp = DecodeUtf8(text, i))
            AppendUtf8(out, QChar::toLower(*cp));
        else
            out += text[i++];
    }
    return out;
}

// Qt's result can be any negative or positive number, so it is folded to -1, 0 or 1.
int AnsiCompareStr(std::string_view a, std::string_view b)
{
    const int r = QString::localeAwareCompare(QString::fromUtf8(a.data(), qsizetype(a.size())),
        QString::fromUtf8(b.data(), qsizetype(b.size())));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int AnsiCompareText(std::string_view a, std::string_view b)
{
    // The comparison ignores case by upper-casing both sides first.
    return AnsiCompareStr(AnsiUpperCase(a), AnsiUpperCase(b));
}
