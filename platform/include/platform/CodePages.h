// Code pages read as Unicode. Library texts are UTF-8; these serve the places where bytes of an
// old encoding have to become text: the built-in single-byte tables (DOS text, HTML entities) and
// any Windows code page by its number through the system's conversions (RTF).
#pragma once

#include <array>
#include <mutex>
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

// A Windows code page by its number (1251, 936, ...), read through the system's iconv. Each code
// page is opened once and kept for the life of the process; single bytes are looked up in a table
// made when it opens, so only the pairs of the double-byte code pages go through iconv. Safe to use
// from any thread.
class CodePageDecoder {
public:
    // 1252 and 437 are the built-in tables; 42 (symbol fonts) keeps each byte as the character of
    // its value. A number the system does not know gives 1252.
    static const CodePageDecoder& Get(int codePage);

    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;
    ~CodePageDecoder();

    // The code page in use: the number asked for, or 1252 where that was unknown.
    int Number() const noexcept { return m_number; }
    // Whether the byte starts a character of two bytes (code pages 932, 936, 949, 950, 1361).
    bool IsLeadByte(unsigned char byte) const noexcept { return m_lead[byte]; }
    // The character of a byte on its own. Bytes below 0x80 are ASCII; a byte the code page leaves
    // undefined stands for itself, as in CodePageChar.
    char32_t Char(unsigned char byte) const noexcept { return m_chars[byte]; }
    // The character of a lead byte and the byte after it, or 0 where the two make none.
    char32_t PairChar(unsigned char lead, unsigned char trail) const;

private:
    CodePageDecoder(int number, void* converter);

    int m_number;
    void* m_converter; // the iconv descriptor; null for the built-in tables
    mutable std::mutex m_mutex; // a descriptor converts one text at a time
    std::array<char32_t, 256> m_chars {};
    std::array<bool, 256> m_lead {};
};

// The code page of a font's character set as RTF (\fcharset) and Windows fonts number them:
// 0 (ANSI, Western) is 1252, 204 (Cyrillic) 1251, 134 (GB2312) 936, and so on; 0 for the
// default character set and any unknown one, which take the document's code page. A Western
// font's bytes stay Western in a document of another code page: Word and WordPad write a font
// of the document's script with that script's character set.
int CharsetCodePage(int charset) noexcept;
