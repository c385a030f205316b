// The tree stream: round trips between trees, the exact layout where it matters, hostile input
// (truncations, crafted sizes, deep nesting, random mutations) and moves into another tree.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"
#include "platform/Streams.h"
#include "treeview/TStringTree.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// A string tree keeping captions in a map, as an owner keeps them in its records; an owner
// number in the user data travels through OnSaveNode and OnLoadNode.
class CaptionTree : public treetest::WithNodeVisibility<TStringTree> {
public:
    // Keyed by node pointer and filled by Add and OnNewText; OnFreeNode erases each entry, so the
    // map never holds a pointer to a freed node.
    std::map<PTreeNode, std::u16string> Captions;
    // Counts the OnFreeNode calls, including those made by Clear in the destructor.
    int Freed = 0;

    CaptionTree()
    {
        // The per-node data must hold a Record; otherwise GetNodeData<Record> would point past the
        // space the tree reserves for each node.
        SetNodeDataSize(sizeof(Record));
        OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                        std::u16string& text) {
            if (auto it = Captions.find(node); it != Captions.end())
                text = it->second;
        };
        OnNewText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex,
                        const std::u16string& text) { Captions[node] = text; };
        // Only a nonzero Id is written, so a node with Id 0 gets no user chunk. LayoutDetails
        // relies on this: the empty node saves as 16 + 8 + 8 + 17 bytes.
        OnSaveNode = [](TBaseTree& tree, PTreeNode node, TStream& stream) {
            if (int id = tree.GetNodeData<Record>(node)->Id)
                stream.WriteBuffer(&id, sizeof id);
        };
        // Reads back the four bytes that OnSaveNode wrote straight into the node's Record.
        OnLoadNode = [](TBaseTree& tree, PTreeNode node, TStream& stream) {
            stream.ReadBuffer(&tree.GetNodeData<Record>(node)->Id, sizeof(int));
        };
        // Erasing here keeps Captions in step with the nodes the tree frees, whether by Clear, a
        // load over the tree or MoveTo.
        OnFreeNode = [this](TBaseTree&, PTreeNode node) {
            Captions.erase(node);
            ++Freed;
        };
    }

    // The nodes go while the captions still exist.
    ~CaptionTree() override { Clear(); }
    // The handlers capture this, so a copy would route its callbacks to the original's Captions;
    // copying is therefore deleted.
    CaptionTree(const CaptionTree&) = delete;
    CaptionTree& operator=(const CaptionTree&) = delete;

    // Appends under parent (nullptr for top level), validates the node, then stores its caption
    // and owner Id; id 0 means no user chunk is saved.
    PTreeNode Add(PTreeNode parent, const char16_t* caption, int id = 0)
    {
        PTreeNode node = AddChild(parent);
        ValidateNode(node, false);
        Captions[node] = caption;
        GetNodeData<Record>(node)->Id = id;
        return node;
    }
};

// Everything a stream carries about a branch, one line per node in tree order.
std::string Describe(CaptionTree& tree)
{
    std::string out;
    for (PTreeNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n)) {
        // count before operator[] keeps a node without a caption from gaining an empty entry in
        // Captions.
        std::u16string caption = tree.Captions.count(n) ? tree.Captions[n] : u"";
        // Each UTF-16 unit is narrowed to one char, so non-ASCII text is lossy here; both sides of
        // a comparison go through the same narrowing. Only the state bits in the mask take part.
        out += NodePath(tree, n) + " " + std::string(caption.begin(), caption.end()) + " h"
            + std::to_string(n->NodeHeight) + " s" + std::to_string(n->States & 0xD9E9) + " c"
            + std::to_string(n->CheckState) + "/" + std::to_string(n->CheckType) + " a"
            + std::to_string(n->Align) + " id" + std::to_string(tree.GetNodeData<Record>(n)->Id)
            + (tree.Selected(n) ? " sel" : "") + "\n";
    }
    return out;
}

// A tree with every kind of node: nested, collapsed, expanded, hidden, selected, checked,
// tall, without caption and with owner data.
void BuildSample(CaptionTree& tree)
{
    // Multi-select is needed so that both d and e stay selected.
    tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
    PTreeNode a = tree.Add(nullptr, u"alpha", 1);
    PTreeNode b = tree.Add(a, u"beta", 2);
    tree.Add(b, u"gamma", 3);
    tree.Add(b, u"", 0);
    PTreeNode d = tree.Add(a, u"delta \u00e9\u4e2d", 4);
    tree.SetNodeHeight(d, 40);
    tree.SetCheckType(d, ctCheckBox);
    tree.SetCheckState(d, csCheckedNormal);
    PTreeNode e = tree.Add(nullptr, u"epsilon", 5);
    tree.Add(e, u"zeta", 6);
    // a and b are toggled while e is not, so the sample holds both expansion states.
    tree.ToggleNode(a);
    tree.ToggleNode(b);
    // b's last child is the one with the empty caption; hiding it gives the stream a hidden node.
    tree.SetNodeVisible(b->LastChild, false);
    tree.SetSelected(d, true);
    tree.SetSelected(e, true);
}

// Rewinds and reads the whole stream, leaving its position at the end.
std::vector<std::uint8_t> Bytes(TMemoryStream& stream)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Size()));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
    return bytes;
}

// Loads the bytes into tree; the help context of the error, 0 when it loaded, -1 for another
// exception of the layer (a short read or a range error).
int Load(CaptionTree& tree, const std::vector<std::uint8_t>& bytes)
{
    TMemoryStream stream;
    // An empty vector skips the write, so the zero-length prefix in the truncation test loads from
    // an empty stream.
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
    stream.SetPosition(0);
    try {
        tree.LoadFromStream(stream);
    } catch (const ETreeError& e) {
        return e.HelpContext();
    } catch (const Exception&) {
        return -1;
    }
    return 0;
}

// The saved sample tree, used as the base for the truncation and mutation tests.
std::vector<std::uint8_t> SampleBytes()
{
    CaptionTree tree;
    BuildSample(tree);
    TMemoryStream stream;
    tree.SaveToStream(stream);
    return Bytes(stream);
}

// Little-endian: 0x01020304 written at at gives 04 03 02 01. The caller must make sure that at + 4
// does not exceed the size.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// Grows the buffer by four bytes and writes v into them.
void append32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.resize(b.size() + 4);
    put32(b, b.size() - 4, v);
}

// A stream header with the given top-level count.
std::vector<std::uint8_t> Header(std::uint32_t count)
{
    // Twelve fixed bytes and then the 4-byte count, so every header is 16 bytes and the first node
    // chunk starts at offset 16. Byte 6 is the one the version cases change.
    std::vector<std::uint8_t> b { 0x45, 0x20, 0x56, 0, 0x54, 0, 2, 0, 0x20, 0, 0x46, 0x20 };
    append32(b, count);
    return b;
}

// A node chunk holding only a base chunk of a leaf, with chunk sizes as given.
void AppendLeaf(
    std::vector<std::uint8_t>& b, int nodeSize = 25, int baseSize = 17, std::uint32_t height = 18)
{
    // Each chunk is a kind word and a size word. Kind 1 is the node chunk and kind 2 the base
    // chunk. The base holds a child count (offset 32 after a header), a height (offset 36) and
    // nine more bytes (from offset 40): 4 + 4 + 9 = 17. The node size of 25 is 8 + 17, and the
    // whole leaf takes 33 bytes.
    append32(b, 1);
    append32(b, std::uint32_t(nodeSize));
    append32(b, 2);
    append32(b, std::uint32_t(baseSize));
    append32(b, 0);
    append32(b, height);
    b.insert(b.end(), { 0x81, 0, 50, 0, 0, 0, 0, 0, 0 });
}

} // namespace

TEST(TreeStream, RoundTripKeepsShapeStatesCaptionsAndOwnerData)
{
    CaptionTree source;
    BuildSample(source);
    TMemoryStream stream;
    source.SaveToStream(stream);

    CaptionTree copy;
    // The copy needs multi-select as well, because Describe compares selection.
    copy.TreeOptions().SetSelectionOptions({ toMultiSelect });
    std::vector<PTreeNode> copied;
    copy.OnNodeCopied = [&](TBaseTree&, PTreeNode node) { copied.push_back(node); };
    stream.SetPosition(0);
    copy.LoadFromStream(stream);

    EXPECT_EQ(Describe(copy), Describe(source));
    EXPECT_EQ(CheckTreeInvariants(copy), "");
    EXPECT_EQ(copy.VisibleCount(), source.VisibleCount());
    EXPECT_EQ(copy.RangeY(), source.RangeY());
    // A whole-tree load reports one OnNodeCopied call, with a null node.
    EXPECT_EQ(copied, std::vector<PTreeNode> { nullptr });

    // One branch alone, loaded over what was there.
    TMemoryStream branch;
    // The branch is beta, with gamma and the hidden empty child. Loading it replaces the copy's
    // content, so there is one root and TotalCount is 3, counting beta itself.
    source.SaveToStream(branch, source.GetFirst()->FirstChild);
    branch.SetPosition(0);
    copy.LoadFromStream(branch);
    EXPECT_EQ(copy.RootNodeCount(), 1u);
    EXPECT_EQ(copy.Captions[copy.GetFirst()], u"beta");
    EXPECT_EQ(copy.GetFirst()->TotalCount, 3u);
    EXPECT_EQ(CheckTreeInvariants(copy), "");
}

TEST(TreeStream, LayoutDetails)
{
    CaptionTree tree;
    TMemoryStream empty;
    tree.SaveToStream(empty);
    // An empty tree saves only the 16-byte header.
    EXPECT_EQ(Bytes(empty), Header(0)) << "an empty tree is the header and a count of 0";

    // A node without owner data and without caption is a node chunk with its base chunk only.
    PTreeNode node = tree.Add(nullptr, u"", 0);
    TMemoryStream plain;
    tree.SaveToStream(plain);
    std::vector<std::uint8_t> bytes = Bytes(plain);
    // 16 header + 8 node chunk head + 8 base chunk head + 17 base fields = 49.
    ASSERT_EQ(bytes.size(), 16u + 8 + 8 + 17);
    // The node size sits at 16 + 4, after the node chunk's kind word; it covers the base chunk
    // head and fields.
    EXPECT_EQ(bytes[20], 8 + 17) << "node chunk size";
    EXPECT_EQ(bytes[28], 17) << "base chunk size";

    // With owner data and a caption: user chunk, then caption chunk.
    tree.GetNodeData<Record>(node)->Id = 7;
    tree.Captions[node] = u"ab";
    TMemoryStream full;
    tree.SaveToStream(full);
    bytes = Bytes(full);
    // Adds a user chunk (8 + the 4-byte Id) and a caption chunk (8 + two UTF-16 units of 2 bytes
    // each).
    ASSERT_EQ(bytes.size(), 16u + 8 + 8 + 17 + 8 + 4 + 8 + 4);
    std::size_t user = 16 + 8 + 8 + 17;
    // The user chunk starts with 4 and the caption chunk with 3, in the kind position. The Id
    // follows the user chunk's 8-byte head, and 'a' follows the caption chunk's head.
    EXPECT_EQ(bytes[user], 4);
    EXPECT_EQ(bytes[user + 8], 7);
    EXPECT_EQ(bytes[user + 12], 3);
    EXPECT_EQ(bytes[user + 12 + 8], u'a');
}

TEST(TreeStream, OwnerReadingLessThanItsChunkLeavesTheNextChunkIntact)
{
    CaptionTree source;
    source.Add(nullptr, u"first", 0x01020304);
    source.Add(nullptr, u"second", 9);
    // Writes 8 bytes per node, twice what the reader below takes.
    source.OnSaveNode = [](TBaseTree& tree, PTreeNode node, TStream& stream) {
        int id = tree.GetNodeData<Record>(node)->Id;
        stream.WriteBuffer(&id, sizeof id);
        stream.WriteBuffer(&id, sizeof id);
    };
    TMemoryStream stream;
    source.SaveToStream(stream);

    CaptionTree copy;
    // Reads a single byte. The loader must still skip to the chunk's end, or the caption chunk
    // would be read from the wrong place.
    copy.OnLoadNode = [](TBaseTree& tree, PTreeNode node, TStream& data) {
        std::uint8_t low = 0;
        data.ReadBuffer(&low, 1);
        tree.GetNodeData<Record>(node)->Id = low;
    };
    stream.SetPosition(0);
    copy.LoadFromStream(stream);
    // The first byte of little-endian 0x01020304 is 4.
    EXPECT_EQ(copy.GetNodeData<Record>(copy.GetFirst())->Id, 4);
    EXPECT_EQ(copy.Captions[copy.GetFirst()], u"first");
    EXPECT_EQ(copy.Captions[copy.GetFirst()->NextSibling], u"second");
}

TEST(TreeStream, BadHeadersAndCraftedSizesRaiseTheStreamErrors)
{
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        int error;
    };
    // A header with the given count, followed by one leaf with the given sizes.
    auto withLeaf = [](std::uint32_t count, int nodeSize, int baseSize, std::uint32_t height) {
        std::vector<std::uint8_t> b = Header(count);
        AppendLeaf(b, nodeSize, baseSize, height);
        return b;
    };
    // Bytes after the last node are never read; they keep a size that reaches past its chunk
    // from also reaching past the end.
    auto padded = [](std::vector<std::uint8_t> b) {
        b.resize(b.size() + 64);
        return b;
    };
    // Codes 1 and 2 in the names of the corruption codes separate a bad chunk kind from a bad size
    // or count, as the cases below pair them.
    const Case cases[] = {
        { "wrong magic",
            [] {
                auto b = Header(0);
                b[0] = 0x46;
                return b;
            },
            hcWrongStreamFormat },
        { "last magic unit",
            [] {
                auto b = Header(0);
                b[11] = 0;
                return b;
            },
            hcWrongStreamFormat },
        { "version 3",
            [] {
                auto b = Header(0);
                b[6] = 3;
                return b;
            },
            hcWrongStreamVersion },
        { "version 0",
            [] {
                auto b = Header(0);
                b[6] = 0;
                return b;
            },
            hcWrongStreamVersion },
        { "11 bytes",
            [] {
                auto b = Header(0);
                b.resize(11);
                return b;
            },
            hcStreamTooSmall },
        { "count beyond the data", [&] { return withLeaf(2, 25, 17, 18); }, hcStreamTooSmall },
        { "negative node size", [&] { return withLeaf(1, -8, 17, 18); }, hcCorruptStream2 },
        { "node past the end", [&] { return withLeaf(1, 26, 17, 18); }, hcStreamTooSmall },
        { "base past its node", [&] { return padded(withLeaf(1, 25, 18, 18)); }, hcCorruptStream2 },
        { "negative base size", [&] { return withLeaf(1, 25, -1, 18); }, hcCorruptStream2 },
        { "base smaller than its fields",
            [&] {
                auto b = withLeaf(1, 25, 17, 18);
                // Offset 28 is the base size; 16 is one byte short of the 17 the fields need.
                put32(b, 28, 16);
                return b;
            },
            hcCorruptStream2 },
        { "no node chunk",
            [&] {
                auto b = withLeaf(1, 25, 17, 18);
                // Offset 16 is the first chunk's kind; 2 replaces the node kind.
                put32(b, 16, 2);
                return b;
            },
            hcCorruptStream1 },
        { "no base chunk",
            [&] {
                auto b = withLeaf(1, 25, 17, 18);
                // Offset 24 is the base chunk's kind.
                put32(b, 24, 5);
                return b;
            },
            hcCorruptStream1 },
        { "child missing",
            [&] {
                auto b = withLeaf(1, 25, 17, 18);
                // Claims one child where the node holds none; the padding makes it a size error
                // rather than a short stream.
                put32(b, 32, 1);
                return padded(b);
            },
            hcCorruptStream2 },
        { "child past its parent",
            [&] {
                auto b = Header(1);
                // The parent's chunks are enlarged by exactly one 33-byte leaf, so the child's
                // node size of 26 overruns its parent by one byte.
                AppendLeaf(b, 25 + 33, 17 + 33);
                put32(b, 32, 1);
                AppendLeaf(b, 26);
                return padded(b);
            },
            hcCorruptStream2 },
        { "height above 65535", [&] { return withLeaf(1, 25, 17, 65536); }, -1 },
        // A second base chunk would be read over the node after its children were linked in.
        { "second base chunk after the children",
            [&] {
                auto b = Header(1);
                // A node of 25 + 66 + 25 bytes: a base holding two 33-byte children, then 25 bytes
                // for a second base chunk (8 + 17). Byte 40 takes the value the deep-nesting
                // levels with a child use.
                AppendLeaf(b, 25 + 2 * 33 + 25, 17 + 2 * 33);
                put32(b, 32, 2);
                b[40] = 0xE1;
                AppendLeaf(b);
                AppendLeaf(b);
                append32(b, 2);
                append32(b, 17);
                append32(b, 0);
                append32(b, 18);
                b.insert(b.end(), { 0x81, 0, 50, 0, 0, 0, 0, 0, 0 });
                return b;
            },
            hcCorruptStream1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptionTree tree;
        // Each case starts from a fresh tree and must leave it consistent, whatever error it
        // raises.
        EXPECT_EQ(Load(tree, c.bytes()), c.error);
        EXPECT_EQ(CheckTreeInvariants(tree), "");
    }
}

TEST(TreeStream, EveryTruncationFailsAndLeavesAConsistentTree)
{
    std::vector<std::uint8_t> bytes = SampleBytes();
    CaptionTree tree;
    ASSERT_EQ(Load(tree, bytes), 0);
    std::uint32_t full = tree.GetTotalCount();
    // Every proper prefix, from 0 bytes up to one short of the full stream, must fail.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        CaptionTree cut;
        cut.TreeOptions().SetSelectionOptions({ toMultiSelect });
        EXPECT_NE(
            Load(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(length))), 0);
        ASSERT_EQ(CheckTreeInvariants(cut), "");
        // The root's TotalCount counts the root itself; a partial load may keep some nodes but
        // never more than the full stream holds.
        EXPECT_LE(cut.RootNode()->TotalCount - 1, full);
    }
}

TEST(TreeStream, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // Each level is a node chunk whose base chunk holds the next level.
    const std::uint32_t depth = 200000;
    std::vector<std::uint8_t> b = Header(1);
    // 33 bytes per level, about 6.6 MB for 200000 levels.
    b.reserve(b.size() + depth * 33);
    for (std::uint32_t level = 0; level < depth; ++level) {
        // Every enclosing level grows by the 33 bytes of all the levels inside it. With a depth of
        // 3, level 0 gets node 91 and base 83, and level 2 gets 25 and 17 with a child count of 0.
        std::uint32_t inner = (depth - level - 1) * 33;
        append32(b, 1);
        append32(b, 25 + inner);
        append32(b, 2);
        append32(b, 17 + inner);
        append32(b, level + 1 < depth ? 1 : 0);
        append32(b, 18);
        b.insert(b.end(), { 0xE1, 0, 50, 0, 0, 0, 0, 0, 0 });
    }
    CaptionTree tree;
    EXPECT_EQ(Load(tree, b), hcCorruptStream2);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
    // Exactly MaxStreamDepth levels are linked in before the refusal.
    EXPECT_EQ(tree.RootNode()->TotalCount - 1, TBaseTree::MaxStreamDepth);
}

TEST(TreeStream, RandomlyMutatedStreamsNeverBreakTheTree)
{
    std::vector<std::uint8_t> sample = SampleBytes();
    // A fixed seed makes every round reproducible.
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = sample;
        int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = std::uint8_t(random());
                break;
            case 1:
                bytes[at] ^= std::uint8_t(1u << (random() % 8));
                break;
            case 2:
                // Sizes and counts are where the reader must be careful.
                if (at + 4 <= bytes.size())
                    put32(bytes, at, std::uint32_t(random()));
                break;
            default:
                // Truncates at the chosen offset, but never below the 16 header bytes.
                bytes.resize(std::max<std::size_t>(16, at));
                break;
            }
        }
        CaptionTree tree;
        tree.TreeOptions().SetSelectionOptions({ toMultiSelect });
        // The result is ignored; only consistency of whatever was loaded counts.
        Load(tree, bytes);
        std::string broken = CheckTreeInvariants(tree);
        ASSERT_EQ(broken, "") << "round " << round;
    }
}

TEST(TreeStream, MoveToAnotherTreeCarriesTheBranchAndRemovesTheSource)
{
    struct Case {
        const char* name;
        bool childrenOnly;
        TTreeNodeAttachMode mode;
        const char* expected;
        std::uint32_t roots;
    };
    const Case cases[] = {
        { "branch as last child", false, amAddChildLast, "T:,x,alpha,beta,gamma,,delta ??", 1 },
        { "children as first children", true, amAddChildFirst, "T:,beta,gamma,,delta ??,x", 1 },
        { "children after the target", true, amInsertAfter, "T:,x,beta,gamma,,delta ??", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptionTree source;
        BuildSample(source);
        CaptionTree target;
        PTreeNode t = target.Add(nullptr, u"T", 50);
        target.Add(t, u"x", 51);
        PTreeNode alpha = source.GetFirst();
        int moved = 0;
        source.OnNodeMoved = [&](TBaseTree&, PTreeNode) { ++moved; };

        source.MoveTo(alpha, t, c.mode, c.childrenOnly);

        std::string shape;
        for (PTreeNode n = target.GetFirstNoInit(); n; n = target.GetNextNoInit(n)) {
            std::string caption;
            for (char16_t unit : target.Captions[n])
                caption += unit < 128 ? char(unit) : '?';
            shape += (shape.empty() ? "" : ",") + caption;
            if (n == t)
                shape += ":";
        }
        EXPECT_EQ(shape, c.expected);
        EXPECT_EQ(target.RootNodeCount(), c.roots);
        // Moving the children moves beta and delta, two OnNodeMoved calls; moving the branch moves
        // alpha alone.
        EXPECT_EQ(moved, c.childrenOnly ? 2 : 1);
        EXPECT_EQ(CheckTreeInvariants(source), "");
        EXPECT_EQ(CheckTreeInvariants(target), "");
        // The owner data came along; the source nodes are gone.
        PTreeNode delta = nullptr;
        for (PTreeNode n = target.GetFirstNoInit(); n; n = target.GetNextNoInit(n))
            if (target.Captions[n].starts_with(u"delta"))
                delta = n;
        ASSERT_NE(delta, nullptr);
        EXPECT_EQ(target.GetNodeData<Record>(delta)->Id, 4);
        EXPECT_EQ(delta->NodeHeight, 40);
        // Epsilon and zeta remain, plus alpha when only its children left.
        EXPECT_EQ(source.RootNode()->TotalCount - 1, c.childrenOnly ? 3u : 2u);
    }
}
