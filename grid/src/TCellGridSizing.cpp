// Sizing rows and columns with the mouse and the cursors over the hot spots; the window's size
// (stretch, scaling with SynchWithGrid); moving rows and columns with the arrows of
// EnhRowColMove.
#include "grid/HTMLHintWindow.h"
#include "grid/TCellGrid.h"
#include "platform/Hints.h"
#include "platform/Strings.h"
#include "resources/GridSizeCursors.h"

#include <algorithm>
#include <cmath>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Sizing

std::string TCellGrid::SizingHintText(bool columns, int size)
{
    return std::string(columns ? "cw=<b>" : "rh=<b>") + std::to_string(size) + "</b>";
}

bool TCellGrid::CanSizeAt(bool columns, int index)
{
    if (columns && index < FixedCols() && !MouseActions.SizeFixedCol)
        return false;
    // The layer asks on every move over a border: the events hear of each border once.
    if (m_pointer.AskedColumns() == columns && m_pointer.AskedBorder() == index)
        return m_pointer.SizingAllowed();
    bool allow = true;
    if (columns && OnColumnSize)
        OnColumnSize(*this, index, allow);
    else if (!columns && OnRowSize)
        OnRowSize(*this, index, allow);
    m_pointer.SetAskedBorder(columns, index, allow);
    return allow;
}

bool TCellGrid::SizesEverywhere(bool columns)
{
    return columns ? MouseActions.AllColumnSize : MouseActions.AllRowSize;
}

void TCellGrid::SizingDragged(bool columns, int index, int size)
{
    if (size < 0) {
        // The drag ended: the next press asks again.
        m_pointer.SetAskedBorder(false, -1, true);
        // Paint drew the dotted line at the border; a release that changes no width repaints
        // nothing there by itself.
        if (const TRect r = columns ? CellRect(index, 0) : TRect {}; !r.IsEmpty()) {
            const int x = LineSlotX(r);
            InvalidateRect({ x - 1, 0, x + 2, ClientHeight() });
        }
        if (HintShowSizing)
            Hints::CancelHint();
        return;
    }
    if (!HintShowSizing || !HandleAllocated())
        return;
    const TPoint pointer = ScreenToClient(GetCursorPos());
    Hints::ShowHintNow(*this, pointer, Utf8ToUtf16(SizingHintText(columns, size)), &hintWindow());
}

void TCellGrid::RowSized(int row, int oldHeight)
{
    (void)oldHeight;
    if (OnEndRowSize)
        OnEndRowSize(*this, row);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Cursors

void TCellGrid::onSetCursor(TMessage& message)
{
    using HotSpot = GridSelection::HotSpot;
    const HotSpot hot = m_selection.Hot();
    // The layer shows the sizing cursor only while hovering; the arrow the toolkit asks for on
    // every move would replace it for the whole drag.
    if (SizingCol() >= 0 || SizingRow() >= 0) {
        ShowCursorShape(SizingCol() >= 0 ? crSizeWE : crSizeNS);
        message.Result = 1;
        return;
    }
    if (m_pointer.SplitCursor()) {
        ShowCursorShape(crHSplit);
        message.Result = 1;
        return;
    }
    if (hot == HotSpot::None) {
        TBaseGrid::WndProc(message);
        return;
    }
    resources::RegisterGridSizeCursors();
    ShowCursorShape(hot == HotSpot::Column ? resources::GridColSelectCursor
            : hot == HotSpot::Row          ? resources::GridRowSelectCursor
                                           : resources::GridAllSelectCursor);
    message.Result = 1;
}

void TCellGrid::onCursorChanged(TMessage& message)
{
    // A cursor set by the grid for its hot spot keeps the spot; any other ends it.
    if (m_selection.HotSetByGrid())
        m_selection.SetHot(m_selection.Hot(), false);
    else
        m_selection.SetHot(GridSelection::HotSpot::None, false);
    TBaseGrid::WndProc(message);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The window's size

void TCellGrid::onSize(TMessage& message)
{
    // The layer's geometry (and Resize's stretch) always runs.
    TBaseGrid::WndProc(message);
    const int width = ClientWidth();
    if (ColumnSize.Stretch) {
        m_synchWidth = width;
        return;
    }
    if (ColumnSize.SynchWithGrid && m_synchWidth > 0 && width > 0 && width != m_synchWidth) {
        EndControlEdit();
        BeginUpdate();
        for (int c = 0; c < ColCount(); ++c)
            SetColWidths(c, int(std::lround(double(ColWidths(c)) * width / m_synchWidth)));
        EndUpdate();
    }
    if (width > 0)
        m_synchWidth = width;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Moving rows and columns

namespace {

// Where an index between the moved one's old and new place ends up.
int movedIndex(int index, int from, int to)
{
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (to < from && index >= to && index < from)
        return index + 1;
    return index;
}

} // namespace

void TCellGrid::MoveDragged(bool columns, int from, int to)
{
    if (!EnhRowColMove)
        return;
    for (auto& arrow : m_arrows) {
        if (arrow)
            arrow->Hide();
    }
    if (to >= 0 && to != from && HandleAllocated())
        showMoveArrows(columns, from, to);
}

// Columns: a down arrow above and an up arrow below the header at the border the column would
// land at; rows: a right and a left arrow either side of the fixed column.
void TCellGrid::showMoveArrows(bool columns, int from, int to)
{
    const TRect cell = CellRect(columns ? to : 0, columns ? 0 : to);
    if (cell.IsEmpty())
        return;
    const auto arrow = [&](TArrowDirection direction) -> TArrowWindow& {
        auto& slot = m_arrows[std::size_t(direction)];
        if (!slot)
            slot = std::make_unique<TArrowWindow>(direction);
        return *slot;
    };
    const TSize size = TArrowWindow::Extent(columns ? arrDown : arrRight);
    if (columns) {
        // The far border in the direction of the move; that is the left one on screen when
        // the grid reads right to left and the move goes right.
        const bool farSide = to > from;
        const bool screenRight = farSide != UseRightToLeftAlignment();
        const int x = (screenRight ? cell.Right : cell.Left) - size.cx / 2;
        arrow(arrDown).Show(ClientToScreen({ x, cell.Top - size.cy }));
        arrow(arrUp).Show(ClientToScreen({ x, cell.Bottom }));
    } else {
        const int y = (to > from ? cell.Bottom : cell.Top) - size.cy / 2;
        const bool mirrored = UseRightToLeftAlignment();
        arrow(mirrored ? arrLeft : arrRight)
            .Show(ClientToScreen({ mirrored ? cell.Right : cell.Left - size.cx, y }));
        arrow(mirrored ? arrRight : arrLeft)
            .Show(ClientToScreen({ mirrored ? cell.Left - size.cx : cell.Right, y }));
    }
}

bool TCellGrid::CanMoveTo(bool columns, int from, int to)
{
    if (columns) {
        // A column inside a horizontally merged range stays: the range would break apart.
        for (int r = 0; r < RowCount(); ++r) {
            if (CellSpansColumns(from, r) || CellSpansColumns(to, r))
                return false;
        }
    }
    bool allow = true;
    if (columns && OnColumnMove)
        OnColumnMove(*this, from, to, allow);
    else if (!columns && OnRowMove)
        OnRowMove(*this, from, to, allow);
    return allow;
}

void TCellGrid::ColumnMoved(int from, int to)
{
    // The layer moved the shown rows' cells and the widths; the rows hidden away, the
    // visibility flags (by real column) and the sort follow here.
    const auto move = [&](auto& items) {
        // A row without objects keeps none; shorter rows grow to take the moved cell.
        if (items.empty())
            return;
        const std::size_t needed = std::size_t(std::max(from, to)) + 1;
        if (items.size() < needed)
            items.resize(needed);
        if (from < to)
            std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
        else
            std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    };
    m_hidden.ForEachRow([&](GridRow& row) {
        move(row.texts);
        move(row.objects);
    });
    const int realFrom = RealColIndex(from);
    const int realTo = RealColIndex(to);
    if (m_hiddenColCount > 0) {
        if (realFrom < realTo)
            std::rotate(m_colVisible.begin() + realFrom, m_colVisible.begin() + realFrom + 1,
                m_colVisible.begin() + realTo + 1);
        else
            std::rotate(m_colVisible.begin() + realTo, m_colVisible.begin() + realFrom,
                m_colVisible.begin() + realFrom + 1);
    }
    SortSettings.Column = movedIndex(SortSettings.Column, realFrom, realTo);
    for (int i = 0; i < m_sortIndexes.Count(); ++i) {
        const std::int32_t item = m_sortIndexes.Items(i);
        const int col = TSortIndexList::ColumnOf(item);
        const int moved = movedIndex(col, realFrom, realTo);
        if (moved != col)
            m_sortIndexes.SetItems(i,
                std::int32_t(std::uint32_t(moved)
                    | (TSortIndexList::Descending(item) ? TSortIndexList::DescendingBit : 0u)));
    }
    RenumberRows(0);
    InvalidateGrid();
    if (Col() == from)
        FocusCell(to, Row());
}

void TCellGrid::RowMoved(int from, int to)
{
    // Row marks follow their rows; heights travel with the row handles.
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    std::vector<bool> marks;
    for (int r = first; r <= last; ++r)
        marks.push_back(m_selection.RowSelected(r));
    for (int r = first; r <= last; ++r)
        m_selection.SetRowSelected(movedIndex(r, from, to), marks[std::size_t(r - first)]);
    RenumberRows(first, last);
    InvalidateGrid();
}

} // namespace grid
