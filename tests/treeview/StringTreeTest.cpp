// The string tree: texts through OnGetText, the width cache, the text path, incremental search
// compares and the shortening of texts.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"
#include "treeview/TStringTree.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

using namespace treeview;
using namespace treetest;

namespace {

// A string tree that measures every code unit as 7 pixels and records what it measured, with
// the owner's captions in a map.
class CaptionTree : public TStringTree {
public:
    using TStringTree::DoGetNodeWidth;
    using TStringTree::TStringTree;
    using TStringTree::UpdateScrollBars;

    // Captions answers for any column; CellCaptions answers first for a single node and column
    // pair.
    std::map<PTreeNode, std::u16string> Captions;
    // Texts of single cells, before Captions.
    std::map<std::pair<PTreeNode, TColumnIndex>, std::u16string> CellCaptions;
    // Every text passed to DoTextMeasuring, in order, so a test can see what was measured.
    std::vector<std::u16string> Measured;
    // Counts OnGetText calls; an unchanged count means a width came from the cache.
    int TextRequests = 0;

    // Until this is called, OnGetText is unset and every node shows the default text.
    void UseCaptions()
    {
        OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex column, TVSTTextType,
                        std::u16string& text) {
            ++TextRequests;
            if (auto cell = CellCaptions.find({ node, column }); cell != CellCaptions.end())
                text = cell->second;
            else if (auto it = Captions.find(node); it != Captions.end())
                text = it->second;
        };
    }

protected:
    // Measures 7 pixels per UTF-16 code unit, independent of the canvas.
    int DoTextMeasuring(TCanvas*, PTreeNode, TColumnIndex, std::u16string_view text) override
    {
        Measured.emplace_back(text);
        return 7 * static_cast<int>(text.size());
    }
};

// The same rule as DoTextMeasuring, for ShortenString and for expected widths.
int sevenPerUnit(std::u16string_view text)
{
    return 7 * static_cast<int>(text.size());
}

} // namespace

TEST(StringTree, TextsComeFromTheOwnerWithTheDefaultAsPreset)
{
    CaptionTree tree;
    PTreeNode a = tree.AddChild(nullptr);
    PTreeNode b = tree.AddChild(nullptr);
    EXPECT_EQ(tree.Text(a, NoColumn), u"Node") << "no handler: every node shows the default";

    tree.UseCaptions();
    tree.Captions[a] = u"alpha";
    EXPECT_EQ(tree.Text(a, 0), u"alpha");
    EXPECT_EQ(tree.Text(b, 0), u"Node");
    tree.SetDefaultText(u"Item");
    // b has no caption, so the new default shows through.
    EXPECT_EQ(tree.Text(b, 0), u"Item");
    EXPECT_TRUE(b->States & vsInitialized) << "asking a text initialises the node";

    std::vector<std::u16string> received;
    tree.OnNewText
        = [&](TCustomStringTree&, PTreeNode node, TColumnIndex, const std::u16string& text) {
              EXPECT_EQ(node, a);
              received.push_back(text);
          };
    tree.SetText(a, 0, u"changed");
    EXPECT_EQ(received, std::vector<std::u16string> { u"changed" });
}

TEST(StringTree, WidthIsCachedUntilTheNodeOrFontChanges)
{
    CaptionTree tree;
    tree.UseCaptions();
    PTreeNode a = tree.AddChild(nullptr);
    PTreeNode b = tree.AddChild(a);
    tree.Captions[a] = u"abc";
    tree.Captions[b] = u"";

    // 2 * TextMargin + 7 * 3 units.
    EXPECT_EQ(tree.DoGetNodeWidth(a, NoColumn), 2 * tree.TextMargin() + 21);
    EXPECT_EQ(tree.DoGetNodeWidth(a, NoColumn), 2 * tree.TextMargin() + 21);
    EXPECT_EQ(tree.TextRequests, 1) << "the second query comes from the cache";
    // An empty text gives 0 with no margins, and DoTextMeasuring is never called for it.
    EXPECT_EQ(tree.DoGetNodeWidth(b, NoColumn), 0) << "an empty text is not measured";
    EXPECT_EQ(tree.Measured, std::vector<std::u16string> { u"abc" });

    // The owner changed the caption: only after InvalidateNode is it asked again.
    tree.Captions[a] = u"abcdef";
    // The cached width of "abc" still comes back although the caption is now 6 units; 42 = 7 * 6
    // after InvalidateNode.
    EXPECT_EQ(tree.DoGetNodeWidth(a, NoColumn), 2 * tree.TextMargin() + 21);
    tree.InvalidateNode(a);
    EXPECT_EQ(tree.DoGetNodeWidth(a, NoColumn), 2 * tree.TextMargin() + 42);

    // Every other way a width goes stale, each on a fresh measurement of the main column, with
    // two columns whose texts differ in length.
    tree.Header().Columns().Add();
    tree.Header().Columns().Add();
    tree.Captions[a] = u"a";
    // Column 1 has 13 units against 1 in column 0, so switching the main column changes the width.
    tree.CellCaptions[{ a, 1 }] = u"a longer text";
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "font", [&] { tree.FontChanged(); } },
        { "reinit", [&] { tree.ReinitNode(a, false); } },
        { "new text", [&] { tree.SetText(a, 0, u"x"); } },
        { "default text", [&] { tree.SetDefaultText(u"Other"); } },
        { "main column", [&] { tree.Header().SetMainColumn(1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Primes the cache, so TextRequests rises by exactly one only if the change dropped the
        // cached width.
        tree.DoGetNodeWidth(a, tree.Header().MainColumn());
        int before = tree.TextRequests;
        c.change();
        const TColumnIndex main = tree.Header().MainColumn();
        const int width = tree.DoGetNodeWidth(a, main);
        EXPECT_EQ(tree.TextRequests, before + 1);
        // Text is called after the count is checked, because it asks OnGetText itself.
        EXPECT_EQ(width, 2 * tree.TextMargin() + sevenPerUnit(tree.Text(a, main)));
    }
}

TEST(StringTree, MeasuringLetsTheOwnerSetTheFontFirst)
{
    CaptionTree tree;
    PTreeNode a = tree.AddChild(nullptr);
    std::vector<PTreeNode> painted;
    // OnPaintText runs before the text is measured; Measured is still empty when it is called.
    tree.OnPaintText
        = [&](TCustomStringTree&, TCanvas*, PTreeNode node, TColumnIndex, TVSTTextType type) {
              EXPECT_EQ(type, ttNormal);
              EXPECT_TRUE(tree.Measured.empty()) << "the owner's font must be set before measuring";
              painted.push_back(node);
          };
    tree.DoGetNodeWidth(a, NoColumn);
    EXPECT_EQ(painted, std::vector<PTreeNode> { a });
}

TEST(StringTree, RangeFollowsMeasuredTexts)
{
    RecordingHost host;
    host.Client = { 0, 0, 300, 100 };
    CaptionTree tree(&host);
    tree.UseCaptions();
    PTreeNode a = tree.AddChild(nullptr);
    tree.Captions[a] = u"ab";
    tree.InvalidateNode(a);
    tree.UpdateScrollBars(true);
    int narrow = tree.RangeX();
    tree.Captions[a] = u"abcdefghijklmnop";
    tree.SetText(a, 0, tree.Captions[a]);
    // 16 - 2 = 14 more units at 7 pixels each.
    EXPECT_EQ(tree.RangeX(), narrow + 7 * 14) << "a new text widens the range at once";
}

TEST(StringTree, PathListsTheAncestorsFirst)
{
    CaptionTree tree;
    tree.UseCaptions();
    PTreeNode a = tree.AddChild(nullptr);
    PTreeNode b = tree.AddChild(a);
    PTreeNode c = tree.AddChild(b);
    tree.Captions = { { a, u"A" }, { b, u"B" }, { c, u"C" } };
    // Each caption is followed by the delimiter. A nullptr or the root gives the delimiter alone.
    EXPECT_EQ(tree.Path(c, 0, ttNormal, u'\t'), u"A\tB\tC\t");
    EXPECT_EQ(tree.Path(nullptr, 0, ttNormal, u'\t'), u"\t");
    EXPECT_EQ(tree.Path(tree.RootNode(), 0, ttNormal, u'/'), u"/");
}

TEST(StringTree, IncrementalSearchIsACaseSensitivePrefixTest)
{
    CaptionTree tree;
    tree.UseCaptions();
    PTreeNode a = tree.AddChild(nullptr);
    struct Case {
        const char16_t* caption;
        const char16_t* search;
        int result;
    };
    // 0 means the search is a prefix of the caption; the empty search matches.
    const Case cases[] = {
        { u"abc", u"ab", 0 },
        { u"abc", u"abc", 0 },
        { u"xab", u"ab", 1 },
        { u"Abc", u"ab", 1 },
        { u"a", u"ab", 1 },
        { u"abc", u"", 0 },
    };
    for (const Case& c : cases) {
        tree.Captions[a] = c.caption;
        EXPECT_EQ(tree.DoIncrementalSearch(a, c.search), c.result)
            << std::string(c.caption, c.caption + std::char_traits<char16_t>::length(c.caption));
    }
    // The handler's result replaces the built-in compare.
    tree.OnIncrementalSearch
        = [](TCustomStringTree&, PTreeNode, const std::u16string&, int& result) { result = 5; };
    EXPECT_EQ(tree.DoIncrementalSearch(a, u"ab"), 5);
}

TEST(StringTree, ShorteningKeepsTheLongestFittingPart)
{
    struct Case {
        const char16_t* text;
        int width;
        bool rightToLeft;
        int ellipsisWidth;
        const char16_t* result;
    };
    // Every unit and each period is 7 pixels wide, so "..." is 21.
    const Case cases[] = {
        { u"abcdefgh", 56, false, 0, u"abcde..." },
        { u"abcdefgh", 55, false, 0, u"abcd..." },
        { u"abcdefgh", 56, true, 0, u"...defgh" },
        { u"abcdefgh", 30, false, 10, u"ab..." },
        { u"abcdefgh", 21, false, 0, u"" },
        { u"abcdefgh", 22, false, 0, u"..." },
        { u"", 100, false, 0, u"" },
        { u"abc", 0, false, 0, u"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(
            ShortenString(sevenPerUnit, c.text, c.width, c.rightToLeft, c.ellipsisWidth), c.result);
    }

    CaptionTree tree;
    PTreeNode a = tree.AddChild(nullptr);
    // Without a handler, DoShortenString measures through DoTextMeasuring, so it matches
    // ShortenString with sevenPerUnit.
    EXPECT_EQ(tree.DoShortenString(nullptr, a, 0, u"abcdefgh", 56, false), u"abcde...");
    tree.OnShortenString
        = [](TCustomStringTree&, TCanvas*, PTreeNode, TColumnIndex, const std::u16string&, int,
              bool, std::u16string& result, bool& done) {
              result = u"owner";
              // done = true makes the owner's result final.
              done = true;
          };
    EXPECT_EQ(tree.DoShortenString(nullptr, a, 0, u"abcdefgh", 56, false), u"owner");
}
