// Reading RTF into a TRichDocument, in one pass over the bytes.
//
//   Read: '{' saves the group's state on a bounded stack (a group past RtfMaxDepth is passed
//   over whole), '}' takes it back, '\' starts a control word or symbol, other bytes are text
//   for the current destination (the document, the font table or the colour table). Groups to
//   skip are passed over by skipGroup, which counts braces and jumps \bin payloads; a \u sets
//   how many characters after it to skip (\uc).
//
// Bytes of text (\'hh, and raw bytes that are no UTF-8) are read in the code page of the current
// font's \fcharset, else the document's \ansicpg; the decoder is looked up again only when the
// font or the tables change. A lead byte of a two-byte code page waits for the next byte of text.
//
// A \cell leaves a tab to be written before the next text of the row, so that the last cell
// adds none; a \row drops what is left and ends the paragraph.
//
// Text goes into the last run of the last paragraph while the character format stays that run's;
// any change of format (a control word, a group's end) is compared with the last run only when
// the next character comes, so the work per byte stays constant.
#include "grid/CellUtil.h"
#include "grid/Rtf.h"
#include "platform/CodePages.h"
#include "platform/Strings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

enum class Destination : std::uint8_t { Text, FontTable, ColorTable };

struct CharState {
    int font = -1; // \f number; -1 for the \deff font
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    TColor color = clNone;
    TColor highlight = clNone;
};

struct GroupState {
    CharState chars;
    TRichAlignment alignment = raLeft;
    int uc = 1;
    Destination destination = Destination::Text;
};

// A run's format as the reader compares it: the font by its index in the names read.
struct RunKey {
    int font = -1;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    TColor color = clNone;
    TColor highlight = clNone;
    bool operator==(const RunKey&) const = default;
};

enum class Word : std::uint8_t {
    AnsiCpg,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Plain,
    F,
    Fs,
    Cf,
    Highlight,
    Ql,
    Qc,
    Qr,
    Pard,
    Par,
    Line,
    Tab,
    U,
    Uc,
    Bin,
    Deff,
    FontTable,
    FCharset,
    Cell,
    Row,
    ColorTable,
    Red,
    Green,
    Blue,
    SkipGroup, // a destination that holds no cell text
    Character, // a named character
};

struct WordEntry {
    std::string_view name;
    Word word;
    char32_t character = 0;
};

// Sorted by name (byte order), so that the words of a letter stand together.
constexpr std::array words = {
    WordEntry { "aftncn", Word::SkipGroup },
    WordEntry { "aftnsep", Word::SkipGroup },
    WordEntry { "aftnsepc", Word::SkipGroup },
    WordEntry { "annotation", Word::SkipGroup },
    WordEntry { "ansicpg", Word::AnsiCpg },
    WordEntry { "atnauthor", Word::SkipGroup },
    WordEntry { "atnid", Word::SkipGroup },
    WordEntry { "author", Word::SkipGroup },
    WordEntry { "b", Word::B },
    WordEntry { "bin", Word::Bin },
    WordEntry { "bkmkend", Word::SkipGroup },
    WordEntry { "bkmkstart", Word::SkipGroup },
    WordEntry { "blue", Word::Blue },
    WordEntry { "bullet", Word::Character, 0x2022 },
    WordEntry { "cell", Word::Cell },
    WordEntry { "cf", Word::Cf },
    WordEntry { "colortbl", Word::ColorTable },
    WordEntry { "comment", Word::SkipGroup },
    WordEntry { "datastore", Word::SkipGroup },
    WordEntry { "deff", Word::Deff },
    WordEntry { "doccomm", Word::SkipGroup },
    WordEntry { "emdash", Word::Character, 0x2014 },
    WordEntry { "emspace", Word::Character, 0x2003 },
    WordEntry { "endash", Word::Character, 0x2013 },
    WordEntry { "enspace", Word::Character, 0x2002 },
    WordEntry { "f", Word::F },
    WordEntry { "falt", Word::SkipGroup },
    WordEntry { "fcharset", Word::FCharset },
    WordEntry { "fldinst", Word::SkipGroup },
    WordEntry { "fonttbl", Word::FontTable },
    WordEntry { "footer", Word::SkipGroup },
    WordEntry { "footerf", Word::SkipGroup },
    WordEntry { "footerl", Word::SkipGroup },
    WordEntry { "footerr", Word::SkipGroup },
    WordEntry { "footnote", Word::SkipGroup },
    WordEntry { "fs", Word::Fs },
    WordEntry { "ftncn", Word::SkipGroup },
    WordEntry { "ftnsep", Word::SkipGroup },
    WordEntry { "ftnsepc", Word::SkipGroup },
    WordEntry { "generator", Word::SkipGroup },
    WordEntry { "green", Word::Green },
    WordEntry { "header", Word::SkipGroup },
    WordEntry { "headerf", Word::SkipGroup },
    WordEntry { "headerl", Word::SkipGroup },
    WordEntry { "headerr", Word::SkipGroup },
    WordEntry { "highlight", Word::Highlight },
    WordEntry { "i", Word::I },
    WordEntry { "info", Word::SkipGroup },
    WordEntry { "keywords", Word::SkipGroup },
    WordEntry { "latentstyles", Word::SkipGroup },
    WordEntry { "ldblquote", Word::Character, 0x201C },
    WordEntry { "line", Word::Line },
    WordEntry { "listoverridetable", Word::SkipGroup },
    WordEntry { "listtable", Word::SkipGroup },
    WordEntry { "listtext", Word::SkipGroup },
    WordEntry { "lquote", Word::Character, 0x2018 },
    WordEntry { "ltrmark", Word::Character, 0x200E },
    WordEntry { "nestcell", Word::Cell },
    WordEntry { "nestrow", Word::Row },
    WordEntry { "nonesttables", Word::SkipGroup }, // what readers without nested tables show
    WordEntry { "nonshppict", Word::SkipGroup },
    WordEntry { "object", Word::SkipGroup },
    WordEntry { "operator", Word::SkipGroup },
    WordEntry { "panose", Word::SkipGroup },
    WordEntry { "par", Word::Par },
    WordEntry { "pard", Word::Pard },
    WordEntry { "pict", Word::SkipGroup },
    WordEntry { "plain", Word::Plain },
    WordEntry { "pntext", Word::SkipGroup },
    WordEntry { "qc", Word::Qc },
    WordEntry { "ql", Word::Ql },
    WordEntry { "qmspace", Word::Character, 0x2005 },
    WordEntry { "qr", Word::Qr },
    WordEntry { "rdblquote", Word::Character, 0x201D },
    WordEntry { "red", Word::Red },
    WordEntry { "revtbl", Word::SkipGroup },
    WordEntry { "row", Word::Row },
    WordEntry { "rquote", Word::Character, 0x2019 },
    WordEntry { "rsidtbl", Word::SkipGroup },
    WordEntry { "rtlmark", Word::Character, 0x200F },
    WordEntry { "shp", Word::SkipGroup },
    WordEntry { "strike", Word::Strike },
    WordEntry { "stylesheet", Word::SkipGroup },
    WordEntry { "subject", Word::SkipGroup },
    WordEntry { "tab", Word::Tab },
    WordEntry { "template", Word::SkipGroup },
    WordEntry { "themedata", Word::SkipGroup },
    WordEntry { "title", Word::SkipGroup },
    WordEntry { "txe", Word::SkipGroup },
    WordEntry { "u", Word::U },
    WordEntry { "uc", Word::Uc },
    WordEntry { "ul", Word::Ul },
    WordEntry { "ulnone", Word::UlNone },
    WordEntry { "userprops", Word::SkipGroup },
    WordEntry { "xe", Word::SkipGroup },
    WordEntry { "xmlnstbl", Word::SkipGroup },
    WordEntry { "zwj", Word::Character, 0x200D },
    WordEntry { "zwnj", Word::Character, 0x200C },
};

constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!(words[i - 1].name < words[i].name))
            return false;
    }
    return true;
}
static_assert(sortedByName(), "the control words stay sorted, so each letter's are together");

// Where the words of each first letter start in the table (lower-case letters; the table's end
// after the last).
constexpr std::array<std::uint8_t, 27> letterStarts = [] {
    std::array<std::uint8_t, 27> starts {};
    std::size_t i = 0;
    for (int letter = 0; letter < 26; ++letter) {
        while (i < words.size() && words[i].name[0] < 'a' + letter)
            ++i;
        starts[std::size_t(letter)] = std::uint8_t(i);
    }
    starts[26] = std::uint8_t(words.size());
    return starts;
}();

const WordEntry* findWord(std::string_view name)
{
    if (name.empty() || name[0] < 'a' || name[0] > 'z')
        return nullptr;
    const std::size_t letter = std::size_t(name[0] - 'a');
    for (std::size_t i = letterStarts[letter]; i < letterStarts[letter + 1]; ++i) {
        if (words[i].name == name)
            return &words[i];
    }
    return nullptr;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct ControlWord {
    std::string_view name;
    bool hasParam = false;
    int param = 0;
};

class RtfReader {
public:
    explicit RtfReader(std::string_view in)
        : m_in(in)
    {
        m_stack.reserve(RtfMaxDepth);
        m_doc.Paragraphs.emplace_back();
    }

    TRichDocument Read()
    {
        const std::size_t n = m_in.size();
        while (m_pos < n && !m_done) {
            switch (m_in[m_pos]) {
            case '{':
                ++m_pos;
                openGroup();
                break;
            case '}':
                ++m_pos;
                closeGroup();
                break;
            case '\\':
                ++m_pos;
                control();
                break;
            case '\r':
            case '\n':
                ++m_pos;
                break;
            default:
                text();
                break;
            }
        }
        flushLead();
        flushSurrogate();
        // A \par at the end ends the last paragraph rather than opening an empty one.
        if (m_doc.Paragraphs.size() > 1 && m_doc.Paragraphs.back().Runs.empty())
            m_doc.Paragraphs.pop_back();
        return std::move(m_doc);
    }

private:
    // ---- Groups

    void openGroup()
    {
        flushLead();
        m_skipChars = 0;
        if (m_stack.size() >= std::size_t(RtfMaxDepth)) {
            skipGroup();
            return;
        }
        m_stack.push_back(m_state);
    }

    void closeGroup()
    {
        flushLead();
        m_skipChars = 0;
        if (m_stack.empty()) {
            m_done = true;
            return;
        }
        m_state = m_stack.back();
        m_stack.pop_back();
        m_formatChanged = true;
        if (m_stack.empty())
            m_done = true;
    }

    // Passes over the rest of a group whose "{" was read, to just after its "}".
    void skipGroup()
    {
        // The position stays local in the loop, which a whole skipped file runs through.
        const char* const begin = m_in.data();
        const char* const end = begin + m_in.size();
        const char* p = begin + m_pos;
        std::size_t depth = 1;
        while (p != end) {
            const char c = *p++;
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0)
                    break;
            } else if (c == '\\' && p != end) {
                if (isLetter(*p)) {
                    m_pos = std::size_t(p - begin);
                    const ControlWord w = readWord();
                    if (w.name == "bin")
                        skipBinary(w);
                    p = begin + m_pos;
                } else {
                    ++p; // \{ \} \\ are no braces
                }
            }
        }
        m_pos = std::size_t(p - begin);
    }

    void skipRestOfGroup()
    {
        skipGroup();
        closeGroup();
    }

    void skipBinary(const ControlWord& w)
    {
        if (w.hasParam && w.param > 0)
            m_pos += std::min<std::size_t>(std::size_t(w.param), m_in.size() - m_pos);
    }

    // ---- Control words and symbols

    // The name, and the parameter: a sign and digits, kept within int (further digits are read
    // and change nothing). A space after it belongs to the word.
    ControlWord readWord()
    {
        const std::size_t n = m_in.size();
        ControlWord w;
        const std::size_t start = m_pos;
        while (m_pos < n && isLetter(m_in[m_pos]))
            ++m_pos;
        w.name = m_in.substr(start, m_pos - start);
        const bool negative = m_pos + 1 < n && m_in[m_pos] == '-' && isDigit(m_in[m_pos + 1]);
        if (negative || (m_pos < n && isDigit(m_in[m_pos]))) {
            if (negative)
                ++m_pos;
            std::int64_t value = 0;
            while (m_pos < n && isDigit(m_in[m_pos])) {
                if (value <= INT_MAX)
                    value = value * 10 + (m_in[m_pos] - '0');
                ++m_pos;
            }
            w.hasParam = true;
            w.param = negative ? int(std::max<std::int64_t>(-value, INT_MIN))
                               : int(std::min<std::int64_t>(value, INT_MAX));
        }
        if (m_pos < n && m_in[m_pos] == ' ')
            ++m_pos;
        return w;
    }

    void control()
    {
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        if (isLetter(c)) {
            const ControlWord w = readWord();
            if (m_skipChars > 0) {
                // A control word stands for one of the characters a \u skips.
                --m_skipChars;
                if (w.name == "bin")
                    skipBinary(w);
                return;
            }
            word(w);
            return;
        }
        ++m_pos;
        if (c == '\'') {
            int value = 0, digits = 0;
            for (; digits < 2 && m_pos < m_in.size(); ++digits) {
                const int h = HexDigitValue(m_in[m_pos]);
                if (h < 0)
                    break;
                value = value * 16 + h;
                ++m_pos;
            }
            if (m_skipChars > 0)
                --m_skipChars;
            else if (digits > 0)
                codePageByte(static_cast<unsigned char>(value));
            return;
        }
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // Escaped, as a trail byte may have to be.
            if (m_lead)
                codePageByte(static_cast<unsigned char>(c));
            else
                put(char32_t(c));
            break;
        case '*':
            // A nested table's row properties hold the \nestrow that ends its row.
            if (m_in.substr(m_pos, 15) == "\\nesttableprops")
                break;
            skipRestOfGroup();
            break;
        case '~':
            put(0xA0);
            break;
        case '_':
            put(0x2011);
            break;
        case '\r':
        case '\n':
            if (m_state.destination == Destination::Text)
                endParagraph();
            break;
        default:
            break; // optional hyphens, index marks and the like show nothing
        }
    }

    void word(const ControlWord& w)
    {
        flushLead();
        const WordEntry* entry = findWord(w.name);
        if (!entry)
            return;
        const bool on = !w.hasParam || w.param != 0;
        const bool inText = m_state.destination == Destination::Text;
        CharState& chars = m_state.chars;
        switch (entry->word) {
        case Word::AnsiCpg:
            if (w.param > 0) {
                m_documentCodePage = w.param;
                m_decoder = nullptr;
            }
            break;
        case Word::B:
            setFormat(chars.bold, on);
            break;
        case Word::I:
            setFormat(chars.italic, on);
            break;
        case Word::Ul:
            setFormat(chars.underline, on);
            break;
        case Word::UlNone:
            setFormat(chars.underline, false);
            break;
        case Word::Strike:
            setFormat(chars.strike, on);
            break;
        case Word::Plain:
            chars = CharState {};
            m_formatChanged = true;
            break;
        case Word::F:
            if (m_state.destination == Destination::FontTable) {
                m_fontNumber = w.param;
                m_fontPending = true;
                m_fontName.clear();
                m_fontCodePage = 0;
            } else {
                setFormat(chars.font, w.param);
            }
            break;
        case Word::Fs:
            setFormat(chars.halfPoints,
                !w.hasParam ? 24 : (w.param <= 0 ? 0 : std::min(w.param, RtfMaxHalfPoints)));
            break;
        case Word::Cf:
            setFormat(chars.color, colorAt(w.param));
            break;
        case Word::Highlight:
            setFormat(chars.highlight, colorAt(w.param));
            break;
        case Word::Pard:
        case Word::Ql:
            setAlignment(raLeft);
            break;
        case Word::Qc:
            setAlignment(raCenter);
            break;
        case Word::Qr:
            setAlignment(raRight);
            break;
        case Word::Par:
            if (inText)
                endParagraph();
            break;
        case Word::Line:
            if (inText)
                put('\n');
            break;
        case Word::Tab:
            if (inText)
                put('\t');
            break;
        case Word::U:
            unicode(w.param);
            break;
        case Word::Uc:
            m_state.uc = std::max(0, w.param);
            break;
        case Word::Bin:
            skipBinary(w);
            break;
        case Word::Deff:
            m_defaultFont = w.param;
            m_formatChanged = true;
            break;
        case Word::FontTable:
            m_state.destination = Destination::FontTable;
            m_fontPending = false;
            break;
        case Word::FCharset:
            if (m_state.destination == Destination::FontTable && m_fontPending)
                m_fontCodePage = CharsetCodePage(w.param);
            break;
        case Word::Cell:
            if (inText) {
                flushSurrogate();
                ++m_pendingCells;
            }
            break;
        case Word::Row:
            if (inText) {
                m_pendingCells = 0;
                endParagraph();
            }
            break;
        case Word::ColorTable:
            m_state.destination = Destination::ColorTable;
            m_colors.clear();
            m_colorSet = false;
            m_rgb = {};
            break;
        case Word::Red:
        case Word::Green:
        case Word::Blue:
            if (m_state.destination == Destination::ColorTable) {
                m_rgb[entry->word == Word::Red       ? 0
                        : entry->word == Word::Green ? 1
                                                     : 2]
                    = std::clamp(w.param, 0, 255);
                m_colorSet = true;
            }
            break;
        case Word::SkipGroup:
            skipRestOfGroup();
            break;
        case Word::Character:
            put(entry->character);
            break;
        }
    }

    template <class T> void setFormat(T& field, T value)
    {
        field = value;
        m_formatChanged = true;
    }

    void setAlignment(TRichAlignment alignment)
    {
        m_state.alignment = alignment;
        if (m_state.destination == Destination::Text)
            m_doc.Paragraphs.back().Alignment = alignment;
    }

    TColor colorAt(int index) const
    {
        return index >= 0 && std::size_t(index) < m_colors.size() ? m_colors[std::size_t(index)]
                                                                  : clNone;
    }

    void unicode(int param)
    {
        std::int64_t value = param;
        if (value < 0)
            value += 65536;
        char32_t c = 0xFFFD;
        if (value >= 0xD800 && value <= 0xDBFF) {
            flushSurrogate();
            m_highSurrogate = char16_t(value);
            m_skipChars = m_state.uc;
            return;
        }
        if (value >= 0xDC00 && value <= 0xDFFF) {
            if (m_highSurrogate) {
                c = 0x10000 + ((char32_t(m_highSurrogate) - 0xD800) << 10)
                    + (char32_t(value) - 0xDC00);
                m_highSurrogate = 0;
            }
        } else if (value >= 0 && value <= 0x10FFFF) {
            c = char32_t(value);
        }
        put(c);
        m_skipChars = m_state.uc;
    }

    // ---- Text

    void text()
    {
        const std::size_t n = m_in.size();
        while (m_pos < n) {
            const auto c = static_cast<unsigned char>(m_in[m_pos]);
            if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
                return;
            if (m_skipChars > 0) {
                --m_skipChars;
                std::size_t next = m_pos;
                m_pos = c >= 0x80 && DecodeUtf8(m_in, next) ? next : m_pos + 1;
                continue;
            }
            if (m_lead && trailByte(c)) {
                ++m_pos;
                continue;
            }
            const Destination destination = m_state.destination;
            if (destination == Destination::Text && c >= 0x20 && c < 0x80) {
                std::size_t end = m_pos + 1;
                while (end < n) {
                    const auto d = static_cast<unsigned char>(m_in[end]);
                    if (d < 0x20 || d >= 0x80 || d == '{' || d == '}' || d == '\\')
                        break;
                    ++end;
                }
                runText().append(m_in.substr(m_pos, end - m_pos));
                m_pos = end;
                continue;
            }
            if (c == ';' && destination == Destination::FontTable) {
                commitFont();
                ++m_pos;
            } else if (c == ';' && destination == Destination::ColorTable) {
                m_colors.push_back(m_colorSet ? RGB(m_rgb[0], m_rgb[1], m_rgb[2]) : clNone);
                m_colorSet = false;
                m_rgb = {};
                ++m_pos;
            } else if (c < 0x20) {
                if (c == '\t' && destination == Destination::Text)
                    put('\t');
                ++m_pos;
            } else if (c < 0x80) {
                put(c);
                ++m_pos;
            } else {
                std::size_t next = m_pos;
                if (const auto decoded = DecodeUtf8(m_in, next)) {
                    put(*decoded);
                    m_pos = next;
                } else {
                    codePageByte(c);
                    ++m_pos;
                }
            }
        }
    }

    // ---- Code pages

    // A byte of text in the current code page; a lead byte waits for the byte after it.
    void codePageByte(unsigned char byte)
    {
        if (m_lead && trailByte(byte))
            return;
        const CodePageDecoder& d = decoder();
        if (d.IsLeadByte(byte)) {
            m_lead = byte;
            m_leadDecoder = &d;
            return;
        }
        put(d.Char(byte));
    }

    // Completes the waiting lead byte with this one. A byte that makes no character with it is
    // left to be read on its own, and the lead byte is lost.
    bool trailByte(unsigned char byte)
    {
        const char32_t c = m_leadDecoder->PairChar(m_lead, byte);
        m_lead = 0;
        put(c ? c : 0xFFFD);
        return c != 0;
    }

    // A lead byte whose trail did not come stands for a character that is lost.
    void flushLead()
    {
        if (!m_lead)
            return;
        m_lead = 0;
        put(0xFFFD);
    }

    const CodePageDecoder& decoder()
    {
        if (m_state.destination == Destination::FontTable) {
            // A font's name is written in the font's own code page.
            return CodePageDecoder::Get(
                m_fontPending && m_fontCodePage ? m_fontCodePage : m_documentCodePage);
        }
        const int number = m_state.chars.font >= 0 ? m_state.chars.font : m_defaultFont;
        if (m_decoder && number == m_decoderFont)
            return *m_decoder;
        int codePage = m_documentCodePage;
        if (const auto it = m_fontCodePages.find(number); it != m_fontCodePages.end() && it->second)
            codePage = it->second;
        m_decoder = &CodePageDecoder::Get(codePage);
        m_decoderFont = number;
        return *m_decoder;
    }

    // One character into the current destination.
    void put(char32_t c)
    {
        flushLead();
        switch (m_state.destination) {
        case Destination::Text:
            AppendUtf8(runText(), c);
            break;
        case Destination::FontTable:
            if (m_fontPending)
                AppendUtf8(m_fontName, c);
            break;
        case Destination::ColorTable:
            break;
        }
    }

    // A high surrogate whose low half did not come stands for a character that is lost.
    void flushSurrogate()
    {
        if (!m_highSurrogate)
            return;
        m_highSurrogate = 0;
        put(0xFFFD);
    }

    // The text of the run that takes the next character in the current format.
    std::string& runText()
    {
        if (m_highSurrogate)
            flushSurrogate();
        TRichParagraph& paragraph = m_doc.Paragraphs.back();
        if (m_formatChanged || paragraph.Runs.empty()) {
            const RunKey key = currentKey();
            if (paragraph.Runs.empty() || key != m_lastKey) {
                TRichRun run;
                run.Format = formatOf(key);
                paragraph.Runs.push_back(std::move(run));
                m_lastKey = key;
            }
            m_formatChanged = false;
        }
        paragraph.Alignment = m_state.alignment;
        std::string& text = paragraph.Runs.back().Text;
        if (m_pendingCells > 0) {
            text.append(std::size_t(m_pendingCells), '\t');
            m_pendingCells = 0;
        }
        return text;
    }

    void endParagraph()
    {
        flushLead();
        flushSurrogate();
        // A paragraph ending inside a row keeps the cell's end before it.
        if (m_pendingCells > 0)
            runText();
        TRichParagraph next;
        next.Alignment = m_state.alignment;
        m_doc.Paragraphs.push_back(std::move(next));
        m_formatChanged = true;
    }

    // ---- Fonts

    RunKey currentKey() const
    {
        const CharState& c = m_state.chars;
        RunKey key { -1, c.halfPoints, c.bold, c.italic, c.underline, c.strike, c.color,
            c.highlight };
        const int number = c.font >= 0 ? c.font : m_defaultFont;
        if (number >= 0) {
            if (const auto it = m_fontByNumber.find(number); it != m_fontByNumber.end())
                key.font = it->second;
        }
        return key;
    }

    TRichFormat formatOf(const RunKey& key) const
    {
        TRichFormat f;
        if (key.font >= 0)
            f.FontName = m_fontNames[std::size_t(key.font)];
        f.HalfPoints = key.halfPoints;
        f.Bold = key.bold;
        f.Italic = key.italic;
        f.Underline = key.underline;
        f.StrikeOut = key.strike;
        f.Color = key.color;
        f.Highlight = key.highlight;
        return f;
    }

    void commitFont()
    {
        if (!m_fontPending)
            return;
        m_fontPending = false;
        std::string name = std::move(m_fontName);
        m_fontName.clear();
        if (name.size() > RtfMaxFontName) {
            std::size_t cut = RtfMaxFontName;
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
                --cut;
            name.resize(cut);
        }
        m_formatChanged = true;
        m_fontCodePages[m_fontNumber] = m_fontCodePage;
        m_decoder = nullptr;
        if (name.empty()) {
            m_fontByNumber.erase(m_fontNumber);
            return;
        }
        auto [it, added] = m_fontIndex.try_emplace(name, int(m_fontNames.size()));
        if (added)
            m_fontNames.push_back(std::move(name));
        m_fontByNumber[m_fontNumber] = it->second;
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    bool m_done = false;
    GroupState m_state;
    std::vector<GroupState> m_stack; // the states to go back to, one per open group

    TRichDocument m_doc;
    bool m_formatChanged = true;
    RunKey m_lastKey;
    int m_skipChars = 0; // characters after a \u still to skip
    char16_t m_highSurrogate = 0;
    int m_pendingCells = 0; // cell ends whose tabs wait for the row's next text

    int m_documentCodePage = 1252;
    std::unordered_map<int, int> m_fontCodePages; // \f number -> code page; 0 for the document's
    int m_fontCodePage = 0; // of the font table entry being read
    const CodePageDecoder* m_decoder = nullptr; // for m_decoderFont; null when out of date
    int m_decoderFont = 0;
    unsigned char m_lead = 0; // a lead byte waiting for its trail
    const CodePageDecoder* m_leadDecoder = nullptr;

    int m_defaultFont = -1;
    std::unordered_map<int, int> m_fontByNumber; // \f number -> index into m_fontNames
    std::vector<std::string> m_fontNames; // each name once
    std::unordered_map<std::string, int> m_fontIndex;
    int m_fontNumber = 0;
    bool m_fontPending = false; // a \f in the font table waits for its name's ";"
    std::string m_fontName;

    std::vector<TColor> m_colors;
    std::array<int, 3> m_rgb {};
    bool m_colorSet = false;
};

} // namespace

TRichDocument ReadRtf(std::string_view rtf)
{
    return RtfReader(rtf).Read();
}

std::string RtfPlainText(std::string_view rtf)
{
    return ReadRtf(rtf).PlainText();
}

bool IsRichCellText(std::string_view text, bool htmlEnabled)
{
    return text.size() > 1 && text[0] == '{' && text[1] == '\\'
        && CellTextKind(text, htmlEnabled) == 2;
}
