// Data drags between two trees in real windows, delivered as the toolkit's drag events: the
// tree's own data object (the source known, moves by the shortcut), the same bytes as another
// program offers them (the source unknown: copies), a file manager's URI list, damaged bytes;
// and the picture a data drag carries.
#include "TreeInvariants.h"
#include "platform/Application.h"
#include "platform/DataDrag.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedDragLoop.h"
#include "platform/testing/SyntheticInput.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace treeview;
using namespace treetest;

namespace {

// What the target's OnDragDrop saw.
struct Drop {
    // True when OnDragDrop received a non-null source object.
    bool SourceKnown = false;
    // The effect as OnDragDrop received it, before ProcessOLEData.
    std::uint32_t Effect = 0;
    std::vector<TClipFormat> Formats;
    // File names read from the CF_HDROP block, when the drop carries one.
    std::vector<std::string> Files;
};

// Source: 1 (with 11), 2, 3, 4 with 1 and 3 selected; target: 100, 200. Each node shows its id
// and carries it through the tree data. The target takes drops after the node under the
// pointer, by the shortcut when the effect is a move from a tree it knows.
struct Windows {
    // Both trees get the form as owner and parent; the struct keeps raw pointers to them.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TStringTree* source = nullptr;
    TStringTree* target = nullptr;
    // A drag started from the source runs loop.Script with the data object and the allowed
    // effects; Image and HotSpot keep the drag picture.
    ScriptedDragLoop loop;
    std::vector<Drop> drops;
    // Messages of exceptions that reach Application->OnException, collected instead of shown.
    std::vector<std::string> errors;

    Windows()
    {
        form->SetBounds(0, 0, 400, 200);
        for (TStringTree** tree : { &source, &target }) {
            *tree = new TStringTree(static_cast<TComponent*>(form.get()));
            TStringTree& t = **tree;
            t.SetParent(form.get());
            // Each node holds one int, its id.
            t.SetNodeDataSize(sizeof(int));
            t.TreeOptions().SetSelectionOptions({ toMultiSelect });
            t.OnGetText = [](TCustomStringTree& sender, PTreeNode node, TColumnIndex, TVSTTextType,
                              std::u16string& text) {
                // The caption comes from the id, for example "node 11".
                const std::string id = std::to_string(*sender.GetNodeData<int>(node));
                text = u"node " + std::u16string(id.begin(), id.end());
            };
            // Saving and loading copy the raw int, so a node's id travels through the tree data
            // and comes back unchanged.
            t.OnSaveNode = [](TBaseTree& sender, PTreeNode node, TStream& stream) {
                stream.WriteBuffer(sender.GetNodeData<int>(node), sizeof(int));
            };
            t.OnLoadNode = [](TBaseTree& sender, PTreeNode node, TStream& stream) {
                stream.ReadBuffer(sender.GetNodeData<int>(node), sizeof(int));
            };
            // Any drag over either tree is accepted, so the drop alone decides the outcome.
            t.OnDragOver = [](TBaseTree&, TObject*, TShiftState, TDragState, const TPoint&,
                               TDropMode, std::uint32_t&, bool& accept) { accept = true; };
        }
        source->SetBounds(0, 0, 200, 200);
        target->SetBounds(200, 0, 200, 200);
        // Source: 1 with child 11, then 2, 3 and 4 at top level.
        add(*source, add(*source, nullptr, 1), 11);
        for (int id : { 2, 3, 4 })
            add(*source, nullptr, id);
        add(*target, nullptr, 100);
        add(*target, nullptr, 200);
        // Lets any node of the source start a drag.
        source->OnDragAllowed
            = [](TBaseTree&, PTreeNode, TColumnIndex, bool& allowed) { allowed = true; };
        target->OnDragDrop = [this](TBaseTree& sender, TObject* from, IDataObject* data,
                                 const std::vector<TClipFormat>& formats, TShiftState,
                                 const TPoint&, std::uint32_t& effect, TDropMode) {
            Drop d { from != nullptr, effect, formats, {} };
            if (std::optional<std::vector<std::uint8_t>> block = data->GetData(CF_HDROP))
                d.Files = FileNamesFromDrop(*block);
            drops.push_back(d);
            // GetTreeFromDataObject gives the tree behind the data object; the nodes go after the
            // drop target node, and a move is asked for only when the effect is DROPEFFECT_MOVE.
            sender.ProcessOLEData(TBaseTree::GetTreeFromDataObject(data), *data,
                sender.DropTargetNode(), amInsertAfter, effect == DROPEFFECT_MOVE);
        };
        Application->OnException
            = [this](TObject&, const Exception& error) { errors.push_back(error.Message()); };
        form->Show();
        EXPECT_TRUE(WaitWhilePumping([&] { return source->Showing() && target->Showing(); }));
        source->AddToSelection(byId(*source, 1));
        source->AddToSelection(byId(*source, 3));
    }
    // The OnException handler captures this, so it is cleared before the struct goes.
    ~Windows() { Application->OnException = nullptr; }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    static PTreeNode add(TStringTree& tree, PTreeNode parent, int id)
    {
        PTreeNode node = tree.AddChild(parent);
        *tree.GetNodeData<int>(node) = id;
        return node;
    }
    static PTreeNode byId(TStringTree& tree, int id)
    {
        // Searches every node in tree order for id and returns nullptr when none has it.
        for (PTreeNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n))
            if (*tree.GetNodeData<int>(n) == id)
                return n;
        return nullptr;
    }
    // The ids in tree order, each child marked by its level.
    static std::string shape(TStringTree& tree)
    {
        std::string out;
        for (PTreeNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n))
            out += (out.empty() ? "" : " ") + std::string(tree.GetNodeLevel(n), '>')
                + std::to_string(*tree.GetNodeData<int>(n));
        return out;
    }
    // The middle of a label on display at row (the same in both trees).
    TPoint label(int row) const
    {
        const int height = int(source->DefaultNodeHeight());
        // y is the middle of the row; were the height 18, label(1) would be (30, 27).
        return { 30, row * height + height / 2 };
    }
    // The user presses on node 1 in the source and drags it past the threshold; the loop plays
    // the rest.
    void dragFromSource()
    {
        // Pressing on row 0 (node 1) and moving 20 pixels with the button held starts the drag;
        // the loop runs the script before dragFromSource returns.
        Synthetic::MouseDown(*source, mbLeft, label(0).X, label(0).Y);
        Synthetic::MouseMove(*source, label(0).X + 20, label(0).Y, { ssLeft });
    }
    void expectDragsOver()
    {
        // However a drag ended, no drag state may linger in either tree and both must pass the
        // invariant checks.
        EXPECT_FALSE(source->TreeStates().ContainsAny(
            { tsOLEDragging, tsOLEDragPending, tsLeftButtonDown }));
        EXPECT_FALSE(source->DragSourceState().Dragging());
        EXPECT_EQ(target->DropTargetNode(), nullptr);
        EXPECT_FALSE(target->DropTargetState().Active());
        EXPECT_EQ(CheckTreeInvariants(*source), "");
        EXPECT_EQ(CheckTreeInvariants(*target), "");
    }
};

class DataDragWindows : public GuiTest { };

TEST_F(DataDragWindows, OurDataObjectCopiesOrMovesByTheModifiers)
{
    struct Case {
        bool shift;
        std::uint32_t effect;
        const char* source;
    };
    // Without keys the drop copies and the source keeps everything; Shift makes it a move, which
    // takes 1 (with 11) and 3 out of the source.
    const Case cases[] = {
        { false, DROPEFFECT_COPY, "1 >11 2 3 4" },
        { true, DROPEFFECT_MOVE, "2 4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift ? "shift" : "no keys");
        Windows w;
        std::uint32_t done = 0;
        w.loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
            // The drag passes over the target's row 1 and then row 0, so it drops on node 100; the
            // script returns the effect the target answered.
            done = SendNativeDataDrag(*w.target, data, { w.label(1), w.label(0) }, allowed,
                NativeModifiers { c.shift, false, false, false });
            return done;
        };
        w.dragFromSource();
        EXPECT_EQ(done, c.effect);
        ASSERT_EQ(w.drops.size(), 1u);
        EXPECT_TRUE(w.drops[0].SourceKnown) << "our own object names its tree";
        EXPECT_EQ(w.drops[0].Effect, c.effect);
        EXPECT_EQ(w.drops[0].Formats, w.source->GetNativeClipboardFormats())
            << "the tree data, text, HTML, RTF and CSV";
        EXPECT_EQ(Windows::shape(*w.source), c.source);
        // After 100 come the selected 1, with its child 11, and then 3, in their source order.
        EXPECT_EQ(Windows::shape(*w.target), "100 1 >11 3 200");
        EXPECT_TRUE(w.errors.empty());
        w.expectDragsOver();
    }
}

TEST_F(DataDragWindows, TheSameBytesFromAnotherProgramAreCopiedIn)
{
    // Another program reads our drag's bytes and offers them in its own drag: nothing of ours
    // comes with them, so even a move inserts copies. The move then takes the nodes from the
    // source, as they went to another program.
    struct Case {
        bool shift;
        std::uint32_t effect;
        const char* source;
    };
    const Case cases[] = {
        { false, DROPEFFECT_COPY, "1 >11 2 3 4" },
        { true, DROPEFFECT_MOVE, "2 4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift ? "shift" : "no keys");
        Windows w;
        w.loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t allowed) {
            // Reading the tree data format from our data object gives the bytes another program
            // would read.
            const std::optional<std::vector<std::uint8_t>> bytes
                = data->GetData(StringTreeDataFormat());
            EXPECT_TRUE(bytes);
            const std::string mime = ClipboardFormatMimeType(StringTreeDataFormat());
            EXPECT_EQ(mime, "application/x-ovduderozuzozu-tree-data");
            // The new drag carries only those bytes under the MIME type, with no data object of
            // ours, and drops on row 0.
            return SendNativeDataDrag(*w.target,
                { { mime, bytes ? std::string(bytes->begin(), bytes->end()) : std::string() } },
                { w.label(0) }, allowed, NativeModifiers { c.shift, false, false, false });
        };
        w.dragFromSource();
        ASSERT_EQ(w.drops.size(), 1u);
        // No tree of ours comes with the bytes, so OnDragDrop gets a null source.
        EXPECT_FALSE(w.drops[0].SourceKnown);
        EXPECT_EQ(w.drops[0].Effect, c.effect);
        EXPECT_EQ(Windows::shape(*w.target), "100 1 >11 3 200");
        EXPECT_EQ(Windows::shape(*w.source), c.source);
        w.expectDragsOver();
    }
}

TEST_F(DataDragWindows, AFileManagersUriListArrivesAsLocalPaths)
{
    Windows w;
    // A comment line, a local file with an escaped space, a web address, a file on another host
    // and a local file at the root.
    const std::string list = "# from a file manager\r\n"
                             "file:///tmp/a%20b.jpg\r\n"
                             "http://example.invalid/c.jpg\r\n"
                             "file://elsewhere/d.jpg\r\n"
                             "file:///e.png\r\n";
    // All three effects are allowed, yet a file list drops as a copy.
    EXPECT_EQ(SendNativeDataDrag(*w.target, { { "text/uri-list", list } }, { w.label(1) },
                  DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK),
        DROPEFFECT_COPY);
    ASSERT_EQ(w.drops.size(), 1u);
    EXPECT_FALSE(w.drops[0].SourceKnown);
    EXPECT_EQ(w.drops[0].Formats, std::vector<TClipFormat> { CF_HDROP });
    // Only the two local file URIs remain, percent-decoded; the comment, the http URI and the file
    // URI with a host are left out.
    EXPECT_EQ(w.drops[0].Files, (std::vector<std::string> { "/tmp/a b.jpg", "/e.png" }));
    EXPECT_EQ(Windows::shape(*w.target), "100 200") << "paths are no nodes";
    EXPECT_TRUE(w.errors.empty());
}

TEST_F(DataDragWindows, DamagedBytesLeaveTheTreeUnchangedAndTheErrorShows)
{
    Windows w;
    TStringTree& target = *w.target;
    // Node 200 selected and node 100 focused give the checks below a state that a failed drop must
    // not change.
    target.AddToSelection(Windows::byId(target, 200));
    target.SetFocusedNode(Windows::byId(target, 100));
    // A valid block for nodes 1 and 3; each case damages a copy of it.
    const std::vector<std::uint8_t> whole
        = w.source->RenderTreeData({ Windows::byId(*w.source, 1), Windows::byId(*w.source, 3) });
    // The bytes less the last cut ones, with count as the leading count.
    auto damaged = [&](std::size_t cut, std::uint32_t count) {
        // Drops the last cut bytes and writes count little-endian into the first four bytes, or
        // into fewer when the block is shorter.
        std::string bytes(whole.begin(), whole.end() - long(cut));
        for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
            bytes[i] = char(std::uint8_t(count >> (8 * i)));
        return bytes;
    };
    const auto size = std::uint32_t(whole.size());
    struct Case {
        const char* name;
        std::string bytes;
    };
    // size - 4 - 7 equals what follows the count once 7 bytes are cut, so the count agrees but the
    // second node ends early; size claims 4 bytes more than follow; MaxTreeData + 1 is over the
    // limit; a cut of size - 2 leaves 2 bytes, short of a whole count.
    const Case cases[] = {
        { "cut within the second node", damaged(7, size - 4 - 7) },
        { "count past the block", damaged(0, size) },
        { "more than 256 MiB", damaged(0, TBaseTree::MaxTreeData + 1) },
        { "no whole count", damaged(size - 2, 0) },
    };
    const std::string mime = ClipboardFormatMimeType(StringTreeDataFormat());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass, so the check counts only this case's errors.
        w.errors.clear();
        EXPECT_EQ(
            SendNativeDataDrag(target, { { mime, c.bytes } }, { w.label(0) }, DROPEFFECT_COPY),
            DROPEFFECT_NONE);
        EXPECT_EQ(w.errors.size(), 1u) << "the error shows";
        // Shape, node count, focus, selection and drop target all stay as they were before the
        // drop.
        EXPECT_EQ(Windows::shape(target), "100 200");
        EXPECT_EQ(target.GetTotalCount(), 2u);
        EXPECT_EQ(target.FocusedNode(), Windows::byId(target, 100));
        EXPECT_EQ(target.SelectedCount(), 1u);
        EXPECT_TRUE(target.Selected(Windows::byId(target, 200)));
        EXPECT_EQ(target.DropTargetNode(), nullptr);
        EXPECT_FALSE(target.DropTargetState().Active());
        EXPECT_EQ(CheckTreeInvariants(target), "");
    }
}

TEST_F(DataDragWindows, TheDragPictureShowsTheSelectedNodesAroundThePointer)
{
    Windows w;
    TStringTree& source = *w.source;
    w.dragFromSource(); // the loop cancels at once
    w.expectDragsOver();
    TBitmap& picture = w.loop.Image;
    // The picture takes the tree's drag size, with the hot spot at its centre.
    ASSERT_EQ(picture.Width(), source.DragWidth());
    ASSERT_EQ(picture.Height(), source.DragHeight());
    const TPoint hotSpot = w.loop.HotSpot;
    EXPECT_EQ(hotSpot, (TPoint { picture.Width() / 2, picture.Height() / 2 }));

    // The pressed point sits at the hot spot; the rows keep their places around it.
    const int height = int(source.DefaultNodeHeight());
    const TPoint pressed = w.label(0);
    auto rowInPicture = [&](int row) {
        // The pressed point lies in row 0, so row 0 holds the hot spot; were the height 18,
        // pressed.Y would be 9 and row 0 would span hotSpot.Y - 9 to hotSpot.Y + 9.
        const int top = hotSpot.Y + row * height - pressed.Y;
        return TRect { 0, top, picture.Width(), top + height };
    };
    const TColor background = ColorToRGB(source.Color());
    auto blank = [&](const TRect& r) {
        // Rows are clipped to the picture's height; columns are not, since every rect passed in
        // spans its full width.
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, picture.Height()); ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (picture.Canvas().Pixels(x, y) != background)
                    return false;
        return true;
    };
    // On display: 1 (collapsed over 11), 2, 3, 4; 1 and 3 are selected. A selected node's
    // label looks as in the window, moved with the pressed point to the hot spot.
    ASSERT_FALSE(Windows::byId(source, 1)->States & vsExpanded);
    TBitmap shot = RenderControl(source);
    // Half the difference between outer and client width is the border, which offsets client
    // coordinates within the window shot.
    const int frame = (source.Width() - source.ClientWidth()) / 2;
    // Maps window client coordinates to picture coordinates.
    const TPoint moved { hotSpot.X - pressed.X, hotSpot.Y - pressed.Y };
    struct Row {
        int row;
        int id; // 0: not selected
    };
    for (Row r : { Row { 0, 1 }, Row { 1, 0 }, Row { 2, 3 }, Row { 3, 0 } }) {
        SCOPED_TRACE(r.row);
        // The rows of the unselected nodes 2 and 4 must stay background.
        if (r.id == 0) {
            EXPECT_TRUE(blank(rowInPicture(r.row))) << "only selected nodes are painted";
            continue;
        }
        const TRect label = source.GetDisplayRect(Windows::byId(source, r.id), NoColumn, true);
        ASSERT_FALSE(label.IsEmpty());
        // A pixel just inside the label's corner differs from the background, so the label was
        // painted.
        EXPECT_NE(
            picture.Canvas().Pixels(label.Left + moved.X + 2, label.Top + moved.Y + 2), background);
        // Inside the focus frame, which only the window draws.
        int differing = 0;
        // Compares the label shrunk by one pixel on each side.
        for (int y = label.Top + 1; y < label.Bottom - 1; ++y)
            for (int x = label.Left + 1; x < label.Right - 1; ++x)
                differing += picture.Canvas().Pixels(x + moved.X, y + moved.Y)
                    != shot.Canvas().Pixels(x + frame, y + frame);
        EXPECT_EQ(differing, 0);
    }
    // The band above row 0 and the space from row 4's top down, past node 4, hold no paint.
    EXPECT_TRUE(blank({ 0, 0, picture.Width(), rowInPicture(0).Top })) << "above the tree";
    EXPECT_TRUE(blank({ 0, rowInPicture(4).Top, picture.Width(), picture.Height() }))
        << "below the last node";
}

} // namespace
