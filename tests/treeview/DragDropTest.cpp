// Drags of nodes: over a tree (drop target, auto-expand and edge scrolling on the fake clock),
// data drags through a scripted loop (effects, moves, copies, auto-delete and what it must not
// touch, refusal, data from another program, damaged data), and a control drag from one tree
// to another by synthetic mouse in real windows.
#include "EditTestSupport.h"
#include "MouseTestSupport.h"
#include "TreeInvariants.h"
#include "platform/DataDrag.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/ScriptedDragLoop.h"
#include "platform/testing/SyntheticInput.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// A headless tree whose nodes carry ids through the tree stream and have labels to hit.
class DragTree : public MouseTree {
public:
    using TBaseTree::DragLeave;
    using TBaseTree::DragOver;
    // The tree's host: it holds the timers the tree starts, and the tests read them and fire the
    // due ones by hand against the fake clock.
    TimerHost Window;

    // Every node gets a 60-pixel label, a Record as its data, no drag picture and multi-selection.
    // The save and load handlers carry only the id int through the tree stream, so a node that
    // travels keeps its id, and ById and Shape can read it on the far side.
    DragTree()
        : MouseTree(&Window)
    {
        // With 18-pixel rows, as RowLabel assumes, ten rows fit. The thirty top-level nodes of the
        // first test overflow the client, so its bottom edge can scroll.
        Window.Client = { 0, 0, 200, 180 };
        // Labels span x 0 to 60, so x 40 hits a label and x 150 lies beside it.
        Width = [](PTreeNode) { return 60; };
        // GetNodeData<Record> depends on this size being set before any node is added.
        SetNodeDataSize(sizeof(Record));
        SetDragImageKind(diNoImage);
        // Multi-selection lets the stage select nodes 1 and 3 together.
        TreeOptions().SetSelectionOptions({ toMultiSelect });
        // Load reads the same single int in the same order that save wrote it; any other payload
        // would shift the stream.
        OnSaveNode = [](TBaseTree& tree, PTreeNode node, TStream& stream) {
            stream.WriteBuffer(&tree.GetNodeData<Record>(node)->Id, sizeof(int));
        };
        OnLoadNode = [](TBaseTree& tree, PTreeNode node, TStream& stream) {
            stream.ReadBuffer(&tree.GetNodeData<Record>(node)->Id, sizeof(int));
        };
    }
    // The nodes go while the window they report to still exists.
    ~DragTree() override { Clear(); }
    // Adds a child under parent (top level when parent is nullptr) and stamps its id. It returns
    // the node so that calls can nest, as in Add(Add(nullptr, i), 100 + i).
    PTreeNode Add(PTreeNode parent, int id)
    {
        PTreeNode node = AddChild(parent);
        GetNodeData<Record>(node)->Id = id;
        return node;
    }
    // Walks every node in tree order without triggering init events. It returns the first node
    // with that id, or nullptr when none has it.
    PTreeNode ById(int id)
    {
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
            if (GetNodeData<Record>(n)->Id == id)
                return n;
        return nullptr;
    }
    // Lists ids in tree order, each prefixed by one '>' per level and separated by spaces. For
    // example, node 1 with child 11 followed by 2 gives "1 >11 2". An empty tree gives "".
    std::string Shape()
    {
        std::string out;
        for (PTreeNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
            out += (out.empty() ? "" : " ") + std::string(GetNodeLevel(n), '>')
                + std::to_string(GetNodeData<Record>(n)->Id);
        return out;
    }
    // The middle of the label of the node on display at row (client coordinates).
    TPoint RowLabel(int row) const { return { 40, row * 18 + 9 }; }
};

// A control drag's enter or move at a client point (the headless tree's screen is its client).
void controlDrag(TBaseTree& tree, TDragMessage what, TPoint p, TDragObject* source = nullptr)
{
    // The record holds the point, the source (null for these headless drags), the target tree and
    // a zero.
    TDragRec rec { p, source, &tree, 0 };
    // Sends the drag through the tree's own message handling, the same path a framework control
    // drag would take.
    tree.Perform(CM_DRAG, what, reinterpret_cast<LPARAM>(&rec));
}

TEST(DragOver, TheDropTargetExpandsAfterTheDelayAndTheEdgeScrollsWhileThePointerRests)
{
    // The tree's timers compare against this clock, so time moves only when the test adds to Now.
    FakeClock clock;
    DragTree tree;
    // Thirty collapsed top-level nodes 0 to 29, each with a hidden child 100 + i. Row n therefore
    // shows node n.
    for (int i = 0; i < 30; ++i)
        tree.Add(tree.Add(nullptr, i), 100 + i);
    // Adds auto-scroll to the existing auto options and keeps the others.
    tree.TreeOptions().SetAutoOptions(
        tree.TreeOptions().AutoOptions() + TTreeAutoOptions { toAutoScroll });
    std::vector<TDragState> states;
    tree.OnDragOver = [&](TBaseTree&, TObject*, TShiftState, TDragState state, const TPoint&,
                          TDropMode, std::uint32_t&, bool&) { states.push_back(state); };

    // Row 2's label centre is {40, 45}, which is node 2's label, so the drop mode is on the node.
    controlDrag(tree, dmDragEnter, tree.RowLabel(2));
    PTreeNode third = tree.ById(2);
    EXPECT_EQ(tree.DropTargetNode(), third);
    EXPECT_EQ(tree.LastDropMode(), dmOnNode) << "over the label";
    EXPECT_TRUE(tree.TreeStates().Contains(tsVCLDragging));
    // Entering over a node starts exactly one expand timer.
    ASSERT_EQ(tree.Window.Timers.count(ExpandTimer), 1u);
    // Ten milliseconds short of the delay, the timer is not due yet.
    clock.Now += tree.AutoExpandDelay() - 10;
    tree.Window.FireDueTimers(tree);
    EXPECT_FALSE(third->States & vsExpanded) << "not before the delay";
    clock.Now += 10;
    tree.Window.FireDueTimers(tree);
    EXPECT_TRUE(third->States & vsExpanded) << "the node the drag rests on opens";

    // Beside the label, below the row's middle: the drop goes below the node.
    controlDrag(tree, dmDragMove, { 150, 4 * 18 + 14 });
    // Point {150, 86} lies in row 4 (y 72 to 90), below the row's middle at 81, and right of the
    // 60-pixel label. That gives dmBelow rather than dmOnNode.
    EXPECT_EQ(tree.LastDropMode(), dmBelow);

    // The pointer comes to rest in the bottom edge zone.
    controlDrag(tree, dmDragMove, { 100, 175 });
    // The pointer is 5 pixels above the 180-pixel client's bottom. Nothing scrolls before the
    // scroll delay has passed.
    EXPECT_EQ(tree.OffsetY(), 0);
    clock.Now += tree.AutoScrollDelay();
    tree.Window.FireDueTimers(tree);
    // A negative offset means the content has moved up to show lower rows.
    const int first = tree.OffsetY();
    EXPECT_LT(first, 0) << "scrolled once the delay was over, without another move";
    clock.Now += 10;
    tree.Window.FireDueTimers(tree);
    EXPECT_LT(tree.OffsetY(), first) << "and goes on while the pointer rests there";

    // Leaving at y 250, outside the client, must reset all the drag state checked below.
    controlDrag(tree, dmDragLeave, { 100, 250 });
    EXPECT_EQ(tree.DropTargetNode(), nullptr);
    EXPECT_TRUE(tree.Window.Timers.empty()) << "leaving stops the expand and scroll timers";
    EXPECT_FALSE(tree.TreeStates().ContainsAny({ tsVCLDragging, tsScrolling, tsScrollPending }));
    EXPECT_EQ(states.front(), dsDragEnter);
    EXPECT_EQ(states.back(), dsDragLeave);
    EXPECT_EQ(CheckTreeInvariants(tree), "");
}

// ---------------------------------------------------------------------------------------------
// Data drags through a scripted loop

// Source: 1 (with 11), 2, 3, 4, 5 with 1 and 3 selected. Target: 100, 200. The target takes
// drops after the node under the pointer, moving the nodes when the effect is a move.
struct DataDragStage {
    // Source tree: 1 (with child 11), 2, 3, 4, 5; nodes 1 and 3 are selected.
    DragTree source;
    DragTree target;
    ScriptedDragLoop loop;
    // One entry per drop taken by either tree, as "<tree|outside> <effect> <format count>".
    std::vector<std::string> drops;

    DataDragStage()
    {
        source.Add(source.Add(nullptr, 1), 11);
        for (int id : { 2, 3, 4, 5 })
            source.Add(nullptr, id);
        // Selecting 1 and 3 makes them the dragged nodes; 11 travels with its parent 1.
        source.AddToSelection(source.ById(1));
        source.AddToSelection(source.ById(3));
        target.Add(nullptr, 100);
        target.Add(nullptr, 200);
        // Both trees accept every drag over them and take every drop the same way, so a test can
        // drop onto either one.
        for (DragTree* tree : { &source, &target }) {
            tree->OnDragOver = [](TBaseTree&, TObject*, TShiftState, TDragState, const TPoint&,
                                   TDropMode, std::uint32_t&, bool& accept) { accept = true; };
            tree->OnDragDrop = [this](TBaseTree& sender, TObject* from, IDataObject* data,
                                   const std::vector<TClipFormat>& formats, TShiftState,
                                   const TPoint&, std::uint32_t& effect, TDropMode) {
                // from is non-null only when the drop came from a tree in this program. The effect
                // is the DROPEFFECT value (1 copy, 2 move).
                drops.push_back(std::string(from ? "tree" : "outside") + " "
                    + std::to_string(effect) + " " + std::to_string(formats.size()));
                // Inserts the data's nodes after the node under the pointer. GetTreeFromDataObject
                // finds the source tree, or yields null for data from outside. A move is flagged
                // only when the effect is exactly DROPEFFECT_MOVE.
                sender.ProcessOLEData(TBaseTree::GetTreeFromDataObject(data), *data,
                    sender.DropTargetNode(), amInsertAfter, effect == DROPEFFECT_MOVE);
            };
        }
    }
    // The user drags over into tree and drops at p with the keys held.
    void dropOn(DragTree& tree, TPoint p, std::uint32_t keys = 0)
    {
        // The loop runs this script in place of the system drag loop. It enters, hovers and drops
        // at one point, and the drop's effect becomes the drag's result. The script holds tree by
        // reference, so that tree must outlive the drag.
        loop.Script
            = [&tree, p, keys](const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
                  DeliverDataDrag(tree, ddEnter, data, p, keys, allowed);
                  DeliverDataDrag(tree, ddOver, data, p, keys, allowed);
                  return DeliverDataDrag(tree, ddDrop, data, p, keys, allowed);
              };
    }
};

TEST(DataDrag, ACopyDuplicatesInOrderAndAMoveTakesTheNodesAcross)
{
    struct Case {
        std::uint32_t keys;
        const char* drop;
        const char* source;
        const char* target;
    };
    // No keys copies (effect 1) and leaves the source whole. Shift moves (effect 2), so the source
    // loses 1, 11 and 3. Either way, the target gets them after node 100 on row 0, with 11 still
    // under 1.
    const Case cases[] = {
        { 0, "tree 1 1", "1 >11 2 3 4 5", "100 1 >11 3 200" },
        { MK_SHIFT, "tree 2 1", "2 4 5", "100 1 >11 3 200" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        DataDragStage s;
        s.dropOn(s.target, s.target.RowLabel(0), c.keys);
        // BeginDrag(true) starts at once. The scripted loop runs to its end inside this call, so
        // every result is ready when it returns.
        s.source.BeginDrag(true);
        // Copy and move are both allowed, as the message says.
        EXPECT_EQ(s.loop.Allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE) << "from DragOperations";
        EXPECT_EQ(s.drops, std::vector<std::string> { c.drop });
        EXPECT_EQ(s.source.Shape(), c.source);
        EXPECT_EQ(s.target.Shape(), c.target);
        EXPECT_EQ(CheckTreeInvariants(s.source), "");
        EXPECT_EQ(CheckTreeInvariants(s.target), "");
        // After the drag, no dragging or drop-target state is left in either tree.
        EXPECT_FALSE(s.source.TreeStates().Contains(tsOLEDragging));
        EXPECT_FALSE(s.source.DragSourceState().Dragging());
        EXPECT_EQ(s.target.DropTargetNode(), nullptr);
    }
}

TEST(DataDrag, ADragStartCancelsTheRunningEdit)
{
    DataDragStage s;
    // The fake link records the calls made to the editor, so the test can see a cancel rather than
    // an accept.
    auto link = std::make_shared<FakeLink>();
    s.source.TreeOptions().SetMiscOptions(s.source.TreeOptions().MiscOptions().Include(toEditable));
    s.source.OnCreateEditor = [&](TBaseTree&, PTreeNode, TColumnIndex,
                                  std::shared_ptr<ITreeEditLink>& out) { out = link; };
    // The editor opens on node 3, one of the selected nodes that the drag will carry.
    ASSERT_TRUE(s.source.EditNode(s.source.ById(3), NoColumn));
    s.dropOn(s.target, s.target.RowLabel(0));
    s.source.BeginDrag(true);
    EXPECT_FALSE(s.source.IsEditing());
    // The last call to the editor must be the cancel.
    EXPECT_EQ(link->Calls.back(), "cancel") << "the typed text is not taken";
    EXPECT_EQ(s.drops.size(), 1u);
}

TEST(DataDrag, AMoveWithinTheTreeKeepsTheMovedNodesFromTheAutoDelete)
{
    DataDragStage s;
    // Rows show 1, 2, 3, 4, 5 with 11 hidden, so row 3 is node 4.
    s.dropOn(s.source, s.source.RowLabel(3)); // node 4, within the tree: a move by default
    s.source.BeginDrag(true);
    EXPECT_EQ(s.drops, std::vector<std::string> { "tree 2 1" });
    // Nodes 1 (with 11) and 3 are inserted after 4. The auto-delete removes the old copies but not
    // the new ones, so the move yields no losses.
    EXPECT_EQ(s.source.Shape(), "2 4 1 >11 3 5") << "moved in their order, none deleted";
    EXPECT_EQ(CheckTreeInvariants(s.source), "");

    // Dropped on one of the dragged nodes' own children: that node stays where it is.
    DataDragStage t;
    // Expanding 1 shows 11 on row 1.
    t.source.ToggleNode(t.source.ById(1));
    t.source.AddToSelection(t.source.ById(11));
    // The dragged nodes are now 1 and its own child 11.
    t.source.RemoveFromSelection(t.source.ById(3));
    // The drop lands on row 1, node 11, which is inside the dragged node 1.
    t.dropOn(t.source, t.source.RowLabel(1));
    t.source.BeginDrag(true);
    // The tree comes out exactly as it went in, with 11 still under 1.
    EXPECT_EQ(t.source.Shape(), "1 >11 2 3 4 5");
    EXPECT_EQ(CheckTreeInvariants(t.source), "");
}

TEST(DataDrag, AMoveToAnotherProgramDeletesOnlyWhatIsStillThere)
{
    DataDragStage s;
    // The other program takes the move; meanwhile the owner deletes one of the dragged nodes.
    s.loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t) {
        EXPECT_TRUE(data->GetData(StringTreeDataFormat())) << "rendered when asked";
        s.source.DeleteNode(s.source.ById(3));
        return std::uint32_t(DROPEFFECT_MOVE);
    };
    s.source.BeginDrag(true);
    // The auto-delete removes 1 and 11, and skips 3, which is already gone.
    EXPECT_EQ(s.source.Shape(), "2 4 5");
    EXPECT_EQ(CheckTreeInvariants(s.source), "");

    DataDragStage keep;
    // Clearing every auto option also drops toAutoDeleteMovedNodes.
    keep.source.TreeOptions().SetAutoOptions({});
    keep.loop.Script = [](const std::shared_ptr<IDataObject>&, std::uint32_t) {
        return std::uint32_t(DROPEFFECT_MOVE);
    };
    keep.source.BeginDrag(true);
    EXPECT_EQ(keep.source.Shape(), "1 >11 2 3 4 5") << "without toAutoDeleteMovedNodes";
}

TEST(DataDrag, TheOwnersDataObjectTravelsInsteadOfTheTreesOwn)
{
    // One built on the tree's own adds a note and still names the tree.
    struct Noted : TTreeDataObject {
        using TTreeDataObject::TTreeDataObject;
        // Registering the same name again returns the same format, so every call yields one value
        // to compare.
        static TClipFormat Note() { return RegisterClipboardFormat("Drag Test Note"); }
        // The tree's own formats plus the note, which is why the derived case counts 2 formats.
        std::vector<TClipFormat> Formats() const override
        {
            std::vector<TClipFormat> formats = TTreeDataObject::Formats();
            formats.push_back(Note());
            return formats;
        }
        std::optional<std::vector<std::uint8_t>> GetData(TClipFormat format) override
        {
            // Only the note format is answered here; every other format goes to the tree's own
            // object.
            if (format == Note())
                return std::vector<std::uint8_t> { 'n' };
            return TTreeDataObject::GetData(format);
        }
    };
    struct Case {
        bool derived;
        const char* drop;
    };
    // Both are moved with Shift: the tree's nodes by the shortcut, the other's bytes as copies
    // and the originals deleted as gone to another program.
    for (Case c : { Case { true, "tree 2 2" }, Case { false, "outside 2 1" } }) {
        SCOPED_TRACE(c.drop);
        DataDragStage s;
        std::shared_ptr<IDataObject> own;
        if (c.derived) {
            // Built on the source tree, so GetTreeFromDataObject can still find that tree.
            own = std::make_shared<Noted>(s.source, false);
        } else {
            auto bytes = std::make_shared<TBytesDataObject>();
            // Holds only the rendered bytes of nodes 1 (with 11) and 3, with nothing linking them
            // to a tree.
            bytes->SetData(StringTreeDataFormat(),
                s.source.RenderTreeData({ s.source.ById(1), s.source.ById(3) }));
            own = bytes;
        }
        // The owner's object replaces the one the tree would build for itself.
        s.source.OnCreateDataObject
            = [&](TBaseTree&, std::shared_ptr<IDataObject>& data) { data = own; };
        s.dropOn(s.target, s.target.RowLabel(0), MK_SHIFT);
        // Keeps the drop script in a local so the wrapper below can call it without calling
        // itself.
        std::function<std::uint32_t(const std::shared_ptr<IDataObject>&, std::uint32_t)> drop
            = s.loop.Script;
        // Checks that the loop is handed the owner's object itself, then lets the drop run as
        // before.
        s.loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
            EXPECT_EQ(data, own);
            return drop(data, allowed);
        };
        s.source.BeginDrag(true);
        EXPECT_EQ(s.drops, std::vector<std::string> { c.drop });
        // Both cases end with the source missing 1, 11 and 3. The bytes-only case gets there
        // through the delete that follows a move out of the tree.
        EXPECT_EQ(s.source.Shape(), "2 4 5");
        EXPECT_EQ(s.target.Shape(), "100 1 >11 3 200");
        EXPECT_EQ(CheckTreeInvariants(s.source), "");
        EXPECT_EQ(CheckTreeInvariants(s.target), "");
    }
}

// A drag manager of the owner's that logs each step it is handed, with the effect, and leaves
// the work to the tree's own manager.
class RecordingManager : public TTreeDragManager {
public:
    // The log is held by reference, so the vector must outlive the manager.
    RecordingManager(std::vector<std::string>& log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    // Each step calls the base first, then logs, so the logged effect is the one the base left in
    // rec.
    void DragEnter(ITreeDragTarget& tree, TDataDragRec& rec) override
    {
        TTreeDragManager::DragEnter(tree, rec);
        note("enter", rec.Effect);
    }
    void DragOver(ITreeDragTarget& tree, TDataDragRec& rec) override
    {
        TTreeDragManager::DragOver(tree, rec);
        note("over", rec.Effect);
    }
    void DragLeave(ITreeDragTarget& tree) override
    {
        TTreeDragManager::DragLeave(tree);
        note("leave", 0);
    }
    void Drop(ITreeDragTarget& tree, TDataDragRec& rec) override
    {
        TTreeDragManager::Drop(tree, rec);
        note("drop", rec.Effect);
    }
    // Logs the allowed effects before the drag and the drag's result after it.
    std::uint32_t DoDragDrop(TWinControl& source, const std::shared_ptr<IDataObject>& data,
        std::uint32_t allowedEffects, const TBitmap& image, TPoint hotSpot) override
    {
        note("drag", allowedEffects);
        const std::uint32_t effect
            = TTreeDragManager::DoDragDrop(source, data, allowedEffects, image, hotSpot);
        note("dragged", effect);
        return effect;
    }

private:
    // Entries look like "target over 2": manager name, step, effect.
    void note(const char* step, std::uint32_t effect)
    {
        m_log.push_back(m_name + " " + step + " " + std::to_string(effect));
    }
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(DataDrag, TheOwnersDragManagerCarriesTheDragsBothWaysAndIsAskedOnce)
{
    DataDragStage s;
    std::vector<std::string> log;
    int asked = 0;
    // Each tree's manager is a recorder named after the tree that asked for it. asked counts how
    // often either tree asks.
    for (DragTree* tree : { &s.source, &s.target })
        tree->OnCreateDragManager
            = [&](TBaseTree& sender, std::shared_ptr<ITreeDragManager>& manager) {
                  ++asked;
                  manager = std::make_shared<RecordingManager>(
                      log, &sender == &s.source ? "source" : "target");
              };
    // While the drop is taken, the target's manager holds the drag and knows its source.
    TTreeDragDropEvent drop = s.target.OnDragDrop;
    // Checks the target manager's state while the drop runs, then passes it to the stage's own
    // drop handler.
    s.target.OnDragDrop = [&](TBaseTree& sender, TObject* from, IDataObject* data,
                              const std::vector<TClipFormat>& formats, TShiftState shift,
                              const TPoint& pt, std::uint32_t& effect, TDropMode mode) {
        EXPECT_TRUE(sender.DragManager().IsDropTarget());
        EXPECT_EQ(sender.DragManager().DataObject().get(), data);
        EXPECT_EQ(sender.DragManager().DragSource(), &s.source);
        drop(sender, from, data, formats, shift, pt, effect, mode);
    };
    s.dropOn(s.target, s.target.RowLabel(0), MK_SHIFT);
    s.source.BeginDrag(true);
    // The source offers 3 (copy or move). Shift turns each target step into 2 (move), and the move
    // is what returns to the source.
    EXPECT_EQ(log,
        (std::vector<std::string> { "source drag 3", "target enter 2", "target over 2",
            "target drop 2", "source dragged 2" }));
    EXPECT_EQ(s.drops, std::vector<std::string> { "tree 2 1" }) << "the source tree was found";
    EXPECT_EQ(s.source.Shape(), "2 4 5") << "the drag's own nodes moved across";
    EXPECT_EQ(s.target.Shape(), "100 1 >11 3 200");
    EXPECT_FALSE(s.target.DragManager().IsDropTarget());
    EXPECT_FALSE(s.target.DragManager().DataObject());
    EXPECT_FALSE(s.source.DragSourceState().Dragging());

    // A drag within the source waits for the pointer to pass its threshold; the managers made
    // at the first need serve it.
    log.clear();
    // After the first drag the source shows 2, 4, 5, so row 0 is node 2.
    const TPoint press = s.source.RowLabel(0);
    s.source.Press(press.X, press.Y);
    // Without true, the drag waits until the pointer has moved 10 pixels from the press.
    s.source.BeginDrag(false, 10);
    // The script then drops within the source on row 2, node 5.
    s.dropOn(s.source, s.source.RowLabel(2));
    // At 6 pixels the drag has not started, so nothing is logged.
    s.source.MoveMouse(press.X + 6, press.Y);
    EXPECT_TRUE(log.empty()) << "not before the threshold";
    // At 11 pixels the threshold is passed, and the whole scripted drag runs within this move.
    s.source.MoveMouse(press.X + 11, press.Y);
    EXPECT_EQ(log,
        (std::vector<std::string> { "source drag 3", "source enter 2", "source over 2",
            "source drop 2", "source dragged 2" }));
    // Node 2 was moved after node 5.
    EXPECT_EQ(s.source.Shape(), "4 5 2");
    // Each tree asked only once, and the second drag reused the source's manager.
    EXPECT_EQ(asked, 2) << "once for each tree";
    EXPECT_EQ(CheckTreeInvariants(s.source), "");
    EXPECT_EQ(CheckTreeInvariants(s.target), "");
}

TEST(DataDrag, AnOwnersDragManagerMayOutliveItsTreeAndNoneGivenMakesTheTreesOwn)
{
    // Declared outside the stage so that it lives on after both trees are destroyed.
    std::shared_ptr<ITreeDragManager> kept;
    int sourceAsked = 0;
    {
        DataDragStage s;
        s.target.OnCreateDragManager = [&](TBaseTree&, std::shared_ptr<ITreeDragManager>& manager) {
            manager = kept = std::make_shared<TTreeDragManager>();
        };
        // The handler leaves the manager empty, so the tree must build its own.
        s.source.OnCreateDragManager
            = [&](TBaseTree&, std::shared_ptr<ITreeDragManager>&) { ++sourceAsked; };
        // The trees go while the drag is still over the target.
        s.loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
            return DeliverDataDrag(s.target, ddEnter, data, s.target.RowLabel(0), 0, allowed);
        };
        s.source.BeginDrag(true);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->IsDropTarget());
        EXPECT_EQ(kept->DragSource(), &s.source);
        // The two holders are this variable and the target tree.
        EXPECT_EQ(kept.use_count(), 2) << "the tree holds it beside the owner";
        EXPECT_TRUE(dynamic_cast<TTreeDragManager*>(&s.source.DragManager()))
            << "nothing given: the tree's own";
        // A second drag must not ask the owner again.
        s.source.BeginDrag(true);
        EXPECT_EQ(sourceAsked, 1);
    }
    EXPECT_EQ(kept.use_count(), 1) << "the freed tree let go of it";
    EXPECT_EQ(kept->DragSource(), nullptr) << "the freed source is not found";
}

TEST(DataDrag, ARefusedDropChangesNothing)
{
    DataDragStage s;
    // The target refuses every drag over it, so no drop reaches it.
    s.target.OnDragOver = [](TBaseTree&, TObject*, TShiftState, TDragState, const TPoint&,
                              TDropMode, std::uint32_t&, bool& accept) { accept = false; };
    s.dropOn(s.target, s.target.RowLabel(0), MK_SHIFT);
    s.source.BeginDrag(true);
    EXPECT_TRUE(s.drops.empty());
    // Even with Shift, a refused move deletes nothing from the source.
    EXPECT_EQ(s.source.Shape(), "1 >11 2 3 4 5");
    EXPECT_EQ(s.target.Shape(), "100 200");

    // A tree that takes no data drags answers none at all.
    DataDragStage closed;
    // With every misc option cleared, the target's drop handler is never called.
    closed.target.TreeOptions().SetMiscOptions({});
    closed.dropOn(closed.target, closed.target.RowLabel(0));
    closed.source.BeginDrag(true);
    EXPECT_TRUE(closed.drops.empty());
}

TEST(DataDrag, BytesFromAnotherProgramGoInAndDamagedOnesChangeNothing)
{
    DataDragStage s;
    // The bytes of nodes 1 (with 11) and 3, as another program would hand them over.
    const std::vector<std::uint8_t> bytes
        = s.source.RenderTreeData({ s.source.ById(1), s.source.ById(3) });
    auto data = std::make_shared<TBytesDataObject>();
    data->SetData(StringTreeDataFormat(), bytes);
    const TPoint p = s.target.RowLabel(1);
    // Enters with Shift but drops with no keys, so the drop's own keys decide the effect, which is
    // a copy.
    DeliverDataDrag(s.target, ddEnter, data, p, MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(DeliverDataDrag(s.target, ddDrop, data, p, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE),
        DROPEFFECT_COPY);
    EXPECT_EQ(s.drops, std::vector<std::string> { "outside 1 1" }) << "no source tree";
    // Dropped on row 1, node 200, so the nodes are inserted after it.
    EXPECT_EQ(s.target.Shape(), "100 200 1 >11 3");

    // Drops the last three bytes, so the stream ends early while loading.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
    auto damaged = std::make_shared<TBytesDataObject>();
    damaged->SetData(StringTreeDataFormat(), cut);
    DeliverDataDrag(s.target, ddEnter, damaged, p, 0, DROPEFFECT_COPY);
    // The load error propagates out of the drop, and the tree is left as it was before.
    EXPECT_THROW(DeliverDataDrag(s.target, ddDrop, damaged, p, 0, DROPEFFECT_COPY), ETreeError);
    EXPECT_EQ(s.target.Shape(), "100 200 1 >11 3");
    EXPECT_EQ(s.target.DropTargetNode(), nullptr) << "the failed drop still ends the drag";
    EXPECT_FALSE(s.target.DropTargetState().Active());
    EXPECT_EQ(CheckTreeInvariants(s.target), "");

    // Files from a file manager are no tree data.
    auto files = std::make_shared<TBytesDataObject>();
    // Only a file drop format, no tree format, so nothing is inserted and the call returns false.
    files->SetData(CF_HDROP, { '/', 'a', 0, 0 });
    EXPECT_FALSE(s.target.ProcessOLEData(nullptr, *files, nullptr, amAddChildLast, false));
}

// ---------------------------------------------------------------------------------------------
// A control drag between two trees in real windows

class TwoTrees : public GuiTest {
protected:
    // The form owns both trees, so resetting it frees them; the raw pointers are not owners.
    std::unique_ptr<TForm> form;
    TStringTree* library = nullptr;
    TStringTree* albums = nullptr;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        // Both trees get five root nodes labelled by index.
        for (TStringTree** tree : { &library, &albums }) {
            *tree = new TStringTree(static_cast<TComponent*>(form.get()));
            (*tree)->SetParent(form.get());
            (*tree)->SetRootNodeCount(5);
            (*tree)->OnGetText = [](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                                     std::u16string& text) {
                // One digit per index is enough, because there are only five roots.
                text = u"node " + std::u16string(1, char16_t(u'0' + node->Index));
            };
        }
        library->SetBounds(0, 0, 200, 200);
        // albums starts at form x 200, so a library client point with x 240 falls at x 40 in
        // albums.
        albums->SetBounds(200, 0, 200, 200);
        // A control drag, carrying no data object.
        library->SetDragType(dtVCL);
        // A press makes the drag pending; it starts once the pointer moves 5 pixels.
        library->OnMouseDown = [this](TObject&, TMouseButton, TShiftState, int, int) {
            library->BeginDrag(false, 5);
        };
        form->Show();
        // The mouse tests need both windows on screen.
        ASSERT_TRUE(WaitWhilePumping([&] { return albums->Showing() && library->Showing(); }));
    }

    void TearDown() override
    {
        // Destroys the form and its trees before the GUI test's own teardown.
        form.reset();
        GuiTest::TearDown();
    }

    // The label middle of row n, at x 40, using the real node height rather than DragTree's 18.
    TPoint label(int row) const
    {
        const int height = int(library->DefaultNodeHeight());
        return { 40, row * height + height / 2 };
    }
};

TEST_F(TwoTrees, NodesDragByMouseOntoTheOtherTree)
{
    std::vector<TDragState> states;
    // The tree accepts only drags that come from library.
    albums->OnDragOver = [&](TBaseTree&, TObject* source, TShiftState, TDragState state,
                             const TPoint&, TDropMode, std::uint32_t&, bool& accept) {
        states.push_back(state);
        accept = source == library;
    };
    PTreeNode dropped = nullptr;
    TObject* droppedFrom = nullptr;
    bool withData = true;
    albums->OnDragDrop = [&](TBaseTree& sender, TObject* source, IDataObject* data,
                             const std::vector<TClipFormat>& formats, TShiftState, const TPoint&,
                             std::uint32_t&, TDropMode) {
        dropped = sender.DropTargetNode();
        droppedFrom = source;
        // Stays false only when the drop had neither a data object nor formats.
        withData = data != nullptr || !formats.empty();
    };
    TObject* endedOn = nullptr;
    library->OnEndDrag = [&](TObject&, TObject* target, int, int) { endedOn = target; };

    // The press on row 1 selects node 1 and leaves the drag pending.
    Synthetic::MouseDown(*library, mbLeft, label(1).X, label(1).Y);
    PTreeNode second = library->GetFirst()->NextSibling;
    EXPECT_TRUE(library->Selected(second));
    EXPECT_TRUE(library->TreeStates().Contains(tsVCLDragPending));
    // A 3-pixel move is below the 5-pixel threshold.
    Synthetic::MouseMove(*library, label(1).X + 3, label(1).Y, { ssLeft });
    EXPECT_TRUE(states.empty()) << "within the threshold";
    // Checks the x 240 to x 40 mapping that the next move relies on.
    const TPoint over = albums->ScreenToClient(library->ClientToScreen({ 240, label(3).Y }));
    ASSERT_EQ(over, (TPoint { 40, label(3).Y }));
    // This move passes the threshold and lands on albums' row 3.
    Synthetic::MouseMove(*library, 240, label(3).Y, { ssLeft });
    PTreeNode fourth = albums->GetFirst()->NextSibling->NextSibling->NextSibling;
    EXPECT_EQ(albums->DropTargetNode(), fourth);
    EXPECT_TRUE(albums->TreeStates().Contains(tsVCLDragging));
    // Releasing over albums drops there.
    Synthetic::MouseUp(*library, mbLeft, 240, label(3).Y);

    EXPECT_EQ(dropped, fourth);
    EXPECT_EQ(droppedFrom, library);
    EXPECT_FALSE(withData) << "a control drag carries no data";
    EXPECT_EQ(endedOn, albums);
    EXPECT_EQ(states.front(), dsDragEnter);
    EXPECT_EQ(albums->DropTargetNode(), nullptr);
    EXPECT_FALSE(albums->TreeStates().Contains(tsVCLDragging));
    EXPECT_FALSE(
        library->TreeStates().ContainsAny({ tsVCLDragPending, tsVCLDragging, tsLeftButtonDown }));
    EXPECT_FALSE(library->Dragging());
}

TEST_F(TwoTrees, AClickThatStartsNoDragIsAnOrdinaryClickAndEscapeCancels)
{
    // Without the drag started on press, the tree's own drag-allowed check decides.
    library->OnMouseDown = nullptr;
    library->TreeOptions().SetSelectionOptions({ toMultiSelect });
    library->OnDragAllowed
        = [](TBaseTree&, PTreeNode, TColumnIndex, bool& allowed) { allowed = true; };
    PTreeNode first = library->GetFirst(), second = first->NextSibling;
    // A plain click on row 0, then a Ctrl-click on row 1, selects both nodes.
    Synthetic::Click(*library, label(0).X, label(0).Y);
    Synthetic::Click(*library, label(1).X, label(1).Y, mbLeft, { ssCtrl });
    ASSERT_EQ(library->SelectedCount(), 2u);

    // A press on a selected node waits to see whether it drags; the release makes it a click.
    Synthetic::MouseDown(*library, mbLeft, label(1).X, label(1).Y);
    // A press on a node that is already selected keeps the drag pending instead of changing the
    // selection.
    EXPECT_TRUE(library->Dragging());
    EXPECT_EQ(library->SelectedCount(), 2u) << "the selection stays for a drag";
    Synthetic::MouseUp(*library, mbLeft, label(1).X, label(1).Y);
    EXPECT_FALSE(library->Dragging());
    // Only on release does the press become a click that leaves just node 1 selected.
    EXPECT_FALSE(library->Selected(first)) << "released without a drag: only the node clicked";
    EXPECT_TRUE(library->Selected(second));

    std::vector<TDragState> states;
    albums->OnDragOver = [&](TBaseTree&, TObject*, TShiftState, TDragState state, const TPoint&,
                             TDropMode, std::uint32_t&, bool&) { states.push_back(state); };
    int ends = 0;
    // A cancelled drag ends with no target.
    library->OnEndDrag = [&](TObject&, TObject* target, int, int) {
        ++ends;
        EXPECT_EQ(target, nullptr);
    };
    Synthetic::MouseDown(*library, mbLeft, label(1).X, label(1).Y);
    // x 250 in library is x 50 in albums, on row 2. The move is far past the threshold, so the
    // drag is over albums.
    Synthetic::MouseMove(*library, 250, label(2).Y, { ssLeft });
    ASSERT_EQ(albums->DropTargetNode(), albums->GetFirst()->NextSibling->NextSibling);
    // Escape cancels the drag, so albums gets a leave and library's end-drag handler runs.
    Synthetic::PressKey(*albums, VK_ESCAPE);
    EXPECT_EQ(states.back(), dsDragLeave);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(albums->DropTargetNode(), nullptr);
    EXPECT_FALSE(
        library->TreeStates().ContainsAny({ tsVCLDragPending, tsVCLDragging, tsLeftButtonDown }));
    EXPECT_TRUE(library->Selected(second)) << "a cancelled drag leaves the selection";
}

} // namespace
