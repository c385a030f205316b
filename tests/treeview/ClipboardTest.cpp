// Cutting, copying and pasting between trees that share one clipboard, headless: a copy is
// pasted from its bytes, a cut of this process moves its nodes, each paste mode keeps the nodes'
// order, and whatever arrives damaged or refused leaves the target as it was.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"
#include "platform/Strings.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// Windows of one program share its clipboard.
struct SharedClipboardHost : RecordingHost {
    // Both hosts of a Desk point at this one slot, so whatever one tree puts on the clipboard, the
    // other reads back.
    std::shared_ptr<std::shared_ptr<IDataObject>> Slot;
    bool SetClipboard(std::shared_ptr<TTreeDataObject> data) override
    {
        *Slot = std::move(data);
        return true;
    }
    // False when the slot is empty or holds an object that is not tree data, such as the byte
    // objects some tests put there.
    bool ClipboardHoldsDataOf(const TBaseTree& tree) const override
    {
        auto own = std::dynamic_pointer_cast<TTreeDataObject>(*Slot);
        return own && own->CameFrom(tree);
    }
    void EmptyClipboard() override { Slot->reset(); }
    std::shared_ptr<IDataObject> ClipboardData() override { return *Slot; }
};

// A string tree whose captions travel with its tree data.
struct TextTree : TStringTree {
    std::map<PTreeNode, std::u16string> Captions;
    // Counts OnNodeCopying calls. The tests use it to tell nodes that were copied from nodes that
    // were moved.
    int Copying = 0;
    // OnNodeCopying refuses any node whose caption equals this.
    std::u16string Refuse;

    explicit TextTree(ITreeHost* host)
        : TStringTree(host)
    {
        TreeOptions().SetSelectionOptions({ toMultiSelect });
        OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                        std::u16string& text) {
            auto it = Captions.find(node);
            text = it != Captions.end() ? it->second : std::u16string();
        };
        OnNewText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex,
                        const std::u16string& text) { Captions[node] = text; };
        OnFreeNode = [this](TBaseTree&, PTreeNode node) { Captions.erase(node); };
        OnNodeCopying = [this](TBaseTree&, PTreeNode node, PTreeNode, bool& allowed) {
            ++Copying;
            allowed = Captions[node] != Refuse;
        };
    }
    ~TextTree() override
    {
        // Tests may leave a tree read-only, so the option is switched off before Clear and
        // teardown does not depend on it.
        SetReadOnly(false);
        Clear();
    }
    TextTree(const TextTree&) = delete;
    TextTree& operator=(const TextTree&) = delete;

    void SetReadOnly(bool on)
    {
        // Changes only toReadOnly in a copy of the misc options and writes the copy back whole, so
        // the other misc options keep their values.
        TreeOptions().SetMiscOptions(TreeOptions().MiscOptions().Set(toReadOnly, on));
    }
    PTreeNode Add(PTreeNode parent, const char* text)
    {
        PTreeNode node = AddChild(parent);
        Captions[node] = Utf8ToUtf16(text);
        return node;
    }
    PTreeNode Find(const char* text)
    {
        // Walks every node in tree order without initialising it and returns the first one whose
        // caption matches. Returns nullptr when none does.
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
            if (Captions[n] == Utf8ToUtf16(text))
                return n;
        return nullptr;
    }
    void SelectOnly(std::initializer_list<const char*> texts)
    {
        // Drops any earlier selection, so afterwards exactly the listed nodes are selected.
        ClearSelection();
        for (const char* text : texts)
            AddToSelection(Find(text));
    }
    // The captions in tree order, ">" per level, "~" where a cut or copy mark is.
    std::string Shape()
    {
        std::string out;
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n)) {
            if (!out.empty())
                out += ' ';
            // GetNodeLevel is 0 for a top-level node, so "a" gets no ">" and its child "a1" gets
            // one, as in "a~ >a1 >a2".
            out.append(GetNodeLevel(n), '>');
            out += Utf16ToUtf8(Captions[n]);
            // The mark is per node: a cut or copied parent shows "~" while its children do not, as
            // "a~ >a1" shows.
            if (n->States & vsCutOrCopy)
                out += '~';
        }
        return out;
    }
};

// Source "a" (with "a1", "a2"), "b" (with "b1"), "c"; target "t" (with "t1"), "u".
struct Desk {
    // Declared first, so it already exists when the constructor hands it to both hosts.
    std::shared_ptr<std::shared_ptr<IDataObject>> slot
        = std::make_shared<std::shared_ptr<IDataObject>>();
    SharedClipboardHost sourceHost;
    SharedClipboardHost targetHost;
    // Declared after the hosts, so the trees are destroyed before the hosts they point to.
    std::unique_ptr<TextTree> source;
    std::unique_ptr<TextTree> target;

    Desk()
    {
        sourceHost.Slot = targetHost.Slot = slot;
        source = std::make_unique<TextTree>(&sourceHost);
        target = std::make_unique<TextTree>(&targetHost);
        PTreeNode a = source->Add(nullptr, "a");
        source->Add(a, "a1");
        source->Add(a, "a2");
        source->Add(source->Add(nullptr, "b"), "b1");
        source->Add(nullptr, "c");
        target->Add(target->Add(nullptr, "t"), "t1");
        target->Add(nullptr, "u");
    }
    ~Desk()
    {
        // The clipboard goes before the trees, as the program's outlives its windows.
        slot->reset();
    }
    std::string invariants() { return CheckTreeInvariants(*source) + CheckTreeInvariants(*target); }
};

TEST(Paste, CopiesAreCopiedAndCutsMovedWithinATreeAndAcross)
{
    struct Case {
        const char* name;
        bool cut;
        bool acrossTrees;
        const char* source;
        const char* target;
    };
    // In a copy, a and b stay in the source with "~". In a cut, they leave it. Within one tree the
    // target string is unused, since the target is compared with its own earlier shape.
    const Case cases[] = {
        { "copy within", false, false, "a~ >a1 >a2 b~ >b1 c >a >>a1 >>a2 >b >>b1", "" },
        { "cut within", true, false, "c >a >>a1 >>a2 >b >>b1", "" },
        { "copy across", false, true, "a~ >a1 >a2 b~ >b1 c", "t >t1 >a >>a1 >>a2 >b >>b1 u" },
        { "cut across", true, true, "c", "t >t1 >a >>a1 >>a2 >b >>b1 u" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        TextTree& into = c.acrossTrees ? *d.target : *d.source;
        // b is selected before a, yet every result lists a before b: the nodes go in in tree
        // order.
        d.source->SelectOnly({ "b", "a" });
        if (c.cut)
            d.source->CutToClipBoard();
        else
            d.source->CopyToClipBoard();
        // Focuses c within the source, or t across trees. These cases show the default mode
        // placing the pasted nodes as the focused node's last children.
        into.SetFocusedNode(into.Find(c.acrossTrees ? "t" : "c"));
        const std::string before = d.target->Shape();
        EXPECT_TRUE(into.PasteFromClipboard());
        EXPECT_EQ(d.source->Shape(), c.source);
        EXPECT_EQ(d.target->Shape(), c.acrossTrees ? c.target : before);
        EXPECT_FALSE(d.source->TreeStates().Contains(tsCutPending)) << "a cut ends with its paste";
        EXPECT_EQ(d.source->TreeStates().Contains(tsCopyPending), !c.cut)
            << "a copy may be pasted again";
        // A copy asks OnNodeCopying once per top-level node (a and b, not their children). A move
        // never asks.
        EXPECT_EQ(into.Copying, c.cut ? 0 : 2) << "moved nodes are not asked about";
        EXPECT_EQ(d.invariants(), "");
    }
}

TEST(Paste, EachModeKeepsTheNodesInTheirOrder)
{
    struct Case {
        TTreeNodeAttachMode mode;
        const char* target;
    };
    const Case cases[] = {
        { amInsertBefore, "a >a1 >a2 c t >t1 u" },
        { amInsertAfter, "t >t1 a >a1 >a2 c u" },
        { amAddChildFirst, "t >a >>a1 >>a2 >c >t1 u" },
        { amAddChildLast, "t >t1 >a >>a1 >>a2 >c u" },
    };
    for (bool cut : { false, true })
        for (const Case& c : cases) {
            // The mode is printed as its number.
            SCOPED_TRACE(std::string(cut ? "cut, mode " : "copy, mode ") + std::to_string(c.mode));
            Desk d;
            // c is selected before a, and each mode still yields a before c.
            d.source->SelectOnly({ "c", "a" });
            if (cut)
                d.source->CutToClipBoard();
            else
                d.source->CopyToClipBoard();
            d.target->SetDefaultPasteMode(c.mode);
            d.target->SetFocusedNode(d.target->Find("t"));
            EXPECT_TRUE(d.target->PasteFromClipboard());
            EXPECT_EQ(d.target->Shape(), c.target);
            // A cut takes a and c out of the source. A copy leaves them in place, marked.
            EXPECT_EQ(d.source->Shape(), cut ? "b >b1" : "a~ >a1 >a2 b >b1 c~");
            EXPECT_EQ(d.invariants(), "");
        }
}

TEST(Paste, WithNoFocusedNodeInsertAfterAppendsToTheTopLevel)
{
    for (bool cut : { false, true }) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        Desk d;
        d.source->SelectOnly({ "b" });
        cut ? d.source->CutToClipBoard() : d.source->CopyToClipBoard();
        d.target->SetDefaultPasteMode(amInsertAfter);
        // The test depends on the target starting with no focused node.
        ASSERT_EQ(d.target->FocusedNode(), nullptr);
        EXPECT_TRUE(d.target->PasteFromClipboard());
        // The pasted nodes land after u, the last top-level node.
        EXPECT_EQ(d.target->Shape(), "t >t1 u b >b1");
    }
}

TEST(Paste, OnNodeCopyingRefusesSingleNodesOfACopy)
{
    Desk d;
    // The target refuses the node captioned b, so b stays out along with its child b1, while a and
    // c go in.
    d.target->Refuse = Utf8ToUtf16("b");
    d.source->SelectOnly({ "a", "b", "c" });
    d.source->CopyToClipBoard();
    EXPECT_TRUE(d.target->PasteFromClipboard());
    // The target has no focused node, so the nodes land at the end of its top level.
    EXPECT_EQ(d.target->Shape(), "t >t1 u a >a1 >a2 c");
    EXPECT_EQ(d.invariants(), "");
}

TEST(Paste, ACutParentCarriesItsCutChildAndNoNodeMovesIntoItsOwnBranch)
{
    {
        SCOPED_TRACE("into another tree");
        Desk d;
        d.source->SelectOnly({ "a", "a2", "c" });
        d.source->CutToClipBoard();
        // a2 is cut along with its parent a and drops out of the set, leaving a (/0) and c (/2).
        EXPECT_EQ(NodePaths(*d.source, d.source->GetSortedCutCopySet(true)), "/0 /2");
        EXPECT_TRUE(d.target->PasteFromClipboard());
        // a brings a1 and a2 along with it.
        EXPECT_EQ(d.target->Shape(), "t >t1 u a >a1 >a2 c");
        EXPECT_EQ(d.source->Shape(), "b >b1");
        EXPECT_EQ(d.invariants(), "");
    }
    {
        SCOPED_TRACE("into the cut's own branch");
        Desk d;
        d.source->SelectOnly({ "a", "b" });
        d.source->CutToClipBoard();
        // The focus goes to a1, which lies inside a, one of the cut nodes.
        d.source->SetFocusedNode(d.source->Find("a1"));
        EXPECT_TRUE(d.source->PasteFromClipboard());
        EXPECT_EQ(d.source->Shape(), "a >a1 >>b >>>b1 >a2 c")
            << "a stays where it is, unmarked; b moves";
        EXPECT_FALSE(d.source->TreeStates().ContainsAny({ tsCutPending, tsCopyPending }));
        EXPECT_EQ(d.invariants(), "");
    }
}

TEST(Paste, ReadOnlyTreesTakeNothingAndGiveNoCut)
{
    Desk d;
    d.source->SelectOnly({ "a" });
    d.source->CopyToClipBoard();
    d.target->SetReadOnly(true);
    // The read-only target refuses the paste and stays as it was.
    EXPECT_FALSE(d.target->PasteFromClipboard());
    EXPECT_EQ(d.target->Shape(), "t >t1 u");
    // With the slot empty, the paste still returns false instead of throwing as an empty clipboard
    // does in the next test.
    d.slot->reset();
    EXPECT_FALSE(d.target->PasteFromClipboard()) << "read-only asks no clipboard";

    d.source->SetReadOnly(true);
    // A read-only tree puts nothing on the clipboard for a cut and sets no cut mark.
    d.source->CutToClipBoard();
    EXPECT_FALSE(*d.slot);
    EXPECT_FALSE(d.source->TreeStates().Contains(tsCutPending));
}

TEST(Paste, AnEmptyClipboardRaises2007AndOtherDataPastesNothing)
{
    Desk d;
    try {
        // With nothing in the slot, the paste throws an ETreeError whose help context is
        // hcClipboardFailed.
        d.target->PasteFromClipboard();
        ADD_FAILURE() << "no error";
    } catch (const ETreeError& e) {
        EXPECT_EQ(e.HelpContext(), hcClipboardFailed);
    }
    // For data holding only text, the paste returns false and changes nothing.
    auto text = std::make_shared<TBytesDataObject>();
    text->SetData(CF_TEXT, { 'h', 'i' });
    *d.slot = text;
    EXPECT_FALSE(d.target->PasteFromClipboard());
    EXPECT_EQ(d.target->Shape(), "t >t1 u");
}

// "String Tree Data" of a, b (with b1), as another program of ours would offer it.
std::vector<std::uint8_t> foreignBlock()
{
    // A throwaway Desk renders the bytes. The returned vector outlives it.
    Desk d;
    return d.source->RenderTreeData({ d.source->Find("a"), d.source->Find("b") });
}

TEST(Paste, BytesFromElsewhereGoInWholeOrNotAtAll)
{
    const std::vector<std::uint8_t> good = foreignBlock();
    // Keeps the first keep bytes and overwrites the first four with count, least significant byte
    // first. keep must be at least 4.
    auto damaged = [&](std::size_t keep, std::uint32_t count) {
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(keep));
        for (int i = 0; i < 4; ++i)
            bytes[std::size_t(i)] = std::uint8_t(count >> (8 * i));
        return bytes;
    };
    // The number of bytes after the four-byte count, so writing n back gives the full data's own
    // count.
    const std::uint32_t n = std::uint32_t(good.size() - 4);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* target; // nullptr: refused
    };
    // Damaged rows: dropping the last six bytes while writing n - 6 keeps count and length in
    // agreement, but the data then ends inside b's node. n + 1 claims one byte more than is
    // present. 0x20000000 is 512 MiB. Three bytes are too few to hold the count.
    const Case cases[] = {
        { "whole", good, "t >t1 >a >>a1 >>a2 >b >>b1 u" },
        { "cut in the second node", damaged(good.size() - 6, n - 6), nullptr },
        { "a count past the data", damaged(good.size(), n + 1), nullptr },
        { "a count over 256 MiB", damaged(good.size(), 0x20000000u), nullptr },
        { "no count", std::vector<std::uint8_t>(good.begin(), good.begin() + 3), nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        // The selection and focus are set so that the refused cases can check that neither of them
        // moved.
        d.target->SelectOnly({ "u" });
        d.target->SetFocusedNode(d.target->Find("t"));
        auto data = std::make_shared<TBytesDataObject>();
        data->SetData(StringTreeDataFormat(), c.bytes);
        *d.slot = data;
        if (c.target) {
            EXPECT_TRUE(d.target->PasteFromClipboard());
            EXPECT_EQ(d.target->Shape(), c.target);
        } else {
            // A refused block throws and leaves the shape, the focus and the one selected node as
            // they were.
            EXPECT_THROW(d.target->PasteFromClipboard(), ETreeError);
            EXPECT_EQ(d.target->Shape(), "t >t1 u");
            EXPECT_EQ(d.target->FocusedNode(), d.target->Find("t"));
            EXPECT_TRUE(d.target->Selected(d.target->Find("u")));
            EXPECT_EQ(d.target->SelectedCount(), 1u);
        }
        EXPECT_EQ(d.invariants(), "");
    }
}

TEST(Paste, AnotherCutOrCopyTakesTheMarksOfTheFirst)
{
    Desk d;
    d.source->SelectOnly({ "a" });
    // a is cut from the source, then the target's copy replaces what the clipboard holds, which
    // ends the cut.
    d.source->CutToClipBoard();
    d.target->SelectOnly({ "u" });
    d.target->CopyToClipBoard();
    EXPECT_EQ(d.source->Shape(), "a >a1 >a2 b >b1 c") << "the clipboard let go of the cut";
    EXPECT_FALSE(d.source->TreeStates().Contains(tsCutPending));
    EXPECT_EQ(d.target->Shape(), "t >t1 u~");

    d.source->SetFocusedNode(d.source->Find("c"));
    // Pasting in the source brings in the target's copied u as a child of c.
    EXPECT_TRUE(d.source->PasteFromClipboard());
    EXPECT_EQ(d.source->Shape(), "a >a1 >a2 b >b1 c >u");
    EXPECT_EQ(d.target->Shape(), "t >t1 u~") << "a copy stays";

    // Clear takes this tree's copy off the clipboard; another tree's data stays.
    d.source->Clear();
    EXPECT_TRUE(*d.slot);
    // The target's Clear empties the slot, because what the slot holds came from the target.
    d.target->Clear();
    EXPECT_FALSE(*d.slot);
}

} // namespace
