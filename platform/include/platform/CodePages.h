// Single-byte code pages read as Unicode. Library texts are UTF-8; these tables serve the places
// where a byte of an old single-byte encoding has to become text (DOS text, HTML entities).
#pragma once

#include <string>
#include <string_view>

enum class TCodePage {
    Oem437, // the DOS code page
    Ansi1252, // Western Windows
};

// The Unicode character of one byte of the code page. Bytes below 0x80 are ASCII; a byte the code
// page leaves undefined stands for itself (U+0080..U+00FF).
char32_t CodePageChar(TCodePage codePage, unsigned char byte) noexcept;
// Bytes of the code page as UTF-8.
std::string CodePageToUtf8(TCodePage codePage, std::string_view bytes);
