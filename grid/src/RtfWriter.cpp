// Writing a TRichDocument as RTF that the reader gives back unchanged.
//
//   {\rtf1\ansi\ansicpg1252\uc1 {\fonttbl...} {\colortbl;...}
//    \pard[\qc|\qr] run run ... \par \pard ... }
//
// A run with the place's format is written bare, any other in a group of its own, so that the
// format outside groups never changes. Characters beyond ASCII go out as \'hh where code page
// 1252 has them and as \uN? otherwise; control characters as \'hh, except tabs and line breaks.
#include "grid/Rtf.h"
#include "platform/CodePages.h"
#include "platform/Strings.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The code page 1252 byte of a character, or 0 for one the code page lacks.
unsigned char ansiByte(char32_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    using Entry = std::pair<char32_t, unsigned char>;
    static const std::array<Entry, 128> table = [] {
        std::array<Entry, 128> t {};
        for (int b = 0x80; b <= 0xFF; ++b)
            t[std::size_t(b - 0x80)]
                = { CodePageChar(TCodePage::Ansi1252, static_cast<unsigned char>(b)),
                      static_cast<unsigned char>(b) };
        std::sort(t.begin(), t.end());
        return t;
    }();
    const auto it = std::lower_bound(table.begin(), table.end(), Entry { c, 0 });
    return it != table.end() && it->first == c ? it->second : 0;
}

class RtfWriter {
public:
    std::string Write(const TRichDocument& document)
    {
        collectTables(document);
        m_out = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
        if (!m_fonts.empty()) {
            m_out += "{\\fonttbl";
            for (std::size_t i = 0; i < m_fonts.size(); ++i) {
                m_out += "{\\f" + std::to_string(i);
                m_delimit = true;
                text(m_fonts[i], true);
                m_out += ";}";
            }
            m_out += '}';
        }
        if (!m_colors.empty()) {
            m_out += "{\\colortbl;";
            for (TColor c : m_colors)
                m_out += "\\red" + std::to_string(GetRValue(c)) + "\\green"
                    + std::to_string(GetGValue(c)) + "\\blue" + std::to_string(GetBValue(c)) + ';';
            m_out += '}';
        }
        const std::size_t count = std::max<std::size_t>(document.Paragraphs.size(), 1);
        for (std::size_t p = 0; p < count; ++p) {
            if (p > 0)
                word("\\par");
            word("\\pard");
            if (p >= document.Paragraphs.size())
                break;
            const TRichParagraph& paragraph = document.Paragraphs[p];
            if (paragraph.Alignment == raCenter)
                word("\\qc");
            else if (paragraph.Alignment == raRight)
                word("\\qr");
            bool empty = true;
            for (const TRichRun& run : paragraph.Runs) {
                if (!run.Text.empty()) {
                    this->run(run);
                    empty = false;
                }
            }
            // An empty last paragraph is ended by a \par of its own: a final \par alone ends
            // the one before it.
            if (empty && p > 0 && p + 1 == count)
                word("\\par");
        }
        m_out += '}';
        return std::move(m_out);
    }

private:
    void collectTables(const TRichDocument& document)
    {
        for (const TRichParagraph& paragraph : document.Paragraphs) {
            for (const TRichRun& run : paragraph.Runs) {
                if (run.Text.empty())
                    continue;
                const TRichFormat& f = run.Format;
                if (!f.FontName.empty()
                    && m_fontIndex.try_emplace(f.FontName, m_fonts.size()).second)
                    m_fonts.push_back(f.FontName);
                for (TColor c : { f.Color, f.Highlight }) {
                    if (c != clNone
                        && m_colorIndex.try_emplace(c & 0xFFFFFF, m_colors.size()).second)
                        m_colors.push_back(c & 0xFFFFFF);
                }
            }
        }
    }

    int colorNumber(TColor c) const { return int(m_colorIndex.at(c & 0xFFFFFF)) + 1; }

    void word(std::string_view w)
    {
        m_out += w;
        m_delimit = true;
    }
    void word(std::string_view w, int param)
    {
        m_out += w;
        m_out += std::to_string(param);
        m_delimit = true;
    }

    void run(const TRichRun& run)
    {
        const TRichFormat& f = run.Format;
        if (f == TRichFormat {}) {
            text(run.Text, false);
            return;
        }
        m_out += '{';
        m_delimit = false;
        if (!f.FontName.empty())
            word("\\f", int(m_fontIndex.at(f.FontName)));
        if (f.HalfPoints > 0)
            word("\\fs", std::min(f.HalfPoints, RtfMaxHalfPoints));
        if (f.Bold)
            word("\\b");
        if (f.Italic)
            word("\\i");
        if (f.Underline)
            word("\\ul");
        if (f.StrikeOut)
            word("\\strike");
        if (f.Color != clNone)
            word("\\cf", colorNumber(f.Color));
        if (f.Highlight != clNone)
            word("\\highlight", colorNumber(f.Highlight));
        text(run.Text, false);
        m_out += '}';
        m_delimit = false;
    }

    // Text after a control word takes a space first, which the reader drops.
    void plain(char c)
    {
        if (m_delimit)
            m_out += ' ';
        m_out += c;
        m_delimit = false;
    }
    void symbol(std::string_view s)
    {
        m_out += s;
        m_delimit = false;
    }
    void hexByte(unsigned char b)
    {
        static constexpr char digits[] = "0123456789abcdef";
        m_out += "\\'";
        m_out += digits[b >> 4];
        m_out += digits[b & 15];
        m_delimit = false;
    }
    void unicode(char32_t c)
    {
        if (c > 0xFFFF) {
            c -= 0x10000;
            unicode(0xD800 + (c >> 10));
            unicode(0xDC00 + (c & 0x3FF));
            return;
        }
        // \u takes a signed 16-bit number; the "?" is what a reader without Unicode shows.
        m_out += "\\u" + std::to_string(c < 0x8000 ? int(c) : int(c) - 0x10000) + "?";
        m_delimit = false;
    }

    // A name in the font table ends at ";", so there it is written as \'3b; tabs and line
    // breaks, which are characters of a run, are bytes there.
    void text(std::string_view s, bool fontName)
    {
        for (std::size_t i = 0; i < s.size();) {
            const auto byte = static_cast<unsigned char>(s[i]);
            char32_t c = byte;
            if (byte >= 0x80) {
                const auto decoded = DecodeUtf8(s, i);
                if (decoded)
                    c = *decoded;
                else {
                    c = 0xFFFD;
                    ++i;
                }
            } else {
                ++i;
            }
            if (c == '\\' || c == '{' || c == '}') {
                symbol(std::string { '\\', char(c) });
            } else if (c == '\t' && !fontName) {
                word("\\tab");
            } else if (c == '\n' && !fontName) {
                word("\\line");
            } else if (c < 0x20 || (c == ';' && fontName)) {
                hexByte(static_cast<unsigned char>(c));
            } else if (c < 0x80) {
                plain(char(c));
            } else if (const unsigned char b = ansiByte(c)) {
                hexByte(b);
            } else {
                unicode(c);
            }
        }
    }

    std::string m_out;
    bool m_delimit = false; // a control word was written last
    std::vector<std::string> m_fonts;
    std::unordered_map<std::string, std::size_t> m_fontIndex;
    std::vector<TColor> m_colors;
    std::unordered_map<TColor, std::size_t> m_colorIndex;
};

} // namespace

std::string WriteRtf(const TRichDocument& document)
{
    return RtfWriter().Write(document);
}
