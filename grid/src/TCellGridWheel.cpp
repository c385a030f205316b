// The wheel (a step of WheelScrollLines rows a notch, Ctrl zooms), panning with the middle
// button on timer 999, and what the grid adds to the layer's cell-level repaints and pixel
// scrolling; the pointer's state between messages is GridPointer's.
#include "grid/TCellGrid.h"
#include "platform/TShapedWindow.h"
#include "resources/GridCursors.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] The wheel

bool TCellGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // A pan holds the pointer: the wheel waits until it ends.
    if (m_pointer.Panning())
        return true;
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(*this, shift, wheelDelta, mousePos, handled);
    if (handled)
        return true;
    // The layer drops what is left of a notch once one is handled; a touchpad's small turns
    // must add up, so the grid keeps its own sum.
    int units = m_pointer.WheelUnits() + wheelDelta;
    while (units >= WHEEL_DELTA || units <= -WHEEL_DELTA) {
        const bool up = units > 0;
        units += up ? -WHEEL_DELTA : WHEEL_DELTA;
        // Stored before the step: a throwing handler must not turn the notch twice.
        m_pointer.SetWheelUnits(units);
        wheelNotch(shift, mousePos, up);
    }
    m_pointer.SetWheelUnits(units);
    return true;
}

void TCellGrid::wheelNotch(TShiftState shift, TPoint mousePos, bool up)
{
    if (shift.Contains(ssCtrl) && IntelliZoom) {
        // Toward the user zooms in.
        Zoom(up ? -1 : 1);
        return;
    }
    // The user's up and down events may take the notch.
    if (up ? TCustomControl::DoMouseWheelUp(shift, mousePos)
           : TCustomControl::DoMouseWheelDown(shift, mousePos))
        return;
    if (!EnableWheel || (RowCount() == 1 && FixedRowAlways))
        return;
    const int firstRow = FixedRows();
    const int lastRow = RowCount() - FixedFooters() - 1;
    const int firstCol = FixedCols();
    const int lastCol = ColCount() - FixedRightCols() - 1;
    if (lastRow < firstRow || lastCol < firstCol)
        return;
    // Exactly the lines a notch: this step replaces the layer's one row.
    const int step = std::max(WheelScrollLines(), 1);
    const int row = std::clamp(Row() + (up ? -step : step), firstRow, lastRow);
    const int col = std::clamp(Col(), firstCol, lastCol);
    if (row == Row() && col == Col())
        return;
    const bool keepLeft = Options().Contains(goRowSelect) && Navigation.KeepHorizScroll;
    const int left = LeftCol();
    FocusCell(col, row);
    if (keepLeft && LeftCol() != left)
        SetLeftCol(left);
    // The current cell ends on the base of a merged range.
    const TPoint base = MergeBaseCell(Col(), Row());
    if (base.X != Col() || base.Y != Row())
        FocusCell(base.X, base.Y);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Repaints and scrolling

void TCellGrid::CurrentCellMoved(int oldCol, int oldRow)
{
    if (UpdateCount() > 0)
        return;
    // The previews show the current row.
    if (m_footerVisible && m_footerStyle != fsFixedLastRow)
        InvalidateFooter();
    // Headers of the current row and column, the row indicator and the selection's frame follow
    // the current cell elsewhere in the view.
    if (m_activeCellShow || m_selectionRectangle || !m_rowIndicator.Empty()) {
        Invalidate();
        return;
    }
    // A merged range repaints whole; the editor's frame, drawn only with goEditing, reaches a
    // line beyond the cell.
    const int line = Options().Contains(goEditing) ? std::max(GridLineWidth(), 1) : 0;
    for (const TPoint cell : { TPoint { oldCol, oldRow }, TPoint { Col(), Row() } }) {
        TRect r = MergedCellRect(cell.X, cell.Y);
        if (r.IsEmpty())
            continue;
        r.Inflate(line, line);
        InvalidateRect(r);
    }
}

bool TCellGrid::CanScrollPixels()
{
    if (m_backGround.Display == bdFixed && !m_backGround.Bitmap.Empty())
        return false;
    // Merged ranges need property objects: none, nothing to look for.
    if (PropertyCount() == 0)
        return true;
    const int lastCol = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
    const int lastRow = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
    for (int col = 0; col <= lastCol; col = col + 1 == FixedCols() ? LeftCol() : col + 1) {
        if (CellIsMerged(col, TopRow()) || CellIsMerged(col, lastRow))
            return false;
    }
    for (int row = 0; row <= lastRow; row = row + 1 == FixedRows() ? TopRow() : row + 1) {
        if (CellIsMerged(LeftCol(), row) || CellIsMerged(lastCol, row))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Panning

void TCellGrid::onMiddleDown(TMessage& message)
{
    TBaseGrid::WndProc(message);
    const bool dataRows = RowCount() - FixedFooters() > FixedRows();
    if (IntelliPan != ipNone && dataRows && HandleAllocated() && !m_pointer.Panning())
        startPan(PointFromLParam(message.LParam));
}

namespace {

// The origin picture's outline: a disc, as rows of pixels.
std::vector<TRect> discShape(int size)
{
    std::vector<TRect> rows;
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y) {
        const double dy = y + 0.5 - r;
        const int half = int(std::lround(std::sqrt(std::max(r * r - dy * dy, 0.0))));
        rows.push_back({ int(r) - half, y, int(r) + half, y + 1 });
    }
    return rows;
}

} // namespace

void TCellGrid::startPan(TPoint origin)
{
    if (Screen) {
        for (TCursor id = resources::GridPanCursor; id <= resources::GridPanCursor + 8; ++id) {
            TPoint hotSpot;
            const TBitmap* image = resources::GridPanCursorImage(id, hotSpot);
            if (image && !Screen->HasCursor(id))
                Screen->SetCursors(id, *image, hotSpot);
        }
    }
    const char* name = IntelliPan == ipBoth ? "INTLI1"
        : IntelliPan == ipVertical          ? "INTLI2"
                                            : "INTLI3";
    std::unique_ptr<TShapedWindow> picture;
    if (const TBitmap* image = resources::GridPanPicture(name)) {
        const TPoint topLeft
            = ClientToScreen({ origin.X - image->Width() / 2, origin.Y - image->Height() / 2 });
        picture = std::make_unique<TShapedWindow>(*image, discShape(image->Width()), topLeft);
    }
    m_pointer.StartPan(origin, Cursor(), std::move(picture));
    SetCursor(resources::GridPanCursor);
    // Any key ends the pan, also while the focus is elsewhere.
    SetMouseCapture(true);
    SetKeyboardCapture(true);
    m_pointer.SetPanEndKey(0);
    SetTimer(PanTimer, 10);
}

void TCellGrid::endPan()
{
    if (!m_pointer.Panning())
        return;
    KillTimer(PanTimer);
    SetMouseCapture(false);
    SetKeyboardCapture(false);
    SetCursor(m_pointer.EndPan());
}

void TCellGrid::onPanTimer(TMessage&)
{
    if (!m_pointer.Panning()) {
        KillTimer(PanTimer);
        return;
    }
    const TPoint at = ScreenToClient(GetCursorPos());
    const TPoint origin = m_pointer.PanOrigin();
    const PanDirection heading = GridPointer::HeadingFor(
        { at.X - origin.X, at.Y - origin.Y }, IntelliPan != ipVertical, IntelliPan != ipHorizontal);
    if (heading != m_pointer.PanHeading()) {
        m_pointer.SetPanHeading(heading);
        SetCursor(resources::GridPanCursor + TCursor(heading));
    }
    // One column and one row a tick, inside the data area.
    int dx = 0, dy = 0;
    switch (heading) {
    case PanDirection::None:
        return;
    case PanDirection::Down:
        dy = 1;
        break;
    case PanDirection::Left:
        dx = -1;
        break;
    case PanDirection::Right:
        dx = 1;
        break;
    case PanDirection::Up:
        dy = -1;
        break;
    case PanDirection::UpRight:
        dx = 1, dy = -1;
        break;
    case PanDirection::UpLeft:
        dx = -1, dy = -1;
        break;
    case PanDirection::DownRight:
        dx = 1, dy = 1;
        break;
    case PanDirection::DownLeft:
        dx = -1, dy = 1;
        break;
    }
    const int lastCol = ColCount() - FixedRightCols() - 1;
    const int lastRow = RowCount() - FixedFooters() - 1;
    if (lastCol < FixedCols() || lastRow < FixedRows())
        return;
    const int col = std::clamp(Col() + dx, FixedCols(), lastCol);
    const int row = std::clamp(Row() + dy, FixedRows(), lastRow);
    if (col != Col() || row != Row())
        FocusCell(col, row);
}

} // namespace grid
