// The RTF of rich-text cells: what the reader makes of small inputs (characters, formats,
// paragraphs, what it skips), a file as a word processor saves it, nesting bombs on a small stack,
// and the writer's output read back.
#include "grid/Rtf.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

// Concatenates s `times` times, reserving the full length once so the 100000-group bombs below are
// built in one allocation; for example repeat("{", 3) is "{{{".
std::string repeat(std::string_view s, int times)
{
    std::string out;
    out.reserve(s.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Runs f on a thread with a 256 KiB stack: a reader that recursed per group would overflow it.
void onSmallStack(const std::function<void()>& f)
{
    // The ASSERT macros return from this void function on failure, so f is then never run and the
    // calling test reports the failure.
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    // A captureless lambda converts to the plain function pointer pthread_create takes; it casts
    // the void* back to the std::function and calls it on the new thread.
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    // The const_cast only fits f's address to the void* parameter; run reads it back as const and
    // never changes it.
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
    // Joining before returning keeps f and everything it captured by reference alive while the
    // thread runs, and makes what the thread wrote visible to the caller.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Builds a run with its format before its text, the order of TRichRun's members here; with no
// format given the run carries the default TRichFormat, which the expected runs use for
// unformatted text.
TRichRun run(std::string text, TRichFormat format = {})
{
    return { std::move(format), std::move(text) };
}

// The format of text inside {\b ...} and nothing else: only Bold differs from the default.
TRichFormat bold()
{
    TRichFormat f;
    f.Bold = true;
    return f;
}

} // namespace

TEST(RtfReader, PlainTextOfSmallInputs)
{
    // Each case gives the whole RTF input and the plain text expected both from the read document
    // and from RtfPlainText; name labels the case in failure messages through SCOPED_TRACE.
    struct Case {
        const char* name;
        std::string rtf;
        std::string plain;
    };
    const Case cases[] = {
        { "plain", "{\\rtf1 plain}", "plain" },
        { "paragraphs", "{\\rtf1 a\\par b}", "a\r\nb" },
        { "a final \\par ends the paragraph", "{\\rtf1 a\\par}", "a" },
        { "two final \\par leave an empty one", "{\\rtf1 a\\par\\par}", "a\r\n" },
        { "line break and tab", "{\\rtf1 a\\line b\\tab c}", "a\r\nb\tc" },
        { "backslash and newline is \\par", "{\\rtf1 a\\\nb}", "a\r\nb" },
        { "raw line ends are nothing", "{\\rtf1 a\r\nb}", "ab" },
        { "raw tab", "{\\rtf1 a\tb}", "a\tb" },
        { "escaped braces and backslash", "{\\rtf1 \\{x\\}\\\\}", "{x}\\" },
        { "\\'80 is the euro in 1252", "{\\rtf1 \\'80}", "\xE2\x82\xAC" },
        { "\\'e9", "{\\rtf1 caf\\'e9}", "caf\xC3\xA9" },
        { "\\'85 and \\'93 \\'94", "{\\rtf1 \\'85\\'93\\'94}",
            "\xE2\x80\xA6\xE2\x80\x9C\xE2\x80\x9D" },
        { "undefined 1252 byte stands for itself", "{\\rtf1 \\'81}", "\xC2\x81" },
        { "one hex digit", "{\\rtf1 \\'4x}", "\x04x" },
        { "no hex digit", "{\\rtf1 \\'zz}", "zz" },
        { "\\u with \\uc1 skips the ?", "{\\rtf1\\uc1 \\u8364?5}",
            "\xE2\x82\xAC"
            "5" },
        { "\\uc0 skips nothing", "{\\rtf1\\uc0 \\u8364 5}",
            "\xE2\x82\xAC"
            "5" },
        { "\\uc2 skips two \\'hh", "{\\rtf1\\uc2 \\u8364\\'80\\'80x}",
            "\xE2\x82\xAC"
            "x" },
        { "the default \\uc is 1", "{\\rtf1 \\u233?e}",
            "\xC3\xA9"
            "e" },
        { "\\uc is kept by the group", "{\\rtf1{\\uc2\\u8364??}\\u8364?z}",
            "\xE2\x82\xAC\xE2\x82\xAC"
            "z" },
        { "a brace ends the skipping", "{\\rtf1\\uc3 \\u8364{x}}",
            "\xE2\x82\xAC"
            "x" },
        { "negative \\u", "{\\rtf1 \\u-3?}", "\xEF\xBF\xBD" },
        { "surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80" },
        { "lone high surrogate", "{\\rtf1 \\u-10179?x}",
            "\xEF\xBF\xBD"
            "x" },
        { "lone low surrogate", "{\\rtf1 \\u-8704?x}",
            "\xEF\xBF\xBD"
            "x" },
        { "\\u out of range", "{\\rtf1 \\u99999999999999999999?x}",
            "\xEF\xBF\xBD"
            "x" },
        { "raw UTF-8", "{\\rtf1 caf\xC3\xA9}", "caf\xC3\xA9" },
        { "raw byte that is no UTF-8 is 1252", "{\\rtf1 \x80 \xE9}", "\xE2\x82\xAC \xC3\xA9" },
        { "named characters", "{\\rtf1 a\\~b\\emdash c\\lquote d\\rquote}",
            "a\xC2\xA0"
            "b\xE2\x80\x94"
            "c\xE2\x80\x98"
            "d\xE2\x80\x99" },
        { "unknown words and symbols", "{\\rtf1\\foo12 a\\bar-3 b\\-c\\|d}", "abcd" },
        { "a space after a word is its end", "{\\rtf1\\b  two}", " two" },
        { "ignorable destination", "{\\rtf1 a{\\*\\foo b{c}}d}", "ad" },
        { "info and its groups", "{\\rtf1{\\info{\\title T}{\\author A}}a}", "a" },
        { "stylesheet", "{\\rtf1{\\stylesheet{\\s1 heading;}}a}", "a" },
        { "header and footer", "{\\rtf1{\\header h}{\\footer f}a}", "a" },
        { "field shows its result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}",
            "link" },
        { "\\bin payload with braces", "{\\rtf1{\\pict\\bin4 }{x}}a}", "a" },
        { "\\bin in text", "{\\rtf1 a\\bin2 {}b}", "ab" },
        { "\\bin past the end", "{\\rtf1 a\\bin99999999999 xyz}", "a" },
        { "\\bin while \\u skips", "{\\rtf1\\u8364\\bin1 }x}",
            "\xE2\x82\xAC"
            "x" },
        { "text after the group", "{\\rtf1 a}b", "a" },
        { "a stray brace ends", "{\\rtf1 a}}b", "a" },
        { "unclosed groups", "{\\rtf1 a{b", "ab" },
        { "font table and colour table show nothing",
            "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x}", "x" },
        { "empty", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both entry points are checked on every input, so RtfPlainText must agree with ReadRtf
        // followed by PlainText.
        const TRichDocument doc = ReadRtf(c.rtf);
        EXPECT_EQ(doc.PlainText(), c.plain);
        EXPECT_EQ(RtfPlainText(c.rtf), c.plain);
        // Even the empty input reads as a document with at least one paragraph, which the run
        // checks below rely on.
        ASSERT_FALSE(doc.Paragraphs.empty());
        for (const TRichParagraph& p : doc.Paragraphs) {
            // Every run has text and differs in format from the one before it: adjacent runs of
            // equal format must come out merged, as "equal formats merge" in the format test
            // shows.
            for (std::size_t i = 0; i < p.Runs.size(); ++i) {
                EXPECT_FALSE(p.Runs[i].Text.empty());
                if (i > 0) {
                    EXPECT_NE(p.Runs[i].Format, p.Runs[i - 1].Format) << "runs are merged";
                }
            }
        }
    }
}

// What other programs write: \'hh bytes in the code page of their font's character set, or of
// the document where the font names none; two-byte characters as two escapes or an escape and a
// character.
TEST(RtfReader, BytesReadInTheCodePageOfTheirFont)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::string plain;
    };
    // A \'hh byte is read in the code page of the current font's \fcharset; a charset that names
    // none, such as 1 or an unknown 99, falls back to the document's \ansicpg, and an unknown
    // \ansicpg to 1252. In two-byte code pages a lead byte waits for its trail, which may be
    // another escape or a plain character; a lead byte cut off by \par, a space or the end gives
    // one replacement character each.
    const Case cases[] = {
        { "Cyrillic font",
            "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
            "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82" },
        { "\\ansicpg alone", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82" },
        { "\\fcharset0 is Western whatever the document's",
            "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\'e4}", "\xC3\xA4" },
        { "\\fcharset1 takes the document's",
            "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 Arial;}}\\f0\\'e4}", "\xD0\xB4" },
        { "\\fcharset alone", "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset161 Greek;}}\\f1\\'e1\\'e2}",
            "\xCE\xB1\xCE\xB2" },
        { "the \\deff font's charset", "{\\rtf1\\deff0{\\fonttbl{\\f0\\fcharset238 A;}}\\'9a}",
            "\xC5\xA1" },
        { "fonts switched mid-paragraph",
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 A;}{\\f1\\fcharset238 B;}}"
            "\\f0\\'e4 {\\f1\\'e4\\'9a} \\'e4\\f1\\'e4\\plain\\'e4}",
            "\xD0\xB4 \xC3\xA4\xC5\xA1 \xD0\xB4\xC3\xA4\xC3\xA4" },
        { "two-byte pairs", "{\\rtf1\\ansi\\ansicpg936 \\'b2\\'e2\\'ca\\'d4}",
            "\xE6\xB5\x8B\xE8\xAF\x95" },
        { "pairs by \\fcharset, Korean and Big5",
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset129 Gulim;}{\\f1\\fcharset136 MingLiU;}}"
            "\\f0\\'c7\\'d1\\f1\\'b4\\'fa}",
            "\xED\x95\x9C\xE6\xB8\xAC" },
        { "trail bytes as characters",
            "{\\rtf1{\\fonttbl{\\f0\\fcharset128 Mincho;}}\\f0 "
            "\\'83A\\'95\\\\\\'95\\'5c}",
            "\xE3\x82\xA2\xE8\xA1\xA8\xE8\xA1\xA8" },
        { "a lead byte without its trail", "{\\rtf1\\ansicpg936 a\\'b2\\par\\'b2 b\\'b2}",
            "a\xEF\xBF\xBD\r\n\xEF\xBF\xBD b\xEF\xBF\xBD" },
        { "raw bytes that are no UTF-8", "{\\rtf1\\ansicpg1251 \xCF\xF0 \xB2\xE2}",
            "\xD0\x9F\xD1\x80 \xD0\x86\xD0\xB2" },
        { "raw pair", "{\\rtf1\\ansicpg936 \xB2\xE2\xCA\xD4}", "\xE6\xB5\x8B\xE8\xAF\x95" },
        { "unknown code page is 1252", "{\\rtf1\\ansi\\ansicpg99999 caf\\'e9 \\'80}",
            "caf\xC3\xA9 \xE2\x82\xAC" },
        { "unknown charset takes the document's",
            "{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset99 X;}}\\f0\\'e4}", "\xD0\xB4" },
        { "OEM, Mac and symbol charsets",
            "{\\rtf1{\\fonttbl{\\f0\\fcharset255 T;}{\\f1\\fcharset77 M;}{\\f2\\fcharset2 "
            "Symbol;}}\\f0\\'b0\\f1\\'a5\\f2\\'b7}",
            "\xE2\x96\x91\xE2\x80\xA2\xC2\xB7" },
        { "\\u with \\uc2 skips a pair",
            "{\\rtf1\\ansicpg936\\uc2 \\u27979\\'b2\\'e2\\u35797\\'ca\\'d4}",
            "\xE6\xB5\x8B\xE8\xAF\x95" },
        { "\\u with \\uc1 skips a byte", "{\\rtf1\\ansicpg1251\\uc1 \\u1055\\'cf\\'f0}",
            "\xD0\x9F\xD1\x80" },
    };
    // These cases check only the plain text; the font-name check below looks at the run's format.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RtfPlainText(c.rtf), c.plain);
    }
    // A font's name is read in the font's own code page.
    const TRichDocument doc
        = ReadRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 x}");
    // The font's name arrives as \'hh escapes and is decoded in the code page of its own
    // \fcharset, before any text selects the font; the ; after it ends the name and is not part of
    // it.
    TRichFormat song;
    song.FontName = "\xE5\xAE\x8B\xE4\xBD\x93";
    // Only FontName is set, so the run must carry no other format from the font table.
    EXPECT_EQ(doc.Paragraphs[0].Runs, (std::vector { run("x", song) }));
}

// Cells of a row are separated by tabs and a row ends its paragraph, so that the text of a table
// reads as words rather than glued strings.
TEST(RtfReader, TableCellsAndRowsSeparateTheirTexts)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::string plain;
    };
    // \cell ends a cell with a tab and \row ends the row's paragraph, with no tab after the last
    // cell: "empty cells" has six \cell words yet its text stops at d, since the trailing empty
    // cells add nothing. A paragraph inside a cell uses CR LF as elsewhere, and a row inside the
    // font table adds no text.
    const Case cases[] = {
        { "one row", "{\\rtf1\\ansi \\trowd\\cellx1000\\cellx2000 foo\\cell bar\\cell\\row}",
            "foo\tbar" },
        { "two rows and a paragraph after",
            "{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par}",
            "a\tb\r\nc\td\r\nafter" },
        { "paragraphs inside a cell",
            "{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\par\\intbl b\\cell c\\cell\\row}",
            "a\r\nb\tc" },
        { "empty cells", "{\\rtf1\\trowd\\cell b\\cell\\cell d\\cell\\cell\\cell\\row}",
            "\tb\t\td" },
        { "cells in groups", "{\\rtf1\\trowd{\\intbl{\\b a}\\cell}{b\\cell}\\row}", "a\tb" },
        { "a table nested in a cell",
            "{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
            "{\\*\\nesttableprops\\trowd\\cellx500\\cellx1000\\nestrow}{\\nonesttables\\par}"
            "\\pard\\intbl\\itap1\\cell z\\cell\\row}",
            "x\ty\r\n\tz" },
        { "a row in a font table does nothing", "{\\rtf1{\\fonttbl\\cell\\row}a}", "a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only plain text is compared, so formats inside cells are not checked here.
        EXPECT_EQ(RtfPlainText(c.rtf), c.plain);
    }
}

TEST(RtfReader, FormatsOfSmallInputs)
{
    // The font table gives f0 Arial, f1 Times New Roman and f2 a name whose \'3b escape becomes
    // the semicolon a plain ; would end; the colour table starts with an empty entry, so \cf1 is
    // RGB(255, 0, 0) and entry 2 is RGB(0, 0, 255).
    const std::string tables = "{\\fonttbl{\\f0 Arial;}{\\f1\\froman Times New Roman;}{\\f2 "
                               "Semi\\'3bcolon;}}{\\colortbl;\\red255\\green0\\blue0;\\red0"
                               "\\green0\\blue255;}";
    TRichFormat all;
    all.FontName = "Times New Roman";
    all.HalfPoints = 20;
    all.Bold = all.Italic = all.Underline = all.StrikeOut = true;
    all.Color = RGB(255, 0, 0);
    all.Highlight = RGB(0, 0, 255);
    TRichFormat arial;
    arial.FontName = "Arial";
    TRichFormat big;
    // An \fs number too large to read is capped at RtfMaxHalfPoints rather than dropped.
    big.HalfPoints = RtfMaxHalfPoints;
    TRichFormat defaultSize;
    // A bare \fs with no number sets 24 half points, while a negative one leaves the size unset.
    defaultSize.HalfPoints = 24;
    TRichFormat semicolon;
    semicolon.FontName = "Semi;colon";
    struct Case {
        const char* name;
        std::string body; // inside {\rtf1 <tables> ... }
        std::vector<TRichRun> runs;
    };
    // In "\plain" the x run keeps only what \f1\fs20\b\cf1 set, and \plain resets all of it for y.
    // In "equal formats merge" \b0 and \i0 turn off what was already off, so the three pieces
    // share one format and form the single run abc. \cf9 and \highlight-1 fall outside the colour
    // table and change nothing.
    const Case cases[] = {
        { "every format", "\\f1\\fs20\\b\\i\\ul\\strike\\cf1\\highlight2 x", { run("x", all) } },
        { "switched off", "\\b\\i\\ul\\strike x\\b0\\i0\\ulnone\\strike0 y",
            { run("x",
                  [] {
                      // Each expected format the helpers don't cover is built by a lambda called
                      // at once, in place.
                      TRichFormat f;
                      f.Bold = f.Italic = f.Underline = f.StrikeOut = true;
                      return f;
                  }()),
                run("y") } },
        { "\\ul0", "\\ul x\\ul0 y",
            { run("x",
                  [] {
                      TRichFormat f;
                      f.Underline = true;
                      return f;
                  }()),
                run("y") } },
        { "\\plain", "\\f1\\fs20\\b\\cf1 x\\plain y",
            { run("x",
                  [&] {
                      // Starting from all and clearing the fields this body never sets, highlight
                      // included, gives the format x is read with.
                      TRichFormat f = all;
                      f.Italic = f.Underline = false;
                      f.StrikeOut = false;
                      f.Highlight = clNone;
                      return f;
                  }()),
                run("y") } },
        { "groups keep formats", "a{\\b b}c", { run("a"), run("b", bold()), run("c") } },
        { "equal formats merge", "a{\\b0 b}\\i0 c", { run("abc") } },
        { "\\f without a table entry", "\\f7 x", { run("x") } },
        { "name with \\'3b", "\\f2 x", { run("x", semicolon) } },
        { "\\fs without a number", "\\fs x", { run("x", defaultSize) } },
        { "\\fs overflowing", "\\fs99999999999999999999 x", { run("x", big) } },
        { "\\fs negative", "\\fs-5 x", { run("x") } },
        { "\\cf0 is the automatic colour", "\\cf1 x\\cf0 y",
            { run("x",
                  [] {
                      TRichFormat f;
                      f.Color = RGB(255, 0, 0);
                      return f;
                  }()),
                run("y") } },
        { "colour outside the table", "\\cf9 x\\highlight-1 y", { run("xy") } },
        { "\\f0 in text", "\\f0 x", { run("x", arial) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each body is read between the shared tables and a closing brace, and must stay one
        // paragraph.
        const TRichDocument doc = ReadRtf("{\\rtf1" + tables + c.body + "}");
        ASSERT_EQ(doc.Paragraphs.size(), 1u);
        EXPECT_EQ(doc.Paragraphs[0].Runs, c.runs);
    }
    // The \deff font is the one of text that names none.
    const TRichDocument deff
        = ReadRtf("{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1 B;}}x\\f0 y\\plain z}");
    TRichFormat a, b;
    a.FontName = "A";
    b.FontName = "B";
    EXPECT_EQ(deff.Paragraphs[0].Runs, (std::vector { run("x", b), run("y", a), run("z", b) }));
}

TEST(RtfReader, ParagraphsTakeTheirAlignment)
{
    // Traced: a is centred; \pard\qr makes b right, and c after \par keeps right; \pard makes d
    // left; the empty paragraph ended by \qc\par is centred; e is right because its group set \qr,
    // though the group closed before the \par.
    const TRichDocument doc = ReadRtf("{\\rtf1\\pard\\qc a\\par\\pard\\qr b\\par c\\par\\pard "
                                      "d\\par\\qc\\par{\\qr e}\\par}");
    std::vector<TRichAlignment> alignments;
    for (const TRichParagraph& p : doc.Paragraphs)
        alignments.push_back(p.Alignment);
    // \par keeps the alignment, \pard resets it; a paragraph takes the one its text or its last
    // alignment word had, an empty one too.
    EXPECT_EQ(alignments, (std::vector { raCenter, raRight, raRight, raLeft, raCenter, raRight }));
    // Six paragraphs joined by CR LF, the fifth one empty.
    EXPECT_EQ(doc.PlainText(), "a\r\nb\r\nc\r\nd\r\n\r\ne");
}

TEST(RtfReader, WordProcessorFileKeepsTextAndFormats)
{
    // Besides the text, this file carries groups the reader must skip: generator, info and
    // stylesheet, the panose group inside a font entry, a picture in hex digits, and a picture
    // whose \bin6 payload is six bytes, all of them braces, that must not be read as groups.
    const std::string rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil"
          "\\fcharset0 Calibri;}{\\f1\\fswiss\\fprq2\\fcharset0{\\*\\panose "
          "020b0604020202020204}Arial;}}\r\n"
          "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green77\\blue187;}\r\n"
          "{\\stylesheet{ Normal;}{\\s1\\b\\fs32 heading 1;}}\r\n"
          "{\\*\\generator Riched20 10.0.19041}{\\info{\\title Sample}{\\author "
          "Someone}{\\creatim\\yr2024\\mo1\\dy2}}\\viewkind4\\uc1 \r\n"
          "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f0\\fs22\\lang9 Title\\b0\\par\r\n"
          "\\pard\\sa200\\sl276\\slmult1 Plain \\cf1 red\\cf0  and {\\i italic} text\\'85\\par\r\n"
          "{\\pict{\\*\\picprop}\\wmetafile8\\picw100\\pich100\\picwgoal60\\pichgoal60 "
          "0100090000031000000000000500\r\n0000000000}\\par\r\n"
          "{\\*\\shppict{\\pict\\pngblip\\bin6 {{{{{{}}\\par\r\n"
          "\\f1\\highlight2 Caf\\'e9 \\u8364? 5\\highlight0\\par\r\n"
          "}\r\n";
    const TRichDocument doc = ReadRtf(rtf);
    EXPECT_EQ(doc.PlainText(),
        "Title\r\nPlain red and italic text\xE2\x80\xA6\r\n\r\n\r\nCaf\xC3\xA9 "
        "\xE2\x82\xAC 5");
    // Five paragraphs: the title, the body line, one each for the two pictures, and the last line.
    ASSERT_EQ(doc.Paragraphs.size(), 5u);

    // \qc\b\f0\fs22 before Title give the centred title its format, f0 being Calibri.
    TRichFormat title;
    title.FontName = "Calibri";
    title.HalfPoints = 22;
    title.Bold = true;
    EXPECT_EQ(doc.Paragraphs[0].Alignment, raCenter);
    EXPECT_EQ(doc.Paragraphs[0].Runs, (std::vector { run("Title", title) }));

    // \b0 just before the \par ends bold; the second \pard resets only the paragraph, so font and
    // size carry over into the body while its alignment returns to left.
    TRichFormat body = title;
    body.Bold = false;
    TRichFormat red = body;
    // \cf1 is the first real colour entry; in "\cf0  and" the first space ends the word, so the
    // second is text.
    red.Color = RGB(255, 0, 0);
    TRichFormat italic = body;
    italic.Italic = true;
    EXPECT_EQ(doc.Paragraphs[1].Alignment, raLeft);
    EXPECT_EQ(doc.Paragraphs[1].Runs,
        (std::vector { run("Plain ", body), run("red", red), run(" and ", body),
            run("italic", italic), run(" text\xE2\x80\xA6", body) }));

    // Only a picture group stood before each of these \par words, so each leaves an empty
    // paragraph.
    EXPECT_TRUE(doc.Paragraphs[2].Runs.empty()) << "the picture is skipped";
    EXPECT_TRUE(doc.Paragraphs[3].Runs.empty()) << "the binary picture is skipped";
    TRichFormat arial = body;
    arial.FontName = "Arial";
    arial.Highlight = RGB(0, 77, 187);
    EXPECT_EQ(doc.Paragraphs[4].Runs, (std::vector { run("Caf\xC3\xA9 \xE2\x82\xAC 5", arial) }));
}

TEST(RtfReader, NestingBombsReadFastOnASmallStack)
{
    // A hundred thousand groups: per-group recursion would overflow the small stack and per-group
    // quadratic work would far exceed the time limit below.
    const int n = 100000;
    struct Case {
        const char* name;
        std::string rtf;
        std::string plain;
    };
    const std::vector<Case> cases = {
        // The outer group and 99 inside it are read; the 100th inside is skipped whole.
        { "at the cap", "{\\rtf1" + repeat("{", 99) + "x" + repeat("}", 99) + "}", "x" },
        { "past the cap", "{\\rtf1" + repeat("{", 100) + "x" + repeat("}", 100) + "y}", "y" },
        { "open braces", "{\\rtf1 a" + repeat("{", n) + "b" + repeat("}", n) + "c}", "ac" },
        { "open braces, never closed", repeat("{", n) + "a", "" },
        { "ignorable groups", "{\\rtf1 a" + repeat("{\\*", n) + repeat("}", n) + "b}", "ab" },
        { "ignorable groups, never closed", "{\\rtf1 a" + repeat("{\\*\\x", n), "a" },
        { "formats in every group", "{\\rtf1" + repeat("{\\b x", n) + repeat("}", n) + "}",
            repeat("x", 99) },
        { "groups at the cap, one after another",
            "{\\rtf1" + repeat("{", 99) + repeat("{x}", n) + repeat("}", 99) + "}", "" },
        { "\\u skips", "{\\rtf1\\uc1000000 " + repeat("\\u65?", n) + "}", "A" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string plain;
        double seconds = 0;
        // The reader runs on the 256 KiB thread, and the timing is taken there too, so it covers
        // only the read.
        onSmallStack([&] {
            const auto start = std::chrono::steady_clock::now();
            plain = RtfPlainText(c.rtf);
            seconds
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        // plain and seconds are read only after onSmallStack has joined the thread.
        EXPECT_EQ(plain, c.plain);
        // Linear work is a few milliseconds here; anything per group per group would take minutes.
        EXPECT_LT(seconds, 1.0);
    }
}

TEST(RtfWriter, DocumentsComeBackFromWhatIsWritten)
{
    // f1 sets font, size, bold and text colour; f2 sets the other style flags, a highlight and a
    // font name with ;, braces, a backslash, a tab and non-ASCII bytes that the writer must
    // escape.
    TRichFormat f1;
    f1.FontName = "Courier New";
    f1.HalfPoints = 18;
    f1.Bold = true;
    f1.Color = RGB(1, 2, 3);
    TRichFormat f2;
    f2.FontName = "Na;me {with} \\ odd\tbytes \xC3\xA9";
    f2.Italic = f2.Underline = f2.StrikeOut = true;
    f2.Highlight = RGB(255, 255, 0);
    TRichFormat f3;
    f3.Highlight = RGB(1, 2, 3); // the same colour as f1's text: one table entry
    // The largest size the reader keeps, so it must come back unchanged rather than capped lower.
    f3.HalfPoints = RtfMaxHalfPoints;

    struct Case {
        const char* name;
        TRichDocument doc;
    };
    // The characters case mixes braces, backslashes, tabs, line ends, control bytes, multi-byte
    // UTF-8 and a literal \par, and its second run holds an embedded NUL, kept by the length given
    // to std::string. Empty paragraphs and leading spaces after a format word must come back as
    // written.
    const Case cases[] = {
        { "one plain run", { { { raLeft, { run("text") } } } } },
        { "empty", { { { raLeft, {} } } } },
        { "characters",
            { { { raLeft,
                { run("{braces} \\ back\tslash\nline \xE2\x82\xAC \xC3\xA9 \xC2\x81 \xC2\x80 "
                      "\xE4\xB8\xAD \xF0\x9F\x98\x80 \xEF\xBF\xBD ctl\x01\r\x7F; "
                      "\\par"),
                    run(std::string("nul\0.", 5), f1) } } } } },
        { "a space after a word", { { { raCenter, { run(" lead", f1), run(" gap") } } } } },
        { "formats and paragraphs",
            { { { raCenter, { run("a", f1), run("b", f2), run("c") } }, { raLeft, {} },
                { raRight, { run("d", f3), run("\t", f1) } }, { raCenter, {} } } } },
        { "empty paragraphs only", { { { raRight, {} }, { raCenter, {} } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three rules per document: reading what was written gives the document back, writing that
        // again gives the same bytes, and every byte written is below 0x80.
        const std::string written = WriteRtf(c.doc);
        const TRichDocument read = ReadRtf(written);
        EXPECT_EQ(read, c.doc) << written;
        EXPECT_EQ(WriteRtf(read), written);
        for (unsigned char b : written)
            EXPECT_LT(b, 0x80) << "written as 7-bit RTF";
    }
    // No paragraphs at all are written as one empty paragraph.
    EXPECT_EQ(ReadRtf(WriteRtf(TRichDocument {})), (TRichDocument { { { raLeft, {} } } }));
}

TEST(RtfWriter, ForeignTextsSettleAfterOneRead)
{
    // Inputs WriteRtf did not produce: two-byte code pages, a font name of 120 characters, 150
    // nested groups past the depth cap, a lone surrogate and table words. One read may change
    // them, but after that a write and a read must settle.
    const std::string texts[] = {
        "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red9\\green8\\blue7;}\\qc\\b "
        "a{\\i\\cf1 "
        "b}\\par\\par}",
        "{\\rtf1 \\u-10179?\\'80\x80 x\\line\\tab\\'0d\\par\\pard\\qr\\par}",
        "{\\rtf1{\\fonttbl{\\f3 " + repeat("Long", 30) + ";}}\\f3 long name}",
        "{\\rtf1 a" + repeat("{\\b", 150) + " deep" + repeat("}", 150) + "}",
        // Text of other code pages comes back as \u.
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
        "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 {\\b \\'e4}\\par caf\\'e9}",
        "{\\rtf1\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "\\f0\\'b2\\'e2\\'ca\\'d4\\f1 \\'e9}",
        "{\\rtf1\\trowd\\intbl a\\cell b\\cell\\row c}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        // The document read once is the fixed point: writing and reading it returns it, and
        // rewriting the reread document gives the same bytes.
        const TRichDocument doc = ReadRtf(text);
        const std::string written = WriteRtf(doc);
        EXPECT_EQ(ReadRtf(written), doc);
        EXPECT_EQ(WriteRtf(ReadRtf(written)), written);
        // Every font name read, such as the 120-character one above, must be no longer than
        // RtfMaxFontName.
        for (const TRichParagraph& p : doc.Paragraphs) {
            for (const TRichRun& r : p.Runs)
                EXPECT_LE(r.Format.FontName.size(), RtfMaxFontName);
        }
    }
}
