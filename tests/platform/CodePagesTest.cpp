#include "platform/CodePages.h"

#include <gtest/gtest.h>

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
        for (int b = 1; b < 256; ++b)
            all += char(b);
        std::string utf8 = CodePageToUtf8(page, all);
        // ASCII passes unchanged and nothing is cut off.
        EXPECT_EQ(utf8.substr(0, 127), all.substr(0, 127));
        EXPECT_GE(utf8.size(), all.size() + 128);
    }
}

} // namespace
