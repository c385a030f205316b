// The exports read back by readers of their formats, never compared as strings: text and CSV by
// an RFC 4180 reader, RTF by a tokenizer of groups, control words and signed \u, HTML by the
// toolkit's HTML reader. Texts full of what each format must escape come back cell by cell, with
// and without columns, on several levels.
#include "platform/Strings.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/HtmlTable.h"
#include "treeview/TStringTree.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace treeview;

namespace {

// ---- readers

using Records = std::vector<std::vector<std::string>>;

// RFC 4180: fields split by separator, records by CR LF; a quoted field holds anything, its
// quotes doubled.
Records readCsv(const std::string& text, char separator)
{
    // Parses character by character so that separators, CR and LF inside quotes stay part of the
    // field; any departure from the format throws std::runtime_error.
    Records records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            // Inside quotes, a doubled quote skips its first half and appends the second, while a
            // lone quote breaks out with i on it; for example "a""b" yields a"b.
            for (++i;; ++i) {
                if (i >= text.size())
                    throw std::runtime_error("an open quote at the end");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"')
                        ++i;
                    else
                        break;
                }
                field += text[i];
            }
            // Steps past the closing quote, which may only be followed by the separator, a CR or
            // the end of the text.
            ++i;
            if (i < text.size() && text[i] != separator && text[i] != '\r')
                throw std::runtime_error("text after a closing quote");
            // continue skips the shared ++i at the bottom, since i already points at the next
            // character.
            continue;
        }
        if (text[i] == separator) {
            record.push_back(std::move(field));
            field.clear();
        } else if (text[i] == '\r') {
            // A CR must begin a CR LF pair; the ++i here and the one at the bottom consume both
            // characters.
            if (i + 1 >= text.size() || text[i + 1] != '\n')
                throw std::runtime_error("a bare CR outside quotes");
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            ++i;
        } else if (text[i] == '\n')
            throw std::runtime_error("a bare LF outside quotes");
        else
            field += text[i];
        ++i;
    }
    // Text after the last CR LF means an unterminated record; empty input gives zero records.
    if (!record.empty() || !field.empty())
        throw std::runtime_error("the last record has no CR LF");
    return records;
}

// RTF: the document's table as rows of cells (their text, \tab as a tab), and the font table.
struct RtfRead {
    // rows holds each \row's cells in order; fonts holds the font-table names without their
    // closing semicolons.
    Records rows;
    std::vector<std::string> fonts;
};

// Walks the RTF source byte by byte, keeping a stack of group destinations, and throws on
// unbalanced groups or malformed escapes.
RtfRead readRtf(const std::string& rtf)
{
    RtfRead out;
    std::vector<std::string> row;
    std::u16string cell;
    std::u16string fontName;
    // The destination of each open group: 0 body, 1 font table, 2 colour table.
    std::vector<int> groups;
    int skip = 0;
    std::size_t i = 0;
    // Routes one UTF-16 unit by the innermost group's destination: body text goes to the cell,
    // font-table text to the font name, and colour-table text nowhere.
    auto emit = [&](char16_t unit) {
        if (skip > 0) {
            --skip;
            return;
        }
        if (groups.empty())
            throw std::runtime_error("text outside the document");
        if (groups.back() == 1)
            fontName += unit;
        else if (groups.back() == 0)
            cell += unit;
    };
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            // A new group inherits its parent's destination; the outermost group starts as body.
            groups.push_back(groups.empty() ? 0 : groups.back());
            ++i;
        } else if (c == '}') {
            if (groups.empty())
                throw std::runtime_error("a group closed twice");
            // A font entry is complete when its group closes; its name must end with ';', which is
            // stripped.
            if (groups.back() == 1 && !fontName.empty()) {
                const std::string name = Utf16ToUtf8(fontName);
                if (name.back() != ';')
                    throw std::runtime_error("a font name without its ;");
                out.fonts.push_back(name.substr(0, name.size() - 1));
                fontName.clear();
            }
            groups.pop_back();
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i >= rtf.size())
                throw std::runtime_error("a backslash at the end");
            if (!std::isalpha(static_cast<unsigned char>(rtf[i]))) {
                if (rtf[i] == '\'') {
                    const int value = std::stoi(rtf.substr(i + 1, 2), nullptr, 16);
                    emit(char16_t(value));
                    i += 3;
                } else {
                    emit(char16_t(rtf[i]));
                    ++i;
                }
                continue;
            }
            std::string word;
            while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i])))
                word += rtf[i++];
            std::string number;
            // An optional parameter, digits possibly preceded by a minus sign, may follow the
            // control word.
            if (i < rtf.size()
                && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i]))))
                do
                    number += rtf[i++];
                while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i])));
            // A single space after a control word is its delimiter, not text.
            if (i < rtf.size() && rtf[i] == ' ')
                ++i;
            if (word == "fonttbl")
                groups.back() = 1;
            else if (word == "colortbl")
                groups.back() = 2;
            else if (word == "u") {
                const long n = std::stol(number);
                if (n < -32768 || n > 32767)
                    throw std::runtime_error("\\u" + number + " is no signed 16-bit number");
                emit(char16_t(n < 0 ? n + 65536 : n));
                skip = 1;
            } else if (word == "tab")
                emit(u'\t');
            else if (word == "cell") {
                row.push_back(Utf16ToUtf8(cell));
                cell.clear();
            } else if (word == "row") {
                out.rows.push_back(std::move(row));
                row.clear();
            } else if (word == "pard")
                cell.clear();
        } else if (c == '\r' || c == '\n')
            ++i;
        else {
            // Any other byte passes through as a single unit of the same value, as in Latin-1.
            emit(char16_t(static_cast<unsigned char>(c)));
            ++i;
        }
    }
    // Every group opened must be closed by the end of the source.
    if (!groups.empty())
        throw std::runtime_error("a group left open");
    return out;
}

// ---- the tree

// Texts holding what some format must escape.
const std::u16string Awkward[] = {
    u"<b>&amp; \"quoted\"",
    u"a,b;c\td",
    u"line\r\nbreak",
    u"caf\u00e9 \ua000 \U0001F600",
    u"plain",
};

// Three top-level nodes, the first with two children, the second of which has a child: levels
// 0 to 2. Each cell gets its own text from Awkward.
class ExportTree : public GuiTest {
protected:
    // The tree is held by a pointer so TearDown can destroy it before GuiTest::TearDown runs.
    std::unique_ptr<TStringTree> owned = std::make_unique<TStringTree>();
    TStringTree& tree = *owned;
    // OnGetText reads through operator[], so a node/column pair that was never filled yields an
    // empty text.
    std::map<std::pair<PTreeNode, TColumnIndex>, std::u16string> texts;
    std::vector<PTreeNode> nodes;

    void SetUp() override
    {
        // nodes lists the display order a, a1, a2, a21, b, which expectedRecords and the row
        // checks rely on.
        PTreeNode a = tree.AddChild(nullptr);
        PTreeNode a1 = tree.AddChild(a);
        PTreeNode a2 = tree.AddChild(a);
        PTreeNode a21 = tree.AddChild(a2);
        PTreeNode b = tree.AddChild(nullptr);
        nodes = { a, a1, a2, a21, b };
        tree.FullExpand();
        tree.OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex column,
                             TVSTTextType, std::u16string& text) {
            text = texts[{ node, column }];
        };
    }
    void TearDown() override
    {
        owned.reset();
        GuiTest::TearDown();
    }
    void fill(const std::vector<TColumnIndex>& columns)
    {
        // k counts across all nodes and columns, so Awkward cycles every five cells and the
        // numeric suffix makes each text unique. With three columns, a21's column 0 has k = 9,
        // giving Awkward[4] plus " 9".
        std::size_t k = 0;
        for (PTreeNode node : nodes)
            for (TColumnIndex column : columns) {
                texts[{ node, column }]
                    = Awkward[k % std::size(Awkward)] + u" " + Utf8ToUtf16(std::to_string(k));
                ++k;
            }
    }
    void addColumns()
    {
        for (const char16_t* caption : { u"Name <main>", u"Size, \"bytes\"", u"Note" }) {
            TTreeColumn& column = tree.Header().Columns().Add();
            column.SetText(caption);
            column.SetWidth(80);
        }
        tree.Header().SetMainColumn(0);
        tree.Header().SetOptions(tree.Header().Options().Set(hoVisible, true));
    }
    std::string text(PTreeNode node, TColumnIndex column)
    {
        return Utf16ToUtf8(texts[{ node, column }]);
    }
    // The records text and CSV exports should read back as: level padding round the main
    // column's text, then the other columns.
    Records expectedRecords(bool columns)
    {
        // a21 is the deepest node, at level 2, so the main column occupies 2 + 1 fields in each
        // record.
        const int deepest = 2;
        Records out;
        if (columns) {
            // The main caption takes the first of the three main-column fields, followed by two
            // empty ones.
            std::vector<std::string> header { "Name <main>" };
            header.insert(header.end(), deepest, "");
            header.push_back("Size, \"bytes\"");
            header.push_back("Note");
            out.push_back(header);
        }
        // Traced for a21 with columns: two empty fields, its column 0 text, no padding (2 - 2 =
        // 0), then columns 1 and 2, five fields in all. b gets its text, two empty fields, then
        // the other two columns.
        for (PTreeNode node : nodes) {
            const int level = int(tree.GetNodeLevel(node));
            std::vector<std::string> record(std::size_t(level), "");
            record.push_back(text(node, columns ? 0 : NoColumn));
            if (columns) {
                record.insert(record.end(), std::size_t(deepest - level), "");
                record.push_back(text(node, 1));
                record.push_back(text(node, 2));
            }
            out.push_back(record);
        }
        return out;
    }
};

TEST_F(ExportTree, TextAndCsvComeBackThroughAnRfc4180Reader)
{
    // The columns stay added after the first pass, so the second pass runs with three columns on
    // the same tree.
    for (bool columns : { false, true }) {
        SCOPED_TRACE(columns ? "columns" : "no columns");
        if (columns) {
            addColumns();
            fill({ 0, 1, 2 });
        } else
            fill({ NoColumn });
        for (char16_t separator : { u'\t', u',', u';', CsvSeparator() }) {
            SCOPED_TRACE(int(separator));
            const std::string utf8 = tree.ContentToText(tstAll, separator);
            // The UTF-8 export must be exactly the UTF-8 encoding of the UTF-16 export.
            EXPECT_EQ(Utf8ToUtf16(utf8), tree.ContentToUnicode(tstAll, separator));
            // Read back with the same separator, every field must equal its cell's text, including
            // quotes, separators and CR LF inside it.
            EXPECT_EQ(readCsv(utf8, char(separator)), expectedRecords(columns));
        }
        // A separator beyond ASCII is a character of the UTF-8 text like any other.
        for (char16_t separator : { u'\u00a6', u'\u2016' }) {
            // The reader is not applied here, since these separators take several bytes in UTF-8;
            // only agreement between the two exports is checked.
            SCOPED_TRACE(int(separator));
            EXPECT_EQ(Utf8ToUtf16(tree.ContentToText(tstAll, separator)),
                tree.ContentToUnicode(tstAll, separator));
        }
    }
}

TEST_F(ExportTree, RtfComesBackThroughATokenizer)
{
    for (bool columns : { false, true }) {
        SCOPED_TRACE(columns ? "columns" : "no columns");
        if (columns) {
            addColumns();
            fill({ 0, 1, 2 });
        } else
            fill({ NoColumn });
        const std::string rtf = tree.ContentToRTF(tstAll);
        EXPECT_EQ(rtf.find("40960"), std::string::npos) << "U+A000 is -24576";
        EXPECT_NE(rtf.find("\\u-24576\\'3f"), std::string::npos);
        const RtfRead read = readRtf(rtf);
        Records expected;
        if (columns)
            expected.push_back({ "Name <main>", "Size, \"bytes\"", "Note" });
        for (PTreeNode node : nodes) {
            // In RTF, the main cell carries one tab per level before its text and there are no
            // padding cells, unlike text and CSV.
            std::string main(tree.GetNodeLevel(node), '\t');
            main += text(node, columns ? 0 : NoColumn);
            expected.push_back({ main });
            if (columns) {
                expected.back().push_back(text(node, 1));
                expected.back().push_back(text(node, 2));
            }
        }
        EXPECT_EQ(read.rows, expected);
        // Without OnPaintText, only the tree's own font appears in the font table.
        EXPECT_EQ(read.fonts, std::vector<std::string> { tree.Font().Name() });
    }
}

TEST_F(ExportTree, HtmlComesBackThroughAnHtmlReader)
{
    // HTML folds blanks; line breaks come back as lines.
    auto shown = [](std::string s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s.compare(i, 2, "\r\n") == 0) {
                out += '\n';
                ++i;
            } else if (s[i] == '\t' || s[i] == ' ') {
                if (out.empty() || out.back() != ' ')
                    out += ' ';
            } else
                out += s[i];
        }
        return out;
    };
    for (bool columns : { false, true }) {
        SCOPED_TRACE(columns ? "columns" : "no columns");
        if (columns) {
            addColumns();
            fill({ 0, 1, 2 });
        } else
            fill({ NoColumn });
        // The caption holds characters that HTML must escape, and exactly one table must still be
        // parsed.
        const auto tables = HtmlTableCells(tree.ContentToHTML(tstAll, u"A <caption> & \"more\""));
        ASSERT_EQ(tables.size(), 1u);
        const auto& rows = tables[0];
        // One row per node, plus the header row when there are columns.
        ASSERT_EQ(rows.size(), nodes.size() + (columns ? 1 : 0));
        std::size_t r = 0;
        if (columns) {
            ASSERT_EQ(rows[0].size(), 3u);
            EXPECT_EQ(rows[0][0].Text, "Name <main>");
            // The main header cell spans the two indent columns plus its own.
            EXPECT_EQ(rows[0][0].ColSpan, 3);
            EXPECT_EQ(rows[0][1].Text, "Size, \"bytes\"");
            ++r;
        }
        for (PTreeNode node : nodes) {
            SCOPED_TRACE(text(node, columns ? 0 : NoColumn));
            const auto& row = rows[r++];
            const std::size_t level = tree.GetNodeLevel(node);
            ASSERT_EQ(row.size(), level + (columns ? 3 : 1));
            for (std::size_t i = 0; i < level; ++i)
                EXPECT_EQ(row[i].Text, "\u00a0") << "an indent cell";
            EXPECT_EQ(row[level].Text, shown(text(node, columns ? 0 : NoColumn)));
            // The text cell spans whatever remains of the three main-column cells: 3 at level 0, 1
            // at level 2.
            EXPECT_EQ(row[level].ColSpan, int(2 - level + 1));
            if (columns) {
                EXPECT_EQ(row[level + 1].Text, shown(text(node, 1)));
                EXPECT_EQ(row[level + 2].Text, shown(text(node, 2)));
            }
        }
    }
}

TEST_F(ExportTree, OnPaintTextFontsReachHtmlAndRtfEscaped)
{
    fill({ NoColumn });
    texts[{ nodes[1], NoColumn }] = u"<styled> & \"quoted\"";
    const std::string odd = "Odd \"Font\" {x}; <y> & \\z";
    tree.OnPaintText
        = [&](TCustomStringTree&, TCanvas* canvas, PTreeNode node, TColumnIndex, TVSTTextType) {
              if (node == nodes[1]) {
                  canvas->Font().SetName(odd);
                  canvas->Font().SetStyle({ fsBold });
              }
          };
    const std::string html = tree.ContentToHTML(tstAll);
    const auto tables = HtmlTableCells(html);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), nodes.size());
    // nodes[1] is at level 1, so its text sits in cell 1, after one indent cell.
    EXPECT_EQ(tables[0][1][1].Text, Utf16ToUtf8(texts[{ nodes[1], NoColumn }]))
        << "the quotes of the font name do not end the style attribute";
    // In the HTML, the font name appears with its quotes written as &quot; and a backslash before
    // the inner ones.
    EXPECT_NE(html.find("&quot;Odd \\&quot;Font\\&quot;"), std::string::npos);

    const RtfRead read = readRtf(tree.ContentToRTF(tstAll));
    // The RTF font table gains the odd name as a second entry, read back whole despite its braces
    // and semicolon.
    EXPECT_EQ(read.fonts, (std::vector<std::string> { tree.Font().Name(), odd }));
    ASSERT_EQ(read.rows.size(), nodes.size());
    EXPECT_EQ(read.rows[1][0], "\t" + text(nodes[1], NoColumn));
}

TEST_F(ExportTree, TheTableShowsIndentCellsSpansAndColours)
{
    addColumns();
    fill({ 0, 1, 2 });
    // Column 0 gets its own yellow colour by turning off coParentColor, while the tree itself is
    // blue.
    tree.Header().Columns()[0].SetColor(RGB(255, 255, 0));
    tree.Header().Columns()[0].SetOptions(
        tree.Header().Columns()[0].Options().Set(coParentColor, false));
    tree.SetColor(RGB(0, 0, 255));
    const auto tables = HtmlTableCells(tree.ContentToHTML(tstAll));
    ASSERT_EQ(tables.size(), 1u);
    const auto& rows = tables[0];
    ASSERT_EQ(rows.size(), 6u);
    // The header: the main column spans the indent columns; every header cell has a colour.
    EXPECT_EQ(rows[0][0].Background, "#ffff00");
    EXPECT_EQ(rows[0][1].Background, "#0000ff") << "a column of the tree's colour";
    // a21, level 2: two indent cells in the main column's own colour, then the text.
    const auto& deep = rows[4];
    ASSERT_EQ(deep.size(), 5u);
    EXPECT_EQ(deep[0].Background, "#ffff00");
    EXPECT_EQ(deep[1].Background, "#ffff00");
    EXPECT_EQ(deep[2].ColSpan, 1);
    EXPECT_EQ(deep[2].Background, "#ffff00");
    // An empty Background means the cell sets no colour of its own.
    EXPECT_EQ(deep[3].Background, "") << "the other columns take the table's colour";
    // b, level 0: no indent cell, the text spanning all three indent columns.
    ASSERT_EQ(rows[5].size(), 3u);
    EXPECT_EQ(rows[5][0].ColSpan, 3);
}

// The writers make room ahead by the size of the first row; rows that outgrow it by far, across
// many steps of growth, must still come out whole and in order.
TEST_F(ExportTree, RowsFarLongerThanTheFirstComeBackWhole)
{
    // Each node's text repeats index * 17 pieces, so node 399's text has 6783 pieces, far longer
    // than node 0's bare "0:".
    const int count = 400;
    tree.Clear();
    tree.SetRootNodeCount(count);
    // Whole pieces, so that every text is valid UTF-16 whatever its length.
    auto caption = [](unsigned index) {
        // The pieces mix characters that HTML and CSV escape with two- and four-byte UTF-8, so the
        // long rows grow through many kinds of output.
        static const std::u16string pieces[] = { u"\u00e9", u"&<x>", u"\"y\", ", u"\U0001F600 " };
        std::u16string text = Utf8ToUtf16(std::to_string(index) + ":");
        for (unsigned k = 0; k < index; ++k)
            text += pieces[k % std::size(pieces)];
        return Utf16ToUtf8(text);
    };
    tree.OnGetText = [&](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                         std::u16string& text) { text = Utf8ToUtf16(caption(node->Index * 17)); };
    Records expected;
    for (int i = 0; i < count; ++i)
        expected.push_back({ caption(unsigned(i) * 17) });
    EXPECT_EQ(readCsv(tree.ContentToText(tstAll, u','), ','), expected);

    const auto tables = HtmlTableCells(tree.ContentToHTML(tstAll));
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), std::size_t(count));
    // Every 37th row is sampled, from row 0 to row 370.
    for (int i = 0; i < count; i += 37)
        EXPECT_EQ(tables[0][std::size_t(i)][0].Text, caption(unsigned(i) * 17)) << "row " << i;
}

TEST(CfHtml, TheHeaderCountsUtf8BytesFromItsFixedPlaces)
{
    // One empty fragment and one mixing two-, three- and four-byte UTF-8, so offsets counted in
    // characters would differ from byte offsets.
    for (const std::string& fragment :
        { std::string(), std::string("<p>caf\xc3\xa9 \xea\x80\x80 \xf0\x9f\x98\x80</p>") }) {
        const std::string block = WrapCfHtml(fragment);
        auto field = [&](const char* name) {
            const std::size_t at = block.find(name);
            EXPECT_NE(at, std::string::npos) << name;
            // Each field's value is the eight characters after its name, parsed as a decimal
            // number.
            return std::stoul(block.substr(at + std::string(name).size(), 8));
        };
        // The header starts with fixed text, placing the HTML start at byte 97 and the fragment
        // start at byte 269 for any fragment.
        EXPECT_EQ(block.rfind("Version:1.0\r\nStartHTML:00000097\r\n", 0), 0u);
        EXPECT_EQ(field("StartHTML:"), 97u);
        EXPECT_EQ(field("StartFragment:"), 269u);
        // EndFragment adds the fragment's UTF-8 byte count, and EndHTML equals the size of the
        // whole block.
        EXPECT_EQ(field("EndFragment:"), 269u + fragment.size());
        EXPECT_EQ(field("EndHTML:"), block.size());
        EXPECT_EQ(block.substr(97, 9), "<!DOCTYPE");
        EXPECT_EQ(block.substr(269, fragment.size()), fragment);
        EXPECT_EQ(block.substr(269 + fragment.size()), "<!--EndFragment--></body></html>");
        // The start marker ends exactly at the fragment offset, and the end marker with the
        // closing tags follows right after the fragment.
        EXPECT_EQ(block.substr(269 - 20, 20), "<!--StartFragment-->");
    }
}

} // namespace
