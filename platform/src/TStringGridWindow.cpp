// The string grid's window: geometry, TopRow/LeftCol clamps, scroll bars, moving the current
// cell by key, mouse and wheel, and painting the cells. The cell store is TStringGrid.cpp's.
//
// Every move of the current cell:  key / click / wheel / SetCol ... -> moveCurrent
//   -> SelectCell (a refusal changes nothing) -> Options read -> current cell, selection
//   -> currentMoved -> ClampInView -> setTopLeft -> scroll bars, pixels moved (or a repaint),
//   TopLeftChanged -> the old and new selection's cells repainted -> CurrentCellMoved
#include "platform/Strings.h"
#include "platform/TStringGrid.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// ---------------------------------------------------------------------------------------------
// [SECTION] Geometry

void TStringGrid::SetGridLineWidth(int value)
{
    // Negative widths become 0, and an unchanged width returns before the column edge cache is
    // dropped and the grid repainted.
    value = std::max(value, 0);
    if (value == m_gridLineWidth)
        return;
    m_gridLineWidth = value;
    // GeometryChanged marks the column edges stale, clamps LeftCol and TopRow to the new sizes and
    // repaints.
    GeometryChanged();
}

// Returns the left edge of a column in the unscrolled layout. The edges are built lazily as
// running sums of width plus grid line and kept until GeometryChanged clears m_colEdgesValid. For
// example, widths 64 and 30 with a line of 1 give edges 0, 65 and 96.
int TStringGrid::columnLeft(int col)
{
    if (!m_colEdgesValid) {
        m_colEdges.assign(static_cast<std::size_t>(m_colCount) + 1, 0);
        for (int c = 0; c < m_colCount; ++c)
            m_colEdges[c + 1] = m_colEdges[c] + ColWidths(c) + m_gridLineWidth;
        m_colEdgesValid = true;
    }
    // Indexes are clamped to 0..m_colCount, so any index past the end returns the right end of the
    // last column's line and any negative index returns 0.
    return m_colEdges[std::clamp(col, 0, m_colCount)];
}

int TStringGrid::fixedWidth()
{
    // The fixed columns' width, each grid line included, is the left edge of the first non-fixed
    // column.
    return columnLeft(m_fixedCols);
}

int TStringGrid::fixedHeight()
{
    // Unlike the columns, the fixed rows' height has no cache and is summed again on each call.
    int height = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        height += RowHeights(r) + m_gridLineWidth;
    return height;
}

TRect TStringGrid::CellRect(int col, int row)
{
    // Returns an empty rect when the handle is missing or the cell is out of range. Callers test
    // for this with Right <= Left.
    if (!HandleAllocated() || col < 0 || col >= m_colCount || row < 0 || row >= RowCount())
        return {};
    // Non-fixed cells scrolled off before LeftCol or above TopRow have no place on screen.
    if ((col >= m_fixedCols && col < m_leftCol) || (row >= m_fixedRows && row < m_topRow))
        return {};
    const TRect client = ClientRect();
    int left = columnLeft(col);
    if (col >= m_fixedCols)
        left += fixedWidth() - columnLeft(m_leftCol);
    if (left >= client.Right)
        return {};
    // Rows are walked from the top one: a cell that shows is at most a view away.
    int top = 0;
    if (row < m_fixedRows) {
        for (int r = 0; r < row; ++r)
            top += RowHeights(r) + m_gridLineWidth;
    } else {
        top = fixedHeight();
        for (int r = m_topRow; r < row && top < client.Bottom; ++r)
            top += RowHeights(r) + m_gridLineWidth;
    }
    // A cell that starts at or below the bottom, or past the right edge, is not shown and gets an
    // empty rect even if part of its row shows.
    if (top >= client.Bottom)
        return {};
    // The rect is computed left to right and only mirrored at the end, so every caller gets client
    // coordinates.
    return MirrorRect({ left, top, left + ColWidths(col), top + RowHeights(row) });
}

TRect TStringGrid::MirrorRect(const TRect& r)
{
    // In right-to-left mode, x is reflected about the client width. With a width of 300, a rect
    // from 10 to 74 becomes 226 to 290.
    if (!UseRightToLeftAlignment())
        return r;
    const int width = ClientWidth();
    return { width - r.Right, r.Top, width - r.Left, r.Bottom };
}

TRect TStringGrid::WithLineSlots(const TRect& cell) const noexcept
{
    // The cell's area is widened to cover its vertical line slot at LineSlotX and the horizontal
    // line under it, so a repaint also redraws the lines that belong to the cell.
    const int line = std::max(m_gridLineWidth, 0);
    const int x = LineSlotX(cell);
    return { std::min(cell.Left, x), cell.Top, std::max(cell.Right, x + line), cell.Bottom + line };
}

int TStringGrid::logicalX(int x)
{
    // Turns a client x into an x in the unmirrored layout. In right-to-left mode, client x 0 maps
    // to ClientWidth() - 1.
    return UseRightToLeftAlignment() ? ClientWidth() - 1 - x : x;
}

TGridCoord TStringGrid::MouseCoord(int x, int y)
{
    // Returns -1, -1 when the point is outside the client area or falls past the last column or
    // row.
    TGridCoord none { -1, -1 };
    if (!HandleAllocated() || x < 0 || y < 0)
        return none;
    const TRect client = ClientRect();
    if (x >= client.Right || y >= client.Bottom)
        return none;
    x = logicalX(x);
    TGridCoord cell = none;
    const int fixedX = fixedWidth();
    // A point over the fixed columns is matched without the scroll offset, starting at column 0.
    // Any other point is shifted back into layout space and matched from LeftCol on.
    const int shiftX = x < fixedX ? 0 : columnLeft(m_leftCol) - fixedX;
    const int first = x < fixedX ? 0 : m_leftCol;
    for (int c = first; c < m_colCount; ++c) {
        // Each column owns the grid line after it, so a click on that line selects the column to
        // its left.
        if (x + shiftX < columnLeft(c + 1)) {
            cell.X = c;
            break;
        }
    }
    int top = 0;
    // Rows are walked from the top and stop as soon as their bottom passes y.
    for (int r = 0; r < RowCount() && top <= y; ++r) {
        if (r == m_fixedRows)
            r = std::max(r, m_topRow);
        if (r >= RowCount())
            break;
        top += RowHeights(r) + m_gridLineWidth;
        if (y < top) {
            cell.Y = r;
            break;
        }
    }
    if (cell.X < 0 || cell.Y < 0)
        return none;
    return cell;
}

int TStringGrid::VisibleColCount()
{
    // Counts the columns from LeftCol whose width and line fit wholly in the room past the fixed
    // columns. With a room of 200 and columns 64 wide with a line of 1, the sums are 65, 130 and
    // 195, which fit, then 260, which does not, so the count is 3.
    const int room = ClientWidth() - fixedWidth();
    int count = 0;
    for (int c = m_leftCol, used = 0; c < m_colCount; ++c) {
        used += ColWidths(c) + m_gridLineWidth;
        if (used > room)
            break;
        ++count;
    }
    // The count is at least 1, so paging and scrolling still move when not even one column fits.
    return std::max(count, 1);
}

int TStringGrid::VisibleRowCount()
{
    // Counts rows the same way as VisibleColCount counts columns, starting at TopRow and using the
    // room below the fixed rows. The result is also at least 1.
    const int room = ClientHeight() - fixedHeight();
    int count = 0;
    for (int r = m_topRow, used = 0; r < RowCount(); ++r) {
        used += RowHeights(r) + m_gridLineWidth;
        if (used > room)
            break;
        ++count;
    }
    return std::max(count, 1);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] TopRow and LeftCol

int TStringGrid::MaxTopRow()
{
    // Without a handle, or with no non-fixed rows, the result is max(last, fixedRows), and no
    // pixel sizes are used.
    const int last = RowCount() - 1;
    if (!HandleAllocated() || last < m_fixedRows)
        return std::max(last, m_fixedRows);
    // Walk up from the end while the rows still fit wholly: per shown row, never per row.
    const int room = ClientHeight() - fixedHeight();
    int top = last;
    // The last row is always counted, even if it alone is taller than the room. Then one row above
    // it is added per pass. With a room of 100 and rows 30 high with a line of 1, the sums are 62
    // and 93, which fit, then 124, which does not, so the result is last - 2.
    for (int used = RowHeights(last) + m_gridLineWidth; top > m_fixedRows;) {
        used += RowHeights(top - 1) + m_gridLineWidth;
        if (used > room)
            break;
        --top;
    }
    return top;
}

int TStringGrid::MaxLeftCol()
{
    const int last = m_colCount - 1;
    if (!HandleAllocated() || last < m_fixedCols)
        return std::max(last, m_fixedCols);
    const int room = ClientWidth() - fixedWidth();
    int left = last;
    // The same walk as MaxTopRow, done with column edges: the expression is the width of columns
    // left - 1 through last, lines included.
    while (left > m_fixedCols && columnLeft(last + 1) - columnLeft(left - 1) <= room)
        --left;
    return left;
}

void TStringGrid::setTopLeft(int left, int top)
{
    // The position is clamped into the scrollable range first. Values outside it, such as 0 or
    // RowCount(), come from scroll bar and key handlers.
    left = std::clamp(left, m_fixedCols, std::max(MaxLeftCol(), m_fixedCols));
    top = std::clamp(top, m_fixedRows, std::max(MaxTopRow(), m_fixedRows));
    // Counts below the fixed ones leave nothing to scroll; the position keeps its old rule.
    left = std::min(left, std::max(m_colCount - 1, 0));
    top = std::min(top, std::max(RowCount() - 1, 0));
    // An unchanged position scrolls, repaints and raises no TopLeftChanged.
    if (left == m_leftCol && top == m_topRow)
        return;
    // The pixels already drawn move when the view shifts less than its own size along one
    // axis; only the strip uncovered is painted then.
    const int dx = columnLeft(m_leftCol) - columnLeft(left);
    int dy = 0;
    // Pixels are moved only when exactly one axis changed. A diagonal move repaints everything.
    const bool oneAxis = (left == m_leftCol) != (top == m_topRow);
    bool scrolls = HandleAllocated() && oneAxis && CanScrollPixels();
    if (scrolls && top != m_topRow) {
        const int room = ClientHeight() - fixedHeight();
        // The heights of the rows scrolled past are summed, stopping once the sum reaches the
        // room, so a jump of thousands of rows does not walk them all.
        for (int r = std::min(top, m_topRow); r < std::max(top, m_topRow) && dy < room; ++r)
            dy += RowHeights(r) + m_gridLineWidth;
        scrolls = dy < room;
        // Moving TopRow down moves the drawn content up, so the sign is negative.
        dy = top > m_topRow ? -dy : dy;
    } else if (scrolls)
        scrolls = std::abs(dx) < ClientWidth() - fixedWidth();
    // The new position is stored before the bars and the editor are updated, because both read it
    // back.
    m_leftCol = left;
    m_topRow = top;
    updateScrollBars();
    placeEditor();
    // Asked again in the new view: a merged range may now cross its edge.
    if (scrolls && CanScrollPixels()) {
        if (dy != 0) {
            // Only the area below the fixed rows moves, so the header rows stay in place. The
            // strip that comes into view is left for the system to invalidate.
            const TRect area { 0, fixedHeight(), ClientWidth(), ClientHeight() };
            ScrollWindow(0, dy, &area);
        } else {
            const TRect area = MirrorRect({ fixedWidth(), 0, ClientWidth(), ClientHeight() });
            // In right-to-left mode the content moves the other way on screen, so dx changes sign.
            ScrollWindow(UseRightToLeftAlignment() ? -dx : dx, 0, &area);
        }
    } else
        Invalidate();
    // TopLeftChanged is raised after the bars, the editor and the pixels already match the new
    // view.
    TopLeftChanged();
}

void TStringGrid::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged(*this);
}

void TStringGrid::ClampInView(int col, int row)
{
    // Without a handle the view is not changed at all, since there are no pixel sizes to fit
    // against.
    if (!HandleAllocated())
        return;
    int left = m_leftCol;
    int top = m_topRow;
    // A fixed column or row is always visible, so that axis stays as it is.
    if (col >= m_fixedCols) {
        if (col < left)
            left = col;
        else if (col >= left + VisibleColCount()) {
            // The smallest LeftCol that shows the column whole.
            const int room = ClientWidth() - fixedWidth();
            left = col;
            // This is MaxLeftCol's walk, ending at col instead of at the last column. The target
            // column is shown at the right edge with as many columns before it as fit.
            while (left > m_fixedCols && columnLeft(col + 1) - columnLeft(left - 1) <= room)
                --left;
        }
    }
    if (row >= m_fixedRows) {
        if (row < top)
            top = row;
        else if (row >= top + VisibleRowCount()) {
            const int room = ClientHeight() - fixedHeight();
            // This mirrors the column case. With a room of 100 and rows 31 high with their lines,
            // the row is placed at the bottom with two more above it.
            top = row;
            for (int used = RowHeights(row) + m_gridLineWidth; top > m_fixedRows;) {
                used += RowHeights(top - 1) + m_gridLineWidth;
                if (used > room)
                    break;
                --top;
            }
        }
    }
    // setTopLeft clamps the result and decides whether to move pixels or repaint.
    setTopLeft(left, top);
}

void TStringGrid::GeometryChanged()
{
    // The column edge cache is dropped even without a handle, so the next columnLeft rebuilds it.
    m_colEdgesValid = false;
    if (!HandleAllocated())
        return;
    const int left = m_leftCol;
    const int top = m_topRow;
    // The clamping is the same as in setTopLeft, but no pixels are moved: the whole grid is
    // repainted.
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, std::max(MaxLeftCol(), m_fixedCols));
    m_topRow = std::clamp(m_topRow, m_fixedRows, std::max(MaxTopRow(), m_fixedRows));
    m_leftCol = std::min(m_leftCol, std::max(m_colCount - 1, 0));
    m_topRow = std::min(m_topRow, std::max(RowCount() - 1, 0));
    updateScrollBars();
    placeEditor();
    Invalidate();
    // TopLeftChanged is raised only if clamping actually moved the view.
    if (left != m_leftCol || top != m_topRow)
        TopLeftChanged();
}

void TStringGrid::Resize()
{
    // The base Resize runs first, so the clamping below sees the new client size.
    TCustomControl::Resize();
    GeometryChanged();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Scroll bars

// Bars count rows and columns: range the non-fixed ones, page those of the last full view.
void TStringGrid::updateScrollBars()
{
    if (!HandleAllocated() || m_updatingBars)
        return;
    // Showing a bar shrinks the client area and comes back here through WM_SIZE.
    m_updatingBars = true;
    // The guard is cleared on every exit from this function, exceptions included.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_updatingBars };
    for (int pass = 0; pass < 2; ++pass) {
        TScrollInfo v;
        v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        v.nMin = m_fixedRows;
        // With the page set to RowCount - MaxTopRow, the largest position the system allows, nMax
        // - nPage + 1, equals MaxTopRow. For example, 50 rows with MaxTopRow 40 give a page of 10
        // and a top position of 49 - 10 + 1 = 40.
        v.nMax = std::max(RowCount() - 1, m_fixedRows);
        v.nPage = static_cast<UINT>(std::max(RowCount() - MaxTopRow(), 1));
        v.nPos = m_topRow;
        SetScrollInfo(SB_VERT, v);
        TScrollInfo h;
        h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        h.nMin = m_fixedCols;
        h.nMax = std::max(m_colCount - 1, m_fixedCols);
        // The page is at least 1 so that it never wraps when cast to UINT.
        h.nPage = static_cast<UINT>(std::max(m_colCount - MaxLeftCol(), 1));
        h.nPos = m_leftCol;
        SetScrollInfo(SB_HORZ, h);
        // A bar shown or hidden changed the view: clamp again and set the bars once more.
        m_leftCol = std::clamp(m_leftCol, m_fixedCols, std::max(MaxLeftCol(), m_fixedCols));
        m_topRow = std::clamp(m_topRow, m_fixedRows, std::max(MaxTopRow(), m_fixedRows));
        m_leftCol = std::min(m_leftCol, std::max(m_colCount - 1, 0));
        m_topRow = std::min(m_topRow, std::max(RowCount() - 1, 0));
    }
}

void TStringGrid::scrollMessage(TMessage& message, int bar)
{
    // The position and the page are counted in rows or columns, not pixels.
    const bool vertical = bar == SB_VERT;
    const int pos = vertical ? m_topRow : m_leftCol;
    const int page = vertical ? VisibleRowCount() : VisibleColCount();
    int target = pos;
    switch (LOWORD(message.WParam)) {
    case SB_LINEUP:
        target = pos - 1;
        break;
    case SB_LINEDOWN:
        target = pos + 1;
        break;
    case SB_PAGEUP:
        target = pos - page;
        break;
    case SB_PAGEDOWN:
        target = pos + page;
        break;
    case SB_THUMBTRACK:
        // Without goThumbTracking, drag updates are ignored and the view moves only once the thumb
        // is released.
        if (!m_options.Contains(goThumbTracking))
            return;
        target = HIWORD(message.WParam);
        break;
    case SB_THUMBPOSITION: {
        TScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        // The 32-bit track position is used when available, because HIWORD carries only 16 bits.
        target = GetScrollInfo(bar, info) ? info.nTrackPos : HIWORD(message.WParam);
        break;
    }
    case SB_TOP:
        // SB_TOP and SB_BOTTOM aim past the ends. setTopLeft clamps them to the first non-fixed
        // row or column and to the largest position.
        target = 0;
        break;
    case SB_BOTTOM:
        target = vertical ? RowCount() : m_colCount;
        break;
    default:
        return;
    }
    if (vertical)
        setTopLeft(m_leftCol, target);
    else
        setTopLeft(target, m_topRow);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The current cell and input

void TStringGrid::SetOptions(TGridOptions value)
{
    // Setting the same options again does not repaint.
    if (value == m_options)
        return;
    m_options = value;
    // Switching to row select widens the selection to the whole current row, unless the selection
    // is parked or there is no non-fixed cell.
    if (m_options.Contains(goRowSelect) && m_colCount > m_fixedCols && RowCount() > m_fixedRows
        && !SelectionParked())
        m_selection = { m_fixedCols, m_row, m_colCount - 1, m_row };
    Invalidate();
}

bool TStringGrid::moveCurrent(int col, int row, bool extend)
{
    // Fixed and out-of-range cells are refused before any hook is asked.
    if (col < m_fixedCols || col >= m_colCount || row < m_fixedRows || row >= RowCount())
        return false;
    // The virtual SelectCell and the OnSelectCell handler can each refuse the move. A refusal
    // returns false with the cell, selection and editor unchanged.
    if (!SelectCell(col, row))
        return false;
    if (OnSelectCell) {
        bool can = true;
        OnSelectCell(*this, col, row, can);
        if (!can)
            return false;
    }
    // Read after the veto: a derived grid may switch options while it is asked.
    const bool rowSelect = m_options.Contains(goRowSelect);
    // Only a range extension without row select leaves the current cell where it is. Every other
    // case moves it.
    const bool moves = !(extend && m_options.Contains(goRangeSelect) && !rowSelect);
    // The editor leaves the cell; with goAlwaysShowEditor it comes along.
    const bool editAgain = moves && m_options.Contains(goAlwaysShowEditor);
    const int oldCol = m_col;
    const int oldRow = m_row;
    const TGridRect oldSelection
        = SelectionParked() ? TGridRect { m_col, m_row, m_col, m_row } : m_selection;
    // The editor is hidden while m_col and m_row still name the cell it sat on.
    if (moves)
        hideEditor();
    if (extend && m_options.Contains(goRangeSelect) && !rowSelect) {
        m_anchor = { col, row };
        // The selection spans the current cell and the new far corner. For a current cell at 2,3
        // extended to 5,1, the selection becomes 2,1 to 5,3 and the anchor becomes 5,1.
        m_selection = { std::min(m_col, col), std::min(m_row, row), std::max(m_col, col),
            std::max(m_row, row) };
    } else {
        m_col = col;
        m_row = row;
        m_anchor = { col, row };
        // In row select the whole row is selected, from the first non-fixed column to the last.
        m_selection = rowSelect ? TGridRect { m_fixedCols, row, m_colCount - 1, row }
                                : TGridRect { col, row, col, row };
    }
    currentMoved(oldCol, oldRow, oldSelection);
    if (editAgain)
        showEditor();
    return true;
}

void TStringGrid::currentMoved(int oldCol, int oldRow, const TGridRect& oldSelection)
{
    // Scrolled first, so the cells below are invalidated where they now show.
    ClampInView(m_anchor.X, m_anchor.Y);
    // The old selection's area and the old current cell are invalidated first, then the new
    // selection and current cell.
    invalidateCells(oldSelection, oldCol, oldRow);
    invalidateFocusLook();
    // CurrentCellMoved runs last, once the view and the repaint requests match the new state.
    CurrentCellMoved(oldCol, oldRow);
}

void TStringGrid::invalidateCells(const TGridRect& s, int col, int row)
{
    if (!HandleAllocated())
        return;
    // Only the part on display: the cells at its corners clamped to the view.
    const int lastCol = std::min(s.Right, m_leftCol + VisibleColCount());
    // The last corner may be one past the last whole visible column or row, so a partly shown cell
    // is included too.
    const int lastRow = std::min(s.Bottom, m_topRow + VisibleRowCount());
    const int firstCol = std::max(s.Left, m_leftCol);
    const int firstRow = std::max(s.Top, m_topRow);
    TRect area;
    bool any = false;
    const auto add = [&](int c, int r) {
        const TRect cell = CellRect(c, r);
        // A corner that CellRect finds off screen adds nothing.
        if (cell.Right <= cell.Left)
            return;
        const TRect w = WithLineSlots(cell);
        area = any ? TRect { std::min(area.Left, w.Left), std::min(area.Top, w.Top),
            std::max(area.Right, w.Right), std::max(area.Bottom, w.Bottom) }
                   : w;
        any = true;
    };
    if (firstCol <= lastCol && firstRow <= lastRow) {
        // Only two corners are measured. Cells are laid out in order, so the rect spanning those
        // two covers every cell between them.
        add(firstCol, firstRow);
        add(std::min(lastCol, m_colCount - 1), std::min(lastRow, RowCount() - 1));
    }
    // The given cell is always added, even when it lies outside the range, so the old or new focus
    // mark gets repainted.
    add(col, row);
    if (any)
        InvalidateRect(area);
}

void TStringGrid::KeyDown(WORD& key, TShiftState shift)
{
    // The base handler runs first, so an OnKeyDown handler that sets key to 0 stops the grid from
    // acting.
    TCustomControl::KeyDown(key, shift);
    // A grid with no non-fixed row or column has no cell to move to.
    if (key == 0 || RowCount() <= m_fixedRows || m_colCount <= m_fixedCols)
        return;
    const bool extend = shift.Contains(ssShift) && m_options.Contains(goRangeSelect);
    // Extending moves the selection's far corner; a plain move starts from the current cell.
    const bool anchorInside = m_anchor.X >= m_fixedCols && m_anchor.X < m_colCount
        && m_anchor.Y >= m_fixedRows && m_anchor.Y < RowCount();
    // A Shift move starts from the far corner so that it can grow or shrink the range. If the
    // counts have since dropped below the anchor, the move starts from the current cell instead.
    const TGridCoord from = extend && anchorInside ? m_anchor : TGridCoord { m_col, m_row };
    const int firstCol = m_fixedCols;
    const int lastCol = m_colCount - 1;
    const int firstRow = m_fixedRows;
    const int lastRow = RowCount() - 1;
    const bool ctrl = shift.Contains(ssCtrl);
    int col = from.X;
    int row = from.Y;
    switch (key) {
    case VK_UP:
        row = from.Y - 1;
        break;
    case VK_DOWN:
        row = from.Y + 1;
        break;
    case VK_LEFT:
        col = from.X - 1;
        break;
    case VK_RIGHT:
        col = from.X + 1;
        break;
    case VK_PRIOR:
        // Paging moves by the number of whole rows shown, at least one, and stops at the first or
        // last row.
        row = std::max(from.Y - VisibleRowCount(), firstRow);
        break;
    case VK_NEXT:
        row = std::min(from.Y + VisibleRowCount(), lastRow);
        break;
    case VK_HOME:
        col = firstCol;
        if (ctrl)
            row = firstRow;
        break;
    case VK_END:
        col = lastCol;
        if (ctrl)
            row = lastRow;
        break;
    case VK_F2:
    case VK_RETURN:
        // F2 and Return open the editor only with goEditing, and consume the key only then.
        if (m_options.Contains(goEditing)) {
            SetEditorMode(true);
            key = 0;
        }
        return;
    case VK_TAB:
        // Without goTabs, or with Alt held, the key is left for others.
        if (!m_options.Contains(goTabs) || shift.Contains(ssAlt))
            return;
        // Tab walks the row and wraps to the next one; Shift+Tab the other way.
        if (shift.Contains(ssShift)) {
            col = m_col - 1;
            row = m_row;
            if (col < firstCol) {
                col = lastCol;
                row = m_row - 1;
            }
        } else {
            col = m_col + 1;
            row = m_row;
            if (col > lastCol) {
                col = firstCol;
                row = m_row + 1;
            }
        }
        // At the first or last cell the move would leave the grid, so nothing moves, but the key
        // is still consumed.
        if (row >= firstRow && row <= lastRow)
            moveCurrent(col, row, false);
        key = 0;
        return;
    default:
        return;
    }
    if (m_options.Contains(goRowSelect) && (key == VK_LEFT || key == VK_RIGHT)) {
        // A selected row has no column to move to: the view scrolls sideways instead.
        setTopLeft(m_leftCol + (key == VK_LEFT ? -1 : 1), m_topRow);
        return;
    }
    // Keys that move past an edge are clamped back, and the test below then turns them into no
    // move.
    col = std::clamp(col, firstCol, lastCol);
    row = std::clamp(row, firstRow, lastRow);
    if (col != from.X || row != from.Y)
        moveCurrent(col, row, extend);
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Focus is taken before the cell moves, so the new cell is drawn with the focused look.
    if (button == mbLeft && CanFocus() && !Focused())
        SetFocus();
    // A press on a sizing border or a movable header starts that drag and leaves the current cell
    // alone.
    if (button == mbLeft && sizeOrMoveDown(x, y)) {
    } else if (button == mbLeft) {
        const TGridCoord cell = MouseCoord(x, y);
        // A miss from MouseCoord gives -1, which fails this test even with no fixed cells.
        if (cell.X >= m_fixedCols && cell.Y >= m_fixedRows) {
            const bool extend = shift.Contains(ssShift) && m_options.Contains(goRangeSelect);
            if (moveCurrent(cell.X, cell.Y, extend))
                m_selecting = m_options.Contains(goRangeSelect) && !m_options.Contains(goRowSelect);
        }
    }
    // The base handler runs after the move, so an OnMouseDown handler sees the new current cell.
    TCustomControl::MouseDown(button, shift, x, y);
}

void TStringGrid::MouseMove(TShiftState shift, int x, int y)
{
    // A sizing or moving drag takes the move, so cells are not selected during it.
    if (sizeOrMoveMove(shift, x, y)) {
    } else if (m_selecting && shift.Contains(ssLeft)) {
        const TGridCoord cell = MouseCoord(x, y);
        if (cell.X >= m_fixedCols && cell.Y >= m_fixedRows
            && (cell.X != m_anchor.X || cell.Y != m_anchor.Y))
            moveCurrent(cell.X, cell.Y, true);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TStringGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        m_selecting = false;
        // Releasing the left button always ends drag selection, whether or not a sizing or moving
        // drag was running.
        sizeOrMoveUp(x, y);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

bool TStringGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
    // A base handler that takes the wheel stops the grid from moving.
    if (TCustomControl::DoMouseWheelDown(shift, mousePos))
        return true;
    // The current cell moves one row, which scrolls the view through ClampInView. At the last row
    // the wheel is still reported as handled.
    if (m_row + 1 < RowCount())
        moveCurrent(m_col, m_row + 1, false);
    return true;
}

bool TStringGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos)
{
    if (TCustomControl::DoMouseWheelUp(shift, mousePos))
        return true;
    if (m_row - 1 >= m_fixedRows)
        moveCurrent(m_col, m_row - 1, false);
    return true;
}

void TStringGrid::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_GETDLGCODE:
        // Claiming the arrows, and Tab with goTabs, keeps dialog navigation from taking these keys
        // away from KeyDown.
        message.Result = DLGC_WANTARROWS;
        if (m_options.Contains(goTabs))
            message.Result |= DLGC_WANTTAB;
        return;
    case WM_VSCROLL:
        // Scroll bar messages are handled here and not passed to the base class.
        scrollMessage(message, SB_VERT);
        return;
    case WM_HSCROLL:
        scrollMessage(message, SB_HORZ);
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus mark and the selection's colours come and go with the focus.
        TCustomControl::WndProc(message);
        invalidateFocusLook();
        return;
    default:
        break;
    }
    TCustomControl::WndProc(message);
    // Creation, size changes and direction changes all alter the geometry, so the clamps and bars
    // are redone once the base class is done.
    if (message.Msg == WM_CREATE || message.Msg == WM_SIZE || message.Msg == CM_BIDIMODECHANGED)
        GeometryChanged();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Painting

void TStringGrid::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    // Cells are laid out unmirrored and mirrored as they are drawn.
    const TRect clip = MirrorRect(canvas.ClipRect());
    const int line = m_gridLineWidth;
    const int fixedX = fixedWidth();
    const int shiftX = columnLeft(m_leftCol) - fixedX;
    const bool focused = Focused();
    const TGridRect& s = m_selection;
    const bool parked = SelectionParked();

    // Walks the rows shown (fixed ones, then from TopRow) and in each the columns shown.
    int y = 0;
    // y tracks every row walked, including those outside the clip, so it ends at the bottom of the
    // last row drawn on screen.
    for (int r = 0; r < RowCount() && y < client.Bottom;) {
        const int height = RowHeights(r);
        // A row is drawn if its band, including its line, meets the clip.
        if (y + height + line > clip.Top && y < clip.Bottom) {
            for (int c = 0; c < m_colCount;) {
                const int x = columnLeft(c) - (c >= m_fixedCols ? shiftX : 0);
                // Columns are in increasing order, so the first one starting past the right edge
                // ends the row.
                if (x >= client.Right)
                    break;
                const int width = ColWidths(c);
                const TRect cell { x, y, x + width, y + height };
                if (cell.Right + line > clip.Left && cell.Left < clip.Right
                    && canvas.RectVisible(WithLineSlots(MirrorRect(cell)))) {
                    TGridDrawState state;
                    const bool fixed = c < m_fixedCols || r < m_fixedRows;
                    if (fixed)
                        state += TGridDrawState { gdFixed };
                    else {
                        if (!parked && c >= s.Left && c <= s.Right && r >= s.Top && r <= s.Bottom)
                            state += TGridDrawState { gdSelected };
                        if (c == m_col && r == m_row && focused)
                            state += TGridDrawState { gdFocused };
                    }
                    const TRect shown = MirrorRect(cell);
                    // The lines are drawn first, so the cell's fill does not cover them.
                    if (line > 0)
                        DrawCellLines(shown, fixed);
                    DrawCell(c, r, shown, state);
                }
                // After the last fixed column the walk jumps to LeftCol, skipping the columns
                // scrolled off.
                c = c + 1 == m_fixedCols ? std::max(m_leftCol, c + 1) : c + 1;
            }
        }
        y += height + line;
        r = r + 1 == m_fixedRows ? std::max(m_topRow, r + 1) : r + 1;
    }
    // What lies past the last cells.
    int right = columnLeft(m_colCount) - (m_colCount > m_fixedCols ? shiftX : 0);
    canvas.Brush().SetColor(Color());
    if (right < client.Right)
        canvas.FillRect(MirrorRect({ right, 0, client.Right, client.Bottom }));
    if (y < client.Bottom)
        canvas.FillRect(MirrorRect({ 0, y, std::min(right, client.Right), client.Bottom }));
}

void TStringGrid::DrawCellLines(const TRect& cell, bool fixed)
{
    TCanvas& canvas = Canvas();
    const int line = m_gridLineWidth;
    // Lines around fixed cells are black and all other lines are silver.
    canvas.Brush().SetColor(fixed ? clBlack : clSilver);
    const int x = LineSlotX(cell);
    // The vertical slot runs down through the horizontal line, so the corner where two lines cross
    // is filled too.
    canvas.FillRect({ x, cell.Top, x + line, cell.Bottom + line });
    canvas.FillRect({ cell.Left, cell.Bottom, cell.Right, cell.Bottom + line });
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    TCanvas& canvas = Canvas();
    // A focused cell inside the selection is drawn plain unless goDrawFocusSelected is set.
    const bool selected = state.Contains(gdSelected)
        && (!state.Contains(gdFocused) || m_options.Contains(goDrawFocusSelected));
    if (state.Contains(gdFixed))
        canvas.Brush().SetColor(clBtnFace);
    else if (selected)
        canvas.Brush().SetColor(clHighlight);
    else
        canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
    canvas.Font().Assign(Font());
    if (selected && !state.Contains(gdFixed))
        canvas.Font().SetColor(clHighlightText);
    // TextRect clips the text to the cell, and the text is inset 2 pixels from the top-left
    // corner.
    canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
    if (OnDrawCell)
        OnDrawCell(*this, col, row, rect, state);
    // The focus rect is drawn last, and never in row select.
    if (state.Contains(gdFocused) && !m_options.Contains(goRowSelect))
        canvas.DrawFocusRect(rect);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The in-place editor

bool TStringGrid::CanEditShow()
{
    // Row select has no single cell to edit, so the editor stays off there.
    return m_options.Contains(goEditing) && !m_options.Contains(goRowSelect) && HandleAllocated()
        && m_col >= m_fixedCols && m_col < m_colCount && m_row >= m_fixedRows && m_row < RowCount();
}

std::string TStringGrid::GetEditText(int col, int row)
{
    return std::string(Cells(col, row));
}

void TStringGrid::SetEditText(int col, int row, std::string_view value)
{
    SetCells(col, row, value);
    // Typing changes one cell: repainting the grid would cost a frame per key.
    const TRect r = CellRect(col, row);
    // An off-screen cell has an empty rect, so nothing is invalidated for it.
    if (r.Right > r.Left)
        InvalidateRect(WithLineSlots(r));
}

void TStringGrid::SetEditingOption(bool value) noexcept
{
    // Only the goEditing flag changes. Unlike SetOptions, this neither repaints nor touches the
    // selection.
    if (value)
        m_options += TGridOptions { goEditing };
    else
        m_options -= TGridOptions { goEditing };
}

void TStringGrid::invalidateFocusLook()
{
    // The same rule for a parked selection is used as in moveCurrent.
    invalidateCells(
        SelectionParked() ? TGridRect { m_col, m_row, m_col, m_row } : m_selection, m_col, m_row);
}

TInplaceEdit* TStringGrid::CreateEditor()
{
    // Called only when showEditor finds no editor yet.
    return new TInplaceEdit(this);
}

void TStringGrid::SetEditorMode(bool value)
{
    // Asking for the current state does nothing.
    if (value == m_editorShowing)
        return;
    if (value)
        showEditor();
    else
        hideEditor();
}

void TStringGrid::showEditor()
{
    // Does nothing if the editor is already shown or CanEditShow refuses.
    if (m_editorShowing || !CanEditShow())
        return;
    if (!m_editor) {
        m_editor = CreateEditor();
        m_editor->Hide();
        m_editor->SetParent(this);
        // The editor reports each text change and its key presses back to the grid.
        m_editor->OnChange = [this](TObject&) { editorChanged(); };
        m_editor->OnKeyDown
            = [this](TObject&, WORD& key, TShiftState shift) { EditorKeyDown(key, shift); };
    }
    // The edited cell is recorded, so scrolling and hiding act on this cell even after m_col and
    // m_row move.
    m_editCell = { m_col, m_row };
    // The text before editing is kept so that Escape can put it back.
    m_editOriginal = GetEditText(m_col, m_row);
    // The flag stops editorChanged from writing the loaded text back into the cell.
    m_settingEditText = true;
    m_editor->SetText(m_editOriginal);
    m_settingEditText = false;
    m_editorShowing = true;
    m_editorMode = true;
    // The editor is placed before it is shown, so it never appears at its old bounds.
    placeEditor();
    m_editor->Show();
    EditorShown();
    // The editor takes focus only from a focused grid, so showing it does not pull focus from
    // another control.
    if (Focused() && m_editor->CanFocus())
        m_editor->SetFocus();
}

void TStringGrid::hideEditor()
{
    // The editor mode is cleared even when the editor is not showing.
    m_editorMode = false;
    if (!m_editorShowing)
        return;
    m_editorShowing = false;
    const bool hadFocus = m_editor->Focused();
    m_editor->Hide();
    // Focus returns to the grid only if the editor held it.
    if (hadFocus && CanFocus())
        SetFocus();
    // The cell the editor covered is repainted, not the current cell.
    const TRect r = CellRect(m_editCell.X, m_editCell.Y);
    if (r.Right > r.Left)
        InvalidateRect(WithLineSlots(r));
    EditorHidden();
}

void TStringGrid::placeEditor()
{
    if (!m_editorShowing)
        return;
    // A cell scrolled away keeps its editor, out of sight, until the cell shows again.
    const TRect r = CellRect(m_editCell.X, m_editCell.Y);
    // For a cell off screen, CellRect gives an empty rect, so the editor shrinks to nothing.
    m_editor->SetBoundsRect(r);
}

void TStringGrid::editorChanged()
{
    // Each edit writes straight into the cell, so the cell always holds what the editor shows.
    if (!m_settingEditText && m_editorShowing)
        SetEditText(m_editCell.X, m_editCell.Y, m_editor->Text());
}

void TStringGrid::EditorKeyDown(WORD& key, TShiftState shift)
{
    switch (key) {
    case VK_ESCAPE:
        // The cell gets back the text it had; the editor shows it too.
        m_editor->SetText(m_editOriginal);
        // With goAlwaysShowEditor, the editor stays open after Escape and Return.
        if (!m_options.Contains(goAlwaysShowEditor))
            hideEditor();
        key = 0;
        return;
    case VK_RETURN:
        if (!m_options.Contains(goAlwaysShowEditor))
            hideEditor();
        key = 0;
        return;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_TAB:
        // Vertical and Tab keys move the current cell through KeyDown, whose moveCurrent hides the
        // editor and reshows it as needed. Left and Right are left to the editor.
        KeyDown(key, shift);
        // The key is consumed so the editor does not also act on it.
        key = 0;
        return;
    default:
        return;
    }
}

void TStringGrid::KeyPress(char16_t& key)
{
    TCustomControl::KeyPress(key);
    // Control characters, a grid without goEditing, and an editor already open are all left alone.
    if (key < u' ' || !m_options.Contains(goEditing) || m_editorShowing)
        return;
    // Typing on the grid starts editing with what was typed in place of the text.
    showEditor();
    // CanEditShow may refuse, for example in row select, and then the key is left unconsumed.
    if (!m_editorShowing)
        return;
    // The typed character replaces the cell's text. The change reaches the cell through
    // editorChanged.
    m_editor->SetText(Utf16ToUtf8(std::u16string_view(&key, 1)));
    key = 0;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Sizing rows and columns with the mouse

bool TStringGrid::IsSizingPoint(int x, int y)
{
    bool columns = false;
    int index = 0;
    // The border index and axis are worked out and then discarded.
    return sizingPoint(x, y, columns, index);
}

bool TStringGrid::sizingPoint(int x, int y, bool& columns, int& index)
{
    const int reach = SizingReach();
    x = logicalX(x);
    // Column borders are caught only over the fixed rows, unless SizesEverywhere(true) allows it
    // anywhere.
    if (m_options.Contains(goColSizing) && y >= 0 && (y < fixedHeight() || SizesEverywhere(true))) {
        const int shiftX = columnLeft(m_leftCol) - fixedWidth();
        for (int c = 0; c < m_colCount;
             c = c + 1 == m_fixedCols ? std::max(m_leftCol, c + 1) : c + 1) {
            // The border is the column's right edge on screen. With a reach of 3 and a border at
            // 64, any x from 61 to 67 catches it.
            const int border = columnLeft(c) - (c >= m_fixedCols ? shiftX : 0) + ColWidths(c);
            // Later borders lie further right, so the walk stops once a border starts past x.
            if (border - reach > x)
                break;
            if (x <= border + reach) {
                // If CanSizeAt refuses, the column search stops and the row search still gets its
                // turn.
                if (!CanSizeAt(true, c))
                    break;
                columns = true;
                index = c;
                return true;
            }
        }
    }
    // Row borders are caught over the fixed columns only, unless SizesEverywhere(false) allows it
    // anywhere. y is never mirrored.
    if (m_options.Contains(goRowSizing) && x >= 0 && (x < fixedWidth() || SizesEverywhere(false))) {
        int top = 0;
        // The walk stops once a row starts below the reach, and jumps from the fixed rows to
        // TopRow.
        for (int r = 0; r < RowCount() && top <= y + reach;
             r = r + 1 == m_fixedRows ? std::max(m_topRow, r + 1) : r + 1) {
            const int border = top + RowHeights(r);
            if (y >= border - reach && y <= border + reach) {
                if (!CanSizeAt(false, r))
                    break;
                columns = false;
                index = r;
                return true;
            }
            top = border + m_gridLineWidth;
        }
    }
    return false;
}

bool TStringGrid::sizeOrMoveDown(int x, int y)
{
    bool columns = false;
    int index = 0;
    if (sizingPoint(x, y, columns, index)) {
        // m_sizing is 1 for a column and 2 for a row, with 0 meaning no sizing. The start size and
        // pointer origin are stored in layout coordinates, so a right-to-left drag grows the
        // column the same way.
        m_sizing = columns ? 1 : 2;
        m_sizingIndex = index;
        m_sizingStart = columns ? ColWidths(index) : RowHeights(index);
        m_sizingOrigin = columns ? logicalX(x) : y;
        // The press asked for the cursor before the sizing began, and got the control's own.
        ShowCursorShape(columns ? crSizeWE : crSizeNS);
        return true;
    }
    // Sizing is checked first, so a border on a movable header sizes it rather than moving it.
    if (movingPoint(x, y, columns, index)) {
        m_moving = columns ? 1 : 2;
        m_movingFrom = index;
        // -1 means no drop target has been reported yet.
        m_movingTo = -1;
        return true;
    }
    return false;
}

bool TStringGrid::sizeOrMoveMove(TShiftState shift, int x, int y)
{
    // Without the left button only the cursor shape changes, and false lets the caller go on.
    if (!shift.Contains(ssLeft)) {
        bool columns = false;
        int index = 0;
        if (sizingPoint(x, y, columns, index))
            ShowCursorShape(columns ? crSizeWE : crSizeNS);
        return false;
    }
    if (m_sizing != 0) {
        const int at = m_sizing == 1 ? logicalX(x) : y;
        // The new size is the start size plus the pointer's travel, and never below 0. A start of
        // 64 from x 100 to x 80 gives 44.
        const int size = std::max(m_sizingStart + at - m_sizingOrigin, 0);
        if (m_sizing == 1)
            SetColWidths(m_sizingIndex, size);
        else
            SetRowHeights(m_sizingIndex, size);
        SizingDragged(m_sizing == 1, m_sizingIndex, size);
        return true;
    }
    if (m_moving != 0) {
        const int to = moveTarget(m_moving == 1, x, y);
        // MoveDragged is told only when the target changes.
        if (to != m_movingTo) {
            m_movingTo = to;
            MoveDragged(m_moving == 1, m_movingFrom, to);
        }
        return true;
    }
    return false;
}

bool TStringGrid::sizeOrMoveUp(int x, int y)
{
    // The sizing state is cleared before the hooks run, so a hook that reads it sees no sizing.
    if (const int sizing = std::exchange(m_sizing, 0); sizing != 0) {
        // A size of -1 tells SizingDragged that the drag has ended.
        SizingDragged(sizing == 1, m_sizingIndex, -1);
        // ColumnSized and RowSized get the old size, and only when the size changed.
        if (sizing == 1 && ColWidths(m_sizingIndex) != m_sizingStart)
            ColumnSized(m_sizingIndex, m_sizingStart);
        else if (sizing == 2 && RowHeights(m_sizingIndex) != m_sizingStart)
            RowSized(m_sizingIndex, m_sizingStart);
        return true;
    }
    const int moving = std::exchange(m_moving, 0);
    if (moving == 0)
        return false;
    const bool columns = moving == 1;
    // The move feedback ends with -1 before the target is computed again at the release point.
    MoveDragged(columns, m_movingFrom, -1);
    const int to = moveTarget(columns, x, y);
    // A release with no target, on the source itself, or refused by CanMoveTo moves nothing, but
    // still counts as the end of a drag.
    if (to < 0 || to == m_movingFrom || !CanMoveTo(columns, m_movingFrom, to))
        return true;
    if (columns) {
        MoveColumn(m_movingFrom, to);
        ColumnMoved(m_movingFrom, to);
    } else {
        MoveRow(m_movingFrom, to);
        // After MoveRow, the geometry is refreshed here; the column branch calls nothing of the
        // kind.
        GeometryChanged();
        RowMoved(m_movingFrom, to);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Moving rows and columns

bool TStringGrid::movingPoint(int x, int y, bool& columns, int& index)
{
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < 0 || cell.Y < 0)
        return false;
    // Columns are dragged by a header cell, meaning a fixed row over a non-fixed column. Rows are
    // dragged by a fixed column beside a non-fixed row, and columns are tested first.
    if (m_options.Contains(goColMoving) && cell.Y < m_fixedRows && cell.X >= m_fixedCols) {
        columns = true;
        index = cell.X;
        return true;
    }
    if (m_options.Contains(goRowMoving) && cell.X < m_fixedCols && cell.Y >= m_fixedRows) {
        columns = false;
        index = cell.Y;
        return true;
    }
    return false;
}

// Past the last cell the move goes to the last one; a pointer over the fixed cells aims at the
// first movable one.
int TStringGrid::moveTarget(bool columns, int x, int y)
{
    if (columns) {
        // y is clamped to the last pixel of the header rows, so a pointer below them still picks
        // the column under it.
        const TGridCoord cell = MouseCoord(x, std::min(y, fixedHeight() - 1));
        if (cell.X >= 0)
            return std::max(cell.X, m_fixedCols);
        // A miss to the right of the columns in layout order is past the end. In right-to-left
        // mode that side is the screen's left half.
        const bool pastEnd = UseRightToLeftAlignment() ? x < ClientWidth() / 2 : x > 0;
        return pastEnd ? m_colCount - 1 : m_fixedCols;
    }
    // The x chosen is the one that logicalX turns into 0, so the row is found along the layout's
    // first column.
    const TGridCoord cell = MouseCoord(UseRightToLeftAlignment() ? ClientWidth() - 1 : 0, y);
    if (cell.Y >= 0)
        return std::max(cell.Y, m_fixedRows);
    // A miss below the rows targets the last row. A miss above them, at y 0 or less, targets the
    // first movable row.
    return y > 0 ? RowCount() - 1 : m_fixedRows;
}
