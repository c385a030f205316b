// Fixtures of the tree tests: a tree that opens its protected primitives to the tests, and a host
// that records what the tree asks of its window.
#pragma once

#include "platform/Clock.h"
#include "treeview/TBaseTree.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace treetest {

inline bool allZero(const void* p, std::size_t size)
{
    auto bytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// The text of the assertion f fails with, or "(no assertion)".
inline std::string assertionText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EAssertionFailed& e) {
        return e.Message();
    }
    return "(no assertion)";
}

using namespace treeview;

// Gives a test tree class SetNodeVisible, which takes a node off display or back, relinking it
// at its place so that totals stay exact (the tree itself has no setter; loading a stream is the
// other way to get hidden nodes).
template <class Tree> class WithNodeVisibility : public Tree {
public:
    using Tree::Tree;

    void SetNodeVisible(PTreeNode node, bool visible)
    {
        PTreeNode previous = node->PrevSibling, parent = node->Parent;
        this->InternalDisconnectNode(node, true, true);
        node->States
            = std::uint16_t(visible ? node->States | vsVisible : node->States & ~vsVisible);
        if (previous)
            this->InternalConnectNode(node, previous, *this, amInsertAfter);
        else
            this->InternalConnectNode(node, parent, *this, amAddChildFirst);
    }
};

class TestTree : public WithNodeVisibility<TBaseTree> {
public:
    using WithNodeVisibility<TBaseTree>::WithNodeVisibility;

    using TBaseTree::AddToSelection;
    using TBaseTree::Animate;
    using TBaseTree::Change;
    using TBaseTree::DoChecking;
    using TBaseTree::DoCollapsing;
    using TBaseTree::DoCompare;
    using TBaseTree::DoExpanding;
    using TBaseTree::DoFocusChanging;
    using TBaseTree::DoGetImageIndex;
    using TBaseTree::DoInitChildren;
    using TBaseTree::DoInitNode;
    using TBaseTree::DoMeasureItem;
    using TBaseTree::DoNodeCopying;
    using TBaseTree::DoNodeMoving;
    using TBaseTree::DoStateChange;
    using TBaseTree::HandleClickSelection;
    using TBaseTree::InitNode;
    using TBaseTree::InternalAddToSelection;
    using TBaseTree::InternalConnectNode;
    using TBaseTree::InternalDisconnectNode;
    using TBaseTree::MakeNewNode;
    using TBaseTree::StructureChange;
    using TBaseTree::UpdateScrollBars;
    using TBaseTree::ValidateNodeDataSize;

    // Makes a node and links it in by mode, the way loading and pasting place nodes.
    PTreeNode Insert(PTreeNode destination, TTreeNodeAttachMode mode, bool visible = true)
    {
        PTreeNode node = MakeNewNode();
        if (!visible)
            node->States &= ~vsVisible;
        InternalConnectNode(node, destination ? destination : RootNode(), *this, mode);
        return node;
    }

    void SetReadOnly(bool on)
    {
        TreeOptions().SetMiscOptions(TreeOptions().MiscOptions().Set(toReadOnly, on));
    }
};

// A tree whose nodes have text widths (the base tree's have none), counting the questions.
class WidthTree : public TestTree {
public:
    using TestTree::TestTree;
    std::function<int(PTreeNode)> Width;
    int WidthQueries = 0;

protected:
    int DoGetNodeWidth(PTreeNode node, TColumnIndex, TCanvas*) override
    {
        ++WidthQueries;
        return Width ? Width(node) : 0;
    }
};

// The layer's clock, moved on by hand (or by RecordingHost::WaitForTick); installed for its
// lifetime.
class FakeClock : public ITickClock {
public:
    std::uint64_t Now = 1000;
    FakeClock() { SetTickClock(this); }
    ~FakeClock() override { SetTickClock(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    std::uint64_t Milliseconds() const override { return Now; }
};

// A window that exists (unless told otherwise) and writes down what the tree asked of it.
class RecordingHost : public ITreeHost {
public:
    bool Handle = true;
    bool Shown = true;
    bool Themes = false;
    bool HoldsClipboard = false;
    TRect Client {};
    // Whether SetClipboard succeeds; what it was given.
    bool ClipboardWorks = true;
    std::shared_ptr<TTreeDataObject> Clipboard;
    // What ClipboardData serves a paste; the last Clipboard set when empty.
    std::shared_ptr<IDataObject> PasteData;

    int Invalidations = 0;
    // Rectangles marked for repainting; the whole client area is recorded as Client.
    std::vector<TRect> InvalidRects;
    int Updates = 0;
    std::map<ScrollBarKind, ScrollBarState> ScrollBars;
    // Distances of ScrollArea calls, and how far WaitForTick moves FakeTime on.
    std::vector<int> AreaScrolls;
    std::uint64_t* FakeTime = nullptr;
    std::uint32_t WaitOvershoot = 0;
    std::vector<bool> RedrawSwitches;
    int FrameRedraws = 0;
    int Recreations = 0;
    std::vector<bool> DropTargetChanges;
    int ClipboardEmptied = 0;
    // Running timers by identifier, with their intervals.
    std::map<int, unsigned> Timers;
    int TimerStarts = 0;

    bool HandleAllocated() const override { return Handle; }
    bool Visible() const override { return Shown; }
    void SetRedraw(bool on) override { RedrawSwitches.push_back(on); }
    TRect ClientRect() const override { return Client; }
    void Invalidate(const TRect* rect) override
    {
        ++Invalidations;
        InvalidRects.push_back(rect ? *rect : Client);
    }
    void Update() override { ++Updates; }
    void ScrollArea(const TRect&, int dy) override { AreaScrolls.push_back(dy); }
    void WaitForTick(std::uint32_t tick) override
    {
        if (FakeTime && *FakeTime < tick)
            *FakeTime = tick + WaitOvershoot;
    }
    void SetScrollBar(ScrollBarKind kind, const ScrollBarState& state, bool) override
    {
        ScrollBars[kind] = state;
    }
    bool SetClipboard(std::shared_ptr<TTreeDataObject> data) override
    {
        if (!ClipboardWorks)
            return false;
        Clipboard = std::move(data);
        HoldsClipboard = true;
        return true;
    }
    void RedrawFrame() override { ++FrameRedraws; }
    void RecreateWindow() override { ++Recreations; }
    bool StartTimer(int id, unsigned milliseconds) override
    {
        Timers[id] = milliseconds;
        ++TimerStarts;
        return true;
    }
    void StopTimer(int id) override { Timers.erase(id); }
    bool ThemesEnabled() const override { return Themes; }
    void SetDropTarget(bool accept) override { DropTargetChanges.push_back(accept); }
    bool ClipboardHoldsDataOf(const TBaseTree&) const override { return HoldsClipboard; }
    void EmptyClipboard() override { ++ClipboardEmptied; }
    std::shared_ptr<IDataObject> ClipboardData() override
    {
        return PasteData ? PasteData : std::shared_ptr<IDataObject>(Clipboard);
    }

    // Mouse, focus, scrolling and panning. The pointer starts far away from the window.
    TPoint Pointer { -10000, -10000 };
    bool HasFocus = false;
    bool Focusable = true;
    bool Captured = false;
    int Beeps = 0;
    std::vector<TCursor> CursorsShown;
    // Content moves (dx, dy).
    std::vector<std::pair<int, int>> ContentScrolls;
    // Child window moves (dx, dy) without the content.
    std::vector<std::pair<int, int>> ChildMoves;
    bool PanningWindowShown = false;
    TPoint PanningWindowAt {};
    std::vector<TRect> PanningShape;

    void ScrollContent(int dx, int dy, const TRect*) override
    {
        ContentScrolls.push_back({ dx, dy });
    }
    void MoveChildWindows(int dx, int dy) override { ChildMoves.push_back({ dx, dy }); }
    bool Focused() const override { return HasFocus; }
    bool CanFocus() const override { return Focusable; }
    void SetFocus() override { HasFocus = true; }
    void SetMouseCapture(bool capture) override { Captured = capture; }
    TPoint CursorPos() const override { return Pointer; }
    bool IsTreeWindowAt(TPoint p) const override { return Client.Contains(p); }
    void Beep() override { ++Beeps; }
    void ShowCursor(TCursor shape) override { CursorsShown.push_back(shape); }
    void ShowPanningWindow(const TBitmap&, const std::vector<TRect>& shape, TPoint topLeft) override
    {
        PanningWindowShown = true;
        PanningWindowAt = topLeft;
        PanningShape = shape;
    }
    void HidePanningWindow() override { PanningWindowShown = false; }
};

// A node's record in the tests: a number the test gives it.
struct Record {
    int Id;
};

// A row on display: its node, its top in tree coordinates and its height.
struct DisplayRow {
    PTreeNode Node;
    std::int64_t Top;
    std::int64_t Height;
};

// The rows on display by the tree's own walk of the visible nodes, tops summed from the heights.
inline std::vector<DisplayRow> rowsOnDisplay(TBaseTree& tree)
{
    std::vector<DisplayRow> rows;
    std::int64_t top = 0;
    for (PTreeNode n = tree.GetFirstVisibleNoInit(); n; n = tree.GetNextVisibleNoInit(n)) {
        rows.push_back({ n, top, n->NodeHeight });
        top += n->NodeHeight;
    }
    return rows;
}

// Repeats, for count top-level nodes of varied heights, the shapes a walk over the rows must
// get right: an expanded node with a hidden child, a collapsed one, a hidden expanded one, a
// nested expanded branch ending in a child whose children are all hidden, an expanded node
// with only hidden children, and a leaf.
inline void buildMixedTree(TestTree& tree, int count)
{
    tree.BeginUpdate();
    for (int i = 0; i < count; ++i) {
        PTreeNode node = tree.AddChild(nullptr);
        tree.SetNodeHeight(node, std::uint32_t(10 + i % 7));
        switch (i % 6) {
        case 0:
            for (int c = 0; c < 3; ++c)
                tree.AddChild(node);
            tree.ToggleNode(node);
            tree.SetNodeVisible(node->FirstChild->NextSibling, false);
            break;
        case 1:
            tree.AddChild(node);
            tree.AddChild(node);
            break;
        case 2:
            tree.AddChild(node);
            tree.AddChild(node);
            tree.ToggleNode(node);
            tree.SetNodeVisible(node, false);
            break;
        case 3: {
            PTreeNode inner = tree.AddChild(node);
            tree.SetNodeHeight(tree.AddChild(inner), 25);
            tree.AddChild(inner);
            tree.ToggleNode(inner);
            PTreeNode last = tree.AddChild(node);
            tree.SetNodeVisible(tree.AddChild(last), false);
            tree.ToggleNode(last);
            tree.ToggleNode(node);
            break;
        }
        case 4:
            tree.SetNodeVisible(tree.AddChild(node), false);
            tree.ToggleNode(node);
            break;
        default:
            break;
        }
    }
    tree.EndUpdate();
}

} // namespace treetest
