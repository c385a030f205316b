// Fixtures of the tree tests: a tree that opens its protected primitives to the tests, and a host
// that records what the tree asks of its window.
#pragma once

#include "treeview/TBaseTree.h"

#include <map>
#include <vector>

namespace treetest {

using namespace treeview;

class TestTree : public TBaseTree {
public:
    using TBaseTree::TBaseTree;

    using TBaseTree::AddToSelection;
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
    using TBaseTree::InitNode;
    using TBaseTree::InternalConnectNode;
    using TBaseTree::InternalDisconnectNode;
    using TBaseTree::MakeNewNode;
    using TBaseTree::StructureChange;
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

// A window that exists (unless told otherwise) and writes down what the tree asked of it.
class RecordingHost : public ITreeHost {
public:
    bool Handle = true;
    bool Shown = true;
    bool Themes = false;
    bool HoldsClipboard = false;

    int Invalidations = 0;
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
    void Invalidate(const TRect*) override { ++Invalidations; }
    void RedrawFrame() override { ++FrameRedraws; }
    void RecreateWindow() override { ++Recreations; }
    void StartTimer(int id, unsigned milliseconds) override
    {
        Timers[id] = milliseconds;
        ++TimerStarts;
    }
    void StopTimer(int id) override { Timers.erase(id); }
    bool ThemesEnabled() const override { return Themes; }
    void SetDropTarget(bool accept) override { DropTargetChanges.push_back(accept); }
    bool ClipboardHoldsDataOf(const TBaseTree&) const override { return HoldsClipboard; }
    void EmptyClipboard() override { ++ClipboardEmptied; }
};

// A node's record in the tests: a number the test gives it.
struct Record {
    int Id;
};

} // namespace treetest
