// UTF-8/UTF-16 conversion, ASCII case mapping and integer texts.
#include "platform/Strings.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// U+FFFD, the Unicode replacement character.
constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; malformed input yields U+FFFD and skips one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& i)
{
    // On malformed input DecodeUtf8 leaves i in place; stepping one byte here makes every bad byte
    // its own U+FFFD.
    if (std::optional<char32_t> cp = DecodeUtf8(text, i))
        return *cp;
    ++i;
    return Replacement;
}

template <class S, class V> S mapAscii(V text, bool upper)
{
    // Only ASCII letters change; UTF-8 bytes of other characters are all 0x80 or more and pass
    // untouched.
    S result(text);
    for (auto& c : result) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<typename S::value_type>(c - 32);
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<typename S::value_type>(c + 32);
    }
    return result;
}

template <class V> int compareTextImpl(V a, V b) noexcept
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<std::uint32_t>(UpCaseAscii(a[i]));
        auto cb = static_cast<std::uint32_t>(UpCaseAscii(b[i]));
        // char may be signed, so bytes are masked to compare 0x80 and above as unsigned values;
        // when all shared characters match, the shorter text sorts first.
        if constexpr (sizeof(a[0]) == 1) {
            ca &= 0xFF;
            cb &= 0xFF;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

// i must be below text.size(); on failure i is left unchanged and nullopt returned.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& i) noexcept
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    // Lead byte 110xxxxx takes one continuation byte, 1110xxxx two, 11110xxx three; a continuation
    // byte or 0xF8 and above cannot start a character.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 gives 0x03 shifted by 6, or 0x29, which is
        // 0xE9, at least 0x80, so it is accepted and i advances 2.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    i += extra + 1;
    return cp;
}

// The byte count follows from the value alone, so cp is expected to be at most 0x10FFFF.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

namespace {

// Marks that combine with the character before them, and the joiners and variation selectors
// that bind characters into one picture: no cut goes between them and their neighbour.
bool combinesWithPrevious(char32_t cp) noexcept
{
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF)
        || (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF)
        || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0x200D
        || (cp >= 0xE0100 && cp <= 0xE01EF);
}

} // namespace

std::string ShortenMiddle(
    std::string_view text, int room, const std::function<int(std::string_view)>& width)
{
    if (width(text) <= room)
        return std::string(text);
    static constexpr std::string_view Ellipsis = "\xE2\x80\xA6";
    // The places a cut may fall, from the start to the end.
    std::vector<std::size_t> cuts { 0 };
    bool joined = false;
    // A cut goes before each code point except the first, one that combines with the one before,
    // and one right after a joiner; a malformed byte is its own piece. For "a", "e", U+0301, "b"
    // the cuts are 0, 1, 4 and 5: three pieces.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::optional<char32_t> cp = DecodeUtf8(text, i);
        if (!cp)
            ++i;
        const bool combining = cp && combinesWithPrevious(*cp);
        if (start > 0 && !combining && !joined)
            cuts.push_back(start);
        joined = cp == char32_t(0x200D);
    }
    cuts.push_back(text.size());
    const std::size_t pieces = cuts.size() - 1;
    auto shortened = [&](std::size_t kept) {
        // The head takes the odd piece: keeping 3 of 5 gives head 2 and tail 1, the tail starting
        // at cuts[4].
        const std::size_t head = (kept + 1) / 2, tail = kept / 2;
        std::string s(text.substr(0, cuts[head]));
        s += Ellipsis;
        s += text.substr(cuts[pieces - tail]);
        return s;
    };
    // The widest that fits, found by halving: more pieces kept is never narrower.
    std::size_t fits = 0, tooWide = pieces;
    while (tooWide - fits > 1) {
        const std::size_t kept = fits + (tooWide - fits) / 2;
        (width(shortened(kept)) <= room ? fits : tooWide) = kept;
    }
    return shortened(fits);
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes: 1 to 3 bytes give one unit, 4 bytes give
    // two.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = decodeUtf8(text, i);
        // Past the BMP a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving D83D
        // and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A well-formed pair becomes one code point; any lone surrogate becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = Replacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string UpperCase(std::string_view text)
{
    return mapAscii<std::string>(text, true);
}
std::string LowerCase(std::string_view text)
{
    return mapAscii<std::string>(text, false);
}
std::u16string UpperCase(std::u16string_view text)
{
    return mapAscii<std::u16string>(text, true);
}
std::u16string LowerCase(std::u16string_view text)
{
    return mapAscii<std::u16string>(text, false);
}

int CompareText(std::string_view a, std::string_view b) noexcept
{
    return compareTextImpl(a, b);
}
int CompareText(std::u16string_view a, std::u16string_view b) noexcept
{
    return compareTextImpl(a, b);
}
bool SameText(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}
bool SameText(std::u16string_view a, std::u16string_view b) noexcept
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareStr(std::string_view a, std::string_view b) noexcept
{
    int c = a.compare(b); // char_traits<char> compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

std::u16string IntToWideStr(std::int64_t value)
{
    // The text holds only ASCII digits and a minus sign, so widening each byte yields valid
    // UTF-16.
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept
{
    // Leading spaces and tabs and one sign are skipped; trailing spaces, an empty text or a lone
    // sign fail.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // One past the int32 maximum is let through so "-2147483648" parses; it also stops the sum
        // long before int64 overflows. Positive 2147483648 is refused at the range check.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (!std::in_range<std::int32_t>(value))
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(std::string_view text)
{
    if (auto value = TryStrToInt(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value.");
}

int HexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign needs two characters after it; an escape that is not two hex digits, such
        // as "%4g", is copied as it stands, and a decoded byte may be any value, zero included.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else
            out += text[i];
    }
    return out;
}
