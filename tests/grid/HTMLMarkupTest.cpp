// The markup's helpers: colours, entities, attributes, CONTROL tags and anchor decisions.
#include "grid/HTMLMarkup.h"

#include <gtest/gtest.h>

namespace {

// HTMLColor reads "#RRGGBB" into a TColor with red in the low byte, so "#123456" gives 0x563412.
// Short hex is read as far as it goes, and bad hex, unknown names or an empty string give 0.
TEST(HTMLMarkupTest, ColoursByHexValueAndByName)
{
    const struct {
        const char* value;
        TColor color;
    } cases[] = {
        { "#FF0000", 0x0000FF },
        { "#00ff00", 0x00FF00 },
        { "#0000FF", 0xFF0000 },
        { "#123456", 0x563412 },
        { "#FF", 0x0000FF }, // short values read as far as they go
        { "#", 0 },
        { "#GG0000", 0 },
        { "clred", 0x0000FF },
        { "CLRED", 0x0000FF },
        { "ClNavy", 0x800000 },
        { "clMaroon", 0x000080 },
        { "clteal", 0x808000 },
        { "clnotacolour", 0 },
        { "", 0 },
        { "clBackground", 0xFF000001 },
        { "clBtnFace", 0xFF00000F },
        { "clInfoBk", 0xFF000018 },
        { "cl3DDkShadow", 0xFF000015 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(HTMLColor(c.value), c.color);
    }
    // Names match in any case, and HTMLHexColor takes the digits without the '#'.
    EXPECT_EQ(HTMLColorByName("clblack"), 0u);
    EXPECT_EQ(HTMLHexColor("FF8000"), RGB(255, 128, 0));
}

// Decoding makes one pass, so "&amp;lt;" yields "&lt;". Entity names ignore case, and an unknown
// name or a missing ';' leaves the text as written, as in "&&amp;;" giving "&&;".
TEST(HTMLMarkupTest, EntitiesDecodeOnceThroughTheWesternCodePage)
{
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        { "a &amp; b", "a & b" },
        { "&amp;lt;", "&lt;" }, // once only
        { "&lt;B&gt;", "<B>" },
        { "&quot;q&quot;", "\"q\"" },
        { "&nbsp;", " " },
        { "&sect;&reg;&copy;&para;", "\xC2\xA7\xC2\xAE\xC2\xA9\xC2\xB6" },
        { "&trade;&euro;", "\xE2\x84\xA2\xE2\x82\xAC" },
        { "&permil;", "\xE2\x80\xB0" }, // one per-mille sign
        { "&AMP;", "&" },
        { "&unknown; &", "&unknown; &" },
        { "&amp", "&amp" },
        { "&", "&" },
        { "&&amp;;", "&&;" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeHTMLEntities(c.text), c.decoded);
    }
}

// HTMLAttribute matches the name in any case and takes quoted or bare values, with blanks allowed
// around '='. The found flag reports only whether the name is present, so a name with no value is
// found but empty.
TEST(HTMLMarkupTest, AttributesAreReadOneAfterAnother)
{
    const char* tag = R"(<FONT face="DejaVu Sans" Color=clRed size = "3" title="SIZE=&quot;9">)";
    bool found = false;
    EXPECT_EQ(HTMLAttribute(tag, "FACE", &found), "DejaVu Sans");
    EXPECT_TRUE(found);
    EXPECT_EQ(HTMLAttribute(tag, "color"), "clRed");
    // SIZE gives 3 even though the title value also holds the text SIZE=.
    EXPECT_EQ(HTMLAttribute(tag, "SIZE"), "3");
    EXPECT_EQ(HTMLAttribute(tag, "BGCOLOR", &found), "");
    EXPECT_FALSE(found);
    // Unterminated quote and tag: the value runs to the end.
    EXPECT_EQ(HTMLAttribute(R"(<A HREF="http://x)", "HREF"), "http://x");
    EXPECT_EQ(HTMLAttribute("<P ALIGN", "ALIGN", &found), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(HTMLAttribute("<=\"\" = >", "X"), "");
}

// HTMLNumber skips leading blanks and reads digits up to the first other character. A sign or no
// digits gives 0, and anything over 32767 is held at 32767.
TEST(HTMLMarkupTest, NumbersAreClamped)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        { "12", 12 },
        { " 7px", 7 },
        { "", 0 },
        { "x", 0 },
        { "-5", 0 },
        { "99999999999999999999", 32767 },
        { "32767", 32767 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HTMLNumber(c.text), c.value);
    }
}

// ParseControlTag upper-cases TYPE and decodes entities in VALUE; a missing attribute reads as
// empty.
TEST(HTMLMarkupTest, ControlTagsParseAndRewriteWithAngleBracketsInValues)
{
    HTMLControlTag control
        = ParseControlTag(R"(<control type="check" id="c1" value="a &lt;b&gt;" width="20">)");
    EXPECT_EQ(control.Type, "CHECK");
    EXPECT_EQ(control.ID, "c1");
    EXPECT_EQ(control.Width, "20");
    EXPECT_EQ(control.Value, "a <b>");
    control = ParseControlTag(R"(<CONTROL ID="x">)");
    EXPECT_EQ(control.Type, "");
    EXPECT_EQ(control.Value, "");

    std::string html = R"(Pick <CONTROL TYPE="EDIT" ID="e1" VALUE="old" WIDTH="40"> and )"
                       R"(<control id="e2" value="two" type="combo"> end)";
    // ReplaceControlValue rewrites only the tag whose ID matches, in the fixed order ID, VALUE,
    // WIDTH, TYPE. TYPE is upper-cased, a missing WIDTH is written empty, and < and > in the value
    // are escaped.
    ASSERT_TRUE(ReplaceControlValue(html, "e2", "<new>"));
    EXPECT_EQ(html,
        R"(Pick <CONTROL TYPE="EDIT" ID="e1" VALUE="old" WIDTH="40"> and )"
        R"(<CONTROL ID="e2" VALUE="&lt;new&gt;" WIDTH="" TYPE="COMBO"> end)");
    EXPECT_EQ(ParseControlTag(html.substr(html.find("<CONTROL ID"))).Value, "<new>");
    ASSERT_TRUE(ReplaceControlValue(html, "e1", "a>b"));
    EXPECT_EQ(ParseControlTag(html.substr(html.find("<CONTROL"))).Value, "a>b");
    // ID follows straight after "<CONTROL ", whose 9 characters put it at that offset.
    EXPECT_EQ(html.find("ID=\"e1\""), html.find("<CONTROL ") + 9);

    const std::string before = html;
    EXPECT_FALSE(ReplaceControlValue(html, "missing", "v"));
    EXPECT_EQ(html, before);
    std::string unterminated = R"(<CONTROL ID="u" VALUE="1")";
    // An unterminated tag is still rewritten and gets its closing '>'.
    EXPECT_TRUE(ReplaceControlValue(unterminated, "u", "2"));
    EXPECT_EQ(unterminated, R"(<CONTROL ID="u" VALUE="2" WIDTH="" TYPE="">)");
}

TEST(HTMLMarkupTest, OnlyWebAndMailAddressesOpenAndCellReferencesJump)
{
    using enum HTMLAnchorAction;
    const struct {
        const char* href;
        HTMLAnchorAction action;
        int col;
        int row;
    } cases[] = {
        { "http://example.org/x", OpenAddress, 0, 0 },
        { "HTTPS://EXAMPLE.ORG", OpenAddress, 0, 0 },
        { "mailto:someone@example.org", OpenAddress, 0, 0 },
        { "CELL://R3C2", GotoCell, 2, 3 },
        { "cell://r3c2", GotoCell, 2, 3 },
        { "CELL://R10C0", GotoCell, 0, 10 },
        { "CELL://X", None, 0, 0 },
        { "CELL://R3", None, 0, 0 },
        { "CELL://R3C2x", None, 0, 0 },
        { "file:///bin/sh", None, 0, 0 },
        { "/usr/bin/xterm", None, 0, 0 },
        { "javascript:alert(1)", None, 0, 0 },
        { "http://a b", None, 0, 0 },
        { "http://a\tb", None, 0, 0 },
        { "http://", None, 0, 0 },
        { "mailto:", None, 0, 0 },
        { "httpx://a", None, 0, 0 },
        { "readme.txt", None, 0, 0 },
        { "", None, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        const HTMLAnchorTarget target = ClassifyHTMLAnchor(c.href);
        EXPECT_EQ(target.Action, c.action);
        EXPECT_EQ(target.Col, c.col);
        EXPECT_EQ(target.Row, c.row);
    }
}

} // namespace
