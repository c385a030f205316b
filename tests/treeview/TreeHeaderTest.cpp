// TTreeHeader on its own, serving a recording owner in place of a tree: clamped properties,
// positions and left edges after moves and deletions, hit tests with a scroll offset, auto size
// and spring, splitters, sizing and dragging a column with the mouse, and the header stream of
// every version, whole and damaged, and the header's picture with what the owner draws.
#include "platform/TBitmap.h"
#include "treeview/TTreeHeader.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace treeview;

namespace {

// Stands in for the tree. It reports a client width of 300 and a settable horizontal offset, turns
// clicks, drags and main or sort changes into strings in Events, and records resize notices in
// Resized. It answers drag requests with AllowDrag and widest-node queries with Widest.
struct RecordingOwner : ITreeHeaderOwner {
    int ClientWidth = 300;
    int OffsetX = 0;
    TFont TreeFont;
    // Holds the columns passed to HeaderColumnResize, in call order. A stream load adds a single
    // NoColumn.
    std::vector<TColumnIndex> Resized;
    std::vector<std::string> Events;
    bool AllowDrag = true;
    int Widest = 77;

    int HeaderClientWidth() const override { return ClientWidth; }
    int HeaderOffsetX() const override { return OffsetX; }
    TBiDiMode HeaderTreeBiDiMode() const override { return bdLeftToRight; }
    TColor HeaderTreeColor() const override { return clWindow; }
    const TFont& HeaderTreeFont() const override { return TreeFont; }
    void HeaderInvalidate(TColumnIndex) override { }
    void HeaderColumnsChanged() override { }
    void HeaderFrameChanged() override { }
    void HeaderMainColumnChanged() override { Events.push_back("main"); }
    void HeaderSortChanged() override { Events.push_back("sort"); }
    int HeaderWidestNode(TColumnIndex) override { return Widest; }
    void HeaderColumnResize(TColumnIndex column) override { Resized.push_back(column); }
    void HeaderClick(
        TColumnIndex column, TMouseButton, TShiftState shift, TPoint, bool dblClick) override
    {
        // Builds strings such as "click 1" or "dblclick 0 double"; the suffix appears only when
        // the shift state holds ssDouble.
        Events.push_back((dblClick ? "dblclick " : "click ") + std::to_string(column)
            + (shift.Contains(ssDouble) ? " double" : ""));
    }
    bool HeaderDragging(TColumnIndex) override { return AllowDrag; }
    void HeaderDragged(TColumnIndex column, TColumnPosition oldPosition) override
    {
        Events.push_back(
            "dragged " + std::to_string(column) + " from " + std::to_string(oldPosition));
    }
    void HeaderDraggedOut(TColumnIndex column, TPoint) override
    {
        Events.push_back("out " + std::to_string(column));
    }

    // Owner drawing: the whole cells listed, or the parts named for each column.
    std::vector<TColumnIndex> WholeCells;
    std::vector<THeaderPaintElements> Parts;
    std::vector<std::string> Drawn;
    bool HeaderDrawCell(TCanvas& canvas, TTreeColumn& column, const TRect& r, bool, bool,
        TTreeDropMarkMode) override
    {
        // Returning false for a column not in WholeCells leaves that cell to the header's own
        // painting. A listed column is filled green and logged with its rectangle's left and
        // right.
        if (std::find(WholeCells.begin(), WholeCells.end(), column.Index()) == WholeCells.end())
            return false;
        Drawn.push_back("cell " + std::to_string(column.Index()) + " from " + std::to_string(r.Left)
            + " to " + std::to_string(r.Right));
        canvas.Brush().SetColor(RGB(0, 200, 0));
        canvas.FillRect(r);
        return true;
    }
    // Part drawing is switched on just by giving Parts any entries.
    bool HeaderDrawsParts() const override { return !Parts.empty(); }
    void HeaderQueryParts(THeaderPaintInfo& info, THeaderPaintElements& parts) override
    {
        // Parts is indexed by column index, so it needs one entry for every column the header
        // paints.
        parts = Parts[std::size_t(info.Column->Index())];
    }
    void HeaderDrawParts(THeaderPaintInfo& info, const THeaderPaintElements&) override
    {
        Drawn.push_back("parts of " + std::to_string(info.Column->Index()));
        info.TargetCanvas->Brush().SetColor(RGB(0, 0, 200));
        info.TargetCanvas->FillRect(info.PaintRectangle);
    }
};

// A header with columns of the given widths, in index order.
struct HeaderFixture {
    RecordingOwner Owner;
    // Owner is declared first so it is constructed before Header, which is given it at
    // construction.
    TTreeHeader Header { Owner };

    explicit HeaderFixture(std::vector<int> widths)
    {
        for (int w : widths)
            Header.Columns().Add().SetWidth(w);
        // Adding columns sends resize notices; clearing them leaves each test only the notices
        // from its own steps.
        Owner.Resized.clear();
    }
    TTreeColumn& Column(TColumnIndex i) { return Header.Columns()[i]; }
    // Collects left edges in index order, not in display order.
    std::vector<int> Lefts()
    {
        std::vector<int> result;
        for (TColumnIndex i = 0; i < Header.Columns().Count(); ++i)
            result.push_back(Column(i).Left());
        return result;
    }
    std::vector<int> Widths()
    {
        std::vector<int> result;
        for (TColumnIndex i = 0; i < Header.Columns().Count(); ++i)
            result.push_back(Column(i).Width());
        return result;
    }
};

TEST(TreeHeader, PropertiesAreClampedToWhatTheColumnsAllow)
{
    HeaderFixture f({ 50, 60, 70 });
    TTreeColumn& c = f.Column(1);
    c.SetMinWidth(20);
    c.SetMaxWidth(100);
    struct Case {
        int Asked;
        int Stored;
    };
    // Width is held between MinWidth 20 and MaxWidth 100: 5 becomes 20 and 500 becomes 100.
    for (Case k : { Case { 5, 20 }, Case { 20, 20 }, Case { 99, 99 }, Case { 500, 100 } }) {
        SCOPED_TRACE(k.Asked);
        c.SetWidth(k.Asked);
        EXPECT_EQ(c.Width(), k.Stored);
    }

    // A negative sort column becomes -1; one past the last column, such as 7, becomes the last
    // index, 2.
    for (auto [asked, stored] : { std::pair { -5, -1 }, { 1, 1 }, { 7, 2 }, { -1, -1 } }) {
        f.Header.SetSortColumn(asked);
        EXPECT_EQ(f.Header.SortColumn(), stored) << asked;
    }
    // The main column is clamped to 0..2. A position past the end, such as 40, becomes the last
    // position.
    for (auto [asked, stored] : { std::pair { -3, 0 }, { 2, 2 }, { 9, 2 } }) {
        f.Header.SetMainColumn(asked);
        EXPECT_EQ(f.Header.MainColumn(), stored) << asked;
    }
    f.Column(0).SetPosition(40);
    EXPECT_EQ(f.Column(0).Position(), 2);

    RecordingOwner owner;
    // With no columns the header has no main column and UseColumns is false; the first column
    // added becomes the main column.
    TTreeHeader empty(owner);
    empty.SetMainColumn(3);
    EXPECT_EQ(empty.MainColumn(), NoColumn);
    EXPECT_FALSE(empty.UseColumns());
    empty.Columns().Add();
    EXPECT_EQ(empty.MainColumn(), 0) << "the first column becomes the main column";
}

TEST(TreeHeader, PositionsAndLeftEdgesFollowMovesHidingAndDeletion)
{
    HeaderFixture f({ 10, 20, 30, 40 });
    // Widths 10, 20, 30 and 40 in order give left edges 0, 10, 30 and 60.
    EXPECT_EQ(f.Lefts(), (std::vector<int> { 0, 10, 30, 60 }));
    // Moving column 3 to position 0 gives order 3, 0, 1, 2. Column 3 then starts at 0, and the
    // others follow at 40, 50 and 70.
    f.Column(3).SetPosition(0);
    EXPECT_EQ(f.Header.Columns().PositionToIndex(), (std::vector<TColumnIndex> { 3, 0, 1, 2 }));
    EXPECT_EQ(f.Lefts(), (std::vector<int> { 40, 50, 70, 0 }));
    // Moving column 0 to the last position gives order 3, 1, 2, 0, with edges 0, 40, 60 and 90.
    f.Column(0).SetPosition(3);
    EXPECT_EQ(f.Header.Columns().PositionToIndex(), (std::vector<TColumnIndex> { 3, 1, 2, 0 }));
    EXPECT_EQ(f.Lefts(), (std::vector<int> { 90, 40, 60, 0 }));

    // Hiding column 1 closes its gap: column 2 moves to 40 and column 0 to 70. The hidden column
    // reports the left edge of the column that follows it, and the total width becomes 40 + 30 +
    // 10 = 80.
    f.Column(1).SetOptions(f.Column(1).Options() - TTreeColumnOptions { coVisible });
    EXPECT_EQ(f.Lefts(), (std::vector<int> { 70, 40, 40, 0 }));
    EXPECT_EQ(f.Header.Columns().TotalWidth(), 80);
    EXPECT_EQ(f.Header.Columns().GetVisibleColumns(), (std::vector<TColumnIndex> { 3, 2, 0 }));
    EXPECT_EQ(f.Header.Columns().GetNextVisibleColumn(3), 2);
    EXPECT_EQ(f.Header.Columns().GetPreviousVisibleColumn(2), 3);
    EXPECT_EQ(f.Header.Columns().GetNextVisibleColumn(0), InvalidColumn);
    EXPECT_EQ(f.Header.Columns().GetFirstVisibleColumn(), 3);
    EXPECT_EQ(f.Header.Columns().GetLastVisibleColumn(), 0);

    // Deleting renumbers the later columns and keeps the array a permutation.
    f.Header.SetSortColumn(3);
    // Deleting index 1 drops it from order 3, 1, 2, 0, leaving 3, 2, 0. Indices 2 and 3 then
    // become 1 and 2, giving 2, 1, 0. The sort column, 3, follows its column to 2.
    f.Header.Columns().Delete(1);
    EXPECT_EQ(f.Header.Columns().PositionToIndex(), (std::vector<TColumnIndex> { 2, 1, 0 }));
    EXPECT_EQ(f.Header.SortColumn(), 2);
    EXPECT_EQ(f.Widths(), (std::vector<int> { 10, 30, 40 }));
    EXPECT_EQ(f.Lefts(), (std::vector<int> { 70, 40, 0 }));
}

TEST(TreeHeader, ColumnAtAPointAndBoundsFollowTheScrollOffset)
{
    HeaderFixture f({ 50, 60, 70 });
    struct Case {
        int X;
        int Offset;
        TColumnIndex Column;
    };
    // The spans are 0-50, 50-110 and 110-180, and the point is moved by minus the offset first.
    // With offset -60, x 0 lands at 60 in column 1, x 50 at 110 in column 2, and x 120 at 180,
    // past the end, giving -2.
    for (Case k : { Case { 0, 0, 0 }, { 49, 0, 0 }, { 50, 0, 1 }, { 179, 0, 2 }, { 180, 0, -2 },
             { -1, 0, -2 }, { 0, -60, 1 }, { 49, -60, 1 }, { 50, -60, 2 }, { 120, -60, -2 } }) {
        SCOPED_TRACE(testing::Message() << "x " << k.X << " offset " << k.Offset);
        f.Owner.OffsetX = k.Offset;
        EXPECT_EQ(f.Header.Columns().ColumnFromPosition(TPoint { k.X, 3 }), k.Column);
    }
    // With false the offset is not applied, so x 50 falls in column 1 even though the loop left
    // the offset at -60.
    EXPECT_EQ(f.Header.Columns().ColumnFromPosition(TPoint { 50, 3 }, false), 1);
    // Asking by position 3, one past the last position, gives NoColumn.
    EXPECT_EQ(f.Header.Columns().ColumnFromPosition(TColumnPosition(3)), NoColumn);
    int left = 0;
    int right = 0;
    // Bounds are unscrolled: column 1 spans 50 to 110 whatever the offset. NoColumn gives 0 to the
    // client width, 300.
    f.Header.Columns().GetColumnBounds(1, left, right);
    EXPECT_EQ(left, 50);
    EXPECT_EQ(right, 110);
    f.Header.Columns().GetColumnBounds(NoColumn, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 300);
}

TEST(TreeHeader, SplittersLieAroundRightEdgesOfResizableColumns)
{
    HeaderFixture f({ 50, 60, 70 });
    f.Column(1).SetOptions(f.Column(1).Options() - TTreeColumnOptions { coResizable });
    struct Case {
        int X;
        int Offset;
        TColumnIndex Column;
    };
    // The right edges are at 50, 110 and 180. A splitter zone runs from 2 pixels left of an edge
    // to 4 pixels right of it, so column 0's zone is 48 to 54. Column 1 is not resizable, so 110
    // gives -1. With offset -20, column 0's edge appears at 30, so 28 hits it and 48 does not.
    for (Case k : { Case { 47, 0, -1 }, { 48, 0, 0 }, { 54, 0, 0 }, { 55, 0, -1 }, { 110, 0, -1 },
             { 178, 0, 2 }, { 184, 0, 2 }, { 28, -20, 0 }, { 48, -20, -1 } }) {
        SCOPED_TRACE(testing::Message() << "x " << k.X << " offset " << k.Offset);
        f.Owner.OffsetX = k.Offset;
        EXPECT_EQ(f.Header.Columns().SplitterColumnAt(k.X), k.Column);
    }
}

TEST(TreeHeader, AutoSizeGivesTheRestOfTheClientToOneColumn)
{
    HeaderFixture f({ 50, 60, 70 });
    f.Header.SetOptions(f.Header.Options() + TTreeHeaderOptions { hoAutoResize });
    // The auto-size column, the last one by default, takes the rest of the client: 300 - 50 - 60 =
    // 190. Its resize is reported.
    EXPECT_EQ(f.Widths(), (std::vector<int> { 50, 60, 190 })) << "the last column by default";
    EXPECT_EQ(f.Owner.Resized, (std::vector<TColumnIndex> { 2 }));

    f.Column(2).SetWidth(40);
    EXPECT_EQ(f.Column(2).Width(), 190) << "the auto-size column cannot be sized directly";
    // Widening column 0 to 100 shrinks the auto-size column to 300 - 100 - 60 = 140.
    f.Column(0).SetWidth(100);
    EXPECT_EQ(f.Widths(), (std::vector<int> { 100, 60, 140 }));

    // A column at or right of the auto-size column gives the difference to the next one.
    f.Header.SetAutoSizeIndex(0);
    EXPECT_EQ(f.Widths(), (std::vector<int> { 100, 60, 140 }));
    // Once column 0 is the auto-size column, a client of 400 gives it 400 - 60 - 140 = 200.
    f.Owner.ClientWidth = 400;
    f.Header.ClientResized(400);
    EXPECT_EQ(f.Widths(), (std::vector<int> { 200, 60, 140 }));
    // Widening column 1 by 20 takes those 20 pixels from column 2: 140 becomes 120.
    f.Column(1).SetWidth(80);
    EXPECT_EQ(f.Widths(), (std::vector<int> { 200, 80, 120 }));
    f.Column(2).SetWidth(100);
    EXPECT_EQ(f.Widths(), (std::vector<int> { 200, 80, 100 }))
        << "nothing after the last column takes the difference";
    // At a client width of 100, column 0 would get 100 minus the other widths, which is below its
    // minimum, so it stops at 10.
    f.Column(2).SetMinWidth(200);
    f.Owner.ClientWidth = 100;
    f.Header.ClientResized(100);
    EXPECT_EQ(f.Column(0).Width(), 10) << "clamped to its minimum";
}

TEST(TreeHeader, SpringSharesClientChangesAndKeepsTheFractions)
{
    struct Case {
        const char* Name;
        std::vector<bool> Spring;
        std::vector<int> MaxWidths;
        std::vector<int> ClientSteps;
        std::vector<int> Widths;
    };
    // Every case starts with three 50-pixel columns. In the first, the two spring columns share
    // each 1-pixel growth, and the halves they cannot use yet are carried over. After three pixels
    // each has gained 1.5 and shows 1, giving 51, 50, 51. Shrinking by 20 takes 10 from each
    // spring column. In the clamped case, 30 pixels split three ways is 10 each, but column 0
    // stops at 52, so its remaining 8 go 4 and 4 to the others, giving 64. Once every spring
    // column is at its maximum, further growth changes nothing.
    const Case cases[] = {
        { "halves wait in the rests", { true, false, true }, { 10000, 10000, 10000 },
            { 301, 302, 303 }, { 51, 50, 51 } },
        { "shrinking", { true, true, false }, { 10000, 10000, 10000 }, { 280 }, { 40, 40, 50 } },
        { "no spring column does nothing", { false, false, false }, { 10000, 10000, 10000 },
            { 900 }, { 50, 50, 50 } },
        { "a clamped column gives its share to the others", { true, true, true },
            { 52, 10000, 10000 }, { 330 }, { 52, 64, 64 } },
        { "all clamped ends", { true, true, false }, { 55, 55, 10000 }, { 5000, 9000 },
            { 55, 55, 50 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        HeaderFixture f({ 50, 50, 50 });
        for (TColumnIndex i = 0; i < 3; ++i) {
            f.Column(i).SetMaxWidth(k.MaxWidths[std::size_t(i)]);
            if (k.Spring[std::size_t(i)])
                f.Column(i).SetOptions(f.Column(i).Options() + TTreeColumnOptions { coAutoSpring });
        }
        // Setting the client width before hoAutoSpring is switched on gives the spring a starting
        // width, so only the steps that follow are shared out.
        f.Header.ClientResized(300);
        f.Header.SetOptions(f.Header.Options() + TTreeHeaderOptions { hoAutoSpring });
        for (int width : k.ClientSteps)
            f.Header.ClientResized(width);
        EXPECT_EQ(f.Widths(), k.Widths);
        // Checks that left edges are recomputed after springing.
        EXPECT_EQ(f.Lefts()[1], f.Widths()[0]);
    }
}

TEST(TreeHeader, DraggingAColumnDropsItBeforeOrAfterTheTarget)
{
    struct Case {
        TColumnIndex Dragged;
        int DropX;
        std::vector<TColumnIndex> Order;
    };
    // Columns 0..3, 50 pixels each; the middle of column c is at 50 c + 25.
    for (Case k : { Case { 0, 110, { 1, 0, 2, 3 } }, { 0, 140, { 1, 2, 0, 3 } },
             { 3, 60, { 0, 3, 1, 2 } }, { 3, 90, { 0, 1, 3, 2 } }, { 1, 199, { 0, 2, 3, 1 } } }) {
        SCOPED_TRACE(testing::Message() << "column " << k.Dragged << " to " << k.DropX);
        HeaderFixture f({ 50, 50, 50, 50 });
        const TPoint down { 50 * k.Dragged + 20, 5 };
        EXPECT_TRUE(f.Header.MouseDown(mbLeft, {}, down, 4));
        EXPECT_TRUE(f.Header.States().Contains(hsDragPending));
        // A 3-pixel move keeps the drag pending; only the larger move starts it.
        f.Header.MouseMove({}, { down.X + 3, 5 });
        EXPECT_FALSE(f.Header.States().Contains(hsDragging)) << "within the threshold";
        f.Header.MouseMove({}, { k.DropX, 5 });
        EXPECT_TRUE(f.Header.States().Contains(hsDragging));
        EXPECT_TRUE(f.Header.MouseUp(mbLeft, {}, { k.DropX, 5 }));
        EXPECT_EQ(f.Header.Columns().PositionToIndex(), k.Order);
        ASSERT_EQ(f.Owner.Events.size(), 1u);
        // The old position equals the index because the columns start in index order.
        EXPECT_EQ(f.Owner.Events[0],
            "dragged " + std::to_string(k.Dragged) + " from " + std::to_string(k.Dragged));
        EXPECT_TRUE(f.Header.States().Empty());
    }
}

TEST(TreeHeader, DragsEndOutsideOrCancelledWithoutMovingAndClicksNeedTheSameColumn)
{
    HeaderFixture f({ 50, 50, 50 });
    f.Header.MouseDown(mbLeft, {}, { 10, 5 }, 4);
    f.Header.MouseMove({}, { 120, 5 });
    // Releasing at y 40, below the header, reports the column as dragged out, not moved.
    f.Header.MouseUp(mbLeft, {}, { 120, 40 });
    EXPECT_EQ(f.Owner.Events, (std::vector<std::string> { "out 0" })) << "dropped below";

    f.Owner.Events.clear();
    f.Header.MouseDown(mbLeft, {}, { 10, 5 }, 4);
    f.Header.MouseMove({}, { 120, 5 });
    // Cancelling clears the drop target, and the release that follows neither moves a column nor
    // counts as a click.
    EXPECT_TRUE(f.Header.CancelTracking());
    EXPECT_EQ(f.Header.Columns().DropTarget(), NoColumn);
    f.Header.MouseUp(mbLeft, {}, { 120, 5 });
    EXPECT_EQ(f.Header.Columns().PositionToIndex(), (std::vector<TColumnIndex> { 0, 1, 2 }));
    EXPECT_TRUE(f.Owner.Events.empty()) << "Escape ended the drag, the release is no click";

    // With dragging refused, the press at 60 and the release at 70, both in column 1, give a
    // click. The right press in column 2 and its release in column 0 give none, because the
    // columns differ. The double-click carries ssDouble.
    f.Owner.AllowDrag = false;
    f.Header.MouseDown(mbLeft, {}, { 60, 5 }, 4);
    f.Header.MouseMove({}, { 140, 5 });
    EXPECT_FALSE(f.Header.States().Contains(hsDragging)) << "OnHeaderDragging refused";
    f.Header.MouseUp(mbLeft, {}, { 70, 5 });
    f.Header.MouseDown(mbRight, {}, { 110, 5 }, 4);
    f.Header.MouseUp(mbRight, {}, { 20, 5 });
    f.Header.MouseDblClick(mbLeft, {}, { 20, 5 });
    EXPECT_EQ(f.Owner.Events, (std::vector<std::string> { "click 1", "dblclick 0 double" }));
}

TEST(TreeHeader, SplittersSizeColumnsByMouseAndFitThemOnDoubleClick)
{
    HeaderFixture f({ 50, 60 });
    // x 51 lies in column 0's splitter zone around its edge at 50.
    EXPECT_TRUE(f.Header.OverSplitter({ 51, 5 }));
    EXPECT_TRUE(f.Header.MouseDown(mbLeft, {}, { 51, 5 }, 4));
    EXPECT_TRUE(f.Header.States().Contains(hsResizing));
    // The width follows the mouse from the column's left edge at 0: x 80 gives 80. x 2 is held at
    // the minimum of 10, and column 1 moves to start at 10.
    f.Header.MouseMove({}, { 80, 5 });
    EXPECT_EQ(f.Column(0).Width(), 80);
    f.Header.MouseMove({}, { 2, 5 });
    EXPECT_EQ(f.Column(0).Width(), 10) << "not below the minimum";
    f.Header.MouseUp(mbLeft, {}, { 2, 5 });
    EXPECT_EQ(f.Column(1).Left(), 10);
    EXPECT_TRUE(f.Owner.Events.empty()) << "sizing is no click";

    f.Header.SetOptions(f.Header.Options() + TTreeHeaderOptions { hoDblClickResize });
    // Column 1 now ends at 10 + 60 = 70, so 71 is its splitter. With hoDblClickResize a
    // double-click there sets its width to the owner's widest node, 77.
    f.Header.MouseDblClick(mbLeft, {}, { 71, 5 });
    EXPECT_EQ(f.Column(1).Width(), f.Owner.Widest);

    // Without hoColumnResize there are no splitters at all, even on column 0's edge at 10.
    f.Header.SetOptions(f.Header.Options() - TTreeHeaderOptions { hoColumnResize });
    EXPECT_FALSE(f.Header.OverSplitter({ 10, 5 }));
}

// -- The stream

void put(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    // Writes a 32-bit value low byte first, matching what the stream reads.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
}

void putText(std::vector<std::uint8_t>& bytes, const std::u16string& text)
{
    // A text is its count of UTF-16 units followed by each unit, low byte first.
    put(bytes, std::int32_t(text.size()));
    for (char16_t c : text) {
        bytes.push_back(std::uint8_t(c));
        bytes.push_back(std::uint8_t(c >> 8));
    }
}

void load(TTreeHeader& header, const std::vector<std::uint8_t>& bytes)
{
    TMemoryStream stream;
    // An empty vector is loaded as an empty stream.
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
    stream.SetPosition(0);
    header.LoadFromStream(stream);
}

std::vector<std::uint8_t> save(const TTreeHeader& header)
{
    TMemoryStream stream;
    header.SaveToStream(stream);
    std::vector<std::uint8_t> bytes(std::size_t(stream.Size()));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), stream.Size());
    return bytes;
}

// Two columns as a stream of the given version writes them: column 1 before column 0.
std::vector<std::uint8_t> oldStream(int version, std::int32_t options)
{
    std::vector<std::uint8_t> b;
    // A negative version writes no marker, so the stream starts directly with the column count.
    if (version >= 0) {
        put(b, -1);
        put(b, version);
    }
    put(b, 2);
    for (int i = 0; i < 2; ++i) {
        putText(b, i == 0 ? u"Name" : u"Size");
        putText(b, u"");
        // Ten integers per column, the same for both columns except the first: 80 for column 0, 81
        // for column 1. The test reads back 81 as column 1's width.
        for (std::int32_t v : { 80 + i, 10, 500, 0, -1, 0, 4, 4, 0, options })
            put(b, v);
        // Version 1 adds the tag 7 and a right alignment, and version 2 adds the colour 0x123456.
        if (version >= 1) {
            put(b, 7);
            put(b, taRightJustify);
        }
        if (version >= 2)
            put(b, 0x123456);
    }
    put(b, 1);
    put(b, 0);
    // The test reads back the 20 here as the header height, and the style and options as
    // hsFlatButtons and hoVisible only.
    for (std::int32_t v : { -1, 0xFF00, 20, 1 << hoVisible, int(hsFlatButtons), 0, -11 })
        put(b, v);
    // The font name is written as a byte count and raw bytes, not as UTF-16 like the column texts.
    put(b, 5);
    for (char c : std::string("Sans5"))
        b.push_back(std::uint8_t(c));
    put(b, 0);
    put(b, 1);
    // From version 1 the stream goes on to three more values; the test reads back main column 1
    // and a descending sort from them.
    if (version >= 1) {
        put(b, 1);
        put(b, 0);
        put(b, sdDescending);
    }
    return b;
}

TEST(TreeHeaderStream, EveryVersionReadsItsColumnsAndHeader)
{
    struct Case {
        int Version;
        std::int32_t StoredOptions;
        TTreeColumnOptions Options;
    };
    // Before version 2 there was no coParentColor: bits 4 to 6 move up by one.
    const Case cases[] = {
        { -1, 0x7F,
            { coAllowClick, coDraggable, coEnabled, coParentBidiMode, coResizable, coShowDropMark,
                coVisible } },
        { 0, 0x55, { coAllowClick, coEnabled, coResizable, coVisible } },
        { 1, 0x48, { coParentBidiMode, coVisible } },
        { 2, 0x1F0, { coParentColor, coResizable, coShowDropMark, coVisible } },
        { 3, 0x1F0, { coParentColor, coResizable, coShowDropMark, coVisible, coAutoSpring } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Version);
        RecordingOwner owner;
        TTreeHeader header(owner);
        load(header, oldStream(k.Version, k.StoredOptions));
        ASSERT_EQ(header.Columns().Count(), 2);
        EXPECT_EQ(header.Columns()[1].Text(), u"Size");
        EXPECT_EQ(header.Columns()[1].Width(), 81);
        EXPECT_EQ(header.Columns().PositionToIndex(), (std::vector<TColumnIndex> { 1, 0 }));
        // Column 1 comes first, so column 0 starts at column 1's width, 81.
        EXPECT_EQ(header.Columns()[0].Left(), 81);
        EXPECT_EQ(header.Columns()[0].Options(), k.Options);
        EXPECT_EQ(header.Columns()[0].Tag(), k.Version >= 1 ? 7 : 0);
        EXPECT_EQ(header.Columns()[0].Color(), k.Version >= 2 ? TColor(0x123456) : clWindow);
        EXPECT_EQ(header.Height(), 20);
        EXPECT_EQ(header.Style(), hsFlatButtons);
        EXPECT_EQ(header.Options(), TTreeHeaderOptions { hoVisible });
        EXPECT_EQ(header.Font().Name(), "Sans5");
        EXPECT_EQ(header.MainColumn(), k.Version >= 1 ? 1 : 0);
        EXPECT_EQ(header.SortDirection(), k.Version >= 1 ? sdDescending : sdAscending);
        EXPECT_EQ(owner.Resized, (std::vector<TColumnIndex> { NoColumn }));
    }
}

TEST(TreeHeaderStream, SavedHeadersLoadTheSameAndDamagedOnesChangeNothing)
{
    HeaderFixture source({ 40, 90, 30 });
    source.Column(0).SetText(u"N\u00e4me \u4e2d");
    source.Column(1).SetHint(u"the size");
    source.Column(2).SetPosition(0);
    source.Column(1).SetOptions(source.Column(1).Options() + TTreeColumnOptions { coAutoSpring });
    source.Header.SetSortColumn(2);
    source.Header.SetHeight(23);
    source.Header.SetOptions({ hoVisible, hoShowSortGlyphs, hoAutoSpring });
    const std::vector<std::uint8_t> bytes = save(source.Header);

    HeaderFixture copy({ 5 });
    load(copy.Header, bytes);
    // Saving the loaded copy must give the same bytes, even though the copy started with one
    // column of its own.
    EXPECT_EQ(save(copy.Header), bytes);
    for (TColumnIndex i = 0; i < 3; ++i)
        EXPECT_TRUE(copy.Column(i).Equals(source.Column(i))) << i;
    EXPECT_EQ(copy.Column(0).DisplayName(), "Column 0");
    EXPECT_EQ(copy.Header.SortColumn(), 2);

    // Cut anywhere, the stream is refused and the header keeps what it had.
    HeaderFixture kept({ 33, 44 });
    kept.Header.SetHeight(30);
    const std::vector<std::uint8_t> before = save(kept.Header);
    // Each shorter prefix of a valid stream must raise EReadError and leave the header's saved
    // bytes as they were.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(
            load(kept.Header, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(cut))),
            EReadError);
        ASSERT_EQ(save(kept.Header), before);
    }

    // Values no header can have.
    auto patched = [&](std::size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> b = bytes;
        for (int i = 0; i < 4; ++i)
            b.at(offset + std::size_t(i)) = std::uint8_t(std::uint32_t(value) >> (8 * i));
        return b;
    };
    // The 12 skipped bytes are the marker, version and count. Each column then takes two 4-byte
    // lengths, 2 bytes per text and hint unit, and 52 bytes of fixed fields. The offset that
    // results is where the position list begins.
    std::size_t positions = 12;
    for (TColumnIndex i = 0; i < 3; ++i)
        positions += 8 + 2 * (source.Column(i).Text().size() + source.Column(i).Hint().size()) + 52;
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    };
    // The position list saved here starts with 2, so writing 2 into its second entry repeats a
    // position. Writing 3 into the first entry points past the three columns.
    const Case cases[] = {
        { "unknown version", patched(4, 4) },
        { "count past the data", patched(8, 1000000) },
        { "text longer than the data", patched(12, 0x40000000) },
        { "position twice", patched(positions + 4, 2) },
        { "position out of range", patched(positions, 3) },
        { "sort column out of range", patched(bytes.size() - 8, 3) },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_THROW(load(kept.Header, k.Bytes), EReadError);
        EXPECT_EQ(save(kept.Header), before);
    }
}

TEST(TreeHeader, PaintsItsCellsAndLetsTheOwnerDrawCellsOrParts)
{
    // Columns 0..50 and 50..110, scrolled 10 pixels left; the strip goes on to 200.
    HeaderFixture f({ 50, 60 });
    // Offset -10 puts column 0 at -10 to 40 and column 1 at 40 to 100. Past 100, up to 200, the
    // strip is filled with the header background.
    f.Owner.OffsetX = -10;
    const TColor face = RGB(10, 20, 30);
    f.Header.SetBackground(face);
    f.Header.SetOptions(f.Header.Options() + TTreeHeaderOptions { hoVisible, hoOwnerDraw });
    auto paint = [&] {
        f.Owner.Drawn.clear();
        TBitmap b(200, 20);
        f.Header.Paint(b.Canvas(), { 0, 0, 200, 20 }, false);
        return b;
    };

    // Whole cells: the owner takes column 1 and leaves column 0 to the header.
    f.Owner.WholeCells = { 1 };
    TBitmap whole = paint();
    // The owner gets column 1's scrolled rectangle, 40 to 100, while column 0 keeps the header's
    // own face colour.
    EXPECT_EQ(f.Owner.Drawn, (std::vector<std::string> { "cell 1 from 40 to 100" }));
    EXPECT_EQ(whole.Canvas().Pixels(70, 10), RGB(0, 200, 0));
    EXPECT_EQ(whole.Canvas().Pixels(20, 10), face);
    EXPECT_EQ(whole.Canvas().Pixels(150, 10), face) << "the strip after the last column";

    // Parts: asked of every column instead of whole cells; only a column with parts named is
    // handed back to the owner, after the header painted what it did not name.
    f.Owner.Parts = { THeaderPaintElements { hpeBackground }, THeaderPaintElements {} };
    // WholeCells still lists column 1, yet only the parts call is logged, so once parts are on no
    // whole cell is handed to the owner. Column 0, which names hpeBackground, is painted blue by
    // the owner; column 1, which names nothing, is left to the header.
    TBitmap parts = paint();
    EXPECT_EQ(f.Owner.Drawn, (std::vector<std::string> { "parts of 0" }));
    EXPECT_EQ(parts.Canvas().Pixels(20, 10), RGB(0, 0, 200));
    EXPECT_EQ(parts.Canvas().Pixels(70, 10), face);

    // Without hoOwnerDraw the owner is not asked.
    f.Header.SetOptions(f.Header.Options() - TTreeHeaderOptions { hoOwnerDraw });
    // Without hoOwnerDraw both columns show the plain face colour and nothing is logged.
    TBitmap plain = paint();
    EXPECT_TRUE(f.Owner.Drawn.empty());
    EXPECT_EQ(plain.Canvas().Pixels(20, 10), face);
    EXPECT_EQ(plain.Canvas().Pixels(70, 10), face);
}

} // namespace
