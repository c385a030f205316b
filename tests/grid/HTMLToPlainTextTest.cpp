// Markup to the plain text the grid sorts by.
#include "grid/HTMLToPlainText.h"

#include <gtest/gtest.h>

namespace {

struct PlainCase {
    const char* html;
    const char* plain;
};

TEST(HTMLToPlainTextTest, RemovesTagsAndTurnsBreaksIntoLineEnds)
{
    const PlainCase cases[] = {
        { "plain text", "plain text" },
        { "", "" },
        { "one<br>two <b>three</b>", "one\r\ntwo three" },
        { "a<BR>b<Hr>c<hR>", "a\r\nb\r\nc\r\n" },
        // Only the bare tags break; one with attributes or a blank is an ordinary tag.
        { "a<BR >b<br/>c", "abc" },
        { "<font color=\"clred\">red</font> and <a href=\"x\">link</a>", "red and link" },
        // Entities are not decoded.
        { "&lt;B&gt; &amp;", "&lt;B&gt; &amp;" },
        // A stray ">" is text; a "<" with no ">" after it takes the rest.
        { "a > b", "a > b" },
        { "a <b", "a " },
        { "<", "" },
        { "x<", "x" },
        // Breaks are replaced first, so a tag around one swallows it.
        { "<x<BR>y>z", "z" },
        { "\xC3\xA9t\xC3\xA9<i>s</i>", "\xC3\xA9t\xC3\xA9s" },
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(HTMLToPlainText(c.html), c.plain);
    }
}

TEST(HTMLToPlainTextTest, LongMarkupWithoutClosingBracketsStaysLinear)
{
    // Every "<" looks for a ">" that never comes; a search from each one would be quadratic.
    std::string html(200000, 'x');
    for (std::size_t i = 0; i < html.size(); i += 2)
        html[i] = '<';
    EXPECT_EQ(HTMLToPlainText(html), "");
    std::string many;
    for (int i = 0; i < 50000; ++i)
        many += "<b>w";
    EXPECT_EQ(HTMLToPlainText(many), std::string(50000, 'w'));
}

} // namespace
