// Code pages as Unicode: the DOS (437) and Western Windows (1252) tables built in, and any other
// Windows code page through the system's iconv, so texts written in those encodings reach our
// UTF-8 strings.
#include "platform/CodePages.h"

#include "platform/Strings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <unordered_map>

namespace {

// The upper halves, 0x80..0xFF; 0 marks a byte the code page leaves undefined.
constexpr std::array<char16_t, 128> upper437 {
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

// A zero entry makes CodePageChar answer the byte's own value.
constexpr std::array<char16_t, 128> upper1252 {
    0x20AC,
    0x0000,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x0000,
    0x017D,
    0x0000,
    0x0000,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x0000,
    0x017E,
    0x0178,
    0x00A0,
    0x00A1,
    0x00A2,
    0x00A3,
    0x00A4,
    0x00A5,
    0x00A6,
    0x00A7,
    0x00A8,
    0x00A9,
    0x00AA,
    0x00AB,
    0x00AC,
    0x00AD,
    0x00AE,
    0x00AF,
    0x00B0,
    0x00B1,
    0x00B2,
    0x00B3,
    0x00B4,
    0x00B5,
    0x00B6,
    0x00B7,
    0x00B8,
    0x00B9,
    0x00BA,
    0x00BB,
    0x00BC,
    0x00BD,
    0x00BE,
    0x00BF,
    0x00C0,
    0x00C1,
    0x00C2,
    0x00C3,
    0x00C4,
    0x00C5,
    0x00C6,
    0x00C7,
    0x00C8,
    0x00C9,
    0x00CA,
    0x00CB,
    0x00CC,
    0x00CD,
    0x00CE,
    0x00CF,
    0x00D0,
    0x00D1,
    0x00D2,
    0x00D3,
    0x00D4,
    0x00D5,
    0x00D6,
    0x00D7,
    0x00D8,
    0x00D9,
    0x00DA,
    0x00DB,
    0x00DC,
    0x00DD,
    0x00DE,
    0x00DF,
    0x00E0,
    0x00E1,
    0x00E2,
    0x00E3,
    0x00E4,
    0x00E5,
    0x00E6,
    0x00E7,
    0x00E8,
    0x00E9,
    0x00EA,
    0x00EB,
    0x00EC,
    0x00ED,
    0x00EE,
    0x00EF,
    0x00F0,
    0x00F1,
    0x00F2,
    0x00F3,
    0x00F4,
    0x00F5,
    0x00F6,
    0x00F7,
    0x00F8,
    0x00F9,
    0x00FA,
    0x00FB,
    0x00FC,
    0x00FD,
    0x00FE,
    0x00FF,
};

} // namespace

// Bytes below 0x80 are the same in both tables and map to themselves.
char32_t CodePageChar(TCodePage codePage, unsigned char byte) noexcept
{
    if (byte < 0x80)
        return byte;
    // Any code page other than Oem437 reads the 1252 table.
    const auto& upper = codePage == TCodePage::Oem437 ? upper437 : upper1252;
    char16_t c = upper[byte - 0x80];
    // An undefined byte keeps its own value, as the system's conversions do for 1252.
    return c ? c : byte;
}

// Each byte yields exactly one character of at least one UTF-8 byte, so bytes.size() is a lower
// bound on the output's length.
std::string CodePageToUtf8(TCodePage codePage, std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        AppendUtf8(out, CodePageChar(codePage, static_cast<unsigned char>(b)));
    return out;
}

// ---- Code pages through iconv

namespace {

// Decoded with no converter: CodePageDecoder keeps each upper byte's own value for it, and Get
// never asks iconv for it.
constexpr int symbolCodePage = 42;

// The one character that bytes make in UTF-32, 0 where they make none, -1 where they start a
// character that needs more bytes.
long convert(iconv_t converter, const unsigned char* bytes, std::size_t size)
{
    // Resets the converter's shift state, so one call's bytes cannot change how the next call's
    // bytes decode.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // iconv's input is not const, but it only reads it.
    std::array<char, 8> in {};
    // Copied into a local buffer because iconv takes non-const input; callers pass one or two
    // bytes.
    std::copy_n(bytes, std::min(size, in.size()), in.begin());
    char* inPtr = in.data();
    std::size_t inLeft = size;
    std::array<unsigned char, 16> out {};
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    // EINVAL means the input ended inside a multibyte character, so the bytes lead one; any other
    // failure, such as an invalid sequence, gives 0.
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return errno == EINVAL ? -1 : 0;
    // Some code pages hold a character back until they know nothing combines with it.
    iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
    // Fewer than four output bytes means no whole UTF-32 character came out.
    if (out.size() - outLeft < 4)
        return 0;
    // Assembled little-endian to match the "UTF-32LE" target Get opens; only the first character
    // is kept.
    return long(out[0]) | long(out[1]) << 8 | long(out[2]) << 16 | long(out[3]) << 24;
}

// Code page 10000 has its own iconv name; every other number is tried as "CP" plus the number,
// 1251 giving "CP1251".
std::string iconvName(int codePage)
{
    if (codePage == 10000)
        return "MACINTOSH";
    return "CP" + std::to_string(codePage);
}

} // namespace

// Builds the 256-entry byte table once: bytes below 0x80 map to themselves, and upper bytes come
// from the built-in tables for 1252 and 437, or else from the converter, one byte at a time. A
// byte iconv calls incomplete is marked in m_lead and keeps its own value, as does every byte the
// converter cannot map or that is decoded without one.
CodePageDecoder::CodePageDecoder(int number, void* converter)
    : m_number(number)
    , m_converter(converter)
{
    for (int b = 0; b < 0x80; ++b)
        m_chars[std::size_t(b)] = char32_t(b);
    for (int b = 0x80; b < 0x100; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        char32_t c = byte;
        if (number == 1252 || number == 437) {
            c = CodePageChar(number == 437 ? TCodePage::Oem437 : TCodePage::Ansi1252, byte);
        } else if (converter) {
            const long value = convert(converter, &byte, 1);
            if (value < 0)
                m_lead[byte] = true;
            else if (value > 0)
                c = char32_t(value);
        }
        m_chars[byte] = c;
    }
}

CodePageDecoder::~CodePageDecoder()
{
    // The decoder owns the converter from iconv_open and closes it here.
    if (m_converter)
        iconv_close(m_converter);
}

// Code page 1252 is answered from a static decoder without locking; every other number is opened
// at most once under the mutex, and its decoder lives for the rest of the program.
const CodePageDecoder& CodePageDecoder::Get(int codePage)
{
    static const CodePageDecoder ansi(1252, nullptr);
    if (codePage == 1252)
        return ansi;
    static std::mutex mutex;
    // Unknown numbers are kept as null, so that each is asked of iconv once.
    static std::unordered_map<int, std::unique_ptr<CodePageDecoder>> opened;
    const std::lock_guard lock(mutex);
    // try_emplace inserts a null entry first; if it stays null, later calls return the 1252
    // decoder without asking iconv again.
    auto [it, added] = opened.try_emplace(codePage);
    if (added) {
        if (codePage == 437 || codePage == symbolCodePage) {
            it->second.reset(new CodePageDecoder(codePage, nullptr));
        } else if (codePage > 0) {
            iconv_t converter = iconv_open("UTF-32LE", iconvName(codePage).c_str());
            if (converter != reinterpret_cast<iconv_t>(-1))
                it->second.reset(new CodePageDecoder(codePage, converter));
        }
    }
    return it->second ? *it->second : ansi;
}

// A second byte is only converted after a byte the constructor marked as a lead; anything else, or
// a failed conversion, gives 0.
char32_t CodePageDecoder::PairChar(unsigned char lead, unsigned char trail) const
{
    if (!m_converter || !m_lead[lead])
        return 0;
    const unsigned char bytes[2] = { lead, trail };
    // The decoder returned by Get is shared, and convert changes the converter's state, so the
    // two-byte conversion is serialised.
    const std::lock_guard lock(m_mutex);
    const long value = convert(m_converter, bytes, 2);
    return value > 0 ? char32_t(value) : 0;
}

// Maps a font character-set number to its code page; unknown numbers give 0, which Get answers
// with the 1252 decoder.
int CharsetCodePage(int charset) noexcept
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        // The symbol set gets the page Get builds without iconv, so its upper bytes keep their own
        // values.
        return symbolCodePage;
    case 77:
        // 10000 reaches iconv as "MACINTOSH" through iconvName.
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}
