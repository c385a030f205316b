// Cut, copy and paste through the program's real clipboard, offscreen: what another program
// reads under each MIME type, pasting between windows, bytes another process offers, and
// another owner taking the clipboard over.
#include "platform/Clipboard.h"
#include "platform/Strings.h"
#include "platform/TForm.h"
#include "platform/testing/ForeignClipboard.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/HtmlTable.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace treeview;

namespace {

// A windowed string tree whose captions travel with its tree data.
class CaptionTree : public TStringTree {
public:
    std::map<PTreeNode, std::u16string> Captions;

    explicit CaptionTree(TComponent* owner)
        : TStringTree(owner)
    {
        TreeOptions().SetSelectionOptions({ toMultiSelect });
        OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                        std::u16string& text) {
            // A node without an entry shows an empty caption, and find leaves the map unchanged.
            auto it = Captions.find(node);
            text = it != Captions.end() ? it->second : std::u16string();
        };
        OnNewText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex,
                        const std::u16string& text) { Captions[node] = text; };
        // Dropping the freed node's entry keeps a later node that reuses the pointer from
        // inheriting a stale caption.
        OnFreeNode = [this](TBaseTree&, PTreeNode node) { Captions.erase(node); };
    }
    // Clearing here frees the nodes while Captions still exists; once this destructor returns the
    // map is destroyed before the base class destructor runs, and OnFreeNode's lambda uses the
    // map.
    ~CaptionTree() override { Clear(); }
    CaptionTree(const CaptionTree&) = delete;
    CaptionTree& operator=(const CaptionTree&) = delete;

    PTreeNode Add(PTreeNode parent, const char* text)
    {
        // AddChild with a null parent adds a top-level node; the caption is stored converted from
        // UTF-8.
        PTreeNode node = AddChild(parent);
        Captions[node] = Utf8ToUtf16(text);
        return node;
    }
    PTreeNode Find(const char* text)
    {
        // Walks the nodes in tree order and returns the first whose caption equals text, or
        // nullptr; Captions[n] adds an empty entry for a node that has none.
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
            if (Captions[n] == Utf8ToUtf16(text))
                return n;
        return nullptr;
    }
    // The captions in tree order, ">" per level, "~" where a cut or copy mark is.
    std::string Shape()
    {
        std::string out;
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n)) {
            if (!out.empty())
                out += ' ';
            // GetNodeLevel is 0 for a top-level node, so "a1" under "a <&>" is written ">a1".
            out.append(GetNodeLevel(n), '>');
            out += Utf16ToUtf8(Captions[n]);
            if (n->States & vsCutOrCopy)
                out += '~';
        }
        return out;
    }
};

std::string text(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    // An absent format reads "(none)", so a failing expectation names it rather than showing an
    // empty string.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}

// Two trees on a form: "a <&>" (with "a1"), "b \"q\"", "c,d"; and "t", "u".
class ClipboardWindow : public GuiTest {
protected:
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    CaptionTree* source = nullptr;
    CaptionTree* target = nullptr;

    void SetUp() override
    {
        // Starts from an empty clipboard, so nothing a previous test left there can be pasted.
        Clipboard().Clear();
        form->SetBounds(0, 0, 400, 200);
        for (CaptionTree** tree : { &source, &target }) {
            *tree = new CaptionTree(form.get());
            (*tree)->SetParent(form.get());
        }
        // Moves the target to x 200, beside the source.
        target->SetLeft(200);
        // The inner Add returns "a <&>", which becomes the parent of "a1".
        source->Add(source->Add(nullptr, "a <&>"), "a1");
        source->Add(nullptr, "b \"q\"");
        source->Add(nullptr, "c,d");
        target->Add(nullptr, "t");
        target->Add(nullptr, "u");
        form->Show();
        // Pumps events until both trees show; an ASSERT failing in SetUp ends the test before its
        // body runs.
        ASSERT_TRUE(WaitWhilePumping([&] { return source->Showing() && target->Showing(); }));
    }
    void TearDown() override
    {
        // The form goes first, then the clipboard is emptied, then the base class tears down.
        form.reset();
        Clipboard().Clear();
        GuiTest::TearDown();
    }
    void select(CaptionTree& tree, std::initializer_list<const char*> texts)
    {
        tree.ClearSelection();
        for (const char* t : texts)
            tree.AddToSelection(tree.Find(t));
    }
};

TEST_F(ClipboardWindow, AnotherProgramReadsEachFormatUnderItsMimeType)
{
    select(*source, { "a <&>", "a1", "c,d" });
    source->CopyToClipBoard();
    const std::vector<std::string> types = ClipboardMimeTypes();
    const std::string treeData = ClipboardFormatMimeType(StringTreeDataFormat());
    for (const std::string& type :
        { std::string("text/plain"), std::string("text/plain;charset=utf-8"),
            std::string("text/html"), std::string("text/rtf"), std::string("text/csv"), treeData })
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;

    // Plain text has one line per node with CRLF endings and a tab per level, so "a1" reads
    // "\ta1"; both plain types carry the same bytes.
    EXPECT_EQ(text(ClipboardMimeBytes("text/plain")), "a <&>\r\n\ta1\r\nc,d\r\n");
    EXPECT_EQ(text(ClipboardMimeBytes("text/plain;charset=utf-8")), "a <&>\r\n\ta1\r\nc,d\r\n");
    const std::string separator(1, char(CsvSeparator()));
    // In CSV a child starts in the second field, so "a1" follows a separator; with a comma
    // separator "c,d" is quoted because it holds the separator, with ";" it stands bare.
    EXPECT_EQ(text(ClipboardMimeBytes("text/csv")),
        separator == "," ? "a <&>\r\n,a1\r\n\"c,d\"\r\n" : "a <&>\r\n;a1\r\nc,d\r\n");
    // rfind from position 0 checks a prefix: the RTF starts with its header.
    EXPECT_EQ(text(ClipboardMimeBytes("text/rtf")).rfind("{\\rtf1", 0), 0u);

    const std::string html = text(ClipboardMimeBytes("text/html"));
    EXPECT_EQ(html.rfind("<!DOCTYPE", 0), 0u) << "the document, without the offsets";
    // Table rows are nodes and cells are levels, so "a1" sits in row 1, cell 1.
    const auto tables = HtmlTableCells(html);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 3u);
    EXPECT_EQ(tables[0][0][0].Text, "a <&>");
    EXPECT_EQ(tables[0][1][1].Text, "a1");
    EXPECT_EQ(tables[0][2][0].Text, "c,d");

    const auto data = ClipboardMimeBytes(treeData);
    ASSERT_TRUE(data);
    // Only "a <&>" and "c,d" are rendered, yet the bytes equal the three-node copy: "a1" travels
    // inside its selected parent, not as a node of its own.
    EXPECT_EQ(*data, source->RenderTreeData({ source->Find("a <&>"), source->Find("c,d") }));
}

TEST_F(ClipboardWindow, CopiesAndCutsPasteIntoAnotherWindow)
{
    select(*source, { "b \"q\"" });
    source->CopyToClipBoard();
    target->SetFocusedNode(target->Find("t"));
    // With the default paste mode the copy becomes a child of the focused "t".
    EXPECT_TRUE(target->PasteFromClipboard());
    EXPECT_EQ(target->Shape(), "t >b \"q\" u");
    EXPECT_EQ(source->Shape(), "a <&> >a1 b \"q\"~ c,d") << "a copy stays marked";

    select(*source, { "a <&>" });
    // The cut replaces the copy on the clipboard, so the mark moves from "b \"q\"" to "a <&>".
    source->CutToClipBoard();
    EXPECT_EQ(source->Shape(), "a <&>~ >a1 b \"q\" c,d");
    target->SetDefaultPasteMode(amInsertAfter);
    // "t" is still focused, so the cut lands as its next sibling, between "t" and "u", with "a1"
    // under it.
    EXPECT_TRUE(target->PasteFromClipboard());
    EXPECT_EQ(target->Shape(), "t >b \"q\" a <&> >a1 u");
    // Pasting a cut deletes the originals from the source and clears its pending states.
    EXPECT_EQ(source->Shape(), "b \"q\" c,d");
    EXPECT_FALSE(source->TreeStates().ContainsAny({ tsCutPending, tsCopyPending }));
    EXPECT_FALSE(target->PasteFromClipboard()) << "a finished cut has nothing more to give";
}

TEST_F(ClipboardWindow, BytesAnotherProcessOffersGoInAsACopy)
{
    // Rendered before the cut: the bytes of "a <&>" with its child, which the foreign offer
    // carries later.
    const std::vector<std::uint8_t> block = source->RenderTreeData({ source->Find("a <&>") });
    select(*source, { "c,d" });
    source->CutToClipBoard();
    // The weak pointer watches the tree's own data object without keeping it alive, so its expiry
    // shows the clipboard released it.
    std::weak_ptr<IDataObject> cut = Clipboard().OwnData();
    ASSERT_FALSE(cut.expired());

    OfferForeignClipboard({ { ClipboardFormatMimeType(StringTreeDataFormat()), block } });
    EXPECT_TRUE(cut.expired()) << "the clipboard let go of the cut";
    EXPECT_EQ(source->Shape(), "a <&> >a1 b \"q\" c,d") << "and the marks dropped";
    EXPECT_FALSE(source->TreeStates().Contains(tsCutPending));

    target->SetFocusedNode(target->Find("u"));
    EXPECT_TRUE(target->PasteFromClipboard());
    // The foreign bytes become children of the focused "u"; "a1" keeps its place under "a <&>",
    // now at level 2.
    EXPECT_EQ(target->Shape(), "t u >a <&> >>a1");
    // Nothing names a source for these bytes, so the source tree keeps its nodes.
    EXPECT_EQ(source->Shape(), "a <&> >a1 b \"q\" c,d");

    // Damaged bytes from elsewhere change nothing.
    std::vector<std::uint8_t> damaged = block;
    // Raises the first byte by one, wrapping at 255.
    damaged[0] = std::uint8_t(damaged[0] + 1);
    OfferForeignClipboard({ { ClipboardFormatMimeType(StringTreeDataFormat()), damaged } });
    EXPECT_THROW(target->PasteFromClipboard(), ETreeError);
    EXPECT_EQ(target->Shape(), "t u >a <&> >>a1");
}

TEST_F(ClipboardWindow, WithoutTreeDataNothingIsPastedAndWithoutDataPasteFails)
{
    OfferForeignClipboard({ { "text/plain", { 'h', 'i' } } });
    // Text alone is no tree data: the paste returns false and the target stays as it was.
    EXPECT_FALSE(target->PasteFromClipboard());
    EXPECT_EQ(target->Shape(), "t u");
    Clipboard().Clear();
    // With nothing on the clipboard the paste throws instead of returning false; an exception of
    // another type escapes the catch and fails the test.
    try {
        target->PasteFromClipboard();
        ADD_FAILURE() << "no error";
    } catch (const ETreeError& e) {
        EXPECT_EQ(e.HelpContext(), hcClipboardFailed);
    }
}

} // namespace
