// String helpers: 8-bit strings are std::string (UTF-8 on Linux), the controls' texts are
// std::u16string. Case rules here are ASCII only, as the components expect.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Converts UTF-8 to UTF-16. Malformed bytes become U+FFFD, so no input is lost silently
// into a crash; well-formed input round-trips exactly.
std::u16string Utf8ToUtf16(std::string_view text);
// Converts UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// The code point of well-formed UTF-8 at text[i] (i < text.size()), moving i past it; nothing,
// with i unmoved, for a malformed, overlong or surrogate sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& i) noexcept;
// Appends the UTF-8 form of a code point below U+110000.
void AppendUtf8(std::string& out, char32_t cp);

// text shortened in its middle to fit room as width measures it: as many characters of its head
// and of its tail as fit around "…", as many from each end (the head one more when odd). The
// cuts fall between characters, never inside one's bytes nor before a combining mark or after a
// joiner; a byte that is no UTF-8 counts as one character. text itself when it fits; "…" alone
// when nothing more does.
std::string ShortenMiddle(
    std::string_view text, int room, const std::function<int(std::string_view)>& width);

// ASCII case mapping: only a-z and A-Z change.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
std::u16string UpperCase(std::u16string_view text);
std::u16string LowerCase(std::u16string_view text);

inline char UpCaseAscii(char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}
inline char16_t UpCaseAscii(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Compares without regard to ASCII case: < 0, 0 or > 0, by unsigned code units.
int CompareText(std::string_view a, std::string_view b) noexcept;
int CompareText(std::u16string_view a, std::u16string_view b) noexcept;
bool SameText(std::string_view a, std::string_view b) noexcept;
bool SameText(std::u16string_view a, std::u16string_view b) noexcept;
// Compares by unsigned code units, case-sensitive.
int CompareStr(std::string_view a, std::string_view b) noexcept;

// The value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(char c) noexcept;
// Every "%" followed by two hexadecimal digits becomes the byte they give; any other "%" stays.
std::string PercentDecoded(std::string_view text);

std::string IntToStr(std::int64_t value);
std::u16string IntToWideStr(std::int64_t value);

// Decimal integer: optional leading blanks, optional sign, digits, nothing after; 32 bits.
std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept;
// As TryStrToInt; raises EConvertError "'text' is not a valid integer value." otherwise.
std::int32_t StrToInt(std::string_view text);
