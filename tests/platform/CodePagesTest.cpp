/*
 * Checks the conversion of single-byte and multi-byte code pages to UTF-8. Whole strings go
 * through CodePageToUtf8, and single bytes and lead-byte pairs through the shared CodePageDecoder.
 * The tests also cover the fallback for unknown numbers, one decoder used from many threads, and
 * the charset-to-code-page table. Expected characters are written as UTF-8 literals, so each case
 * reads as byte in, character out.
 */
#include "platform/CodePages.h"

#include "platform/Strings.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct CodePageCase {
    TCodePage codePage;
    unsigned char byte;
    const char* utf8;
};

TEST(CodePagesTest, BytesBecomeTheirCharacters)
{
    const CodePageCase cases[] = {
        { TCodePage::Ansi1252, 'A', "A" },
        { TCodePage::Ansi1252, 0x80, "\u20AC" }, // euro sign
        { TCodePage::Ansi1252, 0x89, "\u2030" }, // per mille
        { TCodePage::Ansi1252, 0x99, "\u2122" }, // trade mark
        { TCodePage::Ansi1252, 0xA7, "\u00A7" },
        { TCodePage::Ansi1252, 0xB7, "\u00B7" },
        { TCodePage::Ansi1252, 0xFF, "\u00FF" },
        { TCodePage::Ansi1252, 0x81, "\u0081" }, // undefined: stands for itself
        { TCodePage::Oem437, 0x80, "\u00C7" },
        { TCodePage::Oem437, 0xB0, "\u2591" }, // light shade
        { TCodePage::Oem437, 0xE1, "\u00DF" },
        { TCodePage::Oem437, 0xFF, "\u00A0" },
    };
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(CodePageToUtf8(c.codePage, std::string(1, char(c.byte))), c.utf8);
    }
}

TEST(CodePagesTest, EveryByteGivesOneWellFormedCharacter)
{
    for (TCodePage page : { TCodePage::Oem437, TCodePage::Ansi1252 }) {
        std::string all;
        // Bytes 1 to 255 give 255 input bytes. The first 127 are ASCII and must pass unchanged,
        // and each of the other 128 needs at least two UTF-8 bytes, so the output is at least 255
        // + 128 long.
        for (int b = 1; b < 256; ++b)
            all += char(b);
        std::string utf8 = CodePageToUtf8(page, all);
        // ASCII passes unchanged and nothing is cut off.
        EXPECT_EQ(utf8.substr(0, 127), all.substr(0, 127));
        EXPECT_GE(utf8.size(), all.size() + 128);
    }
}

TEST(CodePagesTest, WindowsCodePagesByNumber)
{
    struct Case {
        int codePage;
        std::string bytes; // one character
        const char* utf8;
    };
    const Case cases[] = {
        { 1252, "\x80", "\u20AC" }, { 1252, "\x81", "\u0081" }, // undefined: stands for itself
        { 1251, "\xCF", "\u041F" }, { 1253, "\xE1", "\u03B1" }, { 874, "\xA1", "\u0E01" },
        { 1258, "\xE0", "\u00E0" }, // held back by iconv until flushed
        { 10000, "\xA5", "\u2022" }, { 437, "\xB0", "\u2591" },
        { 42, "\xB7", "\u00B7" }, // symbol fonts keep the byte
        { 936, "\xB2\xE2", "\u6D4B" },
        { 932, "\x95\x5C", "\u8868" }, // a trail byte in the ASCII range
        { 932, "\xB1", "\uFF71" }, // a single-byte katakana
        { 949, "\xC7\xD1", "\uD55C" }, { 950, "\xB4\xFA", "\u6E2C" },
        { 99999, "\xE9", "\u00E9" }, // unknown: 1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        const CodePageDecoder& decoder = CodePageDecoder::Get(c.codePage);
        const auto first = static_cast<unsigned char>(c.bytes[0]);
        std::string utf8;
        // Two-byte cases must start with a lead byte and decode as a pair; single bytes must not
        // be leads.
        if (c.bytes.size() == 2) {
            ASSERT_TRUE(decoder.IsLeadByte(first));
            AppendUtf8(utf8, decoder.PairChar(first, static_cast<unsigned char>(c.bytes[1])));
        } else {
            EXPECT_FALSE(decoder.IsLeadByte(first));
            AppendUtf8(utf8, decoder.Char(first));
        }
        EXPECT_EQ(utf8, c.utf8);
        // Plain ASCII decodes to itself in every page, including the symbol page and the fallback.
        EXPECT_EQ(decoder.Char('A'), U'A');
    }
    EXPECT_EQ(CodePageDecoder::Get(99999).Number(), 1252);
    EXPECT_EQ(CodePageDecoder::Get(-1).Number(), 1252);
    // A pair that means nothing, and a byte that is no lead.
    EXPECT_EQ(CodePageDecoder::Get(936).PairChar(0xB2, ' '), U'\0');
    EXPECT_EQ(CodePageDecoder::Get(936).PairChar('A', 'B'), U'\0');
    EXPECT_EQ(CodePageDecoder::Get(1251).PairChar(0xCF, 0xF0), U'\0');
}

TEST(CodePagesTest, DecodersAreSharedAcrossThreads)
{
    // Each code page is opened once; pairs from many threads at once stay right.
    EXPECT_EQ(&CodePageDecoder::Get(936), &CodePageDecoder::Get(936));
    std::vector<std::thread> threads;
    // Each thread counts mismatches in its own slot, so the vector needs no lock. Odd threads
    // share the 936 decoder and even ones the 949 decoder, with 2000 lookups each.
    std::vector<int> wrong(8, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                const CodePageDecoder& d = CodePageDecoder::Get(t % 2 ? 936 : 949);
                const char32_t c = t % 2 ? d.PairChar(0xB2, 0xE2) : d.PairChar(0xC7, 0xD1);
                wrong[t] += c != (t % 2 ? U'\u6D4B' : U'\uD55C');
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

TEST(CodePagesTest, EveryCharsetNamesACodePageTheSystemConverts)
{
    int named = 0;
    for (int charset = 0; charset < 256; ++charset) {
        if (const int codePage = CharsetCodePage(charset)) {
            ++named;
            // Unknown numbers fall back to 1252, so getting the same number back shows the code
            // page is really supported.
            EXPECT_EQ(CodePageDecoder::Get(codePage).Number(), codePage) << charset;
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_EQ(CharsetCodePage(0), 1252) << "ANSI is Western";
    EXPECT_EQ(CharsetCodePage(1), 0) << "the default takes the document's code page";
}

} // namespace
